// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The pixels of an 8-bit, non-interlaced RGB or RGBA PNG, as our writer and
// rsvg-convert write them, for tests that compare pictures.
#include <zlib.h>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// Decodes PNG bytes to one grey byte per pixel, ignoring alpha. ReadPng walks the chunks, joins
// and inflates the image data, then undoes each row's filter using the row above. The fields are
// complete only once it returns true, as the size is set before the pixels are decoded.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> gray;  // the luma of each pixel, row by row
};

inline bool ReadPng(const std::string& bytes, Picture& picture)
{
    auto u32 = [&](size_t at) {
        return uint32_t(uint8_t(bytes[at])) << 24 | uint32_t(uint8_t(bytes[at + 1])) << 16 |
               uint32_t(uint8_t(bytes[at + 2])) << 8 | uint8_t(bytes[at + 3]);
    };
    // 33 bytes are the 8-byte signature plus a whole IHDR chunk of 12 + 13.
    if (bytes.size() < 33 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return false;
    std::string compressed;
    int channels = 0;
    for (size_t at = 8; at + 8 <= bytes.size();) {
        const uint32_t length = u32(at);
        const std::string type = bytes.substr(at + 4, 4);
        // Besides its data a chunk takes 12 bytes: length, type and check.
        if (at + 12 + length > bytes.size()) return false;
        if (type == "IHDR") {
            picture.width = int(u32(at + 8)), picture.height = int(u32(at + 12));
            const int depth = uint8_t(bytes[at + 16]), color = uint8_t(bytes[at + 17]);
            if (depth != 8 || (color != 2 && color != 6) || bytes[at + 20] != 0) return false;
            channels = color == 2 ? 3 : 4;
        } else if (type == "IDAT") {
            // The IDAT chunks form one zlib stream, cut anywhere, so they are joined before
            // inflating.
            compressed += bytes.substr(at + 8, length);
        }
        at += 12 + length;
    }
    const size_t stride = size_t(picture.width) * channels;
    // Each row starts with a filter byte: 3 RGB pixels take 10 bytes.
    std::vector<uint8_t> raw((stride + 1) * size_t(picture.height));
    uLongf size = raw.size();
    // Zero channels means no IHDR was met; a stream shorter than the rows need is refused too.
    if (channels == 0 ||
        uncompress(raw.data(), &size, reinterpret_cast<const Bytef*>(compressed.data()), compressed.size()) != Z_OK ||
        size != raw.size())
        return false;
    std::vector<uint8_t> row(stride), above(stride, 0);
    picture.gray.assign(size_t(picture.width) * picture.height, 0);
    for (int y = 0; y < picture.height; ++y) {
        const uint8_t* line = &raw[size_t(y) * (stride + 1)];
        const int filter = line[0];
        for (size_t i = 0; i < stride; ++i) {
            // Neighbours are the same channel one pixel back; those outside the picture count as
            // 0.
            const int a = i >= size_t(channels) ? row[i - channels] : 0, b = above[i],
                      c = i >= size_t(channels) ? above[i - channels] : 0;
            int predicted = 0;
            switch (filter) {
            case 1: predicted = a; break;
            case 2: predicted = b; break;
            case 3: predicted = (a + b) / 2; break;
            case 4: {
                const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
                // Ties prefer a, then b: a=10, b=20, c=15 gives distances 5, 5, 0, so c.
                predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
                break;
            }
            default: break;
            }
            // The sum wraps modulo 256: 200 + 100 stores 44.
            row[i] = uint8_t(line[1 + i] + predicted);
        }
        for (int x = 0; x < picture.width; ++x) {
            const uint8_t* p = &row[size_t(x) * channels];
            // The weights total 1000, so white stays 255.
            picture.gray[size_t(y) * picture.width + x] = uint8_t((299 * p[0] + 587 * p[1] + 114 * p[2]) / 1000);
        }
        above = row;
    }
    return true;
}
