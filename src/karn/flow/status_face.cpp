// The status-bar ticker: face priorities, statistics copy, key blinks and
// the damage, bonus and radiation tints.
#include "karn/flow/status_face.h"

#include "config/system_variables.h"
#include "display/colour_tables.h"
#include "karn/flow/game_identity.h"
#include "karn/flow/game_main.h"
#include "karn/play/map_object.h"
#include "engine/play/random.h"
#include "engine/play/play_maths.h"
#include "karn/play/player.h"
#include "karn/flow/game_actions.h"
#include "karn/flow/game_responder.h"

// Each tic this code picks the face for one player, copies position and level statistics into
// hud_stats, runs down the key timers and chooses a screen tint. ST_Start binds the player and
// resets the remembered values, then ST_TickStatusBar runs the steps in turn. The face globals
// carry over between tics: face_priority decides which event may replace the current face, and
// face_count how long it stays. Tint compares the choice of ST_ChooseTint with last_palette to see
// whether the screen needs a change.
int32_t face_priority = 0;
int32_t face_type = 0;
int32_t face_count = 0;
int32_t face_index = 1;
int32_t face_old_health = -1;
// The clamped health for which face_pain_offset was worked out; -1 matches no clamped value, so
// the first call computes it.
int32_t face_pain_health = -1;
int32_t face_pain_offset = 0;
// Tics of held fire left before the rampage face; -1 means that no countdown is running.
int32_t face_fire_delay = -1;
int32_t face_random = 0;
int32_t face_old_weapons[9] = {};
int32_t last_palette = 0;
int32_t smooth_red_intensity = 0;
int32_t smooth_bonus_intensity = 0;
Player *status_bar_player = &players[0];
HudStats hud_stats;

static constexpr int32_t ST_STRAIGHTFACECOUNT = 17;
static constexpr int32_t ST_TURNCOUNT = 35;
static constexpr int32_t ST_EVILGRINCOUNT = 70;
static constexpr int32_t ST_RAMPAGEDELAY = 70;
static constexpr int32_t ST_MUCHPAIN = 20;
// Palettes 1 to 8 are the red steps, 9 to 12 the bonus steps and 13 the radiation suit.
static constexpr int32_t STARTREDPALS = 1;
static constexpr int32_t STARTBONUSPALS = 9;
static constexpr int32_t RADIATIONPAL = 13;

// Set by the smooth tint rules when the damage tint has a strength this tic.
static bool smooth_red_active = false;

static int32_t PainOffset(int32_t health)
{
    // Below 0 (a negative health shown with st_negative_health) counts as 0,
    // so the offset never passes the last pain level.
    const int32_t h = health > 100 ? 100 : health < 0 ? 0 : health;
    if (h != face_pain_health)
    {
        face_pain_health = h;
        // Dividing by 101 keeps health 0 on the last level: 100 * 5 / 101 = 4, offset 32. Health
        // 80 gives 100 / 101 = 0, and 79 gives 105 / 101 = 1, offset 8.
        face_pain_offset = ST_FACESTRIDE * ((100 - h) * ST_NUMPAINFACES / 101);
    }
    return face_pain_offset;
}

// Tries the events from the highest priority down. An event whose limit lies above its own
// priority renews itself every tic while it lasts; one whose priority equals its limit runs out
// its count undisturbed by its own kind.
static void ChooseFace(Player *player)
{
    const int32_t health = player->health;
    const bool god = (player->cheats & CF_GODMODE) != 0 || player->powers[PW_INVULNERABILITY] != 0;
    int32_t offset = PainOffset(health);
    int32_t count = face_count;

    if (face_priority < 11 && health == 0)
    {
        face_priority = 10;
        face_type = ST_DEADFACE;
        // A count of 1 leaves 0 for the next tic, so the face must be chosen again each tic and
        // gives way as soon as health is no longer 0.
        count = 1;
        offset = 0;
    }
    if (face_priority < 10 && god)
    {
        face_priority = 9;
        face_type = ST_GODFACE;
        count = 1;
        offset = 0;
    }

    // In god mode the god face holds priority 9, yet the weapon copies must
    // still follow new weapons, or the grin would show when god mode ends.
    bool chosen = false;
    if ((face_priority < 9 || god) && player->bonus_count != 0)
    {
        bool changed = false;
        for (int i = 0; i < 9; ++i)
        {
            // All nine entries are compared without stopping at the first change, so several
            // weapons gained together cause one grin, not one after another.
            if (face_old_weapons[i] != player->weapon_owned[i])
            {
                changed = true;
                face_old_weapons[i] = player->weapon_owned[i];
            }
        }
        if (changed && !god)
        {
            face_priority = 8;
            face_type = 6;
            count = ST_EVILGRINCOUNT;
            chosen = true;
        }
    }

    if (!chosen && face_priority < 8 && player->damage_count != 0 && player->attacker != nullptr &&
        player->attacker != player->mo && player->mo != nullptr)
    {
        face_priority = 7;
        count = ST_TURNCOUNT;
        if (face_old_health - health > ST_MUCHPAIN)
        {
            face_type = 5;
            // Raised to 8 to hold the face for its full count. At 7 the next tic would come in
            // here again with face_old_health already equal to health, and a turned face would
            // replace it.
            face_priority = 8;
        }
        else
        {
            const uint32_t a = R_AngleBetweenPoints(player->mo->x, player->mo->y, player->attacker->x,
                                                    player->attacker->y);
            const uint32_t m = player->mo->angle;
            uint32_t d;
            bool right;
            if (a > m)
            {
                // Angles grow counterclockwise, so an attacker more than half a turn ahead is on
                // the right: facing 0 with the attacker at 270 degrees gives d = 270, right.
                d = a - m;
                right = d > ANG180;
            }
            else
            {
                d = m - a;
                right = d <= ANG180;
            }
            // The difference is folded before the 45-degree test, so that an
            // attacker just right of a facing near angle 0 (where the raw
            // difference wraps) still counts as straight ahead.
            const uint32_t folded = d > ANG180 ? 0u - d : d;
            // Face 7 looks straight ahead, 3 is for the right and 4 for the left; mirrored levels
            // swap the two.
            if (folded < ANG45)
                face_type = 7;
            else
                face_type = (right != (system_variables.gp_flip_levels != 0)) ? 3 : 4;
        }
        chosen = true;
    }

    if (!chosen && face_priority < 7 && player->damage_count != 0)
    {
        count = ST_TURNCOUNT;
        if (face_old_health - health > ST_MUCHPAIN)
        {
            face_type = 5;
            // Priority 7 blocks this branch next tic, so the face holds, but damage from an
            // attacker can still replace it.
            face_priority = 7;
        }
        else
        {
            face_type = 7;
            face_priority = 6;
        }
        chosen = true;
    }

    if (!chosen && face_priority < 6)
    {
        if (player->attack_down)
        {
            if (face_fire_delay == -1)
            {
                face_fire_delay = ST_RAMPAGEDELAY;
            }
            else if (--face_fire_delay == 0 && !god)
            {
                face_type = 7;
                face_priority = 5;
                count = 1;
                // Back to 1, so that the next tic of held fire reaches 0 again and renews this
                // one-tic face until the attack is released.
                face_fire_delay = 1;
            }
        }
        else
        {
            face_fire_delay = -1;
        }
    }

    // The last face has run out: priority falls to 0, which lets every event in again, and one of
    // the three plain faces shows for 17 tics.
    if (count == 0)
    {
        face_priority = 0;
        face_type = face_random % 3;
        count = ST_STRAIGHTFACECOUNT;
    }

    face_count = count - 1;
    // The offset is fresh each tic, so a face still being held follows a change of health at once.
    face_index = face_type + offset;
    face_old_health = health;
    // Drawn every tic whether used or not; a plain face uses the number drawn the tic before.
    face_random = M_NextRandom();
}

static void CopyStatistics(const Player *player)
{
    if (player->mo != nullptr)
    {
        hud_stats.x = player->mo->x >> 16;
        hud_stats.y = player->mo->y >> 16;
        // 11930464 is one degree of a 32-bit angle (2^32 / 360), so 0x40000000 gives 90.
        hud_stats.angle = int32_t(player->mo->angle / 11930464u);
    }
    hud_stats.kills = level_totals.kill_count;
    hud_stats.total_kills = level_totals.kills;
    hud_stats.items = player->item_count;
    hud_stats.total_items = level_totals.items;
    hud_stats.secrets = player->secret_count;
    hud_stats.total_secrets = level_totals.secrets;
    if (deathmatch_mode != 0)
    {
        for (int i = 0; i < 4; ++i)
        {
            if (!player_in_game[i])
                continue;
            int32_t total = 0;
            // A player's frags against himself count as minus: 3 and 1 on others with 2 on himself
            // make 2.
            for (int j = 0; j < 4; ++j)
                total += j == i ? -players[i].frags[j] : players[i].frags[j];
            hud_stats.frags[i] = total;
        }
    }
}

static int32_t Min(int32_t a, int32_t b)
{
    return a < b ? a : b;
}

int32_t ST_ChooseTint(const Player *player)
{
    const int32_t damage = player->damage_count;
    const int32_t bonus = player->bonus_count;
    const int32_t strength = player->powers[PW_STRENGTH];
    const int32_t suit = player->powers[PW_IRONFEET];
    // Steady above 128 tics left, then bit 3 makes the tint blink, 8 tics on and 8 off.
    const bool radiation = suit > 128 || (suit & 8) != 0;
    const int32_t mode = system_variables.a11y_pal_flash;
    int32_t palette;

    if (!system_variables.vis_smooth_palette)
    {
        int32_t c = damage;
        if (strength != 0)
        {
            // Fades from 12 to 0 as strength climbs to 768; beyond that it is negative and the
            // damage count wins.
            const int32_t fade = 12 - (strength >> 6);
            c = c > fade ? c : fade;
        }
        if (c != 0)
        {
            // Rounds up, so any count above 0 gives at least step 1: a count of 12 gives 2, which
            // is palette 3 at full strength.
            const int32_t p = (c + 7) >> 3;
            palette = mode == 1 ? Min(p, 4) : mode == 2 ? Min(p, 2) : mode == 3 ? 0 : Min(p, 7) + STARTREDPALS;
        }
        else if (bonus != 0)
        {
            const int32_t p = STARTBONUSPALS - 1 + Min((bonus + 7) >> 3, 4);
            palette = mode == 1 ? Min(p, 10) : mode == 2 ? Min(p, 9) : mode == 3 ? 0 : p;
        }
        else
        {
            palette = radiation ? RADIATIONPAL : 0;
        }
    }
    else
    {
        static const int32_t red_caps[4] = {226, 113, 56, 0};
        static const int32_t bonus_caps[4] = {127, 64, 32, 0};
        // A mode outside 0..3 takes the full strength.
        const int32_t m = mode >= 0 && mode <= 3 ? mode : 0;
        int32_t r = damage;
        smooth_red_active = false;
        if (strength != 0)
        {
            // The strength tint steps from 24 down to 13, one per 64 tics, then from strength 768
            // falls one per tic from 12 to 0 at 780. A worn suit cuts off this last part.
            const int32_t k = strength >> 6;
            int32_t v;
            if (k < 12 || k > 23)
                v = 24 - k;
            else
                v = suit != 0 ? 0 : 780 - strength;
            if (m == 1)
                v >>= 1;
            else if (m == 2)
                v >>= 2;
            r = r > v ? r : v;
        }
        if (r != 0)
        {
            palette = STARTREDPALS;
            smooth_red_active = true;
            // The smooth tint keeps one palette number and varies the strength instead: r = 24
            // gives 96, and anything from 57 up meets the full cap of 226.
            smooth_red_intensity = Min(4 * r, red_caps[m]);
        }
        else if (bonus != 0)
        {
            palette = STARTBONUSPALS;
            smooth_bonus_intensity = Min(6 * bonus, bonus_caps[m]);
        }
        else
        {
            palette = radiation ? RADIATIONPAL : 0;
        }
        SmoothPaneAlpha[0] = smooth_red_intensity;
        SmoothPaneAlpha[1] = smooth_bonus_intensity;
    }

    if (game_version == version_krumb && palette >= 1 && palette <= 8)
        palette = RADIATIONPAL;
    return palette;
}

static void Tint(const Player *player)
{
    const int32_t palette = ST_ChooseTint(player);
    // After ST_Start last_palette is -1, which no choice equals, so the first tint is applied even
    // when it is 0.
    bool apply = palette != last_palette;
    if (system_variables.vis_smooth_palette)
    {
        // A changing strength must reach the overlay every tic.
        apply = apply || smooth_red_active || player->bonus_count != 0;
    }
    if (apply)
    {
        last_palette = palette;
        I_ApplyPalette(palette);
    }
}

void ST_TickStatusBar()
{
    Player *player = status_bar_player;
    ChooseFace(player);
    CopyStatistics(player);
    for (int32_t &timer : player->key_blink_tics)
        if (timer != 0)
            --timer;
    if (!spectating)
        Tint(player);
}

int32_t ST_CurrentPalette()
{
    return last_palette < 0 ? 0 : last_palette;
}

void ST_Start()
{
    Player *player = &players[console_player & 3];
    status_bar_player = player;
    face_type = 1;
    face_index = 1;
    last_palette = -1;
    // Starting weapons are recorded as already known, or the first bonus would bring the grin for
    // them.
    for (int i = 0; i < 9; ++i)
        face_old_weapons[i] = player->weapon_owned[i];
    // With -1 the first tic sees no loss of health, so a new start cannot show the heavy-pain
    // face.
    face_old_health = -1;
}
