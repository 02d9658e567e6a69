// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Shown under the draw button while a long drawing runs: how far it has come,
// how fast it goes, how long it still needs, and a way to stop it.
#include <QLocale>
#include <QWidget>
#include <chrono>
#include <cstdint>

#include "text/progress_text.h"

class QLabel;
class QProgressBar;
class QPushButton;

class DrawingProgress : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 115;

    explicit DrawingProgress(QWidget* parent);

    // Rewrites the figures a few times a second at most, so that they can
    // be read rather than flicker. The bar and the time left follow the
    // walk's work (done, and left as it foresees it), the counts its lines.
    void Show(uint64_t linesDrawn, double linesTotal, double elapsedSeconds, const progress::Work& work);
    QPushButton* StopButton() const { return stop_; }
    QLabel* Counts() const { return counts_; }
    QProgressBar* Bar() const { return bar_; }

    // Lines drawn, "z" the total, the lines a second and the time left
    // ("…" while it is not known), a line each; counts in groups of three,
    // and the locale's decimal point.
    static QString CountText(uint64_t linesDrawn, double linesTotal, double elapsedSeconds, double secondsLeft,
                             const QLocale& locale = QLocale());
    // The percentage of `share`, with the decimals `steady` kept from the
    // figures shown before in the same drawing.
    static QString PercentText(double share, progress::SteadyPercent& steady, const QLocale& locale = QLocale());

signals:
    void stopClicked();

protected:
    void hideEvent(QHideEvent* event) override;

private:
    QProgressBar* bar_;
    QLabel* counts_;
    QPushButton* stop_;
    std::chrono::steady_clock::time_point shownAt_;
    bool shown_ = false;
    progress::SteadyPercent percent_;
    progress::SteadyShare share_;
    progress::TimeLeft timeLeft_;
};
