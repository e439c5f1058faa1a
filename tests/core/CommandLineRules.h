// How a started program splits its command line into arguments: the rules of the
// Microsoft C runtime and CommandLineToArgvW, written out as the oracle that tests and
// fuzz targets check our command lines against.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

// Blanks and tabs outside quotes separate arguments. 2n backslashes before a quote give n
// backslashes and the quote opens or closes a quoted part; 2n+1 give n backslashes and a
// literal quote; backslashes before anything else are themselves. Inside a quoted part
// two quotes give one literal quote.
inline std::vector<std::wstring> SplitArguments(std::wstring_view line) {
    std::vector<std::wstring> arguments;
    std::size_t i = 0;
    for (;;) {
        while (i < line.size() && (line[i] == L' ' || line[i] == L'\t')) ++i;
        if (i >= line.size()) return arguments;
        std::wstring argument;
        bool quoted = false;
        while (i < line.size()) {
            const wchar_t c = line[i];
            if (c == L'\\') {
                std::size_t run = 0;
                while (i < line.size() && line[i] == L'\\') ++run, ++i;
                if (i < line.size() && line[i] == L'"') {
                    argument.append(run / 2, L'\\');
                    if (run % 2) {
                        argument += L'"';
                        ++i;
                    }
                } else {
                    argument.append(run, L'\\');
                }
            } else if (c == L'"') {
                if (quoted && i + 1 < line.size() && line[i + 1] == L'"') {
                    argument += L'"';
                    i += 2;
                } else {
                    quoted = !quoted;
                    ++i;
                }
            } else if (!quoted && (c == L' ' || c == L'\t')) {
                break;
            } else {
                argument += c;
                ++i;
            }
        }
        arguments.push_back(std::move(argument));
    }
}

}  // namespace testing_support
