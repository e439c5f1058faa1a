#include "picture/PicturePipeline.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "picture/PictureCache.h"
#include "platform/Com.h"
#include "platform/FailureReport.h"

namespace picture {
namespace {

// Two workers: one hostile file keeps one busy while the other goes on with the rest;
// more would only compete with the window's thread for the processor.
constexpr std::size_t kWorkerCount = 2;

constexpr wchar_t kMailboxClass[] = L"QeshPictureMailbox";

struct Job {
    std::uint64_t client = 0;
    std::uint64_t tag = 0;
    std::wstring path;
    int side = 0;
    bool answer = true;  // false: only for the cache
};

struct Done {
    std::uint64_t tag;
    std::wstring path;
    int side;
    std::optional<Picture> picture;
};

struct Client {
    PictureRequests* owner;
    DWORD thread;
    HWND mailbox;
    Urgency urgency;
    std::size_t outstanding = 0;  // asked, not yet handed over (or, for the cache only, decoded)
    std::size_t undecoded = 0;    // asked, not yet decoded (queued or under way)
    std::vector<Done> outbox;
};

// A thread's message-only window that the workers post to, and how many askers of the
// pipeline on that thread use it.
struct Mailbox {
    HWND window = nullptr;
    std::size_t askers = 0;
};

LRESULT CALLBACK MailboxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept;

HWND CreateMailbox(PipelineState* state) {
    static const ATOM registered = [] {
        WNDCLASSEXW wc{sizeof(wc)};
        wc.lpfnWndProc = MailboxProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = kMailboxClass;
        return RegisterClassExW(&wc);
    }();
    (void)registered;
    const HWND window = CreateWindowExW(0, kMailboxClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                        GetModuleHandleW(nullptr), nullptr);
    if (window)
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state));
    return window;
}

}  // namespace

class PipelineState {
  public:
    explicit PipelineState(std::size_t cacheCapacity) : cache_(cacheCapacity) {}
    // Joins the workers, waiting for a decode under way however long it takes: a worker
    // must not outlive what it uses.
    ~PipelineState() {
        Stop(std::chrono::milliseconds(0));
        for (std::thread& worker : leftWorkers_) worker.join();
    }

    PictureCache& Cache() { return cache_; }

    std::uint64_t Register(PictureRequests* owner, Urgency urgency) {
        const DWORD thread = GetCurrentThreadId();
        HWND mailbox = nullptr;
        {
            std::lock_guard hold(lock_);
            if (const auto found = mailboxes_.find(thread); found != mailboxes_.end()) {
                ++found->second.askers;
                mailbox = found->second.window;
            }
        }
        // Made outside the lock: creating a window sends it messages.
        if (!mailbox) {
            mailbox = CreateMailbox(this);
            std::lock_guard hold(lock_);
            mailboxes_[thread] = Mailbox{mailbox, 1};
        }
        std::lock_guard hold(lock_);
        const std::uint64_t id = ++lastClient_;
        clients_.emplace(id, Client{owner, thread, mailbox, urgency});
        return id;
    }

    void Unregister(std::uint64_t id) {
        HWND emptied = nullptr;
        {
            std::lock_guard hold(lock_);
            DropQueued(id);
            clients_.erase(id);
            const auto mailbox = mailboxes_.find(GetCurrentThreadId());
            if (mailbox != mailboxes_.end() && --mailbox->second.askers == 0) {
                emptied = mailbox->second.window;
                mailboxes_.erase(mailbox);
            }
            settled_.notify_all();
        }
        // The last asker of this thread went: a result posted after is dropped with it.
        if (emptied)
            DestroyWindow(emptied);
    }

    void Enqueue(std::uint64_t id, Job job) {
        {
            std::lock_guard hold(lock_);
            const auto client = clients_.find(id);
            if (client == clients_.end())
                return;
            ++client->second.outstanding;
            ++client->second.undecoded;
            (client->second.urgency == Urgency::Shown ? shown_ : ahead_).push_back(std::move(job));
            StartWorkers();
        }
        work_.notify_one();
    }

    void DropWaiting(std::uint64_t id) {
        std::lock_guard hold(lock_);
        DropQueued(id);
        settled_.notify_all();
    }

    std::size_t Outstanding(std::uint64_t id) const {
        std::lock_guard hold(lock_);
        const auto client = clients_.find(id);
        return client == clients_.end() ? 0 : client->second.outstanding;
    }

    bool Settle(std::chrono::steady_clock::time_point deadline) {
        const DWORD thread = GetCurrentThreadId();
        bool settled = false;
        {
            std::unique_lock hold(lock_);
            settled = settled_.wait_until(hold, deadline, [&] { return UndecodedShown(thread) == 0; });
        }
        Deliver();
        return settled;
    }

    // Hands the results of this thread's askers to their callbacks. Each asker is looked
    // up afresh: a callback may destroy another asker (or itself) meanwhile.
    void Deliver() {
        const DWORD thread = GetCurrentThreadId();
        std::vector<std::uint64_t> ids;
        {
            std::lock_guard hold(lock_);
            for (const auto& [id, client] : clients_)
                if (client.thread == thread && !client.outbox.empty())
                    ids.push_back(id);
        }
        std::sort(ids.begin(), ids.end());
        for (const std::uint64_t id : ids) {
            std::vector<Done> done;
            PictureRequests* owner = nullptr;
            {
                std::lock_guard hold(lock_);
                const auto client = clients_.find(id);
                if (client == clients_.end())
                    continue;
                done.swap(client->second.outbox);
                client->second.outstanding -= std::min(client->second.outstanding, done.size());
                owner = client->second.owner;
            }
            for (Done& result : done) {
                {
                    std::lock_guard hold(lock_);
                    if (!clients_.contains(id))
                        break;
                }
                if (owner->arrived_)
                    owner->arrived_(result.tag, result.path, result.side, std::move(result.picture));
            }
        }
    }

    bool Stop(std::chrono::milliseconds bound) {
        {
            std::lock_guard hold(lock_);
            if (workers_.empty())
                return true;
            ++generation_;
            for (auto* queue : {&shown_, &ahead_}) {
                for (const Job& job : *queue) Forget(job);
                queue->clear();
            }
        }
        work_.notify_all();
        std::unique_lock hold(lock_);
        // A decode under way is not cut short; waited for within the bound only.
        const std::uint64_t stopped = generation_ - 1;
        const bool ended = settled_.wait_for(hold, bound, [&] { return !live_.contains(stopped); });
        std::vector<std::thread> workers = std::move(workers_);
        workers_.clear();
        hold.unlock();
        for (std::thread& worker : workers) {
            if (ended)
                worker.join();
            else
                leftWorkers_.push_back(std::move(worker));  // joined when the pipeline goes
        }
        return ended;
    }

    std::size_t OutstandingOn(DWORD thread) const {
        std::lock_guard hold(lock_);
        std::size_t count = 0;
        for (const auto& [id, client] : clients_)
            if (client.thread == thread)
                count += client.outstanding;
        return count;
    }

    std::size_t Decodes() const {
        std::lock_guard hold(lock_);
        return decodes_;
    }
    std::size_t UnderWay() const {
        std::lock_guard hold(lock_);
        return underWay_;
    }
    std::size_t Threads() const {
        std::lock_guard hold(lock_);
        std::size_t count = 0;
        for (const auto& [generation, live] : live_) count += live;
        return count;
    }

  private:
    // Under the lock.
    void StartWorkers() {
        if (!workers_.empty())
            return;
        for (std::size_t i = 0; i < kWorkerCount; ++i) {
            ++live_[generation_];
            workers_.emplace_back([this, generation = generation_] { Work(generation); });
        }
    }

    // Under the lock: a job taken off the queues without a decode.
    void Forget(const Job& job) {
        const auto client = clients_.find(job.client);
        if (client == clients_.end())
            return;
        if (client->second.outstanding)
            --client->second.outstanding;
        if (client->second.undecoded)
            --client->second.undecoded;
    }

    // Under the lock.
    void DropQueued(std::uint64_t id) {
        for (auto* queue : {&shown_, &ahead_}) {
            const auto dropped = std::stable_partition(queue->begin(), queue->end(),
                                                       [id](const Job& job) { return job.client != id; });
            for (auto job = dropped; job != queue->end(); ++job) Forget(*job);
            queue->erase(dropped, queue->end());
        }
    }

    // Under the lock.
    std::size_t UndecodedShown(DWORD thread) const {
        std::size_t count = 0;
        for (const auto& [id, client] : clients_)
            if (client.thread == thread && client.urgency == Urgency::Shown)
                count += client.undecoded;
        return count;
    }

    // Runs until StopWorkers: a worker of an earlier generation ends when it looks next.
    void Work(std::uint64_t generation) {
        // Every decoding thread enters COM where it starts; the imaging component's objects
        // made here stay in this thread's own apartment.
        const platform::ComApartment apartment(COINIT_MULTITHREADED);
        std::unique_lock hold(lock_);
        for (;;) {
            work_.wait(hold, [&] { return generation_ != generation || !shown_.empty() || !ahead_.empty(); });
            if (generation_ != generation)
                break;
            auto& queue = shown_.empty() ? ahead_ : shown_;
            Job job = std::move(queue.front());
            queue.pop_front();
            ++underWay_;
            hold.unlock();
            std::optional<Picture> picture = cache_.Load(job.path, job.side);
            hold.lock();
            --underWay_;
            ++decodes_;
            const auto client = clients_.find(job.client);
            if (client != clients_.end()) {
                Client& asker = client->second;
                if (asker.undecoded)
                    --asker.undecoded;
                if (!job.answer && asker.outstanding)
                    --asker.outstanding;
                if (job.answer) {
                    const bool first = asker.outbox.empty();
                    asker.outbox.push_back(Done{job.tag, std::move(job.path), job.side, std::move(picture)});
                    // One message for all results waiting: the window is not flooded.
                    if (first)
                        PostMessageW(asker.mailbox, kWmPicturesReady, 0, 0);
                }
            }
            settled_.notify_all();
        }
        if (--live_[generation] == 0)
            live_.erase(generation);
        settled_.notify_all();
    }

    PictureCache cache_;
    mutable std::mutex lock_;
    std::condition_variable work_, settled_;
    std::unordered_map<DWORD, Mailbox> mailboxes_;  // by asking thread
    std::vector<std::thread> leftWorkers_;          // still decoding when they were stopped
    std::deque<Job> shown_, ahead_;
    std::unordered_map<std::uint64_t, Client> clients_;
    std::vector<std::thread> workers_;
    std::uint64_t lastClient_ = 0;
    // Worker threads alive, by the generation that started them.
    std::map<std::uint64_t, std::size_t> live_;
    std::size_t decodes_ = 0;
    std::size_t underWay_ = 0;
    std::uint64_t generation_ = 0;
};

namespace {

// Every delivery, and the askers' callbacks it runs, inside the one boundary: what throws
// is reported and the mailbox goes on.
LRESULT CALLBACK MailboxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    return platform::Guarded(
        window, message,
        [&]() -> LRESULT {
            if (message == kWmPicturesReady) {
                if (auto* state = reinterpret_cast<PipelineState*>(GetWindowLongPtrW(window, GWLP_USERDATA)))
                    state->Deliver();
                return 0;
            }
            return DefWindowProcW(window, message, wParam, lParam);
        },
        [] { return LRESULT{0}; });
}

}  // namespace

Pipeline::Pipeline(std::size_t cacheCapacity) : state_(std::make_unique<PipelineState>(cacheCapacity)) {}

Pipeline::~Pipeline() = default;

PictureCache& Pipeline::Cache() {
    return state_->Cache();
}

bool Pipeline::SettleShown(std::chrono::steady_clock::time_point deadline) {
    return state_->Settle(deadline);
}

void Pipeline::DeliverReady() {
    state_->Deliver();
}

bool Pipeline::StopWorkers(std::chrono::milliseconds bound) {
    return state_->Stop(bound);
}

std::size_t Pipeline::DecodesUnderWay() const {
    return state_->UnderWay();
}

std::size_t Pipeline::OutstandingOnThisThread() const {
    return state_->OutstandingOn(GetCurrentThreadId());
}

std::size_t Pipeline::WorkerDecodes() const {
    return state_->Decodes();
}

std::size_t Pipeline::WorkerThreads() const {
    return state_->Threads();
}

PictureRequests::PictureRequests(Pipeline& pipeline, Arrived arrived, Urgency urgency)
    : state_(*pipeline.state_), id_(state_.Register(this, urgency)), arrived_(std::move(arrived)) {}

PictureRequests::~PictureRequests() {
    state_.Unregister(id_);
}

Lookup PictureRequests::Request(std::uint64_t tag, const std::wstring& path, int side) {
    if (path.empty() || side < 1)
        return Lookup{true, std::nullopt};
    if (auto held = state_.Cache().Find(path, side))
        return Lookup{true, std::move(*held)};
    state_.Enqueue(id_, Job{id_, tag, path, side, true});
    return Lookup{};
}

void PictureRequests::Prepare(const std::wstring& path, int side) {
    if (path.empty() || side < 1 || state_.Cache().Find(path, side))
        return;
    state_.Enqueue(id_, Job{id_, 0, path, side, false});
}

void PictureRequests::DropWaiting() {
    state_.DropWaiting(id_);
}

std::size_t PictureRequests::Outstanding() const {
    return state_.Outstanding(id_);
}

}  // namespace picture
