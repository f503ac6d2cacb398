// Damage and death in the second game: what passes god mode and the ring,
// the telefrag's wrapped push, armour, the health artifacts a dying player
// uses by himself, frags, the whirlwind, the morph ovum on players and
// monsters, pain and retaliation, and the death states.
#include <gtest/gtest.h>

#include <vector>

#include "engine/play/play_maths.h"
#include "velmora/play/damage.h"
#include "velmora/play/mobj_fixture.h"
#include "velmora/play/sound_table.h"
#include "velmora/play/spawn_fixture.h"
#include "velmora/play/standin_hooks.h"

namespace {

using fixture::U;

// The two types take over table entries through the fixture, so the tests can shape a victim and a
// hitter without leaning on the game's own monsters.
constexpr int32_t kMonster = fixture::kFixtureType;
constexpr int32_t kHitter = fixture::kSecondType;
// The numbers must stay consecutive from the spawn state on: WriteTypes stores s - kSpawnState in
// each entry, 1 for see up to 4 for extreme death.
constexpr int32_t kSpawnState = 1100, kSeeState = 1101, kPainState = 1102, kDeathState = 1103,
                  kExtremeState = 1104;

// A monster of 100 hit points and mass 100 with see, pain, death and
// extreme death states; the hitter a plain thing.
void WriteTypes()
{
    fixture::WriteFixtureType(kHitter, 1105);
    fixture::WriteFixtureType(kMonster, kSpawnState);
    // All four entries last 8 tics, and the death test counts on that number when it expects 8 -
    // (6 & 3) = 6 tics.
    for (int32_t s : {kSeeState, kPainState, kDeathState, kExtremeState})
        states[s] = MobjState{3, s - kSpawnState, 8, nullptr, s, 0, 0};
    // The fixture's entry for the monster is written first and these fields are then set over it,
    // so this block has to stay below WriteFixtureType.
    MobjInfo &info = mobjinfo[kMonster];
    info.see_state = kSeeState;
    info.pain_state = kPainState;
    info.death_state = kDeathState;
    info.extreme_death_state = kExtremeState;
    // The push is divided by the mass, so the telefrag test's worked numbers hold for 100 and
    // change with it.
    info.mass = 100;
    // This assignment replaces the whole flag word. MF_SHOOTABLE lets damage in at all, and
    // MF_COUNTKILL is what the kill tally in the death test depends on.
    info.flags = int32_t(MF_SHOOTABLE | MF_SOLID | MF_COUNTKILL);
}

// Tests that change the monster's entry, such as its pain chance or mirror flag, do so after this
// call, because WriteTypes sets the entry up afresh.
void Load()
{
    fixture::LoadRooms({fixture::Room{0, 128}, fixture::Room{0, 128}});
    WriteTypes();
}

// The shared default y puts a hitter at x 32 and a victim at x 96 on one line, so the direction
// from one to the other is angle 0.
MapObject *Spawn(int32_t type, fixed_t x, fixed_t y = 64 * U)
{
    return P_SpawnMobj(x, y, ONFLOORZ, type, false);
}

// Player n's body (the table's player type) with 100 health.
MapObject *PlayerBody(int n, fixed_t x)
{
    // Player{} wipes powers, cheats, armour and inventory, so a test must set those after this
    // call. The body and the player point at each other, and each keeps its own health count,
    // which is why tests check both.
    MapObject *body = Spawn(97, x);
    players[n] = Player{};
    players[n].health = 100;
    players[n].object = body;
    body->player = &players[n];
    player_in_game[n] = 1;
    return body;
}

// ----------------------------------------------------------------------
// Players
// ----------------------------------------------------------------------

struct ProtectionCase
{
    const char *what;
    int32_t cheats, invulnerable, damage;
    int32_t health_after;  // the player's, never below 0
    int32_t body_after;    // the body's
};

// The rows sit on both sides of the limit of the protections: 999 is stopped and 10000 is not. The
// player's health stops at 0 while the body's goes on to 100 - 10000 = -9900. Buddha lets the hit
// in but holds both counts at 1.
const ProtectionCase protection_cases[] = {
    {"god mode stops 999", CF_GODMODE, 0, 999, 100, 100},
    {"the ring stops 999", 0, 100, 999, 100, 100},
    {"god mode does not stop 10000", CF_GODMODE, 0, 10000, 0, -9900},
    {"the ring does not stop 10000", 0, 100, 10000, 0, -9900},
    {"buddha keeps 1", CF_BUDDHA, 0, 10000, 1, 1},
    {"unprotected", 0, 0, 30, 70, 70},
};

TEST(VelmoraDamage, WhatGodModeTheRingAndBuddhaStop)
{
    for (const ProtectionCase &c : protection_cases)
    {
        SCOPED_TRACE(c.what);
        fixture::WorldGuard guard;
        fixture::FlowGuard flow;
        Load();
        MapObject *body = PlayerBody(0, 64 * U);
        players[0].cheats = c.cheats;
        players[0].powers[pw_invulnerability] = c.invulnerable;
        // With no inflictor and no source there is nothing to push from and nobody to blame, so
        // the result rests on the player's protection and the damage.
        P_DamageMobj(body, nullptr, nullptr, c.damage);
        EXPECT_EQ(players[0].health, c.health_after);
        EXPECT_EQ(body->health, c.body_after);
        // The state follows from the expected health, so the buddha row also demands a living
        // player after 10000 points of damage.
        EXPECT_EQ(players[0].state, c.health_after == 0 ? PST_DEAD : PST_LIVE);
    }
}

struct ArmourCase
{
    const char *what;
    int32_t kind, points, damage;
    int32_t points_after, kind_after, health_after;
};

// Divisions drop the remainder: 7 / 2 saves 3, so the shield falls to 97 and the player loses 4.
// The second shield saves 4 + 2 = 6 of 8. When the saving of 10 / 2 = 5 meets 2 points, 2 are
// saved and 8 get through; with exactly 5 points the kind is cleared as well.
const ArmourCase armour_cases[] = {
    {"the silver shield saves 7 / 2", 1, 100, 7, 97, 1, 96},
    {"the enchanted shield saves 8 / 2 + 8 / 4", 2, 100, 8, 94, 2, 98},
    {"the last 2 points save 2 and go", 1, 2, 10, 0, 0, 92},
    {"points that just reach the saving go too", 1, 5, 10, 0, 0, 95},
};

TEST(VelmoraDamage, ArmourTakesItsShare)
{
    for (const ArmourCase &c : armour_cases)
    {
        SCOPED_TRACE(c.what);
        fixture::WorldGuard guard;
        fixture::FlowGuard flow;
        Load();
        MapObject *body = PlayerBody(0, 64 * U);
        players[0].armor_kind = c.kind;
        players[0].armor_points = c.points;
        P_DamageMobj(body, nullptr, nullptr, c.damage);
        EXPECT_EQ(players[0].armor_points, c.points_after);
        EXPECT_EQ(players[0].armor_kind, c.kind_after);
        EXPECT_EQ(players[0].health, c.health_after);
        EXPECT_EQ(body->health, c.health_after);
        // The damage count takes what passed the armour, not the raw hit: 4 in the first row,
        // where the hit was 7.
        EXPECT_EQ(players[0].damage_count, 100 - c.health_after);
    }
}

struct ArtifactCase
{
    const char *what;
    int32_t skill, deathmatch;
    int32_t flasks, urns, health, damage;
    int32_t health_after, flasks_after, urns_after;
};

// A flask gives 25 and an urn 100, and the amount needed is damage - health + 1. In the first row
// 100 is halved to 50, so 50 - 20 + 1 = 31 takes two flasks, and 20 + 50 - 50 leaves 20. The urn
// row has no halving: 20 + 100 - 50 = 70. In the last row the halved hit of 10 leaves 90, so
// nothing is needed.
const ArtifactCase artifact_cases[] = {
    {"skill 0: 100 halved, two flasks for 31", 0, 0, 2, 0, 20, 100, 20, 0, 0},
    {"skill 0: one flask is enough for 6", 0, 0, 3, 0, 20, 50, 20, 2, 0},
    {"deathmatch uses an urn, not flasks", 2, 1, 3, 1, 20, 50, 70, 3, 0},
    {"deathmatch with flasks only dies", 2, 1, 3, 0, 20, 50, 0, 3, 0},
    {"outside skill 0 and deathmatch nothing is used", 2, 0, 3, 1, 20, 50, 0, 3, 1},
    // 250 halved: s = 106, which 25 and 100 reach only together.
    {"skill 0: flasks and urns only together", 0, 0, 1, 1, 20, 250, 20, 0, 0},
    {"a hit below the health uses nothing", 0, 0, 2, 1, 100, 20, 90, 2, 1},
};

TEST(VelmoraDamage, ADyingPlayerUsesHealthArtifacts)
{
    for (const ArtifactCase &c : artifact_cases)
    {
        SCOPED_TRACE(c.what);
        fixture::WorldGuard guard;
        fixture::FlowGuard flow;
        Load();
        game_skill = c.skill;
        deathmatch_mode = c.deathmatch;
        MapObject *body = PlayerBody(0, 64 * U);
        Player &p = players[0];
        // The player's and the body's health are separate counts and must start equal, or the two
        // would disagree about whether the hit kills.
        p.health = body->health = c.health;
        // Slots are filled without gaps and only for a count above 0, and artifact_count must
        // match their sum, so that the inventory is one the game could have built.
        if (c.flasks)
            p.inventory[p.inventory_slots++] = {arti_health, c.flasks};
        if (c.urns)
            p.inventory[p.inventory_slots++] = {arti_superhealth, c.urns};
        p.artifact_count = c.flasks + c.urns;
        P_DamageMobj(body, nullptr, nullptr, c.damage);
        EXPECT_EQ(p.health, c.health_after);
        int32_t flasks = 0, urns = 0;
        // Counting by type instead of by slot position gives 0 for an artifact that has been used
        // up, whether or not its slot is still there.
        for (int32_t i = 0; i < p.inventory_slots; ++i)
        {
            flasks += p.inventory[i].type == arti_health ? p.inventory[i].count : 0;
            urns += p.inventory[i].type == arti_superhealth ? p.inventory[i].count : 0;
        }
        EXPECT_EQ(flasks, c.flasks_after);
        EXPECT_EQ(urns, c.urns_after);
    }
}

TEST(VelmoraDamage, APlayerKilledByHimselfOrByNothingLosesAFrag)
{
    // The two ways to die without a killer, by one's own hand and with no source at all, must give
    // the same result, so one set of checks serves both.
    for (bool own_missile : {true, false})
    {
        SCOPED_TRACE(own_missile);
        fixture::WorldGuard guard;
        fixture::FlowGuard flow;
        Load();
        MapObject *body = PlayerBody(0, 64 * U);
        // The weapon, the flight power and the flying flag are set up so that death has something
        // to undo: the weapon is lowered, the power goes to 0 and the flag is cleared.
        players[0].ready_weapon = wp_crossbow;
        players[0].powers[pw_flight] = 50;
        body->flags2 |= MF2_FLYING;
        P_DamageMobj(body, nullptr, own_missile ? body : nullptr, 200);
        EXPECT_EQ(players[0].frags[0], -1);
        EXPECT_EQ(players[0].state, PST_DEAD);
        EXPECT_EQ(players[0].powers[pw_flight], 0);
        EXPECT_EQ(players[0].weapon_sprites[ps_weapon].state, &states[537]);  // the crossbow's lower
        EXPECT_FALSE(body->flags & (MF_SOLID | MF_SHOOTABLE));
        EXPECT_FALSE(body->flags2 & MF2_FLYING);
        EXPECT_TRUE(body->flags & MF_CORPSE);
        EXPECT_EQ(body->height, 56 * U / 4);
        EXPECT_EQ(body->state, &states[mobjinfo[97].extreme_death_state]);  // -100 is below -50
    }
}

TEST(VelmoraDamage, AFragForAnotherPlayerAndTheGibbedSound)
{
    fixture::WorldGuard guard;
    fixture::FlowGuard flow;
    fixture::CallRecorder calls;
    Load();
    // The killer is made the console player, since the frag sound checked below is the one that
    // player hears.
    console_player = 0;
    MapObject *killer = PlayerBody(0, 32 * U);
    MapObject *victim = PlayerBody(1, 96 * U);
    players[0].morph_tics = 500;  // a chicken that kills gets the tome's power
    P_DamageMobj(victim, nullptr, killer, 150);
    EXPECT_EQ(players[0].frags[1], 1);
    EXPECT_EQ(players[1].frags[1], 0);
    // The victim's count against himself stays 0; it drops to -1 when a player dies by his own
    // hand or by nothing.
    EXPECT_EQ(players[0].powers[pw_weaponlevel2], 1400);
    ASSERT_FALSE(calls.sounds.empty());
    // A null origin means the sound belongs to no place in the level.
    EXPECT_EQ(calls.sounds[0].origin, nullptr);
    EXPECT_EQ(calls.sounds[0].sound, sfx_gfrag);
}

// ----------------------------------------------------------------------
// Knockback and the special inflictors
// ----------------------------------------------------------------------

TEST(VelmoraDamage, ATelefragsPushWrapsIn32Bits)
{
    fixture::WorldGuard guard;
    Load();
    MapObject *hitter = Spawn(kHitter, 32 * U);
    MapObject *monster = Spawn(kMonster, 96 * U);
    // Health far above 10000 keeps the monster alive, so the hit ends in a plain subtraction and
    // no death changes the result.
    monster->health = 1 << 20;
    P_DamageMobj(monster, hitter, hitter, 10000);
    // 10000 x 1228800 wraps to -596901888; / 100 = -5969018, along angle 0
    // (cosine 65535, sine 25).
    EXPECT_EQ(monster->momentum_x, -5968927);
    // The fixed point product is shifted right by 16 bits, which rounds down: -5969018 x 25 /
    // 65536 is just above -2277 and becomes -2277. The wrapped push is negative, so the monster
    // moves towards the hitter instead of away.
    EXPECT_EQ(monster->momentum_y, -2277);
    EXPECT_EQ(monster->health, (1 << 20) - 10000);
}

TEST(VelmoraDamage, TheWhirlwindPushesOnEveryTouchAndHurtsEveryEighthTic)
{
    // 8 is a multiple of 8 without bit 16, 9 is neither, and 17 has bit 16 but is no multiple of
    // 8, so the harm and the lift are seen apart from each other.
    for (const int32_t tic : {8, 9, 17})
    {
        SCOPED_TRACE(tic);
        fixture::WorldGuard guard;
        Load();
        random_table = fixture::RampRandomTable();
        fixture::WriteFixtureType(120, 1106);
        MapObject *wind = Spawn(120, 32 * U);
        MapObject *monster = Spawn(kMonster, 96 * U);
        level_time = tic;
        // The ramp table makes each draw equal to its index, and the index moves on before it is
        // read, so the first draw is 11. An added or reordered draw would shift the numbers below.
        play_random_index = 10;
        P_DamageMobj(monster, wind, wind, 50);
        // Pairs (11, 12), (13, 14), (15, 16): -1 each.
        EXPECT_EQ(monster->angle, 0xFFF00000u);
        // The momentum is exactly the drawn amount, even on tic 8 when the monster is hurt, so the
        // ordinary push of a hit is not added.
        EXPECT_EQ(monster->momentum_x, -1024);
        EXPECT_EQ(monster->momentum_y, -1024);
        // Level time 17 has bit 16: draw 17 lifts it.
        EXPECT_EQ(monster->momentum_z, tic == 17 ? 17 * 1024 : 0);
        // The loss is 3 points, not the 50 passed in: the whirlwind sets its own damage.
        EXPECT_EQ(monster->health, tic % 8 == 0 ? 97 : 100);
    }
}

struct OvumCase
{
    const char *what;
    int32_t morph_tics, weapon_power, invulnerable;
    int32_t morph_after, weapon_power_after;
};

// A fresh chicken starts at 1400 tics, so 1364 left means 36 tics have passed and 1365 means 35,
// the two sides of the limit. A power already running keeps its 5 tics and is not renewed to 1400.
const OvumCase ovum_cases[] = {
    {"a chicken of more than 35 tics gains the power", 1364, 0, 0, 1364, 1400},
    {"a chicken of 35 tics does not", 1365, 0, 0, 1365, 0},
    {"nor one that has the power", 1000, 5, 0, 1000, 5},
    {"the ring keeps a player himself", 0, 0, 100, 0, 0},
};

TEST(VelmoraDamage, TheOvumOnPlayersAlreadyChickensOrProtected)
{
    for (const OvumCase &c : ovum_cases)
    {
        SCOPED_TRACE(c.what);
        fixture::WorldGuard guard;
        fixture::FlowGuard flow;
        Load();
        // The ovum is known by its type number, so entry 11 itself has to be filled in before one
        // can be spawned.
        fixture::WriteFixtureType(11, 1106);
        MapObject *egg = Spawn(11, 32 * U);
        MapObject *body = PlayerBody(0, 96 * U);
        players[0].morph_tics = c.morph_tics;
        players[0].powers[pw_weaponlevel2] = c.weapon_power;
        players[0].powers[pw_invulnerability] = c.invulnerable;
        P_DamageMobj(body, egg, egg, 1);
        EXPECT_EQ(players[0].morph_tics, c.morph_after);
        EXPECT_EQ(players[0].powers[pw_weaponlevel2], c.weapon_power_after);
        // The same body at full health shows that the ovum's 1 point of damage is dropped too, not
        // just the change of shape.
        EXPECT_EQ(players[0].object, body);
        EXPECT_EQ(body->health, 100);
    }
}

TEST(VelmoraDamage, TheOvumTurnsAPlayerIntoAChicken)
{
    fixture::WorldGuard guard;
    fixture::FlowGuard flow;
    fixture::CallRecorder calls;
    Load();
    fixture::WriteFixtureType(11, 1106);
    MapObject *egg = Spawn(11, 32 * U);
    MapObject *body = PlayerBody(0, 96 * U);
    // Angle and flying flag are given values a new thing would not have by itself, so finding them
    // on the chicken proves that they were carried over.
    body->angle = ANG90;
    body->flags2 |= MF2_FLYING;
    Player &p = players[0];
    p.ready_weapon = wp_skullrod;
    p.armor_points = 50;
    p.armor_kind = 2;
    p.powers[pw_weaponlevel2] = 300;
    p.powers[pw_invisibility] = 300;
    P_DamageMobj(body, egg, egg, 1);
    EXPECT_EQ(body->state, &states[1]);  // parked
    MapObject *chicken = p.object;
    // The old body is left behind and the player's object now points at a new thing, so code that
    // kept the old pointer would be looking at the parked body.
    ASSERT_NE(chicken, body);
    EXPECT_EQ(chicken->type, 99);
    EXPECT_EQ(chicken->player, &p);
    EXPECT_EQ(chicken->x, 96 * U);
    EXPECT_EQ(chicken->angle, ANG90);
    // The weapon in hand is stored on the chicken, because the player's ready weapon is replaced
    // by the beak.
    EXPECT_EQ(chicken->scratch1, wp_skullrod);
    EXPECT_EQ(chicken->health, 30);
    EXPECT_TRUE(chicken->flags2 & MF2_FLYING);
    // The flying flag is carried over but the no-gravity flag is not set with it.
    EXPECT_FALSE(chicken->flags & MF_NOGRAVITY);
    EXPECT_EQ(p.health, 30);
    EXPECT_EQ(p.armor_points, 0);
    EXPECT_EQ(p.armor_kind, 0);
    EXPECT_EQ(p.powers[pw_weaponlevel2], 0);
    EXPECT_EQ(p.powers[pw_invisibility], 0);
    EXPECT_EQ(p.morph_tics, 1400);
    EXPECT_EQ(p.ready_weapon, wp_beak);
    EXPECT_EQ(p.pending_weapon, wp_nochange);
    EXPECT_EQ(p.weapon_sprites[ps_weapon].y, 32 * U);
    EXPECT_EQ(p.weapon_sprites[ps_weapon].state, &states[261]);
    std::vector<MapObject *> fog;
    for (MapObject *mo : fixture::MapObjects())
        if (mo->type == 55)
            fog.push_back(mo);
    ASSERT_EQ(fog.size(), 1u);
    // The floor is at 0, so the fog stands 32 units above it.
    EXPECT_EQ(fog[0]->z, 32 * U);
    ASSERT_EQ(calls.sounds.size(), 1u);
    EXPECT_EQ(calls.sounds[0].origin, fog[0]);
    EXPECT_EQ(calls.sounds[0].sound, sfx_telept);
}

TEST(VelmoraDamage, TheOvumTurnsAMonsterIntoAChickenUnlessImmune)
{
    // The first type is the one that changes; the other six are immune.
    for (const int32_t type : {kMonster, 17, 100, 116, 133, 135, 140})
    {
        SCOPED_TRACE(type);
        fixture::WorldGuard guard;
        Load();
        random_table = fixture::ConstantRandomTable(7);
        fixture::WriteFixtureType(11, 1106);
        if (type != kMonster)
        {
            // The immune types get a copy of the monster's entry, so they differ from it by type
            // number alone. The copy must come after Load, which fills in the source.
            mobjinfo[type] = mobjinfo[kMonster];
        }
        MapObject *egg = Spawn(11, 32 * U);
        MapObject *monster = Spawn(type, 96 * U);
        monster->flags |= MF_SHADOW;
        monster->angle = ANG45;
        monster->target = egg;
        P_DamageMobj(monster, egg, egg, 1);
        std::vector<MapObject *> chickens;
        // One of the immune types is 100, the chicken itself, so the victim has to be left out of
        // the search or it would count as a new chicken.
        for (MapObject *mo : fixture::MapObjects())
            if (mo->type == 100 && mo != monster)
                chickens.push_back(mo);
        if (type != kMonster)
        {
            EXPECT_TRUE(chickens.empty());
            EXPECT_EQ(monster->health, 100);
            continue;
        }
        EXPECT_EQ(monster->state, &states[1]);
        ASSERT_EQ(chickens.size(), 1u);
        EXPECT_EQ(chickens[0]->scratch2, kMonster);
        // The constant table returns 7 for the random part, which is added to the base of 1400
        // tics.
        EXPECT_EQ(chickens[0]->scratch1, 1400 + 7);
        EXPECT_TRUE(chickens[0]->flags & MF_SHADOW);
        EXPECT_EQ(chickens[0]->target, egg);
        EXPECT_EQ(chickens[0]->angle, ANG45);
    }
}

// ----------------------------------------------------------------------
// Pain, retaliation and death
// ----------------------------------------------------------------------

struct PainCase
{
    const char *what;
    int32_t pain_chance;
    int32_t threshold;
    bool in_spawn_state;
    bool pained;
    bool turns;  // takes the source as its target
    int32_t state;
};

// Each draw is 100, so a chance of 101 gives pain and 100 does not. The first row takes the source
// as target yet ends in the pain state, since the see state is entered just from the spawn state.
// In the last row the death state merely stands for any state other than spawn; the monster is
// alive.
const PainCase pain_cases[] = {
    {"a draw below the chance: pain", 101, 0, true, true, true, kPainState},
    {"a draw at the chance: none; and it starts chasing", 100, 0, true, false, true, kSeeState},
    {"already chasing another: it keeps its target", 100, 5, true, false, false, kSpawnState},
    {"out of its spawn state it stays in its state", 100, 0, false, false, true, kDeathState},
};

TEST(VelmoraDamage, PainAndRetaliation)
{
    for (const PainCase &c : pain_cases)
    {
        SCOPED_TRACE(c.what);
        fixture::WorldGuard guard;
        Load();
        random_table = fixture::ConstantRandomTable(100);
        mobjinfo[kMonster].pain_chance = c.pain_chance;
        MapObject *hitter = Spawn(kHitter, 32 * U);
        MapObject *monster = Spawn(kMonster, 96 * U);
        if (!c.in_spawn_state)
            P_SetMobjState(monster, kDeathState);
        monster->threshold = c.threshold;
        // A value above 0 is needed to show that a hit wakes the monster at once, in all rows,
        // even when it keeps its old target.
        monster->reaction_time = 8;
        // The source is given without an inflictor: retaliation goes by the source, and no push
        // disturbs the monster.
        P_DamageMobj(monster, nullptr, hitter, 10);
        EXPECT_EQ(monster->health, 90);
        EXPECT_EQ((monster->flags & MF_JUSTHIT) != 0, c.pained);
        EXPECT_EQ(monster->state, &states[c.state]);
        EXPECT_EQ(monster->reaction_time, 0);
        EXPECT_EQ(monster->target, c.turns ? hitter : nullptr);
        // Taking a new target sets the threshold to 100, which then guards that target against the
        // next attacker, as the 5 does in the third row.
        EXPECT_EQ(monster->threshold, c.turns ? 100 : c.threshold);
    }
}

TEST(VelmoraDamage, DeathStatesCountsAndTheMirrorBit)
{
    for (const int32_t damage : {150, 151})
    {
        SCOPED_TRACE(damage);
        fixture::WorldGuard guard;
        fixture::FlowGuard flow;
        Load();
        random_table = fixture::ConstantRandomTable(6);
        mobjinfo[kMonster].flags |= int32_t(MF_MIRRORABLE);
        MapObject *hitter = Spawn(kHitter, 32 * U);
        MapObject *monster = Spawn(kMonster, 96 * U);
        // The player starts from zero kills here, so the count of 1 below comes from this one
        // death.
        players[0] = Player{};
        killed_monsters = 0;  // the level's tally, whatever ran before
        P_DamageMobj(monster, nullptr, hitter, damage);
        // -50 is not below -(100 / 2); -51 is.
        EXPECT_EQ(monster->state, &states[damage == 150 ? kDeathState : kExtremeState]);
        EXPECT_EQ(monster->tics, 8 - (6 & 3));
        EXPECT_EQ(monster->scratch1, damage);
        // The lowest bit is the generator's: cleared, then 0 or 1 taken off.
        const int32_t even = (100 - damage) & ~1;
        // Clearing the lowest bit of a negative number rounds it down: -50 stays -50, so -50 or
        // -51 is accepted, and -51 becomes -52, so -52 or -53 is.
        EXPECT_TRUE(monster->health == even || monster->health == even - 1) << monster->health;
        EXPECT_TRUE(monster->flags & MF_CORPSE);
        EXPECT_EQ(monster->height, 56 * U / 4);
        // No source player, no network game: the first player gets the kill.
        EXPECT_EQ(players[0].kills, 1);
        EXPECT_EQ(killed_monsters, 1);
    }
}

TEST(VelmoraDamage, NothingHappensToTheUnshootableOrTheDead)
{
    fixture::WorldGuard guard;
    fixture::CallRecorder calls;
    Load();
    MapObject *monster = Spawn(kMonster, 96 * U);
    monster->flags &= ~MF_SHOOTABLE;
    P_DamageMobj(monster, nullptr, nullptr, 10);
    EXPECT_EQ(monster->health, 100);
    // The flag is put back so that the second call is turned away by the zero health alone.
    monster->flags |= MF_SHOOTABLE;
    monster->health = 0;
    P_DamageMobj(monster, nullptr, nullptr, 10);
    EXPECT_EQ(monster->health, 0);
    // The state is still the spawn state, so a thing already at 0 health is not sent through its
    // death a second time.
    EXPECT_EQ(monster->state, &states[kSpawnState]);
    EXPECT_EQ(calls.damage.size(), 2u);  // the watch sees both
}

}  // namespace
