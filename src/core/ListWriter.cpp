/*
 * Edits catalogue lists and writes them back as text. RunList keeps a run file's lines and changes
 * one "|" field of a button's line at a time; Catalogue holds ItemList.ini's count line, each
 * category's line with its RunList, and any lines after the last category. Each edit refuses
 * values holding a separator or line break, so the written text reads back the same way through
 * ListText's parsers. Catalogue::Parse must accept the stated count first; ItemListText returns
 * the text as read until an edit sets changed_, then rebuilds it from the count, categories and
 * trailing lines.
 */
#include "core/ListWriter.h"

#include <algorithm>
#include <utility>

namespace core {

namespace {

std::vector<std::wstring> SplitFields(std::wstring_view text) {
    // SplitAt keeps empty pieces, so "a||b" gives three fields and JoinFields writes it back
    // unchanged.
    const std::vector<std::wstring_view> pieces = SplitAt(text, L"|");
    return {pieces.begin(), pieces.end()};
}

std::wstring JoinFields(const std::vector<std::wstring>& fields) {
    std::wstring text;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) text += L'|';
        text += fields[i];
    }
    return text;
}

bool HasAny(std::wstring_view text, std::wstring_view characters) {
    return text.find_first_of(characters) != std::wstring_view::npos;
}

std::wstring Without(std::wstring_view text, std::wstring_view characters) {
    std::wstring result;
    for (const wchar_t c : text) {
        if (characters.find(c) == std::wstring_view::npos) result += c;
    }
    return result;
}

// "=" is refused in run fields only, as RunLineValue ends a value at the next "="; category lines
// are split at "|" alone.
constexpr std::wstring_view kRunForbidden = L"|=\r\n";
constexpr std::wstring_view kCategoryForbidden = L"|\r\n";

bool ValidSlot(int slot) { return slot >= 0 && slot < kButtonCount; }

}  // namespace

std::wstring JoinLines(const std::vector<std::wstring>& lines) {
    std::wstring text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) text += L"\r\n";
        text += lines[i];
    }
    return text;
}

bool IsStorableRunField(std::wstring_view text) { return !HasAny(text, kRunForbidden); }
bool IsStorableCategoryField(std::wstring_view text) { return !HasAny(text, kCategoryForbidden); }
std::wstring StorableRunField(std::wstring_view text) { return Without(text, kRunForbidden); }
std::wstring StorableCategoryField(std::wstring_view text) { return Without(text, kCategoryForbidden); }

std::wstring WithField(std::wstring_view text, std::size_t index, std::wstring_view value,
                       std::size_t minFields) {
    // Example: WithField("a", 3, "x", 2) pads {"a"} to {"a", ""}, then to four fields, and gives
    // "a|||x".
    std::vector<std::wstring> fields = SplitFields(text);
    if (fields.size() < minFields) fields.resize(minFields);
    if (fields.size() <= index) fields.resize(index + 1);
    fields[index] = value;
    return JoinFields(fields);
}

std::wstring WithRunField(std::wstring_view line, RunField field, std::wstring_view value,
                          std::wstring_view newKey) {
    const auto index = static_cast<std::size_t>(field);
    const std::size_t first = line.find(L'=');
    // A line with no "=" (empty or padding) gets newKey and a value padded to kRunFieldCount
    // fields.
    if (first == std::wstring_view::npos) {
        return std::wstring(newKey) + L"=" + WithField(L"", index, value, kRunFieldCount);
    }
    const std::size_t second = line.find(L'=', first + 1);
    const std::size_t valueEnd = second == std::wstring_view::npos ? line.size() : second;
    const std::wstring_view key = line.substr(0, first);
    const std::wstring_view oldValue = line.substr(first + 1, valueEnd - first - 1);
    // Text from the second "=" on is kept as is, so only the value part changes.
    const std::wstring_view rest = line.substr(valueEnd);
    return std::wstring(key) + L"=" + WithField(oldValue, index, value, kRunFieldCount) + std::wstring(rest);
}

RunList::RunList(std::wstring_view text) {
    lines_.clear();
    for (const std::wstring_view line : SplitLines(text)) lines_.emplace_back(line);
}

std::optional<LaunchEntry> RunList::Entry(int slot) const {
    // Slots past the file's last line read as hidden.
    if (!ValidSlot(slot) || slot >= static_cast<int>(lines_.size())) return std::nullopt;
    return ParseLaunchEntry(lines_[slot]);
}

std::wstring RunList::FieldText(int slot, RunField field) const {
    if (!ValidSlot(slot) || slot >= static_cast<int>(lines_.size())) return {};
    const auto value = RunLineValue(lines_[slot]);
    return value ? std::wstring(Field(*value, static_cast<std::size_t>(field))) : std::wstring();
}

std::wstring& RunList::SlotLine(int slot) {
    // Pads with empty lines so a slot past the file's end exists; growing lines_ invalidates
    // references taken before the call. Empty lines read as hidden buttons.
    if (static_cast<int>(lines_.size()) <= slot) lines_.resize(static_cast<std::size_t>(slot) + 1);
    return lines_[slot];
}

bool RunList::SetField(int slot, RunField field, std::wstring_view value) {
    if (!ValidSlot(slot) || !IsStorableRunField(value)) return false;
    // Keys are never read; a new one numbers the button from 1, as hand-written lists do.
    std::wstring& line = SlotLine(slot);
    line = WithRunField(line, field, value, std::to_wstring(slot + 1));
    return true;
}

std::optional<int> RunList::AddEntry(std::wstring_view caption) {
    // An empty caption is refused, as an empty caption field reads back as a hidden button.
    if (caption.empty() || !IsStorableRunField(caption)) return std::nullopt;
    for (int slot = 0; slot < kButtonCount; ++slot) {
        // The first hidden slot is reused.
        if (Entry(slot)) continue;
        // Keeps the key and "=" but drops the old fields, so a hidden button's old picture or path
        // does not come back with the new caption.
        Clear(slot);
        SetField(slot, RunField::kCaption, caption);
        return slot;
    }
    return std::nullopt;
}

void RunList::Clear(int slot) {
    if (!ValidSlot(slot) || slot >= static_cast<int>(lines_.size())) return;
    std::wstring& line = lines_[slot];
    const std::size_t first = line.find(L'=');
    // A line with no "=" is left as it is; it already reads as hidden.
    if (first != std::wstring::npos) line.resize(first + 1);
}

void RunList::Swap(int a, int b) {
    if (!ValidSlot(a) || !ValidSlot(b) || a == b) return;
    // Both slots then exist, so an entry can be moved past the file's end.
    SlotLine(std::max(a, b));  // pad first: padding moves the lines
    std::swap(lines_[a], lines_[b]);
}

Catalogue::Catalogue() = default;

std::optional<int> Catalogue::StatedCount(std::wstring_view itemListText, CatalogueProblem* problem) {
    CatalogueProblem found = CatalogueProblem::kNone;
    std::optional<int> count;
    if (itemListText.empty()) {
        // An empty ItemList.ini states 0 categories.
        count = 0;
    } else {
        // Stricter than the shell's reading: whatever the shell would take as 0 or cut
        // short is refused, since writing it back would change the list's meaning.
        const std::wstring_view first = SplitLines(itemListText).front();
        // A leading "+" is accepted, "-" is not: "", "+" and "3a" all give kCountNotNumber.
        const std::size_t digits = !first.empty() && first[0] == L'+' ? 1 : 0;
        if (digits == first.size() ||
            first.find_first_not_of(L"0123456789", digits) != std::wstring_view::npos) {
            found = CatalogueProblem::kCountNotNumber;
        } else {
            long long value = 0;
            for (std::size_t i = digits; i < first.size(); ++i) {
                // Clamped at kMaxCategories + 1 on each digit so no digit run overflows; anything
                // above is refused as kCountTooLarge rather than cut to 1000.
                value = std::min<long long>(value * 10 + (first[i] - L'0'), kMaxCategories + 1LL);
            }
            if (value > kMaxCategories) {
                found = CatalogueProblem::kCountTooLarge;
            } else {
                count = static_cast<int>(value);
            }
        }
    }
    // The problem is written on success too, as kNone.
    if (problem) *problem = found;
    return count;
}

std::optional<Catalogue> Catalogue::Parse(std::wstring_view itemListText,
                                          const std::vector<std::wstring>& runTexts,
                                          CatalogueProblem* problem) {
    const std::optional<int> count = StatedCount(itemListText, problem);
    if (!count) return std::nullopt;
    Catalogue catalogue;
    // Kept so the text comes back byte for byte when nothing was edited.
    catalogue.originalText_ = itemListText;
    const auto lines = SplitLines(itemListText);
    // SplitLines gives at least one line, so front always exists.
    catalogue.countLine_ = lines.front();
    for (int k = 1; k <= *count; ++k) {
        Entry entry;
        // A category with no line of its own gets an empty line, and one with no run text an empty
        // RunList.
        if (k < static_cast<int>(lines.size())) entry.line = lines[k];
        if (k - 1 < static_cast<int>(runTexts.size())) entry.run = RunList(runTexts[k - 1]);
        catalogue.categories_.push_back(std::move(entry));
    }
    // Lines after the last counted category are kept and written after the categories.
    for (std::size_t i = static_cast<std::size_t>(*count) + 1; i < lines.size(); ++i) {
        catalogue.trailingLines_.emplace_back(lines[i]);
    }
    return catalogue;
}

CategoryLine Catalogue::Category(int index) const {
    // at() throws std::out_of_range for a bad index, unlike the setters, which return false.
    const std::wstring& line = categories_.at(index).line;
    return {std::wstring(Field(line, 0)), std::wstring(Field(line, 1))};
}

bool Catalogue::SetCategoryField(int index, CategoryField field, std::wstring_view value) {
    if (index < 0 || index >= Count() || !IsStorableCategoryField(value)) return false;
    std::wstring& line = categories_[index].line;
    // A minimum of 2 fields keeps the caption and picture fields present.
    line = WithField(line, static_cast<std::size_t>(field), value, 2);
    changed_ = true;
    return true;
}

bool Catalogue::AddCategory(std::wstring_view caption) {
    // Capped at kMaxCategories so StatedCount accepts the text written back.
    if (Count() >= kMaxCategories || !IsStorableCategoryField(caption)) return false;
    categories_.push_back(Entry{WithField(L"", 0, caption, 2), RunList()});
    changed_ = true;
    return true;
}

void Catalogue::RemoveCategory(int index) {
    if (index < 0 || index >= Count()) return;
    categories_.erase(categories_.begin() + index);
    changed_ = true;
}

void Catalogue::SwapCategories(int a, int b) {
    if (a < 0 || b < 0 || a >= Count() || b >= Count() || a == b) return;
    std::swap(categories_[a], categories_[b]);
    changed_ = true;
}

std::wstring Catalogue::ItemListText() const {
    if (!changed_) return originalText_;
    std::vector<std::wstring> lines;
    // A count line the shell reads as this count is kept as written ("+3", "03").
    const auto kept = StatedCount(countLine_, nullptr);
    // "+3" stays after a swap of three categories but becomes "2" after a removal; an empty count
    // line is written as a number.
    lines.push_back(kept && *kept == Count() && !countLine_.empty() ? countLine_ : std::to_wstring(Count()));
    for (const Entry& entry : categories_) lines.push_back(entry.line);
    lines.insert(lines.end(), trailingLines_.begin(), trailingLines_.end());
    return JoinLines(lines);
}

}  // namespace core
