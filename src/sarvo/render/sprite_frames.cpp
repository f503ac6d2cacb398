// The third game's sprite definitions: the shared build of frames and
// rotations (engine/render/sprite_definitions.cpp) over its sprite-name
// list, where a sprite without lumps stops the start-up.
#include "core/system.h"
#include "engine/render/sprites.h"
#include "sarvo/play/info.h"
#include "sarvo/render/renderer_services.h"

static void MissingSprite(const char *name)
{
    I_Error("R_InitSprites: No lumps found for sprite %s", name);
}

void R_InitSprites()
{
    R_InitSpriteDefinitions(NUMSPRITES, sprite_names, MissingSprite);
}
