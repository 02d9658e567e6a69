// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/up_down.h"

#include <QToolButton>

// Keeps a position that starts at the minimum and is moved by two arrow buttons. Each click goes
// through Step, which emits clicked after the move, so a handler reads the new position.
UpDown::UpDown(int min, int max, QWidget* parent)
    : QWidget(parent), min_(min), max_(max), position_(min), up_(new QToolButton(this)), down_(new QToolButton(this))
{
    setFocusPolicy(Qt::NoFocus);
    for (QToolButton* arrow : {up_, down_}) {
        arrow->setFocusPolicy(Qt::NoFocus);
        arrow->setAutoRepeat(true);  // holding an arrow keeps stepping
    }
    up_->setArrowType(Qt::UpArrow);
    down_->setArrowType(Qt::DownArrow);
    connect(up_, &QToolButton::clicked, this, [this] { Step(Up); });
    connect(down_, &QToolButton::clicked, this, [this] { Step(Down); });
}

void UpDown::Step(Button button)
{
    if (button == Up) {
        // From 1 to 5, up from 5 gives 1; >= also catches a position set above the maximum.
        position_ = position_ >= max_ ? min_ : position_ + 1;
    } else {
        position_ = position_ <= min_ ? max_ : position_ - 1;
    }
    emit clicked(button);
}

void UpDown::resizeEvent(QResizeEvent* event)
{
    const int half = height() / 2;
    up_->setGeometry(0, 0, width(), half);
    // Takes the odd pixel: 25 splits into 12 and 13.
    down_->setGeometry(0, half, width(), height() - half);
    QWidget::resizeEvent(event);
}
