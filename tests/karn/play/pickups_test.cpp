/*
 * Touches items with the player's body by calling P_SpecialThing directly, then checks what the
 * touch did to the player and to the item. Most expectations are table rows that RunCases plays
 * one after another: it resets a few basics, applies the row's own setup, spawns the item, touches
 * it and compares. The player and the game globals are shared by the rows, and ammunition,
 * weapons, cards, powers and message settings are not among those basics. Tests that depend on
 * them therefore reset them and pass RunCases one row at a time. The level has to be loaded before
 * the first row.
 */
#include <gtest/gtest.h>

#include <string>

#include "karn/play/combat_fixture.h"
#include "karn/flow/messages.h"
#include "support/recorded_calls.h"

namespace {

using Setup = void (*)(Player &);
using Field = int32_t *(*)(Player &);

// One touch and its expected outcome. A row looks at a single player value, so a pickup that
// changes several has several rows, such as the green armour's points and its class.
struct Case
{
    // Printed when a check fails. In the ammunition test the text also matters: a name containing
    // "dropped" makes the item a dropped one.
    const char *name;
    int32_t type;
    // Runs after the defaults are set, so it can override them; null keeps the defaults.
    Setup setup;
    Field field;  // the value the pickup changes
    // The final value, not the gain: a clip on top of 50 bullets is written as 60.
    int32_t want;
    const char *message;  // null: none set
    int32_t sound;        // 0: none
    // Whether the touch removed the item. An item can give its goods and still stay, as the net
    // game rows show.
    bool taken;
};

// Runs each case on a fresh item at the player's feet.
void RunCases(const Case *cases, size_t count)
{
    // Ammunition, weapons, cards, powers and message settings keep what the previous row left, so
    // row order matters for them unless the caller resets them.
    for (size_t i = 0; i < count; ++i)
    {
        const Case &c = cases[i];
        Player &p = combat::P();
        MapObject *body = combat::Body();
        // Health is held both by the player and by the body, so both start at 100; the setups then
        // change just the player's copy.
        p.health = body->health = 100;
        p.armor_points = p.armor_type = 0;
        // Cleared so that a refused touch can be told from an accepted one: null afterwards means
        // no message was set.
        p.message = nullptr;
        p.bonus_count = 0;
        game_skill = 2;
        net_game = deathmatch_mode = 0;
        if (c.setup != nullptr)
            c.setup(p);
        MapObject *item = P_SpawnMobj(body->x, body->y, body->z, c.type, false);
        // Emptied after the spawn and just before the touch, so that the comparison below sees
        // nothing but the calls made by the touch.
        ClearRecordedCalls();
        P_SpecialThing(item, body);
        EXPECT_EQ(*c.field(p), c.want) << c.name;
        if (c.message == nullptr)
            EXPECT_EQ(p.message, nullptr) << c.name;
        else
            EXPECT_STREQ(p.message, c.message) << c.name;
        // The whole record is compared, so an extra call fails the row too: sound 32 must leave
        // exactly one "sound 32" line, and 0 must leave nothing.
        const std::string sound = "sound " + std::to_string(c.sound) + "\n";
        EXPECT_EQ(combat::Calls(), c.sound != 0 ? sound : "") << c.name;
        EXPECT_EQ(P_ThinkerIsRemoved(&item->thinker), c.taken) << c.name;
        // An item that was not taken is removed here, so it does not stay at the player's feet for
        // later rows.
        if (!P_ThinkerIsRemoved(&item->thinker))
            P_RemoveMobj(item);
        net_game = deathmatch_mode = 0;
    }
}

// These return the address of a field, so one table type can name any int32_t of the player;
// RunCases reads through it after the touch.
int32_t *Health(Player &p) { return &p.health; }
int32_t *Armor(Player &p) { return &p.armor_points; }
int32_t *ArmorType(Player &p) { return &p.armor_type; }
int32_t *Bullets(Player &p) { return &p.ammo[AM_CLIP]; }
int32_t *Shells(Player &p) { return &p.ammo[AM_SHELL]; }
int32_t *Cells(Player &p) { return &p.ammo[AM_CELL]; }
int32_t *Rockets(Player &p) { return &p.ammo[AM_MISL]; }
int32_t *Pending(Player &p) { return &p.pending_weapon; }
int32_t *Bonus(Player &p) { return &p.bonus_count; }
int32_t *BlueCard(Player &p) { return &p.cards[0]; }
int32_t *RedSkull(Player &p) { return &p.cards[5]; }
int32_t *Invulnerable(Player &p) { return &p.powers[PW_INVULNERABILITY]; }
int32_t *Strength(Player &p) { return &p.powers[PW_STRENGTH]; }
int32_t *Invisible(Player &p) { return &p.powers[PW_INVISIBILITY]; }
int32_t *Suit(Player &p) { return &p.powers[PW_IRONFEET]; }
int32_t *Map(Player &p) { return &p.powers[PW_ALLMAP]; }
int32_t *Visor(Player &p) { return &p.powers[PW_INFRARED]; }
int32_t *OwnsChaingun(Player &p) { return &p.weapon_owned[WP_CHAINGUN]; }
int32_t *MaxCells(Player &p) { return &p.max_ammo[AM_CELL]; }

}  // namespace

TEST(Pickups, HealthAndArmour)
{
    fixture::InFreshLevelProcess([&] {
        combat::Load();
        // The values sit at the limits. Health 199 and 200 both end at 200 with a health bonus, a
        // stimpack lifts 95 to 100 but is refused at 100, and a medikit adds 25 with a different
        // message at 24 than at 25.
        const Case cases[] = {
            {"armour", MT_GREEN_ARMOR, nullptr, Armor, 100, "Picked up the armor.", 32, true},
            {"armour class", MT_GREEN_ARMOR, nullptr, ArmorType, 1, "Picked up the armor.", 32, true},
            {"armour refused", MT_GREEN_ARMOR, [](Player &p) { p.armor_points = 100; }, Armor, 100, nullptr, 0, false},
            {"mega armour", MT_BLUE_ARMOR, [](Player &p) { p.armor_points = 100; }, Armor, 200,
             "Picked up the MegaArmor!", 32, true},
            {"health bonus", MT_HEALTH_BONUS, [](Player &p) { p.health = 199; }, Health, 200,
             "Picked up a health bonus.", 32, true},
            {"health bonus capped", MT_HEALTH_BONUS, [](Player &p) { p.health = 200; }, Health, 200,
             "Picked up a health bonus.", 32, true},
            {"armour bonus", MT_ARMOR_BONUS, nullptr, ArmorType, 1, "Picked up an armor bonus.", 32, true},
            {"armour bonus capped", MT_ARMOR_BONUS, [](Player &p) { p.armor_points = 200; }, Armor, 200,
             "Picked up an armor bonus.", 32, true},
            {"stimpack", MT_STIMPACK, [](Player &p) { p.health = 95; }, Health, 100, "Picked up a stimpack.", 32, true},
            {"stimpack refused", MT_STIMPACK, nullptr, Health, 100, nullptr, 0, false},
            {"medikit at 24", MT_MEDIKIT, [](Player &p) { p.health = 24; }, Health, 49,
             "Picked up a medikit that you REALLY need!", 32, true},
            {"medikit at 25", MT_MEDIKIT, [](Player &p) { p.health = 25; }, Health, 50, "Picked up a medikit.", 32,
             true},
            {"soulsphere", MT_SOULSPHERE, [](Player &p) { p.health = 150; }, Health, 200, "Supercharge!", 93, true},
            {"megasphere outside the commercial data", MT_MEGASPHERE, nullptr, Health, 100, nullptr, 0, false},
        };
        RunCases(cases, std::size(cases));
        EXPECT_EQ(combat::Body()->health, combat::P().health) << "the body follows";
    });
}

TEST(Pickups, Powers)
{
    fixture::InFreshLevelProcess([&] {
        combat::Load();
        // Powers last from row to row. "map" has to come before "map held": the other way round
        // the map would already be owned, and the row expecting a message and a taken item would
        // fail.
        const Case cases[] = {
            {"invulnerability", MT_INVULNERABILITY, nullptr, Invulnerable, 1050, "Invulnerability!", 93, true},
            {"berserk", MT_BERSERK, [](Player &p) { p.health = 50; }, Health, 100, "Berserk!", 93, true},
            {"berserk strength", MT_BERSERK, nullptr, Strength, 1, "Berserk!", 93, true},
            {"berserk fist", MT_BERSERK, [](Player &p) { p.ready_weapon = WP_PISTOL; }, Pending, WP_FIST,
             "Berserk!", 93, true},
            {"invisibility", MT_INVISIBILITY, nullptr, Invisible, 2100, "Partial Invisibility", 93, true},
            {"suit", MT_RADIATION_SUIT, nullptr, Suit, 2100, "Radiation Shielding Suit", 93, true},
            {"map", MT_COMPUTER_MAP, nullptr, Map, 1, "Computer Area Map", 93, true},
            {"map held", MT_COMPUTER_MAP, [](Player &p) { p.powers[PW_ALLMAP] = 1; }, Map, 1, nullptr, 0, false},
            {"visor", MT_LIGHT_VISOR, nullptr, Visor, 4200, "Light Amplification Visor", 93, true},
            {"visor sound of 1.2", MT_LIGHT_VISOR, [](Player &) { game_version = version_1_2; }, Visor, 4200,
             "Light Amplification Visor", 32, true},
        };
        RunCases(cases, std::size(cases));
        // Left by the invisibility row: no tics run in this test, so the power does not count down
        // before this check.
        EXPECT_TRUE(combat::Body()->flags & MF_SHADOW);
        // The last row switches the version, which changes the visor's sound from 93 to 32, and
        // RunCases does not put it back.
        game_version = version_1_9;
    });
}

TEST(Pickups, Ammunition)
{
    fixture::InFreshLevelProcess([&] {
        combat::Load();
        // With 50 bullets a clip gives 10, or 20 at skills 0 and 4; a dropped one gives half, 5 or
        // 10. "second backpack" relies on the row before it, which raised the cell limit from 300
        // to 600: another backpack must not double it again.
        const Case cases[] = {
            {"clip", MT_CLIP, nullptr, Bullets, 60, "Picked up a clip.", 32, true},
            {"clip at skill 0", MT_CLIP, [](Player &) { game_skill = 0; }, Bullets, 70, "Picked up a clip.", 32, true},
            {"clip at skill 4", MT_CLIP, [](Player &) { game_skill = 4; }, Bullets, 70, "Picked up a clip.", 32, true},
            {"dropped clip at skill 4", MT_CLIP, [](Player &) { game_skill = 4; }, Bullets, 60, "Picked up a clip.", 32,
             true},
            {"dropped clip", MT_CLIP, nullptr, Bullets, 55, "Picked up a clip.", 32, true},
            {"clip when full", MT_CLIP, [](Player &p) { p.ammo[AM_CLIP] = 200; }, Bullets, 200, nullptr, 0, false},
            {"clip near full", MT_CLIP, [](Player &p) { p.ammo[AM_CLIP] = 195; }, Bullets, 200, "Picked up a clip.",
             32, true},
            {"box of bullets", MT_AMMO_BOX, nullptr, Bullets, 100, "Picked up a box of bullets.", 32, true},
            {"shells", MT_SHELLS, nullptr, Shells, 4, "Picked up 4 shotgun shells.", 32, true},
            {"box of shells", MT_SHELL_BOX, nullptr, Shells, 20, "Picked up a box of shotgun shells.", 32, true},
            {"rocket", MT_ROCKET_AMMO, nullptr, Rockets, 1, "Picked up a rocket.", 32, true},
            {"box of rockets", MT_ROCKET_BOX, nullptr, Rockets, 5, "Picked up a box of rockets.", 32, true},
            {"cell", MT_CELL, nullptr, Cells, 20, "Picked up an energy cell.", 32, true},
            {"cell pack", MT_CELL_PACK, nullptr, Cells, 100, "Picked up an energy cell pack.", 32, true},
            {"backpack", MT_BACKPACK, nullptr, MaxCells, 600, "Picked up a backpack full of ammo!", 32, true},
            {"backpack cells", MT_BACKPACK, [](Player &p) { p.max_ammo[AM_CELL] = 300; p.backpack = 0; }, Cells, 20,
             "Picked up a backpack full of ammo!", 32, true},
            {"second backpack", MT_BACKPACK, nullptr, MaxCells, 600, "Picked up a backpack full of ammo!", 32, true},
            // Out of bullets with the fist ready: the pistol, or the chaingun when owned.
            {"switch to pistol", MT_CLIP, [](Player &p) { p.ammo[AM_CLIP] = 0; p.ready_weapon = WP_FIST; }, Pending,
             WP_PISTOL, "Picked up a clip.", 32, true},
            {"switch to chaingun", MT_CLIP,
             [](Player &p) { p.ammo[AM_CLIP] = 0; p.ready_weapon = WP_FIST; p.weapon_owned[WP_CHAINGUN] = 1; },
             Pending, WP_CHAINGUN, "Picked up a clip.", 32, true},
            {"no switch with bullets left", MT_CLIP,
             [](Player &p) { p.ammo[AM_CLIP] = 1; p.ready_weapon = WP_FIST; p.pending_weapon = WP_NOCHANGE; },
             Pending, WP_NOCHANGE, "Picked up a clip.", 32, true},
        };
        for (const Case &c : cases)
        {
            Player &p = combat::P();
            p.ammo[AM_CLIP] = 50;
            p.ammo[AM_SHELL] = p.ammo[AM_CELL] = p.ammo[AM_MISL] = 0;
            // With no change pending and the pistol ready, a weapon seen in the pending field was
            // put there by the pickup.
            p.pending_weapon = WP_NOCHANGE;
            p.ready_weapon = WP_PISTOL;
            p.weapon_owned[WP_CHAINGUN] = 0;
            const bool dropped = std::string(c.name).find("dropped") != std::string::npos;
            // The dropped flag is the item's: set it between spawn and touch.
            const Case one = c;
            if (dropped)
            {
                // RunCases spawns and touches in one go, with no point at which to set the flag,
                // so dropped items are spawned and touched here.
                MapObject *body = combat::Body();
                if (c.setup != nullptr)
                    c.setup(p);
                MapObject *item = P_SpawnMobj(body->x, body->y, body->z, c.type, false);
                item->flags |= MF_DROPPED;
                P_SpecialThing(item, body);
                EXPECT_EQ(*c.field(p), c.want) << c.name;
                // This path skips the skill reset in RunCases. Without this line the "dropped
                // clip" row, which follows the skill 4 one and has no setup, would still run at
                // skill 4 and end at 60 instead of 55.
                game_skill = 2;
                continue;
            }
            RunCases(&one, 1);
        }
    });
}

TEST(Pickups, WeaponsKeysAndNetGames)
{
    fixture::InFreshLevelProcess([&] {
        combat::Load();
        // The chaingun brings 20 bullets, 50 to 70, but 100 in deathmatch 1, where it also stays.
        // The bonus count rises by 6, 100 to 106, and stops at 140 when it starts at 138.
        const Case cases[] = {
            {"chaingun", MT_CHAINGUN_WEAPON, nullptr, Bullets, 70, "You got the chaingun!", 33, true},
            {"chaingun owned", MT_CHAINGUN_WEAPON, [](Player &p) { p.weapon_owned[WP_CHAINGUN] = 1; }, Bullets, 70,
             "You got the chaingun!", 33, true},
            {"chaingun owned and full", MT_CHAINGUN_WEAPON,
             [](Player &p) { p.weapon_owned[WP_CHAINGUN] = 1; p.ammo[AM_CLIP] = 200; }, Bullets, 200, nullptr, 0,
             false},
            // In a net game a placed weapon stays: new ones are given, owned ones nothing.
            {"net chaingun", MT_CHAINGUN_WEAPON, [](Player &) { net_game = 1; }, OwnsChaingun, 1,
             "You got the chaingun!", 33, false},
            {"net chaingun bullets", MT_CHAINGUN_WEAPON, [](Player &) { net_game = 1; }, Bullets, 70,
             "You got the chaingun!", 33, false},
            {"deathmatch chaingun bullets", MT_CHAINGUN_WEAPON,
             [](Player &) { net_game = 1; deathmatch_mode = 1; }, Bullets, 100,
             "You got the chaingun!", 33, false},
            {"net chaingun owned", MT_CHAINGUN_WEAPON,
             [](Player &p) { net_game = 1; p.weapon_owned[WP_CHAINGUN] = 1; }, Bullets, 50, nullptr, 0,
             false},
            {"deathmatch 2 takes it", MT_CHAINGUN_WEAPON,
             [](Player &p) { net_game = 1; deathmatch_mode = 2; p.weapon_owned[WP_CHAINGUN] = 1; },
             Bullets, 70, "You got the chaingun!", 33, true},
            {"blue card", MT_BLUE_CARD, nullptr, BlueCard, 1, "Picked up a blue keycard.", 32, true},
            {"blue card held", MT_BLUE_CARD, [](Player &p) { p.cards[0] = 1; }, BlueCard, 1, nullptr, 32, true},
            {"net red skull", MT_RED_SKULL, [](Player &) { net_game = 1; }, RedSkull, 1,
             "Picked up a red skull key.", 0, false},
            {"net red skull held", MT_RED_SKULL, [](Player &p) { net_game = 1; p.cards[5] = 1; }, Bonus, 0,
             nullptr, 0, false},
            {"bonus capped", MT_HEALTH_BONUS, [](Player &p) { p.bonus_count = 138; }, Bonus, 140,
             "Picked up a health bonus.", 32, true},
            {"bonus", MT_HEALTH_BONUS, [](Player &p) { p.bonus_count = 100; }, Bonus, 106,
             "Picked up a health bonus.", 32, true},
            {"messages off", MT_HEALTH_BONUS, [](Player &) { system_variables.msg_show = 0; }, Health, 101, nullptr,
             32, true},
            {"protected message", MT_HEALTH_BONUS, [](Player &) { message_lock = 1; }, Health, 101, nullptr, 32, true},
            {"sceptre regardless", MT_SCEPTRE, [](Player &) { system_variables.msg_show = 0; }, Health, 100,
             "Picked up an evil sceptre.", 32, true},
        };
        for (const Case &c : cases)
        {
            Player &p = combat::P();
            p.ammo[AM_CLIP] = 50;
            // An earlier row may have given the chaingun. Still owned, it would make "net chaingun
            // bullets" end at 50 instead of 70, since an owned weapon gives nothing there.
            p.weapon_owned[WP_CHAINGUN] = 0;
            p.cards[0] = p.cards[5] = 0;
            // Rows that turn messages off or lock them would otherwise silence the rows after
            // them.
            system_variables.msg_show = 1;
            message_lock = 0;
            RunCases(&c, 1);
        }
        // The sceptre row, last in the table, leaves messages off.
        system_variables.msg_show = 1;
        message_lock = 0;
    });
}

TEST(Pickups, ReachAndCounting)
{
    fixture::InFreshLevelProcess([&] {
        combat::Load();
        struct ReachCase
        {
            // Height of the item above the body's own z, in fixed point; negative is below.
            fixed_t dz;
            int32_t health;
            bool taken;
        };
        // Both ends of the reach are inclusive: 56 units above and 8 below still count, and one
        // fixed point step further does not. The last row is at the right height but has no
        // health, so nothing is picked up.
        const ReachCase cases[] = {{56 * FRACUNIT, 100, true}, {56 * FRACUNIT + 1, 100, false},
                                   {-8 * FRACUNIT, 100, true}, {-8 * FRACUNIT - 1, 100, false},
                                   {0, 0, false}};
        for (const ReachCase &c : cases)
        {
            Player &p = combat::P();
            MapObject *body = combat::Body();
            p.health = body->health = c.health;
            // Keeps the clip from being refused for full ammunition, so the result depends on
            // height and health alone.
            p.ammo[AM_CLIP] = 50;
            MapObject *item = P_SpawnMobj(body->x, body->y, body->z + c.dz, MT_CLIP, false);
            P_SpecialThing(item, body);
            EXPECT_EQ(P_ThinkerIsRemoved(&item->thinker), c.taken) << c.dz << " " << c.health;
            if (!c.taken)
                P_RemoveMobj(item);
        }
        // The last row left health at 0, at which the sphere below would not be picked up.
        combat::P().health = combat::Body()->health = 100;
        // Read before the touch, so the check is on the increase and not on what earlier pickups
        // counted.
        const int32_t items = combat::P().item_count;
        // Placed at height 0 rather than at the body's z, so the body has to stand between 56
        // units below and 8 above that height for the touch to reach.
        MapObject *sphere = P_SpawnMobj(combat::Body()->x, combat::Body()->y, 0, MT_SOULSPHERE, false);
        P_SpecialThing(sphere, combat::Body());
        EXPECT_EQ(combat::P().item_count, items + 1) << "a counted item";
    });
}
