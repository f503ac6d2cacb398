// Fuzzes the OPL music module with a GENMIDI bank and a song: the first 6308
// bytes are the bank, the rest the song (MIDI or MUS). The song is played on
// the recording driver with an emulated chip: the chip renders a few
// frames at the start and around a pause, and in between the song's
// callbacks run alone for up to a second of song time or 1000
// callbacks, whichever comes first, so one input costs little however it
// plays. Nothing may read outside the bank, the song or the chip's tables.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "sound/opl/opl.h"
#include "sound/opl_music.h"
#include "support/opl_music_fixture.h"
#include "support/opl_recording_driver.h"
#include "support/run_program.h"
#include "support/wad_builder.h"
#include "w_wad/archive.h"
#include "w_wad/lump_directory.h"
#include "core/zone.h"

static uint8_t *bank;  // the module reads the cached lump in place

static void SetUpOnce()
{
    if (bank)
        return;
    Z_Init();
    static fixture::TempDir dir;
    const std::string path =
        fixture::WadBuilder(false).Add("GENMIDI", fixture::GenmidiBank()).WriteTo(dir.File("bank.wad"));
    if (W_AddArchive(path.c_str()) == nullptr)
        abort();
    W_BuildHashTable();
    setenv("DMXOPTION", "-opl3", 1);
    fixture::OplRecorderInstall(true);
    if (!I_OPL_InitMusic())
        abort();
    I_OPL_SetMusicVolume(100);
    bank = static_cast<uint8_t *>(W_CacheLumpName("GENMIDI", PU_STATIC));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    SetUpOnce();
    if (size < GENMIDI_LUMP_SIZE || size > GENMIDI_LUMP_SIZE + 8192)
        return 0;
    OplDriverVersion = data[0] % 3;
    memcpy(bank, data, GENMIDI_LUMP_SIZE);
    const uint8_t *song = data + GENMIDI_LUMP_SIZE;
    int length = static_cast<int>(size - GENMIDI_LUMP_SIZE);
    void *handle = I_OPL_RegisterSong(song, length);
    if (!handle)
        return 0;
    I_OPL_PlaySong(handle, (data[1] & 1) != 0);
    fixture::OplRecorderRender(16);
    // The chip takes the writes as they come; rendering them would cost a
    // thousand times more than running the song.
    const uint64_t callbacks_before = fixture::OplRecorderCallbacksRun();
    for (int step = 0; step < 200 && fixture::OplRecorderCallbacksRun() - callbacks_before < 1000; ++step)
    {
        fixture::OplRecorderAdvance(5000);
        fixture::OplRecordedWrites().clear();
    }
    I_OPL_PauseSong();
    fixture::OplRecorderRender(8);
    I_OPL_ResumeSong();
    fixture::OplRecorderRender(8);
    I_OPL_StopSong();
    I_OPL_UnRegisterSong(handle);
    fixture::OplRecordedWrites().clear();
    return 0;
}
