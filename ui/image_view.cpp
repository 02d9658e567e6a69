// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/image_view.h"

#include <QPainter>

ImageView::ImageView(int width, int height, QWidget* parent) : QWidget(parent), canvas_(width, height)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// A view on the raster without copying it; 0xFFRRGGBB is Qt's RGB32.
QImage ImageView::View() const
{
    return QImage(reinterpret_cast<const uchar*>(canvas_.Bits()), canvas_.Width(), canvas_.Height(),
                  canvas_.Width() * 4, QImage::Format_RGB32);
}

QImage ImageView::Picture() const { return View().copy(); }

void ImageView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), View());
    (void)event;
}
