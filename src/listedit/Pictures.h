// Pictures of the catalogue: bringing a picked file into the `icon` folder, and a
// preview loaded the way the shell loads its button pictures (the OLE picture loader:
// icons, bitmaps, GIF, JPEG, metafiles).
#pragma once

#include <windows.h>
#include <ocidl.h>
#include <olectl.h>

#include <filesystem>
#include <optional>
#include <string>

namespace listedit {

// The name under which the picked picture is found in `iconFolder`: its own name when
// it lies there already, else the name of a copy made now. A name the list files cannot
// hold ("=", characters outside the ANSI code page) is replaced by one they can; an
// existing different file of the same name is never overwritten. Nothing when the copy
// failed (GetLastError tells why).
std::optional<std::wstring> AdoptPicture(const std::filesystem::path& picked,
                                         const std::filesystem::path& iconFolder);

// An OLE picture, released when dropped.
class Picture {
public:
    Picture() = default;
    ~Picture() { Reset(); }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    // Loads the file; false (and empty) when it is missing or no picture.
    bool Load(const std::filesystem::path& file);
    void Reset();
    bool Empty() const { return picture_ == nullptr; }
    // Draws the picture centred in `box`, scaled down to fit and never up beyond `maxSide` pixels.
    void Draw(HDC dc, const RECT& box, int maxSide) const;

private:
    IPicture* picture_ = nullptr;
};

}  // namespace listedit
