// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/drawing_progress.h"


#include <QHideEvent>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <algorithm>
#include <cmath>

#include "text/progress_text.h"
#include "ui/form_look.h"

namespace {

constexpr int kBarSteps = 10000;
constexpr std::chrono::milliseconds kTextInterval(250);

// The locale's separators; a space that does not break where it groups
// digits by a space, so that a count stays on its line.
std::string GroupSeparator(const QLocale& locale)
{
    const QString separator = locale.groupSeparator();
    return separator.trimmed().isEmpty() ? std::string("\u00A0") : separator.toStdString();
}

}  // namespace

DrawingProgress::DrawingProgress(QWidget* parent)
    : QWidget(parent), bar_(new QProgressBar(this)), counts_(new QLabel(this)), stop_(new QPushButton(this))
{
    bar_->setGeometry(0, 0, kWidth, 16);
    bar_->setRange(0, kBarSteps);
    // Centred, the percentage is written over the bar in every style; set
    // to one side, some styles give it room of its own and narrow the bar.
    bar_->setAlignment(Qt::AlignCenter);
    bar_->setFont(NumberFont());
    counts_->setGeometry(0, 18, kWidth, 54);
    counts_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    counts_->setFont(NumberFont());
    stop_->setGeometry((kWidth - 75) / 2, 74, 75, 25);
    stop_->setText(QString::fromUtf8("Zastaviť"));
    stop_->setToolTip("Esc");
    stop_->setFocusPolicy(Qt::NoFocus);
    connect(stop_, &QPushButton::clicked, this, &DrawingProgress::stopClicked);
    resize(kWidth, 99);
}

QString DrawingProgress::CountText(uint64_t linesDrawn, double linesTotal, double elapsedSeconds, double secondsLeft,
                                   const QLocale& locale)
{
    const progress::Figures f = progress::Estimate(linesDrawn, linesTotal, elapsedSeconds);
    progress::Units units = progress::kSlovak;
    units.decimalPoint = locale.decimalPoint().toStdString();
    const std::string group = GroupSeparator(locale);
    const std::string text = progress::Count(static_cast<double>(linesDrawn), group) + "\nz " +
                             progress::Count(linesTotal, group) + "\n" +
                             progress::Rate(f.linesPerSecond, units.decimalPoint) + " čiar/s\nzostáva " +
                             (std::isfinite(secondsLeft) ? progress::Duration(secondsLeft, units) : "…");
    return QString::fromStdString(text);
}

QString DrawingProgress::PercentText(double share, progress::SteadyPercent& steady, const QLocale& locale)
{
    return QString::fromStdString(steady.Text(std::fmin(std::fmax(share, 0.0), 1.0), locale.decimalPoint().toStdString()));
}

void DrawingProgress::Show(uint64_t linesDrawn, double linesTotal, double elapsedSeconds, const progress::Work& work)
{
    // Every reading counts towards a steady time left, shown or not.
    const double secondsLeft = timeLeft_.Seconds(elapsedSeconds, work.done, work.left, work.foreseen);
    const auto now = std::chrono::steady_clock::now();
    if (shown_ && isVisible() && now - shownAt_ < kTextInterval) return;
    shown_ = true;
    shownAt_ = now;
    const double share = share_.Of(work);
    bar_->setValue(static_cast<int>(std::fmin(share, 1.0) * kBarSteps));
    bar_->setFormat(PercentText(share, percent_));
    counts_->setText(CountText(linesDrawn, linesTotal, elapsedSeconds, secondsLeft));
    show();
}

void DrawingProgress::hideEvent(QHideEvent* event)
{
    shown_ = false;
    if (!event->spontaneous()) {
        // The drawing is over, not the window minimised.
        percent_.Reset();
        share_.Reset();
        timeLeft_.Reset();
    }
    QWidget::hideEvent(event);
}
