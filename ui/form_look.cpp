// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/form_look.h"

#include <QPalette>
#include <QTimer>
#include <QVariant>
#include <QWidget>

#include "raster/canvas.h"

const QColor kInfoBackground = QColor::fromRgb(clInfoBk);  // the drawing area's own
const QColor kInfoText(0x00, 0x00, 0x00);

namespace {

QFont Font(const char* family, int pixelSize, bool bold)
{
    QFont font(family);
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

}  // namespace

QFont FormFont(int pixelSize, bool bold) { return Font("Liberation Sans", pixelSize, bold); }

QFont NumberFont() { return Font("Liberation Sans Narrow", 11, false); }

void FlashRefused(QWidget* field)
{
    if (field->property("refusing").toBool()) return;
    field->setProperty("refusing", true);
    const QString normal = field->styleSheet();
    field->setStyleSheet(QString("color: %1; background-color: #F0A8A0;").arg(kInfoText.name()));
    QTimer::singleShot(300, field, [field, normal] {
        field->setStyleSheet(normal);
        field->setProperty("refusing", false);
    });
}

void UseInfoColours(QWidget* widget)
{
    QPalette palette = widget->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Base, kInfoBackground);
        palette.setColor(group, QPalette::Text, kInfoText);
    }
    widget->setPalette(palette);
    // A style sheet of the application would still win over the palette; a
    // widget's own sheet wins over it. Colours only, so that the style keeps
    // drawing the frame and the text area stays where it was.
    widget->setStyleSheet(QString("color: %1; background-color: %2;").arg(kInfoText.name(), kInfoBackground.name()));
}
