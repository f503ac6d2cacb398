// The bosses in the running program: a heresiarch placed on a fixture
// level spins its three balls round its top, as a made demo's trace shows
// tic by tic; every boss placed together wakes and fights, the same demo
// giving the same world after every tic.
#include <gtest/gtest.h>

#include <array>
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

// Runs the demo on the level with a trace; the trace's tics. Timed without
// drawing, the frames of the fixture's sprites (four each) do not limit the
// poses the creatures may take.
std::vector<std::string> TracedTics(const TempDir &home, const fixture::SarvoLevel &level, int tics,
                                    const std::string &name, bool timed)
{
    fixture::WadBuilder pwad(false);
    fixture::AddSarvoLevel(pwad, "MAP01", level);
    const std::string file = pwad.WriteTo(home.File(name + ".wad"));
    WriteFile(home.File(name + ".lmp"), StillDemo(tics));
    const std::string trace = home.File(name + ".trace");
    std::vector<std::string> options = {"-nogui", "-nosound", "-nomouse", "-config", home.File("s.ini"),
                                        "-file", file, "-tracedemo", trace};
    if (timed)
        options.insert(options.end(), {"-timedemo", name, "-nodraw"});
    else
        options.insert(options.end(), {"-playdemo", name});
    const std::map<std::string, std::string> env = {
        {"KARNWADDIR", home.path()}, {"KARNWADPATH", home.path()}, {"HOME", home.path()}};
    const fixture::RunResult r =
        fixture::RunProgram("merid-sarvo", fixture::WithSarvoGameData(options), env, home.path());
    // A timed demo ends with its report, a played one with the quit.
    if (timed)
        EXPECT_NE((r.out + r.err).find("Timed " + std::to_string(tics) + " gametics"), std::string::npos)
            << r.out << r.err;
    else
        EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    // Under the sanitizers a fault would be reported on the way out.
    EXPECT_EQ(r.err.find("runtime error:"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << r.err;
    return fixture::WholeTics(fixture::ReadTextFile(trace));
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
    const std::vector<std::string> tics = TracedTics(home, level, 60, "still", false);
    ASSERT_GE(tics.size(), 59u);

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

// One room of 512 by 512 units, 256 high, with player 1 at (64, 64): room
// for the final boss's 65-unit radius beside the others.
fixture::SarvoLevel BigRoom()
{
    fixture::LevelData l = fixture::OneRoom();
    for (auto &v : l.vertices)
    {
        v.x = int16_t(v.x * 4);
        v.y = int16_t(v.y * 4);
    }
    l.sectors[0].ceiling = 256;
    return fixture::SarvoLevelOf(l);
}

// The dragon, a dark servant, the heresiarch, the final boss (with the
// level scripts it starts) and the three class bosses across the room from
// the player, facing him: within 400 tics a class boss's missile flies (a
// sword missile, a holy missile or a bloodscourge missile), and a second
// run of the demo traces the same world after every tic.
TEST(SarvoBossesProgram, EveryBossWakesAndFightsTheSameWayTwice)
{
    TempDir home;
    fixture::SarvoLevel level = BigRoom();
    level.behavior = fixture::AssembleScripts(
        "script 249\n terminate\nscript 250\n terminate\nscript 251\n terminate\nscript 252\n terminate\n"
        "script 253\n terminate\nscript 254\n terminate\nscript 255\n terminate\n");
    level.things.push_back({0, 64, 64, 0, 45, 1, 0x7E7, 0, {0, 0, 0, 0, 0}});
    for (const auto &[x, y, editor] : std::vector<std::array<int16_t, 3>>{{250, 420, 10100},
                                                                          {420, 250, 10101},
                                                                          {250, 200, 10102},
                                                                          {380, 150, 10080},
                                                                          {150, 400, 9},
                                                                          {150, 250, 254},
                                                                          {380, 380, 10200}})
        level.things.push_back({0, x, y, 0, 225, editor, 0x7E7, 0, {0, 0, 0, 0, 0}});
    const std::vector<std::string> first = TracedTics(home, level, 400, "bosses", true);
    ASSERT_GE(first.size(), 399u);
    const std::regex missile("mobj [0-9]+ type=(235|249|259) ");
    bool fired = false;
    for (const std::string &tic : first)
        fired = fired || std::regex_search(tic, missile);
    EXPECT_TRUE(fired) << first.back();
    const std::vector<std::string> second = TracedTics(home, level, 400, "again", true);
    ASSERT_EQ(second.size(), first.size());
    for (size_t t = 0; t < first.size(); ++t)
        ASSERT_EQ(first[t], second[t]) << "tic " << t + 1;
}
