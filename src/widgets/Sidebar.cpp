// The sidebar control: its window and list, the tree's changes mirrored in the list's
// rows, selection and clicks. The tree is in SidebarTree.cpp, the drawing in
// SidebarPaint.cpp, the entries' pictures in SidebarPictures.cpp and what screen readers
// hear in SidebarAccessible.cpp.
#include "widgets/Sidebar.h"

#include <utility>

#include "widgets/SidebarList.h"
#include "skin/SkinEngine.h"

namespace controls {

// Decoded pictures come back through PictureArrived with the tag, path and side they were
// requested with.
Sidebar::Sidebar(picture::Pipeline& pictures)
    : pictures_(pictures, [this](std::uint64_t tag, const std::wstring& path, int side, std::optional<picture::Picture> picture) {
          PictureArrived(tag, path, side, std::move(picture));
      }) {}

Sidebar::~Sidebar() {
    // The list reports to the sidebar's members while it goes.
    Destroy();
}

bool Sidebar::Create(HWND parent, int id, const RECT& r) {
    const ClassSpec spec{L"QeshSidebar"};
    if (!TakeSkin(parent))
        return false;
    // The skin's window colour is used only if SetBackColor was not called before Create.
    if (!backSet_)
        back_ = Skin().Color(SkinBrush::Window);
    if (!Window::Create({spec, WS_EX_CONTROLPARENT, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, L"", r, parent, id}))
        return false;
    // The list is moved into list_ only after its window exists. On failure list_ stays null, and
    // ListWindow and every row operation see no list.
    auto list = std::make_unique<List>(*this);
    if (!list->Create(hwnd(), RECT{0, 0, 0, 0}))
        return false;
    list_ = std::move(list);
    SendMessageW(list_->hwnd(), WM_SETFONT, reinterpret_cast<WPARAM>(SongTiFont(Dpi())), FALSE);
    Layout();
    // BandAdded and the other model hooks keep rows_ up to date even before Create, while
    // InsertRow drops the list rows. Populate now inserts those rows in tree order.
    Populate();
    return true;
}

HWND Sidebar::ListWindow() const {
    return list_ ? list_->hwnd() : nullptr;
}

SidebarBand* Sidebar::Band(const std::wstring& name) {
    for (auto& band : bands_) {
        if (band.Name() == name)
            return &band;
    }
    return nullptr;
}

SidebarBand& Sidebar::AddBand(const std::wstring& name, const std::wstring& caption) {
    // bands_.size() is read before the new band is added, so it is the new band's index.
    SidebarBand& band = bands_.emplace_back(SidebarKey{}, *this, bands_.size(), name, caption);
    BandAdded(band);
    return band;
}

void Sidebar::SetBackColor(COLORREF color) {
    back_ = color;
    backSet_ = true;
    backBrush_.reset();
    if (hwnd())
        RedrawWindow(hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void Sidebar::BeginUpdate() {
    // Only the outermost BeginUpdate turns redraw off. After Begin, Begin, End redraw is still
    // off; the second End turns it back on and repaints.
    if (updateDepth_++ == 0 && ListWindow())
        SendMessageW(ListWindow(), WM_SETREDRAW, FALSE, 0);
}

void Sidebar::EndUpdate() {
    // An EndUpdate without a matching BeginUpdate, at depth 0, is ignored.
    if (updateDepth_ == 0 || --updateDepth_ > 0 || !ListWindow())
        return;
    SendMessageW(ListWindow(), WM_SETREDRAW, TRUE, 0);
    RedrawWindow(ListWindow(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

int Sidebar::RowOf(const SidebarTool& tool) const {
    if (!ListWindow())
        return -1;
    // rows_ finds the row from the band's position, the child band's position and the tool's
    // position.
    return rows_.RowOfEntry(tool.band_.band_.position_, tool.band_.position_, tool.position_);
}

const SidebarNode* Sidebar::NodeAtRow(int row) const {
    if (!ListWindow() || row < 0)
        return nullptr;
    const LRESULT data = SendMessageW(ListWindow(), LB_GETITEMDATA, static_cast<WPARAM>(row), 0);
    // Item data is a key starting at 1. A row that does not exist gives LB_ERR (-1), so data <= 0
    // covers it. A removed tool's key slot holds null.
    if (data <= 0 || static_cast<std::size_t>(data) > keyed_.size())
        return nullptr;
    return keyed_[static_cast<std::size_t>(data) - 1];
}

const SidebarTool* Sidebar::ToolAtRow(int row) const {
    const SidebarNode* node = NodeAtRow(row);
    if (!node || node->NodeKind() != SidebarNode::Kind::Tool)
        return nullptr;
    return static_cast<const SidebarTool*>(node);
}

void Sidebar::Select(const SidebarTool* tool) {
    if (!ListWindow())
        return;
    // A row of -1 sent with LB_SETCURSEL clears the selection.
    const int row = tool ? RowOf(*tool) : -1;
    SendMessageW(ListWindow(), LB_SETCURSEL, static_cast<WPARAM>(row), 0);
}

const SidebarTool* Sidebar::SelectedTool() const {
    return list_ ? ToolAtRow(list_->CurrentRow()) : nullptr;
}

void Sidebar::InsertRow(int row, SidebarNode& node, const std::wstring& text) {
    HWND list = ListWindow();
    if (!list || row < 0)
        return;
    if (list_)
        list_->ForgetPointer();
    measuringRow_ = row;
    const LRESULT at =
        SendMessageW(list, LB_INSERTSTRING, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(text.c_str()));
    // Resetting to -1 makes any later WM_MEASUREITEM use the default entry height.
    measuringRow_ = -1;
    // A failed insert (a negative result) leaves the node without a row and without new item data.
    if (at < 0)
        return;
    // A node keeps its key once assigned. Reinsertion by Populate or a caption change therefore
    // reuses it: the first node ever keyed gets 1, stored at keyed_[0].
    if (node.rowKey_ == 0) {
        keyed_.push_back(&node);
        node.rowKey_ = static_cast<LPARAM>(keyed_.size());
    }
    SendMessageW(list, LB_SETITEMDATA, static_cast<WPARAM>(at), node.rowKey_);
}

void Sidebar::Populate() {
    if (!ListWindow())
        return;
    BeginUpdate();
    // The list is emptied first, so Populate can be called again without duplicating rows.
    SendMessageW(ListWindow(), LB_RESETCONTENT, 0, 0);
    int row = 0;
    for (auto& band : bands_) {
        InsertRow(row++, band, band.caption_);
        for (auto& child : band.children_) {
            InsertRow(row++, child, child.caption_);
            for (auto& tool : child.tools_) InsertRow(row++, tool, tool.caption_);
        }
    }
    EndUpdate();
}

void Sidebar::BandAdded(SidebarBand& band) {
    // rows_ is updated even without a list; it returns the row index where the band goes.
    InsertRow(rows_.AddBand(), band, band.caption_);
}

void Sidebar::ChildBandAdded(SidebarChildBand& child) {
    InsertRow(rows_.AddChildBand(child.band_.position_), child, child.caption_);
}

void Sidebar::ToolAdded(SidebarTool& tool) {
    InsertRow(rows_.AddEntry(tool.band_.band_.position_, tool.band_.position_), tool, tool.caption_);
}

void Sidebar::ToolRemoving(SidebarTool& tool) {
    HWND list = ListWindow();
    if (list) {
        if (list_)
            list_->ForgetPointer();
        // rows_ drops the last entry of the tool's child band and returns its row, which is then
        // deleted from the list.
        const int row = rows_.RemoveLastEntry(tool.band_.band_.position_, tool.band_.position_);
        SendMessageW(list, LB_DELETESTRING, static_cast<WPARAM>(row), 0);
    }
    // The slots are set to null, not erased, so the other nodes' keys and picture tags keep their
    // indexes.
    if (tool.rowKey_ > 0 && static_cast<std::size_t>(tool.rowKey_) <= keyed_.size())
        keyed_[static_cast<std::size_t>(tool.rowKey_) - 1] = nullptr;
    if (tool.pictureTag_ > 0 && tool.pictureTag_ <= pictureAskers_.size())
        pictureAskers_[static_cast<std::size_t>(tool.pictureTag_) - 1] = nullptr;
}

void Sidebar::ToolCaptionChanged(SidebarTool& tool) {
    HWND list = ListWindow();
    const int row = RowOf(tool);
    if (!list || row < 0)
        return;
    // A list box cannot change an item's text in place: replace the row.
    const int selected = list_->CurrentRow();
    const LRESULT top = SendMessageW(list, LB_GETTOPINDEX, 0, 0);
    SendMessageW(list, LB_DELETESTRING, static_cast<WPARAM>(row), 0);
    InsertRow(row, tool, tool.caption_);
    if (selected == row)
        SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
    SendMessageW(list, LB_SETTOPINDEX, static_cast<WPARAM>(top), 0);
}

void Sidebar::ToolHeightChanged(SidebarTool& tool) {
    const int row = RowOf(tool);
    if (row < 0)
        return;
    SendMessageW(ListWindow(), LB_SETITEMHEIGHT, static_cast<WPARAM>(row), RowHeight(row));
    // During an update the repaint is left to EndUpdate.
    if (updateDepth_ == 0)
        InvalidateRect(ListWindow(), nullptr, TRUE);
}

void Sidebar::ToolLookChanged(SidebarTool& tool) {
    if (updateDepth_ > 0)
        return;  // EndUpdate repaints everything
    if (const int row = RowOf(tool); row >= 0)
        list_->InvalidateRow(row);
}

int Sidebar::RowHeight(int row) const {
    return rows_.RowHeight(row, Dpi());
}

void Sidebar::Remeasure() {
    HWND list = ListWindow();
    if (!list)
        return;
    // The font and every row's height are re-sent for the current DPI. Existing rows keep the
    // heights they were inserted with until this runs.
    SendMessageW(list, WM_SETFONT, reinterpret_cast<WPARAM>(SongTiFont(Dpi())), FALSE);
    const int count = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
    for (int row = 0; row < count; ++row)
        SendMessageW(list, LB_SETITEMHEIGHT, static_cast<WPARAM>(row), RowHeight(row));
    InvalidateRect(list, nullptr, TRUE);
}

void Sidebar::ClickRow(int row) {
    const SidebarTool* tool = ToolAtRow(row);
    if (!tool || !tool->IsEnabled() || !onToolClick)
        return;
    // Calling a copy keeps the running function object alive if the handler replaces onToolClick.
    const auto handler = onToolClick;  // the handler may replace onToolClick
    handler(*tool);
}

LRESULT Sidebar::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_MEASUREITEM: {
            auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
            if (item->CtlType == ODT_LISTBOX && item->CtlID == List::kListId) {
                // Rows only come through InsertRow; anything else is measured as an entry.
                item->itemHeight = static_cast<UINT>(
                    measuringRow_ >= 0 ? RowHeight(measuringRow_)
                                       : core::SidebarRowHeight(core::SidebarRowKind::kEntry, 0, Dpi()));
                return TRUE;
            }
            break;
        }
        case WM_DRAWITEM: {
            const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            // Only the sidebar's own list is drawn here; other owner-drawn items go to the base
            // handler.
            if (item->CtlType == ODT_LISTBOX && item->hwndItem == ListWindow()) {
                DrawRow(*item);
                return TRUE;
            }
            break;
        }
        case WM_CTLCOLORLISTBOX:
            if (reinterpret_cast<HWND>(lParam) == ListWindow()) {
                // BackBrush is reset by SetBackColor, so the brush follows back_.
                SetBkColor(reinterpret_cast<HDC>(wParam), back_);
                return reinterpret_cast<LRESULT>(BackBrush());
            }
            break;
        case WM_COMMAND:
            // Clicks are seen by the list itself; its notifications need no answer.
            if (reinterpret_cast<HWND>(lParam) == ListWindow() && lParam)
                return 0;
            break;
        case WM_SETFOCUS:
            // Focus given to the sidebar is passed straight to its list, so keyboard input reaches
            // the rows.
            if (ListWindow())
                SetFocus(ListWindow());
            return 0;
        case WM_SIZE:
            // Layout runs, and the message still goes on to the base handler.
            Layout();
            break;
        default:
            break;
    }
    return Window::HandleMessage(message, wParam, lParam);
}

bool Sidebar::OnDpiChanged(const DpiChange& /*change*/) {
    Layout();
    Remeasure();
    return true;
}

}  // namespace controls
