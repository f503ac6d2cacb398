/*
 * Drives the per-tic think of a player with hand-made commands and checks what it does to weapons,
 * the use key, power counts, the eye height, death and the local view. Most tests fill a table of
 * cases or a short script, set the player's fields directly, run the think and compare the fields
 * it leaves. The bob tests call the view height step alone, and the scripted game runs whole tics
 * twice and compares two text digests.
 */
#include <gtest/gtest.h>

#include <string>

#include "karn/play/combat_fixture.h"
#include "karn/flow/tic_command_builder.h"
#include "karn/flow/save_game.h"
#include "karn/flow/game_actions.h"
#include "support/recorded_calls.h"

TEST(PlayerThink, WeaponKeys)
{
    fixture::InFreshLevelProcess([&] {
        struct Case
        {
            const char *name;
            int32_t key;  // weapon number in the buttons
            int32_t ready;
            bool saw, strength, ssg, ssg_available;
            int32_t want_pending;
        };
        // Key 1 means the saw when it is owned, except that a player with strength already at the
        // saw gets the fist; without strength the request names the weapon in hand and changes
        // nothing. Key 3 toggles the two shotguns in the same way, the super one needing both
        // ownership and its data.
        const Case cases[] = {
            {"1 with strength at the saw", 0, WP_CHAINSAW, true, true, false, false, WP_FIST},
            {"1 without strength at the saw", 0, WP_CHAINSAW, true, false, false, false, WP_NOCHANGE},
            {"1 with strength at the pistol", 0, WP_PISTOL, true, true, false, false, WP_CHAINSAW},
            {"1 without a saw", 0, WP_PISTOL, false, false, false, false, WP_FIST},
            {"3 with the super shotgun", 2, WP_PISTOL, false, false, true, true, WP_SUPERSHOTGUN},
            {"3 at the super shotgun", 2, WP_SUPERSHOTGUN, false, false, true, true, WP_SHOTGUN},
            {"3 without its data", 2, WP_PISTOL, false, false, true, false, WP_SHOTGUN},
            {"2 at the pistol", 1, WP_PISTOL, false, false, false, false, WP_NOCHANGE},
            {"7 not owned", 6, WP_PISTOL, false, false, false, false, WP_NOCHANGE},
        };
        combat::Load();
        for (const Case &c : cases)
        {
            Player &p = combat::P();
            combat::Arm(c.ready);
            p.weapon_owned[WP_SHOTGUN] = 1;
            p.weapon_owned[WP_CHAINSAW] = c.saw;
            p.weapon_owned[WP_SUPERSHOTGUN] = c.ssg;
            p.weapon_owned[WP_BFG] = 0;
            p.powers[PW_STRENGTH] = c.strength ? 1 : 0;
            double_barrel_available = c.ssg_available;
            p.command = {};
            p.command.buttons = static_cast<uint8_t>(BT_CHANGE | (c.key << BT_WEAPONSHIFT));
            P_PlayerThink(&p);
            EXPECT_EQ(p.pending_weapon, c.want_pending) << c.name;
            // Left standing, one case's choice would still be there for the next case that expects
            // no change.
            p.pending_weapon = WP_NOCHANGE;
        }
        double_barrel_available = 0;
    });
}

TEST(PlayerThink, TheSpecialBitNeitherChangesNorUses)
{
    fixture::InFreshLevelProcess([&] {
        combat::Load();
        Player &p = combat::P();
        combat::Arm(WP_PISTOL);
        // Facing the near west wall, a use that got through would grunt with sound 81.
        combat::Body()->angle = ANG180;
        p.weapon_owned[WP_SHOTGUN] = 1;
        // Starting from 1, the 0 expected below shows that the buttons were cleared before the use
        // key was looked at.
        p.use_down = 1;
        p.command = {};
        p.command.buttons = BT_SPECIAL | BT_USE | BT_CHANGE | (WP_SHOTGUN << BT_WEAPONSHIFT);
        ClearRecordedCalls();
        P_PlayerThink(&p);
        EXPECT_EQ(p.pending_weapon, WP_NOCHANGE);
        EXPECT_EQ(p.use_down, 0);
        EXPECT_EQ(p.command.buttons, 0);
        EXPECT_EQ(combat::CountCalls("sound 81\n"), 0);
    });
}

TEST(PlayerThink, UseGruntsOncePerPress)
{
    fixture::InFreshLevelProcess([&] {
        combat::Load();
        combat::Body()->angle = ANG180;  // the west wall, 16 units away
        combat::P().use_down = 0;
        ClearRecordedCalls();
        // Each letter is one tic, u with use held and a dot without. Four held tics are one press;
        // the dots of the second script release the key, so it adds two presses and the running
        // count becomes 3.
        combat::RunScript("uuuu");
        EXPECT_EQ(combat::CountCalls("sound 81\n"), 1);
        combat::RunScript(".uu.u");
        EXPECT_EQ(combat::CountCalls("sound 81\n"), 3);
    });
}

TEST(PlayerThink, FixedColourMapsOfThePowers)
{
    fixture::InFreshLevelProcess([&] {
        struct Case
        {
            int32_t invulnerable, amplified;  // before the think counts them down
            int32_t want;
        };
        // The think takes one off first and then looks at what is left: above 128 the map is
        // steady, from there down it shows only while bit 8 is set. In the third row
        // invulnerability has 128 left and blinks off, and the amplifier's map shows through
        // although its own 49 left has bit 8 clear.
        const Case cases[] = {
            {130, 0, 32},  // 129 left
            {129, 0, 0},   // 128 left: bit 8 clear
            {129, 50, 1},
            {121, 0, 32},  // 120 left: bit 8 set
            {1, 0, 0},     // runs out
            {0, 130, 1},
            {0, 129, 0},
            {0, 121, 1},
            {0, 0, 0},
        };
        combat::Load();
        for (const Case &c : cases)
        {
            Player &p = combat::P();
            p.powers[PW_INVULNERABILITY] = c.invulnerable;
            p.powers[PW_INFRARED] = c.amplified;
            p.command = {};
            P_PlayerThink(&p);
            EXPECT_EQ(p.fixed_colormap, c.want) << c.invulnerable << " " << c.amplified;
            EXPECT_EQ(p.powers[PW_INVULNERABILITY], c.invulnerable ? c.invulnerable - 1 : 0);
        }
    });
}

TEST(PlayerThink, PowersCountAndInvisibilityEnds)
{
    fixture::InFreshLevelProcess([&] {
        combat::Load();
        Player &p = combat::P();
        MapObject *body = combat::Body();
        P_GivePower(&p, PW_INVISIBILITY);
        // P_GivePower put the shadow flag on the body. Only the count is shortened here, so the
        // flag outlasts one tic and goes on the second.
        p.powers[PW_INVISIBILITY] = 2;
        p.powers[PW_STRENGTH] = 1;
        p.damage_count = 3;
        p.bonus_count = 1;
        combat::RunScript(".");
        EXPECT_TRUE(body->flags & MF_SHADOW);
        combat::RunScript(".");
        EXPECT_FALSE(body->flags & MF_SHADOW);
        // Strength counts up, from 1 to 3 in two tics, while the other counts go down and stop at
        // 0.
        EXPECT_EQ(p.powers[PW_STRENGTH], 3);
        EXPECT_EQ(p.damage_count, 1);
        EXPECT_EQ(p.bonus_count, 0);
    });
}

TEST(PlayerThink, ADeadPlayerSinksAndTurnsToTheAttacker)
{
    fixture::InFreshLevelProcess([&] {
        combat::Load();
        Player &p = combat::P();
        MapObject *body = combat::Body();
        combat::Place(body, 64, 16);
        body->angle = 0;
        MapObject *killer = motion::Spawn(MT_IMP, 64, 110);  // due north
        const uint32_t to_killer = R_AngleBetweenPoints(body->x, body->y, killer->x, killer->y);
        p.player_state = PST_DEAD;
        p.attacker = killer;
        p.view_height = VIEWHEIGHT;
        p.damage_count = 30;
        // ANG90 / 18 rounded down, the turn of one tic.
        const uint32_t ang5 = 0x38E38E3u;
        // Forty tics outlast both the sinking, done at tic 35, and the turning, done at tic 19, so
        // the loop also sees them stay put.
        for (int tic = 1; tic <= 40; ++tic)
        {
            p.command = {};
            P_PlayerThink(&p);
            const fixed_t want_height = tic < 35 ? VIEWHEIGHT - tic * FRACUNIT : DEADVIEWHEIGHT;
            EXPECT_EQ(p.view_height, want_height) << tic;
            // 90 degrees less the table's last step: 18 steps of 5 degrees fall
            // short by 9, and the 19th tic looks straight at the killer.
            const uint32_t want_angle = tic <= 18 ? uint32_t(tic) * ang5 : to_killer;
            EXPECT_EQ(body->angle, want_angle) << tic;
        }
        // The red fades only once the killer is in view.
        EXPECT_EQ(to_killer, ANG90 - 1);
        // On tics 19 to 40 the killer is in view, and each of these 22 takes one off: 30 - 22 = 8.
        EXPECT_EQ(p.damage_count, 30 - (40 - 18));
        EXPECT_EQ(p.player_state, PST_DEAD);
        p.command.buttons = BT_USE;
        net_game = 1;
        P_PlayerThink(&p);
        EXPECT_EQ(p.player_state, PST_REBORN);
        net_game = 0;
    });
}

TEST(PlayerThink, DeathUseActionsInAPrivateGame)
{
    fixture::InFreshLevelProcess([&] {
        struct Case
        {
            int32_t action;
            const char *saved;
            int32_t want_game_action;
            int32_t want_state;
        };
        // Action 0 reloads the level, 1 loads the named save or, with no name, lets the player be
        // reborn, and 2 ignores the key. In the loading cases the player stays dead, as the think
        // only leaves a request in game_action.
        const Case cases[] = {
            {0, "x.sav", ga_loadlevel, PST_DEAD},
            {1, "x.sav", ga_loadgame, PST_DEAD},
            {1, "", ga_nothing, PST_REBORN},
            {2, "x.sav", ga_nothing, PST_DEAD},
        };
        combat::Load();
        for (const Case &c : cases)
        {
            Player &p = combat::P();
            p.player_state = PST_DEAD;
            p.attacker = nullptr;
            system_variables.gp_death_use_action = c.action;
            snprintf(save_name, sizeof(save_name), "%s", c.saved);
            game_action = ga_nothing;
            p.command = {};
            p.command.buttons = BT_USE;
            P_PlayerThink(&p);
            EXPECT_EQ(game_action, c.want_game_action) << c.action << " " << c.saved;
            EXPECT_EQ(p.player_state, c.want_state) << c.action << " " << c.saved;
        }
        EXPECT_STREQ(save_name, "x.sav");
        system_variables.gp_death_use_action = 0;
        game_action = ga_nothing;
    });
}

TEST(PlayerThink, BobScales)
{
    fixture::InFreshLevelProcess([&] {
        struct Case
        {
            int32_t setting;
            fixed_t want;
        };
        // Momentum of 4 units gives a bob of (16 >> 2) = 4 units.
        const Case cases[] = {{20, 4 * FRACUNIT}, {10, 2 * FRACUNIT}, {5, FRACUNIT}, {0, 0},
                              {19, 249036}, {-3, 4 * FRACUNIT}};
        combat::Load();
        for (const Case &c : cases)
        {
            Player &p = combat::P();
            MapObject *body = combat::Body();
            body->momentum_x = 4 * FRACUNIT;
            body->momentum_y = 0;
            // The weapon's bob is the player's bob times setting / 20, cut to a whole number: at
            // 19, 262144 * 19 / 20 gives 249036. The negative setting gives the full bob.
            system_variables.a11y_weapon_bob = c.setting;
            // P_CalcViewHeight is called alone here, so the ground flag it works with is set by
            // hand.
            player_on_ground = true;
            P_CalcViewHeight(&p);
            EXPECT_EQ(p.bob, 4 * FRACUNIT);
            EXPECT_EQ(p.weapon_bob, c.want) << c.setting;
        }
        system_variables.a11y_weapon_bob = 20;
    });
}

TEST(PlayerThink, TheBobFadesInTheAir)
{
    fixture::InFreshLevelProcess([&] {
        combat::Load();
        Player &p = combat::P();
        MapObject *body = combat::Body();
        body->momentum_x = 8 * FRACUNIT;
        body->momentum_y = 0;
        body->z = 100 * FRACUNIT;
        // High enough that the ceiling never caps the eye height.
        body->ceiling_z = 1000 * FRACUNIT;
        p.view_height = VIEWHEIGHT;
        p.view_height_delta = 0;
        player_on_ground = false;
        player_air_time = 0;
        // The clock stands still during the loop, so the sine is the same in each step. 409 * 5 =
        // 2045 of 8192 is nearly a quarter turn, close to the sine's top.
        level_time = 5;
        // bob 16 units: the vertical bob is 8 units x sine(409 x 5).
        const fixed_t full = FixedMul(8 * FRACUNIT, FineSine[(409 * 5) & FINEMASK]);
        for (int tic = 1; tic <= 6; ++tic)
        {
            P_CalcViewHeight(&p);
            // Full, three quarters, a half and a quarter in the first four tics, then nothing.
            const fixed_t bob = tic <= 4 ? (5 - tic) * full / 4 : 0;
            EXPECT_EQ(p.view_z, body->z + VIEWHEIGHT + bob) << tic;
        }
    });
}

// Walks over a clip, then fires at a zombie until it dies; the digest holds
// every thing's type, place, health and state, the player's ammunition and
// the random index.
static std::string PlayScriptedGame()
{
    combat::Load();
    M_ClearRandom();
    MapObject *clip = motion::Spawn(MT_CLIP, 48, 112);
    MapObject *zombie = motion::Spawn(MT_ZOMBIE, 220, 112);
    Player &p = combat::P();
    combat::Arm(WP_PISTOL);
    for (int tic = 0; tic < 200; ++tic)
    {
        p.command = {};
        // Eight tics of walking reach the clip. Firing then goes on until the zombie has no health
        // left, and the remaining tics run without input.
        if (tic < 8)
            p.command.forward_move = 25;
        else if (zombie->health > 0)
            p.command.buttons = BT_ATTACK;
        P_RunTic();
    }
    EXPECT_TRUE(P_ThinkerIsRemoved(&clip->thinker)) << "picked up on the way";
    EXPECT_LE(zombie->health, 0) << "shot dead";
    std::string digest;
    for (Thinker *th = thinker_ring.next; th != &thinker_ring; th = th->next)
    {
        if (th->function != P_MobjThinker)
            continue;
        const MapObject *mo = reinterpret_cast<const MapObject *>(th);
        digest += std::to_string(mo->type) + " " + std::to_string(mo->x) + " " + std::to_string(mo->y) + " " +
                  std::to_string(mo->z) + " " + std::to_string(mo->health) + " " + std::to_string(combat::StateOf(mo)) +
                  " " + std::to_string(mo->tics) + "\n";
    }
    digest += "ammo " + std::to_string(p.ammo[AM_CLIP]) + " random " + std::to_string(play_random_index) + "\n";
    return digest;
}

TEST(ScriptedGame, TheSameWorldOnEveryRun)
{
    fixture::InFreshLevelProcess([&] {
        const std::string first = PlayScriptedGame();
        const std::string second = PlayScriptedGame();
        EXPECT_EQ(first, second);
        // Without this, two empty digests would pass as equal.
        EXPECT_NE(first.find("ammo "), std::string::npos);
    });
}

TEST(PlayerThink, TheKeyTurnOfTheCommandReachesTheLocalView)
{
    fixture::InFreshLevelProcess([&] {
        combat::Load();
        Player &p = combat::P();
        ASSERT_EQ(&p, &players[console_player]);
        local_view = {0x01000000u, 0};
        p.command = {};
        p.command.angle_turn = 640;
        // 640 << 16 is 0x02800000, so the view goes from 0x01000000 to 0x03800000.
        pending_view_turn = 640;
        P_PlayerThink(&p);
        // The turn is folded in once, as 16.16 of the 32-bit angle, and the
        // builder's share is used up.
        EXPECT_EQ(local_view.angle, 0x01000000u + (640u << 16));
        EXPECT_EQ(pending_view_turn, 0);
        // With nothing pending, the second think leaves the angle alone and old_angle catches up
        // with it.
        P_PlayerThink(&p);
        EXPECT_EQ(local_view.old_angle, 0x01000000u + (640u << 16));
        EXPECT_EQ(local_view.angle, 0x01000000u + (640u << 16));
    });
}
