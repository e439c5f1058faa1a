// "listedit.exe /category K /entry N" given to the editor already open: the entry to show.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace listedit {

struct ChooseRequest {
    int category = 0;  // 1-based
    int entry = 0;     // 1-based button place; 0: the category alone
};

// WM_COPYDATA tag of a ChooseRequest; the reply is 1 when the editor took it.
inline constexpr ULONG_PTR kChooseRequestTag = 0x5153454C;  // "QSEL"

// The bytes of WM_COPYDATA for a request, and back; nothing for anything malformed.
std::string PackChooseRequest(const ChooseRequest& request);
std::optional<ChooseRequest> UnpackChooseRequest(const COPYDATASTRUCT& data);

}  // namespace listedit
