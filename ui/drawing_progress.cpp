// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/drawing_progress.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <algorithm>

#include "platform/progress_text.h"
#include "ui/form_look.h"

namespace {

constexpr int kBarSteps = 10000;
constexpr std::chrono::milliseconds kTextInterval(250);

const progress::Units kSlovak{"s", "min", "h", "d", "rokov"};
const std::string kGroupSeparator = "\u00A0";  // a space that does not break

}  // namespace

DrawingProgress::DrawingProgress(QWidget* parent)
    : QWidget(parent), bar_(new QProgressBar(this)), counts_(new QLabel(this)), stop_(new QPushButton(this))
{
    bar_->setGeometry(0, 0, 114, 16);
    bar_->setRange(0, kBarSteps);
    bar_->setFont(NumberFont());
    counts_->setGeometry(0, 18, 114, 54);
    counts_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    counts_->setFont(NumberFont());
    stop_->setGeometry(16, 74, 75, 25);
    stop_->setText(QString::fromUtf8("Zastaviť"));
    stop_->setToolTip("Esc");
    stop_->setFocusPolicy(Qt::NoFocus);
    connect(stop_, &QPushButton::clicked, this, &DrawingProgress::stopClicked);
    resize(114, 99);
}

QString DrawingProgress::CountText(uint64_t linesDrawn, double linesTotal, double elapsedSeconds)
{
    const progress::Figures f = progress::Estimate(linesDrawn, linesTotal, elapsedSeconds);
    const std::string text = progress::Count(static_cast<double>(linesDrawn), kGroupSeparator) + "\nz " +
                             progress::Count(linesTotal, kGroupSeparator) + "\n" + progress::Rate(f.linesPerSecond) +
                             " čiar/s\nzostáva " + progress::Duration(f.secondsLeft, kSlovak);
    return QString::fromStdString(text);
}

QString DrawingProgress::PercentText(uint64_t linesDrawn, double linesTotal)
{
    return QString::fromStdString(progress::Percent(progress::Estimate(linesDrawn, linesTotal, 0).fraction));
}

void DrawingProgress::Show(uint64_t linesDrawn, double linesTotal, double elapsedSeconds)
{
    const auto now = std::chrono::steady_clock::now();
    if (shown_ && isVisible() && now - shownAt_ < kTextInterval) return;
    shown_ = true;
    shownAt_ = now;
    const double fraction = linesTotal > 0 ? static_cast<double>(linesDrawn) / linesTotal : 0;
    bar_->setValue(static_cast<int>(std::min(fraction, 1.0) * kBarSteps));
    bar_->setFormat(PercentText(linesDrawn, linesTotal));
    counts_->setText(CountText(linesDrawn, linesTotal, elapsedSeconds));
    show();
}

void DrawingProgress::hideEvent(QHideEvent* event)
{
    shown_ = false;
    QWidget::hideEvent(event);
}
