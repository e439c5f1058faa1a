// The list editor's side: any category list and run texts, then a sequence of edits. What
// the editor writes must read back, through the shell's own rules, as what it shows, and
// what it does not edit must stay as it was.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzInput.h"
#include "core/ListText.h"
#include "core/ListWriter.h"

namespace {

using core::Catalogue;
using core::RunField;
using core::RunList;

// The five run fields, indexed by a % 5 when an edit picks one, and walked in full to check that a
// set touches only its own field.
constexpr RunField kRunFields[] = {RunField::kCaption, RunField::kImage, RunField::kPath,
                                   RunField::kArguments, RunField::kTooltip};

// Two entries match when both are absent, or both are present with all five fields equal; this is
// how the shell's reading of a run text is compared with the editor's own view of each button.
bool Same(const std::optional<core::LaunchEntry>& a, const std::optional<core::LaunchEntry>& b) {
    if (a.has_value() != b.has_value())
        return false;
    return !a || (a->caption == b->caption && a->image == b->image && a->path == b->path &&
                  a->arguments == b->arguments && a->tooltip == b->tooltip);
}

// True when any one of the characters occurs in the text; it predicts which values the editor must
// refuse.
bool Holds(std::wstring_view text, std::wstring_view characters) {
    return text.find_first_of(characters) != std::wstring_view::npos;
}

// Owning copies of the lines, so that a snapshot taken before an edit stays valid after the run
// text changes.
std::vector<std::wstring> Lines(std::wstring_view text) {
    std::vector<std::wstring> lines;
    for (const std::wstring_view line : core::SplitLines(text)) lines.emplace_back(line);
    return lines;
}

// The run list as the shell reads it equals what the editor shows on every button.
void CheckRunReadsBack(const RunList& run) {
    const std::wstring text = run.Text();
    const auto entries = core::LaunchEntries(text);
    for (int slot = 0; slot < core::kButtonCount; ++slot) FUZZ_CHECK(Same(entries[slot], run.Entry(slot)));
    // Reading the written text back and writing it again must give the same bytes.
    FUZZ_CHECK(RunList(text).Text() == text);
}

void CheckCatalogueReadsBack(const Catalogue& catalogue) {
    const std::wstring text = catalogue.ItemListText();
    const auto lines = core::SplitLines(text);
    // The item list's first line states the count, and line i + 1 holds category i; a missing line
    // is taken as empty text, so its caption and picture must both read as empty.
    FUZZ_CHECK(core::CategoryCount(lines.front()) == catalogue.Count());
    for (int i = 0; i < catalogue.Count(); ++i) {
        const std::wstring_view line =
            static_cast<std::size_t>(i) + 1 < lines.size() ? lines[static_cast<std::size_t>(i) + 1] : L"";
        const core::CategoryLine category = catalogue.Category(i);
        FUZZ_CHECK(category.caption == core::Field(line, 0));
        FUZZ_CHECK(category.picture == core::Field(line, 1));
        CheckRunReadsBack(catalogue.Run(i));
    }
    // Parsed again with no run texts and no problem report, only to confirm that the written list
    // is accepted with the same count.
    const auto again = Catalogue::Parse(text, {}, nullptr);
    FUZZ_CHECK(again && again->Count() == catalogue.Count());
}

// One edit of a run list, checked against what it promises.
void EditRun(RunList& run, std::uint8_t kind, std::uint8_t a, std::uint8_t b, std::wstring_view value) {
    const RunList before = run;
    const std::vector<std::wstring> linesBefore = Lines(before.Text());
    // b % 28 gives 0..27, so the slot runs from -2 to 25: b = 1 gives -1, and b = 27 gives 25.
    const int slot = static_cast<int>(b % 28) - 2;  // a few slots outside 0..23 too
    const bool valid = slot >= 0 && slot < core::kButtonCount;
    switch (kind % 4) {
        case 0: {
            const RunField field = kRunFields[a % 5];
            // A value with "|", "=", CR or LF could split a field, the key and value, or a line,
            // so the set must fail and leave the text exactly as it was.
            const bool storable = !Holds(value, L"|=\r\n");
            FUZZ_CHECK(run.SetField(slot, field, value) == (valid && storable));
            if (!valid || !storable) {
                FUZZ_CHECK(run.Text() == before.Text());
                return;
            }
            FUZZ_CHECK(run.FieldText(slot, field) == value);
            for (int s = 0; s < core::kButtonCount; ++s)
                for (const RunField f : kRunFields)
                    if (s != slot || f != field)
                        FUZZ_CHECK(run.FieldText(s, f) == before.FieldText(s, f));
            // The line's key is kept; a line without one gets one.
            const std::wstring after = run.Text();
            const std::wstring_view line = core::SplitLines(after)[static_cast<std::size_t>(slot)];
            // For a line that held "=", everything up to and including the first "=" is kept: old
            // "Key=a|b" with eq = 3 means the new line must begin "Key=".
            if (static_cast<std::size_t>(slot) < linesBefore.size()) {
                const std::wstring& old = linesBefore[static_cast<std::size_t>(slot)];
                const std::size_t eq = old.find(L'=');
                if (eq != std::wstring::npos) {
                    FUZZ_CHECK(line.substr(0, eq + 1) == std::wstring_view(old).substr(0, eq + 1));
                    // So is the text from a second "=" on, which is outside the value.
                    const std::size_t second = old.find(L'=', eq + 1);
                    // For example, "K=a|b=tail" must still end with "=tail" after the set.
                    if (second != std::wstring::npos)
                        FUZZ_CHECK(line.ends_with(std::wstring_view(old).substr(second)));
                }
            }
            break;
        }
        case 1: {
            const std::optional<int> added = run.AddEntry(value);
            // The expected slot is the lowest one that had no entry before the add.
            std::optional<int> freeSlot;
            for (int s = 0; s < core::kButtonCount && !freeSlot; ++s)
                if (!before.Entry(s))
                    freeSlot = s;
            // The add is refused when the caption is empty, when it holds a character that cannot
            // be stored, or when every button is taken; a refused add returns nothing and leaves
            // the text unchanged.
            if (value.empty() || Holds(value, L"|=\r\n") || !freeSlot) {
                FUZZ_CHECK(!added && run.Text() == before.Text());
                return;
            }
            FUZZ_CHECK(added == freeSlot);
            const auto entry = run.Entry(*added);
            FUZZ_CHECK(entry && entry->caption == value && entry->image.empty() && entry->path.empty() &&
                       entry->arguments.empty() && entry->tooltip.empty());
            break;
        }
        // An invalid slot is only held to the general checks after the switch.
        case 2:
            run.Clear(slot);
            if (valid)
                FUZZ_CHECK(!run.Entry(slot));
            break;
        default: {
            const int other = static_cast<int>(a % 28) - 2;
            run.Swap(slot, other);
            if (valid && other >= 0 && other < core::kButtonCount) {
                FUZZ_CHECK(Same(run.Entry(slot), before.Entry(other)));
                FUZZ_CHECK(Same(run.Entry(other), before.Entry(slot)));
            }
            break;
        }
    }
    // Lines past the buttons are never touched.
    const std::vector<std::wstring> linesAfter = Lines(run.Text());
    // Lines from kButtonCount on must be unchanged, and an edit may add lines but must never drop
    // any.
    for (std::size_t i = core::kButtonCount; i < linesBefore.size(); ++i)
        FUZZ_CHECK(linesAfter.at(i) == linesBefore[i]);
    FUZZ_CHECK(linesAfter.size() >= linesBefore.size());
}

// One edit of the category list; true when it changed the catalogue.
bool EditCatalogue(Catalogue& catalogue, std::uint8_t kind, std::uint8_t a, std::uint8_t b,
                   std::wstring_view value) {
    const int count = catalogue.Count();
    // b % (count + 3) minus 1 ranges from -1 to count + 1; with count = 2, the values -1, 2 and 3
    // are invalid. The modulus is never zero, because the count is never negative.
    const int index = static_cast<int>(b % (count + 3)) - 1;
    const bool valid = index >= 0 && index < count;
    switch (kind % 4) {
        case 0: {
            const auto field = a % 2 ? core::CategoryField::kPicture : core::CategoryField::kCaption;
            const core::CategoryLine old = valid ? catalogue.Category(index) : core::CategoryLine{};
            // Unlike run fields, category fields accept "="; only "|", CR and LF are refused.
            const bool storable = !Holds(value, L"|\r\n");
            FUZZ_CHECK(catalogue.SetCategoryField(index, field, value) == (valid && storable));
            if (!valid || !storable)
                return false;
            const core::CategoryLine now = catalogue.Category(index);
            const bool caption = field == core::CategoryField::kCaption;
            FUZZ_CHECK((caption ? now.caption : now.picture) == value);
            // The field that was not set must keep its old value.
            FUZZ_CHECK((caption ? now.picture : now.caption) == (caption ? old.picture : old.caption));
            return true;
        }
        case 1: {
            // Unlike a run entry, an empty caption is accepted here. The only limits are the
            // category cap and the refused characters.
            const bool ok = count < core::kMaxCategories && !Holds(value, L"|\r\n");
            FUZZ_CHECK(catalogue.AddCategory(value) == ok);
            FUZZ_CHECK(catalogue.Count() == count + (ok ? 1 : 0));
            if (ok) {
                const core::CategoryLine added = catalogue.Category(count);
                FUZZ_CHECK(added.caption == value && added.picture.empty());
                // A new category starts with an empty picture and an empty run text.
                FUZZ_CHECK(catalogue.Run(count).Text().empty());
            }
            return ok;
        }
        case 2: {
            // The next category is read before the removal, so that the check can confirm it moved
            // up into the freed index.
            const core::CategoryLine next =
                valid && index + 1 < count ? catalogue.Category(index + 1) : core::CategoryLine{};
            catalogue.RemoveCategory(index);
            FUZZ_CHECK(catalogue.Count() == count - (valid ? 1 : 0));
            if (valid && index < catalogue.Count())
                FUZZ_CHECK(catalogue.Category(index).caption == next.caption);
            return valid;
        }
        default: {
            const int other = static_cast<int>(a % (count + 3)) - 1;
            // Invalid indices and a swap of a category with itself must leave the count as it was,
            // and they count as no change.
            if (!valid || other < 0 || other >= count || other == index) {
                catalogue.SwapCategories(index, other);
                FUZZ_CHECK(catalogue.Count() == count);
                return false;
            }
            // The run texts are copied first, so they can be compared once the swap has moved the
            // run lists.
            const std::wstring runA = catalogue.Run(index).Text(), runB = catalogue.Run(other).Text();
            catalogue.SwapCategories(index, other);
            FUZZ_CHECK(catalogue.Run(index).Text() == runB && catalogue.Run(other).Text() == runA);
            return true;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input input(data, size);
    struct Edit {
        std::uint8_t kind, a, b, value;
    };
    // There are up to 15 edits, each taking four bytes in turn: kind, a, b and the index of its
    // value.
    std::vector<Edit> edits(input.Byte() % 16);
    for (Edit& e : edits) e = {input.Byte(), input.Byte(), input.Byte(), input.Byte()};
    const std::wstring text = input.Text();

    // The category list, then the run texts of categories 1, 2, ..., separated by U+0000.
    std::vector<std::wstring> parts;
    // The text is cut at each U+0000. The loop stops once it holds nine parts, so at most eight
    // run texts follow the item list, and anything past the ninth U+0000 is ignored.
    for (std::size_t start = 0;;) {
        const std::size_t nul = text.find(L'\0', start);
        parts.push_back(text.substr(start, nul == std::wstring::npos ? std::wstring::npos : nul - start));
        if (nul == std::wstring::npos || parts.size() > 8)
            break;
        start = nul + 1;
    }
    const std::wstring& itemList = parts.front();
    const std::vector<std::wstring> runTexts(parts.begin() + 1, parts.end());
    const std::wstring lone(1, static_cast<wchar_t>(0xD800));
    // The values mix plain text with characters that must be refused, a lone surrogate, and the
    // item list's own first line, which is chosen by e.value % 10.
    const std::wstring_view values[] = {L"",   L"a",    L"|",   L"=", L"\r\n",
                                        L"\n", L"名称", L"x y", lone, core::SplitLines(itemList).front()};

    for (const std::wstring& runText : runTexts) {
        const RunList run(runText);
        // A run text that has not been edited must be written back unchanged.
        FUZZ_CHECK(run.Text() == runText);
        CheckRunReadsBack(run);
    }

    core::CatalogueProblem problem;
    std::optional<Catalogue> catalogue = Catalogue::Parse(itemList, runTexts, &problem);
    const std::optional<int> stated = Catalogue::StatedCount(itemList, nullptr);
    // The editor accepts a list exactly when a count can be stated for it, and it reports kNone
    // exactly when it accepts.
    FUZZ_CHECK(catalogue.has_value() == stated.has_value());
    FUZZ_CHECK(catalogue.has_value() == (problem == core::CatalogueProblem::kNone));
    if (!catalogue) {
        // Refused lists are ones the shell would read as some count the editor cannot keep.
        RunList run(runTexts.empty() ? std::wstring() : runTexts.front());
        // With no catalogue, every edit goes to the first run text alone.
        for (const Edit& e : edits) EditRun(run, e.kind, e.a, e.b, values[e.value % std::size(values)]);
        CheckRunReadsBack(run);
        return 0;
    }
    // An accepted list means to the editor what it means to the shell, and an unchanged
    // one is written back byte for byte.
    FUZZ_CHECK(catalogue->Count() == *stated);
    FUZZ_CHECK(catalogue->ItemListText() == itemList);
    CheckCatalogueReadsBack(*catalogue);

    bool changed = false;
    for (const Edit& e : edits) {
        const std::wstring_view value = values[e.value % std::size(values)];
        // If the high bit of kind is set and the catalogue has categories, the edit goes to run
        // list e.a % Count. The run edit is chosen by kind >> 2, and e.value picks its field: 0x85
        // >> 2 = 0x21, and 0x21 % 4 = 1, which is an add.
        if (e.kind & 0x80 && catalogue->Count() > 0) {
            EditRun(catalogue->Run(e.a % catalogue->Count()), e.kind >> 2, e.value, e.b, value);
        } else {
            // EditCatalogue sits before the ||, so it runs even after an earlier change. Run edits
            // never set the flag, because they do not alter the item list text.
            changed = EditCatalogue(*catalogue, e.kind, e.a, e.b, value) || changed;
        }
    }
    if (!changed)
        FUZZ_CHECK(catalogue->ItemListText() == itemList);
    CheckCatalogueReadsBack(*catalogue);
    return 0;
}
