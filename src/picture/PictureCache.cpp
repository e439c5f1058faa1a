/*
 * Keeps decoded pictures (or the fact that a file gave none) keyed by maxSide and path, each
 * stamped with the file's last-write time and size. A list holds the entries most recently used
 * first, and a map points from each key to its list node. Load asks Held for a matching entry
 * first. On a miss it decodes outside the lock, then inserts or replaces the entry under the lock,
 * and Trim drops entries from the back. Callers always get clones, so the cached pictures stay
 * owned by the cache.
 */
#include "picture/PictureCache.h"

#include <windows.h>

#include <cstdint>

namespace picture {
namespace {

// The file's time and size on disk; nullopt when it cannot be told (missing file).
std::optional<std::pair<unsigned long long, unsigned long long>> StampOf(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA info{};
    if (path.empty() || !GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &info))
        return std::nullopt;
    // Each FILETIME and size comes in two 32-bit halves, joined here into one 64-bit value.
    return std::pair{(static_cast<unsigned long long>(info.ftLastWriteTime.dwHighDateTime) << 32) |
                         info.ftLastWriteTime.dwLowDateTime,
                     (static_cast<unsigned long long>(info.nFileSizeHigh) << 32) | info.nFileSizeLow};
}

// The size goes first: a path cannot start with a digit followed by '|'.
std::wstring KeyOf(const std::wstring& path, int maxSide) {
    // For example, maxSide 32 and path L"a.ico" give the key L"32|a.ico".
    return std::to_wstring(maxSide) + L'|' + path;
}

// The bytes of pixels an entry holds.
std::size_t BytesOf(const std::optional<Picture>& picture) {
    return picture ? picture->Pixels().size() * sizeof(std::uint32_t) : 0;
}

}  // namespace

PictureCache::PictureCache(std::size_t capacity, std::size_t boundBytes)
    : capacity_(capacity < 1 ? 1 : capacity), boundBytes_(boundBytes) {}

std::size_t PictureCache::Size() const {
    std::lock_guard hold(lock_);
    return entries_.size();
}

std::size_t PictureCache::HeldBytes() const {
    std::lock_guard hold(lock_);
    return heldBytes_;
}

void PictureCache::Clear() {
    std::lock_guard hold(lock_);
    index_.clear();
    entries_.clear();
    heldBytes_ = 0;
}

void PictureCache::Trim() {
    // Evicts from the least recently used end. An entry whose pixels alone exceed boundBytes_ is
    // evicted too, even when it was just inserted.
    while (!entries_.empty() && (entries_.size() > capacity_ || heldBytes_ > boundBytes_)) {
        heldBytes_ -= BytesOf(entries_.back().picture);
        index_.erase(entries_.back().key);
        entries_.pop_back();
    }
}

std::size_t PictureCache::Decodes() const {
    std::lock_guard hold(lock_);
    return decodes_;
}

std::optional<std::optional<Picture>> PictureCache::Held(const std::wstring& key, const Stamp& stamp) {
    std::lock_guard hold(lock_);
    const auto found = index_.find(key);
    // A changed stamp counts as a miss, but the stale entry stays until Load replaces it in place.
    if (found == index_.end() || found->second->stamp != stamp)
        return std::nullopt;
    // splice moves the node without invalidating the iterators stored in index_.
    entries_.splice(entries_.begin(), entries_, found->second);
    const Entry& entry = entries_.front();
    return entry.picture ? std::optional<Picture>(entry.picture->Clone()) : std::optional<Picture>{};
}

std::optional<std::optional<Picture>> PictureCache::Find(const std::wstring& path, int maxSide) {
    // An unusable size or a missing file reports a known nothing (inner nullopt), matching what
    // Load returns for them without decoding.
    if (maxSide < 1)
        return std::optional<Picture>{};
    const auto stamp = StampOf(path);
    if (!stamp)
        return std::optional<Picture>{};
    return Held(KeyOf(path, maxSide), Stamp{stamp->first, stamp->second});
}

std::optional<Picture> PictureCache::Load(const std::wstring& path, int maxSide) {
    if (maxSide < 1)
        return std::nullopt;
    const auto stamped = StampOf(path);
    if (!stamped)
        return std::nullopt;
    const Stamp stamp{stamped->first, stamped->second};
    const std::wstring key = KeyOf(path, maxSide);
    if (auto held = Held(key, stamp))
        return std::move(*held);
    // Decoded without the lock: the other threads keep using the cache meanwhile. Two
    // threads asking for the same new picture at once may both decode it.
    std::optional<Picture> picture = Picture::Load(path, maxSide);
    // The copy is taken before the decoded picture is moved into the entry.
    std::optional<Picture> copy = picture ? std::optional<Picture>(picture->Clone()) : std::nullopt;
    std::lock_guard hold(lock_);
    ++decodes_;
    heldBytes_ += BytesOf(picture);
    // Another thread may have stored this key while this one decoded. Its bytes are subtracted, so
    // heldBytes_ counts only the picture kept.
    if (const auto found = index_.find(key); found != index_.end()) {
        entries_.splice(entries_.begin(), entries_, found->second);
        heldBytes_ -= BytesOf(entries_.front().picture);
        entries_.front().stamp = stamp;
        entries_.front().picture = std::move(picture);
    } else {
        entries_.push_front(Entry{key, stamp, std::move(picture)});
        index_.emplace(key, entries_.begin());
    }
    Trim();
    return copy;
}

}  // namespace picture
