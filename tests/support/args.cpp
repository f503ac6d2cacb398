#include "support/args.h"

#include <cstdlib>
#include <cstring>

#include "core/arguments.h"

namespace fixture {

void SetArgs(const std::vector<std::string> &args)
{
    // The vector owns its strings; the one replaced here came from an earlier
    // SetArgs or the program entry.
    for (int i = 0; i < argument_vector.count; ++i)
        free(argument_vector.values[i]);
    free(argument_vector.values);
    char **values = static_cast<char **>(calloc(args.size() + 1, sizeof(char *)));
    for (size_t i = 0; i < args.size(); ++i)
        values[i] = strdup(args[i].c_str());
    argument_vector.count = int(args.size());
    argument_vector.values = values;
}

std::vector<std::string> GetArgs()
{
    std::vector<std::string> out;
    for (int i = 0; i < argument_vector.count; ++i)
        out.push_back(argument_vector.values[i] ? argument_vector.values[i] : "(null)");
    return out;
}

}  // namespace fixture
