// A timer that is not a window of its own to the user: a message-only window receives
// WM_TIMER, so ticks arrive on the creating thread through its message loop, between
// other messages. Destroying the timer stops it.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>

namespace controls {

class Timer {
  public:
    Timer();
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    // Starts, or restarts with a new interval and handler. False when the system gives
    // no timer or onTick is empty.
    bool Start(UINT intervalMs, std::function<void()> onTick);
    void Stop();
    bool Running() const { return running_; }
    UINT Interval() const { return interval_; }

  private:
    class Sink;
    void Tick();

    std::unique_ptr<Sink> sink_;
    std::function<void()> onTick_;
    UINT interval_ = 0;
    bool running_ = false;
};

}  // namespace controls
