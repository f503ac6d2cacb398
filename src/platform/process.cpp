// Starting another program and waiting for it.
#include "platform/process.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <initializer_list>

// Spawns a program with clean signal settings and no inherited descriptors above 2, then blocks
// until it ends. Meanwhile SIGTERM and SIGHUP are noted by a handler and forwarded from the wait
// loop, and SIGINT is ignored here. The previous handlers are put back before returning.
extern char **environ;

// The signal the wait was told to pass on, 0 when none is pending.
static volatile sig_atomic_t signal_to_pass = 0;

static void NoteSignal(int signal_number)
{
    signal_to_pass = signal_number;
}

int I_RunProgramAndWait(const char *path, char *const argv[])
{
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    // No descriptor of ours (the display connection, sockets, the response
    // file) reaches the program.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    sigset_t defaults, empty;
    sigemptyset(&defaults);
    for (int s : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGCHLD})
        sigaddset(&defaults, s);
    sigemptyset(&empty);
    // Ignored signals stay ignored across an exec, so without this the program would inherit the
    // SIGINT setting made below.
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setsigmask(&attributes, &empty);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    struct sigaction pass = {}, old_int = {}, old_term = {}, old_hup = {};
    // SA_RESTART is left unset, so a noted signal makes waitpid fail with EINTR and the loop gets
    // to forward it.
    pass.sa_handler = NoteSignal;
    sigemptyset(&pass.sa_mask);
    signal_to_pass = 0;
    sigaction(SIGTERM, &pass, &old_term);
    sigaction(SIGHUP, &pass, &old_hup);
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGINT, &ignore, &old_int);

    pid_t pid = -1;
    const int started = posix_spawn(&pid, path, &actions, &attributes, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);

    int result = -1;
    if (started == 0)
    {
        int status = 0;
        for (;;)
        {
            const pid_t done = waitpid(pid, &status, 0);
            if (done == pid)
            {
                // An exit code of 3 returns 3; death by a signal returns -1, the same as a failed
                // start.
                result = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
                break;
            }
            // EINTR only means a signal came in; other errors end the wait with -1.
            if (done < 0 && errno != EINTR)
                break;
            const int s = signal_to_pass;
            signal_to_pass = 0;
            if (s != 0)
                kill(pid, s);
        }
    }

    sigaction(SIGTERM, &old_term, nullptr);
    sigaction(SIGHUP, &old_hup, nullptr);
    sigaction(SIGINT, &old_int, nullptr);
    return result;
}
