// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/progress_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace progress {

const Units kEnglish{"s", "min", "h", "d", "years"};

Figures Estimate(uint64_t linesDrawn, double linesTotal, double elapsedSeconds)
{
    const double drawn = static_cast<double>(linesDrawn);
    // These values stand when there is no total, no time or no line yet to reckon from.
    Figures f{0, 0, std::numeric_limits<double>::infinity()};
    if (linesTotal > 0) f.fraction = std::fmin(drawn / linesTotal, 1.0);
    if (elapsedSeconds > 0 && linesDrawn > 0) {
        f.linesPerSecond = drawn / elapsedSeconds;
        // 250 of 1000 lines in 5 s make 50 a second and leave 750 / 50 = 15 s. Drawing past the
        // total gives 0 rather than a negative time.
        f.secondsLeft = std::fmax(linesTotal - drawn, 0.0) / f.linesPerSecond;
    }
    return f;
}

std::string Count(double n, const std::string& groupSeparator)
{
    char text[64];
    // Written as a negation so that NaN, which fails every comparison, goes this way together with
    // infinity and the large counts.
    if (!(n < 1e15)) {
        std::snprintf(text, sizeof text, "%.2e", n);
        return text;
    }
    // Floored first because %.0f would round: 2.7 lines count as 2, and a negative count as 0.
    std::snprintf(text, sizeof text, "%.0f", std::floor(std::fmax(n, 0.0)));
    const std::string digits = text;
    std::string grouped;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A separator goes in wherever a multiple of three digits is still to come: 1234567 is
        // split before the 2 and before the 5.
        if (i != 0 && (digits.size() - i) % 3 == 0) grouped += groupSeparator;
        grouped += digits[i];
    }
    return grouped;
}

std::string Rate(double perSecond)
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
    // A decimal appears only beside a unit and below 100: 12500 gives "12.5 k", 145000000 gives
    // "145 M", and 950 stays whole.
    std::snprintf(text, sizeof text, perSecond < 100 && *unit != '\0' ? "%.1f%s" : "%.0f%s", perSecond, unit);
    return text;
}

std::string Duration(double seconds, const Units& units)
{
    char text[64];
    constexpr double kMinute = 60, kHour = 3600, kDay = 86400, kYear = 365.25 * 86400;
    // Also catches NaN and the infinity Estimate gives for an unknown time; neither may reach the
    // cast to long long below.
    if (!(seconds < 1e6 * kYear)) {
        std::snprintf(text, sizeof text, "> 10^6 %s", units.year);
    } else if (seconds >= kYear) {
        std::snprintf(text, sizeof text, seconds < 10 * kYear ? "%.1f %s" : "%.0f %s", seconds / kYear, units.year);
    } else {
        // Rounded once, before the split, so that the parts carry over: 59.6 becomes 60 and shows
        // as "1 min 0 s", not "60 s".
        const auto s = static_cast<long long>(seconds + 0.5);
        const long long d = s / 86400, h = s % 86400 / 3600, m = s % 3600 / 60, rest = s % 60;
        if (s >= kDay) {
            std::snprintf(text, sizeof text, "%lld %s %lld %s", d, units.day, h, units.hour);
        } else if (s >= kHour) {
            std::snprintf(text, sizeof text, "%lld %s %lld %s", h, units.hour, m, units.minute);
        } else if (s >= kMinute) {
            std::snprintf(text, sizeof text, "%lld %s %lld %s", m, units.minute, rest, units.second);
        } else {
            std::snprintf(text, sizeof text, "%lld %s", rest, units.second);
        }
    }
    return text;
}

std::string Percent(double fraction)
{
    char text[32];
    const double percent = 100 * fraction;
    // Zero is shown here, since its logarithm is not finite.
    if (percent >= 0.1 || percent == 0) {
        std::snprintf(text, sizeof text, "%.1f %%", percent);
    } else {
        // Enough decimals for two digits that are not zero.
        const int decimals = std::min(12, 1 - static_cast<int>(std::floor(std::log10(percent))));
        // For 0.0034 the logarithm is about -2.5, floored to -3, which gives 1 + 3 = 4 decimals.
        // The cap of twelve bounds the text's length.
        std::snprintf(text, sizeof text, "%.*f %%", decimals, percent);
    }
    return text;
}

}  // namespace progress
