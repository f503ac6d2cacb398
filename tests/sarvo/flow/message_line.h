// Reading the third game's message line off the program's saved frames (SDL's
// dummy video driver, 640 x 400 for the 320 x 200 screen): a text is told by
// its width in the fixture's small font, whose glyphs differ in width from
// one character to the next.
#pragma once
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "support/png_image.h"
#include "support/sarvo_data.h"
#include "support/screen_test_data.h"
#include "support/wad_builder.h"

namespace sarvo_message {

// The width of a text in the small font: each glyph one column less than
// its picture (the next overlaps it), a character without one 5.
inline int SmallTextWidth(const std::string &text)
{
    int width = 0;
    for (char c : text)
        width += c >= 33 && c <= 91 ? fixture::VelmoraFontGlyphWidth(c) - 1 : 5;
    return width;
}

// The columns (320-unit) from the first to the last showing the small
// font's colour in the message line's rows, or -1 when none does.
inline int MessageExtent(const fixture::Image &frame, uint32_t font_colour)
{
    int first = -1, last = -1;
    for (int x = 0; x < 320; ++x)
        for (int y = 1; y < 8; ++y)
            if ((frame.At(2 * x, 2 * y) & 0xFFFFFF) == font_colour)
            {
                if (first < 0)
                    first = x;
                last = x;
            }
    return first < 0 ? -1 : last - first;
}

// The shown colour of the small font in the fixture's palette.
inline uint32_t SmallFontColour()
{
    return fixture::ShownColour(fixture::PaletteColour(fixture::LumpData(fixture::SarvoMainData(), "PLAYPAL"),
                                                       fixture::kVelmoraSmallFontColour));
}

// Frame n saved by the dummy driver in `folder`.
inline std::string FramePath(const std::string &folder, int n)
{
    char name[64];
    snprintf(name, sizeof(name), "/SDL_window1-%08d.bmp", n);
    return folder + name;
}

inline bool FileExists(const std::string &path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace sarvo_message
