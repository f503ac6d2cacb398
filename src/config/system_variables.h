// Storage and binding of the system's variables: start-up launcher,
// screenshots, video and display options, post-processing, messages, a few
// sound and mouse settings, widgets, automap and gameplay features. Each
// program's build binds its own list of them.
#pragma once
#include <cstdint>

struct SystemVariables
{
#define INT(name, value, programs) int32_t name;
#define FLOAT(name, value, programs) float name;
#define STRING(name, value, programs) const char *name;
#include "config/system_variable_rows.inc"
#undef INT
#undef FLOAT
#undef STRING
};

// Holds the defaults until the configuration file is read; the modules that
// use a setting read it here.
extern SystemVariables system_variables;
// This program's defaults, the rows' values; what a reset of a setting
// returns it to.
extern const SystemVariables system_variable_defaults;

// The settings of RESET SETTINGS (config/reset_rows.inc) that the program
// (a CONFIG_FOR_ value) resets go back to their defaults, in the rows' order.
void M_ResetSystemVariables(int32_t program);

// Binds this program's list of system variables; the game's binder runs it last.
void M_BindSystemVariables();
