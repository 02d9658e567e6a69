// fractal-render: draws one curve without windows, as the draw button would.
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/fractal.h"
#include "platform/convert.h"
#include "platform/errors.h"
#include "platform/png_writer.h"
#include "render/headless_host.h"
#include "render/path_writers.h"

namespace {

const char* const kHelp =
    "Usage: fractal-render [--preset N] [FIELD OPTIONS] [-o FILE.png|FILE.svg]... [--path]\n"
    "\n"
    "Draws one L-system curve on a fresh 636 x 503 drawing area, as the draw\n"
    "button does: clear, read the fields, walk.\n"
    "\n"
    "  --preset N        start from the field texts of preset N (0-7, default 7)\n"
    "  --word TEXT       the L-system word (F + - / *)\n"
    "  --iterations TEXT --step TEXT --alpha TEXT --beta TEXT --x TEXT --y TEXT --z TEXT\n"
    "                    replace one field's text, taken exactly as typed\n"
    "                    (an empty text is allowed)\n"
    "  -o FILE.png       write the drawing area as a PNG picture\n"
    "  -o FILE.svg       write the drawn path as an SVG polyline\n"
    "  --path            print the pen position where the walk starts, then the\n"
    "                    end pixel of every line, one \"x y\" pair a line\n"
    "  --help            show this text\n"
    "\n"
    "A message of the intake (\"Wrong L_system !!!\", \"Some incorrect data !!!\")\n"
    "or a fault of the walk is printed to standard error and the exit status is 1;\n"
    "the outputs asked for are still written. Bad options give status 2.\n";

const std::map<std::string, Field> kFieldOptions = {
    {"--word", Field::Edit1}, {"--iterations", Field::Edit2}, {"--step", Field::Edit3}, {"--alpha", Field::Edit4},
    {"--beta", Field::Edit8}, {"--x", Field::Edit5},          {"--y", Field::Edit6},    {"--z", Field::Edit7},
};

bool EndsWith(const std::string& s, const char* suffix)
{
    const size_t n = std::strlen(suffix);
    return s.size() >= n && s.compare(s.size() - n, n, suffix) == 0;
}

int Usage(const std::string& problem)
{
    std::fprintf(stderr, "fractal-render: %s\nTry 'fractal-render --help'.\n", problem.c_str());
    return 2;
}

// Passes every line end to each of several writers.
class Tee : public PathSink {
public:
    void Add(PathSink* sink) { sinks_.push_back(sink); }
    void LineTo(Point end) override
    {
        for (PathSink* s : sinks_) s->LineTo(end);
    }

private:
    std::vector<PathSink*> sinks_;
};

}  // namespace

int main(int argc, char** argv)
{
    DecimalSeparator = LocaleDecimalSeparator();

    int preset = 7;
    std::map<Field, std::string> overrides;
    std::vector<std::string> pngFiles, svgFiles;
    bool printPath = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kHelp, stdout);
            return 0;
        }
        if (arg == "--path") {
            printPath = true;
            continue;
        }
        if (i + 1 >= argc) return Usage("unknown option or missing value: " + arg);
        const std::string value = argv[++i];
        if (arg == "--preset") {
            if (value.size() != 1 || value[0] < '0' || value[0] > '7') return Usage("--preset takes 0 to 7");
            preset = value[0] - '0';
        } else if (arg == "-o") {
            if (EndsWith(value, ".png")) {
                pngFiles.push_back(value);
            } else if (EndsWith(value, ".svg")) {
                svgFiles.push_back(value);
            } else {
                return Usage("-o takes a file ending in .png or .svg");
            }
        } else if (kFieldOptions.count(arg) != 0) {
            overrides[kFieldOptions.at(arg)] = value;
        } else {
            return Usage("unknown option: " + arg);
        }
    }

    HeadlessHost host;
    host.SetPresetFields(preset);
    for (const auto& [field, text] : overrides) host.SetFieldText(field, text);

    std::vector<FILE*> svgOut;
    for (const std::string& name : svgFiles) {
        FILE* f = std::fopen(name.c_str(), "wb");
        if (f == nullptr) return Usage("cannot write " + name);
        svgOut.push_back(f);
    }

    Fractal fractal(host);
    fractal.Clear();
    fractal.ReadParameters();

    const Point start = host.canvas.PenPos();
    Tee tee;
    TextPathWriter text(stdout);
    std::vector<std::unique_ptr<SvgPathWriter>> svgs;
    if (printPath) {
        text.Start(start);
        tee.Add(&text);
    }
    for (FILE* f : svgOut) {
        svgs.push_back(std::make_unique<SvgPathWriter>(f, kAreaWidth, kAreaHeight));
        svgs.back()->Start(start);
        tee.Add(svgs.back().get());
    }
    if (printPath || !svgs.empty()) host.canvas.SetPathSink(&tee);

    bool failed = false;
    for (const std::string& m : host.messages) {
        std::fprintf(stderr, "%s\n", m.c_str());
        failed = true;
    }
    try {
        fractal.Draw();
    } catch (const Exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        failed = true;
    }

    bool written = !printPath || text.Finish();
    for (size_t k = 0; k < svgs.size(); ++k) {
        written = svgs[k]->Finish() && written;
        written = std::fclose(svgOut[k]) == 0 && written;
    }
    for (const std::string& name : pngFiles) {
        if (!WritePng(host.canvas, name)) {
            std::fprintf(stderr, "fractal-render: cannot write %s\n", name.c_str());
            written = false;
        }
    }
    return failed || !written ? 1 : 0;
}
