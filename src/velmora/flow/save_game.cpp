// Saving to a slot and loading a saved game in the second game. A save
// never destroys the one before it; a load reads the whole file first and
// keeps a key frame of the running game, so that a save found damaged part
// way through is refused and the game that ran goes on where it was.
#include "velmora/flow/save_game.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "config/system_variables.h"
#include "core/file_helpers.h"
#include "karn/play/random.h"
#include "karn/play/level_data.h"
#include "patch/patch_strings.h"
#include "core/string_helpers.h"
#include "velmora/flow/game_main.h"
#include "velmora/play/key_frames.h"
#include "velmora/flow/main_loop.h"
#include "velmora/flow/tic_command.h"
#include "velmora/menus/file_slots.h"  // MN_AskWrongDataFile
#include "velmora/play/player.h"
#include "velmora/play/save_archive.h"
#include "velmora/play/save_stream.h"

static_assert(SV_PICTURE_SIZE == kSavePictureWidth * kSavePictureHeight);

char save_description[32] = {};
int32_t save_slot = 0;
int32_t load_anyway = 0;
char last_save_name[256] = {};

const char *save_done_text = "GAME SAVED";
const char *save_failed_text = "GAME NOT SAVED";

static constexpr int32_t kMessageTics = 140;

// A message of the game flow's own: shown for 140 tics, and the play
// simulation's messages do not replace it meanwhile.
static void ShowMessage(const char *text)
{
    Player &p = players[console_player];
    p.message = text;
    p.message_tics = kMessageTics;
    p.message_extra = 0;
    message_lock = 1;
}

void G_RequestLoadGame(const char *path)
{
    M_StringCopy(last_save_name, path, sizeof(last_save_name));
    game_action = GA_LOADGAME;
}

/* ---------------------------------------------------------------------------
 * Saving
 * ------------------------------------------------------------------------- */

static void WriteSaveBody()
{
    SV_WriteHeader(save_description, P_LevelArchiveName(game_episode, game_map));
    P_ArchiveGame();
    static const uint8_t blank[SV_PICTURE_SIZE] = {};
    SV_Write(save_picture_valid ? save_picture : blank, SV_PICTURE_SIZE);
    SV_Write("ISVP", 4);
    const uint8_t form[4] = {1, SV_PICTURE_WIDTH, SV_PICTURE_HEIGHT, 0};
    SV_Write(form, sizeof(form));
    SV_WriteLong(SV_PICTURE_SIZE);
}

static void SaveFailed(const char *path, int error)
{
    fprintf(stderr, "G_SaveGame: %s: %s\n", path, strerror(error));
    ShowMessage(DEH_LookupString(save_failed_text));
}

void G_SaveGame()
{
    game_action = 0;
    // The picture is taken by the next drawn frame: the save waits for it.
    if (save_picture_requested)
    {
        G_RequestSaveCommand(save_slot);
        return;
    }
    char *target = P_SaveGameName(save_slot);
    if (target == nullptr)
        return;
    char temporary[300];
    M_snprintf(temporary, sizeof(temporary), "%s.tmp", target);
    SV_Close();

    FILE *file = saveg_path_writable(temporary) ? M_fopen(temporary, "wb") : nullptr;
    if (file == nullptr)
    {
        // Nothing is written: the slot keeps the save it had.
        SaveFailed(temporary, errno != 0 ? errno : EINVAL);
        free(target);
        return;
    }
    if (!saveg_write_file(file, WriteSaveBody))
    {
        const int error = errno;
        M_remove(temporary);
        SaveFailed(temporary, error);
        free(target);
        return;
    }
    if (!saveg_replace(temporary, target))
    {
        SaveFailed(target, errno);
        free(target);
        return;
    }
    memset(save_description, 0, sizeof(save_description));
    M_StringCopy(last_save_name, target, sizeof(last_save_name));
    free(target);
    ShowMessage(DEH_LookupString(save_done_text));
    R_FillBackScreen();
}

/* ---------------------------------------------------------------------------
 * Loading
 * ------------------------------------------------------------------------- */

// The running game before a load, to go back to when the save is refused
// part way: a key frame of its level when one is loaded, and the values the
// header and the start of the saved level replace. What neither holds (the
// corpse queue, the sectors' last noise, the level start's lists) comes out
// as after a rewind to the frame.
struct RunningGame
{
    KeyFrame *frame;
    int32_t game_state;
    int32_t skill, episode, map, music;
    int32_t in_game[MAXPLAYERS];
    int32_t level_time, total_time;
    int32_t fast, respawn, coop;
    // What the start of the saved level turns off.
    int32_t paused, demo_playback, demo_recording, net_demo, user_game;
    // The random streams, which no frame carries and the level start resets.
    int32_t play_random, cosmetic_random, sound_random;
    uint32_t seed;
    Player players[MAXPLAYERS];
};

static void KeepRunningGame(RunningGame *g)
{
    g->frame = numsectors > 0 ? G_TakeKeyFrame() : nullptr;
    g->game_state = game_state;
    g->skill = game_skill;
    g->episode = game_episode;
    g->map = game_map;
    g->music = music_override;
    memcpy(g->in_game, player_in_game, sizeof(g->in_game));
    g->level_time = level_time;
    g->total_time = total_level_time;
    g->fast = fast_option;
    g->respawn = respawn_monsters;
    g->paused = paused;
    g->demo_playback = demo_playback;
    g->demo_recording = demo_recording;
    g->net_demo = net_demo;
    g->user_game = user_game;
    g->coop = coop_spawns;
    g->play_random = play_random_index;
    g->cosmetic_random = cosmetic_random_index;
    g->sound_random = sound_random_index;
    g->seed = effect_seed;
    memcpy(static_cast<void *>(g->players), players, sizeof(players));
}

static void PutBackRunningGame(RunningGame *g)
{
    if (g->frame != nullptr)
    {
        G_RestoreKeyFrame(g->frame);
    }
    else
    {
        // No level ran: what the saved level's start left is not shown and
        // is replaced by the next level start; the players have no bodies.
        memcpy(static_cast<void *>(players), g->players, sizeof(players));
        for (Player &p : players)
            p.object = nullptr;
        game_skill = g->skill;
        game_episode = g->episode;
        game_map = g->map;
    }
    game_state = g->game_state;
    wipe_game_state = game_state;
    music_override = g->music;
    memcpy(player_in_game, g->in_game, sizeof(g->in_game));
    level_time = g->level_time;
    total_level_time = g->total_time;
    fast_option = g->fast;
    respawn_monsters = g->respawn;
    paused = g->paused;
    demo_playback = g->demo_playback;
    demo_recording = g->demo_recording;
    net_demo = g->net_demo;
    user_game = g->user_game;
    coop_spawns = g->coop;
    play_random_index = g->play_random;
    cosmetic_random_index = g->cosmetic_random;
    sound_random_index = g->sound_random;
    effect_seed = g->seed;
}

static void LoadRefused(const char *message)
{
    fprintf(stderr, "G_LoadGame: %s: %s\n", last_save_name, message);
    static char shown[160];
    M_StringCopy(shown, message, sizeof(shown));
    ShowMessage(shown);
}

void G_LoadGame()
{
    const int32_t anyway = load_anyway;
    load_anyway = 0;
    game_action = 0;
    SV_Close();
    SV_ClearFailure();

    // Only a regular file is read, and all of it: a folder, FIFO or device
    // is no save, and no read can pass its end.
    uint8_t *bytes = nullptr;
    const long length = M_ReadFile(last_save_name, &bytes);
    if (length < 0)
    {
        char message[300];
        M_snprintf(message, sizeof(message), "Could not load savegame %s", last_save_name);
        LoadRefused(message);
        return;
    }
    saveg_open_read(bytes, size_t(length));
    saveg_full_values = 0;
    char description[SV_DESCRIPTION_SIZE];
    SV_Read(description, sizeof(description));
    SaveHeader header;
    const int32_t accepted = SV_ReadHeader(&header);
    // The saved level starts with the save's players, each at its start: a
    // save of other players than this game's is refused before the level
    // start could miss a start for one of them.
    for (int i = 0; i < MAXPLAYERS && accepted && !SV_Failed(); ++i)
        if ((header.in_game[i] != 0) != (player_in_game[i] != 0))
            SV_Fail("Bad savegame");
    if (SV_Failed() || !accepted)
    {
        // Another version's save, or one without the mark, is passed over
        // without a word.
        SV_Close();
        if (SV_Failed())
            LoadRefused(SV_FailureMessage());
        free(bytes);
        return;
    }

    const char *current = P_LevelArchiveName(header.episode, header.map);
    if (!anyway && header.archive_name[0] != '\0' &&
        (current == nullptr || strcasecmp(header.archive_name, current) != 0))
    {
        char level[16];
        M_snprintf(level, sizeof(level), "E%dM%d", header.episode, header.map);
        MN_AskWrongDataFile(header.archive_name, level, current);
        if (!net_game && !demo_playback)
            paused = 1;
        SV_Close();
        free(bytes);
        return;
    }

    // A level no loaded file holds is refused here, before its start would
    // end the program.
    if (current == nullptr)
    {
        char message[64];
        M_snprintf(message, sizeof(message), "W_GetNumForName: E%dM%d not found!", header.episode, header.map);
        SV_Close();
        free(bytes);
        LoadRefused(message);
        return;
    }

    // The stream stays on the file's bytes while the key frame of the running
    // game is written to the memory buffer: both are put back after.
    const size_t body = saveg_position();
    SV_Close();
    RunningGame *running = new RunningGame;
    KeepRunningGame(running);
    saveg_open_read(bytes, size_t(length));
    saveg_seek(body);
    saveg_full_values = 0;

    memcpy(player_in_game, header.in_game, sizeof(header.in_game));
    music_override = header.music_override;
    G_StartNewGame(header.skill, header.episode, header.map);
    level_time = header.level_time;
    total_level_time = header.total_time;
    const int32_t ended = P_UnarchiveGame();
    if (!SV_Failed() && !ended)
        SV_Fail("Bad savegame");
    SV_Close();
    free(bytes);

    if (SV_Failed())
    {
        char message[160];
        M_StringCopy(message, SV_FailureMessage(), sizeof(message));
        PutBackRunningGame(running);
        G_FreeKeyFrame(running->frame);
        delete running;
        SV_ClearFailure();
        LoadRefused(message);
        return;
    }
    G_FreeKeyFrame(running->frame);
    delete running;

    R_FillBackScreen();
    if (players[console_player].health < 1)
        last_save_name[0] = '\0';
    if (system_variables.gp_death_use_action == 1 && !demo_recording && !demo_playback && !net_game)
        players[console_player].use_down = 1;
}
