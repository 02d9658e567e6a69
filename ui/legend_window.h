// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The legend window: what the five commands of the word do.
#include <QWidget>

class QFrame;
class QPlainTextEdit;

class TForm2 : public QWidget {
    Q_OBJECT
public:
    explicit TForm2(QWidget* owner = nullptr);

    static const char* const kLegend[12];
    // The legend's own size; it grows wider where the title needs it.
    static constexpr int kWidth = 151, kHeight = 164;
    static int WidthForTitle(const QString& title);

    // Shows the legend, above the main window, wherever it was.
    void Reveal();

    QFrame* Panel1;
    QPlainTextEdit* Memo1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void BringOwnerBack();
    // How long the window system's reports of the two windows may lag
    // behind each other.
    static constexpr int kSettleMs = 300;
};

extern TForm2* Form2;
