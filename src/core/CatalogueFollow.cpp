/*
 * Decides which ini folder files count as the shell's lists, cuts category lines out of
 * ItemList.ini's text, and runs a three-state machine (idle, settling, reading) that debounces
 * changes on disk. Changed restarts the quiet period, Wait tells the caller how long to set a
 * timer, StartRead begins a read only once that period has passed, and ReadEnded either settles
 * again or goes idle.
 */
#include "core/CatalogueFollow.h"

#include <algorithm>
#include <cwctype>

#include "core/ListText.h"
#include "core/SaveJournal.h"

namespace core {

namespace {

bool SameLetters(std::wstring_view a, std::wstring_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](wchar_t x, wchar_t y) {
               return std::towlower(x) == std::towlower(y);
           });
}

}  // namespace

bool IsCatalogueListName(std::wstring_view fileName) {
    if (SameLetters(fileName, L"ItemList.ini") || SameLetters(fileName, kJournalName)) return true;
    // run<k>.ini: one or more digits between.
    constexpr std::wstring_view head = L"run", tail = L".ini";
    // The name must be longer than "run.ini", so at least one digit sits between the two ends:
    // "run.ini" itself is rejected and "Run12.INI" is accepted.
    if (fileName.size() <= head.size() + tail.size()) return false;
    if (!SameLetters(fileName.substr(0, head.size()), head) ||
        !SameLetters(fileName.substr(fileName.size() - tail.size()), tail))
        return false;
    const std::wstring_view digits = fileName.substr(head.size(), fileName.size() - head.size() - tail.size());
    return std::all_of(digits.begin(), digits.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; });
}

std::vector<std::wstring_view> CategoryLinesOf(std::wstring_view itemList, int count) {
    // A negative count gives an empty vector; SplitLines is asked for count+1 pieces because the
    // first line, at index 0, is not a category's and is skipped.
    std::vector<std::wstring_view> categories(static_cast<std::size_t>(std::max(count, 0)));
    const auto lines = SplitLines(itemList, categories.size() + 1);
    for (std::size_t k = 1; k < lines.size() && k <= categories.size(); ++k) categories[k - 1] = lines[k];
    return categories;
}

void CatalogueFollow::Changed(TimePoint now) {
    lastChange_ = now;
    // A fresh change resets the busy count, so retries are counted only across reads in a row with
    // no change between them.
    busy_ = 0;
    // During a read the state stays reading; ReadEnded turns again_ into one more settle.
    if (state_ == State::kReading)
        again_ = true;
    else
        state_ = State::kSettling;
}

std::optional<std::chrono::milliseconds> CatalogueFollow::Wait(TimePoint now) const {
    if (state_ != State::kSettling) return std::nullopt;
    const auto due = lastChange_ + quiet_;
    if (now >= due) return std::chrono::milliseconds(0);
    // Rounded up: a timer that fires early would only be set again.
    return std::chrono::ceil<std::chrono::milliseconds>(due - now);
}

bool CatalogueFollow::StartRead(TimePoint now) {
    const auto wait = Wait(now);
    // False while idle, while reading, or while still inside the quiet time.
    if (!wait || wait->count() > 0) return false;
    state_ = State::kReading;
    again_ = false;
    return true;
}

void CatalogueFollow::ReadEnded(Outcome outcome, TimePoint now) {
    if (state_ != State::kReading) return;
    if (again_) {
        // The files changed during the read: one more, once they are quiet again.
        state_ = State::kSettling;
        return;
    }
    // With 5 retries, the first five kNotSettled results in a row settle again from now, and the
    // sixth goes idle to wait for the next change.
    if (outcome == Outcome::kNotSettled && ++busy_ <= kCatalogueBusyRetries) {
        lastChange_ = now;
        state_ = State::kSettling;
        return;
    }
    busy_ = 0;
    state_ = State::kIdle;
}

}  // namespace core
