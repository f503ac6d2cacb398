// The mage's fire bomb: dropped above the floor it falls and lies there,
// then bursts raised above the floor, no longer shadowed, hurting what is
// near.
#include <gtest/gtest.h>

#include "engine/play/thinker.h"
#include "sarvo/play/thing_types.h"
#include "combat_fixture.h"

namespace {

using combat::U;

constexpr int32_t kEttin = 350;

int32_t StateOf(const MapObject *mo)
{
    return int32_t(mo->state - states);
}

// Dropped 8 units up it lands within its 25-tic wait; the burst comes on
// the 25th tic, 32 units above the floor, and an ettin 80 units away (55
// beyond its radius) takes (128 - 55) x 128 / 128 + 1 = 74.
TEST(SarvoFireBomb, LandsThenBurstsRaised)
{
    combat::LoadRooms();
    MapObject *ettin = combat::Spawn(kEttin, 240, 64);
    MapObject *bomb = combat::Spawn(MT_FIREBOMB, 160, 64, 0);
    bomb->z = bomb->floor_z + 8 * U;
    ASSERT_EQ(StateOf(bomb), 3530);
    EXPECT_NE(bomb->flags & MF_SHADOW, 0u);
    for (int32_t tic = 1; tic < 25; ++tic)
    {
        P_MobjThinker(&bomb->thinker);
        ASSERT_EQ(StateOf(bomb), 3530) << "tic " << tic;
    }
    EXPECT_EQ(bomb->z, bomb->floor_z) << "it lies on the floor";
    EXPECT_EQ(ettin->health, 175);
    P_MobjThinker(&bomb->thinker);
    EXPECT_EQ(StateOf(bomb), 3531);
    EXPECT_EQ(bomb->z, bomb->floor_z + 32 * U);
    EXPECT_EQ(bomb->flags & MF_SHADOW, 0u);
    EXPECT_EQ(ettin->health, 175 - 74);
    for (int32_t tic = 0; tic < 16 && !P_ThinkerIsRemoved(&bomb->thinker); ++tic)
        P_MobjThinker(&bomb->thinker);
    EXPECT_TRUE(P_ThinkerIsRemoved(&bomb->thinker)) << "gone after its flames";
}

}  // namespace
