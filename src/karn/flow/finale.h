// The first game's finale: the story text typed over a flat, the end
// pictures with the scrolling picture and its caption, and the cast call.
#pragma once
#include <cstdint>

struct PatchHeader;

struct FinaleTextRow
{
    int32_t mission;
    int32_t episode;
    int32_t map;
    int32_t unused;
    const char *flat;
    const char *text;
};
static_assert(sizeof(FinaleTextRow) == 32, "rows of the text table are 32 bytes");
constexpr int FINALE_TEXT_ROWS = 25;
extern FinaleTextRow finale_texts[FINALE_TEXT_ROWS];

struct FinaleState
{
    int32_t stage;   // 0 text, 1 end picture, 2 cast call
    uint32_t count;  // tics since the stage began
    const char *text;
    char *text_copy;  // owned; the drawer writes line breaks into it
    const char *flat;
    uint32_t text_done;  // length x 3 + 25
    int32_t wiped;
    int32_t end_stage;
    int32_t attack_held[4], use_held[4];
    // Cast call.
    int32_t cast_number;
    int32_t cast_state;
    int32_t cast_tics;
    int32_t cast_frames;
    int32_t cast_on_melee;
    int32_t cast_attacking;
    int32_t cast_dying;
};
extern FinaleState finale;

constexpr int CAST_MEMBERS = 17;
struct CastMember
{
    const char *name;
    int32_t type;
};
extern const CastMember cast_members[CAST_MEMBERS];

void F_BeginFinale();
void F_Tick();
void F_DrawScreen();
void F_BeginCastCall();
void F_TickCastCall();
void F_DrawScrollColumn(int32_t x, const PatchHeader *picture, int32_t column);
