// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Saving what the drawing area shows: the save dialog, which type a name is
// written in, the size an export would take, and the writing itself.
#include <QLocale>
#include <QString>
#include <QStringList>

#include "saving/drawing_export.h"
#include "saving/output_types.h"

class Canvas;
class DrawingRunner;
class QWidget;

// The dialog offers all but the text path.
using SaveType = OutputType;

struct SaveTarget {
    QString path;
    SaveType type;
    Paper paper = {};  // of a picture in vectors
    bool operator==(const SaveTarget& o) const { return path == o.path && type == o.type; }
};

// The dialog's filters, the picture in vectors next to the path, and the
// filter of each type.
const QStringList& SaveFilters();
const QString& FilterOf(SaveType type);
SaveType TypeOfFilter(const QString& filter);

// A name ending in a known type's ending (.png, .svg, .obj, in any case) is
// written in that type; any other name gets the chosen type's ending added.
// A .svg name is the path where the path is chosen, and else the picture in
// vectors, as a .plot.svg name always is.
SaveTarget TargetFor(const QString& typed, SaveType chosen);

// "950 kB", "2,8 GB", "12 GB": a tenth below ten, in the locale's figures.
QString SizeText(double bytes, const QLocale& locale = QLocale());

class DrawingSaver {
public:
    // An export above this size is saved only when the user says so.
    static constexpr double kAskAbove = 100e6;

    DrawingSaver(QWidget& window, DrawingRunner& runner) : window_(window), runner_(runner) {}

    // The save dialog, in the folder and with the type last used; then the
    // saving of the name chosen.
    void ChooseAndSave(const Canvas& area, const DrawingRequest& drawing);
    // A PNG of the area, or the drawing walked again as SVG or OBJ with
    // progress and stop. An export of more than kAskAbove is asked about
    // first, and refused at once when the disk has less room than it needs.
    // A failure is said in a box with the system's reason; false then, or
    // when the user stopped or declined it.
    bool Save(const SaveTarget& target, const Canvas& area, const DrawingRequest& drawing);

private:
    bool RoomFor(const SaveTarget& target, const DrawingRequest& drawing);

    QWidget& window_;
    DrawingRunner& runner_;
};
