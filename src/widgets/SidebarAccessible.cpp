// What screen readers hear of the sidebar's list: the standard list object does not know
// which rows are headers, so the sidebar names and describes every row itself.
#include "widgets/Sidebar.h"

#include <oleacc.h>

#include <algorithm>

namespace controls {

std::optional<std::wstring> Sidebar::AccessibleName() const {
    if (bands_.empty())
        return std::nullopt;
    return bands_.front().Caption();
}

std::optional<long> Sidebar::AccessibleRole() const {
    return ROLE_SYSTEM_LIST;
}

long Sidebar::AccessibleState(long standard) const {
    // The standard unavailable and focused bits are replaced by the list box's real state; the
    // list always reports itself as focusable.
    long state = (standard & ~(STATE_SYSTEM_UNAVAILABLE | STATE_SYSTEM_FOCUSED)) | STATE_SYSTEM_FOCUSABLE;
    if (!IsWindowEnabled(ListWindow()))
        state |= STATE_SYSTEM_UNAVAILABLE;
    if (GetFocus() == ListWindow())
        state |= STATE_SYSTEM_FOCUSED;
    return state;
}

std::optional<long> Sidebar::AccessibleChildCount() const {
    if (!ListWindow())
        return std::nullopt;
    // An LB_ERR count (-1) is reported as 0.
    return static_cast<long>(std::max<LRESULT>(0, SendMessageW(ListWindow(), LB_GETCOUNT, 0, 0)));
}

std::wstring Sidebar::AccessibleChildName(long child) const {
    // Children are numbered from 1, so child 0 maps to row -1, which has no node, and gets an
    // empty name.
    const SidebarNode* node = NodeAtRow(static_cast<int>(child - 1));
    if (!node)
        return {};
    switch (node->NodeKind()) {
        case SidebarNode::Kind::Band:
            return static_cast<const SidebarBand*>(node)->Caption();
        case SidebarNode::Kind::ChildBand:
            return static_cast<const SidebarChildBand*>(node)->Caption();
        case SidebarNode::Kind::Tool:
            return static_cast<const SidebarTool*>(node)->Caption();
    }
    return {};
}

long Sidebar::AccessibleChildRole(long child) const {
    const SidebarNode* node = NodeAtRow(static_cast<int>(child - 1));
    // A row with no node is reported as a list item.
    return node && node->NodeKind() != SidebarNode::Kind::Tool ? ROLE_SYSTEM_GROUPING : ROLE_SYSTEM_LISTITEM;
}

long Sidebar::AccessibleChildState(long child) const {
    const int row = static_cast<int>(child - 1);
    const long standard = ListRowState(ListWindow(), row);
    constexpr long kHidden = STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_OFFSCREEN;
    const SidebarTool* tool = ToolAtRow(row);
    if (!tool)
        return standard & kHidden;  // headers take no selection and no focus
    if (!tool->IsEnabled())
        return STATE_SYSTEM_UNAVAILABLE | (standard & kHidden);
    // Enabled tools keep the list box's selected and focused bits, plus checked when their state
    // is checked.
    return standard | (tool->State() == core::EntryState::kChecked ? STATE_SYSTEM_CHECKED : 0);
}

}  // namespace controls
