/*
 * Finds six comctl32 image-list functions on the first call and keeps them for the process. If any
 * of them is missing, create is cleared, so callers test create alone. DestroyImageList lets
 * UniqueImageList free lists through the same table.
 */
#include "ImageLists.h"

#include "platform/SystemLibrary.h"

namespace listedit {

const ImageListCalls& ImageLists() {
    static const ImageListCalls calls = [] {
        constexpr const wchar_t* kDll = L"comctl32.dll";
        ImageListCalls c;
        c.create = platform::SystemFunction<decltype(c.create)>(kDll, "ImageList_Create");
        c.destroy = platform::SystemFunction<decltype(c.destroy)>(kDll, "ImageList_Destroy");
        c.count = platform::SystemFunction<decltype(c.count)>(kDll, "ImageList_GetImageCount");
        c.add = platform::SystemFunction<decltype(c.add)>(kDll, "ImageList_Add");
        c.replace = platform::SystemFunction<decltype(c.replace)>(kDll, "ImageList_Replace");
        c.remove = platform::SystemFunction<decltype(c.remove)>(kDll, "ImageList_Remove");
        // Clearing create here means a caller that checks only create can never reach a missing
        // call.
        if (!c.create || !c.destroy || !c.count || !c.add || !c.replace || !c.remove) c.create = nullptr;
        return c;
    }();
    return calls;
}

BOOL WINAPI DestroyImageList(HIMAGELIST list) {
    // A list exists only when the calls were found.
    return ImageLists().destroy ? ImageLists().destroy(list) : FALSE;
}

}  // namespace listedit
