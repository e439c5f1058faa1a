// The shell's own settings files beside main.ini (options.ini, usage.ini): how their
// bytes become text and back, and the options they hold. main.ini keeps its own format
// and code page; these files may name any path, so they are written as UTF-16 with a byte
// order mark, the form the system's profile functions and editors read as Unicode.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/HotKeyText.h"

namespace core {

// The text of a file's bytes: UTF-16 LE or UTF-8 after their byte order marks, or bytes
// that are valid UTF-8 (plain ASCII included). Nothing for anything else, which the
// caller reads in the ANSI code page (a file saved by hand in a Chinese editor).
std::optional<std::wstring> DecodeOwnText(std::string_view bytes);
// UTF-16 LE with its byte order mark; an unpaired surrogate is written as U+FFFD.
std::string EncodeOwnText(std::wstring_view text);

// The value of `key` in `[section]`: names compared without regard to ASCII case, blanks
// around the value dropped, lines ending in CR LF or LF, ";" lines ignored. The first of
// repeated keys counts.
std::optional<std::wstring> IniValue(std::wstring_view text, std::wstring_view section, std::wstring_view key);
// The text with `key` set to `value` in `[section]`: the key's line replaced where it is,
// added at the section's end otherwise, the section added at the end when missing. Every
// other line stays as it was; lines end in CR LF.
std::wstring WithIniValue(std::wstring_view text, std::wstring_view section, std::wstring_view key,
                          std::wstring_view value);

inline constexpr wchar_t kOptionsSection[] = L"options";
inline constexpr wchar_t kHotKeyOption[] = L"hotkey";
inline constexpr wchar_t kLaunchCountsOption[] = L"launchcounts";

struct Options {
    HotKey hotKey = kDefaultHotKey;
    bool launchCounts = true;
    friend bool operator==(const Options&, const Options&) = default;
};

// The options of options.ini's text: a key missing or with a value we cannot read keeps
// its default. `launchcounts` is 1 or 0.
Options ReadOptions(std::wstring_view text);

}  // namespace core
