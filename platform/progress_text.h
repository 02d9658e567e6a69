// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Words and numbers for the progress of a long drawing: how far, how fast,
// how long still. Shared by the window and the command line.
#include <cstdint>
#include <string>

namespace progress {

struct Figures {
    double fraction;        // of the lines drawn, 0 to 1
    double linesPerSecond;  // 0 until some time has passed
    double secondsLeft;     // from the rate so far; infinite when unknown
};

Figures Estimate(uint64_t linesDrawn, double linesTotal, double elapsedSeconds);

// Unit names, largest last.
struct Units {
    const char* second;
    const char* minute;
    const char* hour;
    const char* day;
    const char* year;
};
extern const Units kEnglish;

// A whole count with its digits in groups of three ("35 184 372 088 832"),
// up to 10^15; larger ones in scientific form ("1.01e+16").
std::string Count(double n, const std::string& groupSeparator);
// Lines per second in round figures: "950", "12.5 k", "145 M".
std::string Rate(double perSecond);
// The two largest units: "45 s", "12 min 5 s", "3 d 9 h", "2.1 years";
// beyond a million years only "> 10^6 years".
std::string Duration(double seconds, const Units& units);
// "12.3 %"; a start too small to show as a tenth shows two digits that are
// not zero ("0.0034 %").
std::string Percent(double fraction);

}  // namespace progress
