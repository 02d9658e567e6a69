// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window: the word and the preset selector at the top, the drawing
// area on the left, the numbers and the draw button on the right.
#include <QWidget>
#include <chrono>
#include <functional>

#include "engine/fractal.h"
#include "engine/fractal_host.h"
#include "export/drawing_export.h"

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class DrawingProgress;
class ImageView;
class UpDown;

class TForm1 : public QWidget, public FractalHost {
    Q_OBJECT
public:
    // The outer size; the frame is taken as 3 pixels and the caption as 19.
    static constexpr int kWidth = 770;
    static constexpr int kHeight = 580;
    static constexpr int kClientWidth = kWidth - 6;
    static constexpr int kClientHeight = kHeight - 25;

    explicit TForm1(QWidget* owner = nullptr);
    ~TForm1() override;

    // Where the window goes on a screen of the given size: centred, with a
    // division that truncates toward zero.
    static QPoint Placement(QSize screen);

    // The outer height, as the legend window places itself by it.
    int Height() const { return kHeight; }

    // Handlers.
    void Button1Click();
    void selectClick(int button);
    void FormDestroy();

    // Stops a running drawing (keeping what it drew); no effect otherwise.
    void StopDrawing();
    bool Drawing() const { return walking_; }
    // Lines drawn so far by the running (or last) drawing, as last reported.
    uint64_t LinesDrawn() const { return linesDrawn_; }
    // Saves what the drawing area shows, by the file's ending: a PNG picture,
    // or the drawing's path as SVG or its curve as OBJ (walked again, with
    // progress and stop). A failure is said in a box; false then, or when
    // the user stopped it.
    bool SaveDrawing(const QString& path);
    // The file name as typed in the save dialog, with the chosen type's
    // ending added when it has none.
    static QString WithSuffix(const QString& typed, const QString& nameFilter);
    static const QStringList& SaveFilters();
    // The field texts and the stop of the drawing the area shows.
    const DrawingRecord& Drawn() const { return drawn_; }

    // FractalHost
    std::string FieldText(Field field) override;
    void SetFieldText(Field field, const std::string& text) override;
    Canvas& DrawingArea() override;
    void ShowMessage(const std::string& text) override;
    bool ContinueWalk(uint64_t linesDrawn, double linesTotal) override;

    QFrame* Panel1;
    QGroupBox* GroupBox1;
    ImageView* Image1;
    QFrame* Panel2;
    QLineEdit* Edit1;
    QLineEdit* Edit2;
    QLineEdit* Edit3;
    QLineEdit* Edit4;
    QLineEdit* Edit5;
    QLineEdit* Edit6;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* Label5;
    QPushButton* Button1;
    QLabel* Label6;
    QLineEdit* Edit7;
    QLabel* Label7;
    QLineEdit* Edit8;
    UpDown* select;
    DrawingProgress* Progress;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    QLineEdit* EditFor(Field field) const;
    // Runs an engine action, and any that the user asks for while it draws,
    // showing the faults that escape them.
    void Run(std::function<void()> action);
    void SaveAs();
    void ChooseAndSave();
    bool ExportPath(const QString& path, PathFormat format, std::string& error);
    // Lets the window repaint and answer during a walk; false once the user
    // has asked to stop.
    bool Pump(uint64_t linesDrawn, double linesTotal);
    void CopyPicture();

    using Clock = std::chrono::steady_clock;
    bool walking_ = false;
    bool stopRequested_ = false;
    bool closeRequested_ = false;
    std::function<void()> pending_;
    uint64_t linesDrawn_ = 0;
    Clock::time_point drawStart_, lastPump_;
    DrawingRecord drawn_;
};

extern TForm1* Form1;
extern Fractal* fractal;
