// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's two kinds of box: the engine's messages and the error
// display for faults that escape a handler.
#include <QString>
#include <functional>
#include <memory>

class QMessageBox;

// The program file's name, without directory and from its first "." on,
// lower case after the first character.
QString ApplicationTitle();

// The error's message with "." appended unless it is empty or already ends
// in a character that sorts at or below ".".
QString ErrorText(const QString& message);

std::unique_ptr<QMessageBox> MakeMessageBox(const QString& text);
std::unique_ptr<QMessageBox> MakeErrorBox(const QString& message);

enum class BoxKind { Message, Error };

// Shows a box modally, centred on the screen.
void ShowBox(BoxKind kind, const QString& text);

// Replaces the showing of boxes (tests record them instead); an empty
// function restores it.
void SetBoxPresenter(std::function<void(BoxKind, const QString&)> presenter);
