// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the main window's drawing area shows the curve through, as the user
// changes it: the wheel, drags and keys of the area, its context menu and
// the view actions, each turned into a change of the sight; the preview at
// once, scaled and moved, while the area is drawn again; the caption; the
// fit to the whole drawing; the command line that draws the same picture.
#include <QImage>
#include <QObject>
#include <QPointF>
#include <QString>
#include <functional>

#include "engine/camera/sight_control.h"
#include "engine/curve/drawing_request.h"
#include "engine/curve/skeleton.h"

class QAction;
class QGroupBox;
class QWidget;
class ImageView;

class SightView : public QObject {
    Q_OBJECT
public:
    // `drawn` is the drawing the area shows; `redraw` draws it again through
    // the sight as it now stands, and ends the preview when it is done;
    // `showsCurve` says whether the area shows a curve at all (not after a
    // refused or an empty word).
    // `shape` gives the 3-D shape of a drawing, or null, for the preview of
    // a turn.
    SightView(QWidget& window, ImageView& area, QGroupBox& frame, const DrawingRequest& drawn,
              std::function<void()> redraw, std::function<bool()> showsCurve,
              std::function<const Skeleton*(const DrawingRequest&)> shape);

    const Sight& Now() const { return control_.Now(); }
    const PixelView& View() const { return control_.View(); }
    const Turn& CurrentTurn() const { return control_.CurrentTurn(); }

    void ZoomAt(QPointF at, double factor);
    void Pan(QPointF by);
    void ZoomIn();
    void ZoomOut();
    void OneToOne();
    void Back();
    void Forward();
    void TurnBy(double across, double tilt);
    void TurnTo(Turn turn);
    void Axonometric();
    // The view that shows the whole drawing, when its box can be known
    // quickly; otherwise the caption says so.
    void Fit();
    // The fractal-render command line that draws the area as it is shown.
    QString RenderCommand() const;
    // Whether there is a curve to fit and a command to copy.
    bool CanCopyCommand() const { return showsCurve_(); }

    // 1:1 and unturned, for a preset; the note beside the caption dropped.
    void Reset();
    void ClearNote() { note_.clear(); }
    void EndPreview();
    void ShowCaption();

private:
    void BuildActions();
    void ShowMenu(QPoint at);
    // Shows the sight the control now has, after one of its changes.
    void Changed(bool changed);

    QWidget& window_;
    ImageView& area_;
    QGroupBox& frame_;
    const DrawingRequest& drawn_;
    std::function<void()> redraw_;
    std::function<bool()> showsCurve_;
    std::function<const Skeleton*(const DrawingRequest&)> shape_;
    // The drawing's shape through the sight as it now stands, on a cleared
    // area; null where there is none to show.
    QImage TurnedPreview() const;
    SightControl control_;
    // The picture a preview shows, and the view it was drawn through.
    QImage previewPicture_;
    PixelView previewView_;
    QString note_;  // said beside the caption until the sight changes
    QAction* zoomIn_ = nullptr;
    QAction* zoomOut_ = nullptr;
    QAction* oneToOne_ = nullptr;
    QAction* fit_ = nullptr;
    QAction* axonometric_ = nullptr;
    QAction* back_ = nullptr;
    QAction* forward_ = nullptr;
    QAction* copyCommand_ = nullptr;
};
