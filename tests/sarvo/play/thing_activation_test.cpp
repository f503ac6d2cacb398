// Activating and deactivating by thing ID what is not a creature: flames,
// torches, the fire bull and the cauldron lit (with their lighting sound)
// and put out, the statue and the pedestal given what they hold, the bell
// rung, and the things the change does not reach.
#include <gtest/gtest.h>

#include "config/system_variables.h"
#include "sarvo/flow/sound_layer.h"
#include "sarvo/play/sound_table.h"
#include "sarvo/play/thing_specials.h"
#include "sarvo/play/thing_types.h"
#include "sarvo/play/world_hazards.h"
#include "combat_fixture.h"

namespace {

constexpr int32_t kTid = 9;
constexpr int32_t kPot = 170;  // a pot breaks but is never switched

int32_t StateOf(const MapObject *mo)
{
    return int32_t(mo->state - states);
}

// Sounds are started into the channels with no sound module, so that a
// test can see which thing started which sound at what volume.
struct HeardSounds
{
    HeardSounds() : saved(system_variables), saved_volume(sound_volume), saved_muted(sound_muted)
    {
        system_variables.snd_channels = 8;
        sound_volume = 15;
        sound_muted = 0;
        S_StopAllChannels();
    }
    ~HeardSounds()
    {
        S_StopAllChannels();
        system_variables = saved;
        sound_volume = saved_volume;
        sound_muted = saved_muted;
    }
    // How many channels hold the sound from origin at full volume.
    static int Count(const MapObject *origin, int32_t sound)
    {
        int n = 0;
        for (const SoundChannel &channel : Channel)
            n += channel.origin == origin && channel.sound == sound && channel.volume == 127;
        return n;
    }
    SystemVariables saved;
    int32_t saved_volume, saved_muted;
};

MapObject *Tagged(int32_t type)
{
    MapObject *mo = combat::Spawn(type, 160, 64);
    mo->tid = kTid;
    P_InsertMobjIntoTIDList(mo, kTid);
    return mo;
}

struct ActivationCase
{
    const char *name;
    int32_t type;
    int32_t spawn_state;
    int32_t on_state;      // after activation
    bool ignites;          // the lighting sound comes with it
    int32_t off_state;     // after deactivation; the spawn state when it has no effect
    bool off_succeeds;
};

class SarvoThingActivation : public testing::TestWithParam<ActivationCase>
{
};

// Each row put out first (no sound), then lit.
TEST_P(SarvoThingActivation, EntersItsStateWithItsSound)
{
    const ActivationCase &c = GetParam();
    combat::LoadRooms();
    HeardSounds heard;
    MapObject *mo = Tagged(c.type);
    ASSERT_EQ(StateOf(mo), c.spawn_state);
    EXPECT_EQ(EV_ThingDeactivate(kTid), c.off_succeeds);
    EXPECT_EQ(StateOf(mo), c.off_state);
    EXPECT_EQ(HeardSounds::Count(mo, sfx_Ignite), 0) << "putting out is silent";
    EXPECT_TRUE(EV_ThingActivate(kTid));
    EXPECT_EQ(StateOf(mo), c.on_state);
    EXPECT_EQ(HeardSounds::Count(mo, sfx_Ignite), c.ignites ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SarvoThingActivation,
    testing::Values(ActivationCase{"SmallFlame", MT_FLAME_SMALL, 61, 60, true, 57, true},
                    ActivationCase{"LargeFlame", MT_FLAME_LARGE, 73, 72, true, 67, true},
                    ActivationCase{"WingedStatue", MT_WINGED_STATUE, 406, 407, false, 406, false},
                    ActivationCase{"GemPedestal", MT_GEM_PEDESTAL, 408, 409, false, 408, false},
                    ActivationCase{"TwinedTorch", MT_TWINED_TORCH, 764, 764, true, 772, true},
                    ActivationCase{"TwinedTorchUnlit", MT_TWINED_TORCH_UNLIT, 772, 764, true, 772, true},
                    ActivationCase{"WallTorch", MT_WALL_TORCH, 780, 780, true, 788, true},
                    ActivationCase{"WallTorchUnlit", MT_WALL_TORCH_UNLIT, 788, 780, true, 788, true},
                    ActivationCase{"FireBull", MT_FIRE_BULL, 819, 819, true, 816, true},
                    ActivationCase{"FireBullUnlit", MT_FIRE_BULL_UNLIT, 816, 819, true, 816, true},
                    ActivationCase{"Cauldron", MT_CAULDRON, 921, 921, true, 928, true},
                    ActivationCase{"CauldronUnlit", MT_CAULDRON_UNLIT, 928, 921, true, 928, true},
                    ActivationCase{"BatSpawner", MT_BAT_SPAWNER, 2838, 2838, false, 2841, true}),
    [](const testing::TestParamInfo<ActivationCase> &info) { return info.param.name; });

// Put out, a flame is hidden where it stands; lit, it shows and flickers
// through its frames.
TEST(SarvoThingActivationFlames, HideWhenPutOutAndFlickerWhenLit)
{
    combat::LoadRooms();
    MapObject *flame = Tagged(MT_FLAME_LARGE);
    EXPECT_EQ(flame->flags2 & MF2_NODRAW, 0u);
    EV_ThingDeactivate(kTid);
    EXPECT_NE(flame->flags2 & MF2_NODRAW, 0u);
    EXPECT_EQ(flame->tics, -1) << "it stands still put out";
    EV_ThingActivate(kTid);
    EXPECT_EQ(flame->flags2 & MF2_NODRAW, 0u);
    const int32_t want[] = {73, 74, 75, 76, 77, 78, 73};
    for (int32_t state : want)
    {
        P_SetMobjState(flame, flame->state->next_state);
        EXPECT_EQ(StateOf(flame), state);
    }
}

// The bell takes 10 damage with no inflictor while it still has health (its
// 5 go, so it swings into its death frames); a rung bell, or putting it out,
// does nothing and does not count.
TEST(SarvoThingActivationBell, RingsOnlyWithHealthLeft)
{
    combat::LoadRooms();
    MapObject *bell = Tagged(MT_BELL);
    ASSERT_EQ(bell->health, 5);
    EXPECT_FALSE(EV_ThingDeactivate(kTid));
    EXPECT_EQ(bell->health, 5);
    EXPECT_TRUE(EV_ThingActivate(kTid));
    EXPECT_EQ(bell->health, -5);
    EXPECT_EQ(StateOf(bell), 3503);
    EXPECT_FALSE(EV_ThingActivate(kTid));
    EXPECT_EQ(bell->health, -5);
    EXPECT_EQ(StateOf(bell), 3503);
}

// A thing that is neither a creature nor in the table is left alone and
// does not count either way.
TEST(SarvoThingActivationOthers, AreLeftAloneWithoutSuccess)
{
    combat::LoadRooms();
    MapObject *pot = Tagged(kPot);
    const int32_t before = StateOf(pot);
    EXPECT_FALSE(EV_ThingActivate(kTid));
    EXPECT_FALSE(EV_ThingDeactivate(kTid));
    EXPECT_EQ(StateOf(pot), before);
    EXPECT_EQ(pot->health, 15);
}

}  // namespace
