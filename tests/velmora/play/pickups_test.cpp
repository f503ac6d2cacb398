// The second game's pickups: every gettable item with what it gives, its
// message and sound; the refusals; the skill bonus of ammunition, the bag of
// holding, the weapon values and the weapons an ammunition kind brings up;
// co-operative weapons and network keys that stay for the other players;
// the reach of a touch; the deathmatch respawn of items, artifacts and the
// firemace; and an item picked up by a body walking over it.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "config/system_variables.h"
#include "engine/play/thinker.h"
#include "velmora/play/collision.h"
#include "velmora/play/inventory.h"
#include "velmora/play/pickups.h"
#include "velmora/play/player_fixture.h"
#include "velmora/play/sound_table.h"
#include "velmora/play/spawning.h"
#include "velmora/play/weapons.h"
#include "velmora/render/automap.h"


namespace {

using fixture::U;

// The keys whose automap markers are gone (PickupWorld sets all three).
std::vector<int32_t> ForgottenKeys()
{
    // A marker counts as gone only when both of its coordinates are zero. The result is in
    // ascending key order, so a test can compare it with a one-element list and prove at once that
    // one marker went and the other two stayed.
    std::vector<int32_t> keys;
    for (int32_t k = 0; k < 3; ++k)
        if (automap_key_x[k] == 0 && automap_key_y[k] == 0)
            keys.push_back(k);
    return keys;
}

// A player in single play on skill 2 with messages on: 50 health, no
// armour, no ammunition, the staff and the wand owned and the wand in hand.
class PickupWorld : public fixture::PlayerWorld
{
public:
    // The base world is built first, so the settings below land on top of it. A test that needs
    // another skill, game mode or console player must therefore set it after constructing its
    // PickupWorld.
    PickupWorld(const std::vector<fixture::Room> &rooms = {fixture::Room{}, fixture::Room{}})
        : fixture::PlayerWorld(rooms)
    {
        // Both values are read before they are zeroed, so the destructor can put them back. Zero
        // lets messages through and leaves no key bit set, so a bit seen later came from the
        // pickup under test.
        saved_lock_ = message_lock;
        saved_key_mask_ = st_key_mask;
        message_lock = 0;
        st_key_mask = 0;
        system_variables.msg_show = 1;
        // Skill 2 gives plain ammunition amounts; skills 0 and 4 would add half again and upset
        // the numbers in the item table.
        game_skill = 2;
        net_game = 0;
        deathmatch_mode = 0;
        // The status-bar bits, the automap markers and the pickup sounds follow the console
        // player, so the tested player has to be that one.
        console_player = 0;
        spectator_mode = 0;
        // Player and body each hold a health value and both are kept equal: the checks read the
        // player's, while a toucher is refused as dead by its body's. Starting at 50 leaves room
        // for a vial's 10, giving 60.
        player->health = body->health = 50;
        for (int i = 0; i < NUMAMMO; ++i)
        {
            // With every count at zero, the ammunition a player holds after one pickup is exactly
            // what the item gave. The limits go back to the built-in ones because a bag of holding
            // raises them.
            player->ammo[i] = 0;
            player->max_ammo[i] = max_ammo_builtin[i];
        }
        // The factor is k + 1, not k, so that key 0 also gets a nonzero position; at (0, 0)
        // ForgottenKeys would report its marker as gone before any pickup.
        for (int32_t k = 0; k < 3; ++k)
            automap_key_x[k] = automap_key_y[k] = (k + 1) * FRACUNIT;
    }
    ~PickupWorld()
    {
        // The markers are not saved beforehand; they are left at zero for whatever runs next.
        for (int32_t k = 0; k < 3; ++k)
            automap_key_x[k] = automap_key_y[k] = 0;
        message_lock = saved_lock_;
        st_key_mask = saved_key_mask_;
    }

    // Makes an item ready to be touched by a direct call to P_SpecialThing. It lies at the height
    // of the body's feet, so the reach test passes unless a test moves it, and earlier sounds are
    // dropped so that OnlySound sees just those of the pickup.
    MapObject *Item(int32_t type)
    {
        MapObject *item = P_SpawnMobj(96 * U, 64 * U, ONFLOORZ, type, false);
        item->z = body->z;
        calls.sounds.clear();
        return item;
    }
    // The item's sound: only the one expected, from no origin.
    bool OnlySound(void *origin, int32_t sound) const
    {
        // The size is tested first, which also keeps the index valid when no sound was made.
        return calls.sounds.size() == 1 && calls.sounds[0].origin == origin && calls.sounds[0].sound == sound;
    }

private:
    int32_t saved_lock_ = 0, saved_key_mask_ = 0;
};

// A removed item is only marked here, since these tests do not run the thinker ring that would
// free it. That is why its thinker and flags can still be read after the pickup.
bool Removed(MapObject *item)
{
    return P_ThinkerIsRemoved(&item->thinker);
}

using Check = void (*)(const Player *);

// One row of the table of accepted items. The check is a plain function pointer, so its lambda can
// capture nothing: it sees the player passed in and otherwise only globals, such as st_key_mask
// for the keys.
struct ItemCase
{
    int32_t type;
    const char *message;
    int32_t sound;  // sfx_artiup: an artifact, its sound from the item
    Check check;
};

// Each row runs in a PickupWorld of its own, so the numbers are totals counted from an empty
// player and no row depends on the one before it.
const ItemCase item_cases[] = {
    {MT_CRYSTAL_VIAL, "CRYSTAL VIAL", sfx_itemup, [](const Player *p) { EXPECT_EQ(p->health, 60); }},
    {MT_SILVER_SHIELD, "SILVER SHIELD", sfx_itemup,
     [](const Player *p) {
         EXPECT_EQ(p->armor_kind, 1);
         EXPECT_EQ(p->armor_points, 100);
     }},
    {MT_ENCHANTED_SHIELD, "ENCHANTED SHIELD", sfx_itemup,
     [](const Player *p) {
         EXPECT_EQ(p->armor_kind, 2);
         EXPECT_EQ(p->armor_points, 200);
     }},
    {MT_BAG_OF_HOLDING, "BAG OF HOLDING", sfx_itemup,
     [](const Player *p) {
         EXPECT_EQ(p->has_bag, 1);
         // Each limit is twice the built-in one: 100 wand crystals become 200, 50 arrows become
         // 100 and 150 mace spheres become 300. The last zero in the next array means that the bag
         // brings no mace spheres.
         const int32_t most[NUMAMMO] = {200, 100, 400, 400, 40, 300};
         const int32_t ammo[NUMAMMO] = {10, 5, 10, 20, 1, 0};
         for (int i = 0; i < NUMAMMO; ++i)
         {
             EXPECT_EQ(p->max_ammo[i], most[i]) << i;
             EXPECT_EQ(p->ammo[i], ammo[i]) << i;
         }
         // The bag fills several empty kinds at once, yet no weapon comes up: the wand is in hand,
         // and only the staff or the gauntlets give way to a weapon whose ammunition arrives.
         EXPECT_EQ(p->pending_weapon, wp_nochange);
     }},
    {MT_MAP_SCROLL, "MAP SCROLL", sfx_itemup, [](const Player *p) { EXPECT_EQ(p->powers[pw_allmap], 1); }},
    {MT_SHADOWSPHERE, "SHADOWSPHERE", sfx_artiup,
     [](const Player *p) { EXPECT_EQ(p->inventory[0].type, arti_invisibility); }},
    {MT_QUARTZ_FLASK, "QUARTZ FLASK", sfx_artiup, [](const Player *p) { EXPECT_EQ(p->inventory[0].type, arti_health); }},
    {MT_WINGS_OF_WRATH, "WINGS OF WRATH", sfx_artiup, [](const Player *p) { EXPECT_EQ(p->inventory[0].type, arti_fly); }},
    {MT_RING_OF_INVINCIBILITY, "RING OF INVINCIBILITY", sfx_artiup,
     [](const Player *p) { EXPECT_EQ(p->inventory[0].type, arti_invulnerability); }},
    {MT_TOME_OF_POWER, "TOME OF POWER", sfx_artiup,
     [](const Player *p) { EXPECT_EQ(p->inventory[0].type, arti_tomeofpower); }},
    {MT_MORPH_OVUM, "MORPH OVUM", sfx_artiup, [](const Player *p) { EXPECT_EQ(p->inventory[0].type, arti_egg); }},
    {MT_MYSTIC_URN, "MYSTIC URN", sfx_artiup,
     [](const Player *p) { EXPECT_EQ(p->inventory[0].type, arti_superhealth); }},
    {MT_TORCH, "TORCH", sfx_artiup, [](const Player *p) { EXPECT_EQ(p->inventory[0].type, arti_torch); }},
    {MT_TIME_BOMB, "TIME BOMB OF THE ANCIENTS", sfx_artiup,
     [](const Player *p) { EXPECT_EQ(p->inventory[0].type, arti_firebomb); }},
    {MT_CHAOS_DEVICE, "CHAOS DEVICE", sfx_artiup,
     [](const Player *p) { EXPECT_EQ(p->inventory[0].type, arti_teleport); }},
    // Ammunition items give what the thing table says they hold.
    {MT_WAND_CRYSTAL, "WAND CRYSTAL", sfx_itemup, [](const Player *p) { EXPECT_EQ(p->ammo[am_goldwand], 10); }},
    {MT_CRYSTAL_GEODE, "CRYSTAL GEODE", sfx_itemup, [](const Player *p) { EXPECT_EQ(p->ammo[am_goldwand], 50); }},
    {MT_ETHEREAL_ARROWS, "ETHEREAL ARROWS", sfx_itemup, [](const Player *p) { EXPECT_EQ(p->ammo[am_crossbow], 5); }},
    {MT_QUIVER, "QUIVER OF ETHEREAL ARROWS", sfx_itemup,
     [](const Player *p) { EXPECT_EQ(p->ammo[am_crossbow], 20); }},
    {MT_CLAW_ORB, "CLAW ORB", sfx_itemup, [](const Player *p) { EXPECT_EQ(p->ammo[am_blaster], 10); }},
    {MT_ENERGY_ORB, "ENERGY ORB", sfx_itemup, [](const Player *p) { EXPECT_EQ(p->ammo[am_blaster], 25); }},
    {MT_LESSER_RUNES, "LESSER RUNES", sfx_itemup, [](const Player *p) { EXPECT_EQ(p->ammo[am_skullrod], 20); }},
    {MT_GREATER_RUNES, "GREATER RUNES", sfx_itemup, [](const Player *p) { EXPECT_EQ(p->ammo[am_skullrod], 100); }},
    {MT_FLAME_ORB, "FLAME ORB", sfx_itemup, [](const Player *p) { EXPECT_EQ(p->ammo[am_phoenixrod], 1); }},
    {MT_INFERNO_ORB, "INFERNO ORB", sfx_itemup, [](const Player *p) { EXPECT_EQ(p->ammo[am_phoenixrod], 10); }},
    {MT_MACE_SPHERES, "MACE SPHERES", sfx_itemup, [](const Player *p) { EXPECT_EQ(p->ammo[am_mace], 20); }},
    {MT_PILE_OF_MACE_SPHERES, "PILE OF MACE SPHERES", sfx_itemup,
     [](const Player *p) { EXPECT_EQ(p->ammo[am_mace], 100); }},
    // The gauntlets rank below the wand in hand; every other weapon above.
    {MT_GAUNTLETS, "GAUNTLETS OF THE NECROMANCER", sfx_wpnup,
     [](const Player *p) {
         EXPECT_EQ(p->weapon_owned[wp_gauntlets], 1);
         EXPECT_EQ(p->pending_weapon, wp_nochange);
     }},
    {MT_ETHEREAL_CROSSBOW, "ETHEREAL CROSSBOW", sfx_wpnup,
     [](const Player *p) {
         EXPECT_EQ(p->weapon_owned[wp_crossbow], 1);
         EXPECT_EQ(p->ammo[am_crossbow], 10);
         EXPECT_EQ(p->pending_weapon, wp_crossbow);
     }},
    {MT_DRAGON_CLAW, "DRAGON CLAW", sfx_wpnup,
     [](const Player *p) {
         EXPECT_EQ(p->weapon_owned[wp_blaster], 1);
         EXPECT_EQ(p->ammo[am_blaster], 30);
         EXPECT_EQ(p->pending_weapon, wp_blaster);
     }},
    {MT_HELLSTAFF, "HELLSTAFF", sfx_wpnup,
     [](const Player *p) {
         EXPECT_EQ(p->weapon_owned[wp_skullrod], 1);
         EXPECT_EQ(p->ammo[am_skullrod], 50);
         EXPECT_EQ(p->pending_weapon, wp_skullrod);
     }},
    {MT_PHOENIX_ROD, "PHOENIX ROD", sfx_wpnup,
     [](const Player *p) {
         EXPECT_EQ(p->weapon_owned[wp_phoenixrod], 1);
         EXPECT_EQ(p->ammo[am_phoenixrod], 2);
         EXPECT_EQ(p->pending_weapon, wp_phoenixrod);
     }},
    {MT_FIREMACE, "FIREMACE", sfx_wpnup,
     [](const Player *p) {
         EXPECT_EQ(p->weapon_owned[wp_mace], 1);
         EXPECT_EQ(p->ammo[am_mace], 50);
         EXPECT_EQ(p->pending_weapon, wp_mace);
     }},
    {MT_YELLOW_KEY, "YELLOW KEY", sfx_keyup,
     [](const Player *p) {
         EXPECT_EQ(p->keys[key_yellow], 1);
         // Each key has its own bit: yellow 1, green 2, blue 4. The mask began at zero, so
         // equality also shows that no other key's bit was set.
         EXPECT_EQ(st_key_mask, 1);
         EXPECT_EQ(ForgottenKeys(), std::vector<int32_t>{key_yellow});
     }},
    {MT_GREEN_KEY, "GREEN KEY", sfx_keyup,
     [](const Player *p) {
         EXPECT_EQ(p->keys[key_green], 1);
         EXPECT_EQ(st_key_mask, 2);
         EXPECT_EQ(ForgottenKeys(), std::vector<int32_t>{key_green});
     }},
    {MT_BLUE_KEY, "BLUE KEY", sfx_keyup,
     [](const Player *p) {
         EXPECT_EQ(p->keys[key_blue], 1);
         EXPECT_EQ(st_key_mask, 4);
         EXPECT_EQ(ForgottenKeys(), std::vector<int32_t>{key_blue});
     }},
};

TEST(VelmoraPickups, EveryItemGivesItsGiftWithItsMessageAndSound)
{
    for (const ItemCase &c : item_cases)
    {
        SCOPED_TRACE(c.message);
        PickupWorld w;
        MapObject *item = w.Item(c.type);
        // The flag is read before the touch, because the pickup may change the item's flags or
        // remove it; the item count at the end of the loop is compared with this value.
        const bool counted = (item->flags & MF_COUNTITEM) != 0;
        P_SpecialThing(item, w.body);
        c.check(w.player);
        EXPECT_STREQ(w.player->message, c.message);
        EXPECT_EQ(w.player->message_tics, 140);
        if (c.sound == sfx_artiup)
        {
            // A taken artifact goes for good outside deathmatch; its own
            // sound plays from it.
            EXPECT_TRUE(w.OnlySound(item, sfx_artiup));
            // Subtracting the start of the state table from the state pointer gives the row
            // number, which can be compared with the S_ constants.
            EXPECT_EQ(item->state - states, S_DEAD_ARTIFACT1);
            EXPECT_EQ(item->flags & MF_SPECIAL, 0u);
            // The flash is left alone when an artifact is taken; the other items in the table add
            // 6 to it.
            EXPECT_EQ(w.player->bonus_count, 0);
        }
        else
        {
            EXPECT_TRUE(w.OnlySound(nullptr, c.sound));
            EXPECT_TRUE(Removed(item));
            // A new key sets the flash to 6 before the pickup adds its 6.
            EXPECT_EQ(w.player->bonus_count, c.sound == sfx_keyup ? 12 : 6);
        }
        EXPECT_EQ(w.player->items, counted ? 1 : 0);
    }
}

// One row of the table of refused items. The setup brings the player into the condition that
// causes the refusal, and it runs before the snapshot that the player is compared with afterwards.
struct RefusalCase
{
    const char *what;
    int32_t type;
    void (*setup)(Player *);
};

const RefusalCase refusal_cases[] = {
    {"full health", MT_CRYSTAL_VIAL, [](Player *p) { p->health = 100; }},
    {"a chicken at 30 health", MT_CRYSTAL_VIAL,
     [](Player *p) {
         // A nonzero morph_tics makes the player a chicken, whose health stops at 30 instead of
         // 100. The same vial would be taken at 30 health without it.
         p->morph_tics = 100;
         p->health = 30;
     }},
    {"a silver shield at 100 armour", MT_SILVER_SHIELD, [](Player *p) { p->armor_points = 100; }},
    {"an enchanted shield at 200 armour", MT_ENCHANTED_SHIELD, [](Player *p) { p->armor_points = 200; }},
    {"a second map scroll", MT_MAP_SCROLL, [](Player *p) { p->powers[pw_allmap] = 1; }},
    {"full wand crystals", MT_WAND_CRYSTAL, [](Player *p) { p->ammo[am_goldwand] = 100; }},
    {"full mace spheres", MT_PILE_OF_MACE_SPHERES, [](Player *p) { p->ammo[am_mace] = 150; }},
    {"an owned crossbow with full arrows", MT_ETHEREAL_CROSSBOW,
     [](Player *p) {
         // Both lines are needed. An owned crossbow is still taken while there is room for arrows,
         // and full arrows do not keep an unowned one from being a gift.
         p->weapon_owned[wp_crossbow] = 1;
         p->ammo[am_crossbow] = 50;
     }},
    {"owned gauntlets, which bring no ammunition", MT_GAUNTLETS, [](Player *p) { p->weapon_owned[wp_gauntlets] = 1; }},
    {"a 17th pair of wings", MT_WINGS_OF_WRATH,
     [](Player *p) {
         // Sixteen of one artifact is the most a player can carry. The slot count has to agree
         // with the entry, so that the stack counts as part of the inventory.
         p->inventory[0] = {arti_fly, 16};
         p->inventory_slots = 1;
     }},
    {"a dead toucher", MT_CRYSTAL_VIAL, [](Player *p) { p->object->health = 0; }},
};

TEST(VelmoraPickups, RefusedItemsStayAndGiveNothing)
{
    for (const RefusalCase &c : refusal_cases)
    {
        SCOPED_TRACE(c.what);
        PickupWorld w;
        c.setup(w.player);
        Player before;
        // Both this copy and the memcmp below work on raw bytes, padding included, so the test
        // covers all fields of the player without naming them. A member-wise copy need not carry
        // the padding over and could make equal players look different.
        memcpy(&before, w.player, sizeof(Player));
        MapObject *item = w.Item(c.type);
        P_SpecialThing(item, w.body);
        // A refusal must leave the item as it was: still in the world, still touchable and still
        // in its spawn state, so that it can be taken later when there is room.
        EXPECT_FALSE(Removed(item));
        EXPECT_NE(item->flags & MF_SPECIAL, 0u);
        EXPECT_EQ(item->state - states, item->info->spawn_state);
        EXPECT_TRUE(w.calls.sounds.empty());
        EXPECT_EQ(w.player->message, nullptr);
        EXPECT_EQ(memcmp(w.player, &before, sizeof(Player)), 0);
    }
}

TEST(VelmoraPickups, TheEasiestAndHardestSkillsGiveHalfAgainOfAmmunition)
{
    // Indexed by skill. A wand crystal holds 10, and the bonus is half of that: 10 + 5 = 15 on
    // skills 0 and 4.
    const int32_t given[] = {15, 10, 10, 10, 15};
    for (int32_t skill = 0; skill <= 4; ++skill)
    {
        SCOPED_TRACE(skill);
        PickupWorld w;
        // Set after the world is built, because the constructor puts the skill back to 2. For the
        // same reason the second world below needs its skill set again.
        game_skill = skill;
        P_SpecialThing(w.Item(MT_WAND_CRYSTAL), w.body);
        EXPECT_EQ(w.player->ammo[am_goldwand], given[skill]);
    }
    // The bonus comes before the clamp; a weapon's ammunition gets it too.
    PickupWorld w;
    game_skill = 4;
    w.player->ammo[am_goldwand] = 95;
    // The 10 grow to 15, and 95 + 15 = 110 is cut to the limit of 100. The result is 1 because
    // something was taken.
    EXPECT_EQ(P_GiveAmmo(w.player, am_goldwand, 10), 1);
    EXPECT_EQ(w.player->ammo[am_goldwand], 100);
    P_SpecialThing(w.Item(MT_PHOENIX_ROD), w.body);
    // The rod's own 2 become 2 + 1 = 3.
    EXPECT_EQ(w.player->ammo[am_phoenixrod], 3);
    // The kind for weapons without ammunition is refused with 0, whatever the amount.
    EXPECT_EQ(P_GiveAmmo(w.player, am_noammo, 10), 0);
}

TEST(VelmoraPickups, TheBagDoublesTheLimitsOnceAndAlwaysGivesItsAmmunition)
{
    PickupWorld w;
    // Full by the built-in limit. The 110 expected below is possible only if the limits are
    // doubled before the bag's 10 crystals are added.
    w.player->ammo[am_goldwand] = 100;
    P_SpecialThing(w.Item(MT_BAG_OF_HOLDING), w.body);
    EXPECT_EQ(w.player->max_ammo[am_goldwand], 200);
    EXPECT_EQ(w.player->ammo[am_goldwand], 110);
    // A second bag adds its ammunition within the doubled limits.
    P_SpecialThing(w.Item(MT_BAG_OF_HOLDING), w.body);
    // The limit stays at 200 instead of going to 400: the doubling happens only for a player who
    // has no bag yet, while the ammunition comes with both bags.
    EXPECT_EQ(w.player->max_ammo[am_goldwand], 200);
    EXPECT_EQ(w.player->ammo[am_goldwand], 120);
    EXPECT_EQ(w.player->ammo[am_crossbow], 10);
    EXPECT_EQ(w.player->ammo[am_mace], 0);
    // Two pickups of 6 each; the flash adds up because no tic runs between them to wear it down.
    EXPECT_EQ(w.player->bonus_count, 12);
}

TEST(VelmoraPickups, ShieldsAndHealth)
{
    // 99 armour of the enchanted shield: the silver shield replaces it.
    PickupWorld w;
    // The choice goes by points and not by kind: 99 is below the silver shield's 100, so the
    // weaker kind takes over. At 100 points the silver shield would be refused.
    w.player->armor_kind = 2;
    w.player->armor_points = 99;
    P_SpecialThing(w.Item(MT_SILVER_SHIELD), w.body);
    EXPECT_EQ(w.player->armor_kind, 1);
    EXPECT_EQ(w.player->armor_points, 100);
    // Health clamps at 100 on the player and its body; a chicken's at 30.
    w.player->health = w.body->health = 95;
    // 95 + 10 = 105 is cut to 100, and the body must get the same value as the player.
    P_SpecialThing(w.Item(MT_CRYSTAL_VIAL), w.body);
    EXPECT_EQ(w.player->health, 100);
    EXPECT_EQ(w.body->health, 100);
    w.player->morph_tics = 10;
    w.player->health = w.body->health = 25;
    // With morph_tics set, 25 + 10 = 35 is cut to 30 and the call reports 1. At 30 nothing can be
    // added, so the next call reports 0, which is what makes a pickup refuse the item.
    EXPECT_EQ(P_AddHealth(w.player, 10), 1);
    EXPECT_EQ(w.player->health, 30);
    EXPECT_EQ(P_AddHealth(w.player, 10), 0);
    // The pickup flash stops at 140.
    w.player->bonus_count = 138;
    P_SpecialThing(w.Item(MT_SILVER_SHIELD), w.body);
    EXPECT_EQ(w.player->bonus_count, 138);  // refused: 100 armour already
    // 138 + 6 = 144 is cut to 140.
    P_SpecialThing(w.Item(MT_ENCHANTED_SHIELD), w.body);
    EXPECT_EQ(w.player->bonus_count, 140);
}

TEST(VelmoraPickups, AmmunitionOfAnEmptyKindBringsUpItsWeaponFromTheStaffOrGauntlets)
{
    struct Case
    {
        // The weapon in hand, whether the crossbow is owned, the arrows held before the quiver,
        // and the weapon expected to come up.
        int32_t ready, owned, had, pending;
    };
    // The first two rows meet all three conditions: staff or gauntlets in hand, crossbow owned, no
    // arrows. Each later row breaks just one: the crossbow is not owned, 3 arrows are already
    // held, or the wand is in hand.
    const Case cases[] = {{wp_staff, 1, 0, wp_crossbow},      {wp_gauntlets, 1, 0, wp_crossbow},
                          {wp_staff, 0, 0, wp_nochange},      {wp_staff, 1, 3, wp_nochange},
                          {wp_goldwand, 1, 0, wp_nochange}};
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.ready);
        SCOPED_TRACE(c.owned);
        PickupWorld w;
        w.player->ready_weapon = c.ready;
        w.player->weapon_owned[wp_crossbow] = c.owned;
        w.player->ammo[am_crossbow] = c.had;
        P_SpecialThing(w.Item(MT_QUIVER), w.body);
        EXPECT_EQ(w.player->pending_weapon, c.pending);
    }
}

TEST(VelmoraPickups, AnOwnedWeaponInSinglePlayIsTakenOnlyForItsAmmunition)
{
    PickupWorld w;
    w.player->weapon_owned[wp_crossbow] = 1;
    // There is room for only 5 of the crossbow's 10 arrows. That is enough to take it: 45 + 10 =
    // 55 is cut to 50, and the item is used up even though half of its arrows are lost.
    w.player->ammo[am_crossbow] = 45;
    MapObject *item = w.Item(MT_ETHEREAL_CROSSBOW);
    P_SpecialThing(item, w.body);
    EXPECT_TRUE(Removed(item));
    EXPECT_EQ(w.player->ammo[am_crossbow], 50);
    // The crossbow was owned already, so it is not a new weapon and does not come up.
    EXPECT_EQ(w.player->pending_weapon, wp_nochange);
    EXPECT_STREQ(w.player->message, "ETHEREAL CROSSBOW");
}

TEST(VelmoraPickups, CooperativeWeaponsStayForTheOtherPlayers)
{
    PickupWorld w;
    // A network game with deathmatch_mode still 0 from the constructor is what makes this
    // co-operative play.
    net_game = 1;
    w.player->ready_weapon = wp_skullrod;  // ranks above the crossbow
    MapObject *item = w.Item(MT_ETHEREAL_CROSSBOW);
    P_SpecialThing(item, w.body);
    EXPECT_FALSE(Removed(item));
    EXPECT_NE(item->flags & MF_SPECIAL, 0u);
    EXPECT_EQ(w.player->weapon_owned[wp_crossbow], 1);
    EXPECT_EQ(w.player->ammo[am_crossbow], 10);
    // The new weapon comes up even though a higher-ranking one is in hand. In single play the rank
    // decides, as the gauntlets' row in the item table shows.
    EXPECT_EQ(w.player->pending_weapon, wp_crossbow);
    EXPECT_STREQ(w.player->message, "ETHEREAL CROSSBOW");
    EXPECT_EQ(w.player->bonus_count, 6);
    EXPECT_TRUE(w.OnlySound(nullptr, sfx_wpnup));
    // Owned now: the second touch gives nothing.
    w.player->message = nullptr;
    // Message and sounds are cleared so that the checks below can only see what the second touch
    // does.
    w.calls.sounds.clear();
    P_SpecialThing(item, w.body);
    EXPECT_EQ(w.player->ammo[am_crossbow], 10);
    EXPECT_EQ(w.player->bonus_count, 6);
    EXPECT_EQ(w.player->message, nullptr);
    EXPECT_TRUE(w.calls.sounds.empty());
}

TEST(VelmoraPickups, Keys)
{
    {
        // A network game: the key stays and plays nothing; a held one does
        // nothing at all.
        PickupWorld w;
        net_game = 1;
        MapObject *item = w.Item(MT_BLUE_KEY);
        P_SpecialThing(item, w.body);
        EXPECT_FALSE(Removed(item));
        EXPECT_EQ(w.player->keys[key_blue], 1);
        EXPECT_EQ(w.player->bonus_count, 6);
        EXPECT_STREQ(w.player->message, "BLUE KEY");
        EXPECT_TRUE(w.calls.sounds.empty());
        EXPECT_EQ(w.player->items, 0);
        w.player->bonus_count = 0;
        w.player->message = nullptr;
        P_SpecialThing(item, w.body);
        EXPECT_EQ(w.player->bonus_count, 0);
        EXPECT_EQ(w.player->message, nullptr);
        EXPECT_TRUE(w.calls.sounds.empty());
    }
    {
        // Single play: a held key is still taken, without a message.
        PickupWorld w;
        // Set directly instead of through a pickup, so the status-bar mask and the automap markers
        // are still untouched when the item is taken.
        w.player->keys[key_green] = 1;
        MapObject *item = w.Item(MT_GREEN_KEY);
        P_SpecialThing(item, w.body);
        EXPECT_TRUE(Removed(item));
        EXPECT_EQ(w.player->message, nullptr);
        // Only the pickup's own 6. The key is not new, so the flash is not first set to 6 as it is
        // for the table's 12.
        EXPECT_EQ(w.player->bonus_count, 6);
        EXPECT_TRUE(w.OnlySound(nullptr, sfx_keyup));
        // The bit and the marker change only when a key is newly given, so taking a duplicate
        // leaves both alone.
        EXPECT_EQ(st_key_mask, 0);
        EXPECT_TRUE(ForgottenKeys().empty());
    }
    {
        // Another player's key: no status-bar bit, no automap change, no
        // sound for this program.
        PickupWorld w;
        // Changed after the world is built, so the tested player is no longer the one this program
        // shows and plays sounds for. The key itself is still given.
        console_player = 1;
        P_SpecialThing(w.Item(MT_YELLOW_KEY), w.body);
        EXPECT_EQ(w.player->keys[key_yellow], 1);
        EXPECT_EQ(st_key_mask, 0);
        EXPECT_TRUE(ForgottenKeys().empty());
        EXPECT_TRUE(w.calls.sounds.empty());
    }
}

TEST(VelmoraPickups, MessagesAreSetOnlyWhenShownAndNotLocked)
{
    for (int lock = 0; lock < 2; ++lock)
        for (int show = 0; show < 2; ++show)
        {
            SCOPED_TRACE(lock);
            SCOPED_TRACE(show);
            PickupWorld w;
            system_variables.msg_show = show;
            message_lock = lock;
            // A value to be noticed: it goes to 0 only when a message is really set, so a 5 left
            // over shows that the whole message step was skipped and not just its text.
            w.player->message_extra = 5;
            P_SpecialThing(w.Item(MT_CRYSTAL_VIAL), w.body);
            // The gift does not depend on the message settings.
            EXPECT_EQ(w.player->health, 60);
            const bool shown = show && !lock;
            EXPECT_EQ(w.player->message != nullptr, shown);
            EXPECT_EQ(w.player->message_extra, shown ? 0 : 5);
        }
}

TEST(VelmoraPickups, InSpectatorModeThePickupSoundComesFromTheBody)
{
    PickupWorld w;
    spectator_mode = 1;
    P_SpecialThing(w.Item(MT_CRYSTAL_VIAL), w.body);
    // Outside spectator mode the same sound has no origin, as the item table expects.
    EXPECT_TRUE(w.OnlySound(w.body, sfx_itemup));
}

TEST(VelmoraPickups, TheReachOfATouch)
{
    // The body is 56 units tall; items more than 32 units below its feet
    // are out of reach.
    struct Case
    {
        fixed_t above_feet;
        bool taken;
    };
    // Both ends of the reach are included: 32 units below the feet and 56 above still count. The
    // last row adds 1 to the raw fixed-point value, the smallest step there is, to pin the upper
    // end exactly.
    const Case cases[] = {{-33 * U, false}, {-32 * U, true}, {56 * U, true}, {56 * U + 1, false}};
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.above_feet);
        PickupWorld w;
        MapObject *item = w.Item(MT_CRYSTAL_VIAL);
        // Raises the body, so the lowest item is at 64 - 33 = 31 and its height stays above zero.
        // This also replaces the height that Item gave the vial.
        w.body->z = 64 * U;
        item->z = w.body->z + c.above_feet;
        P_SpecialThing(item, w.body);
        EXPECT_EQ(Removed(item), c.taken);
        EXPECT_EQ(w.player->health, c.taken ? 60 : 50);
    }
}

// Runs the item's thinker until it can be picked up again; the tics it took.
int RunUntilSpecial(MapObject *item)
{
    // The limit keeps the loop finite for items that do not come back. Only this item's thinker is
    // called, so nothing else in the world moves while it waits.
    for (int tic = 1; tic <= 3000; ++tic)
    {
        P_MobjThinker(&item->thinker);
        if (item->flags & MF_SPECIAL)
            return tic;
    }
    return -1;
}

TEST(VelmoraPickups, DeathmatchItemsHideAndComeBack)
{
    PickupWorld w;
    // Set after construction, which turns deathmatch off. In this mode a taken item is hidden and
    // made untouchable instead of being removed, so the same object can return.
    deathmatch_mode = 1;
    MapObject *item = w.Item(MT_CRYSTAL_VIAL);
    P_SpecialThing(item, w.body);
    EXPECT_FALSE(Removed(item));
    EXPECT_NE(item->flags2 & MF2_HIDDEN, 0u);
    EXPECT_EQ(item->flags & MF_SPECIAL, 0u);
    EXPECT_EQ(item->state - states, S_HIDDEN_ITEM1);
    EXPECT_EQ(w.player->health, 60);
    // Drops the pickup sound, so that the respawn sound is the only one left to find.
    w.calls.sounds.clear();
    EXPECT_GT(RunUntilSpecial(item), 1400);
    EXPECT_EQ(item->flags2 & MF2_HIDDEN, 0u);
    EXPECT_EQ(item->state - states, item->info->spawn_state);
    // An ASSERT and not an EXPECT, because the next two lines index the list and must not run when
    // it is empty.
    ASSERT_EQ(w.calls.sounds.size(), 1u);
    EXPECT_EQ(w.calls.sounds[0].origin, item);
    EXPECT_EQ(w.calls.sounds[0].sound, sfx_respawn);
    // Taken again once back.
    P_SpecialThing(item, w.body);
    EXPECT_EQ(w.player->health, 70);

    // A dropped item is removed.
    MapObject *dropped = w.Item(MT_CRYSTAL_VIAL);
    // The dropped flag wins over the deathmatch rule: the item goes for good instead of being
    // hidden.
    dropped->flags |= MF_DROPPED;
    P_SpecialThing(dropped, w.body);
    EXPECT_TRUE(Removed(dropped));
}

TEST(VelmoraPickups, DeathmatchArtifactsComeBackExceptTheRingAndTheShadowsphere)
{
    struct Case
    {
        int32_t type;
        int32_t state;
    };
    // The state entered on pickup tells the two outcomes apart: the dormant row leads back to a
    // touchable item, the dead one does not.
    const Case cases[] = {{MT_TORCH, S_DORMANT_ARTIFACT1},
                          {MT_RING_OF_INVINCIBILITY, S_DEAD_ARTIFACT1},
                          {MT_SHADOWSPHERE, S_DEAD_ARTIFACT1}};
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.type);
        PickupWorld w;
        deathmatch_mode = 1;
        MapObject *item = w.Item(c.type);
        P_SpecialThing(item, w.body);
        EXPECT_EQ(item->state - states, c.state);
        EXPECT_EQ(item->flags & MF_SPECIAL, 0u);
        w.calls.sounds.clear();
        if (c.state == S_DORMANT_ARTIFACT1)
        {
            EXPECT_GT(RunUntilSpecial(item), 0);
            EXPECT_EQ(item->state - states, item->info->spawn_state);
            ASSERT_EQ(w.calls.sounds.size(), 1u);
            EXPECT_EQ(w.calls.sounds[0].origin, item);
            EXPECT_EQ(w.calls.sounds[0].sound, sfx_respawn);
        }
        else
        {
            // The item did not become touchable again within the 3000 tics tried.
            EXPECT_EQ(RunUntilSpecial(item), -1);
        }
    }
}

TEST(VelmoraPickups, TheDeathmatchFiremaceComesBackAtAFiremaceSpot)
{
    // The second room has its floor at 24 and its ceiling at 160, unlike the first, so the heights
    // checked at the end show which room the firemace ended up in.
    PickupWorld w({fixture::Room{}, fixture::Room{24, 160}});
    deathmatch_mode = 1;
    SpotXY *saved_spots = firemace_spots;
    const int32_t saved_count = firemace_spot_count;
    // The spot is a local variable that the global list points to, so the saved list has to be put
    // back before this function returns. With a single spot in the list, there is only one place
    // the firemace can go.
    SpotXY spot{192 * U, 32 * U};
    firemace_spots = &spot;
    firemace_spot_count = 1;
    MapObject *item = w.Item(MT_FIREMACE);
    P_SpecialThing(item, w.body);
    EXPECT_NE(item->flags2 & MF2_HIDDEN, 0u);
    EXPECT_GT(RunUntilSpecial(item), 0);
    firemace_spots = saved_spots;
    firemace_spot_count = saved_count;
    EXPECT_EQ(item->x, 192 * U);
    EXPECT_EQ(item->y, 32 * U);
    EXPECT_EQ(item->z, 24 * U);
    // The item needs more than new coordinates: its floor and ceiling heights and its subsector
    // must come from the new room too, or it would stand there with the old room's limits.
    EXPECT_EQ(item->floor_z, 24 * U);
    EXPECT_EQ(item->ceiling_z, 160 * U);
    EXPECT_EQ(item->flags2 & MF2_HIDDEN, 0u);
    EXPECT_EQ(item->subsector->sector->floor_height, 24 * U);
}

TEST(VelmoraPickups, ABodyWalkingOverAnItemPicksItUp)
{
    PickupWorld w;
    MapObject *item = w.Item(MT_CRYSTAL_VIAL);
    // A move touches items only for a body with this flag. Without it the rest of the test would
    // fail for a reason that has nothing to do with pickups.
    ASSERT_NE(w.body->flags & MF_PICKUP, 0u);
    // Body radius 16 from x 70 reaches x 86; the vial's radius 20 from x 96
    // reaches back to 76.
    EXPECT_TRUE(P_AttemptMove(w.body, 70 * U, 64 * U));
    EXPECT_TRUE(Removed(item));
    EXPECT_EQ(w.player->health, 60);
    EXPECT_STREQ(w.player->message, "CRYSTAL VIAL");
    // The vial did not block the way: the body stands where it was sent.
    EXPECT_EQ(w.body->x, 70 * U);
}

}  // namespace
