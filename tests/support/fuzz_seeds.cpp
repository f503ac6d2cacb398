#include "support/fuzz_seeds.h"

#include <cstring>

#include "support/opl_music_fixture.h"
#include "support/music_builder.h"
#include "support/room_row.h"
#include "support/sarvo_data.h"

namespace fixture {

static Bytes Text(const std::string &s)
{
    return Bytes(s.begin(), s.end());
}

// A sound lump of the games' format: format 3, rate, count with padding.
static Bytes SoundLump(uint16_t rate, size_t samples)
{
    Bytes b;
    PutLE16(b, 3);
    PutLE16(b, rate);
    PutLE32(b, uint32_t(samples + 32));
    for (size_t i = 0; i < samples + 32; ++i)
        b.push_back(uint8_t(i * 37));
    return b;
}

// A canonical WAVE lump of one channel.
static Bytes WaveLump(uint32_t rate, uint16_t bits, size_t bytes)
{
    Bytes b = Text("RIFF");
    PutLE32(b, uint32_t(36 + bytes));
    for (uint8_t c : Text("WAVEfmt "))
        b.push_back(c);
    PutLE32(b, 16);
    PutLE16(b, 1);
    PutLE16(b, 1);
    PutLE32(b, rate);
    PutLE32(b, rate * bits / 8);
    PutLE16(b, uint16_t(bits / 8));
    PutLE16(b, bits);
    for (uint8_t c : Text("data"))
        b.push_back(c);
    PutLE32(b, uint32_t(bytes));
    for (size_t i = 0; i < bytes; ++i)
        b.push_back(uint8_t(i * 13));
    return b;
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

// The level the save-reader target loads: the player's room and a room
// with a fire flicker.
LevelData SaveFuzzLevel()
{
    return RowOfRooms({{}, {0, 128, "FLOOR1", 17, 0}});
}

static void Pad(Bytes &b)
{
    while (b.size() % 4 != 0)
        b.push_back(0);
}

static void Fill(Bytes &b, size_t n, uint8_t value = 0)
{
    b.insert(b.end(), n, value);
}

// A saved game of that level: one player and its body; with busy set also
// a monster that targets the player, a door, the flicker and a button.
static Bytes SaveInput(bool busy)
{
    const LevelData level = SaveFuzzLevel();
    Bytes b = Text("seed");
    Fill(b, 20);
    Bytes version = Text("version 109");
    Fill(version, 5);
    b.insert(b.end(), version.begin(), version.end());
    for (int v : {2, 1, 1, 255, 1, 0, 0, 0, 0, 1, 44})
        b.push_back(uint8_t(v));
    for (uint8_t c : Text("PWAD"))
        b.push_back(c);
    Fill(b, 260);
    Fill(b, 3);  // options
    Pad(b);
    // Player record: state, command, view z, height, delta, bob, health...
    PutLE32(b, 0);
    PutLE32(b, 0);
    Fill(b, 8);
    PutLE32(b, 41 << 16);
    PutLE32(b, 41 << 16);
    PutLE32(b, 0);
    PutLE32(b, 0);
    PutLE32(b, 100);
    Fill(b, 112 - 36);
    PutLE32(b, 1);  // ready weapon
    PutLE32(b, 1);  // pending weapon
    Fill(b, 288 - 120);
    for (const LevelSector &sector : level.sectors)
    {
        PutLE16(b, uint16_t(sector.floor));
        PutLE16(b, uint16_t(sector.ceiling));
        PutLE16(b, 0);
        PutLE16(b, 0);
        PutLE16(b, uint16_t(sector.light));
        PutLE16(b, uint16_t(sector.special));
        PutLE16(b, uint16_t(sector.tag));
    }
    for (const LevelLine &line : level.lines)
    {
        PutLE16(b, line.flags);
        PutLE16(b, uint16_t(line.special));
        PutLE16(b, uint16_t(line.tag));
        for (uint16_t side : {line.front, line.back})
            if (side != 0xFFFF)
                Fill(b, 10);
    }
    auto object = [&](int32_t x, int32_t type, int32_t state, int32_t target, int32_t player) {
        b.push_back(1);
        Pad(b);
        const size_t start = b.size();
        PutLE32(b, 1);
        PutLE32(b, 1);
        PutLE32(b, 1);
        PutLE32(b, uint32_t(x << 16));
        PutLE32(b, 64u << 16);
        PutLE32(b, 0);
        Fill(b, 32);  // sector links, angle, sprite, frame, block links
        PutLE32(b, 0);
        PutLE32(b, 128u << 16);
        PutLE32(b, 16u << 16);
        PutLE32(b, 56u << 16);
        Fill(b, 16);
        PutLE32(b, uint32_t(type));
        PutLE32(b, 0);
        PutLE32(b, 0xFFFFFFFFu);
        PutLE32(b, uint32_t(state));
        PutLE32(b, 0);
        PutLE32(b, 100);
        PutLE32(b, 8);
        PutLE32(b, 0);
        PutLE32(b, uint32_t(target));
        PutLE32(b, 0);
        PutLE32(b, 0);
        PutLE32(b, uint32_t(player));
        PutLE32(b, 0);
        Fill(b, 10);
        PutLE32(b, 0);
        if (b.size() - start != 154)
            abort();
    };
    object(64, 0, 1, busy ? 2 : 0, 1);
    if (busy)
        object(192, 1, 1, 1, 0);
    b.push_back(0);
    if (busy)
    {
        b.push_back(1);  // a door in sector 1
        Pad(b);
        Fill(b, 12, 1);
        for (int32_t v : {0, 1, 124 << 16, 2 << 16, 1, 150, 0})
            PutLE32(b, uint32_t(v));
    }
    b.push_back(7);
    Pad(b);
    for (int32_t v : {1, 4, 160, 144})
        PutLE32(b, uint32_t(v));
    if (busy)
    {
        b.push_back(8);
        Pad(b);
        for (int32_t v : {0, 1, 0, 35})
            PutLE32(b, uint32_t(v));
    }
    b.push_back(9);
    b.push_back(0x1D);
    Fill(b, 3);
    b.push_back(0);   // automap closed
    PutLE32(b, 1);    // follow
    Fill(b, 16);      // window
    PutLE32(b, 0x10000);
    PutLE32(b, 0);
    PutLE32(b, 0);    // no marks
    PutLE32(b, 0);
    Fill(b, 2 * level.sectors.size());
    Fill(b, 3240);
    for (int v : {int('I'), int('S'), int('V'), int('P'), 1, 72, 45, 0})
        b.push_back(uint8_t(v));
    PutLE32(b, 3240);
    return b;
}

std::map<std::string, std::vector<Bytes>> FuzzSeeds()
{
    std::map<std::string, std::vector<Bytes>> seeds;
    // Automap blocks: open at scale 983044 with one mark, scale 0 closed,
    // and a mark count far beyond the bytes held.
    {
        auto block = [](uint8_t open, int32_t scale, uint32_t count, size_t marks) {
            Bytes b;
            PutU8(b, open);
            PutLE32(b, 0);
            for (int i = 0; i < 2; ++i)
                PutLE32(b, 200000), PutLE32(b, 0);
            PutLE32(b, uint32_t(scale));
            PutLE32(b, 0x40000000u);
            PutLE32(b, count);
            for (size_t i = 0; i < marks; ++i)
                for (int j = 0; j < 2; ++j)
                    PutLE32(b, 300000), PutLE32(b, 0);
            PutLE32(b, 1);
            return b;
        };
        seeds["automap_block"] = {block(1, 983044, 1, 1), block(0, 0, 0, 0), block(1, -5, 0xFFFFFFFFu, 2)};
    }
    seeds["save_reader"] = {SaveInput(false), SaveInput(true)};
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
        Text("Patch File for DeHackEd v3.0\nThing 12\nHit points = 61\nBits = FLOAT+NOGRAVITY\nDropped item = 64\n\n"
             "Frame 300\nSprite number = 3\nNext frame = 4000\nUnknown 1 = 90\n\nPointer 1 (Frame 300)\n"
             "Codep frame = 174\n\nSound 14\nValue = 50\n\nAmmo 3\nMax ammo = 70\n\nWeapon 4\nAmmo type = 9\n\n"
             "Cheat\nBerserk = qzstrong\n\nMisc\nMonsters Infight = 221\n\n[PARS]\npar 1 1 45\npar 7 200\n\n"
             "[CODEPTR]\nFRAME 301 = Turn\n\nINCLUDE missing.deh\n"),
        Text("Patch File for DeHackEd v3.0\n# *allow-long-cheats*\nCheat\nChainsaw = abcdefghijklmnopqrstuvwxyz\n"),
        Text("Patch File for DeHackEd v3.0\nSound 1\nZero 1 = 3\n"),
    };
    // The second game's sections; the first byte chooses the release.
    seeds["velmora_patch_sections"] = {
        Text(std::string("\x00", 1) + "Patch File for DeHackEd v3.0\n\nText 1240 16\nE1M1: A NEW QUAY\n\n"
             "Frame 620\nDuration = 9\nNext frame = 698\nAction pointer = 69328\nSprite number = 17\n\n"
             "Thing 89\nHit points = 1234\nInitial frame = 503\nBits 2 = 96\n\n"
             "Weapon 11\nBobbing frame = 623\nAmmo type = 2\n\nAmmo 2\nMax ammo = 321\nPer ammo = 44\n\n"
             "Sound 107\nName = newname9x\nValue = 7\nOne/Two = 3\n"),
        Text(std::string("\x02", 1) + "Patch File for DeHackEd v3.0\nText 1252 16\nE1M1: A NEW QUAY\n\n"
             "Frame 500\nUnknown 1 = 4\nAction pointer = 0\n\nThing 88\nSpeed = 77\n\nText 236 4\nABCD\n"),
        Text(std::string("\x01", 1) + "Patch File for DeHackEd v3.0\nFrame 1\nAction pointer = 71920\n"),
        Text(std::string("\x00", 1) + "Text 4416 400\nSAVED\n\nSound 3\nSpecial = 1\nName = ab\n"),
    };
    // Patches played on a level: a weapon's frame leading into a monster's
    // (whose action then runs on the player's body), a thing type given a
    // weapon's frames, a weapon given a thing's frames, changed values.
    // The first game's first byte picks the skill, the second's the release
    // and the powered weapons.
    seeds["patch_play"] = {
        Text(std::string("\x02", 1) + "Patch File for DeHackEd v3.0\n\nFrame 12\nNext frame = 176\n"),
        Text(std::string("\x03", 1) + "Patch File for DeHackEd v3.0\n\nThing 2\nInitial frame = 10\n"
             "First moving frame = 14\n\nWeapon 1\nBobbing frame = 183\nShooting frame = 190\n\n"
             "Misc\nInitial Health = 1\nMonsters Infight = 221\n\nAmmo 0\nMax ammo = 0\n"),
        Text(std::string("\x0a", 1) + "Patch File for DeHackEd v3.0\n\nPointer 3 (Frame 13)\nCodep frame = 176\n\n"
             "Frame 14\nDuration = 0\nNext frame = 13\n"),
    };
    seeds["velmora_patch_play"] = {
        Text(std::string("\x00", 1) + "Patch File for DeHackEd v3.0\n\nFrame 239\nNext frame = 427\n"),
        Text(std::string("\x04", 1) + "Patch File for DeHackEd v3.0\n\nFrame 240\nNext frame = 427\n\n"
             "Thing 5\nInitial frame = 237\nFirst moving frame = 452\n\nWeapon 1\nBobbing frame = 427\n"),
        Text(std::string("\x08", 1) + "Patch File for DeHackEd v3.0\n\nFrame 452\nDuration = 0\nNext frame = 451\n\n"
             "Ammo 0\nMax ammo = 0\nPer ammo = 7\n"),
    };
    // Console player 1 with players 0 and 1 in the game; a line from 0 to
    // all, one with a backspace and an abort, one of bytes outside the fonts.
    // A server's connection given a SYN, a reliable console message, its
    // repeat, an acknowledgement, a game-data packet and a disconnect; a
    // client's with two reliable packets queued and a wait-data packet.
    seeds["net_packets"] = {
        Text(std::string("\x01", 1) + std::string("\x07\x00\x00\x00\x56\xab\xe1\x8c\x00", 9) +
             std::string("\x06\x01\x80\x0c\x00hi\x00", 8) + std::string("\x06\x01\x80\x0c\x00hi\x00", 8) +
             std::string("\x03\x14\x00\x0a\x01", 5) +
             std::string("\x0a\x01\x00\x06\x10\x0e\x01\x00\x05\x01\x19", 11) +
             std::string("\x02\x01\x00\x08", 4)),
        Text(std::string("\x04", 1) + std::string("\x03\x02\x80\x00\x00", 5) +
             std::string("\x0c\x01\x00\x04\x01\x00\x00\x04\x01\x00" "a\x00" "b\x00", 14) +
             std::string("\x03\x00\x00\x0a\x01\x03\x00\x00\x0a\x02", 10)),
    };
    // A game in progress: the player's game data with an acknowledgement
    // far past the tics sent, then tics to the client naming players 0
    // and 4, a keep-alive and a resend request for two tics; then
    // well-formed game data each way whose copy of tic 19 (held) is not
    // the one sent, with a new tic 20 after it.
    seeds["net_game"] = {
        Text(std::string("\x00\x08\x00\x06\xf0\x14\x01\x00\x00\x00", 10) +
             std::string("\x01\x07\x00\x06\x15\x01\x00\x00\x11", 9)),
        Text(std::string("\x00\x02\x00\x03", 4) + std::string("\x00\x07\x00\x0b\x00\x00\x00\x02\x02", 9)),
        Text(std::string("\x00\x0d\x00\x06\x14\x13\x02\x00\x00\x01\x55\x00\x00\x01\x07", 15) +
             std::string("\x01\x0e\x00\x06\x13\x02\x00\x00\x02\x01\x55\x00\x00\x02\x01\x07", 16)),
    };
    // Searches: the local network answered by two servers and a stranger's
    // garbage; the master's list of two servers that then answer; one
    // address that answers; the search of -autojoin.
    seeds["net_query"] = {
        Text(std::string("\x00\x0a", 2) + std::string("\xff\x21\x05\x00", 4) + std::string("\xff\x62\x07\x00", 4) +
             std::string("\x80\x05\x03\x04\x00\x0e\x01\x02", 8)),
        Text(std::string("\x01\x14", 2) + std::string("\x00\x00\x02\x14\x00\x03" "10.0.0.1\x00" "10.0.0.2\x00", 24) +
             std::string("\xff\x21\x0a\x00", 4) + std::string("\xff\x22\x0c\x00", 4)),
        Text(std::string("\x02\x05", 2) + std::string("\xff\x21\x03\x00", 4)),
        Text(std::string("\x03\x01", 2) + std::string("\xff\x63\x02\x00", 4)),
    };
    seeds["chat_stream"] = {
        Text(std::string("\x31") + std::string("\0\x05\0H\0I\0\x0d", 8)),
        Text(std::string("\x31") + std::string("\0\x02\0A\0 \0\x7f\0B\0\x0d\0\x06", 14)),
        Text(std::string("\x31") + std::string("\0\x05\0\x80\0\xff\0\x60\0\x7e\0\x0d", 12)),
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
    seeds["sound_lump"] = {
        SoundLump(11025, 200),
        SoundLump(22050, 49),
        SoundLump(8000, 300),
        WaveLump(11025, 8, 100),
        WaveLump(48000, 16, 200),
        WaveLump(44100, 16, 7),
    };
    seeds["pcsound_lump"] = {
        Bytes{0, 0, 4, 0, 1, 64, 127, 200},
        Bytes{0, 0, 0, 0},
        Bytes{0, 0, 9, 0, 1, 2},
    };
    seeds["gus_config"] = {
        Text(std::string("\x80") + "0, 0, 0, 0, 2, acpiano\n1, 1, 1, 1, 1, brpiano  \r\n"
             "2, 2, 2, 2, 2, synth # kept\n4, 4, # 4, 4, 4, nope\n300, 0, 0, 0, 0, big\n"),
        Text(std::string("\x01") + "163,1,2,3,4,kick\n#comment\n,,,,,\n"),
    };
    {
        // OPL music: a GENMIDI bank followed by a song.
        auto with_bank = [](const Bytes &song) {
            Bytes b = GenmidiBank();
            b.insert(b.end(), song.begin(), song.end());
            return b;
        };
        seeds["opl_music"] = {
            with_bank(MidiSong({{{0, {0xC0, 5}}, {0, {0x90, 60, 100}}, {20, {0xE0, 0, 80}}, {40, {0x80, 60, 0}}},
                                {{10, {0x99, 40, 120}}, {0, {0xB0, 10, 127}}, {30, {0xFF, 0x51, 3, 7, 0xA1, 0x20}}}})),
            with_bank(MidiSong({{{0, {0xC1, 1}}, {0, {0x91, 72, 127}}, {5, {0xB1, 7, 90}}, {5, {0xB1, 123, 0}}}})),
            with_bank({'M', 'U', 'S', 0x1A, 8, 0, 16, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0x10, 60, 0x60}),
        };
    }
    // Texture records (count, then per texture width, height, patch count
    // and patches), a split point, then the bytes of two patches.
    auto textures = [](Bytes head, const Bytes &p1, const Bytes &p2) {
        const size_t split = p1.size();
        head.push_back(uint8_t(split));
        head.push_back(uint8_t(split >> 8));
        head.insert(head.end(), p1.begin(), p1.end());
        head.insert(head.end(), p2.begin(), p2.end());
        return head;
    };
    seeds["textures"] = {
        textures({1, 7, 0, 7, 0, 1, 0, 0, 0}, SolidPicture(8, 8, 3), SolidPicture(2, 2, 4)),
        textures({2, 3, 0, 43, 1, 2, 0, 0, 0, 1, 90, 1, 15, 0, 15, 0, 1, 0xF8, 0xFE, 1},
                 PictureFromPosts(1, 300, {{Post{0, Bytes(20, 5)}, Post{254, Bytes(10, 6)}, Post{30, Bytes(8, 7)}}}),
                 Picture({{1, -1, 2}, {-1, 3, -1}})),
        textures({1, 63, 0, 63, 0, 3, 0, 0, 0, 10, 10, 1, 0xF0, 0, 4}, Png(3, 2, 8, 3, {1, 2, 3, 4, 5, 6}, Palette()),
                 SolidPicture(64, 64, 9)),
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
    const Bytes looped_song = MidiSong(
        {{0x00, 0xB0, 0x07, 0x64, 0x00, 0xB0, 0x00, 0x08, 0x00, 0xC0, 0x14, 0x00, 0xC9, 0x1E, 0x00, 0xFF, 0x06, 0x09,
          'l', 'o', 'o', 'p', 'S', 't', 'a', 'r', 't', 0x30, 0x90, 0x3C, 0x40, 0x30, 0x80, 0x3C, 0x00, 0x00, 0xFF,
          0x06, 0x07, 'l', 'o', 'o', 'p', 'E', 'n', 'd', 0x00, 0xFF, 0x2F, 0x00}},
        0, 96);
    const Bytes emidi_song = MidiSong(
        {{0x00, 0xB0, 110, 0, 0x00, 0xB0, 116, 2, 0x10, 0x90, 0x30, 0x40, 0x10, 0xB0, 117, 127, 0x00, 0xB0, 111, 1,
          0x00, 0xF0, 0x0A, 0x41, 0x10, 0x42, 0x12, 0x40, 0x10, 0x15, 0x01, 0x1A, 0xF7, 0x00, 0xFF, 0x51, 0x03, 0x07,
          0xA1, 0x20, 0x00, 0xFF, 0x2F, 0x00},
         {0x00, 0xE1, 0x00, 0x40, 0x05, 0xB1, 118, 0, 0x05, 0xB1, 119, 127, 0x00, 0xFF, 0x2F, 0x00}},
        1, 120);
    const Bytes mus_song = MusSong({0x40, 0, 30, 0x40, 3, 100, 0x90, 0x80 | 60, 100, 0x81, 0x48, 0x20, 128, 0x0F,
                                    0x30, 11, 0x00, 60, 0x1F, 35, 0x60});
    seeds["midi_file"] = {ShortMidiSong(), looped_song, emidi_song};
    seeds["mus_to_midi"] = {mus_song, MusSong({0x60})};
    seeds["midi_check"] = {ShortMidiSong(), looped_song, emidi_song,
                           MidiSong({{0x00, 0xFF, 0x2F, 0x00}}, 0, 96)};
    for (const DamagedMidiSong &damaged : DamagedMidiSongs())
        seeds["midi_check"].push_back(damaged.data);
    seeds["win_midi"] = {ShortMidiSong(), looped_song, emidi_song, mus_song};
    seeds["music_pack_config"] = {
        Text("# music pack\nb2e05 = song.ogg\n868b3aae73c7b12e92c0=d_stalks.{ext}  # same song\n"),
        Text("ABCDEF0123 = sub\\dir/x.flac\r\n= nothing\nb2x05 = a.ogg\nb2e05 song.ogg\nb2e05 =   \n"),
    };
    seeds["brightmaps"] = {
        Text("BRIGHTMAP lamp 200-300, 5\nTEXTURE SW1COMM lamp KARN1 | KARN2\nSPRITE BAR1 lamp KARN2\n"),
        Text("/* note */ brightmap \"two words\" 1-2 ; cut\nSTATE 84 \"TWO WORDS\"\nFLAT CONS1_1 none\n"),
        Text("BRIGHTMAP a 1, TEXTURE 9lives a-b // tail\nSTATE 4000 a\n"),
    };
    // SWITCHES: a mode byte, then 20-byte records (two 9-byte names and an
    // edition), whole, torn and without the end record.
    auto switch_record = [](const std::string &off, const std::string &on, uint16_t episode) {
        Bytes b(20, 0);
        for (size_t i = 0; i < off.size() && i < 9; ++i)
            b[i] = uint8_t(off[i]);
        for (size_t i = 0; i < on.size() && i < 9; ++i)
            b[9 + i] = uint8_t(on[i]);
        b[18] = uint8_t(episode);
        b[19] = uint8_t(episode >> 8);
        return b;
    };
    auto switch_lump = [](uint8_t mode, std::initializer_list<Bytes> records, size_t cut = 0) {
        Bytes b = {mode};
        for (const Bytes &r : records)
            b.insert(b.end(), r.begin(), r.end());
        b.resize(b.size() - cut);
        return b;
    };
    seeds["switches"] = {
        switch_lump(1, {switch_record("SW1GRAY", "SW2GRAY", 1), switch_record("", "", 0)}),
        switch_lump(2, {switch_record("SW1METALX", "SW2METALYZ", 3), switch_record("SW1NONE", "SW2GRAY", 1)}),
        switch_lump(0, {switch_record("SW1GRAY", "SW2GRAY", 1), switch_record("SW1METAL", "SW2METAL", 1)}, 7),
    };
    // The second game's switch list: the lump alone, with its own pairs.
    for (const Bytes &seed : std::vector<Bytes>{
             switch_lump(0, {switch_record("SW1OFF", "SW1ON", 1), switch_record("SW2OFF", "SW2ON", 2),
                             switch_record("", "", 0)}),
             switch_lump(0, {switch_record("SW1OFFXYZ", "SW1ON", 3), switch_record("SW9OFF", "SW2ON", 1)}),
             switch_lump(0, {switch_record("SW1OFF", "SW1ON", 1), switch_record("SW2OFF", "SW2ON", 1)}, 7)})
        seeds["velmora_switches"].push_back(Bytes(seed.begin() + 1, seed.end()));
    // The second game's animations: the swirl byte, then 23-byte records
    // (kind, last, first, speed) ending with kind 255, whole and torn.
    auto anim_record = [](uint8_t kind, const std::string &first, const std::string &last, int32_t speed) {
        Bytes b(23, 0);
        b[0] = kind;
        for (size_t i = 0; i < last.size() && i < 9; ++i)
            b[1 + i] = uint8_t(last[i]);
        for (size_t i = 0; i < first.size() && i < 9; ++i)
            b[10 + i] = uint8_t(first[i]);
        for (int i = 0; i < 4; ++i)
            b[size_t(19 + i)] = uint8_t(uint32_t(speed) >> (8 * i));
        return b;
    };
    auto anim_lump = [](uint8_t swirl, std::initializer_list<Bytes> records, size_t cut = 0) {
        Bytes b = {swirl};
        for (const Bytes &r : records)
            b.insert(b.end(), r.begin(), r.end());
        b.resize(b.size() - cut);
        return b;
    };
    seeds["velmora_animated"] = {
        anim_lump(0, {anim_record(0, "FLTWAWA1", "FLTWAWA3", 8), anim_record(1, "LAVAFL1", "LAVAFL3", 6), {255}}),
        anim_lump(1, {anim_record(0, "FLTWAWA1", "FLTWAWA3", 65537), anim_record(0, "FLTWAWA2", "FLTWAWA2", 5),
                      {255}}),
        anim_lump(0, {anim_record(1, "LAVAFL1", "LAVAFL9", 6), anim_record(0, "FLTWAWA3", "FLTWAWA1", 8),
                      anim_record(1, "LAVAFL1XY", "NOSUCH", 0)}, 5),
    };
    seeds["level_loader"] = {
        LevelInput(TwoRooms(), NodeForm::Plain),
        LevelInput(TwoRooms(), NodeForm::Deep, 2),
        LevelInput(TwoRooms(), NodeForm::Xnod),
        LevelInput(TwoRooms(), NodeForm::Znod, 4),
        LevelInput(OneRoom(), NodeForm::None, 0, "E1M1 {\n0-3 #FF0000\n}\n1 00FF00\n"),
        LevelInput(TwoRooms(), NodeForm::Plain, 1),
    };
    // The second game reads the same lumps; bit 1 of its control byte runs
    // the fifth episode's line repair.
    seeds["velmora_textures"] = seeds["textures"];
    // The second game's saves: an odd first byte edits the target's own
    // sound save (no edit, a cut, a changed byte), an even one is a whole
    // file (a bare header of this version).
    {
        Bytes header = {0};
        Bytes body(318, 0);
        memcpy(&body[0], "SEED", 4);
        memcpy(&body[24], "version 130", 11);
        body[40] = 2;
        body[41] = 1;
        body[42] = 1;
        body[43] = 255;
        body[44] = 1;
        memcpy(&body[48], "PWAD", 4);
        header.insert(header.end(), body.begin(), body.end());
        seeds["velmora_saves"] = {Bytes{1}, Bytes{1, 0, 0, 0, 0, 0x40, 0x20, 7}, Bytes{1, 0x80, 0x02, 0, 0}, header};
    }
    seeds["velmora_level_loader"] = seeds["level_loader"];
    seeds["velmora_level_loader"].push_back(LevelInput(TwoRooms(), NodeForm::Znod, 2));
    // Play on a level: the ten map lumps behind the control byte and their
    // sizes. Two rooms with a monster, a barrel, an item and a walk-over
    // lift on the line between them; the same as a two-player deathmatch.
    auto play = [](const LevelData &level, uint8_t control) {
        const std::vector<Bytes> lumps = {ThingsLump(level),     LinesLump(level),
                                          SidesLump(level),      VertexesLump(level),
                                          SegsLump(level, NodeForm::Plain), SubsectorsLump(level, NodeForm::Plain),
                                          NodesLump(level, NodeForm::Plain), SectorsLump(level),
                                          RejectLump(level),     level.blockmap};
        Bytes out = {control};
        for (const Bytes &l : lumps)
            PutLE16(out, uint16_t(l.size()));
        for (const Bytes &l : lumps)
            out.insert(out.end(), l.begin(), l.end());
        return out;
    };
    LevelData busy = TwoRooms();
    busy.things.push_back({192, 64, 180, 3004, 7});
    busy.things.push_back({96, 96, 0, 2035, 7});
    busy.things.push_back({32, 32, 0, 2011, 7});
    busy.things.push_back({100, 32, 0, 2, 7});
    busy.lines[2].special = 88;
    busy.lines[2].tag = 1;
    busy.sectors[1].tag = 1;
    seeds["level_play"] = {play(TwoRooms(), 0x40), play(busy, 0x40), play(busy, 0x4C), play(busy, 0x82)};
    // The texture directory: TEXTURE1's share of the bytes, then TEXTURE1
    // and PNAMES as a player's archive holds them.
    auto directory = [](const Bytes &texture1, const Bytes &pnames) {
        Bytes out = {uint8_t(texture1.size()), uint8_t(texture1.size() >> 8)};
        out.insert(out.end(), texture1.begin(), texture1.end());
        out.insert(out.end(), pnames.begin(), pnames.end());
        return out;
    };
    seeds["texture_directory"] = {
        directory(NamedWallTextures({"AADUMMY", "WALL", "SKY1"}), PatchNamesLump()),
        directory(TextureLump({{"T1", 64, 64, {{0, 0, 0}, {32, -8, 1}}}, {"T2", 300, 8, {{-4, 0, 1}}}}),
                  PatchNames({"WALLPAT", "WIPCNT", "NOSUCH"})),
    };
    // The renderer's data: a control byte, the eight name characters (four
    // each) the two sprite lumps are renamed to, eight lump sizes and the
    // lumps.
    auto render_data = [](uint8_t control, const std::string &frames, const std::vector<Bytes> &lumps) {
        Bytes out = {control};
        for (char c : frames)
            out.push_back(uint8_t(c));
        for (const Bytes &l : lumps)
            PutLE16(out, uint16_t(l.size()));
        for (const Bytes &l : lumps)
            out.insert(out.end(), l.begin(), l.end());
        return out;
    };
    Bytes flat_animation = {0};
    for (const char *name : {"F_SKY1", "FLOOR1"})
    {
        Bytes field(9, 0);
        memcpy(field.data(), name, strlen(name));
        flat_animation.insert(flat_animation.end(), field.begin(), field.end());
    }
    for (uint8_t b : {8, 0, 0, 0, 255})
        flat_animation.push_back(b);
    seeds["render_data"] = {
        render_data(0, std::string("A0\0\0B0\0\0", 8), {PlayPal(1), Colormap(), Flat(1), Flat(2), SolidPicture(64, 128, 5), Bytes{255},
                                SolidPicture(8, 8, 3), SolidPicture(8, 8, 4)}),
        render_data(0x1F, std::string("A2A8C0\0\0", 8), {PlayPal(14), Colormap(), Flat(3), Bytes(64, 7), SolidPicture(64, 128, 5),
                                     flat_animation, SolidPicture(8, 8, 3), SolidPicture(40, 60, 4, -20, 50)}),
    };
    // A slot file: the slot byte and the file's bytes, with and without a
    // preview.
    auto slot = [](uint8_t choice, const std::string &description, bool preview) {
        Bytes out = {choice};
        Bytes head(64, 0);
        memcpy(head.data(), description.data(), description.size() < 24 ? description.size() : 24);
        head[40] = 2;
        head[41] = 1;
        head[42] = 3;
        head[50] = 70;
        out.insert(out.end(), head.begin(), head.end());
        if (preview)
        {
            for (int i = 0; i < 3240; ++i)
                out.push_back(uint8_t(i % 251));
            const uint8_t trailer[12] = {'I', 'S', 'V', 'P', 1, 72, 45, 9, 0xA8, 0x0C, 0, 0};
            out.insert(out.end(), trailer, trailer + 12);
        }
        return out;
    };
    seeds["load_page"] = {slot(0, "first save", true), slot(11, "second", false), slot(3, "", true)};
    // Demo lumps behind an option byte: one player walking, two players, the
    // old header on version 1.2, a long-tics demo from a WAD, no end marker.
    auto demo = [](uint8_t options, Bytes header, int tics, int record, bool marker) {
        Bytes b = header;
        b.insert(b.begin(), options);
        for (int t = 0; t < tics; ++t)
            for (int i = 0; i < record; ++i)
                b.push_back(uint8_t(i == 0 ? 25 : i == 2 ? 0xFE : i % 4 == 3 ? 2 : 0));
        if (marker)
            b.push_back(0x80);
        return b;
    };
    seeds["demo_playback"] = {
        demo(0, {109, 2, 1, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0}, 30, 4, true),
        demo(0, {109, 3, 1, 1, 1, 0, 1, 0, 1, 1, 1, 0, 0}, 20, 8, true),
        demo(4, {2, 1, 1, 1, 0, 0, 0}, 20, 4, true),
        demo(0, {111, 2, 1, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0}, 10, 5, true),
        demo(1, {109, 2, 1, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0}, 12, 4, false),
        demo(2, {109, 2, 1, 1, 0, 1, 0, 1, 3, 1, 1, 1, 1}, 10, 16, true),
    };
    // The second game's demos: one player, two players, long tics (from a
    // WAD and from a loose file), respawn and no monsters, no end marker.
    seeds["velmora_demo_playback"] = {
        demo(0, {2, 1, 1, 1, 0, 0, 0}, 30, 6, true),
        demo(0, {3, 1, 1, 1, 1, 0, 0}, 20, 12, true),
        demo(0, {2, 1, 1, 0x11, 0, 0, 0}, 10, 7, true),
        demo(4, {2, 1, 2, 0x33, 0, 0, 0}, 10, 7, true),
        demo(2, {4, 1, 1, 0x23, 1, 1, 1}, 10, 24, false),
    };
    // The third game's scripts: the fixture's level information, a cluster
    // and a map redefined, comments, quoted and over-long tokens, numbers
    // in every base, and texts cut short.
    seeds["sarvo_map_info"] = {
        Text(SarvoMapInfoText()),
        Text("clusterdef 2\nhub\nmap 3 \"THIRD\"\nwarptrans 7\nnext 1\ncluster 2\nsky1 SKY2 5\n"
             "map 3 \"AGAIN\"\nlightning\ndoublesky\nfadetable COLORMAP\n"),
        Text("map 99 \"LAST\"\nnext 100\n"),
        Text("map 1 \"cut"),
    };
    // Surface animations: the fixture's, random and over-long lengths, a
    // missing picture, a one-frame animation and a text cut short.
    seeds["sarvo_animdefs"] = {
        Text(kSarvoAnimDefs),
        Text("texture WALL pic 1 rand 2 4 pic 2 tics 300\nFLAT floor1 PIC 3 RAND 5 4 PIC 1 TICS -1\n"),
        Text("texture NOSUCH pic 1 tics 5\nflat FLOWB pic 1 tics 1 pic 90 rand 0 255\n"),
        Text("texture SKY1 pic 1 tics 2\n"),
        Text("flat FLOWA pic 1 ti"),
    };
    // Sound information: lump names for known and unknown sounds, the
    // default marker, songs for maps in and out of range, the archive
    // path, and texts cut short.
    seeds["sarvo_sndinfo"] = {
        Text("; sounds\n$ARCHIVEPATH /tmp\nDoorOpen DSDOROPN\nDoorCloseLight ?\nNoSuchSound DSNONE\n"
             "$MAP 1 DEFSONG\n$map 99 FAR\n$MAP 0 NONE\n$MAP -3 X\n"),
        Text("Drip " + std::string(40, 'L') + "\n$MAP 0x10 SONGNAMEISLONG\n"),
        Text("$MAP 2"),
        Text("Wind"),
    };
    // Sound sequences: every command, a block naming no row, a closing
    // sound, a nested block and one left open.
    seeds["sarvo_sndseq"] = {
        Text(":DoorNormal\n volume 50\n playuntildone DoorOpen\n delay 3\n play Drip\n"
             " stopsound DoorCloseLight\n end\n"
             ":Platform\n playtime PlatformStart 2\n playrepeat StoneMove\n end\n"
             ":NoSuchRow\n whatever 1 2\n end\n:DoorHeavy\n delayrand 5 2\n play Wind\n end\n"),
        Text(":Wind :Lava end"),
        Text(":Ice\n play Drip\n"),
        Text(":Earth delayrand 1"),
    };
    seeds["sarvo_script_lexer"] = {
        Text("; a comment\nmap 1 \"A QUOTED TOKEN\"\nsky1 SKY1 0\n12 -5 0x10 077\n# pushed back\n"),
        Text("\"" + std::string(80, 'x') + "\" " + std::string(70, 'y') + " 99999999999\n"),
        Text("\"unclosed"),
        Text(""),
    };
    // Level scripts: an open script printing and waiting, scripts that wait
    // for tags, polyobjects and each other, loops, variables of every kind,
    // specials and a store for another map; the empty lump.
    seeds["sarvo_behavior"] = {
        AssembleScripts("script 1 open\n beginprint\n pushnumber \"HELLO\"\n printstring\n timer\n printnumber\n"
                        " endprint\n scriptwaitdirect 2\n endprintbold\n terminate\n"
                        "script 2 args 3\n pushscriptvar 0\n pushscriptvar 1\n add\n assignmapvar 3\n"
                        " delaydirect 5\n tagwaitdirect 1\n polywaitdirect 2\n terminate\n"),
        AssembleScripts("script 3 args 1\ntop:\n incworldvar 4\n pushworldvar 4\n pushnumber 10\n less\n"
                        " ifgoto @top\n pushnumber 5\n pushnumber 0\n casegoto 0 @zero\n drop\nzero:\n"
                        " pushnumber 2\n pushnumber 3\n randomdirect 1 6\n thingcountdirect 1 0\n suspend\n"
                        " restart\n"
                        "script 4 open\n linespecial2direct 80 3 2\n pushnumber 1\n pushnumber \"F_SKY\"\n"
                        " changefloor\n changeceilingdirect 2 \"FLOOR1\"\n delaydirect 1\n restart\n"),
        EmptyBehavior(),
    };
    // The third game's colour tables: a control byte (the colour mode), the
    // sizes of FOGMAP and the 21 translation lumps, then their bytes: a whole
    // fog map with whole tables, a short fog map, short and empty tables.
    auto colour_tables = [](uint8_t mode, size_t fog_size, size_t table_size) {
        Bytes out = {mode};
        PutLE16(out, uint16_t(fog_size));
        for (int k = 0; k < 21; ++k)
            PutLE16(out, uint16_t(table_size));
        for (size_t i = 0; i < fog_size; ++i)
            out.push_back(uint8_t(i / 256 < 16 ? i % 256 : 7));
        for (int k = 0; k < 21; ++k)
            for (size_t i = 0; i < table_size; ++i)
                out.push_back(uint8_t(i >= 146 && i <= 161 ? i + k + 1 : i));
        return out;
    };
    seeds["sarvo_render_tables"] = {
        colour_tables(0, 32 * 256, 256),
        colour_tables(2, 32 * 256, 300),
        colour_tables(1, 31 * 256, 256),
        colour_tables(1, 32 * 256, 17),
        colour_tables(0, 32 * 256, 0),
    };
    return seeds;
}

}  // namespace fixture
