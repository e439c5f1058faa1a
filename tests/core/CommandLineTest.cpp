// The one quoting rule: every argument reads back as itself by the runtime's rules.
#include <gtest/gtest.h>

#include <string>

#include "CommandLineRules.h"
#include "core/CommandLine.h"

namespace {

TEST(CommandLine, QuotedArgumentsReadBackExactly) {
    struct Case {
        std::wstring argument;
        std::wstring quoted;
    };
    const Case cases[] = {
        {L"C:\\", L"\"C:\\\\\""},  // a dropped drive root
        {L"C:\\Program Files\\x.exe", L"\"C:\\Program Files\\x.exe\""},
        {L"", L"\"\""},
        {L"a\\\\", L"\"a\\\\\\\\\""},
        {L"say \"hi\"", L"\"say \\\"hi\\\"\""},
        {L"a\\\"b", L"\"a\\\\\\\"b\""},
        {L"\\\\host\\share\\", L"\"\\\\host\\share\\\\\""},
        {L"新建 文件夹\\", L"\"新建 文件夹\\\\\""},
    };
    for (const Case& c : cases) {
        const std::wstring quoted = core::QuoteArgument(c.argument);
        EXPECT_EQ(quoted, c.quoted);
        // The quoted argument sits between others, so the split must give five arguments, with it
        // intact at index 2 and the next flag untouched.
        const auto read = testing_support::SplitArguments(L"listedit.exe /add " + quoted + L" /category 2");
        ASSERT_EQ(read.size(), 5u) << std::string(quoted.begin(), quoted.end());
        EXPECT_EQ(read[2], c.argument);
        EXPECT_EQ(read[3], L"/category");
    }
}

}  // namespace
