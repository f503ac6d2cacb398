// The response file the launcher writes for the game program, and the start
// of the game with it. The file lives in the temporary folder only while the
// game runs; every path out of the start deletes it.
#include "launcher/response_file.h"

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/arguments.h"
#include "display/textui/screen.h"
#include "core/file_helpers.h"
#include "launcher/launcher_game.h"
#include "launcher/launcher_services.h"
#include "launcher/start_game_window.h"
#include "launcher/txt_layout.h"
#include "platform/process.h"
#include "core/string_helpers.h"
#include "core/system.h"

// ---------------------------------------------------------------------------
// Creating and writing
// ---------------------------------------------------------------------------

static const char *TemporaryFolder()
{
    for (const char *name : {"TEMP", "TMPDIR"})
    {
        const char *value = M_getenv(name);
        if (value != nullptr && value[0] != '\0')
            return value;
    }
    return "/tmp";
}

// Opens `path` as a new file of our own: never an existing file, never
// through a symlink planted under that name, readable by nobody else.
static int CreateOwnFile(const std::string &path)
{
    return open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
}

// The file cannot be made: said in a message box over the window the
// player pressed "Start" or "Connect" in, which stays with every setting,
// so that another temporary folder can be given and the game started.
static ResponseFile *OpenFailed(const std::string &folder, int error)
{
    fprintf(stderr, "Error opening response file in %s: %s\n", folder.c_str(), strerror(error));
    TXT_MessageBox("Cannot start the game", "Error opening response file\nin the temporary folder\n%s:\n%s",
                   folder.c_str(), strerror(error));
    return nullptr;
}

ResponseFile *NG_OpenResponseFile()
{
    std::string folder = TemporaryFolder();
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    if (folder != "/")
        folder += "/";

    // The usual name first; when it is taken (another launcher's game runs,
    // or something else lies there) a name with six random letters, as
    // mkstemp makes them.
    std::string path = folder + "tesselat.rsp";
    int fd = CreateOwnFile(path);
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; fd < 0 && errno == EEXIST && attempt < 100; ++attempt)
    {
        uint8_t random[6];
        if (getrandom(random, sizeof(random), 0) != ssize_t(sizeof(random)))
            return OpenFailed(folder, errno);
        std::string name = "tesselat-";
        for (uint8_t r : random)
            name += letters[r % (sizeof(letters) - 1)];
        path = folder + name + ".rsp";
        fd = CreateOwnFile(path);
    }
    if (fd < 0)
        return OpenFailed(folder, errno);
    FILE *stream = fdopen(fd, "w");
    if (stream == nullptr)
    {
        const int error = errno;
        close(fd);
        unlink(path.c_str());
        return OpenFailed(folder, error);
    }
    auto *file = static_cast<ResponseFile *>(malloc(sizeof(ResponseFile)));
    if (file == nullptr)
        I_Error("NG_OpenResponseFile: out of memory");
    file->path = M_StringDuplicate(path.c_str());
    file->stream = stream;
    return file;
}

void NG_WriteOption(ResponseFile *file, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    vfprintf(file->stream, format, args);
    va_end(args);
    fputc('\n', file->stream);
}

// ---------------------------------------------------------------------------
// Arguments as the game's reader reads them
// ---------------------------------------------------------------------------

// The white space of the game's response-file reader, which ends an
// argument outside double quotes.
static bool IsReaderSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

char *NG_ResponseFileWord(const char *text, int prefer_quotes)
{
    bool space = false, quote = false, newline = false;
    for (const char *p = text; *p != '\0'; ++p)
    {
        space = space || IsReaderSpace(*p);
        quote = quote || *p == '"';
        newline = newline || *p == '\n';
    }
    // Between double quotes the reader takes everything up to the next
    // double quote, but stops at a newline; outside them it stops at white
    // space, and a double quote in front opens a quoted argument.
    const bool quotable = !quote && !newline;
    const bool plain = text[0] != '\0' && !space && text[0] != '"';
    if (quotable && (prefer_quotes || !plain))
        return M_StringJoin("\"", text, "\"", nullptr);
    if (plain)
        return M_StringDuplicate(text);
    return nullptr;
}

static bool Passable(const char *text, int prefer_quotes)
{
    char *word = NG_ResponseFileWord(text, prefer_quotes);
    free(word);
    return word != nullptr;
}

const char *NG_UnpassableArgument()
{
    for (int i = 1; i < argument_vector.count; ++i)
    {
        if (!Passable(argument_vector.values[i], 0))
            return argument_vector.values[i];
    }
    for (const char *wad : ng_extra_wads)
    {
        if (wad != nullptr && wad[0] != '\0' && !Passable(wad, 1))
            return wad;
    }
    return nullptr;
}

void NG_WriteOwnArguments(ResponseFile *file)
{
    for (int i = 1; i < argument_vector.count; ++i)
    {
        // An empty argument is written as two double quotes, which the
        // reader gives back as an empty argument (an empty line would be
        // skipped). Unpassable arguments were refused before the file was
        // opened.
        char *word = NG_ResponseFileWord(argument_vector.values[i], 0);
        if (word != nullptr)
            NG_WriteOption(file, "%s", word);
        free(word);
    }
}

// ---------------------------------------------------------------------------
// Running the game
// ---------------------------------------------------------------------------

int NG_RunProgram(const char *program_file, const char *argument)
{
    // The game programs lie beside the launcher.
    char *path = M_StringJoin(program_folder != nullptr ? program_folder : "", program_file, nullptr);
    char *argv[] = {path, const_cast<char *>(argument), nullptr};
    const int code = I_RunProgramAndWait(path, argv);
    free(path);
    return code;
}

static void DeleteResponseFile(ResponseFile *file)
{
    // A failed deletion is ignored: nothing else can be done about it.
    unlink(file->path);
    free(file->path);
    free(file);
}

int NG_RunGame(ResponseFile *file)
{
    // A file that could not be written whole would start the game with
    // options missing: it is not started then.
    const bool written = !ferror(file->stream);
    const bool closed = fclose(file->stream) == 0;
    file->stream = nullptr;
    if (!written || !closed)
    {
        fprintf(stderr, "Error writing response file\n");
        DeleteResponseFile(file);
        exit(-1);
    }
    char *argument = M_StringJoin("@", file->path, nullptr);
    const int code = NG_RunProgram(ng_program_file, argument);
    free(argument);
    DeleteResponseFile(file);
    return code;
}

// Gives up the start: the file goes, and the message box stands over the
// windows, which keep their settings.
static void StartRefused(ResponseFile *file)
{
    fclose(file->stream);
    DeleteResponseFile(file);
}

void NG_StartGame(ResponseFile *file)
{
    const char *unpassable = NG_UnpassableArgument();
    if (unpassable != nullptr)
    {
        StartRefused(file);
        TXT_MessageBox("Cannot start the game",
                       "This argument cannot be passed to the game\nin a response file:\n\n%s", unpassable);
        return;
    }
    char *missing = NG_MissingMergeFile();
    if (missing != nullptr)
    {
        StartRefused(file);
        TXT_MessageBox("Cannot start the game", "This file to merge is not found:\n\n%s", missing);
        free(missing);
        return;
    }
    // Written and flushed while the windows are still there: a full disk or
    // a lost folder is told in them rather than ending the launcher.
    NG_WriteOwnArguments(file);
    if (fflush(file->stream) != 0 || ferror(file->stream))
    {
        const int error = errno;
        StartRefused(file);
        TXT_MessageBox("Cannot start the game", "Error writing response file:\n%s", strerror(error));
        return;
    }
    M_SaveLauncherConfig();
    TXT_Shutdown();
    NG_RunGame(file);
    // Whatever the game's exit code, the launcher's work is done.
    I_Quit();
}
