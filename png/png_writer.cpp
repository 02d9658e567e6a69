// SPDX-License-Identifier: GPL-3.0-or-later
#include "png/png_writer.h"

#include <unistd.h>
#include <zlib.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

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
    // The output may already hold other bytes, as when Start appends to the signature, so the
    // checksum's start has to be remembered.
    const size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    const uLong crc = crc32(0L, out.data() + typeAt, static_cast<uInt>(4 + data.size()));
    PutU32(out, static_cast<uint32_t>(crc));
}

// Collects deflated bytes and writes them out as IDAT chunks.
class ChunkedOutput {
public:
    explicit ChunkedOutput(FILE* file) : file_(file) {}
    bool Write(const std::vector<unsigned char>& bytes)
    {
        // Once a write falls short, ok_ stays false and later calls write nothing, so no chunk
        // lands after a gap.
        ok_ = ok_ && std::fwrite(bytes.data(), 1, bytes.size(), file_) == bytes.size();
        return ok_;
    }
    bool Chunk(const char* type, const std::vector<unsigned char>& data)
    {
        std::vector<unsigned char> chunk;
        PutChunk(chunk, type, data);
        return Write(chunk);
    }

private:
    // Borrowed: the caller opens and closes it.
    FILE* file_;
    bool ok_ = true;
};

}  // namespace

// Runs the rows through one deflate stream. pack feeds it input, drain passes each full buffer to
// piece, and a false from piece stops the packing at once.
bool PackRows(const Canvas& canvas, const std::function<bool(const std::vector<unsigned char>&)>& piece)
{
    const int w = canvas.Width(), h = canvas.Height();
    z_stream zs{};
    if (deflateInit(&zs, 6) != Z_OK) return false;
    // Frees zlib's state on every way out from here, early returns included.
    std::unique_ptr<z_stream, int (*)(z_stream*)> cleanup(&zs, &deflateEnd);
    constexpr size_t kChunkBytes = size_t{1} << 16;
    std::vector<unsigned char> packed(kChunkBytes);
    // A row goes to the packer a slice at a time, so that a very wide picture
    // needs no row-sized buffer beside its raster.
    constexpr int kSlicePixels = 1 << 14;
    std::vector<unsigned char> slice(3 * static_cast<size_t>(kSlicePixels));
    zs.next_out = packed.data();
    zs.avail_out = static_cast<uInt>(packed.size());
    // Hands over what is packed whenever the buffer is full, and at the end.
    auto drain = [&](bool all) {
        if (zs.avail_out != 0 && !all) return true;
        const size_t n = packed.size() - zs.avail_out;
        // Nothing packed since the last hand-over, so piece is not called with an empty vector.
        if (n == 0) return true;
        const bool written = piece(std::vector<unsigned char>(packed.begin(), packed.begin() + n));
        // The piece was a copy, so the same buffer can be filled again.
        zs.next_out = packed.data();
        zs.avail_out = static_cast<uInt>(packed.size());
        return written;
    };
    // Packs what is handed over, draining the output as it fills.
    auto pack = [&](const unsigned char* bytes, size_t n, bool last) {
        // zlib's input pointer is not const by default, though deflate only reads through it.
        zs.next_in = const_cast<unsigned char*>(bytes);
        zs.avail_in = static_cast<uInt>(n);
        for (;;) {
            // There is room for output at each call, because drain empties a buffer as soon as it
            // is full. Ordinary input is done once it is all taken in, even if deflate still keeps
            // some of it back; the last call repeats until the stream's end is written.
            const int result = deflate(&zs, last ? Z_FINISH : Z_NO_FLUSH);
            if (result == Z_STREAM_ERROR) return false;
            if (!drain(false)) return false;
            if (last ? result == Z_STREAM_END : zs.avail_in == 0) return true;
        }
    };
    for (int y = 0; y < h; ++y) {
        const unsigned char noFilter = 0;
        // The filter type comes ahead of each row's pixels, 0 meaning that they are stored as they
        // are.
        if (!pack(&noFilter, 1, false)) return false;
        for (int x0 = 0; x0 < w; x0 += kSlicePixels) {
            // A row of 40000 pixels goes in as 16384, 16384 and 7232.
            const int n = std::min(kSlicePixels, w - x0);
            for (int i = 0; i < n; ++i) {
                const Color c = canvas.Pixel(x0 + i, y);
                slice[3 * i] = static_cast<unsigned char>(c >> 16);
                slice[3 * i + 1] = static_cast<unsigned char>(c >> 8);
                slice[3 * i + 2] = static_cast<unsigned char>(c);
            }
            if (!pack(slice.data(), 3 * static_cast<size_t>(n), false)) return false;
        }
    }
    // Without new input, this makes deflate give up what it still holds. The drain that follows
    // hands over the last, partly filled buffer.
    if (!pack(nullptr, 0, true)) return false;
    return drain(true);
}

namespace {

std::vector<unsigned char> Header(int w, int h)
{
    std::vector<unsigned char> header;
    PutU32(header, static_cast<uint32_t>(w));
    PutU32(header, static_cast<uint32_t>(h));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB
    return header;
}

const std::vector<unsigned char> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

}  // namespace

bool WritePng(const Canvas& canvas, FILE* file)
{
    ChunkedOutput out(file);
    if (!out.Write(kSignature) || !out.Chunk("IHDR", Header(canvas.Width(), canvas.Height()))) return false;
    // Each piece becomes an IDAT chunk of its own; a reader joins their data into one stream. A
    // failed write returns false through the lambda, which ends PackRows early and leaves out
    // IEND.
    return PackRows(canvas, [&](const std::vector<unsigned char>& piece) { return out.Chunk("IDAT", piece); }) &&
           out.Chunk("IEND", {});
}

AnimatedPng::AnimatedPng(int width, int height, uint16_t delayNumerator, uint16_t delayDenominator,
                         uint32_t planned)
    : width_(width), height_(height), delayNumerator_(delayNumerator), delayDenominator_(delayDenominator),
      planned_(planned)
{}

void AnimatedPng::StreamTo(FILE* file)
{
    // The two lists run in step, the error at an index belonging to the file there. Files must be
    // added before the first frame, as AddFrame writes the signature and header only with that
    // one.
    streamed_.push_back(file);
    streamErrors_.push_back(0);
}

// The signature, the header and the animation's control.
std::vector<unsigned char> AnimatedPng::Start(uint32_t frames) const
{
    std::vector<unsigned char> start = kSignature;
    PutChunk(start, "IHDR", Header(width_, height_));
    std::vector<unsigned char> control;
    PutU32(control, frames);
    PutU32(control, 0);  // played for ever
    PutChunk(start, "acTL", control);
    return start;
}

// Always 26 bytes: five numbers of four bytes, two of two, and two single ones. AddFrame's byte
// count relies on this.
std::vector<unsigned char> AnimatedPng::FrameControl(uint32_t sequence) const
{
    std::vector<unsigned char> frame;
    PutU32(frame, sequence);
    PutU32(frame, static_cast<uint32_t>(width_));
    PutU32(frame, static_cast<uint32_t>(height_));
    PutU32(frame, 0);  // x offset
    PutU32(frame, 0);  // y offset
    frame.insert(frame.end(),
                 {static_cast<unsigned char>(delayNumerator_ >> 8), static_cast<unsigned char>(delayNumerator_),
                  static_cast<unsigned char>(delayDenominator_ >> 8), static_cast<unsigned char>(delayDenominator_),
                  0, 0});  // nothing disposed, nothing blended: each frame is whole
    return frame;
}

bool AnimatedPng::WriteFrame(FILE* file, size_t frame, uint32_t& sequence,
                             const std::vector<std::vector<unsigned char>>& pieces) const
{
    ChunkedOutput out(file);
    // fcTL and fdAT chunks share one run of numbers, while IDAT has none. The first frame thus
    // uses only 0; a second frame of two pieces uses 1 for its control and 2 and 3 for its data.
    if (!out.Chunk("fcTL", FrameControl(sequence++))) return false;
    for (const std::vector<unsigned char>& piece : pieces) {
        if (frame == 0) {
            // The first frame is the picture a viewer without animation shows.
            if (!out.Chunk("IDAT", piece)) return false;
        } else {
            std::vector<unsigned char> data;
            PutU32(data, sequence++);
            data.insert(data.end(), piece.begin(), piece.end());
            if (!out.Chunk("fdAT", data)) return false;
        }
    }
    return true;
}

bool AnimatedPng::AddFrame(const Canvas& canvas)
{
    std::vector<std::vector<unsigned char>> pieces;
    // Packed once, whatever the number of files; the same pieces serve each stream and the held
    // copy.
    if (!PackRows(canvas, [&](const std::vector<unsigned char>& piece) {
            pieces.push_back(piece);
            return true;
        }))
        return false;
    const std::vector<unsigned char> start = count_ == 0 ? Start(planned_) : std::vector<unsigned char>();
    for (size_t k = 0; k < streamed_.size(); ++k) {
        // A file that failed gets nothing more, while the others go on. The frame still counts as
        // added, and StreamError tells of the failure.
        if (streamErrors_[k] != 0) continue;
        // Each file counts on from a copy, so that all carry the same numbers; the member moves on
        // once, after the loop.
        uint32_t sequence = sequence_;
        // Cleared so that an old error is not taken for this one's; a failure that sets none is
        // recorded as EIO.
        errno = 0;
        if ((!start.empty() && std::fwrite(start.data(), 1, start.size(), streamed_[k]) != start.size()) ||
            !WriteFrame(streamed_[k], count_, sequence, pieces))
            streamErrors_[k] = errno != 0 ? errno : EIO;
    }
    // One number for the control, and one for each piece except in the first frame, whose pieces
    // are IDAT.
    sequence_ += 1 + static_cast<uint32_t>(count_ == 0 ? 0 : pieces.size());
    // 26 bytes of data plus 12 for length, type and checksum. The pieces below add the same 12, or
    // 16 where a sequence number precedes the data.
    bytes_ += start.size() + 38;  // the frame's control
    for (const std::vector<unsigned char>& piece : pieces) bytes_ += piece.size() + (count_ == 0 ? 12 : 16);
    // Comes after the sizes are summed, since the move empties pieces. Hold has to be set before
    // the first frame, or Write would announce more frames than it has.
    if (held_) frames_.push_back(std::move(pieces));
    ++count_;
    return true;
}

int AnimatedPng::StreamError() const
{
    for (int error : streamErrors_)
        if (error != 0) return error;
    return 0;
}

bool AnimatedPng::Write(FILE* file) const
{
    if (count_ == 0) return false;
    ChunkedOutput out(file);
    const auto streamed = std::find(streamed_.begin(), streamed_.end(), file);
    if (streamed != streamed_.end()) {
        if (const int error = streamErrors_[static_cast<size_t>(streamed - streamed_.begin())]; error != 0) {
            // The failure happened in an earlier AddFrame, so its reason is put back for the
            // caller to read.
            errno = error;
            return false;
        }
        // The flush must precede pwrite, which goes past stdio's buffer: a start still waiting
        // there would later overwrite the corrected count.
        if (!out.Chunk("IEND", {}) || std::fflush(file) != 0) return false;
        if (count_ == planned_) return true;
        // Fewer frames than announced: the count, and the chunk's check, set
        // to those made.
        const std::vector<unsigned char> start = Start(static_cast<uint32_t>(count_));
        // The start has the same length whatever the count: 8 for the signature, 25 for IHDR and
        // 20 for acTL make 53, so the chunk lies at 33.
        const size_t at = start.size() - 20;  // the acTL chunk: length, type, data, check
        return pwrite(fileno(file), start.data() + at, 20, static_cast<off_t>(at)) == 20;
    }
    if (!out.Write(Start(static_cast<uint32_t>(count_)))) return false;
    // Numbered afresh from 0, which gives a held file the same sequence as a streamed one.
    uint32_t sequence = 0;
    for (size_t f = 0; f < frames_.size(); ++f)
        if (!WriteFrame(file, f, sequence, frames_[f])) return false;
    return out.Chunk("IEND", {});
}

bool WritePng(const Canvas& canvas, const std::string& path)
{
    std::unique_ptr<FILE, int (*)(FILE*)> out(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (!out) return false;
    if (!WritePng(canvas, out.get())) return false;
    // On success the file is closed by hand, because the last buffered bytes may fail only now and
    // the deleter would drop that result.
    return std::fclose(out.release()) == 0;
}
