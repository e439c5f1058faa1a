/*
 * FindSkin walks up from a window until it reaches a window of ours that is a SkinnedHost.
 * TakeSkin is how a control gets its engine before it is created.
 */
#include "skin/SkinHost.h"

#include "platform/FailureReport.h"
#include "window/Window.h"

namespace controls {

SkinEngine* FindSkin(HWND window) {
    while (window) {
        if (auto* host = dynamic_cast<const SkinnedHost*>(Window::FromHandle(window)))
            return &host->Skin();
        // A child climbs to its parent and a pop-up to its owner, so a control inside a pop-up
        // finds the skin of the window that owns the pop-up.
        window = (GetWindowLongPtrW(window, GWL_STYLE) & WS_CHILD) ? GetAncestor(window, GA_PARENT)
                                                                    : GetWindow(window, GW_OWNER);
    }
    return nullptr;
}

bool SkinnedControl::TakeSkin(HWND parent) {
    skin_ = FindSkin(parent);
    if (!skin_)
        platform::ReportFailure(parent, L"create a control in a window without a skin",
                                platform::FailureCause::Win32(ERROR_INVALID_WINDOW_HANDLE));
    return skin_ != nullptr;
}

}  // namespace controls
