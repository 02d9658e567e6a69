// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The look both windows share: their fonts and the tooltip colours of the
// fields and the legend.
#include <QColor>
#include <QFont>

class QWidget;

// The layout was drawn for a narrow 11-pixel sans. Liberation Sans has the
// metrics of the usual Windows sans and fits the labels and buttons; the
// 30-pixel number fields take its narrow cut, whose figures are narrow
// enough for four characters ("-888", "8888") to show whole.
QFont FormFont(int pixelSize, bool bold = false);
QFont NumberFont();

extern const QColor kInfoBackground;  // the tooltip yellow
extern const QColor kInfoText;        // and its text: black

// Dark text on the info background, in every state, whatever the theme's
// palette or the application's style sheet says: fixing one colour of the
// pair and not the other makes light themes' text unreadable.
void UseInfoColours(QWidget* widget);
// A field shown for a moment in a warning colour, for a character it
// refused.
void FlashRefused(QWidget* field);
