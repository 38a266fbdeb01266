/*
 * Finds the toolkit's own catalogue for a locale and hands it to the application object, or
 * reports failure to the caller.
 */
#include "platform/ui/Translation.h"

#include "platform/core/Log.h"
#include "platform/ui/QtConvert.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <atomic>

bool LoadToolkitTranslation(const std::string& locale)
{
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    auto* translator = new QTranslator(QCoreApplication::instance()); // the application owns it
    if (translator->load(QStringLiteral("qtbase_") + ToQString(locale), folder)) {
        QCoreApplication::installTranslator(translator);
        return true;
    }
    // An unused translator would otherwise stay with the application until exit. exchange returns
    // the previous value, so just the first failing call logs, even if later ones ask for other
    // locales.
    delete translator;
    static std::atomic<bool> told{false};
    if (!told.exchange(true))
        Log(TLogLevel::Info, "no translation " + locale + " of the toolkit's dialogs in " + FromQString(folder) +
                                 " (Debian package qt6-translations-l10n): they stay in English");
    return false;
}
