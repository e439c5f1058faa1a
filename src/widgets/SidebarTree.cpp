// The sidebar's bands, child bands and tools: each change a caller makes is passed to the
// sidebar, which keeps its rows and its list in step.
#include "widgets/Sidebar.h"

#include <utility>

namespace controls {

SidebarTool::SidebarTool(SidebarKey, SidebarChildBand& band, std::size_t position, int number,
                         std::wstring name)
    : SidebarNode(Kind::Tool), band_(band), position_(position), number_(number), name_(std::move(name)) {}

Sidebar& SidebarTool::Owner() const {
    // A tool reaches its sidebar through its child band and its band.
    return band_.Band().Owner();
}

void SidebarTool::SetCaption(const std::wstring& caption) {
    // An unchanged caption sends no notice.
    if (caption == caption_)
        return;
    caption_ = caption;
    Owner().ToolCaptionChanged(*this);
}

void SidebarTool::SetMember22(int value) {
    // This setter and SetMember30 notify the sidebar even when the value is unchanged.
    member22_ = value;
    Owner().ToolLookChanged(*this);
}

void SidebarTool::SetMember24(int value) {
    const bool resized = core::EntryExtraHeight(value) != core::EntryExtraHeight(member24_);
    member24_ = value;
    // The tool's row is found by its band, child band and tool positions; the row table is updated
    // on every call.
    Owner().rows_.SetExtraHeight(band_.band_.position_, band_.position_, position_, value);
    // ToolHeightChanged runs only when EntryExtraHeight differs between the old and new value, so
    // values that map to the same extra height do not announce a resize.
    if (resized)
        Owner().ToolHeightChanged(*this);
}

void SidebarTool::SetMember30(int value) {
    member30_ = value;
    Owner().ToolLookChanged(*this);
}

SidebarChildBand::SidebarChildBand(SidebarKey, SidebarBand& band, std::size_t position, std::wstring name,
                                   std::wstring caption)
    : SidebarNode(Kind::ChildBand),
      band_(band),
      position_(position),
      name_(std::move(name)),
      caption_(std::move(caption)) {}

SidebarTool& SidebarChildBand::AddTool(int number, const std::wstring& name) {
    // The position is the count before insertion, so positions stay equal to indexes while tools
    // are only added and dropped at the end.
    SidebarTool& tool = tools_.emplace_back(SidebarKey{}, *this, tools_.size(), number, name);
    band_.Owner().ToolAdded(tool);
    return tool;
}

void SidebarChildBand::KeepTools(std::size_t count) {
    while (tools_.size() > count) {
        // Tools are dropped from the back, and the sidebar hears of each one while its reference
        // is still valid.
        band_.Owner().ToolRemoving(tools_.back());
        tools_.pop_back();
    }
}

SidebarBand::SidebarBand(SidebarKey, Sidebar& owner, std::size_t position, std::wstring name,
                         std::wstring caption)
    : SidebarNode(Kind::Band),
      owner_(owner),
      position_(position),
      name_(std::move(name)),
      caption_(std::move(caption)) {}

SidebarChildBand* SidebarBand::ChildBand(const std::wstring& name) {
    for (auto& child : children_) {
        // The first child band with the name is returned; AddChildBand does not reject duplicate
        // names.
        if (child.Name() == name)
            return &child;
    }
    return nullptr;
}

SidebarChildBand& SidebarBand::AddChildBand(const std::wstring& name, const std::wstring& caption) {
    SidebarChildBand& child = children_.emplace_back(SidebarKey{}, *this, children_.size(), name, caption);
    owner_.ChildBandAdded(child);
    return child;
}

}  // namespace controls
