// What the game's start-up asks of the play simulation before any level
// exists: the flat and texture animation definitions.
#pragma once

void P_InitFTAnims();
