// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Shows a raster at 1:1: the drawing area of the main window.
#include <QImage>
#include <QWidget>

#include "platform/canvas.h"

class ImageView : public QWidget {
public:
    ImageView(int width, int height, QWidget* parent);

    Canvas& Area() { return canvas_; }
    // The raster as it stands, as an image of its own.
    QImage Picture() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage View() const;
    Canvas canvas_;
};
