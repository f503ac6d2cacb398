// The commands of the level-script byte code, one routine per opcode; each
// reads its operands through the interpreter's context and returns 0 to go
// on, 1 to stop for this tic or 2 to end the script.
#pragma once
#include <cstdint>

#include "sarvo/play/scripts.h"

using AcsCommand = int32_t (*)();
extern const AcsCommand ACS_Commands[ACS_OPCODE_COUNT];
