#include "support/fuzz_seeds.h"

namespace fixture {

static Bytes Text(const std::string &s)
{
    return Bytes(s.begin(), s.end());
}

// A level as the level-loader target reads it: a control byte, twelve
// 16-bit lump sizes, then the ten map lumps, the lump after them and a
// COLLIGHT lump.
static Bytes LevelInput(const LevelData &level, NodeForm form, uint8_t control = 0, const std::string &colors = "")
{
    const std::vector<Bytes> lumps = {ThingsLump(level),          LinesLump(level),
                                      SidesLump(level),           VertexesLump(level),
                                      SegsLump(level, form),      SubsectorsLump(level, form),
                                      NodesLump(level, form),     SectorsLump(level),
                                      RejectLump(level),          level.blockmap,
                                      Bytes(),                    Bytes(colors.begin(), colors.end())};
    Bytes out = {control};
    for (const Bytes &l : lumps)
        PutLE16(out, uint16_t(l.size()));
    for (const Bytes &l : lumps)
        out.insert(out.end(), l.begin(), l.end());
    return out;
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
    seeds["level_loader"] = {
        LevelInput(TwoRooms(), NodeForm::Plain),
        LevelInput(TwoRooms(), NodeForm::Deep, 2),
        LevelInput(TwoRooms(), NodeForm::Xnod),
        LevelInput(TwoRooms(), NodeForm::Znod, 4),
        LevelInput(OneRoom(), NodeForm::None, 0, "E1M1 {\n0-3 #FF0000\n}\n1 00FF00\n"),
        LevelInput(TwoRooms(), NodeForm::Plain, 1),
    };
    return seeds;
}

}  // namespace fixture
