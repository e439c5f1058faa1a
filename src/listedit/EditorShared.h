// What more than one file of the editor's window uses: which edit control holds which field of
// an entry, and how a system error reads in the window's boxes.
#pragma once

#include <windows.h>

#include <string>

#include "core/EditorModel.h"
#include "platform/System.h"
#include "resource.h"

namespace listedit {

struct EntryFieldControl {
    int id;
    core::RunField field;
};
inline constexpr EntryFieldControl kEntryFields[] = {
    {IDC_ENTRY_CAPTION, core::RunField::kCaption}, {IDC_ENTRY_IMAGE, core::RunField::kImage},
    {IDC_ENTRY_PATH, core::RunField::kPath},       {IDC_ENTRY_ARGUMENTS, core::RunField::kArguments},
    {IDC_ENTRY_TOOLTIP, core::RunField::kTooltip},
};

inline std::wstring SystemMessage(DWORD error) {
    std::wstring text = platform::SystemErrorText(error);
    return text.empty() ? L"错误代码 " + std::to_wstring(error) : text;
}

}  // namespace listedit
