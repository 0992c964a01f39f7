#include "platform/os/traduccion_qt.h"

#include <QCoreApplication>
#include <QHash>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

// Words Qt's Spanish catalogue lacks: the file dialog's "Type" column of a
// folder, a drive or a link.
class TraduccionFaltante : public QTranslator {
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char *contexto, const char *texto, const char *, int) const override
    {
        if (qstrcmp(contexto, "QAbstractFileIconProvider") != 0 && qstrcmp(contexto, "QFileIconProvider") != 0)
            return {};
        static const QHash<QByteArray, QString> palabras = {
            {"Folder", QStringLiteral("Carpeta")},
            {"Drive", QStringLiteral("Unidad")},
            {"File", QStringLiteral("Archivo")},
            {"Shortcut", QStringLiteral("Acceso directo")},
            {"Unknown", QStringLiteral("Desconocido")},
        };
        return palabras.value(QByteArray(texto));
    }
};

} // namespace

bool InstalaTraduccionQt(QCoreApplication *aplicacion)
{
    if (!aplicacion)
        return false;
    // Dates, month names and the calendars of date fields in Spanish, also on
    // a desktop left in English or in the plain C locale.
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Chile));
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
    if (!QCoreApplication::installTranslator(traductor))
        return false;
    auto *faltante = new TraduccionFaltante(aplicacion);
    faltante->setObjectName(QStringLiteral("TraduccionQtFaltante"));
    QCoreApplication::installTranslator(faltante);
    return true;
}
