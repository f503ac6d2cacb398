// The third game's pickups: a thing that walks into an item takes it; in
// deathmatch what was taken comes back later.
#pragma once
#include <cstdint>

struct MapObject;
struct Player;
struct PlayerSprite;

// Artifact types 1-15 are used up; 16-32 are puzzle items.
constexpr int32_t NUM_ARTIFACT_TYPES = 33;
constexpr int32_t FIRST_PUZZLE_ARTIFACT = 16;
constexpr int32_t MAX_ARTIFACT_COUNT = 25;
// The pickup name of each artifact type (0 none).
extern const char *const artifact_names[NUM_ARTIFACT_TYPES];

// The pickup of a special thing the toucher touched; a sprite that is no
// pickup stops the game.
void P_TouchSpecialThing(MapObject *special, MapObject *toucher);
// Adds the artifact to the inventory; false when refused (25 carried, or a
// second puzzle item of the kind in a cooperative game). thing: the touched
// object, or null when the artifact is given without one.
bool P_PickUpArtifact(Player *player, int32_t artifact, MapObject *thing);
// piece: 1, 2 or 4 of the class's fourth weapon.
void P_PickUpWeaponPiece(Player *player, int32_t piece_class, int32_t piece, MapObject *thing);
// Hides a deathmatch pickup until it comes back.
void P_HidePickup(MapObject *thing);
// Adds the skill's share of amount to one mana (capped); false when it was
// full. A fighter's axe glows when its blue mana arrives.
bool P_GiveMana(Player *player, int32_t mana, int32_t amount);
// The player's living dark servant summoned less than 875 tics ago, or null.
MapObject *P_FindActiveDarkServant(Player *player);

// The respawn states' actions.
void ReturnArtifact(MapObject *thing, Player *player, PlayerSprite *psp);
void ShowSpecialThing(MapObject *thing, Player *player, PlayerSprite *psp);
void RestoreItem(MapObject *thing, Player *player, PlayerSprite *psp);
