// Stand-ins for what the third game's player think calls of parts not built
// yet: artifact use (none used) and the game flow's view, freeze and save-slot
// state. Delete each when its owner lands.
#include "sarvo/play/artifacts.h"
#include "sarvo/play/attacks.h"
#include "sarvo/play/collision.h"
#include "sarvo/play/damage.h"
#include "sarvo/play/flow_services.h"
#include "sarvo/play/map_object.h"
#include "sarvo/play/mobj_motion.h"
#include "sarvo/play/render_services.h"
#include "sarvo/play/save_game.h"
#include "sarvo/play/weapons.h"




LocalViewAngle local_view_angle = {};
int32_t freeze_mode = 0;

// Of the game flow above the responder: the status bar's class pictures,
// palette and cheats (none), the one-tic-per-frame mode
// and the monsters' targets.
#include "sarvo/flow/chat.h"
#include "sarvo/flow/game_ticker.h"
#include "sarvo/flow/main_loop.h"
#include "sarvo/flow/sound_layer.h"
#include "sarvo/flow/status_bar.h"
#include "sarvo/flow/tic_command.h"
#include "sarvo/play/monster_core.h"
#include "sarvo/render/automap.h"
#include "sarvo/render/renderer_services.h"

int32_t singletics = 0;
