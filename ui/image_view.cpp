// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/image_view.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <cmath>

namespace {

// One notch of the wheel (120 eighths of a degree) zooms by √2.
constexpr double kNotch = 120;
constexpr double kNotchFactor = 1.4142135623730951;

}  // namespace

ImageView::ImageView(int width, int height, QWidget* parent) : QWidget(parent), canvas_(width, height)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Clicked, it takes the keys for panning; Tab keeps to the fields.
    setFocusPolicy(Qt::ClickFocus);
}

// A view on the raster without copying it; 0xFFRRGGBB is Qt's RGB32.
QImage ImageView::View() const
{
    return QImage(reinterpret_cast<const uchar*>(canvas_.Bits()), canvas_.Width(), canvas_.Height(),
                  canvas_.Width() * 4, QImage::Format_RGB32);
}

QImage ImageView::Picture() const { return View().copy(); }

void ImageView::ShowPreview(const QImage& picture, const QTransform& transform)
{
    preview_ = picture;
    previewTransform_ = transform;
    previewing_ = true;
    update();
}

void ImageView::EndPreview()
{
    if (!previewing_) return;
    previewing_ = false;
    preview_ = QImage();
    update();
}

void ImageView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    if (previewing_) {
        // What the earlier picture does not cover is the cleared area.
        painter.fillRect(rect(), QColor::fromRgb(clInfoBk));
        painter.setTransform(previewTransform_);
        painter.drawImage(QPoint(0, 0), preview_);
        painter.resetTransform();
        // The area's own outline, where every cleared area has it.
        painter.fillRect(QRect(width() - 1, 0, 1, height()), QColor::fromRgb(clBlack));
        painter.fillRect(QRect(0, height() - 1, width(), 1), QColor::fromRgb(clBlack));
    } else {
        painter.drawImage(QPoint(0, 0), View());
    }
    if (hasFocus()) {
        // Drawn here rather than by the style, some of which draw no focus
        // frame around a plain widget: in the palette's highlight, as a
        // focused field's frame is.
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
    (void)event;
}

void ImageView::wheelEvent(QWheelEvent* event)
{
    // A touchpad's fine steps zoom by their share of a notch each.
    const int turned = event->angleDelta().y();
    if (turned == 0) return;
    emit zoomRequested(event->position(), std::pow(kNotchFactor, turned / kNotch));
    event->accept();
}

void ImageView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    dragging_ = true;
    dragFrom_ = event->position();
    setCursor(Qt::ClosedHandCursor);
}

void ImageView::mouseMoveEvent(QMouseEvent* event)
{
    if (dragging_) emit dragged(event->position() - dragFrom_, false);
}

void ImageView::mouseReleaseEvent(QMouseEvent* event)
{
    if (!dragging_ || event->button() != Qt::LeftButton) return;
    dragging_ = false;
    unsetCursor();
    emit dragged(event->position() - dragFrom_, true);
}

void ImageView::keyPressEvent(QKeyEvent* event)
{
    // A tenth of the area a press; the picture moves against the arrow, as
    // a page scrolls.
    const double across = width() / 10.0, down = height() / 10.0;
    if (event->modifiers() & (Qt::AltModifier | Qt::ControlModifier)) {
        QWidget::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Left: emit panRequested({across, 0}); break;
    case Qt::Key_Right: emit panRequested({-across, 0}); break;
    case Qt::Key_Up: emit panRequested({0, down}); break;
    case Qt::Key_Down: emit panRequested({0, -down}); break;
    default: QWidget::keyPressEvent(event); return;
    }
    event->accept();
}

void ImageView::focusInEvent(QFocusEvent* event)
{
    update();
    QWidget::focusInEvent(event);
}

void ImageView::focusOutEvent(QFocusEvent* event)
{
    update();
    QWidget::focusOutEvent(event);
}
