// The third game's player moving in the running program on a virtual
// display, with keys held down as a player holds them: walking, sliding
// along a wall, jumping onto a ledge and the hard landing in a pit, read off
// the trace of the demo the run records; and flying with the wings, being
// turned into a pig and back, and the inventory bar's box, read off the
// screenshots of the view and the status bar.
// Held keys act in wall time: the tests ask what happened (moved, slid,
// landed, lost the health the landing's speed costs), never how many tics it
// took.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "sarvo/flow/program_run.h"
#include "sarvo/render/hall_fixture.h"
#include "support/net_game.h"
#include "support/room_row.h"
#include "support/run_program.h"
#include "support/sarvo_data.h"
#include "support/wad_builder.h"

namespace {

using fixture::WindowStep;

constexpr int32_t kUnit = 65536;

struct TracedPlayer
{
    int64_t x, y, z, momz, health, side, artifact;
};

int64_t Field(const std::string &tic, const std::string &field)
{
    const size_t line = tic.find("player 0 ");
    if (line == std::string::npos)
        return INT64_MIN;
    const size_t at = tic.find(" " + field + "=", line);
    if (at == std::string::npos || at > tic.find('\n', line))
        return INT64_MIN;
    return std::stoll(tic.substr(at + field.size() + 2));
}

std::vector<TracedPlayer> Players(const std::vector<std::string> &tics)
{
    std::vector<TracedPlayer> players;
    for (const std::string &tic : tics)
        players.push_back({Field(tic, "x"), Field(tic, "y"), Field(tic, "z"), Field(tic, "momz"), Field(tic, "health"),
                           Field(tic, "side"), Field(tic, "artifact")});
    return players;
}

// The health a landing at momentum z `momz` costs the fighter of `health`:
// the landing's damage by its speed, less what the fighter's own armour of
// 15 units takes of it (damage x 15 / 100).
int64_t LandingCost(int64_t momz, int64_t health)
{
    const int64_t m = momz < 0 ? -momz : momz;
    int64_t damage;
    if (m >= 63 * kUnit)
        damage = 10000;
    else
    {
        const int64_t dist = (m * 45590) >> 16;
        damage = (((dist * dist) >> 16) / 10 >> 16) - 24;
        if (momz > -39 * kUnit && damage > health && health != 1)
            damage = health - 1;
    }
    const int64_t saved = 15 * kUnit;
    int64_t absorbed = ((damage << 16) * saved >> 16) / 100;
    if (absorbed > 2 * saved)
        absorbed = 2 * saved;
    return damage - (absorbed >> 16);
}

}  // namespace

// Three rooms of 384 x 128 in a row: the start's at floor 0, a ledge at 40
// (above the 24 units a step climbs) and a pit whose floor lies at -400; a
// quartz flask on the way. Held keys: forward with strafe left runs north-
// east into the north wall and along it to the ledge's foot; a jump then
// takes the player up onto the ledge, over which he walks off into the pit.
// Walking off the ledge he falls 440 units and lands at 30 units a tic,
// which costs 19 - 2 = 17 health; the flask he picked up heals 25 of it.
TEST(SarvoPlayerMotionProgram, WalksSlidesJumpsOntoALedgeAndFallsIntoAPit)
{
    MERID_RUN_TEST_UNDER_XVFB();
    std::vector<fixture::Room> rooms(3);
    rooms[1].floor = 40;
    rooms[2].floor = -400;
    fixture::SarvoLevel level = fixture::SarvoLevelOf(fixture::RowOfRooms(rooms, {}, 384));
    level.things = {{0, 64, 64, 0, 0, 1, 0x7E7, 0, {0, 0, 0, 0, 0}}, {0, 96, 96, 0, 0, 82, 0x7E7, 0, {0, 0, 0, 0, 0}}};
    fixture::TempDir folder;
    fixture::WadBuilder pwad(false);
    fixture::AddSarvoLevel(pwad, "MAP01", level);
    const std::string file = pwad.WriteTo(folder.File("ledge.wad"));
    const std::string trace = folder.File("walk.trace");

    std::vector<WindowStep> steps = {fixture::TakeShot(), fixture::KeyDown("w"), fixture::KeyDown("a"),
                                     fixture::Pause("1.5"), fixture::KeyUp("a"), fixture::HoldKey("slash"),
                                     fixture::Pause("3"), fixture::KeyUp("w"), fixture::HoldKey("Return"),
                                     fixture::Pause("0.5"), fixture::TakeShot()};
    const sarvo_run::Played played = sarvo_run::Play(
        {"-warp", "1", "-file", file, "-record", folder.File("walk"), "-tracedemo", trace}, steps,
        "rewind_enable 0\nphys_breathing 0\n");
    const fixture::RunResult &r = played.run.result;
    ASSERT_EQ(played.shots.size(), 2u) << r.out << r.err;
    const std::vector<TracedPlayer> p = Players(fixture::WholeTics(fixture::ReadTextFile(trace)));
    ASSERT_GT(p.size(), 100u) << r.out << r.err;
    const std::string log = r.out + r.err;

    // Walked: away from the start, eastward.
    int64_t east = p[0].x;
    for (const TracedPlayer &t : p)
        east = std::max(east, t.x);
    EXPECT_GE(east - p[0].x, 128 * kUnit) << log;

    // Slid: tic after tic pressed against the north wall (its y less the
    // player's radius of 16, less what the slide leaves between them) while
    // still running east with strafe held.
    int slid = 0;
    for (size_t t = 1; t < p.size(); ++t)
        slid += p[t].y > (128 - 17) * kUnit && p[t].y <= (128 - 16) * kUnit && p[t - 1].y == p[t].y &&
                p[t].x > p[t - 1].x && p[t].side != 0;
    EXPECT_GE(slid, 5) << log;

    // On the ledge: standing at its height past its foot.
    size_t on_ledge = 0;
    while (on_ledge < p.size() && !(p[on_ledge].z == 40 * kUnit && p[on_ledge].x >= 400 * kUnit))
        ++on_ledge;
    ASSERT_LT(on_ledge, p.size()) << "never stood on the ledge\n" << log;

    // The landing in the pit: the first tic on its floor; the speed it hit
    // with is the momentum z of the tic before.
    size_t landed = on_ledge;
    while (landed < p.size() && p[landed].z != -400 * kUnit)
        ++landed;
    ASSERT_LT(landed, p.size()) << "never landed in the pit\n" << log;
    const TracedPlayer &before = p[landed - 1], &after = p[landed];
    EXPECT_LE(before.momz, -24 * kUnit) << "slower than a landing that hurts";
    EXPECT_EQ(before.momz, -30 * kUnit) << "not the speed of a walk off the ledge";
    EXPECT_EQ(after.health, before.health - LandingCost(before.momz, before.health)) << log;
    EXPECT_EQ(LandingCost(-30 * kUnit, 100), 17);
    EXPECT_LT(after.health, 100);

    // The flask used from the inventory: its 25 back, at most to 100.
    bool used = false, healed = false;
    for (size_t t = landed + 1; t < p.size(); ++t)
    {
        used = used || p[t].artifact != 0;
        healed = healed || (used && p[t].health == std::min<int64_t>(100, after.health + 25));
    }
    EXPECT_TRUE(used) << log;
    EXPECT_TRUE(healed) << log;
}

namespace {

using namespace sarvo_hall;

// The hall's main data, and the shown colour of an index of its palette.
const fixture::WadBuilder &HallData()
{
    static const fixture::WadBuilder data =
        fixture::SarvoMainDataWith(Hall(), {{"FLOORSOL", SolidFlat(kFloorIndex)}, {"CEILSOL", SolidFlat(kCeilingIndex)}});
    return data;
}

uint32_t Shown(int index)
{
    static const fixture::Bytes playpal = fixture::LumpData(HallData(), "PLAYPAL");
    return fixture::ShownColour(fixture::PaletteColour(playpal, index));
}

// The first row of the floor in column 160 of a screenshot with the status
// bar (the view's 161 rows above it), or -1.
int FirstFloorRow(const fixture::Image &shot)
{
    for (int y = 80; y < 161; ++y)
        if (sarvo_run::FramePixel(shot, 160, y) == Shown(kFloorIndex))
            return y;
    return -1;
}

// The row where the hall's geometry starts the floor in column 160 for an
// eye that high over the floor: the far wall's foot, 960 units ahead, below
// the view's middle row 80 by eye x 160 / 960.
double GeometryFloorRow(int eye)
{
    return 80 + eye * 160.0 / (kHallLength - kEyeX);
}

// The left edge of the inventory bar's select box (31 x 2 at row 163).
int SelectBoxLeft(const fixture::Image &shot)
{
    for (int x = 0; x < 320; ++x)
        if (sarvo_run::FramePixel(shot, x, 163) == Shown(108))
            return x;
    return -1;
}

void Typed(std::vector<WindowStep> &steps, const std::string &text)
{
    for (char c : text)
        steps.push_back(fixture::PressKey(std::string(1, c)));
    steps.push_back(fixture::Pause("0.5"));
}

}  // namespace

// In the hall with the status bar: every artifact given by its cheat, the
// inventory bar opened by its key and its box moved one slot right by the
// key again (x 50 + 31), then
// six more to the wings in the eighth slot (the box stops at the bar's
// last place, x 50 + 6 x 31); Enter closes the bar with the wings ready,
// Enter again uses them. The fly-up key lifts nobody before the wings and
// the player after them (the floor starts lower in the view); flying down
// he lands. The pig cheat turns him into a pig, whose eye is 20 units
// lower (the floor starts higher); the cheat again turns him back.
TEST(SarvoPlayerMotionProgram, FliesWithTheWingsIsMorphedAndRestoredAndTheBarMovesItsBox)
{
    MERID_RUN_TEST_UNDER_XVFB();
    fixture::TempDir folder;
    const std::string iwad = HallData().WriteTo(folder.File("hall.wad"));
    std::vector<WindowStep> steps = fixture::ShotsOfAShownFrame();  // 1: standing
    steps.push_back(fixture::KeyDown("Prior"));
    steps.push_back(fixture::Pause("0.5"));
    steps.push_back(fixture::KeyUp("Prior"));
    steps.push_back(fixture::TakeShot());  // 2: no wings, no flight
    Typed(steps, "borsalt");
    // The first press opens the bar, the second moves its box.
    steps.push_back(fixture::PressKey("bracketright"));
    steps.push_back(fixture::PressKey("bracketright"));
    steps.push_back(fixture::Pause("0.3"));
    steps.push_back(fixture::TakeShot());  // 3: the box one slot right
    for (int i = 0; i < 6; ++i)
        steps.push_back(fixture::PressKey("bracketright"));
    steps.push_back(fixture::Pause("0.3"));
    steps.push_back(fixture::TakeShot());  // 4: on the wings
    steps.push_back(fixture::HoldKey("Return"));
    steps.push_back(fixture::Pause("0.3"));
    steps.push_back(fixture::HoldKey("Return"));
    steps.push_back(fixture::Pause("0.3"));
    steps.push_back(fixture::KeyDown("Prior"));
    steps.push_back(fixture::Pause("0.7"));
    steps.push_back(fixture::KeyUp("Prior"));
    steps.push_back(fixture::TakeShot());  // 5: flying
    steps.push_back(fixture::KeyDown("Insert"));
    steps.push_back(fixture::Pause("1.5"));
    steps.push_back(fixture::KeyUp("Insert"));
    steps.push_back(fixture::TakeShot());  // 6: landed
    Typed(steps, "grunzel");
    steps.push_back(fixture::TakeShot());  // 7: a pig
    Typed(steps, "grunzel");
    steps.push_back(fixture::TakeShot());  // 8: himself again
    // The cheats' letters move nobody.
    const sarvo_run::Played played =
        sarvo_run::Play({"-warp", "1"}, steps,
                        "vid_truecolor 1\nrewind_enable 0\nphys_breathing 0\nkey_up 0\nkey_down 0\nkey_strafeleft 0\n"
                        "key_straferight 0\n",
                        iwad);
    const fixture::RunResult &r = played.run.result;
    ASSERT_EQ(played.shots.size(), 9u) << r.out << r.err;
    const std::vector<fixture::Image> &shot = played.shots;
    const std::string log = r.out + r.err;

    const int standing = FirstFloorRow(shot[1]);
    EXPECT_NEAR(standing, GeometryFloorRow(kViewHeight), 1.0) << log;
    EXPECT_EQ(FirstFloorRow(shot[2]), standing) << "rose without wings";
    EXPECT_EQ(SelectBoxLeft(shot[3]), 50 + 31) << log;
    EXPECT_EQ(SelectBoxLeft(shot[4]), 50 + 6 * 31) << log;
    EXPECT_GT(FirstFloorRow(shot[5]), standing + 2) << "did not fly up\n" << log;
    EXPECT_EQ(FirstFloorRow(shot[6]), standing) << "did not land";
    EXPECT_NEAR(FirstFloorRow(shot[7]), GeometryFloorRow(kViewHeight - 20), 1.0) << "not a pig's eye";
    EXPECT_LT(FirstFloorRow(shot[7]), standing);
    EXPECT_EQ(FirstFloorRow(shot[8]), standing) << "not restored";
}
