/*
 * Checks how qeshapi reads and writes settings in a main.ini file under a fresh temporary folder,
 * in section "qeshshell". Before each test the fixture points the api at that file and section,
 * and WriteIni replaces the whole file with raw bytes. The tests cover the answers for missing
 * entries, integers, trimmed code-page text and yes/no values, and saveini round trips. They also
 * cover FileExists and the single shared instance returned by api().
 */
#include <gtest/gtest.h>

#include "TempDir.h"
#include "sysapi/qeshapi.h"

namespace {

using testing_support::TempDir;

class Settings : public ::testing::Test {
protected:
    // The path names a file that does not exist yet, so tests that write nothing see a missing
    // file; dir_ is declared before api_, so the folder exists before the api uses it.
    void SetUp() override {
        api_.iniPath((dir_ / L"main.ini").wstring());
        api_.inipro(L"qeshshell");
    }
    void WriteIni(std::string_view bytes) { dir_.Write(L"main.ini", bytes); }

    TempDir dir_;
    qeshapi api_;
};

// Each reader has its own empty answer: 0 from loadinia, "nullstr" from loadinisa and loadinisl,
// an empty string from GetStrIni and false from loadinib. The first five calls run before any file
// exists.
TEST_F(Settings, MissingFileSectionOrKeyReadAsEmptyValues) {
    EXPECT_EQ(api_.loadinia(L"stray"), 0);
    EXPECT_EQ(api_.loadinisa(L"stray"), L"nullstr");
    EXPECT_EQ(api_.loadinisl(L"stray"), L"nullstr");
    EXPECT_EQ(api_.GetStrIni(L"stray"), L"");
    EXPECT_FALSE(api_.loadinib(L"stray"));

    WriteIni("[other]\r\nstray=1\r\n");
    EXPECT_EQ(api_.loadinia(L"stray"), 0) << "key of another section";
    WriteIni("[qeshshell]\r\ndtool=1\r\n");
    EXPECT_EQ(api_.loadinia(L"stray"), 0) << "missing key";
    EXPECT_EQ(api_.loadinisa(L"stray"), L"nullstr");
}

// Leading digits are read and the rest ignored ("12abc" gives 12, "abc" gives 0), a leading blank
// is skipped (" 2" gives 2), and "SKIN" finds skin=23, so the key lookup ignores case.
TEST_F(Settings, IntegerValues) {
    WriteIni(
        "[qeshshell]\r\nletters=abc\r\nmixed=12abc\r\nblank= 2\r\nminus=-1\r\n"
        "skin=23\r\nempty=\r\n");
    const struct {
        const wchar_t* key;
        int expected;
    } cases[] = {{L"letters", 0}, {L"mixed", 12}, {L"blank", 2}, {L"minus", -1},
                 {L"skin", 23},   {L"empty", 0},  {L"SKIN", 23}};
    for (const auto& c : cases) EXPECT_EQ(api_.loadinia(c.key), c.expected) << c.key;
}

TEST_F(Settings, TextValuesAreTrimmedCutAndConvertedFromTheCodePage) {
    // "中文" in GBK, with blanks around it; a 20-byte value for the 12-byte reader.
    WriteIni("[qeshshell]\r\ntext=  \xd6\xd0\xce\xc4  \r\nlong=abcdefghijklmnopqrst\r\n");
    EXPECT_EQ(api_.loadinisa(L"text"), L"中文");
    EXPECT_EQ(api_.loadinisl(L"text"), L"中文");
    // GetStrIni reads through a 12-byte buffer, which leaves 11 characters and the terminator, so
    // the 20-byte value comes back as "abcdefghijk". loadinisa returns the whole value.
    EXPECT_EQ(api_.GetStrIni(L"long"), L"abcdefghijk");
    EXPECT_EQ(api_.loadinisa(L"long"), L"abcdefghijklmnopqrst");
}

// Each saveini is read straight back; writing skin a second time replaces the earlier value
// instead of adding a second line.
TEST_F(Settings, SaveiniWritesThroughTheCodePageAndReadsBack) {
    api_.saveini(L"ssyq", L" 2");
    EXPECT_EQ(api_.loadinia(L"ssyq"), 2);
    api_.saveini(L"skin", L"-1");
    EXPECT_EQ(api_.loadinia(L"skin"), -1);
    api_.saveini(L"skin", L"7");
    EXPECT_EQ(api_.loadinia(L"skin"), 7);
    api_.saveini(L"note", L"你好");
    EXPECT_EQ(api_.loadinisa(L"note"), L"你好");
    const std::string file = dir_.Read(L"main.ini");
    EXPECT_NE(file.find("[qeshshell]"), std::string::npos);
    EXPECT_NE(file.find("note=\xc4\xe3\xba\xc3"), std::string::npos) << "GBK bytes in the file";
    EXPECT_NE(file.find("skin=7"), std::string::npos);
    // Wine drops the leading blank of " 2"; Windows keeps it. Both read back as 2.
    EXPECT_TRUE(file.find("ssyq= 2") != std::string::npos || file.find("ssyq=2") != std::string::npos);
}

// saveini creates no folder, so the read after it still finds no file and gives 0.
TEST_F(Settings, SaveiniIntoAMissingFolderChangesNothing) {
    api_.iniPath((dir_ / L"no-such-folder\\main.ini").wstring());
    api_.saveini(L"dtool", L"1");
    EXPECT_FALSE(std::filesystem::exists(dir_ / L"no-such-folder"));
    EXPECT_EQ(api_.loadinia(L"dtool"), 0);
}

// Only "true", "True" and "1" read as yes here; any other text, "maybe" included, reads as no.
TEST_F(Settings, YesNoValues) {
    WriteIni("[qeshshell]\r\na=true\r\nb=True\r\nc=false\r\nd=False\r\ne=1\r\nf=0\r\ng=maybe\r\n");
    EXPECT_TRUE(api_.loadinib(L"a"));
    EXPECT_TRUE(api_.loadinib(L"b"));
    EXPECT_FALSE(api_.loadinib(L"c"));
    EXPECT_FALSE(api_.loadinib(L"d"));
    EXPECT_TRUE(api_.loadinib(L"e"));
    EXPECT_FALSE(api_.loadinib(L"f"));
    EXPECT_FALSE(api_.loadinib(L"g"));
}

TEST_F(Settings, PathAndSectionAreStoredUnchanged) {
    api_.iniPath(L".\\ini\\main.ini");
    api_.inipro(L"qeshshell");
    EXPECT_EQ(api_.iniPath(), L".\\ini\\main.ini");
    EXPECT_EQ(api_.inipro(), L"qeshshell");
}

// A folder counts as existing, and an empty name does not.
TEST(FileExists, EmptyFolderRelativeAndMissing) {
    TempDir dir;
    dir.Write(L"present.txt", "x");
    qeshapi api;
    EXPECT_FALSE(api.FileExists(L""));
    EXPECT_TRUE(api.FileExists(dir.path().wstring())) << "a folder counts";
    EXPECT_TRUE(api.FileExists((dir / L"present.txt").wstring()));
    EXPECT_FALSE(api.FileExists((dir / L"absent.txt").wstring()));

    wchar_t previous[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, previous);
    SetCurrentDirectoryW(dir.path().c_str());
    EXPECT_TRUE(api.FileExists(L"present.txt")) << "relative names look in the working directory";
    EXPECT_FALSE(api.FileExists(L"absent.txt"));
    // The working directory is process-wide, so it is put back before the test ends; after that
    // the same relative name no longer resolves.
    SetCurrentDirectoryW(previous);
    EXPECT_FALSE(api.FileExists(L"present.txt"));
}

// api() hands out one object for the whole process, so the section set here stays in place for any
// later test that uses it.
TEST(SharedInstance, IsCreatedOnceAndKeepsItsBinding) {
    qeshapi& first = api();
    first.inipro(L"qeshshell");
    EXPECT_EQ(&api(), &first);
    EXPECT_EQ(api().inipro(), L"qeshshell");
}

}  // namespace
