// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The drawing area of the main window: shows a raster at 1:1, or while a
// drawing for a new view is on its way, an earlier picture scaled and moved
// to that view (a preview). Turns the wheel, drags and arrow keys into
// requests to zoom, pan and turn, which the window carries out: the left
// button and the arrows pan; the right button (or Shift with the left) and
// Shift with the arrows turn; a right click without a drag asks for the
// context menu.
#include <QImage>
#include <QPointF>
#include <QTransform>
#include <QWidget>

#include "raster/canvas.h"

class ImageView : public QWidget {
    Q_OBJECT
public:
    ImageView(int width, int height, QWidget* parent);

    Canvas& Area() { return canvas_; }
    // The raster as it stands, as an image of its own.
    QImage Picture() const;

    // Shows `picture` through `transform` (from its pixels to the area's)
    // instead of the raster, until EndPreview.
    void ShowPreview(const QImage& picture, const QTransform& transform);
    void EndPreview();
    bool Previewing() const { return previewing_; }

signals:
    // Zoom by `factor` keeping the point `at` (in the area's pixels) where it is.
    void zoomRequested(QPointF at, double factor);
    // Move the picture by `by` pixels from where it stood when the drag
    // began; `done` on release.
    void dragged(QPointF by, bool done);
    // Move the picture by `by` pixels, once.
    void panRequested(QPointF by);
    // Turn the curve by a drag of `by` pixels from where it began; `done`
    // on release.
    void turnDragged(QPointF by, bool done);
    // Turn the curve by so many degrees across and down, once.
    void turnRequested(double across, double tilt);

protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QImage View() const;
    Canvas canvas_;
    bool previewing_ = false;
    QImage preview_;
    QTransform previewTransform_;
    // What a press of a button began: nothing, a pan, or a turn; a right
    // press is a turn only once it has moved.
    enum class Drag { None, Pan, Turn, RightPressed };
    Drag drag_ = Drag::None;
    Qt::MouseButton dragButton_ = Qt::NoButton;  // the one whose release ends it
    QPointF dragFrom_;
};
