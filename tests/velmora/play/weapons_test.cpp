// The second game's weapon overlays and weapon handling: the overlay state
// chain, raising, lowering and changing weapons with their exact tic counts,
// firing and its ammunition tests in both forms and in deathmatch, the
// choice of the next weapon, the phoenix rod's one shot a press, the beak,
// and the bob styles.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

#include "config/system_variables.h"
#include "core/system.h"
#include "velmora/play/mobj_fixture.h"
#include "velmora/play/player.h"
#include "velmora/play/sound_table.h"
#include "velmora/play/standin_hooks.h"
#include "velmora/play/weapons.h"

namespace {

using fixture::U;

// One player in a room, the wand in hand and raised; everything the tests
// change put back afterwards.
class WeaponTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The copies are taken before the first change below; TearDown writes the same four things
        // back.
        saved_player_ = std::make_unique<Player>(players[0]);
        saved_deathmatch_ = deathmatch_mode;
        saved_alignment_ = system_variables.phys_weapon_alignment;
        memcpy(saved_weapons_, weapon_info, sizeof(weapon_info));
        deathmatch_mode = 0;
        system_variables.phys_weapon_alignment = 0;
        // The room has to exist before the spawn, which puts the body on its floor and in the
        // sector that TakeNoiseAlert reaches through the subsector.
        fixture::LoadRooms({fixture::Room{}});
        random_table = fixture::ConstantRandomTable(0);
        body = P_SpawnMobj(64 * U, 64 * U, ONFLOORZ, MT_PLAYER, false);
        p = &players[0];
        *p = Player{};
        p->object = body;
        body->player = p;
        p->health = 100;
        p->ready_weapon = wp_goldwand;
        p->pending_weapon = wp_nochange;
        p->weapon_owned[wp_staff] = 1;
        p->weapon_owned[wp_goldwand] = 1;
        p->ammo[am_goldwand] = 50;
        // The raised position, 1 unit across and 32 down. A larger y is lower, and 128 is the
        // bottom.
        p->weapon_sprites[ps_weapon].x = U;
        p->weapon_sprites[ps_weapon].y = 32 * U;
        // Clears the sector's sound target, so that the first call in a test tells of that test's
        // own shots.
        TakeNoiseAlert();
    }
    // Runs before guard_ is destroyed, so these globals go back while the test's level is still
    // loaded.
    void TearDown() override
    {
        players[0] = *saved_player_;
        deathmatch_mode = saved_deathmatch_;
        system_variables.phys_weapon_alignment = saved_alignment_;
        memcpy(weapon_info, saved_weapons_, sizeof(weapon_info));
    }

    int32_t WeaponState() const
    {
        // A cleared overlay has a null state and is reported as row 0, the same number that
        // P_SetPlayerSprite takes to clear one.
        const MobjState *s = p->weapon_sprites[ps_weapon].state;
        return s == nullptr ? 0 : int32_t(s - states);
    }
    // Whether a noise alert was raised since the last call: the player's
    // body became the sound target of the sector it stands in, which the
    // monsters there hear.
    bool TakeNoiseAlert()
    {
        Sector *sector = body->subsector->sector;
        const bool heard = sector->sound_target == body;
        // Reading resets the alert: a second call with no shot in between returns false. A test
        // that loops over cases relies on this to tell them apart.
        sector->sound_target = nullptr;
        return heard;
    }
    int32_t BodyState() const { return int32_t(body->state - states); }
    void Advance(int tics)
    {
        for (int i = 0; i < tics; ++i)
            P_AdvanceWeaponSprites(p);
    }
    bool Played(const fixture::CallRecorder &calls, int32_t sound) const
    {
        for (const fixture::SoundCall &c : calls.sounds)
            if (c.sound == sound && c.origin == body)
                return true;
        return false;
    }

    fixture::WorldGuard guard_;
    MapObject *body = nullptr;
    Player *p = nullptr;

private:
    std::unique_ptr<Player> saved_player_;
    int32_t saved_deathmatch_ = 0, saved_alignment_ = 0;
    WeaponInfo saved_weapons_[2][NUMWEAPONS];
};

// ----------------------------------------------------------------------
// The tables
// ----------------------------------------------------------------------

struct WeaponRow
{
    // One weapon's line in the table: its number, its kind of ammunition and five rows of the
    // states table. attack is entered by a first shot, held by one that follows while attack stays
    // down.
    int32_t weapon, ammo, raise, lower, ready, attack, held;
};

// Kind 7 marks the weapons that use no ammunition: staff, gauntlets and beak. The claw, the mace
// and the gauntlets have a held row of their own; the others repeat their attack row.
const WeaponRow plain_rows[] = {
    {0, 7, 239, 238, 237, 245, 245}, {1, 0, 451, 450, 449, 452, 452}, {2, 1, 538, 537, 519, 539, 539},
    {3, 2, 300, 299, 298, 301, 303}, {4, 3, 380, 379, 378, 381, 381}, {5, 4, 476, 475, 474, 477, 477},
    {6, 5, 348, 347, 346, 349, 350}, {7, 7, 269, 268, 267, 275, 277}, {8, 7, 263, 262, 261, 264, 264},
};
// Only the staff and the gauntlets have raise, lower and ready rows of their own in this form. The
// other weapons share those with the plain form and differ in their attack rows.
const WeaponRow powered_rows[] = {
    {0, 7, 244, 243, 240, 248, 248}, {1, 0, 451, 450, 449, 456, 456}, {2, 1, 538, 537, 519, 547, 547},
    {3, 2, 300, 299, 298, 307, 309}, {4, 3, 380, 379, 378, 384, 384}, {5, 4, 476, 475, 474, 482, 483},
    {6, 5, 348, 347, 346, 359, 359}, {7, 7, 274, 273, 270, 282, 284}, {8, 7, 263, 262, 261, 265, 265},
};

TEST(VelmoraWeaponTables, BothFormsHoldTheirRows)
{
    for (int form = 0; form < 2; ++form)
    {
        for (const WeaponRow &r : form == 0 ? plain_rows : powered_rows)
        {
            // The weapon number in the line picks the entry, and the form is the first index of
            // weapon_info: 0 plain, 1 powered.
            const WeaponInfo &w = weapon_info[form][r.weapon];
            SCOPED_TRACE(testing::Message() << "form " << form << " weapon " << r.weapon);
            EXPECT_EQ(w.ammo, r.ammo);
            EXPECT_EQ(w.raise_state, r.raise);
            EXPECT_EQ(w.lower_state, r.lower);
            EXPECT_EQ(w.ready_state, r.ready);
            EXPECT_EQ(w.attack_state, r.attack);
            EXPECT_EQ(w.held_attack_state, r.held);
            EXPECT_EQ(w.flash_state, 0);
        }
    }
}

// ----------------------------------------------------------------------
// The overlay state chain
// ----------------------------------------------------------------------

TEST_F(WeaponTest, AStateOfNoTicsWithAnActionChainsOnAtOnceAndMinusOneTicsStays)
{
    // 1100: no tics, clears the light, then 1101: stays, drawn at (5, 7).
    states[1100] = MobjState{SPR_GWND, 0, 0, A_ClearWeaponLight, 1101, 0, 0};
    states[1101] = MobjState{SPR_GWND, 1, -1, nullptr, 1100, 5, 7};
    // Starts lit, so the 0 below proves that the action of row 1100 ran although the row itself
    // lasted no time.
    p->extra_light = 2;
    P_SetPlayerSprite(p, ps_weapon, 1100);
    EXPECT_EQ(WeaponState(), 1101);
    EXPECT_EQ(p->extra_light, 0);
    EXPECT_EQ(p->weapon_sprites[ps_weapon].tics, -1);
    EXPECT_EQ(p->weapon_sprites[ps_weapon].x, 5 * U);
    EXPECT_EQ(p->weapon_sprites[ps_weapon].y, 7 * U);
    // Lit again as a probe. Row 1101 names 1100 as its next, so if its -1 tics ever ran out the
    // light would be cleared; after 200 tics it must still be 1.
    p->extra_light = 1;
    Advance(200);
    EXPECT_EQ(WeaponState(), 1101);
    EXPECT_EQ(p->extra_light, 1);

    P_SetPlayerSprite(p, ps_weapon, 0);
    EXPECT_EQ(p->weapon_sprites[ps_weapon].state, nullptr);
}

// A type of its own, so that the catch below takes the hook's exception and lets any other one
// fail the test.
struct SpriteFatal : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

TEST_F(WeaponTest, AChainOfNoTicsThatNeverEndsIsFatalNotAHang)
{
    // A patch can make a row of no tics lead to itself.
    states[1100] = MobjState{SPR_GWND, 0, 0, A_ClearWeaponLight, 1100, 0, 0};
    const ErrorHook saved = I_ErrorHook;
    // The throw leaves P_SetPlayerSprite from inside the error call, which would otherwise end the
    // program. The hook is global, so it is put back after the catch and before the message is
    // tested.
    I_ErrorHook = [](const char *message) { throw SpriteFatal(message); };
    std::string message;
    try
    {
        P_SetPlayerSprite(p, ps_weapon, 1100);
    }
    catch (const SpriteFatal &e)
    {
        message = e.what();
    }
    I_ErrorHook = saved;
    EXPECT_EQ(message, "P_SetPlayerSprite: Infinite state cycle detected!");
}

TEST_F(WeaponTest, StateTicsCountDownToTheNextState)
{
    states[1100] = MobjState{SPR_GWND, 0, 3, nullptr, 1101, 0, 0};
    states[1101] = MobjState{SPR_GWND, 1, -1, nullptr, 1101, 0, 0};
    // The flash overlay is used here, which shows that the advance counts down both overlays and
    // not the weapon's alone.
    P_SetPlayerSprite(p, ps_flash, 1100);
    // Two advances take the 3 tics to 1; the third reaches 0 and enters the next row in the same
    // call.
    Advance(2);
    EXPECT_EQ(p->weapon_sprites[ps_flash].state, &states[1100]);
    EXPECT_EQ(p->weapon_sprites[ps_flash].tics, 1);
    Advance(1);
    EXPECT_EQ(p->weapon_sprites[ps_flash].state, &states[1101]);
}

// ----------------------------------------------------------------------
// Raising, lowering, changing
// ----------------------------------------------------------------------

TEST_F(WeaponTest, AChangeLowersInSixteenStepsAndRaisesInSixteen)
{
    p->weapon_owned[wp_crossbow] = 1;
    p->pending_weapon = wp_crossbow;
    // The ready state sees the change and enters the lower state, whose
    // first step runs at once: 32 + 6 units.
    P_SetPlayerSprite(p, ps_weapon, 449);
    EXPECT_EQ(WeaponState(), 450);
    EXPECT_EQ(p->weapon_sprites[ps_weapon].y, 38 * U);
    // One step of 6 units a tic: 38 + 14 x 6 = 122. With the step made on entry that is 15 of the
    // 16.
    Advance(14);
    EXPECT_EQ(WeaponState(), 450);
    EXPECT_EQ(p->weapon_sprites[ps_weapon].y, 122 * U);
    EXPECT_EQ(p->ready_weapon, wp_goldwand);
    // The 16th step reaches 128 units: the crossbow comes up, its first
    // raise step at once.
    Advance(1);
    EXPECT_EQ(p->ready_weapon, wp_crossbow);
    EXPECT_EQ(p->pending_weapon, wp_nochange);
    EXPECT_EQ(WeaponState(), 538);
    EXPECT_EQ(p->weapon_sprites[ps_weapon].y, 122 * U);
    // The raise mirrors the lowering: 128 - 6 = 122 on entry, then 14 steps to 38. As each first
    // step costs no tic, the whole change takes 30 tics and not 32.
    Advance(14);
    EXPECT_EQ(WeaponState(), 538);
    EXPECT_EQ(p->weapon_sprites[ps_weapon].y, 38 * U);
    Advance(1);
    EXPECT_EQ(WeaponState(), 519);
    EXPECT_EQ(p->weapon_sprites[ps_weapon].y, 32 * U);
}

TEST_F(WeaponTest, TheGauntletsComingUpPlayTheirSoundAndTheFormIsChosenAtTheChange)
{
    p->weapon_owned[wp_gauntlets] = 1;
    p->pending_weapon = wp_gauntlets;
    // One step from the bottom, so entering the lower row makes the change at once: 122 + 6 = 128.
    p->weapon_sprites[ps_weapon].y = 122 * U;
    // The power must be on before the change, for that is when the raise row is chosen: 274 is the
    // gauntlets' powered one, 269 the plain.
    p->powers[pw_weaponlevel2] = 100;
    fixture::CallRecorder calls;
    P_SetPlayerSprite(p, ps_weapon, 450);
    EXPECT_TRUE(Played(calls, sfx_gntact));
    EXPECT_EQ(p->ready_weapon, wp_gauntlets);
    EXPECT_EQ(WeaponState(), 274);  // the powered raise
}

TEST_F(WeaponTest, AMorphedPlayersWeaponDropsToTheBottomInOneStep)
{
    p->morph_tics = 100;
    p->pending_weapon = wp_staff;
    // An unmorphed player would be at 38 after this step. Here the wand is at the bottom already
    // and the staff has made its first raise step, 128 - 6 = 122.
    P_SetPlayerSprite(p, ps_weapon, 450);
    EXPECT_EQ(p->ready_weapon, wp_staff);
    EXPECT_EQ(WeaponState(), 239);
    EXPECT_EQ(p->weapon_sprites[ps_weapon].y, 122 * U);
}

TEST_F(WeaponTest, AtTheBottomADeadPlayerKeepsTheWeaponDownAndNoHealthClearsIt)
{
    p->pending_weapon = wp_staff;
    p->weapon_sprites[ps_weapon].y = 126 * U;
    // Health is still 100, so it is the player's state that keeps the weapon down.
    p->state = PST_DEAD;
    P_SetPlayerSprite(p, ps_weapon, 450);
    // 126 + 6 would be 132; the step is held at 128.
    EXPECT_EQ(p->weapon_sprites[ps_weapon].y, 128 * U);
    EXPECT_EQ(WeaponState(), 450);
    EXPECT_EQ(p->ready_weapon, wp_goldwand);

    p->state = PST_LIVE;
    // Alive but with no health is the other case: the overlay is cleared. In both the pending
    // staff is not taken up.
    p->health = 0;
    p->weapon_sprites[ps_weapon].y = 126 * U;
    P_SetPlayerSprite(p, ps_weapon, 450);
    EXPECT_EQ(p->weapon_sprites[ps_weapon].state, nullptr);
    EXPECT_EQ(p->ready_weapon, wp_goldwand);
}

TEST_F(WeaponTest, ReadyWithNoHealthLowersTheWeapon)
{
    p->health = 0;
    // No change is pending, so the missing health alone sends the ready row to the lower row.
    P_SetPlayerSprite(p, ps_weapon, 449);
    EXPECT_EQ(WeaponState(), 450);
}

TEST_F(WeaponTest, TheBeakComesUpAtOnceInItsPlainReadyState)
{
    p->ready_weapon = wp_beak;
    // The power is on to show that it makes no difference: the beak has the same ready row in both
    // forms.
    p->powers[pw_weaponlevel2] = 100;
    p->weapon_sprites[ps_weapon].y = 128 * U;
    // One call goes from 128 to 32 with no steps of 6 and leaves the raise row for the ready row.
    P_SetPlayerSprite(p, ps_weapon, 263);
    EXPECT_EQ(WeaponState(), 261);
    EXPECT_EQ(p->weapon_sprites[ps_weapon].y, 32 * U);
}

// ----------------------------------------------------------------------
// Ready, fire and re-fire
// ----------------------------------------------------------------------

TEST_F(WeaponTest, ReadyBobsTheRestPositionAndReturnsTheBodyFromItsAttack)
{
    // Row 579 is the body's attack row. The weapon's ready action has to put the body back in 573,
    // its standing row, or it would hold the attack pose.
    P_SetMobjState(body, 579);
    p->bob = 16 * U;
    // The bob runs on level_time, a quarter turn in 16 tics and so a full one in 64. It is set by
    // hand to give table values that can be written down.
    level_time = 0;
    P_SetPlayerSprite(p, ps_weapon, 449);
    EXPECT_EQ(BodyState(), 573);
    // 1 unit + 16 units x cosine 0 (65535), 32 units + 16 units x sine 0 (25).
    EXPECT_EQ(p->weapon_sprites[ps_weapon].x, U + 16 * 65535);
    EXPECT_EQ(p->weapon_sprites[ps_weapon].y, 32 * U + 16 * 25);
    // 16 tics on: the cosine of a quarter turn (-25) and its sine (65535).
    level_time = 16;
    P_SetPlayerSprite(p, ps_weapon, 449);
    EXPECT_EQ(p->weapon_sprites[ps_weapon].x, U - 16 * 25);
    EXPECT_EQ(p->weapon_sprites[ps_weapon].y, 32 * U + 16 * 65535);
}

TEST_F(WeaponTest, AMorphedPlayersReadyStateBecomesTheBeaks)
{
    p->morph_tics = 40;
    p->weapon_sprites[ps_weapon].y = 60 * U;
    // The player still holds the wand here. The ready action itself notices the morph, swaps in
    // the beak and lifts the overlay from 60 to 32 in the same call.
    P_SetPlayerSprite(p, ps_weapon, 449);
    EXPECT_EQ(p->ready_weapon, wp_beak);
    EXPECT_EQ(p->pending_weapon, wp_nochange);
    EXPECT_EQ(WeaponState(), 261);
    EXPECT_EQ(p->weapon_sprites[ps_weapon].y, 32 * U);
}

TEST_F(WeaponTest, ThePoweredStaffCracklesOnADrawBelow128)
{
    p->ready_weapon = wp_staff;
    // The two sides of the limit: 127 crackles, 128 does not.
    for (int draw : {127, 128})
    {
        random_table = fixture::ConstantRandomTable(uint8_t(draw));
        const int32_t index = play_random_index;
        fixture::CallRecorder calls;
        P_SetPlayerSprite(p, ps_weapon, 240);
        EXPECT_EQ(Played(calls, sfx_stfcrk), draw == 127) << draw;
        // One number is drawn whether or not the sound plays. The index runs from 0 to 255 and
        // wraps, hence the mask.
        EXPECT_EQ(play_random_index, (index + 1) & 255);
    }
    // Its other ready frames draw nothing.
    const int32_t index = play_random_index;
    P_SetPlayerSprite(p, ps_weapon, 241);
    EXPECT_EQ(play_random_index, index);
}

struct FireCase
{
    const char *what;
    int32_t weapon;
    int32_t ammo;  // of the weapon's kind
    int32_t power, deathmatch, refire;
    int32_t expected_state;  // of overlay 0
    // Also tells whether the body takes its attack row 579 and the monsters are alerted; a refused
    // shot must do neither.
    bool fires;
    // Spent by an attack row that the fire step enters and runs at once.
    int32_t spent_at_once = 0;
};

// The powered claw and hellstaff need 5 for a shot, so 4 are refused, while in deathmatch one rune
// is enough for the powered hellstaff. A refusal shows as the lower row of the weapon in hand.
const FireCase fire_cases[] = {
    {"wand, one crystal", wp_goldwand, 1, 0, 0, 0, 452, true},
    {"wand, none: lowered", wp_goldwand, 0, 0, 0, 0, 450, false},
    {"dragon claw held: its held attack", wp_blaster, 1, 0, 0, 1, 303, true, 1},
    // Its attack rows 307 and 308 last no tics: the chain stops in 309.
    {"powered dragon claw, 5 orbs", wp_blaster, 5, 1, 0, 0, 309, true, 5},
    {"powered dragon claw, 4 orbs: refused", wp_blaster, 4, 1, 0, 0, 299, false},
    {"powered hellstaff in deathmatch, one rune", wp_skullrod, 1, 1, 1, 0, 384, true},
    {"powered hellstaff, 4 runes: refused", wp_skullrod, 4, 1, 0, 0, 379, false},
    {"powered firemace held", wp_mace, 5, 1, 0, 1, 359, true},
    {"powered phoenix rod held", wp_phoenixrod, 1, 1, 0, 1, 483, true},
    {"staff needs nothing", wp_staff, 0, 0, 0, 0, 245, true},
    {"gauntlets held", wp_gauntlets, 0, 0, 0, 1, 277, true},
};

TEST_F(WeaponTest, FireTakesTheFormsAttackStateWhenTheAmmunitionAllows)
{
    for (const FireCase &c : fire_cases)
    {
        SCOPED_TRACE(c.what);
        p->ready_weapon = c.weapon;
        p->weapon_owned[c.weapon] = 1;
        // One player serves all the cases, so what the last one left has to be undone: a refusal
        // sets a pending weapon, a shot moves the body and leaves an alert.
        p->pending_weapon = wp_nochange;
        const int32_t kind = weapon_info[0][c.weapon].ammo;
        for (int32_t &a : p->ammo)
            a = 0;
        // The staff and the gauntlets have no kind of ammunition, and am_noammo must not be used
        // as an index into ammo.
        if (kind != am_noammo)
            p->ammo[kind] = c.ammo;
        p->powers[pw_weaponlevel2] = c.power;
        deathmatch_mode = c.deathmatch;
        p->refire = c.refire;
        P_SetMobjState(body, 573);
        TakeNoiseAlert();
        P_FireReadyWeapon(p);
        EXPECT_EQ(WeaponState(), c.expected_state);
        EXPECT_EQ(BodyState(), c.fires ? 579 : 573);
        EXPECT_EQ(TakeNoiseAlert(), c.fires);
        // The handling spends nothing; the attacks do.
        if (kind != am_noammo)
        {
            EXPECT_EQ(p->ammo[kind], c.ammo - c.spent_at_once);
        }
    }
}

TEST_F(WeaponTest, APlayerWhoIsNoTargetAlertsNoMonsters)
{
    // The shot itself goes ahead as usual, to row 452; the cheat holds back the alert alone.
    p->cheats = CF_NOTARGET;
    P_FireReadyWeapon(p);
    EXPECT_EQ(WeaponState(), 452);
    EXPECT_FALSE(TakeNoiseAlert());
}

TEST_F(WeaponTest, TheGauntletsSoundOnlyOnTheFirstBlow)
{
    p->ready_weapon = wp_gauntlets;
    p->weapon_owned[wp_gauntlets] = 1;
    // refire 0 is the first blow of a press, 1 a blow that follows while attack stays held.
    for (int32_t refire : {0, 1})
    {
        fixture::CallRecorder calls;
        p->refire = refire;
        P_FireReadyWeapon(p);
        EXPECT_EQ(Played(calls, sfx_gntuse), refire == 0) << refire;
    }
}

struct ChoiceCase
{
    // The cases pin down the limit as well as the order: a weapon needs more than one attack's
    // worth. Two runes choose the hellstaff, one does not, and under power 5 orbs are still too
    // few for the claw.
    const char *what;
    int32_t owned[NUMWEAPONS];
    int32_t ammo[NUMAMMO];
    int32_t power;
    int32_t expected;
};

// Owned: staff, wand, crossbow, claw, hellstaff, phoenix, mace, gauntlets,
// beak. Ammunition: crystals, arrows, orbs, runes, flame orbs, spheres.
const ChoiceCase choice_cases[] = {
    {"the hellstaff first", {1, 1, 1, 1, 1, 1, 1, 1, 0}, {9, 9, 9, 2, 9, 9}, 0, wp_skullrod},
    {"one rune is not more than one attack", {1, 1, 1, 1, 1, 1, 1, 1, 0}, {9, 9, 9, 1, 9, 9}, 0, wp_blaster},
    {"powered: 5 orbs are not more than 5", {1, 1, 1, 1, 0, 0, 0, 0, 0}, {0, 2, 5, 0, 0, 0}, 1, wp_crossbow},
    {"the claw unowned is passed over", {1, 1, 1, 0, 0, 0, 1, 0, 0}, {0, 0, 9, 0, 0, 2}, 0, wp_mace},
    {"the wand is always owned", {1, 0, 0, 0, 0, 0, 0, 1, 0}, {2, 0, 0, 0, 0, 0}, 0, wp_goldwand},
    {"then the gauntlets, with no ammunition", {1, 1, 0, 0, 0, 1, 0, 1, 0}, {1, 0, 0, 0, 9, 0}, 0, wp_gauntlets},
    {"then the phoenix rod", {1, 1, 0, 0, 0, 1, 0, 0, 0}, {1, 0, 0, 0, 2, 0}, 0, wp_phoenixrod},
    {"else the staff", {1, 1, 0, 0, 0, 1, 0, 0, 0}, {1, 0, 0, 0, 1, 0}, 0, wp_staff},
};

TEST_F(WeaponTest, RunningDryPicksTheNextWeaponByPriorityAndLowersTheOneInHand)
{
    for (const ChoiceCase &c : choice_cases)
    {
        SCOPED_TRACE(c.what);
        memcpy(p->weapon_owned, c.owned, sizeof(c.owned));
        memcpy(p->ammo, c.ammo, sizeof(c.ammo));
        p->powers[pw_weaponlevel2] = c.power;
        p->ready_weapon = wp_goldwand;
        p->weapon_sprites[ps_weapon].y = 32 * U;
        P_CheckWeaponAmmo(p);
        EXPECT_EQ(p->pending_weapon, c.expected);
        EXPECT_EQ(WeaponState(), 450);
    }
}

TEST_F(WeaponTest, TheDragonClawWithFourOrbsUnderPowerIsRefusedAndTheNextWeaponChosen)
{
    p->ready_weapon = wp_blaster;
    p->weapon_owned[wp_blaster] = 1;
    p->weapon_owned[wp_crossbow] = 1;
    // One short of a powered shot. The wand has 50 crystals, but the crossbow comes before it in
    // the order and its 3 arrows are enough.
    p->ammo[am_blaster] = 4;
    p->ammo[am_crossbow] = 3;
    p->powers[pw_weaponlevel2] = 500;
    p->command.buttons = BT_ATTACK;
    // Entering the ready row with attack held runs the ready action, which tries to fire; the
    // refusal then carries on into the lower row 299, and the body stays in 573.
    P_SetPlayerSprite(p, ps_weapon, 298);
    EXPECT_EQ(p->pending_weapon, wp_crossbow);
    EXPECT_EQ(WeaponState(), 299);
    EXPECT_EQ(BodyState(), 573);

    // Outside the power four orbs fire.
    p->pending_weapon = wp_nochange;
    p->powers[pw_weaponlevel2] = 0;
    p->attack_down = 0;
    P_SetPlayerSprite(p, ps_weapon, 298);
    EXPECT_EQ(WeaponState(), 301);
}

TEST_F(WeaponTest, ThePhoenixRodFiresOncePerPress)
{
    p->ready_weapon = wp_phoenixrod;
    p->weapon_owned[wp_phoenixrod] = 1;
    p->ammo[am_phoenixrod] = 10;
    p->command.buttons = BT_ATTACK;
    P_SetPlayerSprite(p, ps_weapon, 474);
    EXPECT_EQ(WeaponState(), 477);
    // attack_down remembers that this press has had its shot. The next call stays in 474 because
    // of it.
    EXPECT_EQ(p->attack_down, 1);
    // Back in the ready state with attack still held: no second shot.
    P_SetPlayerSprite(p, ps_weapon, 474);
    EXPECT_EQ(WeaponState(), 474);
    // Released, then pressed again.
    p->command.buttons = 0;
    // One pass through the ready row without the button is what clears attack_down; it is not
    // cleared by the shot ending.
    P_SetPlayerSprite(p, ps_weapon, 474);
    EXPECT_EQ(p->attack_down, 0);
    p->command.buttons = BT_ATTACK;
    P_SetPlayerSprite(p, ps_weapon, 474);
    EXPECT_EQ(WeaponState(), 477);

    // Any other weapon fires again while attack stays held.
    p->ready_weapon = wp_goldwand;
    P_SetPlayerSprite(p, ps_weapon, 449);
    EXPECT_EQ(WeaponState(), 452);
    // attack_down was already 1 from the rod's shot and did not stop the wand.
    EXPECT_EQ(p->attack_down, 1);
}

TEST_F(WeaponTest, ReFireCountsHeldAttacksAndEndsThemOnRelease)
{
    p->ready_weapon = wp_blaster;
    p->weapon_owned[wp_blaster] = 1;
    p->ammo[am_blaster] = 10;
    p->command.buttons = BT_ATTACK;
    A_ReFire(nullptr, p, &p->weapon_sprites[ps_weapon]);
    EXPECT_EQ(p->refire, 1);
    // 303 is the claw's held attack row, not 301: the count goes up before the shot, so the first
    // re-fire already counts as held.
    EXPECT_EQ(WeaponState(), 303);
    A_ReFire(nullptr, p, &p->weapon_sprites[ps_weapon]);
    EXPECT_EQ(p->refire, 2);

    // A pending change ends the run without firing.
    p->pending_weapon = wp_goldwand;
    P_SetPlayerSprite(p, ps_weapon, 298);
    p->pending_weapon = wp_nochange;
    p->command.buttons = 0;
    // A row that runs A_ReFire and then stays. If the action changes nothing the overlay is still
    // at 1100 afterwards, and any change of row shows.
    states[1100] = MobjState{SPR_BLSR, 0, -1, A_ReFire, 1100, 0, 0};
    P_SetPlayerSprite(p, ps_weapon, 1100);
    EXPECT_EQ(p->refire, 0);
    EXPECT_EQ(WeaponState(), 1100);  // ammunition left: no change

    // Released with the orbs gone: the next weapon is chosen.
    p->ammo[am_blaster] = 0;
    // Only the wand is left with ammunition, so it becomes the pending weapon and the claw goes to
    // its lower row.
    P_SetPlayerSprite(p, ps_weapon, 1100);
    EXPECT_EQ(p->pending_weapon, wp_goldwand);
    EXPECT_EQ(WeaponState(), 299);
}

TEST_F(WeaponTest, TheBeakPecksInTheFormOfThePowerAndTheChickenStandsOnRelease)
{
    P_SetMobjState(body, 627);
    p->ready_weapon = wp_beak;
    p->command.buttons = BT_ATTACK;
    // attack_down is still 1 from the first pass when the second begins, and the beak pecks again
    // all the same: the one shot a press does not hold for it.
    for (int32_t power : {0, 1})
    {
        p->powers[pw_weaponlevel2] = power;
        P_SetPlayerSprite(p, ps_weapon, 261);
        EXPECT_EQ(WeaponState(), power != 0 ? 265 : 264);
        EXPECT_EQ(BodyState(), 632);
        EXPECT_EQ(p->attack_down, 1);
        EXPECT_TRUE(TakeNoiseAlert());
    }
    p->command.buttons = 0;
    P_SetPlayerSprite(p, ps_weapon, 261);
    // The chicken goes from its attack row 632 back to 627, its own standing row, not to the
    // player's 573.
    EXPECT_EQ(BodyState(), 627);
    EXPECT_EQ(p->attack_down, 0);
    EXPECT_EQ(WeaponState(), 261);
}

TEST_F(WeaponTest, ClearWeaponLightPutsTheLightOut)
{
    p->extra_light = 2;
    A_ClearWeaponLight(nullptr, p, &p->weapon_sprites[ps_weapon]);
    EXPECT_EQ(p->extra_light, 0);
}

// ----------------------------------------------------------------------
// The bob
// ----------------------------------------------------------------------

struct BobCase
{
    const char *what;
    // The bob style: 0 original, 1 bobbing, 2 centred, as the names of the cases have it.
    int32_t alignment;
    int32_t attack_down;
    bool moving;
    fixed_t x, y;  // drawn
};

// Rest position (5, 40) units, amplitude 16 units, level time 0: the bob is
// 1 unit + 16 x 65535 across and 32 units + 16 x 25 down.
constexpr fixed_t kBobX = U + 16 * 65535;
constexpr fixed_t kBobY = 32 * U + 16 * 25;
// At rest the original style draws the sprite's own (5, 40), but the centred one draws (1, 32),
// whatever the sprite's position. While the weapon moves, the bob goes across alone and y stays
// the sprite's 40.
const BobCase bob_cases[] = {
    {"original, still", 0, 0, false, kBobX, kBobY},
    {"original, attack held: at rest", 0, 1, false, 5 * U, 40 * U},
    {"original, raising: at rest", 0, 0, true, 5 * U, 40 * U},
    {"bobbing, attack held", 1, 1, false, kBobX, kBobY},
    {"bobbing, raising: across only", 1, 0, true, kBobX, 40 * U},
    {"centred, attack held", 2, 1, false, U, 32 * U},
    {"centred, attack held while raising: across only", 2, 1, true, kBobX, 40 * U},
    {"centred, attack released", 2, 0, false, kBobX, kBobY},
};

TEST_F(WeaponTest, TheBobStylesMoveTheDrawnPositionAndTheFlashFollows)
{
    states[1100] = MobjState{SPR_GWND, 0, -1, nullptr, 1100, 0, 0};
    // The action is there to mark the row as a moving one. With -1 tics the row is not left or
    // entered, so A_Raise does not run in this test.
    states[1101] = MobjState{SPR_GWND, 0, -1, A_Raise, 1101, 0, 0};
    states[1102] = MobjState{SPR_GWND, 0, -1, nullptr, 1102, 0, 0};
    level_time = 0;
    p->weapon_bob = 16 * U;
    for (const BobCase &c : bob_cases)
    {
        SCOPED_TRACE(c.what);
        system_variables.phys_weapon_alignment = c.alignment;
        p->attack_down = c.attack_down;
        PlayerSprite &w = p->weapon_sprites[ps_weapon];
        // Set directly and not through P_SetPlayerSprite, which would run A_Raise and shift y
        // before the bob is worked out.
        w.state = &states[c.moving ? 1101 : 1100];
        w.tics = -1;
        w.x = 5 * U;
        w.y = 40 * U;
        // Marks the last drawn position, so the test can see it handed on to old_drawn before the
        // new one is written.
        w.drawn_x = 7 * U;
        w.drawn_y = 9 * U;
        p->weapon_sprites[ps_flash].state = &states[1102];
        p->weapon_sprites[ps_flash].tics = -1;
        P_AdvanceWeaponSprites(p);
        EXPECT_EQ(w.drawn_x, c.x);
        EXPECT_EQ(w.drawn_y, c.y);
        EXPECT_EQ(w.old_drawn_x, 7 * U);
        EXPECT_EQ(w.old_drawn_y, 9 * U);
        const PlayerSprite &f = p->weapon_sprites[ps_flash];
        // The flash had none of these values itself; it takes the weapon's position, drawn
        // position and old drawn position, so the two cannot drift apart.
        EXPECT_EQ(f.x, 5 * U);
        EXPECT_EQ(f.y, 40 * U);
        EXPECT_EQ(f.drawn_x, c.x);
        EXPECT_EQ(f.drawn_y, c.y);
        EXPECT_EQ(f.old_drawn_x, 7 * U);
        EXPECT_EQ(f.old_drawn_y, 9 * U);
    }
}

TEST_F(WeaponTest, AMisc1StateCountsAsMoving)
{
    // A row with its own offsets (3, 50) holds y at 50, as raising does. Across, the bob still
    // replaces the 3.
    states[1100] = MobjState{SPR_GWND, 0, -1, nullptr, 1100, 3, 50};
    level_time = 0;
    p->weapon_bob = 16 * U;
    system_variables.phys_weapon_alignment = 1;
    P_SetPlayerSprite(p, ps_weapon, 1100);
    P_AdvanceWeaponSprites(p);
    EXPECT_EQ(p->weapon_sprites[ps_weapon].drawn_x, kBobX);
    EXPECT_EQ(p->weapon_sprites[ps_weapon].drawn_y, 50 * U);
}

}  // namespace
