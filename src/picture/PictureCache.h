// Decoded pictures kept by file and size, so a picture shown again (another refill of
// the grid, a thousand categories sharing a few icons) is not read and decoded again.
// A file is read again when its time or size on disk has changed; the oldest entries
// give way once the cache holds its number of entries or its bound in bytes of pixels
// (a picture larger than the bound alone is handed out but not kept). It is shared by
// the window's thread and the decoding workers: every member takes its lock, and no
// decode happens while it is held.
#pragma once

#include <cstddef>
#include <list>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "picture/Picture.h"

namespace picture {

class PictureCache {
  public:
    // The shared cache's bound: 512 pictures of 32 x 32 pixels (4 KiB each) at 96 DPI take
    // 2 MiB; the bound leaves room for larger screens and a few category pictures.
    static constexpr std::size_t kDefaultBoundBytes = 6u << 20;

    explicit PictureCache(std::size_t capacity, std::size_t boundBytes = kDefaultBoundBytes);
    PictureCache(const PictureCache&) = delete;
    PictureCache& operator=(const PictureCache&) = delete;

    // As Picture::Load, from the cache when the file is unchanged. Files that cannot be
    // decoded are remembered too, so a broken icon is not tried on every refill.
    std::optional<Picture> Load(const std::wstring& path, int maxSide);
    // What the cache holds for the file unchanged, without decoding: outer nullopt when
    // it holds nothing (or an older state of the file), else the picture or nothing.
    std::optional<std::optional<Picture>> Find(const std::wstring& path, int maxSide);
    std::size_t Size() const;
    // Bytes of pixels the cache may hold, and holds now (4 a pixel).
    std::size_t BoundBytes() const { return boundBytes_; }
    std::size_t HeldBytes() const;
    void Clear();
    // Files read and decoded so far (cache misses).
    std::size_t Decodes() const;

    // The one cache of the program, for every thread.
    static PictureCache& Shared();

  private:
    struct Stamp {
        unsigned long long writeTime = 0, size = 0;
        bool operator==(const Stamp&) const = default;
    };

    // Under its own hold of the lock: the entry for key when its stamp matches, made the
    // most recently used.
    std::optional<std::optional<Picture>> Held(const std::wstring& key, const Stamp& stamp);

    struct Entry {
        std::wstring key;
        Stamp stamp;
        std::optional<Picture> picture;
    };

    // Under the lock: the oldest entries go until both bounds hold.
    void Trim();

    mutable std::mutex lock_;
    std::size_t capacity_;
    std::size_t boundBytes_;
    std::size_t heldBytes_ = 0;
    std::size_t decodes_ = 0;
    std::list<Entry> entries_;  // most recently used first
    std::unordered_map<std::wstring, std::list<Entry>::iterator> index_;
};

}  // namespace picture
