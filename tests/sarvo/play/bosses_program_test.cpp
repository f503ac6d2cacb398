// The bosses in the running program: a heresiarch placed on a fixture
// level spins its three balls round its top, as a made demo's trace shows
// tic by tic.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "core/fixed_math.h"
#include "engine/play/play_maths.h"
#include "support/net_game.h"
#include "support/run_program.h"
#include "support/sarvo_data.h"
#include "support/wad_builder.h"

namespace {

using fixture::Bytes;
using fixture::TempDir;

constexpr uint32_t ONE_DEGREE = 0xB60B60;

void WriteFile(const std::string &path, const Bytes &bytes)
{
    FILE *f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

// MAP01 at skill 2 with player 1 alone as the Fighter, standing still for
// `tics` tics.
Bytes StillDemo(int tics)
{
    Bytes demo = {2, 1, 1, 1, 0};
    demo.resize(19, 0);
    for (int t = 0; t < tics; ++t)
        demo.insert(demo.end(), {0, 0, 0, 0, 0, 0});
    demo.push_back(0x80);
    return demo;
}

struct Place
{
    int64_t x, y, z;
};

// The place of the first map object of the type in the tic's lines.
bool PlaceOf(const std::string &tic, int type, Place *place)
{
    static const std::regex line("mobj [0-9]+ type=([0-9]+) x=(-?[0-9]+) y=(-?[0-9]+) z=(-?[0-9]+)");
    for (std::sregex_iterator it(tic.begin(), tic.end(), line), end; it != end; ++it)
        if (std::stoi((*it)[1]) == type)
        {
            *place = {std::stoll((*it)[2]), std::stoll((*it)[3]), std::stoll((*it)[4])};
            return true;
        }
    return false;
}

}  // namespace

// The heresiarch (editor number 10080) stands in the east room facing away
// from the player, so it never wakes. Its balls orbit 30 units out (its
// radius 40 less twice a ball's 5) at its top, 110 units up: ball 1 at the
// base angle, which starts at 1 degree and which ball 1 advances by 7
// degrees each orbit step; balls 2 and 3 at the advanced base plus 120 and
// 240 degrees. So the n-th place ball 1 takes lies at 1 + 7n degrees.
TEST(SarvoBossesProgram, TheHeresiarchSpinsItsBallsRoundItsTop)
{
    TempDir home;
    fixture::SarvoLevel level = fixture::SarvoTwoRooms();
    level.things.push_back({0, 200, 64, 0, 0, 10080, 0x7E7, 0, {0, 0, 0, 0, 0}});
    fixture::WadBuilder pwad(false);
    fixture::AddSarvoLevel(pwad, "MAP01", level);
    const std::string file = pwad.WriteTo(home.File("heresiarch.wad"));
    WriteFile(home.File("still.lmp"), StillDemo(60));
    const std::string trace = home.File("still.trace");
    const std::vector<std::string> options = {"-nogui", "-nosound", "-nomouse", "-config", home.File("s.ini"),
                                              "-file", file, "-playdemo", "still", "-tracedemo", trace};
    const std::map<std::string, std::string> env = {
        {"KARNWADDIR", home.path()}, {"KARNWADPATH", home.path()}, {"HOME", home.path()}};
    const fixture::RunResult r =
        fixture::RunProgram("merid-sarvo", fixture::WithSarvoGameData(options), env, home.path());
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    const std::vector<std::string> tics = fixture::WholeTics(fixture::ReadTextFile(trace));
    ASSERT_GE(tics.size(), 59u) << r.out << r.err;

    int steps = 0;
    int64_t last_x = INT64_MIN, last_y = INT64_MIN;
    for (size_t t = 0; t < tics.size(); ++t)
    {
        SCOPED_TRACE(testing::Message() << "tic " << t + 1);
        Place sorc, ball[3];
        ASSERT_TRUE(PlaceOf(tics[t], 371, &sorc)) << tics[t];
        if (!PlaceOf(tics[t], 372, &ball[0]))
            continue;
        ASSERT_TRUE(PlaceOf(tics[t], 373, &ball[1]) && PlaceOf(tics[t], 374, &ball[2])) << tics[t];
        EXPECT_EQ(sorc.x, 200 * FRACUNIT);
        EXPECT_EQ(sorc.y, 64 * FRACUNIT);
        if (ball[0].x == sorc.x && ball[0].y == sorc.y)
            continue;  // spawned, not yet placed on its orbit
        if (ball[0].x == last_x && ball[0].y == last_y)
            continue;  // between two orbit steps
        last_x = ball[0].x;
        last_y = ball[0].y;
        const uint32_t base = ONE_DEGREE * uint32_t(1 + 7 * steps);
        const uint32_t advanced = ONE_DEGREE * uint32_t(1 + 7 * (steps + 1));
        const uint32_t angles[3] = {base, advanced + ONE_DEGREE * 120, advanced + ONE_DEGREE * 240};
        for (int k = 0; k < 3; ++k)
        {
            const uint32_t fine = angles[k] >> ANGLETOFINESHIFT;
            EXPECT_EQ(ball[k].x - sorc.x, FixedMul(30 * FRACUNIT, FineCosine[fine])) << "ball " << k + 1;
            EXPECT_EQ(ball[k].y - sorc.y, FixedMul(30 * FRACUNIT, FineSine[fine])) << "ball " << k + 1;
            EXPECT_EQ(ball[k].z - sorc.z, 110 * FRACUNIT) << "ball " << k + 1;
        }
        ++steps;
    }
    // An orbit step every second tic over the 60 tics, less the few before
    // the balls appear.
    EXPECT_GE(steps, 25) << tics.back();
}
