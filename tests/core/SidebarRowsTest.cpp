/*
 * Tests SidebarRows, which lays a tree of bands, child bands and entries out as one flat list of
 * rows, and the free functions that map an entry's numbered members to layout, state and extra
 * height and give each row's pixel height. MainShape builds a twelve-row tree that most tests
 * start from. The checks cover the flat order, lookups in both directions, where additions and
 * removals land, and refusal of positions that do not exist. They also cover heights at several
 * DPI values, which drive how many rows a scrolled view shows and a row's offset below the top
 * row.
 */
#include "core/SidebarRows.h"

#include <gtest/gtest.h>

#include <iterator>
#include <stdexcept>
#include <vector>

namespace {

using core::EntryLayout;
using core::EntryState;
using core::SidebarRow;
using core::SidebarRowKind;
using core::SidebarRows;

// The main window's shape: a band with child bands "类别" (three categories), "编辑"
// (two entries) and "设定" (one), and a second band with one empty child band.
SidebarRows MainShape() {
    SidebarRows rows;
    rows.AddBand();
    for (const int entries : {3, 2, 1}) {
        // This is read before the child band is added, so it is the new child band's index: 0, 1
        // and 2 in turn.
        const auto child = rows.ChildBandCount(0);
        rows.AddChildBand(0);
        for (int i = 0; i < entries; ++i) rows.AddEntry(0, child);
    }
    rows.AddBand();
    rows.AddChildBand(1);
    return rows;
}

TEST(SidebarRows, FlattensBandsThenEachChildBandAndItsEntries) {
    const SidebarRows rows = MainShape();
    // The order is depth-first: a band header, then each child band's header followed by its
    // entries, before the next band.
    const std::vector<SidebarRow> expected = {
        {SidebarRowKind::kBandHeader, 0},
        {SidebarRowKind::kChildBandHeader, 0, 0},
        {SidebarRowKind::kEntry, 0, 0, 0},
        {SidebarRowKind::kEntry, 0, 0, 1},
        {SidebarRowKind::kEntry, 0, 0, 2},
        {SidebarRowKind::kChildBandHeader, 0, 1},
        {SidebarRowKind::kEntry, 0, 1, 0},
        {SidebarRowKind::kEntry, 0, 1, 1},
        {SidebarRowKind::kChildBandHeader, 0, 2},
        {SidebarRowKind::kEntry, 0, 2, 0},
        {SidebarRowKind::kBandHeader, 1},
        {SidebarRowKind::kChildBandHeader, 1, 0},
    };
    EXPECT_EQ(rows.Flattened(), expected);
    ASSERT_EQ(rows.RowCount(), static_cast<int>(expected.size()));
    // Every lookup agrees with the flattened list, both ways.
    for (int row = 0; row < rows.RowCount(); ++row) {
        const SidebarRow& want = expected[static_cast<std::size_t>(row)];
        EXPECT_EQ(rows.RowAt(row), want) << "row " << row;
        switch (want.kind) {
            case SidebarRowKind::kBandHeader:
                EXPECT_EQ(rows.RowOfBand(want.band), row);
                break;
            case SidebarRowKind::kChildBandHeader:
                EXPECT_EQ(rows.RowOfChildBand(want.band, want.childBand), row);
                break;
            case SidebarRowKind::kEntry:
                EXPECT_EQ(rows.RowOfEntry(want.band, want.childBand, want.entry), row);
                break;
        }
    }
    // A row outside 0 to RowCount() - 1 gives nullopt instead of throwing.
    EXPECT_EQ(rows.RowAt(-1), std::nullopt);
    EXPECT_EQ(rows.RowAt(rows.RowCount()), std::nullopt);
}

TEST(SidebarRows, AnAdditionTakesTheRowBelowItsSiblings) {
    SidebarRows rows = MainShape();
    // An entry added to the first child band goes below its three and pushes the rest down.
    EXPECT_EQ(rows.AddEntry(0, 0), 5);
    EXPECT_EQ(rows.RowOfChildBand(0, 1), 6);
    EXPECT_EQ(rows.RowOfBand(1), 11);
    // A child band goes below the band's last entry.
    EXPECT_EQ(rows.AddChildBand(0), 11);
    EXPECT_EQ(rows.RowOfBand(1), 12);
    // A band goes last.
    EXPECT_EQ(rows.AddBand(), 14);
    EXPECT_EQ(rows.RowCount(), 15);
    EXPECT_EQ(SidebarRows().AddBand(), 0);
}

TEST(SidebarRows, TheLastEntryOfAChildBandCanBeTakenAway) {
    SidebarRows rows = MainShape();
    // The first child band's third entry (row 4) goes; what was below moves up by one.
    EXPECT_EQ(rows.RemoveLastEntry(0, 0), 4);
    EXPECT_EQ(rows.EntryCount(0, 0), 2u);
    EXPECT_EQ(rows.RowOfChildBand(0, 1), 4);
    EXPECT_EQ(rows.RowCount(), 11);
    EXPECT_EQ(rows.RemoveLastEntry(0, 0), 3);
    EXPECT_EQ(rows.RemoveLastEntry(0, 0), 2);
    EXPECT_THROW(rows.RemoveLastEntry(0, 0), std::out_of_range) << "nothing left to take";
    EXPECT_EQ(rows.RowCount(), 9);
    // Added again below the band's header.
    EXPECT_EQ(rows.AddEntry(0, 0), 2);
}

TEST(SidebarRows, PositionsThatDoNotExistAreRefused) {
    SidebarRows rows = MainShape();
    EXPECT_THROW(rows.AddChildBand(2), std::out_of_range);
    EXPECT_THROW(rows.AddEntry(1, 1), std::out_of_range);
    EXPECT_THROW(rows.RowOfBand(2), std::out_of_range);
    EXPECT_THROW(rows.RowOfChildBand(0, 3), std::out_of_range);
    EXPECT_THROW(rows.RowOfEntry(0, 1, 2), std::out_of_range);
    EXPECT_THROW(rows.RowOfEntry(1, 0, 0), std::out_of_range) << "an empty child band has no entry 0";
    // Each refused call throws before changing anything, so the count stays at MainShape's twelve.
    EXPECT_EQ(rows.RowCount(), 12) << "a refused addition changes nothing";
}

TEST(SidebarRows, NumberedMembersMeanTheirLookAndState) {
    struct LayoutCase {
        int member22;
        EntryLayout layout;
    };
    // For member 22, 1 means caption only, 2 means picture only, and any other value means both.
    const LayoutCase layouts[] = {{1, EntryLayout::kCaptionOnly},       {2, EntryLayout::kPictureOnly},
                                  {0, EntryLayout::kPictureAndCaption}, {3, EntryLayout::kPictureAndCaption},
                                  {-1, EntryLayout::kPictureAndCaption}};
    for (const LayoutCase& c : layouts) {
        EXPECT_EQ(core::EntryLayoutOf(c.member22), c.layout) << "member 22 = " << c.member22;
    }
    struct StateCase {
        int member30;
        EntryState state;
    };
    // For member 30, 1 means checked, 2 means disabled, and any other value means normal.
    const StateCase states[] = {{1, EntryState::kChecked}, {2, EntryState::kDisabled}, {0, EntryState::kNormal},
                                {3, EntryState::kNormal},  {-2, EntryState::kNormal}};
    for (const StateCase& c : states) {
        EXPECT_EQ(core::EntryStateOf(c.member30), c.state) << "member 30 = " << c.member30;
    }
    struct ExtraCase {
        int member24, extra;
    };
    // Member 24 is kept within 0 to 48: 49 and 1000 give 48, and -1 gives 0.
    for (const ExtraCase& c : {ExtraCase{0, 0}, {7, 7}, {48, 48}, {49, 48}, {1000, 48}, {-1, 0}}) {
        EXPECT_EQ(core::EntryExtraHeight(c.member24), c.extra) << "member 24 = " << c.member24;
    }
}

TEST(SidebarRows, OnlyEnabledEntriesCanBeChosen) {
    EXPECT_FALSE(core::IsChoosable(SidebarRowKind::kBandHeader));
    EXPECT_FALSE(core::IsChoosable(SidebarRowKind::kChildBandHeader));
    EXPECT_TRUE(core::IsChoosable(SidebarRowKind::kEntry, EntryState::kNormal));
    EXPECT_TRUE(core::IsChoosable(SidebarRowKind::kEntry, EntryState::kChecked));
    EXPECT_FALSE(core::IsChoosable(SidebarRowKind::kEntry, EntryState::kDisabled));
}

TEST(SidebarRows, RowHeightsFollowTheKindTheExtraAndTheDpi) {
    struct Case {
        SidebarRowKind kind;
        int extra, dpi, height;
    };
    // At 96 DPI a band header is 28, a child band header 24, and an entry 30 plus its extra kept
    // within 0 to 48. The height is scaled by dpi / 96 with a half going up and is capped at 255.
    // For example, 37 at 144 DPI is 55.5, which gives 56, and 78 at 384 DPI is 312, which is
    // capped.
    const Case cases[] = {
        {SidebarRowKind::kBandHeader, 0, 96, 28},
        {SidebarRowKind::kBandHeader, 40, 96, 28},  // the extra is an entry's only
        {SidebarRowKind::kBandHeader, 0, 144, 42},
        {SidebarRowKind::kChildBandHeader, 0, 96, 24},
        {SidebarRowKind::kChildBandHeader, 0, 120, 30},
        {SidebarRowKind::kEntry, 0, 96, 30},
        {SidebarRowKind::kEntry, 7, 96, 37},
        {SidebarRowKind::kEntry, 7, 144, 56},  // 55.5 rounds up
        {SidebarRowKind::kEntry, 100, 96, 78},  // kept to 48 extra
        {SidebarRowKind::kEntry, -5, 96, 30},
        {SidebarRowKind::kEntry, 48, 288, 234},
        {SidebarRowKind::kEntry, 48, 384, 255},  // a list box row's limit
    };
    for (const Case& c : cases) {
        EXPECT_EQ(core::SidebarRowHeight(c.kind, c.extra, c.dpi), c.height)
            << static_cast<int>(c.kind) << " extra " << c.extra << " at " << c.dpi << " dpi";
    }
}

TEST(SidebarRows, EachRowIsAsHighAsItsKindAndItsEntry) {
    SidebarRows rows = MainShape();
    // Entry 1 of the first child band is row 3 and becomes 37. Entry 0 of the third child band is
    // row 9, and its 100 is kept to 48, which gives 78.
    rows.SetExtraHeight(0, 0, 1, 7);
    rows.SetExtraHeight(0, 2, 0, 100);
    const int expected[] = {28, 24, 30, 37, 30, 24, 30, 30, 24, 78, 28, 24};
    ASSERT_EQ(rows.RowCount(), static_cast<int>(std::size(expected)));
    for (int row = 0; row < rows.RowCount(); ++row)
        EXPECT_EQ(rows.RowHeight(row, 96), expected[row]) << "row " << row;
    EXPECT_EQ(rows.RowHeight(3, 144), 56);
    // A row outside the list has height 0 instead of throwing, while SetExtraHeight on a missing
    // entry throws.
    EXPECT_EQ(rows.RowHeight(-1, 96), 0);
    EXPECT_EQ(rows.RowHeight(rows.RowCount(), 96), 0);
    EXPECT_THROW(rows.SetExtraHeight(0, 1, 2, 5), std::out_of_range);
}

TEST(SidebarRows, AScrolledListShowsTheRowsFromItsTop) {
    SidebarRows rows = MainShape();
    rows.SetExtraHeight(0, 0, 2, 7);
    // Heights at 96 DPI: 28 24 30 30 37 24 30 30 24 30 28 24.
    struct Case {
        int topRow, viewHeight, shown;
    };
    // A row counts as shown only when its top lies strictly inside the view. From row 0 the fourth
    // row starts at 82, so a view of 82 shows three rows. A top row outside the list or an empty
    // view shows none.
    const Case cases[] = {
        {0, 100, 4},    // 28 + 24 + 30 = 82: the fourth row starts inside
        {0, 82, 3},     // ...and here it starts at the edge, outside
        {0, 1000, 12},  // all of them
        {2, 60, 2},     // 30 + 30 fills it exactly
        {2, 61, 3},
        {11, 100, 1},
        {12, 100, 0},  // past the last row
        {0, 0, 0},
        {-1, 100, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rows.RowsInView(c.topRow, c.viewHeight, 96), c.shown)
            << "top " << c.topRow << ", view " << c.viewHeight;
    }
    // At 192 DPI rows 0 and 1 are 56 and 48 high, so row 2 starts at 104, outside the 100-pixel
    // view.
    EXPECT_EQ(rows.RowsInView(0, 100, 192), 2) << "56 + 48 at twice the DPI";

    EXPECT_EQ(rows.RowTopAfterScroll(0, 0, 96), 0);
    EXPECT_EQ(rows.RowTopAfterScroll(0, 3, 96), 82);
    // The offset sums the heights from the top row down to the asked row. Rows 2, 3 and 4 are 30,
    // 30 and 37 at 96 DPI, giving 97, and 45, 45 and 56 at 144 DPI, giving 146.
    EXPECT_EQ(rows.RowTopAfterScroll(2, 5, 96), 97);
    EXPECT_EQ(rows.RowTopAfterScroll(2, 5, 144), 146);
    // A row above the top row, a row past the list, or a top row outside the list has no offset.
    EXPECT_EQ(rows.RowTopAfterScroll(2, 1, 96), std::nullopt) << "above the top: not shown";
    EXPECT_EQ(rows.RowTopAfterScroll(0, 12, 96), std::nullopt);
    EXPECT_EQ(rows.RowTopAfterScroll(-1, 0, 96), std::nullopt);
}

}  // namespace
