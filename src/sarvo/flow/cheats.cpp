// The third game's typed cheats: every key-down of a level advances each
// row's matcher (the shared one); a row whose sequence and parameter
// characters are complete runs its handler for the console player.
#include <cstdio>

#include "core/fixed_math.h"
#include "engine/flow/cheat.h"
#include "engine/play/play_maths.h"
#include "engine/play/level_data.h"
#include "engine/play/player_basics.h"
#include "sarvo/flow/game_flow_services.h"
#include "sarvo/flow/game_main.h"
#include "sarvo/flow/game_responder.h"
#include "sarvo/flow/level_start.h"
#include "sarvo/flow/main_loop.h"
#include "sarvo/flow/map_info.h"
#include "sarvo/flow/screens.h"
#include "sarvo/flow/status_bar.h"
#include "sarvo/flow/demos.h"
#include "sarvo/play/damage.h"
#include "sarvo/play/flow_services.h"
#include "sarvo/play/info.h"
#include "sarvo/play/level_setup.h"
#include "sarvo/play/map_object.h"
#include "sarvo/play/monster_core.h"
#include "sarvo/play/player.h"
#include "sarvo/play/scripts.h"
#include "sarvo/play/sound_table.h"
#include "sarvo/play/weapons.h"
#include "sarvo/render/automap.h"
#include "w_wad/lump_directory.h"

// The automap's reveal level that its cheat steps (0, 1, 2, 0).
int32_t automap_cheating = 0;

namespace {

struct CheatRow;
using CheatHandler = void (*)(Player *player, CheatRow *row);

// One typed cheat: the handler to run and the matcher that recognises its keys. The matcher's
// progress and the typed parameter characters live inside the row, so the table is writable, and a
// handler that takes parameters reads them from the row it is given.
struct CheatRow
{
    CheatHandler handler;
    CheatSequence sequence;
};

constexpr int32_t kHoldOffTics = 70;

// The test shared by handlers that change the play. A net game or a demo stays in step only while
// the play follows from the recorded or exchanged commands, and a change made by a cheat is not
// among them.
bool Refused()
{
    return netgame || demorecording || demoplayback;
}

void Post(Player *player, const char *text)
{
    P_SetMessage(player, text, true);
}

// Has no message of its own, and SB_HandleCheat leaves out the sound for this handler, so
// completing its row is silent apart from the hold-off it sets.
void CheatPrefix(Player *player, CheatRow *)
{
    if (!netgame && !demorecording && !demoplayback)
        player->cheat_hold_tics = kHoldOffTics;
}

// A dead player comes back where the body lies before god mode applies.
void BringBack(Player *player)
{
    MapObject *old = player->mo;
    if (old == nullptr)
        return;
    // Builds a map thing at the body's place so that the ordinary player spawn can be used. Its
    // coordinates are whole map units, so the fraction of the old position is dropped.
    SarvoMapThing start = {};
    start.x = int16_t(old->x >> FRACBITS);
    start.y = int16_t(old->y >> FRACBITS);
    // The angle in degrees, to the nearest 45.
    const int32_t degrees = int32_t(uint64_t(old->angle) * 360 >> 32);
    // Adding 22 before the whole division does the rounding: 78 becomes 100 / 45 = 2, so 90. From
    // 338 on the result is 360, which the remainder turns into 0.
    start.angle = int16_t((degrees + 22) / 45 * 45 % 360);
    start.type = int16_t(consoleplayer + 1);
    P_SpawnPlayer(&start);
    // The body is read again because the spawn works through the player, and `old` may no longer
    // be the player's body.
    MapObject *mo = player->mo;
    if (mo == nullptr)
        return;
    // The fog goes 20 units ahead of the player along the facing angle and 32 units up; the tables
    // hold fixed-point values, so multiplying by a plain 20 gives a fixed-point distance.
    const int fine = static_cast<int>(mo->angle >> ANGLETOFINESHIFT);
    P_SpawnMobj(mo->x + 20 * FineCosine[fine], mo->y + 20 * FineSine[fine], mo->z + 32 * FRACUNIT, MT_TFOG);
    S_StartSoundAtVolume(nullptr, sfx_Teleport, 127);
    // Health is held both in the body and in the player; the cheats here set the two together so
    // that they agree.
    mo->health = 100;
    player->health = 100;
    player->look_dir = 0;
    player->fine_look = 0;
}

void CheatGod(Player *player, CheatRow *)
{
    if (Refused())
        return;
    if (player->player_state == PST_DEAD)
        BringBack(player);
    // The flag is flipped first and the message chosen from the result, so the text tells the new
    // state. The other flag cheats work the same way.
    player->cheats ^= CF_GODMODE;
    Post(player, (player->cheats & CF_GODMODE) ? "GOD MODE ON" : "GOD MODE OFF");
    player->cheat_hold_tics = 1;
    SB_RequestFullRedraw();
}

void CheatNoClip(Player *player, CheatRow *)
{
    if (Refused())
        return;
    player->cheats ^= CF_NOCLIP;
    Post(player, (player->cheats & CF_NOCLIP) ? "NO CLIPPING ON" : "NO CLIPPING OFF");
    player->cheat_hold_tics = 1;
}

void GiveWeapons(Player *player)
{
    // The class picks a row of ArmorIncrement, so a value outside 0 to 3 falls back to row 0
    // instead of indexing past the rows accepted here.
    const int32_t cls = player->player_class >= 0 && player->player_class <= 3 ? player->player_class : 0;
    for (int32_t i = 0; i < 4; ++i)
        player->armor_points[i] = ArmorIncrement[cls][i];
    for (int32_t i = 0; i < NUMWEAPONS; ++i)
        player->weapon_owned[i] = 1;
    player->mana[0] = 200;
    player->mana[1] = 200;
    player->pieces = 7;
}

void CheatWeapons(Player *player, CheatRow *)
{
    if (Refused())
        return;
    GiveWeapons(player);
    Post(player, "ALL WEAPONS");
    player->cheat_hold_tics = 1;
}

void CheatWeaponsKeys(Player *player, CheatRow *)
{
    if (Refused())
        return;
    GiveWeapons(player);
    player->keys = 2047;
    Post(player, "ALL WEAPONS AND KEYS");
    player->cheat_hold_tics = 1;
}

void CheatHealth(Player *player, CheatRow *)
{
    if (Refused())
        return;
    // A morphed player is filled up to 30, the same health MorphIntoPig gives, and not to 100.
    const int32_t health = player->morph_tics ? 30 : 100;
    player->health = health;
    if (player->mo != nullptr)
        player->mo->health = health;
    Post(player, "FULL HEALTH");
    player->cheat_hold_tics = 1;
}

void CheatKeys(Player *player, CheatRow *)
{
    if (Refused())
        return;
    player->keys = 2047;
    Post(player, "ALL KEYS");
    player->cheat_hold_tics = 1;
}

// Gives one of the artifact; false when the player holds 25 already.
bool GiveArtifact(Player *player, int32_t type)
{
    // Looks for a slot that already holds this type; ending at inventory_slot_num means there is
    // none and a new slot is needed.
    int32_t slot = 0;
    while (slot < player->inventory_slot_num && player->inventory[slot].type != type)
        ++slot;
    if (slot < player->inventory_slot_num)
    {
        if (player->inventory[slot].count >= 25)
            return false;
        ++player->inventory[slot].count;
    }
    else
    {
        // A full inventory also gives false, and nothing has been changed by then. Passing this
        // test guarantees the one free slot that the shift below moves into.
        if (player->inventory_slot_num >= NUMINVENTORYSLOTS)
            return false;
        if (type < 16)
        {
            // Before the first puzzle item, the later slots moving up.
            slot = 0;
            while (slot < player->inventory_slot_num && player->inventory[slot].type < 16)
                ++slot;
            // Copies from the top down so that no entry is overwritten before it has moved. With
            // types 3, 7, 17 held, giving 5 finds slot 2, moves 17 to slot 3 and leaves 3, 7, 5,
            // 17.
            for (int32_t i = player->inventory_slot_num; i > slot; --i)
                player->inventory[i] = player->inventory[i - 1];
        }
        else
            slot = player->inventory_slot_num;
        player->inventory[slot] = {type, 1};
        ++player->inventory_slot_num;
        // A slot inserted at or before the cursor pushes the selected artifact up by one, so the
        // cursor follows it; the position in the bar follows too, but stops at 6. The cursor
        // belongs to the console player, so gifts to others leave it alone.
        if (player->artifact_count > 0 && player == &players[consoleplayer] && slot <= inventory_cursor)
        {
            ++inventory_cursor;
            if (inventory_bar_pos < 6)
                ++inventory_bar_pos;
        }
    }
    // Tested before the count goes up: the first artifact of an empty inventory becomes the ready
    // one.
    if (player->artifact_count == 0)
        player->ready_artifact = type;
    ++player->artifact_count;
    return true;
}

void CheatArtifacts(Player *player, CheatRow *)
{
    if (Refused())
        return;
    // Asks for 25 of each type and ignores refusals: a player with 3 of one gets 22 more, and the
    // last three calls change nothing.
    for (int32_t type = 1; type <= 15; ++type)
        for (int32_t n = 0; n < 25; ++n)
            GiveArtifact(player, type);
    Post(player, "ALL ARTIFACTS");
    player->cheat_hold_tics = 1;
}

void CheatPuzzleItems(Player *player, CheatRow *)
{
    if (Refused())
        return;
    for (int32_t type = 16; type <= 32; ++type)
        GiveArtifact(player, type);
    Post(player, "ALL ARTIFACTS");
    player->cheat_hold_tics = 1;
}

void CheatWarp(Player *player, CheatRow *row)
{
    // Demo playback is let through here, unlike in Refused, because the branch further down
    // handles a warp inside a demo.
    if (netgame || demorecording)
        return;
    const char d1 = row->sequence.parameter_buf[0], d2 = row->sequence.parameter_buf[1];
    if (d1 < '0' || d1 > '9' || d2 < '0' || d2 > '9')
    {
        Post(player, "BAD INPUT");
        return;
    }
    // The digits 1 and 2 give 12, a warp number, which is translated to the game's own map number;
    // the comparisons and the lump name below use the translated one.
    const int32_t map = P_TranslateMap((d1 - '0') * 10 + d2 - '0');
    if (map == -1)
    {
        Post(player, "CAN'T FIND MAP");
        return;
    }
    if (map == gamemap)
    {
        Post(player, "BAD INPUT");
        return;
    }
    char name[16];
    snprintf(name, sizeof(name), "MAP%02d", map);
    // A translated number is not enough: the level's lump must exist too, MAP05 for map 5, before
    // any state is changed.
    if (W_CheckNumForName(name) == -1)
    {
        Post(player, "CAN'T FIND MAP");
        return;
    }
    Post(player, "LEVEL WARP");
    player->cheat_hold_tics = 1;
    if (demoplayback)
    {
        demowarp = map;
        drawing_off = 1;
        singletics = 1;
        // Playback runs forward through its maps, so a target numbered below the current map needs
        // the demo started again. The current map itself was turned away above.
        if (gamemap >= map)
            G_StartDemoPlayback();
        return;
    }
    G_LeaveLevel(map, 0);
}

void MorphIntoPig(Player *player)
{
    MapObject *old = player->mo;
    if (old == nullptr)
        return;
    // Place, angle and flags are copied before the old body is put into its S_FREETARGMOBJ state,
    // so the pig takes them from the body as it was.
    const fixed_t x = old->x, y = old->y, z = old->z;
    const uint32_t angle = old->angle;
    const uint32_t old_flags2 = old->flags2;
    P_SetMobjState(old, S_FREETARGMOBJ);
    MapObject *fog = P_SpawnMobj(x, y, z + 32 * FRACUNIT, MT_TFOG);
    S_StartSoundAtVolume(fog, sfx_Teleport, 127);
    MapObject *pig = P_SpawnMobj(x, y, z, MT_PIGPLAYER);
    // Keeps the weapon in the pig's special1; this must come before ready_weapon is set to 0
    // below, or the choice would be lost.
    pig->special1 = player->ready_weapon;
    pig->angle = angle;
    pig->player = player;
    pig->health = 30;
    player->health = 30;
    player->mo = pig;
    for (int32_t i = 0; i < 4; ++i)
        player->armor_points[i] = 0;
    player->player_class = PCLASS_PIG;
    // A player who was flying goes on flying as a pig.
    if (old_flags2 & MF2_FLY)
        pig->flags2 |= MF2_FLY;
    // A nonzero count also marks the player as morphed: CheatPig, CheatHealth and CheatClassChange
    // test it.
    player->morph_tics = 1400;
    player->pending_weapon = WP_NOCHANGE;
    player->psprites[ps_weapon].y = 32 * FRACUNIT;
    player->ready_weapon = 0;
    P_SetPlayerSprite(player, ps_weapon, weapon_info[0][PCLASS_PIG].ready_state);
}

void CheatPig(Player *player, CheatRow *)
{
    if (Refused())
        return;
    // Works as a switch: a morphed player is changed back, another becomes a pig unless
    // invulnerable. The message is posted in either case.
    if (player->morph_tics)
        P_UndoPlayerMorph(player);
    else if (player->powers[pw_invulnerability] == 0)
        MorphIntoPig(player);
    Post(player, "SQUEAL!!");
    player->cheat_hold_tics = 1;
}

void CheatMassacre(Player *player, CheatRow *)
{
    if (Refused())
        return;
    int32_t count = 0;
    // The thinkers form a ring closed by thinker_ring itself, so reaching it again ends the walk,
    // and an empty ring is left at once. Other kinds of thinker share the ring, which is why the
    // cast waits for P_IsMapObject.
    for (Thinker *th = thinker_ring.next; th != &thinker_ring; th = th->next)
    {
        if (!P_IsMapObject(th))
            continue;
        MapObject *mo = reinterpret_cast<MapObject *>(th);
        if ((mo->flags & MF_COUNTKILL) && mo->health > 0)
        {
            // Lifts the protection before the damage is dealt, so that monsters which could not be
            // shot at this moment are included. Those already at zero health were passed over and
            // are not counted.
            mo->flags2 &= ~(MF2_NONSHOOTABLE | MF2_INVULNERABLE);
            mo->flags |= MF_SHOOTABLE;
            P_DamageMobj(mo, nullptr, nullptr, 10000);
            ++count;
        }
    }
    char text[40];
    snprintf(text, sizeof(text), "%d MONSTERS KILLED\n", count);
    Post(player, text);
    player->cheat_hold_tics = 1;
}

void CheatClassPrompt(Player *player, CheatRow *)
{
    if (Refused())
        return;
    Post(player, "ENTER NEW PLAYER CLASS (0 - 2)");
}

void CheatClassChange(Player *player, CheatRow *row)
{
    if (player->morph_tics)
        return;
    const char digit = row->sequence.parameter_buf[0];
    if (digit < '0' || digit > '2')
    {
        Post(player, "INVALID PLAYER CLASS");
        return;
    }
    const int32_t cls = digit - '0';
    player->player_class = cls;
    PlayerClass[consoleplayer] = cls;
    for (int32_t i = 0; i < 4; ++i)
        player->armor_points[i] = 0;
    // The living body is kept and only its type, info, colour and state change, so it stays where
    // it is with its health. A dead player gets just the class and weapon fields.
    if (player->player_state == PST_LIVE && player->mo != nullptr)
    {
        static const int32_t kTypes[3] = {MT_PLAYER_FIGHTER, MT_PLAYER_CLERIC, MT_PLAYER_MAGE};
        MapObject *mo = player->mo;
        mo->type = kTypes[cls];
        mo->info = &mobjinfo[kTypes[cls]];
        // Clears the old colour bits first, since the new ones are or'ed in: 1 left in place under
        // a new 2 would read as 3.
        mo->flags &= ~0x1c000000u;
        // As a spawned player's: the Fighter as player 0 in colour 2, the
        // other players in their number, but the Fighter as player 2 in none.
        uint32_t translation = 0;
        if (cls == PCLASS_FIGHTER && consoleplayer == 0)
            translation = 2;
        else if (consoleplayer != 0 && !(cls == PCLASS_FIGHTER && consoleplayer == 2))
            translation = uint32_t(consoleplayer);
        mo->flags |= translation << MF_TRANSSHIFT;
        P_SetMobjState(mo, mobjinfo[kTypes[cls]].spawnstate);
    }
    player->pending_weapon = WP_NOCHANGE;
    player->ready_weapon = 0;
    // The new weapon starts at 128 in its raise state, whereas MorphIntoPig places its weapon at
    // 32 in the ready state.
    player->psprites[ps_weapon].y = 128 * FRACUNIT;
    P_SetPlayerSprite(player, ps_weapon, weapon_info[0][cls].raise_state);
    SB_SetClassData();
    SB_RequestFullRedraw();
    player->cheat_hold_tics = 1;
}

void CheatRestart(Player *player, CheatRow *)
{
    if (Refused())
        return;
    Post(player, "LEVEL WARP");
    G_RequestNewGame();
    player->cheat_hold_tics = 1;
}

void CheatVersion(Player *player, CheatRow *)
{
    Post(player, "MERID-SARVO VERSION 1.0 OF 2026-12-28");
}

void CheatPosition(Player *player, CheatRow *)
{
    const MapObject *mo = player->mo;
    if (mo == nullptr)
        return;
    char text[80];
    // Shows the warp number first and the game's own map number in brackets, then the place in
    // whole map units. It only reads the game, so it needs no refusal in net games or demos.
    snprintf(text, sizeof(text), "MAP %d (%d)  X:%5d  Y:%5d  Z:%5d", P_GetMapWarpTrans(gamemap), gamemap,
             mo->x >> FRACBITS, mo->y >> FRACBITS, mo->z >> FRACBITS);
    Post(player, text);
}

void CheatScriptPrompt(Player *player, CheatRow *)
{
    if (Refused())
        return;
    Post(player, "RUN WHICH SCRIPT (01-99)?");
}

void CheatScriptPromptAgain(Player *player, CheatRow *)
{
    Post(player, "RUN WHICH SCRIPT (01-99)?");
}

void CheatRunScript(Player *player, CheatRow *row)
{
    // The characters 0 and 7 give script 7; 00 gives 0, which is below the range and ends without
    // a message.
    const int32_t number = (row->sequence.parameter_buf[0] - '0') * 10 + (row->sequence.parameter_buf[1] - '0');
    if (number < 1 || number > 99)
        return;
    static const uint8_t kNoArguments[3] = {0, 0, 0};
    if (P_StartACS(number, 0, kNoArguments, player->mo, nullptr, 0))
    {
        char text[40];
        snprintf(text, sizeof(text), "RUNNING SCRIPT %.2d", number);
        Post(player, text);
    }
}

void CheatAutomap(Player *, CheatRow *)
{
    automap_cheating = (automap_cheating + 1) % 3;
}

void CheatFreeze(Player *player, CheatRow *)
{
    if (Refused())
        return;
    freeze_mode = !freeze_mode;
    Post(player, freeze_mode ? "FREEZE MODE ON" : "FREEZE MODE OFF");
    player->cheat_hold_tics = 1;
}

void CheatNoTarget(Player *player, CheatRow *)
{
    if (Refused())
        return;
    player->cheats ^= CF_NOTARGET;
    // Done only when the mode is switched on, for targets taken before that moment; switching it
    // off leaves targets as they are.
    if (player->cheats & CF_NOTARGET)
        P_ForgetPlayerTargets(player);
    Post(player, (player->cheats & CF_NOTARGET) ? "NOTARGET MODE ON" : "NOTARGET MODE OFF");
    player->cheat_hold_tics = 1;
}

void CheatBuddha(Player *player, CheatRow *)
{
    if (Refused())
        return;
    player->cheats ^= CF_BUDDHA;
    Post(player, (player->cheats & CF_BUDDHA) ? "BUDDHA MODE ON" : "BUDDHA MODE OFF");
    player->cheat_hold_tics = 1;
}

// `text` must be a string literal: sizeof then counts its characters and the closing zero, which
// is taken off. The zeros start the row with nothing typed.
#define ROW(handler, text, parameters) {handler, {text, sizeof(text) - 1, parameters, 0, 0, {}}}

CheatRow cheat_rows[] = {
#include "sarvo/flow/cheat_rows.inc"
};
#undef ROW

constexpr int32_t kCheatRows = int32_t(sizeof(cheat_rows) / sizeof(cheat_rows[0]));
// Adding or removing a row in the included table stops the build until this count is changed with
// it.
static_assert(kCheatRows == 62, "the cheat table has 62 rows");

// The current map's warp number and its next map's, while the digits of a
// warp are awaited.
void WarpHint(Player *player)
{
    // A map number outside 1 to 99 reads entry 0 of the map information instead.
    const int32_t map = gamemap >= 1 && gamemap <= 99 ? gamemap : 0;
    const MapInfo &info = P_MapInfo(map);
    char text[48];
    if (info.next_map > 1)
        snprintf(text, sizeof(text), "CURRENT: MAP%02d, NEXT: MAP%02d", P_GetMapWarpTrans(map), info.next_map);
    else
        snprintf(text, sizeof(text), "CURRENT: MAP%02d", P_GetMapWarpTrans(map));
    Post(player, text);
}

}  // namespace

// Feeds one key to the whole table without stopping at a match, because each row keeps its own
// progress and one key may complete several rows. Returns 1 when a row was completed, even if its
// handler then refused to act.
int SB_HandleCheat(uint8_t key)
{
    Player *player = &players[consoleplayer];
    int fired = 0;
    bool pending = false;
    const bool may_hint = !netgame && !demorecording;
    for (CheatRow &row : cheat_rows)
    {
        if (M_CheatFeedChar(&row.sequence, static_cast<char>(key)))
        {
            row.handler(player, &row);
            if (row.handler != CheatPrefix)
                S_StartSoundAtVolume(nullptr, sfx_PlatformStop, 127);
            fired = 1;
            continue;
        }
        // The feed may have advanced the row without completing it. A full sequence with
        // parameters still missing means that the next keys belong to the cheat.
        const CheatSequence &s = row.sequence;
        if (s.chars_read >= s.sequence_length && s.parameter_chars_read < s.parameter_chars)
        {
            pending = true;
            if (row.handler == CheatWarp && may_hint)
                WarpHint(player);
        }
    }
    // Set after the loop, so a row still waiting for its parameters overrides the 1 that a handler
    // may have set on the same key.
    if (pending && may_hint)
        player->cheat_hold_tics = kHoldOffTics;
    return fired;
}
