// The entries' pictures: asked of the decoding workers only when a row is drawn or about
// to be seen, and taken in when they arrive if the entry still waits for them.
#include "widgets/Sidebar.h"

#include <algorithm>
#include <utility>

#include "window/DrawKit.h"

namespace controls {
namespace {

// Side of a tool's picture at 96 DPI, scaled by PictureSide.
constexpr int kPictureSide = 24;

}  // namespace

void SidebarTool::SetPicture(int index, std::optional<picture::Picture> picture) {
    // Only picture index 0 is kept; every other index is ignored.
    if (index != 0)
        return;
    // A picture given directly replaces any file, so GetPicture will not ask the workers for one.
    pictureFile_.clear();
    pictureSide_ = 0;
    picturePending_ = false;
    // A picture larger than kPictureLoadSide in either dimension is fitted down to it.
    if (picture && std::max(picture->Size().cx, picture->Size().cy) > SidebarTool::kPictureLoadSide)
        picture_ = picture->Fitted(SidebarTool::kPictureLoadSide);
    else
        picture_ = std::move(picture);
    Owner().ToolLookChanged(*this);
}

void SidebarTool::SetPictureFile(std::wstring path) {
    pictureFile_ = std::move(path);
    // Clearing picture_ and pictureSide_ makes the next GetPicture ask again at the current side.
    picture_.reset();
    pictureSide_ = 0;
    picturePending_ = false;
    Owner().ToolLookChanged(*this);
}

const std::optional<picture::Picture>& SidebarTool::GetPicture() const {
    if (!pictureFile_.empty()) {
        const int side = Owner().PictureSide();
        // A request is made only when the wanted side differs from the last one asked, so redraws
        // at the same DPI reuse picture_.
        if (side != pictureSide_) {
            Sidebar& owner = Owner();
            if (pictureTag_ == 0) {
                owner.pictureAskers_.push_back(this);
                // The tag is the tool's index in pictureAskers_ plus one, so 0 still means not
                // registered; each tool is registered only once.
                pictureTag_ = owner.pictureAskers_.size();
            }
            auto lookup = owner.pictures_.Request(pictureTag_, pictureFile_, side);
            picture_ = std::move(lookup.picture);
            // When the picture is not ready yet, the pending flag lets a later PictureArrived take
            // it in.
            picturePending_ = !lookup.ready;
            pictureSide_ = side;
        }
    }
    return picture_;
}

void Sidebar::PictureArrived(std::uint64_t tag, const std::wstring& path, int side,
                             std::optional<picture::Picture> picture) {
    // Tag 0, out-of-range tags and emptied slots are dropped.
    if (tag == 0 || tag > pictureAskers_.size() || !pictureAskers_[static_cast<std::size_t>(tag) - 1])
        return;
    const SidebarTool& tool = *pictureAskers_[static_cast<std::size_t>(tag) - 1];
    // Only what the tool still waits for: its file or the size may have changed since.
    if (!tool.picturePending_ || tool.pictureFile_ != path || tool.pictureSide_ != side)
        return;
    tool.picture_ = std::move(picture);
    tool.picturePending_ = false;
    ToolLookChanged(const_cast<SidebarTool&>(tool));
}

void Sidebar::RequestShownPictures() {
    const HWND list = ListWindow();
    if (!list)
        return;
    RECT client{};
    GetClientRect(list, &client);
    const int top = static_cast<int>(std::max<LRESULT>(0, SendMessageW(list, LB_GETTOPINDEX, 0, 0)));
    const int shown = rows_.RowsInView(top, client.bottom, Dpi());
    // Only rows in view, counted from the list's top index, are asked for; caption-only tools have
    // no picture.
    for (int row = top; row < top + shown; ++row) {
        const SidebarTool* tool = ToolAtRow(row);
        if (tool && tool->Layout() != core::EntryLayout::kCaptionOnly)
            tool->GetPicture();
    }
}

int Sidebar::PictureSide() const {
    return ScaleForDpi(kPictureSide, hwnd() ? Dpi() : DpiOf(nullptr));
}

}  // namespace controls
