// The third game's finale, tic by tic: each stage's length from its text
// (3 x length + 250 tics) or its fixed 70 or 71 tics, and the fades of the
// stages that fade.
#include <gtest/gtest.h>

#include <string>

#include "sarvo/flow/finale.h"
#include "sarvo/flow/game_flow_services.h"
#include "sarvo/flow/screens.h"
#include "../play/world_fixture.h"
#include "support/music_builder.h"

// Builds an archive with the finale's texts, pictures and songs, then calls F_Ticker 1200 times,
// noting the tic at which each stage begins and sampling the fade at chosen tics. The checks come
// after the loop.
TEST(SarvoFinale, StagesLastByTheirTextsAndFade)
{
    fixture::WadBuilder b = fixture::SarvoLevelArchive();
    // 23 and 12 characters: stages of 3 x 23 + 250 = 319 and 286 tics.
    b.Add("WIN1MSG", std::string("The first of the ends.\n"));
    b.Add("WIN2MSG", std::string("The second.\n"));
    b.Add("WIN3MSG", std::string("And the last.\n"));
    b.Add("FINALE1", fixture::SolidPicture(320, 200, 64)).Add("FINALE2", fixture::SolidPicture(320, 200, 65));
    b.Add("FINALE3", fixture::SolidPicture(320, 200, 66));
    b.Add("HALL", fixture::ShortMidiSong()).Add("ORB", fixture::ShortMidiSong());
    b.Add("CHESS", fixture::ShortMidiSong());
    fixture::AddVelmoraMenuFonts(b);
    fixture::AddSarvoLevel(b, "MAP01", fixture::SarvoTwoRooms());
    // Keeps what the level load prints out of the test's output; a capture must be closed before
    // another can start.
    testing::internal::CaptureStdout();
    fixture::LoadSarvoLevel(b);
    testing::internal::GetCapturedStdout();

    F_StartFinale();
    EXPECT_EQ(gamestate, GS_FINALE);
    EXPECT_EQ(finale_stage, 0);
    // Running sums of the stage lengths: 70, 389, 675, 745 and 816.
    const int starts[] = {70, 70 + 319, 70 + 319 + 286, 70 + 319 + 286 + 70, 70 + 319 + 286 + 70 + 71};
    int stage_start[6] = {0, -1, -1, -1, -1, -1};
    int fade_stage0_10 = -1, fade_stage3_10 = -1, fade_stage4_63 = -1, fade_stage4_64 = -1;
    // Runs 384 tics past the last start at 816, so the final check also shows that stage 5 stays.
    for (int tic = 1; tic <= 1200; ++tic)
    {
        const int before = finale_stage;
        F_Ticker();
        if (finale_stage != before)
            stage_start[finale_stage] = tic;
        if (tic == 10)
            fade_stage0_10 = finale_fade;
        // Without the > 0 guard, an unreached stage's -1 would match tic 9 and sample stage 0
        // instead.
        if (stage_start[3] > 0 && tic == stage_start[3] + 10)
            fade_stage3_10 = finale_fade;
        if (stage_start[4] > 0 && tic == stage_start[4] + 63)
            fade_stage4_63 = finale_fade;
        if (stage_start[4] > 0 && tic == stage_start[4] + 64)
            fade_stage4_64 = finale_fade;
    }
    for (int s = 1; s <= 5; ++s)
        EXPECT_EQ(stage_start[s], starts[s - 1]) << "stage " << s;
    EXPECT_EQ(finale_stage, 5);
    // The fade moves by 4 a tic: 10 x 4 = 40.
    EXPECT_EQ(fade_stage0_10, 40);
    EXPECT_EQ(fade_stage3_10, 255 - 40);
    EXPECT_EQ(fade_stage4_63, 252);
    // 64 x 4 would be 256, so the fade stops at 255.
    EXPECT_EQ(fade_stage4_64, 255);
}
