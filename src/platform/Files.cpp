#include "platform/Files.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <utility>

namespace platform {

namespace {

// Most files read whole are list files of a few kilobytes: one block holds them, so they
// take one read and no question about their size (a thousand are read at start-up).
constexpr std::size_t kFirstBlock = 64 * 1024;
// ReadFile takes a 32-bit count; later requests stay well below it.
constexpr std::size_t kLargestRequest = std::size_t{1} << 30;

WholeFile Failed(ReadOutcome outcome, DWORD error) noexcept {
    WholeFile result;
    result.outcome = outcome;
    result.error = error;
    return result;
}

}  // namespace

UniqueFile OpenForReading(const std::wstring& path, DWORD flags) noexcept {
    return UniqueFile(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, flags, nullptr));
}

WholeFile ReadWholeFile(const std::wstring& path, std::size_t cap) noexcept {
    const UniqueFile file = OpenForReading(path);
    if (!file) {
        const DWORD error = GetLastError();
        const bool missing = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
        return Failed(missing ? ReadOutcome::kMissing : ReadOutcome::kUnreadable, error);
    }
    // One byte beyond the cap is asked for, so that a file of exactly the cap is told
    // from a larger one without asking its size.
    const std::size_t limit = std::min(cap, SIZE_MAX - 1) + 1;
    try {
        std::string bytes;
        bool askedSize = false;
        for (;;) {
            const std::size_t have = bytes.size();
            if (have > cap) return Failed(ReadOutcome::kTooLarge, ERROR_FILE_TOO_LARGE);
            std::size_t want = std::min(kFirstBlock, limit - have);
            if (have > 0 && !askedSize) {
                // The first block came full: this file is no small one. Its size says at
                // once whether it is over the cap, before anything more is read or
                // allocated, and lets the rest come in one request.
                askedSize = true;
                LARGE_INTEGER size{};
                if (!GetFileSizeEx(file.get(), &size) || size.QuadPart < 0)
                    return Failed(ReadOutcome::kUnreadable, GetLastError());
                if (static_cast<unsigned long long>(size.QuadPart) > cap)
                    return Failed(ReadOutcome::kTooLarge, ERROR_FILE_TOO_LARGE);
                const auto known = static_cast<std::size_t>(size.QuadPart);
                // The rest and one byte more, to see the end; a file that grows meanwhile
                // is read on in further requests, still against the cap.
                want = std::min(known - std::min(have, known) + 1, limit - have);
            }
            want = std::min(want, kLargestRequest);
            bytes.resize(have + want);
            DWORD got = 0;
            if (!ReadFile(file.get(), bytes.data() + have, static_cast<DWORD>(want), &got, nullptr))
                return Failed(ReadOutcome::kUnreadable, GetLastError());
            bytes.resize(have + got);
            // A disk file gives less than asked only at its end.
            if (got < want) break;
        }
        if (bytes.size() > cap) return Failed(ReadOutcome::kTooLarge, ERROR_FILE_TOO_LARGE);
        WholeFile result;
        result.outcome = ReadOutcome::kRead;
        result.bytes = std::move(bytes);
        return result;
    } catch (const std::bad_alloc&) {
        return Failed(ReadOutcome::kUnreadable, ERROR_NOT_ENOUGH_MEMORY);
    }
}

}  // namespace platform
