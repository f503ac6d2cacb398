// Fuzzes the third game's saved-game reader with damaged key frames and map
// files: a small level where a door, a floor, a light, a polyobject slide,
// a waiting script and the door's sound sequence run is kept as a good key
// frame and a good saved game; each input either replaces them whole or
// changes bytes of them and cuts them short. The reader must refuse the
// bytes with a message or restore a world that then plays a few tics; the
// good frame is put back after each input.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "engine/play/block_links.h"
#include "engine/play/rewind_list.h"
#include "engine/render/textures.h"
#include "fuzz_support.h"
#include "sarvo/flow/game_flow_services.h"
#include "sarvo/flow/game_main.h"
#include "sarvo/flow/map_info.h"
#include "sarvo/flow/sound_sequences.h"
#include "sarvo/play/floors.h"
#include "sarvo/play/flow_services.h"
#include "sarvo/play/level_setup.h"
#include "sarvo/play/lights.h"
#include "sarvo/play/map_object.h"
#include "sarvo/play/platforms.h"
#include "sarvo/play/play_tick.h"
#include "sarvo/play/save_game.h"
#include "sarvo/play/scripts.h"
#include "sarvo/play/world.h"
#include "support/sarvo_data.h"

namespace {

std::vector<uint8_t> good_frame;
std::vector<uint8_t> good_map_file;
std::string map_file_path;
bool ready = false;

std::vector<uint8_t> ReadFile(const std::string &path)
{
    std::vector<uint8_t> bytes;
    FILE *f = fopen(path.c_str(), "rb");
    if (f == nullptr)
        abort();
    uint8_t buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof(buffer), f)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + n);
    fclose(f);
    return bytes;
}

void WriteFile(const std::string &path, const std::vector<uint8_t> &bytes)
{
    FILE *f = fopen(path.c_str(), "wb");
    if (f == nullptr)
        abort();
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

bool Restore(const std::vector<uint8_t> &bytes)
{
    KeyFrame frame = {};
    frame.kind = KEYFRAME_FULL;
    frame.data = const_cast<uint8_t *>(bytes.data());
    frame.size = int64_t(bytes.size());
    return G_RestoreKeyFrame(bytes.empty() ? nullptr : &frame) == 1;
}

void Setup()
{
    Z_Init();
    fixture::SetArgs({"merid-sarvo", "-nogui"});
    static fixture::TempDir dir;
    static std::string folder = dir.File("");
    savegamedir = folder.data();
    fixture::WadBuilder b(true);
    b.Add("F_START").Add("FLOOR1", fixture::Flat(1)).Add("F_SKY", fixture::Flat(2)).Add("F_END");
    b.Add("PNAMES", fixture::PatchNamesLump())
        .Add("TEXTURE1", fixture::NamedWallTextures({"AADUMMY", "WALL", "SKY1", "SKY2"}));
    b.Add("PLAYPAL", fixture::PlayPal(1)).Add("COLORMAP", fixture::Colormap());
    b.Add("WALLPAT", fixture::SolidPicture(64, 128, 5));
    b.Add("MAPINFO", fixture::SarvoMapInfoText());
    b.Add("ANIMDEFS", std::string("; no animations\n"));
    b.Add("SNDSEQ", std::string(":Platform\n playtime PlatformStart 3\n playrepeat StoneMove\n end\n"
                                ":DoorNormal\n volume 50\n playuntildone DoorOpen\n delayrand 2 9\n"
                                " playrepeat Drip\n stopsound DoorCloseLight\n end\n"));
    fixture::SarvoLevel level = fixture::SarvoTwoRooms();
    level.geometry.sectors[0].special = 1;
    level.geometry.sectors[1].tag = 1;
    level.geometry.sectors[1].ceiling = 0;
    level.behavior = fixture::AssembleScripts("script 1\n tagwaitdirect 1\n incmapvar 0\n terminate\n"
                                              "script 2\n delaydirect 500\n terminate\n");
    fixture::AddSarvoLevel(b, "MAP01", level);
    const std::string path = b.WriteTo(dir.File("base.wad"));
    if (W_AddArchive(path.c_str()) == nullptr)
        abort();
    W_BuildHashTable();
    freopen("/dev/null", "w", stdout);
    R_InitFlats();
    R_InitTextures();
    P_InitMapMusicInfo();
    P_InitMapInfo();
    SN_InitSequenceScript();
    I_ErrorHook = fuzz::ThrowRefusal;
    // The level's pictures are the fixture's, whatever the input: building
    // them at every set-up would only slow each input.
    precache = 0;
    gamemap = 1;
    gameskill = 2;
    playeringame[0] = 1;
    P_SetupLevel();
    const uint8_t door[5] = {1, 32, 20, 0, 0};
    const uint8_t glow[5] = {1, 200, 80, 3, 0};
    const uint8_t none[5] = {};
    EV_StartDoor(door, DOOR_NORMAL);
    EV_StartLight(glow, LITE_GLOW);
    P_StartACS(1, 0, none, players[0].mo, &lines[0], 0);
    P_StartACS(2, 0, none, nullptr, nullptr, 1);
    for (int i = 0; i < 5; ++i)
    {
        P_RunTic();
        SN_UpdateActiveSequences();
    }
    KeyFrame *frame = G_TakeKeyFrame();
    if (frame == nullptr)
        abort();
    good_frame.assign(static_cast<uint8_t *>(frame->data), static_cast<uint8_t *>(frame->data) + frame->size);
    free(frame->data);
    free(frame);
    if (!SV_SaveGame(BASE_SLOT, "FUZZ"))
        abort();
    map_file_path = dir.File("sarv601.sav");
    good_map_file = ReadFile(map_file_path);
    ready = true;
}

// The input's way with the good bytes: byte 0 picks the frame or the map
// file (bit 0) and whether the rest replaces them whole (bit 1); else two
// bytes give the length kept (0xFFFF all) and each further three bytes an
// offset and the byte put there.
std::vector<uint8_t> Damaged(const std::vector<uint8_t> &good, const uint8_t *data, size_t size)
{
    if (data[0] & 2)
        return std::vector<uint8_t>(data + 1, data + size);
    std::vector<uint8_t> bytes = good;
    size_t at = 1;
    if (size >= 3)
    {
        const size_t keep = size_t(data[1]) | size_t(data[2]) << 8;
        if (keep != 0xFFFF && keep < bytes.size())
            bytes.resize(keep);
        at = 3;
    }
    for (; at + 3 <= size && !bytes.empty(); at += 3)
    {
        const size_t offset = (size_t(data[at]) | size_t(data[at + 1]) << 8) % bytes.size();
        bytes[offset] = data[at + 2];
    }
    return bytes;
}

// Every live map object is in its own cell's chain and its sector's list
// exactly once, and no chain holds anything else: a world left with a stale
// link loops or reads freed memory many inputs later, where the fault that
// left it can no longer be seen.
void CheckLinks(const char *when)
{
    std::set<const MapObject *> live;
    for (Thinker *t = thinker_ring.next; t != &thinker_ring; t = t->next)
        if (P_IsMapObject(t))
            live.insert(reinterpret_cast<const MapObject *>(t));
    size_t in_cells = 0;
    for (int32_t cell = 0; cell < blockmap_cells; ++cell)
    {
        const MapObject *previous = nullptr;
        for (const MapObject *mo = block_links[cell]; mo != nullptr; mo = mo->block_next)
        {
            int32_t own = -1;
            if (live.count(mo) == 0 || mo->block_previous != previous || (mo->flags & MF_NOBLOCKMAP) ||
                !P_BlockCellIndex(P_BlockColumn(mo->x), P_BlockRow(mo->y), &own) || own != cell ||
                ++in_cells > live.size())
            {
                fprintf(stderr, "%s: bad block chain in cell %d (type %d)\n", when, cell, live.count(mo) ? mo->type : -1);
                abort();
            }
            previous = mo;
        }
    }
    size_t in_sectors = 0;
    for (int32_t i = 0; i < numsectors; ++i)
    {
        const MapObject *previous = nullptr;
        for (const MapObject *mo = sectors[i].thing_list; mo != nullptr; mo = mo->sector_next)
        {
            if (live.count(mo) == 0 || mo->sector_previous != previous || (mo->flags & MF_NOSECTOR) ||
                mo->subsector->sector != &sectors[i] || ++in_sectors > live.size())
            {
                fprintf(stderr, "%s: bad thing list in sector %d\n", when, i);
                abort();
            }
            previous = mo;
        }
    }
    size_t linked_cells = 0, linked_sectors = 0;
    for (const MapObject *mo : live)
    {
        int32_t own;
        if (!(mo->flags & MF_NOBLOCKMAP) && P_BlockCellIndex(P_BlockColumn(mo->x), P_BlockRow(mo->y), &own))
            ++linked_cells;
        if (!(mo->flags & MF_NOSECTOR))
            ++linked_sectors;
    }
    if (linked_cells != in_cells || linked_sectors != in_sectors)
    {
        fprintf(stderr, "%s: things missing from their chains: %zu of %zu in cells, %zu of %zu in sectors\n", when, in_cells,
                linked_cells, in_sectors, linked_sectors);
        abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (!ready)
        Setup();
    if (size == 0)
        return 0;
    const bool map_file = (data[0] & 1) != 0;
    const std::vector<uint8_t> bytes = Damaged(map_file ? good_map_file : good_frame, data, size);
    try
    {
        if (map_file)
        {
            WriteFile(map_file_path, bytes);
            SV_LoadGame(BASE_SLOT, true);
        }
        else
        {
            Restore(bytes);
        }
        // Whatever was taken in, or the world kept, plays on.
        for (int i = 0; i < 3; ++i)
        {
            P_RunTic();
            SN_UpdateActiveSequences();
        }
        CheckLinks("after the input's tics");
    }
    catch (const fuzz::Refusal &refusal)
    {
        if (refusal.what()[0] == '\0')
            abort();  // a refusal always says why
    }
    // The good world back for the next input.
    try
    {
        if (!Restore(good_frame))
            abort();
    }
    catch (const fuzz::Refusal &)
    {
        abort();
    }
    CheckLinks("after the good frame");
    return 0;
}
