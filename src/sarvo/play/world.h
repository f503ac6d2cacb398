// What the third game's level holds beyond the records it shares with the
// other games: the special call of each line, the base light and sound
// sequence of each sector, the polyobjects with their blockmap, the
// polyobject standing in each subsector, and the level's start spots.
#pragma once
#include <cstdint>

#include "core/fixed_math.h"
#include "engine/play/level_data.h"

// Beside each line: its special and five arguments.
struct LineSpecial
{
    uint8_t special;
    uint8_t args[5];
};
extern LineSpecial *line_specials;  // numlines entries

// Beside each sector: the light to return to after a lightning flash and
// the sound sequence (0-9) of the movers in it.
struct SectorExtra
{
    int16_t base_light;
    int32_t sequence_type;
};
extern SectorExtra *sector_extras;  // numsectors entries

// A vertex-shaped point relative to a polyobject's start spot.
struct PolyPoint
{
    fixed_t x, y;
};

struct Polyobject
{
    int32_t num_segs;
    Seg **segs;
    SoundOrigin start_spot;
    PolyPoint *original_points;
    PolyPoint *previous_points;
    uint32_t angle;
    int32_t tag;
    int32_t block_box[4];
    int32_t valid_count;
    int32_t crush;
    int32_t sequence_type;
    int32_t size;
    void *special_data;  // its mover, or null
    // The last move and rotation for the drawing between tics: the first
    // pair cleared at every move's start, both set after a move of a mover
    // with frames uncapped; the rotations alike.
    fixed_t move_x, move_y;
    fixed_t drawn_move_x, drawn_move_y;
    uint32_t rotation;
    uint32_t drawn_rotation;
};
extern Polyobject *polyobjs;
extern int32_t po_count;
// Beside each subsector: the polyobject whose centre lies in it, or null.
extern Polyobject **subsector_polyobjs;

// One entry of a polyobject blockmap cell's list.
struct PolyBlock
{
    Polyobject *polyobj;
    PolyBlock *previous;
    PolyBlock *next;
};
extern PolyBlock **poly_blockmap;  // one list head per blockmap cell

// A map thing of the third game's format, as the level lump holds it.
struct SarvoMapThing
{
    int16_t tid;
    int16_t x, y;
    int16_t height;
    int16_t angle;
    int16_t type;
    uint16_t options;
    uint8_t special;
    uint8_t args[5];
};

// The eight players' starts of start position 0 and of the others, as read.
constexpr int32_t MAX_PLAYER_STARTS = 8;
constexpr int32_t MAX_START_POSITIONS = 8;
extern SarvoMapThing player_starts_by_position[MAX_START_POSITIONS][MAX_PLAYER_STARTS];
extern int32_t player_start_present[MAX_START_POSITIONS][MAX_PLAYER_STARTS];
constexpr int32_t MAX_DEATHMATCH_STARTS = 16;
extern SarvoMapThing deathmatch_starts[MAX_DEATHMATCH_STARTS];
extern int32_t deathmatch_start_count;
