// Writes the seed corpus of every fuzz target, one folder per target, from
// the same fixture builder the tests use.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/fuzz_seeds.h"

int main(int argc, char **argv)
{
    if (argc != 2)
    {
        fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    std::filesystem::path root = argv[1];
    for (const auto &[target, seeds] : fixture::FuzzSeeds())
    {
        std::filesystem::create_directories(root / target);
        int n = 0;
        for (const auto &seed : seeds)
        {
            std::string name = (root / target / ("seed" + std::to_string(n++))).string();
            FILE *f = fopen(name.c_str(), "wb");
            if (f == nullptr)
                return 1;
            fwrite(seed.data(), 1, seed.size(), f);
            fclose(f);
        }
    }
    return 0;
}
