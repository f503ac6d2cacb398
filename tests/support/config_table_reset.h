// Puts the configuration table back as the program starts it: no row bound
// but the headings, no file named. Tests bind what they need afterwards.
#pragma once

#include "config/config_table.h"

namespace fixture {

inline void ResetConfigTable()
{
    for (int32_t i = 0; i < config_collection.count; ++i)
    {
        ConfigVariable &row = config_collection.rows[i];
        row.untranslated = 0;
        row.translated = 0;
        if (row.type != CONFIG_HEADING)
        {
            row.location = nullptr;
            row.bound = 0;
        }
    }
    config_collection.file_name = nullptr;
}

}  // namespace fixture
