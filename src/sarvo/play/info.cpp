// The third game's thing and state tables. Only the rows authored below
// carry values; every other thing row holds editor number -1 and the null
// state, every other state is the null state, until the Parts that bring
// those things give them.
#include "sarvo/play/info.h"

#include "sarvo/play/map_object.h"
#include "sarvo/play/monster_core.h"
#include "sarvo/play/pickups.h"
#include "sarvo/play/sound_table.h"
#include "sarvo/play/weapons.h"
#include "sarvo/play/world_objects.h"

MobjInfo mobjinfo[NUMMOBJTYPES];
MobjState states[NUMSTATES];

const char *const sprite_names[NUMSPRITES] = {
    "TNT1", "PLAY", "CLER", "MAGE", "PIGY", "ETTN", "CENT", "DEMN", "DEM2", "WRTH", "SSPT", "BISH", "ICEY", "FDMN",
    "FPCH", "FAXE", "FHMR", "FSRD", "CMCE", "CSSF", "CFLM", "CHLY", "MWND", "CONE", "MLNG", "MSTF", "WPIG",
    "FHFX", "FSFX", "CFFX", "CFCF", "SPIR", "SHRD", "MLFX", "MLF2", "MSP2", "BLOD",
    "MAN1", "MAN2", "MAN3", "PTN1", "ARM1", "ARM2", "ARM3", "ARM4", "WFAX", "WFHM", "WCSS", "WCFM", "WMCS", "WMLG",
    "WFR1", "WFR2", "WFR3", "WCH1", "WCH2", "WCH3", "WMS1", "WMS2", "WMS3", "INVU", "PTN2", "SPHL", "HRAD", "SUMN",
    "TRCH", "PORK", "SOAR", "BLST", "PSBG", "TELO", "SPED", "BMAN", "BRAC", "ATLP", "ASKU", "ABGM", "AGMR", "AGMG",
    "AGG2", "AGMB", "AGB2", "ABK1", "ABK2", "ASK2", "AFWP", "ACWP", "AMWP", "AGER", "AGR2", "AGR3", "AGR4",
    "KEY1", "KEY2", "KEY3", "KEY4", "KEY5", "KEY6", "KEY7", "KEY8", "KEY9", "KEYA", "KEYB", "ACLO",
};

namespace {

constexpr int32_t U = FRACUNIT;

// Each authored state: its number and its row.
struct StateRow
{
    int32_t number;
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
    {5, {SPR_ETTN, 0, 10, nullptr, 6, 0, 0}},
    {6, {SPR_ETTN, 1, 10, nullptr, 5, 0, 0}},
    {7, {SPR_CENT, 0, 10, nullptr, 8, 0, 0}},
    {8, {SPR_CENT, 1, 10, nullptr, 7, 0, 0}},
    {9, {SPR_DEMN, 0, 10, nullptr, 10, 0, 0}},
    {10, {SPR_DEMN, 1, 10, nullptr, 9, 0, 0}},
    {11, {SPR_DEM2, 0, 10, nullptr, 12, 0, 0}},
    {12, {SPR_DEM2, 1, 10, nullptr, 11, 0, 0}},
    {13, {SPR_WRTH, 0, 10, nullptr, 14, 0, 0}},
    {14, {SPR_WRTH, 1, 10, nullptr, 13, 0, 0}},
    {15, {SPR_SSPT, 0, 10, nullptr, 16, 0, 0}},
    {16, {SPR_SSPT, 1, 10, nullptr, 15, 0, 0}},
    {17, {SPR_BISH, 0, 10, nullptr, 18, 0, 0}},
    {18, {SPR_BISH, 1, 10, nullptr, 17, 0, 0}},
    {19, {SPR_ICEY, 0, 10, nullptr, 20, 0, 0}},
    {20, {SPR_ICEY, 1, 10, nullptr, 19, 0, 0}},
    {21, {SPR_FDMN, 0x8000, 10, nullptr, 22, 0, 0}},
    {22, {SPR_FDMN, 0x8001, 10, nullptr, 21, 0, 0}},
#include "weapon_states.inc"
#include "item_states.inc"
};

struct ThingRow
{
    int32_t type;
    MobjInfo row;
};

constexpr int32_t PLAYER_FLAGS = int32_t(MF_SOLID | MF_SHOOTABLE | MF_DROPOFF | MF_PICKUP | MF_NOTDMATCH);
constexpr int32_t PLAYER_FLAGS2 =
    int32_t(MF2_WINDTHRUST | MF2_FLOORCLIP | MF2_WALLSLIDE | MF2_PASSMOBJ | MF2_TELESTOMP | MF2_PUSHWALL);
constexpr int32_t WALKER_FLAGS = int32_t(MF_SOLID | MF_SHOOTABLE | MF_COUNTKILL);
constexpr int32_t FLYER_FLAGS = int32_t(MF_SOLID | MF_SHOOTABLE | MF_COUNTKILL | MF_FLOAT | MF_NOGRAVITY);
constexpr int32_t WALKER_FLAGS2 = int32_t(MF2_FLOORCLIP | MF2_PASSMOBJ | MF2_MONSTERCROSS | MF2_TELESTOMP);
constexpr int32_t FLYER_FLAGS2 = int32_t(MF2_PASSMOBJ | MF2_MONSTERCROSS | MF2_TELESTOMP);
constexpr int32_t MISSILE_FLAGS = int32_t(MF_NOBLOCKMAP | MF_NOGRAVITY | MF_DROPOFF | MF_MISSILE);
constexpr int32_t MISSILE_FLAGS2 = int32_t(MF2_IMPACT | MF2_NOTELEPORT);
constexpr int32_t PUFF_FLAGS = int32_t(MF_NOBLOCKMAP | MF_NOGRAVITY);
constexpr int32_t PUFF_FLAGS2 = 0;
constexpr int32_t BLOOD_FLAGS = int32_t(MF_NOBLOCKMAP | MF_DROPOFF);
constexpr int32_t BLOOD_FLAGS2 = int32_t(MF2_CANNOTPUSH);
constexpr int32_t ITEM_FLAGS = int32_t(MF_SPECIAL);
constexpr int32_t ITEM_FLAGS2 = int32_t(MF2_FLOATBOB);
constexpr int32_t ARTIFACT_FLAGS = int32_t(MF_SPECIAL);
constexpr int32_t KEY_FLAGS = int32_t(MF_SPECIAL | MF_NOTDMATCH);

// One row a line: editor number, spawn state, spawn health, see state, see
// sound, reaction time, attack sound, pain state, pain chance, pain sound,
// melee, missile, crash, death, extreme-death state, death sound, speed,
// radius, height, mass, damage, active sound, flags, flags2.
const ThingRow authored_things[] = {
    {MT_PLAYER_FIGHTER, {-1, S_FPLAY, 100, 0, 0, 0, 0, 0, 255, 0, 0, 0, 0, 0, 0, 0, 0, 16 * U, 64 * U, 100, 0, 0, PLAYER_FLAGS, PLAYER_FLAGS2}},
    {MT_PLAYER_CLERIC, {-1, S_CPLAY, 100, 0, 0, 0, 0, 0, 255, 0, 0, 0, 0, 0, 0, 0, 0, 16 * U, 64 * U, 100, 0, 0, PLAYER_FLAGS, PLAYER_FLAGS2}},
    {MT_PLAYER_MAGE, {-1, S_MPLAY, 100, 0, 0, 0, 0, 0, 255, 0, 0, 0, 0, 0, 0, 0, 0, 16 * U, 64 * U, 100, 0, 0, PLAYER_FLAGS, PLAYER_FLAGS2}},
    {MT_PIGPLAYER, {-1, S_PIGPLAY, 1, 0, 0, 0, 0, 0, 255, 0, 0, 0, 0, 0, 0, 0, 0, 16 * U, 24 * U, 60, 0, 0, PLAYER_FLAGS, PLAYER_FLAGS2}},
    {283, {107, 7, 200, 0, 0, 8, 0, 0, 135, 0, 0, 0, 0, 0, 0, 0, 13, 20 * U, 64 * U, 120, 0, 0, WALKER_FLAGS, WALKER_FLAGS2}},
    {284, {115, 7, 250, 0, 0, 8, 0, 0, 96, 0, 0, 0, 0, 0, 0, 0, 10, 20 * U, 64 * U, 120, 0, 0, WALKER_FLAGS, WALKER_FLAGS2}},
    {288, {31, 9, 250, 0, 0, 8, 0, 0, 50, 0, 0, 0, 0, 0, 0, 0, 13, 32 * U, 64 * U, 220, 0, 0, WALKER_FLAGS, WALKER_FLAGS2}},
    {295, {8080, 11, 250, 0, 0, 8, 0, 0, 50, 0, 0, 0, 0, 0, 0, 0, 13, 32 * U, 64 * U, 220, 0, 0, WALKER_FLAGS, WALKER_FLAGS2}},
    {302, {10011, 13, 150, 0, 0, 8, 0, 0, 25, 0, 0, 0, 0, 0, 0, 0, 11, 20 * U, 68 * U, 75, 0, 0, FLYER_FLAGS, FLYER_FLAGS2}},
    {303, {34, 13, 150, 0, 0, 8, 0, 0, 25, 0, 0, 0, 0, 0, 0, 0, 11, 20 * U, 55 * U, 75, 0, 0, FLYER_FLAGS, FLYER_FLAGS2}},
    {315, {121, 15, 90, 0, 0, 8, 0, 0, 96, 0, 0, 0, 0, 0, 0, 0, 12, 32 * U, 70 * U, 2147483647, 0, 0, WALKER_FLAGS, WALKER_FLAGS2}},
    {316, {120, 15, 90, 0, 0, 8, 0, 0, 96, 0, 0, 0, 0, 0, 0, 0, 12, 32 * U, 70 * U, 200, 0, 0, WALKER_FLAGS, WALKER_FLAGS2}},
    {322, {114, 17, 130, 0, 0, 8, 0, 0, 110, 0, 0, 0, 0, 0, 0, 0, 10, 22 * U, 65 * U, 100, 0, 0, FLYER_FLAGS, FLYER_FLAGS2}},
    {350, {10030, 5, 175, 0, 0, 8, 0, 0, 60, 0, 0, 0, 0, 0, 0, 0, 13, 25 * U, 68 * U, 175, 0, 0, WALKER_FLAGS, WALKER_FLAGS2}},
    {352, {10060, 21, 80, 0, 0, 8, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 13, 20 * U, 68 * U, 75, 0, 0, FLYER_FLAGS, FLYER_FLAGS2}},
    {361, {8020, 19, 120, 0, 0, 8, 0, 0, 144, 0, 0, 0, 0, 0, 0, 0, 14, 22 * U, 75 * U, 150, 0, 0, WALKER_FLAGS, WALKER_FLAGS2}},
#include "weapon_things.inc"
#include "item_things.inc"
};

// Fills both tables once, before any code can read them.
struct TableFill
{
    TableFill()
    {
        for (MobjInfo &row : mobjinfo)
            row.editor_number = -1;
        for (const ThingRow &t : authored_things)
            mobjinfo[t.type] = t.row;
        for (const StateRow &s : authored_states)
            states[s.number] = s.row;
    }
};
const TableFill table_fill;

}  // namespace

int32_t P_TypeOfEditorNumber(int32_t editor_number)
{
    for (int32_t i = 0; i < NUMMOBJTYPES; ++i)
        if (mobjinfo[i].editor_number == editor_number)
            return i;
    return -1;
}
