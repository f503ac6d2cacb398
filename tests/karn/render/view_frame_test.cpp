// The player's view frame: interpolation and its gate, the mouse turn, the
// horizon moved by the look pitch, the weapon sprites' light with the extra
// level brightness, and the save preview.
#include <algorithm>

#include "karn/render/view_fixture.h"

#include "config/system_variables.h"
#include "display/timer.h"
#include "karn/flow/game_ticker.h"
#include "karn/play/info.h"
#include "karn/play/play_tic.h"
#include "karn/play/player.h"
#include "karn/render/post_effects.h"
#include "karn/render/sprites.h"
#include "karn/render/view_frame.h"
#include "core/fixed_math.h"
#include "karn/flow/game_main.h"
#include "karn/flow/game_responder.h"
#include "karn/flow/status_bar.h"
#include "karn/flow/tic_command_builder.h"
#include "karn/render/automap.h"

namespace {

// One room with the player's body at (64, 64) and a weapon picture.
void LoadRoom(const Mode &mode)
{
    fixture::LoadLevel(Archive(fixture::OneRoom(), {}, {}, {{"TROOA0", fixture::SolidPicture(16, 16, 40, -152, -118)}}));
    R_InitSprites();
    StartMode(mode);
    ASSERT_NE(players[0].mo, nullptr);
    // The spawn raised the starting weapon, whose pictures this data lacks:
    // the tests that draw a weapon set its state themselves.
    for (PlayerSprite &psp : players[0].psprites)
        psp.state = nullptr;
    display_player = console_player = 0;
    level_time = 10;
}

// The weapon shows the test picture through a state of its own (state 1),
// at (1, 32).
MobjState &ShowTestWeapon(Player &p)
{
    MobjState &state = states[1];
    state.sprite = 0;
    p.psprites[0].state = &state;
    p.psprites[1].state = nullptr;
    p.psprites[0].drawn_x = p.psprites[0].old_drawn_x = FRACUNIT;
    p.psprites[0].drawn_y = p.psprites[0].old_drawn_y = 32 * FRACUNIT;
    return state;
}

std::vector<uint32_t> ViewPixels()
{
    std::vector<uint32_t> out;
    for (int x = 0; x < view_width; ++x)
        for (int y = 0; y < view_height; ++y)
            out.push_back(ViewPixel(x, y));
    return out;
}

}  // namespace

// With frames uncapped the view lies between the last two tics, unless the
// world stood still in the last tic or the body was teleported.
TEST(ViewFrame, InterpolationAndItsGate)
{
    fixture::InFreshLevelProcess([&] {
        LoadRoom({1, 0});
        MapObject *mo = players[0].mo;
        system_variables.vid_uncapped_fps = 1;
        mo->old_x = mo->x - 16 * FRACUNIT;
        mo->old_y = mo->y;
        mo->interp_state = 1;
        players[0].old_view_z = players[0].view_z;
        play_tic_count = 5;

        play_tic_seen = 5;  // paused: the world did not move
        FractionalTic = 0x4000;
        R_RenderView();
        const std::vector<uint32_t> first = ViewPixels();
        EXPECT_EQ(view_x, mo->x);
        FractionalTic = 0xC000;
        R_RenderView();
        EXPECT_EQ(view_x, mo->x);
        EXPECT_TRUE(ViewPixels() == first) << "a paused world is drawn at its tic position";

        play_tic_seen = 4;  // moving
        R_RenderView();
        EXPECT_EQ(view_x, mo->x - 16 * FRACUNIT + 12 * FRACUNIT) << "three quarters of the way";
        EXPECT_FALSE(ViewPixels() == first);

        mo->interp_state = 0;  // teleported: no slide
        mo->reaction_time = 18;
        R_RenderView();
        EXPECT_EQ(view_x, mo->x);
        EXPECT_TRUE(ViewPixels() == first);

        system_variables.vid_uncapped_fps = 0;
        mo->interp_state = 1;
        R_RenderView();
        EXPECT_EQ(view_x, mo->x) << "capped frames are drawn at the tic";
    });
}

// The console player's own turning shows in the frame it happens; a demo or
// network game interpolates the body's angle instead.
TEST(ViewFrame, MouseTurnShowsAtOnce)
{
    fixture::InFreshLevelProcess([&] {
        LoadRoom({1, 0});
        MapObject *mo = players[0].mo;
        system_variables.vid_uncapped_fps = 1;
        mo->old_x = mo->x;
        mo->old_y = mo->y;
        mo->interp_state = 1;
        mo->reaction_time = 0;
        mo->angle = 0x10000000u;
        mo->old_angle = 0x08000000u;
        local_view.angle = 0x10000000u;
        local_view.old_angle = 0x08000000u;
        view_turn = 0x00100000u;
        play_tic_count = 5;
        play_tic_seen = 4;
        FractionalTic = 0x8000;
        const struct
        {
            const char *what;
            int netgame, demo;
            uint32_t angle;
        } cases[] = {
            {"own view", 0, 0, 0x10000000u - 0x10000000u + 0x0C000000u + 0x00100000u},
            {"network game", 1, 0, 0x0C000000u},
            {"demo", 0, 1, 0x0C000000u},
        };
        for (const auto &c : cases)
        {
            net_game = c.netgame;
            NetGameFlags.demoplayback = c.demo;
            R_RenderView();
            EXPECT_EQ(view_angle, c.angle) << c.what;
            EXPECT_EQ(view_sin, FineSine[c.angle >> ANGLETOFINESHIFT]) << c.what;
        }
        net_game = NetGameFlags.demoplayback = 0;
    });
}

// The horizon row by look pitch, screen size and scale: a smaller view tilts
// less for the same look.
TEST(ViewFrame, HorizonFollowsThePitch)
{
    fixture::InFreshLevelProcess([&] {
        LoadRoom({2, 0});
        const struct
        {
            int size, look, pitch, shift;
        } cases[] = {
            {11, 720, 90, 198},     // 11 x 90 x 2 / 10
            {11, 4000, 90, 198},    // the pitch is clamped
            {8, 720, 90, 144},      // 8 x 90 x 2 / 10
            {11, -880, -110, -242},
            {11, -4, 0, 0},         // -4 / 8 rounds toward zero
            {11, -9, -1, -2},       // -22 / 10 rounds toward zero
            {3, 9, 1, 0},           // 3 x 1 x 2 / 10
        };
        system_variables.vid_uncapped_fps = 0;
        for (const auto &c : cases)
        {
            system_variables.dp_screen_size = c.size;
            R_SetViewSize(c.size, 0);
            R_ApplyViewSize();
            players[0].look = players[0].old_look = c.look;
            R_RenderView();
            EXPECT_EQ(view_pitch, c.pitch) << c.size << " " << c.look;
            EXPECT_EQ(center_y, view_height / 2 + c.shift) << c.size << " " << c.look;
            EXPECT_EQ(center_y_frac, center_y << 16);
            EXPECT_EQ(y_slope, y_slopes.data() + size_t(c.pitch + 110) * kYSlopeStride);
        }
        players[0].look = players[0].old_look = 0;
    });
}

// The weapon is lit by the player's sector unless its frame is full bright;
// under invulnerability both maps are the invulnerability row; partly
// invisible it is not drawn solid.
TEST(ViewFrame, WeaponSpriteLight)
{
    fixture::InFreshLevelProcess([&] {
        for (const Mode &mode : kModes)
        {
            LoadRoom(mode);
            sectors[0].light_level = 0;
            Player &p = players[0];
            MobjState &state = ShowTestWeapon(p);
            const int m = mode.m;
            const int x = center_x + m, y = center_y + 58 * m;
            const uint32_t *lit = light_by_scale[0].back();
            const struct
            {
                const char *what;
                int32_t frame, fixed, invisible;
                const uint32_t *row;  // null: not the solid colour
            } cases[] = {
                {"lit by the sector", 0, 0, 0, lit},
                {"full bright", FRAME_FULL_BRIGHT, 0, 0, light_table},
                {"invulnerable", 0, 32, 0, light_table + size_t(light_rows) * 256},
                {"invulnerable, full bright", FRAME_FULL_BRIGHT, 32, 0, light_table + size_t(light_rows) * 256},
                {"invisibility running out (bit 3 clear)", 0, 0, 112, lit},
                {"partly invisible", 0, 0, 200, nullptr},
            };
            for (const auto &c : cases)
            {
                state.frame = c.frame;
                p.fixed_colormap = c.fixed;
                p.powers[PW_INVISIBILITY] = c.invisible;
                screen->pixels.assign(screen->pixels.size(), 0xFF000001u);
                R_RenderView();
                if (c.row != nullptr)
                    EXPECT_EQ(ViewPixel(x, y), c.row[40]) << c.what << " m " << m;
                else
                    EXPECT_NE(ViewPixel(x, y), lit[40]) << c.what << " m " << m;
                EXPECT_NE(ViewPixel(x, y + 20 * m), c.row != nullptr ? c.row[40] : 0u) << "below the picture";
            }
            p.psprites[0].state = nullptr;
            p.fixed_colormap = 0;
            p.powers[PW_INVISIBILITY] = 0;
        }
    });
}

// The extra level brightness adds to the weapon flash's light: the view's
// extra light is their sum, and the weapon is lit that many steps of
// light_bright above its sector, up to the brightest level.
TEST(ViewFrame, LevelBrightnessAddsToTheFlashLight)
{
    fixture::InFreshLevelProcess([&] {
        for (const Mode &mode : {Mode{1, 0}, Mode{2, 0}})
        {
            LoadRoom(mode);
            Player &p = players[0];
            ShowTestWeapon(p).frame = 0;
            const int m = mode.m;
            const int x = center_x + m, y = center_y + 58 * m;
            const struct
            {
                int light, flash, brightness, extra;
            } cases[] = {
                {160, 0, 0, 0}, {160, 0, 3, 3}, {160, 2, 3, 5}, {0, 1, 8, 9}, {0, 0, 1, 1}, {255, 2, 8, 10},
            };
            for (const auto &c : cases)
            {
                sectors[0].light_level = int16_t(c.light);
                p.extra_light = c.flash;
                system_variables.dp_level_brightness = c.brightness;
                R_RenderView();
                EXPECT_EQ(extra_light, c.extra) << c.flash << " + " << c.brightness;
                const int level = std::clamp((c.light >> light_seg_shift) + c.extra * light_bright, 0, light_levels - 1);
                EXPECT_EQ(ViewPixel(x, y), light_by_scale[size_t(level)].back()[40])
                    << "light " << c.light << ", extra " << c.extra << ", m " << m;
            }
            p.psprites[0].state = nullptr;
            p.extra_light = 0;
            system_variables.dp_level_brightness = 0;
        }
    });
}

// The preview samples the view window on a 72 x 45 grid (only the middle
// 320-column part of a wide view) and stores palette indexes.
TEST(ViewFrame, SavePreviewOfAKnownFrame)
{
    fixture::InFreshLevelProcess([&] {
        for (const Mode &mode : kModes)
        {
            LoadRoom(mode);
            for (int x = 0; x < ScreenWidth; ++x)
                for (int y = 0; y < ScreenHeight; ++y)
                    screen->At(x, y) = palette_colors[(3 * x + 5 * y) & 255];
            save_preview_wanted = 1;
            save_preview_valid = 0;
            R_CaptureSavePreview();
            EXPECT_EQ(save_preview_wanted, 0);
            EXPECT_EQ(save_preview_valid, 1);
            const int width = std::min(scaled_view_width, 320 * mode.m);
            const int left = view_window_x + (scaled_view_width - width) / 2;
            int wrong = 0;
            for (int r = 0; r < 45; ++r)
                for (int c = 0; c < 72; ++c)
                {
                    const int sx = left + c * width / 72, sy = view_window_y + r * view_height / 45;
                    if (save_preview[c + 72 * r] != ((3 * sx + 5 * sy) & 255) && ++wrong < 4)
                        ADD_FAILURE() << "m " << mode.m << " wide " << mode.wide << " at " << c << ", " << r;
                }
            EXPECT_EQ(wrong, 0);
        }
    });
}

// The counters of the view just drawn.
TEST(ViewFrame, RenderCounters)
{
    fixture::InFreshLevelProcess([&] {
        LoadRoom({1, 0});
        R_RenderView();
        EXPECT_EQ(render_counters.sprites, 0) << "the body of the viewer has no pictures";
        EXPECT_GT(render_counters.segs, 0);
        EXPECT_GT(render_counters.planes, 0);
        EXPECT_GE(render_counters.openings, 0);
        EXPECT_EQ(save_preview_wanted, 0);
    });
}

// Scrolling walls move by the frame's fraction of their unit a tic while the
// world moves, and stand at their tic position otherwise.
TEST(ViewFrame, ScrollingWallFractions)
{
    fixture::InFreshLevelProcess([&] {
        LoadRoom({1, 0});
        MapObject *mo = players[0].mo;
        mo->interp_state = 1;
        mo->old_x = mo->x;
        mo->old_y = mo->y;
        Side &side = sides[lines[0].side_num[0]];
        side.base_texture_offset = 5 * FRACUNIT;
        play_tic_count = 5;
        FractionalTic = 0x6000;
        const struct
        {
            const char *what;
            int16_t special;
            int uncapped, seen, freeze;
            fixed_t offset;
        } cases[] = {
            {"forward", 48, 1, 4, 0, 5 * FRACUNIT + 0x6000},
            {"backward", 85, 1, 4, 0, 5 * FRACUNIT - 0x6000},
            {"paused", 48, 1, 5, 0, 5 * FRACUNIT},
            {"frozen", 48, 1, 4, 1, 5 * FRACUNIT},
            {"capped frames", 85, 0, 4, 0, 5 * FRACUNIT},
            {"no scrolling special", 0, 1, 4, 0, 7},
        };
        for (const auto &c : cases)
        {
            lines[0].special = c.special;
            side.texture_offset = 7;
            system_variables.vid_uncapped_fps = c.uncapped;
            play_tic_seen = c.seen;
            freeze_mode = c.freeze;
            R_RenderView();
            EXPECT_EQ(side.texture_offset, c.offset) << c.what;
        }
        freeze_mode = 0;
        system_variables.vid_uncapped_fps = 0;
    });
}

// The spectator camera: at its place with capped frames; with uncapped
// frames the view glides from the last frame's view a fraction of the way.
TEST(ViewFrame, SpectatorCameraGlides)
{
    fixture::InFreshLevelProcess([&] {
        LoadRoom({1, 0});
        spectating = 1;
        system_variables.vid_uncapped_fps = 0;
        spectator_camera = {100 * FRACUNIT, 50 * FRACUNIT, 60 * FRACUNIT, ANG90, 0, 0};
        local_pitch = -20;
        R_RenderView();
        EXPECT_EQ(view_x, 100 * FRACUNIT);
        EXPECT_EQ(view_y, 50 * FRACUNIT);
        EXPECT_EQ(view_z, 60 * FRACUNIT);
        EXPECT_EQ(view_angle, ANG90);
        EXPECT_EQ(view_pitch, -2) << "-20 / 8 toward zero";

        system_variables.vid_uncapped_fps = 1;
        spectator_camera = {20 * FRACUNIT, 50 * FRACUNIT, 40 * FRACUNIT, ANG90 + 0x10000000u, 0, 0};
        local_pitch = 60;
        FractionalTic = 0x4000;
        R_RenderView();
        EXPECT_EQ(view_x, 80 * FRACUNIT) << "a quarter of the way from 100 to 20";
        EXPECT_EQ(view_z, 55 * FRACUNIT);
        EXPECT_EQ(view_angle, ANG90 + 0x04000000u);
        EXPECT_EQ(view_pitch, (-20 + 20) / 8) << "a quarter of the way from -20 to 60";
        R_RenderView();
        EXPECT_EQ(view_x, 65 * FRACUNIT) << "then a quarter of what is left";
        spectating = 0;
        system_variables.vid_uncapped_fps = 0;
        local_pitch = 0;
    });
}

// A weapon whose sprite has no pictures in the data is not drawn, with one
// warning, instead of stopping the game.
TEST(ViewFrame, WeaponWithoutPicturesIsSkippedWithOneWarning)
{
    fixture::InFreshLevelProcess([&] {
        LoadRoom({1, 0});
        players[0].psprites[0].state = &states[S_PISTOL_READY];
        testing::internal::CaptureStderr();
        R_RenderView();
        R_RenderView();
        const std::string err = testing::internal::GetCapturedStderr();
        const std::string line = "R_DrawPlayerSprites: sprite PISG has no frames; the weapon is not drawn\n";
        ASSERT_NE(err.find(line), std::string::npos) << err;
        EXPECT_EQ(err.find(line, err.find(line) + 1), std::string::npos) << err;
    });
}

// With an effect on in the frame before, the view window starts black and
// the status bar is redrawn whole: what the view leaves undrawn (here all of
// it, as the automap covers the screen) is never a stale picture.
TEST(ViewFrame, WithAnEffectOnTheViewStartsBlack)
{
    fixture::InFreshLevelProcess([&] {
        for (int flag = 0; flag < 2; ++flag)
        {
            LoadRoom({2, 0});
            for (int x = 0; x < ScreenWidth; ++x)
                for (int y = 0; y < ScreenHeight; ++y)
                    screen->At(x, y) = 0xFF336699u;
            automap_active = 1;
            system_variables.automap_overlay = 0;
            view_effects_on = flag == 0;
            screen_effects_on = flag == 1;
            st_full_redraw = 0;
            R_RenderView();
            int wrong = 0;
            for (int x = 0; x < view_width; ++x)
                for (int y = 0; y < view_height; ++y)
                    wrong += ViewPixel(x, y) != 0u;
            EXPECT_EQ(wrong, 0) << flag;
            EXPECT_EQ(st_full_redraw, 1);
            if (view_window_x > 0)
            {
                EXPECT_EQ(screen->At(view_window_x - 1, view_window_y), 0xFF336699u);
            }
            automap_active = 0;
            view_effects_on = screen_effects_on = 0;
        }
    });
}
