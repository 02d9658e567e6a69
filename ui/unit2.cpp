// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/unit2.h"

#include <QApplication>
#include <QEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QFrame>
#include <QPlainTextEdit>
#include <QTimer>
#include <algorithm>

#include "ui/form_look.h"
#include "ui/unit1.h"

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
    // The main window is not shown yet; giving it its native window now lets
    // the window manager know whose tool window this is.
    if (owner != nullptr) {
        owner->winId();
        owner->installEventFilter(this);
    }
    show();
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

// Shown before its owner, this window would not count as the owner's tool
// window with some window managers, and the main window would cover it when
// clicked. Showing it again once the owner is on screen mends that.
bool TForm2::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show && watched == parentWidget() && isVisible()) {
        QTimer::singleShot(0, this, [this] {
            if (!isVisible()) return;
            hide();
            show();
        });
    }
    return QWidget::eventFilter(watched, event);
}

// The legend has no minimise box, but some window managers offer one anyway,
// and minimising it should do what closing does: the legend hides, the main
// window stays. Openbox minimises a window together with the whole family it
// belongs to, whichever member was asked, so the legend cannot tell from its
// own state alone: it tells by which window the user was in. The main window
// minimised first while the legend was not the window in use means the user
// minimised the main window: both go, and come back together.
void TForm2::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized)) {
        QWidget* owner = parentWidget();
        const bool withOwner = owner != nullptr && (owner->windowState() & Qt::WindowMinimized) &&
                               QApplication::activeWindow() != this;
        if (!withOwner) {
            QTimer::singleShot(0, this, [this] {
                setWindowState(windowState() & ~Qt::WindowMinimized);
                hide();
                QWidget* owner = parentWidget();
                if (owner != nullptr && (owner->windowState() & Qt::WindowMinimized)) {
                    owner->setWindowState(owner->windowState() & ~Qt::WindowMinimized);
                    owner->activateWindow();
                }
            });
        }
    }
    QWidget::changeEvent(event);
}
