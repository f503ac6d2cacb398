// Starting another program and waiting for it: posix_spawn with an argument
// vector (never a shell), so every argument reaches the program as it is.
#pragma once

// Starts the program at `path` with the argument vector (argv[0] first,
// null-terminated) and waits for it to end. The program inherits no file
// descriptor beyond the standard three and starts with the default signal
// handling. While it runs, a SIGTERM or SIGHUP to this process is passed on
// to it and the wait goes on, and SIGINT (which the terminal sends to both)
// is left to it, so that the caller's clean-up after the wait still runs.
// Returns the program's exit code; -1 when it could not be started or did
// not end by exiting.
int I_RunProgramAndWait(const char *path, char *const argv[]);
