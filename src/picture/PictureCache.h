// Decoded pictures kept by file and size, so a picture shown again (another refill of
// the grid, a thousand categories sharing a few icons) is not read and decoded again.
// A file is read again when its time or size on disk has changed; the oldest entries
// give way once the cache is full.
#pragma once

#include <cstddef>
#include <list>
#include <optional>
#include <string>
#include <unordered_map>

#include "picture/Picture.h"

namespace picture {

class PictureCache {
  public:
    explicit PictureCache(std::size_t capacity);
    PictureCache(const PictureCache&) = delete;
    PictureCache& operator=(const PictureCache&) = delete;

    // As Picture::Load, from the cache when the file is unchanged. Files that cannot be
    // decoded are remembered too, so a broken icon is not tried on every refill.
    std::optional<Picture> Load(const std::wstring& path, int maxSide);
    std::size_t Size() const { return entries_.size(); }
    void Clear() {
        index_.clear();
        entries_.clear();
    }
    // Files read and decoded so far (cache misses).
    std::size_t Decodes() const { return decodes_; }

    // The one cache of the user-interface thread.
    static PictureCache& Shared();

  private:
    struct Stamp {
        unsigned long long writeTime = 0, size = 0;
        bool operator==(const Stamp&) const = default;
    };
    struct Entry {
        std::wstring key;
        Stamp stamp;
        std::optional<Picture> picture;
    };

    std::size_t capacity_;
    std::size_t decodes_ = 0;
    std::list<Entry> entries_;  // most recently used first
    std::unordered_map<std::wstring, std::list<Entry>::iterator> index_;
};

}  // namespace picture
