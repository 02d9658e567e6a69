// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/view_caption.h"

// Gives the engine's captions and scale texts as Qt strings in the locale's figures. Both
// ViewCaption forms end in SightCaption, the shorter one by way of the longer with a default Turn.
NumberStyle LocaleNumbers(const QLocale& locale)
{
    NumberStyle style;
    style.decimal = locale.decimalPoint().toStdString();
    // A locale that omits separators leaves the group at its default.
    if (!(locale.numberOptions() & QLocale::OmitGroupSeparator)) style.group = locale.groupSeparator().toStdString();
    return style;
}

QString ScaleText(double scale, const QLocale& locale)
{
    return QString::fromStdString(ScaleText(scale, LocaleNumbers(locale)));
}

QString ViewCaption(const PixelView& view, bool preview, const QLocale& locale)
{
    return ViewCaption(view, Turn{}, preview, locale);
}

QString ViewCaption(const PixelView& view, const Turn& turn, bool preview, const QLocale& locale)
{
    return QString::fromStdString(SightCaption({view, turn}, preview, CaptionWords{}, LocaleNumbers(locale)));
}
