// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/image_view.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <cmath>

namespace {

// One notch of the wheel (120 eighths of a degree) zooms by √2.
constexpr double kNotch = 120;
constexpr double kNotchFactor = 1.4142135623730951;
// A right press that moves less than this is a click, which opens the menu.
constexpr double kClickSlack = 4;
// Shift with an arrow turns by this many degrees.
constexpr double kKeyTurn = 15;

}  // namespace

ImageView::ImageView(int width, int height, QWidget* parent) : QWidget(parent), canvas_(width, height)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Clicked, it takes the keys for panning; Tab keeps to the fields.
    setFocusPolicy(Qt::ClickFocus);
    // The menu comes from a right click without a drag (on release, see
    // mouseReleaseEvent), or from the keyboard's menu key.
    setContextMenuPolicy(Qt::DefaultContextMenu);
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
    if (drag_ != Drag::None) return;
    const bool turn = event->button() == Qt::RightButton ||
                      (event->button() == Qt::LeftButton && (event->modifiers() & Qt::ShiftModifier));
    if (!turn && event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    dragFrom_ = event->position();
    dragButton_ = event->button();
    if (event->button() == Qt::RightButton) {
        drag_ = Drag::RightPressed;
        return;
    }
    drag_ = turn ? Drag::Turn : Drag::Pan;
    setCursor(turn ? Qt::SizeAllCursor : Qt::ClosedHandCursor);
}

void ImageView::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF by = event->position() - dragFrom_;
    if (drag_ == Drag::RightPressed && std::hypot(by.x(), by.y()) >= kClickSlack) {
        drag_ = Drag::Turn;
        setCursor(Qt::SizeAllCursor);
    }
    if (drag_ == Drag::Pan) emit dragged(by, false);
    if (drag_ == Drag::Turn) emit turnDragged(by, false);
}

void ImageView::mouseReleaseEvent(QMouseEvent* event)
{
    if (drag_ == Drag::None || event->button() != dragButton_) return;
    const Drag was = drag_;
    drag_ = Drag::None;
    unsetCursor();
    const QPointF by = event->position() - dragFrom_;
    if (was == Drag::RightPressed) {
        emit customContextMenuRequested(event->position().toPoint());
    } else if (was == Drag::Pan) {
        emit dragged(by, true);
    } else {
        emit turnDragged(by, true);
    }
}

void ImageView::contextMenuEvent(QContextMenuEvent* event)
{
    // A right press is left to the release, which knows whether it dragged.
    if (event->reason() != QContextMenuEvent::Mouse) emit customContextMenuRequested(event->pos());
    event->accept();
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
    if (event->modifiers() & Qt::ShiftModifier) {
        switch (event->key()) {
        case Qt::Key_Left: emit turnRequested(-kKeyTurn, 0); break;
        case Qt::Key_Right: emit turnRequested(kKeyTurn, 0); break;
        case Qt::Key_Up: emit turnRequested(0, -kKeyTurn); break;
        case Qt::Key_Down: emit turnRequested(0, kKeyTurn); break;
        default: QWidget::keyPressEvent(event); return;
        }
        event->accept();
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
