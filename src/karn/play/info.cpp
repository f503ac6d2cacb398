// The first game's built-in world tables, filled from the row files beside this
// module (state_table.inc, thing_table.inc, sprite_names.inc).
#include "karn/play/info.h"

namespace {

// Sound-table numbers of the sounds the thing types name.
enum SoundNumber : int32_t {
  SFX_none = 0,
  SFX_pistol = 1,
  SFX_shotgn = 2,
  SFX_plasma = 8,
  SFX_rlaunc = 14,
  SFX_rxplod = 15,
  SFX_firsht = 16,
  SFX_firxpl = 17,
  SFX_plpain = 25,
  SFX_dmpain = 26,
  SFX_popain = 27,
  SFX_vipain = 28,
  SFX_mnpain = 29,
  SFX_pepain = 30,
  SFX_posit1 = 36,
  SFX_posit2 = 37,
  SFX_bgsit1 = 39,
  SFX_sgtsit = 41,
  SFX_cacsit = 42,
  SFX_brssit = 43,
  SFX_cybsit = 44,
  SFX_spisit = 45,
  SFX_bspsit = 46,
  SFX_kntsit = 47,
  SFX_vilsit = 48,
  SFX_mansit = 49,
  SFX_pesit = 50,
  SFX_sklatk = 51,
  SFX_sgtatk = 52,
  SFX_pldeth = 57,
  SFX_podth1 = 59,
  SFX_podth2 = 60,
  SFX_bgdth1 = 62,
  SFX_sgtdth = 64,
  SFX_cacdth = 65,
  SFX_brsdth = 67,
  SFX_cybdth = 68,
  SFX_spidth = 69,
  SFX_bspdth = 70,
  SFX_vildth = 71,
  SFX_kntdth = 72,
  SFX_pedth = 73,
  SFX_skedth = 74,
  SFX_posact = 75,
  SFX_bgact = 76,
  SFX_dmact = 77,
  SFX_bspact = 78,
  SFX_vilact = 80,
  SFX_barexp = 82,
  SFX_bospit = 94,
  SFX_bospn = 97,
  SFX_bosdth = 98,
  SFX_mandth = 100,
  SFX_sssit = 101,
  SFX_ssdth = 102,
  SFX_keenpn = 103,
  SFX_keendth = 104,
  SFX_skeact = 105,
  SFX_skesit = 106,
  SFX_skeatk = 107,
  SFX_dgsit = 109,
  SFX_dgatk = 110,
  SFX_dgact = 111,
  SFX_dgdth = 112,
  SFX_dgpain = 113,
};

// Initial map-object flags, by their patch-file names, for the thing rows.
namespace thing_flags {
constexpr uint32_t SPECIAL = 0x1;
constexpr uint32_t SOLID = 0x2;
constexpr uint32_t SHOOTABLE = 0x4;
constexpr uint32_t NOSECTOR = 0x8;
constexpr uint32_t NOBLOCKMAP = 0x10;
constexpr uint32_t SPAWNCEILING = 0x100;
constexpr uint32_t NOGRAVITY = 0x200;
constexpr uint32_t DROPOFF = 0x400;
constexpr uint32_t PICKUP = 0x800;
constexpr uint32_t NOCLIP = 0x1000;
constexpr uint32_t FLOAT = 0x4000;
constexpr uint32_t MISSILE = 0x10000;
constexpr uint32_t SHADOW = 0x40000;
constexpr uint32_t NOBLOOD = 0x80000;
constexpr uint32_t COUNTKILL = 0x400000;
constexpr uint32_t COUNTITEM = 0x800000;
constexpr uint32_t NOTDMATCH = 0x2000000;
constexpr uint32_t BOUNCES = 0x20000000;
}  // namespace thing_flags

constexpr int32_t UNITS(int32_t n) { return n * 65536; }

// The five monster-behaviour fields after the gib health, by row; the patch-file
// Thing section sets the same values again before any patch is read.
constexpr int32_t DroppedItem(int row) {
  return row == MT_ZOMBIE || row == MT_SS_GUARD ? MT_CLIP
         : row == MT_SHOTGUY                    ? MT_SHOTGUN_WEAPON
         : row == MT_CHAINGUY                   ? MT_CHAINGUN_WEAPON
                                                : -1;
}
constexpr int32_t MeleeThreshold(int row) { return row == MT_REVENANT ? 196 : 0; }
constexpr int32_t MaxTargetRange(int row) { return row == MT_VILE ? 896 : 0; }
constexpr int32_t MinMissileChance(int row) { return row == MT_CYBERDEMON ? 160 : 200; }
constexpr int32_t MissileChanceMultiplier(int row) {
  return row == MT_REVENANT || row == MT_SKULL || row == MT_SPIDER || row == MT_CYBERDEMON ? 0x8000 : 0x10000;
}

}  // namespace

const char *sprite_names[NUMSPRITES] = {
#define SPRITE(name) #name,
#include "karn/play/sprite_names.inc"
#undef SPRITE
};

#define BRIGHT FRAME_FULL_BRIGHT
MobjState states[NUMSTATES] = {
#define STATE(name, sprite, frame, tics, action, next) \
  {SPR_##sprite, (frame) - 'A', tics, action, S_##next, 0, 0},
#include "karn/play/state_table.inc"
#undef STATE
};
#undef BRIGHT

using namespace thing_flags;
MobjInfo mobjinfo[NUMMOBJTYPES] = {
#define SFX(name) SFX_##name
#define THING(name, ednum, spawn, health, see, seesound, reaction, attacksound, pain, painchance, painsound,   \
              melee, missile, death, xdeath, deathsound, speed, radius, height, mass, damage, activesound,     \
              flags, raise)                                                                                    \
  {ednum, S_##spawn, health, S_##see, seesound, reaction, attacksound, S_##pain, painchance, painsound,       \
   S_##melee, S_##missile, S_##death, S_##xdeath, deathsound, speed, radius, height, mass, damage,             \
   activesound, static_cast<int32_t>(flags), S_##raise, 0, DroppedItem(MT_##name), MeleeThreshold(MT_##name), \
   MaxTargetRange(MT_##name), MinMissileChance(MT_##name), MissileChanceMultiplier(MT_##name)},
#include "karn/play/thing_table.inc"
#undef THING
#undef SFX
};
