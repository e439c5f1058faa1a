// The files of a shell drop (WM_DROPFILES), read the one way every window of ours reads them.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>

namespace platform {

// The paths of `drop` in the order given, whatever their length; a name that cannot be
// read whole is left out. The drop is finished (freed) either way.
std::vector<std::wstring> TakeDroppedFiles(HDROP drop);

}  // namespace platform
