// The workers take each job by its generation number and report back. A
// worker that has just finished watches for the next job for a short while
// before it sleeps on a condition variable: a frame runs several jobs in a
// row, and waking a sleeping thread costs tens of microseconds, a tenth of a
// job at the top resolution. The caller likewise watches the count of
// unfinished parts before it sleeps. The pool is made on first use and never
// torn down: the threads sleep through exit, and its state lives on the heap
// so no destructor runs under a sleeping worker. A forked child has none of
// its parent's threads, so a pool made by another process is abandoned and
// a fresh one started.
#include "display/frame_workers.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// How long a thread watches for the next job, or for its parts to finish,
// before it sleeps.
constexpr std::chrono::microseconds kWatchTime{200};

struct Pool
{
    // The job's fields, `sleepers` and the waits on the condition variables
    // are under `lock`; a new generation is stored under it too, so a thread
    // that checks the generation under the lock before it sleeps cannot
    // miss one.
    std::mutex lock;
    std::condition_variable start;
    std::condition_variable finished;
    std::atomic<uint64_t> generation{0};
    std::atomic<int32_t> pending{0};
    int32_t sleepers = 0;
    bool caller_sleeps = false;
    // The job of the current generation.
    void (*job)(int32_t, int32_t, int32_t, void *) = nullptr;
    void *context = nullptr;
    int32_t count = 0;
    int32_t parts = 1;
    int32_t workers = 0;
    pid_t owner = 0;
    // The pool a forked child's parent left behind, kept reachable.
    Pool *abandoned = nullptr;
};

}  // namespace

static Pool *pool = nullptr;
static int32_t parts_limit = 0;

static void RangeOf(int32_t count, int32_t parts, int32_t part, int32_t *begin, int32_t *end)
{
    *begin = int32_t(int64_t(count) * part / parts);
    *end = int32_t(int64_t(count) * (part + 1) / parts);
}

static inline void Pause()
{
#if defined(__SSE2__)
    _mm_pause();
#endif
}

// Watches `done` for kWatchTime; false if it did not come true.
template <typename Done>
static bool Watch(Done done)
{
    const auto until = std::chrono::steady_clock::now() + kWatchTime;
    for (;;)
    {
        for (int i = 0; i < 64; ++i)
        {
            if (done())
                return true;
            Pause();
        }
        if (std::chrono::steady_clock::now() >= until)
            return false;
    }
}

// A worker starts at the generation current when it was made: the job that
// generation names is finished and not its to do.
static void WorkerLoop(Pool *p, int32_t part, uint64_t seen)
{
    for (;;)
    {
        Watch([&] { return p->generation.load(std::memory_order_acquire) != seen; });
        std::unique_lock<std::mutex> hold(p->lock);
        if (p->generation.load(std::memory_order_relaxed) == seen)
        {
            ++p->sleepers;
            p->start.wait(hold, [&] { return p->generation.load(std::memory_order_relaxed) != seen; });
            --p->sleepers;
        }
        seen = p->generation.load(std::memory_order_relaxed);
        if (part >= p->parts)
            continue;
        auto *job = p->job;
        void *context = p->context;
        int32_t begin, end;
        RangeOf(p->count, p->parts, part, &begin, &end);
        hold.unlock();
        job(begin, end, part, context);
        if (p->pending.fetch_sub(1, std::memory_order_acq_rel) == 1)
        {
            hold.lock();
            const bool wake = p->caller_sleeps;
            hold.unlock();
            if (wake)
                p->finished.notify_one();
        }
    }
}

// Asked once: the C library reads the count of processors from a file.
static int32_t DefaultParts()
{
    static const int32_t parts = [] {
        const unsigned cores = std::thread::hardware_concurrency();
        // Half the cores at most: the sound mixer, the window system and
        // other programs keep theirs.
        const int32_t usable = cores < 2 ? 1 : int32_t(cores / 2);
        return usable < kMaxFrameParts ? usable : kMaxFrameParts;
    }();
    return parts;
}

int32_t I_FrameParts()
{
    const int32_t parts = DefaultParts();
    return parts_limit > 0 && parts_limit < parts ? parts_limit : parts;
}

void I_LimitFrameParts(int32_t parts)
{
    parts_limit = parts < 0 ? 0 : parts;
}

static Pool *PoolWithWorkers(int32_t workers)
{
    const pid_t self = getpid();
    if (pool == nullptr || pool->owner != self)
    {
        Pool *fresh = new Pool;
        fresh->owner = self;
        fresh->abandoned = pool;
        pool = fresh;
    }
    while (pool->workers < workers)
    {
        try
        {
            std::thread(WorkerLoop, pool, pool->workers + 1, pool->generation.load()).detach();
        }
        catch (const std::system_error &)
        {
            break;
        }
        ++pool->workers;
    }
    return pool;
}

void I_RunInParts(int32_t count, int32_t min_per_part,
                  void (*job)(int32_t begin, int32_t end, int32_t part, void *context), void *context)
{
    if (count <= 0)
        return;
    int32_t parts = I_FrameParts();
    if (min_per_part > 0 && count / min_per_part < parts)
        parts = count / min_per_part;
    if (count < parts)
        parts = count;
    if (parts > 1)
    {
        Pool *p = PoolWithWorkers(parts - 1);
        if (p->workers < parts - 1)
            parts = p->workers + 1;
    }
    if (parts <= 1)
    {
        job(0, count, 0, context);
        return;
    }

    Pool *p = pool;
    bool wake;
    {
        std::lock_guard<std::mutex> hold(p->lock);
        p->job = job;
        p->context = context;
        p->count = count;
        p->parts = parts;
        p->pending.store(parts - 1, std::memory_order_relaxed);
        p->generation.fetch_add(1, std::memory_order_release);
        wake = p->sleepers > 0;
    }
    if (wake)
        p->start.notify_all();
    int32_t begin, end;
    RangeOf(count, parts, 0, &begin, &end);
    job(begin, end, 0, context);
    const auto done = [p] { return p->pending.load(std::memory_order_acquire) == 0; };
    if (Watch(done))
        return;
    std::unique_lock<std::mutex> hold(p->lock);
    p->caller_sleeps = true;
    p->finished.wait(hold, done);
    p->caller_sleeps = false;
}
