// The first game's intermission: tally counted per tic, the episode map with
// its animations, and the pictures loaded at the start and released through
// the lumps they came from.
#include "karn/flow/intermission.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "config/system_variables.h"
#include "display/drawing.h"
#include "game_data/game_data_search.h"
#include "karn/flow/game_actions.h"
#include "karn/flow/game_identity.h"
#include "karn/flow/game_main.h"
#include "karn/flow/sound_control.h"
#include "karn/play/tic_command.h"
#include "karn/play/player.h"
#include "karn/play/random.h"
#include "patch/patch_strings.h"
#include "w_wad/lump_directory.h"
#include "core/zone.h"

// Runs the screen between two levels as a state machine: state 0 counts up the statistics, 1 shows
// the way to the next level, and -1 waits a few more tics before telling the game it is done.
// WI_BeginIntermission must come first, since it sets the record, the animations and the pictures
// that ticking and drawing use. WI_Tick moves the counters and drawing reads them, so the tally
// does not depend on how many frames are drawn. One walk over the picture names serves both
// loading and releasing.
IntermissionState intermission;

namespace {

// One second, the rest between two counting stages.
constexpr int32_t pause_tics = 35;

// One animated picture on the episode map: its fixed row and its running state. For kind 1, data2
// is the shortest wait and data1 the range of the random part, which must not be 0 because it is a
// divisor. For kind 2, data1 is the next level the animation belongs to.
struct IntermissionAnimation
{
    int32_t kind;  // 0 always, 1 random, 2 level
    int32_t period;
    int32_t frame_count;
    int32_t x, y;
    int32_t data1, data2;
    IntermissionPicture frames[3];
    // The tic_count at which the frame changes next. It is compared for equality, so a value
    // already passed means the animation stands still until it is started again.
    int32_t next_tic;
    int32_t frame;  // -1 none shown
};

// The constant part of an animation, copied into the running array by SetUpAnimations.
struct AnimationRow
{
    int32_t kind, period, frame_count, x, y, data1, data2;
};

const AnimationRow animation_rows[] = {
#include "karn/flow/intermission_animations.inc"
};
// Each start is the sum of the counts before it: 0, 10 and 10 + 9 = 19, with 25 rows in total.
// Changing the rows of one episode shifts the starts of those after it.
constexpr int32_t animation_first[3] = {0, 10, 19};
constexpr int32_t animation_counts[3] = {10, 9, 6};

struct Spot
{
    int32_t x, y;
};
// By episode and map, both counted from 0; only the first three episodes have spots.
const Spot map_spots[3][9] = {
#include "karn/flow/intermission_spots.inc"
};

// Ten slots, enough for the largest of the animation counts.
IntermissionAnimation animations[10];
int32_t animation_count = 0;

// Pictures; every one may be absent (patch null).
struct Pictures
{
    // Room for the 32 names of the second edition; other games fill nine, and level_name_count
    // tells how many may be used.
    IntermissionPicture level_names[32];
    int32_t level_name_count;
    IntermissionPicture pointer[2], splat, minus, digits[10], percent, finished, entering;
    IntermissionPicture kills, secret_net, secret, items, frags, colon, time, sucks, par;
    IntermissionPicture killers, victims, total, faces[4], dead_faces[4], star, dead_star, background;
};
Pictures pictures;
// Keeps a second release from giving back the same lumps twice.
bool pictures_loaded = false;

IntermissionInfo *info()
{
    return intermission.info;
}

bool SecondEdition()
{
    return game_mode == 2;
}

bool InGame(int i)
{
    return player_in_game[i] != 0;
}

void Sound(int32_t sound)
{
    S_StartObjectSound(nullptr, sound);
}

bool LastLevelOfEpisode()
{
    // Levels count from 0 here, so 7 is an episode's eighth map and 4 its fifth.
    return (!SecondEdition() && info()->last == 7) || (game_version == version_krumb && info()->last == 4);
}

bool LumpExists(const char *name)
{
    return W_CheckNumForName(DEH_LookupString(name)) >= 0;
}

}  // namespace

/* ---------------------------------------------------------------------
 * Pictures
 * --------------------------------------------------------------------- */

void WI_LoadPicture(const char *name, IntermissionPicture *picture)
{
    // Keeps one rule for every picture: either both the lump and the patch are valid, or the lump
    // is -1 and the patch null.
    picture->lump = W_CheckNumForName(name);
    picture->patch = picture->lump >= 0 ? V_CachePatchNum(picture->lump, PU_STATIC) : nullptr;
    if (picture->patch == nullptr)
        picture->lump = -1;
}

// Released through the lump it was loaded from: a name looked up again
// could be missing from the data and must not stop the game.
void WI_ReleasePicture(const char *, IntermissionPicture *picture)
{
    if (picture->patch != nullptr && picture->lump >= 0)
        W_ReleasePictureNum(picture->lump);
    picture->patch = nullptr;
    picture->lump = -1;
}

static void Name(IntermissionPictureCallback callback, IntermissionPicture *picture, const char *format, ...)
    __attribute__((format(printf, 3, 4)));
static void Name(IntermissionPictureCallback callback, IntermissionPicture *picture, const char *format, ...)
{
    // The name lives only during the callback, so a callback must not keep the pointer.
    char name[16];
    va_list args;
    va_start(args, format);
    vsnprintf(name, sizeof(name), format, args);
    va_end(args);
    // Patches replace whole names, so the lookup comes after the number has been put in.
    callback(DEH_LookupString(name), picture);
}

static const char *BackgroundName()
{
    // Static because the pointer is returned; the next call overwrites it.
    static char name[16];
    const int32_t episode = info()->episode;
    if (SecondEdition() || (episode == 3 && game_version >= version_ultimate))
        snprintf(name, sizeof(name), "INTERPIC");
    else if (episode == 4 && runex_episode5 && LumpExists("RUNEXINT"))
        snprintf(name, sizeof(name), "RUNEXINT");
    else if (episode == 5 && runex_episode6 && LumpExists("RUNEXIN2"))
        snprintf(name, sizeof(name), "RUNEXIN2");
    else
        snprintf(name, sizeof(name), "WIMAP%d", episode);
    // Any chosen picture missing from the data falls back to the common one, such as an episode
    // without its own map.
    if (!LumpExists(name))
        snprintf(name, sizeof(name), "INTERPIC");
    return name;
}

// Calls back for each picture of the current intermission. It reads the episode from the record
// and the frame counts from the animations, so both must be set up before loading and still be
// there when releasing.
void WI_ForEachPicture(IntermissionPictureCallback callback)
{
    Pictures &p = pictures;
    const int32_t episode = info()->episode;
    if (SecondEdition())
    {
        p.level_name_count = 32;
        for (int i = 0; i < 32; ++i)
            Name(callback, &p.level_names[i], "CWILV%2.2d", i);
    }
    else
    {
        p.level_name_count = 9;
        for (int i = 0; i < 9; ++i)
            Name(callback, &p.level_names[i], "WILV%d%d", episode, i);
    }
    Name(callback, &p.pointer[0], "WIURH0");
    Name(callback, &p.pointer[1], "WIURH1");
    Name(callback, &p.splat, "WISPLAT");
    for (int a = 0; a < animation_count; ++a)
    {
        // IntermissionAnimation 8 of episode 2 borrows the frames of another one.
        if (episode == 1 && a == 8)
            continue;
        // Episode 0, animation 3, frame 1 gives "WIA00301".
        for (int f = 0; f < animations[a].frame_count; ++f)
            Name(callback, &animations[a].frames[f], "WIA%d%.2d%.2d", episode, a, f);
    }
    // The minus sign is optional. The second test lets a loaded one be released even if the name
    // is no longer found.
    if (LumpExists("WIMINUS") || p.minus.patch != nullptr)
        Name(callback, &p.minus, "WIMINUS");
    for (int i = 0; i < 10; ++i)
        Name(callback, &p.digits[i], "WINUM%d", i);
    Name(callback, &p.percent, "WIPCNT");
    Name(callback, &p.finished, "WIF");
    Name(callback, &p.entering, "WIENTER");
    Name(callback, &p.kills, "WIOSTK");
    Name(callback, &p.secret_net, "WIOSTS");
    Name(callback, &p.secret, "WISCRT2");
    // The choice may differ between loading and releasing without harm, because the release goes
    // by the stored lump number.
    if (net_game && !deathmatch_mode && LumpExists("WIOBJ"))
        Name(callback, &p.items, "WIOBJ");
    else
        Name(callback, &p.items, "WIOSTI");
    Name(callback, &p.frags, "WIFRGS");
    Name(callback, &p.colon, "WICOLON");
    Name(callback, &p.time, "WITIME");
    Name(callback, &p.sucks, "WISUCKS");
    Name(callback, &p.par, "WIPAR");
    Name(callback, &p.killers, "WIKILRS");
    Name(callback, &p.victims, "WIVCTMS");
    Name(callback, &p.total, "WIMSTT");
    for (int i = 0; i < 4; ++i)
    {
        // The live faces are numbered from 0 and the dead ones from 1, so player 0 has STPB0 and
        // WIBP1.
        Name(callback, &p.faces[i], "STPB%d", i);
        Name(callback, &p.dead_faces[i], "WIBP%d", i + 1);
    }
    Name(callback, &p.star, "STFST01");
    Name(callback, &p.dead_star, "STFDEAD0");
    Name(callback, &p.background, "%s", BackgroundName());
}

// Clears a picture without giving its lump back, for frames that are borrowed or not yet loaded.
static void ForgetPicture(const char *, IntermissionPicture *picture)
{
    picture->patch = nullptr;
    picture->lump = -1;
}

void WI_ReleasePictures()
{
    if (!pictures_loaded)
        return;
    // The walk leaves out the borrowed frames of episode 1's animation 8. They are only forgotten
    // below, as their lumps are released through the animation that owns them.
    WI_ForEachPicture(WI_ReleasePicture);
    if (animation_count > 8)
        for (IntermissionPicture &frame : animations[8].frames)
            ForgetPicture(nullptr, &frame);
    pictures_loaded = false;
}

static void LoadPictures()
{
    if (pictures_loaded)
        WI_ReleasePictures();
    memset(&pictures, 0, sizeof(pictures));
    // Covers all ten slots, since SetUpAnimations fills in the rows but does not touch the frames.
    for (int a = 0; a < 10; ++a)
        for (IntermissionPicture &frame : animations[a].frames)
            ForgetPicture(nullptr, &frame);
    WI_ForEachPicture(WI_LoadPicture);
    if (info()->episode == 1 && animation_count > 8)
    {
        // Animation 8 shares the frames of animation 6 after level 7 and of animation 4 otherwise.
        // The copy has to follow the loading, when the source frames hold their patches.
        const int source = info()->last == 7 ? 6 : 4;
        for (int f = 0; f < 3; ++f)
            animations[8].frames[f] = animations[source].frames[f];
    }
    pictures_loaded = true;
}

/* ---------------------------------------------------------------------
 * Start and animations
 * --------------------------------------------------------------------- */

int32_t WI_FragTotal(int32_t player)
{
    // Frags against the other players in the game, less the player's own count against himself: 3
    // and 1 on others with 2 on himself make 4 - 2 = 2.
    int32_t total = 0;
    for (int i = 0; i < 4; ++i)
        if (InGame(i) && i != player)
            total += info()->players[player].frags[i];
    return total - info()->players[player].frags[player];
}

static bool AnimationsShown()
{
    // Also guards the tables, which have entries for episodes 0 to 2 only.
    return !SecondEdition() && info()->episode >= 0 && info()->episode <= 2;
}

static void SetUpAnimations()
{
    // Set first, so that without animations every loop over them does nothing.
    animation_count = 0;
    if (!AnimationsShown())
        return;
    const int32_t episode = info()->episode;
    animation_count = animation_counts[episode];
    for (int a = 0; a < animation_count; ++a)
    {
        const AnimationRow &row = animation_rows[animation_first[episode] + a];
        IntermissionAnimation &anim = animations[a];
        anim.kind = row.kind;
        anim.period = row.period;
        anim.frame_count = row.frame_count;
        anim.x = row.x;
        anim.y = row.y;
        anim.data1 = row.data1;
        anim.data2 = row.data2;
        anim.frame = -1;
        anim.next_tic = 0;
    }
}

// Gives each animation its next tic, one or more ahead of the current one. Called with false when
// the map screen begins, so that pictures already on show do not vanish.
void WI_StartAnimations(bool reset_frames)
{
    for (int a = 0; a < animation_count; ++a)
    {
        IntermissionAnimation &anim = animations[a];
        if (reset_frames)
            anim.frame = -1;
        if (anim.kind == 0)
        {
            // A random phase keeps the animations from moving in step: at tic 0 with period 11, a
            // random 25 gives 0 + 1 + 25 % 11 = 4.
            const int r = M_NextRandom();
            anim.next_tic = intermission.tic_count + 1 + r % anim.period;
        }
        else if (anim.kind == 1)
        {
            const int r = M_NextRandom();
            anim.next_tic = intermission.tic_count + 1 + anim.data2 + r % anim.data1;
        }
        else
            anim.next_tic = intermission.tic_count + 1;
    }
}

void WI_AnimateBackground()
{
    for (int a = 0; a < animation_count; ++a)
    {
        IntermissionAnimation &anim = animations[a];
        if (anim.next_tic != intermission.tic_count)
            continue;
        if (anim.kind == 0)
        {
            // From -1 the first step shows frame 0; after the last frame it starts over.
            if (++anim.frame >= anim.frame_count)
                anim.frame = 0;
            anim.next_tic += anim.period;
        }
        else if (anim.kind == 1)
        {
            if (++anim.frame >= anim.frame_count)
            {
                // After its last frame a random animation disappears, and waits at least data2
                // tics before it shows again.
                anim.frame = -1;
                const int r = M_NextRandom();
                anim.next_tic = intermission.tic_count + anim.data2 + r % anim.data1;
            }
            else
                anim.next_tic = intermission.tic_count + anim.period;
        }
        else
        {
            // Plays only when its level is the next one, and then stays on its last frame.
            // Animation 7 waits until the statistics are over. When the test fails, next_tic is
            // left behind and the animation rests, which is why WI_StartNextMapScreen starts them
            // all again.
            if (!(intermission.state == 0 && a == 7) && info()->next == anim.data1)
            {
                if (anim.frame + 1 < anim.frame_count)
                    ++anim.frame;
                anim.next_tic = intermission.tic_count + anim.period;
            }
        }
    }
}

// Keeps the record by pointer and changes it, so the caller's record must stay in place while the
// intermission runs.
void WI_BeginIntermission(IntermissionInfo *record)
{
    IntermissionState &wi = intermission;
    // Carried across the clearing below: a button still held from the level would otherwise look
    // newly pressed and skip the tally.
    const int32_t held[2][4] = {{wi.attack_held[0], wi.attack_held[1], wi.attack_held[2], wi.attack_held[3]},
                                {wi.use_held[0], wi.use_held[1], wi.use_held[2], wi.use_held[3]}};
    memset(&wi, 0, sizeof(wi));
    memcpy(wi.attack_held, held[0], sizeof(wi.attack_held));
    memcpy(wi.use_held, held[1], sizeof(wi.use_held));
    wi.info = record;
    // Percent divides by these. A level without monsters then shows 0 * 100 / 1 = 0 percent.
    if (record->max_kills == 0)
        record->max_kills = 1;
    if (record->max_items == 0)
        record->max_items = 1;
    if (record->max_secrets == 0)
        record->max_secrets = 1;
    // Older versions reuse the screens of the first three episodes, so episode 3 becomes 0. It
    // must happen before the animations and pictures are chosen.
    if (game_version < version_ultimate && record->episode > 2)
        record->episode -= 3;
    wi.me = console_player;
    // Must precede LoadPictures, which needs the number of frames of each animation.
    SetUpAnimations();
    LoadPictures();
    wi.state = 0;
    wi.pause_count = pause_tics;
    if (!net_game)
    {
        wi.sp_stage = 1;
        // Negative counters are not drawn, so each line stays empty until its own stage begins to
        // count.
        wi.kills = wi.items = wi.secrets = -1;
        wi.time = wi.par = -1;
    }
    else if (!deathmatch_mode)
    {
        wi.net_stage = 1;
        // The frag column and its counting stage appear only when the players' totals do not add
        // up to 0.
        int32_t frag_sum = 0;
        for (int i = 0; i < 4; ++i)
            if (InGame(i))
                frag_sum += WI_FragTotal(i);
        wi.frags_shown = frag_sum != 0;
    }
    else
        wi.dm_stage = 1;
    WI_StartAnimations(true);
}

/* ---------------------------------------------------------------------
 * Ticker
 * --------------------------------------------------------------------- */

static void StartMusic()
{
    // Counts from 1 in this function, unlike the episode in the record.
    const int32_t episode = info()->episode + 1;
    int32_t music;
    if (episode == 5 && runex_episode5 && LumpExists("D_RNXINT"))
        music = 55;
    else if (episode == 6 && runex_episode6 && LumpExists("D_RN2INT"))
        music = 56;
    else if (SecondEdition())
    {
        int32_t mission = game_mission;
        if (mission == 4 || mission == 5)
            mission -= 4;
        // The other soundtrack needs both the loaded music sets and the player's setting.
        music = alt_music_sets && system_variables.snd_remaster_ost && mission == 2 ? 110 : 96;
    }
    else
        music = alt_music_sets && system_variables.snd_remaster_ost ? 12 : 57;
    // The Runex songs keep the situation they were started in.
    if (music != 55 && music != 56)
        music_situation = 2;
    S_StartSong(music, 1);
}

// Turns a fresh press of attack or use by any player in the game into the accelerate flag. A
// button held for ten tics counts once, because the held mark stays set until it is let go. The
// flag itself remains until the stage that uses it clears it.
static void CheckForAccelerate()
{
    IntermissionState &wi = intermission;
    for (int i = 0; i < 4; ++i)
    {
        if (!InGame(i))
            continue;
        const uint8_t buttons = players[i].command.buttons;
        if (buttons & BT_ATTACK)
        {
            if (!wi.attack_held[i])
                wi.accelerate = 1;
            wi.attack_held[i] = 1;
        }
        else
            wi.attack_held[i] = 0;
        if (buttons & BT_USE)
        {
            if (!wi.use_held[i])
                wi.accelerate = 1;
            wi.use_held[i] = 1;
        }
        else
            wi.use_held[i] = 0;
    }
}

void WI_StartNextMapScreen()
{
    IntermissionState &wi = intermission;
    // The episode map has nothing to point at after the last level: the
    // game decides at once between the finale and victory.
    if (LastLevelOfEpisode())
    {
        G_IntermissionDone();
        return;
    }
    wi.state = 1;
    wi.accelerate = 0;
    // Four seconds, unless a player presses a button sooner.
    wi.countdown = 140;
    // Starts the animations again without hiding them, which also gives those for the next level
    // their turn.
    WI_StartAnimations(false);
}

// Leaves the statistics. The second edition has no map to show, so it goes straight to the closing
// wait of ten tics.
static void EndStatistics(int32_t sound)
{
    IntermissionState &wi = intermission;
    Sound(sound);
    if (SecondEdition())
    {
        wi.state = -1;
        wi.accelerate = 0;
        wi.countdown = 10;
    }
    else
        WI_StartNextMapScreen();
}

// A counting pause: true on the tic it ends.
static bool Pause()
{
    // Sets the count back to 35 when it ends, so the next odd stage gets a full pause again.
    if (--intermission.pause_count != 0)
        return false;
    intermission.pause_count = pause_tics;
    return true;
}

static int32_t Percent(int32_t value, int32_t maximum)
{
    // Multiplies first and rounds down: 3 of 8 is 300 / 8 = 37. The maximum is at least 1, as
    // WI_BeginIntermission sees to it.
    return value * 100 / maximum;
}

// Odd stages are pauses and even ones count: 2 kills, 4 items, 6 secrets, 8 both times, while 10
// waits for a button. A button pressed earlier fills in all the values and jumps to 10.
static void UpdateSinglePlayer()
{
    IntermissionState &wi = intermission;
    const IntermissionPlayer &row = info()->players[wi.me];
    const int32_t final_kills = Percent(row.kills, info()->max_kills);
    const int32_t final_items = Percent(row.items, info()->max_items);
    const int32_t final_secrets = Percent(row.secrets, info()->max_secrets);
    const int32_t final_time = row.time / 35;
    const int32_t final_par = info()->par_time / 35;

    if (wi.accelerate && wi.sp_stage != 10)
    {
        // Cleared so that the same press does not also leave the finished screen at stage 10.
        wi.accelerate = 0;
        wi.kills = final_kills;
        wi.items = final_items;
        wi.secrets = final_secrets;
        wi.time = final_time;
        wi.par = final_par;
        Sound(sfx_barexp);
        wi.sp_stage = 10;
    }
    else if (wi.sp_stage == 2 || wi.sp_stage == 4 || wi.sp_stage == 6)
    {
        // Counts from -1 in steps of 2 and is then held to the target: for 50 it goes 1, 3, up to
        // 49, and 51 becomes 50.
        int32_t *counter = wi.sp_stage == 2 ? &wi.kills : wi.sp_stage == 4 ? &wi.items : &wi.secrets;
        const int32_t target = wi.sp_stage == 2 ? final_kills : wi.sp_stage == 4 ? final_items : final_secrets;
        *counter += 2;
        // Sounds on every fourth tic, not on each step.
        if (!(wi.tic_count & 3))
            Sound(sfx_pistol);
        if (*counter >= target)
        {
            *counter = target;
            Sound(sfx_barexp);
            ++wi.sp_stage;
        }
    }
    else if (wi.sp_stage == 8)
    {
        if (!(wi.tic_count & 3))
            Sound(sfx_pistol);
        wi.time += 3;
        if (wi.time >= final_time)
            wi.time = final_time;
        wi.par += 3;
        // Both times must arrive before the stage ends; the one that is done first is held at its
        // value while the other goes on.
        if (wi.par >= final_par)
        {
            wi.par = final_par;
            if (wi.time >= final_time)
            {
                Sound(sfx_barexp);
                ++wi.sp_stage;
            }
        }
    }
    else if (wi.sp_stage == 10)
    {
        if (wi.accelerate)
            EndStatistics(sfx_sgcock);
    }
    else if (wi.sp_stage & 1)
    {
        if (Pause())
            ++wi.sp_stage;
    }
}

static void UpdateCooperative()
{
    IntermissionState &wi = intermission;
    const IntermissionInfo &in = *info();
    // The kinds 0 to 3 are also the positions in the counters array below, so the two must keep
    // the same order.
    auto final_value = [&](int kind, int i) {
        const IntermissionPlayer &row = in.players[i];
        switch (kind)
        {
        case 0: return Percent(row.kills, in.max_kills);
        case 1: return Percent(row.items, in.max_items);
        case 2: return Percent(row.secrets, in.max_secrets);
        default: return WI_FragTotal(i);
        }
    };
    int32_t *const counters[4] = {wi.net_kills, wi.net_items, wi.net_secrets, wi.net_frags};

    if (wi.accelerate && wi.net_stage != 10)
    {
        wi.accelerate = 0;
        for (int i = 0; i < 4; ++i)
        {
            if (!InGame(i))
                continue;
            for (int kind = 0; kind < 3; ++kind)
                counters[kind][i] = final_value(kind, i);
            if (wi.frags_shown)
                wi.net_frags[i] = final_value(3, i);
        }
        Sound(sfx_barexp);
        wi.net_stage = 10;
    }
    else if (wi.net_stage == 2 || wi.net_stage == 4 || wi.net_stage == 6 || wi.net_stage == 8)
    {
        // Stages 2, 4, 6 and 8 become kinds 0, 1, 2 and 3.
        const int kind = wi.net_stage / 2 - 1;
        if (!(wi.tic_count & 3))
            Sound(sfx_pistol);
        bool counting = false;
        for (int i = 0; i < 4; ++i)
        {
            if (!InGame(i))
                continue;
            const int32_t target = final_value(kind, i);
            // Frags go up by one and the percentages by two. A negative frag total is reached in
            // the first step, since the counter starts at 0 and is already above it.
            counters[kind][i] += kind == 3 ? 1 : 2;
            if (counters[kind][i] >= target)
                counters[kind][i] = target;
            else
                counting = true;
        }
        // The stage ends only when every player in the game has reached his value.
        if (!counting)
        {
            if (kind == 3)
            {
                Sound(sfx_pldeth);
                ++wi.net_stage;
            }
            else
            {
                Sound(sfx_barexp);
                // After the secrets, stage 6 goes to the pause at 7 and then the frags at 8;
                // without a frag column it skips to 9, the last pause.
                if (kind == 2)
                    wi.net_stage += wi.frags_shown ? 1 : 3;
                else
                    ++wi.net_stage;
            }
        }
    }
    else if (wi.net_stage == 10)
    {
        if (wi.accelerate)
            EndStatistics(sfx_sgcock);
    }
    else if (wi.net_stage & 1)
    {
        if (Pause())
            ++wi.net_stage;
    }
}

static int32_t Clamp99(int32_t value)
{
    return value > 99 ? 99 : value < -99 ? -99 : value;
}

// A shorter chain than in cooperative play: 1 pauses, 2 counts, 3 pauses and 4 waits for a button.
static void UpdateDeathmatch()
{
    IntermissionState &wi = intermission;
    const IntermissionInfo &in = *info();
    if (wi.accelerate && wi.dm_stage != 4)
    {
        wi.accelerate = 0;
        for (int i = 0; i < 4; ++i)
        {
            if (!InGame(i))
                continue;
            for (int j = 0; j < 4; ++j)
                if (InGame(j))
                    wi.dm_frags[i][j] = in.players[i].frags[j];
            wi.dm_totals[i] = WI_FragTotal(i);
        }
        Sound(sfx_barexp);
        wi.dm_stage = 4;
    }
    else if (wi.dm_stage == 2)
    {
        if (!(wi.tic_count & 3))
            Sound(sfx_pistol);
        bool moved = false;
        for (int i = 0; i < 4; ++i)
        {
            if (!InGame(i))
                continue;
            for (int j = 0; j < 4; ++j)
            {
                if (!InGame(j) || wi.dm_frags[i][j] == in.players[i].frags[j])
                    continue;
                // Steps away from 0 in the direction of the final value, so -3 is counted -1, -2,
                // -3.
                wi.dm_frags[i][j] += in.players[i].frags[j] < 0 ? -1 : 1;
                wi.dm_frags[i][j] = Clamp99(wi.dm_frags[i][j]);
                moved = true;
            }
            // Totals are not counted up; they stand at their final value from the first counting
            // tic.
            wi.dm_totals[i] = Clamp99(WI_FragTotal(i));
        }
        if (!moved)
        {
            Sound(sfx_barexp);
            ++wi.dm_stage;
        }
    }
    else if (wi.dm_stage == 4)
    {
        if (wi.accelerate)
            EndStatistics(sfx_slop);
    }
    else if (wi.dm_stage & 1)
    {
        if (Pause())
            ++wi.dm_stage;
    }
}

void WI_Tick()
{
    IntermissionState &wi = intermission;
    // No record means no intermission has begun, so there is nothing to run.
    if (wi.info == nullptr)
        return;
    // The count is 0 after the start, so the music begins on the first tic and not while the
    // pictures load.
    if (++wi.tic_count == 1)
        StartMusic();
    // Read before the state runs, so a press takes effect in the same tic.
    CheckForAccelerate();
    switch (wi.state)
    {
    case -1:
        WI_AnimateBackground();
        if (--wi.countdown == 0)
            G_IntermissionDone();
        break;
    case 0:
        WI_AnimateBackground();
        if (!net_game)
        {
            UpdateSinglePlayer();
            // On an episode's last level a demo moves on by itself. Decided
            // here rather than when drawing, so that a demo plays the same
            // whether or not frames are drawn.
            if (wi.state == 0 && wi.sp_stage == 10 && LastLevelOfEpisode() &&
                (NetGameFlags.demorecording || NetGameFlags.demoplayback))
                wi.accelerate = 1;
        }
        else if (!deathmatch_mode)
            UpdateCooperative();
        else
            UpdateDeathmatch();
        break;
    default:
        WI_AnimateBackground();
        // Time or a press leads to the closing wait. Until then the pointer blinks: in each 32
        // tics of the countdown it is on while the remainder is 0 to 19, so 20 tics on and 12 off.
        if (--wi.countdown == 0 || wi.accelerate)
        {
            wi.state = -1;
            wi.accelerate = 0;
            wi.countdown = 10;
        }
        else
            wi.pointer_on = (wi.countdown & 31) < 20;
        break;
    }
}

/* ---------------------------------------------------------------------
 * Drawing. Absent pictures are skipped.
 * --------------------------------------------------------------------- */

static int32_t Width(const IntermissionPicture &picture)
{
    // An absent picture counts as size 0, so positions worked out from it remain usable.
    return picture.patch != nullptr ? PatchWidth(picture.patch) : 0;
}

static int32_t Height(const IntermissionPicture &picture)
{
    return picture.patch != nullptr ? PatchHeight(picture.patch) : 0;
}

static void Draw(int32_t x, int32_t y, const IntermissionPicture &picture)
{
    if (picture.patch != nullptr)
        V_DrawPatchTextShadow(x, y, picture.patch);
}

static void DrawPlain(int32_t x, int32_t y, const IntermissionPicture &picture)
{
    if (picture.patch != nullptr)
        V_DrawPatch(x, y, picture.patch);
}

static void DrawCentred(int32_t y, const IntermissionPicture &picture)
{
    Draw((320 - Width(picture)) / 2, y, picture);
}

// A level-name index outside the array draws no name.
static const IntermissionPicture *LevelName(int32_t index)
{
    if (index < 0 || index >= pictures.level_name_count)
        return nullptr;
    return &pictures.level_names[index];
}

// Draws from the last digit leftwards, ending at x, and returns the new left edge so that the
// caller can go on from there. A negative digits value means as many as needed. The value 1994,
// with either sign, draws nothing and leaves x as it was.
int32_t WI_DrawNumber(int32_t x, int32_t y, int32_t n, int32_t digits)
{
    if (n == 1994 || n == -1994)
        return x;
    const bool negative = n < 0;
    // Widened before the sign is turned, because the lowest 32-bit number has no positive
    // counterpart.
    int64_t value = negative ? -int64_t{n} : n;
    if (digits < 0)
    {
        digits = 0;
        for (int64_t v = value; v != 0; v /= 10)
            ++digits;
        // The counting loop finds no digit in 0, yet it should show as one "0".
        if (digits == 0)
            digits = 1;
    }
    const int32_t width = Width(pictures.digits[0]);
    // A fixed width fills up with zeros: 7 with two digits shows as 07.
    while (digits-- > 0)
    {
        x -= width;
        Draw(x, y, pictures.digits[value % 10]);
        value /= 10;
    }
    if (negative && pictures.minus.patch != nullptr)
        Draw(x -= 8, y, pictures.minus);
    return x;
}

static void DrawPercent(int32_t x, int32_t y, int32_t percent)
{
    // The counter is -1 until its stage starts, and then nothing is drawn, not even the sign.
    if (percent < 0)
        return;
    Draw(x, y, pictures.percent);
    WI_DrawNumber(x, y, percent, -1);
}

// Builds the time from right to left. 45 seconds show as ":45", with the colon but no minutes.
// 3725 gives 05, then 62 % 60 = 02, and after the loop the hour 1, which makes 1:02:05.
void WI_DrawClock(int32_t x, int32_t y, int32_t t, bool sucks)
{
    if (t < 0)
        return;
    // From one hour up, a picture takes the place of the time, if the caller allows it.
    if (t > 3599 && sucks)
    {
        Draw(x - Width(pictures.sucks), y, pictures.sucks);
        return;
    }
    int32_t divisor = 1;
    do
    {
        const int32_t n = (t / divisor) % 60;
        x = WI_DrawNumber(x, y, n, 2) - Width(pictures.colon);
        divisor *= 60;
        if (divisor == 60 || t / divisor != 0)
            Draw(x, y, pictures.colon);
    } while (t / divisor != 0 && divisor < 3600);
    if (t / divisor != 0)
        WI_DrawNumber(x, y, t / divisor, -1);
}

void WI_DrawLevelFinished()
{
    const IntermissionPicture *name = LevelName(info()->last);
    // The "finished" line stands one and a quarter name heights below row 2. Without a name
    // picture the height is 0 and the line moves up to row 2.
    if (!SecondEdition() || info()->last < 32)
    {
        const int32_t height = name != nullptr ? Height(*name) : 0;
        if (name != nullptr)
            DrawCentred(2, *name);
        DrawCentred(2 + height * 5 / 4, pictures.finished);
    }
    else
        DrawCentred(2, pictures.finished);
}

void WI_DrawEnteringLevel()
{
    const IntermissionPicture *name = LevelName(info()->next);
    DrawCentred(2, pictures.entering);
    if (name != nullptr)
        DrawCentred(2 + Height(*name) * 5 / 4, *name);
}

void WI_DrawAnimations()
{
    if (animation_count == 0)
        return;
    // Once the secret level has been visited, the last frame of animation 7 stays on the map,
    // drawn before the running animations.
    if (info()->episode == 1 && info()->did_secret && animation_count > 7)
    {
        const IntermissionAnimation &secret = animations[7];
        DrawPlain(secret.x, secret.y, secret.frames[secret.frame_count - 1]);
    }
    for (int a = 0; a < animation_count; ++a)
    {
        const IntermissionAnimation &anim = animations[a];
        // Also skips animations that show nothing, whose frame is -1.
        if (anim.frame >= 0 && anim.frame < anim.frame_count)
            DrawPlain(anim.x, anim.y, anim.frames[anim.frame]);
    }
}

// Tells whether the picture lies wholly on the 320 by 200 screen. The patch offsets count: a spot
// at x 10 with a left offset of 12 begins at -2 and does not fit.
static bool Fits(const IntermissionPicture &picture, const Spot &spot)
{
    if (picture.patch == nullptr)
        return false;
    const int32_t left = spot.x - PatchLeftOffset(picture.patch);
    const int32_t top = spot.y - PatchTopOffset(picture.patch);
    return left >= 0 && top >= 0 && left + PatchWidth(picture.patch) <= 320 &&
           top + PatchHeight(picture.patch) <= 200;
}

// The second picture is the alternative when the first would cross the screen edge, as with the
// two pointers. The episode must be 0 to 2 because it indexes the spots; WI_DrawNextMapScreen
// returns earlier for later ones.
static void DrawOnMapSpot(int32_t map, const IntermissionPicture &first, const IntermissionPicture &second)
{
    const Spot &spot = map_spots[info()->episode][map];
    if (Fits(first, spot))
        Draw(spot.x, spot.y, first);
    else if (Fits(second, spot))
        Draw(spot.x, spot.y, second);
    else
        printf("Could not place patch on level %d\n", map + 1);
}

static void DrawBackground()
{
    if (pictures.background.patch != nullptr)
        V_DrawFullscreenPatch(pictures.background.patch);
    // Drawn after the background, which would otherwise cover them.
    WI_DrawAnimations();
}

void WI_DrawNextMapScreen()
{
    DrawBackground();
    const IntermissionInfo &in = *info();
    if (!SecondEdition())
    {
        if (in.episode > 2)
        {
            WI_DrawEnteringLevel();
            return;
        }
        // After the secret level, 8, the finished maps are those before the next one: with next 3,
        // maps 0 to 2 get a splat.
        const int32_t last = in.last == 8 ? in.next - 1 : in.last;
        for (int32_t map = 0; map <= last && map < 9; ++map)
            DrawOnMapSpot(map, pictures.splat, pictures.splat);
        if (in.did_secret)
            DrawOnMapSpot(8, pictures.splat, pictures.splat);
        if (intermission.pointer_on && in.next >= 0 && in.next < 9)
            DrawOnMapSpot(in.next, pictures.pointer[0], pictures.pointer[1]);
    }
    if (tendon_loaded && in.last == 7)
        return;
    if (!SecondEdition() || in.next != 30)
        WI_DrawEnteringLevel();
}

static bool ParShown()
{
    const int32_t episode = info()->episode + 1;
    if (SecondEdition() || episode <= 3 || episode == 5 || episode == 6)
        return true;
    // For the fourth episode the par time is left out of demos and network games.
    return episode == 4 && !NetGameFlags.demoplayback && !NetGameFlags.demorecording && !net_game;
}

static void DrawSinglePlayer()
{
    const IntermissionState &wi = intermission;
    // Rows are one and a half digit heights apart: 18 for digits 12 high.
    const int32_t lh = 3 * Height(pictures.digits[0]) / 2;
    WI_DrawLevelFinished();
    Draw(50, 50, pictures.kills);
    DrawPercent(270, 50, wi.kills);
    Draw(50, 50 + lh, pictures.items);
    DrawPercent(270, 50 + lh, wi.items);
    Draw(50, 50 + 2 * lh, pictures.secret);
    DrawPercent(270, 50 + 2 * lh, wi.secrets);
    Draw(16, 168, pictures.time);
    WI_DrawClock(144, 168, wi.time, true);
    if (ParShown())
    {
        Draw(176, 168, pictures.par);
        WI_DrawClock(304, 168, wi.par, true);
    }
    // The total appears once the times have been counted, or at once when a press jumps to stage
    // 10.
    if (wi.sp_stage >= 9)
    {
        const int32_t total = info()->total_time / 35;
        Draw(16, 184, pictures.total);
        // A long total or a wide label would meet at the left, so the clock then ends at 304. The
        // last argument keeps it a real time beyond an hour.
        WI_DrawClock(total >= 3600 || Width(pictures.total) >= 64 ? 304 : 144, 184, total, false);
    }
}

static void DrawCooperative()
{
    const IntermissionState &wi = intermission;
    WI_DrawLevelFinished();
    const int32_t s = Width(pictures.star) / 2;
    // Without the frag column the remaining three move 32 to the right, which keeps the table
    // nearer the middle.
    const int32_t x0 = 32 + s + (wi.frags_shown ? 0 : 32);
    Draw(x0 + 64 - Width(pictures.kills), 50, pictures.kills);
    Draw(x0 + 128 - Width(pictures.items), 50, pictures.items);
    Draw(x0 + 192 - Width(pictures.secret_net), 50, pictures.secret_net);
    if (wi.frags_shown)
        Draw(x0 + 256 - Width(pictures.frags), 50, pictures.frags);
    const int32_t pw = Width(pictures.percent);
    int32_t y = 50 + Height(pictures.kills);
    for (int i = 0; i < 4; ++i)
    {
        if (!InGame(i))
            continue;
        Draw(x0 - Width(pictures.faces[i]), y, pictures.faces[i]);
        if (i == wi.me)
            DrawPlain(x0 - Width(pictures.faces[i]), y, pictures.star);
        // DrawPercent puts the sign at x, so its width is taken off to make the sign end at the
        // column's edge. Frags have no sign and use the edge itself.
        DrawPercent(x0 + 64 - pw, y + 10, wi.net_kills[i]);
        DrawPercent(x0 + 128 - pw, y + 10, wi.net_items[i]);
        DrawPercent(x0 + 192 - pw, y + 10, wi.net_secrets[i]);
        if (wi.frags_shown)
            WI_DrawNumber(x0 + 256, y + 10, wi.net_frags[i], -1);
        // Moves down only for players in the game, so the rows close up over empty places.
        y += 33;
    }
}

static void DrawDeathmatch()
{
    const IntermissionState &wi = intermission;
    WI_DrawLevelFinished();
    Draw(269 - Width(pictures.total) / 2, 45, pictures.total);
    Draw(10, 100, pictures.killers);
    Draw(5, 50, pictures.victims);
    for (int i = 0; i < 4; ++i)
    {
        if (!InGame(i))
            continue;
        const IntermissionPicture &face = pictures.faces[i];
        const int32_t half = Width(face) / 2;
        // Player i heads column i at the top and row i at the left. The places are fixed by player
        // number, so someone missing leaves a gap, unlike in the cooperative table.
        Draw(82 + 40 * i - half, 35, face);
        Draw(42 - half, 68 + 33 * i, face);
        if (i == wi.me)
        {
            DrawPlain(82 + 40 * i - half, 35, pictures.dead_star);
            DrawPlain(42 - half, 68 + 33 * i, pictures.star);
        }
    }
    const int32_t w = Width(pictures.digits[0]);
    for (int i = 0; i < 4; ++i)
    {
        if (!InGame(i))
            continue;
        const int32_t y = 78 + 33 * i;
        for (int j = 0; j < 4; ++j)
            if (InGame(j))
                WI_DrawNumber(82 + 40 * j + w, y, wi.dm_frags[i][j], 2);
        WI_DrawNumber(269 + w, y, wi.dm_totals[i], 2);
    }
}

void WI_DrawScreen()
{
    // Drawing may be asked for before any intermission has begun.
    if (info() == nullptr)
        return;
    switch (intermission.state)
    {
    case -1:
        // During the closing wait the ticker no longer blinks the pointer, so it is switched on
        // here and stays steady.
        intermission.pointer_on = 1;
        WI_DrawNextMapScreen();
        break;
    case 1: WI_DrawNextMapScreen(); break;
    default:
        DrawBackground();
        if (!net_game)
            DrawSinglePlayer();
        else if (!deathmatch_mode)
            DrawCooperative();
        else
            DrawDeathmatch();
        break;
    }
}
