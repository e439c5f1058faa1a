#include "widgets/Sidebar.h"

#include <oleacc.h>

#include <algorithm>
#include <utility>

#include "window/DrawKit.h"
#include "skin/SkinEngine.h"
#include "skin/SkinPaint.h"

namespace controls {
namespace {

constexpr int kListId = 1;
// Row geometry in pixels at 96 DPI.
constexpr int kPictureSide = 24;
constexpr int kHeaderIndent = 10;
constexpr int kToolIndent = 14;
constexpr int kPictureTextGap = 8;
constexpr int kDividerWidth = 1;

bool IsRepeat(LPARAM lParam) {
    return (lParam & (1 << 30)) != 0;
}

}  // namespace

// The list box that shows the rows, a standard list box wrapped by the window base. Its
// own messages come here first: header rows take no selection, a press and release on
// one row is a click, hover is tracked. The sidebar itself draws and measures the rows
// (it hears WM_DRAWITEM and WM_MEASUREITEM as the list's parent).
class Sidebar::List : public Window {
  public:
    explicit List(Sidebar& owner) : owner_(owner) {}
    ~List() override { Destroy(); }

    bool Create(HWND parent, const RECT& r) {
        return Window::Create({Standard(L"LISTBOX"), 0,
                               WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | LBS_OWNERDRAWVARIABLE |
                                   LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT | LBS_NOTIFY,
                               L"", r, parent, kListId});
    }

    int CurrentRow() const { return static_cast<int>(SendMessageW(hwnd(), LB_GETCURSEL, 0, 0)); }
    void ForgetPointer() {
        hot_ = -1;
        pressed_ = -1;
    }
    void InvalidateRow(int row) {
        RECT rect{};
        if (row >= 0 && SendMessageW(hwnd(), LB_GETITEMRECT, static_cast<WPARAM>(row),
                                     reinterpret_cast<LPARAM>(&rect)) != LB_ERR)
            InvalidateRect(hwnd(), &rect, FALSE);
    }
    int HotRow() const { return hot_; }

  protected:
    // The sidebar answers for its list: the system's object does not know which rows
    // are headers.
    const AccessibleSource* ScreenReaderSource() const override { return &owner_; }

    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
            case WM_ERASEBKGND:
                // Rows paint themselves; only the space below the last one is erased.
                owner_.EraseBelowRows(reinterpret_cast<HDC>(wParam));
                return TRUE;
            case WM_LBUTTONDOWN:
            case WM_LBUTTONDBLCLK: {
                const int row = RowAt(lParam);
                const SidebarTool* tool = owner_.ToolAtRow(row);
                if (!tool || !tool->IsEnabled()) {
                    // Headers and disabled entries take no selection.
                    pressed_ = -1;
                    SetFocus(hwnd());
                    return 0;
                }
                // The second press of a double click is no new click.
                pressed_ = message == WM_LBUTTONDOWN ? row : -1;
                break;
            }
            case WM_LBUTTONUP: {
                const LRESULT result = DefaultProc(message, wParam, lParam);
                const int pressed = std::exchange(pressed_, -1);
                if (pressed >= 0 && RowAt(lParam) == pressed)
                    owner_.ClickRow(pressed);
                return result;
            }
            case WM_MOUSEMOVE:
                Hover(RowAt(lParam));
                pointer_.Enter(hwnd());
                break;
            case WM_MOUSELEAVE:
                pointer_.Leave();
                Hover(-1);
                break;
            case WM_MOUSEWHEEL: {
                const LRESULT result = DefaultProc(message, wParam, lParam);
                POINT cursor{};
                GetCursorPos(&cursor);
                ScreenToClient(hwnd(), &cursor);
                RECT client{};
                GetClientRect(hwnd(), &client);
                Hover(PtInRect(&client, cursor) ? RowAt(MAKELPARAM(cursor.x, cursor.y)) : -1);
                return result;
            }
            case WM_KEYDOWN: {
                if (wParam == VK_RETURN || wParam == VK_SPACE) {
                    if (!IsRepeat(lParam))
                        owner_.ClickRow(CurrentRow());
                    return 0;
                }
                const int before = CurrentRow();
                const LRESULT result = DefaultProc(message, wParam, lParam);
                SkipHeaders(before);
                return result;
            }
            case WM_CHAR: {
                if (wParam == L' ' || wParam == L'\r')
                    return 0;  // handled as keys
                const int before = CurrentRow();
                const LRESULT result = DefaultProc(message, wParam, lParam);
                SkipHeaders(before);
                return result;
            }
            case WM_GETDLGCODE: {
                LRESULT code = DefaultProc(message, wParam, lParam);
                const auto* msg = reinterpret_cast<const MSG*>(lParam);
                if (msg && msg->message == WM_KEYDOWN &&
                    (msg->wParam == VK_RETURN || msg->wParam == VK_SPACE))
                    code |= DLGC_WANTMESSAGE;
                return code;
            }
            default:
                break;
        }
        return DefaultProc(message, wParam, lParam);
    }

  private:
    int RowAt(LPARAM point) const {
        const LRESULT hit = SendMessageW(hwnd(), LB_ITEMFROMPOINT, 0, point);
        if (HIWORD(hit) != 0)
            return -1;  // outside every row
        return static_cast<int>(LOWORD(hit));
    }

    void Hover(int row) {
        const SidebarTool* tool = owner_.ToolAtRow(row);
        const int hot = tool && tool->IsEnabled() ? row : -1;
        if (hot == hot_)
            return;
        InvalidateRow(hot_);
        hot_ = hot;
        InvalidateRow(hot_);
    }

    // Keyboard moves that land on a header go on to the next tool in the same
    // direction, or back to where they came from when there is none.
    void SkipHeaders(int before) {
        const int row = CurrentRow();
        if (row < 0 || row == before)
            return;
        if (const SidebarTool* tool = owner_.ToolAtRow(row); tool && tool->IsEnabled())
            return;
        const int count = static_cast<int>(SendMessageW(hwnd(), LB_GETCOUNT, 0, 0));
        const int step = row > before ? 1 : -1;
        for (int direction : {step, -step}) {
            for (int r = row + direction; r >= 0 && r < count; r += direction) {
                if (const SidebarTool* tool = owner_.ToolAtRow(r); tool && tool->IsEnabled()) {
                    SendMessageW(hwnd(), LB_SETCURSEL, static_cast<WPARAM>(r), 0);
                    return;
                }
            }
        }
        SendMessageW(hwnd(), LB_SETCURSEL, static_cast<WPARAM>(before), 0);
    }

    Sidebar& owner_;
    int hot_ = -1;
    int pressed_ = -1;
    HoverTracker pointer_;
};

// --- model ---------------------------------------------------------------------------

SidebarTool::SidebarTool(SidebarKey, SidebarChildBand& band, std::size_t position, int number,
                         std::wstring name)
    : SidebarNode(Kind::Tool), band_(band), position_(position), number_(number), name_(std::move(name)) {}

Sidebar& SidebarTool::Owner() const {
    return band_.Band().Owner();
}

void SidebarTool::SetCaption(const std::wstring& caption) {
    if (caption == caption_)
        return;
    caption_ = caption;
    Owner().ToolCaptionChanged(*this);
}

void SidebarTool::SetMember22(int value) {
    member22_ = value;
    Owner().ToolLookChanged(*this);
}

void SidebarTool::SetMember24(int value) {
    const bool resized = core::EntryExtraHeight(value) != core::EntryExtraHeight(member24_);
    member24_ = value;
    Owner().rows_.SetExtraHeight(band_.band_.position_, band_.position_, position_, value);
    if (resized)
        Owner().ToolHeightChanged(*this);
}

void SidebarTool::SetMember30(int value) {
    member30_ = value;
    Owner().ToolLookChanged(*this);
}

void SidebarTool::SetPicture(int index, std::optional<picture::Picture> picture) {
    if (index != 0)
        return;
    pictureFile_.clear();
    pictureSide_ = 0;
    picturePending_ = false;
    if (picture && std::max(picture->Size().cx, picture->Size().cy) > SidebarTool::kPictureLoadSide)
        picture_ = picture->Fitted(SidebarTool::kPictureLoadSide);
    else
        picture_ = std::move(picture);
    Owner().ToolLookChanged(*this);
}

void SidebarTool::SetPictureFile(std::wstring path) {
    pictureFile_ = std::move(path);
    picture_.reset();
    pictureSide_ = 0;
    picturePending_ = false;
    Owner().ToolLookChanged(*this);
}

const std::optional<picture::Picture>& SidebarTool::GetPicture() const {
    if (!pictureFile_.empty()) {
        const int side = Owner().PictureSide();
        if (side != pictureSide_) {
            Sidebar& owner = Owner();
            if (pictureTag_ == 0) {
                owner.pictureAskers_.push_back(this);
                pictureTag_ = owner.pictureAskers_.size();
            }
            auto lookup = owner.pictures_.Request(pictureTag_, pictureFile_, side);
            picture_ = std::move(lookup.picture);
            picturePending_ = !lookup.ready;
            pictureSide_ = side;
        }
    }
    return picture_;
}

SidebarChildBand::SidebarChildBand(SidebarKey, SidebarBand& band, std::size_t position, std::wstring name,
                                   std::wstring caption)
    : SidebarNode(Kind::ChildBand),
      band_(band),
      position_(position),
      name_(std::move(name)),
      caption_(std::move(caption)) {}

SidebarTool& SidebarChildBand::AddTool(int number, const std::wstring& name) {
    SidebarTool& tool = tools_.emplace_back(SidebarKey{}, *this, tools_.size(), number, name);
    band_.Owner().ToolAdded(tool);
    return tool;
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

// --- the control -----------------------------------------------------------------------

Sidebar::Sidebar()
    : back_(SkinEngine::Instance().Color(SkinBrush::Window)),
      pictures_([this](std::uint64_t tag, const std::wstring& path, int side, std::optional<picture::Picture> picture) {
          PictureArrived(tag, path, side, std::move(picture));
      }) {}

void Sidebar::PictureArrived(std::uint64_t tag, const std::wstring& path, int side,
                             std::optional<picture::Picture> picture) {
    if (tag == 0 || tag > pictureAskers_.size())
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
    for (int row = top; row < top + shown; ++row) {
        const SidebarTool* tool = ToolAtRow(row);
        if (tool && tool->Layout() != core::EntryLayout::kCaptionOnly)
            tool->GetPicture();
    }
}

Sidebar::~Sidebar() {
    // The list reports to the sidebar's members while it goes.
    Destroy();
}

bool Sidebar::Create(HWND parent, int id, const RECT& r) {
    const ClassSpec spec{L"QeshSidebar"};
    if (!Window::Create({spec, WS_EX_CONTROLPARENT, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, L"", r, parent, id}))
        return false;
    auto list = std::make_unique<List>(*this);
    if (!list->Create(hwnd(), RECT{0, 0, 0, 0}))
        return false;
    list_ = std::move(list);
    SendMessageW(list_->hwnd(), WM_SETFONT, reinterpret_cast<WPARAM>(SongTiFont(Dpi())), FALSE);
    Layout();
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
    SidebarBand& band = bands_.emplace_back(SidebarKey{}, *this, bands_.size(), name, caption);
    BandAdded(band);
    return band;
}

void Sidebar::SetBackColor(COLORREF color) {
    back_ = color;
    backBrush_.reset();
    if (hwnd())
        RedrawWindow(hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

HBRUSH Sidebar::BackBrush() {
    if (!backBrush_)
        backBrush_.reset(CreateSolidBrush(back_));
    return backBrush_.get();
}

void Sidebar::BeginUpdate() {
    if (updateDepth_++ == 0 && ListWindow())
        SendMessageW(ListWindow(), WM_SETREDRAW, FALSE, 0);
}

void Sidebar::EndUpdate() {
    if (updateDepth_ == 0 || --updateDepth_ > 0 || !ListWindow())
        return;
    SendMessageW(ListWindow(), WM_SETREDRAW, TRUE, 0);
    RedrawWindow(ListWindow(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

int Sidebar::RowOf(const SidebarTool& tool) const {
    if (!ListWindow())
        return -1;
    return rows_.RowOfEntry(tool.band_.band_.position_, tool.band_.position_, tool.position_);
}

const SidebarNode* Sidebar::NodeAtRow(int row) const {
    if (!ListWindow() || row < 0)
        return nullptr;
    const LRESULT data = SendMessageW(ListWindow(), LB_GETITEMDATA, static_cast<WPARAM>(row), 0);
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
    measuringRow_ = -1;
    if (at < 0)
        return;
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
    InsertRow(rows_.AddBand(), band, band.caption_);
}

void Sidebar::ChildBandAdded(SidebarChildBand& child) {
    InsertRow(rows_.AddChildBand(child.band_.position_), child, child.caption_);
}

void Sidebar::ToolAdded(SidebarTool& tool) {
    InsertRow(rows_.AddEntry(tool.band_.band_.position_, tool.band_.position_), tool, tool.caption_);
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
    SendMessageW(list, WM_SETFONT, reinterpret_cast<WPARAM>(SongTiFont(Dpi())), FALSE);
    const int count = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
    for (int row = 0; row < count; ++row)
        SendMessageW(list, LB_SETITEMHEIGHT, static_cast<WPARAM>(row), RowHeight(row));
    InvalidateRect(list, nullptr, TRUE);
}

void Sidebar::Layout() {
    if (!ListWindow())
        return;
    RECT client{};
    GetClientRect(hwnd(), &client);
    const int divider = ScaleForDpi(kDividerWidth, Dpi());
    MoveWindow(ListWindow(), 0, 0, std::max(0, static_cast<int>(client.right) - divider), client.bottom,
               TRUE);
}

void Sidebar::OnPaint(HDC dc, const RECT& client) {
    FillSolid(dc, client, back_);
    const int divider = ScaleForDpi(kDividerWidth, Dpi());
    const RECT line{client.right - divider, client.top, client.right, client.bottom};
    FillSolid(dc, line, MixColor(back_, SkinEngine::Instance().Color(SkinBrush::Border), 140));
}

void Sidebar::EraseBelowRows(HDC dc) {
    HWND list = ListWindow();
    RECT client{};
    GetClientRect(list, &client);
    const int count = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
    LONG bottom = 0;
    RECT last{};
    if (count > 0 && SendMessageW(list, LB_GETITEMRECT, static_cast<WPARAM>(count - 1),
                                  reinterpret_cast<LPARAM>(&last)) != LB_ERR)
        bottom = std::max(LONG{0}, last.bottom);
    if (bottom < client.bottom) {
        const RECT empty{client.left, bottom, client.right, client.bottom};
        FillRect(dc, &empty, BackBrush());
    }
}

HFONT Sidebar::BoldFont(int dpi) {
    if (!boldFont_ || boldFontDpi_ != dpi) {
        LOGFONTW font{};
        GetObjectW(SongTiFont(dpi), sizeof(font), &font);
        font.lfWeight = FW_BOLD;
        boldFont_.reset(CreateFontIndirectW(&font));
        boldFontDpi_ = dpi;
    }
    return boldFont_ ? boldFont_.get() : SongTiFont(dpi);
}

void Sidebar::ClickRow(int row) {
    const SidebarTool* tool = ToolAtRow(row);
    if (!tool || !tool->IsEnabled() || !onToolClick)
        return;
    const auto handler = onToolClick;  // the handler may replace onToolClick
    handler(*tool);
}

void Sidebar::DrawRow(const DRAWITEMSTRUCT& item) {
    if (item.itemID == static_cast<UINT>(-1))
        return;
    const SidebarNode* node = NodeAtRow(static_cast<int>(item.itemID));
    if (!node)
        return;
    const RECT& rect = item.rcItem;
    BufferedPaint buffer(item.hDC, rect);
    HDC dc = buffer.dc();
    const int dpi = Dpi();
    const auto scale = [dpi](int pixels) { return ScaleForDpi(pixels, dpi); };
    const SkinEngine& skin = SkinEngine::Instance();
    SetBkMode(dc, TRANSPARENT);
    constexpr UINT kTextFormat = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX | DT_LEFT;
    // The keyboard's place is framed on every kind of row, in the ink that stands out
    // on the row's face, so that it shows in every skin.
    const auto frameFocus = [&](const RECT& frame, COLORREF face) {
        if (ShowsFocus(item)) DrawDottedFrame(dc, frame, ContrastingInk(face));
    };

    if (node->NodeKind() == SidebarNode::Kind::Band) {
        const auto& band = static_cast<const SidebarBand&>(*node);
        FillSolid(dc, rect, skin.Color(SkinBrush::Accent));
        platform::SelectRestorer font(dc, BoldFont(dpi));
        SetTextColor(dc, skin.Color(SkinBrush::AccentText));
        RECT text{rect.left + scale(kHeaderIndent), rect.top, rect.right - scale(4), rect.bottom};
        DrawTextW(dc, band.Caption().c_str(), -1, &text, kTextFormat);
        frameFocus(RECT{rect.left + scale(1), rect.top + scale(1), rect.right - scale(1), rect.bottom - scale(1)},
                   skin.Color(SkinBrush::Accent));
        return;
    }
    if (node->NodeKind() == SidebarNode::Kind::ChildBand) {
        const auto& child = static_cast<const SidebarChildBand&>(*node);
        const COLORREF border = skin.Color(SkinBrush::Border);
        const COLORREF strip = MixColor(back_, border, 45);
        FillSolid(dc, rect, strip);
        const RECT line{rect.left, rect.bottom - scale(1), rect.right, rect.bottom};
        FillSolid(dc, line, MixColor(back_, border, 120));
        platform::SelectRestorer font(dc, SongTiFont(dpi));
        SetTextColor(dc, ReadableTextColor(strip, skin.Color(SkinBrush::Text)));
        RECT text{rect.left + scale(kHeaderIndent), rect.top, rect.right - scale(4), rect.bottom};
        DrawTextW(dc, child.Caption().c_str(), -1, &text, kTextFormat);
        frameFocus(RECT{rect.left + scale(1), rect.top + scale(1), rect.right - scale(1), rect.bottom - scale(2)},
                   strip);
        return;
    }

    const auto& tool = static_cast<const SidebarTool&>(*node);
    const bool enabled = tool.IsEnabled();
    const bool selected = enabled && (item.itemState & ODS_SELECTED) != 0;
    const bool hot = enabled && list_ && list_->HotRow() == static_cast<int>(item.itemID);
    FillSolid(dc, rect, back_);
    COLORREF text = ReadableTextColor(back_, skin.Color(SkinBrush::Text));
    RECT face{rect.left + scale(4), rect.top + scale(1), rect.right - scale(4), rect.bottom - scale(1)};
    COLORREF faceColor = back_;
    if (selected) {
        const COLORREF accent = skin.Color(SkinBrush::Accent);
        FillRoundRect(dc, face, scale(6), accent, accent, scale(1));
        text = skin.Color(SkinBrush::AccentText);
        faceColor = accent;
    } else if (hot) {
        const COLORREF hover = skin.Color(SkinBrush::Hover);
        faceColor = hover;
        FillRoundRect(dc, face, scale(6), hover, MixColor(hover, skin.Color(SkinBrush::Border), 110),
                      scale(1));
        text = ReadableTextColor(hover, skin.Color(SkinBrush::Text));
    }
    if (!enabled)
        text = MixColor(back_, text, 110);
    if (tool.State() == core::EntryState::kChecked) {
        const RECT mark{face.left + scale(2), face.top + scale(4), face.left + scale(5),
                        face.bottom - scale(4)};
        FillSolid(dc, mark, selected ? skin.Color(SkinBrush::AccentText) : skin.Color(SkinBrush::Accent));
    }

    const core::EntryLayout layout = tool.Layout();
    const int side = PictureSide();
    int textLeft = rect.left + scale(kToolIndent);
    if (layout != core::EntryLayout::kCaptionOnly) {
        const int left =
            layout == core::EntryLayout::kPictureOnly ? (rect.left + rect.right - side) / 2 : textLeft;
        const int top = (rect.top + rect.bottom - side) / 2;
        const RECT pictureRect{left, top, left + side, top + side};
        if (const auto& picture = tool.GetPicture()) {
            if (enabled)
                picture->Draw(dc, pictureRect);
            else
                picture->DrawDisabled(dc, pictureRect);
        }
        textLeft += side + scale(kPictureTextGap);
    }
    if (layout != core::EntryLayout::kPictureOnly) {
        platform::SelectRestorer font(dc, tool.IsBold() ? BoldFont(dpi) : SongTiFont(dpi));
        SetTextColor(dc, text);
        RECT textRect{textLeft, rect.top, rect.right - scale(8), rect.bottom};
        DrawTextW(dc, tool.Caption().c_str(), -1, &textRect, kTextFormat);
    }
    frameFocus(RECT{face.left + scale(2), face.top + scale(1), face.right - scale(2), face.bottom - scale(1)},
               faceColor);
}

// The list's own flag is not enough: a list may repaint every row without it and
// frame the focus separately afterwards, and a later full repaint then loses the
// frame. So the list is also asked where its caret is and whether it has the focus.
bool Sidebar::ShowsFocus(const DRAWITEMSTRUCT& item) const {
    if (item.itemState & ODS_NOFOCUSRECT) return false;
    if (item.itemState & ODS_FOCUS) return true;
    const HWND list = ListWindow();
    if (!list || GetFocus() != list) return false;
    if (SendMessageW(list, WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS) return false;
    return SendMessageW(list, LB_GETCARETINDEX, 0, 0) == static_cast<LRESULT>(item.itemID);
}

std::optional<std::wstring> Sidebar::AccessibleName() const {
    if (bands_.empty())
        return std::nullopt;
    return bands_.front().Caption();
}

std::optional<long> Sidebar::AccessibleRole() const {
    return ROLE_SYSTEM_LIST;
}

long Sidebar::AccessibleState(long standard) const {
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
    return static_cast<long>(std::max<LRESULT>(0, SendMessageW(ListWindow(), LB_GETCOUNT, 0, 0)));
}

std::wstring Sidebar::AccessibleChildName(long child) const {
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
    return standard | (tool->State() == core::EntryState::kChecked ? STATE_SYSTEM_CHECKED : 0);
}

int Sidebar::PictureSide() const {
    return ScaleForDpi(kPictureSide, hwnd() ? Dpi() : DpiOf(nullptr));
}

LRESULT Sidebar::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_MEASUREITEM: {
            auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
            if (item->CtlType == ODT_LISTBOX && item->CtlID == kListId) {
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
            if (item->CtlType == ODT_LISTBOX && item->hwndItem == ListWindow()) {
                DrawRow(*item);
                return TRUE;
            }
            break;
        }
        case WM_CTLCOLORLISTBOX:
            if (reinterpret_cast<HWND>(lParam) == ListWindow()) {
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
            if (ListWindow())
                SetFocus(ListWindow());
            return 0;
        case WM_SIZE:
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
