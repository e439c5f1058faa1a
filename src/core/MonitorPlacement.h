// Where the main window appears when it is summoned: on the monitor that holds the mouse
// pointer, centred on its work area, or where the user left it on that monitor earlier in
// this run. Nothing of it is saved.
#pragma once

#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace core {

struct ScreenRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};

struct ScreenPoint {
    int x = 0, y = 0;
    friend bool operator==(const ScreenPoint&, const ScreenPoint&) = default;
};

struct MonitorArea {
    std::wstring name;  // the device name, stable while the monitor is attached
    ScreenRect bounds;  // the whole monitor
    ScreenRect work;    // without the taskbar and docked bars
    bool primary = false;
    int dpi = 96;       // the monitor's effective DPI: the window's size there
};

// The index of the monitor whose bounds hold the point; when none does (the monitor it
// was on is gone), the primary monitor, or the first one when none is marked primary.
// -1 for an empty list.
int MonitorForPoint(std::span<const MonitorArea> monitors, ScreenPoint point);

// The window's top-left corner, per monitor, where the user last moved it in this run.
class WindowPlaces {
public:
    void Remember(std::wstring_view monitorName, ScreenPoint topLeft);
    std::optional<ScreenPoint> Recall(std::wstring_view monitorName) const;

    // The top-left corner for a window of this size on the monitor: the remembered place
    // moved as little as needed to lie inside the work area (the monitor's resolution
    // may have changed since), or else centred on the work area. A window larger than
    // the work area is aligned to its top-left.
    ScreenPoint Place(const MonitorArea& monitor, int width, int height) const;

private:
    std::map<std::wstring, ScreenPoint, std::less<>> places_;
};

}  // namespace core
