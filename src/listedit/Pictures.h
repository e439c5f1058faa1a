// Pictures of the catalogue: bringing a picked file into the `icon` folder, and a
// preview decoded and drawn by the shell's own picture code (icons, bitmaps, GIF, JPEG,
// PNG).
#pragma once

#include <windows.h>

#include <filesystem>
#include <optional>
#include <string>

#include "picture/Picture.h"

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
    // Loads the file; false (and empty) when it is missing or no picture the shell reads.
    bool Load(const std::filesystem::path& file);
    void Reset() { picture_.reset(); }
    bool Empty() const { return !picture_; }
    // Draws the picture centred in `box`, scaled down to fit and never up beyond `maxSide` pixels.
    void Draw(HDC dc, const RECT& box, int maxSide) const;

private:
    std::optional<picture::Picture> picture_;
};

}  // namespace listedit
