#include "core/Find.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using core::CatalogueEntries;
using core::FindIndex;
using core::FindRank;

// Four categories; the third has no entries, line 3 of the first is hidden (no caption).
const wchar_t kItemList[] = L"4\r\n系统工具|sys.ico\r\n办公|office.ico\r\n游戏|game.ico\r\n网络|net.ico";
std::vector<std::wstring> Runs() {
    return {
        L"",
        L"a=记事本|notepad.ico||C:\\Windows\\notepad.exe||编辑纯文本\r\n"
        L"b=注册表编辑器|regedit.ico||C:\\Windows\\regedit.exe||修改系统设置\r\n"
        L"c=命令行|cmd.ico||C:\\Windows\\System32\\cmd.exe||\r\n"
        L"d=|hidden.ico||C:\\hidden.exe||隐藏\r\n"
        L"e=计算器|calc.ico||C:\\Windows\\System32\\calc.exe||",
        L"a=Microsoft Word|word.ico||C:\\Office\\WINWORD.EXE||文字处理\r\n"
        L"b=QQ音乐|qq.ico||D:\\QQMusic\\QQMusic.exe||听歌\r\n"
        L"c=记账本|jz.ico||D:\\jz\\jzb.exe||\r\n"
        L"d=Notepad++|npp.ico||C:\\npp\\notepad++.exe||代码编辑器\r\n"
        L"e=PowerPoint|ppt.ico||C:\\Office\\POWERPNT.EXE||\r\n"
        L"f=极速浏览器|browser.ico||D:/web/browser.exe||",
        L"",
        L"a=Éditeur|e.ico||C:\\e\\editeur.exe||",
    };
}

struct Result {
    std::wstring caption;
    FindRank rank;
    friend bool operator==(const Result&, const Result&) = default;
    friend std::ostream& operator<<(std::ostream& os, const Result& r) {
        return os << testing::PrintToString(r.caption) << "/" << static_cast<int>(r.rank);
    }
};

std::vector<Result> Found(const FindIndex& index, std::wstring_view query) {
    std::vector<Result> out;
    for (const core::FindHit& h : index.Find(query)) out.push_back({index.Entries()[h.entry].entry.caption, h.rank});
    return out;
}

TEST(Find, CatalogueEntriesInCatalogueOrder) {
    const auto runs = Runs();
    const auto entries = CatalogueEntries(kItemList, runs);
    ASSERT_EQ(entries.size(), 11u);
    EXPECT_EQ(entries[0].entry.caption, L"记事本");
    EXPECT_EQ(entries[0].category, 1);
    EXPECT_EQ(entries[0].button, 0);
    EXPECT_EQ(entries[0].categoryCaption, L"系统工具");
    // The hidden line 3 is skipped, but the button numbers keep their places.
    EXPECT_EQ(entries[3].entry.caption, L"计算器");
    EXPECT_EQ(entries[3].button, 4);
    EXPECT_EQ(entries[4].category, 2);
    EXPECT_EQ(entries[4].categoryCaption, L"办公");
    EXPECT_EQ(entries[4].entry.path, L"C:\\Office\\WINWORD.EXE");
    EXPECT_EQ(entries[10].category, 4);
    EXPECT_EQ(entries[10].categoryCaption, L"网络");
}

TEST(Find, CategoryWithoutALineInItemListHasAnEmptyCaption) {
    const std::vector<std::wstring> runs{L"", L"a=甲|||x.exe||", L"a=乙|||y.exe||"};
    const auto entries = CatalogueEntries(L"2\r\n第一", runs);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].categoryCaption, L"第一");
    EXPECT_EQ(entries[1].categoryCaption, L"");
    EXPECT_TRUE(CatalogueEntries(kItemList, std::vector<std::wstring>{}).empty());
}

TEST(Find, RankedResults) {
    const auto runs = Runs();
    const FindIndex index(CatalogueEntries(kItemList, runs));
    using R = FindRank;
    struct Case {
        std::wstring_view query;
        std::vector<Result> results;
    };
    const Case cases[] = {
        // Caption prefix.
        {L"记事", {{L"记事本", R::CaptionPrefix}}},
        {L"记", {{L"记事本", R::CaptionPrefix}, {L"记账本", R::CaptionPrefix}}},
        {L"qq音", {{L"QQ音乐", R::CaptionPrefix}}},
        // Pinyin initials, in either case, full-width as an input method types them.
        {L"jsb", {{L"记事本", R::LeadingInitials}}},
        {L"zcb", {{L"注册表编辑器", R::LeadingInitials}}},
        {L"mlh", {{L"命令行", R::LeadingInitials}}},
        {L"JSB", {{L"记事本", R::LeadingInitials}}},
        {L"ｊｓｂ", {{L"记事本", R::LeadingInitials}}},
        {L"j s b", {{L"记事本", R::LeadingInitials}}},
        {L"  jsb\t", {{L"记事本", R::LeadingInitials}}},
        {L"js", {{L"记事本", R::LeadingInitials}, {L"计算器", R::LeadingInitials}, {L"极速浏览器", R::LeadingInitials}}},
        // Every reading of a character counts: 行 is xing and hang.
        {L"mlx", {{L"命令行", R::LeadingInitials}}},
        // Mixed Latin and Chinese, in the caption and in the query.
        {L"qyl", {{L"QQ音乐", R::LeadingInitials}}},
        {L"q音", {{L"QQ音乐", R::LeadingInitials}}},
        {L"记sb", {{L"记事本", R::LeadingInitials}}},
        {L"yl", {{L"QQ音乐", R::InnerInitials}}},
        // Full pinyin, the last syllable possibly cut, mixed with initials.
        {L"jishiben", {{L"记事本", R::LeadingInitials}}},
        {L"jishib", {{L"记事本", R::LeadingInitials}}},
        {L"jisb", {{L"记事本", R::LeadingInitials}}},
        {L"jsben", {{L"记事本", R::LeadingInitials}}},
        {L"JiShiBen", {{L"记事本", R::LeadingInitials}}},
        {L"ji shi ben", {{L"记事本", R::LeadingInitials}}},
        {L"jizhang", {{L"记账本", R::LeadingInitials}}},
        {L"zhcb", {{L"注册表编辑器", R::LeadingInitials}}},
        {L"zhuce", {{L"注册表编辑器", R::LeadingInitials}}},
        {L"bianjiqi", {{L"注册表编辑器", R::InnerInitials}}},
        {L"jisuanq", {{L"计算器", R::LeadingInitials}}},
        {L"liulanqi", {{L"极速浏览器", R::InnerInitials}}},
        // Every reading of a polyphonic character: 行 xing and hang, 乐 le and yue.
        {L"minglinghang", {{L"命令行", R::LeadingInitials}}},
        {L"minglingxing", {{L"命令行", R::LeadingInitials}}},
        {L"qqyinyue", {{L"QQ音乐", R::LeadingInitials}}},
        {L"qqyinle", {{L"QQ音乐", R::LeadingInitials}}},
        {L"qqyy", {{L"QQ音乐", R::LeadingInitials}}},
        {L"yinyue", {{L"QQ音乐", R::InnerInitials}}},
        {L"qq音yue", {{L"QQ音乐", R::LeadingInitials}}},
        {L"microsoftw", {{L"Microsoft Word", R::LeadingInitials}}},
        {L"ppoint", {{L"PowerPoint", R::LeadingInitials}}},
        {L"point", {{L"PowerPoint", R::InnerInitials}}},
        // zh, ch and sh are initials too. A syllable is spelled whole or by its initial,
        // not cut inside the query, and not past the caption's end.
        {L"jishbe", {{L"记事本", R::LeadingInitials}}},
        {L"jishibn", {}},
        {L"jshiben", {{L"记事本", R::LeadingInitials}}},
        {L"jsbx", {}},
        {L"jishibenq", {}},
        {L"mingx", {}},
        // Words of Latin captions, capitals inside a word included.
        {L"mw", {{L"Microsoft Word", R::LeadingInitials}}},
        {L"pp", {{L"PowerPoint", R::LeadingInitials}}},
        {L"w", {{L"Microsoft Word", R::InnerInitials}, {L"PowerPoint", R::Substring}, {L"极速浏览器", R::Substring}}},
        // A prefix beats a substring found earlier in the catalogue.
        {L"note", {{L"Notepad++", R::CaptionPrefix}, {L"记事本", R::Substring}}},
        // Substrings of caption, tooltip and file name; ties in catalogue order.
        {L"word", {{L"Microsoft Word", R::InnerInitials}}},
        {L"soft", {{L"Microsoft Word", R::Substring}}},
        {L"编辑", {{L"记事本", R::Substring}, {L"注册表编辑器", R::Substring}, {L"Notepad++", R::Substring}}},
        {L"regedit", {{L"注册表编辑器", R::Substring}}},
        {L"browser", {{L"极速浏览器", R::Substring}}},
        {L"听歌", {{L"QQ音乐", R::Substring}}},
        {L"édi", {{L"Éditeur", R::CaptionPrefix}}},
        {L"ÉDI", {{L"Éditeur", R::CaptionPrefix}}},
        // Nothing.
        {L"xyz", {}},
        {L"jsbq", {}},
        {L"", {}},
        {L"   ", {}},
        {L"\u3000", {}},
        // Hidden lines are not found; the Office folder is no file name.
        {L"隐藏", {}},
        {L"office", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(Found(index, c.query), c.results) << testing::PrintToString(std::wstring(c.query));
}

TEST(Find, AtMostTwentyFourResultsTheFirstInCatalogueOrder) {
    std::vector<std::wstring> runs{L""};
    for (int k = 0; k < 3; ++k) {
        std::wstring text;
        for (int i = 0; i < 24; ++i) {
            text += L"x=App " + std::to_wstring(k * 24 + i) + L"|||C:\\app.exe||\r\n";
        }
        runs.push_back(text);
    }
    const FindIndex index(CatalogueEntries(L"3", runs));
    ASSERT_EQ(index.Entries().size(), 72u);
    const auto hits = index.Find(L"app");
    ASSERT_EQ(hits.size(), core::kMaxFindResults);
    for (std::size_t i = 0; i < hits.size(); ++i) EXPECT_EQ(hits[i].entry, i);
    // The better ranked ones come first even from the end of the catalogue.
    runs.push_back(L"x=App Store Zero|||C:\\z.exe||");
    const FindIndex more(CatalogueEntries(L"4", runs));
    const auto ranked = more.Find(L"app s");
    ASSERT_FALSE(ranked.empty());
    EXPECT_EQ(more.Entries()[ranked[0].entry].entry.caption, L"App Store Zero");
    const auto initials = more.Find(L"asz");
    ASSERT_EQ(initials.size(), 1u);
    EXPECT_EQ(more.Entries()[initials[0].entry].category, 4);
}

TEST(Find, ANullInTheQueryNeverJoinsTwoTexts) {
    // The caption, tooltip and file name are kept one after another, apart by nulls.
    const std::vector<std::wstring> runs{L"", L"a=ab|||C:\\ef.exe||cd"};
    const FindIndex index(CatalogueEntries(L"1", runs));
    EXPECT_TRUE(index.Find(std::wstring(L"b\0c", 3)).empty());
    EXPECT_TRUE(index.Find(std::wstring(L"d\0e", 3)).empty());
    EXPECT_EQ(index.Find(L"cd").size(), 1u);
    EXPECT_EQ(index.Find(L"ef.").size(), 1u);
}

TEST(Find, FoldsLatinCaseOnly) {
    struct Case {
        char32_t in, out;
    };
    const Case cases[] = {{U'A', U'a'}, {U'z', U'z'}, {U'Ｑ', U'q'}, {U'ｑ', U'q'}, {U'１', U'1'}, {U'À', U'à'},
                          {U'Þ', U'þ'}, {U'×', U'×'}, {U'\u3000', U' '}, {U'记', U'记'}, {U'ß', U'ß'}, {U'@', U'@'}};
    for (const Case& c : cases) EXPECT_EQ(core::FoldForFind(c.in), c.out) << static_cast<unsigned long>(c.in);
}

TEST(Find, FileNamePart) {
    EXPECT_EQ(core::FileNamePart(L"C:\\Windows\\notepad.exe"), L"notepad.exe");
    EXPECT_EQ(core::FileNamePart(L"D:/web/browser.exe"), L"browser.exe");
    EXPECT_EQ(core::FileNamePart(L"calc.exe"), L"calc.exe");
    EXPECT_EQ(core::FileNamePart(L"C:\\dir\\"), L"");
    EXPECT_EQ(core::FileNamePart(L""), L"");
}

}  // namespace
