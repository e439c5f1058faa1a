// The one launcher path check of the shell and the editor: files are probed, network
// paths never are. Under Wine a share is a folder of the prefix
// ($WINEPREFIX/dosdevices/unc/host/share), so a planted file shows that the check leaves
// a path alone even where a probe would find it.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "TempDir.h"
#include "platform/LauncherPath.h"

namespace {

using platform::CheckLauncherPath;
using platform::IsNetworkPath;
using platform::LauncherPathState;

// The Windows path of a Wine prefix folder; empty on Windows.
std::filesystem::path PrefixFolder(const wchar_t* below) {
    wchar_t prefix[MAX_PATH] = {};
    const DWORD length = GetEnvironmentVariableW(L"WINEPREFIX", prefix, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return {};
    std::wstring path = L"Z:" + std::wstring(prefix, length) + L"/" + below;
    for (wchar_t& c : path)
        if (c == L'/')
            c = L'\\';
    return path;
}

TEST(LauncherPath, NetworkPathsAreToldByTheirTextAlone) {
    struct Case {
        const wchar_t* path;
        bool network;
    };
    const Case cases[] = {
        {L"\\\\host\\share\\tool.exe", true},
        {L"//host/share/tool.exe", true},
        {L"\\\\?\\UNC\\host\\share\\tool.exe", true},
        {L"\\\\.\\pipe\\tool", true},
        {L"C:\\windows\\notepad.exe", false},
        {L"\\\\?\\C:\\windows\\notepad.exe", false},
        {L"notepad.exe", false},
        {L"", false},
    };
    platform::DriveKinds drives;  // one for the whole table, as a fill of the grid keeps one
    for (const Case& c : cases) {
        EXPECT_EQ(IsNetworkPath(c.path), c.network) << c.path;
        EXPECT_EQ(IsNetworkPath(c.path, {}, drives), c.network) << c.path;
    }
    // A relative path is judged where it leads.
    EXPECT_TRUE(IsNetworkPath(L"tool.exe", L"\\\\host\\share"));
    EXPECT_FALSE(IsNetworkPath(L"tool.exe", L"C:\\windows"));
}

// Kept answers are the system's: every letter in either case, asked twice, the second time
// from what the first kept.
TEST(LauncherPath, DriveKindsAnswerAsTheSystemDoes) {
    platform::DriveKinds drives;
    int remote = 0;
    for (wchar_t letter = L'A'; letter <= L'Z'; ++letter) {
        const wchar_t root[] = {letter, L':', L'\\', L'\0'};
        const bool system = GetDriveTypeW(root) == DRIVE_REMOTE;
        remote += system;
        EXPECT_EQ(drives.IsRemote(letter), system) << static_cast<char>(letter);
        EXPECT_EQ(drives.IsRemote(static_cast<wchar_t>(letter - L'A' + L'a')), system) << static_cast<char>(letter);
        EXPECT_EQ(drives.IsRemote(letter), system) << static_cast<char>(letter);
    }
    EXPECT_LT(remote, 26) << "C: at least is local";
    EXPECT_FALSE(drives.IsRemote(L'1')) << "not a drive letter";
}

TEST(LauncherPath, FilesAreProbedAndNetworkPathsAreNot) {
    testing_support::TempDir dir;
    const auto tool = dir.Write(L"工具\\tool.exe", "MZ");
    EXPECT_EQ(CheckLauncherPath(tool.wstring()), LauncherPathState::Present);
    EXPECT_EQ(CheckLauncherPath(L"工具\\tool.exe", dir.path()), LauncherPathState::Present);
    EXPECT_EQ(CheckLauncherPath((dir / L"none.exe").wstring()), LauncherPathState::Missing);
    EXPECT_EQ(CheckLauncherPath(dir.path().wstring()), LauncherPathState::Missing) << "a folder starts nothing";
    EXPECT_EQ(CheckLauncherPath(L""), LauncherPathState::Missing);
    EXPECT_EQ(CheckLauncherPath(L"\\\\qesh-no-such-host\\share\\tool.exe"), LauncherPathState::NotChecked);

    const auto share = PrefixFolder(L"dosdevices/unc/qeshhost/share");
    if (share.empty())
        GTEST_SKIP() << "not under Wine: no share to plant";
    std::filesystem::create_directories(share);
    const auto planted = share / L"tool.exe";
    FILE* out = _wfopen(planted.c_str(), L"wb");
    ASSERT_NE(out, nullptr);
    fputs("MZ", out);
    fclose(out);
    const std::wstring unc = L"\\\\qeshhost\\share\\tool.exe";
    EXPECT_NE(GetFileAttributesW(unc.c_str()), INVALID_FILE_ATTRIBUTES) << "a probe would find it";
    EXPECT_EQ(CheckLauncherPath(unc), LauncherPathState::NotChecked);
    EXPECT_EQ(CheckLauncherPath(L"tool.exe", L"\\\\qeshhost\\share"), LauncherPathState::NotChecked);
    std::error_code ignored;
    std::filesystem::remove_all(PrefixFolder(L"dosdevices/unc/qeshhost"), ignored);
}

}  // namespace
