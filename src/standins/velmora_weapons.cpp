// Stand-in for the second game's weapon overlays until they exist: setting
// an overlay takes the state and its tics without running its action, the
// per-tic step does nothing; the weapon tables hold the built-in rows. A
// test may watch both calls. Delete when the weapon handling lands.
#include "velmora/play/info.h"
#include "velmora/play/weapons.h"

void (*standin_player_sprite_hook)(Player *player, int32_t slot, int32_t state) = nullptr;
void (*standin_advance_sprites_hook)(Player *player) = nullptr;

WeaponInfo weapon_info[2][NUMWEAPONS] = {
    {
        {am_noammo, 239, 238, 237, 245, 245, 0},
        {am_goldwand, 451, 450, 449, 452, 452, 0},
        {am_crossbow, 538, 537, 519, 539, 539, 0},
        {am_blaster, 300, 299, 298, 301, 303, 0},
        {am_skullrod, 380, 379, 378, 381, 381, 0},
        {am_phoenixrod, 476, 475, 474, 477, 477, 0},
        {am_mace, 348, 347, 346, 349, 350, 0},
        {am_noammo, 269, 268, 267, 275, 277, 0},
        {am_noammo, 263, 262, 261, 264, 264, 0},
    },
    {
        {am_noammo, 244, 243, 240, 248, 248, 0},
        {am_goldwand, 451, 450, 449, 456, 456, 0},
        {am_crossbow, 538, 537, 519, 547, 547, 0},
        {am_blaster, 300, 299, 298, 307, 309, 0},
        {am_skullrod, 380, 379, 378, 384, 384, 0},
        {am_phoenixrod, 476, 475, 474, 482, 483, 0},
        {am_mace, 348, 347, 346, 359, 359, 0},
        {am_noammo, 274, 273, 270, 282, 284, 0},
        {am_noammo, 263, 262, 261, 265, 265, 0},
    },
};

void P_SetPlayerSprite(Player *player, int32_t slot, int32_t state)
{
    if (standin_player_sprite_hook != nullptr)
        standin_player_sprite_hook(player, slot, state);
    PlayerSprite *psp = &player->weapon_sprites[slot];
    if (state <= 0 || state >= NUMSTATES)
    {
        psp->state = nullptr;
        return;
    }
    psp->state = &states[state];
    psp->tics = states[state].tics;
}

void P_AdvanceWeaponSprites(Player *player)
{
    if (standin_advance_sprites_hook != nullptr)
        standin_advance_sprites_hook(player);
}
