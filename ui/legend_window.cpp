// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/legend_window.h"

#include <QEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QFrame>
#include <QPlainTextEdit>
#include <QTimer>
#include <algorithm>

#include "ui/form_look.h"
#include "ui/main_window.h"
#include "ui/window_family.h"

TForm2* Form2 = nullptr;

const char* const TForm2::kLegend[12] = {
    "    L-System :",
    "",
    "     F  -  posunutie a ",
    "vzkreslenie",
    "     +  -  otočenie o uhol ",
    "alfa doprava",
    "     -  -  otočenie o uhol ",
    "alfa doľava",
    "     /  -  otočenie o uhol ",
    "beta hore",
    "     *  -  otočenie o uhol ",
    "beta dole",
};

// A tool window of the main window: it stays above the program's other
// windows while the program is active, and closing it only hides it.
TForm2::TForm2(QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint)
{
    setWindowTitle("L-System");
    const int width = WidthForTitle(windowTitle());
    setFixedSize(width, kHeight);
    setFont(FormFont(11));

    Panel1 = new QFrame(this);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setLineWidth(1);
    Panel1->setGeometry(0, 0, width, kHeight);

    Memo1 = new QPlainTextEdit(Panel1);
    Memo1->setGeometry(1, 1, width - 2, kHeight - 2);
    Memo1->setFrameStyle(QFrame::NoFrame);
    Memo1->setReadOnly(true);
    Memo1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->document()->setDocumentMargin(1);
    Memo1->setFont(FormFont(11, true));
    UseInfoColours(Memo1);
    QStringList lines;
    for (const char* line : kLegend) lines << QString::fromUtf8(line);
    Memo1->setPlainText(lines.join('\n'));

    move(Form1->x() + 5, Form1->y() + Form1->Height() - 200);
    // The main window's state changes are watched: the legend goes and
    // comes back with it.
    if (owner != nullptr) owner->installEventFilter(this);
    Reveal();
}

// The window manager draws the title in its own font beside an icon and
// up to three buttons, and cuts what does not fit: wide enough for the title
// in a bold title font and about five title heights for those, never
// narrower than the legend's own width.
int TForm2::WidthForTitle(const QString& title)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    font.setBold(true);
    const QFontMetrics metrics(font);
    return std::max(kWidth, metrics.horizontalAdvance(title) + 5 * metrics.height());
}

void TForm2::Reveal()
{
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    MakeTransientForGroup(*this);
}

// Whatever minimises or restores either window (its button, a taskbar, a
// pager, a key of the window manager), the two end alike, decided by the
// state the window system reports for each: the main window gone, the legend
// goes too; the main window back, so is the legend, unless the user hid it.
bool TForm2::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::WindowStateChange && watched == parentWidget() && isVisible()) {
        const bool ownerMinimised = parentWidget()->windowState() & Qt::WindowMinimized;
        const bool minimised = windowState() & Qt::WindowMinimized;
        if (ownerMinimised && !minimised) {
            setWindowState(windowState() | Qt::WindowMinimized);
        } else if (!ownerMinimised && minimised) {
            setWindowState(windowState() & ~Qt::WindowMinimized);
        }
    }
    return QWidget::eventFilter(watched, event);
}

// The legend minimised on its own (the main window still shown) hides, as
// closing it does; F1 brings it back. Restored on its own while the main
// window is minimised, it brings the main window back.
void TForm2::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::WindowStateChange) {
        QWidget* owner = parentWidget();
        const bool ownerMinimised = owner != nullptr && (owner->windowState() & Qt::WindowMinimized);
        const bool minimised = windowState() & Qt::WindowMinimized;
        if (minimised && !ownerMinimised) {
            QTimer::singleShot(0, this, [this] {
                if (!(windowState() & Qt::WindowMinimized)) return;
                const QWidget* owner = parentWidget();
                if (owner != nullptr && (owner->windowState() & Qt::WindowMinimized)) return;
                setWindowState(windowState() & ~Qt::WindowMinimized);
                hide();
            });
        } else if (!minimised && isVisible()) {
            BringOwnerBack();
        }
    }
    QWidget::changeEvent(event);
}

// The legend shown while the main window is minimised brings it back. The
// window system's reports of the two windows may come in either order (and
// during a drawing, together), so the states are looked at again a moment
// later too.
void TForm2::BringOwnerBack()
{
    auto restore = [this] {
        QWidget* owner = parentWidget();
        if (owner == nullptr || !isVisible() || (windowState() & Qt::WindowMinimized)) return;
        if (!(owner->windowState() & Qt::WindowMinimized)) return;
        owner->setWindowState(owner->windowState() & ~Qt::WindowMinimized);
        owner->show();
        owner->activateWindow();
    };
    restore();
    QTimer::singleShot(kSettleMs, this, restore);
}
