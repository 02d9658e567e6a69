// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main_window.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QToolTip>

#include "ui/dialogs.h"
#include "ui/drawing_progress.h"
#include "ui/drawing_runner.h"
#include "ui/form_look.h"
#include "ui/image_view.h"
#include "ui/legend_window.h"
#include "ui/sight_view.h"
#include "ui/up_down.h"

TForm1* Form1 = nullptr;
Fractal* fractal = nullptr;

namespace {

QFrame* LoweredPanel(QWidget* parent, QRect geometry)
{
    auto* panel = new QFrame(parent);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setLineWidth(1);
    panel->setGeometry(geometry);
    return panel;
}

// "Najviac 1 znak", "… 3 znaky", "… 60 znakov".
QString LimitText(int characters)
{
    const char* unit = characters == 1 ? "znak" : characters <= 4 ? "znaky" : "znakov";
    return QString::fromUtf8("Najviac %1 %2").arg(characters).arg(QString::fromUtf8(unit));
}

QLineEdit* InfoEdit(QWidget* parent, QRect geometry, int maxLength)
{
    auto* edit = new QLineEdit(parent);
    edit->setGeometry(geometry);
    edit->setMaxLength(maxLength);
    edit->setToolTip(LimitText(maxLength));
    UseInfoColours(edit);
    return edit;
}

QLabel* Caption(QWidget* parent, QPoint at, const char* text)
{
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->move(at);
    label->adjustSize();  // the whole text shows, whatever the font
    return label;
}

}  // namespace

TForm1::TForm1(QWidget* owner) : QWidget(owner, Qt::Window)
{
    BuildControls();

    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    setFixedSize(kClientWidth, kClientHeight);
    // The area's tooltip also while the legend has the keyboard, which
    // without a window manager leaves this window inactive.
    setAttribute(Qt::WA_AlwaysShowToolTips);
    const QScreen* screen = QGuiApplication::primaryScreen();
    move(Placement(screen != nullptr ? screen->size() : QSize(kWidth, kHeight)));

    runner_ = std::make_unique<DrawingRunner>(*Progress, *Image1, [this] { close(); });
    saver_ = std::make_unique<DrawingSaver>(*this, *runner_);
    fractal = new Fractal(*this);
    fractal->Clear();
    DrawPreset(7);
}

TForm1::~TForm1() { FormDestroy(); }

QPoint TForm1::Placement(QSize screen) { return {(screen.width() - kWidth) / 2, (screen.height() - kHeight) / 2}; }

void TForm1::BuildControls()
{
    setWindowTitle("Fractal");
    setFont(FormFont(11));

    Panel1 = LoweredPanel(this, {0, 0, 764, 40});
    Edit1 = InfoEdit(Panel1, {276, 8, 217, 28}, 60);
    Edit1->setFont(FormFont(16));
    Edit1->setText("++F**F--F");
    select = new UpDown(0, 7, Panel1);
    select->setGeometry(496, 9, 16, 26);

    GroupBox1 = new QGroupBox(QString::fromUtf8("Izometria"), this);
    GroupBox1->setGeometry(0, 36, 640, 520);
    Image1 = new ImageView(636, 503, GroupBox1);
    Image1->setGeometry(2, 15, 636, 503);

    Panel2 = LoweredPanel(this, {640, 42, 130, 540});
    Label1 = Caption(Panel2, {8, 32}, "Počet iterácií :");
    Edit2 = InfoEdit(Panel2, {40, 48, 15, 21}, 1);
    Label2 = Caption(Panel2, {8, 80}, "Dlžka F :");
    Edit3 = InfoEdit(Panel2, {42, 96, 30, 21}, 3);
    Label3 = Caption(Panel2, {8, 130}, "Uhol  alfa :");
    Edit4 = InfoEdit(Panel2, {42, 146, 30, 21}, 3);
    Label7 = Caption(Panel2, {8, 176}, "Uhol beta :");
    Edit8 = InfoEdit(Panel2, {42, 200, 30, 21}, 3);
    Label4 = Caption(Panel2, {8, 224}, "X :");
    Edit5 = InfoEdit(Panel2, {42, 240, 30, 21}, 4);
    Label5 = Caption(Panel2, {8, 264}, "Y :");
    Edit6 = InfoEdit(Panel2, {42, 280, 30, 21}, 4);
    Label6 = Caption(Panel2, {8, 304}, "Z :");
    Edit7 = InfoEdit(Panel2, {42, 320, 30, 21}, 4);
    Button1 = new QPushButton(QString::fromUtf8("Kresli "), Panel2);
    Button1->setGeometry(24, 376, 75, 25);
    for (QLineEdit* edit : {Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit8}) {
        edit->setTextMargins(0, 0, 0, 0);
        edit->setFont(NumberFont());
    }
    const char* texts[] = {"5", "30", "90", "0", "450", "450", "45"};
    QLineEdit* edits[] = {Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit8};
    for (int i = 0; i < 7; ++i) edits[i]->setText(texts[i]);

    // Not part of the form while idle: it appears only under a long drawing.
    Progress = new DrawingProgress(Panel2);
    // As far from the panel's frame on the left as from the window's edge
    // on the right, where the panel runs on beyond it.
    Progress->move(5, 412);
    Progress->hide();

    // Tab order: the word, then the right-hand panel as its table orders it.
    QWidget::setTabOrder(Edit1, Edit2);
    QWidget* order[] = {Edit2, Edit3, Edit4, Edit5, Edit6, Button1, Edit7, Edit8};
    for (int i = 0; i + 1 < 8; ++i) QWidget::setTabOrder(order[i], order[i + 1]);

    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(select, &UpDown::clicked, this, [this](UpDown::Button b) { selectClick(b); });
    connect(Progress, &DrawingProgress::stopClicked, this, &TForm1::StopDrawing);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &TForm1::StopDrawing);
    auto* save = new QShortcut(QKeySequence::Save, this);
    connect(save, &QShortcut::activated, this, &TForm1::SaveAs);
    auto* legend = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(legend, &QShortcut::activated, this, [] {
        if (Form2 != nullptr) Form2->Reveal();
    });
    auto* copy = new QShortcut(QKeySequence::Copy, this);
    connect(copy, &QShortcut::activated, this, &TForm1::CopyPicture);
    for (QLineEdit* edit : {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit8}) edit->installEventFilter(this);
    Button1->installEventFilter(this);
    sight_ = new SightView(
        *this, *Image1, *GroupBox1, drawn_, [this] { DrawForView(); },
        [this] { return fractal->HasDrawing() && fractal->LinesTotal() > 0; },
        [this](const DrawingRequest& drawing) { return ShapeOf(drawing); });
}

// ---- Handlers ---------------------------------------------------------------

void TForm1::Button1Click()
{
    ++viewChanges_;  // a view's drawing it replaces leaves the preview to this one
    sight_->ClearNote();
    runner_->Run([this, request = FieldsRequest()] {
        sight_->EndPreview();
        Show(request);
    });
}

void TForm1::selectClick(int button)
{
    (void)button;
    const int16_t position = static_cast<int16_t>(select->Position());
    if (position < 0 || position > 7) return;
    // A preset is shown whole, at 1:1, unturned.
    sight_->Reset();
    ++viewChanges_;
    runner_->Run([this, position] {
        sight_->EndPreview();
        DrawPreset(position);
    });
}

// As LoadPreset does, with the drawing kept as the one the area shows.
void TForm1::DrawPreset(int index)
{
    if (fractal->ShowPreset(static_cast<uint32_t>(index))) Show(FieldsRequest());
}

void TForm1::Show(DrawingRequest request)
{
    request.view = sight_->View();
    request.turn = sight_->CurrentTurn();
    request.stoppedAt = 0;
    drawn_ = std::move(request);
    Ready(*fractal, drawn_);
    growingFields_ = drawn_.fields;
    fractal->SetSkeleton(&growingShape_);
    struct Taken {
        Fractal* engine;
        ~Taken() { engine->SetSkeleton(nullptr); }
    } taken{fractal};
    fractal->Draw();
    if (drawn_.stoppedAt == 0) {
        shape_ = growingShape_;
        shapeFields_ = drawn_.fields;
    }
}

const Skeleton* TForm1::ShapeOf(const DrawingRequest& drawing) const
{
    if (!shape_.Empty() && shapeFields_ == drawing.fields) return &shape_;
    if (!growingShape_.Empty() && growingFields_ == drawing.fields) return &growingShape_;
    return nullptr;
}

void TForm1::FormDestroy()
{
    delete fractal;
    fractal = nullptr;
}

void TForm1::closeEvent(QCloseEvent* event)
{
    if (!runner_->MayClose()) {
        event->ignore();  // closes once the walk has unwound
        return;
    }
    QWidget::closeEvent(event);
}

void TForm1::StopDrawing() { runner_->Stop(); }

bool TForm1::Drawing() const { return runner_->Walking(); }

uint64_t TForm1::LinesDrawn() const { return runner_->LinesDrawn(); }

void TForm1::WalkWork(double done, double left, double foreseen) { runner_->Work(done, left, foreseen); }

bool TForm1::ContinueWalk(uint64_t linesDrawn, double linesTotal)
{
    const bool carryOn = runner_->Pump(linesDrawn, linesTotal);
    // A long drawing shows itself growing, as any drawing does.
    if (Image1->Previewing() && Progress->isVisible()) sight_->EndPreview();
    if (!carryOn) drawn_.stoppedAt = linesDrawn;
    return carryOn;
}

// ---- Keeping the picture ----------------------------------------------------

// Runs as an action of its own, so that a drawing in progress stops first
// and the export's walk shows progress and can be stopped like any other.
void TForm1::SaveAs()
{
    runner_->Run([this] { saver_->ChooseAndSave(Image1->Area(), drawn_); });
}

bool TForm1::SaveDrawing(const SaveTarget& target)
{
    // Queued behind a running drawing, the action outlives this call.
    auto saved = std::make_shared<bool>(false);
    runner_->Run([this, target, saved] { *saved = saver_->Save(target, Image1->Area(), drawn_); });
    return *saved;
}

// Selected text claims Ctrl+C before the picture does: the legend's, when it
// has the focus (a field's keeps the key for itself, above).
void TForm1::CopyPicture()
{
    if (auto* text = qobject_cast<QPlainTextEdit*>(QApplication::focusWidget());
        text != nullptr && text->textCursor().hasSelection()) {
        text->copy();
        return;
    }
    QGuiApplication::clipboard()->setImage(Image1->Picture());
}

// A field claims Ctrl+C for itself; it keeps it only while it has selected
// text to copy, so that otherwise the shortcut copies the picture. Return
// and Enter press the focused draw button, as Space does.
bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    // A character past a field's length is refused, as the field always
    // did, but not silently: the field flashes and says its limit.
    if (auto* edit = qobject_cast<QLineEdit*>(watched); edit != nullptr && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QString typed = key->matches(QKeySequence::Paste) ? QGuiApplication::clipboard()->text() : key->text();
        if (!typed.isEmpty() && typed.at(0).isPrint() &&
            edit->text().size() - edit->selectedText().size() + typed.size() > edit->maxLength()) {
            FlashRefused(edit);
            QToolTip::showText(edit->mapToGlobal(QPoint(0, edit->height())), LimitText(edit->maxLength()), edit);
        }
    }
    if (event->type() == QEvent::ShortcutOverride) {
        auto* edit = qobject_cast<QLineEdit*>(watched);
        auto* key = static_cast<QKeyEvent*>(event);
        if (edit != nullptr && key->matches(QKeySequence::Copy) && !edit->hasSelectedText()) return true;
    }
    if (event->type() == QEvent::KeyPress && watched == Button1) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !static_cast<QKeyEvent*>(event)->isAutoRepeat()) {
            Button1->click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---- What the engine sees -----------------------------------------------------

QLineEdit* TForm1::EditFor(Field field) const
{
    switch (field) {
    case Field::Edit1: return Edit1;
    case Field::Edit2: return Edit2;
    case Field::Edit3: return Edit3;
    case Field::Edit4: return Edit4;
    case Field::Edit5: return Edit5;
    case Field::Edit6: return Edit6;
    case Field::Edit7: return Edit7;
    case Field::Edit8: return Edit8;
    }
    return Edit1;
}

std::string TForm1::FieldText(Field field) const { return EditFor(field)->text().toStdString(); }

// All eight texts at once, so that a drawing never mixes two states of the
// fields, even when the intake stops at one it refuses.
DrawingRequest TForm1::FieldsRequest() const
{
    DrawingRequest request;
    for (int i = 0; i < kFieldCount; ++i) request.fields[static_cast<size_t>(i)] = FieldText(static_cast<Field>(i));
    request.width = Image1->width();
    request.height = Image1->height();
    return request;
}

void TForm1::SetFieldText(Field field, const std::string& text)
{
    EditFor(field)->setText(QString::fromStdString(text));
}

Canvas& TForm1::DrawingArea() { return Image1->Area(); }

// The box is modal and the window repaints only once it is closed: what the
// handler has drawn so far (the cleared area) is put on screen first.
void TForm1::ShowMessage(const std::string& text)
{
    Image1->repaint();
    ShowBox(BoxKind::Message, QString::fromStdString(text));
}

// ---- The view ---------------------------------------------------------------

// The drawing the area shows, again through the current view, replacing
// any drawing still running.
void TForm1::DrawForView()
{
    if (!fractal->HasDrawing()) {
        // Nothing was drawn: nothing to draw again, the area stays cleared.
        drawn_.view = sight_->View();
        sight_->EndPreview();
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
                if (change == form->viewChanges_) form->sight_->EndPreview();
            }
        } ending{this, change};
        Show(drawn_);
    });
}

void TForm1::ZoomAt(QPointF at, double factor) { sight_->ZoomAt(at, factor); }
void TForm1::Pan(QPointF by) { sight_->Pan(by); }
void TForm1::ZoomIn() { sight_->ZoomIn(); }
void TForm1::ZoomOut() { sight_->ZoomOut(); }
void TForm1::OneToOne() { sight_->OneToOne(); }
void TForm1::ViewBack() { sight_->Back(); }
void TForm1::ViewForward() { sight_->Forward(); }
void TForm1::TurnBy(double across, double tilt) { sight_->TurnBy(across, tilt); }
void TForm1::TurnTo(Turn turn) { sight_->TurnTo(turn); }
void TForm1::Axonometric() { sight_->Axonometric(); }
void TForm1::FitDrawing() { sight_->Fit(); }
QString TForm1::RenderCommand() const { return sight_->RenderCommand(); }
bool TForm1::CanCopyCommand() const { return sight_->CanCopyCommand(); }
const PixelView& TForm1::View() const { return sight_->View(); }
const Turn& TForm1::CurrentTurn() const { return sight_->CurrentTurn(); }
