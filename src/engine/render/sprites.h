// Sprites and masked drawing: the sprite definitions built from the sprite
// lumps, the projection of things into screen ranges, the back-to-front pass
// that draws them clipped by the walls in front, with the masked middle
// textures, and the post-by-post column drawing both use.
#pragma once
#include <cstdint>

#include "core/fixed_math.h"
#include "karn/play/play_services.h"  // what play reads of this module
#include "engine/render/planes.h"  // kMaxViewColumns

struct MapObject;
struct DrawSeg;
struct Sector;

struct SpriteFrame
{
    int32_t rotate;  // -1 no patches, 0 one picture, 1 eight rotations, 2 sixteen
    int16_t lump[16];  // relative to the first sprite lump, -1 empty
    uint8_t flip[16];
};
static_assert(sizeof(SpriteFrame) == 52);

struct SpriteDef
{
    int32_t frame_count;
    SpriteFrame *frames;
};

struct VisSprite
{
    int32_t x1, x2;
    fixed_t gx, gy;
    fixed_t gz, gzt;
    fixed_t start_frac;
    fixed_t scale;
    fixed_t x_step;
    fixed_t texture_mid;
    int32_t patch;
    const uint32_t *colormap0;  // null: the fuzz drawer
    const uint32_t *colormap1;
    const uint8_t *brightmap;
    uint32_t thing_flags;
    const uint8_t *translation;
    MapObject *thing;
    int32_t additive;
    int32_t full_bright;  // the frame's full-bright bit was set
    // The second game's: units of the feet hidden in a liquid floor, and a
    // player's weapon (placed against the level view, not the look).
    fixed_t feet_clip;
    int32_t weapon;
};

constexpr int32_t kSpriteTnt1 = 138;
constexpr int32_t kMaxSpriteFrames = 29;

extern SpriteDef *sprite_defs;
extern int32_t sprite_def_count;
// The start of each program's sprite set-up: the previous table freed and a
// cleared one made for the names before the first empty one (at most
// table_size); returns their count.
int32_t R_NewSpriteDefs(int32_t table_size, const char *const *names);
// The end of one sprite's set-up: its frames 0 .. highest built in `frames`
// become the definition `def`. A frame without patches is warned about; one
// with rotations must have the first eight (and shows sixteen when
// `sixteen_rotations` and it has them all). False, with no frames, when the
// sprite has none (highest < 0).
bool R_StoreSpriteFrames(SpriteDef &def, SpriteFrame *frames, int32_t highest, const char *name,
                         bool sixteen_rotations);
// The picture of `frame` that a thing at (x, y) facing `angle` shows the
// view (a sprite lump index), mirrored in *mirrored as the frame and a
// flipped level say; -1 when there is none to draw.
int32_t R_ThingSpritePatch(const SpriteFrame &frame, fixed_t x, fixed_t y, uint32_t angle, bool *mirrored);
// The picture frame `frame` (full-bright bit and all) of sprite `sprite`
// shows the view from a thing at (x, y) facing `angle`: R_ThingSpritePatch,
// and with the corpse-flip setting on, `flip_corpse` mirrors it once more.
// -1 when nothing is drawn. A sprite or frame number past the tables stops
// the game (a corrupt state row); a sprite the data gave no lumps for is not
// drawn and is named once from `names`, unless `quiet`.
int32_t R_ThingFramePatch(int32_t sprite, int32_t frame, fixed_t x, fixed_t y, uint32_t angle, bool flip_corpse,
                          const char *const *names, bool quiet, bool *mirrored);

// The frame's sprites, in projection order.
extern VisSprite *vis_sprites;
extern int32_t vis_sprite_count;

// The light rows (light_by_scale of one level) and colour of the sector whose
// things are being projected; the walk sets them.
extern const uint32_t *const *sprite_lights;
extern int32_t sprite_color;

// One int per frame-buffer column, all -1: as a floor clip it hides a whole
// column, as a ceiling clip it hides nothing.
extern int32_t negative_one_array[kMaxViewColumns * 2];

// The clips R_DrawPostColumn draws between (floor: first row covered below;
// ceiling: last row covered above), the column's scale and its top position
// (16.16 screen rows of texture row 0).
extern const int32_t *masked_floor_clip;
extern const int32_t *masked_ceiling_clip;
extern fixed_t post_scale;
extern int64_t post_top;
// What the column data belongs to (a lump, or -1 - texture): a purged and
// reloaded picture may come back where another one was.
extern int32_t post_source;
struct PatchHeader;
// The start of drawing a sprite in each program: its picture, with the
// column state's light and brightmap set for it; null when it shows
// nothing (no picture, or no columns).
const PatchHeader *R_StartSpriteRange(const VisSprite *vis);
// The last row a post may reach (the second game's feet in liquids); -1 none.
extern int32_t post_base_clip;

// Each program's own: its sprite definitions, the projection of its map
// objects and the drawing of one sprite.
void R_InitSprites();
// The lump of a sprite frame at rotation 0 and whether it is drawn mirrored
// (the cast call's picture); -1 for a sprite or frame without one.
int32_t R_SpriteFrameLump(int32_t sprite, int32_t frame, int32_t *flipped);
// The second and third games' definitions of the sprites of `names` (at most
// table_size, ended early by a null or empty name), eight rotations each;
// `missing` is told of each name without lumps (sprite_definitions.cpp).
void R_InitSpriteDefinitions(int32_t table_size, const char *const *names, void (*missing)(const char *name));
void R_InstallSpriteLump(int32_t lump, uint32_t frame, int32_t rotation_character, int32_t flipped);
void R_ClearSprites();
VisSprite *R_NewVisSprite();
// A thing at map point (x, y) in front of the eye: its side distance and
// projected scale; false when too near, too far or too far to the side.
bool R_SpriteDepth(fixed_t x, fixed_t y, fixed_t *tx, fixed_t *xscale);
// A new vissprite for patch `patch` (a sprite lump index) of a thing at
// (x, y, z): its columns, scale, texture steps, heights and texture middle
// row (the top less the eye); null when it lies outside the view.
VisSprite *R_PlaceSprite(fixed_t x, fixed_t y, fixed_t z, fixed_t tx, fixed_t xscale, int32_t patch, bool mirrored);
// A map object's frame at (x, y, z) seen facing `angle`: its depth, its
// rotation's patch (R_ThingFramePatch) and its placement, with *xscale the
// projected scale its light is chosen by; null when nothing is drawn.
VisSprite *R_PlaceThingFrame(int32_t sprite, int32_t frame, fixed_t x, fixed_t y, fixed_t z, uint32_t angle,
                             bool flip_corpse, const char *const *names, bool quiet, fixed_t *xscale);
void R_ProjectSprite(MapObject *thing);
// A weapon sprite's columns: sprite lump `lump` placed at screen unit x `sx`
// (16.16) at the view's weapon scale, mirrored about the screen's middle
// when `flip`; fills the columns, scale, steps and patch of `vis` and
// returns false when it lies outside the view.
bool R_PlaceWeaponSprite(int32_t lump, bool flip, fixed_t sx, VisSprite *vis);
// The frame a weapon state shows: a sprite number or frame outside the
// table is fatal, as for a thing; a sprite the data has no pictures for
// gives null, with one warning naming it (`name`).
const SpriteFrame *R_WeaponSpriteFrame(int32_t sprite, int32_t frame, const char *name);
// The picture of a weapon state's sprite and frame placed by
// R_PlaceWeaponSprite at the weapon's drawn position (x, y), brought from
// the previous tic's (old_x, old_y) to the frame's fraction while the world
// moves between tics, mirrored in flipped levels; *mid is its texture row at
// the view's middle before each game's own terms. False when there is
// nothing to draw.
bool R_PlaceWeaponFrame(int32_t sprite, int32_t frame, const char *name, fixed_t x, fixed_t y, fixed_t old_x,
                        fixed_t old_y, VisSprite *vis, fixed_t *mid);
// The second and third games' weapon overlay: R_PlaceWeaponFrame with the
// sprite's name from `names` (count entries; "?" past them), marked a
// weapon, its middle row lowered by a unit over the resolution's steps plus
// one. False when there is nothing to draw.
bool R_PlaceWeaponOverlay(int32_t sprite, int32_t frame, const char *const *names, int32_t count, fixed_t x,
                          fixed_t y, fixed_t old_x, fixed_t old_y, VisSprite *vis);
// The weapon sprites' pass over the player's sector: its colour for the
// sprites and the whole-screen clips; returns the light of its level at the
// nearest scale step, the weapon being as near as anything gets.
const uint32_t *R_StartWeaponSprites(const Sector *sector);
void R_MergeSortSprites(VisSprite **refs, VisSprite **scratch, int32_t count);
// The masked pass after the planes.
void R_DrawMasked();
void R_DrawClippedSprite(VisSprite *sprite);
void R_DrawSpriteRange(VisSprite *sprite);
void R_DrawPostColumn(const uint8_t *column);
// The light row of one column of a sprite from the sector under that column
// (vis_sprite_light).
const uint32_t *R_SpriteColumnLight(const VisSprite *sprite, const uint32_t *map, int32_t column);
// Each program's own: the scale step of a sprite's light for its scale
// (shifted right by the detail).
int32_t R_SpriteLightStep(fixed_t scale, const VisSprite *sprite);
// The light rows and colour of a sector for the things projected in it.
void R_SetSpriteLightFromSector(const Sector *sector);
// The column of a sprite patch at a texture position (16.16); fatal outside
// the patch.
struct PatchHeader;
const uint8_t *R_SpritePatchColumn(const PatchHeader *patch, fixed_t position);
// The sprite's shadow on the floor under it, a tenth of its height, through
// the shadow drawer (the caller decides whether the sprite has one).
void R_DrawSpriteShadow(const VisSprite *sprite, const PatchHeader *patch);
// The sprite's columns x1 .. x2 through the current column drawer and the
// column state's translation, its posts placed by the texture middle row and
// the screen position of texture row 0 (16.16).
void R_DrawSpriteColumns(const VisSprite *sprite, const PatchHeader *patch, fixed_t texture_mid,
                         fixed_t top_position);
// The repeat cache no longer copies from the column drawn last: a new frame
// has drawn walls there since. The frame's sprite reset calls it.
void R_ForgetLastPostColumn();

// Frames already projected, and sprites sorted (statistics).
extern int32_t sprite_counter;
