// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace {

// Loads a catalogue for the locale and installs it, first Qt's own, then the program's from its
// resources; only the result for Qt's is returned. A translator that fails to load is deleted at
// once, others belong to the application.
bool Install(QCoreApplication& application, const QLocale& locale, const QString& name, const QString& folder)
{
    auto* translator = new QTranslator(&application);
    if (!translator->load(locale, name, "_", folder)) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

}  // namespace

bool LoadQtTranslations(QCoreApplication& application, const QLocale& locale)
{
    const bool qt = Install(application, locale, "qtbase", QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    // Installed later, it is asked first: it fills what Qt's catalogue lacks.
    Install(application, locale, "fractal", ":/i18n");
    return qt;
}
