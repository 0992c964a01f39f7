#include "platform/os/traduccion_qt.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

bool InstalaTraduccionQt(QCoreApplication *aplicacion)
{
    if (!aplicacion)
        return false;
    if (aplicacion->findChild<QTranslator *>(QStringLiteral("TraduccionQt"), Qt::FindDirectChildrenOnly))
        return true;
    auto *traductor = new QTranslator(aplicacion);
    traductor->setObjectName(QStringLiteral("TraduccionQt"));
    const QString carpeta = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // "qt_es" gathers every module's catalogue; "qtbase_es" holds the dialogs.
    if (!traductor->load(QStringLiteral("qt_es"), carpeta) && !traductor->load(QStringLiteral("qtbase_es"), carpeta)) {
        delete traductor;
        return false;
    }
    return QCoreApplication::installTranslator(traductor);
}
