// The system variables with this program's defaults, and their binder.
#include "config/system_variables.h"

#include "config/config_table.h"
#include "config/config_variant.h"

// One row list is expanded several times under different macros: as initialisers for the constant
// defaults and the live copy, then as bind calls. Both copies therefore stay in step with the
// struct's fields.
#define INT(name, value, programs) value,
#define FLOAT(name, value, programs) value,
#define STRING(name, value, programs) value,
const SystemVariables system_variable_defaults = {
#include "config/system_variable_rows.inc"
};
SystemVariables system_variables = {
#include "config/system_variable_rows.inc"
};
#undef INT
#undef FLOAT
#undef STRING

void M_BindSystemVariables()
{
// A row is bound only if its mask has this program's bit; the launcher's mask is 0, so it binds
// none.
#define BIND(name, programs)                                   \
    if (((programs) & CONFIG_THIS_PROGRAM) != 0)               \
        M_BindConfigVariable(#name, &system_variables.name);
#define INT(name, value, programs) BIND(name, programs)
#define FLOAT(name, value, programs) BIND(name, programs)
#define STRING(name, value, programs) BIND(name, programs)
#include "config/system_variable_rows.inc"
#undef INT
#undef FLOAT
#undef STRING
#undef BIND
}

// Changes only values in memory. A row with mask 6 is reset for program 4 (6 & 4 = 4) but left
// alone for program 1.
void M_ResetSystemVariables(int32_t program)
{
#define RESET_ROW(name, programs)                                  \
    if (((programs) & program) != 0)                               \
        system_variables.name = system_variable_defaults.name;
#include "config/reset_rows.inc"
#undef RESET_ROW
}
