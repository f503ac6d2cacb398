// The workers take each job by its generation number and report back.
// Between jobs a worker sleeps on a condition variable: a core that waits for
// work is left to the rest of the machine (the sound mixer, the window
// system, other programs) rather than spun on. The caller, which has done its
// own part by then, watches the count of unfinished parts for a short while
// before it sleeps: the others finish at about the same time. The pool is made on first use and never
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

// How long the caller watches for its parts to finish before it sleeps.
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
    // Chunked jobs (chunks above 0): the chunks are claimed one at a time
    // from `claims`, whose high half is the job's generation (a thread that
    // comes late to a finished job cannot claim from the next) and whose low
    // half is the next chunk; `pending` then counts unfinished chunks.
    int32_t chunk = 0;
    int32_t chunks = 0;
    std::atomic<uint64_t> claims{0};
    int32_t workers = 0;
    pid_t owner = 0;
    // The pool a forked child's parent left behind, kept reachable.
    Pool *abandoned = nullptr;
};

}  // namespace

static Pool *pool = nullptr;
static int32_t parts_limit = 0;

// The job started in the background, until the calling thread finishes it.
struct BackgroundJob
{
    Pool *pool = nullptr;  // none in the background
    uint64_t generation = 0;
    void (*job)(int32_t, int32_t, int32_t, void *) = nullptr;
    void *context = nullptr;
    int32_t count = 0;
    int32_t chunk = 0;
    int32_t chunks = 0;
};
static BackgroundJob background;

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

// The last of a job's parts or chunks tells a sleeping caller.
static void FinishOne(Pool *p)
{
    if (p->pending.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    std::unique_lock<std::mutex> hold(p->lock);
    const bool wake = p->caller_sleeps;
    hold.unlock();
    if (wake)
        p->finished.notify_one();
}

// Claims and runs chunks of the job of `generation` until none is left.
static void RunChunks(Pool *p, uint64_t generation, void (*job)(int32_t, int32_t, int32_t, void *), void *context,
                      int32_t count, int32_t chunk, int32_t chunks, int32_t part, bool caller)
{
    const uint64_t tag = generation & 0xFFFFFFFFu;
    for (;;)
    {
        uint64_t claim = p->claims.load(std::memory_order_acquire);
        do
        {
            if (claim >> 32 != tag || int32_t(claim & 0xFFFFFFFFu) >= chunks)
                return;
        } while (!p->claims.compare_exchange_weak(claim, claim + 1, std::memory_order_acq_rel));
        const int32_t begin = int32_t(claim & 0xFFFFFFFFu) * chunk;
        const int32_t end = count - begin < chunk ? count : begin + chunk;
        job(begin, end, part, context);
        if (caller)
            p->pending.fetch_sub(1, std::memory_order_acq_rel);
        else
            FinishOne(p);
    }
}

// A worker starts at the generation current when it was made: the job that
// generation names is finished and not its to do.
static void WorkerLoop(Pool *p, int32_t part, uint64_t seen)
{
    for (;;)
    {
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
        if (p->chunks > 0)
        {
            const int32_t count = p->count, chunk = p->chunk, chunks = p->chunks;
            hold.unlock();
            RunChunks(p, seen, job, context, count, chunk, chunks, part, false);
            continue;
        }
        int32_t begin, end;
        RangeOf(p->count, p->parts, part, &begin, &end);
        hold.unlock();
        job(begin, end, part, context);
        FinishOne(p);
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

// The parts a job of `count` may use, the workers made for them.
static int32_t PartsFor(int32_t count, int32_t min_per_part)
{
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
    return parts;
}

// Publishes the job as the next generation and wakes the sleeping workers.
static uint64_t StartJob(Pool *p, void (*job)(int32_t, int32_t, int32_t, void *), void *context, int32_t count,
                         int32_t parts, int32_t chunk, int32_t chunks, int32_t pending)
{
    bool wake;
    uint64_t generation;
    {
        std::lock_guard<std::mutex> hold(p->lock);
        p->job = job;
        p->context = context;
        p->count = count;
        p->parts = parts;
        p->chunk = chunk;
        p->chunks = chunks;
        p->pending.store(pending, std::memory_order_relaxed);
        generation = p->generation.load(std::memory_order_relaxed) + 1;
        p->claims.store((generation & 0xFFFFFFFFu) << 32, std::memory_order_relaxed);
        p->generation.store(generation, std::memory_order_release);
        wake = p->sleepers > 0;
    }
    if (wake)
        p->start.notify_all();
    return generation;
}

static void WaitForJob(Pool *p)
{
    const auto done = [p] { return p->pending.load(std::memory_order_acquire) == 0; };
    if (Watch(done))
        return;
    std::unique_lock<std::mutex> hold(p->lock);
    p->caller_sleeps = true;
    p->finished.wait(hold, done);
    p->caller_sleeps = false;
}

void I_FinishBackgroundChunks()
{
    Pool *p = background.pool;
    if (p == nullptr)
        return;
    background.pool = nullptr;
    // A forked child inherits the record but none of the threads, and its
    // parent's job is not its to finish.
    if (p != pool || p->owner != getpid())
        return;
    RunChunks(p, background.generation, background.job, background.context, background.count, background.chunk,
              background.chunks, 0, true);
    WaitForJob(p);
}

bool I_BackgroundChunksDone()
{
    const Pool *p = background.pool;
    return p == nullptr || p->pending.load(std::memory_order_acquire) == 0;
}

bool I_StartChunksInBackground(int32_t count, int32_t chunk,
                               void (*job)(int32_t begin, int32_t end, int32_t part, void *context), void *context)
{
    I_FinishBackgroundChunks();
    if (count <= 0)
        return false;
    if (chunk < 1)
        chunk = 1;
    const int32_t chunks = (count + chunk - 1) / chunk;
    // The calling thread takes no chunk until it finishes the job, so the
    // job has the workers of a whole frame job, however few its chunks.
    const int32_t parts = PartsFor(kMaxFrameParts, 1);
    if (parts <= 1)
        return false;
    Pool *p = pool;
    background.pool = p;
    background.generation = StartJob(p, job, context, count, parts, chunk, chunks, chunks);
    background.job = job;
    background.context = context;
    background.count = count;
    background.chunk = chunk;
    background.chunks = chunks;
    return true;
}

void I_RunInChunks(int32_t count, int32_t chunk,
                   void (*job)(int32_t begin, int32_t end, int32_t part, void *context), void *context)
{
    I_FinishBackgroundChunks();
    if (count <= 0)
        return;
    if (chunk < 1)
        chunk = 1;
    const int32_t chunks = (count + chunk - 1) / chunk;
    const int32_t parts = PartsFor(chunks, 1);
    if (parts <= 1)
    {
        job(0, count, 0, context);
        return;
    }
    Pool *p = pool;
    const uint64_t generation = StartJob(p, job, context, count, parts, chunk, chunks, chunks);
    RunChunks(p, generation, job, context, count, chunk, chunks, 0, true);
    WaitForJob(p);
}

void I_RunInParts(int32_t count, int32_t min_per_part,
                  void (*job)(int32_t begin, int32_t end, int32_t part, void *context), void *context)
{
    I_FinishBackgroundChunks();
    if (count <= 0)
        return;
    const int32_t parts = PartsFor(count, min_per_part);
    if (parts <= 1)
    {
        job(0, count, 0, context);
        return;
    }

    Pool *p = pool;
    StartJob(p, job, context, count, parts, 0, 0, parts - 1);
    int32_t begin, end;
    RangeOf(count, parts, 0, &begin, &end);
    job(begin, end, 0, context);
    WaitForJob(p);
}
