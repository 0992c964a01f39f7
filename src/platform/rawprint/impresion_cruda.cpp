/*
 * Sends bytes to a print queue by running the print program (lp unless set otherwise) as a child
 * process. The queue and the raw option go as separate arguments, and the bytes go to the
 * program's standard input. Its exit status and standard error decide the result.
 */
#include "platform/rawprint/impresion_cruda.h"

#include <QProcess>

namespace impresion {

namespace {
QString &programa()
{
    static QString p = QStringLiteral("lp");
    return p;
}
} // namespace

void fijaProgramaImpresion(const QString &p) { programa() = p; }
QString programaImpresion() { return programa(); }

bool ImprimeCrudo(const QString &cola, const QByteArray &bytes, QString *error)
{
    auto falla = [&](const QString &m) {
        if (error)
            *error = m;
        return false;
    };
    // A name beginning with '-' would be read by the program as an option.
    if (cola.isEmpty() || cola.startsWith(QLatin1Char('-')))
        return falla(QStringLiteral("No se indicó una impresora válida."));
    QProcess lp;
    lp.setProgram(programa());
    lp.setArguments({QStringLiteral("-d"), cola, QStringLiteral("-o"), QStringLiteral("raw")});
    lp.start();
    if (!lp.waitForStarted(10000))
        return falla(QStringLiteral("No se pudo iniciar la impresión (%1).").arg(programa()));
    lp.write(bytes);
    // lp reads standard input until it ends, so it only finishes once the channel is closed.
    lp.closeWriteChannel();
    if (!lp.waitForFinished(60000)) {
        lp.kill();
        lp.waitForFinished(1000);
        return falla(QStringLiteral("La impresora no respondió."));
    }
    if (lp.exitStatus() != QProcess::NormalExit || lp.exitCode() != 0)
        return falla(QString::fromLocal8Bit(lp.readAllStandardError()).trimmed());
    return true;
}

} // namespace impresion
