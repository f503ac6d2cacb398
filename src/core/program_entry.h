// The program entry: copies the command line, turns dropped files into
// options, expands response files and hands over to the program's main.
#pragma once

int M_ProgramEntry(int argc, char **argv);

// The steps of the entry, separately callable so they can be exercised alone.
void M_ConvertLooseFiles();
void M_ExpandResponseFiles();
// The folder of the running executable, with a trailing "/".
char *M_ExecutableFolder(const char *argv0);
