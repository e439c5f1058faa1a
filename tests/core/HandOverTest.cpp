// The bytes another editor process hands over (a second start's /add and /import) and the
// holder text of the lock file: read strictly, with one set of bounds for both requests.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/HandOver.h"
#include "core/ListText.h"

namespace {

using core::HandOverRequest;

// Holds one request kind's pack and unpack functions with two byte offsets. header is the byte
// count before the path starts, and saveAt is the byte the malformed test sets to 2.
struct Unpacker {
    const char* name;
    std::function<std::string(const HandOverRequest&)> pack;
    std::function<std::optional<HandOverRequest>(std::string_view)> unpack;
    std::size_t header;
    std::size_t saveAt;
};

std::vector<Unpacker> Unpackers() {
    // Both kinds run through the same case tables. The add layout puts its path after 12 bytes and
    // import after 8.
    return {{"add", core::PackAddRequestBytes, core::UnpackAddRequestBytes, 12, 8},
            {"import", core::PackImportRequestBytes, core::UnpackImportRequestBytes, 8, 4}};
}

TEST(HandOver, BothRequestsTakeTheSameBounds) {
    // A path of exactly kMaxRequestPathChars characters must pass, and one more character must be
    // refused. Categories from 0 to kMaxCategories pass, and empty paths or paths with an embedded
    // null are refused.
    const std::wstring longest(core::kMaxRequestPathChars, L'x');
    const struct {
        int category;
        std::wstring path;
        bool taken;
    } cases[] = {
        {0, L"C:\\程序\\a.exe", true},
        {1, L"a", true},
        {core::kMaxCategories, L"\\Tools\\a.exe", true},
        {core::kMaxCategories + 1, L"a", false},
        {-1, L"a", false},
        {3, longest, true},
        {3, longest + L"x", false},
        {3, L"", false},
        {3, std::wstring(L"a\0b", 3), false},
    };
    for (const Unpacker& u : Unpackers()) {
        for (const auto& c : cases) {
            // Round trip of {path, category, save}. pack produces bytes even for out-of-bounds
            // input, so refusal is checked on the unpack side.
            const auto back = u.unpack(u.pack({c.path, c.category, true}));
            ASSERT_EQ(back.has_value(), c.taken) << u.name << " " << c.category << " " << c.path.size();
            if (!back) continue;
            EXPECT_EQ(back->path, c.path) << u.name;
            EXPECT_EQ(back->category, c.category) << u.name;
            EXPECT_TRUE(back->save) << u.name;
        }
    }
}

TEST(HandOver, MalformedBytesAreNoRequest) {
    for (const Unpacker& u : Unpackers()) {
        // The good request carries save false, so setting the saveAt byte to 2 gives a value that
        // is neither of the two a bool packs to.
        const std::string good = u.pack({L"C:\\a", 2, false});
        ASSERT_TRUE(u.unpack(good)) << u.name;
        std::string badSave = good;
        badSave[u.saveAt] = 2;
        const std::vector<std::string> bad = {
            good.substr(0, good.size() - 1),  // half a character
            good.substr(0, u.header),         // no path
            good.substr(0, u.header - 1),     // not even a header
            std::string(),
            badSave,
        };
        for (const std::string& bytes : bad) EXPECT_FALSE(u.unpack(bytes)) << u.name << " " << bytes.size();
    }
    std::string otherVersion = core::PackAddRequestBytes({L"C:\\a", 2, false});
    // Only the add layout is checked here: a different first byte alone must make the whole
    // request refused.
    otherVersion[0] = 2;
    EXPECT_FALSE(core::UnpackAddRequestBytes(otherVersion));
}

// LockHolderText reads the bytes as UTF-8 and accepts only a non-empty name, one backslash and
// another non-empty name. Anything else, including too many bytes overall, gives empty text.
TEST(HandOver, TheLockHolderIsShownOnlyAsAnEditorWritesIt) {
    const struct {
        std::string bytes;
        std::wstring shown;
    } cases[] = {
        {"PC-7\\anna", L"PC-7\\anna"},
        {"\xE5\xB7\xA5\xE4\xBD\x9C\xE7\xAB\x99\\\xE5\xBC\xA0", L"工作站\\张"},
        {"\\", L""},
        {"PC-7\\", L""},
        {"\\anna", L""},
        {"PC\\a\\b", L""},
        {"PC-7\r\nanna", L""},
        {"PC-7\\an\x1Bna", L""},
        {"PC-7\\\xE2\x80\xAE" "anna", L""},   // right-to-left override
        {"PC-7\\\xC2\x85" "anna", L""},       // a C1 line break
        {"PC-7\\\xC0\xAF", L""},              // an overlong form
        {"PC-7\\\xED\xA0\x80", L""},          // a surrogate
        {"PC-7\\\xE5\xB7", L""},              // cut short
        {"PC-7\\" + std::string(core::kMaxHolderBytes, 'a'), L""},
    };
    // Refusal shows up as an empty string, not as an error, so callers can display the result
    // directly.
    for (const auto& c : cases) EXPECT_EQ(core::LockHolderText(c.bytes), c.shown) << testing::PrintToString(c.bytes);
}

}  // namespace
