// The workers wait on a condition variable for a job's generation number,
// take their range and report back. The pool is made on first use and never
// torn down: the threads sleep through exit, and its state lives on the heap
// so no destructor runs under a sleeping worker. A forked child has none of
// its parent's threads, so a pool made by another process is abandoned and
// a fresh one started.
#include "display/frame_workers.h"

#include <unistd.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

struct Pool
{
    std::mutex lock;
    std::condition_variable start;
    std::condition_variable finished;
    uint64_t generation = 0;
    int32_t pending = 0;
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

// A worker starts at the generation current when it was made: the job that
// generation names is finished and not its to do.
static void WorkerLoop(Pool *p, int32_t part, uint64_t seen)
{
    for (;;)
    {
        std::unique_lock<std::mutex> hold(p->lock);
        p->start.wait(hold, [&] { return p->generation != seen; });
        seen = p->generation;
        if (part >= p->parts)
            continue;
        auto *job = p->job;
        void *context = p->context;
        int32_t begin, end;
        RangeOf(p->count, p->parts, part, &begin, &end);
        hold.unlock();
        job(begin, end, part, context);
        hold.lock();
        if (--p->pending == 0)
            p->finished.notify_one();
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
            std::thread(WorkerLoop, pool, pool->workers + 1, pool->generation).detach();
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
    {
        std::lock_guard<std::mutex> hold(p->lock);
        p->job = job;
        p->context = context;
        p->count = count;
        p->parts = parts;
        p->pending = parts - 1;
        ++p->generation;
    }
    p->start.notify_all();
    int32_t begin, end;
    RangeOf(count, parts, 0, &begin, &end);
    job(begin, end, 0, context);
    std::unique_lock<std::mutex> hold(p->lock);
    p->finished.wait(hold, [&] { return p->pending == 0; });
}
