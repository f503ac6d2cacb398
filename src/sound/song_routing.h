// Which music module plays a song's bytes, shared by the games' sound
// controls: a music pack's substitute while packs are active, the SDL mixer
// for anything that is neither a MIDI nor a MUS file, otherwise the module
// chosen at start-up.
#pragma once
#include <cstdint>

// Registers the song with that module, makes it the active music module and
// plays it; the module's handle (null when none took it).
void *S_RouteAndPlaySong(const void *data, int length, bool looping);

// The one lump song of the second and third games: the lump, held in the
// zone while it plays, routed as above.
void S_PlayLumpSong(int32_t lump, bool looping);
// Stops and unregisters the lump song and releases its lump; nothing when
// none plays.
void S_StopLumpSong();
