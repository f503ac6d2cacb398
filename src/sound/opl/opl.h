// The OPL driver layer: the chip's programming model (register writes on I/O
// ports, a status port with two timers, chip detection) and timed callbacks
// in microseconds of audio time, over pluggable drivers.
#pragma once
#include <cstdint>

enum
{
    OPL_REGISTER_PORT = 0,
    OPL_DATA_PORT = 1,
    OPL_REGISTER_PORT_OPL3 = 2,
};

enum
{
    OPL_CHIP_NONE = 0,
    OPL_CHIP_OPL2 = 1,
    OPL_CHIP_OPL3 = 2,
};

using OplCallback = void (*)(void *data);

struct OplDriver
{
    const char *name;
    bool (*Init)(unsigned port_base);
    void (*Shutdown)();
    unsigned (*PortRead)(int port);
    void (*PortWrite)(int port, unsigned value);
    void (*SetCallback)(uint64_t delay_us, OplCallback callback, void *data);
    void (*ClearCallbacks)();
    void (*Lock)();
    void (*Unlock)();
    void (*SetPaused)(int paused);
    void (*AdjustCallbacks)(float factor);
};

// The drivers tried in order, ending with none. Tests point this at a
// recording driver.
extern const OplDriver *const *opl_driver_list;
extern const OplDriver *const opl_default_drivers[];
// The driver in use; none until OPL_Init succeeds.
extern const OplDriver *opl_driver;
// Set while a driver is being detected: the reads between register writes
// go to the register port then.
extern int opl_init_stage;

// The sample rate handed to the driver (22050 until set).
void OPL_SetSampleRate(unsigned rate);
unsigned OPL_SampleRate();

// Finds a working driver (the one named by OPL_DRIVER, or the first of the
// list that works): OPL_CHIP_NONE, OPL_CHIP_OPL2 or OPL_CHIP_OPL3.
int OPL_Init(unsigned port_base);
void OPL_Shutdown();
// Register 0x000-0x1FF (bit 8 selects the second bank).
void OPL_SetRegister(int reg, int value);
int OPL_ProbeChip();
