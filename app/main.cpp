// SPDX-License-Identifier: GPL-3.0-or-later
// fractal: the desktop program.
#include <QApplication>
#include <QEvent>
#include <QLocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/errors.h"
#include "text/convert.h"
#include "ui/app_icon.h"
#include "ui/dialogs.h"
#include "ui/legend_window.h"
#include "ui/main_window.h"
#include "ui/translations.h"

namespace {

// Starts the desktop program, or answers a help or version request on standard output and ends
// without opening a window. The command line is checked first, and the help text is picked from
// the locale variables of the environment. Otherwise the application object is made, then the
// settings shared by the windows, then the main window and the legend, which is given the main
// window. The event loop then runs until the program quits, and the main window is deleted last.
const char* const kUsage =
    "Usage: fractal [--help] [--version]\n"
    "Draws three-dimensional L-system curves in a fixed axonometric view.\n"
    "\n"
    "Type a word over F (move and draw), + and - (turn by alpha, right and\n"
    "left), / and * (turn by beta, up and down), the iterations, the step, the\n"
    "two angles and the start point, and press Kresli. The arrows next to the\n"
    "word step through eight built-in curves.\n"
    "\n"
    "Keys:\n"
    "  Enter, Space  press the focused button\n"
    "  Esc           stop a long drawing, keeping what it drew\n"
    "  Ctrl+S        save the drawing: PNG picture, SVG path, picture in\n"
    "                vectors for a plotter (.plot.svg) or OBJ 3-D curve\n"
    "  Ctrl+C        copy the picture (or the selected text)\n"
    "  F1            show the legend again once it was closed\n"
    "\n"
    "The drawing area:\n"
    "  wheel         zoom in or out at the pointer\n"
    "  drag          move the picture (arrow keys once the area is clicked)\n"
    "  Ctrl+= Ctrl+- zoom in or out at the centre\n"
    "  Ctrl+0        back to 1:1\n"
    "  Ctrl+F        fit the view to the whole drawing\n"
    "  Alt+Left      back to the view before (Alt+Right: forward again)\n"
    "  right drag    turn the curve (also Shift+drag; Shift+arrows: 15 degrees)\n"
    "  right click   the same actions, back to the axonometric view, and the\n"
    "                fractal-render command of the view\n"
    "\n"
    "Other arguments are ignored. fractal-render draws the same curves\n"
    "without windows.\n";

// The same help as kUsage, so a change to a key or action belongs in both texts. fputs writes the
// bytes as they stand, with no conversion to the terminal's character set.
const char* const kUsageSlovak =
    "Použitie: fractal [--help] [--version]\n"
    "Kreslí trojrozmerné krivky L-systémov v pevnom axonometrickom pohľade.\n"
    "\n"
    "Napíšte slovo z F (krok s čiarou), + a - (otočenie o alfa doprava a\n"
    "doľava), / a * (otočenie o beta hore a dole), počet iterácií, krok, oba\n"
    "uhly a začiatočný bod a stlačte Kresli. Šípky vedľa slova prechádzajú\n"
    "ôsmimi vstavanými krivkami.\n"
    "\n"
    "Klávesy:\n"
    "  Enter, medzerník  stlačí tlačidlo, na ktorom je zameranie\n"
    "  Esc           zastaví dlhé kreslenie, nakreslené zostane\n"
    "  Ctrl+S        uloží kresbu: obrázok PNG, cestu SVG, obrázok SVG vo\n"
    "                vektoroch pre plotter (.plot.svg) alebo krivku 3-D OBJ\n"
    "  Ctrl+C        skopíruje obrázok (alebo označený text)\n"
    "  F1            znova ukáže zatvorenú legendu\n"
    "\n"
    "Kresliaca plocha:\n"
    "  koliesko      priblíži alebo oddiali pri ukazovateli\n"
    "  ťahanie       posunie obrázok (po kliknutí do plochy aj šípky)\n"
    "  Ctrl+= Ctrl+- priblíži alebo oddiali v strede\n"
    "  Ctrl+0        späť na 1:1\n"
    "  Ctrl+F        pohľad na celú kresbu\n"
    "  Alt+šípka vľavo  predchádzajúci pohľad (Alt+šípka vpravo: nasledujúci)\n"
    "  ťahanie pravým tlačidlom  otočí krivku (aj Shift+ťahanie; Shift+šípky:\n"
    "                o 15 stupňov)\n"
    "  pravé kliknutie  tie isté akcie, návrat na axonometrický pohľad\n"
    "                a príkaz fractal-render pre tento pohľad\n"
    "\n"
    "Ostatné argumenty sa ignorujú. fractal-render kreslí tie isté krivky\n"
    "bez okien.\n";

// An empty variable counts as unset. The null test comes first because getenv returns null for a
// missing name.
bool Set(const char* value) { return value != nullptr && *value != '\0'; }

// Whether the user reads messages in Slovak, as gettext would choose:
// LANGUAGE first unless the locale is C, then LC_ALL, LC_MESSAGES, LANG.
bool SlovakMessages()
{
    const char* all = std::getenv("LC_ALL");
    const char* messages = std::getenv("LC_MESSAGES");
    // The first variable that is set decides alone: with LC_ALL=en_US.UTF-8 and LANG=sk_SK.UTF-8
    // the help is English.
    const char* locale = Set(all) ? all : Set(messages) ? messages : std::getenv("LANG");
    // This must come before LANGUAGE is read: with LC_ALL=C, LANGUAGE=sk still gives English.
    if (!Set(locale) || std::strcmp(locale, "C") == 0 || std::strcmp(locale, "POSIX") == 0) return false;
    const char* language = std::getenv("LANGUAGE");
    if (Set(language)) locale = language;
    // Only the start is compared, so sk, sk_SK.UTF-8 and the list sk:cs all match, while cs:sk
    // does not: later entries of a LANGUAGE list are not looked at.
    return std::strncmp(locale, "sk", 2) == 0;
}

// Answers --help and --version before any window or display is needed.
bool AnsweredCommandLine(int argc, char** argv)
{
    // The first match wins, so "--version --help" prints the version. Arguments after "--" are not
    // examined, and unknown ones are passed over.
    for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(SlovakMessages() ? kUsageSlovak : kUsage, stdout);
            return true;
        }
        if (std::strcmp(argv[i], "--version") == 0 || std::strcmp(argv[i], "-V") == 0) {
            // The two literals are joined at compile time, so FRACTAL_VERSION has to be a string
            // literal. puts adds the newline that the usage texts carry themselves.
            std::puts("fractal " FRACTAL_VERSION);
            return true;
        }
    }
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    if (AnsweredCommandLine(argc, argv)) return 0;
    // Qt needs this object before any widget exists. It keeps references to argc and argv, which
    // must outlive it.
    QApplication application(argc, argv);
    LoadQtTranslations(application, QLocale::system());
    QApplication::setWindowIcon(AppIcon());
    // The name of the desktop entry without its .desktop suffix, by which a desktop can match the
    // window to its launcher.
    QApplication::setDesktopFileName("fractal");
    // Set before the windows are constructed, so their constructors already find the locale's
    // separator.
    DecimalSeparator = LocaleDecimalSeparator();
    try {
        Form1 = new TForm1();
        Form2 = new TForm2(Form1);
        Form1->show();
        // Without a window manager nobody else gives the new window the
        // keyboard: keys would do nothing until it is clicked.
        Form1->activateWindow();
        QApplication::exec();
    } catch (const Exception& e) {
        // The box still has a live application object to run on, as that was made outside the try
        // block. The program then goes on to the normal clean-up and also returns 0.
        ShowBox(BoxKind::Error, QString::fromStdString(e.Message()));
    }
    // Runs while the application object is still alive, as widgets must go before it. Form2 gets
    // no delete of its own here, which would free it twice.
    delete Form1;  // its destructor deletes the engine, and the legend with it
    return 0;
}
