// Sound-lump parsing and conversion to the mixer's format.
#include "sound/sound_convert.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <samplerate.h>

// Turns a sound lump into 16-bit stereo frames at the mixer's rate, in two stages. Parsing checks
// the header and fills a SoundSamples that points into the lump itself, so the lump must stay in
// memory until the conversion is done. A converter then works out the frame count, asks the
// caller's alloc for room and fills it: one path uses SDL or an integer expansion, the other
// libsamplerate in float with scaling and clipping. The clip test predicts from the input alone
// whether the second path can clip. No state is kept between calls.
static uint16_t ReadLE16(const uint8_t *p)
{
    return uint16_t(p[0] | (p[1] << 8));
}

static uint32_t ReadLE32(const uint8_t *p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// ---------------------------------------------------------------- lump formats

// RIFF WAVE with the canonical 44-byte header: PCM, one channel, 8 or 16 bits.
static SoundLumpResult ParseWave(const uint8_t *lump, uint32_t length, SoundSamples *out)
{
    // The fixed offsets can be read without further checks because the caller comes here only with
    // at least 45 bytes.
    if (ReadLE32(lump + 16) != 16 || ReadLE16(lump + 20) != 1 || ReadLE16(lump + 22) != 1)
        return SOUND_LUMP_REFUSED;
    int bits = ReadLE16(lump + 34);
    if (bits != 8 && bits != 16)
        return SOUND_LUMP_REFUSED;
    uint32_t data_size = ReadLE32(lump + 40);
    out->data = lump + 44;
    // The smaller of the header's claim and what the lump holds: a 1044-byte lump claiming 5000
    // bytes gives 1000. A claim of 0 parses, and both converters then return false for want of
    // samples.
    out->length = length - 44 < data_size ? length - 44 : data_size;
    out->rate = ReadLE32(lump + 24);
    out->bits = bits;
    return out->rate < SOUND_MIN_LUMP_RATE ? SOUND_LUMP_LOW_RATE : SOUND_LUMP_OK;
}

SoundLumpResult I_SDL_ParseSoundLump(const uint8_t *lump, uint32_t length, SoundSamples *out)
{
    // Besides covering the header reads below, this keeps the unsigned length - 8 from wrapping to
    // a huge limit.
    if (length < 8)
        return SOUND_LUMP_REFUSED;
    // A lump that starts like a WAVE file is judged as one only; a refusal there does not fall
    // back to the games' format.
    if (length >= 45 && memcmp(lump, "RIFF", 4) == 0 && memcmp(lump + 8, "WAVEfmt ", 8) == 0)
        return ParseWave(lump, length, out);

    // The games' format: the count includes 16 padding bytes at each end.
    uint32_t samples = ReadLE32(lump + 4);
    // More than 48 leaves at least 17 real samples once the 32 padding bytes are gone. For a count
    // of 1000 the data starts at 24 (8 header, 16 padding) and runs for 968 bytes, to 16 before
    // the count's end at 1008.
    if (lump[0] != 3 || lump[1] != 0 || samples <= 48 || samples > length - 8)
        return SOUND_LUMP_REFUSED;
    out->data = lump + 24;
    out->length = samples - 32;
    out->rate = ReadLE16(lump + 2);
    out->bits = 8;
    return out->rate < SOUND_MIN_LUMP_RATE ? SOUND_LUMP_LOW_RATE : SOUND_LUMP_OK;
}

// ---------------------------------------------------------------- SDL converter

static bool IsPowerOfTwo(int64_t n)
{
    // n & (n - 1) clears the lowest set bit, so 8 gives 0 and 6 gives 4. A ratio of 1 passes too,
    // so equal rates also go to SDL.
    return n > 0 && (n & (n - 1)) == 0;
}

// Integer stepping through the input, each value to both channels, then a
// one-pole low-pass that softens the steps.
static void ExpandGeneric(const SoundSamples &in, uint32_t samples, int64_t frames, int frequency,
                          int16_t *out)
{
    // The step has 8 fraction bits and is rounded down, which keeps every source index below
    // samples. 100 samples to 435 frames give a step of 58, and the last frame reads (434 * 58) >>
    // 8 = 98.
    int64_t step = (int64_t(samples) * 256) / frames;
    for (int64_t i = 0; i < frames; ++i)
    {
        int64_t src = (i * step) >> 8;
        int16_t v;
        // Multiplying by 257 spreads 0..255 over the whole 16-bit range: 0 becomes -32768, 128
        // becomes 128 and 255 becomes 32767.
        if (in.bits == 8)
            v = int16_t(in.data[src] * 257 - 32768);
        else
            v = int16_t(ReadLE16(in.data + 2 * src));
        out[2 * i] = v;
        out[2 * i + 1] = v;
    }

    // The filter's corner lies at about half the input rate. From 11025 Hz to 48000 Hz, alpha is
    // about 0.42.
    float dt = 1.0f / float(frequency);
    float rc = 1.0f / (3.14f * float(in.rate));
    float alpha = dt / (rc + dt);
    // k - 2 is the same channel one frame earlier, already filtered, so the loop must run upwards;
    // the first frame has no predecessor and stays as it is.
    for (int64_t k = 2; k < 2 * frames; ++k)
        out[k] = int16_t(float(out[k - 2]) * (1.0f - alpha) + float(out[k]) * alpha);
}

bool I_SDL_ConvertSound(const SoundSamples &in, const MixerSpec &mixer, SoundBufferAlloc alloc,
                        void *context)
{
    // This also keeps a zero rate out of the divisions below.
    if (in.rate < SOUND_MIN_LUMP_RATE)
        return false;
    uint32_t samples = in.length / uint32_t(in.bits / 8);
    // The product needs 64 bits: at 48000 Hz it passes 32 bits from 89479 samples on.
    int64_t frames = int64_t(samples) * mixer.frequency / in.rate;
    if (frames <= 0 || frames > SOUND_MAX_FRAMES)
        return false;
    uint32_t bytes = uint32_t(frames * 4);
    // Once there is room the function always succeeds, since a failure anywhere in the SDL branch
    // falls through to ExpandGeneric.
    int16_t *out = alloc(context, bytes);
    if (out == nullptr)
        return false;

    int64_t multiple = mixer.frequency / int64_t(in.rate);
    SDL_AudioCVT cvt;
    // 11025 to 44100 is four times and goes to SDL; 8000 to 48000 is six times and 11025 to 48000
    // is not whole, so both are expanded by ExpandGeneric.
    if (in.rate <= uint32_t(mixer.frequency) && mixer.frequency % int64_t(in.rate) == 0 &&
        IsPowerOfTwo(multiple) &&
        SDL_BuildAudioCVT(&cvt, in.bits == 16 ? AUDIO_S16LSB : AUDIO_U8, 1, int(in.rate),
                          mixer.format, Uint8(mixer.channels), mixer.frequency) >= 0)
    {
        // Whole input samples only: an odd trailing byte of 16-bit data is dropped.
        uint32_t in_bytes = samples * uint32_t(in.bits / 8);
        // SDL_ConvertAudio works in place, so the buffer must hold the input times len_mult, not
        // just the input.
        int64_t room = int64_t(in_bytes) * (cvt.len_mult > 0 ? cvt.len_mult : 1);
        if (room < bytes)
            room = bytes;
        if (room <= INT32_MAX)
        {
            Uint8 *buffer = static_cast<Uint8 *>(malloc(size_t(room)));
            if (buffer != nullptr)
            {
                memcpy(buffer, in.data, in_bytes);
                cvt.buf = buffer;
                cvt.len = int(in_bytes);
                if (SDL_ConvertAudio(&cvt) == 0)
                {
                    uint32_t got = cvt.len_cvt > 0 ? uint32_t(cvt.len_cvt) : 0;
                    // SDL's output length need not equal the frame count promised to alloc: a
                    // longer result is cut, a shorter one is filled up with silence.
                    uint32_t copy = got < bytes ? got : bytes;
                    memcpy(out, buffer, copy);
                    memset(reinterpret_cast<Uint8 *>(out) + copy, 0, bytes - copy);
                    free(buffer);
                    return true;
                }
                free(buffer);
            }
        }
    }
    ExpandGeneric(in, samples, frames, mixer.frequency, out);
    return true;
}

// ---------------------------------------------------------------- libsamplerate

static int SrcConverterType(int type)
{
    switch (type)
    {
    case 1:
        return SRC_LINEAR;
    case 2:
        return SRC_ZERO_ORDER_HOLD;
    case 3:
        return SRC_SINC_FASTEST;
    case 4:
        return SRC_SINC_MEDIUM_QUALITY;
    // Any type outside 1 to 4 lands here, not only 5.
    default:
        return SRC_SINC_BEST_QUALITY;
    }
}

// The output is allocated after the resampling, because the true frame count is known only then.
// Each failing return has freed both work buffers and left the clip count at 0.
bool I_SDL_ConvertSoundSRCCounted(const SoundSamples &in, const MixerSpec &mixer, int type, float scale,
                                  SoundBufferAlloc alloc, void *context, unsigned *clipped_out)
{
    *clipped_out = 0;
    if (in.rate < SOUND_MIN_LUMP_RATE)
        return false;
    uint32_t samples = in.length / uint32_t(in.bits / 8);
    double ratio = double(mixer.frequency) / double(in.rate);
    // A quarter second of spare output is added: 11025 samples at 11025 Hz for a 48000 Hz mixer
    // give 48000 + 12000 frames. The limit is tested as a double, before the cast to long.
    double capacity = double(samples) * ratio + double(mixer.frequency / 4);
    if (samples == 0 || capacity > double(SOUND_MAX_FRAMES))
        return false;
    long out_capacity = long(capacity);

    float *data_in = static_cast<float *>(malloc(sizeof(float) * samples));
    float *data_out = static_cast<float *>(malloc(sizeof(float) * size_t(out_capacity)));
    // free accepts null, so one path serves whichever allocation failed.
    if (data_in == nullptr || data_out == nullptr)
    {
        free(data_in);
        free(data_out);
        return false;
    }
    for (uint32_t i = 0; i < samples; ++i)
    {
        if (in.bits == 16)
            data_in[i] = float(int16_t(ReadLE16(in.data + 2 * i))) / 32767.0f;
        else
            data_in[i] = float(in.data[i]) / 127.5f - 1.0f;
    }

    SRC_DATA src;
    // Zeroing also sets output_frames_gen to 0, which is how a failed src_simple is noticed below
    // although its return value is not read.
    memset(&src, 0, sizeof(src));
    src.data_in = data_in;
    src.input_frames = long(samples);
    src.data_out = data_out;
    src.output_frames = out_capacity;
    src.src_ratio = ratio;
    // A ratio the library refuses generates nothing, and the sound is not loaded.
    src_simple(&src, SrcConverterType(type), 1);
    free(data_in);

    long frames = src.output_frames_gen;
    if (frames <= 0 || frames > out_capacity)
    {
        free(data_out);
        return false;
    }
    uint32_t bytes = uint32_t(frames) * 4;
    int16_t *out = alloc(context, bytes);
    if (out == nullptr)
    {
        free(data_out);
        return false;
    }

    unsigned clipped = 0;
    for (long i = 0; i < frames; ++i)
    {
        float f = scale * data_out[i] * 32767.0f;
        // Adding half a unit away from zero makes the truncating cast round: 100.4 becomes 100 and
        // -100.6 becomes -101.
        f += f < 0 ? -0.5f : 0.5f;
        int32_t v;
        // The range is tested on the float, because casting an out-of-range value or NaN to an
        // integer is undefined.
        if (!(f > -32768.0f))  // also catches NaN
        {
            v = -32767;
            ++clipped;
        }
        else if (f >= 32768.0f)
        {
            v = 32767;
            ++clipped;
        }
        else
        {
            v = int32_t(f);
            if (v < -32767)
            {
                v = -32767;
                ++clipped;
            }
            else if (v > 32767)
            {
                v = 32767;
                ++clipped;
            }
        }
        out[2 * i] = int16_t(v);
        out[2 * i + 1] = int16_t(v);
    }
    free(data_out);
    *clipped_out = clipped;
    return true;
}

bool I_SDL_ConvertSoundSRC(const SoundSamples &in, const MixerSpec &mixer, int type, float scale,
                           const char *name, SoundBufferAlloc alloc, void *context)
{
    // The byte length is the allocation's; catch it on the way through.
    struct Catch
    {
        SoundBufferAlloc alloc;
        void *context;
        uint32_t bytes;
    } c = {alloc, context, 0};
    // The lambda captures nothing, so it converts to the plain function pointer; the caller's
    // alloc and context reach it through the Catch record passed as context.
    SoundBufferAlloc catching = [](void *p, uint32_t bytes) {
        Catch *c = static_cast<Catch *>(p);
        c->bytes = bytes;
        return c->alloc(c->context, bytes);
    };
    unsigned clipped = 0;
    bool ok = I_SDL_ConvertSoundSRCCounted(in, mixer, type, scale, catching, &c, &clipped);
    if (ok)
        I_SDL_ReportClipped(name, clipped, c.bytes);
    return ok;
}

void I_SDL_ReportClipped(const char *name, unsigned clipped, uint32_t bytes)
{
    // Clips are counted per frame and a frame is 4 bytes, hence 400: 50 clips in 4000 bytes are 5
    // %.
    if (clipped > 0)
        fprintf(stderr, "Sound '%s': clipped %u samples (%0.2f %%)\n", name, clipped, 400.0 * clipped / bytes);
}

bool I_SDL_ConversionMayClip(const SoundSamples &in, int type, float scale)
{
    if (type != 1 && type != 2)
        return true;
    // The peak as the converter's input loop sees it: its float steps are
    // monotonic, so the loudest value comes from the lowest or highest sample.
    uint32_t samples = in.length / uint32_t(in.bits / 8);
    // Without samples the peak stays 0, and any finite scale is then reported as unable to clip.
    float peak = 0.0f;
    if (in.bits == 16)
    {
        int32_t low = 0, high = 0;
        for (uint32_t i = 0; i < samples; ++i)
        {
            int32_t v = int16_t(ReadLE16(in.data + 2 * i));
            low = std::min(low, v);
            high = std::max(high, v);
        }
        peak = std::max(std::fabs(float(low) / 32767.0f), std::fabs(float(high) / 32767.0f));
    }
    else if (samples > 0)
    {
        // Sixteen bytes at a time in the compiler's vector type: the scan
        // runs over every effect at start-up.
        typedef uint8_t Lanes __attribute__((vector_size(16)));
        constexpr uint32_t kBlock = sizeof(Lanes);
        Lanes lows, highs;
        // The extremes are inverted so that the first block replaces them, and so that they change
        // nothing below when there are fewer than 16 samples.
        memset(&lows, 255, sizeof(lows));
        memset(&highs, 0, sizeof(highs));
        uint32_t i = 0;
        for (; i + kBlock <= samples; i += kBlock)
        {
            Lanes v;
            // memcpy loads the block from any address; the samples need not be aligned to 16
            // bytes.
            memcpy(&v, in.data + i, sizeof(v));
            // The comparison and the choice are made lane by lane, so each lane keeps its own
            // minimum and maximum until they are merged below.
            lows = v < lows ? v : lows;
            highs = v > highs ? v : highs;
        }
        uint8_t low = 255, high = 0;
        for (uint32_t k = 0; k < kBlock; ++k)
        {
            low = std::min(low, lows[k]);
            high = std::max(high, highs[k]);
        }
        // The remainder: 40 samples are two blocks and then 8 single steps.
        for (; i < samples; ++i)
        {
            low = std::min(low, in.data[i]);
            high = std::max(high, in.data[i]);
        }
        peak = std::max(std::fabs(float(low) / 127.5f - 1.0f), std::fabs(float(high) / 127.5f - 1.0f));
    }
    // A whole unit of room covers the rounding of the interpolation and of
    // the scaling, many times over; a NaN scale fails the test and may clip.
    float loudest = std::fabs(scale) * peak * 32767.0f;
    return !(loudest < 32766.0f);
}
