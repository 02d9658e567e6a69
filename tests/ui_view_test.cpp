// SPDX-License-Identifier: GPL-3.0-or-later
// The drawing area's view: the wheel, a drag, the keys, the history, the
// preset's return to 1:1, the fit, the caption, and the picture each gives
// against the headless engine and fractal-render through the same view.
#include <QContextMenuEvent>
#include <QWheelEvent>

#include "run_command.h"
#include "ui/view_caption.h"
#include "ui_fixture.h"

namespace {

void Wheel(QPointF at, int eighths)
{
    QWheelEvent wheel(at, Form1->Image1->mapToGlobal(at), QPoint(), QPoint(0, eighths), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(Form1->Image1, &wheel);
}

// Nothing drawn on the area's edges (inside the clearing's outline on the
// right and at the bottom): the curve lies inside.
void ExpectInside(const std::vector<Color>& raster)
{
    for (int x = 0; x < 635; ++x) {
        EXPECT_NE(raster[static_cast<size_t>(x)], clBlack) << x << ",0";
        EXPECT_NE(raster[static_cast<size_t>(501) * 636 + x], clBlack) << x << ",501";
    }
    for (int y = 0; y < 502; ++y) {
        EXPECT_NE(raster[static_cast<size_t>(y) * 636], clBlack) << "0," << y;
        EXPECT_NE(raster[static_cast<size_t>(y) * 636 + 634], clBlack) << "634," << y;
    }
}

// The screen point (before the view) under an area point.
QPointF Under(const PixelView& v, QPointF at)
{
    return {(at.x() - v.offsetX) / v.scale, (at.y() - v.offsetY) / v.scale};
}

TEST_F(Windows, AWheelNotchZoomsAtThePointerKeepingThePointUnderIt)
{
    const std::array<std::string, kFieldCount> fields = Fields();
    for (QPointF at : {QPointF(100, 80), QPointF(420.5, 300.25), QPointF(3, 500)}) {
        Form1->OneToOne();
        Wheel(at, 120);
        const PixelView once = Form1->View();
        EXPECT_DOUBLE_EQ(once.scale, std::sqrt(2.0));
        const QPointF before = Under(PixelView{}, at), after = Under(once, at);
        EXPECT_NEAR(after.x(), before.x(), 1e-9);
        EXPECT_NEAR(after.y(), before.y(), 1e-9);
        EXPECT_EQ(Raster(), Reference(fields, once));
        // Four touchpad steps of a quarter notch make one more notch.
        for (int i = 0; i < 4; ++i) Wheel(at, 30);
        EXPECT_NEAR(Form1->View().scale, 2, 1e-12);
        EXPECT_NEAR(Under(Form1->View(), at).x(), before.x(), 1e-9);
        Wheel(at, -240);  // back out
        EXPECT_NEAR(Form1->View().scale, 1, 1e-12);
    }
    EXPECT_FALSE(Form1->Image1->Previewing());
}

TEST_F(Windows, ADragMovesThePictureByTheDrag)
{
    QTest::mousePress(Form1->Image1, Qt::LeftButton, Qt::NoModifier, QPoint(200, 200));
    QTest::mouseMove(Form1->Image1, QPoint(215, 190));
    EXPECT_EQ(Form1->View(), (PixelView{1, 15, -10})) << "the picture follows the pointer before the release";
    QTest::mouseMove(Form1->Image1, QPoint(237, 171));
    QTest::mouseRelease(Form1->Image1, Qt::LeftButton, Qt::NoModifier, QPoint(237, 171));
    EXPECT_EQ(Form1->View(), (PixelView{1, 37, -29}));
    // At 1:1 a whole-pixel move shifts every pixel with a non-negative
    // projection by as much: the preset's picture, moved.
    const std::vector<Color> moved = Raster(), original = PresetReference(7);
    EXPECT_EQ(moved, Reference(Fields(), Form1->View()));
    int compared = 0;
    for (int y = 0; y + 29 < 502; ++y) {  // the clearing's outline stays where it is
        for (int x = 37; x - 37 < 635; ++x) {
            if (original[static_cast<size_t>(y + 29) * 636 + (x - 37)] != clBlack) continue;
            EXPECT_EQ(moved[static_cast<size_t>(y) * 636 + x], clBlack) << x << "," << y;
            ++compared;
        }
    }
    EXPECT_GT(compared, 1000);
    // Only where the drag ended is a view visited.
    Form1->ViewBack();
    EXPECT_EQ(Form1->View(), PixelView{});
}

TEST_F(Windows, KeysZoomAtTheCentreGoBackToOneToOneAndThroughTheHistory)
{
    QApplication::setActiveWindow(Form1);
    Form1->Edit1->setFocus();
    const QString word = Form1->Edit1->text();
    QTest::keyClick(Form1->Edit1, Qt::Key_Equal, Qt::ControlModifier);
    const PixelView in = Form1->View();
    EXPECT_NEAR(in.scale, std::sqrt(2.0), 1e-12);
    EXPECT_NEAR(Under(in, {318, 251.5}).x(), 318, 1e-9);
    EXPECT_EQ(Form1->Edit1->text(), word) << "the word is not typed into";
    QTest::keyClick(Form1->Edit1, Qt::Key_Plus);
    QTest::keyClick(Form1->Edit1, Qt::Key_Minus);
    EXPECT_EQ(Form1->Edit1->text(), word + "+-") << "turtle commands are typed, not zoomed by";
    EXPECT_EQ(Form1->View(), in);
    // Clicked, the area takes the arrow keys: a tenth of it a press.
    QTest::mouseClick(Form1->Image1, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_EQ(QApplication::focusWidget(), Form1->Image1);
    QTest::keyClick(Form1->Image1, Qt::Key_Right);
    EXPECT_NEAR(Form1->View().offsetX, in.offsetX - 63.6, 1e-9);
    QTest::keyClick(Form1->Image1, Qt::Key_Down);
    EXPECT_NEAR(Form1->View().offsetY, in.offsetY - 50.3, 1e-9);
    const PixelView panned = Form1->View();
    QTest::keyClick(Form1->Image1, Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_NEAR(Form1->View().scale, 1, 1e-12);

    QTest::keyClick(Form1->Image1, Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(Form1->View(), panned);
    QTest::keyClick(Form1->Image1, Qt::Key_Left, Qt::AltModifier);
    QTest::keyClick(Form1->Image1, Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(Form1->View(), in);
    QTest::keyClick(Form1->Image1, Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(Form1->View().offsetX, in.offsetX - 63.6);
    EXPECT_EQ(Raster(), Reference(Fields(), Form1->View()));

    QTest::keyClick(Form1->Image1, Qt::Key_0, Qt::ControlModifier);
    EXPECT_EQ(Form1->View(), PixelView{});
    EXPECT_EQ(Raster(), PresetReference(7));
    EXPECT_EQ(Form1->GroupBox1->title(), "Izometria");
}

TEST_F(Windows, APresetGoesBackToOneToOneAndTheDrawButtonKeepsTheView)
{
    Wheel({300, 200}, 360);
    const PixelView zoomed = Form1->View();
    Form1->Edit3->setText("40");
    QTest::mouseClick(Form1->Button1, Qt::LeftButton);
    EXPECT_EQ(Form1->View(), zoomed);
    EXPECT_EQ(Raster(), Reference(Fields(), zoomed));
    ClickArrow(UpDown::Button::Up);
    EXPECT_EQ(Form1->View(), PixelView{});
    EXPECT_EQ(Raster(), PresetReference(1));
    EXPECT_EQ(Form1->GroupBox1->title(), "Izometria");
}

TEST_F(Windows, AViewRedrawsTheDrawingShownNotTheFieldsEditedSince)
{
    const std::array<std::string, kFieldCount> shown = Fields();
    Form1->Edit1->setText("F+F+F+F");
    Wheel({318, 251}, -120);
    EXPECT_EQ(Raster(), Reference(shown, Form1->View()));
    EXPECT_EQ(Form1->Edit1->text(), "F+F+F+F");
}

TEST_F(Windows, TheFitShowsTheWholeDrawing)
{
    // Preset 2 runs off the area at 1:1.
    ClickArrow(UpDown::Button::Up);
    ClickArrow(UpDown::Button::Up);
    Form1->FitDrawing();
    const PixelView fitted = Form1->View();
    EXPECT_LT(fitted.scale, 1);
    const std::vector<Color> raster = Raster();
    EXPECT_EQ(raster, Reference(Fields(), fitted));
    ExpectInside(raster);
    EXPECT_TRUE(Form1->GroupBox1->title().startsWith("Izometria – 1:")) << Form1->GroupBox1->title().toStdString();
}

TEST_F(Windows, ThePictureSavedEqualsFractalRenderThroughTheCommandLineCopied)
{
    Wheel({250, 150}, 240);
    Form1->Pan({-41.5, 17.25});
    const PixelView view = Form1->View();
    const QString png = QString::fromStdString(testing::TempDir()) + "ui_view_test.png";
    ASSERT_TRUE(Form1->SaveDrawing({png, SaveType::Png}));
    std::string command = Form1->RenderCommand().toStdString();
    const std::string tail = " -o 'kresba.png'";
    ASSERT_EQ(command.substr(0, 15), "fractal-render ");
    ASSERT_EQ(command.substr(command.size() - tail.size()), tail);
    const std::string rendered = testing::TempDir() + "ui_view_test_render.png";
    command =
        std::string(FRACTAL_RENDER) + command.substr(14, command.size() - 14 - tail.size()) + " -q -o " + rendered;
    ASSERT_EQ(Shell(command).status, 0) << command;
    QFile a(png), b(QString::fromStdString(rendered));
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.readAll(), b.readAll()) << "byte for byte";

    // The SVG path is in the view's pixels, as the renderer writes it.
    const QString svg = QString::fromStdString(testing::TempDir()) + "ui_view_test.svg";
    const std::string renderedSvg = testing::TempDir() + "ui_view_test_render.svg";
    ASSERT_TRUE(Form1->SaveDrawing({svg, SaveType::Svg}));
    command.replace(command.size() - rendered.size(), rendered.size(), renderedSvg);
    ASSERT_EQ(Shell(command).status, 0) << command;
    QFile c(svg), d(QString::fromStdString(renderedSvg));
    ASSERT_TRUE(c.open(QIODevice::ReadOnly) && d.open(QIODevice::ReadOnly));
    EXPECT_EQ(c.readAll(), d.readAll());
    EXPECT_EQ(view, Form1->Drawn().view);
    EXPECT_NE(command.find("--view="), std::string::npos);
}

TEST_F(Windows, AViewChangeDuringALongDrawingShowsAPreviewAndReplacesTheDrawing)
{
    SetEndless();
    bool previewed = false;
    QString caption;
    DrawAndThen([&] {
        Wheel({318, 251}, 120);
        previewed = Form1->Image1->Previewing();
        caption = Form1->GroupBox1->title();
        QTimer::singleShot(600, [] { QTest::keyClick(Form1, Qt::Key_Escape); });
    });
    EXPECT_TRUE(previewed);
    EXPECT_TRUE(caption.endsWith(QString::fromUtf8(" (náhľad)"))) << caption.toStdString();
    // The new view's drawing ran long enough to show itself growing, then
    // was stopped: no preview is left, and the area holds its lines.
    EXPECT_FALSE(Form1->Image1->Previewing());
    EXPECT_EQ(Form1->Drawn().view, Form1->View());
    EXPECT_NE(Form1->Drawn().stoppedAt, 0u);
    EXPECT_FALSE(Form1->GroupBox1->title().contains(QString::fromUtf8("náhľad")));
}

// Zooming in and out again, by keys and by the wheel away from the centre,
// comes back to 1:1 itself: the same view, the same caption, the picture
// the preset draws.
TEST_F(Windows, AViewThatReturnsToWhereItStartedIsThatView)
{
    QApplication::setActiveWindow(Form1);
    for (int i = 0; i < 9; ++i) QTest::keyClick(Form1->Edit1, Qt::Key_Equal, Qt::ControlModifier);
    for (int i = 0; i < 9; ++i) QTest::keyClick(Form1->Edit1, Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_EQ(Form1->View(), PixelView{});
    for (int i = 0; i < 6; ++i) Wheel({101.5, 77.25}, 120);
    for (int i = 0; i < 6; ++i) Wheel({101.5, 77.25}, -120);
    EXPECT_EQ(Form1->View(), PixelView{});
    EXPECT_EQ(Form1->GroupBox1->title(), "Izometria");
    EXPECT_EQ(Raster(), PresetReference(7));
}

// Each preset, and a straight line of 10^16 lines, fill the area up to the
// fit's margin of 8 pixels, within a few pixels, without touching its edges.
TEST_F(Windows, TheFitComesToTheMarginForStraightAndFoldedDrawings)
{
    auto curveBox = [](const std::vector<Color>& raster, int& left, int& top, int& right, int& bottom) {
        left = 636, top = 503, right = -1, bottom = -1;
        for (int y = 0; y < 502; ++y)
            for (int x = 0; x < 635; ++x)
                if (raster[static_cast<size_t>(y) * 636 + x] == clBlack)
                    left = std::min(left, x), right = std::max(right, x), top = std::min(top, y),
                    bottom = std::max(bottom, y);
    };
    for (int drawing = 0; drawing <= 8; ++drawing) {
        if (drawing < 8) {
            Form1->select->SetPosition(drawing);
            Form1->selectClick(0);
        } else {
            Form1->Edit1->setText(QString(60, 'F'));
            Form1->Edit2->setText("9");
            QTest::mouseClick(Form1->Button1, Qt::LeftButton);
        }
        Form1->FitDrawing();
        const std::string what = "drawing " + std::to_string(drawing) + ", " + Form1->GroupBox1->title().toStdString();
        EXPECT_EQ(Raster(), Reference(Fields(), Form1->View())) << what;
        int left, top, right, bottom;
        curveBox(Raster(), left, top, right, bottom);
        ASSERT_GE(right, 0) << what;
        EXPECT_GE(left, 1) << what;
        EXPECT_GE(top, 1) << what;
        EXPECT_LE(right, 633) << what;
        EXPECT_LE(bottom, 500) << what;
        // The wider way round comes to the margin within a few pixels.
        const bool across = right - left + 1 >= 620 - 4, down = bottom - top + 1 >= 487 - 4;
        EXPECT_TRUE(across || down) << what << ": x " << left << "-" << right << ", y " << top << "-" << bottom;
    }
}

// A refused word leaves the area cleared, an empty word draws nothing: the
// fit has nothing to fit and leaves the sight as it was, and the menu has no
// command to copy.
TEST_F(Windows, WithoutACurveNothingIsFittedAndNoCommandCopied)
{
    EXPECT_TRUE(Form1->CanCopyCommand());
    const std::pair<const char*, const char*> words[] = {{"F+X", "-123"}, {"", "0"}, {"+-*/", "5"}};
    for (const auto& [word, x] : words) {
        Form1->Edit1->setText(word);
        Form1->Edit5->setText(x);
        QTest::mouseClick(Form1->Button1, Qt::LeftButton);
        Form1->FitDrawing();
        EXPECT_EQ(Form1->GroupBox1->title(), "Izometria") << word;
        EXPECT_EQ(Form1->View(), PixelView{}) << word;
        EXPECT_FALSE(Form1->CanCopyCommand()) << word;
    }
    ClickArrow(UpDown::Button::Up);  // a preset
    EXPECT_TRUE(Form1->CanCopyCommand());
}

// Zoomed out during a long drawing, the preview shows the earlier picture's
// curve, not the clearing's outline scaled into the middle of the area.
TEST_F(Windows, ThePreviewShowsTheCurveWithoutTheOutline)
{
    SetEndless();
    Form1->Edit5->setText("100000");  // the whole drawing far off the area
    QImage preview;
    DrawAndThen([&] {
        Wheel({318, 251}, -120);
        if (Form1->Image1->Previewing()) preview = Form1->Image1->grab().toImage();
        QTimer::singleShot(600, [] { QTest::keyClick(Form1, Qt::Key_Escape); });
    });
    ASSERT_FALSE(preview.isNull());
    int stray = 0;
    for (int y = 0; y < preview.height() - 1; ++y)
        for (int x = 0; x < preview.width() - 1; ++x) stray += preview.pixel(x, y) == QColor(Qt::black).rgb();
    EXPECT_EQ(stray, 0);
    EXPECT_EQ(preview.pixel(635, 100), QColor(Qt::black).rgb()) << "the area's own outline stays";
}

// Turned during a long drawing, the area shows at once the drawing's shape
// as walked so far, turned, marked as a preview, not the unturned picture.
TEST_F(Windows, ATurnShowsTheShapeTurnedAtOnce)
{
    SetEndless();
    QImage before, preview;
    QString caption;
    DrawAndThen([&] {
        before = Form1->Image1->grab().toImage();
        Form1->TurnBy(40, -20);
        if (Form1->Image1->Previewing()) preview = Form1->Image1->grab().toImage();
        caption = Form1->GroupBox1->title();
        QTimer::singleShot(300, [] { QTest::keyClick(Form1, Qt::Key_Escape); });
    });
    ASSERT_FALSE(preview.isNull());
    EXPECT_TRUE(caption.contains(QString::fromUtf8("náhľad"))) << caption.toStdString();
    int ink = 0, changed = 0;
    for (int y = 0; y < preview.height() - 1; ++y)
        for (int x = 0; x < preview.width() - 1; ++x) {
            ink += preview.pixel(x, y) == QColor(Qt::black).rgb();
            changed += preview.pixel(x, y) != before.pixel(x, y);
        }
    EXPECT_GT(ink, 100);
    EXPECT_GT(changed, 100);
}

// A right press as X11 gives it: the press, then at once a context-menu
// event. Any menu that opens is closed, and counted.
int RightPress(QPoint at)
{
    int menus = 0;
    QTimer::singleShot(0, [&menus] {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            ++menus;
            popup->close();
        }
    });
    QTest::mousePress(Form1->Image1, Qt::RightButton, Qt::NoModifier, at);
    QContextMenuEvent menu(QContextMenuEvent::Mouse, at, Form1->Image1->mapToGlobal(at));
    QApplication::sendEvent(Form1->Image1, &menu);
    QApplication::processEvents();
    return menus;
}

// A right drag turns by the drag, the picture following the pointer, and
// only its end is visited; Shift with the left button does the same; a
// right click without a drag opens the menu, whose "back to the
// axonometric view" gives the first picture pixel for pixel.
TEST_F(Windows, ARightDragTurnsTheCurveAndARightClickOpensTheMenu)
{
    const std::vector<Color> first = Raster();
    const std::array<std::string, kFieldCount> fields = Fields();
    EXPECT_EQ(RightPress(QPoint(200, 200)), 0) << "no menu on the press: it may begin a drag";
    QTest::mouseMove(Form1->Image1, QPoint(260, 180));
    EXPECT_EQ(Form1->CurrentTurn(), (Turn{30, -10})) << "the curve follows the pointer before the release";
    QTest::mouseMove(Form1->Image1, QPoint(240, 230));
    QTest::mouseRelease(Form1->Image1, Qt::RightButton, Qt::NoModifier, QPoint(240, 230));
    const Turn turned{20, 15};
    EXPECT_EQ(Form1->CurrentTurn(), turned);
    EXPECT_EQ(Form1->View(), PixelView{}) << "a turn leaves the view";
    EXPECT_EQ(Raster(), Reference(fields, {}, turned));
    EXPECT_NE(Raster(), first);
    EXPECT_EQ(Form1->GroupBox1->title(), QString::fromUtf8("Izometria – otočená 20°, 15°"));

    QTest::mousePress(Form1->Image1, Qt::LeftButton, Qt::ShiftModifier, QPoint(100, 100));
    QTest::mouseMove(Form1->Image1, QPoint(80, 103));
    QTest::mouseRelease(Form1->Image1, Qt::LeftButton, Qt::ShiftModifier, QPoint(80, 103));
    EXPECT_EQ(Form1->CurrentTurn(), (Turn{10, 16.5}));
    EXPECT_EQ(Form1->View(), PixelView{}) << "Shift with the left button turns, and does not pan";
    Form1->ViewBack();
    EXPECT_EQ(Form1->CurrentTurn(), turned) << "only where a drag ended is a turn visited";

    // A right click without a drag: the menu, on the release, with the way back.
    EXPECT_EQ(RightPress(QPoint(300, 300)), 0);
    QStringList items;
    QTimer::singleShot(0, [&] {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            for (QAction* a : popup->actions())
                if (a->isEnabled()) items << a->text();
            popup->close();
        }
    });
    QTest::mouseRelease(Form1->Image1, Qt::RightButton, Qt::NoModifier, QPoint(301, 301));
    EXPECT_TRUE(items.contains(QString::fromUtf8("Späť na axonometrický pohľad"))) << items.join('|').toStdString();
    EXPECT_EQ(Form1->CurrentTurn(), turned) << "a click does not turn";

    Form1->Axonometric();
    EXPECT_EQ(Form1->CurrentTurn(), Turn{});
    EXPECT_EQ(Raster(), first);
    EXPECT_EQ(Form1->GroupBox1->title(), "Izometria");
    Form1->ViewBack();
    EXPECT_EQ(Form1->CurrentTurn(), turned) << "the way back to the axonometric view is in the history";
    Form1->ViewForward();
    EXPECT_EQ(Raster(), first);
    EXPECT_EQ(Fields(), fields) << "nothing typed into the fields";
}

// Shift with the arrows turns by 15° once the area has focus, and types
// nothing into the fields; the arrows alone still pan.
TEST_F(Windows, ShiftWithTheArrowsTurnsByFifteenDegrees)
{
    const std::array<std::string, kFieldCount> fields = Fields();
    QApplication::setActiveWindow(Form1);
    QTest::mouseClick(Form1->Image1, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    ASSERT_EQ(QApplication::focusWidget(), Form1->Image1);
    QTest::keyClick(Form1->Image1, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(Form1->Image1, Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(Form1->CurrentTurn(), (Turn{15, -15}));
    EXPECT_EQ(Form1->GroupBox1->title(), QString::fromUtf8("Izometria – otočená 15°, −15°"));
    for (int i = 0; i < 12; ++i) QTest::keyClick(Form1->Image1, Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(Form1->CurrentTurn(), (Turn{-165, -15})) << "kept within half a turn";
    EXPECT_EQ(Form1->View(), PixelView{});
    EXPECT_EQ(Raster(), Reference(fields, {}, {-165, -15}));
    EXPECT_EQ(Fields(), fields);
}

// In a turned and zoomed view the fit still shows the whole drawing, and the
// saved picture and path are fractal-render's through the copied command.
TEST_F(Windows, ATurnedPictureIsSavedAsFractalRenderDrawsItAndFits)
{
    ClickArrow(UpDown::Button::Up);
    ClickArrow(UpDown::Button::Up);  // a preset that runs off the area at 1:1
    Form1->TurnTo({-37.5, 22});
    Form1->FitDrawing();
    const PixelView fitted = Form1->View();
    const std::vector<Color> raster = Raster();
    EXPECT_EQ(raster, Reference(Fields(), fitted, {-37.5, 22}));
    ExpectInside(raster);
    EXPECT_TRUE(Form1->GroupBox1->title().startsWith(QString::fromUtf8("Izometria – otočená −37,5°, 22° – 1:")))
        << Form1->GroupBox1->title().toStdString();

    std::string command = Form1->RenderCommand().toStdString();
    EXPECT_NE(command.find(" --turn=-37.5,22 --view="), std::string::npos) << command;
    const std::string tail = " -o 'kresba.png'";
    ASSERT_EQ(command.substr(command.size() - tail.size()), tail);
    command = std::string(FRACTAL_RENDER) + command.substr(14, command.size() - 14 - tail.size()) + " -q -o ";
    for (SaveType type : {SaveType::Png, SaveType::Svg}) {
        const std::string ending = type == SaveType::Png ? ".png" : ".svg";
        const QString saved =
            QString::fromStdString(testing::TempDir()) + "ui_turn_test" + QString::fromStdString(ending);
        const std::string rendered = testing::TempDir() + "ui_turn_test_render" + ending;
        ASSERT_TRUE(Form1->SaveDrawing({saved, type}));
        ASSERT_EQ(Shell(command + rendered).status, 0) << command;
        QFile a(saved), b(QString::fromStdString(rendered));
        ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        EXPECT_EQ(a.readAll(), b.readAll()) << ending << " byte for byte";
    }
}

TEST(ViewCaption, TheScaleInTheLocalesFigures)
{
    const QLocale sk(QLocale::Slovak, QLocale::Slovakia);
    EXPECT_EQ(ViewCaption(PixelView{}, false, sk), "Izometria");
    EXPECT_EQ(ViewCaption({4, -10, 3}, false, sk), "Izometria – 4×");
    EXPECT_EQ(ViewCaption({std::sqrt(2.0), 0, 0}, true, sk), "Izometria – 1,41× (náhľad)");
    EXPECT_EQ(ViewCaption({1.0 / 1024, 0, 0}, false, sk), QString("Izometria – 1:1") + sk.groupSeparator() + "024");
    EXPECT_EQ(ViewCaption({1, 5, 0}, false, sk), "Izometria – 1:1, posunutá");
    EXPECT_EQ(ScaleText(1.0 / 2.5, QLocale::c()), "1:2.5");
    EXPECT_EQ(ViewCaption(PixelView{}, Turn{30, -15}, false, sk), QString::fromUtf8("Izometria – otočená 30°, −15°"));
    EXPECT_EQ(ViewCaption({2, 0, 0}, Turn{-0.04, 179.5}, true, sk),
              QString::fromUtf8("Izometria – otočená 0°, 179,5° – 2× (náhľad)"));
}

}  // namespace
