// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's view: zooming and panning the drawing area, the preview
// shown while the area is drawn again, the history of views, the fit to the
// whole drawing and the command line that draws the same picture headless.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGroupBox>
#include <QLocale>
#include <QMenu>
#include <QTransform>
#include <algorithm>
#include <cmath>

#include "engine/camera/sight_caption.h"
#include "engine/curve/drawing_bounds.h"
#include "replay/headless_host.h"
#include "replay/render_command.h"
#include "ui/drawing_progress.h"
#include "ui/drawing_runner.h"
#include "ui/image_view.h"
#include "ui/main_window.h"
#include "ui/view_caption.h"

namespace {

// The picture without the clearing's outline (its last column and row),
// which is the area's and not the curve's: scaled, it would stray.
QImage CurveOnly(QImage picture)
{
    const QRgb background = clInfoBk;
    const int w = picture.width(), h = picture.height();
    for (int y = 0; y < h; ++y) picture.setPixel(w - 1, y, background);
    for (int x = 0; x < w; ++x) picture.setPixel(x, h - 1, background);
    return picture;
}

QAction* ViewAction(QWidget* window, const char* text, const QList<QKeySequence>& keys)
{
    auto* action = new QAction(QString::fromUtf8(text), window);
    action->setShortcuts(keys);
    action->setShortcutContext(Qt::WindowShortcut);
    window->addAction(action);
    return action;
}

}  // namespace

void TForm1::BuildViewActions()
{
    zoomIn_ = ViewAction(this, "Priblížiť", {QKeySequence(Qt::CTRL | Qt::Key_Equal), QKeySequence(Qt::CTRL | Qt::Key_Plus)});
    zoomOut_ = ViewAction(this, "Oddialiť", {QKeySequence(Qt::CTRL | Qt::Key_Minus)});
    oneToOne_ = ViewAction(this, "Skutočná veľkosť (1:1)", {QKeySequence(Qt::CTRL | Qt::Key_0)});
    fit_ = ViewAction(this, "Celá kresba", {QKeySequence(Qt::CTRL | Qt::Key_F)});
    back_ = ViewAction(this, "Predchádzajúci pohľad", {QKeySequence(Qt::ALT | Qt::Key_Left)});
    forward_ = ViewAction(this, "Nasledujúci pohľad", {QKeySequence(Qt::ALT | Qt::Key_Right)});
    axonometric_ = ViewAction(this, "Späť na axonometrický pohľad", {});
    copyCommand_ = ViewAction(this, "Kopírovať príkaz fractal-render", {});
    connect(zoomIn_, &QAction::triggered, this, &TForm1::ZoomIn);
    connect(zoomOut_, &QAction::triggered, this, &TForm1::ZoomOut);
    connect(oneToOne_, &QAction::triggered, this, &TForm1::OneToOne);
    connect(fit_, &QAction::triggered, this, &TForm1::FitDrawing);
    connect(axonometric_, &QAction::triggered, this, &TForm1::Axonometric);
    connect(back_, &QAction::triggered, this, &TForm1::ViewBack);
    connect(forward_, &QAction::triggered, this, &TForm1::ViewForward);
    connect(copyCommand_, &QAction::triggered, this,
            [this] { QGuiApplication::clipboard()->setText(RenderCommand()); });

    connect(Image1, &ImageView::zoomRequested, this, &TForm1::ZoomAt);
    connect(Image1, &ImageView::panRequested, this, &TForm1::Pan);
    connect(Image1, &ImageView::dragged, this, &TForm1::Dragged);
    connect(Image1, &ImageView::turnDragged, this, &TForm1::TurnDragged);
    connect(Image1, &ImageView::turnRequested, this, &TForm1::TurnBy);
    Image1->setToolTip(QString::fromUtf8("Koliesko myši: priblížiť alebo oddialiť pri ukazovateli\n"
                                         "Ťahanie ľavým tlačidlom: posunúť kresbu\n"
                                         "Ťahanie pravým tlačidlom (alebo so Shift): otočiť krivku\n"
                                         "Pravé tlačidlo: ponuka pohľadov\n"
                                         "Po kliknutí do kresby ju posúvajú aj šípky, otáčajú Shift a šípky"));
    connect(Image1, &QWidget::customContextMenuRequested, this, &TForm1::ShowAreaMenu);
}

void TForm1::ShowAreaMenu(QPoint at)
{
    QMenu menu(this);
    back_->setEnabled(sight_.History().CanGoBack());
    forward_->setEnabled(sight_.History().CanGoForward());
    menu.addAction(zoomIn_);
    menu.addAction(zoomOut_);
    menu.addAction(oneToOne_);
    menu.addAction(fit_);
    axonometric_->setEnabled(!sight_.CurrentTurn().IsNone());
    menu.addAction(axonometric_);
    menu.addSeparator();
    menu.addAction(back_);
    menu.addAction(forward_);
    menu.addSeparator();
    menu.addAction(copyCommand_);
    menu.exec(Image1->mapToGlobal(at));
    back_->setEnabled(true);
    forward_->setEnabled(true);
    axonometric_->setEnabled(true);
}

void TForm1::ZoomAt(QPointF at, double factor) { SightChanged(sight_.ZoomAt(at.x(), at.y(), factor)); }

void TForm1::Pan(QPointF by) { SightChanged(sight_.Pan(by.x(), by.y())); }

void TForm1::ZoomIn() { ZoomAt(QPointF(Image1->width() / 2.0, Image1->height() / 2.0), SightControl::kNotch); }

void TForm1::ZoomOut() { ZoomAt(QPointF(Image1->width() / 2.0, Image1->height() / 2.0), 1 / SightControl::kNotch); }

void TForm1::OneToOne() { SightChanged(sight_.OneToOne()); }

void TForm1::ViewBack() { SightChanged(sight_.Back()); }

void TForm1::ViewForward() { SightChanged(sight_.Forward()); }

void TForm1::TurnBy(double across, double tilt) { SightChanged(sight_.TurnBy(across, tilt)); }

void TForm1::TurnTo(Turn turn) { SightChanged(sight_.Change({sight_.View(), turn}, true)); }

void TForm1::Axonometric() { SightChanged(sight_.Axonometric()); }

void TForm1::TurnDragged(QPointF by, bool done) { SightChanged(sight_.TurnDrag(by.x(), by.y(), done)); }

void TForm1::Dragged(QPointF by, bool done) { SightChanged(sight_.Drag(by.x(), by.y(), done)); }

void TForm1::SightChanged(bool changed)
{
    captionNote_.clear();
    if (!changed) {
        ShowCaption();
        return;
    }
    const PixelView& view = sight_.View();
    // The picture on screen, drawn through its own view, moved to the new
    // one: kept from the first change on, as long as previews follow.
    if (!Image1->Previewing()) {
        previewPicture_ = CurveOnly(Image1->Picture());
        previewView_ = drawn_.view;
    }
    const double k = view.scale / previewView_.scale;
    Image1->ShowPreview(previewPicture_, QTransform(k, 0, 0, k, view.offsetX - k * previewView_.offsetX,
                                                   view.offsetY - k * previewView_.offsetY));
    ShowCaption();
    // On screen before the drawing starts: the walk lets the window paint
    // only every few tens of milliseconds.
    Image1->repaint();
    DrawForView();
}

// The drawing the area shows, again through the current view, replacing
// any drawing still running.
void TForm1::DrawForView()
{
    if (fractal->invalid || fractal->rejected || !fractal->word) {
        // Nothing was drawn: nothing to draw again, the area stays cleared.
        drawn_.view = sight_.View();
        EndPreview();
        return;
    }
    const uint64_t change = ++viewChanges_;
    runner_->Run([this, change] {
        // Ends the preview however the drawing ends, unless a newer view
        // has one of its own.
        struct Ending {
            TForm1* form;
            uint64_t change;
            ~Ending()
            {
                if (change == form->viewChanges_) form->EndPreview();
            }
        } ending{this, change};
        Show(drawn_);
    });
}

void TForm1::EndPreview()
{
    Image1->EndPreview();
    previewPicture_ = QImage();
    ShowCaption();
}

void TForm1::ShowCaption()
{
    QString caption = QString::fromStdString(SightCaption(sight_.Now(), Image1->Previewing(), CaptionWords{}, LocaleNumbers()));
    if (!captionNote_.isEmpty()) caption += QStringLiteral(" – ") + captionNote_;
    GroupBox1->setTitle(caption);
}

void TForm1::FitDrawing()
{
    // Found on a headless engine of its own, from the texts of the drawing
    // shown: the area keeps its picture for the preview.
    DrawingRequest fit = drawn_;
    fit.view = PixelView{};
    fit.turn = sight_.CurrentTurn();
    fit.stoppedAt = 0;
    HeadlessHost host(fit.width, fit.height);
    Fractal engine(host);
    Ready(engine, fit);
    captionNote_.clear();
    if (!host.messages.empty()) {
        // A refused drawing left the area cleared: nothing to fit.
        ShowCaption();
        return;
    }
    ScreenBox box{};
    const BoundsFrom from = DrawingBounds(engine.Start(), engine.TheCamera().lens, kFitWork, box);
    if (from == BoundsFrom::Unknown) {
        captionNote_ = QString::fromUtf8("celú kresbu sa nepodarilo rýchlo ohraničiť");
        ShowCaption();
        return;
    }
    SightChanged(sight_.Fit(box, Image1->width(), Image1->height()));
}

QString TForm1::RenderCommand() const
{
    return QString::fromStdString(RenderCommandLine(drawn_, "kresba.png"));
}
