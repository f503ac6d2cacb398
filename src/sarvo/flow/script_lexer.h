// The one lexer every text script of the game is read through (level,
// sound and sequence information, surface animations): one open script at a
// time, split into plain or quoted tokens with ";" comments and line counts.
#pragma once
#include <cstdint>

// The last token read: at most 63 characters and a terminating zero.
constexpr int kScriptTokenSize = 64;
extern char sc_String[kScriptTokenSize];
// The value of the last number read.
extern int32_t sc_Number;
// The line the read position is on, 1 after opening.
extern int32_t sc_Line;

// File mode: with "-scripts", scripts named by lump are read from the text
// file prefix + name + ".txt" instead. Set once by the game's option parsing;
// a null prefix turns it off again.
void SC_SetFileMode(const char *prefix);
int32_t SC_FileMode();

// Opens the script called `name`: the lump of that name, or in file mode its
// text file. Closes any open script first.
void SC_OpenLump(const char *name);
// Type 1 opens the lump `name` whatever the file mode; type 2 reads the file
// at path `name`.
constexpr int kScriptFromLump = 1;
constexpr int kScriptFromFile = 2;
void SC_OpenByType(const char *name, int type);
void SC_Close();

// 1 with the next token in sc_String, 0 at the end of the script.
int SC_GetString();
// The next token, or the script error "Missing string.".
void SC_MustGetString();
// The next token as an integer constant (decimal, 0x hexadecimal or 0
// octal, with an optional sign) in sc_Number; "Missing integer." when none
// follows, the bad-constant error when any character is left over.
void SC_MustGetNumber();
// The next read returns the current token again.
void SC_UnGet();
// Whether the current token is `text`, compared without regard to case.
int SC_Compare(const char *text);
// The index of the current token in a null-ended list of words compared
// without regard to case, or -1.
int SC_MatchString(const char *const *list);
// The script error: names the script and the line; "Bad syntax." for null.
[[noreturn]] void SC_ScriptError(const char *message);

// The script's name as the errors give it.
const char *SC_ScriptName();
