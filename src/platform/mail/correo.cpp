#include "platform/mail/correo.h"

#include "platform/os/carpeta_temporal.h"
#include "platform/os/escritura_archivo.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace correo {

namespace {

QString &programa()
{
    static QString p = QStringLiteral("xdg-email");
    return p;
}

const QString PrefijoCarpeta = QStringLiteral("nomarix-correo-");

}  // namespace

void fijaProgramaCorreo(const QString &p) { programa() = p; }
QString programaCorreo() { return programa(); }

bool EnviaCorreo(const Correo &correo, QString *falla)
{
    const QString ejecutable = programa().contains(QLatin1Char('/'))
                                   ? (QFileInfo(programa()).isExecutable() ? programa() : QString())
                                   : QStandardPaths::findExecutable(programa());
    if (ejecutable.isEmpty())
        return false;

    os::CarpetaTemporal carpeta(PrefijoCarpeta);
    if (!carpeta.valida()) {
        if (falla)
            *falla = carpeta.motivo();
        return false;
    }
    QStringList argumentos{QStringLiteral("--utf8"), QStringLiteral("--subject"), correo.asunto};
    if (!correo.cuerpo.isEmpty())
        argumentos << QStringLiteral("--body") << correo.cuerpo;
    for (const QString &adjunto : correo.adjuntos) {
        const QString copia = carpeta.archivo(QFileInfo(adjunto).fileName());
        try {
            // Checked to the last byte: a full disk must not hand the mail
            // client a cut attachment.
            archivo::CopiaArchivo(adjunto, copia);
        } catch (const archivo::ErrorEscritura &e) {
            if (falla)
                *falla = e.texto;
            return false;  // the folder goes with `carpeta`
        }
        argumentos << QStringLiteral("--attach") << copia;
    }

    auto *proceso = new QProcess;
    proceso->setProcessChannelMode(QProcess::ForwardedChannels);
    proceso->start(ejecutable, argumentos);
    if (!proceso->waitForStarted()) {
        delete proceso;
        return false;
    }
    carpeta.conserva();
    // Earlier hand-offs of this user: by now their mail client has read them.
    os::BorraCarpetasTemporalesAntiguas(PrefijoCarpeta, QDateTime::currentDateTime().addDays(-1));
    if (proceso->waitForFinished(20000)) {
        const bool enviado = proceso->exitStatus() == QProcess::NormalExit && proceso->exitCode() == 0;
        delete proceso;
        if (!enviado)
            os::BorraCarpetaTemporal(carpeta.ruta());
        return enviado;
    }
    // Some mail clients keep the launcher until they close: the message is
    // in their hands, so leave it running and let the object go with it.
    QObject::connect(proceso, &QProcess::finished, proceso, &QObject::deleteLater);
    return true;
}

}  // namespace correo
