// The second game's tests empty the lump directory through this one helper:
// a song left playing and a demo left playing hold their lumps, which would
// not outlive the directory, so they are stopped first.
#pragma once

#include "support/lump_directory_reset.h"
#include "velmora/flow/demos.h"
#include "velmora/flow/sound_control.h"

namespace fixture {

inline void EmptyVelmoraLumpDirectory()
{
    S_StopSong();
    if (demo_playback)
    {
        single_demo = 0;  // its end would quit the program
        timing_demo = 0;
        G_FinishDemo();
    }
    EmptyLumpDirectory();
}

}  // namespace fixture
