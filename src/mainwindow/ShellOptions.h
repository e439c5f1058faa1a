// The shell's own options (.\ini\options.ini) and launch counts (.\ini\usage.ini), beside
// main.ini under the working directory. A file that cannot be read keeps the defaults; one
// that cannot be written is reported and the program goes on.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/LaunchCounts.h"
#include "core/OptionsText.h"

namespace mainwindow {

inline constexpr wchar_t kOptionsFile[] = L".\\ini\\options.ini";
inline constexpr wchar_t kUsageFile[] = L".\\ini\\usage.ini";

// The text of a file of ours (UTF-16 or UTF-8 with their marks, UTF-8, or else the ANSI
// code page); nothing when it is missing, too large or unreadable.
std::optional<std::wstring> ReadOwnText(const std::wstring& path);
// Writes the text whole (UTF-16 with its mark) through a temporary file; false when it
// could not, with the reason in GetLastError.
bool WriteOwnText(const std::wstring& path, std::wstring_view text);

class ShellOptions {
public:
    explicit ShellOptions(std::wstring path = kOptionsFile) : path_(std::move(path)) {}
    void Load();
    const core::Options& Value() const { return value_; }
    // Each writes the file at once, keeping its other lines; false when it could not be
    // written (the value holds for this run all the same).
    bool SetHotKey(const core::HotKey& hotKey);
    bool SetLaunchCounts(bool on);

private:
    bool Write(std::wstring_view key, std::wstring_view value);
    std::wstring path_;
    core::Options value_;
};

class UsageStore {
public:
    explicit UsageStore(std::wstring path = kUsageFile) : path_(std::move(path)) {}
    void Load();
    // One more start of the launcher with this key (core::LaunchKey) now; the file is
    // written later (SaveIfChanged).
    void Record(std::wstring_view key, std::int64_t now);
    // Forgets every count and writes the empty record at once.
    bool Clear();
    // Writes the file when something changed since it was last written.
    bool SaveIfChanged();
    bool Changed() const { return changed_; }
    const core::LaunchCounts& Counts() const { return counts_; }
    // Grows with every change of the counts: whoever keeps scores made from them knows
    // when to make them again.
    std::uint64_t Generation() const { return generation_; }

private:
    std::wstring path_;
    core::LaunchCounts counts_;
    bool changed_ = false;
    std::uint64_t generation_ = 0;
};

// Seconds since 1970 (UTC), the time launch counts keep.
std::int64_t UnixNow();

}  // namespace mainwindow
