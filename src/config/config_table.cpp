// The one table of configuration rows and the binding of rows to storage.
// Heading and blank-line rows carry the bound mark from the start, so the
// writer treats every row alike: bound rows are written, the rest skipped.
#include "config/config_table.h"

#include <cstring>

#include "core/system.h"

#define ROW(name, type) {name, nullptr, type, 0, 0, (type) == CONFIG_HEADING, INT32_MIN, INT32_MAX},
#define RANGE(name, type, min, max) {name, nullptr, type, 0, 0, 0, min, max},

static ConfigVariable config_rows[] = {
#include "config/config_rows.inc"
};

#undef ROW
#undef RANGE

static_assert(sizeof(config_rows) / sizeof(config_rows[0]) == CONFIG_ROW_COUNT,
              "the configuration table has 634 rows in every program");

ConfigCollection config_collection = {config_rows, CONFIG_ROW_COUNT, nullptr};

ConfigVariable *M_GetConfigVariable(const char *name)
{
    for (int32_t i = 0; i < config_collection.count; ++i)
    {
        if (strcmp(config_collection.rows[i].name, name) == 0)
            return &config_collection.rows[i];
    }
    I_Error("Unknown configuration variable: '%s'", name);
}

void M_BindConfigVariable(const char *name, void *location)
{
    ConfigVariable *row = M_GetConfigVariable(name);
    // A heading keeps no storage: setting a value on it does nothing.
    if (row->type == CONFIG_HEADING)
        return;
    row->location = location;
    row->bound = 1;
}
