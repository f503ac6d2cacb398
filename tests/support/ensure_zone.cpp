// The zone, set up once for the process. Apart from the test-framework helpers
// of fresh_process.cpp, so that fuzz targets and benchmarks can use it
// without linking the test framework.
#include "support/fresh_process.h"

#include "core/zone.h"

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
