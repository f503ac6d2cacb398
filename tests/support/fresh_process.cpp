#include "support/fresh_process.h"

#include "zone.h"

namespace fixture {

void EnsureZone()
{
    static bool done = false;
    if (!done)
    {
        Z_Init();
        done = true;
    }
}

}  // namespace fixture
