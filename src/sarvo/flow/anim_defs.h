// The surface animations script ANIMDEFS, read at start-up and at each
// level's set-up into the play simulation's animation table.
#pragma once

void P_InitFTAnims();
