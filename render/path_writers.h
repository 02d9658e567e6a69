/*
 * Path points come in through PathSink, Start taking the pen's first position and LineTo each end
 * after it, and go out through a BufferedOut that Finish flushes.
 */
#pragma once
// Streams the pixel path of a drawing: as "x y" lines, or as an SVG polyline.
#include <cstdio>
#include <string>

#include "platform/canvas.h"

class BufferedOut {
public:
    explicit BufferedOut(FILE* file) : file_(file) {}
    // Flush's result is lost here, so a failed write shows only to a caller that flushed before,
    // as Finish does.
    ~BufferedOut() { Flush(); }
    void Put(const char* text, size_t n);
    void Put(const std::string& text) { Put(text.data(), text.size()); }
    void PutInt(int32_t value);
    void PutChar(char c) { Put(&c, 1); }
    bool Flush();

private:
    FILE* file_;
    std::string buffer_;
};

class TextPathWriter : public PathSink {
public:
    explicit TextPathWriter(FILE* file) : out_(file) {}
    void Start(Point pen) { LineTo(pen); }
    void LineTo(Point end) override;
    bool Finish() { return out_.Flush(); }

private:
    BufferedOut out_;
};

class SvgPathWriter : public PathSink {
public:
    SvgPathWriter(FILE* file, int width, int height) : out_(file), width_(width), height_(height) {}
    void Start(Point pen);
    void LineTo(Point end) override;
    bool Finish();

private:
    BufferedOut out_;
    int width_, height_;
};
