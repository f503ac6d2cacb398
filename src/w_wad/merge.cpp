// Merging add-on archives into the lump directory. The renderer finds sprites
// and flats only between their section markers, so an add-on's pictures are
// moved inside the main data's sections, replacing what they override.
#include "w_wad/merge.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "core/arguments.h"
#include "core/directory_glob.h"
#include "game_data/game_data_search.h"
#include "core/system.h"
#include "w_wad/archive.h"
#include "w_wad/lump_directory.h"
#include "core/zone.h"

// ---------------------------------------------------------------------------
// Module state. The ranges describe the last merge only: the main range is
// every lump added before the archive being merged, the new range that
// archive's own lumps. A section is the lumps strictly between its markers,
// given as the index of its first lump and a count within its range.
// ---------------------------------------------------------------------------

struct Section
{
    int32_t first;
    int32_t count;
};

static LumpInfo **main_lumps;
static int32_t num_main_lumps;
static LumpInfo **new_lumps;
static int32_t num_new_lumps;

static Section main_flats, main_sprites, new_flats, new_sprites;

// What each lump of the new range becomes in the full merge. Add-ons nest,
// overlap, repeat and leave sections open, so a lump may lie in both
// sections: it goes to the one whose start marker comes later (the inner
// one), and every lump is placed exactly once. Markers are never placed.
enum NewLumpKind : uint8_t
{
    kind_other,   // appended after the main lumps
    kind_flat,    // placed before the main F_END
    kind_sprite,  // placed before the main S_END, if a frame still needs it
    kind_marker,  // left out
};
static uint8_t *new_kinds = nullptr;  // num_new_lumps entries, C heap

// One sprite frame: the lump chosen for each of the eight rotations (slot 0
// holds rotation 1). Kept in a zone block (tag 1) that doubles when full; it
// is emptied at the start of each full merge and reused. The renderer has a
// record of the same name, so this one stays private to the file.
namespace {
struct SpriteFrame
{
    char sprname[4];
    int32_t frame;
    LumpInfo *angle_lumps[8];
};
}  // namespace

static SpriteFrame *sprite_frames = nullptr;
static int32_t num_sprite_frames = 0;
static int32_t max_sprite_frames = 0;

// ---------------------------------------------------------------------------
// Sections
// ---------------------------------------------------------------------------

static bool NameIs(const LumpInfo *lump, const char *name)
{
    return strncasecmp(lump->name, name, 8) == 0;
}

// Index of the first lump in the range named name (or, when none, alt), or -1.
static int32_t FindFirst(LumpInfo **lumps, int32_t count, const char *name, const char *alt)
{
    for (int32_t i = 0; i < count; ++i)
    {
        if (NameIs(lumps[i], name))
            return i;
    }
    if (alt != nullptr)
    {
        for (int32_t i = 0; i < count; ++i)
        {
            if (NameIs(lumps[i], alt))
                return i;
        }
    }
    return -1;
}

static bool MainSection(const char *start, const char *end, Section *out)
{
    int32_t s = FindFirst(main_lumps, num_main_lumps, start, nullptr);
    int32_t e = FindFirst(main_lumps, num_main_lumps, end, nullptr);
    if (s < 0 || e <= s)
        return false;
    out->first = s + 1;
    out->count = e - s - 1;
    return true;
}

static void NewSection(const char *start, const char *alt_start, const char *end, const char *alt_end, Section *out)
{
    int32_t s = FindFirst(new_lumps, num_new_lumps, start, alt_start);
    int32_t e = FindFirst(new_lumps, num_new_lumps, end, alt_end);
    out->first = 0;
    out->count = 0;
    if (s >= 0 && e > s)
    {
        out->first = s + 1;
        out->count = e - s - 1;
    }
}

void W_SetupMergeSections()
{
    if (!MainSection("F_START", "F_END", &main_flats))
        I_Error("Flats section not found in IWAD");
    if (!MainSection("S_START", "S_END", &main_sprites))
        I_Error("Sprites section not found in IWAD");
    NewSection("F_START", "FF_START", "F_END", "FF_END", &new_flats);
    NewSection("S_START", "SS_START", "S_END", "SS_END", &new_sprites);
}

static bool InSection(const Section &s, int32_t index)
{
    return index >= s.first && index < s.first + s.count;
}

// Sets the ranges for an archive whose lumps begin at first_new.
static void SetRanges(int32_t first_new)
{
    main_lumps = lumpinfo;
    num_main_lumps = first_new;
    new_lumps = lumpinfo + first_new;
    num_new_lumps = numlumps - first_new;
}

// The first lump of the range with the lump's name, ignoring case, or null.
static LumpInfo *FindInLumps(LumpInfo **lumps, int32_t first, int32_t count, const LumpInfo *lump)
{
    for (int32_t i = first; i < first + count; ++i)
    {
        if (strncasecmp(lumps[i]->name, lump->name, 8) == 0)
            return lumps[i];
    }
    return nullptr;
}

// The first new lump of the kind with the lump's name, ignoring case, or null.
static LumpInfo *FindNewOfKind(uint8_t kind, const LumpInfo *lump)
{
    for (int32_t i = 0; i < num_new_lumps; ++i)
    {
        if (new_kinds[i] == kind && strncasecmp(new_lumps[i]->name, lump->name, 8) == 0)
            return new_lumps[i];
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// The sprite frame table
// ---------------------------------------------------------------------------

enum SpriteNameKind
{
    not_a_frame,
    frame_name,
    bad_rotation,  // shaped like a frame name, but a rotation has no slot
};

// Characters 1 to 5 are the sprite name and frame letter, the sixth the
// rotation; a seventh and eighth give a second frame and rotation (a mirrored
// picture). Rotations run 0 (all eight) to 8.
static SpriteNameKind SpriteNameOf(const LumpInfo *lump)
{
    const char *n = lump->name;
    for (int i = 0; i < 5; ++i)
    {
        if (n[i] == '\0')
            return not_a_frame;
    }
    if (!isdigit((unsigned char)n[5]))
        return not_a_frame;
    if (n[6] != '\0' && !isdigit((unsigned char)n[7]))
        return not_a_frame;
    if (n[5] == '9' || (n[6] != '\0' && n[7] == '9'))
        return bad_rotation;
    return frame_name;
}

static SpriteFrame *FindSpriteFrame(const char *sprname, int32_t frame)
{
    for (int32_t i = 0; i < num_sprite_frames; ++i)
    {
        if (memcmp(sprite_frames[i].sprname, sprname, 4) == 0 && sprite_frames[i].frame == frame)
            return &sprite_frames[i];
    }

    if (num_sprite_frames == max_sprite_frames)
    {
        int32_t room = max_sprite_frames == 0 ? 128 : max_sprite_frames * 2;
        auto *grown = static_cast<SpriteFrame *>(Z_Malloc(int32_t(sizeof(SpriteFrame)) * room, PU_STATIC, nullptr));
        if (sprite_frames != nullptr)
        {
            memcpy(grown, sprite_frames, sizeof(SpriteFrame) * size_t(num_sprite_frames));
            Z_Free(sprite_frames);
        }
        sprite_frames = grown;
        max_sprite_frames = room;
    }

    SpriteFrame *result = &sprite_frames[num_sprite_frames++];
    memcpy(result->sprname, sprname, 4);
    result->frame = frame;
    memset(result->angle_lumps, 0, sizeof(result->angle_lumps));
    return result;
}

static void PutRotation(LumpInfo *lump, int32_t frame, char rotation)
{
    SpriteFrame *f = FindSpriteFrame(lump->name, frame);
    int32_t r = rotation - '0';
    if (r == 0)
    {
        for (LumpInfo *&slot : f->angle_lumps)
            slot = lump;
    }
    else
    {
        f->angle_lumps[r - 1] = lump;
    }
}

static void AddSpriteLump(LumpInfo *lump)
{
    SpriteNameKind kind = SpriteNameOf(lump);
    if (kind == bad_rotation)
    {
        // Only rotations 0 to 8 have slots; the lump stays as it is.
        fprintf(stderr, "W_MergeArchive: Sprite lump %.8s has a rotation without a slot\n", lump->name);
        return;
    }
    if (kind != frame_name)
        return;
    PutRotation(lump, lump->name[4], lump->name[5]);
    if (lump->name[6] != '\0')
        PutRotation(lump, lump->name[6], lump->name[7]);
}

static bool HeldInFrame(const LumpInfo *lump, int32_t frame, char rotation)
{
    SpriteFrame *f = FindSpriteFrame(lump->name, frame);
    int32_t r = rotation - '0';
    if (r != 0)
        return f->angle_lumps[r - 1] == lump;
    for (LumpInfo *slot : f->angle_lumps)
    {
        if (slot == lump)
            return true;
    }
    return false;
}

static bool SpriteLumpNeeded(const LumpInfo *lump)
{
    if (SpriteNameOf(lump) != frame_name)
        return true;
    if (HeldInFrame(lump, lump->name[4], lump->name[5]))
        return true;
    return lump->name[6] != '\0' && HeldInFrame(lump, lump->name[6], lump->name[7]);
}

static void GenerateSpriteList()
{
    num_sprite_frames = 0;
    for (int32_t i = 0; i < main_sprites.count; ++i)
        AddSpriteLump(main_lumps[main_sprites.first + i]);
    for (int32_t i = 0; i < num_new_lumps; ++i)
    {
        if (new_kinds[i] == kind_sprite)
            AddSpriteLump(new_lumps[i]);
    }
}

// ---------------------------------------------------------------------------
// The full merge
// ---------------------------------------------------------------------------

static bool IsSectionMarker(const LumpInfo *lump)
{
    static const char *const markers[] = {"F_START", "FF_START", "F_END", "FF_END",
                                          "S_START", "SS_START", "S_END", "SS_END"};
    for (const char *m : markers)
    {
        if (NameIs(lump, m))
            return true;
    }
    return false;
}

static void ClassifyNewLumps()
{
    free(new_kinds);
    new_kinds = static_cast<uint8_t *>(I_Realloc(nullptr, size_t(num_new_lumps > 0 ? num_new_lumps : 1)));
    for (int32_t i = 0; i < num_new_lumps; ++i)
    {
        const bool flat = InSection(new_flats, i);
        const bool sprite = InSection(new_sprites, i);
        if (IsSectionMarker(new_lumps[i]))
            new_kinds[i] = kind_marker;
        else if (flat && sprite)
            new_kinds[i] = new_flats.first > new_sprites.first ? kind_flat : kind_sprite;
        else
            new_kinds[i] = flat ? kind_flat : sprite ? kind_sprite : kind_other;
    }
}

static void DoMerge()
{
    // Every main lump is kept at most once and every new lump placed at most
    // once, so the merged directory never outgrows the two ranges together.
    const int32_t room = num_main_lumps + num_new_lumps;
    auto **merged = static_cast<LumpInfo **>(I_Realloc(nullptr, sizeof(LumpInfo *) * size_t(room > 0 ? room : 1)));
    int32_t n = 0;
    auto put = [&](LumpInfo *lump) {
        if (n >= room)
            I_Error("W_MergeArchive: merged directory outgrew %i lumps", room);
        merged[n++] = lump;
    };

    const int32_t flats_end = main_flats.first + main_flats.count;
    const int32_t sprites_end = main_sprites.first + main_sprites.count;

    for (int32_t i = 0; i < num_main_lumps; ++i)
    {
        LumpInfo *lump = main_lumps[i];
        if (InSection(main_flats, i))
        {
            // A flat the add-on replaces is dropped; the add-on's stands at
            // the end of the section.
            if (FindNewOfKind(kind_flat, lump) == nullptr)
                put(lump);
        }
        else if (i == flats_end)
        {
            for (int32_t j = 0; j < num_new_lumps; ++j)
            {
                if (new_kinds[j] == kind_flat)
                    put(new_lumps[j]);
            }
            put(lump);
        }
        else if (InSection(main_sprites, i))
        {
            if (SpriteLumpNeeded(lump))
                put(lump);
        }
        else if (i == sprites_end)
        {
            for (int32_t j = 0; j < num_new_lumps; ++j)
            {
                if (new_kinds[j] == kind_sprite && SpriteLumpNeeded(new_lumps[j]))
                    put(new_lumps[j]);
            }
            put(lump);
        }
        else
        {
            put(lump);
        }
    }

    for (int32_t i = 0; i < num_new_lumps; ++i)
    {
        if (new_kinds[i] == kind_other)
            put(new_lumps[i]);
    }

    free(lumpinfo);
    lumpinfo = merged;
    numlumps = n;
}

void W_MergeArchive(const char *path)
{
    int32_t old_numlumps = numlumps;
    if (W_AddArchive(path) == nullptr)
        return;
    SetRanges(old_numlumps);
    W_SetupMergeSections();
    ClassifyNewLumps();
    GenerateSpriteList();
    DoMerge();
    free(new_kinds);
    new_kinds = nullptr;
}

// ---------------------------------------------------------------------------
// Replacement by name
// ---------------------------------------------------------------------------

static void ReplaceByName(const Section &section)
{
    for (int32_t i = section.first; i < section.first + section.count; ++i)
    {
        LumpInfo *replacement = FindInLumps(new_lumps, 0, num_new_lumps, main_lumps[i]);
        if (replacement != nullptr)
            *main_lumps[i] = *replacement;
    }
}

// The replace-by-name modes take an archive's lumps out of the directory at
// once, and the remover closes it again, so there is nothing a level set-up
// could reload: a "~" is dropped with a warning and the archive read once.
static const char *WithoutReloadMark(const char *function, const char *path)
{
    if (path[0] != '~')
        return path;
    fprintf(stderr, "%s: %s cannot be reloaded; it is merged once\n", function, path + 1);
    return path + 1;
}

void W_NwtMergeFile(const char *path, int32_t flags)
{
    path = WithoutReloadMark("W_NwtMergeFile", path);
    int32_t old_numlumps = numlumps;
    if (W_AddArchive(path) == nullptr)
        return;
    SetRanges(old_numlumps);
    W_SetupMergeSections();
    if (flags & NWT_MERGE_FLATS)
        ReplaceByName(main_flats);
    if (flags & NWT_MERGE_SPRITES)
        ReplaceByName(main_sprites);
    // The archive's lumps leave the directory, but it stays open: the copied
    // records read from it.
    numlumps = old_numlumps;
}

// Main sprites named like any lump of the archive lose their names, so
// lookups no longer find them; the archive itself leaves again.
static void NwtRemoveSprites(const char *path)
{
    path = WithoutReloadMark("W_NwtMergeFile", path);
    int32_t old_numlumps = numlumps;
    WadFile *wad = W_AddArchive(path);
    if (wad == nullptr)
        return;
    SetRanges(old_numlumps);
    W_SetupMergeSections();
    for (int32_t i = main_sprites.first; i < main_sprites.first + main_sprites.count; ++i)
    {
        if (FindInLumps(new_lumps, 0, num_new_lumps, main_lumps[i]) != nullptr)
            memset(main_lumps[i]->name, 0, 8);
    }
    numlumps = old_numlumps;
    W_CloseFile(wad);
}

// ---------------------------------------------------------------------------
// Options and autoload folders
// ---------------------------------------------------------------------------

enum MergeAction
{
    action_merge,
    action_remove_sprites,
    action_nwt_flats,
    action_nwt_sprites,
    action_nwt_both,
};

struct MergeOption
{
    const char *option;
    const char *message;
    MergeAction action;
};

static const MergeOption merge_options[] = {
    {"-merge", "  merging %s\n", action_merge},
    {"-nwtmerge", " performing NWT-style merge of %s\n", action_remove_sprites},
    {"-af", " merging flats from %s\n", action_nwt_flats},
    {"-as", " merging sprites from %s\n", action_nwt_sprites},
    {"-aa", " merging sprites and flats from %s\n", action_nwt_both},
    {"-file", "  merging %s\n", action_merge},
};

int W_ProcessMergeOptions()
{
    int modified = 0;
    for (const MergeOption &opt : merge_options)
    {
        int p = M_CheckParmArgs(opt.option, 1);
        if (p == 0)
            continue;
        bool is_file = strcmp(opt.option, "-file") == 0;
        if (is_file)
            modified = 1;
        for (int i = p + 1; i < argument_vector.count && argument_vector.values[i][0] != '-'; ++i)
        {
            char *path = D_FindWadByNameOrCopy(argument_vector.values[i]);
            printf(opt.message, path);
            switch (opt.action)
            {
            case action_merge: W_MergeArchive(path); break;
            case action_remove_sprites: NwtRemoveSprites(path); break;
            case action_nwt_flats: W_NwtMergeFile(path, NWT_MERGE_FLATS); break;
            case action_nwt_sprites: W_NwtMergeFile(path, NWT_MERGE_SPRITES); break;
            case action_nwt_both: W_NwtMergeFile(path, NWT_MERGE_SPRITES | NWT_MERGE_FLATS); break;
            }
            free(path);
            modified = 1;
        }
    }
    return modified;
}

void W_AutoloadFolder(const char *folder)
{
    GlobState *glob = I_GlobOpen(folder, GLOB_FLAG_NOCASE | GLOB_FLAG_SORTED, "*.wad", "*.lmp", nullptr);
    while (const char *path = I_GlobNext(glob))
    {
        printf("  [autoload]  merging %s\n", path);
        W_MergeArchive(path);
    }
    I_GlobClose(glob);
}
