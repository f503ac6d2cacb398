// The second game's status bar: the life chain with its gem, the stone
// faces, the main bar (ready artifact, health or frags, keys, ammunition,
// armour) or the inventory bar; its pictures, number drawers and number
// colours, which the full-screen display over a full-height view uses too.
#pragma once
#include <cstdint>

struct PatchHeader;
struct Player;

// What the bar last drew (-1 forces a redraw; frags -9999 and artifact 0
// do the same for theirs) and what it shows now: state -1 a whole redraw is
// due, 0 the main bar is up, 1 the inventory bar. player is the displayed
// player, set by the frame display.
struct StatusBar
{
    const Player *player;
    int32_t state;
    int32_t last_health, last_frags, last_keys, last_ammo, last_weapon, last_armour;
    int32_t last_artifact, last_artifact_count, last_chain_marker;
};
extern StatusBar status_bar;

// The pictures SB_Init caches (all through the patch-file string
// replacement) and the lump numbers it only looks up.
struct StatusBarPictures
{
    PatchHeader *left_face, *right_face, *bar_back, *inventory_bar, *chain, *main_bar;
    PatchHeader *gems[4];
    PatchHeader *left_face_top, *right_face_top, *select_box;
    PatchHeader *left_gems[2], *right_gems[2];
    PatchHeader *black_square, *armour_clear, *chain_back;
    PatchHeader *digits[10], *minus;
    int32_t big_digits, tiny_digits, wings, tome;  // first lumps of each run
};
extern StatusBarPictures status_bar_pictures;

// Loads the pictures; a missing one is fatal.
void SB_Init();
// Draws the bar (the changed parts of it, or all of it after a redraw
// request); part of the frame display.
void SB_Drawer();
// artifact_flash (the use animation's frames left), st_key_mask (the
// console player's key bits) and ST_RequestFullRedraw (the next SB_Drawer
// draws everything) are defined here and declared for play in
// velmora/play/play_services.h.
// The palette the damage and bonus flashes last chose.
int32_t ST_CurrentPalette();

// The number drawers: the status digits at 9-unit spacing (-1..-9 with a
// minus, below that the LAME picture); the big shadowed digits centred in
// 12-unit cells; the tiny digits of an artifact count (nothing for 1).
void SB_DrINumber(int32_t value, int32_t x, int32_t y);
void SB_DrBNumber(int32_t value, int32_t x, int32_t y);
void SB_DrSmallNumber(int32_t value, int32_t x, int32_t y);
// Darkens one 320-unit column of the chain's rows 190..199 by shade 0..15.
void SB_ShadeChain(int32_t x, int32_t shade);

// The kinds of number that take a colour.
constexpr int32_t kNumberAmmo = 0;
constexpr int32_t kNumberHealth = 1;
constexpr int32_t kNumberFrags = 2;
constexpr int32_t kNumberArmour = 3;
// The text colour translation of that kind of number for the displayed
// player, or -1 for none (always with st_colored_stbar off).
int32_t SB_NumberColor(int32_t kind);
// The translation as the drawing translation (-1 clears it).
void SB_SetTranslation(int32_t translation);

// The icon of an artifact kind 0..10, the ammunition icon of a weapon 1..6,
// and a named picture: each looked up once, fatal when missing.
const PatchHeader *SB_ArtifactIcon(int32_t artifact);
const PatchHeader *SB_AmmoIcon(int32_t weapon);
const PatchHeader *SB_NamedPicture(int32_t *cache, const char *name);
// The ready weapon's ammunition kind (am_noammo when none) and count.
int32_t SB_ReadyAmmoKind(const Player *player);

// The full-screen displays over a full-height view: the standard layout and
// the compact line of st_fullscreen_layout 1; then, after either of them or
// the bar, the power icons and the ammunition widget.
void SB_DrawFullScreenStuff();
void SB_DrawFullScreenLine();
void SB_DrawPowerIcons();
void SB_DrawAmmoWidget();
int32_t SB_AmmoWidgetColor(int32_t part, int32_t weapon);
