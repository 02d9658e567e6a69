// SPDX-License-Identifier: GPL-3.0-or-later
// The picture in vectors, measured: for each drawing, the lines of the
// drawing and those the walk drew, the segments and polylines written, the
// file's size, the length drawn, the pen-up travel before and after the
// ordering, and the time beside that of the PNG. A markdown table on
// standard output.
//
//   plot_bench             presets at 9 iterations and four big drawings
//   plot_bench --own       presets at their own iterations (the drawings
//                          bench/plot_compare.sh gives a plotter's optimiser)
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/curve/fractal.h"
#include "png/png_writer.h"
#include "replay/headless_host.h"
#include "saving/drawing_export.h"
#include "vectors/vector_picture.h"

namespace {

struct Drawing {
    std::string name;
    int preset;
    std::string word, iterations;
    PixelView view;
    int width = kAreaWidth, height = kAreaHeight;
};

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

template <class Sink>
void Draw(const Drawing& d, HeadlessHost& host, Sink* sink, double& lines)
{
    DrawingRequest request(PresetTexts(d.preset));
    if (!d.word.empty()) request.fields[static_cast<int>(Field::Edit1)] = d.word;
    if (!d.iterations.empty()) request.fields[static_cast<int>(Field::Edit2)] = d.iterations;
    request.view = d.view;
    host.fields = request.fields;
    Fractal fractal(host);
    Ready(fractal, request);
    if (sink != nullptr) host.canvas.SetPathSink(sink);
    try {
        fractal.Draw();
    } catch (const Exception&) {}
    DrawingRequest record;
    record.fields = host.fields;
    record.view = d.view;
    lines = ExportLines(record);
}

void Measure(const Drawing& d)
{
    using Clock = std::chrono::steady_clock;
    double best = 1e300, bestPng = 1e300, lines = 0;
    VectorPicture::Figures figures;
    size_t bytes = 0;
    uint64_t walked = 0;
    for (int run = 0; run < 3; ++run) {
        const auto start = Clock::now();
        HeadlessHost host(d.width, d.height);
        VectorPicture picture(d.width, d.height, size_t{1} << 21);
        VectorSink sink(picture, host.canvas.FarPen());
        Draw(d, host, &sink, lines);
        const std::string svg = VectorSvg(d.width, d.height, d.name, picture.Ordered(&figures));
        best = std::min(best, Seconds(Clock::now() - start));
        bytes = svg.size();
        walked = picture.LinesAdded();

        const auto pngStart = Clock::now();
        HeadlessHost png(d.width, d.height);
        Draw<PathSink>(d, png, nullptr, lines);
        FILE* null = std::fopen("/dev/null", "wb");
        WritePng(png.canvas, null);
        std::fclose(null);
        bestPng = std::min(bestPng, Seconds(Clock::now() - pngStart));
    }
    std::printf("| %s | %.4g | %llu | %zu | %zu | %zu | %.0f | %.0f | %.0f | %.3f | %.3f |\n", d.name.c_str(), lines,
                static_cast<unsigned long long>(walked), figures.segments, figures.polylines, bytes, figures.drawn,
                figures.travelBefore, figures.travelAfter, best, bestPng);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv)
{
    const bool own = argc > 1 && std::strcmp(argv[1], "--own") == 0;
    std::vector<Drawing> drawings;
    for (int preset = 0; preset < 8; ++preset)
        drawings.push_back(
            {"preset " + std::to_string(preset) + (own ? "" : ", 9 iterations"), preset, "", own ? "" : "9", {}});
    if (!own) {
        drawings.push_back({"60 F, 9 iterations", 7, std::string(60, 'F'), "9", {}});
        drawings.push_back(
            {"preset 2, 9 iterations, zoomed 64x at (330, 260)", 2, "", "9", {64, -64 * 330 + 318, -64 * 260 + 251}});
        Drawing large{"preset 6, 9 iterations, 1600x1200", 6, "", "9", {}};
        large.width = 1600, large.height = 1200;
        drawings.push_back(large);
        Drawing dense{"preset 1, 12 iterations, 1600x1200", 1, "", "12", {}};
        dense.width = 1600, dense.height = 1200;
        drawings.push_back(dense);
    }
    std::printf(
        "| drawing | lines | lines walked | segments | polylines | SVG bytes | length drawn | pen-up before | "
        "pen-up after | time (s) | PNG time (s) |\n|---|---|---|---|---|---|---|---|---|---|---|\n");
    for (const Drawing& d : drawings) Measure(d);
}
