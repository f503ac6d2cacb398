#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "karn/play/combat_fixture.h"
#include "support/recorded_calls.h"

// Every shot below hits the west wall 16 units in front of the player: a wall
// puff draws four play randoms (two for its height, one at its spawn, one for
// its tics); a missile that cannot leave the wall draws three (spawn, tics,
// explosion). A bullet draws one for its damage and, unless accurate, two for
// its spread; a pellet of the super shotgun draws five before its puff.
TEST(Weapons, FireSequencesFromScriptedCommands)
{
    fixture::InFreshLevelProcess([&] {
        combat::Load();
        struct Case
        {
            const char *name;
            int32_t weapon;
            int32_t kind;         // ammunition checked
            int32_t start_ammo;
            int32_t attack_down;  // at the start
            const char *script;
            int32_t want_state;   // weapon sprite at the end
            int32_t want_ammo;
            int32_t want_draws;
        };
        const Case cases[] = {
            // Fires at tic 5 (accurate) and tic 19 (a refire, spread).
            {"pistol", WP_PISTOL, AM_CLIP, 50, 0, "xxxxxxxxxxxxxxxxxxxx", S_PISTOL_FIRE2, 48, 5 + 7},
            // The pistol fires although the trigger was already held.
            {"pistol held", WP_PISTOL, AM_CLIP, 50, 1, "xxxxxxxxxx", S_PISTOL_FIRE2, 49, 5},
            // The rocket launcher waits for a new press ...
            {"rockets held", WP_MISSILE, AM_MISL, 10, 1, "xxxxxxxxxx", S_LAUNCHER_READY, 10, 0},
            // ... and fires eight tics after it; the rocket bursts on the wall
            // and its blast kills the player, whose weapon goes down: one more
            // draw for the death.
            {"rockets pressed", WP_MISSILE, AM_MISL, 10, 1, "xxxxxxxxxx.xxxxxxxxx", S_LAUNCHER_LOWER, 9, 3 + 1},
            // Tics 1 and 5 accurate, the refire at tic 9 spread.
            {"chaingun", WP_CHAINGUN, AM_CLIP, 50, 0, "xxxxxxxxx...", S_CHAINGUN_FIRE1, 47, 5 + 5 + 7},
            {"shotgun", WP_SHOTGUN, AM_SHELL, 10, 0,
             "x.......................................", S_SHOTGUN_FIRE9, 9, 7 * 7},
            {"super shotgun", WP_SUPERSHOTGUN, AM_SHELL, 10, 0, "x...", S_SSG_FIRE2, 8, 20 * 9},
            // The punch at tic 5 misses everything and puffs on the wall.
            {"fist", WP_FIST, AM_CLIP, 50, 0, "x...........", S_FIST_FIRE3, 50, 3 + 4},
            // Two saw strokes at tics 4 and 8, back to ready at tic 12.
            {"chainsaw", WP_CHAINSAW, AM_CLIP, 50, 0, "xxxx........", S_SAW_READY1, 50, 7 + 7},
            // The flash choice, then the bolt's three.
            {"plasma", WP_PLASMA, AM_CELL, 20, 0, "x...", S_PLASMAGUN_FIRE2, 19, 1 + 3},
            {"big gun", WP_BFG, AM_CELL, 80, 0, "x.......................................", S_BFG_FIRE3, 40, 3},
        };
        for (const Case &c : cases)
        {
            combat::Load();
            MapObject *body = combat::Body();
            body->angle = ANG180;
            Player &p = combat::P();
            p.ammo[c.kind] = c.start_ammo;
            combat::Arm(c.weapon, c.attack_down);
            const int32_t before = play_random_index;
            combat::RunScript(c.script);
            EXPECT_EQ(combat::WeaponState(), c.want_state) << c.name;
            EXPECT_EQ(p.ammo[c.kind], c.want_ammo) << c.name;
            EXPECT_EQ(play_random_index, (before + c.want_draws) & 255) << c.name;
            EXPECT_EQ(p.health > 0, c.want_state != S_LAUNCHER_LOWER) << c.name;
        }
    });
}

TEST(Weapons, OutOfAmmunitionChoosesTheNextWeapon)
{
    fixture::InFreshLevelProcess([&] {
        struct Case
        {
            const char *name;
            int32_t ready;
            int32_t owned[NUMWEAPONS];
            int32_t ammo[NUMAMMO];
            int32_t ssg_available;
            int32_t want_pending;
        };
        const Case cases[] = {
            {"39 cells", WP_BFG, {1, 1, 0, 0, 0, 0, 1, 0, 0}, {50, 0, 39, 0}, 0, WP_PISTOL},
            {"plasma first", WP_BFG, {1, 1, 0, 0, 0, 1, 1, 0, 0}, {50, 0, 39, 0}, 0, WP_PLASMA},
            {"never the big gun at 40", WP_MISSILE, {1, 1, 0, 0, 1, 0, 1, 0, 0}, {0, 0, 40, 0}, 0, WP_FIST},
            {"the big gun at 41", WP_MISSILE, {1, 1, 0, 0, 1, 0, 1, 0, 0}, {0, 0, 41, 0}, 0, WP_BFG},
            {"super shotgun needs three", WP_PISTOL, {1, 1, 1, 0, 0, 0, 0, 0, 1}, {0, 2, 0, 0}, 1, WP_SHOTGUN},
            {"super shotgun", WP_PISTOL, {1, 1, 1, 0, 0, 0, 0, 0, 1}, {0, 3, 0, 0}, 1, WP_SUPERSHOTGUN},
            {"super shotgun unavailable", WP_PISTOL, {1, 1, 1, 0, 0, 0, 0, 0, 1}, {0, 3, 0, 0}, 0, WP_SHOTGUN},
            {"chainsaw before rockets", WP_PISTOL, {1, 1, 0, 0, 1, 0, 0, 1, 0}, {0, 0, 0, 5}, 0, WP_CHAINSAW},
        };
        combat::Load();
        for (const Case &c : cases)
        {
            Player &p = combat::P();
            combat::Arm(c.ready);
            memcpy(p.weapon_owned, c.owned, sizeof(p.weapon_owned));
            memcpy(p.ammo, c.ammo, sizeof(p.ammo));
            double_barrel_available = c.ssg_available;
            const int32_t before = play_random_index;
            p.command.buttons = BT_ATTACK;
            P_SetPlayerSprite(&p, PS_WEAPON, weapon_info[c.ready].ready_state);
            EXPECT_EQ(p.pending_weapon, c.want_pending) << c.name;
            EXPECT_EQ(combat::WeaponState(), weapon_info[c.ready].lower_state) << c.name;
            EXPECT_EQ(play_random_index, before) << c.name << ": nothing fired";
        }
        double_barrel_available = 0;
    });
}

TEST(Weapons, ChaingunWithoutBulletsOnlySounds)
{
    fixture::InFreshLevelProcess([&] {
        combat::Load();
        Player &p = combat::P();
        combat::Arm(WP_CHAINGUN);
        p.ammo[AM_CLIP] = 0;
        const int32_t before = play_random_index;
        const int32_t body_state = combat::StateOf(combat::Body());
        ClearRecordedCalls();
        A_FireCGun(combat::Body(), &p, &p.psprites[PS_WEAPON]);
        EXPECT_EQ(combat::Calls(), "sound 1\n");
        EXPECT_EQ(play_random_index, before);
        EXPECT_EQ(combat::StateOf(combat::Body()), body_state);
        EXPECT_EQ(p.psprites[PS_FLASH].state, nullptr);
        EXPECT_EQ(p.ammo[AM_CLIP], 0);
    });
}

TEST(Weapons, SawTurnsShortOfOrPastTheTarget)
{
    fixture::InFreshLevelProcess([&] {
        struct Case
        {
            int32_t degrees_left;
            bool past;  // turned by the step rather than set short of the target
        };
        const Case cases[] = {{10, false}, {2, true}, {-10, false}, {-2, true}};
        for (const Case &c : cases)
        {
            combat::Load();
            MapObject *body = combat::Body();
            combat::Place(body, 64, 64);
            body->angle = 0;
            Player &p = combat::P();
            combat::Arm(WP_CHAINSAW);
            // A sturdy target 40 units away, the given angle to the left.
            const double a = c.degrees_left * 3.14159265358979 / 180;
            MapObject *baron = motion::Spawn(MT_BARON, 64 + int32_t(40 * std::cos(a)), 64 + int32_t(40 * std::sin(a)));
            const uint32_t to_target = R_AngleBetweenPoints(body->x, body->y, baron->x, baron->y);
            ClearRecordedCalls();
            A_Saw(body, &p, &p.psprites[PS_WEAPON]);
            ASSERT_NE(combat::Calls().find("sound 13"), std::string::npos) << c.degrees_left;
            uint32_t want;
            if (c.past)
                want = c.degrees_left > 0 ? 53687091u : 0u - 53687091u;
            else
                want = c.degrees_left > 0 ? to_target - 51130563u : to_target + 51130563u;
            EXPECT_EQ(body->angle, want) << c.degrees_left;
            EXPECT_TRUE(body->flags & MF_JUSTATTACKED);
            // The next think turns the flag into a forward lunge.
            p.command = {};
            P_PlayerThink(&p);
            EXPECT_FALSE(body->flags & MF_JUSTATTACKED);
            EXPECT_EQ(p.command.forward_move, 100);
            EXPECT_EQ(body->momentum_x, FixedMul(100 * 2048, FineCosine[body->angle >> ANGLETOFINESHIFT]));
        }
    });
}

TEST(WeaponsDeathTest, AZeroTicWeaponStateCycleIsFatal)
{
    fixture::FreshDeathTests fresh;
    EXPECT_EXIT(
        {
            combat::Load();
            MobjState quiet = {};
            quiet.next_state = 1101;
            states[1100] = quiet;
            quiet.next_state = 1100;
            states[1101] = quiet;
            P_SetPlayerSprite(&combat::P(), PS_WEAPON, 1100);
        },
        testing::ExitedWithCode(255), "P_SetPlayerSprite: Infinite state cycle detected!");
}

// A weapon row of no tics leading to itself, whose action gives the sprite
// a tic on its entry number sprite_resting_entry.
static int32_t sprite_entries;
static int32_t sprite_resting_entry;
static void SpriteRestOnEntry(MapObject *, Player *, PlayerSprite *psp)
{
    if (++sprite_entries == sprite_resting_entry)
        psp->tics = 1;
}

// Row 1100 made that circle; the count of entries starts again.
static void MakeSpriteCircle(int32_t rest_on)
{
    states[1100] = {SPR_TROO, 0, 0, SpriteRestOnEntry, 1100, 0, 0};
    sprite_entries = 0;
    sprite_resting_entry = rest_on;
}

// As for things: 10,001 entries in one call may end the chain; the entry
// after them is fatal.
TEST(Weapons, AWeaponChainOfNoTicsRunsAtMostTenThousandAndOneEntries)
{
    fixture::InFreshLevelProcess([&] {
        combat::Load();
        MakeSpriteCircle(10001);
        P_SetPlayerSprite(&combat::P(), PS_WEAPON, 1100);
        EXPECT_EQ(sprite_entries, 10001);
        EXPECT_EQ(combat::P().psprites[PS_WEAPON].state, &states[1100]);
        EXPECT_EQ(combat::P().psprites[PS_WEAPON].tics, 1);
    });
}

TEST(WeaponsDeathTest, TheWeaponEntryAfterTheBoundIsFatal)
{
    fixture::FreshDeathTests fresh;
    EXPECT_EXIT(
        {
            combat::Load();
            MakeSpriteCircle(10002);
            P_SetPlayerSprite(&combat::P(), PS_WEAPON, 1100);
        },
        testing::ExitedWithCode(255), "P_SetPlayerSprite: Infinite state cycle detected!");
}

// A patch file may give a weapon an ammunition kind without a slot: it takes
// and needs none, and nothing beside the four ammunition fields changes.
TEST(Weapons, AmmunitionKindsWithoutASlotTouchNothing)
{
    fixture::InFreshLevelProcess([&] {
        combat::Load();
        const int32_t kinds[] = {-1, 4, 6, 1000, INT32_MIN};
        for (int32_t kind : kinds)
        {
            Player &p = combat::P();
            combat::Arm(WP_PISTOL);
            weapon_info[WP_PISTOL].ammo = kind;
            const Player before = p;
            MapObject *body = combat::Body();
            EXPECT_TRUE(P_CheckWeaponAmmo(&p)) << kind;
            P_SpendAmmo(&p, 1);
            A_FireOldBFG(body, &p, &p.psprites[PS_WEAPON]);
            A_FireCGun(body, &p, &p.psprites[PS_WEAPON]);
            if (kind < 0)
            {
                EXPECT_FALSE(P_AwardWeapon(&p, WP_PISTOL, false)) << kind;
            }
            EXPECT_EQ(memcmp(p.ammo, before.ammo, sizeof(p.ammo)), 0) << kind;
            EXPECT_EQ(memcmp(p.max_ammo, before.max_ammo, sizeof(p.max_ammo)), 0) << kind;
            EXPECT_EQ(memcmp(p.weapon_owned, before.weapon_owned, sizeof(p.weapon_owned)), 0) << kind;
            EXPECT_EQ(p.attack_down, before.attack_down) << kind;
            EXPECT_FALSE(P_GiveAmmo(&p, kind < 0 ? kind : -1, 5, false));
        }
        weapon_info[WP_PISTOL].ammo = AM_CLIP;
    });
}

TEST(WeaponsDeathTest, AmmunitionOfKindFourIsABadType)
{
    fixture::FreshDeathTests fresh;
    EXPECT_EXIT(
        {
            combat::Load();
            P_GiveAmmo(&combat::P(), 4, 1, false);
        },
        testing::ExitedWithCode(255), "P_GiveAmmo: bad type 4");
}

TEST(Weapons, WideFieldOfViewWithFullLookAims)
{
    fixture::InFreshLevelProcess([&] {
        struct Case
        {
            int32_t fov, look, mode;
            bool up;
        };
        const Case cases[] = {{135, 720, 1, true}, {135, -880, 1, false}, {45, 720, 1, true}, {135, 720, 2, true}};
        for (const Case &c : cases)
        {
            combat::Load();
            system_variables.vid_fov = c.fov;
            system_variables.compat_vertical_aiming = c.mode;
            Player &p = combat::P();
            MapObject *body = combat::Body();
            combat::Place(body, 64, 112);
            body->angle = 0;
            combat::Arm(WP_BFG);
            p.look = c.look;
            A_FireOldBFG(body, &p, &p.psprites[PS_WEAPON]);
            MapObject *bolt = combat::FindThing(MT_BOLT1);
            ASSERT_NE(bolt, nullptr);
            EXPECT_EQ(bolt->momentum_z > 0, c.up) << c.fov << " " << c.look;
            P_FirePlayerMissile(body, MT_PLASMA);
            P_WeaponAimSlope(body);
            EXPECT_EQ(bullet_slope > 0, c.up) << c.fov << " " << c.look;
        }
    });
}

TEST(Weapons, ChaingunFlashOutsideTheStateTableShowsNone)
{
    fixture::InFreshLevelProcess([&] {
        combat::Load();
        const int32_t flashes[] = {NUMSTATES - 1, -5};
        for (int32_t flash : flashes)
        {
            Player &p = combat::P();
            combat::Arm(WP_CHAINGUN);
            weapon_info[WP_CHAINGUN].flash_state = flash;
            P_SetPlayerSprite(&p, PS_WEAPON, S_CHAINGUN_FIRE2);
            EXPECT_EQ(p.psprites[PS_FLASH].state, nullptr) << flash;
            EXPECT_EQ(p.ammo[AM_CLIP], 49) << flash;
            p.ammo[AM_CLIP] = 50;
        }
        weapon_info[WP_CHAINGUN].flash_state = S_CHAINGUN_FLASH1;
    });
}

TEST(Weapons, MisplacedStatesHoldTheWeaponStillUnderEveryStyle)
{
    fixture::InFreshLevelProcess([&] {
        combat::Load();
        for (int32_t style = 0; style <= 5; ++style)
        {
            system_variables.phys_weapon_alignment = style;
            Player &p = combat::P();
            combat::Arm(WP_PISTOL);
            MobjState placed = states[S_PISTOL_FIRE1];
            placed.misc1 = 7;
            placed.misc2 = 90;
            placed.tics = 10;
            states[1100] = placed;
            P_SetPlayerSprite(&p, PS_WEAPON, 1100);
            p.weapon_bob = 8 * FRACUNIT;
            p.landing_squat = 0;
            P_AdvancePlayerSprites(&p);
            EXPECT_EQ(p.psprites[PS_WEAPON].drawn_y, 90 * FRACUNIT) << style;
            EXPECT_EQ(p.psprites[PS_FLASH].drawn_y, 90 * FRACUNIT) << style;
        }
    });
}

TEST(Weapons, LoweringWithoutHealthRemovesTheWeapon)
{
    fixture::InFreshLevelProcess([&] {
        combat::Load();
        Player &p = combat::P();
        combat::Arm(WP_PISTOL);
        p.psprites[PS_WEAPON].y = WEAPONBOTTOM - RAISESPEED;
        p.health = 0;
        P_SetPlayerSprite(&p, PS_WEAPON, S_PISTOL_LOWER);
        EXPECT_EQ(p.psprites[PS_WEAPON].state, nullptr);

        p.health = 100;
        p.pending_weapon = WP_FIST;
        p.psprites[PS_WEAPON].y = WEAPONBOTTOM - RAISESPEED;
        P_SetPlayerSprite(&p, PS_WEAPON, S_PISTOL_LOWER);
        EXPECT_EQ(p.ready_weapon, WP_FIST);
        EXPECT_EQ(p.pending_weapon, WP_NOCHANGE);
        EXPECT_EQ(combat::WeaponState(), S_FIST_RAISE);
        EXPECT_EQ(p.psprites[PS_WEAPON].y, WEAPONBOTTOM - RAISESPEED);
    });
}

// The free vertical aim follows the look only in a single-player game that
// neither records nor plays back a demo; elsewhere the shots stay level.
TEST(Weapons, FreeAimOnlyInAPrivateGame)
{
    fixture::InFreshLevelProcess([&] {
        struct Case
        {
            int32_t netgame, recording, playback;
            bool follows_look;
        };
        const Case cases[] = {{0, 0, 0, true}, {1, 0, 0, false}, {0, 1, 0, false}, {0, 0, 1, false}};
        for (const Case &c : cases)
        {
            combat::Load();
            system_variables.compat_vertical_aiming = 1;
            Player &p = combat::P();
            MapObject *body = combat::Body();
            p.look = 320;  // a slope of (40 << 16) / 160 = 16384
            net_game = c.netgame;
            NetGameFlags.demorecording = c.recording;
            NetGameFlags.demoplayback = c.playback;
            P_WeaponAimSlope(body);
            EXPECT_EQ(bullet_slope, c.follows_look ? 16384 : 0) << c.netgame << c.recording << c.playback;
            MapObject *missile = P_FirePlayerMissile(body, MT_PLASMA);
            EXPECT_EQ(missile->momentum_z, c.follows_look ? FixedMul(mobjinfo[MT_PLASMA].speed, 16384) : 0)
                << c.netgame << c.recording << c.playback;
            NetGameFlags = {};
            net_game = 0;
            deathmatch_mode = 0;
            NetGameFlags.usergame = 1;
        }
    });
}

TEST(Weapons, AlignmentStylesWhileFiring)
{
    fixture::InFreshLevelProcess([&] {
        struct Case
        {
            int32_t style, attack_down;
            bool centred;  // drawn at (1.0, 32.0 + |squat|)
            bool still;    // drawn at the sprite's own x, y
        };
        const Case cases[] = {
            {0, 1, false, true}, {2, 1, true, false}, {5, 1, true, false},
            {1, 1, false, false}, {2, 0, false, false}, {0, 0, false, false},
        };
        combat::Load();
        level_time = 7;
        for (const Case &c : cases)
        {
            system_variables.phys_weapon_alignment = c.style;
            Player &p = combat::P();
            combat::Arm(WP_PISTOL);
            p.attack_down = c.attack_down;
            p.weapon_bob = 8 * FRACUNIT;
            p.landing_squat = -3 * FRACUNIT;
            PlayerSprite &w = p.psprites[PS_WEAPON];
            w.x = 5 * FRACUNIT;
            w.y = 40 * FRACUNIT;
            w.tics = 5;
            P_AdvancePlayerSprites(&p);
            if (c.centred)
            {
                EXPECT_EQ(w.drawn_x, FRACUNIT) << c.style;
                EXPECT_EQ(w.drawn_y, WEAPONTOP + 3 * FRACUNIT) << c.style;
            }
            else if (c.still)
            {
                EXPECT_EQ(w.drawn_x, 5 * FRACUNIT) << c.style;
                EXPECT_EQ(w.drawn_y, 40 * FRACUNIT) << c.style;
            }
            else if (c.style < 3)
            {
                // The original bob curve at level time 7, plus the squat for styles 1 and 2.
                EXPECT_EQ(w.drawn_x, FRACUNIT + FixedMul(8 * FRACUNIT, FineCosine[(128 * 7) & FINEMASK])) << c.style;
                const fixed_t y = WEAPONTOP + FixedMul(8 * FRACUNIT, FineSine[(128 * 7) & 4095]);
                EXPECT_EQ(w.drawn_y, y + (c.style == 0 ? 0 : 3 * FRACUNIT)) << c.style;
            }
            EXPECT_EQ(p.psprites[PS_FLASH].drawn_x, w.drawn_x);
            EXPECT_EQ(p.psprites[PS_FLASH].drawn_y, w.drawn_y);
        }
        system_variables.phys_weapon_alignment = 0;
    });
}
