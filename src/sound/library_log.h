// The messages of the sound libraries (SDL and its mixer, FluidSynth) reach
// standard error through one handler that cannot flood it: a message that
// repeats the one before is counted, not printed, and at most a few lines a
// second get through; what was held back is counted in the next line shown.
#pragma once

// Installs the handler; calling it again changes nothing.
void I_RouteLibraryLogs();

// A burst of this many lines is shown at once; after it, one a second.
constexpr int LIBRARY_LOG_BURST = 10;
