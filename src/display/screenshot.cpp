// Screenshots: reads the presented picture back from the renderer at output
// resolution and writes it under the first free numbered name, as PNG or as
// JPEG. Only running out of names is fatal; a picture that cannot be written
// leaves nothing behind but one line naming the file.
#include "display/screenshot.h"

#include <fcntl.h>
#include <stdio.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

// The library's own code is not held to our warning set.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>
#pragma GCC diagnostic pop

#include "display/game_hooks.h"
#include "display/neighbour_services.h"
#include "display/video_options.h"
#include "display/window.h"
#include "core/file_helpers.h"
#include "game_data/game_folders.h"
#include "core/game_variant.h"
#include "platform/png_writer.h"
#include "core/string_helpers.h"
#include "core/system.h"
#include "config/system_variables.h"

void I_ReadScreenPixels(uint8_t **pixels, int32_t *width, int32_t *height)
{
    *pixels = nullptr;
    *width = *height = 0;
    if (ScreenRenderer == nullptr)
        return;
    int out_w = 0, out_h = 0;
    if (SDL_GetRendererOutputSize(ScreenRenderer, &out_w, &out_h) != 0 || out_w < 1 || out_h < 1)
        return;
    int x = 0, y = 0, w = out_w, h = out_h;
    if (vid_aspect_ratio_correct && ScreenWidth > 0 && ActualHeight > 0)
    {
        if (int64_t(out_h) * ScreenWidth < int64_t(ActualHeight) * out_w)
        {
            w = int(int64_t(out_h) * ScreenWidth / ActualHeight);
            x = (out_w - w) / 2;
        }
        else if (int64_t(out_h) * ScreenWidth > int64_t(ActualHeight) * out_w)
        {
            h = int(int64_t(ActualHeight) * out_w / ScreenWidth);
            y = (out_h - h) / 2;
        }
    }
    uint8_t *buffer = static_cast<uint8_t *>(malloc(size_t(w) * size_t(h) * 4));
    if (buffer == nullptr)
        return;

    // Read in output pixels, whatever logical size presentation uses.
    int logical_w = 0, logical_h = 0;
    SDL_RenderGetLogicalSize(ScreenRenderer, &logical_w, &logical_h);
    if (CleanScreenshot)
    {
        if (ScreenshotTarget != nullptr)
        {
            int tw = 0, th = 0;
            if (SDL_QueryTexture(ScreenshotTarget, nullptr, nullptr, &tw, &th) != 0 || tw != w || th != h)
            {
                SDL_DestroyTexture(ScreenshotTarget);
                ScreenshotTarget = nullptr;
            }
        }
        if (ScreenshotTarget == nullptr)
            ScreenshotTarget =
                SDL_CreateTexture(ScreenRenderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
        SDL_SetRenderTarget(ScreenRenderer, ScreenshotTarget);
        SDL_RenderSetLogicalSize(ScreenRenderer, 0, 0);
        SDL_SetRenderDrawColor(ScreenRenderer, 0, 0, 0, 255);
        SDL_RenderClear(ScreenRenderer);
        I_RenderRotated(w, h);
        SDL_RenderFlush(ScreenRenderer);
        SDL_Rect area = {0, 0, w, h};
        SDL_RenderReadPixels(ScreenRenderer, &area, SDL_PIXELFORMAT_ABGR8888, buffer, w * 4);
        SDL_SetRenderTarget(ScreenRenderer, nullptr);
    }
    else
    {
        if (frame_callback != nullptr)
        {
            // The window may show an older frame while the main loop holds a
            // deferred action; present the current one first.
            SDL_RenderClear(ScreenRenderer);
            I_RenderRotated(ScreenWidth, ActualHeight);
            SDL_RenderPresent(ScreenRenderer);
        }
        SDL_RenderSetLogicalSize(ScreenRenderer, 0, 0);
        SDL_Rect area = {x, y, w, h};
        SDL_RenderReadPixels(ScreenRenderer, &area, SDL_PIXELFORMAT_ABGR8888, buffer, w * 4);
    }
    SDL_RenderSetLogicalSize(ScreenRenderer, logical_w, logical_h);
    *pixels = buffer;
    *width = w;
    *height = h;
}

void V_ScreenShotWrite(FILE *file, const void *data, int32_t length)
{
    if (file != nullptr && data != nullptr && length > 0)
        fwrite(data, 1, size_t(length), file);
}

static void StbWrite(void *context, void *data, int size)
{
    V_ScreenShotWrite(static_cast<FILE *>(context), data, size);
}

// Any directory entry takes a name, whatever it is: a FIFO, a folder, a
// dangling link or a file this user may not read. Opening one to find out
// could block for ever or overwrite it.
static bool NameTaken(const char *path)
{
    struct stat info;
    return lstat(path, &info) == 0 || errno != ENOENT;
}

// A new file beside the screenshot's name that no one else has: the picture
// goes there first and takes its name only when it is whole.
static FILE *OpenTemporary(const char *path, char **temp_path)
{
    *temp_path = M_StringJoin(path, ".XXXXXX", nullptr);
    const int fd = mkstemp(*temp_path);
    if (fd < 0)
        return nullptr;
    // mkstemp makes the file private; a screenshot gets the usual permissions.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    FILE *file = fdopen(fd, "wb");
    if (file == nullptr)
    {
        close(fd);
        unlink(*temp_path);
    }
    return file;
}

// Moves the finished temporary file to the screenshot's name, never over an
// entry that appeared there meanwhile.
static int RenameNoReplace(const char *from, const char *to)
{
    if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return -1;
    // A file system without the no-replace rename: a hard link fails on an
    // existing name the same way.
    if (link(from, to) != 0)
        return -1;
    unlink(from);
    return 0;
}

static void ReportFailure(const char *path)
{
    fprintf(stderr, "V_ScreenShot: Couldn't write %s: %s\n", path, strerror(errno));
}

// Closes the temporary file and gives it the screenshot's name, or removes
// it; `encoded` is false when the encoder gave up part way.
static void FinishFile(FILE *file, const char *temp_path, const char *path, bool encoded)
{
    errno = 0;
    bool ok = encoded && fflush(file) == 0 && ferror(file) == 0;
    int failure = errno;
    ok = fclose(file) == 0 && ok;
    if (ok && RenameNoReplace(temp_path, path) == 0)
        return;
    failure = errno != 0 ? errno : failure != 0 ? failure : EIO;
    unlink(temp_path);
    errno = failure;
    ReportFailure(path);
}

void V_ScreenShot()
{
    const char *format = system_variables.screenshots_format;
    const bool jpeg = format != nullptr && strcasecmp(format, "jpg") == 0;
    const char *extension = jpeg ? "jpg" : "png";
    // Before the folder code has chosen a folder, the working folder.
    const char *folder = screenshot_dir != nullptr ? screenshot_dir : "";

    char *path = nullptr;
    for (int i = 0; i <= 9999; ++i)
    {
        char name[16];
        M_snprintf(name, sizeof(name), MERID_SCREENSHOT_PREFIX "%02i.%s", i, extension);
        char *candidate = M_StringJoin(folder, name, nullptr);
        if (!NameTaken(candidate))
        {
            path = candidate;
            break;
        }
        free(candidate);
    }
    if (path == nullptr)
        I_Error("V_ScreenShot: Couldn't create a screenshot.");

    uint8_t *pixels = nullptr;
    int32_t width = 0, height = 0;
    I_ReadScreenPixels(&pixels, &width, &height);
    if (pixels != nullptr)
    {
        char *temp_path = nullptr;
        if (jpeg)
        {
            FILE *file = OpenTemporary(path, &temp_path);
            if (file != nullptr)
            {
                const int written = stbi_write_jpg_to_func(StbWrite, file, width, height, 4, pixels,
                                                           system_variables.screenshots_jpg_quality);
                FinishFile(file, temp_path, path, written != 0);
            }
            else
                ReportFailure(path);
        }
        else
        {
            const int32_t level = system_variables.screenshots_png_compression;
            size_t length = 0;
            void *encoded = nullptr;
            uint8_t *rgb = static_cast<uint8_t *>(malloc(size_t(width) * size_t(height) * 3));
            if (rgb != nullptr)
            {
                for (size_t i = 0; i < size_t(width) * size_t(height); ++i)
                {
                    rgb[3 * i] = pixels[4 * i];
                    rgb[3 * i + 1] = pixels[4 * i + 1];
                    rgb[3 * i + 2] = pixels[4 * i + 2];
                }
                encoded = PNG_WriteImageToMemory(rgb, width, height, 3, level, &length);
                free(rgb);
            }
            if (encoded == nullptr)
                encoded = PNG_WriteImageToMemory(pixels, width, height, 4, level, &length);
            if (encoded != nullptr)
            {
                FILE *file = OpenTemporary(path, &temp_path);
                if (file != nullptr)
                {
                    V_ScreenShotWrite(file, encoded, int32_t(length));
                    FinishFile(file, temp_path, path, true);
                }
                else
                    ReportFailure(path);
                free(encoded);
            }
        }
        free(temp_path);
    }
    free(pixels);
    free(path);
}
