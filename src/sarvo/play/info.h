// The third game's thing table and state table: one row per thing type
// (398) and one per state number (4200: the game's 2846 and the numbers
// given to states of our own beyond them), with the sprite names the
// states draw.
// Rows not yet given their values hold editor number -1 (maps cannot place
// them) and the null state.
#pragma once
#include <cstdint>

struct MapObject;
struct Player;
struct PlayerSprite;

constexpr int32_t NUMMOBJTYPES = 398;
// Room for the state numbers given out beyond the classic count of 2846.
constexpr int32_t NUMSTATES = 4200;

// Run when a state is entered: the object; for weapon states also the
// player and the weapon sprite, else null.
using StateAction = void (*)(MapObject *, Player *, PlayerSprite *);

struct MobjState
{
    int32_t sprite;
    int32_t frame;  // 0x8000: full bright
    int32_t tics;   // -1: forever
    StateAction action;
    int32_t next_state;
    int32_t misc1, misc2;
};

// Columns in their fixed order; radius and height in fixed point, speed in
// map units per step for creatures.
struct MobjInfo
{
    int32_t editor_number;
    int32_t spawnstate;
    int32_t spawnhealth;
    int32_t seestate;
    int32_t seesound;
    int32_t reactiontime;
    int32_t attacksound;
    int32_t painstate;
    int32_t painchance;
    int32_t painsound;
    int32_t meleestate;
    int32_t missilestate;
    int32_t crashstate;
    int32_t deathstate;
    int32_t xdeathstate;
    int32_t deathsound;
    int32_t speed;
    int32_t radius;
    int32_t height;
    int32_t mass;
    int32_t damage;
    int32_t activesound;
    int32_t flags;
    int32_t flags2;
};
static_assert(sizeof(MobjInfo) == 24 * 4, "a thing row is 24 signed 32-bit values");

extern MobjInfo mobjinfo[NUMMOBJTYPES];
extern MobjState states[NUMSTATES];

// Sprite numbers of the states authored so far, and their names.
enum SpriteNumber : int32_t
{
    SPR_TNT1,
    SPR_PLAY,
    SPR_CLER,
    SPR_MAGE,
    SPR_PIGY,
    SPR_ETTN,
    SPR_CENT,
    SPR_DEMN,
    SPR_DEM2,
    SPR_WRTH,
    SPR_SSPT,
    SPR_BISH,
    SPR_ICEY,
    SPR_FDMN,
    // The weapons and their missiles.
    SPR_FPCH,
    SPR_FAXE,
    SPR_FHMR,
    SPR_FSRD,
    SPR_CMCE,
    SPR_CSSF,
    SPR_CFLM,
    SPR_CHLY,
    SPR_MWND,
    SPR_CONE,
    SPR_MLNG,
    SPR_MSTF,
    SPR_WPIG,
    SPR_FHFX,
    SPR_FSFX,
    SPR_CFFX,
    SPR_CFCF,
    SPR_SPIR,
    SPR_SHRD,
    SPR_MLFX,
    SPR_MLF2,
    SPR_MSP2,
    SPR_BLOD,
    SPR_BSKL,
    SPR_ICEC,
    SPR_ETTB,
    SPR_CTDP,
    // The pickups: mana, the crystal vial and armour, the class weapons and
    // the pieces of the fourth, the artifacts and puzzle items, the keys.
    SPR_MAN1, SPR_MAN2, SPR_MAN3, SPR_PTN1, SPR_ARM1, SPR_ARM2, SPR_ARM3, SPR_ARM4,
    SPR_WFAX, SPR_WFHM, SPR_WCSS, SPR_WCFM, SPR_WMCS, SPR_WMLG,
    SPR_WFR1, SPR_WFR2, SPR_WFR3, SPR_WCH1, SPR_WCH2, SPR_WCH3, SPR_WMS1, SPR_WMS2, SPR_WMS3,
    SPR_INVU, SPR_PTN2, SPR_SPHL, SPR_HRAD, SPR_SUMN, SPR_TRCH, SPR_PORK, SPR_SOAR, SPR_BLST,
    SPR_PSBG, SPR_TELO, SPR_SPED, SPR_BMAN, SPR_BRAC, SPR_ATLP, SPR_ASKU, SPR_ABGM, SPR_AGMR,
    SPR_AGMG, SPR_AGG2, SPR_AGMB, SPR_AGB2, SPR_ABK1, SPR_ABK2, SPR_ASK2, SPR_AFWP, SPR_ACWP,
    SPR_AMWP, SPR_AGER, SPR_AGR2, SPR_AGR3, SPR_AGR4,
    SPR_KEY1, SPR_KEY2, SPR_KEY3, SPR_KEY4, SPR_KEY5, SPR_KEY6, SPR_KEY7, SPR_KEY8, SPR_KEY9,
    SPR_KEYA, SPR_KEYB, SPR_ACLO,
    // The stalkers' dive, gory death and fireball, the dark bishop's bolt,
    // the wendigo's ice and wisps, the afrit's fire and rocks.
    SPR_SSDV, SPR_SSXD, SPR_SSFX, SPR_BPFX, SPR_ICPR, SPR_ICWS, SPR_FDMB,
    // Floor spikes and their dirt, bats, the trees and shrubs.
    SPR_TSPK, SPR_DIRT, SPR_ABAT, SPR_SHB1, SPR_SHB2, SPR_XMAS,
    // Decorations that break, ring, drift, hang or glow; the thrown
    // flechettes and the banishment device's rings.
    SPR_POT1, SPR_POT2, SPR_POT3, SPR_PBIT, SPR_SUIT, SPR_BBLL, SPR_FOGS, SPR_FOGM, SPR_FOGL,
    SPR_CPS5, SPR_CPS6, SPR_CPB1, SPR_CPB2, SPR_CPB3, SPR_CPB4, SPR_BDRP, SPR_LEF1, SPR_LEF2, SPR_LEF3, SPR_TLGL,
    SPR_SHRM, SPR_THRW, SPR_TRNG,
    // Flames, torches and braziers that are lit and put out, the statue and
    // the pedestal that are given what they hold.
    SPR_FFSM, SPR_FFLG, SPR_STWN, SPR_GMPD, SPR_TWTR, SPR_WLTR, SPR_FBUL, SPR_CDRN,
    // The large creatures and the bosses, their missiles and spells.
    SPR_DRAG, SPR_DRFX, SPR_MNTR, SPR_FX12, SPR_FX13, SPR_MNSM, SPR_SORC, SPR_SBMP, SPR_SBMB,
    SPR_SBMG, SPR_SBS1, SPR_SBS2, SPR_SBS3, SPR_SBS4, SPR_SBFX, SPR_KORX,
    // The teleport fog.
    SPR_TELE,
    NUMSPRITES
};
extern const char *const sprite_names[NUMSPRITES];

// The player-class thing types and the pig a player is morphed into.
constexpr int32_t MT_PLAYER_FIGHTER = 275;
constexpr int32_t MT_PLAYER_CLERIC = 279;
constexpr int32_t MT_PLAYER_MAGE = 280;
constexpr int32_t MT_PIGPLAYER = 281;

// The state objects leaving play wait in; the players' standing states and
// the first of their four running states, by class.
constexpr int32_t S_FREETARGMOBJ = 1;
constexpr int32_t S_FPLAY = 23;
constexpr int32_t S_CPLAY = 24;
constexpr int32_t S_MPLAY = 25;
constexpr int32_t S_PIGPLAY = 26;
constexpr int32_t S_FPLAY_RUN1 = 27;
constexpr int32_t S_CPLAY_RUN1 = 31;
constexpr int32_t S_MPLAY_RUN1 = 35;
constexpr int32_t S_PIGPLAY_RUN1 = 39;

// The pig a creature is morphed into.
constexpr int32_t MT_PIG = 282;

// The creatures' states beyond their standing ones: the ettin's chase,
// pain, melee and death; the pig's look, chase, pain, bite and death.
constexpr int32_t S_ETTIN_CHASE1 = 2043;
constexpr int32_t S_ETTIN_PAIN = 2047;
constexpr int32_t S_ETTIN_ATTACK1 = 2048;
constexpr int32_t S_ETTIN_DEATH1 = 2051;
constexpr int32_t S_PIG_LOOK = 2060;
constexpr int32_t S_PIG_CHASE1 = 2061;
constexpr int32_t S_PIG_PAIN = 2065;
constexpr int32_t S_PIG_ATTACK1 = 2066;
constexpr int32_t S_PIG_DEATH1 = 2068;
// A dead player's views: the bloody skull flying (seven states) and landed,
// the ice-chunk head; the ice chunks; the burnt body's last state.
constexpr int32_t S_BLOODYSKULL1 = 2076;
constexpr int32_t S_BLOODYSKULL_LANDED = 2083;
constexpr int32_t S_ICECHUNK1 = 2085;
constexpr int32_t S_ICECHUNK_HEAD = 2089;
constexpr int32_t S_BURNT_BODY_GONE = 2091;
// The ettin's extreme death and its dropped mace; the centaurs' sequences
// (the slaughtaur alone has the missile one) and their dropped shield and
// sword.
constexpr int32_t S_ETTIN_XDEATH1 = 2092;
constexpr int32_t S_ETTIN_MACE1 = 2105;
constexpr int32_t S_ETTIN_MACE_DEATH1 = 2109;
constexpr int32_t S_CENTAUR_LOOK1 = 2112;
constexpr int32_t S_CENTAUR_CHASE1 = 2114;
constexpr int32_t S_CENTAUR_PAIN1 = 2118;
constexpr int32_t S_CENTAUR_ATTACK1 = 2124;
constexpr int32_t S_SLAUGHTAUR_MISSILE1 = 2127;
constexpr int32_t S_CENTAUR_DEATH1 = 2131;
constexpr int32_t S_CENTAUR_XDEATH1 = 2141;
constexpr int32_t S_CENTAUR_SHIELD1 = 2152;
constexpr int32_t S_CENTAUR_SHIELD_DEATH1 = 2158;
constexpr int32_t S_CENTAUR_SWORD1 = 2162;
constexpr int32_t S_CENTAUR_SWORD_DEATH1 = 2169;
// The green and the brown chaos serpents' sequences, 21 states each.
constexpr int32_t S_SERPENT_CHASE1 = 2172;
constexpr int32_t S_SERPENT_PAIN1 = 2176;
constexpr int32_t S_SERPENT_ATTACK1 = 2178;
constexpr int32_t S_SERPENT_MISSILE1 = 2181;
constexpr int32_t S_SERPENT_DEATH1 = 2184;
constexpr int32_t S_SERPENT2_CHASE1 = 2193;
constexpr int32_t S_SERPENT2_PAIN1 = 2197;
constexpr int32_t S_SERPENT2_ATTACK1 = 2199;
constexpr int32_t S_SERPENT2_MISSILE1 = 2202;
constexpr int32_t S_SERPENT2_DEATH1 = 2205;
// The reivers' sequences; the buried one's rise out of the floor.
constexpr int32_t S_REIVER_SPAWN1 = 2214;
constexpr int32_t S_REIVER_CHASE1 = 2218;
constexpr int32_t S_REIVER_PAIN1 = 2222;
constexpr int32_t S_REIVER_ATTACK1 = 2224;
constexpr int32_t S_REIVER_MISSILE1 = 2227;
constexpr int32_t S_REIVER_DEATH1 = 2230;
constexpr int32_t S_REIVER_XDEATH1 = 2240;
constexpr int32_t S_REIVER_RISE1 = 2248;

// The thing types the player's code spawns: the teleport fog, the bloody
// skull and ice-chunk head a dead player looks out of, the speed trail.
constexpr int32_t MT_TFOG = 224;
constexpr int32_t MT_BLOODYSKULL = 276;
constexpr int32_t MT_PLAYER_SPEED = 277;
constexpr int32_t MT_ICECHUNK_HEAD = 278;
// The ice chunks a frozen body shatters into: the head is one of them.
constexpr int32_t MT_ICECHUNK = 278;

// The type whose editor number is editor_number, or -1.
int32_t P_TypeOfEditorNumber(int32_t editor_number);
