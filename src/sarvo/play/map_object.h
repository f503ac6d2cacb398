// Map objects of the third game: every monster, player body, item,
// decoration, missile and effect; the two words of type flags; their
// creation, state changes, removal and per-tic thinker; and the thing-ID
// list through which scripts and specials find them by number.
// Unlike the second game's record: thing IDs, specials and their arguments, the corpse
// slide and other flags of the same two words, so the records and constants stay apart.
#pragma once
#include <cstddef>
#include <cstdint>

#include "core/fixed_math.h"
#include "engine/play/level_data.h"
#include "engine/play/thinker.h"
#include "sarvo/play/info.h"
#include "sarvo/play/player.h"

// The first flag word.
constexpr uint32_t MF_SPECIAL = 0x00000001;
constexpr uint32_t MF_SOLID = 0x00000002;
constexpr uint32_t MF_SHOOTABLE = 0x00000004;
constexpr uint32_t MF_NOSECTOR = 0x00000008;
constexpr uint32_t MF_NOBLOCKMAP = 0x00000010;
constexpr uint32_t MF_AMBUSH = 0x00000020;
constexpr uint32_t MF_JUSTHIT = 0x00000040;
constexpr uint32_t MF_JUSTATTACKED = 0x00000080;  // a melee lunge: the next tic runs forward
constexpr uint32_t MF_SPAWNCEILING = 0x00000100;
constexpr uint32_t MF_NOGRAVITY = 0x00000200;
constexpr uint32_t MF_DROPOFF = 0x00000400;
constexpr uint32_t MF_PICKUP = 0x00000800;
constexpr uint32_t MF_NOCLIP = 0x00001000;
constexpr uint32_t MF_FLOAT = 0x00004000;
constexpr uint32_t MF_TELEPORT = 0x00008000;
constexpr uint32_t MF_MISSILE = 0x00010000;
constexpr uint32_t MF_ALTSHADOW = 0x00020000;
constexpr uint32_t MF_SHADOW = 0x00040000;
constexpr uint32_t MF_NOBLOOD = 0x00080000;
constexpr uint32_t MF_CORPSE = 0x00100000;
constexpr uint32_t MF_INFLOAT = 0x00200000;
constexpr uint32_t MF_COUNTKILL = 0x00400000;
constexpr uint32_t MF_ICECORPSE = 0x00800000;
constexpr uint32_t MF_SKULLFLY = 0x01000000;
constexpr uint32_t MF_NOTDMATCH = 0x02000000;
constexpr uint32_t MF_TRANSLATION = 0x0C000000;
constexpr int MF_TRANSSHIFT = 26;
constexpr uint32_t MF_FLIPPABLE = 0x80000000;

// The second flag word.
constexpr uint32_t MF2_LOWGRAVITY = 0x00000001;
constexpr uint32_t MF2_WINDTHRUST = 0x00000002;
constexpr uint32_t MF2_FLOORBOUNCE = 0x00000004;
constexpr uint32_t MF2_BLASTED = 0x00000008;
constexpr uint32_t MF2_FLY = 0x00000010;
constexpr uint32_t MF2_FLOORCLIP = 0x00000020;
constexpr uint32_t MF2_SPAWNFLOAT = 0x00000040;
constexpr uint32_t MF2_NOTELEPORT = 0x00000080;
constexpr uint32_t MF2_RIPPER = 0x00000100;
constexpr uint32_t MF2_PUSHABLE = 0x00000200;
constexpr uint32_t MF2_WALLSLIDE = 0x00000400;
constexpr uint32_t MF2_ONTHING = 0x00000800;
constexpr uint32_t MF2_PASSMOBJ = 0x00001000;
constexpr uint32_t MF2_CANNOTPUSH = 0x00002000;
constexpr uint32_t MF2_DROPPED = 0x00004000;
constexpr uint32_t MF2_BOSS = 0x00008000;
constexpr uint32_t MF2_FIREDAMAGE = 0x00010000;
constexpr uint32_t MF2_NOTHRUST = 0x00020000;
constexpr uint32_t MF2_TELESTOMP = 0x00040000;
constexpr uint32_t MF2_FLOATBOB = 0x00080000;
constexpr uint32_t MF2_NODRAW = 0x00100000;
constexpr uint32_t MF2_IMPACT = 0x00200000;
constexpr uint32_t MF2_PUSHWALL = 0x00400000;
constexpr uint32_t MF2_MONSTERCROSS = 0x00800000;
constexpr uint32_t MF2_MISSILECROSS = 0x01000000;
constexpr uint32_t MF2_KEEPFLOORPIC = 0x02000000;
constexpr uint32_t MF2_NONSHOOTABLE = 0x04000000;
constexpr uint32_t MF2_INVULNERABLE = 0x08000000;
constexpr uint32_t MF2_DORMANT = 0x10000000;
constexpr uint32_t MF2_ICEDAMAGE = 0x20000000;
constexpr uint32_t MF2_SEEKER = 0x40000000;
constexpr uint32_t MF2_REFLECTIVE = 0x80000000;

// The z values P_SpawnMobj reads as on the floor, hanging from the ceiling
// and at a random height between them.
constexpr fixed_t ONFLOORZ = INT32_MIN;
constexpr fixed_t ONCEILINGZ = INT32_MAX;
constexpr fixed_t FLOATRANDZ = INT32_MAX - 1;

// Tics a new object's corpse may slide off a ledge.
constexpr int32_t SLIDE_TIME = 525;


struct MapObject
{
    Thinker thinker;  // P_MobjThinker; removed: the mark
    fixed_t x, y, z;
    MapObject *sector_next;
    MapObject *sector_previous;
    uint32_t angle;
    int32_t sprite;
    int32_t frame;  // 0x8000: full bright
    MapObject *block_next;
    MapObject *block_previous;
    // The lists the object is in, as it was put in them: taken out of those
    // whatever its flags or place say by then (cell + 1, 0 in none).
    int32_t linked_cell;
    Sector *linked_sector;
    Subsector *subsector;
    fixed_t floor_z, ceiling_z;
    int32_t floor_pic;  // 0: the sector's floor picture
    fixed_t radius, height;
    fixed_t momentum_x, momentum_y, momentum_z;
    int32_t valid_count;
    int32_t type;
    MobjInfo *info;
    int32_t tics;  // -1: stays forever
    MobjState *state;  // null once removed through state 0
    int32_t damage;
    uint32_t flags;
    uint32_t flags2;
    // By type an integer or a map object; a float-bobbing object keeps its
    // spawn height in special1.
    int64_t special1;
    int64_t special2;
    int32_t health;  // a float-bobbing object's bob counter
    int32_t move_dir;
    int32_t move_count;
    MapObject *target;
    int32_t reaction_time;
    int32_t threshold;
    Player *player;
    int32_t last_look;
    fixed_t floor_clip;
    int32_t archive_number;
    int16_t tid;
    uint8_t special;
    uint8_t args[5];
    int32_t ledge_flags;  // bit 0: falling off a ledge
    int16_t gear;         // 0-22
    int32_t slide_time;
    // -1 skip the next tic's store, 0 drawn where it is, 1 drawn between
    // the old and the current place.
    int32_t interp_mode;
    fixed_t old_x, old_y, old_z;
    uint32_t old_angle;
    int32_t interp_tic;
};
static_assert(offsetof(MapObject, x) == offsetof(SoundOrigin, x), "a SoundOrigin mirrors the head");

void P_MobjThinker(Thinker *thinker);
// The two fastest missiles think with a thinker of their own and are map
// objects all the same.
void P_FastMissileThinker(Thinker *thinker);
inline bool P_IsMapObject(const Thinker *thinker)
{
    return thinker->function == P_MobjThinker || thinker->function == P_FastMissileThinker;
}

// The level time in tics.
extern int32_t level_time;
// The number of player slots (8, or 4 with the four-level data set).
extern int32_t max_player_slots;
// The cosmetic stream's seed that mirrors sprites at spawn.
extern uint32_t flip_seed;

MapObject *P_SpawnMobj(fixed_t x, fixed_t y, fixed_t z, int32_t type);
// Out of its lists, its sounds stopped and its thinker marked; the memory
// stays until the play tic frees it.
void P_RemoveMobj(MapObject *mobj);
// Gives the thing new flags; where the two that say which lists it is in
// change, it leaves its lists by the old ones and joins them by the new, so
// no list keeps a thing that left it or loses one that stays.
void P_ChangeThingFlags(MapObject *thing, uint32_t flags);
// Whether a thing of the type keeps an object in special1 (which 1) or
// special2 (which 2), as the saved games store it; every other special is a
// number.
bool P_SpecialHoldsObject(int32_t type, int32_t which);
// The object the thing's special keeps, or null where its type keeps a
// number there: a damaged saved game can put a thing in any kind's state,
// and that kind's action must not take the number for an object.
MapObject *P_SpecialObject(const MapObject *owner, int32_t which);
// False when state 0 removed the object. Runs the new state's action.
bool P_SetMobjState(MapObject *mobj, int32_t state);
bool P_SetMobjStateNoAction(MapObject *mobj, int32_t state);

// Corpse queue of 64 map objects, filled by the creatures' deaths.
constexpr int32_t CORPSE_QUEUE_SIZE = 64;
extern MapObject *corpse_queue[CORPSE_QUEUE_SIZE];
extern int32_t corpse_queue_slot;

// The thing-ID list: 2048 entries and a 0 terminator; a removed entry
// keeps thing ID -1 and a null object until reused.
constexpr int32_t MAX_TID_COUNT = 2048;
extern int32_t tid_list[MAX_TID_COUNT + 1];
extern MapObject *tid_mobj[MAX_TID_COUNT];
void P_CreateTIDList();
void P_InsertMobjIntoTIDList(MapObject *mobj, int32_t tid);
void P_RemoveMobjFromTIDList(MapObject *mobj);
// The next object after list index *search_position with the thing ID,
// or null at the terminator; *search_position moves to its index. Start
// with -1.
MapObject *P_FindMobjFromTID(int32_t tid, int32_t *search_position);

// The 64 heights of a float-bobbing object's cycle.
extern const fixed_t FloatBobOffsets[64];

// The movement of one tic, horizontal and vertical; false when it removed
// the object.
bool P_XYMovement(MapObject *mobj);
bool P_ZMovement(MapObject *mobj);

// The state countdown of a thinker's tic: the next state when the tics run
// out, and every zero-tic state after it; false when that removed the
// object.
bool P_AdvanceMobjState(MapObject *mobj);

// The terrain type of a flat (0 solid, 1 ice, 3 water, 4 lava, 5 sludge);
// flats outside the terrain table are solid.
int32_t P_FlatTerrainType(int32_t flat);
