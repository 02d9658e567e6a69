/*
 * Builds a whole PNG in memory from a canvas and writes it to a path in one go. WritePng lays out
 * the raw rows, deflates them with a single zlib call, then wraps header, packed data and end
 * marker with PutChunk, which relies on PutU32 for the big-endian numbers. The file is opened only
 * after the packing has succeeded, so a failed compression leaves what stood at the path
 * untouched.
 */
#include "png_writer.h"

#include <cstdio>
#include <memory>
#include <vector>
#include <zlib.h>

namespace {

void PutU32(std::vector<unsigned char>& out, uint32_t v)
{
    out.push_back(static_cast<unsigned char>(v >> 24));
    out.push_back(static_cast<unsigned char>(v >> 16));
    out.push_back(static_cast<unsigned char>(v >> 8));
    out.push_back(static_cast<unsigned char>(v));
}

void PutChunk(std::vector<unsigned char>& out, const char* type, const std::vector<unsigned char>& data)
{
    PutU32(out, static_cast<uint32_t>(data.size()));
    const size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    // The checksum covers type and data but not the length, hence the start at typeAt and the 4
    // added.
    const uLong crc = crc32(0L, out.data() + typeAt, static_cast<uInt>(4 + data.size()));
    PutU32(out, static_cast<uint32_t>(crc));
}

}  // namespace

bool WritePng(const Canvas& canvas, const std::string& path)
{
    const int w = canvas.Width(), h = canvas.Height();
    std::vector<unsigned char> raw;
    raw.reserve(static_cast<size_t>(h) * (1 + 3 * w));
    for (int y = 0; y < h; ++y) {
        raw.push_back(0);  // no filter
        for (int x = 0; x < w; ++x) {
            const Color c = canvas.Pixel(x, y);
            // Red first: 0x336699 becomes the bytes 33 66 99, and bits above the lowest 24 are
            // dropped.
            raw.push_back(static_cast<unsigned char>(c >> 16));
            raw.push_back(static_cast<unsigned char>(c >> 8));
            raw.push_back(static_cast<unsigned char>(c));
        }
    }
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<unsigned char> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 6) != Z_OK) return false;
    // The buffer had compressBound's worst-case size; compress2 has since put the real length in
    // packedSize, and the IDAT chunk must hold no more than that.
    packed.resize(packedSize);

    std::vector<unsigned char> header;
    PutU32(header, static_cast<uint32_t>(w));
    PutU32(header, static_cast<uint32_t>(h));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB

    std::vector<unsigned char> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    PutChunk(file, "IHDR", header);
    PutChunk(file, "IDAT", packed);
    PutChunk(file, "IEND", {});

    std::unique_ptr<FILE, int (*)(FILE*)> out(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (!out) return false;
    if (std::fwrite(file.data(), 1, file.size(), out.get()) != file.size()) return false;
    // Closing flushes the last buffered bytes, so its result counts too; release() keeps the
    // deleter from closing a second time.
    return std::fclose(out.release()) == 0;
}
