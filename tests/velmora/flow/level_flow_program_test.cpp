// The second game's program goes on from level to level: the use key on an
// exit switch leads through the intermission to the next map, after a death
// on a burning floor the use key starts the level again, and the next-level
// key runs a playing demo on to its next level unseen. Each through the real
// program in a window on a virtual display, read off its output and its
// screenshots.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "velmora/flow/program_run.h"

namespace {

using fixture::LevelData;
using fixture::TempDir;
using fixture::WadBuilder;

// The default binding of the use key (the space bar), by its X key name.
constexpr const char *kUseKey = "space";
// The exit switch's special and the floor special that burns 8 of health
// every 16 tics.
constexpr int16_t kExitSwitch = 11;
constexpr int16_t kBurningFloor = 16;
// A flat of one colour and the light that shows every flat and wall pixel
// at its own palette index.
constexpr uint8_t kSecondLevelColour = 200;
constexpr int16_t kFullLight = 255;

using velmora_run::FramePixel;
using velmora_run::LoadsOf;
using velmora_run::Played;
using velmora_run::Shown;

// The first level at skill 3, without the mouse.
Played Play(const std::vector<LevelData> &levels, const std::vector<fixture::WindowStep> &steps,
            const std::string &more_config = "")
{
    TempDir home;
    const std::string iwad =
        velmora_run::WriteGameData(home, levels, {{"FLOOR2", fixture::Bytes(64 * 64, kSecondLevelColour)}});
    return velmora_run::Play(iwad, {"-warp", "1", "1", "-skill", "3", "-nomouse"}, steps, more_config);
}

// The view's rows (above the status bar) of a screenshot, pixel by pixel.
std::vector<uint32_t> View(const fixture::Image &shot)
{
    std::vector<uint32_t> pixels;
    for (int y = 0; y < 158; ++y)
        for (int x = 0; x < 320; ++x)
            pixels.push_back(FramePixel(shot, x, y));
    return pixels;
}

// Whether a shown pixel is the colour, give or take the renderer's rounding
// of full light (one step of a channel).
bool Near(uint32_t pixel, uint32_t colour)
{
    for (int shift = 0; shift < 24; shift += 8)
    {
        const int a = int(pixel >> shift & 0xFF), b = int(colour >> shift & 0xFF);
        if (a - b > 1 || b - a > 1)
            return false;
    }
    return true;
}

int CountOf(const std::vector<uint32_t> &pixels, uint32_t colour)
{
    int count = 0;
    for (uint32_t pixel : pixels)
        count += Near(pixel, colour);
    return count;
}

// Pixels of a colour in row y of the frame.
int RowCount(const fixture::Image &shot, int y, uint32_t colour)
{
    int count = 0;
    for (int x = 0; x < 320; ++x)
        count += FramePixel(shot, x, y) == colour;
    return count;
}

// Two levels: on the first the player stands 28 units from the left room's
// north wall, facing it, the wall the exit switch; on the second both rooms
// are floored and ceilinged with the one-colour flat in full light, the
// player looking east across both.
std::pair<LevelData, LevelData> ExitAndNextLevel()
{
    LevelData first = fixture::TwoRooms();
    first.lines[1].special = kExitSwitch;
    first.things[0] = {64, 100, 90, 1, 7};
    LevelData second = fixture::TwoRooms();
    for (fixture::LevelSector &sector : second.sectors)
    {
        sector.floor_flat = sector.ceiling_flat = "FLOOR2";
        sector.light = kFullLight;
    }
    second.things[0] = {64, 64, 0, 1, 7};
    return {first, second};
}

}  // namespace

TEST(VelmoraLevelFlowProgram, TheExitSwitchLeadsToTheNextLevel)
{
    MERID_RUN_TEST_UNDER_XVFB();
    const auto [first, second] = ExitAndNextLevel();

    // The switch; the statistics counting in; a press completes the table;
    // the next shows the episode map; the next leaves for the second level.
    Played played = Play({first, second},
                         {fixture::TakeShot(), fixture::Pause("0.5"), fixture::TakeShot(), fixture::HoldKey(kUseKey),
                          fixture::Pause("1.2"), fixture::TakeShot(), fixture::HoldKey(kUseKey), fixture::Pause("0.4"),
                          fixture::TakeShot(), fixture::HoldKey(kUseKey), fixture::Pause("0.4"), fixture::TakeShot(),
                          fixture::HoldKey(kUseKey), fixture::Pause("0.5"), fixture::TakeShot()});
    const fixture::RunResult &result = played.run.result;
    EXPECT_EQ(result.exit_code, 0) << result.out << result.err;
    ASSERT_EQ(played.shots.size(), 6u) << result.out << result.err;
    EXPECT_EQ(LoadsOf(result.out, "E1M1"), 1) << result.out;
    EXPECT_EQ(LoadsOf(result.out, "E1M2"), 1) << result.out;
    EXPECT_LT(result.out.find("P_SetupLevel: E1M1,"), result.out.find("P_SetupLevel: E1M2,")) << result.out;

    // The statistics over their flat, in the big font: "KILLS" from (50, 65)
    // and, from the 30th tic, the player's kills (0, the ones digit centred
    // in the third 12-pixel cell from x 200: 228 to 231).
    const uint32_t flat = Shown(fixture::kVelmoraStatsFlatColour), big = Shown(fixture::kVelmoraBigFontColour);
    const uint32_t small = Shown(fixture::kVelmoraSmallFontColour);
    const fixture::Image &counting = played.shots[2];
    EXPECT_EQ(FramePixel(counting, 310, 195), flat);
    EXPECT_EQ(FramePixel(counting, 51, 70), big) << "KILLS";
    EXPECT_EQ(FramePixel(counting, 229, 70), big) << "the kill count";
    EXPECT_EQ(FramePixel(counting, 217, 70), flat) << "no tens digit";
    // The whole table: every row's count, slash and level total, and the
    // times of the level and of the game (under ten seconds: a 0 at x 223).
    const fixture::Image &table = played.shots[3];
    for (int y : {70, 95, 120})
    {
        EXPECT_EQ(FramePixel(table, 229, y), big) << y;
        EXPECT_EQ(FramePixel(table, 238, y), big) << "the slash " << y;
        EXPECT_EQ(FramePixel(table, 277, y), big) << "the total " << y;
    }
    for (int y : {155, 175})
    {
        EXPECT_EQ(FramePixel(table, 86, y), big) << "TIME and TOTAL " << y;
        EXPECT_EQ(FramePixel(table, 216, y), big) << "the colon " << y;
        EXPECT_EQ(FramePixel(table, 224, y), big) << "the seconds' tens " << y;
    }
    EXPECT_GT(RowCount(table, 8, big), 20) << "the finished level's name";
    EXPECT_GT(RowCount(table, 28, small), 20) << "FINISHED";
    // The episode map: the first map crossed off, the second marked (the
    // marker blinks) under "NOW ENTERING:" and the next level's name.
    const fixture::Image &map = played.shots[4];
    EXPECT_EQ(FramePixel(map, 5, 195), Shown(fixture::kVelmoraEpisodeMapColour + 1));
    EXPECT_EQ(FramePixel(map, 175, 81), Shown(fixture::kVelmoraBeenThereColour)) << "map 1 done";
    const uint32_t marker = FramePixel(map, 90, 94);
    EXPECT_TRUE(marker == Shown(fixture::kVelmoraYouAreHereColour) ||
                marker == Shown(fixture::kVelmoraEpisodeMapColour + 1))
        << marker;
    EXPECT_GT(RowCount(map, 13, small), 20) << "NOW ENTERING:";
    EXPECT_GT(RowCount(map, 25, big), 20) << "the next level's name";

    const uint32_t colour = Shown(kSecondLevelColour);
    const std::vector<uint32_t> before = View(played.shots[1]);
    const std::vector<uint32_t> after = View(played.shots[5]);
    ASSERT_EQ(played.shots[5].width * 200, played.shots[5].height * 320);
    EXPECT_EQ(CountOf(before, colour), 0) << "the first level has none of the second's flat";
    // The second level: its flat on the ceiling above the far wall and on
    // the floor before it; farther off, the distance darkens it.
    EXPECT_TRUE(Near(FramePixel(played.shots[5], 160, 2), colour)) << FramePixel(played.shots[5], 160, 2);
    EXPECT_TRUE(Near(FramePixel(played.shots[5], 160, 150), colour)) << FramePixel(played.shots[5], 160, 150);
    EXPECT_GT(CountOf(after, colour), 320 * 158 / 10);
}

TEST(VelmoraLevelFlowProgram, AfterADeathTheUseKeyStartsTheLevelAgain)
{
    MERID_RUN_TEST_UNDER_XVFB();
    // The player starts on a burning floor: 100 of health, 8 every 16 tics,
    // dead after 13 burns, at tic 192 (under six seconds).
    LevelData level = fixture::TwoRooms();
    for (fixture::LevelSector &sector : level.sectors)
    {
        sector.special = kBurningFloor;
        sector.light = kFullLight;
    }
    level.things[0] = {64, 64, 0, 1, 7};

    Played played = Play({level}, {fixture::TakeShot(), fixture::Pause("0.5"), fixture::TakeShot(), fixture::Pause("8"),
                                   fixture::TakeShot(), fixture::HoldKey(kUseKey), fixture::Pause("0.5"),
                                   fixture::TakeShot()},
                         // No red flash of the burns, which would tint a
                         // shot by the burn's phase at that moment.
                         "a11y_pal_flash 3\n");
    const fixture::RunResult &result = played.run.result;
    EXPECT_EQ(result.exit_code, 0) << result.out << result.err;
    ASSERT_EQ(played.shots.size(), 4u) << result.out << result.err;
    EXPECT_EQ(LoadsOf(result.out, "E1M1"), 2) << "loaded at the start and again after the death\n" << result.out;

    const std::vector<uint32_t> start = View(played.shots[1]);
    const std::vector<uint32_t> dead = View(played.shots[2]);
    const std::vector<uint32_t> again = View(played.shots[3]);
    // Dead, the eyes are at the floor: the view is not the start's.
    int changed = 0;
    for (size_t i = 0; i < start.size(); ++i)
        changed += start[i] != dead[i];
    EXPECT_GT(changed, 320 * 158 / 10) << "the dead player's view";
    // Started again: the same place, height and direction as at the start.
    int different = 0;
    for (size_t i = 0; i < start.size(); ++i)
        different += start[i] != again[i];
    EXPECT_EQ(different, 0) << "the view at the start again";
}

namespace {

// One demo record of player 1 (short tics): forward move, the turn's high
// byte and the buttons (2: use).
void AddRecords(fixture::Bytes &demo, int tics, int8_t forward, uint8_t turn, uint8_t buttons)
{
    for (int t = 0; t < tics; ++t)
        demo.insert(demo.end(), {uint8_t(forward), 0, turn, buttons, 0, 0});
}

// How many pixels of two shots' views differ.
int ViewDifferences(const fixture::Image &a, const fixture::Image &b)
{
    const std::vector<uint32_t> one = View(a), other = View(b);
    int count = 0;
    for (size_t i = 0; i < one.size(); ++i)
        count += one[i] != other[i];
    return count;
}

// Whether the shot's view shows the second level (its one-colour flat).
bool ShowsSecondLevel(const fixture::Image &shot)
{
    return CountOf(View(shot), Shown(kSecondLevelColour)) > 320 * 158 / 10;
}

}  // namespace

// A playback of two levels: on E1M1 the player stands facing the exit
// switch for 1400 tics (40 seconds), turns on the spot for 307,200 tics
// (1,200 turns of 256 tics, back to face the switch; almost two and a half
// hours of play), presses it, and presses use through the intermission; on
// E1M2 the player turns for 2,100 tics (a minute). The next-level key ("k")
// pressed while the playback is paused does nothing; pressed while it plays,
// the program runs on to E1M2 without drawing: the frame on show (which a
// screenshot copies) stays the one from before the press until E1M2's
// first, never a turned view of E1M1 or the intermission; E1M2 shows
// within seconds, where the playback's own pace would take hours. On E1M2 the
// playback goes on at its own pace: the view turns from shot to shot and
// the program is still running seconds later, where the minute's records
// run through unseen in a moment would have ended the single demo.
TEST(VelmoraLevelFlowProgram, TheNextLevelKeySkipsAPlaybackToTheNextLevelUnseen)
{
    MERID_RUN_TEST_UNDER_XVFB();
    auto [first, second] = ExitAndNextLevel();
    // E1M2's ceiling low enough to be in sight whichever way the player
    // looks.
    for (fixture::LevelSector &sector : second.sectors)
        sector.ceiling = 56;
    // Walls striped column by column, so that every turn changes the view.
    std::vector<std::vector<int>> stripes;
    for (int c = 0; c < 64; ++c)
        stripes.push_back(std::vector<int>(128, 32 + c));
    TempDir home;
    const std::string iwad = velmora_run::WriteGameData(
        home, {{"E1M1", first}, {"E1M2", second}}, {{"FLOOR2", fixture::Bytes(64 * 64, kSecondLevelColour)}},
        {{"WALLPAT", fixture::Picture(stripes)}});
    constexpr int kStillTics = 1400, kTurningTics = 256 * 1200, kSecondLevelTics = 2100;
    fixture::Bytes demo = {2, 1, 1, 1, 0, 0, 0};
    AddRecords(demo, kStillTics, 0, 0, 0);
    AddRecords(demo, kTurningTics, 0, 1, 0);
    AddRecords(demo, 2, 0, 0, 2);
    for (int press = 0; press < 4; ++press)
    {
        AddRecords(demo, 20, 0, 0, 0);
        AddRecords(demo, 2, 0, 0, 2);
    }
    AddRecords(demo, kSecondLevelTics, 0, 1, 0);
    demo.push_back(0x80);
    fixture::WriteBytes(home.File("skip.lmp"), demo);

    std::vector<fixture::WindowStep> steps = {fixture::TakeShot(), fixture::Pause("1"),
                                              fixture::TakeShot(),  // 1: standing on E1M1
                                              fixture::PressKey("Pause"), fixture::Pause("0.3"),
                                              fixture::PressKey("k"), fixture::Pause("1"),
                                              fixture::TakeShot(),  // 2: paused, still E1M1
                                              fixture::PressKey("Pause"), fixture::Pause("1"),
                                              fixture::TakeShot(),  // 3: playing on E1M1 again
                                              fixture::PressKey("k"),
                                              fixture::TakeShot()};  // 4: at once, mostly inside the skip
    for (int i = 0; i < 3; ++i)
    {
        steps.push_back(fixture::Pause("2"));
        steps.push_back(fixture::TakeShot());  // 5 .. 7
    }
    Played played = velmora_run::Play(iwad, {"-playdemo", home.File("skip"), "-nomouse"}, steps,
                                      "key_nextlevel 37\n");
    const fixture::RunResult &result = played.run.result;
    EXPECT_EQ(result.exit_code, 0) << result.out << result.err;
    ASSERT_EQ(played.shots.size(), 8u) << result.out << result.err;
    EXPECT_EQ(LoadsOf(result.out, "E1M1"), 1) << result.out;
    EXPECT_EQ(LoadsOf(result.out, "E1M2"), 1) << result.out;
    const std::vector<fixture::Image> &shot = played.shots;

    // Standing still: the same frame before the pause, paused (under the
    // pause picture) and after it. The key while paused did not skip: a
    // frame was drawn after the pause (without its picture), of E1M1.
    const fixture::Image &standing = shot[3];
    EXPECT_FALSE(ShowsSecondLevel(standing));
    EXPECT_EQ(ViewDifferences(shot[1], standing), 0) << "playing on E1M1 after the pause, not skipped";
    EXPECT_EQ(FramePixel(shot[2], 160, 10), Shown(fixture::kVelmoraPausedColour)) << "paused";
    EXPECT_FALSE(ShowsSecondLevel(shot[2]));

    // After the press every shot is either the last frame drawn before it,
    // unchanged, or one of E1M2; the first, taken at once, comes while the
    // program runs through its 300,000 tics (half a second or more), past
    // the standing ones in the first thousandths of it; the last ones are of
    // E1M2, turning.
    EXPECT_EQ(fixture::CompareImages(shot[4], standing).count, 0) << "nothing drawn since the press";
    for (size_t i = 5; i < shot.size(); ++i)
    {
        const bool unchanged = fixture::CompareImages(shot[i], standing).count == 0;
        EXPECT_TRUE(unchanged || ShowsSecondLevel(shot[i])) << "shot " << i;
    }
    EXPECT_TRUE(ShowsSecondLevel(shot[6]));
    EXPECT_TRUE(ShowsSecondLevel(shot[7]));
    EXPECT_GT(ViewDifferences(shot[6], shot[7]), 0) << "the playback turns on";
}

namespace {

// The status bar's left face picture ("LTFACE") shows at this frame pixel.
constexpr int kBarX = 0, kBarY = 190;

// Whether the shown pixel is under the red pane of the damage palettes
// rather than in the normal palette.
bool Reddened(uint32_t pixel)
{
    const int r = int(pixel >> 16 & 0xFF), g = int(pixel >> 8 & 0xFF), b = int(pixel & 0xFF);
    return r > 180 && g < 80 && b < 80;
}

}  // namespace

// The player dies with the damage palette at its reddest, then respawns:
// from the respawn on the frames show the normal palette. The player stands
// in a room 40 units high, turns into the chicken (cheat "muftelranopisk")
// and uses the tome (cheat "ovrenu"), whose undoing of the chicken finds no
// room and kills with 10000 of damage: the damage count at its cap of 100,
// the reddest palette (8) for about 50 tics. The game runs at 3% of its
// speed (a tic about a second), so that each tic's frame shows long enough
// to be copied off the X screen (where the red pane laid over the frame
// shows) every tenth of a second: the use key held down respawns the dead
// player in the first tic that sees it, whose frame shows the dead view in
// the normal palette, and the level starts again in the next.
TEST(VelmoraLevelFlowProgram, TheRespawnPutsTheNormalPaletteBack)
{
    MERID_RUN_TEST_UNDER_XVFB_WITH_SCREEN_FILE();
    LevelData level = fixture::TwoRooms();
    level.sectors[0].ceiling = 40;
    level.things[0] = {64, 64, 0, 1, 7};
    TempDir home;
    const std::string iwad = velmora_run::WriteGameData(home, {level});

    std::vector<fixture::WindowStep> steps = {fixture::TakeShot(), fixture::Pause("2"), fixture::GrabScreen()};  // 1
    for (const char *cheat : {"muftelranopisk", "ovrenu"})
        for (const char *c = cheat; *c != '\0'; ++c)
            steps.push_back(fixture::PressKey(std::string(1, *c)));
    steps.push_back(fixture::Pause("4"));
    steps.push_back(fixture::GrabScreen());  // 2: dead
    steps.push_back(fixture::KeyDown(kUseKey));
    for (int i = 0; i < 30; ++i)
    {
        steps.push_back(fixture::Pause("0.1"));
        steps.push_back(fixture::GrabScreen());  // 3 .. 32
    }
    steps.push_back(fixture::KeyUp(kUseKey));
    Played played = velmora_run::Play(iwad, {"-warp", "1", "1", "-skill", "3", "-nomouse"}, steps, "game_speed 3\n");
    const fixture::RunResult &result = played.run.result;
    EXPECT_EQ(result.exit_code, 0) << result.out << result.err;
    ASSERT_EQ(played.shots.size(), 33u) << result.out << result.err;
    const std::vector<fixture::Image> &shot = played.shots;
    EXPECT_EQ(LoadsOf(result.out, "E1M1"), 2) << "loaded at the start and again after the death\n" << result.out;

    // The status bar's left face picture in the normal palette, and under
    // the red pane.
    const fixture::Image &standing = shot[1];
    const uint32_t bar = Shown(fixture::VelmoraStatusBarColour("LTFACE"));
    ASSERT_EQ(FramePixel(standing, kBarX, kBarY), bar);
    const auto normal = [&](size_t i) { return FramePixel(shot[i], kBarX, kBarY) == bar; };
    const auto red = [&](size_t i) { return Reddened(FramePixel(shot[i], kBarX, kBarY)); };
    EXPECT_TRUE(red(2)) << "dead, at the reddest: " << std::hex << FramePixel(shot[2], kBarX, kBarY);
    EXPECT_TRUE(Reddened(FramePixel(shot[2], 160, 80))) << "the view too";

    // From the use key on: red until the respawn, normal from then on,
    // first on the dead player's view (the respawn's tic, before the level
    // starts again in the next), then on the level's start.
    size_t first_normal = 3;
    while (first_normal < shot.size() && red(first_normal))
        ++first_normal;
    ASSERT_LT(first_normal, shot.size()) << "the red palette stayed";
    int dead_and_normal = 0;
    for (size_t i = first_normal; i < shot.size(); ++i)
    {
        EXPECT_TRUE(normal(i)) << "shot " << i << ": " << std::hex << FramePixel(shot[i], kBarX, kBarY);
        const bool at_start = ViewDifferences(shot[i], standing) == 0;
        if (!at_start)
        {
            ++dead_and_normal;
            EXPECT_EQ(dead_and_normal, int(i - first_normal) + 1) << "the dead view after the level's start";
        }
    }
    EXPECT_GT(dead_and_normal, 0) << "no frame between the respawn and the level's start in the normal palette";
    EXPECT_EQ(ViewDifferences(shot.back(), standing), 0) << "the level started again";
}

// "-loadgame 3" asks for slot 3's save at start-up instead of the title
// loop; with no such file the load says why and the program plays on.
TEST(VelmoraLevelFlowProgram, LoadGameAsksForItsSlotAtStartUp)
{
    MERID_RUN_TEST_UNDER_XVFB();
    const Played played =
        velmora_run::Play(fixture::VelmoraTestIwadPath(), {"-loadgame", "3"}, {fixture::Pause("0.5")});
    const fixture::RunResult &result = played.run.result;
    EXPECT_EQ(result.exit_code, 0) << result.out << result.err;
    EXPECT_NE(result.err.find("G_LoadGame: "), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("vlmrsav3.sav"), std::string::npos) << result.err;
}
