// The search address and the command line that opens it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace core {

inline constexpr std::wstring_view kSearchPlaceholder = L"{$url}";

// UTF-8 percent-encoding of typed words; RFC 3986 unreserved characters (letters,
// digits, "-", ".", "_", "~") stay as they are. A lone surrogate is encoded as U+FFFD.
std::wstring PercentEncodeUtf8(std::wstring_view words);

// The address with every "{$url}" replaced by the encoded words. A double quote of the
// template becomes %22, so the address can always be quoted as one argument.
std::wstring SearchAddress(std::wstring_view addressTemplate, std::wstring_view words);

// explorer "<address>": the command line of a search. Backslashes that end the address
// are doubled, so that the program reads the address back exactly and the closing quote
// is never taken as part of it.
std::wstring SearchCommandLine(std::wstring_view addressTemplate, std::wstring_view words);

// The five search engines: 0 to 3 built in, every other number the custom address.
inline constexpr int kEngineCount = 4;
inline constexpr int kCustomEngine = 4;

// The engine's picture file, relative to the working directory.
std::wstring_view EnginePicture(int engine);
// The built-in engine's address template; none for the custom engine numbers.
std::optional<std::wstring_view> EngineTemplate(int engine);
// The engine's name as the quick-switch panel's options show it ("自定义搜索" for the
// custom engine numbers).
std::wstring_view EngineName(int engine);

}  // namespace core
