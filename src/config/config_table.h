// The configuration table: every setting any program keeps in its
// configuration file is one row of one static table, the same in all four
// programs. Rows hold no values; each program binds the rows it uses to
// storage of its own, and only bound rows are read and written.
#pragma once
#include <cstdint>

enum ConfigVariableType : int32_t
{
    CONFIG_INT = 0,
    CONFIG_INT_HEX = 1,  // an integer written as "0x%x"
    CONFIG_STRING = 2,   // storage is a pointer to a NUL-terminated text
    CONFIG_FLOAT = 3,
    CONFIG_KEY = 4,      // a key code in memory, a scan code in the file
    CONFIG_HEADING = 5,  // a section heading, or a blank line when the name is empty
};

struct ConfigVariable
{
    const char *name;      // key in the file; heading text for a heading row
    void *location;        // bound storage, nullptr until bound
    int32_t type;          // a ConfigVariableType
    int32_t untranslated;  // key rows: the scan code last read, 0 when none
    int32_t translated;    // key rows: the key code that scan code gave
    int32_t bound;         // nonzero once the row has storage in this program
    // Number rows: the values a player can give it (through its menu row or
    // as its readers take it); a value read from the file outside them is
    // held to the nearer end. Rows with no bound span every value.
    double min_value;
    double max_value;
};

struct ConfigCollection
{
    ConfigVariable *rows;
    int32_t count;
    char *file_name;  // nullptr until the start-up names the file
};

constexpr int32_t CONFIG_ROW_COUNT = 634;

extern ConfigCollection config_collection;

// The first row whose name equals `name` exactly; a name no row has is fatal.
ConfigVariable *M_GetConfigVariable(const char *name);
// Records `location` as the row's storage; binding again keeps the last one.
// The storage must be of the row's type (int32_t, float, or const char *).
void M_BindConfigVariable(const char *name, void *location);
