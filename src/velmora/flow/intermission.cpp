// The second game's intermission: a few seconds of statistics counted in with
// a sound per row, then the episode map, each phase cut short by fire or use.
// The pictures are held from the start to the end; a picture the game data
// lacks is left out with one warning.
#include "velmora/flow/intermission.h"

#include <climits>
#include <cstdio>
#include <cstring>

#include "display/drawing.h"
#include "display/extra_patch_drawers.h"
#include "display/shown_picture.h"
#include "display/window.h"
#include "game_data/game_data_search.h"
#include "game_data/iwad_table.h"
#include "patch/patch_strings.h"
#include "core/system.h"
#include "velmora/flow/info_widgets.h"
#include "velmora/flow/flow_services.h"
#include "velmora/flow/game_main.h"
#include "velmora/flow/game_ticker.h"
#include "engine/menus/menu_text.h"
#include "velmora/play/play_services.h"
#include "velmora/play/player.h"
#include "velmora/play/sound_table.h"
#include "w_wad/lump_directory.h"
#include "core/zone.h"

// Runs the screens between two levels as a small state machine kept in this one object. IN_Start
// picks the kind of statistics, loads the pictures and sets the state to -1. IN_Ticker then moves
// through 0 (statistics), 1 (finished level), 2 (next level) and 3 (a short countdown), skipping
// steps on a press, at an episode's end or where there is no map. IN_Drawer picks the screen from
// that state, and its helpers time rows, blinks and sounds by the shared time. IN_Stop releases
// the pictures and sets the game action that leads on.
IntermissionState intermission;

namespace {

constexpr int32_t kIntermissionSong = 49;

struct Spot
{
    int32_t x, y;
};

// Index m-1 is map m of the episode; index 8 the secret map.
constexpr Spot yah_spots[5][9] = {
    {{172, 78}, {86, 90}, {73, 66}, {159, 95}, {148, 126}, {132, 54}, {131, 74}, {208, 138}, {52, 101}},
    {{218, 57}, {137, 81}, {155, 124}, {171, 68}, {250, 86}, {136, 98}, {203, 90}, {220, 140}, {279, 106}},
    {{86, 99}, {124, 103}, {154, 79}, {202, 83}, {178, 59}, {142, 58}, {219, 66}, {247, 57}, {107, 80}},
    {{279, 150}, {235, 161}, {183, 154}, {123, 150}, {143, 115}, {180, 73}, {126, 52}, {78, 52}, {103, 123}},
    {{45, 62}, {117, 74}, {144, 129}, {203, 132}, {224, 79}, {279, 94}, {285, 148}, {317, 129}, {178, 94}},
};

// Nine names per episode in order, with three for the sixth, so G_LevelName can compute the index.
// The prefix up to the name is exactly 7 characters, which IN_LevelName relies on.
const char *const level_names[48] = {
    "E1M1:  THE DOCKS", "E1M2:  THE DUNGEONS", "E1M3:  THE GATEHOUSE", "E1M4:  THE GUARD TOWER",
    "E1M5:  THE CITADEL", "E1M6:  THE CATHEDRAL", "E1M7:  THE CRYPTS", "E1M8:  HELL'S MAW",
    "E1M9:  THE GRAVEYARD", "E2M1:  THE CRATER", "E2M2:  THE LAVA PITS", "E2M3:  THE RIVER OF FIRE",
    "E2M4:  THE ICE GROTTO", "E2M5:  THE CATACOMBS", "E2M6:  THE LABYRINTH", "E2M7:  THE GREAT HALL",
    "E2M8:  THE PORTALS OF CHAOS", "E2M9:  THE GLACIER", "E3M1:  THE STOREHOUSE", "E3M2:  THE CESSPOOL",
    "E3M3:  THE CONFLUENCE", "E3M4:  THE AZURE FORTRESS", "E3M5:  THE OPHIDIAN LAIR", "E3M6:  THE HALLS OF FEAR",
    "E3M7:  THE CHASM", "E3M8:  D'SPARIL'S KEEP", "E3M9:  THE AQUIFER", "E4M1:  CATAFALQUE",
    "E4M2:  BLOCKHOUSE", "E4M3:  AMBULATORY", "E4M4:  SEPULCHER", "E4M5:  GREAT STAIR",
    "E4M6:  HALLS OF THE APOSTATE", "E4M7:  RAMPARTS OF PERDITION", "E4M8:  SHATTERED BRIDGE", "E4M9:  MAUSOLEUM",
    "E5M1:  OCHRE CLIFFS", "E5M2:  RAPIDS", "E5M3:  QUAY", "E5M4:  COURTYARD",
    "E5M5:  HYDRATYR", "E5M6:  COLONNADE", "E5M7:  FOETID MANSE", "E5M8:  FIELD OF JUDGEMENT",
    "E5M9:  SKEIN OF D'SPARIL", "E6M1:  ", "E6M2:  ", "E6M3:  ",
};

// Texts and lump names on these screens go through the replacement table here, so a patch can
// change either.
const char *Text(const char *text)
{
    return DEH_LookupString(text);
}

void Sound(int32_t sound)
{
    S_StartObjectSound(nullptr, sound);
}

bool InGame(int32_t i)
{
    return player_in_game[i] != 0;
}

// A glyph or face by lump number; null when it is no picture.
const PatchHeader *PictureNum(int32_t lump)
{
    // The check comes first because callers add an offset to a base number, and the sum can fall
    // outside the directory.
    if (lump < 0 || lump >= numlumps)
        return nullptr;
    return V_CachePatchNum(lump, PU_CACHE);
}

void Shadowed(int32_t x, int32_t y, const PatchHeader *picture)
{
    if (picture != nullptr)
        V_DrawPatchWithShadow(x, y, picture);
}

void Plain(int32_t x, int32_t y, const PatchHeader *picture)
{
    if (picture != nullptr)
        V_DrawPatch(x, y, picture);
}

int32_t Width(const PatchHeader *picture)
{
    return picture != nullptr ? PatchWidth(picture) : 0;
}

// Centres the glyph in a cell 12 wide: one of width 8 is drawn at x + 2. IN_DrawNumber steps by
// the same 12.
void Digit(int32_t digit, int32_t x, int32_t y)
{
    const PatchHeader *picture = intermission.digits[digit];
    Shadowed(x + 6 - Width(picture) / 2, y, picture);
}

void BigTextCentred(const char *text, int32_t y)
{
    IN_DrawBigText(text, 160 - MN_BigTextWidth(text) / 2, y);
}

void SmallTextCentred(const char *text, int32_t y)
{
    MN_DrawSmallText(text, 160 - MN_SmallTextWidth(text) / 2, y, kMenuNoTranslation);
}

// A lump looked up by its replaceable name; fatal when missing.
int32_t FontLump(const char *name)
{
    return W_GetNumForName(Text(name));
}

// An episode or map outside the table falls back to the first episode or first map instead of
// reading past the array.
const Spot &SpotOf(int32_t map)
{
    const int32_t episode = game_episode >= 1 && game_episode <= 5 ? game_episode : 1;
    const int32_t index = map >= 1 && map <= 9 ? map - 1 : 0;
    return yah_spots[episode - 1][index];
}

void AtSpot(int32_t map, const PatchHeader *picture)
{
    const Spot &spot = SpotOf(map);
    Plain(spot.x, spot.y, picture);
}

// last_map_episode is exclusive: 4 gives maps to episodes 1 to 3, and 6 gives them to episodes 1
// to 5.
bool OnEpisodeMap()
{
    return game_episode < intermission.last_map_episode;
}

/* ---------------------------------------------------------------------------
 * Statistics
 * ------------------------------------------------------------------------- */

void Percentages(int32_t i)
{
    // Whole-number division drops the fraction, so 2 of 3 gives 66. A level with a total of 0
    // gives 0 instead of dividing by zero, and nothing caps a count above its total at 100.
    const Player &p = players[i];
    intermission.kill_percent[i] = total_kills != 0 ? p.kills * 100 / total_kills : 0;
    intermission.bonus_percent[i] = total_items != 0 ? p.items * 100 / total_items : 0;
    intermission.secret_percent[i] = total_secrets != 0 ? p.secrets * 100 / total_secrets : 0;
}

// Sums each present player's frags against the present players, prepares the sliding faces and
// builds the winner mask, one bit per slot, that DrawDeathmatch reads.
void DeathmatchTotals()
{
    int32_t best = -9999;
    int32_t present = 0;
    intermission.winners = 0;
    for (int32_t i = 0; i < MAXPLAYERS; ++i)
    {
        intermission.total_frags[i] = 0;
        if (InGame(i))
        {
            for (int32_t j = 0; j < MAXPLAYERS; ++j)
            {
                if (InGame(j))
                    intermission.total_frags[i] += players[i].frags[j];
            }
            // The step per tic in 16.16 fixed point, a twentieth of the face's final distance. The
            // second present player moves 43 pixels, so at tic 10 the face is at x 111 and at tic
            // 20 it meets the fixed layout at 133.
            intermission.slide_x[i] = int32_t(int64_t(present) * 43 * 65536 / 20);
            intermission.slide_y[i] = int32_t(int64_t(present) * 36 * 65536 / 20);
            ++present;
        }
        // Absent slots compete with their total of 0.
        if (intermission.total_frags[i] > best)
        {
            // A new best replaces the whole mask, while an equal total adds its bit. Totals of 3,
            // 5, 5 and 0 leave bits 1 and 2 set, a mask of 6.
            intermission.winners = 1u << i;
            best = intermission.total_frags[i];
        }
        else if (intermission.total_frags[i] == best)
            intermission.winners |= 1u << i;
    }
    int32_t winner_count = 0;
    for (int32_t i = 0; i < MAXPLAYERS; ++i)
        winner_count += (intermission.winners >> i) & 1;
    // When there are as many winners as players present, as when two players tie at 3 frags, the
    // mask is cleared and neither the sound nor the blinking follows.
    if (winner_count == present)
        intermission.winners = 0;
}

// There are 35 tics in a second and 126000 in an hour. 130000 tics are 3714 whole seconds, which
// split into 1 hour, 1 minute and 54 seconds.
void SplitTime(int32_t tics, int32_t *hours, int32_t *minutes, int32_t *seconds)
{
    *hours = tics / 126000;
    *minutes = (tics / 35 - *hours * 3600) / 60;
    *seconds = (tics / 35) % 60;
}

void DrawHeading()
{
    BigTextCentred(IN_LevelName(previous_map), 3);
    SmallTextCentred(Text("FINISHED"), 25);
}

// The counter remembers the last row that sounded, so a row redrawn every frame is heard once.
// Rows must call this with rising numbers.
void CountSound(int32_t *played, int32_t needed)
{
    if (*played < needed)
    {
        Sound(sfx_dorcls);
        *played = needed;
    }
}

void DrawSinglePlayer()
{
    // Moves the rows up by 20 to make room below for the next level's name. The same offset has to
    // be taken from the labels and from the numbers.
    const int32_t off = game_mode == mode_retail && game_episode > 3 ? 20 : 0;
    IN_DrawBigText(Text("KILLS"), 50, 65 - off);
    IN_DrawBigText(Text("ITEMS"), 50, 90 - off);
    IN_DrawBigText(Text("SECRETS"), 50, 115 - off);
    DrawHeading();
    // Clearing the counter in the opening tics lets the rows of this intermission sound again
    // after an earlier one.
    if (intermission.time < 30)
    {
        intermission.single_sounds = 0;
        return;
    }
    const Player &me = players[console_player];
    const int32_t counts[3] = {me.kills, me.items, me.secrets};
    const int32_t totals[3] = {total_kills, total_items, total_secrets};
    for (int32_t row = 0; row < 3; ++row)
    {
        // The rows appear at tics 30, 60 and 90, and the times at 150. A press that sets the time
        // to 150 therefore shows everything in the next drawn frame.
        if (intermission.time < 30 * (row + 1))
            return;
        CountSound(&intermission.single_sounds, row + 1);
        const int32_t y = 65 + 25 * row - off;
        IN_DrawNumber(counts[row], 200, y, 3);
        Shadowed(237, y, intermission.slash);
        IN_DrawNumber(totals[row], 248, y, 3);
    }
    if (intermission.time < 150)
        return;
    CountSound(&intermission.single_sounds, 4);
    // Episodes without a map have no next-level screen, so the name of the level to come is fitted
    // in here, with the times moved up from 150 and 170 to 120 and 140.
    if (game_mode == mode_retail && game_episode > 3 && !episode_end && !intermission.custom_maps)
    {
        IN_DrawBigText(Text("TIME"), 85, 120);
        IN_DrawTime(120, intermission.hours, intermission.minutes, intermission.seconds);
        IN_DrawBigText(Text("TOTAL"), 85, 140);
        IN_DrawTime(140, intermission.total_hours, intermission.total_minutes, intermission.total_seconds);
        SmallTextCentred(Text("NOW ENTERING:"), 160);
        BigTextCentred(IN_LevelName(game_map), 170);
        intermission.skip = 0;
    }
    else
    {
        IN_DrawBigText(Text("TIME"), 85, 150);
        IN_DrawTime(150, intermission.hours, intermission.minutes, intermission.seconds);
        IN_DrawBigText(Text("TOTAL"), 85, 170);
        IN_DrawTime(170, intermission.total_hours, intermission.total_minutes, intermission.total_seconds);
    }
}

void DrawCooperative()
{
    IN_DrawBigText(Text("KILLS"), 95, 35);
    IN_DrawBigText(Text("BONUS"), 155, 35);
    IN_DrawBigText(Text("SECRET"), 232, 35);
    DrawHeading();
    int32_t y = 50;
    for (int32_t i = 0; i < MAXPLAYERS; ++i)
    {
        if (!InGame(i))
            continue;
        Shadowed(25, y, PictureNum(intermission.face_alive_base + i));
        if (intermission.time < 40)
            intermission.coop_sounds = 0;
        else
        {
            CountSound(&intermission.coop_sounds, 1);
            IN_DrawNumber(intermission.kill_percent[i], 85, y + 10, 3);
            Shadowed(121, y + 10, intermission.percent);
            IN_DrawNumber(intermission.bonus_percent[i], 160, y + 10, 3);
            Shadowed(196, y + 10, intermission.percent);
            IN_DrawNumber(intermission.secret_percent[i], 237, y + 10, 3);
            Shadowed(273, y + 10, intermission.percent);
        }
        // Reached only for players in the game, so the rows close up over empty slots.
        y += 37;
    }
}

void DrawDeathmatch()
{
    IN_DrawBigText(Text("TOTAL"), 265, 30);
    MN_DrawSmallText(Text("VICTIMS"), 140, 8, kMenuNoTranslation);
    static const char *const killers[7] = {"K", "I", "L", "L", "E", "R", "S"};
    for (int32_t k = 0; k < 7; ++k)
        MN_DrawSmallText(Text(killers[k]), 10, 80 + 9 * k, kMenuNoTranslation);
    const int32_t time = intermission.time;
    // For the first 20 tics the faces slide out from a common start, the living ones down the left
    // side and the dead ones along the top. The starts of 55 and 90 must equal the first row and
    // column used further down, or the faces would jump at tic 20.
    if (time < 20)
    {
        for (int32_t i = 0; i < MAXPLAYERS; ++i)
        {
            if (!InGame(i))
                continue;
            Shadowed(40, int32_t((int64_t(intermission.slide_y[i]) * time + 55 * 65536) / 65536),
                     PictureNum(intermission.face_alive_base + i));
            Shadowed(int32_t((int64_t(intermission.slide_x[i]) * time + 90 * 65536) / 65536), 18,
                     PictureNum(intermission.face_dead_base + i));
        }
        return;
    }
    CountSound(&intermission.dm_sounds, 1);
    // At tic 100 the winners are revealed: one sound, then the other players' faces turn
    // translucent below. The counter value of 2 keeps the sound from repeating each frame.
    if (time >= 100 && intermission.winners != 0)
    {
        if (intermission.dm_sounds < 2)
        {
            Sound(sfx_wpnup);
            intermission.dm_sounds = 2;
        }
    }
    int32_t y = 55, x = 90;
    for (int32_t i = 0; i < MAXPLAYERS; ++i)
    {
        if (!InGame(i))
            continue;
        const PatchHeader *alive = PictureNum(intermission.face_alive_base + i);
        const PatchHeader *dead = PictureNum(intermission.face_dead_base + i);
        // The player at this console stays solid throughout, which makes the own row and column
        // easy to find.
        if (time < 100 || i == console_player)
        {
            Shadowed(40, y, alive);
            Shadowed(x, 18, dead);
        }
        else
        {
            if (alive != nullptr)
                V_DrawTranslucentPatch(40, y, alive);
            if (dead != nullptr)
                V_DrawTranslucentPatch(x, 18, dead);
        }
        int32_t column = 0;
        for (int32_t j = 0; j < MAXPLAYERS; ++j)
        {
            if (!InGame(j))
                continue;
            // Row i, column j holds the frags of player i against player j. Columns count present
            // players only, in the same order as the faces above them.
            IN_DrawNumber(players[i].frags[j], 86 + 43 * column, y + 10, 3);
            ++column;
        }
        // Bit 4 of the time flips every 16 tics, so a winner's total is hidden for 16 tics and
        // shown for 16. It starts once the slide ends, before the sound at tic 100.
        const bool blinking = (intermission.winners >> i & 1) != 0 && (time & 16) != 0;
        if (!blinking)
            IN_DrawNumber(intermission.total_frags[i], 263, y + 10, 3);
        y += 36;
        x += 43;
    }
}

void DrawStatistics()
{
    const int32_t lump = D_ShownLump(Text("FLOOR16"));
    // A flat is 64 by 64 bytes, so a lump shorter than 4096 would be read past its end; without a
    // usable one the background is not filled.
    if (lump >= 0 && W_LumpLength(lump) >= 4096)
        V_FillFlat(0, ScreenHeight, static_cast<const uint8_t *>(W_CacheLumpNum(lump, PU_CACHE)), FrameBuffer);
    switch (intermission.kind)
    {
    case 0: DrawSinglePlayer(); break;
    case 1: DrawCooperative(); break;
    default: DrawDeathmatch(); break;
    }
}

/* ---------------------------------------------------------------------------
 * The episode map
 * ------------------------------------------------------------------------- */

// The episode maps of the game data are raw pages as often as pictures: the
// whole-screen drawer takes either.
void DrawEpisodeMap()
{
    static const char *const names[5] = {"MAPE1", "MAPE2", "MAPE3", "MAPE4", "MAPE5"};
    if (game_episode < 1 || game_episode > 5)
        return;
    const int32_t lump = D_ShownLump(Text(names[game_episode - 1]));
    if (lump >= 0)
        V_DrawFullscreenGraphic(lump);
}

bool VisitedSecret()
{
    return players[console_player].visited_secret != 0;
}

// Marks the maps behind the player and blinks the one just finished, 16 tics on and 16 off.
void DrawFinishedLevel()
{
    if (!OnEpisodeMap())
        return;
    DrawEpisodeMap();
    DrawHeading();
    if (intermission.custom_maps && game_episode == 5 && VisitedSecret())
        Plain(0, 0, intermission.secret_overlay);
    const bool blink_on = (intermission.time & 16) == 0;
    // After the secret map the number 9 says nothing about progress, so the marks run up to the
    // map before the next one. With map 5 next, maps 1 to 4 are marked and 9 blinks.
    if (previous_map == 9)
    {
        for (int32_t map = 1; map < game_map; ++map)
            AtSpot(map, intermission.been_there);
        if (blink_on)
            AtSpot(9, intermission.been_there);
        return;
    }
    for (int32_t map = 1; map < previous_map; ++map)
        AtSpot(map, intermission.been_there);
    if (VisitedSecret())
        AtSpot(9, intermission.been_there);
    if (blink_on)
        AtSpot(previous_map, intermission.been_there);
}

void DrawNextLevel()
{
    if (!OnEpisodeMap())
        return;
    DrawEpisodeMap();
    SmallTextCentred(Text("NOW ENTERING:"), 10);
    BigTextCentred(IN_LevelName(game_map), 20);
    if (intermission.custom_maps && game_episode == 5 && (game_map == 9 || VisitedSecret()))
        Plain(0, 0, intermission.secret_overlay);
    // This changes the global itself, not a copy. It is done on the next-level screen, after
    // DrawFinishedLevel has needed the 9; doing it earlier would lose the secret map's heading and
    // blinking mark.
    if (previous_map == 9)
        previous_map = game_map - 1;
    // The limit of 9 keeps a larger map number from marking the first spot again through the
    // fallback in SpotOf.
    for (int32_t map = 1; map <= previous_map && map <= 9; ++map)
        AtSpot(map, intermission.been_there);
    if (VisitedSecret())
        AtSpot(9, intermission.been_there);
    if ((intermission.time & 16) == 0)
        AtSpot(game_map, intermission.you_are_here);
}

void NamedSlot(IntermissionPictureCallback callback, const char *name, PatchHeader **slot)
{
    callback(Text(name), -1, slot);
}

}  // namespace

/* ---------------------------------------------------------------------------
 * Names, pictures, numbers
 * ------------------------------------------------------------------------- */

const char *G_LevelName(int32_t episode, int32_t map)
{
    // The sixth episode has three names only, so its last index is 45 + 2 = 47, the end of the
    // table. Callers must expect null for other numbers.
    if (episode < 1 || episode > 6 || map < 1 || map > 9 || (episode == 6 && map > 3))
        return nullptr;
    return Text(level_names[(episode - 1) * 9 + (map - 1)]);
}

const char *IN_LevelName(int32_t map)
{
    const char *text = G_LevelName(game_episode, map);
    if (text == nullptr)
        return "";
    const auto is = [](char c, char upper) { return c == upper || c == upper - 'A' + 'a'; };
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    const size_t length = strlen(text);
    // Replaced names may lack the prefix, so it is cut only when E, digit, M, digit is found in
    // either case: "E1M1:  THE DOCKS" gives "THE DOCKS". A prefixed text shorter than 7 gives an
    // empty name, and other texts are kept whole.
    if (length > 3 && is(text[0], 'E') && digit(text[1]) && is(text[2], 'M') && digit(text[3]))
        return length < 7 ? "" : text + 7;
    return text;
}

void IN_LoadUnloadPics(IntermissionPictureCallback callback)
{
    // Loading and releasing walk this same list with a different callback. The episode and
    // custom_maps must not change between IN_Start and IN_Stop, or the two walks would cover
    // different pictures.
    switch (game_episode)
    {
    case 1: NamedSlot(callback, "MAPE1", &intermission.episode_map); break;
    case 2: NamedSlot(callback, "MAPE2", &intermission.episode_map); break;
    case 3: NamedSlot(callback, "MAPE3", &intermission.episode_map); break;
    case 4:
        if (intermission.custom_maps)
            NamedSlot(callback, "MAPE4", &intermission.episode_map);
        break;
    case 5:
        if (intermission.custom_maps)
        {
            NamedSlot(callback, "MAPE5", &intermission.episode_map);
            NamedSlot(callback, "MAPE5_M9", &intermission.secret_overlay);
        }
        break;
    default: break;
    }
    NamedSlot(callback, "IN_X", &intermission.been_there);
    NamedSlot(callback, "IN_YAH", &intermission.you_are_here);
    NamedSlot(callback, "FONTB13", &intermission.minus);
    NamedSlot(callback, "FONTB15", &intermission.slash);
    NamedSlot(callback, "FONTB05", &intermission.percent);
    const int32_t first_digit = FontLump("FONTB16");
    // The ten digits must lie one after another in the directory, since only the first is looked
    // up by name. The null name tells the callback to use the number.
    for (int32_t i = 0; i < 10; ++i)
        callback(nullptr, first_digit + i, &intermission.digits[i]);
}

// Pictures the data lacks stay null and are not drawn (one warning). A raw
// page (an episode map) is not held: it is drawn from its lump.
void IN_CachePic(const char *name, int32_t lump, PatchHeader **slot)
{
    if (name != nullptr)
        lump = D_ShownLump(name);
    const bool picture = lump >= 0 && lump < numlumps && V_IsPatchLump(lump);
    *slot = picture ? V_CachePatchNum(lump, PU_STATIC) : nullptr;
}

void IN_ReleasePic(const char *name, int32_t lump, PatchHeader **slot)
{
    if (name != nullptr)
        lump = W_CheckNumForName(name);
    // A slot that stayed null was never held, so there is nothing to release for it. Clearing the
    // slot keeps a later draw from using a released picture.
    if (*slot != nullptr && lump >= 0 && lump < numlumps)
        W_ReleasePictureNum(lump);
    *slot = nullptr;
}

// Draws right-aligned in a field of `digits` cells, each 12 wide, so that columns line up whatever
// the value. A value too large for its field is capped: 150 in two cells shows 99, and 1000 in
// three shows 999.
void IN_DrawNumber(int32_t value, int32_t x, int32_t y, int32_t digits)
{
    const bool negative = value < 0;
    // Widened first, because the lowest 32-bit value has no positive counterpart in 32 bits. A
    // negative number stops at 99, which leaves the third cell of a three-cell field for the
    // minus.
    int64_t magnitude = negative ? -int64_t(value) : int64_t(value);
    if (negative && magnitude > 99)
        magnitude = 99;
    // From `from` up the number takes `cells` cells; with fewer cells than
    // that it is capped at `cap`.
    int32_t shown = 1;
    const auto widen = [&](int64_t from, int32_t cells, int64_t cap) {
        if (magnitude < from)
            return;
        if (digits < cells)
        {
            magnitude = cap;
            shown = digits;
        }
        else
            shown = cells;
    };
    // The order matters: the step for two cells may already cap the number, and the step for three
    // then tests the capped value. 42 in one cell becomes 9 and passes the second step unchanged.
    widen(10, 2, 9);
    widen(100, 3, 99);
    if (magnitude > 999 && digits < 4)
    {
        magnitude = 999;
        shown = digits;
    }
    if (digits > 2)
    {
        if (shown > 2)
            Digit(int32_t(magnitude / 100 % 10), x, y);
        x += 12;
    }
    if (digits > 1)
    {
        const int32_t below_hundred = int32_t(magnitude % 100);
        if (below_hundred > 9)
            Digit(below_hundred / 10, x, y);
        else if (digits == 2 || value > 99)
            Shadowed(x, y, intermission.digits[0]);
        x += 12;
    }
    Digit(int32_t(magnitude % 10), x, y);
    // x is now the units cell, and stepping back by the cells used puts the minus just left of the
    // first digit: one cell back for -5, two for -42.
    if (negative)
        Shadowed(x + 6 - Width(intermission.minus) / 2 - 12 * shown, y, intermission.minus);
}

// Leading parts that are zero are left out: 5 seconds show as ":05", while an hour brings in
// two-digit minutes. A single minute digit is drawn at 201, one cell after 189, so the units stay
// in place.
void IN_DrawTime(int32_t y, int32_t hours, int32_t minutes, int32_t seconds)
{
    const char *colon = Text(":");
    if (hours != 0)
    {
        IN_DrawNumber(hours, 155, y, 2);
        IN_DrawBigText(colon, 181, y);
        IN_DrawNumber(minutes, 189, y, 2);
    }
    else if (minutes > 9)
        IN_DrawNumber(minutes, 189, y, 2);
    else if (minutes > 0)
        IN_DrawNumber(minutes, 201, y, 1);
    IN_DrawBigText(colon, 215, y);
    IN_DrawNumber(seconds, 223, y, 2);
}

void IN_DrawBigText(const char *text, int32_t x, int32_t y)
{
    for (const char *p = text; *p != '\0'; ++p)
    {
        const auto c = static_cast<unsigned char>(*p);
        // The font starts at '!', character 33, so 'A' (65) is the glyph 32 after the base. The
        // unsigned conversion above keeps characters beyond 127 from becoming negative. Spaces and
        // characters without a picture advance by 8.
        const PatchHeader *glyph = c > ' ' ? PictureNum(intermission.big_font_base + c - 33) : nullptr;
        if (glyph == nullptr)
        {
            x += 8;
            continue;
        }
        V_DrawPatchWithShadow(x, y, glyph);
        // Each glyph overlaps the one before by a pixel.
        x += PatchWidth(glyph) - 1;
    }
}

/* ---------------------------------------------------------------------------
 * Start, tic, stop
 * ------------------------------------------------------------------------- */

void IN_Start()
{
    // custom_maps changes the length and order of the phases in IN_Ticker, so net games and demos
    // keep the fixed arrangement whatever pictures are loaded. Both map pictures are needed, and
    // lump 0 does not count as found.
    const bool plain_game = !net_game && !demo_playback && !demo_recording;
    if (plain_game && W_CheckNumForName(Text("MAPE4")) >= 1 && W_CheckNumForName(Text("MAPE5")) >= 1)
    {
        intermission.custom_maps = 1;
        intermission.last_map_episode = 6;
    }
    else
    {
        intermission.custom_maps = 0;
        intermission.last_map_episode = 4;
    }
    // The glyphs follow the marker lump, hence the + 1. This and custom_maps must be set before
    // the pictures are loaded.
    intermission.big_font_base = FontLump("FONTB_S") + 1;
    intermission.face_alive_base = D_ShownLump(Text("FACEA0"));
    intermission.face_dead_base = D_ShownLump(Text("FACEB0"));
    IN_LoadUnloadPics(IN_CachePic);

    if (net_game && deathmatch_mode)
    {
        intermission.kind = 2;
        DeathmatchTotals();
    }
    else if (net_game)
    {
        intermission.kind = 1;
        for (int32_t i = 0; i < MAXPLAYERS; ++i)
        {
            if (InGame(i))
                Percentages(i);
        }
    }
    else
    {
        intermission.kind = 0;
        SplitTime(level_time, &intermission.hours, &intermission.minutes, &intermission.seconds);
        SplitTime(total_level_time, &intermission.total_hours, &intermission.total_minutes,
                  &intermission.total_seconds);
    }
    intermission.active = 1;
    // State -1 with next_change 0 makes the first tic step into state 0, where the phase's length
    // is set. Until then IN_Drawer draws nothing.
    intermission.state = -1;
    intermission.skip = 0;
    intermission.time = 0;
    intermission.next_change = 0;
    automap_active = 0;
    S_StartSong(kIntermissionSong, true);
}

void IN_Stop()
{
    intermission.active = 0;
    IN_LoadUnloadPics(IN_ReleasePic);
    ST_RequestFullRedraw();
    // After the last level of an episode the game goes on to the victory action, otherwise to the
    // next level.
    game_action = episode_end ? GA_VICTORY : GA_WORLDDONE;
}

// A fire or use press, counted once however long it is held.
static void NotePress(int32_t pressed, int32_t *held)
{
    if (pressed)
    {
        // Only the change from released to held asks for a skip. The flag lives in the player, so
        // a button whose flag is still set when the intermission starts has to be let go first.
        if (!*held)
            intermission.skip = 1;
        *held = 1;
    }
    else
        *held = 0;
}

void IN_Ticker()
{
    if (!intermission.active)
        return;
    if (intermission.state == 3)
    {
        // During the countdown neither the time nor the buttons are looked at; after 10 tics the
        // intermission ends.
        if (--intermission.countdown == 0)
            IN_Stop();
        return;
    }
    // A press by any player in the game skips for everyone.
    for (int32_t i = 0; i < MAXPLAYERS; ++i)
    {
        if (!InGame(i))
            continue;
        Player &p = players[i];
        NotePress(p.command.buttons & 1, &p.attack_down);
        NotePress(p.command.buttons & 2, &p.use_down);
    }

    ++intermission.time;
    const bool late_episode = game_episode > 3 && !intermission.custom_maps;
    // The comparison is strict: state 0 entered at tic 1 gets a limit of 301 and gives way at tic
    // 302.
    if (intermission.next_change < intermission.time)
    {
        ++intermission.state;
        // The end of an episode shows its statistics only, with neither map screen after them.
        if (intermission.state > 0 && episode_end)
        {
            IN_Stop();
            return;
        }
        // Without a map the statistics lead straight to the countdown, after 1200 tics instead of
        // 300 to leave time for reading. This must come before the switch, which sets up the state
        // finally chosen.
        if (late_episode && intermission.state > 0)
            intermission.state = 3;
        switch (intermission.state)
        {
        case 0: intermission.next_change = intermission.time + (late_episode ? 1200 : 300); break;
        case 1: intermission.next_change = intermission.time + 200; break;
        // The next-level screen reached this way has no time limit and waits for a press.
        case 2: intermission.next_change = INT_MAX; break;
        case 3: intermission.countdown = 10; break;
        default: break;
        }
    }
    if (!intermission.skip)
        return;
    // The first press during the count only completes the statistics; it takes another one to
    // leave them.
    if (intermission.state == 0 && intermission.time < 150)
    {
        intermission.time = 150;
        intermission.skip = 0;
        return;
    }
    if (episode_end)
        IN_Stop();
    else if (intermission.state < 2 && game_episode < intermission.last_map_episode)
        intermission.state = 2;
    else
    {
        intermission.state = 3;
        intermission.countdown = 10;
    }
    intermission.skip = 0;
    Sound(sfx_dorcls);
}

void IN_Drawer()
{
    if (!intermission.active || intermission.state == -1 || intermission.state == 3)
        return;
    // Comparing with the last drawn state plays the sound on the first frame of the next-level
    // screen only, whether a timer or a press led there.
    if (intermission.last_drawn_state != 2 && intermission.state == 2)
        Sound(sfx_pstop);
    intermission.last_drawn_state = intermission.state;
    switch (intermission.state)
    {
    case 0: DrawStatistics(); break;
    case 1: DrawFinishedLevel(); break;
    case 2: DrawNextLevel(); break;
    default: I_Error("IN_lude:  Intermission state out of range.\n");
    }
    HU_DrawDemoWidgets(false);
}
