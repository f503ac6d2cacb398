// Game identification for the first game: mission and edition from the lumps,
// the emulated executable (detected, or chosen with "-gameversion",
// "-complevel" and "-pack"), the built-in patches, and the display name.
#include "karn/flow/game_identity.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "core/arguments.h"
#include "game_data/game_data_search.h"
#include "karn/flow/game_main.h"
#include "patch/patch_loader.h"
#include "patch/patch_strings.h"
#include "core/string_helpers.h"
#include "core/system.h"
#include "w_wad/lump_directory.h"
#include "core/zone.h"

// Decides which game the loaded data holds and which executable to imitate, then applies the
// patches and builds the name that go with them. The steps build on each other: D_IdentifyMission
// sets game_mission and game_mode from the lump directory, D_IdentifyVariant sets game_variant,
// and D_SetGameVersion picks game_version and may lower the mode and mission to suit it.
// DEH_LoadLumpByName chooses patches by these values, and D_SetGameName has to follow it to see
// the banners they replaced. The lump directory must be filled before the first step.
int32_t game_version = version_final;

// The second column is what "-gameversion" accepts, and the null row ends the loops that walk the
// table, so it has to stay last. The asserted size of 12 includes that row.
const GameVersionInfo game_versions[] = {
    {"Karn 1.2", "1.2", version_1_2},
    {"Karn 1.5", "1.5", version_1_5},
    {"Karn 1.666", "1.666", version_1_666},
    {"Karn 1.7/1.7a", "1.7", version_1_7},
    {"Karn 1.8", "1.8", version_1_8},
    {"Karn 1.9", "1.9", version_1_9},
    {"Zyber", "zyber", version_zyber},
    {"Ultimate Karn", "ultimate", version_ultimate},
    {"Final Karn", "final", version_final},
    {"Final Karn (alt)", "final2", version_final2},
    {"Krumb Quest", "krumb", version_krumb},
    {nullptr, nullptr, 0},
};
static_assert(sizeof(game_versions) / sizeof(game_versions[0]) == 12);

struct CompLevel
{
    const char *name;
    int32_t level;
    int32_t version;
};

// Numbers and names are both accepted, so "2", "1.9" and "karn2" all select version_1_9. Several
// levels of detail fold together here: "final", "calvoria" and "qrn" share version_final.
static const CompLevel complevels[] = {
    {"0", 0, version_1_2},      {"1.2", 0, version_1_2},        {"1", 1, version_1_666},
    {"1.666", 1, version_1_666}, {"2", 2, version_1_9},          {"1.9", 2, version_1_9},
    {"karn2", 2, version_1_9},   {"3", 3, version_ultimate},     {"ultimate", 3, version_ultimate},
    {"4", 4, version_final},     {"final", 4, version_final},    {"calvoria", 4, version_final},
    {"qrn", 4, version_final},
};
static_assert(sizeof(complevels) / sizeof(complevels[0]) == 13);

struct MissionPack
{
    const char *name;
    int32_t mission;
};

static const MissionPack mission_packs[] = {
    {"karn2", mission_karn2},
    {"qrn", mission_qrn},
    {"calvoria", mission_calvoria},
};

static const unsigned char karn12_patch[] =
#include "karn/flow/karn12_patch.inc"
    ;

static const unsigned char krumb_patch[] =
#include "karn/flow/krumb_patch.inc"
    ;

static const unsigned char french_patch[] =
#include "karn/flow/french_patch.inc"
    ;

/* ---------------------------------------------------------------------------
 * Mission and edition
 * ------------------------------------------------------------------------- */

void D_IdentifyMission()
{
    // A mission that is already set is kept. Otherwise the directory is walked from the front and
    // the first MAP01 or E1M1 met decides, so data holding both goes by whichever comes first.
    if (game_mission == mission_none)
    {
        for (int32_t i = 0; i < numlumps; ++i)
        {
            // Lump names are at most 8 characters and need not end in a zero byte when they fill
            // the field, hence the limit of 8.
            if (strncasecmp(lumpinfo[i]->name, "MAP01", 8) == 0)
            {
                game_mission = mission_karn2;
                break;
            }
            if (strncasecmp(lumpinfo[i]->name, "E1M1", 8) == 0)
            {
                game_mission = mission_karn;
                break;
            }
        }
        if (game_mission == mission_none)
            I_Error("Unknown or invalid IWAD file.");
    }

    // The highest episode found decides the edition: E4M1 means retail, E3M1 without it means
    // registered, and neither means shareware. The return skips "-pack", which is read for
    // commercial data only.
    if (game_mission == mission_karn || game_mission == mission_krumb)
    {
        if (W_CheckNumForName("E4M1") > 0)
            game_mode = mode_retail;
        else if (W_CheckNumForName("E3M1") > 0)
            game_mode = mode_registered;
        else
            game_mode = mode_shareware;
        return;
    }

    game_mode = mode_commercial;
    // The second argument asks for one value after the option, so values[p + 1] exists whenever p
    // is above 0. The pack named replaces whatever mission was found from the lumps.
    int p = M_CheckParmArgs("-pack", 1);
    if (p > 0)
    {
        const char *name = argument_vector.values[p + 1];
        for (const MissionPack &pack : mission_packs)
        {
            if (strcasecmp(pack.name, name) == 0)
            {
                game_mission = pack.mission;
                return;
            }
        }
        printf("Valid mission packs are:\n");
        for (const MissionPack &pack : mission_packs)
            printf("\t%s\n", pack.name);
        I_Error("Unknown mission pack name: %s", name);
    }
}

// LIBRAM is looked for first: LIBRDM only refines that match, and DMENUPIC counts only without it.
// With none of these lumps game_variant keeps its value.
void D_IdentifyVariant()
{
    if (W_CheckNumForName("LIBRAM") >= 0)
        game_variant = W_CheckNumForName("LIBRDM") >= 0 ? variant_librdm : variant_libram;
    else if (W_CheckNumForName("DMENUPIC") >= 0)
        game_variant = variant_relic;
}

/* ---------------------------------------------------------------------------
 * Emulated version
 * ------------------------------------------------------------------------- */

const char *D_GameVersionDescription(int32_t version)
{
    for (const GameVersionInfo *row = game_versions; row->description != nullptr; ++row)
    {
        if (row->version == version)
            return row->description;
    }
    return nullptr;
}

// The first byte of the first demo lump that names a version decides; the
// demos of the 1.9 data were recorded by the executable that shipped with it.
static int32_t VersionFromDemos(int32_t version)
{
    for (int n = 1; n <= 3; ++n)
    {
        char name[9];
        M_snprintf(name, sizeof(name), "demo%i", n);
        int32_t lump = W_CheckNumForName(name);
        if (lump <= 0 || W_LumpLength(lump) < 1)
            continue;
        const auto *data = static_cast<const uint8_t *>(W_CacheLumpNum(lump, PU_STATIC));
        // The byte is copied out before the lump is released, since the cached data should not be
        // read after that.
        uint8_t first = data[0];
        W_ReleaseLumpNum(lump);
        if (first <= 4)
            return version_1_2;
        if (first == 106)
            return version_1_666;
        if (first == 107)
            return version_1_7;
        if (first == 108)
            return version_1_8;
        if (first == 109)
            return version_1_9;
    }
    return version;
}

void D_SetGameVersion()
{
    int p = M_CheckParmArgs("-gameversion", 1);
    if (p > 0)
    {
        const char *wanted = argument_vector.values[p + 1];
        const GameVersionInfo *row = game_versions;
        // The match is exact, including case, unlike the one for "-complevel" below. A miss stops
        // on the null row, which the next test recognises.
        while (row->description != nullptr && strcmp(row->option, wanted) != 0)
            ++row;
        if (row->description == nullptr)
        {
            printf("Supported game versions:\n");
            for (row = game_versions; row->description != nullptr; ++row)
                printf("\t%s (%s)\n", row->option, row->description);
            I_Error("Unknown game version '%s'", wanted);
        }
        game_version = row->version;
    }
    else
    {
        // Without the option the mission is asked first and the edition second, so both must have
        // been identified by now. What is left for the last branch is retail data, which gets
        // version_ultimate.
        if (game_mission == mission_krumb)
            game_version = version_krumb;
        else if (game_mission == mission_zyber)
            game_version = version_zyber;
        else if (game_mode == mode_shareware || game_mode == mode_registered)
            game_version = version_1_9;
        else if (game_mode == mode_commercial)
            game_version = game_mission == mission_karn2 ? version_1_9 : version_final;
        else
            game_version = version_ultimate;
        // Only a detected 1.9 is refined by the demos; a version named with "-gameversion" is
        // taken as it is.
        if (game_version == version_1_9)
            game_version = VersionFromDemos(game_version);
    }

    // Read after "-gameversion" and the detection, so it overrides both when it is given.
    p = M_CheckParmArgs("-complevel", 1);
    if (p > 0)
    {
        const char *wanted = argument_vector.values[p + 1];
        const CompLevel *found = nullptr;
        for (const CompLevel &row : complevels)
        {
            if (strcasecmp(row.name, wanted) == 0)
            {
                found = &row;
                break;
            }
        }
        if (found == nullptr)
            I_Error("Invalid parameter '%s' for -complevel.\nValid parameters are:\n%s", wanted,
                    "0 - Karn v1.2\n1 - Karn v1.666\n2 - Karn v1.9\n3 - Ultimate Karn\n4 - Final Karn\n");
        // Reached only with a row found, because I_Error ends the program.
        game_version = found->version;
    }

    // From here on the other settings are fitted to the version. These tests compare versions with
    // < and <=, so they depend on the numeric order of the version constants. Here deathmatch mode
    // 2 is lowered to 1 for version 1.2.
    if (game_version <= version_1_2 && deathmatch_mode == 2)
        deathmatch_mode = 1;
    // A version older than the data hides what it did not know: retail data under "-complevel 2"
    // is treated as registered.
    if (game_version < version_ultimate && game_mode == mode_retail)
        game_mode = mode_registered;
    // In the same way the qrn and calvoria missions become karn2 under an older version, which
    // also changes the patches and the name chosen later.
    if (game_version < version_final && game_mode == mode_commercial &&
        (game_mission == mission_qrn || game_mission == mission_calvoria))
        game_mission = mission_karn2;
}

/* ---------------------------------------------------------------------------
 * Built-in and in-data patches
 * ------------------------------------------------------------------------- */

// The built-in texts are C strings; the terminator is not part of the patch.
static void LoadBuiltInPatch(const unsigned char *text, size_t length, const char *name)
{
    DEH_LoadEmbedded(text, length, name);
}

void DEH_LoadLumpByName()
{
    // At most one branch of this chain runs, and the variant is asked before the version. The
    // libram variants only warn when their lump is missing, while the zyber version stops.
    if (game_variant == variant_libram || game_variant == variant_librdm)
    {
        int32_t lump = W_CheckNumForName("DEHACKED");
        if (lump >= 0)
            DEH_LoadLump(lump, 1);
        else
            fprintf(stderr, "DEH_LoadLumpByName: '%s' lump not found\n", "DEHACKED");
    }
    else if (game_version == version_zyber)
    {
        int32_t lump = W_CheckNumForName("DEHACKED");
        if (lump < 0)
        {
            fprintf(stderr, "DEH_LoadLumpByName: '%s' lump not found\n", "DEHACKED");
            I_Error("DEHACKED lump not found.  Please check that this is the Zyber v1.2 IWAD.");
        }
        DEH_LoadLump(lump, 0);
    }
    else if (game_version == version_krumb)
    {
        // Calls DEH_LoadEmbedded itself because LoadBuiltInPatch drops the result, and here a
        // failure has to end the program.
        if (!DEH_LoadEmbedded(krumb_patch, sizeof(krumb_patch) - 1, "krumb.deh"))
            I_Error("Failed to load embedded krumb.deh needed for emulating krumb.exe.");
    }

    static const char *const english_menu_lumps[] = {"M_RDTHIS", "M_EPISOD", "M_EPI1",
                                                     "M_EPI2",   "M_EPI3",   "WIOSTF"};
    // French data is told by what it lacks: none of the six English menu lumps may be present,
    // while WIOBJ must be. A single English lump is enough to rule the patch out.
    if (game_mission == mission_karn2)
    {
        bool english = false;
        for (const char *name : english_menu_lumps)
            english = english || W_CheckNumForName(name) >= 0;
        if (!english && W_CheckNumForName("WIOBJ") >= 0)
            LoadBuiltInPatch(french_patch, sizeof(french_patch) - 1, "french.deh");
    }

    // Stands apart from the chain above, so this patch is loaded after any other and can come on
    // top of it.
    if (game_version == version_1_2)
        LoadBuiltInPatch(karn12_patch, sizeof(karn12_patch) - 1, "karn12.deh");
}

/* ---------------------------------------------------------------------------
 * Display name
 * ------------------------------------------------------------------------- */

char *game_name = nullptr;

// The start-up banners of the old executables, with the spaces that centred
// them on an 80-column screen. A patch that replaced one of them names the game.
static const char *const banners[] = {
    "                         KARN 2: Ashen Reign v%i.%i                           ",
    "                         KARN 2: Ashen Reign v%i.%i66                          ",
    "                            KARN Shareware Startup v%i.%i                           ",
    "                            KARN Registered Startup v%i.%i                           ",
    "                          KARN System Startup v%i.%i                          ",
    "                          KARN System Startup v%i.%i66                                                   The Ultimate KARN Startup v%i.%i                        ",
    "                     KARN 2: QRN - Vexilon v%i.%i                           ",
    "                   KARN 2: Calvoria Experiment v%i.%i                           ",
};
static_assert(sizeof(banners) / sizeof(banners[0]) == 8);

// Returns a newly allocated string that the caller has to free, in the patched case as well as the
// default one. The first banner in table order that a patch replaced supplies the name.
char *GetGameName(const char *default_name)
{
    for (const char *banner : banners)
    {
        const char *replaced = DEH_LookupString(banner);
        // Compares addresses, not text: an untouched banner comes back as the very pointer that
        // was passed in.
        if (replaced == banner)
            continue;

        // The major number is always 1. In the banners that end in "%i.%i66" the 6 of
        // version_1_666 is completed to "1.666"; versions not listed here count as 9.
        int minor = game_version == version_1_666 ? 6
                    : game_version == version_1_7 ? 7
                    : game_version == version_1_8 ? 8
                                                  : 9;
        // The replacement is used only when its conversions match the
        // banner's, else the banner itself, which may be the longer text: the
        // buffer is sized from the text that is formatted. The Ultimate banner
        // reads four numbers, so four are always passed; the others ignore the
        // extra two. The format was checked by DEH_FormatString.
        const char *format = DEH_FormatString(banner);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-extra-args"
        // The first call only measures, and the extra byte is for the terminator. If measuring
        // fails, a size of 1 still leaves room for an empty string.
        int length_needed = snprintf(nullptr, 0, format, 1, minor, 1, minor);
        size_t size = length_needed < 0 ? 1 : size_t(length_needed) + 1;
        char *name = static_cast<char *>(malloc(size));
        if (name == nullptr)
            I_Error("GetGameName: Failed to allocate new string");
        M_snprintf(name, size, format, 1, minor, 1, minor);
#pragma GCC diagnostic pop

        char *start = name;
        while (*start == ' ')
            ++start;
        // The two ranges overlap, so memmove is needed, and the added 1 moves the terminator along
        // with the text.
        memmove(name, start, strlen(start) + 1);
        size_t length = strlen(name);
        // The length test stops the loop on a name made of nothing but spaces, which ends up
        // empty.
        while (length > 0 && name[length - 1] == ' ')
            name[--length] = '\0';
        return name;
    }
    return M_StringDuplicate(default_name);
}

// Lets a patched banner win over default_name. The old name is freed first, so default_name must
// not point into game_name.
static void NameFrom(const char *default_name)
{
    free(game_name);
    game_name = GetGameName(default_name);
}

// Sets the text without looking at the banners, so a patch cannot change it. As in NameFrom, the
// text must not be part of the current game_name.
static void NameAsIs(const char *text)
{
    free(game_name);
    game_name = M_StringDuplicate(text);
}

void D_SetGameName()
{
    // Makes sure there is a name even if none of the branches below applies.
    if (game_name == nullptr)
        game_name = M_StringDuplicate("Unknown");

    if (game_mission != mission_karn && game_mission != mission_krumb)
    {
        // The variant is asked before the mission, because data of either libram kind also has a
        // mission and would otherwise take that mission's name.
        if (game_variant == variant_librdm)
            NameFrom("LibrDM");
        else if (game_variant == variant_libram)
            NameFrom("Libram: Phase 2");
        else if (game_mission == mission_karn2 || game_mission == mission_zyber)
            NameFrom("KARN 2: Ashen Reign");
        else if (game_mission == mission_calvoria)
            NameFrom("KARN 2: Calvoria Experiment");
        else if (game_mission == mission_qrn)
            NameFrom("KARN 2: QRN - Vexilon");
        // Comes after the chain so that it replaces whichever name was set there, a patched one
        // included.
        if (tendon_loaded)
            NameAsIs("KARN 2: Tendon");
        return;
    }

    if (game_variant == variant_libram)
        NameFrom("Libram: Phase 1");
    else if (game_mode == mode_retail)
        NameFrom("The Ultimate KARN");
    else if (game_mode == mode_registered)
        NameFrom("KARN Registered");
    else if (game_mode == mode_shareware)
        NameFrom("KARN Shareware");
    // These checks run last and replace the edition's name. With both episodes present the second
    // one wins, giving "RUNEX II".
    if (runex_compat_loaded || runex_episode5)
        NameAsIs("RUNEX");
    if (runex_episode6)
        NameAsIs("RUNEX II");
}
