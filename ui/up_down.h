// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A pair of arrow buttons that step a position between a minimum and a
// maximum, wrapping at both ends. Mouse only: it takes no keyboard focus.
#include <QWidget>

class QToolButton;

class UpDown : public QWidget {
    Q_OBJECT
public:
    enum Button { Up, Down };

    UpDown(int min, int max, QWidget* parent);

    int Position() const { return position_; }
    void SetPosition(int position) { position_ = position; }
    QToolButton* Arrow(Button button) const { return button == Up ? up_ : down_; }

signals:
    // After the position has changed.
    void clicked(UpDown::Button button);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Step(Button button);

    int min_, max_;
    int position_ = 0;
    QToolButton* up_;
    QToolButton* down_;
};
