// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/drawing_saver.h"

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QHeaderView>
#include <QListView>
#include <QScreen>
#include <QSettings>
#include <QSplitter>
#include <QStandardPaths>
#include <QStyle>
#include <QTimer>
#include <QTreeView>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "output/output_file.h"
#include "png/png_writer.h"
#include "replay/render_command.h"
#include "text/progress_text.h"
#include "ui/dialogs.h"
#include "ui/drawing_runner.h"

namespace {

// A picture in vectors chosen in the dialog gets ".svg", as any SVG does.
const char* const kEndings[] = {"png", "svg", "obj", "svg"};
const char* const kFolderKey = "save/folder";
const char* const kTypeKey = "save/type";
const char* const kPaperKey = "save/paper";

// The papers the picture in vectors may go on, as --paper names them; the
// first is none, the area's size in pixels.
const char* const kPapers[] = {"", "A5", "A4", "A3", "Letter"};

// Below the dialog's type: the paper of a picture in vectors, which only
// that type takes.
QComboBox* AddPaperChoice(QFileDialog& dialog, const QString& last)
{
    auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
    if (grid == nullptr) return nullptr;
    auto* paper = new QComboBox(&dialog);
    paper->setObjectName("paper");
    for (const char* name : kPapers)
        paper->addItem(*name == '\0' ? QString::fromUtf8("bez papiera (v pixeloch plochy)") : QString(name),
                       QString(name));
    paper->setCurrentIndex(std::max(0, paper->findData(last)));
    auto* label = new QLabel(QString::fromUtf8("&Papier pre obrázok vo vektoroch:"), &dialog);
    label->setBuddy(paper);
    const int row = grid->rowCount();
    grid->addWidget(label, row, 0);
    grid->addWidget(paper, row, 1);
    auto follow = [paper, label](const QString& filter) {
        const bool plot = TypeOfFilter(filter) == SaveType::Plot;
        paper->setEnabled(plot);
        label->setEnabled(plot);
    };
    // Its type's list tells of every change, a program's included.
    if (auto* types = dialog.findChild<QComboBox*>("fileTypeCombo"))
        QObject::connect(types, &QComboBox::currentTextChanged, paper, follow);
    follow(dialog.selectedNameFilter());
    return paper;
}
const std::string kWriter = WriterName("fractal");  // named in the OBJ comment

QString Ending(SaveType type) { return kEndings[static_cast<int>(type)]; }

QString FailureText(const QString& path, int reason)
{
    const QString text = QString::fromUtf8("Súbor %1 sa nedá zapísať").arg(path);
    if (reason == 0) return text;
    return text + ": " + QString::fromLocal8Bit(std::strerror(reason));
}

// Free bytes where the file will be written; negative when that cannot be
// told, or the target is no file whose size matters (a device, a pipe).
double FreeBytes(const QString& path)
{
    struct stat info {};
    const QByteArray name = QFile::encodeName(path);
    if (stat(name.constData(), &info) == 0 && !S_ISREG(info.st_mode)) return -1;
    struct statvfs room {};
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    if (statvfs(folder.constData(), &room) != 0) return -1;
    return static_cast<double>(room.f_bavail) * static_cast<double>(room.f_frsize);
}

// Our own files by the names the filters give them, not the system's
// ("OBJ 3D model").
class OwnTypes : public QFileIconProvider {
public:
    QString type(const QFileInfo& info) const override
    {
        if (info.isFile()) {
            const QString name = info.fileName().toLower();
            if (name.endsWith(".plot.svg")) return QString::fromUtf8("Obrázok SVG vo vektoroch");
            if (name.endsWith(".obj")) return QString::fromUtf8("Krivka 3-D OBJ");
        }
        return QFileIconProvider::type(info);
    }
};

// The width the side bar needs for its longest place's name (the home
// folder's is cut otherwise), beyond what it has; 0 where it has enough.
int PlacesShort(QFileDialog& dialog)
{
    auto* places = dialog.findChild<QListView*>("sidebar");
    if (places == nullptr) return 0;
    const int need = places->sizeHintForColumn(0) + 2 * places->frameWidth() +
                     places->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, places) +
                     2 * places->fontMetrics().averageCharWidth();
    return std::max(0, need - places->width());
}

// The side bar that much wider, taken from the files beside it, but never
// past a third of both: the files' names and details come first.
void WidenPlaces(QFileDialog& dialog, int by)
{
    auto* splitter = dialog.findChild<QSplitter*>("splitter");
    if (by <= 0 || splitter == nullptr || splitter->count() != 2) return;
    const QList<int> sizes = splitter->sizes();
    const int total = sizes[0] + sizes[1];
    const int places = std::max(sizes[0], std::min(sizes[0] + by, total / 3));
    splitter->setSizes({places, total - places});
}

// Qt's own dialog opens too narrow for its detail columns in longer
// languages ("17,...KiB", "Ob...NG"): wider, the detail columns fitted to
// what they show each time a folder has been read (the user still free to
// drag them), and the names in what is left.
void ShowDetailColumnsWhole(QFileDialog& dialog)
{
    auto* view = dialog.findChild<QTreeView*>("treeView");
    auto* model = dialog.findChild<QFileSystemModel*>();
    // The columns are fitted to the rows in sight, so once they are laid
    // out: a moment after the dialog has sized itself, after a folder has
    // been read, and after a file's type and size have come in from the
    // model's thread (a whole batch at once).
    QTimer* refit = nullptr;
    if (view != nullptr && model != nullptr) {
        const auto fit = [view] {
            for (int column = 1; column < view->model()->columnCount(); ++column) view->resizeColumnToContents(column);
        };
        refit = new QTimer(view);
        refit->setSingleShot(true);
        refit->setInterval(50);
        QObject::connect(refit, &QTimer::timeout, view, fit);
        QObject::connect(model, &QFileSystemModel::directoryLoaded, view, [fit, refit] {
            fit();
            refit->start();
        });
        QObject::connect(model, &QFileSystemModel::dataChanged, refit, qOverload<>(&QTimer::start));
        fit();
        view->header()->setSectionResizeMode(0, QHeaderView::Stretch);  // the names take the rest
    }
    // Once shown: the dialog sizes itself as it opens.
    QTimer::singleShot(0, &dialog, [&dialog, refit] {
        const QFontMetrics metrics(dialog.font());
        const int placesShort = PlacesShort(dialog);
        QSize size(std::max(dialog.width(), 110 * metrics.averageCharWidth()) + placesShort,
                   std::max(dialog.height(), 30 * metrics.height()));
        if (const QScreen* screen = dialog.screen()) size = size.boundedTo(screen->availableSize() * 0.9);
        dialog.resize(size.expandedTo(dialog.minimumSizeHint()));
        WidenPlaces(dialog, placesShort);
        if (refit != nullptr) refit->start();
    });
}

QString StartFolder(const QSettings& settings)
{
    const QString last = settings.value(kFolderKey).toString();
    if (!last.isEmpty() && QFileInfo(last).isDir()) return last;
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    return !pictures.isEmpty() && QFileInfo(pictures).isDir() ? pictures : QDir::homePath();
}

}  // namespace

// The filters' order in the dialog, by type.
constexpr SaveType kFilterOrder[] = {SaveType::Png, SaveType::Svg, SaveType::Plot, SaveType::Obj};

const QStringList& SaveFilters()
{
    static const QStringList filters = {
        QString::fromUtf8("Obrázok PNG (*.png)"), QString::fromUtf8("Cesta SVG (*.svg)"),
        QString::fromUtf8("Obrázok SVG vo vektoroch (*.svg)"), QString::fromUtf8("Krivka 3-D OBJ (*.obj)")};
    return filters;
}

const QString& FilterOf(SaveType type)
{
    for (int i = 0; i < 4; ++i)
        if (kFilterOrder[i] == type) return SaveFilters()[i];
    return SaveFilters()[0];
}

SaveType TypeOfFilter(const QString& filter)
{
    const int index = static_cast<int>(SaveFilters().indexOf(filter));
    return index >= 0 && index < 4 ? kFilterOrder[index] : SaveType::Png;
}

SaveTarget TargetFor(const QString& typed, SaveType chosen)
{
    SaveType named;
    if (TypeOfName(typed.toStdString(), named))
        return {typed, named == SaveType::Svg && chosen != SaveType::Svg ? SaveType::Plot : named};
    // A name that ends in a dot already has the dot the ending needs.
    return {typed + (typed.endsWith('.') ? "" : ".") + Ending(chosen), chosen};
}

QString SizeText(double bytes, const QLocale& locale)
{
    return QString::fromStdString(progress::Size(bytes, locale.decimalPoint().toStdString()));
}

void DrawingSaver::ChooseAndSave(const Canvas& area, const DrawingRequest& drawing)
{
    QSettings settings("fractal", "fractal");  // ~/.config/fractal/fractal.conf
    const int last = settings.value(kTypeKey, 0).toInt();
    const SaveType type = last >= 0 && last < 4 ? static_cast<SaveType>(last) : SaveType::Png;

    QString typed;
    SaveType chosen = SaveType::Png;
    QString paperName = settings.value(kPaperKey, "").toString();
    {
        const FocusReturn focus;
        QFileDialog dialog(&window_, QString::fromUtf8("Uložiť kresbu"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // The name written may get an ending the dialog does not know of: the
        // question about replacing a file is asked once that name is known.
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        dialog.setNameFilters(SaveFilters());
        dialog.selectNameFilter(FilterOf(type));
        dialog.setDirectory(StartFolder(settings));
        dialog.selectFile("fractal." + Ending(type));
        static OwnTypes ownTypes;
        dialog.setIconProvider(&ownTypes);
        ShowDetailColumnsWhole(dialog);
        const QComboBox* paper = AddPaperChoice(dialog, paperName);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
        typed = dialog.selectedFiles().first();
        chosen = TypeOfFilter(dialog.selectedNameFilter());
        if (paper != nullptr) paperName = paper->currentData().toString();
    }
    SaveTarget target = TargetFor(typed, chosen);
    settings.setValue(kPaperKey, paperName);
    if (!paperName.isEmpty()) ParsePaper(paperName.toStdString(), target.paper);
    settings.setValue(kFolderKey, QFileInfo(target.path).absolutePath());
    settings.setValue(kTypeKey, static_cast<int>(target.type));  // the type written, whatever the filter
    if (QFileInfo::exists(target.path)) {
        const QString question =
            QCoreApplication::translate("QFileDialog", "%1 already exists.\nDo you want to replace it?");
        if (!ShowBox(BoxKind::Question, question.arg(QFileInfo(target.path).fileName()))) return;
    }
    runner_.Restart();
    Save(target, area, drawing);
}

bool DrawingSaver::RoomFor(const SaveTarget& target, const DrawingRequest& drawing)
{
    const double bytes =
        EstimatedBytes(kWriter, drawing, target.type == SaveType::Obj ? PathFormat::Obj : PathFormat::Svg);
    const double free = FreeBytes(target.path);
    if (free >= 0 && free < bytes) {
        ShowBox(BoxKind::Error, QString::fromUtf8("Súbor %1 by mal asi %2, ale na disku je voľných len %3")
                                    .arg(target.path, SizeText(bytes), SizeText(free)));
        return false;
    }
    if (bytes <= kAskAbove) return true;
    const bool yes =
        ShowBox(BoxKind::Question,
                QString::fromUtf8("Súbor %1 bude mať asi %2.\nUložiť ho?").arg(target.path, SizeText(bytes)));
    runner_.Restart();  // the time the question was up is no drawing time
    return yes;
}

bool DrawingSaver::Save(const SaveTarget& target, const Canvas& area, const DrawingRequest& drawing)
{
    int reason = 0;
    bool saved = false;
    if (target.type == SaveType::Png) {
        OutputFile file;
        std::string error;
        if (file.Open(QFile::encodeName(target.path).toStdString(), error)) {
            errno = 0;
            if (WritePng(area, file.Stream())) {
                saved = file.Commit(error);
                reason = file.Reason();
            } else {
                reason = errno != 0 ? errno : EIO;
            }
        } else {
            reason = file.Reason();
        }
    } else if (target.type == SaveType::Plot) {
        // Its size follows the picture, which is bounded: nothing to ask.
        const ExportOutcome outcome = ExportPlot(
            kWriter, drawing, target.paper, QFile::encodeName(target.path).toStdString(),
            [this](uint64_t drawn, double total) { return runner_.Pump(drawn, total); }, reason);
        runner_.HideProgress();
        if (outcome == ExportOutcome::Stopped) return false;
        saved = outcome == ExportOutcome::Written;
    } else {
        if (!RoomFor(target, drawing)) return false;
        const ExportOutcome outcome = ExportDrawing(
            kWriter, drawing, target.type == SaveType::Obj ? PathFormat::Obj : PathFormat::Svg,
            QFile::encodeName(target.path).toStdString(),
            [this](uint64_t drawn, double total) { return runner_.Pump(drawn, total); }, reason);
        runner_.HideProgress();
        if (outcome == ExportOutcome::Stopped) return false;
        saved = outcome == ExportOutcome::Written;
    }
    if (!saved) ShowBox(BoxKind::Error, FailureText(target.path, reason));
    return saved;
}
