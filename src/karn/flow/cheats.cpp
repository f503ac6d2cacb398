// The first game's typed cheats: each key-down is fed to the sequence
// matchers in a fixed order, and a completed sequence applies its effect to
// the displayed player with its message.
// Unlike the second game's cheats: the matchers take each key in a fixed
// order, and the gifts are this game's weapons, ammunition and cards.
#include "net/tic_loop.h"
#include "karn/flow/demos.h"
#include "karn/flow/sound_control.h"
#include "karn/play/automap_picks.h"
#include "karn/play/damage.h"
#include "karn/play/pickups.h"
#include "karn/flow/new_game.h"
#include "karn/flow/cheats.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "display/input.h"
#include "game_data/game_data_search.h"
#include "karn/flow/game_identity.h"
#include "karn/flow/game_main.h"
#include "karn/menus/main_pages.h"
#include "karn/play/level_data.h"
#include "karn/play/map_object.h"
#include "karn/play/misc_values.h"
#include "karn/play/mobj_life.h"
#include "karn/play/monster_actions.h"
#include "karn/play/monster_ai.h"
#include "karn/play/player.h"
#include "karn/play/thinker.h"
#include "karn/play/play_maths.h"
#include "patch/patch_strings.h"
#include "display/game_hooks.h"
#include "karn/flow/game_actions.h"
#include "karn/flow/game_responder.h"
#include "karn/flow/messages.h"
#include "core/fixed_math.h"
#include "karn/render/planes.h"
#include "karn/render/sprites.h"
#include "karn/render/view_frame.h"
#include "karn/render/automap.h"

// Feeds key-downs to the cheat matchers and carries out a completed sequence on the displayed
// player. ST_HandleCheatEvent passes a key through the prefix, FirstGroup, PowerGroup, LastGroup
// and the warp in that order, while progress is kept in cheat_sequences between events.
// ST_ResetCheats fills those records from cheat_defaults and must have run before a key is fed,
// which ST_PrepareCheats ensures. Gifts and kills ask SinglePlayerOnly after the matcher has had
// the key, so a demo withholds the effect but not the matching.
struct CheatDefault
{
    const char *sequence;
    size_t length;
    int32_t parameters;
};

// The rows are paired with CheatIndex by position, so the included table must follow the
// enumeration's order.
static const CheatDefault cheat_defaults[cheat_count] = {
#include "karn/flow/cheat_table.inc"
};

CheatSequence cheat_sequences[cheat_count];


// Automap navigation remembers the last thing or sector chosen, per kind,
// and the level it was chosen in (a new level restarts the walk).
static int32_t find_index[3] = {-1, -1, -1};
static int32_t find_episode[3], find_map[3];

// The position and kill-count texts are built here; messages keep pointers.
static char position_text[52];
static char kills_text[52];
static char warp_text[64];

// Set by ST_ResetCheats, so that a later ST_PrepareCheats does not overwrite sequence texts
// replaced in the meantime.
static bool cheats_ready = false;

void ST_ResetCheats()
{
    for (int i = 0; i < cheat_count; ++i)
    {
        CheatSequence &cheat = cheat_sequences[i];
        // Clears typed progress and collected digits along with the text, so no half-typed
        // sequence survives a reset.
        memset(&cheat, 0, sizeof(cheat));
        snprintf(cheat.sequence, sizeof(cheat.sequence), "%s", cheat_defaults[i].sequence);
        cheat.sequence_length = cheat_defaults[i].length;
        cheat.parameter_chars = cheat_defaults[i].parameters;
    }
    // -1 makes the next automap search start from the first match again, even within the same
    // level.
    for (int i = 0; i < 3; ++i)
        find_index[i] = -1;
    cheats_ready = true;
}

static Player *CheatPlayer()
{
    return &players[display_player];
}

// Effects that change the player's state stay out of recorded and played demos.
static bool SinglePlayerOnly()
{
    // Looks at demos alone; net games are already turned away in ST_HandleCheatEvent.
    return !NetGameFlags.demorecording && !NetGameFlags.demoplayback;
}

static void Message(const char *text)
{
    show_message(DEH_LookupString(text));
}

/* ---------------------------------------------------------------------
 * Effects
 * --------------------------------------------------------------------- */

void ST_GiveBackpack(Player *player)
{
    // The guard keeps the limits from doubling twice: a maximum of 200 becomes 400 and stays there
    // on a second call.
    if (player->backpack)
        return;
    for (int i = 0; i < NUMAMMO; ++i)
        player->max_ammo[i] *= 2;
    player->backpack = 1;
}

static void GiveWeaponsAndAmmo(Player *player, int32_t armor, int32_t armor_class)
{
    player->armor_points = armor;
    player->armor_type = armor_class;
    // Must come before the ammunition is filled below, so that the fill reaches the doubled
    // limits.
    ST_GiveBackpack(player);
    for (int i = WP_FIST; i <= WP_MISSILE; ++i)
        player->weapon_owned[i] = 1;
    // Mode 0 is left without these two weapons.
    if (game_mode != 0)
    {
        player->weapon_owned[WP_PLASMA] = 1;
        player->weapon_owned[WP_BFG] = 1;
    }
    player->weapon_owned[WP_CHAINSAW] = 1;
    if (double_barrel_available)
        player->weapon_owned[WP_SUPERSHOTGUN] = 1;
    for (int i = 0; i < NUMAMMO; ++i)
        player->ammo[i] = player->max_ammo[i];
}

static void GiveKeys(Player *player)
{
    for (int i = 0; i < NUMCARDS; ++i)
        player->cards[i] = 1;
}

static void GodMode(Player *player)
{
    // A dead player is first spawned again where the body lies; the mode itself is toggled
    // afterwards in either case.
    if (player->player_state == PST_DEAD && player->mo != nullptr)
    {
        MapObject *body = player->mo;
        MapThing spot{};
        // The spawn spot takes whole map units, so the fraction of the fixed-point position is
        // dropped.
        spot.x = static_cast<int16_t>(body->x >> FRACBITS);
        spot.y = static_cast<int16_t>(body->y >> FRACBITS);
        // Rounded to the nearest eighth of a turn and given in degrees.
        spot.angle = static_cast<int16_t>(((body->angle + 0x10000000u) >> 29) * 45);
        // Player starts are numbered from 1, so player 0 uses type 1.
        spot.type = static_cast<int16_t>(console_player + 1);
        P_SpawnPlayer(&spot);
        // Read again, because body was taken before the spawn and need not be the player's object
        // any more.
        MapObject *mo = player->mo;
        if (mo != nullptr)
        {
            // The top 13 bits of the angle index the fine tables: a quarter turn, 0x40000000,
            // gives 2048. Multiplying the fixed-point sine and cosine by 20 then puts the fog 20
            // map units in front of the player.
            const uint32_t fine = mo->angle >> 19;
            P_SpawnMobj(mo->x + 20 * FineCosine[fine], mo->y + 20 * FineSine[fine], mo->z, MT_TELEPORT_FOG, false);
            S_StartObjectSound(nullptr, sfx_telept);
            mo->health = misc_values.god_mode_health;
        }
        player->health = misc_values.god_mode_health;
    }
    player->cheats ^= CF_GODMODE;
    if (player->cheats & CF_GODMODE)
    {
        if (player->mo != nullptr)
            player->mo->health = 100;
        player->health = misc_values.god_mode_health;
        Message("Degreelessness Mode On");
    }
    else
        Message("Degreelessness Mode Off");
}

// Two digits; refusals show "IMPOSSIBLE SELECTION". Non-digits are refused
// too: an episode digit below 1 would reach before the music table.
static void MusicChange(const char *digits)
{
    // Shown before the digits are checked; a refusal replaces it further down.
    Message("Music Change");
    const int a = digits[0] - '0', b = digits[1] - '0';
    int number = -1;
    if (a >= 0 && a <= 9 && b >= 0 && b <= 9)
    {
        if (game_mode == 2)
        {
            // "07" is map 7 and gives number 68; the highest map, 51, gives 112, which is the
            // upper limit tested below.
            const int map = a * 10 + b;
            if (map >= 1 && map <= 51)
                number = map + 61;
        }
        else
        {
            // Nine numbers an episode: "23" gives (2 - 1) * 9 + 3 = 12. An episode digit of 0
            // gives 0 or less and is refused.
            const int candidate = (a - 1) * 9 + b;
            if (candidate - 1 <= 60 && candidate >= 1 && S_MusicLumpExists(candidate))
                number = candidate;
        }
    }
    // Also catches the initial -1, which is still there when the digits named nothing playable.
    if (number < 1 || number > 112)
    {
        Message("IMPOSSIBLE SELECTION");
        return;
    }
    S_StartSong(number, 1);
    music_override = number;
}

static void NoClip(Player *player)
{
    // The player's bit is the one that toggles; the body's flag is then set or cleared from it, so
    // the two agree even if they differed before.
    player->cheats ^= CF_NOCLIP;
    if (player->mo != nullptr)
    {
        if (player->cheats & CF_NOCLIP)
            player->mo->flags |= MF_NOCLIP;
        else
            player->mo->flags &= ~MF_NOCLIP;
    }
    Message((player->cheats & CF_NOCLIP) ? "No Clipping Mode ON" : "No Clipping Mode OFF");
}

static void TogglePower(Player *player, int power)
{
    // A power that is off is given in the normal way. One that is running is ended: power 1 is
    // cleared at once, while the others are cut down to their last tic.
    if (player->powers[power] == 0)
        P_GivePower(player, power);
    else if (power == 1)
        player->powers[power] = 0;
    else
        player->powers[power] = 1;  // runs out on the next tic
    Message("Power-up Toggled");
}

static void Position(Player *player)
{
    const MapObject *mo = player->mo;
    if (mo == nullptr)
        return;
    // Three 8-digit hexadecimal numbers and the fixed text make 42 characters at most, which fits
    // the buffer with its terminator.
    snprintf(position_text, sizeof(position_text), "ang=0x%x;x,y=(0x%x,0x%x)", mo->angle,
             static_cast<uint32_t>(mo->x), static_cast<uint32_t>(mo->y));
    show_message(position_text);
}

static bool IsMapObject(const Thinker *thinker)
{
    // The function pointer is what identifies a thinker's type, so this test has to precede a cast
    // to MapObject.
    return thinker->function == reinterpret_cast<ThinkerFunction>(P_MobjThinker);
}

// Monsters (kind 0), items (1) and secret sectors (2): the next after the
// remembered one, else the first.
static void FindNext(int kind)
{
    fixed_t x = 0, y = 0;
    const int32_t index = kind == 2 ? P_NextSecretSector(find_index[2], &x, &y)
                                    : P_NextCountedThing(kind, find_index[kind], &x, &y);
    // Nothing found leaves the remembered index and the automap view as they were.
    if (index < 0)
        return;
    find_index[kind] = index;
    // Follow mode is turned off so that the view can stay on the found point instead of the
    // player.
    automap_follow = 0;
    AM_CenterOnPoint(x, y);
}

static void AutomapFind(int kind)
{
    if (!automap_active)
        return;
    // An index belongs to one level's things or sectors and means nothing in another, so the walk
    // restarts when episode or map differs. Each kind keeps its own record.
    if (find_episode[kind] != game_episode || find_map[kind] != game_map)
    {
        find_index[kind] = -1;
        find_episode[kind] = game_episode;
        find_map[kind] = game_map;
    }
    FindNext(kind);
}

// Walks the whole thinker ring and damages living monsters. Lost souls are admitted by type, as
// the kill-count flag alone would not include them. The returned number counts those that still
// had health when reached, so corpses do not add to it.
int32_t ST_KillAllMonsters(bool explode)
{
    int32_t killed = 0;
    for (Thinker *t = thinker_ring.next; t != &thinker_ring; t = t->next)
    {
        if (!IsMapObject(t))
            continue;
        MapObject *mo = reinterpret_cast<MapObject *>(t);
        if (!((mo->flags & MF_COUNTKILL) || mo->type == 18))
            continue;
        // Pain elementals release their souls alive or dead.
        if (mo->type == 22)
        {
            // No longer solid before the souls are launched around it, a quarter, a half and three
            // quarters of a turn from its facing.
            mo->flags &= ~MF_SOLID;
            P_LaunchSkull(mo, mo->angle + 0x40000000u);
            P_LaunchSkull(mo, mo->angle + 0x80000000u);
            P_LaunchSkull(mo, mo->angle + 0xc0000000u);
            P_SetMobjState(mo, 719);
        }
        if (mo->health > 0)
        {
            // Either damage far beyond the health left, or exactly that health.
            P_DamageMobj(mo, nullptr, nullptr, explode ? 10000 : mo->health);
            ++killed;
        }
    }
    return killed;
}

static void KillAll(bool explode)
{
    snprintf(kills_text, sizeof(kills_text), "Monsters killed: %d", ST_KillAllMonsters(explode));
    show_message(kills_text);
}

static void ToggleFlag(Player *player, int32_t bit, const char *on, const char *off)
{
    player->cheats ^= bit;
    Message((player->cheats & bit) ? on : off);
}

/* ---------------------------------------------------------------------
 * Level warp
 * --------------------------------------------------------------------- */

static bool EpisodePresent(int episode)
{
    // Episodes 1 to 3 are accepted without a test, 4 depends on the game version, and 5 and 6 on
    // their own switches. Any other number is refused, which covers the digits 0 and 7 to 9.
    if (episode >= 1 && episode <= 3)
        return true;
    if (episode == 4)
        return game_version >= version_ultimate;
    if (episode == 5)
        return runex_episode5 != 0;
    if (episode == 6)
        return runex_episode6 != 0;
    return false;
}

// Returns true when the event is taken (demo fast-forward).
static bool LevelWarp(Player *player, const char *digits)
{
    int episode, map;
    // The two digits are read as a map from 01 to 40 in mode 2, and as episode and map otherwise.
    // False is returned both for a refused choice and after a new game has been requested; true
    // comes from the demo branch alone.
    const int a = digits[0] - '0', b = digits[1] - '0';
    if (a < 0 || a > 9 || b < 0 || b > 9)
        return false;
    if (game_mode == 2)
    {
        episode = 0;
        map = a * 10 + b;
        if (map < 1 || map > 40)
            return false;
    }
    else
    {
        episode = a;
        map = b;
        // This version clamps large digits instead of refusing them: "39" becomes episode 1, map
        // 5. A map digit of 0 is still refused below.
        if (game_version == version_krumb)
        {
            if (episode > 1)
                episode = 1;
            if (map > 5)
                map = 5;
        }
        if (!EpisodePresent(episode) || map < 1 || map > 9)
            return false;
    }
    // During playback no new game is started: the demo runs on without drawing towards the chosen
    // map.
    if (NetGameFlags.demoplayback)
    {
        fast_forward_no_draw = 1;
        single_tic_mode = 1;
        DemoWarpTarget = map;
        // A demo cannot run backwards, so a map already reached or passed means starting it again
        // from the beginning.
        if (game_map >= map)
            G_StartDemoPlayback();
        return true;
    }
    player->input_hold = 1;
    Message("Changing Level...");
    G_RequestNewGame(game_skill, episode, map);
    return false;
}

static void ShowWarpPreview()
{
    if (game_state != 0 && game_state != 1)
        return;
    // Copies, so that the search for the next level cannot change the level being played.
    int32_t episode = game_episode, map = game_map;
    if (!M_FindNextLevel(&episode, &map))
        return;
    if (game_mode == 2)
        snprintf(warp_text, sizeof(warp_text), DEH_LookupString("CURRENT: MAP%02d, NEXT: MAP%02d"), game_map, map);
    else
        snprintf(warp_text, sizeof(warp_text), DEH_LookupString("CURRENT: E%dM%d, NEXT: E%dM%d"), game_episode,
                 game_map, episode, map);
    show_message(warp_text);
}

// A sequence whose text is typed and that still waits for its digits.
static bool WaitsForDigits(const CheatSequence &cheat)
{
    // True from the key that completes the text, since chars_read then equals its length. An
    // emptied text is excluded because its length of 0 would match with nothing typed.
    return cheat.parameter_chars > 0 && cheat.sequence[0] != '\0' &&
           cheat.chars_read == strlen(cheat.sequence);
}

/* ---------------------------------------------------------------------
 * Matching
 * --------------------------------------------------------------------- */

static bool Feed(int index, char key)
{
    // Feeding has a side effect: it moves the matcher on. A matcher that is skipped for a key does
    // not see that key, so the order and the early returns of the groups are part of how sequences
    // match.
    return M_CheatFeedChar(&cheat_sequences[index], key) != 0;
}

// Returns at the first completed sequence, leaving the matchers after it without this key. It also
// returns true when a demo withheld the effect.
static bool FirstGroup(Player *player, char key)
{
    if (Feed(cheat_god, key))
    {
        if (SinglePlayerOnly())
        {
            GodMode(player);
            player->input_hold = 1;
        }
        return true;
    }
    if (Feed(cheat_ammo_no_keys, key))
    {
        if (SinglePlayerOnly())
        {
            GiveWeaponsAndAmmo(player, misc_values.qzfa_armor, misc_values.qzfa_armor_class);
            Message("Ammo (no keys) Added");
            player->input_hold = 1;
        }
        return true;
    }
    if (Feed(cheat_ammo, key))
    {
        if (SinglePlayerOnly())
        {
            GiveWeaponsAndAmmo(player, misc_values.qzkfa_armor, misc_values.qzkfa_armor_class);
            GiveKeys(player);
            Message("Very Happy Ammo Added");
            player->input_hold = 1;
        }
        return true;
    }
    if (Feed(cheat_keys, key))
    {
        if (SinglePlayerOnly())
        {
            GiveKeys(player);
            Message("KEYS ADDED");
            player->input_hold = 1;
        }
        return true;
    }
    // Music may change during a demo, as it does not affect play, so SinglePlayerOnly is not
    // asked.
    if (Feed(cheat_music, key))
    {
        MusicChange(cheat_sequences[cheat_music].parameter_buf);
        player->input_hold = 1;
        return true;
    }
    // Two different sequences with the same effect.
    for (int index : {static_cast<int>(cheat_noclip), static_cast<int>(cheat_noclip_alt)})
    {
        if (Feed(index, key))
        {
            if (SinglePlayerOnly())
            {
                NoClip(player);
                player->input_hold = 1;
            }
            return true;
        }
    }
    return false;
}

// Returns true when the hint completed (the rest of the step is skipped).
static bool PowerGroup(Player *player, char key)
{
    for (int power = 0; power < 6; ++power)
    {
        // Feed has to stand on the left: with the operands swapped, a demo would stop these
        // matchers from advancing. There is no early return, so all six get the key.
        if (Feed(cheat_power_first + power, key) && SinglePlayerOnly())
        {
            TogglePower(player, power);
            player->input_hold = 1;
        }
    }
    if (Feed(cheat_power_hint, key))
    {
        Message("inVuln, Str, Inviso, Rad, Allmap, or Lite-amp");
        return true;
    }
    return false;
}

static void LastGroup(Player *player, char key)
{
    if (Feed(cheat_chainsaw, key))
    {
        if (SinglePlayerOnly())
        {
            player->weapon_owned[WP_CHAINSAW] = 1;
            player->powers[0] = 1;
            Message("... doesn't suck - KV");
            player->input_hold = 1;
        }
        return;
    }
    if (Feed(cheat_position, key))
    {
        Position(player);
        player->input_hold = 1;
        return;
    }
    // The mode test comes before Feed, so in a deathmatch of a later version this matcher gets no
    // keys at all.
    if ((!deathmatch_mode || game_version <= version_1_8) && Feed(cheat_reveal, key))
    {
        // Steps through 0, 1, 2 and back to 0.
        automap_cheat_level = (automap_cheat_level + 1) % 3;
        player->input_hold = 1;
        return;
    }
    if (!deathmatch_mode)
    {
        for (int kind = 0; kind < 3; ++kind)
        {
            if (Feed(cheat_find_monster + kind, key))
            {
                AutomapFind(kind);
                player->input_hold = 1;
                return;
            }
        }
    }
    // Relies on the five entries from cheat_kill_explode to cheat_buddha being consecutive. The
    // default case below serves cheat_buddha, so an entry added in this range needs its own case
    // or it would toggle that mode.
    for (int index = cheat_kill_explode; index <= cheat_buddha; ++index)
    {
        if (!Feed(index, key))
            continue;
        if (SinglePlayerOnly())
        {
            switch (index)
            {
            case cheat_kill_explode: KillAll(true); break;
            case cheat_kill_exact: KillAll(false); break;
            case cheat_freeze:
                freeze_mode = !freeze_mode;
                Message(freeze_mode ? "FREEZE MODE ON" : "FREEZE MODE OFF");
                break;
            case cheat_notarget:
                ToggleFlag(player, CF_NOTARGET, "NOTARGET MODE ON", "NOTARGET MODE OFF");
                // Done on either toggle, not just when the mode goes on.
                P_ForgetPlayerTargets(player);
                break;
            default: ToggleFlag(player, CF_BUDDHA, "BUDDHA MODE ON", "BUDDHA MODE OFF"); break;
            }
            player->input_hold = 1;
        }
        return;
    }
}

void ST_PrepareCheats()
{
    if (!cheats_ready)
        ST_ResetCheats();
}

// A key goes to many matchers, and a completed cheat still leaves the event untaken, so the caller
// sees false in nearly every case. Net games and events other than key-downs leave before any
// matcher is touched.
bool ST_HandleCheatEvent(const InputEvent *event)
{
    ST_PrepareCheats();
    if (event->type != ev_keydown || net_game)
        return false;
    const char key = static_cast<char>(event->data2 & 0xff);
    Player *player = CheatPlayer();

    // Set first, so that a cheat completed by the same key can still replace the 70 with 1 further
    // on.
    if (Feed(cheat_prefix, key))
        player->input_hold = 70;
    // A completed first-group cheat only ends its own group; the hint skips
    // the last group.
    FirstGroup(player, key);
    if (!PowerGroup(player, key))
        LastGroup(player, key);

    if (Feed(cheat_warp, key))
        return LevelWarp(player, cheat_sequences[cheat_warp].parameter_buf);
    // Checked after the feed, so the key that finishes the warp text already brings up the
    // preview.
    if (WaitsForDigits(cheat_sequences[cheat_warp]))
    {
        ShowWarpPreview();
        player->input_hold = 70;
    }
    // The music sequence waits for digits in the same way, but has no preview.
    if (WaitsForDigits(cheat_sequences[cheat_music]))
        player->input_hold = 70;
    return false;
}
