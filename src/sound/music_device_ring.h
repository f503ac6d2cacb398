// The ring of music devices the sound pages' MUSIC PLAYBACK row steps
// through, with the OPL synthesiser counted twice (OPL2 and OPL3 by
// snd_dmxoption), and the name each entry shows.
#pragma once
#include <cstdint>

// Steps snd_musicdevice (and snd_dmxoption for the OPL entries) one entry
// backwards (choice 0) or forwards (any other but -1) round
// disabled, OPL2, OPL3, native MIDI, FluidSynth, GUS. A device outside the
// ring (or the OPL device with another option text) stays as it is.
void M_StepMusicDevice(int32_t choice);
// The current entry's name, "UNKNOWN" outside the ring.
const char *M_MusicDeviceText();
// The current entry's place in the ring (0 disabled), -1 outside it.
int M_MusicDeviceIndex();
