#include "support/fuzz_seeds.h"

#include "support/music_builder.h"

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
    seeds["win_midi"] = {ShortMidiSong(), looped_song, emidi_song, mus_song};
    seeds["music_pack_config"] = {
        Text("# music pack\nb2e05 = song.ogg\n868b3aae73c7b12e92c0=d_stalks.{ext}  # same song\n"),
        Text("ABCDEF0123 = sub\\dir/x.flac\r\n= nothing\nb2x05 = a.ogg\nb2e05 song.ogg\nb2e05 =   \n"),
    };
    return seeds;
}

}  // namespace fixture
