// Opening a large archive (3,000 lumps, 30 MB) and looking lumps up by name.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/args.h"
#include "support/run_program.h"
#include "support/wad_builder.h"
#include "w_wad/archive.h"
#include "w_wad/lump_directory.h"
#include "core/zone.h"

// Times adding a generated archive and building the name hash table, with and without the -mmap
// argument, and then single lookups by name. The archive is written once and shared by the runs,
// and Setup prepares the arguments and the zone before any of them opens it.
constexpr int kLumps = 3000;
constexpr size_t kLumpBytes = 10000;

static std::string LumpName(int i)
{
    char name[9];
    // Three letters and five digits fill the eight characters of a lump name, as in LMP00007; the
    // ninth byte is the terminator.
    snprintf(name, sizeof(name), "LMP%05d", i);
    return name;
}

static const std::string &BigArchive()
{
    static fixture::TempDir dir;
    static std::string path;
    // An empty path means the archive has not been written yet.
    if (path.empty())
    {
        fixture::WadBuilder builder;
        for (int i = 0; i < kLumps; ++i)
            builder.Add(LumpName(i), fixture::Bytes(kLumpBytes, uint8_t(i)));
        path = builder.WriteTo(dir.File("big.wad"));
    }
    return path;
}

static void Setup()
{
    static bool done = false;
    if (!done)
    {
        fixture::SetArgs({"wad_bench", "-mb", "256"});
        Z_Init();
        done = true;
    }
}

static void BM_OpenArchive(benchmark::State &state)
{
    Setup();
    const std::string &path = BigArchive();
    for (auto _ : state)
    {
        WadFile *wad = W_AddArchive(path.c_str());
        W_BuildHashTable();
        benchmark::DoNotOptimize(wad);
    }
}
BENCHMARK(BM_OpenArchive)->Unit(benchmark::kMillisecond)->Iterations(20);

static void BM_OpenArchiveMapped(benchmark::State &state)
{
    Setup();
    const std::string &path = BigArchive();
    // Must follow Setup, whose first call sets arguments without -mmap.
    fixture::SetArgs({"wad_bench", "-mmap"});
    for (auto _ : state)
    {
        WadFile *wad = W_AddArchive(path.c_str());
        W_BuildHashTable();
        benchmark::DoNotOptimize(wad);
    }
    // Drops -mmap so that later benchmarks do not inherit it.
    fixture::SetArgs({"wad_bench"});
}
BENCHMARK(BM_OpenArchiveMapped)->Unit(benchmark::kMillisecond)->Iterations(20);

static void BM_LookupByName(benchmark::State &state)
{
    Setup();
    // True when no earlier benchmark has opened the archive, as when this one is run alone.
    if (numlumps == 0)
        W_AddArchive(BigArchive().c_str());
    W_BuildHashTable();
    std::vector<std::string> names;
    // Takes 429 names, from 0 to 2996 in steps of 7; the missing name makes 430 and covers a
    // failed lookup.
    for (int i = 0; i < kLumps; i += 7)
        names.push_back(LumpName(i));
    names.push_back("MISSING");
    size_t next = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(W_CheckNumForName(names[next].c_str()));
        next = next + 1 == names.size() ? 0 : next + 1;
    }
}
BENCHMARK(BM_LookupByName);

BENCHMARK_MAIN();
