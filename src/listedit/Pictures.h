// Pictures of the catalogue: bringing a picked file into the `icon` folder, a preview
// drawn by the shell's own picture code (icons, bitmaps, GIF, JPEG, PNG), and the lists'
// pictures asked of the shell's decoding workers.
#pragma once

#include <windows.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "picture/Picture.h"
#include "picture/PicturePipeline.h"

namespace listedit {

// The name under which the picked picture is found in `iconFolder`: its own name when
// it lies there already, else the name of a copy made now. A name the list files cannot
// hold ("=", characters outside the ANSI code page) is replaced by one they can; an
// existing different file of the same name is never overwritten. Nothing when the copy
// failed (GetLastError tells why).
std::optional<std::wstring> AdoptPicture(const std::filesystem::path& picked,
                                         const std::filesystem::path& iconFolder);

// A picture of the catalogue decoded by the shell's own decoder, so the editor shows
// what the shell will show (and nothing it would not).
class Picture {
public:
    // The side the preview is decoded at: the largest picture the shell draws is its
    // 64-pixel button at 192 DPI; a little more keeps the preview sharp on larger screens.
    static constexpr int kDecodedSide = 256;

    // Loads the file; false (and empty) when it is missing or no picture the shell reads.
    bool Load(const std::filesystem::path& file);
    // Takes a picture decoded at kDecodedSide elsewhere (nothing: empty).
    void Take(std::optional<picture::Picture> picture) { picture_ = std::move(picture); }
    void Reset() { picture_.reset(); }
    bool Empty() const { return !picture_; }
    // Draws the picture centred in `box`, scaled down to fit and never up beyond `maxSide` pixels.
    void Draw(HDC dc, const RECT& box, int maxSide) const;

private:
    std::optional<picture::Picture> picture_;
};

// Pictures a window of the editor shows, decoded by the shell's workers: asking never
// waits on a decode. A file not decoded yet is pending; once it is, `arrived` is called
// with it on the window's thread, and asking again answers at once.
class PictureSource {
public:
    using Arrived = std::function<void(const std::wstring& file)>;
    PictureSource(picture::Pipeline& pictures, Arrived arrived);
    PictureSource(const PictureSource&) = delete;
    PictureSource& operator=(const PictureSource&) = delete;

    struct Shown {
        bool pending = false;
        // When not pending: the picture, or nothing for a file that cannot be read.
        std::optional<picture::Picture> picture;
    };
    // `file` at most `side` pixels a side. A file already asked for is not asked again
    // while it is decoded (a repaint asks for every picture it draws).
    Shown Get(const std::wstring& file, int side);
    // Drops what was asked and no worker has started: it is no longer shown.
    void DropWaiting();

private:
    std::set<std::pair<std::wstring, int>> asked_;
    Arrived arrived_;
    picture::PictureRequests requests_;
};

}  // namespace listedit
