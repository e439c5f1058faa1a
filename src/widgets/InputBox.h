// The input box: a modal dialog with a prompt, one text field holding the default
// answer (selected) and the buttons "确定" and "取消". Enter is OK, Esc is Cancel; Cancel
// and the close box give the empty text.
#pragma once

#include <windows.h>

#include <string>

namespace controls {

// The caption when neither a title nor an owner caption is given.
inline constexpr wchar_t kInputBoxDefaultTitle[] = L"qesh shell for windows";

// Shows the box centred on owner (the owner is disabled meanwhile) and returns the typed
// text, or the empty text when cancelled. An empty title takes the owner's caption. The
// box draws in the skin of the owner's window, in the default skin over one without.
std::wstring InputBox(HWND owner, const std::wstring& prompt, const std::wstring& title,
                      const std::wstring& defaultAnswer);

}  // namespace controls
