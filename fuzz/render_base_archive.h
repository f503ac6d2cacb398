// The set-up of the fuzz targets that play or draw on a fixture archive: a
// base archive with the renderer's lumps, for the games that compile the
// shared renderer.
#pragma once
#include "engine/render/textures.h"
#include "engine/render/view_setup.h"
#include "fuzz_support.h"

namespace fuzz {

// Loads a base archive of the renderer's lumps and those `add_lumps` adds,
// silences the standard output and makes fatal errors throw a Refusal.
template <typename AddLumps> void LoadBaseArchive(AddLumps add_lumps)
{
    Z_Init();
    fixture::SetArgs({"merid-karn", "-nogui"});
    static fixture::TempDir dir;
    fixture::WadBuilder b(true);
    fixture::AddLevelRendererLumps(b);
    add_lumps(b);
    const std::string path = b.WriteTo(dir.File("base.wad"));
    W_AddArchive(path.c_str());
    W_BuildHashTable();
    R_Init();
    freopen("/dev/null", "w", stdout);
    I_ErrorHook = ThrowRefusal;
}

}  // namespace fuzz
