// SPDX-License-Identifier: GPL-3.0-or-later
#include "paths/path_writers.h"

#include <cerrno>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <utility>

#include "text/shortest_text.h"

// Formats a drawing's path as text for a FILE: three writers turn points or vertices into
// characters, and a BufferedOut they each own gathers these and hands them to stdio in large
// blocks. The SVG and OBJ writers need Start first, then the moves, then Finish, which ends the
// open element, adds the note and flushes. A failed write does not stop the moves that follow; its
// reason is kept for Error.
void BufferedOut::Put(const char* text, size_t n)
{
    buffer_.append(text, n);
    if (buffer_.size() >= (size_t{1} << 16)) Flush();
}

void BufferedOut::PutInt(int32_t value)
{
    char digits[16];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    Put(digits, static_cast<size_t>(result.ptr - digits));
}

void BufferedOut::PutUInt(uint64_t value)
{
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    Put(digits, static_cast<size_t>(result.ptr - digits));
}

void BufferedOut::PutWhole(double value)
{
    // The cast to int64_t is defined only within its range, so 2^63 and beyond, and NaN, which
    // fails the comparison, go to shortest::Whole.
    if (std::fabs(value) < 0x1p63) {
        char digits[24];
        const auto result = std::to_chars(digits, digits + sizeof digits, static_cast<int64_t>(value));
        Put(digits, static_cast<size_t>(result.ptr - digits));
        return;
    }
    const std::string digits = shortest::Whole(value);
    Put(digits.data(), digits.size());
}

void BufferedOut::PutFloat(float value)
{
    const std::string digits = shortest::Text(value);
    Put(digits.data(), digits.size());
}

bool BufferedOut::Flush()
{
    // Cleared so that a stale errno is not taken for this write's reason; a failure that sets none
    // is recorded as EIO.
    errno = 0;
    const bool ok = std::fwrite(buffer_.data(), 1, buffer_.size(), file_) == buffer_.size() && std::fflush(file_) == 0;
    // Emptied even after a failure: the bytes are dropped, since sending them again could repeat a
    // part already written.
    buffer_.clear();
    if (!ok && error_ == 0) error_ = errno != 0 ? errno : EIO;
    return ok;
}

void TextPathWriter::LineTo(Point end)
{
    out_.PutInt(end.x);
    out_.PutChar(' ');
    out_.PutInt(end.y);
    out_.PutChar('\n');
}

void TextPathWriter::FarLineTo(FarPoint end)
{
    out_.PutWhole(end.x);
    out_.PutChar(' ');
    out_.PutWhole(end.y);
    out_.PutChar('\n');
}

// Pixel (x, y) is the unit square from (x, y); the path runs through centres.
void SvgPathWriter::Start(FarPoint pen)
{
    const std::string w = std::to_string(width_), h = std::to_string(height_);
    out_.Put("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + w +
             "\" height=\"" + h + "\" viewBox=\"0 0 " + w + " " + h + "\">\n");
    out_.Put("<rect width=\"" + w + "\" height=\"" + h + "\" fill=\"#FFFFE1\"/>\n");
    // Runs through the centres of the last column and row: 100 by 50 gives "M99.5 0V49.5H0".
    out_.Put("<path d=\"M" + std::to_string(width_ - 1) + ".5 0V" + std::to_string(height_ - 1) +
             ".5H0\" fill=\"none\" stroke=\"#000\"/>\n");
    Polyline(pen);
}

void SvgPathWriter::Polyline(FarPoint from)
{
    out_.Put(
        "<polyline transform=\"translate(0.5 0.5)\" fill=\"none\" stroke=\"#000\" stroke-linejoin=\"round\" "
        "points=\"");
    out_.PutWhole(from.x);
    out_.PutChar(',');
    out_.PutWhole(from.y);
    last_ = from;
    // The starting point counts towards kSvgChunk.
    points_ = 1;
}

void SvgPathWriter::NextPoint()
{
    // A full polyline is closed and the next repeats its last point, so point 4097 becomes the
    // second point of the second polyline.
    if (points_ == kSvgChunk) {
        out_.Put("\"/>\n", 4);
        Polyline(last_);
    }
    ++points_;
    out_.PutChar(' ');
}

void SvgPathWriter::LineTo(Point end)
{
    // Comes before last_ changes, because a new polyline must start at the previous point.
    NextPoint();
    last_ = ToFar(end);
    out_.PutInt(end.x);
    out_.PutChar(',');
    out_.PutInt(end.y);
}

void SvgPathWriter::FarLineTo(FarPoint end)
{
    NextPoint();
    last_ = end;
    out_.PutWhole(end.x);
    out_.PutChar(',');
    out_.PutWhole(end.y);
}

bool SvgPathWriter::Finish()
{
    out_.Put("\"/>\n");
    if (!note_.empty()) out_.Put("<!-- " + note_ + " -->\n");
    out_.Put("</svg>\n");
    return out_.Flush();
}

void ObjCurveWriter::Start(const std::string& comment, float x, float y, float z)
{
    out_.Put("# " + comment + "\n");
    Vertex(x, y, z);
}

void ObjCurveWriter::MovedTo(float x, float y, float z)
{
    Vertex(x, y, z);
    // The first join comes at vertex 1025 (1025 - 1 = 1024) and writes "l 1 2 ... 1025"; the next
    // element starts again at 1025.
    if (vertices_ - joined_ == kObjChunk) Join();
}

void ObjCurveWriter::Vertex(float x, float y, float z)
{
    out_.Put("v ", 2);
    out_.PutFloat(x);
    out_.PutChar(' ');
    out_.PutFloat(y);
    out_.PutChar(' ');
    out_.PutFloat(z);
    out_.PutChar('\n');
    ++vertices_;
}

void ObjCurveWriter::Join()
{
    out_.PutChar('l');
    for (uint64_t v = joined_; v <= vertices_; ++v) {
        out_.PutChar(' ');
        out_.PutUInt(v);
    }
    out_.PutChar('\n');
    joined_ = vertices_;
}

bool ObjCurveWriter::Finish()
{
    // False when only the starting vertex exists or the last move has just joined, as a line
    // element needs two vertices.
    if (vertices_ > joined_) Join();
    if (!note_.empty()) out_.Put("# " + note_ + "\n");
    return out_.Flush();
}

std::string FieldTextsComment(const std::string& program, const std::array<std::string, kFieldCount>& fields)
{
    static const std::pair<const char*, Field> kNames[] = {
        {"word", Field::Edit1}, {"iterations", Field::Edit2}, {"step", Field::Edit3}, {"alpha", Field::Edit4},
        {"beta", Field::Edit8}, {"x", Field::Edit5},          {"y", Field::Edit6},    {"z", Field::Edit7},
    };
    std::string comment = program + ":";
    for (const auto& [name, field] : kNames) {
        comment += std::string(" ") + name + " \"";
        // Unsigned, so that UTF-8 bytes from 0x80 up don't compare as negative and get escaped.
        for (unsigned char c : fields[static_cast<size_t>(field)]) {
            // A raw line feed would end the OBJ comment early; it becomes \x0A, and a quote \x22.
            if (c < 0x20 || c == 0x7F || c == '"' || c == '\\') {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
                comment += escaped;
            } else {
                comment += static_cast<char>(c);
            }
        }
        comment += '"';
    }
    return comment;
}

std::string StoppedNote(uint64_t linesDrawn, double linesTotal)
{
    char total[64];
    // Prints without an exponent, 1e20 as 100000000000000000000; snprintf cuts a total longer than
    // 63 characters.
    std::snprintf(total, sizeof total, "%.0f", linesTotal);
    return "stopped after " + std::to_string(linesDrawn) + " of " + total + " lines";
}
