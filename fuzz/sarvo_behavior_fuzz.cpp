// Fuzzes the third game's level scripts with random BEHAVIOR lumps: each
// input is the script lump of a small level loaded once, read anew in place
// of the last one's; every script of its table is started, and the scripts
// run a bounded number of tics with the movers' and polyobjects' ends and
// suspends reported now and then. Any bytes must either run within the lump
// and the script records, or be refused with a message.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/play/thinker.h"
#include "engine/render/textures.h"
#include "fuzz_support.h"
#include "sarvo/flow/game_flow_services.h"
#include "sarvo/flow/game_main.h"
#include "sarvo/flow/map_info.h"
#include "sarvo/play/flow_services.h"
#include "sarvo/play/level_setup.h"
#include "sarvo/play/map_object.h"
#include "sarvo/play/scripts.h"
#include "sarvo/play/world.h"
#include "support/sarvo_data.h"

namespace {

int32_t behavior_lump = -1;
constexpr int kTics = 120;

void Setup()
{
    Z_Init();
    fixture::SetArgs({"merid-sarvo", "-nogui"});
    static fixture::TempDir dir;
    fixture::WadBuilder b(true);
    b.Add("F_START").Add("FLOOR1", fixture::Flat(1)).Add("F_SKY", fixture::Flat(2)).Add("F_END");
    b.Add("PNAMES", fixture::PatchNamesLump())
        .Add("TEXTURE1", fixture::NamedWallTextures({"AADUMMY", "WALL", "SKY1", "SKY2"}));
    // The palette and colour map the level start builds its light tables from.
    b.Add("PLAYPAL", fixture::PlayPal(1)).Add("COLORMAP", fixture::Colormap());
    b.Add("WALLPAT", fixture::SolidPicture(64, 128, 5));
    b.Add("MAPINFO", fixture::SarvoMapInfoText());
    b.Add("ANIMDEFS", std::string("; no animations\n"));
    fixture::SarvoLevel level = fixture::SarvoTwoRooms();
    level.geometry.sectors[0].tag = 1;
    level.geometry.sectors[1].tag = 2;
    fixture::AddSarvoLevel(b, "MAP01", level);
    const std::string path = b.WriteTo(dir.File("base.wad"));
    if (W_AddArchive(path.c_str()) == nullptr)
        abort();
    W_BuildHashTable();
    freopen("/dev/null", "w", stdout);
    // The renderer's flat and texture tables the loader and the scripts name.
    R_InitFlats();
    R_InitTextures();
    // No sound information: every map's song is the default one, none.
    P_InitMapMusicInfo();
    P_InitMapInfo();
    I_ErrorHook = fuzz::ThrowRefusal;
    behavior_lump = W_GetNumForName("MAP01") + 11;
    // Levels set up again after an input that left movers or things need no
    // pictures loaded.
    precache = 0;
    gamemap = 1;
    playeringame[0] = 1;
    P_SetupLevel();
}

// What the scripts of one input may change in the level, put back before
// the next one.
struct LevelPictures
{
    int16_t floor_pic, ceiling_pic;
};
LevelPictures pictures[2];
LineSpecial specials[7];
int16_t line_flags[7];

void KeepLevel()
{
    for (int32_t i = 0; i < 2; ++i)
        pictures[i] = {sectors[i].floor_pic, sectors[i].ceiling_pic};
    for (int32_t i = 0; i < 7; ++i)
    {
        specials[i] = line_specials[i];
        line_flags[i] = int16_t(lines[i].flags);
    }
}

void RestoreLevel()
{
    for (int32_t i = 0; i < 2; ++i)
    {
        sectors[i].floor_pic = pictures[i].floor_pic;
        sectors[i].ceiling_pic = pictures[i].ceiling_pic;
    }
    for (int32_t i = 0; i < 7; ++i)
    {
        line_specials[i] = specials[i];
        lines[i].special = specials[i].special;
        lines[i].flags = uint16_t(line_flags[i]);
    }
}

// Frees the last input's scripts: their thinkers, table, strings and lump.
void ForgetScripts()
{
    Thinker *th = thinker_ring.next;
    while (th != &thinker_ring)
    {
        if (th->function == P_ScriptThinker || P_ThinkerIsRemoved(th))
            th = P_FreeRemovedThinker(th);
        else
            th = th->next;
    }
    if (ACSInfo != nullptr)
        Z_Free(ACSInfo);
    if (ACStrings != nullptr)
        Z_Free(const_cast<char **>(ACStrings));
    ACSInfo = nullptr;
    ACStrings = nullptr;
    ACScriptCount = 0;
    ACStringCount = 0;
    LumpInfo *info = lumpinfo[behavior_lump];
    if (info->cache != nullptr)
        Z_Free(info->cache);
}

// The level's own thinkers (its map objects; scripts not counted) once set
// up; an input whose
// scripts started movers or spawned things leaves more, and the level is set
// up afresh for the next one, so that the ring never grows over thousands of
// inputs.
int32_t level_thinkers = 0;

int32_t ThinkerCount()
{
    int32_t n = 0;
    for (const Thinker *th = thinker_ring.next; th != &thinker_ring; th = th->next)
        n += th->function != P_ScriptThinker && !P_ThinkerIsRemoved(th);
    return n;
}

// The script records stay inside their bounds.
void CheckScripts()
{
    for (Thinker *th = thinker_ring.next; th != &thinker_ring; th = th->next)
    {
        if (th->function != P_ScriptThinker)
            continue;
        const auto *script = reinterpret_cast<const AcsScript *>(th);
        if (script->stack_depth < 0 || script->stack_depth > ACS_STACK_DEPTH || script->info_index < 0 ||
            script->info_index >= ACScriptCount)
            abort();
    }
    for (int32_t i = 0; i < ACScriptCount; ++i)
        if (ACSInfo[i].state < ASTE_INACTIVE || ACSInfo[i].state > ASTE_TERMINATING)
            abort();
    if (strnlen(acs_print_buffer, ACS_PRINT_BUFFER_SIZE) >= size_t(ACS_PRINT_BUFFER_SIZE))
        abort();
}

// The thinker pass over the scripts alone (the map objects stand still).
void RunTic()
{
    Thinker *th = thinker_ring.next;
    while (th != &thinker_ring)
    {
        if (P_ThinkerIsRemoved(th))
        {
            th = P_FreeRemovedThinker(th);
            continue;
        }
        if (th->function == P_ScriptThinker)
            th->function(th);
        th = th->next;
    }
    ++level_time;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (behavior_lump < 0)
    {
        Setup();
        KeepLevel();
        level_thinkers = ThinkerCount();
    }
    ForgetScripts();
    RestoreLevel();
    fuzz::TakeInput(data, data + size);
    fuzz::PointLumpAtInput(behavior_lump, 0, uint32_t(size));
    memset(WorldVars, 0, sizeof(WorldVars));
    memset(ACSStore, 0, sizeof(ACSStore));
    try
    {
        if (ThinkerCount() != level_thinkers)
        {
            // Loads the input's scripts as it sets the level up.
            P_SetupLevel();
            level_thinkers = ThinkerCount();
        }
        else
            ACS_LoadBehavior(behavior_lump);
        level_time = 0;
        // The last bytes pick the start arguments.
        const uint8_t args[3] = {size > 0 ? data[size - 1] : uint8_t(0), size > 1 ? data[size - 2] : uint8_t(0),
                                 size > 2 ? data[size - 3] : uint8_t(0)};
        for (int32_t i = 0; i < ACScriptCount; ++i)
            P_StartACS(ACSInfo[i].number, i % 3 == 2 ? 2 : 0, args, players[0].mo, &lines[i % numlines], i & 1);
        for (int tic = 0; tic < kTics; ++tic)
        {
            if (tic % 16 == 15)
            {
                P_TagFinished(tic & 3);
                ACS_PolyobjFinished(tic & 7);
                if (ACScriptCount > 0)
                {
                    const int32_t n = ACSInfo[tic % ACScriptCount].number;
                    if (tic & 16)
                        ACS_SuspendScript(n);
                    else if (tic & 32)
                        ACS_TerminateScript(n);
                    else
                        P_StartACS(n, 0, args, nullptr, nullptr, 0);
                }
            }
            RunTic();
            CheckScripts();
        }
        gamemap = 2;
        ACS_StartStoredScripts();
        gamemap = 1;
    }
    catch (const fuzz::Refusal &refusal)
    {
        if (refusal.what()[0] == '\0')
            abort();  // a refusal always says why
    }
    return 0;
}
