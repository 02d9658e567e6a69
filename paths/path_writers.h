// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Streams the path of a drawing: the pixels as "x y" lines or as an SVG
// polyline, the turtle's positions as a Wavefront OBJ polyline.
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/fractal_host.h"
#include "raster/canvas.h"

class BufferedOut {
public:
    explicit BufferedOut(FILE* file) : file_(file) {}
    ~BufferedOut()
    {
        if (!buffer_.empty()) Flush();
    }
    void Put(const char* text, size_t n);
    void Put(const std::string& text) { Put(text.data(), text.size()); }
    void PutInt(int32_t value);
    void PutUInt(uint64_t value);
    // A whole number held in a double, every digit exact.
    void PutWhole(double value);
    // The shortest text that reads back as the same float.
    void PutFloat(float value);
    void PutChar(char c) { Put(&c, 1); }
    bool Flush();
    // The system's reason for the first write that failed, or 0.
    int Error() const { return error_; }

private:
    FILE* file_;
    std::string buffer_;
    int error_ = 0;
};

// One line naming the program and the field texts a curve was drawn from,
// with control characters, quotes and backslashes escaped.
std::string FieldTextsComment(const std::string& program, const std::array<std::string, kFieldCount>& fields);

class TextPathWriter final : public PathSink {
public:
    explicit TextPathWriter(FILE* file) : out_(file) {}
    void Start(FarPoint pen) { FarLineTo(pen); }
    void LineTo(Point end) override;
    void FarLineTo(FarPoint end) override;
    bool Finish() { return out_.Flush(); }
    int Error() const { return out_.Error(); }

private:
    BufferedOut out_;
};

// "stopped after N of M lines", for a path cut short.
std::string StoppedNote(uint64_t linesDrawn, double linesTotal);

// The pixels as polylines of up to kSvgChunk points, each starting where the
// one before ended, so that XML parsers read the file with their default
// limits: libxml2 refuses one attribute over 10 MB, and past about 20 MB of
// elements of 16384 points it stops with "Huge input lookup", where 8192
// still passes on a file of 270 MB.
class SvgPathWriter final : public PathSink {
public:
    static constexpr uint64_t kSvgChunk = 4096;

    SvgPathWriter(FILE* file, int width, int height) : out_(file), width_(width), height_(height) {}
    void Start(FarPoint pen);
    void LineTo(Point end) override;
    void FarLineTo(FarPoint end) override;
    // A comment that Finish writes at the end.
    void Note(const std::string& text) { note_ = text; }
    bool Finish();
    int Error() const { return out_.Error(); }

private:
    void Polyline(FarPoint from);
    void NextPoint();

    BufferedOut out_;
    int width_, height_;
    uint64_t points_ = 0;  // in the polyline being written
    FarPoint last_{};
    std::string note_;
};

// The turtle's start and its position after every move as vertices, joined by
// line elements of up to kObjChunk vertices, each starting where the one
// before ended. Nothing is held back but the count, however long the curve.
class ObjCurveWriter final : public MoveSink {
public:
    static constexpr uint64_t kObjChunk = 1024;

    explicit ObjCurveWriter(FILE* file) : out_(file) {}
    // `comment` goes on one line after a "# ".
    void Start(const std::string& comment, float x, float y, float z);
    void MovedTo(float x, float y, float z) override;
    // A comment that Finish writes at the end.
    void Note(const std::string& text) { note_ = text; }
    bool Finish();
    int Error() const { return out_.Error(); }

private:
    void Vertex(float x, float y, float z);
    void Join();  // the line element from joined_ to the last vertex

    BufferedOut out_;
    uint64_t vertices_ = 0;
    uint64_t joined_ = 1;  // the first vertex not yet ended by a line element
    std::string note_;
};
