// Lines per second of clear + intake + walk, and the peak memory.
#include <chrono>
#include <cstdio>
#include <string>
#include <sys/resource.h>

#include "engine/fractal.h"
#include "render/headless_host.h"

namespace {

struct Result {
    double lines, seconds, walkSeconds;
};

Result Measure(HeadlessHost& host, int repeats)
{
    Fractal fractal(host);
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    double lines = 0;
    std::chrono::duration<double> walking{0};
    for (int i = 0; i < repeats; ++i) {
        fractal.Clear();
        fractal.ReadParameters();
        const auto walkStart = Clock::now();
        fractal.Draw();
        walking += Clock::now() - walkStart;
        lines += fractal.LinesTotal();
    }
    const std::chrono::duration<double> elapsed = Clock::now() - start;
    return {lines, elapsed.count(), walking.count()};
}

void Report(const char* name, const Result& r)
{
    std::printf("%-44s %12.0f lines in %7.3f s: %6.1f million lines/s (walk alone %6.1f)\n", name, r.lines,
                r.seconds, r.lines / r.seconds / 1e6, r.lines / r.walkSeconds / 1e6);
}

}  // namespace

int main()
{
    HeadlessHost preset6;
    preset6.SetPresetFields(6);
    Measure(preset6, 20);  // warm up
    Report("preset 6 (19,683 short lines) x 2000", Measure(preset6, 2000));

    HeadlessHost large = preset6;
    large.SetFieldText(Field::Edit1, "F++**F--**F");
    large.SetFieldText(Field::Edit2, "$F");  // 3^15 = 14,348,907 lines
    Report("preset 6's word at 15 iterations", Measure(large, 1));

    HeadlessHost tenMoves;
    tenMoves.SetPresetFields(7);
    tenMoves.SetFieldText(Field::Edit1, "F+F-F*F/F+F-F*F/F+F");
    tenMoves.SetFieldText(Field::Edit2, "7");  // 10^7 lines
    tenMoves.SetFieldText(Field::Edit3, "3");
    Report("F+F-F*F/F+F-F*F/F+F, 7 iterations, step 3", Measure(tenMoves, 2));

    HeadlessHost sixty;
    sixty.SetPresetFields(7);
    sixty.SetFieldText(Field::Edit1, std::string(20, 'F') + "+F/");
    sixty.SetFieldText(Field::Edit2, "5");  // 21^5 = 4,084,101 longer lines
    Report("21 F at 5 iterations, step 120", Measure(sixty, 3));

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak memory: %.1f MiB\n", usage.ru_maxrss / 1024.0);
    return 0;
}
