// The second game's cheats. Every row of the table advances with each key,
// so rows that share a sequence complete together, one after the other, and
// a sequence with parameter characters completes its shorter rows on the
// way (the artifact prompts).
// Unlike the first game's cheats: every row advances with each key, and the
// gifts are this game's weapons, keys and artifacts.
#include "velmora/flow/cheats.h"

#include <cstdio>
#include <cstring>

#include "config/system_variables.h"
#include "core/fixed_math.h"
#include "game_data/game_data_search.h"
#include "karn/play/automap_picks.h"
#include "karn/play/level_data.h"
#include "karn/play/play_maths.h"
#include "karn/play/thinker.h"
#include "patch/patch_strings.h"
#include "velmora/flow/flow_services.h"
#include "velmora/flow/game_main.h"
#include "velmora/flow/game_requests.h"
#include "velmora/flow/ticker_services.h"
#include "velmora/play/damage.h"
#include "velmora/play/inventory.h"
#include "velmora/play/map_object.h"
#include "velmora/play/monster_core.h"
#include "velmora/play/pickups.h"
#include "velmora/play/play_services.h"
#include "velmora/play/player.h"
#include "velmora/play/sound_table.h"
#include "velmora/play/spawning.h"
#include "velmora/render/automap.h"

// Turns typed keys into cheat effects on the console player, the world or the automap.
// G_CheatResponder feeds each key to the records in cheat_table, which G_ResetCheats copies from
// cheat_defaults on first use. When a record completes, its handler takes any parameter characters
// from that record, applies its own guard, makes the change and usually reports it through Say or
// SayAsIs. The responder does not check for network games or demos before calling a handler, so a
// new handler must bring its own guard. SetHold shares one counter between finished cheats, which
// set 1 tic, and unfinished ones, which set 70.
constexpr int32_t kHoldForParameters = 70;
constexpr int32_t kTeleportFog = 55;
constexpr int32_t kGameStateLevel = 0;

// The value replaces whatever hold was there, so a completed cheat's 1 cuts short an earlier 70;
// the last caller wins.
static void SetHold(Player *player, int32_t tics)
{
    player->cheat_notice_tics = tics;
}

// Messages follow the player-message rules: shown for 140 tics unless
// messages are off or another message holds the line.
static void Say(Player *player, const char *text)
{
    P_SetPlayerMessage(player, text);
}

// The texts built from numbers, and the few fixed ones, skip the patch
// file's string replacement.
static void SayAsIs(Player *player, const char *text)
{
    // Does by hand what is needed of the message rules: with messages off or the line locked, the
    // text is dropped, not queued.
    if (!system_variables.msg_show || message_lock)
        return;
    player->message = text;
    player->message_tics = 140;
    player->message_extra = 0;
}

// Guard "all": no network game, no demo being recorded or played back.
static bool Alone()
{
    return !net_game && !demo_recording && !demo_playback;
}

/* ---------------------------------------------------------------------
 * Handlers
 * --------------------------------------------------------------------- */

static void G_CheatPrefix(Player *player, CheatEntry *)
{
    if (Alone())
        SetHold(player, kHoldForParameters);
}

// Brings the console player back where the body lies. A temporary map spot is built from the body,
// so P_SpawnPlayer can do the work as at a level start.
static void Revive(Player *player)
{
    MapObject *body = player->object;
    MapThing spot{};
    // The spot holds whole map units, so the shift drops the fraction of the fixed-point position.
    spot.x = static_cast<int16_t>(body->x >> FRACBITS);
    spot.y = static_cast<int16_t>(body->y >> FRACBITS);
    // The nearest eighth of a turn, in degrees.
    spot.angle = static_cast<int16_t>(((body->angle + 0x10000000u) >> 29) * 45);
    // Player starts are numbered from 1, so console player 0 needs type 1.
    spot.type = static_cast<int16_t>(console_player + 1);
    P_SpawnPlayer(&spot);
    // The object is read again because the spawn gives the player a new one; the old body pointer
    // must not be used for what follows.
    MapObject *mo = player->object;
    const uint32_t fine = mo->angle >> ANGLETOFINESHIFT;
    // The fog appears 20 units ahead of the player along the view angle and 32 units up. The sine
    // and cosine are already fixed-point, so they are multiplied by a plain 20.
    P_SpawnMobj(mo->x + 20 * FineCosine[fine], mo->y + 20 * FineSine[fine], mo->z + 32 * FRACUNIT, kTeleportFog,
                false);
    S_StartObjectSound(nullptr, sfx_telept);
    // Health is kept in both the player and the object, and the two must be set together.
    player->health = mo->health = 100;
    player->look = 0;
}

// A dead player is revived first, and the god mode bit is flipped afterwards, so the flip acts on
// the respawned player. The message tests the bit after the flip and so names the new state.
static void G_CheatGod(Player *player, CheatEntry *)
{
    if (!Alone())
        return;
    if (player->state == PST_DEAD && player->object != nullptr)
        Revive(player);
    player->cheats ^= CF_GODMODE;
    Say(player, (player->cheats & CF_GODMODE) ? "GOD MODE ON" : "GOD MODE OFF");
    ST_RequestFullRedraw();
    SetHold(player, 1);
}

// Unlike the first game's: the second game's armour kind, weapons and the
// first edition's missing three.
static void GiveWeapons(Player *player)
{
    player->armor_points = 200;
    player->armor_kind = 2;
    // The bag flag lets the limits double only once: a limit of 100 becomes 200, and typing the
    // cheat again leaves it at 200.
    if (!player->has_bag)
    {
        for (int32_t i = 0; i < NUMAMMO; ++i)
            player->max_ammo[i] *= 2;
        player->has_bag = 1;
    }
    for (int32_t i = wp_staff; i <= wp_gauntlets; ++i)
    {
        // These three weapons are left out when game_mode is 0.
        if (game_mode == 0 && (i == wp_skullrod || i == wp_phoenixrod || i == wp_mace))
            continue;
        player->weapon_owned[i] = 1;
    }
    // Filling comes after the doubling, so the ammunition reaches the new limits.
    for (int32_t i = 0; i < NUMAMMO; ++i)
        player->ammo[i] = player->max_ammo[i];
}

// The second game's three keys, and the status bar's key bits with them
// (the first game's cheat gives its cards and has no such bits).
static void GiveKeys(Player *player)
{
    for (int32_t i = 0; i < NUMKEYS; ++i)
        player->keys[i] = 1;
    // 7 is binary 111, one bit for each of the three keys.
    st_key_mask = 7;
}

static void G_CheatWeapons(Player *player, CheatEntry *)
{
    if (!Alone())
        return;
    GiveWeapons(player);
    Say(player, "ALL WEAPONS");
    SetHold(player, 1);
}

static void G_CheatWeaponsKeys(Player *player, CheatEntry *)
{
    if (!Alone())
        return;
    GiveWeapons(player);
    GiveKeys(player);
    Say(player, "ALL WEAPONS AND KEYS");
    SetHold(player, 1);
}

// Sets no hold of its own, unlike the weapon and key cheats around it.
static void G_CheatWeaponSeven(Player *player, CheatEntry *)
{
    if (!Alone())
        return;
    player->weapon_owned[wp_gauntlets] = 1;
    player->powers[pw_invulnerability] = 1;
    Say(player, "OLD GLOVES, NEW SPARKS");
}

static void G_CheatKeys(Player *player, CheatEntry *)
{
    if (!Alone())
        return;
    GiveKeys(player);
    Say(player, "ALL KEYS");
    SetHold(player, 1);
}

static void G_CheatNoClip(Player *player, CheatEntry *)
{
    if (!Alone())
        return;
    player->cheats ^= CF_NOCLIP;
    Say(player, (player->cheats & CF_NOCLIP) ? "NO CLIPPING ON" : "NO CLIPPING OFF");
    SetHold(player, 1);
}

// Jumps to the episode and map typed as two digits: "25" gives episode 2, map 5. Demo playback is
// allowed here, unlike under Alone, because a demo can be wound forward to a map.
static void G_CheatWarp(Player *player, CheatEntry *entry)
{
    if (net_game || demo_recording)
        return;
    const int32_t episode = entry->record.parameter_buf[0] - '0';
    const int32_t map = entry->record.parameter_buf[1] - '0';
    // An episode and map that this edition does not have end the cheat silently, before any state
    // changes.
    if (!D_ValidEpisodeMap(game_mission, game_mode, episode, map))
        return;
    if (demo_playback)
    {
        // Playback runs on without drawing until the target map. If the demo is already at or past
        // it, playback must start over, since it only runs forward: on map 5 with target 3 it
        // restarts, on map 2 it simply continues.
        DemoWarpTarget = map;
        fast_forward_no_draw = 1;
        single_tic_mode = 1;
        if (game_map >= map)
            G_StartDemoPlayback();
        return;
    }
    G_RequestNewGame(game_skill, episode, map);
    SetHold(player, 1);
}

// Only shows the prompt. The hold comes from the end of G_CheatResponder, while a longer row still
// waits for its letter.
static void G_CheatArtifactPrompt(Player *player, CheatEntry *)
{
    if (Alone())
        Say(player, "CHOOSE AN ARTIFACT ( A - J )");
}

static void G_CheatArtifactCountPrompt(Player *player, CheatEntry *)
{
    if (Alone())
        Say(player, "HOW MANY ( 1 - 9 )");
}

// Tries to add sixteen of each kind from arti_invulnerability to arti_teleport, both included, so
// the order of the artifact numbers matters here. Refused additions are ignored.
static void GiveEveryArtifact(Player *player, bool skip_missing)
{
    for (int32_t kind = arti_invulnerability; kind <= arti_teleport; ++kind)
    {
        if (skip_missing && (kind == arti_superhealth || kind == arti_teleport))
            continue;
        for (int32_t i = 0; i < 16; ++i)
            P_AddArtifact(player, kind, nullptr);
    }
}

// The first parameter is the artifact's letter and the second the count. "z0" is a special pair
// for everything, so it must be tested before the range check, which would reject both characters.
static void G_CheatArtifactGive(Player *player, CheatEntry *entry)
{
    if (!Alone())
        return;
    const char letter = entry->record.parameter_buf[0];
    const char digit = entry->record.parameter_buf[1];
    if (letter == 'z' && digit == '0')
    {
        // The first edition's data has no urn and no chaos device.
        GiveEveryArtifact(player, game_mode == 0);
        Say(player, "YOU GOT IT");
    }
    else if (letter < 'a' || letter > 'j' || digit < '1' || digit > '9')
        Say(player, "BAD INPUT");
    else if (game_mode == 0 && (letter == 'd' || letter == 'j'))
    {
        Say(player, "BAD INPUT");
        // Returns before the SetHold below, so this refusal leaves the hold as it was, while the
        // other bad input sets it to 1.
        return;
    }
    else
    {
        // Letters map to artifact numbers from 1: "c3" adds artifact 3 three times, and "j" is
        // artifact 10.
        for (int32_t i = 0; i < digit - '0'; ++i)
            P_AddArtifact(player, letter - 'a' + 1, nullptr);
        Say(player, "YOU GOT IT");
    }
    SetHold(player, 1);
}

static void G_CheatAllArtifacts(Player *player, CheatEntry *)
{
    if (!Alone())
        return;
    GiveEveryArtifact(player, false);
    Say(player, "ALL ARTIFACTS");
    SetHold(player, 1);
}

// Works as a switch on the power's remaining value: anything above zero is cleared at once, while
// zero goes through the normal use of the tome, so its usual effects apply.
static void G_CheatPower(Player *player, CheatEntry *)
{
    if (!Alone())
        return;
    if (player->powers[pw_weaponlevel2])
    {
        player->powers[pw_weaponlevel2] = 0;
        Say(player, "POWER OFF");
    }
    else
    {
        P_UseArtifact(player, arti_tomeofpower);
        Say(player, "POWER ON");
    }
    SetHold(player, 1);
}

static void G_CheatHealth(Player *player, CheatEntry *)
{
    if (!Alone())
        return;
    // A morphed player's full health is 30, not 100; the object gets the same figure so that the
    // two agree.
    const int32_t health = player->morph_tics ? 30 : 100;
    player->health = health;
    if (player->object != nullptr)
        player->object->health = health;
    Say(player, "FULL HEALTH");
    SetHold(player, 1);
}

// Undoing the morph can fail, and then no message appears. An unmorphed player who is invulnerable
// is left unchanged without a message, but the hold is set in each case.
static void G_CheatChicken(Player *player, CheatEntry *)
{
    if (!Alone())
        return;
    if (player->morph_tics)
    {
        if (P_UndoPlayerMorph(player))
            Say(player, "CHICKEN OFF");
    }
    else if (!player->powers[pw_invulnerability])
    {
        P_MorphPlayer(player);
        Say(player, "CHICKEN ON");
    }
    SetHold(player, 1);
}

// Every counted monster still alive takes the damage (its own health when
// exact); returns how many.
static int32_t KillMonsters(bool exact)
{
    int32_t killed = 0;
    // The ring's head is a sentinel, not a real thinker, so the walk starts after it and ends on
    // reaching it again. The next link is read after the damage, so the current thinker must still
    // be readable then.
    for (Thinker *t = thinker_ring.next; t != &thinker_ring; t = t->next)
    {
        // Movers share the ring with map objects, so the check must come before the cast.
        if (!P_IsMapObject(t))
            continue;
        MapObject *mo = reinterpret_cast<MapObject *>(t);
        // Monsters already dead are skipped, which keeps corpses out of the count.
        if (!(mo->flags & MF_COUNTKILL) || mo->health <= 0)
            continue;
        // A monster with 60 health takes 60 when exact, and 10000 otherwise. No source is given,
        // so nobody is named as the attacker.
        P_DamageMobj(mo, nullptr, nullptr, exact ? mo->health : 10000);
        ++killed;
    }
    return killed;
}

// Static storage keeps the text alive after the handler returns, while the message is still on
// show. Both kill-count cheats write to it.
static char kills_text[52];

static void G_CheatKillCount(Player *player, CheatEntry *)
{
    if (!Alone())
        return;
    const int32_t killed = KillMonsters(false);
    snprintf(kills_text, sizeof(kills_text), DEH_LookupString("MONSTERS KILLED: %d"), killed);
    SayAsIs(player, kills_text);
    SetHold(player, 1);
}

static void G_CheatKillExact(Player *player, CheatEntry *)
{
    if (!Alone())
        return;
    const int32_t killed = KillMonsters(true);
    snprintf(kills_text, sizeof(kills_text), DEH_LookupString("MONSTERS KILLED: %d"), killed);
    SayAsIs(player, kills_text);
    SetHold(player, 1);
}

static void G_CheatMassacre(Player *player, CheatEntry *)
{
    if (!Alone())
        return;
    KillMonsters(false);
    Say(player, "MASSACRE");
    SetHold(player, 1);
}

// Has no Alone guard, so the music can be changed in network games and demos too.
static void G_CheatMusic(Player *player, CheatEntry *entry)
{
    const int32_t episode = entry->record.parameter_buf[0] - '0';
    const int32_t map = entry->record.parameter_buf[1] - '0';
    // Songs run nine to an episode from 0: E2M3 gives 1 * 9 + 2 = 11.
    const int32_t song = (episode - 1) * 9 + (map - 1);
    // The last song allowed is 47 (E6M3), 26 (E3M9) or 8 (E1M9), depending on the game mode.
    const int32_t last = game_mode == 3 ? 47 : game_mode == 1 ? 26 : 8;
    SetHold(player, 1);
    if (song > last)
    {
        Say(player, "IMPOSSIBLE SELECTION");
        return;
    }
    S_StartSong(song, true);
    // Remembers the choice beyond this call, next to starting the song.
    music_override = song;
    Say(player, "MUSIC CHANGE");
}

// Steps through the three reveal levels in a circle, 0, 1, 2 and back to 0, with no message and no
// guard.
static void G_CheatMapReveal(Player *player, CheatEntry *)
{
    automap_cheat_level = (automap_cheat_level + 1) % 3;
    SetHold(player, 1);
}

// The automap's picks: monsters, items, secret sectors; the level each was
// made on and the index of the last one.
struct AutomapPick
{
    int32_t episode, map, index;
};
// Indexed by kind: 0 monsters, 1 items, 2 secret sectors. Index -1 means nothing has been picked
// yet, so the search starts from the beginning.
static AutomapPick picks[3] = {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}};

// An index means nothing on another level, so a pick from a different episode or map is started
// afresh before use. The reference lets the caller store the new index in place.
static AutomapPick &PickOnThisLevel(int kind)
{
    AutomapPick &pick = picks[kind];
    if (pick.episode != game_episode || pick.map != game_map)
        pick = {game_episode, game_map, -1};
    return pick;
}

static void CentreOnNext(int kind)
{
    AutomapPick &pick = PickOnThisLevel(kind);
    fixed_t x = 0, y = 0;
    const int32_t index = kind == 2 ? P_NextSecretSector(pick.index, &x, &y)
                                    : P_NextCountedThing(kind, pick.index, &x, &y);
    // With nothing found, the pick, the follow setting and the view all stay as they were.
    if (index < 0)
        return;
    pick.index = index;
    // Following is turned off first so that the view can stay on the found spot and not on the
    // player.
    automap_follow = 0;
    AM_CenterOnPoint(x, y);
}

// Common path of the three search cheats. Typing one with the automap closed only rewinds that
// kind, so the next search starts from the first again; deathmatch refuses them altogether.
static void NextOnAutomap(Player *player, int kind)
{
    if (deathmatch_mode)
        return;
    if (!automap_active)
    {
        picks[kind].index = -1;
        return;
    }
    CentreOnNext(kind);
    SetHold(player, 1);
}

static void G_CheatNextMonster(Player *player, CheatEntry *)
{
    NextOnAutomap(player, 0);
}

static void G_CheatNextItem(Player *player, CheatEntry *)
{
    NextOnAutomap(player, 1);
}

static void G_CheatNextSecret(Player *player, CheatEntry *)
{
    NextOnAutomap(player, 2);
}

// The longest text is 42 characters, with eight hexadecimal digits for each of the three numbers,
// and fits with its terminator.
static char position_text[52];

static void G_CheatPosition(Player *player, CheatEntry *)
{
    // Reports the player being viewed, who may differ from the one typing, while the message goes
    // to the typist.
    const MapObject *mo = players[display_player].object;
    SetHold(player, 1);
    if (mo == nullptr)
        return;
    // Coordinates are raw fixed-point bits: x = 1 unit prints as 0X10000 and x = -1 unit as
    // 0XFFFF0000.
    snprintf(position_text, sizeof(position_text), "ANG=0X%X;X,Y=(0X%X,0X%X)", mo->angle,
             static_cast<uint32_t>(mo->x), static_cast<uint32_t>(mo->y));
    SayAsIs(player, position_text);
}

static void G_CheatFreeze(Player *player, CheatEntry *)
{
    if (!Alone())
        return;
    freeze_mode = !freeze_mode;
    SayAsIs(player, freeze_mode ? "FREEZE MODE ON" : "FREEZE MODE OFF");
    SetHold(player, 1);
}

static void G_CheatNoTarget(Player *player, CheatEntry *)
{
    if (!Alone())
        return;
    player->cheats ^= CF_NOTARGET;
    // Runs on switching either way, after the flag has flipped, so monsters drop the player as a
    // target in both cases.
    P_ForgetPlayerTargets(player);
    Say(player, (player->cheats & CF_NOTARGET) ? "NOTARGET MODE ON" : "NOTARGET MODE OFF");
    SetHold(player, 1);
}

static void G_CheatBuddha(Player *player, CheatEntry *)
{
    if (!Alone())
        return;
    player->cheats ^= CF_BUDDHA;
    Say(player, (player->cheats & CF_BUDDHA) ? "BUDDHA MODE ON" : "BUDDHA MODE OFF");
    SetHold(player, 1);
}

/* ---------------------------------------------------------------------
 * The table
 * --------------------------------------------------------------------- */

using CheatHandler = void (*)(Player *, CheatEntry *);
// One unchanging row: what to run, the keys to type, and how many free characters follow them.
struct CheatDefault
{
    CheatHandler handler;
    const char *sequence;
    int32_t parameters;
};

// The rows are taken by position, in matching order. Too many fail to compile, but too few leave
// null handlers and sequences, which G_ResetCheats would pass to strlen, so CHEAT_ROWS must change
// along with the list.
static const CheatDefault cheat_defaults[CHEAT_ROWS] = {
#include "velmora/flow/cheat_table.inc"
};

CheatEntry cheat_table[CHEAT_ROWS + 1];
static bool table_ready = false;

void G_ResetCheats()
{
    for (int i = 0; i < CHEAT_ROWS; ++i)
    {
        CheatEntry &entry = cheat_table[i];
        // Clearing the whole entry first wipes typed progress and old parameters.
        entry = CheatEntry{};
        entry.handler = cheat_defaults[i].handler;
        snprintf(entry.record.sequence, sizeof(entry.record.sequence), "%s", cheat_defaults[i].sequence);
        // The length comes from the default text, not from the copy, so a sequence must fit the
        // record's buffer with its terminator or the two would disagree.
        entry.record.sequence_length = strlen(cheat_defaults[i].sequence);
        entry.record.parameter_chars = cheat_defaults[i].parameters;
    }
    cheat_table[CHEAT_ROWS] = CheatEntry{};
    for (AutomapPick &pick : picks)
        pick = {0, 0, -1};
    table_ready = true;
}

// True between the last fixed key and the last parameter: a row with two parameters waits after
// reading 0 or 1 of them, but not 2. The empty-sequence test matters because zero characters read
// would already count as a full match.
static bool WaitsForParameters(const CheatSequence &record)
{
    return record.parameter_chars > 0 && record.sequence[0] != '\0' &&
           record.chars_read >= strlen(record.sequence) && record.parameter_chars_read < record.parameter_chars;
}

// The next map after each map of the six episodes, as 10 x episode + map.
static const uint8_t next_map[6][9] = {
    {12, 13, 14, 15, 16, 19, 18, 21, 17}, {22, 23, 24, 29, 26, 27, 28, 31, 25},
    {32, 33, 34, 39, 36, 37, 38, 41, 35}, {42, 43, 44, 49, 46, 47, 48, 51, 45},
    {52, 53, 59, 55, 56, 57, 58, 61, 54}, {62, 63, 11, 11, 11, 11, 11, 11, 11},
};

static char warp_hint[52];

// Shows where the player is and, inside a level, which map comes next, while the warp row waits
// for its digits.
static void ShowWarpHint(Player *player)
{
    if (game_state != kGameStateLevel)
        snprintf(warp_hint, sizeof(warp_hint), "CURRENT: E%dM%d", game_episode, game_map);
    else
    {
        // E1M1 is the fallback for maps outside the table. On E1M6 the entry is 19, which prints
        // as E1M9 by division and remainder.
        int32_t next = 11;
        if (game_episode >= 1 && game_episode <= 6 && game_map >= 1 && game_map <= 9)
            next = next_map[game_episode - 1][game_map - 1];
        // The last map of the shorter editions leads back to the first.
        if ((game_mode == 0 && game_episode == 1 && game_map == 8) ||
            (game_mode == 1 && game_episode == 3 && game_map == 8))
            next = 11;
        snprintf(warp_hint, sizeof(warp_hint), "CURRENT: E%dM%d, NEXT: E%dM%d", game_episode, game_map, next / 10,
                 next % 10);
    }
    SayAsIs(player, warp_hint);
}

// The loop does not stop at a match, because one key can complete several rows. Handlers run in
// row order, so a later row's message can replace an earlier one's.
int32_t G_CheatResponder(uint8_t key)
{
    if (!table_ready)
        G_ResetCheats();
    Player *player = &players[console_player];
    // Hints and the waiting hold stay available during demo playback, where the warp cheat also
    // works.
    const bool hints = !net_game && !demo_recording;
    for (int i = 0; i < CHEAT_ROWS; ++i)
    {
        CheatEntry &entry = cheat_table[i];
        if (M_CheatFeedChar(&entry.record, static_cast<char>(key)))
        {
            // The handler gets the whole entry, not just the player, because its parameters are in
            // the record.
            entry.handler(player, &entry);
            if (entry.handler != G_CheatPrefix)
                S_StartObjectSound(nullptr, sfx_dorcls);
        }
        else if (hints && entry.handler == G_CheatWarp && WaitsForParameters(entry.record))
            ShowWarpHint(player);
    }
    // Runs after all handlers, so a row still waiting puts the hold back to 70 even if another row
    // has just set it to 1. One waiting row is enough, hence the break.
    if (hints)
    {
        for (int i = 0; i < CHEAT_ROWS; ++i)
        {
            if (WaitsForParameters(cheat_table[i].record))
            {
                SetHold(player, kHoldForParameters);
                break;
            }
        }
    }
    return 0;
}
