// Fuzzes the full merge with random add-on directories merged into one fixed
// main archive: whatever the markers (nested, overlapping, repeated, open),
// every lump stands in the merged directory at most once, the main sections
// survive and lookups agree with the directory. Each input byte is one lump,
// named from a small list of markers, sprite frames, flats and others.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <unistd.h>
#include <vector>

#include "support/wad_builder.h"
#include "w_wad/archive.h"
#include "w_wad/lump_directory.h"
#include "w_wad/merge.h"
#include "core/zone.h"

static const char *const names[] = {
    "S_START", "S_END",    "F_START", "F_END",  "SS_START", "SS_END", "FF_START", "FF_END",
    "TROOA1",  "TROOA2A8", "TROOA0",  "TROOB1", "TROOA9",   "TROOC1", "POSSA1",   "TROOA3A7",
    "FLOOR1",  "FLOOR2",   "GRASS",   "MAP01",  "DEMO1",    "TROOA",  "TROOA1B9", "PLAYPAL",
};
constexpr size_t kNameCount = sizeof(names) / sizeof(names[0]);

static const std::string path = "/dev/shm/merid-merge-fuzz-" + std::to_string(getpid()) + ".wad";
static const std::string main_path = "/dev/shm/merid-merge-fuzz-main-" + std::to_string(getpid()) + ".wad";
static std::vector<LumpInfo *> main_directory;
static std::vector<LumpInfo *> main_markers;  // the main sections' four markers

static void RemoveFiles()
{
    unlink(path.c_str());
    unlink(main_path.c_str());
}

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Z_Init();
    atexit(RemoveFiles);
    fixture::WadBuilder main(true);
    for (const char *n : {"PLAYPAL", "F_START", "FLOOR1", "FLOOR2", "F_END", "S_START", "TROOA1", "TROOA2A8",
                          "TROOA3A7", "TROOB1", "S_END", "MAP01"})
        main.Add(n, std::string(n));
    main.WriteTo(main_path);
    if (W_AddArchive(main_path.c_str()) == nullptr)
        abort();
    main_directory.assign(lumpinfo, lumpinfo + numlumps);
    for (LumpInfo *l : main_directory)
    {
        for (const char *marker : {"F_START", "F_END", "S_START", "S_END"})
        {
            if (strncasecmp(l->name, marker, 8) == 0)
                main_markers.push_back(l);
        }
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 512)
        return 0;
    // Every lump has its own position (its index as data), so the records
    // can be told apart and the record array found again afterwards. The
    // last lump is never a marker and is always kept.
    fixture::WadBuilder addon(false);
    for (size_t i = 0; i < size; ++i)
        addon.Add(names[data[i] % kNameCount], std::string(1 + i % 7, char('a' + i % 26)));
    addon.Add("ZZEND", std::string("end"));
    addon.WriteTo(path);
    const int32_t addon_count = int32_t(size) + 1;

    // The fixed main archive, as it was added.
    free(lumpinfo);
    lumpinfo = static_cast<LumpInfo **>(malloc(main_directory.size() * sizeof(LumpInfo *)));
    std::copy(main_directory.begin(), main_directory.end(), lumpinfo);
    numlumps = int32_t(main_directory.size());
    const int32_t main_count = numlumps;

    // Warnings about odd sprite names are expected; keep them off the log.
    static FILE *null_out = fopen("/dev/null", "w");
    FILE *saved_out = stdout;
    FILE *saved_err = stderr;
    stdout = null_out;
    stderr = null_out;
    W_MergeArchive(path.c_str());
    stdout = saved_out;
    stderr = saved_err;

    if (numlumps > main_count + addon_count)
        abort();
    std::vector<LumpInfo *> seen(lumpinfo, lumpinfo + numlumps);
    std::sort(seen.begin(), seen.end());
    if (std::adjacent_find(seen.begin(), seen.end()) != seen.end())
        abort();  // a lump merged twice
    for (LumpInfo *marker : main_markers)
    {
        if (!std::binary_search(seen.begin(), seen.end(), marker))
            abort();  // a main section lost its marker
    }
    W_BuildHashTable();
    for (int32_t i = 0; i < numlumps; ++i)
    {
        char name[9] = {};
        memcpy(name, lumpinfo[i]->name, 8);
        const int32_t found = W_CheckNumForName(name);
        if (found < i || strncasecmp(lumpinfo[found]->name, name, 8) != 0)
            abort();
    }
    W_FreeHashTable();

    // The add-on's records and file go again, so the run does not grow: the
    // last record (ZZEND) is always in the directory and shows where its
    // array starts.
    LumpInfo *last = nullptr;
    for (int32_t i = 0; i < numlumps; ++i)
    {
        if (strncmp(lumpinfo[i]->name, "ZZEND", 8) == 0)
            last = lumpinfo[i];
    }
    if (last == nullptr)
        abort();
    W_CloseFile(last->wad_file);
    free(last - (addon_count - 1));
    free(wad_file_paths[--wad_file_count]);
    wad_file_paths[wad_file_count] = nullptr;
    return 0;
}
