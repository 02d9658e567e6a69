// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window: the word and the preset selector at the top, the drawing
// area on the left, the numbers and the draw button on the right.
#include <QPointF>
#include <QWidget>
#include <memory>

#include "engine/camera/sight_control.h"
#include "engine/curve/drawing_request.h"
#include "engine/curve/skeleton.h"
#include "engine/curve/fractal.h"
#include "engine/fractal_host.h"
#include "ui/drawing_saver.h"

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class DrawingProgress;
class DrawingRunner;
class ImageView;
class SightView;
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
    bool Drawing() const;
    // Lines drawn so far by the running (or last) drawing, as last reported.
    uint64_t LinesDrawn() const;
    // Saves what the drawing area shows (see DrawingSaver::Save), as one of
    // the window's actions: a drawing still running stops first.
    bool SaveDrawing(const SaveTarget& target);
    // The drawing the area shows: its texts, view, turn and stop.
    const DrawingRequest& Drawn() const { return drawn_; }

    // The view: what the area shows of the projected curve. Every change
    // shows a preview at once and draws the area again for the new view;
    // the draw button keeps the view, a preset goes back to 1:1.
    const PixelView& View() const;
    // Zoom by `factor` keeping the area's point `at` where it is.
    void ZoomAt(QPointF at, double factor);
    // Move the picture by `by` pixels.
    void Pan(QPointF by);
    void ZoomIn();
    void ZoomOut();
    void OneToOne();
    void ViewBack();
    void ViewForward();
    // The turn: the curve turned before the projection, about the centre of
    // its box. It shows a preview and draws again as the view does, joins
    // the history, and is kept by the draw button; a preset goes back to
    // the axonometric view.
    const Turn& CurrentTurn() const;
    // Turn by so many degrees across (about the vertical axis) and tilt.
    void TurnBy(double across, double tilt);
    void TurnTo(Turn turn);
    // The fixed view again: no turn, the view as it stands.
    void Axonometric();
    // Degrees of turn a pixel of a drag gives.
    static constexpr double kDragDegrees = SightControl::kDragDegrees;
    // The view that shows the whole drawing, when its box can be known
    // quickly; otherwise the caption says so.
    void FitDrawing();
    // The fractal-render command line that draws the area as it is shown,
    // and whether the menu offers it (and the fit): not without a curve.
    QString RenderCommand() const;
    bool CanCopyCommand() const;
    // The narrowest and widest scale a view may have.
    static constexpr double kMinScale = kMinViewScale, kMaxScale = kMaxViewScale;
    SightView& Sight() { return *sight_; }

    // FractalHost
    std::string FieldText(Field field) const override;
    void SetFieldText(Field field, const std::string& text) override;
    Canvas& DrawingArea() override;
    void ShowMessage(const std::string& text) override;
    bool ContinueWalk(uint64_t linesDrawn, double linesTotal) override;
    void WalkWork(double done, double left, double foreseen) override;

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
    void SaveAs();
    void CopyPicture();
    // The drawing the area shows, again through the current sight,
    // replacing any drawing still running.
    void DrawForView();
    // The drawing the fields ask for now, at the area's size.
    DrawingRequest FieldsRequest() const;
    // Draws `request` through the current view and turn, the latest asked
    // for when it was queued behind another, and keeps it as the drawing
    // the area shows.
    void Show(DrawingRequest request);
    void DrawPreset(int index);

    std::unique_ptr<DrawingRunner> runner_;
    std::unique_ptr<DrawingSaver> saver_;
    DrawingRequest drawn_;
    // The shape of the last drawing walked to its end, and of the one being
    // walked, each with the texts it was drawn from: a turn's preview.
    Skeleton shape_, growingShape_;
    FieldTexts shapeFields_, growingFields_;
    const Skeleton* ShapeOf(const DrawingRequest& drawing) const;
    SightView* sight_ = nullptr;  // owned by the window, as its child
    uint64_t viewChanges_ = 0;    // the drawing for the latest one ends the preview
};

extern TForm1* Form1;
extern Fractal* fractal;
