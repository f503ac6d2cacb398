// Stand-in game-flow values.
#include "standins/karn_gameflow.h"

NetGameFlagsRecord NetGameFlags;
