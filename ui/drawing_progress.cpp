#include "ui/drawing_progress.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <algorithm>

namespace {

constexpr int kBarSteps = 10000;

QString Count(double n)
{
    // Exact while it fits a double's integers, then in scientific form.
    return n < 1e15 ? QString::number(static_cast<qulonglong>(n)) : QString::number(n, 'g', 3);
}

}  // namespace

DrawingProgress::DrawingProgress(QWidget* parent)
    : QWidget(parent), bar_(new QProgressBar(this)), counts_(new QLabel(this)), stop_(new QPushButton(this))
{
    bar_->setGeometry(0, 0, 114, 16);
    bar_->setRange(0, kBarSteps);
    bar_->setTextVisible(false);
    counts_->setGeometry(0, 18, 114, 42);
    counts_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    stop_->setGeometry(16, 62, 75, 25);
    stop_->setText(QString::fromUtf8("Zastaviť"));
    stop_->setToolTip("Esc");
    stop_->setFocusPolicy(Qt::NoFocus);
    connect(stop_, &QPushButton::clicked, this, &DrawingProgress::stopClicked);
    resize(114, 88);
}

QString DrawingProgress::CountText(uint64_t linesDrawn, double linesTotal)
{
    const double fraction = linesTotal > 0 ? static_cast<double>(linesDrawn) / linesTotal : 0;
    return Count(static_cast<double>(linesDrawn)) + "\n/ " + Count(linesTotal) + "\n" +
           QString::number(100 * fraction, 'f', 2) + " %";
}

void DrawingProgress::Show(uint64_t linesDrawn, double linesTotal)
{
    const double fraction = linesTotal > 0 ? static_cast<double>(linesDrawn) / linesTotal : 0;
    bar_->setValue(static_cast<int>(std::min(fraction, 1.0) * kBarSteps));
    counts_->setText(CountText(linesDrawn, linesTotal));
    show();
}
