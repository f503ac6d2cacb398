// Fuzzes the third game's reading of map lumps and map things with random
// lumps: any bytes must either give level records that hold together, with
// every spawned thing linked inside them and found by its thing ID, or be
// refused with a message. The input: a control byte, twelve 16-bit lump
// sizes, then the lumps' bytes: the ten map lumps, the lump after them
// (named BEHAVIOR when control bit 0 is set) and a COLLIGHT lump.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz_support.h"
#include "engine/play/level_data.h"
#include "engine/play/play_maths.h"
#include "engine/render/textures.h"
#include "sarvo/flow/game_flow_services.h"
#include "sarvo/flow/game_main.h"
#include "sarvo/play/level_setup.h"
#include "sarvo/play/map_object.h"

namespace {

int32_t map_lump = -1;

void Setup()
{
    Z_Init();
    fixture::SetArgs({"merid-sarvo", "-nogui"});
    static fixture::TempDir dir;
    fixture::WadBuilder b(true);
    b.Add("F_START").Add("FLOOR1", fixture::Flat(1)).Add("F_SKY", fixture::Flat(2)).Add("F_END");
    b.Add("PNAMES", fixture::PatchNamesLump()).Add("TEXTURE1", fixture::NamedWallTextures({"AADUMMY", "WALL"}));
    // The palette and colour map the level start builds its light tables from.
    b.Add("PLAYPAL", fixture::PlayPal(1)).Add("COLORMAP", fixture::Colormap());
    b.Add("WALLPAT", fixture::SolidPicture(64, 128, 5));
    b.Add("MAP01");
    for (const char *name : {"THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES", "SEGS", "SSECTORS", "NODES", "SECTORS",
                             "REJECT", "BLOCKMAP", "EXTRA", "COLLIGHT"})
        b.Add(name);
    const std::string path = b.WriteTo(dir.File("base.wad"));
    W_AddArchive(path.c_str());
    W_BuildHashTable();
    freopen("/dev/null", "w", stdout);
    // The renderer's flat and texture tables the loader looks names up in.
    R_InitFlats();
    R_InitTextures();
    I_ErrorHook = fuzz::ThrowRefusal;
    map_lump = W_GetNumForName("MAP01");
    gamemap = 1;
    playeringame[0] = 1;
}

// Every pointer the records hold lies inside its array.
template <typename T> bool Inside(const T *p, const T *array, int32_t count)
{
    return p >= array && p < array + count;
}

void CheckRecords()
{
    for (int32_t i = 0; i < numlines; ++i)
    {
        const Line &l = lines[i];
        if (!Inside(l.start_vertex, vertexes, numvertexes) || !Inside(l.end_vertex, vertexes, numvertexes) ||
            !Inside(l.front_sector, sectors, numsectors) ||
            (l.back_sector != nullptr && !Inside(l.back_sector, sectors, numsectors)))
            abort();
    }
    for (int32_t i = 0; i < numsegs; ++i)
    {
        const Seg &s = segs[i];
        if (!Inside(s.start_vertex, vertexes, numvertexes) || !Inside(s.end_vertex, vertexes, numvertexes) ||
            !Inside(s.line, lines, numlines) || !Inside(s.side, sides, numsides))
            abort();
    }
    for (int32_t i = 0; i < numsubsectors; ++i)
        if (subsectors[i].sector == nullptr || subsectors[i].first_line < 0 ||
            int64_t(subsectors[i].first_line) + subsectors[i].num_lines > numsegs)
            abort();
    for (int32_t i = 0; i < numsectors; ++i)
        for (int32_t j = 0; j < sectors[i].line_count; ++j)
            if (!Inside(sectors[i].lines[j], lines, numlines))
                abort();
    // Every vertex finds a subsector through the tree.
    for (int32_t i = 0; i < numvertexes; ++i)
        if (!Inside(R_SubsectorAtPoint(vertexes[i].x, vertexes[i].y), subsectors, numsubsectors))
            abort();
}

void CheckThings()
{
    for (Thinker *th = thinker_ring.next; th != &thinker_ring; th = th->next)
    {
        if (!P_IsMapObject(th))
            continue;
        const auto *mo = reinterpret_cast<const MapObject *>(th);
        if (!Inside(mo->subsector, subsectors, numsubsectors))
            abort();
        if (mo->tid != 0)
        {
            int32_t search = -1;
            bool found = false;
            while (MapObject *m = P_FindMobjFromTID(mo->tid, &search))
                found = found || m == mo;
            if (!found)
                abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (map_lump < 0)
        Setup();
    if (!fuzz::PointMapLumpsAtInput(map_lump, data, size))
        return 0;
    Z_FreeTags(PU_LEVEL, PU_LEVSPEC);
    P_InitThinkers();
    for (Player &p : players)
        p = Player{};
    try
    {
        P_LoadSarvoMapLumps(map_lump);
        P_LoadThings(map_lump);
        P_CreateTIDList();
    }
    catch (const fuzz::Refusal &refusal)
    {
        if (refusal.what()[0] == '\0')
            abort();  // a refusal always says why
        return 0;
    }
    try
    {
        CheckRecords();
        CheckThings();
    }
    catch (const fuzz::Refusal &)
    {
        abort();  // the loader let through a tree the point lookup cannot walk
    }
    return 0;
}
