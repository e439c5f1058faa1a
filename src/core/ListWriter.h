// The save side of the catalogue's list texts: the editor changes single fields and
// whole lines, and everything it does not change (keys, field 2, fields after the sixth,
// text after a second "=", lines after the 24th, extra lines of ItemList.ini) is written
// back as it was read. An unchanged catalogue gives back its texts unchanged.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/ListText.h"

namespace core {

// The inverse of SplitLines: JoinLines(SplitLines(t)) == t for every text t.
std::wstring JoinLines(const std::vector<std::wstring>& lines);

// The fields of a run line's value that the editor shows.
enum class RunField : std::size_t { kCaption = 0, kImage = 1, kPath = 3, kArguments = 4, kTooltip = 5 };
// A run line the editor writes has at least these fields: caption|image|field2|path|arguments|tooltip.
inline constexpr std::size_t kRunFieldCount = 6;

// The fields of an ItemList.ini category line.
enum class CategoryField : std::size_t { kCaption = 0, kPicture = 1 };

// "|" separates fields and CR, LF end lines in both files; in a run line "=" ends the
// value as well. A text holding one of these cannot be stored in such a field.
bool IsStorableRunField(std::wstring_view text);
bool IsStorableCategoryField(std::wstring_view text);
// The text with the characters a field cannot hold taken out.
std::wstring StorableRunField(std::wstring_view text);
std::wstring StorableCategoryField(std::wstring_view text);

// A "|"-separated text with field `index` replaced, padded with empty fields to at least
// `minFields` fields (and to index + 1); every other field is kept as it was.
std::wstring WithField(std::wstring_view text, std::size_t index, std::wstring_view value,
                       std::size_t minFields);

// A run line with one field of its value replaced. The key, the other fields and any
// text from a second "=" on are kept. A line without "=" is taken as having no value and
// becomes `newKey` + "=" + the fields.
std::wstring WithRunField(std::wstring_view line, RunField field, std::wstring_view value,
                          std::wstring_view newKey);

// A run file: one line per launcher button for lines 0..23, later lines kept as they are.
class RunList {
public:
    RunList() = default;
    explicit RunList(std::wstring_view text);

    std::wstring Text() const { return JoinLines(lines_); }

    // The entry on button `slot` (0..23), as the shell reads it.
    std::optional<LaunchEntry> Entry(int slot) const;
    // The stored text of a field on `slot`, also for a line that shows no button.
    std::wstring FieldText(int slot, RunField field) const;

    // False, and nothing changes, when the slot is out of range or the value cannot be stored.
    bool SetField(int slot, RunField field, std::wstring_view value);
    // Puts a new entry with this caption on the first button that has none; its other
    // fields are empty. The slot used, or nothing when all 24 are taken or the caption
    // is empty or cannot be stored.
    std::optional<int> AddEntry(std::wstring_view caption);
    // The line of `slot` keeps its key and loses its value: the button is hidden.
    void Clear(int slot);
    // Exchanges the lines of two buttons, keys and all.
    void Swap(int a, int b);

private:
    std::wstring& SlotLine(int slot);  // pads the text with empty lines up to `slot`

    std::vector<std::wstring> lines_{std::wstring()};
};

// Why a category list cannot be edited without changing what it means.
enum class CatalogueProblem {
    kNone,
    kCountNotNumber,  // the first line is not a whole number 0 or more
    kCountTooLarge,   // more categories than the shell loads
};

// ItemList.ini and the run files of its categories.
class Catalogue {
public:
    // An empty catalogue: the count line "0" and no categories.
    Catalogue();

    // `itemListText` empty means no category list yet. `runTexts[k - 1]` is the text of
    // run<k>.ini for k = 1..count (missing ones empty); fewer texts count as empty.
    static std::optional<Catalogue> Parse(std::wstring_view itemListText,
                                          const std::vector<std::wstring>& runTexts,
                                          CatalogueProblem* problem);
    // The category count a category list states, or nothing when it cannot be edited;
    // an empty text states 0.
    static std::optional<int> StatedCount(std::wstring_view itemListText, CatalogueProblem* problem);

    int Count() const { return static_cast<int>(categories_.size()); }
    CategoryLine Category(int index) const;  // 0-based: category index + 1 of the shell
    const RunList& Run(int index) const { return categories_.at(index).run; }
    RunList& Run(int index) { return categories_.at(index).run; }

    bool SetCategoryField(int index, CategoryField field, std::wstring_view value);
    // Appends a category with this caption and no entries; false when it cannot be stored
    // or the shell would not load it.
    bool AddCategory(std::wstring_view caption);
    void RemoveCategory(int index);
    // Exchanges two categories, their run files with them.
    void SwapCategories(int a, int b);

    // ItemList.ini: the count line first, one line per category, then the lines that
    // followed the categories. The text read when nothing has changed.
    std::wstring ItemListText() const;

private:
    struct Entry {
        std::wstring line;
        RunList run;
    };
    std::wstring originalText_;
    bool changed_ = false;
    std::wstring countLine_;
    std::vector<Entry> categories_;
    std::vector<std::wstring> trailingLines_;
};

}  // namespace core
