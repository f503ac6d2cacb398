// Driver choice, register writes through the ports and chip detection by
// the chip's timers.
#include "sound/opl/opl.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "sound/opl/opl_sdl.h"

// Picks an OPL driver, turns register writes into port writes on it, and detects a chip by running
// its timer and reading the status port. OPL_Init walks opl_driver_list, or looks up the one
// driver that OPL_DRIVER names, and keeps a driver only when two probes in a row find a chip. The
// probe uses the ordinary register path, so opl_driver is set before it runs and cleared again if
// it fails. While no driver is set, port reads give 0 and writes are dropped.
const OplDriver *const opl_default_drivers[] = {&opl_sdl_driver, nullptr};
const OplDriver *const *opl_driver_list = opl_default_drivers;
const OplDriver *opl_driver = nullptr;
int opl_init_stage = 1;

static unsigned opl_sample_rate = 22050;

// The longest the probe waits (wall time) for its 1 ms of audio time: an
// audio thread that never runs means no chip, never a hang.
static const uint32_t kProbeWaitLimitMs = 1000;

void OPL_SetSampleRate(unsigned rate)
{
    // Only stored here; a driver that is already running is not told.
    opl_sample_rate = rate;
}

unsigned OPL_SampleRate()
{
    return opl_sample_rate;
}

static unsigned ReadPort(int port)
{
    return opl_driver ? opl_driver->PortRead(port) : 0;
}

static void WritePort(int port, unsigned value)
{
    if (opl_driver)
        opl_driver->PortWrite(port, value);
}

void OPL_SetRegister(int reg, int value)
{
    if (!opl_driver)
        return;
    // Bit 8 picks the port: 0x0A0 is selected through the first register port and 0x1A0 through
    // the OPL3 one. The value goes to the same data port for both banks.
    WritePort((reg & 0x100) ? OPL_REGISTER_PORT_OPL3 : OPL_REGISTER_PORT, static_cast<unsigned>(reg));
    // The chip's read-back delays after the register number and the value.
    for (int i = 0; i < 6; i++)
        ReadPort(opl_init_stage ? OPL_REGISTER_PORT : OPL_DATA_PORT);
    // The number has to go out before the value, because the data port writes to the register
    // selected last.
    WritePort(OPL_DATA_PORT, static_cast<unsigned>(value));
    for (int i = 0; i < 24; i++)
        ReadPort(OPL_REGISTER_PORT);
}

// ---------------------------------------------------------------------------
// Detection
// ---------------------------------------------------------------------------

struct DelayWait
{
    SDL_mutex *mutex;
    SDL_cond *cond;
    // Read and written only with `mutex` held once the callback has been handed over.
    bool done;
};

static void OPL_DelayCallback(void *data)
{
    DelayWait *wait = static_cast<DelayWait *>(data);
    SDL_LockMutex(wait->mutex);
    // Setting the flag and signalling under the mutex means the waiter can't miss the wake-up
    // between its test and its sleep.
    wait->done = true;
    SDL_CondSignal(wait->cond);
    SDL_UnlockMutex(wait->mutex);
}

// Waits for `us` of driver time; false when the wall-time limit ran out.
static bool WaitDriverTime(uint64_t us)
{
    DelayWait wait{SDL_CreateMutex(), SDL_CreateCond(), false};
    if (!wait.mutex || !wait.cond)
    {
        // One of the two may have been created; SDL accepts null for the other.
        SDL_DestroyCond(wait.cond);
        SDL_DestroyMutex(wait.mutex);
        return false;
    }
    // The callback may fire before the loop below starts, which does no harm: `done` remembers it
    // and the loop is skipped.
    opl_driver->SetCallback(us, OPL_DelayCallback, &wait);
    const uint64_t deadline = SDL_GetTicks64() + kProbeWaitLimitMs;
    SDL_LockMutex(wait.mutex);
    // A condition variable can wake without a signal, so the flag decides, not the wake-up.
    while (!wait.done)
    {
        uint64_t now = SDL_GetTicks64();
        // Leaving here also keeps the unsigned difference `deadline - now` from wrapping round.
        if (now >= deadline)
            break;
        SDL_CondWaitTimeout(wait.cond, wait.mutex, static_cast<uint32_t>(deadline - now));
    }
    bool done = wait.done;
    SDL_UnlockMutex(wait.mutex);
    if (!done)
    {
        // The callback must not run later on a wait that is gone: drop it,
        // then let a callback already under way finish.
        opl_driver->ClearCallbacks();
        opl_driver->Lock();
        opl_driver->Unlock();
    }
    SDL_DestroyCond(wait.cond);
    SDL_DestroyMutex(wait.mutex);
    return done;
}

int OPL_ProbeChip()
{
    // 0x60 masks both timers and 0x80 clears their flags, so a chip at rest shows zeros in the top
    // three status bits.
    OPL_SetRegister(0x04, 0x60);
    OPL_SetRegister(0x04, 0x80);
    unsigned s1 = ReadPort(OPL_REGISTER_PORT);
    // Timer 1 counts up from 0xFF and so overflows after a single 80 microsecond tick, well inside
    // the 1000 waited for. 0x21 then starts it with timer 2 masked.
    OPL_SetRegister(0x02, 0xFF);
    OPL_SetRegister(0x04, 0x21);
    for (int i = 0; i < 200; i++)
        ReadPort(OPL_REGISTER_PORT);
    bool waited = WaitDriverTime(1000);
    unsigned s2 = ReadPort(OPL_REGISTER_PORT);
    OPL_SetRegister(0x04, 0x60);
    OPL_SetRegister(0x04, 0x80);
    // 0xC0 is the interrupt flag plus timer 1's flag, with timer 2's clear. A status of 0xC6
    // passes too, as the low bits are masked off.
    if (!waited || (s1 & 0xE0) != 0 || (s2 & 0xE0) != 0xC0)
        return OPL_CHIP_NONE;
    // The flags were reset just above, so only the low bits can differ: an OPL3 reads 0 there, an
    // OPL2 gives 0x06.
    unsigned status = ReadPort(OPL_REGISTER_PORT);
    ReadPort(OPL_REGISTER_PORT_OPL3);
    return status == 0 ? OPL_CHIP_OPL3 : OPL_CHIP_OPL2;
}

// ---------------------------------------------------------------------------
// Driver choice
// ---------------------------------------------------------------------------

static int TryDriver(const OplDriver *driver, unsigned port_base)
{
    if (!driver->Init(port_base))
        return OPL_CHIP_NONE;
    // The probes below reach the hardware through opl_driver, so it must be set first.
    opl_driver = driver;
    opl_init_stage = 1;
    int first = OPL_ProbeChip();
    int second = OPL_ProbeChip();
    // Both probes have to find a chip; the type returned is the second one's.
    if (first == OPL_CHIP_NONE || second == OPL_CHIP_NONE)
    {
        printf("OPL_Init: No OPL detected using '%s' driver.\n", driver->name);
        driver->Shutdown();
        opl_driver = nullptr;
        return OPL_CHIP_NONE;
    }
    opl_init_stage = 0;
    printf("OPL_Init: Using driver '%s'.\n", driver->name);
    return second;
}

int OPL_Init(unsigned port_base)
{
    const char *name = getenv("OPL_DRIVER");
    if (name)
    {
        for (const OplDriver *const *d = opl_driver_list; *d; d++)
        {
            // A driver asked for by name is the only one tried: if it fails or is unknown, the
            // others are not used instead.
            if (strcmp((*d)->name, name) != 0)
                continue;
            int chip = TryDriver(*d, port_base);
            if (chip == OPL_CHIP_NONE)
                printf("OPL_Init: Failed to initialize driver: '%s'.\n", name);
            return chip;
        }
        printf("OPL_Init: unknown driver: '%s'.\n", name);
        return OPL_CHIP_NONE;
    }
    for (const OplDriver *const *d = opl_driver_list; *d; d++)
    {
        int chip = TryDriver(*d, port_base);
        if (chip != OPL_CHIP_NONE)
            return chip;
    }
    printf("OPL_Init: Failed to find a working driver.\n");
    return OPL_CHIP_NONE;
}

void OPL_Shutdown()
{
    if (opl_driver)
    {
        opl_driver->Shutdown();
        // Clearing the pointer makes a second shutdown do nothing and later register writes be
        // ignored.
        opl_driver = nullptr;
    }
}
