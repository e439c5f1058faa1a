/*
 * Tests picture::Pipeline and PictureRequests. A Request is either answered at once from the
 * pipeline's cache, marked ready, or queued for the worker threads. A worker's result comes back
 * as a posted message, and the asker's callback then runs on the asking thread. PumpUntil handles
 * this thread's messages so those answers arrive, and Recorder keeps each answer with the thread
 * it came on. The tests cover failing files, askers destroyed or dropping their queue, the bounded
 * start-up wait and stop, requests prepared ahead, separate caches and a callback that throws.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "WindowTestSupport.h"
#include "DebugOutputMonitor.h"
#include "PicturePumping.h"
#include "TempDir.h"
#include "picture/Picture.h"
#include "picture/PictureCache.h"
#include "picture/PicturePipeline.h"

namespace {

using picture::Picture;
using picture::PictureRequests;
using testing_support::Fixture;
using testing_support::PumpUntil;

// One delivered answer: the tag, path and side given to Request, and the picture, which is empty
// when the file could not be decoded.
struct Arrival {
    std::uint64_t tag;
    std::wstring path;
    int side;
    std::optional<Picture> picture;
};

// An asker that records what arrives, and on which thread.
struct Recorder {
    // The callback captures this, so a Recorder must stay where it was built. arrived and threads
    // are declared before requests, so they are built before it and destroyed after it, and they
    // exist whenever requests can call back.
    explicit Recorder(picture::Pipeline& pipeline)
        : requests(std::make_unique<PictureRequests>(
              pipeline, [this](std::uint64_t tag, const std::wstring& path, int side, std::optional<Picture> picture) {
                  threads.push_back(GetCurrentThreadId());
                  arrived.push_back(Arrival{tag, path, side, std::move(picture)});
              })) {}
    std::vector<Arrival> arrived;
    std::vector<DWORD> threads;
    std::unique_ptr<PictureRequests> requests;
};

// A PNG of 16000 x 4000 grey pixels in 62 KB: the system decoder inflates it whole
// before it can scale it, seconds of work for one small file.
std::wstring SlowPicture() {
    return Fixture(L"slow-16000x4000.png").wstring();
}

class PicturePipeline : public ::testing::Test {
  protected:
    // Each test's own pipeline, with an empty cache.
    picture::Pipeline pipeline_;
};

TEST_F(PicturePipeline, AnUncachedPictureComesLaterOnTheAskingThreadAsTheFileDecodes) {
    const std::wstring path = Fixture(L"multi-size.ico").wstring();
    Recorder recorder{pipeline_};
    // The tag is only echoed back in the answer, so the asker can match the answer to its request.
    const auto lookup = recorder.requests->Request(7, path, 32);
    EXPECT_FALSE(lookup.ready) << "nothing is decoded on the asking thread";
    EXPECT_EQ(recorder.requests->Outstanding(), 1u);
    EXPECT_TRUE(recorder.arrived.empty()) << "answers come only through the thread's messages";
    // The answer is a posted message, so it arrives only once this thread's messages are handled.
    ASSERT_TRUE(PumpUntil([&] { return !recorder.arrived.empty(); }));
    ASSERT_EQ(recorder.arrived.size(), 1u);
    const Arrival& got = recorder.arrived.front();
    EXPECT_EQ(got.tag, 7u);
    EXPECT_EQ(got.path, path);
    EXPECT_EQ(got.side, 32);
    // The answer is delivered on the thread that asked, not on a worker.
    EXPECT_EQ(recorder.threads.front(), GetCurrentThreadId());
    EXPECT_EQ(recorder.requests->Outstanding(), 0u);
    // A direct decode on this thread is the reference that the worker's result must match pixel
    // for pixel.
    const auto direct = Picture::Load(path, 32);
    ASSERT_TRUE(got.picture && direct);
    EXPECT_EQ(got.picture->Size().cx, direct->Size().cx);
    EXPECT_EQ(got.picture->Pixels(), direct->Pixels()) << "the worker decodes as a direct load does";

    // Asked again, it is ready at once from the cache, without a decode.
    const std::size_t decodes = pipeline_.Cache().Decodes();
    const auto again = recorder.requests->Request(8, path, 32);
    EXPECT_TRUE(again.ready);
    ASSERT_TRUE(again.picture);
    EXPECT_EQ(again.picture->Pixels(), direct->Pixels());
    EXPECT_EQ(pipeline_.Cache().Decodes(), decodes);
}

TEST_F(PicturePipeline, ABadOrMissingFileArrivesAsNothingAndEmptyNamesAreAnsweredAtOnce) {
    testing_support::TempDir dir;
    const std::wstring bad = dir.Write(L"bad.png", std::string("not a picture at all")).wstring();
    Recorder recorder{pipeline_};
    // An unreadable file still needs a decode to be found out, so the request is not ready and its
    // empty answer comes later.
    EXPECT_FALSE(recorder.requests->Request(1, bad, 32).ready);
    ASSERT_TRUE(PumpUntil([&] { return recorder.arrived.size() == 1; }));
    EXPECT_FALSE(recorder.arrived.front().picture);

    // A missing file and an empty name are settled in the lookup itself: ready, with no picture.
    const auto missing = recorder.requests->Request(2, (dir.path() / L"missing.ico").wstring(), 32);
    EXPECT_TRUE(missing.ready) << "a file that is not there is told by the cache's look at it";
    EXPECT_FALSE(missing.picture);
    const auto empty = recorder.requests->Request(3, L"", 32);
    EXPECT_TRUE(empty.ready);
    EXPECT_FALSE(empty.picture);
}

TEST_F(PicturePipeline, AnAskerDestroyedBeforeItsPictureComesGetsNothingAndTheOthersGoOn) {
    // The counter lives in a shared_ptr copied into the callback, so it outlives gone and can
    // still be read after the block.
    auto calls = std::make_shared<int>(0);
    // Worker decodes are counted from here, so the wait below needs at least one more, the other
    // asker's decode.
    const std::size_t decodes = pipeline_.WorkerDecodes();
    {
        // This asker is destroyed at the end of the block, before any message is pumped, so its
        // answer cannot have been handed over yet.
        PictureRequests gone(pipeline_, [calls](std::uint64_t, const std::wstring&, int, std::optional<Picture>) { ++*calls; });
        EXPECT_FALSE(gone.Request(1, Fixture(L"plasma-400x240.jpg").wstring(), 48).ready);
    }
    Recorder other{pipeline_};
    EXPECT_FALSE(other.requests->Request(2, Fixture(L"half-white-green.png").wstring(), 16).ready);
    ASSERT_TRUE(PumpUntil([&] { return !other.arrived.empty(); }));
    // The first picture was either dropped unstarted or decoded and thrown away: never handed over.
    ASSERT_TRUE(PumpUntil([&] { return pipeline_.WorkerDecodes() >= decodes + 1; }));
    EXPECT_EQ(*calls, 0);
    EXPECT_TRUE(other.arrived.front().picture);
}

TEST_F(PicturePipeline, RequestsDroppedBeforeTheyStartAreNeverDecoded) {
    // Both workers busy with a slow picture each (two sizes, two cache entries), then a
    // queue of small ones that is dropped: only what had started is decoded and answered.
    Recorder recorder{pipeline_};
    // The two slow requests use different sides, so they are two cache entries and can occupy both
    // workers at once.
    const std::size_t decodes = pipeline_.WorkerDecodes();
    recorder.requests->Request(100, SlowPicture(), 48);
    recorder.requests->Request(101, SlowPicture(), 32);
    // The small requests below must queue behind decodes that have already started.
    ASSERT_TRUE(PumpUntil([this] { return pipeline_.DecodesUnderWay() == 2; })) << "both workers at work";
    const std::wstring small = Fixture(L"red-20x10.bmp").wstring();
    constexpr int kQueued = 20;
    // Sides 8 to 27 make each small request its own entry, so all twenty wait in the queue.
    for (int i = 0; i < kQueued; ++i) EXPECT_FALSE(recorder.requests->Request(static_cast<std::uint64_t>(i), small, 8 + i).ready);
    // DropWaiting removes this asker's requests that no worker has started; the two in progress
    // still count as outstanding.
    recorder.requests->DropWaiting();
    const std::size_t left = recorder.requests->Outstanding();
    EXPECT_EQ(left, 2u) << "the waiting requests are gone, the two under way stay";
    ASSERT_TRUE(PumpUntil([&] { return recorder.requests->Outstanding() == 0; }));
    EXPECT_EQ(recorder.arrived.size(), left);
    EXPECT_EQ(pipeline_.WorkerDecodes() - decodes, left) << "dropped requests cost no decode";
}

TEST_F(PicturePipeline, TheStartUpWaitEndsAtItsDeadlineAndTheLatePictureStillComes) {
    Recorder recorder{pipeline_};
    EXPECT_FALSE(recorder.requests->Request(1, SlowPicture(), 40).ready);
    EXPECT_FALSE(recorder.requests->Request(2, Fixture(L"blue-square.gif").wstring(), 40).ready);
    const auto start = std::chrono::steady_clock::now();
    // SettleShown waits until its deadline for the shown requests and returns false if some are
    // still being decoded then; 100 ms is far shorter than the slow decode.
    const bool settled = pipeline_.SettleShown(start + std::chrono::milliseconds(100));
    EXPECT_FALSE(settled) << "the slow picture is not decoded within the budget";
    // Both answers still come after the failed wait, through messages.
    ASSERT_TRUE(PumpUntil([&] { return recorder.arrived.size() == 2; }));
    // The slow picture shows nothing at last (over the pixel limit once the limits tighten) or its image.
    EXPECT_TRUE(pipeline_.SettleShown(std::chrono::steady_clock::now()));
}

TEST_F(PicturePipeline, TheStartUpWaitHandsOverWhatIsDecodedWithoutAMessageLoop) {
    Recorder recorder{pipeline_};
    EXPECT_FALSE(recorder.requests->Request(1, Fixture(L"blue-square.gif").wstring(), 16).ready);
    EXPECT_FALSE(recorder.requests->Request(2, Fixture(L"grey-32x16.jpg").wstring(), 16).ready);
    // The deadline is generous, and both small pictures decode well within it, so the wait returns
    // true.
    EXPECT_TRUE(pipeline_.SettleShown(std::chrono::steady_clock::now() + std::chrono::seconds(20)));
    // No PumpUntil ran, so the answers were delivered by SettleShown on this thread.
    EXPECT_EQ(recorder.arrived.size(), 2u) << "handed over by the wait itself, before any message is handled";
}

TEST_F(PicturePipeline, StoppingWaitsForADecodeOnlyWithinItsBoundAndLaterRequestsStillCome) {
    Recorder recorder{pipeline_};
    recorder.requests->Request(1, SlowPicture(), 20);
    // The slow decode must have started, so that StopWorkers has a running decode to wait on.
    ASSERT_TRUE(PumpUntil([this] { return pipeline_.DecodesUnderWay() == 1; }));
    // StopWorkers waits at most the bound given and returns false if a decode outlasts it.
    EXPECT_FALSE(pipeline_.StopWorkers(std::chrono::milliseconds(50))) << "the slow decode outlasts the bound";
    // New workers take later requests; the old one ends after its decode.
    EXPECT_FALSE(recorder.requests->Request(2, Fixture(L"red-20x10.bmp").wstring(), 10).ready);
    ASSERT_TRUE(PumpUntil([&] { return recorder.requests->Outstanding() == 0; }));
    EXPECT_EQ(recorder.arrived.size(), 2u);
    // With nothing left to decode, the workers are joined within the bound and the call returns
    // true.
    EXPECT_TRUE(pipeline_.StopWorkers(std::chrono::seconds(90))) << "idle workers are joined";
    // The one left running ends by itself after its decode.
    EXPECT_TRUE(PumpUntil([this] { return pipeline_.WorkerThreads() == 0; }));
}

TEST_F(PicturePipeline, PreparedPicturesGoToTheCacheOnlyAfterTheShownOnes) {
    Recorder recorder{pipeline_};
    // This asker has no callback and Ahead urgency, so Prepare only fills the cache and nothing is
    // delivered.
    PictureRequests ahead(pipeline_, nullptr, picture::Urgency::Ahead);
    const std::wstring path = Fixture(L"grey-32x16.jpg").wstring();
    ahead.Prepare(path, 24);
    // A prepared picture shows only in the cache, so the wait polls Find for the same path and
    // side.
    EXPECT_TRUE(PumpUntil([&] { return pipeline_.Cache().Find(path, 24).has_value(); }));
    const auto lookup = recorder.requests->Request(1, path, 24);
    EXPECT_TRUE(lookup.ready) << "prepared ahead, found in the cache";
    EXPECT_TRUE(lookup.picture);
}

// Two pipelines share nothing: what one decoded, the other's cache does not hold.
TEST_F(PicturePipeline, EachPipelineKeepsItsOwnCache) {
    // A second pipeline, with its own cache and workers, built empty.
    picture::Pipeline other;
    const std::wstring path = Fixture(L"blue-square.gif").wstring();
    Recorder recorder{pipeline_};
    EXPECT_FALSE(recorder.requests->Request(1, path, 16).ready);
    ASSERT_TRUE(PumpUntil([&] { return recorder.arrived.size() == 1; }));
    EXPECT_TRUE(pipeline_.Cache().Find(path, 16).has_value());
    EXPECT_FALSE(other.Cache().Find(path, 16).has_value());
    EXPECT_EQ(other.WorkerDecodes(), 0u);
    Recorder elsewhere{other};
    EXPECT_FALSE(elsewhere.requests->Request(2, path, 16).ready) << "decoded again by the other's workers";
    ASSERT_TRUE(PumpUntil([&] { return elsewhere.arrived.size() == 1; }));
    // The same picture costs the other pipeline a decode of its own.
    EXPECT_EQ(other.WorkerDecodes(), 1u);
}

// A callback that throws is stopped at the mailbox's boundary: the failure is reported
// like any window procedure's, and the mailbox goes on delivering.
TEST_F(PicturePipeline, ACallbackThatThrowsIsReportedAndTheMailboxGoesOn) {
    // Listens for debug output, which is where the thrown exception is reported.
    testing_support::DebugOutputMonitor viewer;
    ASSERT_TRUE(viewer.Listening());
    int thrown = 0;
    // Counts each call and throws from it; the throw escapes into the mailbox window's message
    // handling.
    PictureRequests throwing(pipeline_, [&thrown](std::uint64_t, const std::wstring&, int, std::optional<Picture>) {
        ++thrown;
        throw std::runtime_error("delivery failed");
    });
    EXPECT_FALSE(throwing.Request(1, Fixture(L"red-20x10.bmp").wstring(), 10).ready);
    ASSERT_TRUE(PumpUntil([&] { return thrown == 1; }));
    // Waits for a debug line from this process that names the mailbox's window class; the checks
    // below read that line.
    const std::wstring line = viewer.WaitFor(GetCurrentProcessId(), L"QeshPictureMailbox");
    EXPECT_NE(line.find(L"message WM_APP+80"), std::wstring::npos) << line;
    EXPECT_NE(line.find(L"exception: delivery failed"), std::wstring::npos) << line;

    // The mailbox is a message-only window found by its class, and it must still exist after the
    // throw.
    const HWND mailbox = FindWindowExW(HWND_MESSAGE, nullptr, L"QeshPictureMailbox", nullptr);
    ASSERT_NE(mailbox, nullptr);
    std::atomic<bool> asked{false}, answered{false};
    // A message sent from another thread is handled only when this thread retrieves messages.
    // SMTO_ABORTIFHUNG gives up early on a hung window, and 10 s is the longest wait.
    std::thread asker([&] {
        DWORD_PTR answer = 0;
        answered = SendMessageTimeoutW(mailbox, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 10000, &answer) != 0;
        asked = true;
    });
    // Pumping here lets the mailbox handle the sent WM_NULL; joining without pumping would leave
    // the message unhandled until the time-out.
    EXPECT_TRUE(PumpUntil([&] { return asked.load(); }));
    asker.join();
    EXPECT_TRUE(answered) << "the mailbox answers";
    Recorder recorder{pipeline_};
    EXPECT_FALSE(recorder.requests->Request(2, Fixture(L"blue-square.gif").wstring(), 16).ready);
    ASSERT_TRUE(PumpUntil([&] { return recorder.arrived.size() == 1; })) << "later results still come";
    EXPECT_TRUE(recorder.arrived.front().picture);
    // The throwing callback was not called again; the later answer went to recorder.
    EXPECT_EQ(thrown, 1);
}

}  // namespace
