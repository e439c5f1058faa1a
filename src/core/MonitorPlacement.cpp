/*
 * Chooses where the main window appears when summoned. MonitorForPoint picks the monitor under a
 * point, falling back to the primary monitor and then the first. WindowPlaces keeps a corner per
 * monitor name, held only in memory. Place turns a remembered corner, or the work area's centre,
 * into a corner that keeps the window inside the work area where it fits.
 */
#include "core/MonitorPlacement.h"

#include <algorithm>

namespace core {

int MonitorForPoint(std::span<const MonitorArea> monitors, ScreenPoint point) {
    if (monitors.empty()) return -1;
    for (std::size_t i = 0; i < monitors.size(); ++i)
        if (monitors[i].bounds.Contains(point.x, point.y)) return static_cast<int>(i);
    // Reached only when no bounds hold the point, for example when the point lies on a monitor
    // that has since been detached.
    for (std::size_t i = 0; i < monitors.size(); ++i)
        if (monitors[i].primary) return static_cast<int>(i);
    return 0;
}

void WindowPlaces::Remember(std::wstring_view monitorName, ScreenPoint topLeft) {
    places_.insert_or_assign(std::wstring(monitorName), topLeft);
}

std::optional<ScreenPoint> WindowPlaces::Recall(std::wstring_view monitorName) const {
    const auto it = places_.find(monitorName);
    if (it == places_.end()) return std::nullopt;
    return it->second;
}

ScreenPoint WindowPlaces::Place(const MonitorArea& monitor, int width, int height) const {
    const ScreenRect& work = monitor.work;
    // Along one axis: inside [low, high) when it fits, else at low.
    const auto fit = [](int position, int size, int low, int high) {
        if (size >= high - low) return low;
        return std::clamp(position, low, high - size);
    };
    // A remembered place is still clamped: on a work area of 0..1920 wide, an 800-wide window
    // remembered at x 1500 goes to 1120, so its right edge meets 1920.
    if (const auto remembered = Recall(monitor.name)) {
        return {fit(remembered->x, width, work.left, work.right), fit(remembered->y, height, work.top, work.bottom)};
    }
    // Centring: an 800-wide window on 0..1920 starts at 0 + (1920 - 800) / 2 = 560; fit keeps this
    // inside the work area.
    return {fit(work.left + (work.Width() - width) / 2, width, work.left, work.right),
            fit(work.top + (work.Height() - height) / 2, height, work.top, work.bottom)};
}

}  // namespace core
