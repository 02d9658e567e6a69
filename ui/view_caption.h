// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The drawing area's caption in the window: the engine's caption, in the
// window's words and the locale's figures.
#include <QLocale>
#include <QString>

#include "engine/camera/pixel_view.h"
#include "engine/camera/sight_caption.h"
#include "engine/camera/turn.h"

// The locale's decimal and group separators, as its own numbers show them.
NumberStyle LocaleNumbers(const QLocale& locale = QLocale());

// "Izometria" at 1:1; otherwise with the scale ("4×", "1:1 024", in the
// locale's figures) or, when only moved, "1:1, posunutá"; and "náhľad"
// while the picture is a preview.
QString ViewCaption(const PixelView& view, bool preview, const QLocale& locale);
// The same, with the turn when there is one: "otočená 30°, −15°".
QString ViewCaption(const PixelView& view, const Turn& turn, bool preview, const QLocale& locale);

// The scale alone, as the caption gives it.
QString ScaleText(double scale, const QLocale& locale);
