// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/sight_view.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGroupBox>
#include <QMenu>
#include <QTransform>
#include <QWidget>

#include "engine/camera/sight_caption.h"
#include "engine/curve/drawing_bounds.h"
#include "engine/curve/fractal.h"
#include "replay/headless_host.h"
#include "replay/render_command.h"
#include "ui/image_view.h"
#include "ui/view_caption.h"

namespace {

// The picture without the clearing's outline (its last column and row),
// which is the area's and not the curve's: scaled, it would stray.
QImage CurveOnly(QImage picture)
{
    // The by-value copy detaches at its first setPixel, so the picture the caller holds keeps its
    // outline. An empty picture passes through, as neither loop runs.
    const QRgb background = clInfoBk;
    const int w = picture.width(), h = picture.height();
    for (int y = 0; y < h; ++y) picture.setPixel(w - 1, y, background);
    for (int x = 0; x < w; ++x) picture.setPixel(x, h - 1, background);
    return picture;
}

// The action is added to the window itself, not just to a menu, so its shortcuts work while no
// menu is open. The window is also its parent and deletes it.
QAction* ViewAction(QWidget* window, const char* text, const QList<QKeySequence>& keys)
{
    auto* action = new QAction(QString::fromUtf8(text), window);
    action->setShortcuts(keys);
    action->setShortcutContext(Qt::WindowShortcut);
    window->addAction(action);
    return action;
}

}  // namespace

// The window, area, frame and `drawn` are held by reference and must outlive this object. `drawn`
// is read afresh at each use, so the owner's updates to it are seen here without a call.
SightView::SightView(QWidget& window, ImageView& area, QGroupBox& frame, const DrawingRequest& drawn,
                     std::function<void()> redraw, std::function<bool()> showsCurve,
                     std::function<const Skeleton*(const DrawingRequest&)> shape)
    : QObject(&window), window_(window), area_(area), frame_(frame), drawn_(drawn), redraw_(std::move(redraw)),
      showsCurve_(std::move(showsCurve)), shape_(std::move(shape))
{
    BuildActions();
}

void SightView::BuildActions()
{
    // Two key sequences, since on many keyboard layouts plus needs Shift while the equals key does
    // not.
    zoomIn_ = ViewAction(&window_, "Priblížiť",
                         {QKeySequence(Qt::CTRL | Qt::Key_Equal), QKeySequence(Qt::CTRL | Qt::Key_Plus)});
    zoomOut_ = ViewAction(&window_, "Oddialiť", {QKeySequence(Qt::CTRL | Qt::Key_Minus)});
    oneToOne_ = ViewAction(&window_, "Skutočná veľkosť (1:1)", {QKeySequence(Qt::CTRL | Qt::Key_0)});
    fit_ = ViewAction(&window_, "Celá kresba", {QKeySequence(Qt::CTRL | Qt::Key_F)});
    back_ = ViewAction(&window_, "Predchádzajúci pohľad", {QKeySequence(Qt::ALT | Qt::Key_Left)});
    forward_ = ViewAction(&window_, "Nasledujúci pohľad", {QKeySequence(Qt::ALT | Qt::Key_Right)});
    axonometric_ = ViewAction(&window_, "Späť na axonometrický pohľad", {});
    copyCommand_ = ViewAction(&window_, "Kopírovať príkaz fractal-render", {});
    connect(zoomIn_, &QAction::triggered, this, &SightView::ZoomIn);
    connect(zoomOut_, &QAction::triggered, this, &SightView::ZoomOut);
    connect(oneToOne_, &QAction::triggered, this, &SightView::OneToOne);
    connect(fit_, &QAction::triggered, this, &SightView::Fit);
    connect(axonometric_, &QAction::triggered, this, &SightView::Axonometric);
    connect(back_, &QAction::triggered, this, &SightView::Back);
    connect(forward_, &QAction::triggered, this, &SightView::Forward);
    connect(copyCommand_, &QAction::triggered, this, [this] {
        // Asked again when triggered, since ShowMenu leaves the action enabled once the menu has
        // closed.
        if (CanCopyCommand()) QGuiApplication::clipboard()->setText(RenderCommand());
    });

    connect(&area_, &ImageView::zoomRequested, this, &SightView::ZoomAt);
    connect(&area_, &ImageView::panRequested, this, &SightView::Pan);
    connect(&area_, &ImageView::dragged, this,
            [this](QPointF by, bool done) { Changed(control_.Drag(by.x(), by.y(), done)); });
    connect(&area_, &ImageView::turnDragged, this,
            [this](QPointF by, bool done) { Changed(control_.TurnDrag(by.x(), by.y(), done)); });
    connect(&area_, &ImageView::turnRequested, this, &SightView::TurnBy);
    area_.setToolTip(
        QString::fromUtf8("Koliesko myši: priblížiť alebo oddialiť pri ukazovateli\n"
                          "Ťahanie ľavým tlačidlom: posunúť kresbu\n"
                          "Ťahanie pravým tlačidlom (alebo so Shift): otočiť krivku\n"
                          "Pravé tlačidlo: ponuka pohľadov\n"
                          "Po kliknutí do kresby ju posúvajú aj šípky, otáčajú Shift a šípky"));
    connect(&area_, &QWidget::customContextMenuRequested, this, &SightView::ShowMenu);
}

void SightView::ShowMenu(QPoint at)
{
    // The menu lives on the stack, but the actions belong to the window and outlast it.
    QMenu menu(&window_);
    // The enabled states set below hold just while the menu is open; they are worked out afresh
    // for each opening.
    back_->setEnabled(control_.History().CanGoBack());
    forward_->setEnabled(control_.History().CanGoForward());
    menu.addAction(zoomIn_);
    menu.addAction(zoomOut_);
    menu.addAction(oneToOne_);
    const bool curve = showsCurve_();
    fit_->setEnabled(curve);
    copyCommand_->setEnabled(curve);
    menu.addAction(fit_);
    axonometric_->setEnabled(!control_.CurrentTurn().IsNone());
    menu.addAction(axonometric_);
    menu.addSeparator();
    menu.addAction(back_);
    menu.addAction(forward_);
    menu.addSeparator();
    menu.addAction(copyCommand_);
    menu.exec(area_.mapToGlobal(at));
    // A disabled action ignores its shortcut too. Left disabled because there was nothing to go
    // back to, Alt+Left would stay dead after the next zoom, so all are enabled again.
    back_->setEnabled(true);
    forward_->setEnabled(true);
    axonometric_->setEnabled(true);
    fit_->setEnabled(true);
    copyCommand_->setEnabled(true);
}

void SightView::ZoomAt(QPointF at, double factor) { Changed(control_.ZoomAt(at.x(), at.y(), factor)); }

void SightView::Pan(QPointF by) { Changed(control_.Pan(by.x(), by.y())); }

// There is no pointer position to zoom about, so the middle of the area stays fixed. ZoomOut uses
// the reciprocal factor, which makes one step out undo one step in.
void SightView::ZoomIn() { ZoomAt(QPointF(area_.width() / 2.0, area_.height() / 2.0), SightControl::kNotch); }

void SightView::ZoomOut() { ZoomAt(QPointF(area_.width() / 2.0, area_.height() / 2.0), 1 / SightControl::kNotch); }

void SightView::OneToOne() { Changed(control_.OneToOne()); }

void SightView::Back() { Changed(control_.Back()); }

void SightView::Forward() { Changed(control_.Forward()); }

void SightView::TurnBy(double across, double tilt) { Changed(control_.TurnBy(across, tilt)); }

// Keeps the present view and replaces just the turn.
void SightView::TurnTo(Turn turn) { Changed(control_.Change({control_.View(), turn}, true)); }

void SightView::Axonometric() { Changed(control_.Axonometric()); }

void SightView::Reset()
{
    // Nothing is redrawn and the caption is not rebuilt here; the caller has to do both for the
    // reset to show.
    control_.Reset();
    note_.clear();
}

void SightView::Changed(bool changed)
{
    // The note spoke of the sight before this change. It goes even when nothing changed, which is
    // why that path still rebuilds the caption.
    note_.clear();
    if (!changed) {
        ShowCaption();
        return;
    }
    const PixelView& view = control_.View();
    // The picture on screen, drawn through its own view, kept from the
    // first change on, as long as previews follow. Another turn shows the
    // drawing's shape turned, where it is known; any other change, that
    // picture moved to the new view.
    if (!area_.Previewing()) {
        // Taken once per preview: further changes transform this same picture, so the losses of
        // repeated scaling do not add up.
        previewPicture_ = CurveOnly(area_.Picture());
        previewView_ = drawn_.view;
    }
    // Compared with the turn of the drawing, not with the previous sight: turning back to the
    // drawn turn returns to moving the kept picture. That picture is also the fallback when no
    // turned shape can be had.
    const QImage turned = control_.CurrentTurn() != drawn_.turn ? TurnedPreview() : QImage();
    if (!turned.isNull()) {
        area_.ShowPreview(turned, QTransform());
    } else {
        // A view puts a curve point p at scale * p + offset. Solving the old view for p and
        // putting it in the new one gives factor k and shift new offset - k * old offset. From
        // scale 2, offset -100 to scale 4, offset -300: k is 2 and the shift -100, so pixel 50 (p
        // = 75) lands on 0, as 4 * 75 - 300 does. The old scale must not be zero.
        const double k = view.scale / previewView_.scale;
        area_.ShowPreview(previewPicture_, QTransform(k, 0, 0, k, view.offsetX - k * previewView_.offsetX,
                                                      view.offsetY - k * previewView_.offsetY));
    }
    ShowCaption();
    // On screen before the drawing starts: the walk lets the window paint
    // only every few tens of milliseconds.
    area_.repaint();
    // Last, since whatever followed would wait for the drawing.
    redraw_();
}

void SightView::EndPreview()
{
    // Ended before ShowCaption, which asks the area whether it is previewing. Once it is not, the
    // next change takes a fresh picture, so the old one can be released.
    area_.EndPreview();
    previewPicture_ = QImage();
    ShowCaption();
}

void SightView::ShowCaption()
{
    QString caption =
        QString::fromStdString(SightCaption(control_.Now(), area_.Previewing(), CaptionWords{}, LocaleNumbers()));
    if (!note_.isEmpty()) caption += QStringLiteral(" – ") + note_;
    frame_.setTitle(caption);
}

void SightView::Fit()
{
    // No curve on the area (a refused or an empty word): nothing to fit to.
    if (!showsCurve_()) return;
    // Found on a headless engine of its own, from the texts of the drawing
    // shown: the area keeps its picture for the preview.
    DrawingRequest fit = drawn_;
    // The box is measured through the default view, so the present zoom and shift do not affect
    // it. The turn is kept, because the outline of a turned curve has a different box.
    fit.view = PixelView{};
    fit.turn = control_.CurrentTurn();
    fit.stoppedAt = 0;
    HeadlessHost host(fit.width, fit.height);
    Fractal engine(host);
    // Faults in preparing the engine arrive as messages in the host, which is why they are checked
    // before the engine is used.
    Ready(engine, fit);
    note_.clear();
    if (!host.messages.empty()) {
        // A refused drawing left the area cleared: nothing to fit.
        ShowCaption();
        return;
    }
    ScreenBox box{};
    // kFitWork is handed over as the limit on the search; a box that could not be found comes back
    // as Unknown and leaves the sight alone.
    const BoundsFrom from = DrawingBounds(engine.Start(), engine.TheCamera().lens, kFitWork, box);
    if (from == BoundsFrom::Unknown) {
        // Shown through ShowCaption and not Changed, which would clear the note before it was
        // seen.
        note_ = QString::fromUtf8("celú kresbu sa nepodarilo rýchlo ohraničiť");
        ShowCaption();
        return;
    }
    // Fitted to the area's present size, while the engine above used the size of the drawing
    // request.
    Changed(control_.Fit(box, area_.width(), area_.height()));
}

QImage SightView::TurnedPreview() const
{
    // Both an empty callback and a drawing without a shape give a null image, on which Changed
    // falls back to the kept picture.
    const Skeleton* shape = shape_ ? shape_(drawn_) : nullptr;
    if (shape == nullptr) return QImage();
    DrawingRequest sight = drawn_;
    sight.view = control_.View();
    sight.turn = control_.CurrentTurn();
    sight.stoppedAt = 0;
    HeadlessHost host(sight.width, sight.height);
    Fractal engine(host);
    Ready(engine, sight);  // the area cleared, the camera turned about the same centre
    if (!host.messages.empty()) return QImage();
    DrawSkeleton(*shape, engine.TheCamera(), host.canvas);
    // This QImage only wraps the canvas's memory, which goes with the host on return; copy() gives
    // the result pixels of its own. Rows are 4 bytes a pixel with no padding between them.
    return QImage(reinterpret_cast<const uchar*>(host.canvas.Bits()), host.canvas.Width(), host.canvas.Height(),
                  host.canvas.Width() * 4, QImage::Format_RGB32)
        .copy();
}

// Built from the drawing, not from the control, so during a preview it does not yet follow the new
// sight.
QString SightView::RenderCommand() const { return QString::fromStdString(RenderCommandLine(drawn_, "kresba.png")); }
