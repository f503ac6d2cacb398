// The game-data search: the list of folders where game data may lie, finding a
// file in them, choosing the main data file, the installed-data list, and the
// names and episode/map table of the missions and editions.
#include "game_data/game_data_search.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <unistd.h>
#include <vector>

#include "core/arguments.h"
#include "core/file_helpers.h"
#include "game_data/game_data_variant.h"
#include "core/string_helpers.h"
#include "core/system.h"

int32_t game_mission = mission_none;
int32_t game_mode = 0;
int32_t game_variant = 0;

// ---------------------------------------------------------------------------
// Module state: the folder list. Built once on the first search (after the
// configuration file has been read) and never rebuilt; entries are heap
// strings that live until exit. An entry may name a data file rather than a
// folder (KARNWADDIR may give a file).
// ---------------------------------------------------------------------------

constexpr int MAX_WAD_DIRS = 128;
static char *wad_dirs[MAX_WAD_DIRS];
static int num_wad_dirs = 0;
static bool wad_dirs_built = false;

// Folders of the old CD releases at the root of the file system.
static const char *const cd_folders[] = {
    "/karn",     "/karn2",    "/karnplus", "/karncd",   "/finalkarn", "/calvoria",
    "/qrn",      "/libram",   "/velmora",  "/velmcd",   "/sarvo",     "/sarvocd",
};
static_assert(sizeof(cd_folders) / sizeof(cd_folders[0]) == 12);

// Markers of store and re-release folders, in the order they are checked, and
// the edition label each group gives. Folder names that are a store's or a
// company's own name are not carried: those installations get no label.
struct EditionMarker
{
    const char *marker;
    const char *label;
};
static const EditionMarker edition_markers[] = {
    {"relic edition", "Relic Edition"},
    {"/rerelease", "Relic Edition"},
    {"karn_relic", "Relic Edition"},
    {"store edition", "Store Edition"},
    {"classic collection", "Classic Collection"},
};
static_assert(sizeof(edition_markers) / sizeof(edition_markers[0]) == 5);

struct ValidEpisodeMapRow
{
    int32_t mission;
    int32_t mode;
    int32_t episodes;
    int32_t maps;
};
static const ValidEpisodeMapRow valid_episode_maps[] = {
    {4, 3, 1, 5},  {0, 0, 1, 9},  {0, 1, 3, 9},  {0, 3, 4, 9},  {1, 2, 1, 32},
    {2, 2, 1, 32}, {3, 2, 1, 32}, {5, 2, 1, 32}, {6, 0, 1, 9},  {6, 1, 3, 9},
    {6, 3, 5, 9},  {7, 2, 1, 60}, {8, 2, 1, 34},
};
static_assert(sizeof(valid_episode_maps) / sizeof(valid_episode_maps[0]) == 13);

static bool InMask(const IwadInfo &row)
{
    return row.mission >= 0 && row.mission < 32 && ((MERID_MISSION_MASK >> row.mission) & 1u) != 0;
}

// The name looked for in the folders. Patch files may rename the known data
// files once string replacement exists; until then the table's name is used.
static const char *SearchName(const IwadInfo &row)
{
    return row.name;
}

// ---------------------------------------------------------------------------
// The folder list
// ---------------------------------------------------------------------------

char *D_RegistryValue(const RegistryValue *)
{
    // No registry on this platform: every key is missing.
    return nullptr;
}

static void AddWadDir(const char *dir)
{
    if (num_wad_dirs >= MAX_WAD_DIRS)
        return;
    wad_dirs[num_wad_dirs++] = M_StringDuplicate(dir);
}

void D_BuildWadDirList()
{
    if (wad_dirs_built)
        return;

    AddWadDir(".");

    // The program's own folder, from the running executable: argv[0] holds
    // no folder at all when the program was started through PATH.
    if (program_folder != nullptr && program_folder[0] != '\0')
    {
        std::string folder = program_folder;
        while (folder.size() > 1 && folder.back() == '/')
            folder.pop_back();
        AddWadDir(folder.c_str());
    }
    else if (argument_vector.count > 0 && argument_vector.values[0] != nullptr)
    {
        char *folder = M_FolderPart(argument_vector.values[0]);
        AddWadDir(folder);
        free(folder);
    }

    const char *waddir = M_getenv("KARNWADDIR");
    if (waddir != nullptr)
        AddWadDir(waddir);

    // A list of folders, split at ":" as search paths are written here; every
    // piece is an entry, an empty one too.
    const char *wadpath = M_getenv("KARNWADPATH");
    if (wadpath != nullptr)
    {
        const char *start = wadpath;
        for (;;)
        {
            const char *end = strchr(start, ':');
            size_t len = end != nullptr ? size_t(end - start) : strlen(start);
            std::string piece(start, len);
            AddWadDir(piece.c_str());
            if (end == nullptr)
                break;
            start = end + 1;
        }
    }

    // Uninstall records, install roots and the store client's folders come
    // from the registry, which finds nothing here; so does the patch-set
    // default that depends on the store client's folder.

    for (const char *cd : cd_folders)
        AddWadDir(cd);

    wad_dirs_built = true;
}

int D_WadDirCount()
{
    return num_wad_dirs;
}

const char *D_WadDir(int index)
{
    return index >= 0 && index < num_wad_dirs ? wad_dirs[index] : nullptr;
}

// ---------------------------------------------------------------------------
// Finding files
// ---------------------------------------------------------------------------

static bool HasSeparator(const char *path)
{
    return strchr(path, '/') != nullptr || strchr(path, '\\') != nullptr;
}

static char *DirHas(const char *dir, const char *name, bool plain_dot)
{
    // An entry that names a file: it is the file when its name is the one
    // looked for.
    if (HasSeparator(dir) && strcasecmp(M_FileNamePart(dir), name) == 0)
    {
        char *found = M_FindFileAnyCase(dir);
        if (found != nullptr)
            return found;
    }

    char *candidate;
    if (plain_dot && strcmp(dir, ".") == 0)
        candidate = M_StringDuplicate(name);
    else
        candidate = M_StringJoin(dir, "/", name, nullptr);
    char *found = M_FindFileAnyCase(candidate);
    free(candidate);
    return found;
}

char *D_DirHasIwad(const char *dir, const char *name)
{
    return DirHas(dir, name, true);
}

char *D_FindWadByName(const char *name)
{
    char *found = M_FindFileAnyCase(name);
    if (found != nullptr)
        return found;

    D_BuildWadDirList();
    for (int i = 0; i < num_wad_dirs; ++i)
    {
        found = DirHas(wad_dirs[i], name, false);
        if (found != nullptr)
            return found;
    }
    return nullptr;
}

char *D_FindWadByNameOrCopy(const char *name)
{
    char *found = D_FindWadByName(name);
    return found != nullptr ? found : M_StringDuplicate(name);
}

// ---------------------------------------------------------------------------
// Choosing the main data file
// ---------------------------------------------------------------------------

char *D_FindIwad()
{
    int iwadparm = M_CheckParmArgs("-iwad", 1);
    if (iwadparm > 0)
    {
        const char *given = argument_vector.values[iwadparm + 1];
        char *path = D_FindWadByName(given);
        M_StatInfo st;
        // A FIFO or device of that name is there but is never read.
        if (path == nullptr && M_Stat(given, &st) == 0)
            I_Error("IWAD file '%s' is not a regular file!", given);
        if (path == nullptr)
            I_Error("IWAD file '%s' not found!", given);

        game_mission = mission_none;
        const char *file_name = M_FileNamePart(path);
        for (const IwadInfo &row : iwads)
        {
            if (InMask(row) && strcasecmp(row.name, file_name) == 0)
            {
                game_mission = row.mission;
                break;
            }
        }
        return path;
    }

    // The folder order decides first; the rank only chooses among the known
    // files of one folder.
    game_mission = mission_none;
    D_BuildWadDirList();
    for (int i = 0; i < num_wad_dirs; ++i)
    {
        const IwadInfo *best = nullptr;
        char *best_path = nullptr;
        for (const IwadInfo &row : iwads)
        {
            if (!InMask(row))
                continue;
            char *hit = D_DirHasIwad(wad_dirs[i], SearchName(row));
            if (hit == nullptr)
                continue;
            if (best == nullptr || row.rank < best->rank)
            {
                free(best_path);
                best = &row;
                best_path = hit;
            }
            else
            {
                free(hit);
            }
        }
        if (best != nullptr)
        {
            game_mission = best->mission;
            return best_path;
        }
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// The installed list
// ---------------------------------------------------------------------------

char *D_CanonicalIwadPath(const char *path)
{
    std::string full;
    if (path[0] != '/')
    {
        char *cwd = getcwd(nullptr, 0);
        if (cwd != nullptr)
        {
            full = cwd;
            full += '/';
            free(cwd);
        }
    }
    full += path;

    // Resolve "." and ".." by the text alone (links are not followed), and
    // make every run of separators one, with none at the end.
    std::vector<std::string> parts;
    size_t pos = 0;
    while (pos <= full.size())
    {
        size_t end = full.find('/', pos);
        if (end == std::string::npos)
            end = full.size();
        std::string part = full.substr(pos, end - pos);
        if (part == "..")
        {
            if (!parts.empty())
                parts.pop_back();
        }
        else if (!part.empty() && part != ".")
        {
            parts.push_back(part);
        }
        pos = end + 1;
    }

    std::string result;
    for (const std::string &part : parts)
    {
        if (!result.empty() || full[0] == '/')
            result += '/';
        result += part;
    }
    if (result.empty())
        result = full[0] == '/' ? "/" : ".";

    char *copy = static_cast<char *>(malloc(result.size() + 1));
    if (copy == nullptr)
        I_Error("Failed to allocate canonical IWAD path.");
    memcpy(copy, result.c_str(), result.size() + 1);
    return copy;
}

const char *D_IwadEditionLabel(const char *canonical_path)
{
    for (const EditionMarker &m : edition_markers)
    {
        if (strcasestr(canonical_path, m.marker) != nullptr)
            return m.label;
    }
    return nullptr;
}

static bool SameLabel(const char *a, const char *b)
{
    if (a == nullptr || b == nullptr)
        return a == b;
    return strcasecmp(a, b) == 0;
}

struct InstalledList
{
    IwadSearchResult *entries;
    int count;
    int room;
};

static bool AlreadyListed(const InstalledList &list, const IwadInfo *row, const char *label)
{
    for (int i = 0; i < list.count; ++i)
    {
        if (list.entries[i].row == row && SameLabel(list.entries[i].label, label))
            return true;
    }
    return false;
}

static void AppendInstalled(InstalledList &list, const IwadInfo *row, const char *found, int32_t addon)
{
    char *path = D_CanonicalIwadPath(found);
    const char *label = D_IwadEditionLabel(path);
    if (AlreadyListed(list, row, label))
    {
        free(path);
        return;
    }
    // One slot always stays free for the terminating entry.
    if (list.count + 1 >= list.room)
    {
        auto *grown = static_cast<IwadSearchResult *>(
            realloc(list.entries, sizeof(IwadSearchResult) * size_t(list.room) * 2));
        if (grown == nullptr)
        {
            free(path);
            D_FreeIwadList(list.entries);
            I_Error("Failed to grow IWAD search results.");
        }
        list.entries = grown;
        list.room *= 2;
    }
    list.entries[list.count++] = {row, path, label, addon};
    list.entries[list.count] = {nullptr, nullptr, nullptr, 0};
}

IwadSearchResult *D_ListInstalledIwads()
{
    InstalledList list;
    list.room = 18;
    list.count = 0;
    list.entries = static_cast<IwadSearchResult *>(calloc(size_t(list.room), sizeof(IwadSearchResult)));
    if (list.entries == nullptr)
        I_Error("Failed to allocate IWAD search results.");

    D_BuildWadDirList();
    for (const IwadInfo &row : iwads)
    {
        if (!InMask(row))
            continue;
        for (int i = 0; i < num_wad_dirs; ++i)
        {
            char *hit = D_DirHasIwad(wad_dirs[i], SearchName(row));
            if (hit == nullptr)
                continue;
            AppendInstalled(list, &row, hit, 0);
            free(hit);
        }
    }

    if (MERID_LISTS_ADDON_IWAD)
    {
        bool main_game_found = false;
        for (int i = 0; i < list.count; ++i)
        {
            if (list.entries[i].row->mission == mission_sarvo && list.entries[i].addon == 0)
                main_game_found = true;
        }
        if (main_game_found)
        {
            for (int i = 0; i < num_wad_dirs; ++i)
            {
                char *hit = D_DirHasIwad(wad_dirs[i], sarvo_addon_iwad.name);
                if (hit == nullptr)
                    continue;
                AppendInstalled(list, &sarvo_addon_iwad, hit, 1);
                free(hit);
            }
        }
    }

    list.entries[list.count] = {nullptr, nullptr, nullptr, 0};
    return list.entries;
}

void D_FreeIwadList(IwadSearchResult *list)
{
    if (list == nullptr)
        return;
    for (IwadSearchResult *e = list; e->row != nullptr; ++e)
        free(e->path);
    free(list);
}

// ---------------------------------------------------------------------------
// Names of missions and editions
// ---------------------------------------------------------------------------

const char *D_SaveGameIwadName()
{
    if (MERID_FIXED_SAVE_IWAD != nullptr)
        return MERID_FIXED_SAVE_IWAD;

    if (game_variant == 1 && game_mission == mission_karn)
        return "libram1.wad";
    if (game_variant == 1 && game_mission == mission_karn2)
        return "libram2.wad";
    if (game_variant == 2 && game_mission == mission_karn2)
        return "librdm.wad";

    const IwadInfo *best = nullptr;
    for (const IwadInfo &row : iwads)
    {
        if (row.mission == game_mission && (best == nullptr || row.rank < best->rank))
            best = &row;
    }
    return best != nullptr ? best->name : "unknown.wad";
}

const char *D_MissionDescription(int32_t mission)
{
    for (const IwadInfo &row : iwads)
    {
        if (row.mission == mission)
            return row.description;
    }
    return "Unknown game?";
}

const char *D_MissionShortName(int32_t mission)
{
    switch (mission)
    {
    case mission_karn: return "karn";
    case mission_karn2: return "karn2";
    case mission_qrn: return "qrn";
    case mission_calvoria: return "calvoria";
    case mission_krumb: return "krumb";
    case mission_zyber: return "zyber";
    case mission_velmora: return "velmora";
    case mission_sarvo: return "sarvo";
    case mission_orbisk: return "orbisk";
    default: return "none";
    }
}

const char *D_GameModeName(int32_t mode)
{
    switch (mode)
    {
    case mode_shareware: return "shareware";
    case mode_registered: return "registered";
    case mode_commercial: return "commercial";
    case mode_retail: return "retail";
    default: return "unknown";
    }
}

int D_ValidEpisodeMap(int32_t mission, int32_t mode, int32_t episode, int32_t map)
{
    // Two episodes the table does not describe: the sixth episode of the
    // second game's retail data and the fourth of its registered data.
    if (mission == mission_velmora && mode == mode_retail && episode == 6)
        return map >= 1 && map <= 3;
    if (mission == mission_velmora && mode == mode_registered && episode == 4)
        return map == 1;

    for (const ValidEpisodeMapRow &row : valid_episode_maps)
    {
        if (row.mission == mission && row.mode == mode)
            return episode >= 1 && episode <= row.episodes && map >= 1 && map <= row.maps;
    }
    return 0;
}
