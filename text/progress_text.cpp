// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/progress_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <cstddef>
#include <limits>

namespace progress {

// Estimates how far a walk has got and how long it still needs, and writes counts, rates, sizes,
// durations and percentages as short texts. TimeLeft::Seconds feeds its Steady estimators and
// returns infinity until their forecasts have settled and agree; Duration writes infinity as more
// than 10^6 years. Texts that may hold a fraction are printed with snprintf and then pass through
// WithPoint for the caller's decimal point. Steady and SteadyPercent carry state from call to
// call, so an object belongs to one run, with elapsed times that do not go back.
const Units kEnglish{{"s", "s", "s", "s"},
                     {"min", "min", "min", "min"},
                     {"h", "h", "h", "h"},
                     {"d", "d", "d", "d"},
                     {"year", "years", "years", "years"}};
// Slovak is why a unit has four forms: 1 deň, 2 dni, 5 dní, 2,9 dňa.
const Units kSlovak{{"s", "s", "s", "s"},
                    {"min", "min", "min", "min"},
                    {"hodina", "hodiny", "hodín", "hodiny"},
                    {"deň", "dni", "dní", "dňa"},
                    {"rok", "roky", "rokov", "roka"}};

namespace {

// printf's figures with `decimalPoint` for whatever point the C locale of
// the moment put in.
std::string WithPoint(const char* text, const std::string& decimalPoint)
{
    std::string out;
    for (const char* c = text; *c != '\0'; ++c) {
        // Every point or comma is replaced, so the text may hold none but the decimal one; the
        // formats used here ask for no digit grouping.
        if (*c == '.' || *c == ',') {
            out += decimalPoint;
        } else {
            out += *c;
        }
    }
    return out;
}

// The form of `unit` that goes after `amount` as written: "1", "3", "2,9".
const char* FormAfter(const UnitForms& unit, const std::string& amount)
{
    // The written text decides, not the value: anything besides digits makes it a fraction, so
    // "3,0" would take the fraction form.
    if (amount.find_first_not_of("0123456789") != std::string::npos) return unit.fraction;
    if (amount == "1") return unit.one;
    // 2, 3 and 4 alone; 22 or 104 take the many form.
    if (amount.size() == 1 && amount[0] >= '2' && amount[0] <= '4') return unit.few;
    return unit.many;
}

std::string Amount(const UnitForms& unit, const std::string& amount) { return amount + " " + FormAfter(unit, amount); }

}  // namespace

// With 250 of 1000 lines drawn in 5 seconds, the fraction is 0.25, the rate 50 lines a second and
// the time left 15 seconds. Before any line or time has passed, the rate stays 0 and the time left
// infinite.
Figures Estimate(uint64_t linesDrawn, double linesTotal, double elapsedSeconds)
{
    const double drawn = static_cast<double>(linesDrawn);
    Figures f{0, 0, std::numeric_limits<double>::infinity()};
    if (linesTotal > 0) f.fraction = std::fmin(drawn / linesTotal, 1.0);
    if (elapsedSeconds > 0 && linesDrawn > 0) {
        f.linesPerSecond = drawn / elapsedSeconds;
        f.secondsLeft = std::fmax(linesTotal - drawn, 0.0) / f.linesPerSecond;
    }
    return f;
}

Work WorkOf(double workDone, double workLeft, double workForeseen, uint64_t linesDrawn, double linesTotal)
{
    // Without measured work, lines serve as the measure; the -1 is negative so that
    // TimeLeft::Seconds sees no second forecast.
    if (workDone + workLeft > 0) return {workDone, workLeft, workForeseen};
    const double drawn = static_cast<double>(linesDrawn);
    return {drawn, std::fmax(linesTotal - drawn, 0.0), -1};
}

double TimeLeft::Seconds(double elapsed, double done, double left, double foreseen)
{
    const double own = own_.Seconds(elapsed, done, left);
    // Written as a negation so that NaN, like a negative value, leaves only the first estimate.
    if (!(foreseen >= 0)) return own;
    const double other = foreseen_.Seconds(elapsed, done, foreseen);
    constexpr double kAgree = 1.5;
    const double lo = std::fmin(own, other), hi = std::fmax(own, other);
    // If either estimate is still unknown, hi is infinite and so is the result. Estimates of 40
    // and 50 seconds agree, since 50 is within 1.5 * 40, and give about 44.7, their geometric
    // mean; 40 and 70 do not.
    if (!std::isfinite(hi) || hi > kAgree * lo) return std::numeric_limits<double>::infinity();
    return std::sqrt(own * other);
}

// Forecasts the moment the work ends, and gives a time left only once the forecasts across a
// recent window lie close together.
double TimeLeft::Steady::Seconds(double elapsed, double done, double left)
{
    // A long walk must hold its end longer: its parts differ more, and a
    // time left said early stays in mind.
    constexpr double kSpan = 1, kSpanShare = 0.25, kApart = 0.05, kSteady = 1.2;
    const double unknown = std::numeric_limits<double>::infinity();
    if (!(done > 0) || !(elapsed > 0) || !(left >= 0)) return unknown;
    // The pace since the first reading, so that what came before the walk
    // (reading the fields, opening the outputs) does not count.
    if (!started_) {
        started_ = true;
        firstAt_ = elapsed, firstDone_ = done;
        return unknown;
    }
    if (!(done > firstDone_) || !(elapsed > firstAt_)) return unknown;
    // With a first reading of 100 done at 2 s, and 600 done with 1000 left at 12 s, the pace is 50
    // a second and the end falls at 32 s.
    const double end = elapsed + left * (elapsed - firstAt_) / (done - firstDone_);
    // Calls less than kApart after the last entry only update its forecast and keep its time,
    // which limits how fast the list grows.
    if (readings_.empty() || elapsed - readings_.back().at >= kApart) readings_.push_back({elapsed, end});
    readings_.back().end = end;
    const double span = std::fmax(kSpan, kSpanShare * elapsed);
    // Skips entries older than the window but keeps the newest one at or before its start, so that
    // the list still covers the whole window.
    size_t old = 0;
    while (old + 1 < readings_.size() && readings_[old + 1].at <= elapsed - span) ++old;
    readings_.erase(readings_.begin(), readings_.begin() + static_cast<std::ptrdiff_t>(old));
    // The history does not yet reach back over the window: at least 1 second, or a quarter of the
    // elapsed time, such as 3 s at 12 s.
    if (readings_.front().at > elapsed - span) return unknown;
    double lo = end, hi = end;
    for (const Reading& r : readings_) lo = std::fmin(lo, r.end), hi = std::fmax(hi, r.end);
    // Ends are compared on the elapsed clock, not as time left: 30 and 35 s pass, as 35 is below
    // 36, but 30 and 37 s do not.
    if (hi > kSteady * lo) return unknown;
    return std::fmax(end - elapsed, 0.0);
}

std::string Count(double n, const std::string& groupSeparator)
{
    // %.0f writes a double's every digit: 10^16 as seventeen of them.
    char text[400];
    // Negative, infinite and NaN input is written as 0.
    std::snprintf(text, sizeof text, "%.0f", std::isfinite(n) ? std::floor(std::fmax(n, 0.0)) : 0.0);
    const std::string digits = text;
    std::string grouped;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A separator goes wherever the digits still to come are a multiple of three: 1234567 is
        // split before the 2 and before the 5.
        if (i != 0 && (digits.size() - i) % 3 == 0) grouped += groupSeparator;
        grouped += digits[i];
    }
    return grouped;
}

std::string Rate(double perSecond, const std::string& decimalPoint)
{
    char text[32];
    const char* unit = "";
    if (perSecond >= 1e6) {
        perSecond /= 1e6;
        unit = " M";
    } else if (perSecond >= 1e3) {
        perSecond /= 1e3;
        unit = " k";
    }
    // Only scaled rates below 100 get a decimal: 2500 gives "2.5 k", 250000 gives "250 k" and 42
    // gives "42".
    std::snprintf(text, sizeof text, perSecond < 100 && *unit != '\0' ? "%.1f%s" : "%.0f%s", perSecond, unit);
    return WithPoint(text, decimalPoint);
}

std::string Size(double bytes, const std::string& decimalPoint)
{
    const char* const units[] = {"B", "kB", "MB", "GB", "TB", "PB", "EB"};
    int unit = 0;
    // The limit is 999.5 because rounding would otherwise show 1000 of a unit: 999600 bytes become
    // "1 MB", not "1000 kB".
    while (bytes >= 999.5 && unit < 6) {
        bytes /= 1000;
        ++unit;
    }
    const double tenths = std::round(bytes * 10);
    // From 9.95 on, a tenth would round to 10.0, so whole figures begin there.
    const bool whole = unit == 0 || bytes >= 9.95 || std::fmod(tenths, 10) == 0;
    char text[48];
    if (whole)
        std::snprintf(text, sizeof text, "%.0f %s", std::round(bytes), units[unit]);
    else
        std::snprintf(text, sizeof text, "%.1f %s", tenths / 10, units[unit]);
    return WithPoint(text, decimalPoint);
}

std::string Duration(double seconds, const Units& units)
{
    char text[64];
    constexpr double kMinute = 60, kHour = 3600, kDay = 86400, kYear = 365.25 * 86400;
    // The negated test catches NaN and infinity too, before the conversion to long long below.
    if (!(seconds < 1e6 * kYear)) return "> 10^6 " + std::string(units.year.many);
    if (seconds >= kYear) {
        // A tenth below ten years; a tenth that is zero is not written.
        const double years = seconds / kYear;
        const double tenths = std::round(years * 10);
        // 2.96 years rounds to 30 tenths and is written as "3", without a decimal.
        if (years < 10 && std::fmod(tenths, 10) != 0) {
            std::snprintf(text, sizeof text, "%.1f", tenths / 10);
        } else {
            std::snprintf(text, sizeof text, "%.0f", years < 10 ? tenths / 10 : std::round(years));
        }
        return Amount(units.year, WithPoint(text, units.decimalPoint));
    }
    // Rounding comes before the split into units, so 59.7 seconds become "1 min" and not "60 s".
    // Units below the two shown are cut off, not rounded.
    const auto s = static_cast<long long>(seconds + 0.5);
    const long long d = s / 86400, h = s % 86400 / 3600, m = s % 3600 / 60, rest = s % 60;
    const auto whole = [](long long v) { return std::to_string(v); };
    // The second unit is left out where it is zero: "4 days", not "4 days 0 hours".
    const auto two = [&](const UnitForms& first, long long a, const UnitForms& second, long long b) {
        return b == 0 ? Amount(first, whole(a)) : Amount(first, whole(a)) + " " + Amount(second, whole(b));
    };
    if (s >= kDay) return two(units.day, d, units.hour, h);
    if (s >= kHour) return two(units.hour, h, units.minute, m);
    if (s >= kMinute) return two(units.minute, m, units.second, rest);
    return Amount(units.second, whole(rest));
}

// A fraction of 0.00037 is 0.037 percent; its logarithm rounds down to -2, which gives three
// decimals and "0.037".
int PercentDecimals(double fraction)
{
    const double percent = 100 * fraction;
    if (!(percent < 0.1) || percent <= 0) return 1;
    // Enough decimals for two digits that are not zero.
    return std::min(12, 1 - static_cast<int>(std::floor(std::log10(percent))));
}

std::string Percent(double fraction, const std::string& decimalPoint, int decimals)
{
    char text[32];
    // A negative count asks for the decimals that suit the value.
    if (decimals < 0) decimals = PercentDecimals(fraction);
    std::snprintf(text, sizeof text, "%.*f %%", std::min(decimals, 12), 100 * fraction);
    return WithPoint(text, decimalPoint);
}

std::string SteadyPercent::Text(double fraction, const std::string& decimalPoint)
{
    // The count of decimals only grows, so a later, larger percentage keeps the precision an early
    // small one needed.
    decimals_ = std::max(decimals_, PercentDecimals(fraction));
    // Trailing zeros say nothing: "10.25 %", not "10.2500 %"; one decimal
    // stays, as in every other percentage.
    char text[32];
    int length = std::snprintf(text, sizeof text, "%.*f", std::min(decimals_, 12), 100 * fraction);
    const char* point = std::strchr(text, '.');
    if (point != nullptr)
        while (length > point - text + 2 && text[length - 1] == '0') text[--length] = '\0';
    std::strcat(text, " %");
    return WithPoint(text, decimalPoint);
}

}  // namespace progress
