// The third game's floor spikes, bat spawners and bats, the trees and shrubs
// that stand again unless burnt, and the scenery the thing specials light.
#include "sarvo/play/world_hazards.h"
#include "sarvo/play/thing_types.h"

#include <cstdlib>

#include "engine/play/level_data.h"
#include "engine/play/line_geometry.h"
#include "engine/play/play_maths.h"
#include "engine/play/random.h"
#include "sarvo/play/damage.h"
#include "sarvo/play/flow_services.h"
#include "sarvo/play/map_object.h"
#include "sarvo/play/map_utilities.h"
#include "sarvo/play/missiles.h"
#include "sarvo/play/sound_table.h"

namespace {

// State-table actions move spikes, bats and trees, while two switch functions start or stop things
// by entering a state. Each object carries its own progress. For a spike, args[0] tells standing
// (1) from sunk (0), args[1] that it is bloody, special2 its rising speed and special1 its dirt
// clump, so an Init action has to run before SpikeRise. P_ActivateThing enters the raise state,
// and the actions then change floor_clip step by step. The bat spawner gives each bat its settings
// and itself as target, and torches and similar scenery share one table.
constexpr fixed_t U = FRACUNIT;
constexpr int64_t SPIKE_FIRST_SPEED = 5;
constexpr int32_t SPIKE_DAMAGE = 10001;   // through invulnerability
constexpr fixed_t SPIKE_REACH = 32 * U;   // the cells searched beyond its radius

bool IsSpike(const MapObject *mo)
{
    return mo->type == MT_SPIKE_UP || mo->type == MT_SPIKE_DOWN;
}

void Sound(MapObject *origin, int32_t sound)
{
    S_StartSoundAtVolume(origin, sound, 127);
}

// The block iterator hands its callback nothing but the thing, so SpikeImpale leaves the spike
// here for PIT_Impale and sets it back to null after the search.
MapObject *impaler;

// Returns true on every path, hit or not, so the search goes on and one call can kill several
// things.
bool PIT_Impale(MapObject *thing)
{
    if (!(thing->flags & MF_SHOOTABLE) || thing == impaler)
        return true;
    const fixed_t reach = thing->radius + impaler->radius;
    if (std::abs(thing->x - impaler->x) >= reach || std::abs(thing->y - impaler->y) >= reach)
        return true;
    if (thing->z > impaler->z + impaler->height)
        return true;
    P_DamageMobj(thing, impaler, impaler, SPIKE_DAMAGE);
    impaler->args[1] = 1;
    return true;
}

}  // namespace

uint32_t P_SpreadAngle(uint32_t angle, uint8_t width)
{
    const int32_t d = width != 0 ? width : 1;
    // With width 10 the offset is -5 to 4; -5 becomes 0xFB000000 after the shift, which turns the
    // angle back by 5/256 of a circle. A width of 0 counts as 1, which gives offset 0 and avoids a
    // modulo by zero.
    return angle + (uint32_t((P_NextRandom() % d) - d / 2) << 24);
}

void SpikeInitUp(MapObject *spike, Player *, PlayerSprite *)
{
    spike->special2 = SPIKE_FIRST_SPEED;
    spike->args[0] = 1;
    spike->floor_clip = 0;
    P_ChangeThingFlags(spike, MF_SOLID);
    spike->flags2 = MF2_NOTELEPORT | MF2_FLOORCLIP;
    spike->special1 = 0;
}

void SpikeInitDown(MapObject *spike, Player *, PlayerSprite *)
{
    spike->special2 = SPIKE_FIRST_SPEED;
    spike->args[0] = 0;
    spike->floor_clip = spike->info->height;
    P_ChangeThingFlags(spike, 0);
    spike->flags2 = MF2_NOTELEPORT | MF2_FLOORCLIP | MF2_NODRAW;
    MapObject *clump = P_SpawnMobj(spike->x, spike->y, spike->z, MT_DIRT_CLUMP);
    spike->special1 = static_cast<int64_t>(reinterpret_cast<intptr_t>(clump));
}

void P_SpawnDirt(MapObject *actor, fixed_t radius)
{
    // A byte times 32 gives a table index from 0 to 8160, one of 256 evenly spaced directions.
    // Each draw below has its own statement, which fixes the order in which the random numbers are
    // used.
    const int32_t fine = P_NextRandom() << 5;
    const fixed_t x = actor->x + FixedMul(radius, FineCosine[fine]);
    const fixed_t y = actor->y + FixedMul(radius, FineSine[fine]);
    const fixed_t z = actor->z + (P_NextRandom() << 9) + FRACUNIT;
    MapObject *dirt = P_SpawnMobj(x, y, z, MT_DIRT1 + P_NextRandom() % 6);
    dirt->momentum_z = P_NextRandom() << 10;
}

void SpikeRise(MapObject *spike, Player *, PlayerSprite *)
{
    // From SPIKE_FIRST_SPEED a spike comes up by 5, 6, then 7 units, 18 in three steps; other
    // types using this action rise 2 units each time.
    if (spike->floor_clip > 0)
        spike->floor_clip -= IsSpike(spike) ? fixed_t(spike->special2) * U : 2 * U;
    // Checked even when it started at the top, so a rise always ends.
    if (spike->floor_clip <= 0)
    {
        spike->floor_clip = 0;
        spike->args[0] = 1;
        P_SetMobjStateNoAction(spike, spike->args[1] != 0 ? S_SPIKE_TOP_BLOODY : S_SPIKE_TOP);
    }
    // The clump goes as soon as part of the spike shows; clearing special1 keeps later steps from
    // removing it again.
    if (spike->floor_clip < spike->height && spike->special1 != 0)
    {
        if (MapObject *clump = P_SpecialObject(spike, 1))
            P_RemoveMobj(clump);
        spike->special1 = 0;
    }
    if (P_NextRandom() < 40)
        P_SpawnDirt(spike, spike->radius);
    ++spike->special2;
}

void SpikeSink(MapObject *spike, Player *, PlayerSprite *)
{
    if (spike->floor_clip < spike->info->height)
    {
        spike->floor_clip += IsSpike(spike) ? 6 * U : U;
        return;
    }
    spike->args[0] = 0;
    P_SetMobjStateNoAction(spike, spike->args[1] != 0 ? S_SPIKE_BOTTOM_BLOODY : S_SPIKE_BOTTOM);
}

void SpikeBlock(MapObject *spike, Player *, PlayerSprite *)
{
    spike->flags |= MF_SOLID;
}

void SpikeImpale(MapObject *spike, Player *, PlayerSprite *)
{
    // Things are listed in the cell of their centre, so one standing in a neighbouring cell can
    // still overlap the spike; the extra reach brings those cells into the search.
    const fixed_t reach = spike->info->radius + SPIKE_REACH;
    const int32_t left = (spike->x - reach - bmap_origin_x) >> MAPBLOCKSHIFT;
    const int32_t right = (spike->x + reach - bmap_origin_x) >> MAPBLOCKSHIFT;
    const int32_t bottom = (spike->y - reach - bmap_origin_y) >> MAPBLOCKSHIFT;
    const int32_t top = (spike->y + reach - bmap_origin_y) >> MAPBLOCKSHIFT;
    impaler = spike;
    for (int32_t column = left; column <= right; ++column)
        for (int32_t row = bottom; row <= top; ++row)
            P_BlockThingsIterator(column, row, PIT_Impale);
    impaler = nullptr;
}

void BatSpawnerInit(MapObject *spawner, Player *, PlayerSprite *)
{
    spawner->special1 = 0;
}

void BatSpawnerEmit(MapObject *spawner, Player *, PlayerSprite *)
{
    const int64_t left = spawner->special1;
    spawner->special1 = left - 1;
    if (left > 0)
        return;
    // The count is tested as it was before the decrement: with args[0] 3, the next three calls
    // wait on 3, 2 and 1 and the fourth releases. It is reloaded before the launch, so a bat that
    // fails to spawn still costs a full wait.
    spawner->special1 = spawner->args[0];
    const uint32_t angle = P_SpreadAngle(spawner->angle, spawner->args[1]);
    MapObject *bat = P_SpawnMissileAngle(spawner, MT_BAT, angle, 0);
    if (bat == nullptr)
        return;
    bat->args[0] = uint8_t(P_NextRandom() & 63);
    bat->args[4] = spawner->args[4];
    // BatFlutter takes 2 a step and ends the bat once this is below 0, so args[3] 5 gives 40, or
    // 21 steps of flight.
    bat->special2 = int64_t(spawner->args[3]) << 3;
    bat->target = spawner;
}

void BatFlutter(MapObject *bat, Player *, PlayerSprite *)
{
    if (bat->special2 < 0 && !P_SetMobjState(bat, bat->info->deathstate))
        return;
    bat->special2 -= 2;
    const uint32_t turn = uint32_t(bat->args[4]) * ANGLE_1;
    // The bat's own angle stays as it was, so the heading swings to either side of one direction
    // instead of wandering off.
    const uint32_t heading = P_NextRandom() < 128 ? bat->angle + turn : bat->angle - turn;
    const fixed_t speed = P_NextRandom() * bat->info->speed / 64;
    const uint32_t fine = heading >> ANGLETOFINESHIFT;
    bat->momentum_x = FixedMul(speed, FineCosine[fine]);
    bat->momentum_y = FixedMul(speed, FineSine[fine]);
    if (P_NextRandom() < 15)
        Sound(bat, sfx_BatScream);
    if (bat->target != nullptr)
        bat->z = bat->target->z + 2 * FloatBobOffsets[bat->args[0]];
    bat->args[0] = (bat->args[0] + 3) & 63;
}

void TreeHit(MapObject *tree, Player *, PlayerSprite *)
{
    if (tree->flags2 & MF2_FIREDAMAGE)
    {
        P_SetMobjState(tree, tree->info->meleestate);
        return;
    }
    // Death cut the height to a quarter, and the shift brings it back: 64 units became 16 and are
    // 64 again.
    tree->height <<= 2;
    tree->health = 35;
    tree->flags |= MF_SHOOTABLE;
    tree->flags &= ~(MF_CORPSE | MF_DROPOFF);
}

namespace {

// When the lighting sound plays against the change of state.
enum class Ignition : uint8_t { None, Before, After };

// A thing that is not a creature and changes when its thing ID is
// activated or deactivated; 0 where that direction has no effect.
struct SceneryActivation
{
    int32_t type;
    int32_t on_state;
    int32_t off_state;
    Ignition ignition;
};

// Lit and unlit types of the same scenery share both states, so either can be switched in both
// directions. The statue and the pedestal have no off state, so deactivating them fails.
constexpr SceneryActivation kSceneryActivations[] = {
    {MT_FLAME_SMALL, S_FLAME_SMALL_ON, S_FLAME_SMALL_OFF, Ignition::Before},
    {MT_FLAME_LARGE, S_FLAME_LARGE_ON, S_FLAME_LARGE_OFF, Ignition::Before},
    {MT_WINGED_STATUE, S_WINGED_STATUE_FULL, 0, Ignition::None},
    {MT_GEM_PEDESTAL, S_GEM_PEDESTAL_FULL, 0, Ignition::None},
    {MT_TWINED_TORCH, S_TWINED_TORCH_ON, S_TWINED_TORCH_OFF, Ignition::After},
    {MT_TWINED_TORCH_UNLIT, S_TWINED_TORCH_ON, S_TWINED_TORCH_OFF, Ignition::After},
    {MT_WALL_TORCH, S_WALL_TORCH_ON, S_WALL_TORCH_OFF, Ignition::After},
    {MT_WALL_TORCH_UNLIT, S_WALL_TORCH_ON, S_WALL_TORCH_OFF, Ignition::After},
    {MT_FIRE_BULL, S_FIRE_BULL_ON, S_FIRE_BULL_OFF, Ignition::After},
    {MT_FIRE_BULL_UNLIT, S_FIRE_BULL_ON, S_FIRE_BULL_OFF, Ignition::After},
    {MT_CAULDRON, S_CAULDRON_ON, S_CAULDRON_OFF, Ignition::After},
    {MT_CAULDRON_UNLIT, S_CAULDRON_ON, S_CAULDRON_OFF, Ignition::After},
    {MT_BAT_SPAWNER, S_BAT_SPAWNER_ON, S_BAT_SPAWNER_OFF, Ignition::None},
};

// Twice the 5 health that BellResetShootable gives, so one ring takes a reset bell below 0, and
// further rings fail until it is reset.
constexpr int32_t BELL_RING_DAMAGE = 10;

const SceneryActivation *ActivationOf(const MapObject *thing)
{
    for (const SceneryActivation &row : kSceneryActivations)
        if (row.type == thing->type)
            return &row;
    return nullptr;
}

// Lights (or only changes) the thing into state; whether it changed.
bool SwitchScenery(MapObject *thing, int32_t state, Ignition ignition)
{
    // Entering state 0 would remove the thing, so the table's "no effect" mark has to be caught
    // here.
    if (state == 0)
        return false;
    if (ignition == Ignition::Before)
        Sound(thing, sfx_Ignite);
    P_SetMobjState(thing, state);
    if (ignition == Ignition::After)
        Sound(thing, sfx_Ignite);
    return true;
}

}  // namespace

bool P_ActivateThing(MapObject *thing)
{
    if (IsSpike(thing))
    {
        // args[0] becomes 1 only when SpikeRise reaches the top and 0 only when SpikeSink ends at
        // the bottom. A spike still sinking therefore ignores this activation, yet the call
        // reports success.
        if (thing->args[0] == 0)
        {
            Sound(thing, sfx_ThrustSpikeLower);
            thing->flags2 &= ~MF2_NODRAW;
            P_SetMobjState(thing, thing->args[1] != 0 ? S_SPIKE_RAISE_BLOODY : S_SPIKE_RAISE);
        }
        return true;
    }
    if (thing->type == MT_BELL)
    {
        if (thing->health <= 0)
            return false;
        P_DamageMobj(thing, nullptr, nullptr, BELL_RING_DAMAGE);
        return true;
    }
    const SceneryActivation *row = ActivationOf(thing);
    return row != nullptr && SwitchScenery(thing, row->on_state, row->ignition);
}

bool P_DeactivateThing(MapObject *thing)
{
    if (IsSpike(thing))
    {
        if (thing->args[0] == 1)
        {
            Sound(thing, sfx_ThrustSpikeRaise);
            P_SetMobjState(thing, thing->args[1] != 0 ? S_SPIKE_LOWER_BLOODY : S_SPIKE_LOWER);
        }
        return true;
    }
    // Putting a thing out makes no sound.
    const SceneryActivation *row = ActivationOf(thing);
    return row != nullptr && SwitchScenery(thing, row->off_state, Ignition::None);
}
