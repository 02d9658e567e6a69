// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/terminal_progress.h"

#include <sys/ioctl.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "text/progress_text.h"

namespace {

constexpr std::chrono::seconds kDelay(1);
constexpr std::chrono::milliseconds kInterval(250);

}  // namespace

TerminalProgress::TerminalProgress(FILE* terminal, bool enabled)
    : terminal_(terminal), enabled_(enabled), start_(Clock::now()), lastShown_(start_), lastUpdate_(start_)
{
    const char* term = std::getenv("TERM");
    dumb_ = term != nullptr && std::strcmp(term, "dumb") == 0;
}

void TerminalProgress::Update(uint64_t linesDrawn, double linesTotal, unsigned continued)
{
    if (!enabled_) return;
    const Clock::time_point now = Clock::now();
    // The walk asks many times a second: the gap since it last asked is the
    // time it was stopped, to within that.
    if (continued != continued_) {
        continued_ = continued;
        start_ += now - lastUpdate_;
        lastShown_ += now - lastUpdate_;
    }
    lastUpdate_ = now;
    const double elapsed = std::chrono::duration<double>(now - start_).count();
    // Every reading of the work counts towards a steady time left.
    const progress::Work work = progress::WorkOf(workDone_, workLeft_, workForeseen_, linesDrawn, linesTotal);
    const double secondsLeft = frames_ == 0 ? timeLeft_.Seconds(elapsed, work.done, work.left, work.foreseen) : 0;
    if (now - start_ < kDelay || (shown_ && now - lastShown_ < kInterval)) return;
    lastShown_ = now;
    std::string line;
    if (frames_ == 0) {
        const progress::Figures f = progress::Estimate(linesDrawn, linesTotal, elapsed);
        line = percent_.Text(share_.Of(work)) + "  " + progress::Rate(f.linesPerSecond) +
               " lines/s";
        if (std::isfinite(secondsLeft)) line += "  " + progress::Duration(secondsLeft, progress::kEnglish) + " left";
    } else {
        // The frames before and the part of this one drawn, of them all
        // but the first, which the walk drew.
        const double within = linesTotal > 0 ? std::min(1.0, static_cast<double>(linesDrawn) / linesTotal) : 0;
        const double done = (frame_ - 1 + within) / (frames_ - 1);
        const double left = done > 0 ? elapsed * (1 - done) / done : progress::Estimate(0, 1, 0).secondsLeft;
        line = "frame " + std::to_string(frame_ + 1) + " of " + std::to_string(frames_) + "  " +
               percent_.Text(done) + "  " + progress::Duration(left, progress::kEnglish) + " left  about " +
               progress::Size(bytes_);
    }
    // Back to the start of the line, the text, and the rest of the line
    // wiped; cut to the terminal's width, since a line that wraps cannot be
    // taken back by a carriage return.
    winsize size{};
    const size_t columns = ioctl(fileno(terminal_), TIOCGWINSZ, &size) == 0 && size.ws_col > 0 ? size.ws_col : 80;
    std::string shown = line.size() < columns ? line : line.substr(0, columns - 1);
    if (dumb_) {
        // No escape to wipe the line's rest: blanks over what is longer.
        const size_t length = shown.size();
        if (shown.size() < lastLength_) shown.append(lastLength_ - shown.size(), ' ');
        lastLength_ = length;
        std::fprintf(terminal_, "\r%s", shown.c_str());
    } else {
        std::fprintf(terminal_, "\r%s\x1b[K", shown.c_str());
    }
    std::fflush(terminal_);
    shown_ = true;
}

void TerminalProgress::StartFrames(int frames, double bytes)
{
    frames_ = frames;
    frame_ = 1;
    bytes_ = bytes;
    start_ = lastShown_ = lastUpdate_ = Clock::now();
    percent_.Reset();
}

void TerminalProgress::Clear()
{
    if (!shown_) return;
    if (dumb_) {
        std::fprintf(terminal_, "\r%s\r", std::string(lastLength_, ' ').c_str());
        lastLength_ = 0;
    } else {
        std::fputs("\r\x1b[K", terminal_);
    }
    std::fflush(terminal_);
    shown_ = false;
}
