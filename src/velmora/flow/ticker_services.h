// What the second game's ticker calls in the game-flow modules beside it
// that are not built yet: demos, the intermission, the finale, the automap, the chat font and the sound control. Each name
// moves to its owner's header when that module lands; until then a
// stand-in in src/standins/ defines it.
#pragma once
#include <cstdint>

#include "rewind_list.h"
#include "velmora/flow/flow_services.h"
#include "velmora/flow/game_input.h"
#include "velmora/flow/game_requests.h"
#include "velmora/flow/game_responder.h"
#include "velmora/flow/save_game.h"
#include "velmora/flow/tic_command.h"
#include "velmora/play/key_frames.h"
#include "velmora/play/player.h"

// Demos: a title demo asked for by name, the playback start, one command
// read from or written to the demo (the end of a recording or playback is
// flow_services.h's G_FinishDemo).
void G_RequestPlayDemo(const char *name);
void G_StartDemoPlayback();
void G_ReadDemoTicCommand(TicCommand *command);
void G_RecordDemoTicCommand(TicCommand *command);

// The main loop's save picture, wanted from the next drawn frame.
#include "velmora/flow/main_loop.h"

// The intermission and the finale: their starts and tickers.
void IN_Start();
void IN_Ticker();
void F_StartFinale();
void F_Ticker();

// The width of a character's glyph in the chat font.
int32_t CT_FontWidth(uint8_t c);

// The sound control: music paused and resumed with the game, and every
// playing channel stopped with the channel table emptied (after a rewind,
// so no sound of the abandoned tics goes on).
void S_PauseMusic();
void S_StopAllChannels();
