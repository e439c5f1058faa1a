// Pictures decoded off the window's thread. A window asks for a file at the size it draws
// it and goes on at once; a small pool of worker threads decodes (through the pipeline's
// cache, so a picture is decoded once) and the result comes back to the asking thread by
// a posted message, where the asker's callback takes it. No window procedure waits on a
// decode: a picture whose file is slow or hostile only stays away longer.
#pragma once

#include <windows.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "picture/Picture.h"

namespace picture {

// Enough for every picture of a few dozen categories at two sizes (about 4 KiB each at
// 96 DPI), small next to the program's own footprint.
inline constexpr std::size_t kProgramCacheCapacity = 512;

// Posted to the asking thread's mailbox window when results wait there.
inline constexpr UINT kWmPicturesReady = WM_APP + 0x50;

// Which queue a request waits in: the pictures on screen before those only made ready
// for later (the categories beside the one shown).
enum class Urgency { Shown, Ahead };

// The answer to a request, straight from the cache when it already held the picture.
struct Lookup {
    bool ready = false;                // false: asked for; the callback brings it later
    std::optional<Picture> picture;    // when ready: the picture, or nothing for a bad file
};

class PictureCache;
class PipelineState;

// The decoding workers, the cache they decode through and the mailboxes they post the
// results to. The program makes one at its start and hands it to every window that asks
// for pictures; a test makes its own.
class Pipeline {
  public:
    explicit Pipeline(std::size_t cacheCapacity = kProgramCacheCapacity);
    // Stops the workers and waits for a decode under way, however long: the program ends
    // through StopWorkers instead, which does not wait past its bound.
    ~Pipeline();
    Pipeline(const Pipeline&) = delete;
    Pipeline& operator=(const Pipeline&) = delete;

    PictureCache& Cache();

    // The start-up's wait: returns once every Shown request of this thread is decoded or
    // when the deadline passes, whichever comes first, and hands the results that are in
    // to their callbacks at once (the first paint draws them). True when nothing is left.
    bool SettleShown(std::chrono::steady_clock::time_point deadline);
    // Hands this thread's waiting results to their callbacks now (tests, and the settle).
    void DeliverReady();
    // Stops the workers: drops what waits and joins them, waiting at most `bound` for a
    // decode under way. False when a worker was still decoding then (it ends after its
    // decode). Called at the end of the program; a later request starts new workers.
    bool StopWorkers(std::chrono::milliseconds bound);

    // Decodes under way on the workers now (tests).
    std::size_t DecodesUnderWay() const;
    // Requests of every asker of this thread not yet handed over (tests wait for none).
    std::size_t OutstandingOnThisThread() const;
    // Decodes finished by the workers so far, and the worker threads running (tests).
    std::size_t WorkerDecodes() const;
    std::size_t WorkerThreads() const;

  private:
    friend class PictureRequests;
    std::unique_ptr<PipelineState> state_;
};

// One asker's requests, made and answered on the thread that created it. Destroying it
// (with its window) drops whatever it still waits for: a result that comes after is
// thrown away, never handed to a callback of an object that is gone.
class PictureRequests {
  public:
    // tag: the asker's own mark for what the picture is for (a button, a row).
    using Arrived =
        std::function<void(std::uint64_t tag, const std::wstring& path, int side, std::optional<Picture> picture)>;

    PictureRequests(Pipeline& pipeline, Arrived arrived, Urgency urgency = Urgency::Shown);
    ~PictureRequests();
    PictureRequests(const PictureRequests&) = delete;
    PictureRequests& operator=(const PictureRequests&) = delete;

    // The picture of path at most side pixels a side: ready at once when the cache holds
    // it unchanged, otherwise queued for a worker and answered through the callback. An
    // empty path or no room is ready at once with nothing.
    Lookup Request(std::uint64_t tag, const std::wstring& path, int side);
    // Like Request, for the cache only: queued unless held, never answered.
    void Prepare(const std::wstring& path, int side);
    // Drops every request of this asker that no worker has started (those started are
    // answered; the asker checks that it still wants them).
    void DropWaiting();
    // Requests asked and not yet handed to the callback (those for the cache only: not
    // yet decoded).
    std::size_t Outstanding() const;

  private:
    friend class PipelineState;
    PipelineState& state_;
    std::uint64_t id_;
    Arrived arrived_;
};

}  // namespace picture
