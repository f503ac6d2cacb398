// The second game's demos: the file format (a 7-byte header, one record per
// present player and tic, the end marker and the trailing lump directory),
// recording, playback, timed playback, and the ends of each. The parts both
// games' files have in common are demo_file's.
// Unlike the third game's file: no player classes, and a lump directory follows the end marker.
#include "velmora/flow/demos.h"

#include <cstdio>
#include <cstring>

#include "core/arguments.h"
#include "engine/flow/demo_file.h"
#include "display/timer.h"
#include "net/tic_loop.h"
#include "core/string_helpers.h"
#include "core/system.h"
#include "velmora/flow/game_input.h"
#include "velmora/flow/game_main.h"
#include "velmora/flow/game_requests.h"
#include "velmora/flow/game_ticker.h"
#include "velmora/flow/rewind.h"
#include "w_wad/archive.h"
#include "w_wad/lump_directory.h"
#include "core/zone.h"

/* ---------------------------------------------------------------------------
 * Module state. While recording, demo_buffer is a zone block of
 * demo_end - demo_buffer bytes; while playing it is the cached lump and
 * demo_end is one past its last byte.
 * ------------------------------------------------------------------------- */

int32_t demo_recording = 0;
int32_t demo_playback = 0;
int32_t net_demo = 0;
int32_t timing_demo = 0;
int32_t single_demo = 0;
int32_t demo_skip_request = 0;
int32_t precache = 1;
uint8_t *demo_buffer = nullptr;
uint8_t *demo_cursor = nullptr;
uint8_t *demo_end = nullptr;
int32_t long_tics = 0;
const char *first_demo_name = nullptr;
char demo_name[300];
int32_t demo_name_counter = 0;
int32_t demo_tics_total = 0;
int32_t demo_tics_played = 0;

char playback_demo_name[9];
static int32_t playback_lump = -1;
static int32_t start_time = 0;

constexpr int32_t HEADER_SIZE = 7;
// Shorter lumps are played as empty demos.
constexpr int32_t SHORTEST_DEMO = 13;
constexpr const char *PORT_NAME = "Meridian Velmora 9.1";

static int32_t RecordSize()
{
    return DF_ArtifactRecordSize(long_tics != 0);
}

/* ---------------------------------------------------------------------------
 * Recording
 * ------------------------------------------------------------------------- */

// The recording's tic form, chosen from the command line.
static void ChooseRecordingForm(const char *name)
{
    if (first_demo_name == nullptr)
        first_demo_name = name;
    long_tics = DF_ChooseLongTics() ? 1 : 0;
    low_res_turning = long_tics ? 0 : 1;
    short_tics = M_OptionPresent("-noshortticfix") ? 0 : 1;
}

// The new file's buffer and its header from the game now in progress.
static void BeginRecording(const char *name)
{
    DF_RecordingName(demo_name, sizeof(demo_name), name, &demo_name_counter);
    const int32_t size = DF_RecordingBufferSize();
    if (demo_buffer != nullptr && !demo_playback)
        Z_Free(demo_buffer);
    demo_buffer = static_cast<uint8_t *>(Z_Malloc(size, PU_STATIC, nullptr));
    demo_cursor = demo_buffer;
    demo_end = demo_buffer + size;

    // The header is at most 7 bytes and the buffer at least 13.
    *demo_cursor++ = uint8_t(game_skill);
    *demo_cursor++ = uint8_t(game_episode);
    *demo_cursor++ = uint8_t(game_map);
    *demo_cursor++ = DF_RecordingFlags(respawn_monsters != 0, long_tics != 0, no_monsters_option != 0);
    for (int32_t i = 1; i < MAXPLAYERS; ++i)
        *demo_cursor++ = uint8_t(player_in_game[i]);
    demo_recording = 1;
}

void G_StartDemoRecording(int32_t skill, int32_t episode, int32_t map, const char *name)
{
    ChooseRecordingForm(name);
    G_ResetRewindCounters();
    G_DiscardKeyFrames();
    G_StartNewGame(skill, episode, map);
    user_game = 0;
    BeginRecording(name);
}

void G_RecordLoadedGame(const char *name)
{
    ChooseRecordingForm(name);
    G_ResetRewindCounters();
    G_DiscardKeyFrames();
    user_game = 0;
    BeginRecording(name);
}

void G_GrowDemoBuffer()
{
    DF_GrowBuffer({&demo_buffer, &demo_cursor, &demo_end});
}

void G_RecordDemoTicCommand(TicCommand *command)
{
    // Without a buffer (no recording was started) nothing is written.
    if (!demo_recording || demo_buffer == nullptr)
        return;
    // Room is made first, so that no record is ever written past the end.
    if (demo_end - demo_cursor < 16)
        G_GrowDemoBuffer();
    DF_WriteArtifactRecord(demo_cursor, *command, long_tics != 0);
    G_ReadDemoTicCommand(command);
}

/* ---------------------------------------------------------------------------
 * Reading records
 * ------------------------------------------------------------------------- */

void G_ReadDemoTicCommand(TicCommand *command)
{
    // The end of the data ends a demo as its marker does: a record that no
    // longer fits is never read.
    if (!DF_ReadArtifactRecord({&demo_buffer, &demo_cursor, &demo_end}, command, long_tics != 0))
        G_FinishDemo();
}

/* ---------------------------------------------------------------------------
 * Playback
 * ------------------------------------------------------------------------- */

void G_RequestPlayDemo(const char *name)
{
    M_StringCopy(playback_demo_name, name, sizeof(playback_demo_name));
    game_action = GA_PLAYDEMO;
    if (DemoWarpTarget != 0)
    {
        fast_forward_no_draw = 1;
        single_tic_mode = 1;
    }
}

// Takes the named lump as the demo buffer; false when it is too short for
// a demo, which has then ended already.
static bool TakeDemoLump()
{
    if (demo_recording && demo_buffer != nullptr && !demo_playback)
    {
        Z_Free(demo_buffer);
        demo_recording = 0;
    }
    demo_buffer = nullptr;
    // A restart of the playing demo lets go of the lump it played.
    if (playback_lump >= 0)
        W_ReleaseLumpNum(playback_lump);
    playback_lump = W_GetNumForName(playback_demo_name);
    demo_buffer = static_cast<uint8_t *>(W_CacheLumpNum(playback_lump, PU_STATIC));
    demo_cursor = demo_buffer;
    demo_end = demo_buffer + W_LumpLength(playback_lump);
    if (demo_end - demo_buffer < SHORTEST_DEMO)
    {
        demo_playback = 1;
        G_FinishDemo();
        return false;
    }
    return true;
}

// A demo that cannot be played: fatal for the one demo asked for on the
// command line, else told on standard error and skipped.
static void RefuseDemo(const char *message)
{
    if (single_demo || timing_demo)
        I_Error("%s", message);
    fprintf(stderr, "%s\n", message);
    demo_playback = 1;
    G_FinishDemo();
}

// The players and the network game of the header; false (the demo refused)
// when player 1 is missing: the game is seen and played through player 1.
static bool TakePlayers()
{
    if (demo_buffer[3] == 0)
    {
        RefuseDemo("G_StartDemoPlayback: demo has no first player");
        return false;
    }
    for (int32_t i = 0; i < MAXPLAYERS; ++i)
        player_in_game[i] = demo_buffer[3 + i] != 0;
    console_player = 0;
    display_player = 0;
    if (player_in_game[1] || M_OptionPresent("-solo-net") || M_OptionPresent("-netdemo"))
    {
        net_game = 1;
        solo_net = 1;
    }
    return true;
}

static int32_t PresentPlayers()
{
    int32_t n = 0;
    for (int32_t i = 0; i < MAXPLAYERS; ++i)
        n += player_in_game[i] != 0;
    return n;
}

static void CountTics()
{
    demo_tics_played = 0;
    demo_tics_total = DF_CountTics(demo_buffer + HEADER_SIZE, demo_end, PresentPlayers() * RecordSize());
}

// The header's game, started afresh, with the records from the first on.
static void StartPlayedGame()
{
    G_ResetRewindCounters();
    G_DiscardKeyFrames();
    G_StartNewGame(demo_buffer[0], demo_buffer[1], demo_buffer[2]);
    user_game = 0;
    demo_playback = 1;
    net_demo = net_game ? 1 : 0;
    demo_cursor = demo_buffer + HEADER_SIZE;
    CountTics();
}

void G_StartDemoPlayback()
{
    game_action = GA_NOTHING;
    if (!TakeDemoLump())
        return;
    DF_ReadHeaderFlags(demo_buffer[3], playback_lump, true, &long_tics, &respawn_option, &no_monsters_option);
    if (!TakePlayers())
        return;
    precache = 0;
    StartPlayedGame();
    precache = 1;
}

void G_StartTimeDemo(const char *name)
{
    M_StringCopy(playback_demo_name, name, sizeof(playback_demo_name));
    // From here every end of this demo, an empty one's too, is the
    // program's end with the timing report.
    timing_demo = 1;
    start_time = I_GetTime();
    if (!TakeDemoLump())
        return;
    DF_ReadHeaderFlags(demo_buffer[3], playback_lump, false, &long_tics, &respawn_option, &no_monsters_option);
    if (!TakePlayers())
        return;
    StartPlayedGame();
    start_time = I_GetTime();
    timing_demo = 1;
    single_tic_mode = 1;
}

/* ---------------------------------------------------------------------------
 * Ends
 * ------------------------------------------------------------------------- */

void G_FreeDemoName()
{
    demo_name[0] = '\0';
}

static const char *MainDataPath()
{
    if (numlumps <= 0 || lumpinfo[0]->wad_file == nullptr)
        return "";
    return lumpinfo[0]->wad_file->path;
}

static void EndTimedDemo()
{
    const int32_t end_time = I_GetTime();
    const int32_t elapsed = end_time - start_time;
    // A demo of no length must not divide by zero.
    const float fps = float(gametic) * 35.0f / float(elapsed > 0 ? elapsed : 1);
    timing_demo = 0;
    demo_playback = 0;
    error_dialog_notice = 1;
    I_Error("Timed %i gametics in %i realtics.\nAverage fps: %f", gametic, elapsed, double(fps));
}

static int32_t EndPlayback()
{
    if (single_demo && !I_ErrorRunning())
        I_Quit();
    if (playback_lump >= 0)
        W_ReleaseLumpNum(playback_lump);
    playback_lump = -1;
    demo_buffer = demo_cursor = demo_end = nullptr;
    advance_title = 1;
    demo_playback = 0;
    net_demo = 0;
    net_game = 0;
    // The players of a network demo leave with it: the title loop and the
    // next game are played alone.
    for (int32_t i = 1; i < MAXPLAYERS; ++i)
        player_in_game[i] = 0;
    return 1;
}

static int32_t EndRecording()
{
    DF_AppendEnd({&demo_buffer, &demo_cursor, &demo_end}, PORT_NAME, MainDataPath(), " -complevel 0");
    const bool saved = DF_SaveRecording(demo_name, demo_buffer, size_t(demo_cursor - demo_buffer));
    Z_Free(demo_buffer);
    demo_buffer = demo_cursor = demo_end = nullptr;
    demo_recording = 0;
    const char *format = saved ? "Demo %s recorded" : "G_FinishDemo: could not write %s";
    if (game_action != GA_NEWGAME && !I_ErrorRunning())
        I_Error(format, demo_name);
    fprintf(stderr, format, demo_name);
    fprintf(stderr, "\n");
    return 0;
}

int32_t G_FinishDemo()
{
    // Stopped by a fatal error: the demo ends without its own report, and
    // the error's message is the one the program ends with.
    if (timing_demo && I_ErrorRunning())
    {
        timing_demo = 0;
        demo_playback = 0;
        return 0;
    }
    if (timing_demo)
        EndTimedDemo();
    if (demo_playback)
        return EndPlayback();
    if (demo_recording && demo_buffer != nullptr)
        return EndRecording();
    return 0;
}
