#include "platform/os/memoria.h"

// Any C library header defines __GLIBC__; without one the test below is
// always false and the allocator keeps its adaptive thresholds.
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <QFile>

namespace os {

void AjustaMemoriaProceso()
{
#if defined(__GLIBC__)
    // Fixed values switch off the adaptive thresholds, which otherwise keep
    // moving as blocks are freed.
    // The PDF writer compresses every page through two buffers of 16 MB and
    // a little more: the threshold sits above them, at the most the C
    // library accepts.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
#endif
}

namespace {

// A size line of Linux's /proc/self/status ("VmHWM:", "VmRSS:"), in bytes.
qint64 tamanoDelEstado(const char *clave)
{
    QFile estado(QStringLiteral("/proc/self/status"));
    if (!estado.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray prefijo(clave);
    for (const QByteArray &linea : estado.readAll().split('\n'))
        if (linea.startsWith(prefijo))
            return linea.mid(prefijo.size()).trimmed().split(' ').value(0).toLongLong() * 1024;
    return 0;
}

} // namespace

qint64 MemoriaMaximaProceso()
{
    // Linux keeps the high-water mark of the resident set.
    return tamanoDelEstado("VmHWM:");
}

qint64 MemoriaActualProceso()
{
    return tamanoDelEstado("VmRSS:");
}

}  // namespace os
