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
    return seeds;
}

}  // namespace fixture
