// The response file that hands the chosen options to the game program, and
// the start of the game with it. Both the start-game and the join-game
// windows end here: they open a file, write their options and call
// NG_StartGame.
#pragma once
#include <cstdio>

struct ResponseFile
{
    char *path;    // owned
    FILE *stream;  // open for writing until the game is run
};

// Creates a file of the launcher's own in the temporary folder (TEMP, else
// TMPDIR, else /tmp): made exclusively, mode 0600, never through a symlink.
// On failure says why on standard error and in a message box, and returns
// null: the caller's window stays.
ResponseFile *NG_OpenResponseFile();
void NG_WriteOption(ResponseFile *file, const char *format, ...) __attribute__((format(printf, 2, 3)));
// The launcher's own arguments, one a line, each written so that the game's
// response-file reader gives it back as one argument.
void NG_WriteOwnArguments(ResponseFile *file);

// The line that the game's response-file reader reads back as exactly the
// one argument `text` (quoted only when it must be, or always when
// `prefer_quotes`); null when no line can (a double quote together with
// white space, a newline, or a leading double quote).
char *NG_ResponseFileWord(const char *text, int prefer_quotes);
// The first argument the launcher passes on (its own arguments, the extra
// data files) that no response-file line can carry whole, or null.
const char *NG_UnpassableArgument();

// Closes the file, runs the current game's program with "@" and the file's
// path, waits for it, deletes the file and frees the record; returns the
// game's exit code (-1 when it could not be started).
int NG_RunGame(ResponseFile *file);
// Starts the program file from the launcher's folder with the one argument
// and waits for it to end; its exit code, or -1.
int NG_RunProgram(const char *program_file, const char *argument);

// The game start of both windows, once their options are written: appends
// the launcher's own arguments, closes the text screen, runs the game and
// ends the launcher with exit code 0 when the game has ended. It returns
// only when the game cannot be started as chosen (an argument that cannot
// be passed on, NG_UnpassableArgument; a file to merge that is not there,
// NG_MissingMergeFile; a file that cannot be written): the file is then
// deleted and a message box says why, the windows stay.
void NG_StartGame(ResponseFile *file);
