// In-memory PNG writer for screenshots, over libspng's encoder.
#pragma once
#include <cstddef>
#include <cstdint>

// Encodes width x height pixels of `channels` bytes (3 RGB or 4 RGBA), rows
// top to bottom, at zlib compression level `level`. Returns a buffer to free
// with free() and its length, or null when the encoding fails.
void *PNG_WriteImageToMemory(const uint8_t *pixels, int32_t width, int32_t height, int32_t channels,
                             int32_t level, size_t *length);
