// Script lumps in the test process: an archive of named texts added to the
// lump directory, whose lumps win over those added before.
#pragma once
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/zone.h"
#include "support/fresh_process.h"
#include "support/run_program.h"
#include "support/wad_builder.h"
#include "w_wad/archive.h"
#include "w_wad/lump_directory.h"

namespace fixture {

inline void AddSarvoArchive(const WadBuilder &wad)
{
    EnsureZone();
    static TempDir *dir = new TempDir();
    static int serial = 0;
    const std::string path = wad.WriteTo(dir->File("scripts" + std::to_string(serial++) + ".wad"));
    if (W_AddArchive(path.c_str()) == nullptr)
        throw std::runtime_error("cannot add " + path);
    W_BuildHashTable();
}

inline void AddScriptLumps(const std::vector<std::pair<std::string, std::string>> &lumps)
{
    WadBuilder wad(false);
    for (const auto &[name, text] : lumps)
        wad.Add(name, text);
    AddSarvoArchive(wad);
}

}  // namespace fixture
