// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/app_icon.h"

#include <QPainter>
#include <QPixmap>

namespace {

QPixmap CubeAt(int size)
{
    QPixmap pixmap(size, size);
    // A new QPixmap starts with undefined contents, so it has to be cleared before painting.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Everything below is laid out on a 48-unit grid; at size 16 the factor is 1/3, so the 1.6 pen
    // comes out about half a pixel wide.
    p.scale(size / 48.0, size / 48.0);

    // Front face and the back face offset up and to the right.
    QPointF front[4] = {{8, 18}, {30, 18}, {30, 40}, {8, 40}};
    const QPointF offset(10, -10);
    QPointF back[4];
    for (int i = 0; i < 4; ++i) back[i] = front[i] + offset;

    p.setPen(QPen(QColor(40, 40, 110), 1.6));
    // Each pass draws three of the twelve edges; the % 4 closes both squares.
    for (int i = 0; i < 4; ++i) {
        p.drawLine(front[i], front[(i + 1) % 4]);
        p.drawLine(back[i], back[(i + 1) % 4]);
        p.drawLine(front[i], back[i]);
    }
    p.setPen(Qt::NoPen);
    // Balls go over the edges to hide their ends, back face first so that front ones overlap it.
    for (const QPointF* face : {static_cast<const QPointF*>(back), static_cast<const QPointF*>(front)}) {
        for (int i = 0; i < 4; ++i) {
            // Centred up and left of the ball, which puts the highlight there.
            QRadialGradient shade(face[i] - QPointF(1.2, 1.2), 4.5);
            shade.setColorAt(0, QColor(255, 235, 150));
            shade.setColorAt(1, QColor(200, 60, 20));
            p.setBrush(shade);
            p.drawEllipse(face[i], 3.6, 3.6);
        }
    }
    return pixmap;
}

}  // namespace

QIcon AppIcon()
{
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128}) icon.addPixmap(CubeAt(size));
    return icon;
}
