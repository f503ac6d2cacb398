// The first game's demos: the file format (header, records, end marker and
// the trailing lump directory), recording, playback, time demos, continuing
// a recording from a playback, and the ends of each.
#include "karn/flow/demos.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/arguments.h"
#include "config/controls.h"
#include "engine/flow/demo_file.h"
#include "display/timer.h"
#include "core/file_helpers.h"
#include "game_data/game_data_search.h"
#include "game_data/iwad_table.h"
#include "karn/flow/game_actions.h"
#include "karn/flow/game_identity.h"
#include "karn/flow/game_main.h"
#include "karn/flow/game_ticker.h"
#include "karn/flow/new_game.h"
#include "karn/play/tic_command.h"
#include "karn/play/save_stream.h"
#include "net/tic_loop.h"
#include "display/game_hooks.h"
#include "karn/flow/save_game.h"
#include "karn/flow/sound_control.h"
#include "karn/flow/tic_command_builder.h"
#include "karn/play/player.h"
#include "karn/flow/key_frames.h"
#include "core/string_helpers.h"
#include "core/system.h"
#include "w_wad/archive.h"
#include "w_wad/lump_directory.h"
#include "core/zone.h"

/* ---------------------------------------------------------------------------
 * Module state. While recording, demo_buffer is a zone block of
 * demo_end - demo_buffer bytes and at least 16 of them stay free before
 * every record is written. While playing, it is the cached lump and
 * demo_end is one past its last byte: no read goes past demo_end.
 * ------------------------------------------------------------------------- */

uint8_t *demo_buffer = nullptr;
// While playing this is the next byte to read. While recording it is the next free byte, so
// demo_cursor - demo_buffer is the length written so far.
uint8_t *demo_cursor = nullptr;
uint8_t *demo_end = nullptr;
int32_t timing_demo = 0;
int32_t long_tics = 0;

int32_t demo_total_tics = 0;
int32_t demo_record_counter = 0;
int32_t record_start_map = 1;
int32_t demo_skip_request = 0;
int32_t fast_forward_no_draw = 0;
int32_t precache = 1;
char demo_record_name[300];
char demo_base_name[300];

static char demo_lump[9];
// Stays -1 while no lump is held. G_FinishDemo tests for that, so a lump is released once and a
// demo without one releases nothing.
static int32_t demo_lump_number = -1;
static int32_t demo_start_time = 0;
// The command being filled when reading stopped. It is set just before G_FinishDemo is called,
// because a recording that continues from the playback still has to mark this command.
static TicCommand *last_demo_command = nullptr;
static int32_t demo_tic = 0;

constexpr uint8_t DEMO_MARKER = DEMO_END_MARKER;
// The longest header: 1 version byte, 3 for skill, episode and map, 5 options and 4 presence bytes
// make 13. The old format has no version or options and needs only 7.
constexpr int32_t HEADER_SIZE = 13;
constexpr const char *LONG_TICS_FORMAT = "Karn 1.91 demo format";
constexpr const char *PORT_NAME = "Meridian Karn 9.1";

// The demo header's version byte is the number a saved game is marked with.
int32_t G_VanillaVersionCode()
{
    return P_SaveGameVersion();
}

// Maps a header's version byte to the text shown when a demo is refused. An unlisted number is
// split by hundreds, so 203 gives "2.3 (unknown)". That text lives in one static buffer, which the
// next unknown number overwrites.
const char *G_DemoVersionName(int32_t version)
{
    static char unknown[16];
    if (version >= 0 && version <= 4)
        return "v1.0/v1.1/v1.2";
    switch (version)
    {
    case 104:
        return "v1.4";
    case 105:
        return "v1.5";
    case 106:
        return "v1.6/v1.666";
    case 107:
        return "v1.7/v1.7a";
    case 108:
        return "v1.8";
    case 109:
        return "v1.9";
    case 111:
        return "v1.91 hack demo?";
    default:
        M_snprintf(unknown, sizeof(unknown), "%i.%i (unknown)", version / 100, version % 100);
        return unknown;
    }
}

// True while either quit key is down. The range test comes first because the key number indexes
// game_keys; a key set to 0 or to 256 and above counts as not pressed.
static bool DemoQuitHeld()
{
    for (int32_t key : {controls.key_demo_quit, controls.key_demo_quit2})
    {
        if (key > 0 && key < 256 && game_keys[key])
            return true;
    }
    return false;
}

/* ---------------------------------------------------------------------------
 * Recording
 * ------------------------------------------------------------------------- */

void G_StartDemoRecording(const char *name)
{
    // Only the first recording sets the base name. G_NextDemoRecording passes the base name back
    // in, so later recordings start from the same name and not from an already numbered one.
    if (demo_base_name[0] == '\0')
        M_StringCopy(demo_base_name, name, sizeof(demo_base_name));
    NetGameFlags.usergame = 0;

    DF_RecordingName(demo_record_name, sizeof(demo_record_name), name, &demo_record_counter);
    const int32_t size = DF_RecordingBufferSize();
    // During playback demo_buffer points into a cached lump, which is released by its lump number
    // and must not be freed as a recording block.
    if (demo_buffer != nullptr && !NetGameFlags.demoplayback)
        Z_Free(demo_buffer);
    demo_buffer = static_cast<uint8_t *>(Z_Malloc(size, PU_STATIC, nullptr));
    demo_cursor = demo_buffer;
    demo_end = demo_buffer + size;
    NetGameFlags.demorecording = 1;
}

void G_GrowDemoBuffer()
{
    // All three pointers go in by address because the block may move. Take a pointer into the
    // buffer only after this call, as G_RecordDemoTicCommand does.
    DF_GrowBuffer({&demo_buffer, &demo_cursor, &demo_end});
}

// Writes the header from the start of the buffer, overwriting what was there, and settles the turn
// format for the whole recording: long_tics and short_tics are set here as opposites.
// G_StartDemoRecording must have made the buffer first.
static void WriteHeader(int32_t skill, int32_t episode, int32_t map)
{
    demo_cursor = demo_buffer;
    bool version_written = true;
    if (M_OptionPresent("-longtics") && !D_StrictDemos())
    {
        DF_WarnRecordingExtension(LONG_TICS_FORMAT);
        long_tics = 1;
        short_tics = 0;
        *demo_cursor++ = 111;
    }
    else
    {
        short_tics = 1;
        long_tics = 0;
        // The 1.2 format has no version byte and begins with the skill. Playback recognises it by
        // a first byte of 4 or less, so nothing may be written before the skill here.
        if (game_version != version_1_2)
            *demo_cursor++ = uint8_t(G_VanillaVersionCode());
        else
            version_written = false;
    }
    *demo_cursor++ = uint8_t(skill);
    *demo_cursor++ = uint8_t(episode);
    *demo_cursor++ = uint8_t(map);
    record_start_map = map;
    if (version_written)
    {
        *demo_cursor++ = uint8_t(deathmatch_mode);
        *demo_cursor++ = uint8_t(respawn_option);
        *demo_cursor++ = uint8_t(fast_option);
        *demo_cursor++ = uint8_t(no_monsters_option);
        *demo_cursor++ = uint8_t(console_player);
    }
    // One byte for each player slot. Playback counts the nonzero ones to learn how many records
    // make up a tic: two players with short turns take 8 bytes a tic.
    for (int i = 0; i < 4; ++i)
        *demo_cursor++ = uint8_t(player_in_game[i]);
}

void G_WriteDemoHeader()
{
    WriteHeader(game_skill, game_episode, game_map);
}

void G_RecordDemoTicCommand(TicCommand *command)
{
    // Finishing clears demorecording and the buffer pointer, so if G_FinishDemo returns, the test
    // below ends this call without writing.
    if (DemoQuitHeld())
        G_FinishDemo();
    // Recording without a buffer (no recording was started) writes nothing.
    if (!NetGameFlags.demorecording || demo_buffer == nullptr)
        return;
    // A record takes at most 5 bytes, so 16 free bytes cover it. Growing comes before the record
    // pointer is taken, since that pointer would not survive a move of the block.
    if (demo_end - demo_cursor < 16)
        G_GrowDemoBuffer();
    // The record is written at the cursor but the cursor is not moved here. The read at the end of
    // this function steps over it; moving it here as well would leave a gap in the demo.
    uint8_t *record = demo_cursor;
    const int32_t at =
        DF_WriteMoveAndTurn(record, command->forward_move, command->side_move, command->angle_turn, long_tics != 0);
    record[at] = command->buttons;
    // Read back so that this tic runs exactly what a replay will run.
    G_ReadDemoTicCommand(command);
}

/* ---------------------------------------------------------------------------
 * Reading records
 * ------------------------------------------------------------------------- */

static int32_t RecordSize()
{
    // Forward move, side move, turn and buttons: the turn takes two bytes with long turns and one
    // without, giving 5 or 4.
    return long_tics ? 5 : 4;
}

// Fills one player's command from the next record and moves the cursor past it. If the demo ends
// instead, the command's moves and turn are left as the caller had them, and G_FinishDemo decides
// whether the game goes on as a recording.
void G_ReadDemoTicCommand(TicCommand *command)
{
    // The end of the data ends a demo as its marker does.
    if (demo_cursor >= demo_end || *demo_cursor == DEMO_MARKER || demo_end - demo_cursor < RecordSize())
    {
        // Stored before G_FinishDemo, which may set a button bit in this very command.
        last_demo_command = command;
        G_FinishDemo();
        return;
    }
    // A held quit key turns a playback into a recording only for a single demo outside a net game.
    if (NetGameFlags.demoplayback && single_demo && !net_game && DemoQuitHeld())
    {
        // The keys are cleared so that the same press does not end the new recording at the next
        // G_RecordDemoTicCommand.
        for (int32_t key : {controls.key_demo_quit, controls.key_demo_quit2})
        {
            if (key > 0 && key < 256)
                game_keys[key] = 0;
        }
        // Recording takes over the played bytes from where playback stands.
        char name[sizeof(demo_lump)];
        M_StringCopy(name, demo_lump, sizeof(name));
        uint8_t *played = demo_buffer;
        uint8_t *cursor = demo_cursor;
        uint8_t *end = demo_end;
        // Starting a recording points the buffer at a fresh block. That block is freed again and
        // the played pointers are put back, which leaves the recording's name and its flag.
        // G_FinishDemo then sees both flags set and copies the played part.
        G_StartDemoRecording(name);
        Z_Free(demo_buffer);
        demo_buffer = played;
        demo_cursor = cursor;
        demo_end = end;
        last_demo_command = command;
        G_FinishDemo();
        return;
    }
    const int32_t at = DF_ReadMoveAndTurn(demo_cursor, &command->forward_move, &command->side_move,
                                          &command->angle_turn, long_tics != 0);
    command->buttons = demo_cursor[at];
    demo_cursor += RecordSize();
    ++demo_tic;
}

/* ---------------------------------------------------------------------------
 * Playback
 * ------------------------------------------------------------------------- */

void G_RequestPlayDemo(const char *lump_name)
{
    // Holds a lump name of up to 8 characters and its terminator. Only the name and the action are
    // set here; the lump is looked up later by G_StartDemoPlayback.
    M_StringCopy(demo_lump, lump_name, sizeof(demo_lump));
    game_action = ga_playdemo;
    if (DemoWarpTarget != 0 || NetGameFlags.demorecording)
    {
        fast_forward_no_draw = 1;
        single_tic_mode = 1;
    }
}

// Playback itself runs as usual; timing_demo only changes how G_FinishDemo ends it.
void G_StartTimeDemo(const char *lump_name)
{
    G_RequestPlayDemo(lump_name);
    timing_demo = 1;
    single_tic_mode = 1;
}

// A demo that cannot be played: fatal for the one demo asked for on the
// command line, else told on standard error and skipped.
static void RefuseDemo(const char *message)
{
    if (single_demo)
        I_Error("%s", message);
    fprintf(stderr, "%s\n", message);
    // G_FinishDemo cleans up a playback only when this flag is set, so it is raised even though
    // the demo never started. The lump is then released and advance_demo is set.
    NetGameFlags.demoplayback = 1;
    G_FinishDemo();
}

// Loads the requested lump, checks its header and starts the game it describes. Header values stay
// in locals until the checks have passed, so a refused demo does not put its own options or
// players into the game.
void G_StartDemoPlayback()
{
    // A recording may be waiting for this playback. Its empty block is dropped but demorecording
    // stays set, so that the recording goes on from the played bytes when playback ends.
    if (demo_buffer != nullptr && NetGameFlags.demorecording && !NetGameFlags.demoplayback)
    {
        Z_Free(demo_buffer);
        demo_buffer = nullptr;
    }
    demo_lump_number = W_GetNumForName(demo_lump);
    demo_buffer = static_cast<uint8_t *>(W_CacheLumpNum(demo_lump_number, PU_STATIC));
    demo_cursor = demo_buffer;
    demo_end = demo_buffer + W_LumpLength(demo_lump_number);
    game_action = ga_nothing;
    demo_tic = 0;

    // With at least 13 bytes present, the header reads below need no bounds tests of their own.
    if (demo_end - demo_buffer < HEADER_SIZE)
    {
        NetGameFlags.demoplayback = 1;
        G_FinishDemo();
        return;
    }

    const int32_t version = *demo_cursor;
    long_tics = 0;
    // In the old format this byte is already the skill, so the cursor stays on it.
    bool old_format = version <= 4;
    bool accepted_long = false;
    if (!old_format)
        ++demo_cursor;
    // Long turns are read only when the extension is allowed. A refused 111 falls through to the
    // ordinary version test.
    if (version == 111 && D_AllowDemoExtension(1, demo_lump_number, LONG_TICS_FORMAT))
    {
        long_tics = 1;
        accepted_long = true;
    }
    if (!accepted_long)
    {
        const int32_t expected = G_VanillaVersionCode();
        if (version != expected && !(game_version == version_1_2 && old_format))
        {
            char message[600];
            M_snprintf(message, sizeof(message),
                       "Demo is from a different game version!\n(read %i, should be %i)\n\n"
                       "*** You may need to upgrade your version of Karn to v1.9. ***\n"
                       "    See: https://merid.invalid/patches\n    This appears to be %s.",
                       version, expected, G_DemoVersionName(version));
            RefuseDemo(message);
            return;
        }
    }

    const int32_t skill = *demo_cursor++;
    const int32_t episode = *demo_cursor++;
    const int32_t map = *demo_cursor++;
    int32_t options[5] = {};
    if (!old_format)
    {
        for (int32_t &option : options)
            option = *demo_cursor++;
    }
    int32_t present[4];
    int32_t players = 0;
    for (int32_t &p : present)
    {
        p = *demo_cursor++;
        players += p != 0;
    }
    // With nobody present a record would be 0 bytes long and never end.
    if (players == 0)
    {
        RefuseDemo("G_StartDemoPlayback: demo has no player present");
        return;
    }
    // console_player indexes the four player slots, so only 0 to 3 may pass. In the old format the
    // option was never read and stays 0.
    if (options[4] > 3)
    {
        char message[80];
        M_snprintf(message, sizeof(message), "G_StartDemoPlayback: console player %i is not a player",
                   options[4]);
        RefuseDemo(message);
        return;
    }

    deathmatch_mode = options[0];
    respawn_option = options[1];
    fast_option = options[2];
    no_monsters_option = options[3];
    console_player = options[4];
    for (int i = 0; i < 4; ++i)
        player_in_game[i] = present[i] != 0;
    // A second player, or one of the two options, makes this a net demo. Clearing demorecording
    // means such a playback is not continued as a recording.
    if (present[1] || M_OptionPresent("-solo-net") || M_OptionPresent("-netdemo"))
    {
        net_game = 1;
        NetGameFlags.netdemo = 1;
        solo_net = 1;
        NetGameFlags.demorecording = 0;
    }

    G_FreeKeyFrames(1);

    precache = 0;
    // With a load slot given, the saved game supplies the starting state and the header's skill,
    // episode and map are not used. The action is cleared afterwards so that no second load stays
    // pending.
    if (load_slot >= 0)
    {
        game_action = ga_loadgame;
        G_LoadGame();
        game_action = ga_nothing;
    }
    else
        G_StartNewGame(skill, episode, map);
    precache = 1;

    // Read after the level is set up, so loading does not count towards a time demo.
    demo_start_time = I_GetTime();
    frozen_tic_count = gametic;  // the ticker's frozen-tic count
    NetGameFlags.usergame = 0;
    NetGameFlags.demoplayback = 1;
    demo_tic_count = 0;

    // Whole records only: playback ends where a record no longer fits.
    demo_total_tics = DF_CountTics(demo_cursor, demo_end, players * RecordSize());
}

/* ---------------------------------------------------------------------------
 * The lump directory after the end marker
 * ------------------------------------------------------------------------- */

int32_t G_WriteLumpDirectoryEntry(const char *name, int32_t size, int32_t offset, uint8_t *stream)
{
    return DF_WriteLumpEntry(name, size, offset, stream);
}

// Each text begins with a space so that it can follow other command line text. A game version not
// listed adds nothing.
static const char *ComplevelText()
{
    switch (game_version)
    {
    case version_1_2:
        return " -complevel 0";
    case version_1_666:
        return " -complevel 1";
    case version_1_9:
        return " -complevel 2";
    case version_ultimate:
        return " -complevel 3";
    case version_final:
        return " -complevel 4";
    default:
        return "";
    }
}

/* ---------------------------------------------------------------------------
 * Ends
 * ------------------------------------------------------------------------- */

static void ContinueRecordingFromPlayback()
{
    // Everything from the cursor on is cut off, so the old end marker and the unplayed records are
    // not copied.
    demo_end = demo_cursor;
    const ptrdiff_t played = demo_end - demo_buffer;
    // For example, a 13-byte header and 100 short records for one player are 413 bytes. The new
    // block has 826 and the cursor stands at 413.
    const ptrdiff_t size = played * 2 > 16 ? played * 2 : 16;
    auto *buffer = static_cast<uint8_t *>(Z_Malloc(int32_t(size), PU_STATIC, nullptr));
    memcpy(buffer, demo_buffer, size_t(played));
    demo_buffer = buffer;
    demo_cursor = buffer + played;
    demo_end = buffer + size;
    single_tic_mode = 0;
    fast_forward_no_draw = 0;
    if (game_state == gs_level)
        S_StartLevelSounds();
    if (last_demo_command != nullptr)
        last_demo_command->buttons |= 0x40;
}

// Ends whatever is running, tested in the order timing, playback, recording. When playback and
// recording are both set, the playback ends and the recording goes on. True is returned only when
// a playback ended in this way.
bool G_FinishDemo()
{
    // Stopped by a fatal error: the demo ends without its own report, and
    // the error's message is the one the program ends with.
    if (timing_demo && I_ErrorRunning())
    {
        timing_demo = 0;
        NetGameFlags.demoplayback = 0;
        return false;
    }
    if (timing_demo)
    {
        const int32_t end_time = I_GetTime();
        int32_t elapsed = end_time - demo_start_time;
        // A demo of no length must not divide by zero.
        if (elapsed < 1)
            elapsed = 1;
        // Elapsed time is in 35ths of a second: 2100 gametics in 700 realtics give 2100 * 35 / 700
        // = 105 frames per second.
        const double fps = double(gametic) * 35.0 / double(elapsed);
        // Cleared before I_Error, so a further call while the program shuts down finds no timing
        // or playback left to end.
        timing_demo = 0;
        NetGameFlags.demoplayback = 0;
        error_dialog_notice = 1;
        I_Error("Timed %i gametics in %i realtics.\nAverage fps: %f", gametic, elapsed, fps);
    }

    if (NetGameFlags.demoplayback)
    {
        // The played bytes are copied before the lump is released, which
        // lets the zone purge it.
        if (NetGameFlags.demorecording)
            ContinueRecordingFromPlayback();
        if (demo_lump_number >= 0)
            W_ReleaseLumpNum(demo_lump_number);
        demo_lump_number = -1;
        NetGameFlags.demoplayback = 0;
        NetGameFlags.netdemo = 0;
        net_game = 0;
        deathmatch_mode = 0;
        for (int i = 1; i < 4; ++i)
            player_in_game[i] = 0;
        console_player = 0;
        // The lump belongs to the cache, so the pointers are dropped and not freed. When a
        // recording continues, they already point at its own block, and the respawn, fast and
        // monster options stay as the header set them.
        if (!NetGameFlags.demorecording)
        {
            demo_buffer = nullptr;
            demo_cursor = demo_end = nullptr;
            respawn_option = 0;
            fast_option = 0;
            no_monsters_option = 0;
            // During an error's shutdown I_Quit is left out, so that the error keeps control of
            // how the program ends.
            if (single_demo && !I_ErrorRunning())
                I_Quit();
            advance_demo = 1;
        }
        return true;
    }

    if (NetGameFlags.demorecording)
    {
        DF_AppendEnd({&demo_buffer, &demo_cursor, &demo_end}, PORT_NAME, iwad_path, ComplevelText());
        // The length runs to the cursor, read after the end data was appended. demo_end would
        // include the unused rest of the block.
        const bool saved = DF_SaveRecording(demo_record_name, demo_buffer, size_t(demo_cursor - demo_buffer));
        Z_Free(demo_buffer);
        // Pointers and flag are cleared before the result is reported, because I_Error may lead
        // back here and the demo must not be saved twice.
        demo_buffer = demo_cursor = demo_end = nullptr;
        NetGameFlags.demorecording = 0;
        const char *format = saved ? "Demo %s recorded%c" : "Failed to record Demo %s%c";
        // Normally the report ends the program. When a new game is pending the result goes to
        // standard error instead and control returns, so that G_NextDemoRecording can start the
        // next demo.
        if (game_action != ga_newgame && !I_ErrorRunning())
        {
            error_dialog_notice = 1;
            I_Error(format, demo_record_name, '\0');
        }
        fprintf(stderr, format, demo_record_name, '\0');
        fprintf(stderr, "\n");
        return false;
    }
    return false;
}

// Call this while game_action is still ga_newgame; otherwise ending the current recording ends the
// program. The header takes the new_game values, not the ones G_WriteDemoHeader uses for the
// running game.
void G_NextDemoRecording()
{
    G_FinishDemo();
    demo_record_name[0] = '\0';
    G_StartDemoRecording(demo_base_name);
    WriteHeader(new_game_skill, new_game_episode, new_game_map);
}
