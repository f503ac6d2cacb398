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
    return seeds;
}

}  // namespace fixture
