// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/dialogs.h"

#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>

namespace {

std::function<bool(BoxKind, const QString&)>& Presenter()
{
    static std::function<bool(BoxKind, const QString&)> presenter;
    return presenter;
}

}  // namespace

QString ApplicationTitle()
{
    const QStringList args = QCoreApplication::arguments();
    QString name = QFileInfo(args.isEmpty() ? QCoreApplication::applicationFilePath() : args.first()).fileName();
    name = name.left(name.indexOf('.'));  // the whole name when it has no "."
    // Capitalised as the main window's title is: programs' files are named
    // in lower case here.
    return name.left(1).toUpper() + name.mid(1).toLower();
}

QString ErrorText(const QString& message)
{
    const QByteArray bytes = message.toUtf8();
    if (bytes.isEmpty() || static_cast<unsigned char>(bytes.back()) <= '.') return message;
    return message + ".";
}

namespace {

// A modal box that a window manager minimised anyway (openbox draws its
// buttons whatever the hints say) would leave the program locked with
// nothing on screen: it comes back at once.
class ComesBack : public QObject {
public:
    explicit ComesBack(QWidget* box) : QObject(box), box_(box) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == box_ && event->type() == QEvent::WindowStateChange && box_->isMinimized())
            QTimer::singleShot(0, box_, [box = box_] {
                box->setWindowState(box->windowState() & ~Qt::WindowMinimized);
                box->show();
                box->raise();
                box->activateWindow();
            });
        return false;
    }

private:
    QWidget* box_;
};

}  // namespace

static std::unique_ptr<QMessageBox> MakeBox(QMessageBox::Icon icon, const QString& text)
{
    auto box = std::make_unique<QMessageBox>();
    // A title and a close button, which Esc matches: nothing to minimise or
    // maximise, for a window manager that reads the hints.
    box->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    box->installEventFilter(new ComesBack(box.get()));
    box->setWindowTitle(ApplicationTitle());
    box->setIcon(icon);
    box->setText(text);
    box->setTextFormat(Qt::PlainText);
    box->setStandardButtons(QMessageBox::Ok);
    box->setDefaultButton(QMessageBox::Ok);  // Enter
    box->setEscapeButton(QMessageBox::Ok);   // Esc
    box->setWindowModality(Qt::ApplicationModal);
    return box;
}

std::unique_ptr<QMessageBox> MakeMessageBox(const QString& text) { return MakeBox(QMessageBox::NoIcon, text); }

std::unique_ptr<QMessageBox> MakeErrorBox(const QString& message)
{
    return MakeBox(QMessageBox::Critical, ErrorText(message));
}

std::unique_ptr<QMessageBox> MakeQuestionBox(const QString& question)
{
    auto box = MakeBox(QMessageBox::Question, question);
    box->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box->setDefaultButton(QMessageBox::No);
    box->setEscapeButton(QMessageBox::No);
    return box;
}

bool ShowBox(BoxKind kind, const QString& text)
{
    if (Presenter()) return Presenter()(kind, text);
    const FocusReturn focus;
    auto box = kind == BoxKind::Message ? MakeMessageBox(text)
               : kind == BoxKind::Error ? MakeErrorBox(text)
                                        : MakeQuestionBox(text);
    box->adjustSize();
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        box->move(area.center() - QPoint(box->width() / 2, box->height() / 2));
    }
    return box->exec() == QMessageBox::Yes;
}

void SetBoxPresenter(std::function<bool(BoxKind, const QString&)> presenter) { Presenter() = std::move(presenter); }

namespace {

// Where the last box or dialog gave the keyboard back to.
QPointer<QWidget> lastWindow, lastControl;

}  // namespace

FocusReturn::FocusReturn() : window_(QApplication::activeWindow()), control_(QApplication::focusWidget())
{
    // Right after another box or dialog closed, the window system may not
    // have confirmed yet that the keyboard went back: it goes where that
    // one gave it.
    if (window_.isNull()) {
        window_ = lastWindow;
        control_ = lastControl;
    }
}

FocusReturn::~FocusReturn()
{
    lastWindow = window_;
    lastControl = control_;
    if (window_.isNull() || !window_->isVisible()) return;
    window_->activateWindow();
    if (!control_.isNull() && control_->window() == window_) control_->setFocus(Qt::ActiveWindowFocusReason);
}
