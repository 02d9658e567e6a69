// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Qt's own texts (dialog buttons, the file dialog) in the user's language,
// from the translations Qt is installed with, and from the program's own
// for what those lack.
#include <QLocale>

class QCoreApplication;

// False when Qt has no translation for the locale (English then).
bool LoadQtTranslations(QCoreApplication& application, const QLocale& locale);
