// The third game's weapons: the two weapon sprites of a player, the weapon
// table of the four weapons of each class, the ready, fire, lower and raise
// steps of the weapon states, and the weapons' attacks with their mana.
#pragma once
#include <cstdint>

#include "core/fixed_math.h"

struct MapObject;
struct Player;
struct PlayerSprite;

// One class's row for a weapon: its mana and its states.
struct WeaponInfo
{
    int32_t mana;
    int32_t raise_state;
    int32_t lower_state;
    int32_t ready_state;
    int32_t attack_state;
    int32_t hold_attack_state;
    int32_t flash_state;
};
// By weapon (0-3) and class row (fighter, cleric, mage, pig, unused).
extern WeaponInfo weapon_info[4][5];

// Mana kinds of the table.
constexpr int32_t MANA_1 = 0;  // blue
constexpr int32_t MANA_2 = 1;  // green
constexpr int32_t MANA_BOTH = 3;
constexpr int32_t MANA_NONE = 4;
constexpr int32_t MAX_MANA = 200;

// Mana each shot takes, by class (fighter, cleric, mage, pig) and weapon.
extern const int32_t WeaponManaUse[4][4];

constexpr fixed_t WEAPONTOP = 32 * FRACUNIT;
constexpr fixed_t WEAPONBOTTOM = 128 * FRACUNIT;
constexpr fixed_t LOWERSPEED = 6 * FRACUNIT;
constexpr fixed_t RAISESPEED = 6 * FRACUNIT;
constexpr fixed_t MELEERANGE = 64 * FRACUNIT;

// The pig's snout weapon states: ready, and the sniff it does now and then.
constexpr int32_t S_SNOUTREADY = 1547;
constexpr int32_t S_SNOUTSNIFF = 1549;
// The axe's glowing ready state, taken while it has blue mana to burn.
constexpr int32_t S_FAXE_GLOW_READY = 1229;

void P_SetPlayerSprite(Player *player, int position, int32_t state);
// Whether a state is drawn in the player's view (its sprite is one of the
// weapons' own): a thing's state there would run a thing's action on the
// player's body, so a saved game naming one is refused.
bool P_IsWeaponViewState(int32_t state);
void P_MovePlayerSprites(Player *player);
// Brings up the ready weapon of the player's class from the bottom.
void P_BringUpWeapon(Player *player);
// Lowers the ready weapon (a death or a change).
void P_DropWeapon(Player *player);
// Whether the ready weapon holds one more shot; when not, a new weapon is
// chosen and the ready one lowered.
bool P_CheckMana(Player *player);

// The common weapon state actions.
void WeaponReady(MapObject *mo, Player *player, PlayerSprite *psp);
void ReFire(MapObject *mo, Player *player, PlayerSprite *psp);
void Lower(MapObject *mo, Player *player, PlayerSprite *psp);
void Raise(MapObject *mo, Player *player, PlayerSprite *psp);
void Light0(MapObject *mo, Player *player, PlayerSprite *psp);

// The attack actions of the weapon states.
void FistPunch(MapObject *mo, Player *player, PlayerSprite *psp);
void AxeSwing(MapObject *mo, Player *player, PlayerSprite *psp);
void HammerSwing(MapObject *mo, Player *player, PlayerSprite *psp);
void HammerThrow(MapObject *mo, Player *player, PlayerSprite *psp);
void QuietusFire(MapObject *mo, Player *player, PlayerSprite *psp);
void MaceSwing(MapObject *mo, Player *player, PlayerSprite *psp);
void SerpentStaffDrain(MapObject *mo, Player *player, PlayerSprite *psp);
void SerpentStaffFire(MapObject *mo, Player *player, PlayerSprite *psp);
void SerpentStaffBlinkInit(MapObject *mo, Player *player, PlayerSprite *psp);
void SerpentStaffBlink(MapObject *mo, Player *player, PlayerSprite *psp);
void FirestormFire(MapObject *mo, Player *player, PlayerSprite *psp);
void WraithvergeFire(MapObject *mo, Player *player, PlayerSprite *psp);
void WraithvergeFlash(MapObject *mo, Player *player, PlayerSprite *psp);
void WandFire(MapObject *mo, Player *player, PlayerSprite *psp);
void FrostShardsFire(MapObject *mo, Player *player, PlayerSprite *psp);
void ArcReady(MapObject *mo, Player *player, PlayerSprite *psp);
void ArcFire(MapObject *mo, Player *player, PlayerSprite *psp);
void BloodscourgeFire(MapObject *mo, Player *player, PlayerSprite *psp);
void BloodscourgeFlash(MapObject *mo, Player *player, PlayerSprite *psp);
void PigSnoutAttack(MapObject *mo, Player *player, PlayerSprite *psp);

// Actions of the weapons' missiles, called with the missile.
void QuietusFlames(MapObject *mo, Player *player, PlayerSprite *psp);
void SerpentMissileWeave(MapObject *mo, Player *player, PlayerSprite *psp);
void FirestormPuff(MapObject *mo, Player *player, PlayerSprite *psp);
void FirestormCircleTurn(MapObject *mo, Player *player, PlayerSprite *psp);
void FirestormBurst(MapObject *mo, Player *player, PlayerSprite *psp);
void WraithvergeSpirits(MapObject *mo, Player *player, PlayerSprite *psp);
void SpiritSeek(MapObject *mo, Player *player, PlayerSprite *psp);
void SpiritSeekCry(MapObject *mo, Player *player, PlayerSprite *psp);
void SpiritTail(MapObject *mo, Player *player, PlayerSprite *psp);
void SpiritPuff(MapObject *mo, Player *player, PlayerSprite *psp);
void ShardSplit(MapObject *mo, Player *player, PlayerSprite *psp);
void BloodscourgeTrack(MapObject *mo, Player *player, PlayerSprite *psp);
void BloodscourgeWeave(MapObject *mo, Player *player, PlayerSprite *psp);
void ArcFollow(MapObject *mo, Player *player, PlayerSprite *psp);
void ArcZap(MapObject *mo, Player *player, PlayerSprite *psp);
void ZapFollow(MapObject *mo, Player *player, PlayerSprite *psp);
void ArcLastZap(MapObject *mo, Player *player, PlayerSprite *psp);
void ArcRemovePartner(MapObject *mo, Player *player, PlayerSprite *psp);
