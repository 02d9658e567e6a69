// SPDX-License-Identifier: GPL-3.0-or-later
// Saving from the window: the dialog, the type a name is written in, the
// reasons for a failure, the size of an export, and the keyboard afterwards.
#include <sys/statvfs.h>
#include <QAbstractFileIconProvider>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QListView>
#include <QSettings>
#include <QStyleFactory>
#include <QStyleOptionProgressBar>
#include <QTreeView>
#include <cerrno>
#include <cstring>
#include <memory>

#include "ui/drawing_saver.h"
#include "ui/translations.h"
#include "ui_fixture.h"

namespace {

QString TempFolder(const char* name)
{
    const QString folder = QString::fromStdString(testing::TempDir()) + name;
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    return folder;
}

QByteArray Head(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.read(8);
}

double FreeBytes(const QString& folder)
{
    struct statvfs room {};
    if (statvfs(QFile::encodeName(folder).constData(), &room) != 0) return 0;
    return static_cast<double>(room.f_bavail) * static_cast<double>(room.f_frsize);
}

// Presses Ctrl+S; in the dialog that opens, `inside` looks around and then
// chooses (or cancels).
void WithSaveDialog(std::function<void(QFileDialog&)> inside)
{
    auto* poll = new QTimer(Form1);
    QObject::connect(poll, &QTimer::timeout, [poll, inside] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) return;
        poll->deleteLater();
        poll->stop();
        inside(*dialog);
    });
    poll->start(10);
    QApplication::setActiveWindow(Form1);
    QTest::keyClick(Form1, Qt::Key_S, Qt::ControlModifier);
}

void SaveThroughDialog(SaveType chosen, const QString& typed)
{
    // A real box that follows (a test without a box presenter) is closed.
    auto* boxCloser = new QTimer(Form1);
    QObject::connect(boxCloser, &QTimer::timeout, [boxCloser] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) return;
        boxCloser->deleteLater();
        boxCloser->stop();
        box->close();
    });
    boxCloser->start(20);
    WithSaveDialog([=](QFileDialog& dialog) {
        dialog.selectNameFilter(FilterOf(chosen));
        // Typed, as selectFile leaves a name field that has the focus alone.
        auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        name->setText(typed);
        QMetaObject::invokeMethod(&dialog, "accept");
    });
}

TEST(Saving, ANameWithAKnownEndingKeepsItsTypeAndAnyOtherGetsTheChosenOne)
{
    const std::tuple<SaveType, QString, SaveTarget> cases[] = {
        {SaveType::Obj, "curve.txt", {"curve.txt.obj", SaveType::Obj}},
        {SaveType::Svg, "dotted.name", {"dotted.name.svg", SaveType::Svg}},
        {SaveType::Png, "photo.jpg", {"photo.jpg.png", SaveType::Png}},
        // A .svg is the path where the path is chosen, else the picture.
        {SaveType::Png, "curve.SVG", {"curve.SVG", SaveType::Plot}},
        {SaveType::Svg, "curve.svg", {"curve.svg", SaveType::Svg}},
        {SaveType::Svg, "curve.plot.svg", {"curve.plot.svg", SaveType::Plot}},
        {SaveType::Plot, "picture", {"picture.svg", SaveType::Plot}},
        {SaveType::Svg, "/tmp/my.curves/curve.Obj", {"/tmp/my.curves/curve.Obj", SaveType::Obj}},
        {SaveType::Obj, "/tmp/my.curves/curve", {"/tmp/my.curves/curve.obj", SaveType::Obj}},
        {SaveType::Svg, "curve.png", {"curve.png", SaveType::Png}},
        {SaveType::Svg, "trail.", {"trail.svg", SaveType::Svg}},
    };
    for (const auto& [chosen, typed, target] : cases) {
        const SaveTarget got = TargetFor(typed, chosen);
        EXPECT_EQ(got.path, target.path) << typed.toStdString();
        EXPECT_EQ(got.type, target.type) << typed.toStdString();
    }
}

TEST(Saving, SizesInTheLocalesFigures)
{
    const QLocale slovak(QLocale::Slovak, QLocale::Slovakia);
    const std::tuple<double, QLocale, const char*> cases[] = {
        {950e3, slovak, "950 kB"}, {2.84e9, slovak, "2,8 GB"}, {2.84e9, QLocale::c(), "2.8 GB"},
        {12e9, slovak, "12 GB"},   {3e9, slovak, "3 GB"},      {103.68e6, slovak, "104 MB"},
        {999.7e3, slovak, "1 MB"}, {120, slovak, "120 B"},
    };
    for (const auto& [bytes, locale, text] : cases) EXPECT_EQ(SizeText(bytes, locale), text) << bytes;
}

// The paper is offered for the picture in vectors only, and goes into it.
TEST_F(Windows, ThePictureInVectorsGoesOnThePaperChosen)
{
    const QString folder = TempFolder("ui_save_paper");
    bool offeredForPng = true, offeredForPlot = false;
    WithSaveDialog([&](QFileDialog& dialog) {
        auto* paper = dialog.findChild<QComboBox*>("paper");
        ASSERT_NE(paper, nullptr);
        dialog.selectNameFilter(FilterOf(SaveType::Png));
        offeredForPng = paper->isEnabled();
        dialog.selectNameFilter(FilterOf(SaveType::Plot));
        offeredForPlot = paper->isEnabled();
        paper->setCurrentIndex(paper->findData("A4"));
        dialog.findChild<QLineEdit*>("fileNameEdit")->setText(folder + "/sheet.plot.svg");
        QMetaObject::invokeMethod(&dialog, "accept");
    });
    EXPECT_FALSE(offeredForPng);
    EXPECT_TRUE(offeredForPlot);
    QFile sheet(folder + "/sheet.plot.svg");
    ASSERT_TRUE(sheet.open(QIODevice::ReadOnly));
    const QByteArray svg = sheet.readAll();
    EXPECT_TRUE(svg.contains("width=\"297mm\" height=\"210mm\"")) << svg.left(300).toStdString();
    EXPECT_TRUE(svg.contains(" -o 'sheet.plot.svg' --paper=A4 --margin=10 --pen=0.3</desc>"));
    // Remembered for the next save.
    QString remembered;
    WithSaveDialog([&](QFileDialog& dialog) {
        remembered = dialog.findChild<QComboBox*>("paper")->currentData().toString();
        dialog.reject();
    });
    EXPECT_EQ(remembered, "A4");
    QSettings("fractal", "fractal").remove("save/paper");
}

TEST_F(Windows, TheDialogWritesTheTypeChosenAndOpensWhereItWasLastUsed)
{
    const QString folder = TempFolder("ui_save_types");
    const std::tuple<SaveType, const char*, const char*, QByteArray> cases[] = {
        {SaveType::Obj, "curve.txt", "curve.txt.obj", "# fracta"},
        {SaveType::Svg, "dotted.name", "dotted.name.svg", "<?xml ve"},
        {SaveType::Png, "photo.jpg", "photo.jpg.png", "\x89PNG\r\n\x1a\n"},
        {SaveType::Png, "curve.SVG", "curve.SVG", "<?xml ve"},
        {SaveType::Svg, "trail.", "trail.svg", "<?xml ve"},
        {SaveType::Plot, "picture", "picture.svg", "<?xml ve"},
        {SaveType::Obj, "plain", "plain.obj", "# fracta"},
        // Last: the type remembered is the one written, not the filter's.
        {SaveType::Png, "x9.obj", "x9.obj", "# fracta"},
    };
    for (const auto& [chosen, typed, written, head] : cases) {
        SaveThroughDialog(chosen, folder + "/" + typed);
        EXPECT_EQ(Head(folder + "/" + written), head) << typed;
    }
    EXPECT_FALSE(QFileInfo::exists(folder + "/curve.txt"));
    EXPECT_EQ(boxes, std::vector<Box>());
    // The picture in vectors names itself in the command line it holds.
    QFile plot(folder + "/picture.svg");
    ASSERT_TRUE(plot.open(QIODevice::ReadOnly));
    EXPECT_TRUE(plot.readAll().contains(" -o 'picture.svg'</desc>"));

    // The folder and the type of the last save, in a window of a later run.
    delete Form1;
    Form1 = new TForm1();
    Form1->show();
    QString openedIn, type;
    WithSaveDialog([&](QFileDialog& dialog) {
        openedIn = dialog.directory().absolutePath();
        type = dialog.selectedNameFilter();
        dialog.reject();
    });
    EXPECT_EQ(openedIn, QDir(folder).absolutePath());
    EXPECT_EQ(type, FilterOf(SaveType::Obj));

    // A file that is there is replaced only when the user says so.
    answer = false;
    SaveThroughDialog(SaveType::Svg, folder + "/plain.obj");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, BoxKind::Question);
    EXPECT_TRUE(boxes[0].text.startsWith("plain.obj ")) << boxes[0].text.toStdString();
    EXPECT_EQ(Head(folder + "/plain.obj"), "# fracta");
    QDir(folder).removeRecursively();
}

// In Slovak, Qt's dialog at its own size cuts its detail columns
// ("17,...KiB", "Ob...NG") and the places' names: each shows its widest
// text whole, and the columns fit beside the names. Our own types have our
// own names.
TEST_F(Windows, TheSaveDialogShowsItsDetailColumnsWhole)
{
    const QLocale before;
    ASSERT_TRUE(LoadQtTranslations(*qApp, QLocale(QLocale::Slovak, QLocale::Slovakia)));
    QLocale::setDefault(QLocale(QLocale::Slovak, QLocale::Slovakia));
    const QString folder = TempFolder("ui_save_columns");
    for (const char* name : {"krivka_a.png", "krivka_b.png", "krivka_c.png"}) {
        QFile file(folder + "/" + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(17000, 'x'));
    }
    bool loaded = false;
    std::vector<std::tuple<int, int, int>> columns;  // shown, needed, header's need
    int viewport = 0, sections = 0, placesShown = 0, placesNeed = 0;
    QString objType;
    // A home folder with a name of its own, which the places list shows.
    const QByteArray home = qgetenv("HOME");
    const QString user = TempFolder("ui_save_home") + "/jana-novakova";
    QDir().mkpath(user);
    qputenv("HOME", user.toUtf8());
    const QString curve = TempFolder("ui_save_obj") + "/krivka.obj";  // not among the pictures shown
    {
        QFile obj(curve);
        ASSERT_TRUE(obj.open(QIODevice::WriteOnly));
    }
    WithSaveDialog([&](QFileDialog& dialog) {
        dialog.selectNameFilter(FilterOf(SaveType::Png));
        dialog.setDirectory(folder);
        auto* view = dialog.findChild<QTreeView*>("treeView");
        auto* model = dialog.findChild<QFileSystemModel*>();
        loaded = view != nullptr && model != nullptr &&
                 QTest::qWaitFor([&] { return model->rowCount(model->index(QDir(folder).absolutePath())) == 3; });
        QTest::qWait(50);
        if (loaded) {
            for (int column = 1; column < 4; ++column)
                columns.emplace_back(view->header()->sectionSize(column),
                                     static_cast<QAbstractItemView*>(view)->sizeHintForColumn(column),
                                     view->header()->sectionSizeHint(column));
            viewport = view->viewport()->width();
            for (int column = 0; column < 4; ++column) sections += view->header()->sectionSize(column);
        }
        auto* places = dialog.findChild<QListView*>("sidebar");
        ASSERT_NE(places, nullptr);
        placesShown = places->viewport()->width();
        placesNeed = places->sizeHintForColumn(0);
        objType = dialog.iconProvider()->type(QFileInfo(curve));
        dialog.reject();
    });
    QLocale::setDefault(before);
    LoadQtTranslations(*qApp, before);
    qputenv("HOME", home);
    ASSERT_TRUE(loaded);
    for (const auto& [shown, needed, header] : columns) {
        EXPECT_GE(shown, needed);
        EXPECT_GE(shown, header);
    }
    EXPECT_LE(sections, viewport);
    EXPECT_GE(placesShown, placesNeed);
    EXPECT_EQ(objType, QString::fromUtf8("Krivka 3-D OBJ"));
    QDir(folder).removeRecursively();
}

TEST_F(Windows, AFailedSaveGivesTheSystemsReasonForEveryType)
{
    const QString full = QString::fromUtf8("Súbor /dev/full sa nedá zapísať: ") + std::strerror(ENOSPC);
    const QString missing = QString::fromUtf8("Súbor /nonexistent/curve.svg sa nedá zapísať: ") + std::strerror(ENOENT);
    for (SaveType type : {SaveType::Png, SaveType::Svg, SaveType::Obj, SaveType::Plot})
        EXPECT_FALSE(Form1->SaveDrawing({"/dev/full", type}));
    EXPECT_FALSE(Form1->SaveDrawing({"/nonexistent/curve.svg", SaveType::Svg}));
    const std::vector<Box> expected = {{BoxKind::Error, full},
                                       {BoxKind::Error, full},
                                       {BoxKind::Error, full},
                                       {BoxKind::Error, full},
                                       {BoxKind::Error, missing}};
    EXPECT_EQ(boxes, expected);
}

// Sixty F: a straight line, jumped over on the area in no time, but walked
// move by move into a file.
void DrawSixtyF(const char* iterations)
{
    Form1->Edit1->setText(QString(60, 'F'));
    const char* texts[] = {iterations, "120", "151", "-100", "530", "450", "45"};
    QLineEdit* edits[] = {Form1->Edit2, Form1->Edit3, Form1->Edit4, Form1->Edit5,
                          Form1->Edit6, Form1->Edit7, Form1->Edit8};
    for (int i = 0; i < 7; ++i) edits[i]->setText(texts[i]);
    QTest::mouseClick(Form1->Button1, Qt::LeftButton);
}

TEST_F(Windows, AHugeExportIsAskedAboutFirstAndRefusedWithoutRoom)
{
    const QString folder = TempFolder("ui_save_huge");
    DrawSixtyF("4");  // 12 960 000 lines
    const QString svg = folder + "/huge.svg", obj = folder + "/huge.obj";
    if (FreeBytes(folder) < 1e9) GTEST_SKIP() << "less than 1 GB free in " << folder.toStdString();

    answer = false;
    EXPECT_FALSE(Form1->SaveDrawing({svg, SaveType::Svg}));
    answer = true;
    // Said yes to, the export starts, and is stopped at once.
    SetBoxPresenter([this](BoxKind kind, const QString& text) {
        boxes.push_back({kind, text});
        QTimer::singleShot(0, Form1, &TForm1::StopDrawing);
        return true;
    });
    EXPECT_FALSE(Form1->SaveDrawing({obj, SaveType::Obj}));
    const std::vector<Box> asked = {
        {BoxKind::Question, QString::fromUtf8("Súbor %1 bude mať asi 270 MB.\nUložiť ho?").arg(svg)},
        {BoxKind::Question, QString::fromUtf8("Súbor %1 bude mať asi 432 MB.\nUložiť ho?").arg(obj)},
    };
    EXPECT_EQ(boxes, asked);
    EXPECT_TRUE(QDir(folder).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));

    // 10^16 lines: more than any disk holds, refused before anything is asked.
    boxes.clear();
    DrawSixtyF("9");
    EXPECT_FALSE(Form1->SaveDrawing({svg, SaveType::Svg}));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, BoxKind::Error);
    EXPECT_TRUE(boxes[0].text.startsWith(
        QString::fromUtf8("Súbor %1 by mal asi 210 PB, ale na disku je voľných len ").arg(svg)))
        << boxes[0].text.toStdString();
    EXPECT_TRUE(QDir(folder).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    QDir(folder).removeRecursively();
}

TEST_F(Windows, TheKeyboardComesBackToTheControlThatHadItWhenABoxOrTheDialogCloses)
{
    SetBoxPresenter(nullptr);  // real boxes
    const auto closeModal = [] {
        QTimer::singleShot(50, [] {
            if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
        });
    };
    QApplication::setActiveWindow(Form1);
    Form1->Edit3->setFocus();
    closeModal();
    ShowBox(BoxKind::Error, "Invalid floating point operation");
    // The window system answers a request for the keyboard in its own time.
    const auto settled = [] { (void)QTest::qWaitFor([] { return QApplication::activeWindow() == Form1; }, 1000); };
    settled();
    EXPECT_EQ(QApplication::activeWindow(), Form1);
    EXPECT_EQ(QApplication::focusWidget(), Form1->Edit3);

    Form1->Edit5->setFocus();
    WithSaveDialog([](QFileDialog& dialog) { dialog.reject(); });
    settled();
    EXPECT_EQ(QApplication::activeWindow(), Form1);
    EXPECT_EQ(QApplication::focusWidget(), Form1->Edit5);

    // A box right after the dialog: a save that fails.
    Form1->Edit6->setFocus();
    SaveThroughDialog(SaveType::Png, "/nonexistent/curve.png");
    settled();
    EXPECT_EQ(QApplication::activeWindow(), Form1);
    EXPECT_EQ(QApplication::focusWidget(), Form1->Edit6);
}

TEST(Dialogs, ALongMessageWrapsBesideItsIcon)
{
    auto box = MakeErrorBox(QString::fromUtf8(
        "Súbor a-rather-long-folder-name-that-does-not-exist/and-a-long-file-name.png sa nedá zapísať: "
        "No such file or directory"));
    box->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box.get()));
    const auto* icon = box->findChild<QLabel*>("qt_msgboxex_icon_label");
    const auto* text = box->findChild<QLabel*>("qt_msgbox_label");
    ASSERT_TRUE(icon != nullptr && text != nullptr);
    // The text starts next to the icon and takes the rest of the box's width.
    EXPECT_LT(text->x(), icon->x() + icon->pixmap().width() + 24);
    EXPECT_GT(text->width(), box->width() / 2);
    EXPECT_GE(text->heightForWidth(text->width()), 2 * text->fontMetrics().lineSpacing());  // it does wrap
}

TEST_F(Windows, TheProgressBarHasEqualMarginsAndItsWholeWidthInEveryStyle)
{
    QProgressBar* bar = Form1->Progress->Bar();
    for (const char* styleName : {"", "windows", "fusion"}) {
        std::unique_ptr<QStyle> style(*styleName != '\0' ? QStyleFactory::create(styleName) : nullptr);
        if (style) bar->setStyle(style.get());
        Form1->Progress->hide();
        Form1->Progress->Show(123456789, 1e16, 1, {123456789, 1e16});  // the longest percentage: "0,0000012 %"
        QStyleOptionProgressBar option;
        option.initFrom(bar);
        option.minimum = bar->minimum();
        option.maximum = bar->maximum();
        option.progress = bar->value();
        option.text = bar->text();
        option.textAlignment = bar->alignment();
        option.textVisible = bar->isTextVisible();
        const QRect groove = bar->style()->subElementRect(QStyle::SE_ProgressBarGroove, &option, bar);
        EXPECT_EQ(groove.width(), bar->width()) << styleName;
        EXPECT_EQ(bar->text(), QString::fromUtf8("0,0000012 %"));

        // From the panel's frame on the left, and from the window's edge on
        // the right, where the panel runs on beyond it.
        const int left = bar->mapTo(Form1, QPoint(0, 0)).x() - (Form1->Panel2->x() + Form1->Panel2->frameWidth());
        const int right = Form1->width() - bar->mapTo(Form1, QPoint(bar->width(), 0)).x();
        EXPECT_EQ(left, right) << styleName;
        EXPECT_GT(left, 0);
        bar->setStyle(QApplication::style());
    }
}

}  // namespace
