// Reading and writing the configuration file, and the folder it lives in.
//
// The file is one "name value" line for every bound variable, in table order,
// with "# heading" lines between the sections. Values start in column 31.
// Numbers are read and written the same way whatever the user's locale.
#include "config/config_file.h"

#include <cerrno>
#include <cstdarg>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <locale.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "core/arguments.h"
#include "config/controls.h"
#include "core/file_helpers.h"
#include "core/string_helpers.h"
#include "core/system.h"

char *config_folder = nullptr;
// Read by the autoload-folder code; bound to "autoload_path" by the start-up.
const char *autoload_path = "";

// Every text M_SetConfigValue has copied; none is ever freed, and the list
// itself is never destroyed, so they stay reachable until the very end.
static std::vector<char *> *read_texts = new std::vector<char *>();

// The longest name plus its space fills these columns; values start after them.
static constexpr size_t NAME_COLUMNS = 30;
// Bounds of one item as the reader takes it: longer text spills into the next item.
static constexpr size_t MAX_NAME = 79;
static constexpr size_t MAX_VALUE = 99;

// The "C" locale, for number conversions that must not follow the user's.
static locale_t CLocale()
{
    static locale_t c_locale = newlocale(LC_ALL_MASK, "C", (locale_t)0);
    return c_locale;
}

// ---------------------------------------------------------------------------
// The configuration folder
// ---------------------------------------------------------------------------

// Creates every missing folder of the path; failures show later, when the
// file cannot be written.
static void MakeFolders(const std::string &path)
{
    for (size_t i = 1; i <= path.size(); ++i)
    {
        if (i == path.size() || path[i] == '/')
            M_MakeDirectory(path.substr(0, i).c_str());
    }
}

char *M_DefaultConfigFolder()
{
    if (program_folder != nullptr && access(program_folder, W_OK) == 0)
        return M_StringDuplicate(program_folder);

    // An installed program's folder cannot be written: the settings go to the
    // user's data folder instead.
    std::string folder;
    const char *data_home = M_getenv("XDG_DATA_HOME");
    const char *home = M_getenv("HOME");
    if (data_home != nullptr && data_home[0] == '/')
        folder = std::string(data_home) + "/merid/";
    else if (home != nullptr && home[0] != '\0')
        folder = std::string(home) + "/.local/share/merid/";
    else
        folder = "/tmp/merid/";
    MakeFolders(folder);
    return M_StringDuplicate(folder.c_str());
}

void M_SetConfigFolder(const char *folder)
{
    free(config_folder);
    config_folder = M_StringDuplicate(folder);
    MakeFolders(folder);
}

// ---------------------------------------------------------------------------
// Values from text
// ---------------------------------------------------------------------------

int32_t M_ParseIntValue(const char *text)
{
    if (text[0] == '0' && text[1] == 'x')
    {
        // The writer's own form of hex rows: the low 32 bits, so every value
        // written as "0x%x" reads back as itself.
        unsigned long long value = strtoull(text + 2, nullptr, 16);
        return (int32_t)(uint32_t)value;
    }

    // Decimal, "0X" hex or octal after a leading 0, with a sign. A number
    // beyond 32 bits saturates rather than wrapping into another value.
    long long value = strtoll(text, nullptr, 0);
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return (int32_t)value;
}

// Both "0.65" and "0,65" read as 0.65: the first character after the leading
// digits, whatever it is, is taken as the decimal point.
static float ParseFloatValue(const char *text)
{
    char *copy = M_StringDuplicate(text);
    char *p = copy;
    if (*p == '+' || *p == '-')
        ++p;
    while (*p >= '0' && *p <= '9')
        ++p;
    if (*p != '\0')
        *p = '.';
    float value = (float)strtod_l(copy, nullptr, CLocale());
    free(copy);
    return value;
}

static int32_t KeyFromScanCode(int32_t n)
{
    if (n < 0)
        return 0;
    if (n < 128)
        return ScanCodeToKey[n];
    // Numbers above the table are taken as key codes themselves, so keys
    // that have no scan code survive a round trip.
    if (n <= 255)
        return n;
    return 0;
}

void M_SetConfigValue(ConfigVariable *row, const char *text)
{
    if (row->location == nullptr)
        return;

    switch (row->type)
    {
    case CONFIG_INT:
    case CONFIG_INT_HEX:
        *static_cast<int32_t *>(row->location) = M_ParseIntValue(text);
        break;

    case CONFIG_STRING:
    {
        // The old text is not released: it may be the constant default, or a
        // copy someone still holds. Copies made here are kept on a list so
        // they stay reachable for the whole run instead of becoming leaks.
        char *copy = M_StringDuplicate(text);
        read_texts->push_back(copy);
        *static_cast<const char **>(row->location) = copy;
        break;
    }

    case CONFIG_FLOAT:
        *static_cast<float *>(row->location) = ParseFloatValue(text);
        break;

    case CONFIG_KEY:
    {
        int32_t n = M_ParseIntValue(text);
        int32_t key = KeyFromScanCode(n);
        row->untranslated = n;
        row->translated = key;
        *static_cast<int32_t *>(row->location) = key;
        break;
    }

    default:
        break;
    }
}

void M_SetConfigVariableText(const char *name, const char *text)
{
    ConfigVariable *row = M_GetConfigVariable(name);
    if (row->bound && row->type != CONFIG_HEADING)
        M_SetConfigValue(row, text);
}

const char *M_GetConfigString(const char *name)
{
    ConfigVariable *row = M_GetConfigVariable(name);
    if (!row->bound || row->type != CONFIG_STRING || row->location == nullptr)
        return nullptr;
    const char *text = *static_cast<const char **>(row->location);
    if (text == nullptr || text[0] == '\0')
        return nullptr;
    return text;
}

// ---------------------------------------------------------------------------
// Reading
// ---------------------------------------------------------------------------

static bool IsBlank(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Trailing control characters go (the CR of a CR LF line end among them).
// Bytes of UTF-8 sequences stay, so a text is never cut inside a character.
static bool IsTrailingJunk(unsigned char c)
{
    return c < 0x20 || c == 0x7f;
}

// A value outside the row's range is held to the nearer end, with a
// warning, before any module reads it: the modules take their settings as
// the menus leave them. A float that is not a number takes the low end.
static void HoldToRange(const ConfigVariable *row)
{
    if (row->min_value == INT32_MIN && row->max_value == INT32_MAX)
        return;
    if (row->type == CONFIG_INT)
    {
        int32_t *value = static_cast<int32_t *>(row->location);
        const int32_t low = int32_t(row->min_value), high = int32_t(row->max_value);
        if (*value >= low && *value <= high)
            return;
        const int32_t held = *value < low ? low : high;
        fprintf(stderr, "M_LoadConfigFile: %s %d is outside %d..%d; %d is used\n", row->name, *value, low, high,
                held);
        *value = held;
    }
    else if (row->type == CONFIG_FLOAT)
    {
        float *value = static_cast<float *>(row->location);
        if (*value >= row->min_value && *value <= row->max_value)
            return;
        const float held = float(*value > row->max_value ? row->max_value : row->min_value);
        char given[64], low[32], high[32], used[32];
        locale_t previous = uselocale(CLocale());
        snprintf(given, sizeof(given), "%g", double(*value));
        snprintf(low, sizeof(low), "%g", row->min_value);
        snprintf(high, sizeof(high), "%g", row->max_value);
        snprintf(used, sizeof(used), "%g", double(held));
        uselocale(previous);
        fprintf(stderr, "M_LoadConfigFile: %s %s is outside %s..%s; %s is used\n", row->name, given, low, high, used);
        *value = held;
    }
}

static ConfigVariable *FindBoundRow(const char *name)
{
    for (int32_t i = 0; i < config_collection.count; ++i)
    {
        ConfigVariable *row = &config_collection.rows[i];
        if (strcmp(row->name, name) == 0)
            return (row->bound && row->type != CONFIG_HEADING) ? row : nullptr;
    }
    return nullptr;
}

// Items are a name of up to 79 non-blank characters, blanks and line ends,
// then a value of up to 99 characters up to the end of its line. Whatever a
// bound cuts off starts the next item. The file is read as a stream, so its
// size does not matter.
static void ReadConfigStream(FILE *f)
{
    for (;;)
    {
        int c = getc(f);
        while (c != EOF && IsBlank((unsigned char)c))
            c = getc(f);
        if (c == EOF)
            return;

        std::string name;
        while (c != EOF && !IsBlank((unsigned char)c) && name.size() < MAX_NAME)
        {
            name += (char)c;
            c = getc(f);
        }
        while (c != EOF && IsBlank((unsigned char)c))
            c = getc(f);
        if (c == EOF)
            return;  // a name without a value

        std::string value;
        while (c != EOF && c != '\n' && value.size() < MAX_VALUE)
        {
            value += (char)c;
            c = getc(f);
        }
        if (c != EOF)
            ungetc(c, f);

        ConfigVariable *row = FindBoundRow(name.c_str());
        if (row == nullptr)
            continue;

        while (!value.empty() && IsTrailingJunk((unsigned char)value.back()))
            value.pop_back();
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);

        // A NUL byte in the file ends the text there, as it would any C string.
        M_SetConfigValue(row, value.c_str());
        if (row->location != nullptr)
            HoldToRange(row);
    }
}

void M_LoadConfigFile()
{
    if (config_collection.file_name == nullptr)
        return;
    // Anything but a regular file reads as no file (a FIFO would block).
    FILE *f = M_OpenRegularFile(config_collection.file_name);
    if (f == nullptr)
        return;
    ReadConfigStream(f);
    fclose(f);
}

// ---------------------------------------------------------------------------
// Writing
// ---------------------------------------------------------------------------

static int32_t ScanCodeOfKey(const ConfigVariable *row, int32_t key)
{
    // Both shift keys give 182; the file always holds the right one.
    if (key == 182)
        return 54;
    // A scan code read from the file is kept while the key is unchanged, so
    // one of two scan codes that share a key code survives.
    if (row->untranslated != 0 && key == row->translated)
        return row->untranslated;
    for (int32_t i = 0; i < 128; ++i)
    {
        if (ScanCodeToKey[i] == key)
            return i;
    }
    return key;
}

static void AppendFormat(std::string &out, const char *format, ...) __attribute__((format(printf, 2, 3)));

static void AppendFormat(std::string &out, const char *format, ...)
{
    char buf[64];
    va_list args;
    va_start(args, format);
    // Only numbers pass through here: they are formatted in the "C" locale.
    locale_t previous = uselocale(CLocale());
    vsnprintf(buf, sizeof(buf), format, args);
    uselocale(previous);
    va_end(args);
    out += buf;
}

static void AppendRow(std::string &out, const ConfigVariable *row)
{
    if (row->type == CONFIG_HEADING)
    {
        if (row->name[0] != '\0')
        {
            out += "# ";
            out += row->name;
        }
        out += '\n';
        return;
    }
    if (!row->bound || row->location == nullptr)
        return;

    out += row->name;
    out += ' ';
    size_t used = strlen(row->name) + 1;
    for (; used < NAME_COLUMNS; ++used)
        out += ' ';

    switch (row->type)
    {
    case CONFIG_INT:
        AppendFormat(out, "%i", *static_cast<const int32_t *>(row->location));
        break;
    case CONFIG_INT_HEX:
        AppendFormat(out, "0x%x", (unsigned)*static_cast<const int32_t *>(row->location));
        break;
    case CONFIG_STRING:
    {
        // A variable that holds no text yet is written as an empty one.
        const char *text = *static_cast<const char *const *>(row->location);
        out += '"';
        if (text != nullptr)
            out += text;
        out += '"';
        break;
    }
    case CONFIG_FLOAT:
        AppendFormat(out, "%f", (double)*static_cast<const float *>(row->location));
        break;
    case CONFIG_KEY:
        AppendFormat(out, "%i", ScanCodeOfKey(row, *static_cast<const int32_t *>(row->location)));
        break;
    default:
        break;
    }
    out += '\n';
}

// True when the existing file plainly holds something else: a configuration
// file is text, and a mistyped "-config" may name the game data itself.
static bool HoldsOtherData(const char *path)
{
    FILE *f = M_OpenRegularFile(path);
    if (f == nullptr)
        return false;
    char buf[65536];
    bool other = false;
    bool first = true;
    size_t got;
    while (!other && (got = fread(buf, 1, sizeof(buf), f)) > 0)
    {
        if (first && got >= 4 && (memcmp(buf, "IWAD", 4) == 0 || memcmp(buf, "PWAD", 4) == 0))
            other = true;
        other = other || memchr(buf, '\0', got) != nullptr;
        first = false;
    }
    fclose(f);
    return other;
}

static bool WriteAll(int fd, const std::string &text)
{
    size_t done = 0;
    while (done < text.size())
    {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
        {
            if (n == 0)
                errno = EIO;
            return false;
        }
        done += size_t(n);
    }
    return true;
}

static void SaveFailed(const char *path, int error)
{
    fprintf(stderr, "M_SaveConfigFile: Failed to save %s: %s\n", path, strerror(error));
}

// A device or FIFO named as the file (or a symlink that names nothing yet) is
// written where it is: there is nothing a rename could safely replace. A FIFO
// with no reader fails at once rather than waiting for one.
static void SaveInPlace(const char *path, const std::string &text)
{
    int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0)
    {
        SaveFailed(path, errno);
        return;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    bool ok = WriteAll(fd, text);
    int error = errno;
    if (close(fd) != 0 && ok)
    {
        ok = false;
        error = errno;
    }
    if (!ok)
        SaveFailed(path, error);
}

// A regular file (or none yet) gets the new text in a file beside it that is
// renamed over it, so a crash, a full disk or a folder that cannot be written
// leaves the old file whole.
static void SaveByRename(const char *target, const std::string &text, const struct stat *existing)
{
    std::string temp_path = std::string(target) + ".tmp";
    int fd = open(temp_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EEXIST)
    {
        // Left by a run that stopped while saving; anything else in the
        // way is not ours to remove.
        struct stat st;
        if (lstat(temp_path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && unlink(temp_path.c_str()) == 0)
            fd = open(temp_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        else
            errno = EEXIST;
    }
    if (fd < 0)
    {
        SaveFailed(target, errno);
        return;
    }
    if (existing != nullptr)
        fchmod(fd, existing->st_mode & 07777);
    bool ok = WriteAll(fd, text);
    int error = errno;
    if (ok && fsync(fd) != 0)
    {
        ok = false;
        error = errno;
    }
    if (close(fd) != 0 && ok)
    {
        ok = false;
        error = errno;
    }
    if (ok && rename(temp_path.c_str(), target) != 0)
    {
        ok = false;
        error = errno;
    }
    if (!ok)
    {
        unlink(temp_path.c_str());
        SaveFailed(target, error);
    }
}

void M_SaveConfigFile()
{
    const char *path = config_collection.file_name;
    if (path == nullptr)
        return;

    std::string text;
    for (int32_t i = 0; i < config_collection.count; ++i)
        AppendRow(text, &config_collection.rows[i]);

    char *checked = ConvertMultiByteToWide(path);
    if (checked == nullptr)
        return;
    struct stat link_st;
    struct stat st;
    bool is_link = lstat(checked, &link_st) == 0 && S_ISLNK(link_st.st_mode);
    bool exists = stat(checked, &st) == 0;

    if (exists && S_ISREG(st.st_mode))
    {
        if (HoldsOtherData(checked))
        {
            fprintf(stderr,
                    "M_SaveConfigFile: %s is not a configuration file; it is left as it is and the "
                    "settings are not saved\n",
                    path);
        }
        else if (is_link)
        {
            // The link stays; the file it names gets the new text.
            char *target = realpath(checked, nullptr);
            if (target != nullptr)
                SaveByRename(target, text, &st);
            else
                SaveInPlace(checked, text);
            free(target);
        }
        else
        {
            SaveByRename(checked, text, &st);
        }
    }
    else if (!exists && !is_link && errno == ENOENT)
    {
        SaveByRename(checked, text, nullptr);
    }
    else
    {
        SaveInPlace(checked, text);
    }
    free(checked);
}
