// Readable names for the cases of a parameterised test: the case's own
// description as one CamelCase word (test names allow only letters, digits
// and underscores), with its index in front so that names stay unique.
#pragma once
#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace fixture {

inline std::string CaseName(size_t index, const char *what)
{
    std::string name = "C" + std::to_string(index) + "_";
    bool upper = true;
    for (const char *c = what; c != nullptr && *c != '\0'; ++c)
    {
        const unsigned char ch = static_cast<unsigned char>(*c);
        if (!isalnum(ch))
        {
            upper = true;
            continue;
        }
        name += upper ? char(toupper(ch)) : char(ch);
        upper = false;
    }
    return name;
}

// For testing::ValuesIn of records with a `what` field.
struct CaseNameFromWhat
{
    template <class Param>
    std::string operator()(const testing::TestParamInfo<Param> &info) const
    {
        return CaseName(info.index, info.param.what);
    }
};

}  // namespace fixture
