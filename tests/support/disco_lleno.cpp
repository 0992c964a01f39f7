/*
 * Makes file writes fail while a DiscoLleno lives, either through the process's file-size limit or
 * through the writer's PruebaEscritura hook, and restores both on destruction; DiceDiscoLleno
 * checks a message for the file's absolute native path and the full-disk wording.
 */
#include "support/disco_lleno.h"

#include "platform/os/escritura_archivo.h"

#include <QDir>
#include <QFileInfo>

#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/resource.h>
#endif

struct DiscoLleno::Antes {
#ifdef Q_OS_LINUX
    rlimit limite{};
    void (*senal)(int) = SIG_DFL;
    bool limitado = false;
#endif
};

DiscoLleno::DiscoLleno(Forma forma, qint64 bytes) : m_antes(std::make_unique<Antes>())
{
#ifdef Q_OS_LINUX
    // On Linux the system limit is tried first; if setrlimit fails, the old SIGXFSZ handler is put
    // back and the hook below is used instead.
    if (forma == Forma::LimiteSistema) {
        getrlimit(RLIMIT_FSIZE, &m_antes->limite);
        // Past the limit a write fails with EFBIG instead of killing the process.
        m_antes->senal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit l = m_antes->limite;
        l.rlim_cur = rlim_t(bytes);
        m_antes->limitado = setrlimit(RLIMIT_FSIZE, &l) == 0;
        if (m_antes->limitado)
            return;
        std::signal(SIGXFSZ, m_antes->senal);
    }
#else
    Q_UNUSED(forma);
#endif
    // A write passes while the bytes already written to that file plus this write stay within
    // `bytes`; with 0, any write of one byte or more fails.
    archivo::PruebaEscritura = [bytes](const QString &, qint64 escritos, qint64 largo) {
        return escritos + largo <= bytes;
    };
}

DiscoLleno::DiscoLleno(const QString &sufijo, qint64 bytes) : m_antes(std::make_unique<Antes>())
{
    archivo::PruebaEscritura = [=](const QString &ruta, qint64 escritos, qint64 largo) {
        return !ruta.endsWith(sufijo) || escritos + largo <= bytes;
    };
}

DiscoLleno::~DiscoLleno()
{
    archivo::PruebaEscritura = nullptr;
#ifdef Q_OS_LINUX
    if (m_antes->limitado) {
        setrlimit(RLIMIT_FSIZE, &m_antes->limite);
        std::signal(SIGXFSZ, m_antes->senal);
    }
#endif
}

bool DiceDiscoLleno(const QString &texto, const QString &ruta)
{
    return texto.contains(QDir::toNativeSeparators(QFileInfo(ruta).absoluteFilePath()))
           && texto.contains(QStringLiteral("disco está lleno"));
}
