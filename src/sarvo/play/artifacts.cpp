// The third game's artifacts: using one from the inventory, taking one out
// (the slots close up, the console player's cursor follows), and the
// effects the artifacts share with other code: healing around the user,
// blasting things away and teleporting to a start.
#include "sarvo/play/artifacts.h"
#include "sarvo/play/thing_types.h"

#include <cstdio>

#include "config/system_variables.h"
#include "engine/play/play_maths.h"
#include "engine/play/random.h"
#include "sarvo/play/attacks.h"
#include "sarvo/play/collision.h"
#include "sarvo/play/damage.h"
#include "sarvo/play/flow_services.h"
#include "sarvo/play/map_object.h"
#include "sarvo/play/map_utilities.h"
#include "sarvo/play/missiles.h"
#include "sarvo/play/monster_core.h"
#include "sarvo/play/pickups.h"
#include "sarvo/play/player.h"
#include "sarvo/play/sound_table.h"
#include "sarvo/play/thing_specials.h"
#include "sarvo/play/weapons.h"
#include "sarvo/play/world.h"

namespace {

// Runs an artifact from the key press to its removal. P_PlayerUseArtifact finds the slot,
// P_UseArtifact carries out the effect and reports whether it did anything, and only a true result
// makes P_PlayerRemoveArtifact take one away, so an effect that returns false costs the player
// nothing. The inventory cursor and bar position are globals for the console player alone and must
// be kept in step with that player's slots. The random draws come from the game's shared sequence,
// so adding, dropping or reordering them changes everything drawn later.
constexpr int32_t POWER_STILL_ACTIVE = 140;
// Durations are in tics, 35 to the second: 1050 is 30 seconds, 4200 two minutes, 2100 one minute
// and 1575 is 45 seconds.
constexpr int32_t INVULNERABILITY_TICS = 1050;
constexpr int32_t TORCH_TICS = 4200;
constexpr int32_t FLIGHT_TICS = 2100;
constexpr int32_t SPEED_TICS = 1575;
constexpr fixed_t EFFECT_RADIUS = 255 * FRACUNIT;
constexpr fixed_t BLAST_SPEED = 20 * FRACUNIT;
constexpr fixed_t PUZZLE_REACH = 64 * FRACUNIT;
constexpr int32_t CANNOT_USE_TICS = 700;


// The most armour a class may reach by artifacts, in units of 5.
constexpr int32_t armor_max[4] = {20, 18, 16, 1};

bool SkillBonus()
{
    return gameskill == 0 || gameskill == 4;
}

// A class number outside the tables falls back to the last row, so neither armor_max nor
// AutoArmorSave is read out of range.
int32_t ClassRow(const Player *player)
{
    return player->player_class >= 0 && player->player_class < 4 ? player->player_class : 3;
}

// The class's inborn armour counts towards the limit, so a class with more of it can gain less
// from artifacts.
fixed_t ArmorTotal(const Player *player)
{
    fixed_t total = AutoArmorSave[ClassRow(player)];
    for (fixed_t value : player->armor_points)
        total += value;
    return total;
}

// Height plays no part: something far above or below the user still counts as near.
fixed_t Distance(const MapObject *a, const MapObject *b)
{
    return P_ApproxDistance(a->x - b->x, a->y - b->y);
}

bool Morphed(const Player *player)
{
    return player->morph_tics != 0;
}

// A power artifact refuses while much of its power is left.
bool StartPower(Player *player, int32_t power, int32_t tics)
{
    // The limit of 140 tics is four seconds. Below it the time is set anew, not added: 100 tics of
    // invulnerability left become 1050, not 1150.
    if (player->powers[power] > POWER_STILL_ACTIVE)
        return false;
    player->powers[power] = tics;
    return true;
}

// inventory_cursor is a slot of the inventory, inventory_bar_pos one of the seven boxes shown, 0
// to 6. The box moves only while the cursor is within the first seven slots; beyond that the bar
// scrolls under it. Stepping left from slot 0 wraps to the end: with nine slots the cursor becomes
// 8 and the box 6.
void ConsoleCursorLeft(Player *player)
{
    if (inventory_cursor < 7 && --inventory_bar_pos < 0)
        inventory_bar_pos = 0;
    if (--inventory_cursor < 0)
    {
        inventory_cursor = player->inventory_slot_num > 0 ? player->inventory_slot_num - 1 : 0;
        inventory_bar_pos = inventory_cursor > 6 ? 6 : inventory_cursor;
    }
    player->ready_artifact = player->inventory[inventory_cursor].type;
}

// The cleric and the mage set their bomb down near their feet, where it stays; any other class
// throws one that flies on from here.
void ThrowBomb(Player *player)
{
    MapObject *mo = player->mo;
    const int fine = static_cast<int>(mo->angle >> ANGLETOFINESHIFT);
    if (player->player_class == PCLASS_CLERIC || player->player_class == PCLASS_MAGE)
    {
        const int32_t type = player->player_class == PCLASS_CLERIC ? MT_POISONBAG : MT_FIREBOMB;
        MapObject *bomb = P_SpawnMobj(mo->x + 16 * FineCosine[fine], mo->y + 24 * FineSine[fine],
                                      mo->z - mo->floor_clip + 8 * FRACUNIT, type);
        if (bomb != nullptr)
            bomb->target = mo;
        return;
    }
    MapObject *bomb = P_SpawnMobj(mo->x, mo->y, mo->z - mo->floor_clip + 35 * FRACUNIT, MT_THROWINGBOMB);
    if (bomb == nullptr)
        return;
    // The draw gives -4 to 3, and one step of 1 << 24 is 360 / 256 degrees, so the throw strays
    // from about -5.6 to +4.2 degrees. Unsigned arithmetic lets the angle wrap around the circle.
    bomb->angle = mo->angle + ((uint32_t(P_NextRandom() & 7) - 4) << 24);
    // A step of look_dir is worth a sixteenth of a unit: looking up by 32 adds 2 to both the
    // upward speed, making it 6, and the starting height.
    bomb->momentum_z = 4 * FRACUNIT + (player->look_dir << (FRACBITS - 4));
    bomb->z += player->look_dir << (FRACBITS - 4);
    const int bomb_fine = static_cast<int>(bomb->angle >> ANGLETOFINESHIFT);
    bomb->momentum_x += FixedMul(bomb->info->speed, FineCosine[bomb_fine]);
    bomb->momentum_y += FixedMul(bomb->info->speed, FineSine[bomb_fine]);
    // Half the thrower's own movement is added, so a bomb thrown on the run carries further than
    // one thrown standing.
    bomb->momentum_x += mo->momentum_x >> 1;
    bomb->momentum_y += mo->momentum_y >> 1;
    bomb->target = mo;
    bomb->tics -= P_NextRandom() & 3;
    // Half a tic ahead; a bomb thrown into a wall goes off there.
    bomb->x += bomb->momentum_x >> 1;
    bomb->y += bomb->momentum_y >> 1;
    bomb->z += bomb->momentum_z >> 1;
    // The position has already been moved, so this asks whether the bomb may stand where it now
    // is.
    if (!P_TryMove(bomb, bomb->x, bomb->y))
        P_ExplodeMissile(bomb);
}

// The krater: a portion of 200 each (the skill's half again is
// P_GiveMana's), the green too unless it is full.
bool FillMana(Player *player)
{
    // Refuses only when both kinds are full. Past this test at least one has room, so the results
    // of the two gifts need no check.
    if (player->mana[MANA_1] >= MAX_MANA && player->mana[MANA_2] >= MAX_MANA)
        return false;
    P_GiveMana(player, MANA_1, MAX_MANA);
    P_GiveMana(player, MANA_2, MAX_MANA);
    return true;
}

// The total is worked out again for every piece, so the raise stops as soon as the class's limit
// is reached. With a limit of 80 and a total of 75, the first piece gains 5 and the others
// nothing; at 80 from the start it returns false and the artifact is kept.
bool RaiseArmor(Player *player)
{
    const fixed_t most = armor_max[ClassRow(player)] * 5 * FRACUNIT;
    bool grew = false;
    for (fixed_t &value : player->armor_points)
    {
        if (ArmorTotal(player) < most)
        {
            value += 5 * FRACUNIT;
            grew = true;
        }
    }
    return grew;
}

void TeleportToStart(Player *player)
{
    const SarvoMapThing *start = &player_starts_by_position[0][0];
    // The count is tested as well as the mode, since a map without deathmatch starts would
    // otherwise divide by zero; such a map uses the first player start.
    if (deathmatch != 0 && deathmatch_start_count > 0)
        start = &deathmatch_starts[P_NextRandom() % deathmatch_start_count];
    // The map gives angles in degrees, and the whole division rounds them down to an eighth of a
    // circle: 270 becomes 6 * ANG45, and 100 becomes 90 degrees.
    P_TeleportThing(player->mo, start->x << FRACBITS, start->y << FRACBITS, ANG45 * uint32_t(start->angle / 45),
                    true);
    // Undone after the teleport, so the player changes back at the start and not at the place left
    // behind.
    if (Morphed(player))
        P_UndoPlayerMorph(player);
}

bool UsePuzzleItem(Player *player, int32_t artifact)
{
    MapObject *mo = player->mo;
    // These globals carry the request to PTR_PuzzleItemTraverse and its answer back. The answer
    // must be cleared before the trace, or an earlier success would count for this use.
    puzzle_item_type = artifact - FIRST_PUZZLE_ARTIFACT;
    puzzle_item_user = mo;
    puzzle_activated = false;
    const int fine = static_cast<int>(mo->angle >> ANGLETOFINESHIFT);
    P_PathTraverse(mo->x, mo->y, mo->x + FixedMul(PUZZLE_REACH, FineCosine[fine]),
                   mo->y + FixedMul(PUZZLE_REACH, FineSine[fine]), PT_ADDLINES | PT_ADDTHINGS, PTR_PuzzleItemTraverse);
    if (puzzle_activated)
        return true;
    // A message marked as ultimate is not overwritten, and none is written while messages are off.
    // The item is refused either way.
    if (!player->ultimate_message && system_variables.msg_show)
    {
        snprintf(player->message, sizeof(player->message), "%s", "YOU CANNOT USE THIS HERE");
        player->message_tics = CANNOT_USE_TICS;
        player->message_extra = 0;
        player->yellow_message = 1;
    }
    return false;
}

bool Repulse(Player *player)
{
    MapObject *mo = player->mo;
    S_StartSoundAtVolume(mo, sfx_BlastRadius, 127);
    P_WakeByNoise(mo, mo);
    // The ring's head is not a thinker to act on; the walk starts behind it and ends on reaching
    // it again. Other kinds of thinker share the ring, so the kind is tested before the cast.
    for (Thinker *thinker = thinker_ring.next; thinker != &thinker_ring; thinker = thinker->next)
    {
        if (!P_IsMapObject(thinker))
            continue;
        MapObject *victim = reinterpret_cast<MapObject *>(thinker);
        if (victim == mo || (victim->flags2 & MF2_BOSS) || (victim->flags2 & MF2_DORMANT))
            continue;
        if (victim->type == MT_REIVER_BURIED && (victim->flags2 & MF2_NODRAW))
            continue;
        if (victim->type == MT_SPLASHBASE || victim->type == MT_SPLASH || victim->type == MT_STALKER_LEADER ||
            victim->type == MT_STALKER)
            continue;
        if (victim->type != MT_POISONCLOUD && victim->type != MT_HOLY_SPIRIT && !(victim->flags & MF_ICECORPSE))
        {
            if ((victim->flags & MF_COUNTKILL) && victim->health <= 0)
                continue;
            if (victim->player == nullptr && !(victim->flags & MF_MISSILE))
                continue;
        }
        if (Distance(victim, mo) > EFFECT_RADIUS)
            continue;
        P_BlastAway(mo, victim);
    }
    return true;
}

}  // namespace

// Takes one artifact out of a slot. While some remain in it, the slots and the cursor stay as they
// are; when the last one goes, the slots behind it move up so that the used slots stay without
// gaps.
void P_PlayerRemoveArtifact(Player *player, int32_t slot)
{
    if (slot < 0 || slot >= player->inventory_slot_num)
        return;
    --player->artifact_count;
    if (--player->inventory[slot].count != 0)
        return;
    player->ready_artifact = arti_none;
    player->inventory[slot].type = arti_none;
    for (int32_t i = slot + 1; i < player->inventory_slot_num; ++i)
        player->inventory[i - 1] = player->inventory[i];
    --player->inventory_slot_num;
    // After the shift the old last slot still holds a copy of its neighbour and has to be cleared.
    // Removing slot 1 of three moves slot 2 to 1 and empties slot 2.
    player->inventory[player->inventory_slot_num] = {arti_none, 0};
    if (player != &players[consoleplayer])
        return;
    // A removal before the cursor moves its artifact one slot down, and the cursor follows: at 4
    // with slot 2 removed it goes to 3, still on the same artifact. If the cursor's own slot went,
    // it lands on the left neighbour.
    if (inventory_cursor >= slot)
    {
        if (inventory_cursor < 7 && --inventory_bar_pos < 0)
            inventory_bar_pos = 0;
        --inventory_cursor;
    }
    // The two limits work in this order: with the inventory now empty the first gives -1 and the
    // second 0, where the cleared slot reads as arti_none.
    if (inventory_cursor >= player->inventory_slot_num)
        inventory_cursor = player->inventory_slot_num - 1;
    if (inventory_cursor < 0)
        inventory_cursor = 0;
    player->ready_artifact = player->inventory[inventory_cursor].type;
}

// Only the first slot of the type is tried. False means that the player does not carry the
// artifact or that it refused to work, and in both cases nothing is removed.
bool P_PlayerUseArtifact(Player *player, int32_t artifact)
{
    for (int32_t slot = 0; slot < player->inventory_slot_num; ++slot)
    {
        if (player->inventory[slot].type != artifact)
            continue;
        if (P_UseArtifact(player, artifact))
        {
            P_PlayerRemoveArtifact(player, slot);
            if (player == &players[consoleplayer])
            {
                S_StartSoundAtVolume(nullptr, artifact < FIRST_PUZZLE_ARTIFACT ? sfx_UseArtifact : sfx_PuzzleSuccess,
                                     127);
                artifact_flash = 4;
            }
            return true;
        }
        // A refused ordinary artifact passes the console player's cursor on to the next one left;
        // a refused puzzle item keeps it, so it can be tried again elsewhere.
        if (artifact < FIRST_PUZZLE_ARTIFACT && player == &players[consoleplayer])
            ConsoleCursorLeft(player);
        return false;
    }
    return false;
}

// The result tells the caller whether to spend the artifact. Effects that can be pointless, such
// as healing at full health, hand on their helper's answer, while thrown and summoned things
// return true even if nothing was spawned.
bool P_UseArtifact(Player *player, int32_t artifact)
{
    MapObject *mo = player->mo;
    switch (artifact)
    {
    case 1:
        if (!StartPower(player, pw_invulnerability, INVULNERABILITY_TICS))
            return false;
        // The flags are set only once the power has started, so a refusal leaves the user
        // unchanged.
        mo->flags2 |= MF2_INVULNERABLE;
        if (player->player_class == PCLASS_MAGE)
            mo->flags2 |= MF2_REFLECTIVE;
        return true;
    case 2:
        return P_GiveBody(player, 25);
    case 3:
        return P_GiveBody(player, 100);
    case 4:
        return P_HealAround(player);
    case 5: {
        MapObject *missile = P_SpawnPlayerMissile(mo, MT_SUMMON_FX);
        if (missile != nullptr)
        {
            missile->target = mo;
            // The user is stored twice, as the missile's target and, turned into a number, in
            // special1.
            missile->special1 = reinterpret_cast<int64_t>(mo);
            missile->momentum_z = 5 * FRACUNIT;
        }
        return true;
    }
    case 6:
        return StartPower(player, pw_infrared, TORCH_TICS);
    case 7:
        // A fan of five: 0x5555555 is 7.5 degrees of the 32-bit circle and 0xAAAAAAA is 15, so the
        // missiles go out at -15, -7.5, 0, 7.5 and 15 degrees.
        P_SpawnPlayerMissile(mo, MT_EGGFX);
        P_SpawnPlayerMissileAngle(mo, MT_EGGFX, mo->angle - 0x5555555);
        P_SpawnPlayerMissileAngle(mo, MT_EGGFX, mo->angle + 0x5555555);
        P_SpawnPlayerMissileAngle(mo, MT_EGGFX, mo->angle - 0xAAAAAAA);
        P_SpawnPlayerMissileAngle(mo, MT_EGGFX, mo->angle + 0xAAAAAAA);
        return true;
    case 8:
        if (!StartPower(player, pw_flight, FLIGHT_TICS))
            return false;
        mo->flags2 |= MF2_FLY;
        mo->flags |= MF_NOGRAVITY;
        // A user standing on the floor gets a push upwards, so that the flight begins by leaving
        // the ground.
        if (mo->z <= mo->floor_z)
            player->fly_height = 10;
        // Flight ends the scream of a long fall.
        if (mo->momentum_z <= -35 * FRACUNIT)
            S_StopObjectSound(mo);
        return true;
    case 9:
        return Repulse(player);
    case 10:
        ThrowBomb(player);
        return true;
    case 11: {
        MapObject *missile = P_SpawnPlayerMissile(mo, MT_BANISH_FIRST);
        if (missile != nullptr)
            missile->target = mo;
        return true;
    }
    case 12:
        return StartPower(player, pw_speed, SPEED_TICS);
    case 13:
        return FillMana(player);
    case 14:
        return RaiseArmor(player);
    case 15:
        TeleportToStart(player);
        return true;
    default:
        if (artifact >= FIRST_PUZZLE_ARTIFACT && artifact < NUM_ARTIFACT_TYPES)
            return UsePuzzleItem(player, artifact);
        return false;
    }
}

// The user's class decides what is given, while the limits are those of each receiver. The user is
// in the ring too and can be a receiver. The result is true if anyone gained, so a use that helps
// nobody does not spend the artifact.
bool P_HealAround(Player *player)
{
    MapObject *user = player->mo;
    bool gained = false;
    for (Thinker *thinker = thinker_ring.next; thinker != &thinker_ring; thinker = thinker->next)
    {
        if (!P_IsMapObject(thinker))
            continue;
        MapObject *mo = reinterpret_cast<MapObject *>(thinker);
        Player *receiver = mo->player;
        if (receiver == nullptr || mo->health <= 0 || Distance(mo, user) > EFFECT_RADIUS)
            continue;
        bool gave = false;
        switch (player->player_class)
        {
        case PCLASS_FIGHTER:
            if (ArmorTotal(receiver) < armor_max[ClassRow(receiver)] * 5 * FRACUNIT)
            {
                receiver->armor_points[0] += 5 * FRACUNIT;
                gave = true;
            }
            break;
        case PCLASS_CLERIC: {
            // Gives 50 to 99. The number is drawn before the health is looked at, so a receiver in
            // full health uses up a draw as well.
            const int32_t amount = 50 + P_NextRandom() % 50;
            const int32_t most = Morphed(receiver) ? MORPH_HEALTH : MAX_HEALTH;
            if (mo->health < most)
            {
                int32_t health = mo->health + amount;
                if (health > most)
                    health = most;
                // The player and the body each hold the health, and both must be written or they
                // would disagree.
                receiver->health = mo->health = health;
                gave = true;
            }
            break;
        }
        case PCLASS_MAGE: {
            int32_t amount = 50 + P_NextRandom() % 50;
            // At skills 0 and 4 a draw of 60 becomes 90.
            if (SkillBonus())
                amount += amount >> 1;
            // Only one kind is filled: MANA_1 while it has room, otherwise MANA_2. What goes over
            // the limit is lost, not passed to the other kind.
            const int32_t mana = receiver->mana[MANA_1] < MAX_MANA ? MANA_1
                                 : receiver->mana[MANA_2] < MAX_MANA ? MANA_2
                                                                     : -1;
            if (mana >= 0)
            {
                const int32_t before = receiver->mana[mana];
                receiver->mana[mana] = before + amount > MAX_MANA ? MAX_MANA : before + amount;
                // A fighter holding weapon 1 with no MANA_1 until now gets the glowing ready
                // state, because the weapon has mana again.
                if (mana == MANA_1 && before == 0 && receiver->player_class == PCLASS_FIGHTER &&
                    receiver->ready_weapon == 1)
                    P_SetPlayerSprite(receiver, ps_weapon, S_FAXE_GLOW_READY);
                gave = true;
            }
            break;
        }
        default:
            break;
        }
        if (gave)
        {
            S_StartSoundAtVolume(mo, sfx_MysticIncant, 127);
            gained = true;
        }
    }
    return gained;
}

// Throws one thing away from the source. The old horizontal speed is replaced, not added to, so a
// charging victim is turned round as fast as a standing one.
void P_BlastAway(MapObject *source, MapObject *victim)
{
    const uint32_t angle = R_AngleBetweenPoints(source->x, source->y, victim->x, victim->y);
    if (victim->flags & MF_MISSILE)
    {
        if (victim->type >= MT_SORCBALL1 && victim->type <= MT_SORCBALL3)
            return;
        if (victim->type == MT_MSTAFF_FX2)
        {
            // The old owner goes into special1 before target is overwritten; swapped round, the
            // link to the old owner would be lost. The blaster now owns the missile.
            victim->special1 = reinterpret_cast<int64_t>(victim->target);
            victim->target = source;
        }
    }
    // A spirit changes sides only if the source is what its special1 points to; any other spirit
    // is pushed but keeps its owner.
    if (victim->type == MT_HOLY_SPIRIT && reinterpret_cast<MapObject *>(victim->special1) == source)
    {
        victim->special1 = reinterpret_cast<int64_t>(victim->target);
        victim->target = source;
    }
    const int fine = static_cast<int>(angle >> ANGLETOFINESHIFT);
    victim->momentum_x = FixedMul(BLAST_SPEED, FineCosine[fine]);
    victim->momentum_y = FixedMul(BLAST_SPEED, FineSine[fine]);

    // The puff stands on the victim's side that faces the source.
    const int back = static_cast<int>((angle + ANG180) >> ANGLETOFINESHIFT);
    // One unit beyond the radius and at half the height, so the puff stands just outside the body.
    const fixed_t push = victim->radius + FRACUNIT;
    MapObject *effect = P_SpawnMobj(victim->x + FixedMul(push, FineCosine[back]),
                                    victim->y + FixedMul(push, FineSine[back]),
                                    victim->z - victim->floor_clip + (victim->height >> 1), MT_BLASTEFFECT);
    if (effect != nullptr)
    {
        effect->momentum_x = victim->momentum_x;
        effect->momentum_y = victim->momentum_y;
        effect->momentum_z = victim->momentum_z;
    }
    if (victim->flags & MF_MISSILE)
    {
        // The puff copied the vertical speed before this change, so it has to be given the new one
        // too.
        victim->momentum_z = 8 * FRACUNIT;
        if (effect != nullptr)
            effect->momentum_z = victim->momentum_z;
    }
    else
    {
        // The lighter, the higher: mass 100 gives 10 units a tic, and the whole division leaves
        // anything above 1000 on the ground. A mass of 0 is taken as 1 to avoid dividing by zero.
        victim->momentum_z = (1000 / (victim->info->mass != 0 ? victim->info->mass : 1)) * FRACUNIT;
    }
    if (victim->player == nullptr)
    {
        victim->flags2 |= MF2_WALLSLIDE;
        victim->flags2 |= MF2_BLASTED;
    }
}

void P_TeleportToRandomDeathmatchStart(MapObject *victim)
{
    // Without deathmatch starts a player start has to do; this also keeps the remainder below from
    // dividing by zero.
    if (deathmatch_start_count == 0)
    {
        P_TeleportToRandomStart(victim);
        return;
    }
    const SarvoMapThing &start = deathmatch_starts[P_NextRandom() % deathmatch_start_count];
    P_TeleportThing(victim, start.x << FRACBITS, start.y << FRACBITS, ANG45 * uint32_t(start.angle / 45), true);
}

void P_TeleportToRandomStart(MapObject *victim)
{
    int32_t in_game = 0;
    for (int32_t i = 0; i < kSarvoPlayerSlots; ++i)
        in_game += playeringame[i] != 0;
    // Draws among as many starts as there are players, counted from the first: three players use
    // starts 0 to 2. With nobody counted, 1 stands in so that the remainder is defined and the
    // first start is taken.
    if (in_game == 0)
        in_game = 1;
    const SarvoMapThing &start = player_starts_by_position[0][P_NextRandom() % in_game];
    P_TeleportThing(victim, start.x << FRACBITS, start.y << FRACBITS, ANG45 * uint32_t(start.angle / 45), true);
}
