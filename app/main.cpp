// fractal: the desktop program.
#include <QApplication>
#include <QEvent>

#include "platform/convert.h"
#include "platform/errors.h"
#include "ui/app_icon.h"
#include "ui/dialogs.h"
#include "ui/unit1.h"
#include "ui/unit2.h"

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setWindowIcon(AppIcon());
    QApplication::setDesktopFileName("fractal");
    DecimalSeparator = LocaleDecimalSeparator();
    try {
        Form1 = new TForm1();
        Form2 = new TForm2(Form1);
        Form1->show();
        QApplication::exec();
    } catch (const Exception& e) {
        ShowBox(BoxKind::Error, QString::fromStdString(e.Message()));
    }
    delete Form1;  // its destructor deletes the engine, and the legend with it
    return 0;
}
