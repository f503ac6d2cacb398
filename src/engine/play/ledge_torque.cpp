// The torque of corpses in every game: a body hanging over a ledge tips
// off it. Shared source: each program compiles it against its own map
// objects (game_records.h).
#include "engine/play/ledge_torque.h"

#include <cstdlib>

#include "engine/play/block_links.h"
#include "engine/play/line_geometry.h"
#include "engine/play/play_maths.h"

// Adds a sideways push to a body for each ledge its centre has passed. P_ApplyLedgeTorque puts the
// body and its box in these two statics, since the line callback receives nothing but a line, then
// runs PIT_LedgeTorque over the blockmap cells under the box. The gear links one tic to the next:
// it is a shift that sets the push's strength, raised both in the callback and at the end of the
// tic.
static MapObject *torque_thing;
static fixed_t torque_box[4];

// The push of one line the body hangs over: along the line's normal, toward
// its lower side, weaker as the gear rises.
static bool PIT_LedgeTorque(Line *line)
{
    MapObject *mo = torque_thing;
    if (line->back_sector == nullptr || (line->dx == 0 && line->dy == 0))
        return true;
    if (torque_box[BOXRIGHT] <= line->bbox[BOXLEFT] || torque_box[BOXLEFT] >= line->bbox[BOXRIGHT] ||
        torque_box[BOXTOP] <= line->bbox[BOXBOTTOM] || torque_box[BOXBOTTOM] >= line->bbox[BOXTOP])
        return true;
    if (P_BoxOnOneSideOfLine(torque_box, line))
        return true;

    // A cross product in whole map units; its sign gives the side of the body's centre, zero and
    // above being the back. The floor test below passes a line only when the centre is over the
    // lower floor and the other floor is at or above the body's z.
    const int32_t d = ((mo->y >> FRACBITS) - (line->start_vertex->y >> FRACBITS)) * (line->dx >> FRACBITS) -
                      (line->dy >> FRACBITS) * ((mo->x >> FRACBITS) - (line->start_vertex->x >> FRACBITS));
    const fixed_t front_floor = line->front_sector->floor_height;
    const fixed_t back_floor = line->back_sector->floor_height;
    if (d >= 0 ? !(back_floor < mo->z && front_floor >= mo->z) : !(front_floor < mo->z && back_floor >= mo->z))
        return true;

    const fixed_t adx = std::abs(line->dx);
    const fixed_t ady = std::abs(line->dy);
    const fixed_t a = adx < ady ? adx : ady;
    const fixed_t b = adx < ady ? ady : adx;
    // Sine a quarter turn on is cosine, so y starts as the longer delta over the line's length.
    // Gear 0 multiplies it by 64, gear 6 leaves it and gear 22 divides it by 65536.
    const uint32_t angle = TanToAngle[static_cast<uint32_t>(FixedDiv(a, b)) >> DBITS] + ANG90;
    fixed_t y = FineSine[angle >> ANGLETOFINESHIFT];
    if (mo->gear < 6)
        y <<= 6 - mo->gear;
    else
        y >>= mo->gear - 6;
    const fixed_t dist = FixedDiv(FixedMul(y, d), b);

    fixed_t mx = FixedMul(line->dy, dist);
    fixed_t my = FixedMul(line->dx, dist);
    fixed_t sum = FixedMul(mx, mx) + FixedMul(my, my);
    while (sum > 4 * FRACUNIT && mo->gear < 22)
    {
        ++mo->gear;
        mx >>= 1;
        my >>= 1;
        sum >>= 1;
    }
    mo->momentum_x -= mx;
    mo->momentum_y += my;
    return true;
}

void P_ApplyLedgeTorque(MapObject *mo, int32_t *flag_word, int32_t moving_flag, int32_t *budget)
{
    const int32_t old_flags = *flag_word;
    torque_box[BOXTOP] = mo->y + mo->radius;
    torque_box[BOXBOTTOM] = mo->y - mo->radius;
    torque_box[BOXRIGHT] = mo->x + mo->radius;
    torque_box[BOXLEFT] = mo->x - mo->radius;
    torque_thing = mo;
    ++valid_count;
    const int32_t left = (torque_box[BOXLEFT] - bmap_origin_x) >> MAPBLOCKSHIFT;
    const int32_t right = (torque_box[BOXRIGHT] - bmap_origin_x) >> MAPBLOCKSHIFT;
    const int32_t bottom = (torque_box[BOXBOTTOM] - bmap_origin_y) >> MAPBLOCKSHIFT;
    const int32_t top = (torque_box[BOXTOP] - bmap_origin_y) >> MAPBLOCKSHIFT;
    for (int32_t bx = left; bx <= right; ++bx)
        for (int32_t by = bottom; by <= top; ++by)
            P_IterateBlockLines(bx, by, PIT_LedgeTorque);

    const bool moving = mo->momentum_x != 0 || mo->momentum_y != 0;
    if (moving)
        *flag_word |= moving_flag;
    else
        *flag_word &= ~moving_flag;
    // The gear returns to 0 only on the second still tic in a row: the first still finds the old
    // flag set and shifts up once more. Hence the flags are copied before the word changes.
    if (moving || (old_flags & moving_flag))
    {
        if (mo->gear < 22)
            ++mo->gear;
    }
    else
    {
        mo->gear = 0;
    }
    if (moving && *budget > 0)
        --*budget;
}
