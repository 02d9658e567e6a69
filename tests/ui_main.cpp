// SPDX-License-Identifier: GPL-3.0-or-later
// The window tests' entry: one application for all of them, on Qt's
// offscreen platform unless another is asked for.
#include <gtest/gtest.h>

#include <unistd.h>
#include <QApplication>
#include <QDir>
#include <QLocale>
#include <cstdlib>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    // The settings the windows keep go to a folder of the tests' own.
    const QByteArray config = QByteArray(std::getenv("TMPDIR") != nullptr ? std::getenv("TMPDIR") : "/tmp") +
                              "/fractal-ui-tests-config-" + QByteArray::number(getpid());
    qputenv("XDG_CONFIG_HOME", config);
    QApplication application(argc, argv);
    // The window's figures as a Slovak desktop shows them.
    QLocale::setDefault(QLocale(QLocale::Slovak, QLocale::Slovakia));
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    QDir(QString::fromLocal8Bit(config)).removeRecursively();
    return result;
}
