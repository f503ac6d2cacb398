// The "SDL" OPL driver: the emulated chip rendered in the mixer's post-mix
// stage, with the chip's timers and a queue of callbacks in audio time.
#pragma once
#include <cstdint>

#include "sound/opl/opl.h"
#include "sound/opl/opl3_emulator.h"

extern const OplDriver opl_sdl_driver;

bool OPL_SDL_Init(unsigned port_base);
void OPL_SDL_Shutdown();
unsigned OPL_SDL_PortRead(int port);
void OPL_SDL_PortWrite(int port, unsigned value);
void OPL_Queue_Push(uint64_t delay_us, OplCallback callback, void *data);
void OPL_SDL_ClearCallbacks();
void OPL_SDL_Lock();
void OPL_SDL_Unlock();
void OPL_SDL_SetPaused(int paused);
void OPL_SDL_AdjustCallbacks(float factor);
// The post-mix effect: adds the chip's outputs A (left) and B (right).
void OPL_SDL_MixCallback(int channel, void *stream, int length, void *data);
// The driver's chip while it is initialised (for tests), else none.
Opl3Emulator *OPL_SDL_Chip();
