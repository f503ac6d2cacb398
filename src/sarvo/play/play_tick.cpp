// Unlike the second game's walk: under the freeze cheat a removed thinker that is no player body waits to be freed.
// The third game's play tic.
#include "sarvo/play/play_tick.h"

#include "engine/play/thinker.h"
#include "sarvo/play/flow_services.h"
#include "sarvo/play/map_object.h"
#include "sarvo/play/map_things.h"
#include "sarvo/play/player.h"
#include "sarvo/play/surface_animation.h"

// The world's own tic count: it stands still while the game is paused, so
// the drawing between tics knows when the world moved.
int32_t world_tic = 0;

static bool IsPlayerBody(const Thinker *thinker)
{
    if (!P_IsMapObject(thinker))
        return false;
    const int32_t type = reinterpret_cast<const MapObject *>(thinker)->type;
    return type == MT_PLAYER_FIGHTER || type == MT_PLAYER_CLERIC || type == MT_PLAYER_MAGE;
}

static void RunThinkers()
{
    Thinker *th = thinker_ring.next;
    while (th != &thinker_ring)
    {
        if (freeze_mode && !IsPlayerBody(th))
        {
            th = th->next;
            continue;
        }
        if (P_ThinkerIsRemoved(th))
        {
            th = P_FreeRemovedThinker(th);
            continue;
        }
        if (th->function != nullptr)
            th->function(th);
        th = th->next;
    }
}

// A switch pressed a while ago shows its first texture again.
static void CountDownButtons()
{
    for (int32_t i = 0; i < max_buttons; ++i)
    {
        Button &b = button_list[i];
        if (b.timer == 0 || --b.timer != 0)
            continue;
        if (b.line >= 0 && b.line < numlines && lines[b.line].side_num[0] < numsides)
        {
            Side *side = &sides[lines[b.line].side_num[0]];
            if (b.where == 0)
                side->top_texture = int16_t(b.texture);
            else if (b.where == 1)
                side->mid_texture = int16_t(b.texture);
            else if (b.where == 2)
                side->bottom_texture = int16_t(b.texture);
        }
        b = Button{-1, 0, 0, 0, 0};
    }
}

void P_RunTic()
{
    if (displayplayer >= 0 && displayplayer < kSarvoPlayerSlots && players[displayplayer].aimed_target_tics > 0)
        --players[displayplayer].aimed_target_tics;
    if (consoleplayer >= 0 && consoleplayer < kSarvoPlayerSlots && players[consoleplayer].cheat_notice_tics > 0)
        --players[consoleplayer].cheat_notice_tics;
    if (paused)
        return;

    for (int32_t i = 0; i < kSarvoPlayerSlots; ++i)
        if (playeringame[i])
            P_PlayerThink(&players[i]);

    if (deathmatch_timer > 0 && --deathmatch_timer == 0)
        G_LeaveLevel(P_TranslateMap(P_GetMapNextMap(gamemap)), 0);

    RunThinkers();

    if (!freeze_mode)
    {
        CountDownButtons();
        P_AnimateSurfaces();
        ++level_time;
    }
    ++world_tic;
}
