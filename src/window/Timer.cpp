/*
 * A Timer owns a message-only Sink window, created on the first successful Start and kept until
 * the Timer is destroyed. SetTimer with one fixed id on that window sends WM_TIMER to
 * Sink::OnTimer, which calls Timer::Tick, which runs the stored handler. Stop kills the system
 * timer but keeps the sink for later Starts.
 */
#include "window/Timer.h"

#include "window/Window.h"

namespace controls {
namespace {
constexpr UINT_PTR kTickTimer = 1;
}

class Timer::Sink : public Window {
  public:
    explicit Sink(Timer& owner) : owner_(owner) {}
    bool Create() {
        static const ClassSpec spec{L"QeshTimerSink"};
        return Window::Create({spec, 0, 0, L"", {}, HWND_MESSAGE});
    }

  protected:
    void OnTimer(UINT_PTR id) override {
        if (id == kTickTimer)
            owner_.Tick();
    }

  private:
    Timer& owner_;
};

Timer::Timer() = default;

Timer::~Timer() {
    Stop();
}

bool Timer::Start(UINT intervalMs, std::function<void()> onTick) {
    if (!onTick)
        return false;
    if (!sink_) {
        auto sink = std::make_unique<Sink>(*this);
        if (!sink->Create())
            return false;
        sink_ = std::move(sink);
    }
    // SetTimer with the same id on the same window replaces the earlier timer, so a restart never
    // adds a second stream of ticks. On failure the timer counts as stopped.
    if (!SetTimer(sink_->hwnd(), kTickTimer, intervalMs, nullptr)) {
        running_ = false;
        return false;
    }
    onTick_ = std::move(onTick);
    interval_ = intervalMs;
    running_ = true;
    return true;
}

void Timer::Stop() {
    if (sink_ && running_)
        KillTimer(sink_->hwnd(), kTickTimer);
    running_ = false;
}

// A WM_TIMER already queued when Stop ran still arrives; this check drops it.
void Timer::Tick() {
    if (!running_)
        return;
    // A copy: the handler may restart or stop this timer.
    if (auto handler = onTick_)
        handler();
}

}  // namespace controls
