// Search addresses and the command line that opens them.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "../tests/core/CommandLineRules.h"
#include "FuzzInput.h"
#include "core/SearchCommand.h"

namespace {

constexpr std::size_t kNone = std::wstring::npos;

bool Unreserved(std::uint32_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

int Hex(wchar_t c) {
    if (c >= L'0' && c <= L'9')
        return c - L'0';
    if (c >= L'A' && c <= L'F')
        return c - L'A' + 10;
    return -1;
}

// UTF-8 of the words with every unit that is no code point (a lone surrogate, or on a
// 32-bit wchar_t a value past U+10FFFF or below 0) taken as U+FFFD.
std::vector<std::uint8_t> ExpectedUtf8(std::wstring_view words) {
    std::vector<std::uint8_t> out;
    for (std::size_t i = 0; i < words.size(); ++i) {
        std::uint32_t c = fuzz::Unit(words[i]);
        if (sizeof(wchar_t) == 2 && c >= 0xD800 && c < 0xDC00 && i + 1 < words.size()) {
            const std::uint32_t low = fuzz::Unit(words[i + 1]);
            if (low >= 0xDC00 && low < 0xE000) {
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            }
        }
        if ((c >= 0xD800 && c < 0xE000) || c > 0x10FFFF)
            c = 0xFFFD;
        const auto byte = [&](std::uint32_t b) { out.push_back(static_cast<std::uint8_t>(b)); };
        if (c < 0x80) {
            byte(c);
        } else if (c < 0x800) {
            byte(0xC0 | (c >> 6));
            byte(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            byte(0xE0 | (c >> 12));
            byte(0x80 | ((c >> 6) & 0x3F));
            byte(0x80 | (c & 0x3F));
        } else {
            byte(0xF0 | (c >> 18));
            byte(0x80 | ((c >> 12) & 0x3F));
            byte(0x80 | ((c >> 6) & 0x3F));
            byte(0x80 | (c & 0x3F));
        }
    }
    return out;
}

void CheckEncoding(std::wstring_view words) {
    const std::wstring encoded = core::PercentEncodeUtf8(words);
    // Only unreserved characters and %XX with upper-case hex; an unreserved character is
    // never escaped, so the encoding is the canonical one.
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < encoded.size(); ++i) {
        const std::uint32_t c = fuzz::Unit(encoded[i]);
        if (c != '%') {
            FUZZ_CHECK(Unreserved(c));
            bytes.push_back(static_cast<std::uint8_t>(c));
            continue;
        }
        FUZZ_CHECK(i + 2 < encoded.size());
        const int hi = Hex(encoded[i + 1]), lo = Hex(encoded[i + 2]);
        FUZZ_CHECK(hi >= 0 && lo >= 0);
        const auto b = static_cast<std::uint8_t>(hi * 16 + lo);
        FUZZ_CHECK(!Unreserved(b));
        bytes.push_back(b);
        i += 2;
    }
    FUZZ_CHECK(bytes == ExpectedUtf8(words));
}

void CheckCommandLine(std::wstring_view addressTemplate, std::wstring_view words) {
    const std::wstring command = core::SearchCommandLine(addressTemplate, words);
    constexpr std::wstring_view kHead = L"explorer \"";
    FUZZ_CHECK(command.size() >= kHead.size() + 1);
    FUZZ_CHECK(command.compare(0, kHead.size(), kHead) == 0);
    FUZZ_CHECK(command.back() == L'"');
    // The address is one argument: no quote between the two that enclose it.
    FUZZ_CHECK(command.find(L'"') == kHead.size() - 1);
    FUZZ_CHECK(command.find(L'"', kHead.size()) == command.size() - 1);

    // No quote is escaped: the program reads back its name and the address, whole.
    const std::wstring address = core::SearchAddress(addressTemplate, words);
    const std::vector<std::wstring> arguments = testing_support::SplitArguments(command);
    FUZZ_CHECK(arguments.size() == 2 && arguments[0] == L"explorer" && arguments[1] == address);
    // A template with neither placeholder nor quote is the address as it is.
    if (addressTemplate.find(core::kSearchPlaceholder) == kNone && addressTemplate.find(L'"') == kNone)
        FUZZ_CHECK(address == addressTemplate);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input input(data, size);
    const int engine = input.Byte() % 6;
    const std::wstring text = input.Text();

    // A built-in engine's template with the text as the words, or a custom template and
    // words separated by the first U+0000.
    std::wstring addressTemplate;
    std::wstring_view words = text;
    if (const auto builtIn = core::EngineTemplate(engine)) {
        addressTemplate = *builtIn;
    } else {
        const std::size_t nul = text.find(L'\0');
        addressTemplate = text.substr(0, nul);
        words = nul == kNone ? std::wstring_view() : std::wstring_view(text).substr(nul + 1);
    }
    CheckEncoding(words);
    CheckEncoding(addressTemplate);
    CheckCommandLine(addressTemplate, words);
    return 0;
}
