// The platform's start-up calls main; everything else lives in program_entry.cpp.
#include "core/program_entry.h"

int main(int argc, char **argv)
{
    return M_ProgramEntry(argc, argv);
}
