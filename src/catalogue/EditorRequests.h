// Requests a second start hands to the editor already open: "/category K /entry N" (the
// entry to show) and "/import FOLDER [/category K] [/save]".
#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace catalogue {

struct ChooseRequest {
    int category = 0;  // 1-based
    int entry = 0;     // 1-based button place; 0: the category alone
};

// WM_COPYDATA tag of a ChooseRequest; the reply is 1 when the editor took it.
inline constexpr ULONG_PTR kChooseRequestTag = 0x5153454C;  // "QSEL"

// The bytes of WM_COPYDATA for a request, and back; nothing for anything malformed.
std::string PackChooseRequest(const ChooseRequest& request);
std::optional<ChooseRequest> UnpackChooseRequest(const COPYDATASTRUCT& data);

struct ImportRequest {
    std::wstring folder;  // full path
    int category = 0;     // 1-based; 0: one category per folder
    bool save = false;
};

// WM_COPYDATA tag of an ImportRequest; the reply is the ExitCode plus one (0: not handled).
inline constexpr ULONG_PTR kImportRequestTag = 0x51494D50;  // "QIMP"

std::string PackImportRequest(const ImportRequest& request);
std::optional<ImportRequest> UnpackImportRequest(const COPYDATASTRUCT& data);

}  // namespace catalogue
