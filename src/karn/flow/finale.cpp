// The first game's finale: the text table search, the typed text with line
// breaks written into a private copy, the end pictures, the scrolling
// picture with its caption, and the cast call.
#include "karn/flow/finale.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "config/system_variables.h"
#include "display/drawing.h"
#include "display/game_hooks.h"
#include "display/timer.h"
#include "display/video_options.h"
#include "display/window.h"
#include "display/neighbour_services.h"
#include "game_data/game_data_search.h"
#include "karn/flow/game_identity.h"
#include "karn/flow/game_main.h"
#include "karn/flow/sound_control.h"
#include "karn/play/tic_command.h"
#include "karn/menus/menu_engine.h"
#include "karn/menus/menu_text.h"
#include "karn/play/info.h"
#include "karn/play/player.h"
#include "karn/render/sprites.h"
#include "patch/patch_strings.h"
#include "core/system.h"
#include "karn/flow/game_actions.h"
#include "karn/flow/main_loop.h"
#include "karn/flow/new_game.h"
#include "core/fixed_math.h"
#include "karn/render/planes.h"
#include "karn/render/sprites.h"
#include "karn/render/view_frame.h"
#include "w_wad/lump_directory.h"
#include "core/zone.h"
#include "karn/render/automap.h"

// Runs the screens after the last map of an episode or chapter: typed text first, then an end
// picture or the cast call. F_BeginFinale picks the text and resets the shared finale state, so it
// must run before the ticker and the drawing. F_Tick then advances the tic count and moves between
// stage 0 (text), 1 (picture) and 2 (cast), and F_DrawScreen draws whichever stage is set. Drawing
// also changes the state: line breaks go into the text copy, and the last caption stage is
// remembered.
FinaleTextRow finale_texts[FINALE_TEXT_ROWS] = {
#include "karn/flow/finale_texts.inc"
};

const CastMember cast_members[CAST_MEMBERS] = {
#include "karn/flow/cast_table.inc"
};

FinaleState finale;

namespace {

// Pairs a state with the sound played when the cast call steps into it. The table is searched to
// its end, so two rows with the same state would both play.
struct CastSound
{
    int32_t state;
    int32_t sound;
};
const CastSound cast_sounds[] = {
#include "karn/flow/cast_sounds.inc"
};

constexpr int32_t player_attack_state = 154;

bool SecondEdition()
{
    return game_mode == 2;
}

// Missions 4 and 5 share the tables of 0 and 1.
int32_t TableMission()
{
    if (game_mission == 4)
        return 0;
    if (game_mission == 5)
        return 1;
    return game_mission;
}

// The remastered songs need both the alternative music and the player's setting; either one
// missing gives the ordinary song numbers.
bool Remastered()
{
    return alt_music_sets && system_variables.snd_remaster_ost;
}

// game_state stays the same from text to picture to cast, so no change of state would show there.
// Setting the remembered state to -1 makes it differ and so asks for the wipe.
void RequestWipe()
{
    wipe_game_state = -1;
}

int32_t TextLength()
{
    return finale.text != nullptr ? static_cast<int32_t>(strlen(finale.text)) : 0;
}

}  // namespace

/* ---------------------------------------------------------------------
 * Start and ticker
 * --------------------------------------------------------------------- */

void F_BeginFinale()
{
    game_action = 0;
    game_state = 2;
    automap_active = 0;
    Player &me = players[console_player];
    me.message = nullptr;
    me.message_time = 1;
    me.centre_message = nullptr;
    me.centre_message_time = 1;
    me.input_hold = 1;
    // Lets EndText ask for one wipe per finale, however often a button is pressed on the end
    // picture.
    finale.wiped = 0;
    music_situation = 3;

    if (SecondEdition())
        S_StartSong(Remastered() && TableMission() == 2 ? 111 : 94, 1);
    else
        S_StartSong(60, 1);

    // The search does not stop at a match, so the last fitting row wins. Missions 0 and 4 must
    // also match the episode; for the others mission and map are enough.
    const int32_t mission = TableMission();
    const FinaleTextRow *match = nullptr;
    for (FinaleTextRow &row : finale_texts)
    {
        // The Krumb edition ends its episode after map 5; the table keeps
        // the change for the rest of the run.
        if (game_version == version_krumb && row.mission == 0)
            row.map = 5;
        if (row.mission == mission && row.map == game_map &&
            ((game_mission != 0 && game_mission != 4) || row.episode == game_episode))
            match = &row;
    }
    if (match != nullptr)
    {
        // Text and flat go through the patch strings, so a loaded patch can replace either one.
        // The length below is therefore measured on the replaced text.
        finale.text = DEH_LookupString(match->text);
        finale.flat = DEH_LookupString(match->flat);
    }
    // DrawText shows one more character every 3 tics, starting after 10. A text of 100 characters
    // is complete at count 310, and text_done is 325, a pause of 15 tics.
    finale.text_done = static_cast<uint32_t>(TextLength()) * 3 + 25;

    // Each finale gets its own copy because DrawText writes line breaks into it, which must not
    // reach the table's strings. The previous copy is freed here; freeing null on the first run
    // does nothing.
    free(finale.text_copy);
    finale.text_copy = nullptr;
    if (finale.text != nullptr)
    {
        finale.text_copy = strdup(finale.text);
        if (finale.text_copy == nullptr)
            I_Error("Failed to duplicate string (length %lli)\n", static_cast<long long>(TextLength()));
    }
    finale.stage = 0;
    finale.count = 0;
}

// Called for a new press once the text is complete. Without the second edition it goes to the end
// picture; with it, to the cast call or on to the next action.
static void EndText(int pressing_player)
{
    if (!SecondEdition())
    {
        finale.stage = 1;
        if (!finale.wiped)
        {
            finale.wiped = 1;
            RequestWipe();
        }
        // The scrolling picture is timed from count, so it has to start at 0. F_Tick ignores
        // presses while it runs, so the count is not reset again.
        if (game_episode == 3)
        {
            finale.count = 0;
            S_StartSong(59, 0);
        }
        return;
    }
    if (game_map == 30 || (game_map == 8 && tendon_loaded))
        F_BeginCastCall();
    else
    {
        game_action = 8;
        // Marks both buttons as already down, so that holding the one that ended this text does
        // not count as a new press.
        finale.attack_held[pressing_player] = 1;
        finale.use_held[pressing_player] = 1;
    }
}

// Demos and net games take the other path in F_Tick, where the stage depends on the tic commands
// and the count and not on this machine's menu, which a demo does not record.
static bool InteractiveForm()
{
    return !NetGameFlags.demoplayback && !NetGameFlags.demorecording && !net_game;
}

void F_Tick()
{
    if (InteractiveForm())
    {
        if (NetGameFlags.paused)
            return;
        // Presses in the first 10 tics are ignored, so a button still down from the level does not
        // skip the text. In episode 3 the scrolling picture cannot be skipped.
        if (finale.count > 10 && !(game_episode == 3 && finale.stage == 1))
        {
            for (int i = 0; i < 4; ++i)
            {
                const uint8_t buttons = players[i].command.buttons;
                if (buttons == 0x81)
                    continue;  // the pause command
                bool pressed = false;
                const bool attack = (buttons & BT_ATTACK) && !menu_open;
                if (attack && !finale.attack_held[i])
                    pressed = true;
                // The old value is compared before it is replaced: a press counts only when the
                // button is down now and was up the tic before.
                finale.attack_held[i] = attack;
                const bool use = (buttons & BT_USE) && !menu_open;
                if (use && !finale.use_held[i])
                    pressed = true;
                finale.use_held[i] = use;
                if (!pressed)
                    continue;
                // The first press completes the text. Adding text_done puts the count past the end
                // wherever it stood: with 325 and a count of 40 it becomes 365, enough for all 100
                // characters. The next press goes on.
                if (finale.count < finale.text_done)
                    finale.count += finale.text_done;
                else
                {
                    EndText(i);
                    return;
                }
            }
        }
        ++finale.count;
        if (finale.stage == 2)
            F_TickCastCall();
        return;
    }

    // Here any nonzero buttons count, even if held since earlier, but only after 50 tics. The
    // first player found decides and the loop stops, so there is one step per tic.
    if (SecondEdition() && finale.count > 50)
    {
        for (int i = 0; i < 4; ++i)
        {
            if (players[i].command.buttons == 0)
                continue;
            if (game_map == 30)
                F_BeginCastCall();
            else
                game_action = 8;
            break;
        }
    }
    ++finale.count;
    if (finale.stage == 2)
        F_TickCastCall();
    else if (!SecondEdition() && finale.stage == 0 &&
             finale.count > static_cast<uint32_t>(TextLength()) * 3 + 250)
    {
        finale.count = 0;
        finale.stage = 1;
        RequestWipe();
        if (game_episode == 3)
            S_StartSong(59, 0);
    }
}

/* ---------------------------------------------------------------------
 * Cast call
 * --------------------------------------------------------------------- */

static const MobjInfo &CastInfo()
{
    // Looked up afresh on each call, so after cast_number changes the next call already gives the
    // new member.
    return mobjinfo[cast_members[finale.cast_number].type];
}

static int32_t StateTics(int32_t state)
{
    return states[state].tics;
}

void F_BeginCastCall()
{
    RequestWipe();
    finale.cast_number = 0;
    finale.cast_state = CastInfo().see_state;
    finale.cast_tics = StateTics(finale.cast_state);
    finale.cast_dying = 0;
    finale.stage = 2;
    finale.cast_frames = 0;
    finale.cast_on_melee = 0;
    finale.cast_attacking = 0;
    music_situation = 4;
    if (!SecondEdition())
        S_StartSong(59, 1);
    else if (Remastered() && TableMission() == 2)
        S_StartSong(110, 1);
    else if (Remastered() && TableMission() == 3)
        S_StartSong(8, 1);
    else
        S_StartSong(92, 1);
}

// Returns the member to walking and restarts its step count. It leaves cast_tics alone;
// F_TickCastCall sets that from the new state.
static void StopAttack()
{
    finale.cast_attacking = 0;
    finale.cast_frames = 0;
    finale.cast_state = CastInfo().see_state;
}

// Advances the cast only when the current state's tics have run out. It chooses the next state,
// starts or stops an attack, and at the end loads the tics of whatever state was chosen.
void F_TickCastCall()
{
    if (--finale.cast_tics > 0)
        return;
    const MobjState &state = states[finale.cast_state];
    bool skip = false;
    // A state that lasts for ever or has no successor ends this member's turn. The next one enters
    // with its sight sound, and after the last the list starts again.
    if (state.tics == -1 || state.next_state == 0)
    {
        if (++finale.cast_number >= CAST_MEMBERS)
            finale.cast_number = 0;
        finale.cast_dying = 0;
        if (CastInfo().see_sound != sfx_none)
            S_StartObjectSound(nullptr, CastInfo().see_sound);
        finale.cast_state = CastInfo().see_state;
        finale.cast_frames = 0;
    }
    else if (finale.cast_state == player_attack_state)
    {
        StopAttack();
        skip = true;
    }
    else
    {
        ++finale.cast_frames;
        finale.cast_state = state.next_state;
        // Only a state reached as the successor of another is looked up. The opening state of an
        // attack, chosen below, is not and so has no sound of its own here.
        for (const CastSound &row : cast_sounds)
            if (row.state == finale.cast_state)
                S_StartObjectSound(nullptr, row.sound);
    }
    if (!skip)
    {
        // After 12 steps the member attacks, missile first and then in turns. The flag is flipped
        // before the zero test, so a member without a missile state picks its melee state at once,
        // and the other way round.
        if (finale.cast_frames == 12)
        {
            finale.cast_attacking = 1;
            const int32_t melee = CastInfo().melee_state, missile = CastInfo().missile_state;
            finale.cast_state = finale.cast_on_melee ? melee : missile;
            finale.cast_on_melee = !finale.cast_on_melee;
            if (finale.cast_state == 0)
                finale.cast_state = finale.cast_on_melee ? melee : missile;
        }
        // An attack ends when it leads back to walking. One that loops on itself is cut off at
        // step 24, 12 steps after it began.
        if (finale.cast_attacking &&
            (finale.cast_frames == 24 || finale.cast_state == CastInfo().see_state))
            StopAttack();
    }
    finale.cast_tics = StateTics(finale.cast_state);
    // A state without end is shown for 15 tics. The next time round its own -1 moves the cast on
    // to the next member.
    if (finale.cast_tics == -1)
        finale.cast_tics = 15;
}

/* ---------------------------------------------------------------------
 * Drawing
 * --------------------------------------------------------------------- */

// A picture that must exist: a missing name stops the program; a lump that
// is no usable picture is skipped (null).
static const PatchHeader *RequiredPicture(const char *name)
{
    return V_CachePatchNum(W_GetNumForName(DEH_LookupString(name)), PU_CACHE);
}

// Unlike RequiredPicture, a name that is not found gives null here and the program goes on.
static const PatchHeader *OptionalPicture(const char *name)
{
    const int32_t lump = W_CheckNumForName(DEH_LookupString(name));
    return lump >= 0 ? V_CachePatchNum(lump, PU_CACHE) : nullptr;
}

static void FullScreen(const PatchHeader *picture)
{
    if (picture != nullptr)
        V_DrawFullscreenPatch(const_cast<PatchHeader *>(picture));
}

// The font starts at '!', so 'A' is glyph 32. The character must lie between '!' and '_'; DrawText
// tests that before it calls.
static const PatchHeader *Glyph(unsigned char c)
{
    return small_font[c - '!'];
}

// Lays out n characters of the text copy from (10, 10). A line too wide is
// broken at its last space by writing "\n" into the copy; a line without a
// space ends the text there for good. Layout never leaves the copy.
static void DrawText()
{
    const int32_t lump = W_GetNumForName(finale.flat != nullptr ? finale.flat : "FLOOR4_8");
    // A flat is 64 by 64 bytes. A shorter lump is not drawn, since filling from it would read past
    // its end.
    if (W_LumpLength(lump) >= 4096)
        V_FillFlat(0, ScreenHeight, static_cast<const uint8_t *>(W_CacheLumpNum(lump, PU_CACHE)), FrameBuffer);
    if (finale.text_copy == nullptr || finale.count < 13)
        return;
    // At count 13 this gives 1, the first character. The test above also keeps count - 10 from
    // going below zero. Line breaks use up a character of n like any other.
    int32_t n = static_cast<int32_t>((finale.count - 10) / 3);
    int32_t x = 10, y = 10;
    for (char *p = finale.text_copy; *p != '\0' && n > 0; ++p, --n)
    {
        if (*p == '\n')
        {
            x = 10;
            y += 11;
            continue;
        }
        unsigned char c = static_cast<unsigned char>(*p);
        if (c >= 'a' && c <= 'z')
            c = static_cast<unsigned char>(c - 'a' + 'A');
        // The range must be tested before Glyph is called. Spaces and characters without a glyph
        // move on by 4 without drawing.
        if (c < '!' || c > '_' || Glyph(c) == nullptr)
        {
            x += 4;
            continue;
        }
        const PatchHeader *glyph = Glyph(c);
        if (x + PatchWidth(glyph) > 320)
        {
            // A break written earlier in this frame starts a new line, so
            // the search stops there and this frame's layout ends.
            char *space = p;
            while (space > finale.text_copy && *space != ' ' && *space != '\n')
                --space;
            if (*space != ' ')
                return;
            *space = '\n';
            continue;  // the new break shows from the next frame on
        }
        if (y + PatchHeight(glyph) - PatchTopOffset(glyph) > 200)
            return;
        V_DrawPatchTextShadow(x, y, glyph);
        x += PatchWidth(glyph);
    }
}

// Draws one picture column down the whole height of the screen. The frame buffer is stored by
// columns, so column x begins at x * ScreenHeight and neighbouring rows are neighbouring words.
void F_DrawScrollColumn(int32_t x, const PatchHeader *picture, int32_t column)
{
    uint32_t *dest = FrameBuffer + static_cast<size_t>(x) * ScreenHeight;
    const uint32_t black = palette_colors != nullptr ? palette_colors[0] | 0xFF000000u : 0xFF000000u;
    // Columns outside the picture (the first screen column can reach one
    // left of it) are black.
    if (picture == nullptr || column < 0 || column >= PatchWidth(picture))
    {
        for (int32_t r = 0; r < ScreenHeight; ++r)
            dest[r] = black;
        return;
    }
    if (palette_colors == nullptr)
        return;
    // Both are 16.16 fixed point. With a screen height of 400, ys is 2.0 and step 0.5: a post at
    // row 10 with 8 pixels starts at screen row 20, fills 16 rows and uses each pixel twice.
    const int32_t ys = (ScreenHeight << 16) / 200;
    const int32_t step = (200 << 16) / ScreenHeight;
    const auto *bytes = reinterpret_cast<const uint8_t *>(picture);
    const uint8_t *post = bytes + PatchColumnOffset(picture, column);
    // A post is its top row, its length, a padding byte, the pixels and another padding byte. The
    // pixels therefore begin at 3, and the next post lies at length + 4.
    while (post[0] != 0xff)
    {
        const int32_t top = post[0] * ys >> 16;
        const int32_t rows = post[1] * ys >> 16;
        const uint8_t *pixels = post + 3;
        int32_t source = 0;
        for (int32_t r = 0; r < rows && top + r < ScreenHeight; ++r, source += step)
        {
            const int32_t i = source >> 16;
            if (i < post[1])
                dest[top + r] = palette_colors[pixels[i]] | 0xFF000000u;
        }
        post += post[1] + 4;
    }
}

// Treats the two pictures as one strip with PFUB2 on the left, and slides the view from PFUB1 back
// to PFUB2. A caption follows later.
static void DrawScroller()
{
    const PatchHeader *p1 = RequiredPicture("PFUB2");
    const PatchHeader *p2 = RequiredPicture("PFUB1");
    if (p1 == nullptr || p2 == nullptr || NonWideWidth < 1)
        return;
    // Picture columns per screen column, in 16.16. With NonWideWidth 640 it is 0.5, so a 320 wide
    // picture covers 640 columns; on a screen 854 wide that leaves w = 107 black columns on each
    // side.
    const int32_t xs = (320 << 16) / NonWideWidth;
    int32_t w = (ScreenWidth - (PatchWidth(p1) << 16) / xs) / 2;
    if (w > 0)
    {
        for (int32_t x = 0; x < w; ++x)
        {
            F_DrawScrollColumn(x, nullptr, 0);
            F_DrawScrollColumn(ScreenWidth - 1 - x, nullptr, 0);
        }
    }
    else
        w = 0;
    // Centres a picture of another width: 426 wide gives x0 = -53. With a 320 wide second picture
    // the seam is then 373, exactly the first one's right edge (-53 + 426).
    const int32_t x0 = (320 - PatchWidth(p1)) / 2;
    const int32_t seam = PatchWidth(p2) == 320 ? 320 - x0 : 320 + x0;
    // 64 bits are needed here: in 32 signed bits the shifted count would overflow from 32768 tics
    // on.
    int64_t t = static_cast<int64_t>(finale.count) << 16;
    if (vid_uncapped_fps && !NetGameFlags.paused)
        t += FractionalTic;
    // Half a column per tic: the view stands at 320 until count 230 and reaches 0 at 870. The two
    // limits below hold it still before and after.
    int64_t scrolled = (int64_t{320} << 16) - (t - (int64_t{230} << 16)) / 2;
    if (scrolled < 0)
        scrolled = 0;
    if (scrolled > (int64_t{320} << 16))
        scrolled = int64_t{320} << 16;
    for (int32_t x = w; x < ScreenWidth - w; ++x)
    {
        // Screen column to strip column. While the strip is off its resting place it is shifted by
        // one column, and at rest the shift is gone.
        const int64_t c = (int64_t{x} * xs - (int64_t{WidescreenDelta} << 16) - (scrolled != 0 ? 1 << 16 : 0) +
                           scrolled) >> 16;
        if (c < seam)
            F_DrawScrollColumn(x, p1, static_cast<int32_t>(c - x0));
        else
            F_DrawScrollColumn(x, p2, static_cast<int32_t>(c - seam));
    }
    if (finale.count < 1130)
        return;
    int32_t stage = 0;
    // The plain END0 stands from 1130. From 1180 the picture changes every 5 tics: END1 at 1185,
    // up to END6 at 1210, which stays.
    if (finale.count >= 1180)
    {
        stage = static_cast<int32_t>((finale.count - 1180) / 5);
        if (stage > 6)
            stage = 6;
        // The same tic may be drawn more than once, so the stage last heard is remembered and each
        // new one sounds only once.
        if (stage > finale.end_stage)
        {
            S_StartObjectSound(nullptr, sfx_pistol);
            finale.end_stage = stage;
        }
    }
    else
        finale.end_stage = 0;
    char name[16];
    snprintf(name, sizeof(name), "END%i", stage);
    const PatchHeader *caption = RequiredPicture(name);
    if (caption != nullptr)
        V_DrawPatch(108, 68, caption);
}

static void DrawEndPicture()
{
    switch (game_episode)
    {
    // This compares versions by order, so a version added to the list must be placed with that in
    // mind.
    case 1: FullScreen(RequiredPicture(game_version >= version_ultimate ? "CREDIT" : "HELP2")); break;
    case 2: FullScreen(RequiredPicture("VICTORY2")); break;
    case 3: DrawScroller(); break;
    case 4: FullScreen(RequiredPicture("ENDPIC")); break;
    case 5: FullScreen(OptionalPicture("RUNEXEND")); break;
    case 6:
    {
        // Falls back to the episode 5 picture. If that is missing too, FullScreen gets null and
        // draws nothing.
        const PatchHeader *picture = OptionalPicture("RNL2END");
        FullScreen(picture != nullptr ? picture : OptionalPicture("RUNEXEND"));
        break;
    }
    default: break;
    }
}

static void DrawCast()
{
    FullScreen(RequiredPicture("BOSSBACK"));
    M_DrawTextCentered(180, DEH_LookupString(cast_members[finale.cast_number].name), kNoTranslation);
    const MobjState &state = states[finale.cast_state];
    int32_t flipped = 0;
    // The mask drops the top flag bit of the frame field and leaves the frame number. Without a
    // lump for that frame, only the backdrop and the name are shown.
    const int32_t lump = R_SpriteFrameLump(state.sprite, state.frame & 0x7fff, &flipped);
    if (lump < 0)
        return;
    const PatchHeader *picture = V_CachePatchNum(lump, PU_CACHE);
    if (picture == nullptr)
        return;
    // One sprite lump can serve two mirrored frames, so the lookup also reports whether this one
    // has to be flipped.
    if (flipped)
        V_DrawPatchMirrored(160, 170, picture);
    else
        V_DrawPatch(160, 170, picture);
}

void F_DrawScreen()
{
    switch (finale.stage)
    {
    case 0: DrawText(); break;
    case 1: DrawEndPicture(); break;
    default: DrawCast(); break;
    }
}
