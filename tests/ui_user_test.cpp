// SPDX-License-Identifier: GPL-3.0-or-later
// The windows as a new user finds them: readable fields whatever the style
// or theme, the keys people expect, what shows behind a message, progress
// that tells whether to wait.
#include <sys/wait.h>
#include <QAbstractFileIconProvider>
#include <QDir>
#include <QFileDialog>
#include <QPalette>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>
#include <QTextBlock>
#include <QTextLayout>
#include <QTranslator>
#include <limits>
#include <memory>

#include "text/progress_text.h"
#include "ui/translations.h"
#include "ui_fixture.h"

namespace {

// Drives the two windows, the progress figures, the translations and the command line, and
// compares what they show with expected pixels, texts and window states. The pixel checks build on
// one another: a brightness from 0 to 255 decides which pixels are dark, their number measures a
// widget, and the difference from the empty field measures a text. The windows are reached through
// the shared pointers Form1 and Form2, which the look test fills and clears itself. Palette, style
// sheet and translators belong to the one application object, so the tests that change them put
// them back at their end.
int Luminance(QRgb c) { return (qRed(c) * 299 + qGreen(c) * 587 + qBlue(c) * 114) / 1000; }

// The pixels of a widget dark enough to be text or frame.
int DarkPixels(QWidget* widget)
{
    const QImage image = widget->grab().toImage();
    int dark = 0;
    // Each comparison adds 1 or 0; the limit is strict, so a brightness of 127 counts as dark and
    // 128 does not.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) dark += Luminance(image.pixel(x, y)) < 128;
    return dark;
}

// The ink a text leaves in a field: its dark pixels less those of the field
// when empty.
int TextInk(QLineEdit* edit, const QString& text)
{
    // The empty field has to be measured first, in the same widget, so that frame and background
    // cancel out. The field is left holding the text, not what it held before.
    edit->setText("");
    const int frame = DarkPixels(edit);
    edit->setText(text);
    return DarkPixels(edit) - frame;
}

// A text cut off at the side loses dark pixels, so the field's ink is compared with that of a twin
// wide enough for the whole text.
TEST_F(Windows, EveryNumberFieldShowsItsWidestTextsWhole)
{
    // Most fields get a signed and an unsigned text, since a minus and a digit differ in width:
    // either "-88" or "888" may be the wider one, depending on the font.
    const std::pair<QLineEdit*, QStringList> fields[] = {
        {Form1->Edit2, {"8"}},
        {Form1->Edit3, {"-88", "888"}},
        {Form1->Edit4, {"-88", "888"}},
        {Form1->Edit8, {"-88", "888"}},
        {Form1->Edit5, {"-888", "8888"}},
        {Form1->Edit6, {"-888", "8888"}},
        {Form1->Edit7, {"-888", "8888"}},
    };
    for (const char* styleName : {"", "windows", "fusion"}) {
        // The empty name leaves the pointer null, and the fields are then measured in the style
        // they already have.
        std::unique_ptr<QStyle> style(*styleName != '\0' ? QStyleFactory::create(styleName) : nullptr);
        for (const auto& [edit, texts] : fields) {
            if (style) edit->setStyle(style.get());
            // The same field, as wide as it takes: every pixel of the text
            // shows there.
            QLineEdit wide(Form1->Panel2);
            // Everything that changes how glyphs are drawn is copied from the field, so that the
            // width is the one difference left.
            wide.setStyle(edit->style());
            wide.setFont(edit->font());
            wide.setStyleSheet(edit->styleSheet());
            wide.setPalette(edit->palette());
            wide.setTextMargins(edit->textMargins());
            // The height is the field's own: whatever is cut off above or below is missing from
            // both, and a difference in ink can come from the width alone.
            wide.setGeometry(0, 0, 200, edit->height());
            for (const QString& text : texts) {
                const int ink = TextInk(&wide, text);
                // Without this, two fields that both draw nothing would count as equal.
                EXPECT_GT(ink, 0);
                EXPECT_EQ(TextInk(edit, text), ink)
                    << styleName << " " << edit->objectName().toStdString() << " " << text.toStdString();
            }
            // A widget does not own the style set on it. The field must let go of this one before
            // the unique_ptr destroys it at the end of the pass.
            edit->setStyle(QApplication::style());
        }
    }
    EXPECT_EQ(Form1->Edit5->font().family(), "Liberation Sans Narrow");  // installed with the program
}

TEST_F(Windows, EachLegendLineShowsOnALineOfItsOwn)
{
    Form2->Memo1->grab();  // lays the text out
    const QTextDocument* document = Form2->Memo1->document();
    // The fixed count also keeps the loop below from passing on an empty document.
    ASSERT_EQ(document->blockCount(), 12);
    // A block is one paragraph of the text; its layout counts the lines it takes on screen, so 2
    // would mean that it was wrapped.
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        EXPECT_EQ(block.layout()->lineCount(), 1) << block.text().toStdString();
}

TEST_F(Windows, EnterPressesTheFocusedDrawButtonButNotAField)
{
    // Keyboard focus takes effect only in the active window, so the window is made active before
    // any setFocus().
    QApplication::setActiveWindow(Form1);
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        // The fields are changed before the key is pressed, so that a drawing started by mistake
        // would differ from the preset's picture.
        Form1->Edit1->setText("F+F");
        Form1->Edit2->setText("3");
        Form1->Edit2->setFocus();
        QTest::keyClick(Form1->Edit2, key);
        EXPECT_EQ(Raster(), PresetReference(7)) << "Enter in a field draws nothing";

        Form1->Button1->setFocus();
        // Qt::Key_Enter is the key on the numeric keypad and comes with the keypad modifier;
        // Qt::Key_Return is the main one and comes without.
        QTest::keyClick(Form1->Button1, key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        EXPECT_EQ(Raster(), Reference(Fields()));
        // Puts the preset's picture back for the second key, whose first check again expects that
        // nothing was drawn over it.
        fractal->LoadPreset(7);
    }
    EXPECT_TRUE(boxes.empty());
}

TEST_F(Windows, CtrlCCopiesTheLegendsSelectedText)
{
    QApplication::setActiveWindow(Form2);
    Form2->Memo1->setFocus();
    // The cursor starts at the beginning of the third line, as blocks count from 0. Moving it with
    // the anchor kept selects up to the line's end, without the line break.
    QTextCursor cursor(Form2->Memo1->document()->findBlockByNumber(2));
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    Form2->Memo1->setTextCursor(cursor);
    // Emptied first, so that a text left from before cannot pass for the copied one.
    QApplication::clipboard()->clear();
    QTest::keyClick(Form2->Memo1, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "     F  -  posunutie a ");

    // With nothing selected there, the picture is copied.
    Form2->Memo1->moveCursor(QTextCursor::Start);
    // The cursor's move to the start has dropped the selection, so the same key now takes the
    // other path. The formats are made alike below because images of different formats do not
    // compare equal.
    QTest::keyClick(Form2->Memo1, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32), Form1->Image1->Picture());
}

TEST_F(Windows, TheClearedAreaIsOnScreenBehindAMessage)
{
    std::vector<QImage> behind;
    // Takes the place of the message box: it records the screen and answers at once, so the click
    // that led to the message returns without anyone closing a box.
    SetBoxPresenter([&](BoxKind, const QString&) {
        // What the screen holds while the box is up, not a fresh rendering.
        const QImage window = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        // The grab covers the whole screen, so the area is cut out at its global position, not at
        // its position within the window.
        const QPoint at = Form1->Image1->mapToGlobal(QPoint(0, 0));
        behind.push_back(window.copy(QRect(at, QSize(636, 503))).convertToFormat(QImage::Format_RGB32));
        return false;
    });
    QImage cleared(636, 503, QImage::Format_RGB32);
    const std::vector<Color> pixels = ClearedArea();
    // The pixels lie row by row, 636 to a row: x = 5, y = 2 is element 2 * 636 + 5 = 1277.
    for (int y = 0; y < 503; ++y)
        for (int x = 0; x < 636; ++x) cleared.setPixel(x, y, pixels[static_cast<size_t>(y) * 636 + x]);

    Form2->hide();  // so that the whole area can be seen
    // Gives the event loop time to hide the legend and repaint what it covered before the screen
    // is grabbed.
    QTest::qWait(20);
    // Two different refusals, each with a box of its own: first a word with a space in it, then a
    // good word with a number field left empty.
    Form1->Edit1->setText("F F");
    QTest::mouseClick(Form1->Button1, Qt::LeftButton);
    Form1->Edit1->setText("F");
    Form1->Edit3->setText("");
    QTest::mouseClick(Form1->Button1, Qt::LeftButton);
    ASSERT_EQ(behind.size(), 2u);
    EXPECT_EQ(behind[0], cleared);
    EXPECT_EQ(behind[1], cleared);
}

TEST(Look, DarkTextOnTheInfoColourWhateverTheTheme)
{
    const QPalette original = QApplication::palette();
    QPalette dark = original;
    // A field that took its colours from this theme would show a background of 0x202020 and white
    // ink, and fail both checks below.
    for (auto role : {QPalette::Window, QPalette::Base, QPalette::Button})
        dark.setColor(role, QColor(0x20, 0x20, 0x20));
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) dark.setColor(role, Qt::white);
    // The first pass tries the palette alone. The second adds an application-wide style sheet,
    // which overrides palette colours, with a text of brightness 240.
    for (const QString& sheet : {QString(), QString("QLineEdit, QPlainTextEdit { color: #f0f0f0; }")}) {
        // Palette and sheet are set before the windows are made, as a user's theme is in place
        // before the program starts.
        QApplication::setPalette(dark);
        qApp->setStyleSheet(sheet);
        Form1 = new TForm1();
        Form2 = new TForm2(Form1);
        Form1->show();
        for (QWidget* widget :
             std::initializer_list<QWidget*>{Form1->Edit4, Form1->Edit5, Form1->Edit1, Form2->Memo1->viewport()}) {
            const QImage image = widget->grab().toImage();
            // The background where there is no text, and the darkest ink.
            const QRgb background = image.pixel(image.width() / 2, image.height() - 4);
            int darkest = 255;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 4; x < image.width() - 4; ++x) darkest = std::min(darkest, Luminance(image.pixel(x, y)));
            EXPECT_EQ(QColor(background), QColor(0xFF, 0xFF, 0xE1)) << sheet.toStdString();
            EXPECT_LT(darkest, 60) << widget->metaObject()->className() << " " << sheet.toStdString();
        }
        // The legend was made with Form1 as its parent and goes with it, so it is not deleted
        // separately. Both pointers are cleared so that nothing reaches the deleted windows.
        delete Form1;
        Form1 = nullptr;
        Form2 = nullptr;
    }
    qApp->setStyleSheet(QString());
    QApplication::setPalette(original);
}

TEST(Progress, FiguresThatTellWhetherToWait)
{
    const QLocale slovak(QLocale::Slovak, QLocale::Slovakia);
    const QLocale c = QLocale::c();
    // Infinity as the time left means that there is no estimate yet; the last case shows it as
    // "…".
    const double unknown = std::numeric_limits<double>::infinity();
    // In order: locale, lines drawn, lines in all, seconds spent, seconds left, and the two texts
    // expected. In the first case 4096 lines in 0.001 s are 4,096,000 a second, "4,1 M", and 4096
    // / 19683 is 20.81 %. In the second, 290000 s are 3 days and 30800 s, of which 8 whole hours
    // are shown.
    const std::tuple<QLocale, uint64_t, double, double, double, const char*, const char*> cases[] = {
        {slovak, 4096, 19683, 0.001, 0.2, "4\u00A0096\nz 19\u00A0683\n4,1 M čiar/s\nzostáva 0 s", "20,8 %"},
        {slovak, 1209700352, 35184372088832.0, 10, 290000,
         "1\u00A0209\u00A0700\u00A0352\nz 35\u00A0184\u00A0372\u00A0088\u00A0832\n121 M čiar/s\nzostáva 3 dni 8 hodín",
         "0,0034 %"},
        // 60 F at nine iterations: every digit, grouped like the others.
        {slovak, 123456789, 1e16, 1, 8.1e7,
         "123\u00A0456\u00A0789\nz 10\u00A0000\u00A0000\u00A0000\u00A0000\u00A0000\n123 M čiar/s\nzostáva 2,6 roka",
         "0,0000012 %"},
        {c, 123456789, 1e16, 1, 8.1e7, "123,456,789\nz 10,000,000,000,000,000\n123 M čiar/s\nzostáva 2.6 roka",
         "0.0000012 %"},
        {c, 4096, 19683, 0.001, 0.2, "4,096\nz 19,683\n4.1 M čiar/s\nzostáva 0 s", "20.8 %"},
        // Not yet steady: no figure rather than a wrong one.
        {slovak, 4096, 19683, 0.5, unknown, "4\u00A0096\nz 19\u00A0683\n8,2 k čiar/s\nzostáva …", "20,8 %"},
    };
    for (const auto& [locale, drawn, total, seconds, left, counts, percent] : cases) {
        EXPECT_EQ(DrawingProgress::CountText(drawn, total, seconds, left, locale), QString::fromUtf8(counts));
        // A new one for each case, because it remembers the decimals of earlier figures and would
        // carry them into the next case.
        progress::SteadyPercent fresh;
        EXPECT_EQ(DrawingProgress::PercentText(static_cast<double>(drawn) / total, fresh, locale), percent);
    }
}

// The decimals a drawing's first figures needed stay as the figure grows,
// without trailing zeros.
TEST(Progress, APercentageKeepsItsDecimalsAsItGrows)
{
    const QLocale slovak(QLocale::Slovak, QLocale::Slovakia);
    progress::SteadyPercent steady;
    // Drawn lines out of 100000. The first figure, 0.092 %, needs three decimals, and these stay
    // available: 45678 shows as 45,678 %. Zeros at the end are dropped down to one decimal, so
    // 2.000 becomes "2,0" and 10.250 becomes "10,25".
    const std::pair<uint64_t, const char*> shown[] = {
        {92, "0,092 %"}, {2000, "2,0 %"}, {10250, "10,25 %"}, {45678, "45,678 %"}, {100000, "100,0 %"}};
    for (const auto& [drawn, text] : shown)
        EXPECT_EQ(DrawingProgress::PercentText(static_cast<double>(drawn) / 100000, steady, slovak), text);
    steady.Reset();  // the next drawing starts afresh
    EXPECT_EQ(DrawingProgress::PercentText(0.02, steady, slovak), "2,0 %");
}

TEST(Progress, TimeLeftInSlovakForms)
{
    constexpr double kYear = 365.25 * 86400, kDay = 86400, kHour = 3600;
    // The noun follows the number: 1 rok, 2 roky, 5 rokov, and roka after a fraction; days and
    // hours change likewise. At most two neighbouring units are shown, so 2 hours and 20 seconds
    // is just "2 hodiny", the minutes being 0. Very long times end in a bound instead of a figure.
    const std::pair<double, const char*> cases[] = {
        {1 * kYear, "1 rok"},
        {2 * kYear, "2 roky"},
        {2.9 * kYear, "2,9 roka"},
        {5 * kYear, "5 rokov"},
        {22 * kYear, "22 rokov"},
        {1e7 * kYear, "> 10^6 rokov"},
        {kDay + kHour, "1 deň 1 hodina"},
        {2 * kDay + 3 * kHour, "2 dni 3 hodiny"},
        {4 * kDay, "4 dni"},
        {5 * kDay + kHour, "5 dní 1 hodina"},
        {4 * kHour + 60, "4 hodiny 1 min"},
        {2 * kHour + 20, "2 hodiny"},
        {61, "1 min 1 s"},
        {300, "5 min"},
        {0, "0 s"},
    };
    // A copy, so that the decimal comma set here does not reach the shared table.
    progress::Units units = progress::kSlovak;
    units.decimalPoint = ",";
    for (const auto& [seconds, text] : cases) EXPECT_EQ(progress::Duration(seconds, units), text) << seconds;
}

TEST_F(Windows, TheProgressPanelKeepsItsWidthAndShowsEveryLine)
{
    Form1->Progress->Show(1209700352, 35184372088832.0, 10, {1209700352, 35184372088832.0});
    QLabel* counts = Form1->Progress->Counts();
    // Each line is measured by itself against the label's width, since the widest one decides
    // whether anything is cut off.
    for (const QString& line : counts->text().split('\n'))
        EXPECT_LE(counts->fontMetrics().horizontalAdvance(line), counts->width()) << line.toStdString();
    // Room for four lines: drawn, total, speed and time left.
    EXPECT_GE(counts->height(), 4 * counts->fontMetrics().lineSpacing());
    // The panel ends inside the window.
    EXPECT_LE(Form1->Progress->mapTo(Form1, QPoint(0, Form1->Progress->height())).y(), Form1->height());
    EXPECT_LE(Form1->Progress->mapTo(Form1, QPoint(Form1->Progress->width(), 0)).x(), Form1->width());
}

// Whatever route minimises or restores a window, the window system reports
// each window's state; the two end alike: both minimised, both shown, or the
// legend alone hidden when it alone was minimised. F1 brings it back.
TEST_F(Windows, MinimisingAndRestoringEitherWindowLeavesThemAlike)
{
    enum Step { MainGoes, MainComes, LegendGoes, LegendComes, PressF1 };
    // Qt counts a minimised window as visible, so a legend can be both shown and minimised; hidden
    // is a separate state.
    struct Route {
        const char* what;
        std::vector<Step> steps;
        bool mainMinimised, legendMinimised, legendShown;
    };
    const Route routes[] = {
        {"the legend alone", {LegendGoes}, false, false, false},
        {"the legend alone, then F1", {LegendGoes, PressF1}, false, false, true},
        {"the main window, the legend taken along", {MainGoes, LegendGoes}, true, true, true},
        {"the main window alone: the legend follows", {MainGoes}, true, true, true},
        {"both, then the main window back", {MainGoes, LegendGoes, MainComes}, false, false, true},
        {"both, then both back", {MainGoes, LegendGoes, MainComes, LegendComes}, false, false, true},
        {"both, then the legend back: the main window follows",
         {MainGoes, LegendGoes, LegendComes},
         false,
         false,
         true},
        {"the legend alone, then the main window and back", {LegendGoes, MainGoes, MainComes}, false, false, false},
    };
    for (const Route& route : routes) {
        // The route before may have left the legend hidden or both windows minimised, so every
        // route starts from both shown.
        Form2->Reveal();
        Form1->setWindowState(Qt::WindowNoState);
        QTest::qWait(20);
        for (Step step : route.steps) {
            // The cast gives both branches one type, as the two form classes do not convert to
            // each other. F1 also ends up with the legend here, but its branch does not use the
            // pointer.
            QWidget* window = step == MainGoes || step == MainComes ? static_cast<QWidget*>(Form1) : Form2;
            if (step == PressF1) {
                QTest::keyClick(Form1, Qt::Key_F1);
            } else if (step == MainGoes || step == LegendGoes) {
                // Only the minimised flag is set or cleared; other flags, such as maximised, stay
                // as they are.
                window->setWindowState(window->windowState() | Qt::WindowMinimized);
            } else {
                window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
            }
            // The other window follows through events, so these must run before the next step or
            // the checks.
            QTest::qWait(20);
        }
        EXPECT_EQ(bool(Form1->windowState() & Qt::WindowMinimized), route.mainMinimised) << route.what;
        EXPECT_TRUE(Form1->isVisible()) << route.what;
        EXPECT_EQ(Form2->isVisible(), route.legendShown) << route.what;
        // For a hidden legend the minimised flag is not compared; that it is hidden is all the
        // route promises.
        if (route.legendShown) {
            EXPECT_EQ(bool(Form2->windowState() & Qt::WindowMinimized), route.legendMinimised) << route.what;
        }
    }
}

// Both windows minimised during a long drawing, the legend restored on its
// own brings the main window back, as it does when idle.
TEST_F(Windows, TheLegendBringsTheMainWindowBackDuringADrawing)
{
    SetEndless();
    // The states are noted while the drawing runs and checked only after it has ended, so a wrong
    // one cannot keep Escape from being sent.
    bool legendFollowed = false, mainBack = false;
    DrawAndThen([&] {
        Form1->setWindowState(Form1->windowState() | Qt::WindowMinimized);
        QTest::qWait(50);
        legendFollowed = Form2->windowState() & Qt::WindowMinimized;
        Form2->setWindowState(Form2->windowState() & ~Qt::WindowMinimized);
        QTest::qWait(400);
        mainBack = !(Form1->windowState() & Qt::WindowMinimized) && Form1->isVisible();
        // The drawing has no end of its own within the test; Escape stops it.
        QTest::keyClick(Form1, Qt::Key_Escape);
    });
    EXPECT_TRUE(legendFollowed);
    EXPECT_TRUE(mainBack);
}

TEST(Translations, QtsOwnTextsFollowTheLanguage)
{
    ASSERT_TRUE(LoadQtTranslations(*qApp, QLocale(QLocale::Slovak, QLocale::Slovakia)));
    // The save dialog as a Slovak desktop shows it.
    QFileDialog dialog;
    // A native dialog is not built from Qt widgets, and the search for labels and buttons below
    // would not find its texts.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    QStringList texts;
    for (auto* label : dialog.findChildren<QLabel*>()) texts << label->text();
    for (auto* button : dialog.findChildren<QPushButton*>()) texts << button->text();
    EXPECT_TRUE(texts.contains(QString::fromUtf8("&Názov súboru:"))) << texts.join("|").toStdString();
    EXPECT_TRUE(texts.contains(QString::fromUtf8("&Uložiť"))) << texts.join("|").toStdString();
    // What Debian's Slovak catalogue lacks comes from the program's own.
    EXPECT_TRUE(texts.contains(QString::fromUtf8("Zrušiť"))) << texts.join("|").toStdString();
    // This text belongs to another class than the dialog, so it shows that the translation reaches
    // beyond the dialog's own texts.
    EXPECT_EQ(QAbstractFileIconProvider().type(QFileInfo(QDir::tempPath())), QString::fromUtf8("Priečinok"));
    auto question = MakeQuestionBox("?");
    QStringList answers;
    for (auto* button : question->buttons()) answers << button->text();
    // Sorted, so that the order in which the box lists its buttons does not matter.
    answers.sort();
    EXPECT_EQ(answers, QStringList({QString::fromUtf8("&Nie"), QString::fromUtf8("Án&o")}));
    // The loaded translators are children of the application and are found that way. Removed, they
    // no longer turn later tests' texts into Slovak.
    for (QTranslator* t : qApp->findChildren<QTranslator*>()) QCoreApplication::removeTranslator(t);
    EXPECT_FALSE(LoadQtTranslations(*qApp, QLocale(QLocale::C)));
}

TEST(CommandLine, HelpAndVersionAnswerWithoutADisplay)
{
    // The help in the language of the user's messages; the picture in
    // vectors among what Ctrl+S saves.
    const std::pair<std::string, const char*> cases[] = {
        {"LC_ALL=C . --help", "Esc"},
        {"LC_ALL=C . --version", "fractal " FRACTAL_VERSION "\n"},
        {"LC_ALL=C . -geometry 1x1 --help", "picture in\n                vectors for a plotter"},
        {"LC_ALL= LANG=sk_SK.UTF-8 . --help", "ťahanie pravým tlačidlom  otočí krivku"},
        {"LC_ALL= LANG=en_US.UTF-8 LC_MESSAGES=sk_SK.UTF-8 . --help", "vektoroch pre plotter (.plot.svg)"},
        {"LC_ALL=C LANGUAGE=sk . --help", "Usage: fractal"},
        {"LC_ALL=sk_SK.UTF-8 LANGUAGE=en . --help", "Usage: fractal"}};
    for (const auto& [command, says] : cases) {
        std::string line = command;
        // The search is for a dot followed by a space, so the one in "sk_SK.UTF-8" is passed over.
        // One character is replaced, which keeps the space before the options.
        line.replace(line.find(". "), 1, FRACTAL_APP);
        // Qt has no platform plugin of this name, so a run that went on to create the graphical
        // application would abort instead of answering. The pipe carries standard output only, so
        // the answer has to come there.
        FILE* pipe = popen(("QT_QPA_PLATFORM=none " + line).c_str(), "r");
        const std::string& args = command;
        std::string out;
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
        // The output has been read to its end by now, so the program cannot be stuck on a full
        // pipe. The result is a wait status, not an exit code, and a program killed by a signal
        // fails the check below.
        const int status = pclose(pipe);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << args;
        EXPECT_NE(out.find(says), std::string::npos) << args << ": " << out;
    }
}

}  // namespace
