// The second game's SOUND OPTIONS page (the two volume sliders, the music
// device, the effect settings and the soundtrack choice) and its CONTROLS
// CONFIGURATION page (the ways to the binding pages, the two sensitivity
// sliders and the mouse settings).
#pragma once
#include <cstdint>

#include "velmora/menus/menu_engine.h"

extern MenuItem sound_items[14];
extern MenuItem controls_items[17];

void MN_DrawSoundMenu();
void MN_DrawControlsMenu();

void MN_MusicPlaybackItem(int32_t direction);
// After a music device change: the sound modules shut down and chosen
// again, the music volume set again (and the music paused or resumed by
// it), and the song started anew.
void MN_RestartAudio();
void MN_SoundEffectsModeItem(int32_t direction);
void MN_PitchShiftItem(int32_t direction);
void MN_SfxChannelsItem(int32_t direction);
void MN_MuteInactiveItem(int32_t direction);
// Steps snd_remaster_ost over the loaded music sets, then starts the song
// of the game state from the chosen set.
void MN_SoundtrackItem(int32_t direction);

void MN_AccelerationItem(int32_t direction);
void MN_AccelerationThresholdItem(int32_t direction);
void MN_MouseLookItem(int32_t direction);
void MN_VerticalMovementItem(int32_t direction);
void MN_InvertVerticalItem(int32_t direction);
void MN_NoArtiSkipItem(int32_t direction);
