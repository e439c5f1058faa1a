#include "core/MonitorPlacement.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using core::MonitorArea;
using core::MonitorForPoint;
using core::ScreenPoint;
using core::WindowPlaces;

// The primary monitor at the origin with a taskbar at its bottom; a second, larger one to
// its left whose taskbar is at the top; a third above, not primary.
std::vector<MonitorArea> Monitors() {
    return {
        {L"\\\\.\\DISPLAY1", {0, 0, 1920, 1080}, {0, 0, 1920, 1040}, true},
        {L"\\\\.\\DISPLAY2", {-2560, -200, 0, 1240}, {-2560, -160, 0, 1240}, false},
        {L"\\\\.\\DISPLAY3", {0, -1024, 1280, 0}, {0, -1024, 1280, 0}, false},
    };
}

TEST(MonitorPlacement, TheMonitorThatHoldsThePointer) {
    const auto monitors = Monitors();
    struct Case {
        ScreenPoint pointer;
        int monitor;
    };
    const Case cases[] = {
        {{100, 100}, 0},     {{1919, 1079}, 0},  {{0, 0}, 0},          {{-1, 0}, 1},
        {{-2560, -200}, 1},  {{-1, 1239}, 1},    {{500, -1}, 2},       {{1279, -1024}, 2},
        // Outside every monitor (the one it was on is gone): the primary.
        {{1920, 0}, 0},      {{1500, -10}, 0},   {{-3000, 0}, 0},      {{0, 5000}, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MonitorForPoint(monitors, c.pointer), c.monitor) << c.pointer.x << "," << c.pointer.y;
    }
}

TEST(MonitorPlacement, WithoutAPrimaryTheFirstAndWithoutMonitorsNone) {
    auto monitors = Monitors();
    for (auto& m : monitors) m.primary = false;
    EXPECT_EQ(MonitorForPoint(monitors, {5000, 5000}), 0);
    std::swap(monitors[0], monitors[2]);
    monitors[1].primary = true;
    EXPECT_EQ(MonitorForPoint(monitors, {5000, 5000}), 1);
    EXPECT_EQ(MonitorForPoint({}, {0, 0}), -1);
}

TEST(MonitorPlacement, CentredOnTheWorkAreaOfEachMonitor) {
    const auto monitors = Monitors();
    const WindowPlaces places;
    // The window is 569 x 441 at 96 dpi and 854 x 662 at 144 dpi.
    EXPECT_EQ(places.Place(monitors[0], 569, 441), (ScreenPoint{675, 299}));
    EXPECT_EQ(places.Place(monitors[1], 854, 662), (ScreenPoint{-1707, 209}));
    EXPECT_EQ(places.Place(monitors[2], 569, 441), (ScreenPoint{355, -733}));
}

TEST(MonitorPlacement, WhereTheUserLeftItOnThatMonitorOnly) {
    const auto monitors = Monitors();
    WindowPlaces places;
    places.Remember(L"\\\\.\\DISPLAY2", {-2000, 100});
    EXPECT_EQ(places.Place(monitors[1], 569, 441), (ScreenPoint{-2000, 100}));
    // The other monitors still centre it.
    EXPECT_EQ(places.Place(monitors[0], 569, 441), (ScreenPoint{675, 299}));
    // A later move on the same monitor replaces the place.
    places.Remember(L"\\\\.\\DISPLAY2", {-600, 700});
    EXPECT_EQ(places.Place(monitors[1], 569, 441), (ScreenPoint{-600, 700}));
    ASSERT_TRUE(places.Recall(L"\\\\.\\DISPLAY2").has_value());
    EXPECT_FALSE(places.Recall(L"\\\\.\\DISPLAY1").has_value());
}

TEST(MonitorPlacement, ARememberedPlaceIsKeptInsideTheWorkArea) {
    auto monitors = Monitors();
    WindowPlaces places;
    // Left partly under the taskbar and past the right edge: moved just inside.
    places.Remember(L"\\\\.\\DISPLAY1", {1700, 900});
    EXPECT_EQ(places.Place(monitors[0], 569, 441), (ScreenPoint{1351, 599}));
    places.Remember(L"\\\\.\\DISPLAY1", {-300, -50});
    EXPECT_EQ(places.Place(monitors[0], 569, 441), (ScreenPoint{0, 0}));
    // The monitor's resolution went down since: still inside.
    places.Remember(L"\\\\.\\DISPLAY3", {1000, -500});
    monitors[2].bounds = monitors[2].work = {0, -768, 1024, 0};
    EXPECT_EQ(places.Place(monitors[2], 569, 441), (ScreenPoint{455, -500}));
}

TEST(MonitorPlacement, AWindowLargerThanTheWorkAreaStartsAtItsCorner) {
    const MonitorArea small{L"\\\\.\\DISPLAY9", {100, 100, 740, 580}, {100, 100, 740, 560}, true};
    WindowPlaces places;
    EXPECT_EQ(places.Place(small, 854, 662), (ScreenPoint{100, 100}));
    places.Remember(L"\\\\.\\DISPLAY9", {300, 200});
    EXPECT_EQ(places.Place(small, 854, 662), (ScreenPoint{100, 100}));
    EXPECT_EQ(places.Place(small, 640, 100), (ScreenPoint{100, 200}));
}

}  // namespace
