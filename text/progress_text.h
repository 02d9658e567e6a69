// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Words and numbers for the progress of a long drawing: how far, how fast,
// how long still. Shared by the window and the command line.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace progress {

struct Figures {
    double fraction;        // of the lines drawn, 0 to 1
    double linesPerSecond;  // 0 until some time has passed
    double secondsLeft;     // from the rate so far; infinite when unknown
};

Figures Estimate(uint64_t linesDrawn, double linesTotal, double elapsedSeconds);

// What a walk has done and has left, in lines' worth: its work as it told
// it, or its lines where it told none; and its second estimate of the work
// left (-1: none). The share done takes the second estimate where there is
// one: it knows which parts left will cost next to nothing, which the walk's
// own, costing them as the last ones done, cannot.
struct Work {
    double done = 0, left = 0, foreseen = -1;
    double Share() const
    {
        const double rest = foreseen >= 0 ? foreseen : left;
        return done + rest > 0 ? done / (done + rest) : 0;
    }
};
Work WorkOf(double workDone, double workLeft, double workForeseen, uint64_t linesDrawn, double linesTotal);

// A unit's name after a number: after 1, after 2 to 4, after any other whole
// number, and after a number with a fraction (Slovak tells all four apart).
struct UnitForms {
    const char* one;
    const char* few;
    const char* many;
    const char* fraction;
};

// A language's unit names, smallest first, and its decimal point.
struct Units {
    UnitForms second, minute, hour, day, year;
    std::string decimalPoint = ".";
};
extern const Units kEnglish;
extern const Units kSlovak;  // with "."; a copy takes the locale's point

// A whole count with its digits in groups of three ("35 184 372 088 832"),
// however large.
std::string Count(double n, const std::string& groupSeparator);
// Lines per second in round figures: "950", "12.5 k", "145 M".
std::string Rate(double perSecond, const std::string& decimalPoint = ".");
// A size in round figures, powers of 1000: "512 B", "2.4 kB", "104 MB".
std::string Size(double bytes, const std::string& decimalPoint = ".");
// The two largest units, the second left out where it is zero: "45 s",
// "12 min 5 s", "3 d 9 h", "4 d", "2.1 years"; beyond a million years only
// "> 10^6 years".
std::string Duration(double seconds, const Units& units);
// The decimals a percentage needs: one, or where that would show zero, as
// many as two digits that are not zero need ("0.0034 %").
int PercentDecimals(double fraction);
// "12.3 %", with `decimals` or, when negative, those the figure needs.
std::string Percent(double fraction, const std::string& decimalPoint = ".", int decimals = -1);

// The time left of one walk, from its work rather than its lines (a walk
// that jumps passes most lines at the end, for little work), said only once
// it is steady: the end it foresees (the work left at the pace since the
// first reading) has stayed within a fifth over the last second of readings,
// or over the last quarter of the time so far where that is longer. Where
// the walk gives a second estimate of its work left, both must be steady
// and agree within a half, and the time said lies between them (their
// geometric mean). Infinite until then, and again whenever it is not.
class TimeLeft {
public:
    double Seconds(double elapsedSeconds, double workDone, double workLeft, double workForeseen = -1);
    void Reset()
    {
        own_.Reset();
        foreseen_.Reset();
    }

private:
    class Steady {
    public:
        double Seconds(double elapsed, double done, double left);
        void Reset()
        {
            readings_.clear();
            started_ = false;
        }

    private:
        bool started_ = false;
        double firstAt_ = 0, firstDone_ = 0;
        struct Reading {
            double at, end;
        };
        std::vector<Reading> readings_;  // a twentieth of a second apart at least
    };
    Steady own_, foreseen_;
};

// The share a bar shows of one drawing: the estimates move both ways, a bar
// only forward.
class SteadyShare {
public:
    double Of(const Work& work)
    {
        shown_ = std::fmax(shown_, std::fmin(work.Share(), 1.0));
        return shown_;
    }
    void Reset() { shown_ = 0; }

private:
    double shown_ = 0;
};

// The percentages of one drawing, shown one after another: the decimals the
// first figures needed are kept as the figure grows ("0.092 %", then
// "0.213 %"), their trailing zeros left out ("0.2 %", "10.25 %").
class SteadyPercent {
public:
    std::string Text(double fraction, const std::string& decimalPoint = ".");
    void Reset() { decimals_ = 0; }

private:
    int decimals_ = 0;
};

}  // namespace progress
