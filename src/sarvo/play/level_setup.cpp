// The third game's level loader: its line records with their special calls,
// the map-lump steps it takes over from the other games, its own sound
// origins and seg lengths, the players' spawn, the order of the set-up steps
// and the report line.
#include "sarvo/play/level_setup.h"

#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "core/system.h"
#include "core/zone.h"
#include "engine/play/active_ceilings.h"
#include "engine/play/active_plats.h"
#include "engine/play/blockmap_builder.h"
#include "engine/play/map_lumps.h"
#include "engine/play/map_record_services.h"
#include "engine/play/map_records.h"
#include "engine/play/play_maths.h"
#include "engine/play/random.h"
#include "engine/play/sector_colors.h"
#include "sarvo/play/flow_services.h"
#include "sarvo/play/map_object.h"
#include "sarvo/play/map_utilities.h"
#include "sarvo/play/monster_core.h"
#include "sarvo/play/polyobjects.h"
#include "sarvo/play/render_services.h"
#include "sarvo/play/scripts.h"
#include "sarvo/play/sky_state.h"
#include "sarvo/play/surface_animation.h"
#include "sarvo/play/weapons.h"
#include "sarvo/play/world_objects.h"
#include "w_wad/lump_directory.h"

LineSpecial *line_specials = nullptr;
SectorExtra *sector_extras = nullptr;
Polyobject *polyobjs = nullptr;
int32_t po_count = 0;
Polyobject **subsector_polyobjs = nullptr;
PolyBlock **poly_blockmap = nullptr;

static int32_t current_map_lump = -1;

void R_CurrentMapName(char *out, size_t size)
{
    snprintf(out, size, "MAP%02d", gamemap);
}

// Lines: the shared set-up of vertices, sides and box, with the special
// call kept beside each line.
void P_LoadLineDefs(int32_t lump)
{
    const LumpBytes data = P_ReadMapLump(lump);
    numlines = int32_t(data.size() / 16);
    lines = static_cast<Line *>(P_AllocLevelArrayAligned(numlines, sizeof(Line), "P_LoadLineDefs"));
    line_specials = static_cast<LineSpecial *>(P_AllocLevelArray(numlines, sizeof(LineSpecial), "P_LoadLineDefs"));
    for (int32_t i = 0; i < numlines; ++i)
    {
        const uint8_t *p = &data[size_t(i) * 16];
        Line *line = &lines[i];
        line->flags = LumpU16(p + 4);
        line->special = p[6];
        line_specials[i].special = p[6];
        memcpy(line_specials[i].args, p + 7, 5);
        P_SetUpLine(line, i, LumpU16(p), LumpU16(p + 2), LumpU16(p + 12), LumpU16(p + 14), lump);
        P_SetLineSoundOrigin(line);
    }
}

// Unlike the other games', each half of the middle is truncated on its own.
// The sound origin of each sector: the middle of its lines' box.
static void SetSectorSoundOrigins()
{
    for (int32_t i = 0; i < numsectors; ++i)
    {
        Sector *s = &sectors[i];
        fixed_t box[4];
        P_SectorLineBox(s, box);
        s->sound_origin.x = box[BOXRIGHT] / 2 + box[BOXLEFT] / 2;
        s->sound_origin.y = box[BOXTOP] / 2 + box[BOXBOTTOM] / 2;
    }
}

// Seg lengths from the positions, and the angle between the drawn ends
// unless it strays more than a twelfth of a turn from the seg's own.
static void SetSegLengths()
{
    for (int32_t i = 0; i < numsegs; ++i)
    {
        Seg *seg = &segs[i];
        const Vertex *v1 = seg->start_vertex;
        const Vertex *v2 = seg->end_vertex;
        const double dx = double(v2->x) - double(v1->x);
        const double dy = double(v2->y) - double(v1->y);
        seg->length = uint32_t(int64_t(std::sqrt(dx * dx + dy * dy) / 2));
        const uint32_t angle = R_AngleBetweenPoints(v1->render_x, v1->render_y, v2->render_x, v2->render_y);
        const int32_t difference = int32_t(angle - seg->angle);
        seg->render_angle = (difference > 357913941 || difference < -357913941) ? seg->angle : angle;
    }
}

void P_LoadSarvoMapLumps(int32_t map)
{
    current_map_lump = map;
    P_LoadMapFormatAndSectors(map);
    sector_extras = static_cast<SectorExtra *>(P_AllocLevelArray(numsectors, sizeof(SectorExtra), "P_LoadSectors"));
    for (int32_t i = 0; i < numsectors; ++i)
        sector_extras[i].base_light = sectors[i].light_level;
    char map_name[9];
    R_CurrentMapName(map_name, sizeof(map_name));
    R_ResetSectorColors();
    P_LoadSectorColors(map_name);
    R_RefreshSectorColorTables();
    P_LoadSideDefs(map + ML_SIDEDEFS);
    P_LoadLineDefs(map + ML_LINEDEFS);
    P_LoadMapBlocksAndNodes(map);
    SetSectorSoundOrigins();
    P_LoadReject(map + ML_REJECT);
    P_RemoveSlimeTrails();
    SetSegLengths();

    subsector_polyobjs =
        static_cast<Polyobject **>(P_AllocLevelArray(numsubsectors, sizeof(Polyobject *), "P_SetupLevel"));
    polyobjs = nullptr;
    po_count = 0;
    poly_blockmap = nullptr;

    const int32_t sky = R_FlatNumForName("F_SKY");
    for (int32_t i = 0; i < numsectors; ++i)
        if ((sky >= 0 && sectors[i].ceiling_pic == sky) || sectors[i].special == 198 || sectors[i].special == 199)
            sector_extras[i].base_light = sectors[i].light_level;
}

// ----------------------------------------------------------------------
// Players
// ----------------------------------------------------------------------

void P_SpawnPlayer(const SarvoMapThing *start)
{
    const int32_t n = start->type - 1;
    if (n < 0 || n >= max_player_slots || n >= kSarvoPlayerSlots || !playeringame[n])
        return;
    Player *p = &players[n];
    int32_t type;
    switch (PlayerClass[n])
    {
    case 0:
        type = MT_PLAYER_FIGHTER;
        break;
    case 1:
        type = MT_PLAYER_CLERIC;
        break;
    case 2:
        type = MT_PLAYER_MAGE;
        break;
    default:
        I_Error("P_SpawnPlayer: Unknown class type");
    }
    if (p->player_state == 2 || p->health <= 0)
    {
        p->player_state = 0;
        p->health = 100;
        quake_intensity[n] = 0;
    }
    p->player_class = PlayerClass[n];
    MapObject *mobj = P_SpawnMobj(fixed_t(start->x) << FRACBITS, fixed_t(start->y) << FRACBITS, ONFLOORZ, type);
    const int32_t t = start->type;
    int32_t translation;
    if (type == MT_PLAYER_FIGHTER)
        translation = t == 1 ? 2 : t == 3 ? 0 : t - 1;
    else
        translation = t > 1 ? t - 1 : 0;
    mobj->flags |= uint32_t(translation) << MF_TRANSSHIFT;
    mobj->angle = uint32_t(start->angle / 45) << 29;
    mobj->player = p;
    mobj->health = p->health;
    p->mo = mobj;
    p->player_state = 0;
    p->refire = 0;
    p->message_tics = 0;
    p->damage_count = p->bonus_count = p->poison_count = 0;
    p->extra_light = 0;
    p->fixed_colormap = 0;
    for (PlayerSprite &sprite : p->psprites)
        sprite.state = nullptr;
    p->morph_tics = 0;
    // The eye starts at its standing height, not risen from the floor.
    p->view_height = VIEWHEIGHT_SARVO;
    // The ready weapon comes up from the bottom.
    p->pending_weapon = p->ready_weapon;
    P_BringUpWeapon(p);
    // The status bar shows the pictures of the viewed player's class.
    if (p == &players[displayplayer & (kSarvoPlayerSlots - 1)])
        SB_SetClassData();
}

// ----------------------------------------------------------------------
// The whole load
// ----------------------------------------------------------------------

int32_t level_uses_normal_colormap = 1;

// Every frame of a texture animation one of whose frames is marked.
static void ExtendTextureAnimations(uint8_t *marked, int32_t texture_count)
{
    for (int32_t a = 0; a < anim_def_count; ++a)
    {
        const AnimDef &anim = anim_defs[a];
        if (!anim.is_texture || anim.first < 0 || anim.last >= frame_def_count)
            continue;
        bool any = false;
        for (int32_t f = anim.first; f <= anim.last; ++f)
            any = any || (uint32_t(frame_defs[f].pic) < uint32_t(texture_count) && marked[frame_defs[f].pic]);
        if (!any)
            continue;
        for (int32_t f = anim.first; f <= anim.last; ++f)
            if (uint32_t(frame_defs[f].pic) < uint32_t(texture_count))
                marked[frame_defs[f].pic] = 1;
    }
}

// The map's skies from the map information (record 0 answers for a map
// outside its maps), their scrolls from the start; set here so that a map
// come back to in a hub shows its own.
static void InitSky()
{
    sky_state.texture[0] = P_GetMapSky1Texture(gamemap);
    sky_state.texture[1] = P_GetMapSky2Texture(gamemap);
    sky_state.double_sky = P_GetMapDoubleSky(gamemap);
    sky_state.column_offset[0] = 0;
    sky_state.column_offset[1] = 0;
    sky_state.speed[0] = P_GetMapSky1ScrollDelta(gamemap);
    sky_state.speed[1] = P_GetMapSky2ScrollDelta(gamemap);
}

void P_SetupLevel()
{
    const auto start = std::chrono::steady_clock::now();
    for (int32_t i = 0; i < kSarvoPlayerSlots; ++i)
    {
        if (playeringame[i] && players[i].player_state == 1)
            players[i].player_state = 2;
        players[i].mo = nullptr;
    }

    Z_FreeTags(PU_LEVEL, PU_PURGELEVEL - 1);
    R_ClearSectorColors();
    P_InitThinkers();
    P_ClearActiveCeilings();
    P_ClearActivePlats();
    level_time = 0;

    char marker[9];
    snprintf(marker, sizeof(marker), "MAP%02d", gamemap);
    const int32_t map = W_GetNumForName(marker);
    P_LoadSarvoMapLumps(map);
    // The light table of the level's fade table, the coloured sectors'
    // tables with it.
    level_uses_normal_colormap = P_GetMapFadeTable(gamemap) == W_GetNumForName("COLORMAP");
    R_InitColormaps(level_uses_normal_colormap ? "COLORMAP" : "FOGMAP");

    memset(player_starts_by_position, 0, sizeof(player_starts_by_position));
    memset(player_start_present, 0, sizeof(player_start_present));
    deathmatch_start_count = 0;
    po_spot_count = 0;
    P_LoadThings(map);
    P_CreateTIDList();
    memset(corpse_queue, 0, sizeof(corpse_queue));
    corpse_queue_slot = 0;
    memset(body_queue, 0, sizeof(body_queue));
    body_queue_slot = 0;
    PO_Init(map);
    ACS_LoadBehavior(level_sarvo_format ? map + ML_BEHAVIOR : -1);
    P_SetUpDeathMatch();
    P_SpawnSpecials();
    InitSky();
    if (precache && !demoplayback)
        R_PrecacheLevelWith(sky_state.texture, 2, ExtendTextureAnimations);
    P_InitLightning();
    S_StopAllChannels();
    SN_StopAllSequences();
    S_StartSong(gamemap);

    const int64_t ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    printf("P_SetupLevel: MAP%02d (\"%s\"), %s format (%s), loaded in %d ms.\n", gamemap, P_GetMapName(gamemap),
           level_sarvo_format ? "Sarvo" : "Karn", P_NodeFormatName(), int(ms));
}
