// SPDX-License-Identifier: GPL-3.0-or-later
// The windows on Qt's offscreen platform, driven as a user drives them.
#include <QToolTip>

#include "busy_loops.h"
#include "ui_fixture.h"

namespace {

// Nothing is clicked here: the fixture's constructing and showing of the window is what draws. The
// fields hold preset 7 while the selector reads 0, so the two disagree until the first arrow
// click.
TEST_F(Windows, StartShowsPresetSevenDrawnAndTheSelectorAtZero)
{
    EXPECT_EQ(Fields(), (std::array<std::string, 8>{"F++**F", "9", "120", "151", "-100", "530", "450", "45"}));
    EXPECT_EQ(Form1->select->Position(), 0);
    EXPECT_EQ(Raster(), PresetReference(7));
    EXPECT_EQ(Form1->windowTitle(), "Fractal");
    EXPECT_TRUE(boxes.empty());
    EXPECT_FALSE(Form1->Progress->isVisible());
}

TEST_F(Windows, SelectorStepsThroughThePresetsAndWrapsBothWays)
{
    // Each expected preset follows from the click before it, so the order matters. The first Down
    // starts from position 0 and wraps to 7; later an Up from 7 wraps back to 0.
    const std::pair<UpDown::Button, int> clicks[] = {
        {UpDown::Down, 7}, {UpDown::Up, 0}, {UpDown::Up, 1}, {UpDown::Up, 2}, {UpDown::Up, 3},   {UpDown::Up, 4},
        {UpDown::Up, 5},   {UpDown::Up, 6}, {UpDown::Up, 7}, {UpDown::Up, 0}, {UpDown::Down, 7}, {UpDown::Down, 6},
    };
    for (const auto& [button, preset] : clicks) {
        ClickArrow(button);
        // Fatal, because a wrong position here would make each later step of the list fail as
        // well.
        ASSERT_EQ(Form1->select->Position(), preset);
        HeadlessHost expected;
        expected.SetPresetFields(preset);
        EXPECT_EQ(Fields(), expected.fields) << preset;
        EXPECT_EQ(Raster(), PresetReference(preset)) << preset;
    }
    EXPECT_TRUE(boxes.empty());
}

TEST_F(Windows, DrawButtonRedrawsFromTheFields)
{
    const std::vector<Color> before = Raster();
    QTest::mouseClick(Form1->Button1, Qt::LeftButton);
    EXPECT_EQ(Raster(), before);

    // The new picture is compared with one drawn on a fresh area, so lines left over from the
    // start picture would show up as a difference.
    Form1->Edit2->setText("5");
    Form1->Edit4->setText("-90");
    QTest::mouseClick(Form1->Button1, Qt::LeftButton);
    EXPECT_EQ(Raster(), Reference(Fields()));
    EXPECT_NE(Raster(), before);
    EXPECT_TRUE(boxes.empty());
}

// What the window draws does not depend on the machine's load: beside two
// busy loops the walk makes the same tries and jumps, and ends as quickly
// in work as on a quiet machine.
TEST_F(Windows, ADrawingIsWalkedTheSameWayBesideBusyLoops)
{
    Form1->Edit1->setText("F+F-F*F/F+F-F*F/F+F-F*F/F+F-F");
    Form1->Edit2->setText("9");
    Form1->Edit3->setText("2");
    QTest::mouseClick(Form1->Button1, Qt::LeftButton);
    // A copy, not a reference: the second drawing overwrites the engine's counters, and the quiet
    // run's figures must survive it.
    const JumpStats quiet = fractal->jumpStats;
    const std::vector<Color> picture = Raster();

    {
        // The loops live until the end of this block, and the click returns only when the drawing
        // has ended, so the whole drawing runs beside them.
        const BusyLoops busy(2);
        QTest::mouseClick(Form1->Button1, Qt::LeftButton);
    }

    const JumpStats& loaded = fractal->jumpStats;
    // Without at least one jump the equalities below could hold between zeros and prove nothing
    // about jumping.
    EXPECT_GT(quiet.jumps, 0u);
    EXPECT_EQ(loaded.tries, quiet.tries);
    EXPECT_EQ(loaded.jumps, quiet.jumps);
    EXPECT_EQ(loaded.linesWalked, quiet.linesWalked);
    EXPECT_EQ(loaded.tryingWork, quiet.tryingWork);
    EXPECT_EQ(Form1->Drawn().stoppedAt, 0u);
    EXPECT_EQ(Raster(), picture);
}

TEST_F(Windows, BadInputShowsItsMessageAndLeavesTheAreaCleared)
{
    Form1->Edit1->setText("F F");
    QTest::mouseClick(Form1->Button1, Qt::LeftButton);
    EXPECT_EQ(boxes, (std::vector<Box>{{BoxKind::Message, "Wrong L_system !!!"}}));
    // The start picture is gone even though nothing took its place: bad input does not leave the
    // previous drawing standing.
    EXPECT_EQ(Raster(), ClearedArea());

    // The recorder only appends, so it is emptied for the second case to see its own box alone.
    // The curve is made valid again to leave the iterations as the one bad field.
    boxes.clear();
    Form1->Edit1->setText("F++**F");
    Form1->Edit2->setText("-");
    QTest::mouseClick(Form1->Button1, Qt::LeftButton);
    EXPECT_EQ(boxes, (std::vector<Box>{{BoxKind::Message, "Some incorrect data !!!"}}));
    EXPECT_EQ(Raster(), ClearedArea());
}

TEST_F(Windows, AFaultOfTheWalkIsShownOnceByTheErrorDisplay)
{
    // These fields normally take 3 or 4 characters and setText cuts a longer text to the limit, so
    // plain setText would turn "1e18" into "1e1". Type lifts the limit first. The start at -9e18
    // is already near the lowest signed 64-bit integer, about -9.22e18, and one step of 1e18 can
    // pass it.
    Type(Form1->Edit1, "++F");
    Type(Form1->Edit2, "1");
    Type(Form1->Edit4, "90");
    Type(Form1->Edit3, "1e18");
    Type(Form1->Edit5, "-9e18");
    Type(Form1->Edit6, "0");
    Type(Form1->Edit7, "0");
    QTest::mouseClick(Form1->Button1, Qt::LeftButton);
    EXPECT_EQ(boxes, (std::vector<Box>{{BoxKind::Error, "Invalid floating point operation"}}));
    EXPECT_FALSE(Form1->Drawing());
    // The window carries on.
    boxes.clear();
    ClickArrow(UpDown::Up);
    EXPECT_EQ(Raster(), PresetReference(1));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(Windows, PlacementCentresTheOuterFrameTruncatingTowardZero)
{
    // The figures fit an outer frame of 770 by 580: (1024 - 770) / 2 = 127 and (768 - 580) / 2 =
    // 94. A screen smaller than the frame gives a negative place, (640 - 770) / 2 = -65. Width 639
    // settles the rounding: -131 / 2 is -65.5, which truncates to -65 where rounding down would
    // give -66.
    EXPECT_EQ(TForm1::Placement({1024, 768}), QPoint(127, 94));
    EXPECT_EQ(TForm1::Placement({800, 600}), QPoint(15, 10));
    EXPECT_EQ(TForm1::Placement({640, 480}), QPoint(-65, -50));
    EXPECT_EQ(TForm1::Placement({639, 480}), QPoint(-65, -50));
    const QSize screen = QGuiApplication::primaryScreen()->size();
    EXPECT_EQ(Form1->pos(), TForm1::Placement(screen));
    // In Qt, pos() includes the window's frame but size() does not, so the size is checked against
    // the client constants and not against the outer frame used for placing.
    EXPECT_EQ(Form1->size(), QSize(TForm1::kClientWidth, TForm1::kClientHeight));
    EXPECT_EQ(Form1->minimumSize(), Form1->maximumSize());  // not resizable
}

TEST_F(Windows, ControlsStandWhereTheLayoutPutsThem)
{
    // geometry() is relative to each widget's own parent, so rectangles of controls in different
    // containers cannot be compared with each other.
    const std::pair<QWidget*, QRect> layout[] = {
        {Form1->Panel1, {0, 0, 764, 40}},   {Form1->Edit1, {276, 8, 217, 28}},
        {Form1->select, {496, 9, 16, 26}},  {Form1->GroupBox1, {0, 36, 640, 520}},
        {Form1->Image1, {2, 15, 636, 503}}, {Form1->Panel2, {640, 42, 130, 540}},
        {Form1->Edit2, {40, 48, 15, 21}},   {Form1->Edit3, {42, 96, 30, 21}},
        {Form1->Edit4, {42, 146, 30, 21}},  {Form1->Edit8, {42, 200, 30, 21}},
        {Form1->Edit5, {42, 240, 30, 21}},  {Form1->Edit6, {42, 280, 30, 21}},
        {Form1->Edit7, {42, 320, 30, 21}},  {Form1->Button1, {24, 376, 75, 25}},
    };
    for (const auto& [widget, rect] : layout) EXPECT_EQ(widget->geometry(), rect) << widget->metaObject()->className();

    const std::pair<QLabel*, const char*> labels[] = {
        {Form1->Label1, "Počet iterácií :"},
        {Form1->Label2, "Dlžka F :"},
        {Form1->Label3, "Uhol  alfa :"},
        {Form1->Label7, "Uhol beta :"},
        {Form1->Label4, "X :"},
        {Form1->Label5, "Y :"},
        {Form1->Label6, "Z :"},
    };
    for (const auto& [label, text] : labels) {
        EXPECT_EQ(label->text(), QString::fromUtf8(text));
        // A lower bound, since the text's width depends on the font in use: the label must be wide
        // enough not to cut its text.
        EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text())) << text;
    }
    EXPECT_EQ(Form1->Button1->text(), "Kresli ");
    EXPECT_EQ(Form1->GroupBox1->title(), "Izometria");

    const std::pair<QLineEdit*, int> lengths[] = {{Form1->Edit1, 60}, {Form1->Edit2, 1}, {Form1->Edit3, 3},
                                                  {Form1->Edit4, 3},  {Form1->Edit8, 3}, {Form1->Edit5, 4},
                                                  {Form1->Edit6, 4},  {Form1->Edit7, 4}};
    for (const auto& [edit, length] : lengths) {
        EXPECT_EQ(edit->maxLength(), length);
        EXPECT_EQ(edit->palette().color(QPalette::Base), QColor(0xFF, 0xFF, 0xE1));
    }
    EXPECT_EQ(Form1->Edit1->toolTip(), "Najviac 60 znakov");
    EXPECT_EQ(Form1->Edit2->toolTip(), "Najviac 1 znak");
    EXPECT_EQ(Form1->Edit5->toolTip(), "Najviac 4 znaky");
    // A character past the length is refused, and the field says so.
    Form1->Edit2->clear();
    QTest::keyClick(Form1->Edit2, '1');
    EXPECT_FALSE(Form1->Edit2->property("refusing").toBool());
    // The limit is one character and the field already holds "1", so this key must change nothing
    // but the refusal mark.
    QTest::keyClick(Form1->Edit2, '2');
    EXPECT_EQ(Form1->Edit2->text(), "1");
    EXPECT_TRUE(Form1->Edit2->property("refusing").toBool());
    EXPECT_TRUE(Form1->Edit2->styleSheet().contains("#F0A8A0"));
    EXPECT_EQ(QToolTip::text(), "Najviac 1 znak");
    // The mark goes away by itself. qWaitFor runs the event loop meanwhile, so the checks of the
    // mark being set have to come before it.
    EXPECT_TRUE(QTest::qWaitFor([] { return !Form1->Edit2->property("refusing").toBool(); }, 2000));
    EXPECT_FALSE(Form1->Edit2->styleSheet().contains("#F0A8A0"));
    // Over a selection the character takes its place.
    Form1->Edit2->selectAll();
    QTest::keyClick(Form1->Edit2, '7');
    EXPECT_EQ(Form1->Edit2->text(), "7");
    EXPECT_FALSE(Form1->Edit2->property("refusing").toBool());
    // The tooltip belongs to the whole application, not to this window, and would otherwise still
    // be there for the next test.
    QToolTip::hideText();
}

TEST_F(Windows, TabOrderRunsThroughTheFieldsAsTheLayoutOrdersThem)
{
    // focusWidget() gives the focus of the active window, so the window has to be active before
    // the first Tab is sent.
    QApplication::setActiveWindow(Form1);
    Form1->Edit1->setFocus();
    std::vector<QWidget*> visited{QApplication::focusWidget()};
    // The ring has nine stops, eight fields and the button, so the ninth Tab must land on Edit1
    // again. The button comes between Edit6 and Edit7.
    for (int i = 0; i < 9; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited.push_back(QApplication::focusWidget());
    }
    const std::vector<QWidget*> expected = {Form1->Edit1, Form1->Edit2,   Form1->Edit3, Form1->Edit4, Form1->Edit5,
                                            Form1->Edit6, Form1->Button1, Form1->Edit7, Form1->Edit8, Form1->Edit1};
    EXPECT_EQ(visited, expected);
    EXPECT_EQ(Form1->select->focusPolicy(), Qt::NoFocus);
}

TEST_F(Windows, LegendSitsOverTheLowerLeftAndCannotBeEdited)
{
    EXPECT_EQ(Form2->pos(), Form1->pos() + QPoint(5, 380));
    EXPECT_EQ(Form2->windowTitle(), "L-System");
    EXPECT_TRUE(Form2->isVisible());
    EXPECT_TRUE(Form2->windowFlags() & Qt::Tool);
    // As wide as the title needs beside the window manager's buttons, never
    // narrower than its own width; the text inside where it was.
    EXPECT_EQ(Form2->size(), QSize(TForm2::WidthForTitle("L-System"), 164));
    EXPECT_GE(Form2->width(), 151);
    EXPECT_EQ(Form2->Memo1->pos(), QPoint(1, 1));
    const QString text = Form2->Memo1->toPlainText();
    const QStringList lines = text.split('\n');
    ASSERT_EQ(lines.size(), 12);
    EXPECT_EQ(lines[0], "    L-System :");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[7], QString::fromUtf8("alfa doľava"));
    EXPECT_EQ(lines[10], QString::fromUtf8("     *  -  otočenie o uhol "));
    QTest::keyClicks(Form2->Memo1, "xyz");
    EXPECT_EQ(Form2->Memo1->toPlainText(), text);

    // Closing must not delete the legend: the pointer is used again on the next line, and TearDown
    // leaves its deletion to that of Form1, its parent.
    Form2->close();  // only hides it
    EXPECT_FALSE(Form2->isVisible());
    EXPECT_TRUE(Form1->isVisible());
}

TEST(Dialogs, TitlesAndErrorTexts)
{
    // These cases sit on both sides of a boundary. '-', '.' and '/' are neighbours in ASCII, 0x2D
    // to 0x2F: a text ending in either of the first two stays as it is, one ending in '/' gets a
    // period, and an empty text stays empty.
    EXPECT_EQ(ErrorText("Invalid floating point operation"), "Invalid floating point operation.");
    EXPECT_EQ(ErrorText(""), "");
    EXPECT_EQ(ErrorText("Done."), "Done.");
    EXPECT_EQ(ErrorText("a-"), "a-");
    EXPECT_EQ(ErrorText("a/"), "a/.");
    EXPECT_EQ(ApplicationTitle(), "Ui_tests");

    auto box = MakeMessageBox("Wrong L_system !!!");
    EXPECT_EQ(box->windowTitle(), ApplicationTitle());
    EXPECT_EQ(box->icon(), QMessageBox::NoIcon);
    EXPECT_EQ(box->text(), "Wrong L_system !!!");
    ASSERT_EQ(box->buttons().size(), 1);
    // A button's text may carry an '&' that marks its shortcut key, depending on the platform, so
    // it is removed before comparing.
    EXPECT_EQ(box->buttons()[0]->text().remove('&'), "OK");
    EXPECT_EQ(box->escapeButton(), box->buttons()[0]);
    EXPECT_EQ(box->defaultButton(), box->buttons()[0]);
    auto error = MakeErrorBox("Invalid floating point operation");
    EXPECT_EQ(error->icon(), QMessageBox::Critical);
    EXPECT_EQ(error->text(), "Invalid floating point operation.");
}

// A box asks a window manager for no minimise or maximise button, and the
// main window and the legend, fixed in size, for no maximise button; a box
// minimised all the same comes back at once rather than lock the program.
TEST_F(Windows, NoBoxCanBeMinimisedAway)
{
    // An initializer list cannot hand over unique_ptrs, so the boxes are released into raw
    // pointers, and the loop owns and deletes each one. The checks in the loop are non-fatal, so
    // the delete is reached.
    for (auto* box : {MakeMessageBox("Wrong L_system !!!").release(), MakeQuestionBox("?").release()}) {
        const Qt::WindowFlags flags = box->windowFlags();
        EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
        EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
        box->show();
        box->showMinimized();
        // The box is brought back through the event loop, not within showMinimized(), hence the
        // polling for up to a second.
        EXPECT_TRUE(QTest::qWaitFor([box] { return !box->isMinimized() && box->isVisible(); }, 1000));
        delete box;
    }
    for (QWidget* window : {static_cast<QWidget*>(Form1), static_cast<QWidget*>(Form2)})
        EXPECT_FALSE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
}

// ---- Long drawings ----------------------------------------------------------

TEST_F(Windows, ALongDrawingShowsProgressAndStopsOnEscKeepingWhatItDrew)
{
    SetEndless();
    bool progressShown = false;
    QString counts;
    // The timer fires from inside the running drawing, and DrawAndThen returns only after it has
    // ended. What the progress shows must therefore be captured in the callback, as it is hidden
    // again afterwards.
    DrawAndThen([&] {
        progressShown = Form1->Progress->isVisible();
        counts = Form1->Progress->Counts()->text();
        QTest::keyClick(Form1, Qt::Key_Escape);
    });
    EXPECT_FALSE(Form1->Drawing());
    EXPECT_TRUE(progressShown);
    // The total is 19^9 = 322 687 697 779, from the 19 F of the curve at nine iterations. The
    // groups are parted by no-break spaces, as the Slovak locale set in main writes them.
    EXPECT_TRUE(counts.contains(QString::fromUtf8("z 322\u00A0687\u00A0697\u00A0779"))) << counts.toStdString();
    EXPECT_FALSE(Form1->Progress->isVisible());
    // The turtle stands where the last line ended.
    fractal->Project(fractal->x, fractal->y, fractal->z);
    // Project leaves its result in screenX and screenY. The pen comes from the canvas and the
    // turtle from the engine, so this shows that the two agree at the point of the stop.
    EXPECT_EQ(Form1->DrawingArea().PenPos(),
              (Point{static_cast<int32_t>(fractal->screenX), static_cast<int32_t>(fractal->screenY)}));
    EXPECT_NE(Raster(), ClearedArea());
    EXPECT_TRUE(boxes.empty());
}

TEST_F(Windows, TheStopControlStopsALongDrawing)
{
    SetEndless();
    // Returning at all is part of the check, since the curve is far too long to be drawn to its
    // end.
    DrawAndThen([] { QTest::mouseClick(Form1->Progress->StopButton(), Qt::LeftButton); });
    EXPECT_FALSE(Form1->Drawing());
    EXPECT_FALSE(Form1->Progress->isVisible());
}

// A stopped action may take a while to unwind (a large file written in
// part is dropped): the progress is gone as soon as the walk hears of the stop.
TEST_F(Windows, TheProgressGoesAsSoonAsAStopIsHeard)
{
    QWidget panel;
    // Locals are destroyed in reverse order: the runner goes before the progress it refers to, and
    // the progress before its panel.
    DrawingProgress progress(&panel);
    panel.show();
    DrawingRunner runner(progress, panel, [] {});
    bool shown = false, goneAtStop = false;
    runner.Run([&] {
        // The progress appears only after some time, so the loop pumps until it does, giving up
        // after 999 rounds of at least 5 ms, about five seconds. The counts stay below the 1001
        // pumped after the stop, so they never run backwards.
        for (uint64_t n = 1; !progress.isVisible() && n < 1000; ++n) {
            runner.Pump(n, 1e9);
            QTest::qWait(5);
        }
        shown = progress.isVisible();
        runner.Stop();
        // The order of the operands matters: Pump has to run first, as it is the call through
        // which the walk hears of the stop. Only then must the progress be hidden.
        goneAtStop = !runner.Pump(1001, 1e9) && !progress.isVisible();
    });
    EXPECT_TRUE(shown);
    EXPECT_TRUE(goneAtStop);
}

TEST_F(Windows, ANewDrawOrAPresetClickReplacesALongDrawing)
{
    SetEndless();
    // The click arrives while the first drawing is still on the call stack. Only the curve is
    // changed, and with two F at nine iterations it has 2^9 = 512 lines, so the replacement ends
    // at once.
    DrawAndThen([this] {
        Form1->Edit1->setText("F++**F");
        QTest::mouseClick(Form1->Button1, Qt::LeftButton);
    });
    EXPECT_FALSE(Form1->Drawing());
    EXPECT_EQ(Raster(), Reference(Fields()));

    SetEndless();
    DrawAndThen([this] { ClickArrow(UpDown::Up); });
    EXPECT_FALSE(Form1->Drawing());
    // The draw button leaves the selector at 0, so one Up gives 1.
    EXPECT_EQ(Form1->select->Position(), 1);
    EXPECT_EQ(Raster(), PresetReference(1));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(Windows, ClosingDuringADrawingClosesOnceItHasStopped)
{
    SetEndless();
    // Form1 must outlive its closing, as it is queried below and deleted by TearDown.
    DrawAndThen([] { Form1->close(); });
    EXPECT_FALSE(Form1->Drawing());
    EXPECT_FALSE(Form1->isVisible());
}

TEST_F(Windows, AFinishedLongDrawingEqualsTheHeadlessRenderersAndSaves)
{
    Form1->Edit1->setText("F++**F--**F");
    // Type is needed because the field takes one character. Three F at 15 iterations make 14 348
    // 907 lines.
    Type(Form1->Edit2, "15");  // 3^15 lines, repainted and answering on the way
    QTest::mouseClick(Form1->Button1, Qt::LeftButton);
    HeadlessHost host;
    host.fields = Fields();
    Fractal engine(host);
    engine.Clear();
    engine.ReadParameters();
    engine.Draw();
    EXPECT_EQ(Raster(), host.canvas.Raster());
    // Compared exactly, without a tolerance: a walk interrupted for repainting must do the same
    // arithmetic as an uninterrupted one.
    EXPECT_EQ(std::make_tuple(fractal->x, fractal->y, fractal->z, fractal->heading, fractal->pitch),
              std::make_tuple(engine.x, engine.y, engine.z, engine.heading, engine.pitch));

    const QString path = QString::fromStdString(testing::TempDir()) + "ui_test_save.png";
    ASSERT_TRUE(Form1->SaveDrawing({path, SaveType::Png}));
    QImage saved(path);
    // Images in different formats compare unequal, and a loaded PNG need not have the format of
    // the picture.
    EXPECT_EQ(saved.convertToFormat(QImage::Format_RGB32), Form1->Image1->Picture());
}

TEST_F(Windows, CtrlCCopiesThePictureUnlessAFieldHasSelectedText)
{
    QApplication::setActiveWindow(Form1);
    Form1->Edit1->setFocus();
    Form1->Edit1->deselect();
    // Emptied first, so that an image copied earlier cannot pass for this one.
    QApplication::clipboard()->clear();
    QTest::keyClick(Form1->Edit1, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32), Form1->Image1->Picture());

    Form1->Edit1->selectAll();
    QTest::keyClick(Form1->Edit1, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "F++**F");
}

// A file that cannot be opened reads as empty text, so callers assert that the save succeeded
// before they compare.
std::string FileText(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll().toStdString();
}

std::string RendererOutput(const std::string& args, const std::string& file)
{
    const std::string command = std::string(FRACTAL_RENDER) + " " + args + " -o " + file;
    // Not an ASSERT, which needs a function returning void. The shell splits the command at
    // spaces, which is how "--preset 7" becomes two arguments.
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return FileText(QString::fromStdString(file));
}

// The OBJ without its comment line, which names the program.
std::string Vertices(const std::string& obj) { return obj.substr(obj.find('\n') + 1); }

TEST_F(Windows, SavesTheDrawingOnScreenAsSvgAndObjEvenAfterItsFieldsChanged)
{
    const std::string dir = testing::TempDir();
    ClickArrow(UpDown::Down);      // preset 7, drawn again
    Form1->Edit1->setText("FFF");  // edited since: not what the area shows
    Form1->Edit2->setText("3");
    const QString svg = QString::fromStdString(dir + "ui_test_drawing.svg");
    const QString obj = QString::fromStdString(dir + "ui_test_drawing.obj");
    ASSERT_TRUE(Form1->SaveDrawing({svg, SaveType::Svg}));
    ASSERT_TRUE(Form1->SaveDrawing({obj, SaveType::Obj}));
    // The SVG must match the renderer's byte for byte, as it has no line that differs by program
    // the way the OBJ has.
    EXPECT_EQ(FileText(svg), RendererOutput("--preset 7", dir + "ui_test_reference.svg"));
    EXPECT_EQ(Vertices(FileText(obj)), Vertices(RendererOutput("--preset 7", dir + "ui_test_reference.obj")));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(Windows, ASavedPathEndsWhereTheDrawingWasStopped)
{
    SetEndless();
    DrawAndThen([] { QTest::keyClick(Form1, Qt::Key_Escape); });
    const uint64_t drawn = Form1->LinesDrawn();
    // Zero is also what stoppedAt holds for a drawing that ran to its end, so the comparison below
    // means something only when lines were drawn.
    ASSERT_GT(drawn, 0u);
    EXPECT_EQ(Form1->Drawn().stoppedAt, drawn);
    const QString svg = QString::fromStdString(testing::TempDir() + "ui_test_stopped.svg");
    ASSERT_TRUE(Form1->SaveDrawing({svg, SaveType::Svg}));
    const std::string text = FileText(svg);
    // Each polyline after the first starts again at the last point.
    size_t polylines = 0;
    for (size_t at = text.find("<polyline"); at != std::string::npos; at = text.find("<polyline", at + 1)) ++polylines;
    const size_t points = static_cast<size_t>(std::count(text.begin(), text.end(), ','));
    // Each point has one comma, and n lines need n + 1 points. Five lines split into polylines of
    // three and two hold 4 + 3 = 7 points; less the one repeated at the join, that is 6 = 5 + 1.
    EXPECT_EQ(points - (polylines - 1), drawn + 1);
    // The last point is where the pen stands.
    const Point pen = Form1->DrawingArea().PenPos();
    // The leading space makes the whole x match, so "12,5" is not found inside "112,5", and the
    // closing quote and slash tie the point to the end of a polyline.
    EXPECT_NE(text.find(" " + std::to_string(pen.x) + "," + std::to_string(pen.y) + "\"/>"), std::string::npos);
    EXPECT_NE(text.find("<!-- stopped after " + std::to_string(drawn) + " of "), std::string::npos);
}

}  // namespace
