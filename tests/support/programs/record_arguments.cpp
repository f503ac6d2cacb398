// A stand-in game program for the launcher's tests: it reads its command
// line with the game programs' own response-file expansion and writes what
// it was started with into the file named by MERID_RECORD_ARGUMENTS:
//   raw N TEXT   each argument as started (N bytes of TEXT)
//   file PATH    for an "@" argument: MODE (octal), LINK (1 for a symlink)
//                and the file's text in the file named by the record plus ".rsp"
//   fds N        the open file descriptors beyond the standard three
//   arg N TEXT   each argument after the expansion
// It ends with the exit code in MERID_RECORD_EXIT (0 without it).
#include <dirent.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "core/arguments.h"
#include "core/program_entry.h"

static void Add(std::string &out, const char *kind, const std::string &text)
{
    out += std::string(kind) + " " + std::to_string(text.size()) + " " + text + "\n";
}

static int ExtraDescriptors()
{
    int n = 0;
    DIR *dir = opendir("/proc/self/fd");
    if (dir == nullptr)
        return -1;
    while (dirent *e = readdir(dir))
    {
        const int fd = atoi(e->d_name);
        if (e->d_name[0] != '.' && fd > 2 && fd != dirfd(dir))
            ++n;
    }
    closedir(dir);
    return n;
}

int main(int argc, char **argv)
{
    const char *record = getenv("MERID_RECORD_ARGUMENTS");
    std::string out;
    for (int i = 0; i < argc; ++i)
        Add(out, "raw", argv[i]);
    out += "fds " + std::to_string(ExtraDescriptors()) + "\n";
    for (int i = 1; i < argc; ++i)
    {
        if (argv[i][0] != '@')
            continue;
        struct stat st, lst;
        const bool there = stat(argv[i] + 1, &st) == 0;
        const bool link = lstat(argv[i] + 1, &lst) == 0 && S_ISLNK(lst.st_mode);
        char mode[16];
        snprintf(mode, sizeof(mode), "%o", there ? unsigned(st.st_mode & 07777) : 0u);
        out += std::string("file ") + mode + " " + (link ? "1" : "0") + "\n";
        std::ifstream in(argv[i] + 1, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        if (record != nullptr)
            std::ofstream(std::string(record) + ".rsp", std::ios::binary) << text.str();
    }

    argument_vector.count = argc;
    argument_vector.values = static_cast<char **>(calloc(size_t(argc) + 1, sizeof(char *)));
    for (int i = 0; i < argc; ++i)
        argument_vector.values[i] = strdup(argv[i]);
    M_ExpandResponseFiles();
    for (int i = 1; i < argument_vector.count; ++i)
        Add(out, "arg", argument_vector.values[i]);

    if (record != nullptr)
        std::ofstream(record, std::ios::binary) << out;
    const char *code = getenv("MERID_RECORD_EXIT");
    return code != nullptr ? atoi(code) : 0;
}
