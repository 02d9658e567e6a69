// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/drawing_runner.h"


#include <QCoreApplication>
#include <QWidget>
#include <cmath>

#include "platform/errors.h"
#include "ui/dialogs.h"
#include "ui/drawing_progress.h"

namespace {

// A drawing still running after this long shows its progress.
constexpr std::chrono::milliseconds kProgressDelay(250);
// How often a running drawing repaints and answers the window.
constexpr std::chrono::milliseconds kPumpInterval(40);

// Qt's painting can return with the upper halves of the AVX registers in use,
// and until they are cleared every SSE instruction of the walk pays for
// merging them: measured here, a third of its speed.
void ClearUpperVectorState()
{
#if defined(__x86_64__) || defined(__i386__)
    static const bool avx = __builtin_cpu_supports("avx");
    if (avx) asm volatile("vzeroupper" ::: "memory");
#endif
}

}  // namespace

DrawingRunner::DrawingRunner(DrawingProgress& progress, QWidget& area, std::function<void()> closeWindow)
    : progress_(progress), area_(area), closeWindow_(std::move(closeWindow))
{}

void DrawingRunner::Run(std::function<void()> action)
{
    pending_ = std::move(action);
    if (walking_) {
        stopRequested_ = true;
        return;
    }
    while (pending_ && !closeRequested_) {
        const std::function<void()> next = std::move(pending_);
        pending_ = nullptr;
        walking_ = true;
        linesDrawn_ = 0;
        Restart();
        try {
            next();
        } catch (const Exception& e) {
            walking_ = false;
            progress_.hide();
            area_.update();
            ShowBox(BoxKind::Error, QString::fromStdString(e.Message()));
        }
        walking_ = false;
        progress_.hide();
    }
    area_.update();
    if (closeRequested_) {
        closeRequested_ = false;
        closeWindow_();
    }
}

bool DrawingRunner::Pump(uint64_t linesDrawn, double linesTotal)
{
    if (!walking_) return true;
    linesDrawn_ = linesDrawn;
    const Clock::time_point now = Clock::now();
    if (now - lastPump_ >= kPumpInterval) {
        lastPump_ = now;
        if (now - start_ >= kProgressDelay)
            progress_.Show(linesDrawn, linesTotal, std::chrono::duration<double>(now - start_).count(),
                           progress::WorkOf(workDone_, workLeft_, workForeseen_, linesDrawn, linesTotal));
        area_.update();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        ClearUpperVectorState();
    }
    if (stopRequested_ && progress_.isVisible()) {
        // Gone at once: what the action does as it unwinds (dropping a large
        // file written in part) may take a while.
        progress_.hide();
        if (QWidget* panel = progress_.parentWidget()) panel->repaint(progress_.geometry());
    }
    return !stopRequested_;
}

void DrawingRunner::Restart()
{
    start_ = lastPump_ = Clock::now();
    workDone_ = workLeft_ = 0;
    workForeseen_ = -1;
    stopRequested_ = false;
}

void DrawingRunner::Stop()
{
    if (walking_) stopRequested_ = true;
}

bool DrawingRunner::MayClose()
{
    if (!walking_) return true;
    closeRequested_ = true;
    stopRequested_ = true;
    return false;
}

void DrawingRunner::HideProgress() { progress_.hide(); }
