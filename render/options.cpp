// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/options.h"

#include <getopt.h>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>

#include "saving/output_types.h"

// Turns the command line of fractal-render into a RenderOptions, and that into a DrawingRequest.
// ParseOptions runs getopt_long over one option table and hands each value with a grammar of its
// own to a small parser that writes its result into the options. Output names and the --format
// text are held back until the loop ends, because either may come first. Errors travel as returned
// text: an empty string means success, and the first problem ends the parse with the options
// partly filled. RequestOf then lays the given field texts over those of the preset.
const char* const kRenderHelp =
    "Usage: fractal-render [OPTION]...\n"
    "Draws one three-dimensional L-system curve without windows, as the draw\n"
    "button of the desktop program does: clear the drawing area, read the\n"
    "fields, walk the word.\n"
    "\n"
    "Fields (each text is taken exactly as typed; an empty text is allowed):\n"
    "  -p, --preset=N        start from the field texts of preset N (0-7, default 7)\n"
    "      --word=TEXT       the L-system word over F + - / *\n"
    "      --iterations=TEXT the number of levels\n"
    "      --step=TEXT       the length of one F move\n"
    "      --alpha=TEXT      the turn of + and -, degrees\n"
    "      --beta=TEXT       the turn of / and *, degrees\n"
    "      --x=TEXT, --y=TEXT, --z=TEXT\n"
    "                        the start point\n"
    "\n"
    "Output:\n"
    "  -o, --output=FILE     write FILE; may be given several times. Its ending\n"
    "                        says what it holds:\n"
    "                          .png  the drawing area as a picture\n"
    "                          .svg  the pixel path as an SVG polyline: every\n"
    "                                line walked, in order\n"
    "                          .plot.svg  the picture in vectors, for a pen\n"
    "                                plotter or an editor: what the area shows,\n"
    "                                inked once by strokes of a pen, ordered to\n"
    "                                shorten pen-up travel; no background and\n"
    "                                no frame. Bounded by the area, never\n"
    "                                refused for its size\n"
    "                          .obj  the turtle's path in 3-D, a Wavefront OBJ\n"
    "                                polyline (every move, seen or not)\n"
    "      --path            print the pen position where the walk starts, then\n"
    "                        the end pixel of every line, one \"x y\" pair a line\n"
    "  -f, --format=TYPE     png, svg, plot, obj or path (the text of --path): the\n"
    "                        type of outputs whose name has no known ending,\n"
    "                        and of \"-o -\", which writes to standard output\n"
    "  -s, --size=WxH        the drawing area's size (default 636x503); the\n"
    "                        origin and scale stay, a larger area shows more\n"
    "                        of the curve. At most 1 GiB of raster; the whole\n"
    "                        program then stays under 1040 MiB (1100 MiB\n"
    "                        with a picture in vectors, which takes two bits a\n"
    "                        pixel more).\n"
    "      --max-size=SIZE   refuse a path file (.svg, .obj, path text) that is\n"
    "                        estimated larger than SIZE: a number with one of\n"
    "                        k, M, G or T in either case (powers of 1000, with\n"
    "                        an optional B; with iB, of 1024), or none; default\n"
    "                        1G; 0 refuses every path file. A path file larger\n"
    "                        than the room on its file system is always\n"
    "                        refused. Both before anything is drawn; for a\n"
    "                        turntable's animated PNG, before its second frame.\n"
    "      --view=SCALE,OX,OY\n"
    "                        draw through a view, as the window does when zoomed\n"
    "                        or moved: a projected point's pixel is the\n"
    "                        truncation of SCALE * x + OX (and SCALE * y + OY)\n"
    "                        in single precision, never wrapped. The walk and\n"
    "                        its faults are those of 1:1. Three numbers with a\n"
    "                        decimal point whatever the locale; SCALE above 0\n"
    "                        and at most 2^32, offsets within 2^64. Default\n"
    "                        1,0,0. The window's context menu copies the exact\n"
    "                        command line of what it shows.\n"
    "      --turn=ACROSS,TILT\n"
    "                        turn the curve before the projection, as dragging\n"
    "                        with the right button does in the window: ACROSS\n"
    "                        degrees about the curve's own vertical axis, as a\n"
    "                        turntable turns (vertical on screen until the curve\n"
    "                        is tilted, then leaning with it),\n"
    "                        then TILT toward the viewer, both about the centre\n"
    "                        of the drawing's box (its start point when that box\n"
    "                        is not found quickly). Two numbers with a decimal\n"
    "                        point whatever the locale; default 0,0, the fixed\n"
    "                        view. The walk and its faults are the same; the\n"
    "                        .obj stays the turtle's own path.\n"
    "      --turntable=N     every PNG output becomes an animated PNG of N frames\n"
    "                        (1 to 360) of a whole turn across, starting from\n"
    "                        --turn, a turn in 4 seconds; viewers that know only\n"
    "                        PNG show the first frame. Other outputs are of the\n"
    "                        first frame.\n"
    "      --paper=PAPER     put the picture in vectors on a page of paper: A5,\n"
    "                        A4, A3, Letter or WxHmm (as 300x200mm), turned as\n"
    "                        the drawing fits best, or as ,portrait or\n"
    "                        ,landscape after it says; the drawing scaled to fit\n"
    "                        within the margins, its aspect kept, centred; its\n"
    "                        size in mm. Without it, the area's size in pixels\n"
    "      --margin=MM       the margins on the paper (default 10)\n"
    "      --pen=MM          the width of the pen's stroke on the paper (default\n"
    "                        0.3); without --paper, a pixel\n"
    "      --lock-wait=SECONDS\n"
    "                        how long to wait for another process's lock on a\n"
    "                        file written in place (see the manual) before it is\n"
    "                        refused; default 60, 0 for not at all\n"
    "  -q, --quiet           no progress display on the terminal\n"
    "  -h, --help            show this text and exit\n"
    "  -V, --version         show the version and exit\n"
    "\n"
    "A drawing that runs longer than a second shows its progress on standard\n"
    "error when that is a terminal. Ctrl+C (or SIGTERM, SIGHUP) stops it at the\n"
    "next line; the outputs are written from what was drawn, and the exit status\n"
    "is 128 + the signal's number (130 for Ctrl+C). A second one, or one while\n"
    "the outputs are opened or written, ends the program at once. An output is\n"
    "put in place only when complete, and only when every other output is: no\n"
    "signal leaves anything half written (a file written in place, see the\n"
    "manual, only SIGKILL or a power cut during its last copy can cut), and a\n"
    "failure while placing puts back what was placed. Two names of one file\n"
    "are refused.\n"
    "\n"
    "Numbers are read with the decimal separator of the locale (LC_NUMERIC, as\n"
    "LC_ALL and LANG set it): --step 2,5 under a Slovak locale, --step 2.5 under\n"
    "C. Scripts that want the point set LC_ALL=C.\n"
    "\n"
    "Exit status: 0 when drawn; 1 when the intake answered \"Wrong L_system !!!\"\n"
    "or \"Some incorrect data !!!\" (then nothing is written), the walk failed\n"
    "(what was drawn is written; \"Stack overflow\", known before, writes\n"
    "nothing), a path file would not fit or exceeds --max-size, or an output\n"
    "could not be written, standard output included (then no other output is\n"
    "put in place; all said on standard error); 2 for a wrong command line.\n";

namespace {

// An option with a short form uses its letter as id, so getopt_long returns the same value for -p
// and --preset. Ids without a letter start at 256, above every character, so they cannot collide
// with a letter or with the ':' and '?' that getopt returns for errors.
enum OptionId {
    kPreset = 'p',
    kOutput = 'o',
    kSize = 's',
    kQuiet = 'q',
    kFormat = 'f',
    kHelp = 'h',
    kVersion = 'V',
    kPath = 256,
    kMaxSize,
    kView,
    kTurn,
    kTurntable,
    kLockWait,
    kPaper,
    kMargin,
    kPen,
    kWord,
    kIterations,
    kStep,
    kAlpha,
    kBeta,
    kX,
    kY,
    kZ,
};

// With a null flag pointer getopt_long returns the last member, the id. The row of zeros ends the
// table for getopt; the range loops in this file visit it too, which is why they test the name for
// null.
const option kLongOptions[] = {
    {"preset", required_argument, nullptr, kPreset},
    {"word", required_argument, nullptr, kWord},
    {"iterations", required_argument, nullptr, kIterations},
    {"step", required_argument, nullptr, kStep},
    {"alpha", required_argument, nullptr, kAlpha},
    {"beta", required_argument, nullptr, kBeta},
    {"x", required_argument, nullptr, kX},
    {"y", required_argument, nullptr, kY},
    {"z", required_argument, nullptr, kZ},
    {"output", required_argument, nullptr, kOutput},
    {"path", no_argument, nullptr, kPath},
    {"size", required_argument, nullptr, kSize},
    {"max-size", required_argument, nullptr, kMaxSize},
    {"view", required_argument, nullptr, kView},
    {"turn", required_argument, nullptr, kTurn},
    {"turntable", required_argument, nullptr, kTurntable},
    {"lock-wait", required_argument, nullptr, kLockWait},
    {"paper", required_argument, nullptr, kPaper},
    {"margin", required_argument, nullptr, kMargin},
    {"pen", required_argument, nullptr, kPen},
    {"quiet", no_argument, nullptr, kQuiet},
    {"format", required_argument, nullptr, kFormat},
    {"help", no_argument, nullptr, kHelp},
    {"version", no_argument, nullptr, kVersion},
    {nullptr, 0, nullptr, 0},
};

// The field numbers do not follow the order of the options: beta is Edit8, after the start point
// in Edit5 to Edit7. Every id that reaches the default case of ParseOptions needs an entry here,
// or at() throws.
const std::map<int, Field> kFieldOf = {
    {kWord, Field::Edit1}, {kIterations, Field::Edit2}, {kStep, Field::Edit3}, {kAlpha, Field::Edit4},
    {kBeta, Field::Edit8}, {kX, Field::Edit5},          {kY, Field::Edit6},    {kZ, Field::Edit7},
};

// Looks in the long table first, so a missing value after -p is reported under the name --preset.
std::string NameOf(int id)
{
    for (const option& o : kLongOptions)
        if (o.name != nullptr && o.val == id) return std::string("--") + o.name;
    return std::string("-") + static_cast<char>(id);
}

// A decimal number of one to eighteen digits, so that it cannot overflow.
bool ParseDimension(const std::string& text, long long& value)
{
    if (text.empty() || text.size() > 18) return false;
    // Reset here, then built digit by digit: after a false return it may hold the digits read
    // before the bad one, so callers use it only on success.
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    // Zero is refused, however many digits spell it. Callers for which 0 has a meaning,
    // ParseMaxSize and ParseLockWait, test for it themselves.
    return value > 0;
}

// Splits at the first x: 636x503 gives 636 and 503, while 1x2x3 leaves "2x3" for the height, which
// ParseDimension refuses. The options are written only after every check has passed.
std::string ParseSize(const std::string& text, RenderOptions& options)
{
    const size_t x = text.find_first_of("xX");
    long long w = 0, h = 0;
    // The test for npos must come first: npos + 1 wraps to 0, and the height would be read from
    // the start of the text.
    if (x == std::string::npos || !ParseDimension(text.substr(0, x), w) || !ParseDimension(text.substr(x + 1), h))
        return "--size takes WIDTHxHEIGHT, two positive whole numbers, not '" + text + "'";
    // Four bytes a pixel: a side alone may not pass the limit.
    constexpr long long kMostPixels = static_cast<long long>(kMaxRasterBytes / 4);
    const std::string limit = "the raster may take at most " + std::to_string(kMaxRasterBytes) + " bytes (1 GiB)";
    // Each side is bounded before the two are multiplied. A side of at most 2^28 pixels keeps the
    // product with 4 at or below 2^58, whereas two sides of eighteen digits would wrap around and
    // could pass as a small raster.
    if (w > kMostPixels)
        return "--size " + text + " is too wide: " + limit + ", " + std::to_string(kMostPixels) + " pixels";
    if (h > kMostPixels)
        return "--size " + text + " is too high: " + limit + ", " + std::to_string(kMostPixels) + " pixels";
    const unsigned long long bytes = static_cast<unsigned long long>(w) * static_cast<unsigned long long>(h) * 4;
    // Exactly the limit is allowed: 16384x16384 takes 2^30 bytes and passes. The default 636x503
    // takes 1279632.
    if (bytes > kMaxRasterBytes)
        return "--size " + text + " needs " + std::to_string(bytes) + " bytes of raster; " + limit;
    // The casts lose nothing, as both sides are at most 2^28 by now.
    options.width = static_cast<int>(w);
    options.height = static_cast<int>(h);
    return "";
}

// A number with at most one unit, in either case, and an optional B (powers
// of 1000) or iB (powers of 1024): 500M, 5m, 2GB, 5MiB. 0 refuses every
// path file.
std::string ParseMaxSize(const std::string& text, RenderOptions& options)
{
    if (text == "none") {
        // Any negative value means no limit; RoomRefusal compares the size only when maxSize is 0
        // or more.
        options.maxSize = -1;
        return "";
    }
    std::string digits = text;
    double base = 1000;
    // The text is taken apart from its end. "iB" is looked for before the plain "B", since 5MiB
    // ends in both and removing only the B would leave an i that is no unit. Unlike the unit
    // letter, these endings are matched in this case only.
    const bool binary = digits.size() > 2 && digits.compare(digits.size() - 2, 2, "iB") == 0;
    if (binary) {
        digits.resize(digits.size() - 2);
        base = 1024;
    } else if (!digits.empty() && digits.back() == 'B') {
        digits.pop_back();
    }
    // The place of a letter plus one is its power: g is at index 2, so 2GB becomes 2 * 1000^3 =
    // 2000000000, and 5MiB becomes 5 * 1024^2 = 5242880.
    static const std::string kUnits = "kmgt";
    int power = 0;
    if (!digits.empty()) {
        // tolower is undefined for negative values, which a plain char can hold for bytes above
        // 127; hence the cast to unsigned char.
        const size_t unit = kUnits.find(static_cast<char>(std::tolower(static_cast<unsigned char>(digits.back()))));
        if (unit != std::string::npos) {
            digits.pop_back();
            power = static_cast<int>(unit) + 1;
        }
    }
    long long value = 0;
    // A run of zeros is accepted here because ParseDimension refuses it; value then stays 0. A
    // lone unit such as "k" leaves no digits and is refused.
    const bool zero = digits.find_first_not_of('0') == std::string::npos && !digits.empty();
    // "iB" needs a unit letter before it, so 5iB is refused, while 5B is plain bytes with power 0.
    if ((binary && power == 0) || !(zero || ParseDimension(digits, value)))
        return "--max-size takes a number with one unit (k, M, G or T, with an optional B, or iB for powers of "
               "1024), such as 500M, 2GB or 5MiB, or none, not '" +
               text + "'";
    // Computed in floating point: eighteen digits with a T would overflow a long long.
    options.maxSize = static_cast<double>(value) * std::pow(base, power);
    return "";
}

// `n` numbers separated by commas and nothing else, read the same under
// every locale: a command line written by the window in one locale draws
// the same in another.
bool CommaNumbers(const std::string& text, double* v, int n)
{
    const char* p = text.c_str();
    const char* const end = p + text.size();
    for (int i = 0; i < n; ++i) {
        // from_chars ignores the locale and skips neither blanks nor a leading plus sign, so " 1"
        // and "+1" are refused. It does read "inf" and "nan" as numbers, so callers have to check
        // the range.
        const std::from_chars_result r = std::from_chars(p, end, v[i]);
        const bool last = i == n - 1;
        // Each number but the last must stop at a comma, and the last at the end of the text: for
        // three numbers "1,0,0" passes, "1,0" and "1,0,0," do not. The end is compared before the
        // character is read.
        if (r.ec != std::errc() || (last ? r.ptr != end : (r.ptr == end || *r.ptr != ','))) return false;
        p = r.ptr + 1;
    }
    return true;
}

// CommaNumbers checks only the form; the range is left to IsValid. A refused view leaves
// options.view as it was.
std::string ParseView(const std::string& text, RenderOptions& options)
{
    double v[3];
    if (!CommaNumbers(text, v, 3))
        return "--view takes SCALE,OX,OY, three numbers with a decimal point, not '" + text + "'";
    const PixelView view{v[0], v[1], v[2]};
    if (!view.IsValid())
        return "--view takes a SCALE above 0 and up to 4294967296 (2^32), and offsets of at most "
               "18446744073709551616 (2^64), not '" +
               text + "'";
    options.view = view;
    return "";
}

std::string ParseTurn(const std::string& text, RenderOptions& options)
{
    double v[2];
    // isfinite turns away the "inf" and "nan" that CommaNumbers lets through. It runs only once
    // both numbers are read, as v is not initialised before. The size of the angles is not
    // limited: 720,0 is accepted.
    if (!CommaNumbers(text, v, 2) || !std::isfinite(v[0]) || !std::isfinite(v[1]))
        return "--turn takes ACROSS,TILT, two numbers of degrees with a decimal point, not '" + text + "'";
    options.turn = {v[0], v[1]};
    return "";
}

std::string ParseLockWait(const std::string& text, RenderOptions& options)
{
    constexpr long long kMostSeconds = 86400;
    long long seconds = 0;
    // Only the exact text "0" stands for not waiting, and seconds then keeps its initial 0; "00"
    // goes to ParseDimension and is refused. The upper bound, a day, also keeps the cast to int
    // below exact.
    if (text != "0" && (!ParseDimension(text, seconds) || seconds > kMostSeconds))
        return "--lock-wait takes a number of seconds from 0 to " + std::to_string(kMostSeconds) + ", not '" + text +
               "'";
    options.lockWait = static_cast<int>(seconds);
    return "";
}

std::string ParseTurntable(const std::string& text, RenderOptions& options)
{
    long long frames = 0;
    // 0 cannot be asked for, since in the options it means no turntable at all.
    if (!ParseDimension(text, frames) || frames < 1 || frames > kMostTurntableFrames)
        return "--turntable takes a number of frames from 1 to " + std::to_string(kMostTurntableFrames) + ", not '" +
               text + "'";
    options.turntable = static_cast<int>(frames);
    return "";
}

// Fills the same Paper that --margin and --pen write into. Whether the margins leave any room is
// checked by ParseOptions after its loop, not here.
std::string ParsePaperOption(const std::string& text, RenderOptions& options)
{
    if (!ParsePaper(text, options.paper))
        return "--paper takes A5, A4, A3, Letter or WxHmm (as 300x200mm), with an optional ,portrait or ,landscape, "
               "not '" +
               text + "'";
    return "";
}

// Millimetres from `least` to 1000, with a decimal point whatever the
// locale.
std::string ParseMillimetres(const char* name, const std::string& text, double least, double& mm)
{
    double v[1];
    // Written as a negated "within the range" on purpose: every comparison with NaN is false, so
    // "nan" is refused, while a test for below or above the bounds would let it pass. The message
    // spells out the two lower bounds in use, 0 for the margin and 0.01 for the pen; another bound
    // needs its own text.
    if (!CommaNumbers(text, v, 1) || !(v[0] >= least && v[0] <= 1000))
        return std::string(name) + " takes millimetres from " + (least == 0 ? "0" : "0.01") +
               " to 1000 with a decimal point, not '" + text + "'";
    mm = v[0];
    return "";
}

// Sorts the outputs by type, once --format is known: the ending of a name
// says its type, in any case; --format gives one to "-" and to a name
// without a known ending.
std::string SortOutputs(const std::vector<std::string>& outputs, const std::string& given, RenderOptions& options)
{
    // Png is only a starting value. Without --format, an output whose name does not tell its type
    // is refused below, so this default never decides one.
    OutputType format = OutputType::Png;
    // An empty text, as in --format=, counts as no format given.
    const bool formatGiven = !given.empty();
    if (formatGiven && !TypeOfFormat(given, format))
        return "--format takes png, svg, plot, obj or path, not '" + given + "'";
    // --path already takes standard output, so together with "-o -" it makes two and is refused in
    // the loop.
    int toStandardOutput = options.path ? 1 : 0;
    for (const std::string& file : outputs) {
        OutputType type = format;
        // "-" is never judged by its name: it needs --format.
        const bool known = (file != "-" && TypeOfName(file, type)) || formatGiven;
        if (!known)
            return "-o takes a file ending in .png, .svg, .plot.svg or .obj, or --format for its type, not '" + file +
                   "'";
        // The count goes up only for "-", as the second half of the condition is not evaluated for
        // other names.
        if (file == "-" && ++toStandardOutput > 1) return "standard output can take only one output";
        switch (type) {
        case OutputType::Png: options.png.push_back(file); break;
        case OutputType::Svg: options.svg.push_back(file); break;
        case OutputType::Obj: options.obj.push_back(file); break;
        case OutputType::Plot: options.plot.push_back(file); break;
        case OutputType::Text:
            // Path text for standard output becomes the same flag that --path sets, so
            // options.text holds real file names only. The other types keep "-" in their lists.
            if (file == "-") {
                options.path = true;
            } else {
                options.text.push_back(file);
            }
            break;
        }
    }
    return "";
}

}  // namespace

// Each turn of the loop handles one option. --help and --version only set a flag and parsing goes
// on, so a mistake after them is still reported. When a single-valued option is repeated, the last
// one wins; -o collects its values.
std::string ParseOptions(int argc, char** argv, RenderOptions& options)
{
    opterr = 0;  // the messages are ours
    // For glibc 0 differs from 1: it also resets the scanner's inner state and makes it read the
    // option string's leading character again.
    optind = 0;  // start afresh, also when called again
    std::vector<std::string> outputs;
    std::string format;
    for (;;) {
        // Kept for the '?' case, which has to find the argument getopt was reading.
        const int previous = optind;
        // The leading colon makes getopt return ':' for a missing value instead of '?', so the two
        // mistakes get separate messages. A letter followed by a colon takes a value; this must
        // agree with the long table.
        const int id = getopt_long(argc, argv, ":p:o:s:f:qhV", kLongOptions, nullptr);
        if (id == -1) break;
        // optarg is null for an option without a value, and a std::string may not be built from a
        // null pointer.
        const std::string value = optarg != nullptr ? optarg : "";
        std::string problem;
        switch (id) {
        case kPreset:
            // Exactly one character, so "07" and an empty text are refused and options.preset
            // stays within 0 to 7.
            if (value.size() != 1 || value[0] < '0' || value[0] > '7')
                return "--preset takes a digit from 0 to 7, not '" + value + "'";
            options.preset = value[0] - '0';
            break;
        case kOutput: outputs.push_back(value); break;
        case kFormat: format = value; break;
        case kSize: problem = ParseSize(value, options); break;
        case kMaxSize: problem = ParseMaxSize(value, options); break;
        case kView: problem = ParseView(value, options); break;
        case kTurn: problem = ParseTurn(value, options); break;
        case kTurntable: problem = ParseTurntable(value, options); break;
        case kLockWait: problem = ParseLockWait(value, options); break;
        case kPaper: problem = ParsePaperOption(value, options); break;
        case kMargin: problem = ParseMillimetres("--margin", value, 0, options.paper.margin); break;
        case kPen: problem = ParseMillimetres("--pen", value, 0.01, options.paper.pen); break;
        case kPath: options.path = true; break;
        case kQuiet: options.quiet = true; break;
        case kHelp: options.help = true; break;
        case kVersion: options.version = true; break;
        case ':': return "option " + NameOf(optopt) + " needs a value";
        case '?': {
            // The argument getopt has just passed; optopt is 0 for an unknown
            // long option and the option's id for a value it does not take.
            const std::string text = argv[optind - 1 >= previous ? optind - 1 : previous];
            const std::string name = text.substr(0, text.find('='));
            if (text.rfind("--", 0) == 0) {
                if (optopt != 0) return "option '" + name + "' takes no value";
                std::string candidates;
                int matches = 0;
                // getopt reports an ambiguous abbreviation the same way as an unknown name, so the
                // table is searched again for names that begin with the text after the dashes.
                // --tu matches --turn and --turntable and is called ambiguous; no match means
                // unknown.
                for (const option& o : kLongOptions) {
                    if (o.name != nullptr && std::strncmp(o.name, name.c_str() + 2, name.size() - 2) == 0) {
                        candidates += std::string(" '--") + o.name + "'";
                        ++matches;
                    }
                }
                if (matches > 1) return "option '" + name + "' is ambiguous; possibilities:" + candidates;
                return "unknown option '" + name + "'";
            }
            return "unknown option '-" + std::string(1, static_cast<char>(optopt)) + "'";
        }
        // Only the eight field options arrive here. Their text is stored unchecked except for its
        // length, and an empty text is stored as well, so that it can replace the preset's.
        default:
            if (value.size() > kMaxFieldText)
                return NameOf(id) + " takes at most " + std::to_string(kMaxFieldText) + " characters";
            options.fields[kFieldOf.at(id)] = value;
            break;
        }
        if (!problem.empty()) return problem;
    }
    // getopt_long normally moves plain arguments behind the options, so a stray one is noticed
    // only here, after every option has been parsed; a mistake in an option is reported first.
    if (optind < argc) return "unexpected argument '" + std::string(argv[optind]) + "'";
    // Checked after the loop because --paper, --margin and --size may come in any order, and all
    // of them count here.
    if (options.paper.given && PixelSize(options.paper, options.width, options.height) <= 0)
        return "--margin leaves no room on the paper";
    return SortOutputs(outputs, format, options);
}

DrawingRequest RequestOf(const RenderOptions& options)
{
    DrawingRequest request(PresetTexts(options.preset));
    // The value of a Field is its index in the request's array. Fields absent from the map keep
    // the preset's text, while one given as empty overwrites it.
    for (const auto& [field, text] : options.fields) request.fields[static_cast<size_t>(field)] = text;
    request.view = options.view;
    request.turn = options.turn;
    request.width = options.width;
    request.height = options.height;
    return request;
}
