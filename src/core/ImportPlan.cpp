/*
 * Helpers an import uses: choosing files by extension, ordering names, naming the categories a
 * folder fills, finding free places, forming the key that identifies a program, choosing the
 * initial checks, and wording the summary. Comparisons go through Fold, a fixed case mapping over
 * a few letter ranges, so name order and LaunchKey equality ignore case only within those ranges.
 */
#include "core/ImportPlan.h"

#include <algorithm>
#include <string>

#include "core/ListWriter.h"

namespace core {
namespace {

// Case folding for comparisons: ASCII and the Latin-1, Greek and Cyrillic letters that
// file names commonly hold; Chinese has no case.
wchar_t Fold(wchar_t c) {
    if (c >= L'A' && c <= L'Z') return static_cast<wchar_t>(c - L'A' + L'a');
    // Latin-1 À..Þ except ×, Greek Α..Ϋ and Cyrillic А..Я each lie 0x20 below their lowercase
    // forms; Ѐ..Џ lie 0x50 below theirs.
    if ((c >= 0xC0 && c <= 0xDE && c != 0xD7) || (c >= 0x391 && c <= 0x3AB) || (c >= 0x410 && c <= 0x42F))
        return static_cast<wchar_t>(c + 0x20);
    if (c >= 0x400 && c <= 0x40F) return static_cast<wchar_t>(c + 0x50);
    return c;
}

std::wstring Folded(std::wstring_view text) {
    std::wstring folded(text);
    for (wchar_t& c : folded) c = Fold(c);
    return folded;
}

}  // namespace

bool IsImportableName(std::wstring_view fileName) {
    // At least one character must come before the four-character extension, so ".exe" alone is
    // refused.
    if (fileName.size() < 5) return false;
    const std::wstring extension = Folded(fileName.substr(fileName.size() - 4));
    return extension == L".lnk" || extension == L".exe" || extension == L".url";
}

bool NameLess(std::wstring_view a, std::wstring_view b) {
    const std::wstring fa = Folded(a), fb = Folded(b);
    // Names equal after folding fall back to raw code-unit order, so "A" sorts before "a" and two
    // different names never compare equal.
    if (fa != fb) return fa < fb;
    return a < b;
}

std::vector<std::wstring> FolderCategoryNames(std::wstring_view folderName, int count) {
    std::wstring name = StorableCategoryField(folderName);
    if (name.empty()) name = L"导入";
    std::vector<std::wstring> names;
    // One category per kButtonCount items, made while made × kButtonCount < count: 50 items give
    // three names, "X", "X 2" and "X 3"; no items give none.
    for (int made = 0; made * kButtonCount < count; ++made)
        names.push_back(made == 0 ? name : name + L" " + std::to_wstring(made + 1));
    return names;
}

PlaceFill FillFreePlaces(const std::array<bool, kButtonCount>& taken, int count) {
    PlaceFill fill;
    // Free slots are taken in order until enough are found: 3 free slots for 5 items give 3 places
    // and 2 not fitting; a count of 0 or less takes none.
    for (int slot = 0; slot < kButtonCount && static_cast<int>(fill.places.size()) < count; ++slot)
        if (!taken[static_cast<std::size_t>(slot)]) fill.places.push_back(slot);
    fill.notFitting = std::max(0, count - static_cast<int>(fill.places.size()));
    return fill;
}

std::wstring LaunchKey(std::wstring_view path, std::wstring_view arguments) {
    // A line break can stand in neither field, so it keeps the two apart.
    std::wstring key = Folded(path);
    key += L'\n';
    key += Folded(arguments);
    return key;
}

std::vector<bool> InitialChecks(const std::vector<std::wstring>& keys, const std::set<std::wstring>& known) {
    std::vector<bool> checks;
    checks.reserve(keys.size());
    std::set<std::wstring> seen = known;
    // `seen` starts as the catalogue's keys, and each insertion unchecks later repeats; an empty
    // key is never checked and is never recorded.
    for (const std::wstring& key : keys) checks.push_back(!key.empty() && seen.insert(key).second);
    return checks;
}

int ImportTargetCategory(ImportPlacement placement, int shownCategory) {
    // A negative shownCategory means no category is shown, so new categories are the only target.
    return placement == ImportPlacement::kIntoShownCategory && shownCategory >= 0 ? shownCategory : -1;
}

std::wstring ImportSummary(const ImportCounts& counts) {
    std::wstring text = L"导入了 " + std::to_wstring(counts.added) + L" 项";
    // Each count after the first appears only when it is above zero; the left-out part also names
    // the bound.
    if (counts.already > 0) text += L"，" + std::to_wstring(counts.already) + L" 项已在列表中";
    if (counts.notFitting > 0) text += L"，" + std::to_wstring(counts.notFitting) + L" 项放不下";
    if (counts.rejected > 0) text += L"，" + std::to_wstring(counts.rejected) + L" 项无法加入";
    if (counts.renamed > 0)
        text += L"，" + std::to_wstring(counts.renamed) + L" 个名称含有系统代码页无法保存的字，已改写";
    if (counts.leftOut > 0)
        text += L"，另有 " + std::to_wstring(counts.leftOut) + L" 个文件超出一次导入 " + std::to_wstring(counts.bound) +
                L" 个文件的上限，没有导入";
    return text + L"。";
}

}  // namespace core
