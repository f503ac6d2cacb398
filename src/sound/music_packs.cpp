// The music-pack module: substitution entries read from "*.cfg" files in the
// music folder and from the built-in table, matched against each song's
// digest, and the matching file played by the mixer.
#include "sound/music_packs.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <SDL_mixer.h>

#include "core/arguments.h"
#include "config/config_file.h"
#include "core/directory_glob.h"
#include "core/file_helpers.h"
#include "core/sha1.h"
#include "sound/music_mixer.h"
#include "sound/sound.h"
#include "core/string_helpers.h"
#include "core/system.h"
#include "w_wad/lump_directory.h"
#include "core/zone.h"

// Replaces songs by recorded music: init gathers pairs of digest prefix and file, registering a
// song hashes its data and walks the pairs in order, and the first match whose file is present is
// loaded through SDL_mixer. Configuration files are parsed line by line before the built-in rows
// are added, so a pack's entry goes ahead of a built-in one. The pairs sit in one growing array,
// while music_initialized gates registering and playing. Init has to succeed before a song can be
// registered, and songs are to be unregistered before shutdown clears that flag.
struct BuiltinSubstitution
{
    const char *hash_prefix;
    const char *filename;
};

static const BuiltinSubstitution known_music_filenames[] = {
#define ROW(prefix, name) {prefix, name},
#include "sound/music_pack_rows.inc"
#undef ROW
};

// Entries are read once per Init and kept after Shutdown; a second Init adds
// them again behind the first ones. The array doubles as it fills.
MusicSubstitution *subst_music = nullptr;
uint32_t subst_music_len = 0;
static uint32_t subst_music_alloced = 0;
static bool music_initialized = false;
static bool sdl_was_initialized = false;

// The order is the preference: with both song.flac and song.ogg present, "song.{ext}" becomes
// song.flac.
static const char *const pack_extensions[] = {".flac", ".ogg", ".mp3"};

// Keeps the `filename` pointer itself, so the caller must not free it, but copies `hash_prefix`,
// which may point into a line that is freed right after parsing.
static void AddSubstitution(const char *hash_prefix, char *filename)
{
    if (subst_music_len == subst_music_alloced)
    {
        // The capacity runs 0, 16, 32, 64 and so on. The array may move here, so a pointer to an
        // entry must not be held across an add.
        subst_music_alloced = subst_music_alloced == 0 ? 16 : subst_music_alloced * 2;
        subst_music = static_cast<MusicSubstitution *>(
            I_Realloc(subst_music, sizeof(MusicSubstitution) * subst_music_alloced));
    }
    subst_music[subst_music_len].hash_prefix = M_StringDuplicate(hash_prefix);
    subst_music[subst_music_len].filename = filename;
    ++subst_music_len;
}

// A plain name: absolute names are kept, others are taken in the music
// folder; "\" separators of names written for other systems become "/".
static char *ResolvePlainName(const char *music_folder, const char *name)
{
    char *converted = M_StringReplace(name, "\\", "/");
    if (converted[0] == '/')
        return converted;
    // No separator is put in between: a folder that isn't empty must already end in one, as
    // MusicFolder arranges.
    char *path = M_StringJoin(music_folder, converted, nullptr);
    free(converted);
    return path;
}

// ".{ext}" becomes the first extension whose file exists; none: no path.
static char *ResolveFilename(const char *music_folder, const char *name)
{
    // Without the placeholder the path comes back unchecked; whether the file exists is tested
    // later, when a song is registered.
    if (!M_StringEndsWith(name, ".{ext}"))
        return ResolvePlainName(music_folder, name);
    for (const char *ext : pack_extensions)
    {
        char *replaced = M_StringReplace(name, ".{ext}", ext);
        char *path = ResolvePlainName(music_folder, replaced);
        free(replaced);
        if (M_IsRegularFile(path))
            return path;
        free(path);
    }
    return nullptr;
}

// The line feed is missing because lines are split at it beforehand. The carriage return is
// included so that files with CR LF line ends lose it along with trailing blanks.
static bool IsWhiteSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// One line (without its line feed); nullptr when it is an entry or blank,
// else the error message.
static const char *ParseLine(char *line, const char *music_folder)
{
    // The first '#' anywhere starts a comment, so a file name can't contain that character.
    char *hash = strchr(line, '#');
    if (hash != nullptr)
        *hash = '\0';
    char *p = line;
    while (IsWhiteSpace(*p))
        ++p;
    if (*p == '\0')
        return nullptr;

    char *prefix = p;
    // Digits are lowered in place because the digest text they are later compared with is lower
    // case.
    while (*p != '\0' && !IsWhiteSpace(*p) && *p != '=')
    {
        if (!isxdigit(uint8_t(*p)))
            return "Invalid hash prefix";
        *p = char(tolower(uint8_t(*p)));
        ++p;
    }
    const size_t prefix_length = size_t(p - prefix);
    // 40 digits are a whole SHA-1 digest of 20 bytes. The length is 0 when the line starts with
    // '='.
    if (prefix_length < 1 || prefix_length > 40)
        return "Invalid hash prefix";
    // The terminator is written only after '=' has been checked: in "ab12=x" prefix_end points at
    // the '=' itself, and ending the prefix at once would wipe it out.
    char *prefix_end = p;
    while (IsWhiteSpace(*p))
        ++p;
    if (*p != '=')
        return "Expected '='";
    *prefix_end = '\0';
    ++p;
    while (IsWhiteSpace(*p))
        ++p;
    // Only the ends are trimmed, so a file name may hold blanks inside.
    char *end = p + strlen(p);
    while (end > p && IsWhiteSpace(end[-1]))
        *--end = '\0';
    if (*p == '\0')
        return "No filename specified for music substitution";

    // A ".{ext}" name with no existing file adds no entry and is not reported as an error.
    char *path = ResolveFilename(music_folder, p);
    if (path != nullptr)
        AddSubstitution(prefix, path);
    return nullptr;
}

void I_MP_ParseSubstituteConfig(const char *path, const char *text, const char *music_folder)
{
    int line_number = 1;
    const char *p = text;
    while (*p != '\0')
    {
        const char *newline = strchr(p, '\n');
        size_t length = newline != nullptr ? size_t(newline - p) : strlen(p);
        // ParseLine writes terminators into its line, so it gets a private copy and `text`, which
        // must end in a NUL, stays unchanged.
        char *line = static_cast<char *>(malloc(length + 1));
        memcpy(line, p, length);
        line[length] = '\0';
        const char *error = ParseLine(line, music_folder);
        if (error != nullptr)
            fprintf(stderr, "%s:%i: Error: %s\n", path, line_number, error);
        free(line);
        // The last line may lack a line feed; it has been parsed by now and nothing follows it.
        if (newline == nullptr)
            break;
        p = newline + 1;
        ++line_number;
    }
}

// The result is an owned string that is either empty, meaning the current directory, or ends in
// '/', so that names can be joined straight on to it.
static char *MusicFolder()
{
    if (music_pack_path != nullptr && music_pack_path[0] != '\0')
        return M_StringJoin(music_pack_path, "/", nullptr);
    // Nothing is put between config_folder and "music", so config_folder has to bring its own
    // separator.
    if (config_folder != nullptr && config_folder[0] != '\0')
        return M_StringJoin(config_folder, "music", "/", nullptr);
    return M_StringDuplicate("");
}

static void ReadSubstituteConfigs(const char *music_folder)
{
    // The glob needs a real folder name where the joins can do with an empty one, hence ".".
    // Sorting keeps the order of entries, and with it the choice between two matching ones, the
    // same from run to run.
    GlobState *glob = I_GlobOpen(music_folder[0] != '\0' ? music_folder : ".", GLOB_FLAG_NOCASE | GLOB_FLAG_SORTED,
                                 "*.cfg", nullptr);
    for (const char *path = I_GlobNext(glob); path != nullptr; path = I_GlobNext(glob))
    {
        if (!M_IsRegularFile(path))
            continue;
        unsigned char *text = nullptr;
        if (M_ReadFile(path, &text) < 0)
        {
            // A pack's broken file costs its entries, never the game.
            fprintf(stderr, "Couldn't read file %s\n", path);
            continue;
        }
        I_MP_ParseSubstituteConfig(path, reinterpret_cast<char *>(text), music_folder);
        free(text);
    }
    I_GlobClose(glob);
}

// Returns how many rows were added. A ".{ext}" row without an existing file is skipped; these rows
// go behind those from the configuration files, so they are tried last.
static uint32_t AddBuiltinSubstitutions(const char *music_folder)
{
    uint32_t added = 0;
    for (const BuiltinSubstitution &row : known_music_filenames)
    {
        char *path = ResolveFilename(music_folder, row.filename);
        if (path == nullptr)
            continue;
        AddSubstitution(row.hash_prefix, path);
        ++added;
    }
    return added;
}

// Each song line has the "digest = name" form that ParseLine reads, so the output can be edited
// and used as a configuration file.
[[noreturn]] void I_MP_DumpSubstituteConfig(const char *path)
{
    // Opening a FIFO or device for writing could wait for ever: only a
    // regular file, or none yet, is written.
    M_StatInfo info;
    const bool usable = M_Stat(path, &info) != 0 || M_IsRegularFile(path);
    FILE *f = usable ? M_fopen(path, "w") : nullptr;
    if (f == nullptr)
        I_Error("Failed to open %s for writing", path);
    fprintf(f, "# Example %s substitute MIDI file.\n\n", "Merid");
    fprintf(f, "# SHA1 hash                              = filename\n");
    for (int32_t lump = 0; lump < numlumps; ++lump)
    {
        // The type test below compares four bytes, so shorter lumps are passed over first.
        if (W_LumpLength(lump) <= 3)
            continue;
        const auto *data = static_cast<const uint8_t *>(W_CacheLumpNum(lump, PU_STATIC));
        const int32_t length = W_LumpLength(lump);
        if (memcmp(data, "MUS\x1a", 4) == 0 || memcmp(data, "MThd", 4) == 0)
        {
            Sha1Context context;
            Sha1Digest digest;
            SHA1_Init(&context);
            SHA1_Update(&context, data, size_t(length));
            SHA1_Final(digest, &context);
            for (uint8_t b : digest)
                fprintf(f, "%02x", b);
            // A full stored name has no terminator.
            fprintf(f, " = %.8s.ogg\n", lumpinfo[lump]->name);
        }
        W_ReleaseLumpNum(lump);
    }
    fprintf(f, "\n");
    fclose(f);
    printf("Substitute MIDI config file written to %s.\n", path);
    I_Quit();
}

static bool I_MP_InitMusic()
{
    // The option needs one argument after it, the output path. The dump ends the program, so
    // nothing below runs in that case.
    int i = M_CheckParmArgs("-dumpsubstconfig", 1);
    if (i > 0)
        I_MP_DumpSubstituteConfig(argument_vector.values[i + 1]);

    char *music_folder = MusicFolder();
    ReadSubstituteConfigs(music_folder);
    if (subst_music_len > 0)
        printf("Loaded %u music substitutions from config files.\n", subst_music_len);
    const uint32_t added = AddBuiltinSubstitutions(music_folder);
    if (added > 0)
        printf("Configured %u music substitutions based on filename.\n", added);
    free(music_folder);
    // With nothing to substitute, init fails before the mixer is touched.
    if (subst_music_len == 0)
        return false;

    // The flag is set when this call opened the mixer, not when it was open before; shutdown
    // closes the mixer only in the first case.
    music_initialized = I_OpenMusicMixer(&sdl_was_initialized);
    Mix_Init(MIX_INIT_FLAC | MIX_INIT_MP3 | MIX_INIT_OGG);
    return music_initialized;
}

static void I_MP_ShutdownMusic()
{
    if (!music_initialized)
        return;
    // The music is stopped even when the mixer belongs to someone else and stays open.
    Mix_HaltMusic();
    music_initialized = false;
    if (sdl_was_initialized)
    {
        I_CloseMusicMixer();
        sdl_was_initialized = false;
    }
}

static void I_MP_SetMusicVolume(int volume)
{
    // Scales 0..127 to the mixer's 0..128: 127 gives 128 and 64 gives 64, the fraction being
    // dropped.
    Mix_VolumeMusic(volume * MIX_MAX_VOLUME / 127);
}

static void I_MP_PauseSong()
{
    if (music_initialized)
        Mix_PauseMusic();
}

static void I_MP_ResumeSong()
{
    if (music_initialized)
        Mix_ResumeMusic();
}

static void *I_MP_RegisterSong(const void *data, int length)
{
    if (!music_initialized || subst_music_len == 0)
        return nullptr;
    Sha1Context context;
    Sha1Digest digest;
    SHA1_Init(&context);
    SHA1_Update(&context, data, size_t(length));
    SHA1_Final(digest, &context);
    char hash[41];
    // Each call writes two digits and a NUL that the next call overwrites; the last NUL lands in
    // hash[40].
    for (int i = 0; i < 20; ++i)
        snprintf(hash + i * 2, 3, "%02x", digest[i]);

    const char *filename = nullptr;
    for (uint32_t i = 0; i < subst_music_len; ++i)
    {
        const char *prefix = subst_music[i].hash_prefix;
        // Only as many digits as the entry has are compared, so a short prefix can match several
        // songs.
        if (strncmp(hash, prefix, strlen(prefix)) != 0)
            continue;
        // A match whose file is gone doesn't end the search. If no later match has a file either,
        // the last name tried remains for the error message below.
        filename = subst_music[i].filename;
        if (M_IsRegularFile(filename))
            break;
    }
    // No entry matches this song, which is an ordinary case and prints nothing.
    if (filename == nullptr)
        return nullptr;
    if (!M_IsRegularFile(filename))
    {
        fprintf(stderr, "Failed to load substitute music file: %s: %s\n", filename, "not a regular file");
        return nullptr;
    }
    Mix_Music *music = Mix_LoadMUS(filename);
    if (music == nullptr)
        fprintf(stderr, "Failed to load substitute music file: %s: %s\n", filename, Mix_GetError());
    return music;
}

// Does nothing once shutdown has run, so handles have to be given back before that.
static void I_MP_UnRegisterSong(void *handle)
{
    if (music_initialized && handle != nullptr)
        Mix_FreeMusic(static_cast<Mix_Music *>(handle));
}

static void I_MP_PlaySong(void *handle, bool looping)
{
    if (!music_initialized || handle == nullptr)
        return;
    // For the mixer -1 repeats without end and 1 plays the song once.
    if (Mix_PlayMusic(static_cast<Mix_Music *>(handle), looping ? -1 : 1) == -1)
        fprintf(stderr, "I_MP_PlaySong: Error starting track: %s\n", Mix_GetError());
}

static void I_MP_StopSong()
{
    if (music_initialized)
        Mix_HaltMusic();
}

static bool I_MP_MusicIsPlaying()
{
    return music_initialized && Mix_PlayingMusic() != 0;
}

// SDL_mixer feeds the music from its own audio callback, so there is nothing to do here.
static void I_MP_PollMusic()
{
}

// The fields are filled by position, so their order must follow MusicModule. The empty device list
// claims no device numbers.
const MusicModule music_pack_module = {
    nullptr,
    0,
    I_MP_InitMusic,
    I_MP_ShutdownMusic,
    I_MP_SetMusicVolume,
    I_MP_PauseSong,
    I_MP_ResumeSong,
    I_MP_RegisterSong,
    I_MP_UnRegisterSong,
    I_MP_PlaySong,
    I_MP_StopSong,
    I_MP_MusicIsPlaying,
    I_MP_PollMusic,
};
