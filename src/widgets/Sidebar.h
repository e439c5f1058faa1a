// The category sidebar: bands, their child bands and the entries (tools) in them, shown
// as the rows of one owner-drawn list box, so a thousand categories are a thousand list
// items and not a thousand windows. Each row's list item text is its caption (headers
// included), which is what screen readers and UI tests read. Screen readers hear the
// list by the first band's caption, role list; its rows by their captions, the bands'
// and child bands' headers as groupings and the tools as list items (unavailable when
// disabled, checked when checked, selected and focused as the list box says).
//
// Rows, top to bottom: a band's caption as a header, then for each child band its
// caption as a section header followed by its tools. Headers are not selectable and a
// click on them does nothing. A click on a tool (mouse press and release on the same
// row, or Enter / Space on the selected row) raises onToolClick with that tool; a
// double click raises it once.
//
// The rows, their heights and which of them can be chosen are core::SidebarRows, which
// also says what the numbered members 22 (layout), 24 (extra height) and 30 (state)
// mean; the control keeps it in step with the tree, draws the rows and reports clicks.
// What the rest of a tool means here:
//   tool number  the kind of entry; every number is shown the same way and kept.
//   tool name    a style name: "tBold" draws the caption in bold.
//   member 30    checked: an accent mark at the left edge; disabled: greyed, no clicks.
//   member 74    a tag text, kept and not shown.
//   picture      index 0 is the picture shown (24 x 24 at 96 DPI); other indexes are
//                ignored.
#pragma once

#include <windows.h>

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Handles.h"
#include "window/Accessible.h"
#include "picture/Picture.h"
#include "picture/PicturePipeline.h"
#include "skin/SkinHost.h"
#include "window/Window.h"
#include "core/SidebarRows.h"

namespace controls {

class Sidebar;
class SidebarBand;
class SidebarChildBand;

// Only the sidebar creates its bands and tools.
class SidebarKey {
    friend class Sidebar;
    friend class SidebarBand;
    friend class SidebarChildBand;
    SidebarKey() = default;
};

// What a list row stands for.
class SidebarNode {
  public:
    enum class Kind { Band, ChildBand, Tool };
    Kind NodeKind() const { return kind_; }

  protected:
    explicit SidebarNode(Kind kind) : kind_(kind) {}
    ~SidebarNode() = default;
    SidebarNode(const SidebarNode&) = delete;
    SidebarNode& operator=(const SidebarNode&) = delete;

  private:
    friend class Sidebar;
    Kind kind_;
    // The list row's item data: a key the sidebar looks up, never an address, because
    // any process can set a list box's item data.
    LPARAM rowKey_ = 0;
};

class SidebarTool : public SidebarNode {
  public:
    // The values of member 30 that callers set (see core::EntryStateOf).
    static constexpr int kStateChecked = 1;
    static constexpr int kStateDisabled = 2;
    static constexpr int kMaxExtraHeight = core::kMaxEntryExtraHeight;
    // Pictures are kept no larger than this (pixels): sharp up to twice the normal DPI
    // and small in memory with a thousand entries. Load them at this size.
    static constexpr int kPictureLoadSide = 48;
    static constexpr wchar_t kBoldStyleName[] = L"tBold";

    SidebarTool(SidebarKey, SidebarChildBand& band, std::size_t position, int number, std::wstring name);

    int Number() const { return number_; }
    const std::wstring& Name() const { return name_; }
    bool IsBold() const { return name_ == kBoldStyleName; }
    core::EntryLayout Layout() const { return core::EntryLayoutOf(member22_); }
    core::EntryState State() const { return core::EntryStateOf(member30_); }
    bool IsEnabled() const { return core::IsChoosable(core::SidebarRowKind::kEntry, State()); }
    SidebarChildBand& ChildBand() const { return band_; }

    int Id() const { return id_; }
    void SetId(int id) { id_ = id; }
    const std::wstring& Caption() const { return caption_; }
    void SetCaption(const std::wstring& caption);
    void SetMember22(int value);
    void SetMember24(int value);
    void SetMember30(int value);
    void SetMember74(const std::wstring& value) { member74_ = value; }
    int Member22() const { return member22_; }
    int Member24() const { return member24_; }
    int Member30() const { return member30_; }
    const std::wstring& Member74() const { return member74_; }
    void SetPicture(int index, std::optional<picture::Picture> picture);
    // A picture from a file, asked of the decoding workers when the entry is first drawn
    // (or asked for), at the size it is drawn: a thousand entries do not decode a thousand
    // files when a dozen are seen. Until it comes the entry shows no picture. An empty
    // path means no picture.
    void SetPictureFile(std::wstring path);
    const std::wstring& PictureFile() const { return pictureFile_; }
    bool HasPicture() const { return GetPicture().has_value(); }
    const std::optional<picture::Picture>& GetPicture() const;
    // True while the picture file was asked for and has not come yet.
    bool PicturePending() const { return picturePending_; }

  private:
    friend class Sidebar;
    Sidebar& Owner() const;

    SidebarChildBand& band_;
    std::size_t position_;
    int number_;
    std::wstring name_;
    int id_ = 0;
    std::wstring caption_;
    int member22_ = 0;
    int member24_ = 0;
    int member30_ = 0;
    std::wstring member74_;
    // Decoded on demand from pictureFile_ at pictureSide_ pixels (0: not yet).
    mutable std::optional<picture::Picture> picture_;
    std::wstring pictureFile_;
    mutable int pictureSide_ = 0;
    mutable bool picturePending_ = false;
    // The tool's mark in the sidebar's picture requests (0: none yet).
    mutable std::uint64_t pictureTag_ = 0;
};

class SidebarChildBand : public SidebarNode {
  public:
    SidebarChildBand(SidebarKey, SidebarBand& band, std::size_t position, std::wstring name,
                     std::wstring caption);

    // Appends a tool (see the header comment for number and name).
    SidebarTool& AddTool(int number, const std::wstring& name);
    // Takes away the tools from position `count` on, with their rows: the band keeps its
    // first `count` tools.
    void KeepTools(std::size_t count);
    std::size_t ToolCount() const { return tools_.size(); }
    // i < ToolCount(); throws std::out_of_range otherwise.
    SidebarTool& Tool(std::size_t i) { return tools_.at(i); }
    const SidebarTool& Tool(std::size_t i) const { return tools_.at(i); }
    const std::wstring& Name() const { return name_; }
    const std::wstring& Caption() const { return caption_; }
    SidebarBand& Band() const { return band_; }

  private:
    friend class Sidebar;
    friend class SidebarTool;
    SidebarBand& band_;
    std::size_t position_;  // among the band's child bands
    std::wstring name_;
    std::wstring caption_;
    std::deque<SidebarTool> tools_;  // a deque: references stay valid as tools are added
};

class SidebarBand : public SidebarNode {
  public:
    SidebarBand(SidebarKey, Sidebar& owner, std::size_t position, std::wstring name, std::wstring caption);

    // Null when the band has no child band of that name.
    SidebarChildBand* ChildBand(const std::wstring& name);
    SidebarChildBand& AddChildBand(const std::wstring& name, const std::wstring& caption);
    std::size_t ChildBandCount() const { return children_.size(); }
    const std::wstring& Name() const { return name_; }
    const std::wstring& Caption() const { return caption_; }
    Sidebar& Owner() const { return owner_; }

  private:
    friend class Sidebar;
    friend class SidebarTool;
    Sidebar& owner_;
    std::size_t position_;  // among the sidebar's bands
    std::wstring name_;
    std::wstring caption_;
    std::deque<SidebarChildBand> children_;
};

class Sidebar : public Window, public AccessibleSource, public SkinnedControl {
  public:
    // Its entries' pictures are decoded by `pictures`, which outlives the sidebar.
    explicit Sidebar(picture::Pipeline& pictures);
    ~Sidebar() override;

    // r: pixels in the parent's client area. Bands added before Create are shown too.
    bool Create(HWND parent, int id, const RECT& r);
    // Null when there is no band of that name.
    SidebarBand* Band(const std::wstring& name);
    SidebarBand& AddBand(const std::wstring& name, const std::wstring& caption);
    std::size_t BandCount() const { return bands_.size(); }
    void SetBackColor(COLORREF color);
    COLORREF BackColor() const { return back_; }

    // Batches additions: the list is not redrawn until the matching EndUpdate.
    void BeginUpdate();
    void EndUpdate();

    // The list box holding the rows.
    HWND ListWindow() const;
    // The side, in pixels, at which entry pictures are drawn.
    int PictureSide() const;
    // Asks for the pictures of the rows in view now, so that they can be ready for the
    // first paint (the start-up waits a little for them).
    void RequestShownPictures();
    // The tool of a list row; null for headers and rows that do not exist.
    const SidebarTool* ToolAtRow(int row) const;
    // The list row of a tool, -1 before Create.
    int RowOf(const SidebarTool& tool) const;
    // Marks a tool as the selected row (null: no selection); raises no click.
    void Select(const SidebarTool* tool);
    const SidebarTool* SelectedTool() const;

    std::function<void(const SidebarTool&)> onToolClick;

    // What screen readers hear of the list box (rows numbered from 1).
    std::optional<std::wstring> AccessibleName() const override;
    std::optional<long> AccessibleRole() const override;
    long AccessibleState(long standard) const override;
    std::optional<long> AccessibleChildCount() const override;
    std::wstring AccessibleChildName(long child) const override;
    long AccessibleChildRole(long child) const override;
    long AccessibleChildState(long child) const override;

  protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool OnDpiChanged(const DpiChange& change) override;
    bool HasPaint() const override { return true; }
    void OnPaint(HDC dc, const RECT& client) override;

  private:
    class List;
    friend class List;
    friend class SidebarTool;
    friend class SidebarChildBand;
    friend class SidebarBand;

    // Model changes, reflected in the list.
    void BandAdded(SidebarBand& band);
    void ChildBandAdded(SidebarChildBand& child);
    void ToolAdded(SidebarTool& tool);
    // The tool is about to go: its row, its key and its picture requests go first.
    void ToolRemoving(SidebarTool& tool);
    void ToolCaptionChanged(SidebarTool& tool);
    void ToolHeightChanged(SidebarTool& tool);
    void ToolLookChanged(SidebarTool& tool);

    void InsertRow(int row, SidebarNode& node, const std::wstring& text);
    void Populate();
    void Layout();
    const SidebarNode* NodeAtRow(int row) const;
    int RowHeight(int row) const;
    void Remeasure();
    void DrawRow(const DRAWITEMSTRUCT& item);
    bool ShowsFocus(const DRAWITEMSTRUCT& item) const;
    void EraseBelowRows(HDC dc);
    void ClickRow(int row);
    HBRUSH BackBrush();
    HFONT BoldFont(int dpi);
    void PictureArrived(std::uint64_t tag, const std::wstring& path, int side, std::optional<picture::Picture> picture);

    std::deque<SidebarBand> bands_;
    // The skin's window colour from Create on, unless a colour was set.
    COLORREF back_ = RGB(255, 255, 255);
    bool backSet_ = false;
    platform::UniqueBrush backBrush_;
    platform::UniqueFont boldFont_;
    int boldFontDpi_ = 0;
    int updateDepth_ = 0;
    // The shape of the tree and the entries' heights, row by row.
    core::SidebarRows rows_;
    // The row being inserted: WM_MEASUREITEM comes before the row has its item data.
    int measuringRow_ = -1;
    // Nodes by row key (key k at k - 1); null for a tool taken away.
    std::vector<const SidebarNode*> keyed_;
    // Tools that asked for a picture, by tag (tag t at t - 1); null for a tool taken away.
    std::vector<const SidebarTool*> pictureAskers_;
    picture::PictureRequests pictures_;
    std::unique_ptr<List> list_;
};

}  // namespace controls
