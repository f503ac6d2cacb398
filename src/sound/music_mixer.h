// Opening the mixer for music, shared by the mixer music module and the music
// packs: an open mixer is used as it is, else this opens one.
#pragma once

// True when the mixer is usable; *opened_here tells whether this call opened
// it (and the caller must close it with I_CloseMusicMixer).
bool I_OpenMusicMixer(bool *opened_here);
void I_CloseMusicMixer();
