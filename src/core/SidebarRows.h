// The sidebar's rows, apart from any window: the tree of bands, child bands and entries
// flattened into list rows, what an entry's numbered members mean, which rows can be
// chosen, how high each row is and which rows a scrolled list shows.
//
// Rows, top to bottom: a band's caption as a header, then for each of its child bands a
// header followed by that child band's entries. Only entries can be chosen, and only
// while they are not disabled.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

namespace core {

// Member 22: how an entry shows itself.
enum class EntryLayout { kPictureAndCaption, kCaptionOnly, kPictureOnly };
EntryLayout EntryLayoutOf(int member22);

// Member 30: an entry's state.
enum class EntryState { kNormal, kChecked, kDisabled };
EntryState EntryStateOf(int member30);

// Member 24: extra height of an entry's row in pixels at 96 DPI, kept to 0..this.
inline constexpr int kMaxEntryExtraHeight = 48;
int EntryExtraHeight(int member24);

enum class SidebarRowKind { kBandHeader, kChildBandHeader, kEntry };

// What one row stands for, by position: the band, the child band in it and the entry in
// that (the positions a row does not have are 0).
struct SidebarRow {
    SidebarRowKind kind;
    std::size_t band = 0;
    std::size_t childBand = 0;
    std::size_t entry = 0;
    bool operator==(const SidebarRow&) const = default;
};

// The tree's shape and the entries' extra heights, grown the way the sidebar grows:
// bands, child bands and entries are only ever appended to their parent (and entries taken
// away from its end, when a catalogue read again has fewer categories).
class SidebarRows {
  public:
    // Each returns the row the new one takes; the rows below it move down by one.
    int AddBand();
    // `band` < BandCount(); throws std::out_of_range otherwise, as do the lookups below
    // for positions that do not exist.
    int AddChildBand(std::size_t band);
    int AddEntry(std::size_t band, std::size_t childBand);
    // Takes away the last entry of a child band (one must be there): the row it had; the
    // rows below it move up by one.
    int RemoveLastEntry(std::size_t band, std::size_t childBand);
    // Member 24 of an entry (pixels at 96 DPI; see EntryExtraHeight).
    void SetExtraHeight(std::size_t band, std::size_t childBand, std::size_t entry, int member24);

    std::size_t BandCount() const { return bands_.size(); }
    std::size_t ChildBandCount(std::size_t band) const { return bands_.at(band).size(); }
    std::size_t EntryCount(std::size_t band, std::size_t childBand) const {
        return bands_.at(band).at(childBand).size();
    }
    int RowCount() const;

    int RowOfBand(std::size_t band) const;
    int RowOfChildBand(std::size_t band, std::size_t childBand) const;
    int RowOfEntry(std::size_t band, std::size_t childBand, std::size_t entry) const;
    // What a row stands for; nullopt for rows that do not exist.
    std::optional<SidebarRow> RowAt(int row) const;
    // Every row, top to bottom.
    std::vector<SidebarRow> Flattened() const;

    // A row's height in pixels at a DPI; 0 for rows that do not exist.
    int RowHeight(int row, int dpi) const;
    // How many rows, from `topRow` on, are at least partly inside a view this high: the
    // rows a list scrolled to show `topRow` first has in view.
    int RowsInView(int topRow, int viewHeight, int dpi) const;
    // The top of `row` in pixels below the view's top when the list shows `topRow`
    // first; nullopt for rows above it or that do not exist.
    std::optional<int> RowTopAfterScroll(int topRow, int row, int dpi) const;

  private:
    int HeightOf(const SidebarRow& row, int dpi) const;

    // The entries' member 24, by band and child band: bands_[band][childBand][entry].
    std::vector<std::vector<std::vector<int>>> bands_;
};

// Whether a click or the keyboard may choose the row: enabled entries only.
bool IsChoosable(SidebarRowKind kind, EntryState state = EntryState::kNormal);

// A row's height in pixels at a DPI. `member24` counts for entries only (see
// EntryExtraHeight); no row is higher than a list box row can be (255 pixels).
int SidebarRowHeight(SidebarRowKind kind, int member24, int dpi);

}  // namespace core
