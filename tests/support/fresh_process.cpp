/*
 * Reports the failures InFreshProcess intercepted in the child on standard error; a nonzero count
 * becomes exit code 1 there.
 */
#include "support/fresh_process.h"


namespace fixture {

int PrintFailures(const ::testing::TestPartResultArray &results)
{
    int failed = 0;
    for (int i = 0; i < results.size(); ++i)
    {
        const ::testing::TestPartResult &r = results.GetTestPartResult(i);
        if (!r.failed())
            continue;
        ++failed;
        fprintf(stderr, "%s:%d: Failure\n%s\n", r.file_name() ? r.file_name() : "?",
                r.line_number(), r.message());
    }
    // The caller then leaves through _exit, which flushes no stdio buffers.
    fflush(stderr);
    return failed;
}

}  // namespace fixture
