// The third game's demos: a 19-byte header (the game, its flags and each
// slot's presence and class), one record per present player and tic, and
// the end marker; recording, playback, timed playback and the ends of each.
// Unlike the second game's file: each slot carries its class, and nothing
// follows the end marker. The numbered names, the buffer and its growth,
// the move-and-turn bytes and the writing of the file are demo_file's.
#include "sarvo/flow/demos.h"

#include <cstdio>
#include <cstring>

#include "core/arguments.h"
#include "core/string_helpers.h"
#include "core/system.h"
#include "core/zone.h"
#include "display/timer.h"
#include "engine/flow/demo_file.h"
#include "engine/play/rewind_list.h"
#include "net/tic_loop.h"
#include "sarvo/flow/game_flow_services.h"
#include "sarvo/flow/game_main.h"
#include "sarvo/flow/level_start.h"
#include "sarvo/flow/status_bar.h"
#include "sarvo/flow/tic_command.h"
#include "sarvo/play/tic_command.h"
#include "w_wad/lump_directory.h"

/* ---------------------------------------------------------------------------
 * Module state. While recording, demo_buffer is a zone block of
 * demo_end - demo_buffer bytes; while playing it is the cached lump and
 * demo_end is one past its last byte.
 * ------------------------------------------------------------------------- */

int32_t demoplayback = 0;
int32_t precache = 1;
int32_t demorecording = 0;
int32_t drawing_off = 0;
int32_t demo_tics = 0;
int32_t demo_length_tics = 0;
int32_t netdemo = 0;
int32_t longtics = 0;
int32_t timingdemo = 0;
char demoname[300];
int32_t demo_name_counter = 0;

static const char *first_demo_name = nullptr;
static uint8_t *demo_buffer = nullptr;
static uint8_t *demo_cursor = nullptr;
static uint8_t *demo_end = nullptr;
static char demo_to_play[9];
static int32_t playback_lump = -1;
static int32_t start_time = 0;
static bool exit_hook_set = false;

constexpr int32_t HEADER_SIZE = 19;
// Shorter lumps are played as empty demos.
constexpr int32_t SHORTEST_DEMO = 13;

static int32_t RecordSize()
{
    return DF_ArtifactRecordSize(longtics != 0);
}

static DemoBytes Bytes()
{
    return {&demo_buffer, &demo_cursor, &demo_end};
}

/* ---------------------------------------------------------------------------
 * Recording
 * ------------------------------------------------------------------------- */

// A recording still running when the program ends (the quit signal, the
// window's close, the menu's quit) is written, as the demo-quit key writes
// it.
static void FinishRecordingAtExit()
{
    if (demorecording)
        G_FinishDemo();
}

// The records' form (long or short tics, the turning that goes with it)
// and the rewind list, set afresh for each recording.
static void ChooseRecordingForm(const char *name)
{
    if (first_demo_name == nullptr)
        first_demo_name = name;
    longtics = DF_ChooseLongTics() ? 1 : 0;
    coarse_turning = longtics ? 0 : 1;
    short_tic_rounding = M_OptionPresent("-noshortticfix") ? 0 : 1;
    G_ResetRewindCounters();
    if (!rewind_state.replaying)
        G_DiscardKeyFrames();
}

// Opens the file's buffer and writes the header of the game now running.
static void BeginRecording(const char *name, int32_t episode)
{
    DF_RecordingName(demoname, sizeof(demoname), name, &demo_name_counter);
    const int32_t size = DF_RecordingBufferSize();
    if (demo_buffer != nullptr && !demoplayback)
        Z_Free(demo_buffer);
    demo_buffer = static_cast<uint8_t *>(Z_Malloc(size, PU_STATIC, nullptr));
    demo_cursor = demo_buffer;
    demo_end = demo_buffer + size;
    // "-maxdemo" may give less room than the header needs.
    while (demo_end - demo_cursor < HEADER_SIZE + 16)
        DF_GrowBuffer(Bytes());

    *demo_cursor++ = uint8_t(gameskill);
    *demo_cursor++ = uint8_t(episode);
    *demo_cursor++ = uint8_t(gamemap);
    *demo_cursor++ = DF_RecordingFlags(respawnparm != 0, longtics != 0, nomonsters != 0);
    *demo_cursor++ = uint8_t(PlayerClass[0]);
    for (int32_t i = 1; i < kSarvoMaxPlayers; ++i)
    {
        *demo_cursor++ = uint8_t(playeringame[i] ? 1 : 0);
        *demo_cursor++ = uint8_t(PlayerClass[i]);
    }
    demorecording = 1;
    demo_tics = 0;
    if (!exit_hook_set)
    {
        I_AtExit(FinishRecordingAtExit, 1);
        exit_hook_set = true;
    }
}

void G_StartDemoRecording(const char *name, int32_t skill, int32_t episode, int32_t map)
{
    ChooseRecordingForm(name);
    G_StartNewGame(skill, episode, map);
    usergame = 0;
    BeginRecording(name, episode);
}

// Starting a new game here, as a fresh recording does, would throw away
// the game just loaded: the recording begins from it as it stands.
void G_RecordLoadedGame(const char *name)
{
    ChooseRecordingForm(name);
    usergame = 0;
    BeginRecording(name, gameepisode);
}

void G_WriteDemoTicCommand(TicCommand *command)
{
    // Without a buffer (no recording was started) nothing is written.
    if (!demorecording || demo_buffer == nullptr)
        return;
    DF_WriteArtifactRecord(demo_cursor, *command, longtics != 0);
    // Room for the next record (and the end marker) is made before it is
    // needed, so that no write ever passes the end.
    if (demo_end - demo_cursor < 16 + RecordSize())
        DF_GrowBuffer(Bytes());
    G_ReadDemoTicCommand(command);
}

/* ---------------------------------------------------------------------------
 * Reading records
 * ------------------------------------------------------------------------- */

void G_ReadDemoTicCommand(TicCommand *command)
{
    // The end of the data ends a demo as its marker does: a record that no
    // longer fits is never read.
    if (!DF_ReadArtifactRecord(Bytes(), command, longtics != 0))
        G_FinishDemo();
}

/* ---------------------------------------------------------------------------
 * Playback
 * ------------------------------------------------------------------------- */

void G_RequestPlayDemo(const char *lump_name)
{
    M_StringCopy(demo_to_play, lump_name, sizeof(demo_to_play));
    gameaction = GA_PLAYDEMO;
    if (demowarp)
    {
        drawing_off = 1;
        single_tic_mode = 1;
    }
}

// A demo that cannot be played: fatal for the one demo asked for on the
// command line, else told on standard error and skipped.
static void RefuseDemo(const char *message)
{
    if (singledemo || timingdemo)
        I_Error("%s", message);
    fprintf(stderr, "%s\n", message);
    demoplayback = 1;
    G_FinishDemo();
}

// Takes the named lump as the demo buffer; false when it holds no game to
// start, which has then ended already.
static bool TakeDemoLump()
{
    if (demorecording && demo_buffer != nullptr)
    {
        Z_Free(demo_buffer);
        demorecording = 0;
    }
    demo_buffer = nullptr;
    // A restart of the playing demo lets go of the lump it played.
    if (playback_lump >= 0)
        W_ReleaseLumpNum(playback_lump);
    playback_lump = W_GetNumForName(demo_to_play);
    const int32_t length = W_LumpLength(playback_lump);
    demo_buffer = static_cast<uint8_t *>(W_CacheLumpNum(playback_lump, PU_STATIC));
    demo_cursor = demo_buffer;
    demo_end = demo_buffer + length;
    if (length < SHORTEST_DEMO)
    {
        demoplayback = 1;
        G_FinishDemo();
        return false;
    }
    // The old rule's shortest demo is shorter than this game's header.
    if (length < HEADER_SIZE)
    {
        RefuseDemo("G_StartDemoPlayback: demo header is cut short");
        return false;
    }
    return true;
}

// The players, their classes and the network game of the header; false
// (the demo refused) when a slot names no class of this game or player 1
// is missing: the game is seen and played through player 1.
static bool TakePlayers()
{
    if (demo_buffer[3] == 0)
    {
        RefuseDemo("G_StartDemoPlayback: demo has no first player");
        return false;
    }
    for (int32_t i = 0; i < kSarvoMaxPlayers; ++i)
    {
        const uint8_t player_class = demo_buffer[4 + 2 * i];
        if (demo_buffer[3 + 2 * i] != 0 && player_class >= kSarvoPlayerClasses)
        {
            char message[80];
            M_snprintf(message, sizeof(message), "G_StartDemoPlayback: player %d has no class %d", i + 1,
                       int(player_class));
            RefuseDemo(message);
            return false;
        }
    }
    for (int32_t i = 0; i < kSarvoMaxPlayers; ++i)
    {
        playeringame[i] = demo_buffer[3 + 2 * i] != 0;
        PlayerClass[i] = playeringame[i] ? demo_buffer[4 + 2 * i] : 0;
    }
    consoleplayer = 0;
    displayplayer = 0;
    if (playeringame[1] || M_OptionPresent("-solo-net") || M_OptionPresent("-netdemo"))
    {
        netgame = 1;
        solonet = 1;
    }
    return true;
}

static int32_t PresentPlayers()
{
    int32_t n = 0;
    for (int32_t i = 0; i < kSarvoMaxPlayers; ++i)
        n += playeringame[i] != 0;
    return n;
}

static bool ReadHeader(bool honour_extensions)
{
    DF_ReadHeaderFlags(demo_buffer[3], playback_lump, honour_extensions, &longtics, &respawnparm, &nomonsters);
    return TakePlayers();
}

// The header's game, started afresh, with the records from the first on.
static void StartPlayedGame()
{
    G_ResetRewindCounters();
    G_DiscardKeyFrames();
    G_StartNewInit();
    // The played level's pictures load as its frames need them.
    precache = 0;
    G_StartNewGame(demo_buffer[0], demo_buffer[1], demo_buffer[2]);
    precache = 1;
    usergame = 0;
    demoplayback = 1;
    netdemo = netgame ? 1 : 0;
    SB_SetClassData();
    demo_cursor = demo_buffer + HEADER_SIZE;
    demo_tics = 0;
    demo_length_tics = DF_CountTics(demo_cursor, demo_end, PresentPlayers() * RecordSize());
}

void G_StartDemoPlayback()
{
    gameaction = GA_NOTHING;
    if (!TakeDemoLump())
        return;
    if (!ReadHeader(true))
        return;
    StartPlayedGame();
}

void G_TimeDemo(const char *lump_name)
{
    G_RequestPlayDemo(lump_name);
    // From here every end of this demo, an empty one's too, is the
    // program's end with the timing report.
    timingdemo = 1;
    single_tic_mode = 1;
    start_time = I_GetTime();
    if (M_OptionPresent("-nodraw"))
        drawing_off = 1;
}

/* ---------------------------------------------------------------------------
 * Ends
 * ------------------------------------------------------------------------- */

static void EndTimedDemo()
{
    const int32_t elapsed = I_GetTime() - start_time;
    // A demo of no length must not divide by zero.
    const double fps = double(gametic) * 35.0 / double(elapsed > 0 ? elapsed : 1);
    timingdemo = 0;
    demoplayback = 0;
    error_dialog_notice = 1;
    I_Error("Timed %i gametics in %i realtics.\nAverage fps: %f", gametic, elapsed, fps);
}

static bool EndPlayback()
{
    if (singledemo && !I_ErrorRunning())
        I_Quit();
    if (playback_lump >= 0)
        W_ReleaseLumpNum(playback_lump);
    playback_lump = -1;
    demo_buffer = demo_cursor = demo_end = nullptr;
    demoplayback = 0;
    netdemo = 0;
    netgame = 0;
    // The players of a network demo leave with it: the title loop and the
    // next game are played alone.
    for (int32_t i = 1; i < kSarvoMaxPlayers; ++i)
        playeringame[i] = 0;
    advancedemo = 1;
    return true;
}

static bool EndRecording()
{
    // The buffer always keeps room for the marker.
    *demo_cursor++ = DEMO_END_MARKER;
    // A file that could not be written is said so, not reported as recorded.
    const bool saved = DF_SaveRecording(demoname, demo_buffer, size_t(demo_cursor - demo_buffer));
    Z_Free(demo_buffer);
    demo_buffer = demo_cursor = demo_end = nullptr;
    demorecording = 0;
    const char *format = saved ? "Demo %s recorded" : "G_FinishDemo: could not write %s";
    error_dialog_notice = saved ? 1 : 0;
    if (!I_ErrorRunning())
        I_Error(format, demoname);
    fprintf(stderr, format, demoname);
    fprintf(stderr, "\n");
    return false;
}

bool G_FinishDemo()
{
    // Stopped by a fatal error: the demo ends without its own report, and
    // the error's message is the one the program ends with.
    if (timingdemo && I_ErrorRunning())
    {
        timingdemo = 0;
        demoplayback = 0;
        return false;
    }
    if (timingdemo)
        EndTimedDemo();
    if (demoplayback)
        return EndPlayback();
    if (demorecording && demo_buffer != nullptr)
        return EndRecording();
    return false;
}
