// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's two kinds of box: the engine's messages and the error
// display for faults that escape a handler.
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

class QMessageBox;

// The program file's name, without directory and from its first "." on,
// the first character in upper case and the rest in lower case: "Fractal".
QString ApplicationTitle();

// The error's message with "." appended unless it is empty or already ends
// in a character that sorts at or below ".".
QString ErrorText(const QString& message);

std::unique_ptr<QMessageBox> MakeMessageBox(const QString& text);
std::unique_ptr<QMessageBox> MakeErrorBox(const QString& message);
// Yes and No, No the default and the answer to Esc.
std::unique_ptr<QMessageBox> MakeQuestionBox(const QString& question);

enum class BoxKind { Message, Error, Question };

// Shows a box modally, centred on the screen, and gives the keyboard back to
// the window that had it once the box closes. True when a question was
// answered Yes; false for the other kinds.
bool ShowBox(BoxKind kind, const QString& text);

// Replaces the showing of boxes (tests record them, and answer questions,
// instead); an empty function restores it.
void SetBoxPresenter(std::function<bool(BoxKind, const QString&)> presenter);

// Taken before a modal box or dialog opens; when it goes, the window and
// the control that had the keyboard get it back. Without a window manager
// nobody else does, and the keyboard would stay with the root window.
class FocusReturn {
public:
    FocusReturn();
    ~FocusReturn();
    FocusReturn(const FocusReturn&) = delete;
    FocusReturn& operator=(const FocusReturn&) = delete;

private:
    QPointer<QWidget> window_;
    QPointer<QWidget> control_;
};
