// The first game's command-line game options and the demo-name rule. Values
// land in the start-up state of karn/game_main.h.
#include "karn/flow/game_options.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "core/arguments.h"
#include "game_data/game_data_search.h"
#include "karn/flow/game_main.h"
#include "patch/patch_loader.h"
#include "patch/patch_strings.h"
#include "display/game_hooks.h"
#include "karn/flow/tic_command_builder.h"
#include "net/tic_loop.h"
#include "core/string_helpers.h"
#include "config/system_variables.h"

// Turns command-line options into start-up values: the rules of play, the speed scale, and the
// skill, map, time limit and load slot to begin with. Where several options write the same value,
// the order of the tests here decides, not the order on the command line. The speed step
// multiplies the tic builder's tables in place, so a second call would scale them again.
const char *const dedicated_server_refused_options[] = {
    "-deh",      "-iwad",      "-cdrom",   "-gameversion", "-nomonsters", "-respawn", "-fast",
    "-altdeath", "-deathmatch", "-turbo",  "-merge",       "-af",         "-as",      "-aa",
    "-file",     "-wart",      "-skill",   "-episode",     "-timer",      "-avg",     "-warp",
    "-loadgame", "-longtics",  "-extratics", "-dup",       "-shorttics",  nullptr,
};
// 26 options plus the closing null; adding or dropping an option means changing this count.
static_assert(sizeof(dedicated_server_refused_options) / sizeof(dedicated_server_refused_options[0]) == 27);

// Does no bounds check: the caller must know that an argument follows the option.
static const char *ArgumentAfter(int index)
{
    return argument_vector.values[index + 1];
}

void D_ReadFirstGameOptions()
{
    no_monsters_option = M_OptionPresent("-nomonsters");
    respawn_option = M_OptionPresent("-respawn");
    fast_option = M_OptionPresent("-fast");
    dev_mode = M_OptionPresent("-devparm");

    // "-dm3 -deathmatch" still gives 3, because the highest mode is tested last.
    deathmatch_mode = 0;
    if (M_OptionPresent("-deathmatch"))
        deathmatch_mode = 1;
    if (M_OptionPresent("-altdeath"))
        deathmatch_mode = 2;
    if (M_OptionPresent("-dm3"))
        deathmatch_mode = 3;

    if (dev_mode)
        DEH_Printf("Development mode ON.\n");

    coop_spawns = M_OptionPresent("-coop_spawns");
}

int32_t D_TurboScale()
{
    int p = M_CheckParm("-turbo");
    if (p == 0)
        return 0;
    // With three arguments and the option at index 2, nothing follows it, so the default of 200 is
    // returned.
    if (p >= argument_vector.count - 1)
        return 200;
    // A following option reads as 0 and so ends at the lower bound.
    int32_t scale = atoi(ArgumentAfter(p));
    if (scale < 10)
        scale = 10;
    if (scale > 400)
        scale = 400;
    return scale;
}

void D_ApplyTurbo()
{
    int32_t scale = D_TurboScale();
    if (scale == 0)
        return;
    DEH_Printf("turbo scale: %i%%\n", scale);
    for (int i = 0; i < 2; ++i)
    {
        // Multiplying before dividing keeps the precision: a speed of 25 at scale 150 gives 3750 /
        // 100 = 37.
        forward_move_speeds[i] = forward_move_speeds[i] * scale / 100;
        side_move_speeds[i] = side_move_speeds[i] * scale / 100;
        normal_side_move_speeds[i] = normal_side_move_speeds[i] * scale / 100;
    }
}

void D_ReadStartOptions()
{
    start_skill = system_variables.gp_default_skill;
    start_episode = 1;
    start_map = 1;
    auto_start = 0;

    // Digits are taken as character arithmetic; the new game clamps them.
    int p = M_CheckParmArgs("-skill", 1);
    if (p > 0)
    {
        // The stored skill counts from 0, so "-skill 4" gives 3.
        start_skill = ArgumentAfter(p)[0] - '1';
        auto_start = 1;
    }

    p = M_CheckParmArgs("-episode", 1);
    if (p > 0)
    {
        start_episode = ArgumentAfter(p)[0] - '0';
        start_map = 1;
        auto_start = 1;
    }

    time_limit = 0;
    p = M_CheckParmArgs("-timer", 1);
    if (p > 0)
        time_limit = atoi(ArgumentAfter(p));
    if (M_OptionPresent("-avg"))
        time_limit = 20;

    p = M_CheckParmArgs("-warp", 1);
    if (p > 0)
    {
        const char *value = ArgumentAfter(p);
        if (game_mode == mode_commercial)
        {
            start_map = atoi(value);
        }
        else
        {
            start_episode = value[0] - '0';
            // Both "-warp 2 5" and "-warp 25" give episode 2, map 5. A following argument that
            // starts with '-' is taken as the next option, not as a map.
            if (p + 2 < argument_vector.count && argument_vector.values[p + 2][0] != '-')
                start_map = argument_vector.values[p + 2][0] - '0';
            else
                start_map = value[0] != '\0' ? value[1] - '0' : -'0';
        }
        auto_start = 1;
        DemoWarpTarget = start_map;
    }

    // Tested after "-warp" so that the control test begins on the first map regardless.
    if (M_OptionPresent("-testcontrols"))
    {
        start_episode = 1;
        start_map = 1;
        auto_start = 1;
        test_controls = 1;
    }

    p = M_CheckParmArgs("-loadgame", 1);
    // Slot 0 is a possible answer, so -1 stands for no load.
    load_slot = p > 0 ? atoi(ArgumentAfter(p)) : -1;
}
