// The third game's sprite definitions: the shared build of frames and
// rotations (engine/render/sprite_definitions.cpp) over its sprite-name
// list. A sprite the data has no lumps for is named at start-up and its
// things are left undrawn, so data without some creature still plays.
#include <cstdio>

#include "engine/render/sprites.h"
#include "sarvo/play/info.h"
#include "sarvo/render/renderer_services.h"

static void MissingSprite(const char *name)
{
    fprintf(stderr, "R_InitSprites: No lumps found for sprite %s\n", name);
}

void R_InitSprites()
{
    R_InitSpriteDefinitions(NUMSPRITES, sprite_names, MissingSprite);
}
