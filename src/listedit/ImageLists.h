// The common controls' image lists, taken at run time: comctl32 is no KnownDLL, so it is
// not imported but found through the system-folder search (the manifest still selects
// version 6). Without it the lists show no pictures.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include "platform/Handles.h"

namespace listedit {

struct ImageListCalls {
    decltype(&ImageList_Create) create = nullptr;  // null when any of them is missing
    decltype(&ImageList_Destroy) destroy = nullptr;
    decltype(&ImageList_GetImageCount) count = nullptr;
    decltype(&ImageList_Add) add = nullptr;
    decltype(&ImageList_Replace) replace = nullptr;
    decltype(&ImageList_Remove) remove = nullptr;
};
const ImageListCalls& ImageLists();

BOOL WINAPI DestroyImageList(HIMAGELIST list);
// An image list and the bitmaps it holds; a list view given it only borrows it.
using UniqueImageList = platform::UniqueHandle<HIMAGELIST, DestroyImageList, &platform::HandleCounts::gdi>;

}  // namespace listedit
