// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/view_caption.h"

#include <cmath>

namespace {

// Three significant figures, no trailing zeros, the locale's separators.
QString Figure(double v, const QLocale& locale)
{
    const int decimals = v >= 100 ? 0 : v >= 10 ? 1 : 2;
    QString text = locale.toString(v, 'f', decimals);
    if (decimals > 0) {
        while (text.endsWith(QLatin1Char('0'))) text.chop(1);
        if (text.endsWith(locale.decimalPoint())) text.chop(locale.decimalPoint().size());
    }
    return text;
}

// Degrees to a tenth, the locale's separators, a true minus sign.
QString Degrees(double v, const QLocale& locale)
{
    QString text = locale.toString(std::fabs(v), 'f', 1);
    const QString zero = locale.decimalPoint() + locale.zeroDigit();
    if (text.endsWith(zero)) text.chop(zero.size());
    return (v < 0 && text != locale.zeroDigit() ? QStringLiteral("−") : QString()) + text + QStringLiteral("°");
}

}  // namespace

QString ScaleText(double scale, const QLocale& locale)
{
    if (scale >= 1) return Figure(scale, locale) + QStringLiteral("×");
    return QStringLiteral("1:") + Figure(1 / scale, locale);
}

QString ViewCaption(const PixelView& view, bool preview, const QLocale& locale)
{
    return ViewCaption(view, Turn{}, preview, locale);
}

QString ViewCaption(const PixelView& view, const Turn& turn, bool preview, const QLocale& locale)
{
    QString caption = QStringLiteral("Izometria");
    if (!turn.IsNone())
        caption += QStringLiteral(" – otočená ") + Degrees(turn.across, locale) + QStringLiteral(", ") +
                   Degrees(turn.tilt, locale);
    if (view.scale != 1) {
        caption += QStringLiteral(" – ") + ScaleText(view.scale, locale);
    } else if (!view.IsIdentity()) {
        caption += QStringLiteral(" – 1:1, posunutá");
    }
    if (preview) caption += QStringLiteral(" (náhľad)");
    return caption;
}
