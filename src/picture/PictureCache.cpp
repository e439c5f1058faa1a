#include "picture/PictureCache.h"

#include <windows.h>

namespace picture {
namespace {

// Enough for every picture of a few dozen categories at two sizes (about 4 KiB each at
// 96 DPI), small next to the program's own footprint.
constexpr std::size_t kSharedCapacity = 512;

}  // namespace

PictureCache::PictureCache(std::size_t capacity) : capacity_(capacity < 1 ? 1 : capacity) {}

PictureCache& PictureCache::Shared() {
    static PictureCache cache(kSharedCapacity);
    return cache;
}

std::optional<Picture> PictureCache::Load(const std::wstring& path, int maxSide) {
    WIN32_FILE_ATTRIBUTE_DATA info{};
    if (path.empty() || maxSide < 1 || !GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &info))
        return std::nullopt;
    const Stamp stamp{(static_cast<unsigned long long>(info.ftLastWriteTime.dwHighDateTime) << 32) |
                          info.ftLastWriteTime.dwLowDateTime,
                      (static_cast<unsigned long long>(info.nFileSizeHigh) << 32) | info.nFileSizeLow};
    // The size goes first: a path cannot start with a digit followed by '|'.
    const std::wstring key = std::to_wstring(maxSide) + L'|' + path;

    bool stale = true;
    if (const auto found = index_.find(key); found != index_.end()) {
        entries_.splice(entries_.begin(), entries_, found->second);
        stale = entries_.front().stamp != stamp;
    } else {
        entries_.push_front(Entry{key, stamp, std::nullopt});
        index_.emplace(key, entries_.begin());
        if (entries_.size() > capacity_) {
            index_.erase(entries_.back().key);
            entries_.pop_back();
        }
    }
    Entry& entry = entries_.front();
    if (stale) {
        entry.stamp = stamp;
        entry.picture = Picture::Load(path, maxSide);
        ++decodes_;
    }
    return entry.picture ? std::optional<Picture>(entry.picture->Clone()) : std::nullopt;
}

}  // namespace picture
