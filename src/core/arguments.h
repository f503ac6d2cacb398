// The program's own copy of its command line, and the option look-ups every
// part of the system uses.
#pragma once
#include <cstddef>
#include <cstdint>

struct ArgumentVector
{
    int32_t count;
    char **values;  // count owned UTF-8 strings; entry 0 is the program path
};

extern ArgumentVector argument_vector;

// The running program's folder with a trailing "/" (set by the entry).
extern char *program_folder;
// 1 when files dropped on the program were turned into options.
extern int32_t loose_files_given;

// Index of the first argument from 1 that equals name (ignoring ASCII case),
// looking only where at least `extra` arguments follow; 0 when absent.
int M_CheckParmArgs(const char *name, int extra);
int M_CheckParm(const char *name);
int M_OptionPresent(const char *name);

// Replaces the argument at `position` with the arguments read from the file.
void M_LoadResponseFile(int position, const char *path);

enum ResponseSplit
{
    response_ok,
    response_unclosed_quotes,
    response_too_many,
};

// Splits a response file's text into at most `room` new strings stored in
// out[]; on an error nothing is kept.
ResponseSplit M_SplitResponseText(const char *text, size_t size, char **out, int room, int *count);

// Installs a new vector (the caller owns what it replaces); used by the start-up
// launcher window when it rebuilds the command line.
void M_SetArguments(int count, char **values);
