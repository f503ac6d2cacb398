// Stand-in for the first game's game flow beyond its start-up: values the
// display code and the play simulation read, and calls that do nothing yet.
// Delete as the real modules land.
#include "standins/karn_game_flow.h"

#include <cstring>

#include "display/colour_helpers.h"
#include "display/events.h"
#include "display/game_hooks.h"
#include "display/timer.h"
#include "display/video_options.h"
#include "display/window.h"
#include "karn/flow/game_actions.h"
#include "karn/flow/game_main.h"
#include "karn/flow/game_ticker.h"
#include "net/tic_loop.h"
#include "karn/play/level_data.h"
#include "karn/play/map_object.h"
#include "karn/menus/menu_text.h"
#include "config/system_variables.h"
#include "sound/sound.h"
#include "system.h"

// Values the display code reads.
int32_t UnthrottledTics = 0;
int32_t CleanScreenshot = 0;
int32_t EndTextShown = 0;

NetGameFlagsRecord NetGameFlags;

int32_t forward_move_speeds[2] = {25, 50};
int32_t side_move_speeds[2] = {24, 40};

int32_t main_loop_entered = 0;
int32_t clean_shot_pending = 0;

char save_name[256];

// Until the game's sound control lands: its sound table's named rows are
// precached by the chosen module, and the sound shuts down at exit.
static SfxInfo standin_sounds[115];

static void StandinSoundShutdown()
{
    I_ShutdownSound();
}

void S_Init(int32_t, int32_t)
{
    for (SfxInfo &row : standin_sounds)
        row.lumpnum = -1;
    if (sound_module != nullptr && sound_module->CacheSounds != nullptr)
        sound_module->CacheSounds(standin_sounds, 115);
    if (snd_pitchshift == -1)
        snd_pitchshift = 0;
    I_AtExit(StandinSoundShutdown, 1);
}

// The text writers own their glyph caches; the widget writers follow widget_font.
void CT_Init()
{
    M_CacheSmallFont();
    M_CacheDigitFont();
    M_SelectWidgetFont(system_variables.widget_font);
}

void ST_Init()
{
}

void ST_RequestFullRedraw()
{
    st_full_redraw = 1;
}

void G_StartDemoRecording(const char *)
{
}

void G_RequestPlayDemo(const char *)
{
    game_action = ga_playdemo;
}

void G_StartTimeDemo(const char *)
{
    timing_demo = 1;
    single_tic_mode = 1;
    game_action = ga_playdemo;
}

void G_SelectSideMoveSpeeds()
{
}

void G_FinishDemo()
{
}

void G_BuildTicCommand(TicCommand *, int)
{
}

int G_HandleEvent(InputEvent *)
{
    return 0;
}

void D_StatDumpReport()
{
}

/* ---------------------------------------------------------------------------
 * Services the menus call: each records itself in standin_calls.
 * ------------------------------------------------------------------------- */

#include <cstdarg>

#include "string_helpers.h"

char standin_calls[4096];

static void RecordCall(const char *format, ...) __attribute__((format(printf, 1, 2)));
static void RecordCall(const char *format, ...)
{
    size_t used = strlen(standin_calls);
    if (used + 1 >= sizeof(standin_calls))
        return;
    va_list args;
    va_start(args, format);
    M_vsnprintf(standin_calls + used, sizeof(standin_calls) - used, format, args);
    va_end(args);
    M_StringConcat(standin_calls, "\n", sizeof(standin_calls));
}

void StandinClearCalls()
{
    standin_calls[0] = '\0';
}

int32_t sfx_effects_volume = 64;

void S_StartObjectSound(void *, int32_t sound)
{
    if (sound < 1 || sound > 699)
        I_Error("Bad sfx #: %d", sound);
    RecordCall("sound %d", sound);
}

void S_StopObjectSound(void *)
{
    RecordCall("stop sound");
}

int32_t player_in_game[4] = {};
int32_t console_player = 0;
int32_t spectating = 0;
int32_t freeze_mode = 0;

void ST_Start()
{
    RecordCall("status bar start");
}

void HU_Start()
{
    RecordCall("hud start");
}

void S_SetMusicVolume(int32_t volume)
{
    if (volume < 0 || volume > 127)
        I_Error("Attempt to set music volume at %d", volume);
    RecordCall("music volume %d", volume);
    I_SetMusicVolume(volume);
}

const char *G_LoadRequestPath()
{
    return save_name;
}

// Every demo ends as one too short to hold a tic does: the single demo
// quits, a time demo reports its timing, a title demo moves the title on.
void G_StartDemoPlayback()
{
    RecordCall("demo playback");
    if (timing_demo)
        I_Error("timed %d gametics in %d realtics (%f fps)", 0, 0, 0.0);
    if (single_demo)
        I_Quit();
    advance_demo = 1;
}

SaveRequest save_request;
int32_t load_anyway = 0;

int32_t game_tic = 0;
int32_t game_skill = 2;
int32_t game_episode = 1;
int32_t game_map = 1;
int32_t chat_active = 0;
int32_t timing_demo = 0;
int32_t demo_warp_set = 0;
int32_t record_start_map = 1;
int32_t demo_skip_request = 0;
int32_t demo_fast_forward = 0;
int32_t frame_skipping = 0;
int32_t palette_number = 0;
int32_t message_lock = 0;
PlayerMessage player_messages[2];
int32_t st_full_redraw = 0;
void (*pending_frame_action)() = nullptr;

char *restore_file_names[2] = {};
char restore_map_name[16] = {};

int32_t gamepad_event_wait = 0;
// ----------------------------------------------------------------------
// Game-state values of the level load and new games
// ----------------------------------------------------------------------

int32_t display_player = 0;
int32_t player_turbo_detected[4];
LevelTotals level_totals;
int32_t intermission_max_frags;
int32_t intermission_par_time;
int32_t level_extra_count;
int32_t fast_forward_skip;
int32_t fast_forward_no_draw;
int32_t precache = 1;
int32_t quiet_reload;
uint8_t *demo_buffer;
int32_t music_override = -1;
int32_t frozen_tic;
int32_t automap_was_active;

int32_t game_keys[256];
int32_t mouse_buttons[9];
int32_t joy_buttons[21];
int32_t mouse_x, mouse_y;

void G_ClearInputState()
{
    memset(game_keys, 0, sizeof(game_keys));
    memset(mouse_buttons, 0, sizeof(mouse_buttons));
    memset(joy_buttons, 0, sizeof(joy_buttons));
    mouse_x = mouse_y = 0;
    NetGameFlags.paused = 0;
}

const char *G_LevelName(int32_t, int32_t, int32_t)
{
    return "UNKNOWN LEVEL";
}

int32_t level_sounds_started = 0;

void S_StartLevelSounds()
{
    ++level_sounds_started;
}

void G_NextDemoRecording()
{
}

void S_ResumeMusic()
{
}

/* ---------------------------------------------------------------------------
 * Services the options pages call: each records itself in standin_calls.
 * ------------------------------------------------------------------------- */

int32_t stereo_swing = 96 << 16;
int32_t remaster_music_available = 0;
int32_t music_screen = 1;
int32_t level_music_override = -1;
int32_t current_song = 58;
int32_t current_song_loops = 0;
int32_t speed_key_held = 0;
int32_t console_player_look = 0;

void S_StopMusic()
{
    RecordCall("stop music");
}

void S_ForgetSounds()
{
    RecordCall("forget sounds");
    for (SfxInfo &row : standin_sounds)
        row.lumpnum = -1;
}

void S_Shutdown()
{
    RecordCall("sound shutdown");
    I_ShutdownSound();
}

void S_CacheGameSounds()
{
    RecordCall("cache sounds");
    if (sound_module != nullptr && sound_module->CacheSounds != nullptr)
        sound_module->CacheSounds(standin_sounds, 115);
}

void S_SetSfxVolume(int32_t volume)
{
    RecordCall("sfx volume %d", volume);
    sfx_effects_volume = volume;
}

void S_StartSong(int32_t song, int32_t looping)
{
    RecordCall("song %d %d", song, looping);
    current_song = song;
    current_song_loops = looping;
}

int32_t S_LevelSong(int32_t remastered)
{
    return remastered ? 100 + game_map : game_map;
}

int G_SpeedKeyDown()
{
    return speed_key_held;
}

void ST_UpdateLayout()
{
    RecordCall("status bar layout");
}

void AM_SetupLevel(int32_t rescale)
{
    RecordCall("automap setup %d", rescale);
}

void AM_Activate()
{
    RecordCall("automap activate");
}


/* ----------------------------------------------------------------------
 * Services of the cheats, intermission and finale: each records itself.
 * ---------------------------------------------------------------------- */

int32_t standin_missing_music = 0;
int32_t automap_reveal = 0;

void show_message(const char *text)
{
    RecordCall("message %s", text);
}

MapObject *P_SpawnMobj(int32_t x, int32_t y, int32_t z, int32_t type)
{
    RecordCall("spawn %d at %d %d %d", type, x, y, z);
    return nullptr;
}

void P_GivePower(Player *, int32_t power)
{
    RecordCall("give power %d", power);
}

void P_LaunchSkull(MapObject *, uint32_t angle)
{
    RecordCall("launch skull 0x%x", angle);
}

void P_ForgetPlayerTargets()
{
    RecordCall("forget targets");
}

int32_t S_MusicLumpExists(int32_t music)
{
    return music != standin_missing_music;
}

void AM_CenterOnPoint(int32_t x, int32_t y)
{
    RecordCall("centre %d %d", x >> 16, y >> 16);
}

int32_t music_situation = 0;
int32_t snd_remaster_ost = 0;

void G_FinishEpisode()
{
    RecordCall("episode end");
}


int32_t R_SpriteFrameLump(int32_t, int32_t, int32_t *flipped)
{
    *flipped = 0;
    return -1;
}

/* ---------------------------------------------------------------------------
 * Later subsystems the game ticker and game actions call.
 * ------------------------------------------------------------------------- */

int32_t last_palette = 0;

void ST_Ticker()
{
    RecordCall("status bar tic");
}

void AM_Tick()
{
    RecordCall("automap tic");
}

void AM_ClearMarks()
{
    RecordCall("automap marks cleared");
}

void G_CaptureKeyFrame()
{
    RecordCall("key frame");
}

void G_RewindOneStep()
{
    RecordCall("rewind");
}

void S_StopAllChannels()
{
    RecordCall("stop all channels");
}

void G_ReenableRewind()
{
    RecordCall("rewind enabled");
}

void CT_Ticker(int32_t player)
{
    RecordCall("chat step %d", player);
}

void WI_Start(IntermissionInfo *info)
{
    RecordCall("intermission %d %d next %d", info->episode, info->last, info->next);
    G_IntermissionDone();
}

void WI_Ticker()
{
    RecordCall("intermission tic");
}

void WI_End()
{
    RecordCall("intermission end");
}

void F_StartFinale()
{
    RecordCall("finale");
    game_state = gs_finale;
}

void F_Ticker()
{
    RecordCall("finale tic");
}

void G_CaptureLevelStats()
{
    RecordCall("level stats");
}


int32_t spot_blocked[4];

void S_StartTitleMusic(const char *name)
{
    RecordCall("title music %s", name);
}

void S_PauseMusic()
{
    RecordCall("music paused");
}

void G_ShowMessage(const char *text)
{
    RecordCall("message %s", text);
}

void G_ReadDemoTicCommand(TicCommand *)
{
    RecordCall("demo read");
}

void G_RecordDemoTicCommand(TicCommand *)
{
    RecordCall("demo write");
}

void G_SendPauseCommand()
{
    RecordCall("send pause");
}

/* ---------------------------------------------------------------------------
 * Drawing and sound the main loop calls.
 * ------------------------------------------------------------------------- */

void AM_DrawFull()
{
    RecordCall("automap draw");
}

void ST_Drawer()
{
    RecordCall("status bar draw");
}


void wipe_StartScreen()
{
    RecordCall("wipe start");
}

void wipe_EndScreen()
{
}

int wipe_Step()
{
    return 1;
}

void G_ApplyMouseMotion()
{
}

void G_WriteDemoHeader()
{
}

void S_UpdateSounds()
{
}

void S_MuteForInactiveWindow()
{
    RecordCall("sound muted");
}

void S_RestoreForActiveWindow()
{
    RecordCall("sound restored");
}

void G_RequestSaveAgain()
{
    RecordCall("save asked again");
}

/* ---------------------------------------------------------------------------
 * The sound control and message colours the specials use.
 * ------------------------------------------------------------------------- */

const void *standin_playing_origin = nullptr;
int32_t standin_playing_sound = 0;

int32_t S_SoundPlayingFrom(const void *origin, int32_t sound)
{
    return origin == standin_playing_origin && sound == standin_playing_sound;
}

int32_t standin_missing_sounds[2] = {};

int32_t S_SoundLumpFound(int32_t sound)
{
    return sound != standin_missing_sounds[0] && sound != standin_missing_sounds[1];
}

const uint8_t *secret_message_color = nullptr;
