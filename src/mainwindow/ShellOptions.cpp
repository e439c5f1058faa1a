#include "mainwindow/ShellOptions.h"

#include <windows.h>

#include <ctime>

#include "platform/CodePage.h"
#include "platform/FailureReport.h"
#include "platform/FileReplace.h"
#include "platform/Files.h"

namespace mainwindow {
namespace {

// 2,000 launchers of long paths and arguments fit many times over.
constexpr std::size_t kOwnFileCap = 8u << 20;

}  // namespace

std::optional<std::wstring> ReadOwnText(const std::wstring& path) {
    const platform::WholeFile file = platform::ReadWholeFile(path, kOwnFileCap);
    if (!file.read()) {
        if (file.outcome != platform::ReadOutcome::kMissing) {
            SetLastError(file.error);
            platform::ReportLastError(nullptr, L"read", path);
        }
        return std::nullopt;
    }
    if (auto text = core::DecodeOwnText(file.bytes)) return text;
    // Saved by hand in the user's code page.
    return platform::FromAnsi(file.bytes);
}

bool WriteOwnText(const std::wstring& path, std::wstring_view text) {
    if (platform::ReplaceFileWhole(path, core::EncodeOwnText(text))) return true;
    platform::ReportLastError(nullptr, L"write", path);
    return false;
}

void ShellOptions::Load() {
    const auto text = ReadOwnText(path_);
    value_ = text ? core::ReadOptions(*text) : core::Options{};
}

bool ShellOptions::Write(std::wstring_view key, std::wstring_view value) {
    // The file as it is now: another copy of the program or the user may have changed
    // its other lines since it was read.
    const std::wstring before = ReadOwnText(path_).value_or(std::wstring());
    return WriteOwnText(path_, core::WithIniValue(before, core::kOptionsSection, key, value));
}

bool ShellOptions::SetHotKey(const core::HotKey& hotKey) {
    value_.hotKey = hotKey;
    return Write(core::kHotKeyOption, core::HotKeyText(hotKey));
}

bool ShellOptions::SetLaunchCounts(bool on) {
    value_.launchCounts = on;
    return Write(core::kLaunchCountsOption, on ? L"1" : L"0");
}

void UsageStore::Load() {
    const auto text = ReadOwnText(path_);
    counts_ = text ? core::LaunchCounts::FromText(*text) : core::LaunchCounts{};
    changed_ = false;
    ++generation_;
}

void UsageStore::Record(std::wstring_view key, std::int64_t now) {
    counts_.Add(key, now);
    changed_ = true;
    ++generation_;
}

bool UsageStore::Clear() {
    counts_.Clear();
    ++generation_;
    changed_ = true;
    return SaveIfChanged();
}

bool UsageStore::SaveIfChanged() {
    if (!changed_) return true;
    // A file that cannot be written is tried again at the next change, not in a loop.
    changed_ = false;
    return WriteOwnText(path_, counts_.Text());
}

std::int64_t UnixNow() { return static_cast<std::int64_t>(std::time(nullptr)); }

}  // namespace mainwindow
