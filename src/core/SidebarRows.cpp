/*
 * Keeps the sidebar tree as nested vectors of each entry's extra height and maps the tree onto
 * list rows in pre-order: a band header, then each child band's header followed by its entries.
 * Every row number is counted afresh from the tree and nothing is cached, so an insertion or
 * removal shifts the rows below it. A row's height comes from its kind and the entry's clamped
 * extra height, scaled from 96 DPI. The scrolling helpers add these heights up over the flattened
 * rows. Free functions turn an entry's stored member values into its layout, state and extra
 * height.
 */
#include "core/SidebarRows.h"

#include <algorithm>
#include <stdexcept>

#include "core/Layout.h"

namespace core {
namespace {

// These are the stored values of members 22 and 30 that select a non-default layout or state; any
// other value means the default.
constexpr int kCaptionOnlyValue = 1;
constexpr int kPictureOnlyValue = 2;
constexpr int kCheckedValue = 1;
constexpr int kDisabledValue = 2;

// Heights in pixels at 96 DPI.
constexpr int kBandHeaderHeight = 28;
constexpr int kChildBandHeaderHeight = 24;
constexpr int kEntryHeight = 30;
constexpr int kMaxListRowHeight = 255;

// Converting a 96-DPI pixel count to twips first lets TwipsToPixels scale it to any DPI.
constexpr int kTwipsPerPixelAt96 = kTwipsPerInch / 96;

int ScaledFrom96(int pixels, int dpi) {
    return TwipsToPixels(pixels * kTwipsPerPixelAt96, dpi);
}

int ToRow(std::size_t row) {
    return static_cast<int>(row);
}

}  // namespace

EntryLayout EntryLayoutOf(int member22) {
    switch (member22) {
        case kCaptionOnlyValue:
            return EntryLayout::kCaptionOnly;
        case kPictureOnlyValue:
            return EntryLayout::kPictureOnly;
        default:
            return EntryLayout::kPictureAndCaption;
    }
}

EntryState EntryStateOf(int member30) {
    switch (member30) {
        case kCheckedValue:
            return EntryState::kChecked;
        case kDisabledValue:
            return EntryState::kDisabled;
        default:
            return EntryState::kNormal;
    }
}

// Example: -5 gives 0, and 100 gives kMaxEntryExtraHeight.
int EntryExtraHeight(int member24) {
    return std::clamp(member24, 0, kMaxEntryExtraHeight);
}

// The new band is last, so its row equals the old row count. With one band holding one child band
// of two entries, a second band takes row 4.
int SidebarRows::AddBand() {
    bands_.emplace_back();
    return RowOfBand(bands_.size() - 1);
}

int SidebarRows::AddChildBand(std::size_t band) {
    // at() throws std::out_of_range for a missing band before anything is appended.
    bands_.at(band).emplace_back();
    return RowOfChildBand(band, bands_[band].size() - 1);
}

int SidebarRows::AddEntry(std::size_t band, std::size_t childBand) {
    auto& entries = bands_.at(band).at(childBand);
    // A new entry starts with an extra height of 0.
    entries.push_back(0);
    return RowOfEntry(band, childBand, entries.size() - 1);
}

int SidebarRows::RemoveLastEntry(std::size_t band, std::size_t childBand) {
    auto& entries = bands_.at(band).at(childBand);
    if (entries.empty()) throw std::out_of_range("no entry to remove");
    // The row is taken before pop_back, because RowOfEntry throws for an entry that no longer
    // exists.
    const int row = RowOfEntry(band, childBand, entries.size() - 1);
    entries.pop_back();
    return row;
}

void SidebarRows::SetExtraHeight(std::size_t band, std::size_t childBand, std::size_t entry, int member24) {
    bands_.at(band).at(childBand).at(entry) = member24;
}

int SidebarRows::RowCount() const {
    std::size_t rows = 0;
    for (const auto& children : bands_) {
        // There is one header per band and per child band, plus one row per entry. A band whose
        // child bands hold 2 and 0 entries takes 1 + 2 + 2 = 5 rows.
        rows += 1 + children.size();
        for (const auto& entries : children) rows += entries.size();
    }
    return ToRow(rows);
}

int SidebarRows::RowOfBand(std::size_t band) const {
    if (band >= bands_.size())
        throw std::out_of_range("no such band");
    std::size_t row = 0;
    for (std::size_t b = 0; b < band; ++b) {
        row += 1 + bands_[b].size();
        for (const auto& entries : bands_[b]) row += entries.size();
    }
    return ToRow(row);
}

int SidebarRows::RowOfChildBand(std::size_t band, std::size_t childBand) const {
    const auto& children = bands_.at(band);
    if (childBand >= children.size())
        throw std::out_of_range("no such child band");
    std::size_t row = static_cast<std::size_t>(RowOfBand(band)) + 1;
    // Each earlier child band takes its header row plus its entries.
    for (std::size_t c = 0; c < childBand; ++c) row += 1 + children[c].size();
    return ToRow(row);
}

int SidebarRows::RowOfEntry(std::size_t band, std::size_t childBand, std::size_t entry) const {
    // The at() calls in EntryCount also throw for a missing band or child band.
    if (entry >= EntryCount(band, childBand))
        throw std::out_of_range("no such entry");
    return RowOfChildBand(band, childBand) + 1 + ToRow(entry);
}

std::optional<SidebarRow> SidebarRows::RowAt(int row) const {
    if (row < 0)
        return std::nullopt;
    // Counts down from the top in the same order as Flattened. For one band with a child band of
    // two entries, row 0 is the band header, row 1 the child header, rows 2 and 3 are the entries,
    // and row 4 gives nullopt.
    auto left = static_cast<std::size_t>(row);
    for (std::size_t band = 0; band < bands_.size(); ++band) {
        if (left == 0)
            return SidebarRow{SidebarRowKind::kBandHeader, band};
        --left;
        const auto& children = bands_[band];
        for (std::size_t child = 0; child < children.size(); ++child) {
            if (left == 0)
                return SidebarRow{SidebarRowKind::kChildBandHeader, band, child};
            --left;
            // Here `left` is the offset past the child band's header, which is the entry's index
            // when it falls inside this child band.
            if (left < children[child].size())
                return SidebarRow{SidebarRowKind::kEntry, band, child, left};
            left -= children[child].size();
        }
    }
    return std::nullopt;
}

std::vector<SidebarRow> SidebarRows::Flattened() const {
    std::vector<SidebarRow> rows;
    rows.reserve(static_cast<std::size_t>(RowCount()));
    for (std::size_t band = 0; band < bands_.size(); ++band) {
        rows.push_back({SidebarRowKind::kBandHeader, band});
        for (std::size_t child = 0; child < bands_[band].size(); ++child) {
            rows.push_back({SidebarRowKind::kChildBandHeader, band, child});
            for (std::size_t entry = 0; entry < bands_[band][child].size(); ++entry)
                rows.push_back({SidebarRowKind::kEntry, band, child, entry});
        }
    }
    return rows;
}

int SidebarRows::HeightOf(const SidebarRow& row, int dpi) const {
    // Indexing is unchecked, so the row must come from RowAt or Flattened of this same tree.
    // Header rows have no member 24.
    const int member24 = row.kind == SidebarRowKind::kEntry ? bands_[row.band][row.childBand][row.entry] : 0;
    return SidebarRowHeight(row.kind, member24, dpi);
}

int SidebarRows::RowHeight(int row, int dpi) const {
    const auto at = RowAt(row);
    return at ? HeightOf(*at, dpi) : 0;
}

int SidebarRows::RowsInView(int topRow, int viewHeight, int dpi) const {
    if (topRow < 0)
        return 0;
    const std::vector<SidebarRow> rows = Flattened();
    int shown = 0;
    long long top = 0;
    // A row counts while its top is above the view's bottom, so a partly shown last row counts.
    // Example: heights 28, 24 and 30 in a view 60 high give 3, because the third row starts at 52.
    // A topRow past the end, or a view height of 0 or less, gives 0. The running sum is 64-bit.
    for (auto row = static_cast<std::size_t>(topRow); row < rows.size() && top < viewHeight; ++row) {
        top += HeightOf(rows[row], dpi);
        ++shown;
    }
    return shown;
}

std::optional<int> SidebarRows::RowTopAfterScroll(int topRow, int row, int dpi) const {
    const std::vector<SidebarRow> rows = Flattened();
    // When row equals topRow the sum is empty and the result is 0.
    if (topRow < 0 || row < topRow || static_cast<std::size_t>(row) >= rows.size())
        return std::nullopt;
    long long top = 0;
    for (int each = topRow; each < row; ++each) top += HeightOf(rows[static_cast<std::size_t>(each)], dpi);
    return static_cast<int>(top);
}

bool IsChoosable(SidebarRowKind kind, EntryState state) {
    return kind == SidebarRowKind::kEntry && state != EntryState::kDisabled;
}

int SidebarRowHeight(SidebarRowKind kind, int member24, int dpi) {
    switch (kind) {
        case SidebarRowKind::kBandHeader:
            return ScaledFrom96(kBandHeaderHeight, dpi);
        case SidebarRowKind::kChildBandHeader:
            return ScaledFrom96(kChildBandHeaderHeight, dpi);
        case SidebarRowKind::kEntry:
            break;
    }
    // The extra height is clamped to 0..48 before scaling, so an entry row is 30 to 78 pixels at
    // 96 DPI before the 255 cap is applied. Header rows are never capped.
    return std::min(kMaxListRowHeight, ScaledFrom96(kEntryHeight + EntryExtraHeight(member24), dpi));
}

}  // namespace core
