// The driver layer over the recording driver: driver choice and its
// messages, and the port sequence of a register write.
#include "sound/opl/opl.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/opl_recording_driver.h"

namespace {

// Each case starts with only the recorder set up and ends with the layer shut down, so no driver
// choice or OPL_DRIVER value leaks into the next one.
class OplLayer : public testing::Test
{
  protected:
    void SetUp() override { fixture::OplRecorderInstall(); }
    void TearDown() override
    {
        // Shut down while the recorder is still installed. The cases have already shut down
        // themselves, so this second call runs with no driver.
        OPL_Shutdown();
        fixture::OplRecorderRemove();
        unsetenv("OPL_DRIVER");
    }
};

TEST_F(OplLayer, DriverChoiceAndItsMessages)
{
    struct Case
    {
        const char *env;  // OPL_DRIVER, or none
        int chip;
        const char *printed;
    };
    const Case cases[] = {
        {nullptr, OPL_CHIP_OPL3, "OPL_Init: Using driver 'recording'.\n"},
        {"recording", OPL_CHIP_OPL3, "OPL_Init: Using driver 'recording'.\n"},
        {"SDL", OPL_CHIP_NONE, "OPL_Init: unknown driver: 'SDL'.\n"},
        {"", OPL_CHIP_NONE, "OPL_Init: unknown driver: ''.\n"},
    };
    for (const Case &c : cases)
    {
        if (c.env)
            setenv("OPL_DRIVER", c.env, 1);
        else
            unsetenv("OPL_DRIVER");
        testing::internal::CaptureStdout();
        EXPECT_EQ(OPL_Init(0x388), c.chip) << (c.env ? c.env : "(unset)");
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.printed);
        EXPECT_EQ(opl_driver != nullptr, c.chip != OPL_CHIP_NONE);
        EXPECT_EQ(opl_init_stage, c.chip != OPL_CHIP_NONE ? 0 : 1);
        OPL_Shutdown();
        // A successful start leaves the stage at 0 and the failing rows expect 1, so each row
        // begins from 1 and can't pass or fail on its predecessor's value.
        opl_init_stage = 1;
    }
}

TEST_F(OplLayer, RegisterWritesGoThroughThePorts)
{
    ASSERT_EQ(OPL_Init(0x388), OPL_CHIP_OPL3);
    // Detection: reset the timers, start timer 1 with 0xFF, reset again; twice.
    const std::vector<fixture::OplWrite> probe = {{0x04, 0x60}, {0x04, 0x80}, {0x02, 0xFF}, {0x04, 0x21},
                                                  {0x04, 0x60}, {0x04, 0x80}};
    std::vector<fixture::OplWrite> twice = probe;
    twice.insert(twice.end(), probe.begin(), probe.end());
    // Taking the writes also empties the record, so the next comparison sees just its own two.
    EXPECT_EQ(fixture::OplTakeWrites(), twice);

    // 0x1B3 lies in the second register bank; it must come back with its 0x100 bit, not as 0xB3.
    OPL_SetRegister(0x1B3, 0x31);
    OPL_SetRegister(0xA0, 0x44);
    EXPECT_EQ(fixture::OplTakeWrites(), (std::vector<fixture::OplWrite>{{0x1B3, 0x31}, {0xA0, 0x44}}));

    OPL_Shutdown();
    OPL_SetRegister(0xA0, 0x44);  // no driver: nothing
    EXPECT_EQ(opl_driver, nullptr);
}

}  // namespace
