// The third game's thing and state tables. Only the rows authored below
// carry values; every other thing row holds editor number -1 and the null
// state, every other state is the null state, until the Parts that bring
// those things give them.
#include "sarvo/play/info.h"
#include "sarvo/play/thing_types.h"

#include <cstdio>
#include <cstdlib>

#include "sarvo/play/bindings/creature_states2.h"
#include "sarvo/play/creature_actions.h"
#include "sarvo/play/creature_bosses.h"
#include "sarvo/play/map_object.h"
#include "sarvo/play/monster_core.h"
#include "sarvo/play/pickups.h"
#include "sarvo/play/sound_table.h"
#include "sarvo/play/weapons.h"
#include "sarvo/play/world_objects.h"
#include "sarvo/play/world_hazards.h"

// Loads two zero-initialised global arrays from sparse lists of numbered rows, some spelled out
// here and the others included from .inc lists. One static object, table_fill, copies the rows
// while the program starts and aborts if a number is out of range or used twice. The tables lean
// on each other: a thing row names the states for spawning, waking, attacking and dying, and a
// state row names its successor, so behaviour is a walk through states that starts from mobjinfo.
// P_TypeOfEditorNumber searches the filled mobjinfo to turn an editor number into a type.
MobjInfo mobjinfo[NUMMOBJTYPES];
// Static zero-initialisation is enough for this table: a row without an author has sprite 0, frame
// 0, no duration, no action and next state 0, which is exactly the null state. Editor numbers are
// different, because 0 there would look like a real number, so mobjinfo gets an extra pass in the
// TableFill constructor.
MobjState states[NUMSTATES];

// A name's position is its sprite number, the SPR_ value in the first column of a state row, so a
// name inserted or moved without the same change to those values makes every later state draw
// another sprite. The compiler rejects more names than NUMSPRITES, but accepts fewer and leaves
// null pointers at the end, so a new sprite number needs its name in the same change.
const char *const sprite_names[NUMSPRITES] = {
    "TNT1", "PLAY", "CLER", "MAGE", "PIGY", "ETTN", "CENT", "DEMN", "DEM2", "WRTH", "SSPT", "BISH", "ICEY", "FDMN",
    "FPCH", "FAXE", "FHMR", "FSRD", "CMCE", "CSSF", "CFLM", "CHLY", "MWND", "CONE", "MLNG", "MSTF", "WPIG",
    "FHFX", "FSFX", "CFFX", "CFCF", "SPIR", "SHRD", "MLFX", "MLF2", "MSP2", "BLOD",
    "BSKL", "ICEC", "ETTB", "CTDP",
    "MAN1", "MAN2", "MAN3", "PTN1", "ARM1", "ARM2", "ARM3", "ARM4", "WFAX", "WFHM", "WCSS", "WCFM", "WMCS", "WMLG",
    "WFR1", "WFR2", "WFR3", "WCH1", "WCH2", "WCH3", "WMS1", "WMS2", "WMS3", "INVU", "PTN2", "SPHL", "HRAD", "SUMN",
    "TRCH", "PORK", "SOAR", "BLST", "PSBG", "TELO", "SPED", "BMAN", "BRAC", "ATLP", "ASKU", "ABGM", "AGMR", "AGMG",
    "AGG2", "AGMB", "AGB2", "ABK1", "ABK2", "ASK2", "AFWP", "ACWP", "AMWP", "AGER", "AGR2", "AGR3", "AGR4",
    "KEY1", "KEY2", "KEY3", "KEY4", "KEY5", "KEY6", "KEY7", "KEY8", "KEY9", "KEYA", "KEYB", "ACLO",
    "SSDV", "SSXD", "SSFX", "BPFX", "ICPR", "ICWS", "FDMB",
    "TSPK", "DIRT", "ABAT", "SHB1", "SHB2", "XMAS",
    "POT1", "POT2", "POT3", "PBIT", "SUIT", "BBLL", "FOGS", "FOGM", "FOGL",
    "CPS5", "CPS6", "CPB1", "CPB2", "CPB3", "CPB4", "BDRP", "LEF1", "LEF2", "LEF3", "TLGL", "SHRM", "THRW", "TRNG",
    "FFSM", "FFLG", "STWN", "GMPD", "TWTR", "WLTR", "FBUL", "CDRN",
    "DRAG", "DRFX", "MNTR", "FX12", "FX13", "MNSM", "SORC", "SBMP", "SBMB", "SBMG", "SBS1", "SBS2", "SBS3",
    "SBS4", "SBFX", "KORX", "TELE",
};

namespace {

// One map unit in fixed point, short enough to keep the thing rows readable. Radius and height are
// multiples of it, so 20 * U by 64 * U is a body with a radius of twenty units and a height of
// sixty-four. The creature speeds spelled out below, such as 13 for the ettin, are plain numbers
// without this factor; scaling one by mistake would still compile.
constexpr int32_t U = FRACUNIT;

// Each authored state: its number and its row.
struct StateRow
{
    // The number alone decides where the row lands in states, so rows may stand in any order and
    // groups may leave gaps between them. Sequences are written as a first state plus an offset,
    // which means that moving a sequence's first number moves all its steps and their links
    // together.
    int32_t number;
    // In order: sprite, frame, tics, action, next state and two more numbers. S_ETTIN_ATTACK1 + 2
    // shows frame 6 for 8 tics with A_EttinMaceBlow and returns to S_ETTIN_CHASE1, so the whole
    // attack takes 6 + 6 + 8 = 20 tics. A row of -1 tics is held for good and names itself as its
    // successor, as the last frame of a death does. Loops may return to a middle step: the
    // centaur's shield runs through steps 0 and 1 once and then repeats steps 2 to 5, 12 tics a
    // turn.
    MobjState row;
};

// State 1 is where objects leaving play wait out their last 1050 tics.
// Standing poses: players hold one frame, creatures step between two;
// a player's run steps through four frames.
const StateRow authored_states[] = {
    {S_FREETARGMOBJ, {SPR_TNT1, 0, 1050, A_RetireObject, 0, 0, 0}},
    {S_FPLAY, {SPR_PLAY, 0, -1, nullptr, S_FPLAY, 0, 0}},
    {S_CPLAY, {SPR_CLER, 0, -1, nullptr, S_CPLAY, 0, 0}},
    {S_MPLAY, {SPR_MAGE, 0, -1, nullptr, S_MPLAY, 0, 0}},
    {S_PIGPLAY, {SPR_PIGY, 0, -1, nullptr, S_PIGPLAY, 0, 0}},
    {S_FPLAY_RUN1, {SPR_PLAY, 0, 4, nullptr, S_FPLAY_RUN1 + 1, 0, 0}},
    {S_FPLAY_RUN1 + 1, {SPR_PLAY, 1, 4, nullptr, S_FPLAY_RUN1 + 2, 0, 0}},
    {S_FPLAY_RUN1 + 2, {SPR_PLAY, 2, 4, nullptr, S_FPLAY_RUN1 + 3, 0, 0}},
    {S_FPLAY_RUN1 + 3, {SPR_PLAY, 3, 4, nullptr, S_FPLAY_RUN1, 0, 0}},
    {S_CPLAY_RUN1, {SPR_CLER, 0, 4, nullptr, S_CPLAY_RUN1 + 1, 0, 0}},
    {S_CPLAY_RUN1 + 1, {SPR_CLER, 1, 4, nullptr, S_CPLAY_RUN1 + 2, 0, 0}},
    {S_CPLAY_RUN1 + 2, {SPR_CLER, 2, 4, nullptr, S_CPLAY_RUN1 + 3, 0, 0}},
    {S_CPLAY_RUN1 + 3, {SPR_CLER, 3, 4, nullptr, S_CPLAY_RUN1, 0, 0}},
    {S_MPLAY_RUN1, {SPR_MAGE, 0, 4, nullptr, S_MPLAY_RUN1 + 1, 0, 0}},
    {S_MPLAY_RUN1 + 1, {SPR_MAGE, 1, 4, nullptr, S_MPLAY_RUN1 + 2, 0, 0}},
    {S_MPLAY_RUN1 + 2, {SPR_MAGE, 2, 4, nullptr, S_MPLAY_RUN1 + 3, 0, 0}},
    {S_MPLAY_RUN1 + 3, {SPR_MAGE, 3, 4, nullptr, S_MPLAY_RUN1, 0, 0}},
    {S_PIGPLAY_RUN1, {SPR_PIGY, 0, 3, nullptr, S_PIGPLAY_RUN1 + 1, 0, 0}},
    {S_PIGPLAY_RUN1 + 1, {SPR_PIGY, 1, 3, nullptr, S_PIGPLAY_RUN1 + 2, 0, 0}},
    {S_PIGPLAY_RUN1 + 2, {SPR_PIGY, 2, 3, nullptr, S_PIGPLAY_RUN1 + 3, 0, 0}},
    {S_PIGPLAY_RUN1 + 3, {SPR_PIGY, 3, 3, nullptr, S_PIGPLAY_RUN1, 0, 0}},
    {5, {SPR_ETTN, 0, 10, A_Look, 6, 0, 0}},
    {6, {SPR_ETTN, 1, 10, A_Look, 5, 0, 0}},
    {7, {SPR_CENT, 0, 10, nullptr, 8, 0, 0}},
    {8, {SPR_CENT, 1, 10, nullptr, 7, 0, 0}},
    {9, {SPR_DEMN, 0, 10, A_Look, 10, 0, 0}},
    {10, {SPR_DEMN, 1, 10, A_Look, 9, 0, 0}},
    {11, {SPR_DEM2, 0, 10, A_Look, 12, 0, 0}},
    {12, {SPR_DEM2, 1, 10, A_Look, 11, 0, 0}},
    {13, {SPR_WRTH, 0, 15, A_ReiverLook, 14, 0, 0}},
    {14, {SPR_WRTH, 1, 15, A_ReiverLook, 13, 0, 0}},
#include "weapon_states.inc"
    // The ettin: chase, pain, the mace blow, the death.
    {S_ETTIN_CHASE1, {SPR_ETTN, 0, 5, A_Chase, S_ETTIN_CHASE1 + 1, 0, 0}},
    {S_ETTIN_CHASE1 + 1, {SPR_ETTN, 1, 5, A_Chase, S_ETTIN_CHASE1 + 2, 0, 0}},
    {S_ETTIN_CHASE1 + 2, {SPR_ETTN, 2, 5, A_Chase, S_ETTIN_CHASE1 + 3, 0, 0}},
    {S_ETTIN_CHASE1 + 3, {SPR_ETTN, 3, 5, A_Chase, S_ETTIN_CHASE1, 0, 0}},
    {S_ETTIN_PAIN, {SPR_ETTN, 7, 7, A_Pain, S_ETTIN_CHASE1, 0, 0}},
    {S_ETTIN_ATTACK1, {SPR_ETTN, 4, 6, A_FaceTarget, S_ETTIN_ATTACK1 + 1, 0, 0}},
    {S_ETTIN_ATTACK1 + 1, {SPR_ETTN, 5, 6, A_FaceTarget, S_ETTIN_ATTACK1 + 2, 0, 0}},
    {S_ETTIN_ATTACK1 + 2, {SPR_ETTN, 6, 8, A_EttinMaceBlow, S_ETTIN_CHASE1, 0, 0}},
    {S_ETTIN_DEATH1, {SPR_ETTN, 8, 4, nullptr, S_ETTIN_DEATH1 + 1, 0, 0}},
    {S_ETTIN_DEATH1 + 1, {SPR_ETTN, 9, 4, nullptr, S_ETTIN_DEATH1 + 2, 0, 0}},
    {S_ETTIN_DEATH1 + 2, {SPR_ETTN, 10, 4, A_Scream, S_ETTIN_DEATH1 + 3, 0, 0}},
    {S_ETTIN_DEATH1 + 3, {SPR_ETTN, 11, 4, A_ClearSolid, S_ETTIN_DEATH1 + 4, 0, 0}},
    {S_ETTIN_DEATH1 + 4, {SPR_ETTN, 12, 4, A_AddCorpseToQueue, S_ETTIN_DEATH1 + 5, 0, 0}},
    {S_ETTIN_DEATH1 + 5, {SPR_ETTN, 13, 4, nullptr, S_ETTIN_DEATH1 + 6, 0, 0}},
    {S_ETTIN_DEATH1 + 6, {SPR_ETTN, 14, 4, nullptr, S_ETTIN_DEATH1 + 7, 0, 0}},
    {S_ETTIN_DEATH1 + 7, {SPR_ETTN, 15, 4, nullptr, S_ETTIN_DEATH1 + 8, 0, 0}},
    {S_ETTIN_DEATH1 + 8, {SPR_ETTN, 16, -1, nullptr, S_ETTIN_DEATH1 + 8, 0, 0}},
    // The pig a monster is morphed into: every step first counts its
    // morph time down.
    {S_PIG_LOOK, {SPR_PIGY, 0, 10, A_PigLook, S_PIG_LOOK, 0, 0}},
    {S_PIG_CHASE1, {SPR_PIGY, 0, 3, A_PigChase, S_PIG_CHASE1 + 1, 0, 0}},
    {S_PIG_CHASE1 + 1, {SPR_PIGY, 1, 3, A_PigChase, S_PIG_CHASE1 + 2, 0, 0}},
    {S_PIG_CHASE1 + 2, {SPR_PIGY, 2, 3, A_PigChase, S_PIG_CHASE1 + 3, 0, 0}},
    {S_PIG_CHASE1 + 3, {SPR_PIGY, 3, 3, A_PigChase, S_PIG_CHASE1, 0, 0}},
    {S_PIG_PAIN, {SPR_PIGY, 3, 4, A_PigPain, S_PIG_CHASE1, 0, 0}},
    {S_PIG_ATTACK1, {SPR_PIGY, 0, 5, A_FaceTarget, S_PIG_ATTACK1 + 1, 0, 0}},
    {S_PIG_ATTACK1 + 1, {SPR_PIGY, 0, 10, A_PigBite, S_PIG_CHASE1, 0, 0}},
    {S_PIG_DEATH1, {SPR_PIGY, 4, 4, A_Scream, S_PIG_DEATH1 + 1, 0, 0}},
    {S_PIG_DEATH1 + 1, {SPR_PIGY, 5, 3, A_ClearSolid, S_PIG_DEATH1 + 2, 0, 0}},
    {S_PIG_DEATH1 + 2, {SPR_PIGY, 6, 4, A_AddCorpseToQueue, S_PIG_DEATH1 + 3, 0, 0}},
    {S_PIG_DEATH1 + 3, {SPR_PIGY, 7, 3, nullptr, S_PIG_DEATH1 + 4, 0, 0}},
    {S_PIG_DEATH1 + 4, {SPR_PIGY, 8, 4, nullptr, S_PIG_DEATH1 + 5, 0, 0}},
    {S_PIG_DEATH1 + 5, {SPR_PIGY, 9, 4, nullptr, S_PIG_DEATH1 + 6, 0, 0}},
    {S_PIG_DEATH1 + 6, {SPR_PIGY, 10, 4, nullptr, S_PIG_DEATH1 + 7, 0, 0}},
    {S_PIG_DEATH1 + 7, {SPR_PIGY, 11, -1, nullptr, S_PIG_DEATH1 + 7, 0, 0}},
    // The ettin's extreme death, and the mace it drops.
    {S_ETTIN_XDEATH1, {SPR_ETTN, 17, 4, nullptr, S_ETTIN_XDEATH1 + 1, 0, 0}},
    {S_ETTIN_XDEATH1 + 1, {SPR_ETTN, 18, 4, A_ClearSolid, S_ETTIN_XDEATH1 + 2, 0, 0}},
    {S_ETTIN_XDEATH1 + 2, {SPR_ETTN, 19, 4, A_EttinDropMace, S_ETTIN_XDEATH1 + 3, 0, 0}},
    {S_ETTIN_XDEATH1 + 3, {SPR_ETTN, 20, 4, A_Scream, S_ETTIN_XDEATH1 + 4, 0, 0}},
    {S_ETTIN_XDEATH1 + 4, {SPR_ETTN, 21, 4, A_AddCorpseToQueue, S_ETTIN_XDEATH1 + 5, 0, 0}},
    {S_ETTIN_XDEATH1 + 5, {SPR_ETTN, 22, 4, nullptr, S_ETTIN_XDEATH1 + 6, 0, 0}},
    {S_ETTIN_XDEATH1 + 6, {SPR_ETTN, 23, 4, nullptr, S_ETTIN_XDEATH1 + 7, 0, 0}},
    {S_ETTIN_XDEATH1 + 7, {SPR_ETTN, 24, 4, nullptr, S_ETTIN_XDEATH1 + 8, 0, 0}},
    {S_ETTIN_XDEATH1 + 8, {SPR_ETTN, 25, 4, nullptr, S_ETTIN_XDEATH1 + 9, 0, 0}},
    {S_ETTIN_XDEATH1 + 9, {SPR_ETTN, 26, 4, nullptr, S_ETTIN_XDEATH1 + 10, 0, 0}},
    {S_ETTIN_XDEATH1 + 10, {SPR_ETTN, 27, 4, nullptr, S_ETTIN_XDEATH1 + 11, 0, 0}},
    {S_ETTIN_XDEATH1 + 11, {SPR_ETTN, 28, -1, nullptr, S_ETTIN_XDEATH1 + 11, 0, 0}},
    {S_ETTIN_MACE1, {SPR_ETTB, 0, 5, A_GearCheckFloor, S_ETTIN_MACE1 + 1, 0, 0}},
    {S_ETTIN_MACE1 + 1, {SPR_ETTB, 1, 5, A_GearCheckFloor, S_ETTIN_MACE1 + 2, 0, 0}},
    {S_ETTIN_MACE1 + 2, {SPR_ETTB, 2, 5, A_GearCheckFloor, S_ETTIN_MACE1 + 3, 0, 0}},
    {S_ETTIN_MACE1 + 3, {SPR_ETTB, 3, 5, A_GearCheckFloor, S_ETTIN_MACE1, 0, 0}},
    {S_ETTIN_MACE_DEATH1, {SPR_ETTB, 4, 5, nullptr, S_ETTIN_MACE_DEATH1 + 1, 0, 0}},
    {S_ETTIN_MACE_DEATH1 + 1, {SPR_ETTB, 5, 5, A_AddCorpseToQueue, S_ETTIN_MACE_DEATH1 + 2, 0, 0}},
    {S_ETTIN_MACE_DEATH1 + 2, {SPR_ETTB, 6, -1, nullptr, S_ETTIN_MACE_DEATH1 + 2, 0, 0}},
    // Centaurs: the shield's defence is their pain.
    {S_CENTAUR_LOOK1, {SPR_CENT, 0, 10, A_Look, S_CENTAUR_LOOK1 + 1, 0, 0}},
    {S_CENTAUR_LOOK1 + 1, {SPR_CENT, 1, 10, A_Look, S_CENTAUR_LOOK1, 0, 0}},
    {S_CENTAUR_CHASE1, {SPR_CENT, 0, 4, A_Chase, S_CENTAUR_CHASE1 + 1, 0, 0}},
    {S_CENTAUR_CHASE1 + 1, {SPR_CENT, 1, 4, A_Chase, S_CENTAUR_CHASE1 + 2, 0, 0}},
    {S_CENTAUR_CHASE1 + 2, {SPR_CENT, 2, 4, A_Chase, S_CENTAUR_CHASE1 + 3, 0, 0}},
    {S_CENTAUR_CHASE1 + 3, {SPR_CENT, 3, 4, A_Chase, S_CENTAUR_CHASE1, 0, 0}},
    {S_CENTAUR_PAIN1, {SPR_CENT, 6, 6, A_Pain, S_CENTAUR_PAIN1 + 1, 0, 0}},
    {S_CENTAUR_PAIN1 + 1, {SPR_CENT, 7, 6, A_RaiseShield, S_CENTAUR_PAIN1 + 2, 0, 0}},
    {S_CENTAUR_PAIN1 + 2, {SPR_CENT, 8, 15, A_CentaurShieldCheck, S_CENTAUR_PAIN1 + 3, 0, 0}},
    {S_CENTAUR_PAIN1 + 3, {SPR_CENT, 9, 15, A_CentaurShieldCheck, S_CENTAUR_PAIN1 + 4, 0, 0}},
    {S_CENTAUR_PAIN1 + 4, {SPR_CENT, 10, 15, A_CentaurShieldCheck, S_CENTAUR_PAIN1 + 5, 0, 0}},
    {S_CENTAUR_PAIN1 + 5, {SPR_CENT, 11, 1, A_LowerShield, S_CENTAUR_CHASE1, 0, 0}},
    {S_CENTAUR_ATTACK1, {SPR_CENT, 7, 5, A_FaceTarget, S_CENTAUR_ATTACK1 + 1, 0, 0}},
    {S_CENTAUR_ATTACK1 + 1, {SPR_CENT, 8, 4, A_FaceTarget, S_CENTAUR_ATTACK1 + 2, 0, 0}},
    {S_CENTAUR_ATTACK1 + 2, {SPR_CENT, 9, 7, A_CentaurSwordBlow, S_CENTAUR_CHASE1, 0, 0}},
    {S_SLAUGHTAUR_MISSILE1, {SPR_CENT, 4, 10, A_FaceTarget, S_SLAUGHTAUR_MISSILE1 + 1, 0, 0}},
    {S_SLAUGHTAUR_MISSILE1 + 1, {SPR_CENT, 5, 8, A_SlaughtaurFireball, S_SLAUGHTAUR_MISSILE1 + 2, 0, 0}},
    {S_SLAUGHTAUR_MISSILE1 + 2, {SPR_CENT, 6, 10, A_FaceTarget, S_SLAUGHTAUR_MISSILE1 + 3, 0, 0}},
    {S_SLAUGHTAUR_MISSILE1 + 3, {SPR_CENT, 7, 8, A_SlaughtaurFireball, S_CENTAUR_CHASE1, 0, 0}},
    {S_CENTAUR_DEATH1, {SPR_CENT, 10, 4, nullptr, S_CENTAUR_DEATH1 + 1, 0, 0}},
    {S_CENTAUR_DEATH1 + 1, {SPR_CENT, 11, 4, A_Scream, S_CENTAUR_DEATH1 + 2, 0, 0}},
    {S_CENTAUR_DEATH1 + 2, {SPR_CENT, 12, 4, nullptr, S_CENTAUR_DEATH1 + 3, 0, 0}},
    {S_CENTAUR_DEATH1 + 3, {SPR_CENT, 13, 4, nullptr, S_CENTAUR_DEATH1 + 4, 0, 0}},
    {S_CENTAUR_DEATH1 + 4, {SPR_CENT, 14, 4, A_ClearSolid, S_CENTAUR_DEATH1 + 5, 0, 0}},
    {S_CENTAUR_DEATH1 + 5, {SPR_CENT, 15, 4, nullptr, S_CENTAUR_DEATH1 + 6, 0, 0}},
    {S_CENTAUR_DEATH1 + 6, {SPR_CENT, 16, 4, nullptr, S_CENTAUR_DEATH1 + 7, 0, 0}},
    {S_CENTAUR_DEATH1 + 7, {SPR_CENT, 17, 4, A_AddCorpseToQueue, S_CENTAUR_DEATH1 + 8, 0, 0}},
    {S_CENTAUR_DEATH1 + 8, {SPR_CENT, 18, 4, nullptr, S_CENTAUR_DEATH1 + 9, 0, 0}},
    {S_CENTAUR_DEATH1 + 9, {SPR_CENT, 19, -1, nullptr, S_CENTAUR_DEATH1 + 9, 0, 0}},
    {S_CENTAUR_XDEATH1, {SPR_CENT, 10, 4, nullptr, S_CENTAUR_XDEATH1 + 1, 0, 0}},
    {S_CENTAUR_XDEATH1 + 1, {SPR_CENT, 11, 4, A_ClearSolid, S_CENTAUR_XDEATH1 + 2, 0, 0}},
    {S_CENTAUR_XDEATH1 + 2, {SPR_CENT, 12, 4, A_CentaurDropGear, S_CENTAUR_XDEATH1 + 3, 0, 0}},
    {S_CENTAUR_XDEATH1 + 3, {SPR_CENT, 13, 3, A_Scream, S_CENTAUR_XDEATH1 + 4, 0, 0}},
    {S_CENTAUR_XDEATH1 + 4, {SPR_CENT, 14, 4, A_AddCorpseToQueue, S_CENTAUR_XDEATH1 + 5, 0, 0}},
    {S_CENTAUR_XDEATH1 + 5, {SPR_CENT, 15, 3, nullptr, S_CENTAUR_XDEATH1 + 6, 0, 0}},
    {S_CENTAUR_XDEATH1 + 6, {SPR_CENT, 16, 4, nullptr, S_CENTAUR_XDEATH1 + 7, 0, 0}},
    {S_CENTAUR_XDEATH1 + 7, {SPR_CENT, 17, 3, nullptr, S_CENTAUR_XDEATH1 + 8, 0, 0}},
    {S_CENTAUR_XDEATH1 + 8, {SPR_CENT, 18, 4, nullptr, S_CENTAUR_XDEATH1 + 9, 0, 0}},
    {S_CENTAUR_XDEATH1 + 9, {SPR_CENT, 19, 3, nullptr, S_CENTAUR_XDEATH1 + 10, 0, 0}},
    {S_CENTAUR_XDEATH1 + 10, {SPR_CENT, 20, -1, nullptr, S_CENTAUR_XDEATH1 + 10, 0, 0}},
    // The shield and sword a centaur drops: they fall until they land.
    {S_CENTAUR_SHIELD1, {SPR_CTDP, 0, 3, A_GearCheckFloor, S_CENTAUR_SHIELD1 + 1, 0, 0}},
    {S_CENTAUR_SHIELD1 + 1, {SPR_CTDP, 1, 3, A_GearCheckFloor, S_CENTAUR_SHIELD1 + 2, 0, 0}},
    {S_CENTAUR_SHIELD1 + 2, {SPR_CTDP, 2, 3, A_GearCheckFloor, S_CENTAUR_SHIELD1 + 3, 0, 0}},
    {S_CENTAUR_SHIELD1 + 3, {SPR_CTDP, 3, 3, A_GearCheckFloor, S_CENTAUR_SHIELD1 + 4, 0, 0}},
    {S_CENTAUR_SHIELD1 + 4, {SPR_CTDP, 4, 3, A_GearCheckFloor, S_CENTAUR_SHIELD1 + 5, 0, 0}},
    {S_CENTAUR_SHIELD1 + 5, {SPR_CTDP, 5, 3, A_GearCheckFloor, S_CENTAUR_SHIELD1 + 2, 0, 0}},
    {S_CENTAUR_SHIELD_DEATH1, {SPR_CTDP, 6, 4, nullptr, S_CENTAUR_SHIELD_DEATH1 + 1, 0, 0}},
    {S_CENTAUR_SHIELD_DEATH1 + 1, {SPR_CTDP, 7, 4, A_AddCorpseToQueue, S_CENTAUR_SHIELD_DEATH1 + 2, 0, 0}},
    {S_CENTAUR_SHIELD_DEATH1 + 2, {SPR_CTDP, 8, 4, nullptr, S_CENTAUR_SHIELD_DEATH1 + 3, 0, 0}},
    {S_CENTAUR_SHIELD_DEATH1 + 3, {SPR_CTDP, 9, -1, nullptr, S_CENTAUR_SHIELD_DEATH1 + 3, 0, 0}},
    {S_CENTAUR_SWORD1, {SPR_CTDP, 10, 3, A_GearCheckFloor, S_CENTAUR_SWORD1 + 1, 0, 0}},
    {S_CENTAUR_SWORD1 + 1, {SPR_CTDP, 11, 3, A_GearCheckFloor, S_CENTAUR_SWORD1 + 2, 0, 0}},
    {S_CENTAUR_SWORD1 + 2, {SPR_CTDP, 12, 3, A_GearCheckFloor, S_CENTAUR_SWORD1 + 3, 0, 0}},
    {S_CENTAUR_SWORD1 + 3, {SPR_CTDP, 13, 3, A_GearCheckFloor, S_CENTAUR_SWORD1 + 4, 0, 0}},
    {S_CENTAUR_SWORD1 + 4, {SPR_CTDP, 14, 3, A_GearCheckFloor, S_CENTAUR_SWORD1 + 5, 0, 0}},
    {S_CENTAUR_SWORD1 + 5, {SPR_CTDP, 15, 3, A_GearCheckFloor, S_CENTAUR_SWORD1 + 6, 0, 0}},
    {S_CENTAUR_SWORD1 + 6, {SPR_CTDP, 16, 3, A_GearCheckFloor, S_CENTAUR_SWORD1 + 2, 0, 0}},
    {S_CENTAUR_SWORD_DEATH1, {SPR_CTDP, 17, 4, nullptr, S_CENTAUR_SWORD_DEATH1 + 1, 0, 0}},
    {S_CENTAUR_SWORD_DEATH1 + 1, {SPR_CTDP, 18, 4, A_AddCorpseToQueue, S_CENTAUR_SWORD_DEATH1 + 2, 0, 0}},
    {S_CENTAUR_SWORD_DEATH1 + 2, {SPR_CTDP, 19, -1, nullptr, S_CENTAUR_SWORD_DEATH1 + 2, 0, 0}},
    // The green chaos serpent.
    {S_SERPENT_CHASE1, {SPR_DEMN, 0, 4, A_Chase, S_SERPENT_CHASE1 + 1, 0, 0}},
    {S_SERPENT_CHASE1 + 1, {SPR_DEMN, 1, 4, A_Chase, S_SERPENT_CHASE1 + 2, 0, 0}},
    {S_SERPENT_CHASE1 + 2, {SPR_DEMN, 2, 4, A_Chase, S_SERPENT_CHASE1 + 3, 0, 0}},
    {S_SERPENT_CHASE1 + 3, {SPR_DEMN, 3, 4, A_Chase, S_SERPENT_CHASE1, 0, 0}},
    {S_SERPENT_PAIN1, {SPR_DEMN, 4, 4, nullptr, S_SERPENT_PAIN1 + 1, 0, 0}},
    {S_SERPENT_PAIN1 + 1, {SPR_DEMN, 5, 4, A_Pain, S_SERPENT_CHASE1, 0, 0}},
    {S_SERPENT_ATTACK1, {SPR_DEMN, 5, 6, A_FaceTarget, S_SERPENT_ATTACK1 + 1, 0, 0}},
    {S_SERPENT_ATTACK1 + 1, {SPR_DEMN, 6, 8, A_FaceTarget, S_SERPENT_ATTACK1 + 2, 0, 0}},
    {S_SERPENT_ATTACK1 + 2, {SPR_DEMN, 7, 6, A_EttinMaceBlow, S_SERPENT_CHASE1, 0, 0}},
    {S_SERPENT_MISSILE1, {SPR_DEMN, 5, 5, A_FaceTarget, S_SERPENT_MISSILE1 + 1, 0, 0}},
    {S_SERPENT_MISSILE1 + 1, {SPR_DEMN, 6, 6, A_FaceTarget, S_SERPENT_MISSILE1 + 2, 0, 0}},
    {S_SERPENT_MISSILE1 + 2, {SPR_DEMN, 7, 5, A_ChaosSerpentFireball, S_SERPENT_CHASE1, 0, 0}},
    {S_SERPENT_DEATH1, {SPR_DEMN, 8, 6, nullptr, S_SERPENT_DEATH1 + 1, 0, 0}},
    {S_SERPENT_DEATH1 + 1, {SPR_DEMN, 9, 6, nullptr, S_SERPENT_DEATH1 + 2, 0, 0}},
    {S_SERPENT_DEATH1 + 2, {SPR_DEMN, 10, 6, A_Scream, S_SERPENT_DEATH1 + 3, 0, 0}},
    {S_SERPENT_DEATH1 + 3, {SPR_DEMN, 11, 6, A_ClearSolid, S_SERPENT_DEATH1 + 4, 0, 0}},
    {S_SERPENT_DEATH1 + 4, {SPR_DEMN, 12, 6, A_AddCorpseToQueue, S_SERPENT_DEATH1 + 5, 0, 0}},
    {S_SERPENT_DEATH1 + 5, {SPR_DEMN, 13, 6, nullptr, S_SERPENT_DEATH1 + 6, 0, 0}},
    {S_SERPENT_DEATH1 + 6, {SPR_DEMN, 14, 6, nullptr, S_SERPENT_DEATH1 + 7, 0, 0}},
    {S_SERPENT_DEATH1 + 7, {SPR_DEMN, 15, 6, nullptr, S_SERPENT_DEATH1 + 8, 0, 0}},
    {S_SERPENT_DEATH1 + 8, {SPR_DEMN, 16, -1, nullptr, S_SERPENT_DEATH1 + 8, 0, 0}},
    // The brown chaos serpent.
    {S_SERPENT2_CHASE1, {SPR_DEM2, 0, 4, A_Chase, S_SERPENT2_CHASE1 + 1, 0, 0}},
    {S_SERPENT2_CHASE1 + 1, {SPR_DEM2, 1, 4, A_Chase, S_SERPENT2_CHASE1 + 2, 0, 0}},
    {S_SERPENT2_CHASE1 + 2, {SPR_DEM2, 2, 4, A_Chase, S_SERPENT2_CHASE1 + 3, 0, 0}},
    {S_SERPENT2_CHASE1 + 3, {SPR_DEM2, 3, 4, A_Chase, S_SERPENT2_CHASE1, 0, 0}},
    {S_SERPENT2_PAIN1, {SPR_DEM2, 4, 4, nullptr, S_SERPENT2_PAIN1 + 1, 0, 0}},
    {S_SERPENT2_PAIN1 + 1, {SPR_DEM2, 5, 4, A_Pain, S_SERPENT2_CHASE1, 0, 0}},
    {S_SERPENT2_ATTACK1, {SPR_DEM2, 5, 6, A_FaceTarget, S_SERPENT2_ATTACK1 + 1, 0, 0}},
    {S_SERPENT2_ATTACK1 + 1, {SPR_DEM2, 6, 8, A_FaceTarget, S_SERPENT2_ATTACK1 + 2, 0, 0}},
    {S_SERPENT2_ATTACK1 + 2, {SPR_DEM2, 7, 6, A_EttinMaceBlow, S_SERPENT2_CHASE1, 0, 0}},
    {S_SERPENT2_MISSILE1, {SPR_DEM2, 5, 5, A_FaceTarget, S_SERPENT2_MISSILE1 + 1, 0, 0}},
    {S_SERPENT2_MISSILE1 + 1, {SPR_DEM2, 6, 6, A_FaceTarget, S_SERPENT2_MISSILE1 + 2, 0, 0}},
    {S_SERPENT2_MISSILE1 + 2, {SPR_DEM2, 7, 5, A_ChaosSerpentFireball, S_SERPENT2_CHASE1, 0, 0}},
    {S_SERPENT2_DEATH1, {SPR_DEM2, 8, 6, nullptr, S_SERPENT2_DEATH1 + 1, 0, 0}},
    {S_SERPENT2_DEATH1 + 1, {SPR_DEM2, 9, 6, nullptr, S_SERPENT2_DEATH1 + 2, 0, 0}},
    {S_SERPENT2_DEATH1 + 2, {SPR_DEM2, 10, 6, A_Scream, S_SERPENT2_DEATH1 + 3, 0, 0}},
    {S_SERPENT2_DEATH1 + 3, {SPR_DEM2, 11, 6, A_ClearSolid, S_SERPENT2_DEATH1 + 4, 0, 0}},
    {S_SERPENT2_DEATH1 + 4, {SPR_DEM2, 12, 6, A_AddCorpseToQueue, S_SERPENT2_DEATH1 + 5, 0, 0}},
    {S_SERPENT2_DEATH1 + 5, {SPR_DEM2, 13, 6, nullptr, S_SERPENT2_DEATH1 + 6, 0, 0}},
    {S_SERPENT2_DEATH1 + 6, {SPR_DEM2, 14, 6, nullptr, S_SERPENT2_DEATH1 + 7, 0, 0}},
    {S_SERPENT2_DEATH1 + 7, {SPR_DEM2, 15, 6, nullptr, S_SERPENT2_DEATH1 + 8, 0, 0}},
    {S_SERPENT2_DEATH1 + 8, {SPR_DEM2, 16, -1, nullptr, S_SERPENT2_DEATH1 + 8, 0, 0}},
    // Reivers; the buried one rises out of the floor when it wakes.
    {S_REIVER_SPAWN1, {SPR_WRTH, 0, 10, nullptr, S_REIVER_SPAWN1 + 1, 0, 0}},
    {S_REIVER_SPAWN1 + 1, {SPR_WRTH, 1, 5, A_ReiverInit, S_REIVER_SPAWN1 + 2, 0, 0}},
    {S_REIVER_SPAWN1 + 2, {SPR_WRTH, 2, 15, A_ReiverLook, S_REIVER_SPAWN1 + 3, 0, 0}},
    {S_REIVER_SPAWN1 + 3, {SPR_WRTH, 3, 15, A_ReiverLook, S_REIVER_SPAWN1 + 2, 0, 0}},
    {S_REIVER_CHASE1, {SPR_WRTH, 0, 4, A_ReiverChase, S_REIVER_CHASE1 + 1, 0, 0}},
    {S_REIVER_CHASE1 + 1, {SPR_WRTH, 1, 4, A_ReiverChase, S_REIVER_CHASE1 + 2, 0, 0}},
    {S_REIVER_CHASE1 + 2, {SPR_WRTH, 2, 4, A_ReiverChase, S_REIVER_CHASE1 + 3, 0, 0}},
    {S_REIVER_CHASE1 + 3, {SPR_WRTH, 3, 4, A_ReiverChase, S_REIVER_CHASE1, 0, 0}},
    {S_REIVER_PAIN1, {SPR_WRTH, 4, 2, nullptr, S_REIVER_PAIN1 + 1, 0, 0}},
    {S_REIVER_PAIN1 + 1, {SPR_WRTH, 5, 6, A_Pain, S_REIVER_CHASE1, 0, 0}},
    {S_REIVER_ATTACK1, {SPR_WRTH, 6, 6, A_FaceTarget, S_REIVER_ATTACK1 + 1, 0, 0}},
    {S_REIVER_ATTACK1 + 1, {SPR_WRTH, 7, 6, A_ReiverDrops, S_REIVER_ATTACK1 + 2, 0, 0}},
    {S_REIVER_ATTACK1 + 2, {SPR_WRTH, 8, 6, A_ReiverDrain, S_REIVER_CHASE1, 0, 0}},
    {S_REIVER_MISSILE1, {SPR_WRTH, 9, 6, A_FaceTarget, S_REIVER_MISSILE1 + 1, 0, 0}},
    {S_REIVER_MISSILE1 + 1, {SPR_WRTH, 10, 6, nullptr, S_REIVER_MISSILE1 + 2, 0, 0}},
    {S_REIVER_MISSILE1 + 2, {SPR_WRTH, 11, 6, A_ReiverFireball, S_REIVER_CHASE1, 0, 0}},
    {S_REIVER_DEATH1, {SPR_WRTH, 12, 4, nullptr, S_REIVER_DEATH1 + 1, 0, 0}},
    {S_REIVER_DEATH1 + 1, {SPR_WRTH, 13, 4, A_Scream, S_REIVER_DEATH1 + 2, 0, 0}},
    {S_REIVER_DEATH1 + 2, {SPR_WRTH, 14, 4, nullptr, S_REIVER_DEATH1 + 3, 0, 0}},
    {S_REIVER_DEATH1 + 3, {SPR_WRTH, 15, 4, nullptr, S_REIVER_DEATH1 + 4, 0, 0}},
    {S_REIVER_DEATH1 + 4, {SPR_WRTH, 16, 4, A_ClearSolid, S_REIVER_DEATH1 + 5, 0, 0}},
    {S_REIVER_DEATH1 + 5, {SPR_WRTH, 17, 4, A_AddCorpseToQueue, S_REIVER_DEATH1 + 6, 0, 0}},
    {S_REIVER_DEATH1 + 6, {SPR_WRTH, 18, 4, nullptr, S_REIVER_DEATH1 + 7, 0, 0}},
    {S_REIVER_DEATH1 + 7, {SPR_WRTH, 19, 5, nullptr, S_REIVER_DEATH1 + 8, 0, 0}},
    {S_REIVER_DEATH1 + 8, {SPR_WRTH, 20, 5, nullptr, S_REIVER_DEATH1 + 9, 0, 0}},
    {S_REIVER_DEATH1 + 9, {SPR_WRTH, 21, -1, nullptr, S_REIVER_DEATH1 + 9, 0, 0}},
    {S_REIVER_XDEATH1, {SPR_WRTH, 12, 5, nullptr, S_REIVER_XDEATH1 + 1, 0, 0}},
    {S_REIVER_XDEATH1 + 1, {SPR_WRTH, 13, 5, A_Scream, S_REIVER_XDEATH1 + 2, 0, 0}},
    {S_REIVER_XDEATH1 + 2, {SPR_WRTH, 14, 5, nullptr, S_REIVER_XDEATH1 + 3, 0, 0}},
    {S_REIVER_XDEATH1 + 3, {SPR_WRTH, 15, 5, nullptr, S_REIVER_XDEATH1 + 4, 0, 0}},
    {S_REIVER_XDEATH1 + 4, {SPR_WRTH, 16, 5, A_ClearSolid, S_REIVER_XDEATH1 + 5, 0, 0}},
    {S_REIVER_XDEATH1 + 5, {SPR_WRTH, 17, 5, A_AddCorpseToQueue, S_REIVER_XDEATH1 + 6, 0, 0}},
    {S_REIVER_XDEATH1 + 6, {SPR_WRTH, 18, 5, nullptr, S_REIVER_XDEATH1 + 7, 0, 0}},
    {S_REIVER_XDEATH1 + 7, {SPR_WRTH, 19, -1, nullptr, S_REIVER_XDEATH1 + 7, 0, 0}},
    {S_REIVER_RISE1, {SPR_WRTH, 0, 2, A_ReiverEmerge, S_REIVER_RISE1 + 1, 0, 0}},
    {S_REIVER_RISE1 + 1, {SPR_WRTH, 1, 2, A_ReiverRise, S_REIVER_RISE1 + 2, 0, 0}},
    {S_REIVER_RISE1 + 2, {SPR_WRTH, 2, 2, A_FaceTarget, S_REIVER_RISE1 + 3, 0, 0}},
    {S_REIVER_RISE1 + 3, {SPR_WRTH, 3, 2, A_ReiverRise, S_REIVER_RISE1 + 4, 0, 0}},
    {S_REIVER_RISE1 + 4, {SPR_WRTH, 4, 2, A_ReiverRise, S_REIVER_RISE1 + 1, 0, 0}},
    // A dead player's bloody skull: it bounces until it lands, then waits
    // for the player's rebirth.
    {S_BLOODYSKULL1 + 0, {SPR_BSKL, 0, 5, A_CheckSkullFloor, S_BLOODYSKULL1 + 1, 0, 0}},
    {S_BLOODYSKULL1 + 1, {SPR_BSKL, 1, 5, A_CheckSkullFloor, S_BLOODYSKULL1 + 2, 0, 0}},
    {S_BLOODYSKULL1 + 2, {SPR_BSKL, 2, 5, A_CheckSkullFloor, S_BLOODYSKULL1 + 3, 0, 0}},
    {S_BLOODYSKULL1 + 3, {SPR_BSKL, 3, 5, A_CheckSkullFloor, S_BLOODYSKULL1 + 4, 0, 0}},
    {S_BLOODYSKULL1 + 4, {SPR_BSKL, 4, 5, A_CheckSkullFloor, S_BLOODYSKULL1 + 5, 0, 0}},
    {S_BLOODYSKULL1 + 5, {SPR_BSKL, 5, 5, A_CheckSkullFloor, S_BLOODYSKULL1 + 6, 0, 0}},
    {S_BLOODYSKULL1 + 6, {SPR_BSKL, 6, 5, A_CheckSkullFloor, S_BLOODYSKULL1 + 0, 0, 0}},
    {S_BLOODYSKULL_LANDED, {SPR_BSKL, 7, 16, A_CheckSkullDone, S_BLOODYSKULL_LANDED, 0, 0}},
    {S_BLOODYSKULL_LANDED + 1, {SPR_BSKL, 7, 1050, nullptr, 0, 0, 0}},
    // Ice chunks melt by their floor; the head a player's view rides waits
    // for the rebirth.
    {S_ICECHUNK1, {SPR_ICEC, 0, 10, nullptr, S_ICECHUNK1 + 1, 0, 0}},
    {S_ICECHUNK1 + 1, {SPR_ICEC, 1, 10, A_IceChunkDelay, S_ICECHUNK1 + 2, 0, 0}},
    {S_ICECHUNK1 + 2, {SPR_ICEC, 2, 10, A_IceChunkDelay, S_ICECHUNK1 + 3, 0, 0}},
    {S_ICECHUNK1 + 3, {SPR_ICEC, 3, 10, A_IceChunkDelay, 0, 0, 0}},
    {S_ICECHUNK_HEAD, {SPR_ICEC, 1, 10, A_IceHeadCheckDone, S_ICECHUNK_HEAD, 0, 0}},
    {S_ICECHUNK_HEAD + 1, {SPR_ICEC, 1, 1050, nullptr, 0, 0, 0}},
    {S_BURNT_BODY_GONE, {SPR_TNT1, 0, 8, nullptr, 0, 0, 0}},
#include "item_states.inc"
#include "creature_states2.inc"
#include "world_object_states.inc"
#include "world_hazard_states.inc"
#include "boss_states.inc"
};

// Pairs a thing type with its complete row, as StateRow does for states. The initialisers are
// positional and nearly all of them are integers, so a field added to the middle of MobjInfo would
// shift the later columns here and in the included lists, often without a compiler error.
struct ThingRow
{
    // Index into mobjinfo, given either by an MT_ name or as a bare number such as 283. It is
    // unrelated to the editor number, the first value inside the row: type 350 is the ettin, which
    // maps place as 10030.
    int32_t type;
    // Type 350 reads as follows: editor number 10030, spawn in state 5 with 175 health, chase from
    // S_ETTIN_CHASE1, pain chance 60, melee from S_ETTIN_ATTACK1, then zeros for missile and
    // crash. A zero in a state column is the null state and means that the thing has no such
    // behaviour; the centaur (283) and the slaughtaur (284) share their chase and melee states,
    // but only the second has a missile state.
    MobjInfo row;
};

// Shared by the three class rows and the pig player, so a change here reaches the morphed player
// as well. Unlike the creature words below it carries MF_PICKUP and leaves out MF_COUNTKILL, which
// keeps players out of the kill count.
constexpr int32_t PLAYER_FLAGS = int32_t(MF_SOLID | MF_SHOOTABLE | MF_DROPOFF | MF_PICKUP | MF_NOTDMATCH);
// Wind, wall sliding and wall pushing are what set players apart from WALKER_FLAGS2, which in turn
// has MF2_MONSTERCROSS where this word has none. The pig player keeps the full set, while the pig
// that a monster becomes uses PIG_FLAGS2.
constexpr int32_t PLAYER_FLAGS2 =
    int32_t(MF2_WINDTHRUST | MF2_FLOORCLIP | MF2_WALLSLIDE | MF2_PASSMOBJ | MF2_TELESTOMP | MF2_PUSHWALL);
// Serves both centaurs, both serpents, the ettin and the monster pig. MF_DROPOFF is absent here,
// though players, missiles and dropped gear have it, so adding it would change how all these
// walkers treat ledges at once.
constexpr int32_t WALKER_FLAGS = int32_t(MF_SOLID | MF_SHOOTABLE | MF_COUNTKILL);
// The walker's word plus MF_FLOAT and MF_NOGRAVITY. The two belong together: a floating creature
// that was still subject to gravity would be pulled to the floor while it tried to hold its
// height. The unburied reiver (303) uses this word.
constexpr int32_t FLYER_FLAGS = int32_t(MF_SOLID | MF_SHOOTABLE | MF_COUNTKILL | MF_FLOAT | MF_NOGRAVITY);
// Differs from the flyers' word only by MF2_FLOORCLIP, which matters to things that stand on the
// floor.
constexpr int32_t WALKER_FLAGS2 = int32_t(MF2_FLOORCLIP | MF2_PASSMOBJ | MF2_MONSTERCROSS | MF2_TELESTOMP);
constexpr int32_t FLYER_FLAGS2 = int32_t(MF2_PASSMOBJ | MF2_MONSTERCROSS | MF2_TELESTOMP);
// Compare ROCK_FLAGS and FALLING_FLAGS further down: they have the same bits without MF_NOGRAVITY.
// That one bit separates a shot that flies level from something that arcs down and ends its flight
// on the floor.
constexpr int32_t MISSILE_FLAGS = int32_t(MF_NOBLOCKMAP | MF_NOGRAVITY | MF_DROPOFF | MF_MISSILE);
constexpr int32_t MISSILE_FLAGS2 = int32_t(MF2_IMPACT | MF2_NOTELEPORT);
// No gravity, so a puff stays at the height where it appeared. Blood has MF_DROPOFF in place of
// MF_NOGRAVITY and therefore falls.
constexpr int32_t PUFF_FLAGS = int32_t(MF_NOBLOCKMAP | MF_NOGRAVITY);
constexpr int32_t PUFF_FLAGS2 = 0;
constexpr int32_t BLOOD_FLAGS = int32_t(MF_NOBLOCKMAP | MF_DROPOFF);
constexpr int32_t BLOOD_FLAGS2 = int32_t(MF2_CANNOTPUSH);
// Holds the same bits as BLOOD_FLAGS and DIRT_FLAGS, but under its own name, so one kind can
// change without the others. The bloody skull and the ice head use it and write their second flag
// word directly in their rows, because only the ice head adds MF2_FLOORCLIP.
constexpr int32_t CHUNK_FLAGS = int32_t(MF_NOBLOCKMAP | MF_DROPOFF);
// A buried reiver can be neither seen nor hit until it rises.
constexpr int32_t BURIED_FLAGS = int32_t(MF_COUNTKILL | MF_FLOAT | MF_NOGRAVITY | MF_DROPOFF);
// The flyers' second word plus MF2_FLOORCLIP and the two bits that hide the reiver and shield it
// from hits; the first word does its part by leaving out MF_SOLID and MF_SHOOTABLE. The see state
// of type 302 is S_REIVER_RISE1, whose steps 1 to 4 repeat every 8 tics without a way out in the
// table, so the end of the rise has to come from an action.
constexpr int32_t BURIED_FLAGS2 = int32_t(MF2_PASSMOBJ | MF2_MONSTERCROSS | MF2_TELESTOMP | MF2_FLOORCLIP | MF2_NODRAW |
                                          MF2_NONSHOOTABLE);
// Dropped gear: a corpse that falls lightly.
constexpr int32_t GEAR_FLAGS = int32_t(MF_DROPOFF | MF_CORPSE);
// Used by the centaur's shield and sword and by the ettin's mace. Their falling frames loop by
// themselves and call A_GearCheckFloor in every step, while the lying frames sit in the death
// column, so the table alone does not take the gear from falling to lying.
constexpr int32_t GEAR_FLAGS2 = int32_t(MF2_LOWGRAVITY | MF2_NOTELEPORT | MF2_FLOORCLIP);
// A stalker swims hidden and unhurt on the floor picture it started on.
constexpr int32_t STALKER_FLAGS = int32_t(MF_SOLID | MF_COUNTKILL | MF_NOBLOOD);
// Shares the hiding and shielding bits with the buried reiver, but the first word keeps MF_SOLID,
// so a submerged stalker still blocks movement where a buried reiver does not. MF2_KEEPFLOORPIC is
// what ties it to its kind of floor.
constexpr int32_t STALKER_FLAGS2 = int32_t(MF2_PASSMOBJ | MF2_NODRAW | MF2_KEEPFLOORPIC | MF2_NONSHOOTABLE);
// An afrit's rocks fly as missiles that harm nothing.
constexpr int32_t ROCK_FLAGS = int32_t(MF_NOBLOCKMAP | MF_DROPOFF | MF_MISSILE);
// The walkers' second word plus MF2_WINDTHRUST, so wind that leaves other walkers alone pushes a
// morphed monster. The pig pairs it with WALKER_FLAGS and so still carries MF_COUNTKILL.
constexpr int32_t PIG_FLAGS2 = int32_t(MF2_WINDTHRUST | MF2_FLOORCLIP | MF2_PASSMOBJ | MF2_MONSTERCROSS | MF2_TELESTOMP);
// Equal to ARTIFACT_FLAGS. KEY_FLAGS and PUZZLE_FLAGS add MF_NOTDMATCH to the same pickup bit,
// which keeps the things that open the way through a level out of deathmatch.
constexpr int32_t ITEM_FLAGS = int32_t(MF_SPECIAL);
constexpr int32_t ITEM_FLAGS2 = int32_t(MF2_FLOATBOB);
constexpr int32_t ARTIFACT_FLAGS = int32_t(MF_SPECIAL);
constexpr int32_t KEY_FLAGS = int32_t(MF_SPECIAL | MF_NOTDMATCH);
// What breaks when hit, and the pieces it breaks into: they fly, land and
// lie (their landing is their death).
constexpr int32_t BREAKABLE_FLAGS = int32_t(MF_SOLID | MF_SHOOTABLE | MF_NOBLOOD | MF_DROPOFF);
constexpr int32_t BREAKABLE_FLAGS2 = int32_t(MF2_PUSHABLE | MF2_TELESTOMP | MF2_PASSMOBJ);
// The bits of dropped gear plus MF_NOBLOCKMAP, which keeps a burst of many small pieces out of the
// block lists that collision checks go through. The pieces also lack the gear's MF2_LOWGRAVITY, so
// they come down at full weight.
constexpr int32_t PIECE_FLAGS = int32_t(MF_NOBLOCKMAP | MF_DROPOFF | MF_CORPSE);
constexpr int32_t PIECE_FLAGS2 = int32_t(MF2_NOTELEPORT);
// Fog drifts through everything, seen through.
constexpr int32_t FOG_FLAGS = int32_t(MF_NOBLOCKMAP | MF_NOGRAVITY | MF_NOCLIP | MF_FLOAT | MF_SHADOW);
// Corpses hang from the ceiling. Blood drops and leaves fall as missiles,
// so that meeting the floor ends their flight; leaves fall lightly.
constexpr int32_t HANGING_FLAGS = int32_t(MF_SOLID | MF_SPAWNCEILING | MF_NOGRAVITY);
// MF_MISSILE is here for its ending and not for harm: a missile that meets the floor goes to its
// death state, which is where a drop's splash belongs. The bits equal ROCK_FLAGS; only the second
// word, such as LEAF_FLAGS2, makes a fall slow.
constexpr int32_t FALLING_FLAGS = int32_t(MF_NOBLOCKMAP | MF_MISSILE | MF_DROPOFF);
constexpr int32_t LEAF_FLAGS2 = int32_t(MF2_LOWGRAVITY | MF2_NOTELEPORT);
// A poison cloud hangs seen through; it comes out passing through
// everything and is made solid to walls once it is out.
constexpr int32_t CLOUD_FLAGS = int32_t(MF_NOBLOCKMAP | MF_NOGRAVITY | MF_DROPOFF | MF_NOCLIP | MF_SHADOW);
// The banishment trail's rings drift through everything, seen through.
constexpr int32_t TRAIL_FLAGS = int32_t(MF_NOBLOCKMAP | MF_NOGRAVITY | MF_DROPOFF | MF_NOCLIP | MF_ALTSHADOW);
constexpr int32_t PUZZLE_FLAGS = int32_t(MF_SPECIAL | MF_NOTDMATCH);
// Dirt thrown up by what rises from the ground; trees and shrubs stand
// solid and can be hit (only fire destroys them).
constexpr int32_t DIRT_FLAGS = int32_t(MF_NOBLOCKMAP | MF_DROPOFF);
// The first word of breakable things without MF_DROPOFF. MF_SHOOTABLE has to stay even though
// ordinary hits do not destroy a tree, since damage by fire must be able to reach it too.
constexpr int32_t TREE_FLAGS = int32_t(MF_SOLID | MF_SHOOTABLE | MF_NOBLOOD);
// Map spots are marks, never touched: outside the sector and block lists.
constexpr int32_t SPOT_FLAGS = int32_t(MF_NOSECTOR | MF_NOBLOCKMAP | MF_NOGRAVITY);
// A map spot without MF_NOGRAVITY, so this kind sinks to the floor while the plain spot stays at
// the height where it was placed.
constexpr int32_t GRAVITY_SPOT_FLAGS = int32_t(MF_NOSECTOR | MF_NOBLOCKMAP);

// One row a line: editor number, spawn state, spawn health, see state, see
// sound, reaction time, attack sound, pain state, pain chance, pain sound,
// melee, missile, crash, death, extreme-death state, death sound, speed,
// radius, height, mass, damage, active sound, flags, flags2.
const ThingRow authored_things[] = {
    {MT_PLAYER_FIGHTER, {-1, S_FPLAY, 100, 0, 0, 0, 0, 0, 255, 0, 0, 0, 0, 3404, 3411, 0, 0, 16 * U, 64 * U, 100, 0, 0, PLAYER_FLAGS, PLAYER_FLAGS2}},
    {MT_PLAYER_CLERIC, {-1, S_CPLAY, 100, 0, 0, 0, 0, 0, 255, 0, 0, 0, 0, 3420, 3427, 0, 0, 16 * U, 64 * U, 100, 0, 0, PLAYER_FLAGS, PLAYER_FLAGS2}},
    {MT_PLAYER_MAGE, {-1, S_MPLAY, 100, 0, 0, 0, 0, 0, 255, 0, 0, 0, 0, 3436, 3443, 0, 0, 16 * U, 64 * U, 100, 0, 0, PLAYER_FLAGS, PLAYER_FLAGS2}},
    {MT_PIGPLAYER, {-1, S_PIGPLAY, 1, 0, 0, 0, 0, 0, 255, 0, 0, 0, 0, 3452, 0, 0, 0, 16 * U, 24 * U, 60, 0, 0, PLAYER_FLAGS, PLAYER_FLAGS2}},
    {283, {107, S_CENTAUR_LOOK1, 200, S_CENTAUR_CHASE1, sfx_CentaurSight, 8, sfx_CentaurAttack, S_CENTAUR_PAIN1, 135, sfx_CentaurPain, S_CENTAUR_ATTACK1, 0, 0, S_CENTAUR_DEATH1, S_CENTAUR_XDEATH1, sfx_CentaurDeath, 13, 20 * U, 64 * U, 120, 0, sfx_CentaurActive, WALKER_FLAGS, WALKER_FLAGS2}},
    {284, {115, S_CENTAUR_LOOK1, 250, S_CENTAUR_CHASE1, sfx_CentaurSight, 8, sfx_CentaurAttack, S_CENTAUR_PAIN1, 96, sfx_CentaurPain, S_CENTAUR_ATTACK1, S_SLAUGHTAUR_MISSILE1, 0, S_CENTAUR_DEATH1, S_CENTAUR_XDEATH1, sfx_CentaurDeath, 10, 20 * U, 64 * U, 120, 0, sfx_CentaurActive, WALKER_FLAGS, WALKER_FLAGS2}},
    {286, {-1, S_CENTAUR_SHIELD1, 1000, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0, S_CENTAUR_SHIELD_DEATH1, 0, 0, 0, 20 * U, 16 * U, 100, 0, 0, GEAR_FLAGS, GEAR_FLAGS2}},
    {287, {-1, S_CENTAUR_SWORD1, 1000, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0, S_CENTAUR_SWORD_DEATH1, 0, 0, 0, 20 * U, 16 * U, 100, 0, 0, GEAR_FLAGS, GEAR_FLAGS2}},
    {288, {31, 9, 250, S_SERPENT_CHASE1, sfx_DemonSight, 8, sfx_DemonAttack, S_SERPENT_PAIN1, 50, sfx_DemonPain, S_SERPENT_ATTACK1, S_SERPENT_MISSILE1, 0, S_SERPENT_DEATH1, 0, sfx_DemonDeath, 13, 32 * U, 64 * U, 220, 0, sfx_DemonActive, WALKER_FLAGS, WALKER_FLAGS2}},
    {295, {8080, 11, 250, S_SERPENT2_CHASE1, sfx_DemonSight, 8, sfx_DemonAttack, S_SERPENT2_PAIN1, 50, sfx_DemonPain, S_SERPENT2_ATTACK1, S_SERPENT2_MISSILE1, 0, S_SERPENT2_DEATH1, 0, sfx_DemonDeath, 13, 32 * U, 64 * U, 220, 0, sfx_DemonActive, WALKER_FLAGS, WALKER_FLAGS2}},
    {302, {10011, 13, 150, S_REIVER_RISE1, sfx_WraithSight, 8, sfx_WraithAttack, S_REIVER_PAIN1, 25, sfx_WraithPain, S_REIVER_ATTACK1, S_REIVER_MISSILE1, 0, S_REIVER_DEATH1, S_REIVER_XDEATH1, sfx_WraithDeath, 11, 20 * U, 68 * U, 75, 0, sfx_WraithActive, BURIED_FLAGS, BURIED_FLAGS2}},
    {303, {34, S_REIVER_SPAWN1, 150, S_REIVER_CHASE1, sfx_WraithSight, 8, sfx_WraithAttack, S_REIVER_PAIN1, 25, sfx_WraithPain, S_REIVER_ATTACK1, S_REIVER_MISSILE1, 0, S_REIVER_DEATH1, S_REIVER_XDEATH1, sfx_WraithDeath, 11, 20 * U, 55 * U, 75, 0, sfx_WraithActive, FLYER_FLAGS, FLYER_FLAGS2}},
    {350, {10030, 5, 175, S_ETTIN_CHASE1, sfx_EttinSight, 8, sfx_EttinAttack, S_ETTIN_PAIN, 60, sfx_EttinPain, S_ETTIN_ATTACK1, 0, 0, S_ETTIN_DEATH1, S_ETTIN_XDEATH1, sfx_EttinDeath, 13, 25 * U, 68 * U, 175, 0, sfx_EttinActive, WALKER_FLAGS, WALKER_FLAGS2}},
    {MT_BLOODYSKULL, {-1, S_BLOODYSKULL1, 1000, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4 * U, 4 * U, 100, 0, 0, CHUNK_FLAGS, int32_t(MF2_LOWGRAVITY | MF2_CANNOTPUSH)}},
    {MT_ICECHUNK_HEAD, {-1, S_ICECHUNK1, 1000, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3 * U, 4 * U, 100, 0, 0, CHUNK_FLAGS, int32_t(MF2_LOWGRAVITY | MF2_CANNOTPUSH | MF2_FLOORCLIP)}},
    {351, {-1, S_ETTIN_MACE1, 1000, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0, S_ETTIN_MACE_DEATH1, 0, 0, 0, 5 * U, 5 * U, 100, 0, 0, GEAR_FLAGS, GEAR_FLAGS2}},
    {MT_PIG, {-1, S_PIG_LOOK, 25, S_PIG_CHASE1, sfx_PigActive1, 8, 0, S_PIG_PAIN, 128, sfx_PigPain, S_PIG_ATTACK1, 0, 0, S_PIG_DEATH1, 0, sfx_PigDeath, 10, 12 * U, 22 * U, 60, 0, sfx_PigActive1, WALKER_FLAGS, PIG_FLAGS2}},
#include "weapon_things.inc"
#include "item_things.inc"
#include "creature_things2.inc"
#include "world_object_things.inc"
#include "world_hazard_things.inc"
#include "boss_things.inc"
};

// Fills both tables once, before any code can read them.
struct TableFill
{
    // Works in two passes, things and then states, each checking a row completely before copying
    // it. Both passes write straight into the global arrays, and a bad row ends the program, so
    // play does not start with a half-filled table. The taken marks are static and outlive the
    // call: a second TableFill object would find every number used and abort on its first row.
    TableFill()
    {
        // Comes before the authored rows are copied, because those bring their own editor numbers
        // and would otherwise be wiped. Without this pass an unauthored type would hold 0, and a
        // search for editor number 0 would find it.
        for (MobjInfo &row : mobjinfo)
            row.editor_number = -1;
        // Rows authored in different places must never share a number: the
        // later would silently replace the earlier.
        static bool thing_taken[NUMMOBJTYPES];
        // Things and states are numbered separately, so state 5 and thing 5 may both exist and
        // each table needs its own marks. As static arrays they begin all false without an
        // initialiser, and they take no stack space however large the tables grow.
        static bool state_taken[NUMSTATES];
        for (const ThingRow &t : authored_things)
        {
            // Has to come first, since the number is used as an index by the taken test as well as
            // by the copy. The last valid type is NUMMOBJTYPES - 1; both -1 and NUMMOBJTYPES
            // itself stop the program here.
            if (t.type < 0 || t.type >= NUMMOBJTYPES)
                OutOfRange("thing", t.type);
            // Catches a clash between a row written here and one from an included list, which
            // neither list shows when read alone. Only type numbers are compared: two rows with
            // the same editor number pass, and P_TypeOfEditorNumber then finds the lower type.
            if (thing_taken[t.type])
                Twice("thing", t.type);
            thing_taken[t.type] = true;
            // Replaces the whole row, including the -1 set above, so a thing that maps cannot
            // place must state -1 itself, as the players and the dropped gear do.
            mobjinfo[t.type] = t.row;
        }
        for (const StateRow &s : authored_states)
        {
            // The same order of tests as for things. For a row written as a first state plus an
            // offset, such as S_ETTIN_XDEATH1 + 11, the sum is what is tested, so a sequence that
            // grows past NUMSTATES is caught at its first row beyond the end.
            if (s.number < 0 || s.number >= NUMSTATES)
                OutOfRange("state", s.number);
            // Also finds sequences that run into each other: if one gains a step and its last
            // offset reaches the first number of the next, that number comes up twice and the
            // start-up stops.
            if (state_taken[s.number])
                Twice("state", s.number);
            state_taken[s.number] = true;
            // Only the row's own number has been checked. The next state inside it, and the states
            // named by thing rows, are copied as written; a reference to a number that no row
            // fills leads to the null state without a message here.
            states[s.number] = s.row;
        }
    }

    // A row past its table would be written over whatever lies beyond it.
    [[noreturn]] static void OutOfRange(const char *what, int32_t number)
    {
        // Names the table and the number, which is enough to find the row by searching the lists.
        // The line goes to stderr and ends in a newline because abort need not flush buffered
        // output, and the program's own error screens are not up yet during static initialisation.
        fprintf(stderr, "info: %s row %d lies outside its table\n", what, int(number));
        abort();
    }

    // Marked noreturn like OutOfRange, so the caller needs no branch after it: the copy that
    // follows the test is reached only with a number that is still free.
    [[noreturn]] static void Twice(const char *what, int32_t number)
    {
        fprintf(stderr, "info: %s row %d is authored twice\n", what, int(number));
        abort();
    }
};
// Its construction is what fills the tables; nothing reads the object itself. It must stay below
// authored_things and authored_states, since objects in one source file are initialised in the
// order of their definitions, and a row list that needed run-time initialisation would otherwise
// still be empty when copied.
const TableFill table_fill;

}  // namespace

// Goes through the table from type 0 upwards and returns the first match, so the lowest type wins
// if two share an editor number. Editor number 10030 gives 350, the ettin, as long as no lower row
// carries it too. The result is a type number that indexes mobjinfo.
int32_t P_TypeOfEditorNumber(int32_t editor_number)
{
    // A linear search costs up to NUMMOBJTYPES comparisons per call, which suits looking up things
    // while a level loads better than work done every tic. Since unplaceable rows hold -1, asking
    // for -1 returns the first of those rows and not a failure, so callers should pass only
    // numbers that a map can contain.
    for (int32_t i = 0; i < NUMMOBJTYPES; ++i)
        if (mobjinfo[i].editor_number == editor_number)
            return i;
    // No row carries the number. Callers must test for this before they index mobjinfo, because
    // type 0 is a valid answer and only a negative result means unknown.
    return -1;
}
