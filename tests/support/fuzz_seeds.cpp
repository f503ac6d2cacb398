#include "support/fuzz_seeds.h"

namespace fixture {

static Bytes Text(const std::string &s)
{
    return Bytes(s.begin(), s.end());
}

std::map<std::string, std::vector<Bytes>> FuzzSeeds()
{
    std::map<std::string, std::vector<Bytes>> seeds;
    seeds["response_file"] = {
        Text("-file \"my maps/a.wad\" -warp 1 2\n"),
        Text("-iwad karn2.wad\r\n-deh a.deh @other.rsp\n"),
        Text("\"unclosed"),
        Text(""),
    };
    seeds["patch_loader"] = {
        Text("Patch File for DeHackEd v3.0\n\nText 3 5\nab\ncdefg\n\n"),
        Text("Patch File for DeHackEd v2.3\r\n# *allow-long-strings*\r\nText 4 6\r\nPA\r\nDAB\r\nCDE\r\n"),
        Text("Text 2147483647 4\nab"),
        Text("[STRINGS]\nA = one\\ntwo \\\n   three\n\nB = x\n"),
    };
    seeds["patch_strings"] = {
        Text("\x05%i and %s then %d"),
        Text("\x01%f%%"),
        Text("\x02%s %ld"),
        Text("\x03%*x %.*s"),
        Text("\x04%lld %Lg"),
    };
    seeds["config_file"] = {
        Text("# Files and folders\n"
             "autoload_path                 \"/home/p/autoload\"\n"
             "vid_fullscreen                1\n"
             "mouse_acceleration            2.000000\n"
             "opl_io_port                   0x388\n"
             "key_right                     77\r\n"
             "sfx_volume                    010\n"),
        Text("player_name \"a \"quoted\" name\"\nunknown_name 3\nkey_up 300\n"),
    };
    seeds["wad_archive"] = {
        WadBuilder(true).Add("PLAYPAL", Palette()).Add("E1M1").Add("THINGS", Bytes(10, 1)).Build(),
        WadBuilder(false).Add("DEHACKED", std::string("Patch File for DeHackEd v3.0\n")).Build(),
        WadBuilder(true).Build(),
        Text("IWAD"),
    };
    seeds["png_lumps"] = {
        Png(3, 2, 8, 3, {1, 2, 3, 4, 5, 6}, Palette(), {{"grAb", GrabChunk(1, -2)}}),
        Png(2, 2, 8, 6, Bytes(16, 200)),
        Png(2, 1, 8, 2, {1, 2, 3, 4, 5, 6}),
        Png(1, 300, 8, 0, Bytes(300, 90)),
        Png(2, 2, 4, 3, {0x12, 0x34}, Palette()),
    };
    // Each byte names one add-on lump (see merge_fuzz.cpp): 0 S_START,
    // 1 S_END, 2 F_START, 3 F_END, 4 SS_START, 6 FF_START, 8 TROOA1,
    // 10 TROOA0, 13 TROOC1, 16 FLOOR1, 18 GRASS, 20 DEMO1.
    seeds["merge"] = {
        Bytes{0, 2, 18, 3, 13, 1},          // flats inside sprites
        Bytes{2, 16, 0, 8, 1, 3},           // sprites inside flats
        Bytes{0, 13, 2, 18, 1, 16, 3},      // overlapping
        Bytes{0, 8, 1, 0, 10, 1, 20},       // repeated
        Bytes{4, 8, 10, 6, 18},             // left open
        Bytes{1, 8, 0, 3, 18, 2},           // the wrong way round
    };
    Bytes runaway;
    PutLE16(runaway, 1);
    PutLE16(runaway, 200);
    PutLE32(runaway, 0);
    PutLE32(runaway, 12);
    runaway.insert(runaway.end(), {0, 200, 0, 1, 2, 3});
    seeds["picture_lumps"] = {
        SolidPicture(4, 4, 7, 2, 2),
        Picture({{1, -1, 3}, {-1, -1, -1}, {4, 5, 6}}, -3, 1),
        PictureFromPosts(2, 300, {{{0, Bytes(254, 9)}, {254, {}}, {0, Bytes(46, 8)}}, {{5, {1, 2}}}}),
        SolidPicture(320, 3, 1),
        runaway,
        Png(3, 2, 8, 3, {1, 2, 3, 4, 5, 6}, Palette(), {{"grAb", GrabChunk(1, -2)}}),
    };
    return seeds;
}

}  // namespace fixture
