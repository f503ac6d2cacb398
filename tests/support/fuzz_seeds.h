// Seed inputs for the fuzz targets, by target name (the fuzz file's name
// without "_fuzz"). Each reader that gets a fuzz target adds its seeds here.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "support/wad_builder.h"

namespace fixture {

std::map<std::string, std::vector<Bytes>> FuzzSeeds();

// The level the saved-game seeds are written for.
LevelData SaveFuzzLevel();

}  // namespace fixture
