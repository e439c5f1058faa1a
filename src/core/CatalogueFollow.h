// When the shell reads its lists again after they changed on disk: a change is read once
// the list files have been quiet for a while (a sync tool may write a file in pieces), one
// read at a time, and changes that come during a read fold into one more.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace core {

// How long the list files must have had no change before they are read again: a save of
// the editor is one burst of renames well inside it, a script's write too; long enough to
// see the next piece of a file written in pieces by a tool that writes at a steady pace.
inline constexpr std::chrono::milliseconds kCatalogueQuietTime{150};
// How often in a row a read finds a save's journal or a writer still at the lists and
// settles again before it waits for the next change instead.
inline constexpr int kCatalogueBusyRetries = 5;

// Whether a file of the ini folder is one of the lists or the save's journal (ItemList.ini,
// run<k>.ini, the journal), in any case; the shell's own settings file is not.
bool IsCatalogueListName(std::wstring_view fileName);

// The category lines of ItemList.ini's text for `count` categories: line k (1-based) is
// category k's, an empty one where the text stops short of the count.
std::vector<std::wstring_view> CategoryLinesOf(std::wstring_view itemList, int count);

class CatalogueFollow {
public:
    using TimePoint = std::chrono::steady_clock::time_point;
    enum class Outcome {
        kShown,       // the lists were read and shown
        kUnreadable,  // they could not be read: what is shown stays until the next change
        kNotSettled,  // a save's journal or a writer was still at them
    };

    explicit CatalogueFollow(std::chrono::milliseconds quiet = kCatalogueQuietTime) : quiet_(quiet) {}

    // A list file changed at `now`.
    void Changed(TimePoint now);
    // How long from `now` until a read may start; nothing while idle or reading (no
    // timer runs then).
    std::optional<std::chrono::milliseconds> Wait(TimePoint now) const;
    // True (and a read is under way from then on) when the files have been quiet long enough.
    bool StartRead(TimePoint now);
    // The read under way ended so.
    void ReadEnded(Outcome outcome, TimePoint now);
    bool Reading() const { return state_ == State::kReading; }
    bool Idle() const { return state_ == State::kIdle; }

private:
    enum class State { kIdle, kSettling, kReading };
    std::chrono::milliseconds quiet_;
    State state_ = State::kIdle;
    TimePoint lastChange_{};
    bool again_ = false;  // a change came during the read
    int busy_ = 0;        // reads in a row that found the lists not settled
};

}  // namespace core
