// libFuzzer target over the archive reader and the company restore: any
// input must end in a result (never a crash, sanitizers on), and a restore
// must never write outside the data folder it was given.
//
// An input holds one or more volumes, separated by SeparadorVolumen: the
// first is the archive, the next ones its volumes 2, 3 ... so that volume
// loops, volumes out of order, missing and extra volumes are reached.
//
// Seeds (fuzz/semillas): the golden archives of tests/closing, and archives
// of several volumes in order, looping back and skipping one.

#include "closing/archivo_respaldo.h"
#include "closing/respaldo_empresa.h"
#include "core/estado.h"
#include "platform/db/consulta.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>

namespace {

const QByteArray SeparadorVolumen("\n==VOLUMEN==\n");

QList<QByteArray> volumenes(const uint8_t *data, size_t size)
{
    const QByteArray todo(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    QList<QByteArray> r;
    qsizetype desde = 0;
    for (;;) {
        const qsizetype i = todo.indexOf(SeparadorVolumen, desde);
        if (i < 0 || r.size() == 8) {
            r << todo.mid(desde);
            return r;
        }
        r << todo.mid(desde, i - desde);
        desde = i + SeparadorVolumen.size();
    }
}

class Descarta : public respaldo::ReceptorRestauracion {
public:
    bool empiezaArchivo(const std::string &, int32_t) override { return true; }
    void datos(const uint8_t *, size_t n) override
    {
        total += n;
        if (total > (64u << 20))
            throw std::runtime_error("demasiado");
    }
    void terminaArchivo() override {}
    size_t total = 0;
};

QStringList archivosBajo(const QString &carpeta)
{
    QStringList r;
    QDirIterator it(carpeta, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        r << it.next();
    return r;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char nombre[] = "fuzz_respaldo";
    static char *argv[] = {nombre, nullptr};
    static QCoreApplication app(argc, argv);

    const QList<QByteArray> partes = volumenes(data, size);

    // The reader alone.
    std::vector<std::vector<uint8_t>> memoria;
    for (const QByteArray &p : partes)
        memoria.emplace_back(p.begin(), p.end());
    respaldo::EntradaMemoria e(memoria);
    Descarta d;
    respaldo::Restaura(e, d);

    // The restore of a company into a private data folder inside a parent
    // folder that must stay empty.
    QTemporaryDir padre;
    const QString datos = padre.filePath("datos");
    QDir().mkpath(datos);
    estado::CarpetaDatos = datos + '/';
    const QString archivo = padre.filePath("RE_001.BCK");
    QStringList archivosVolumen;
    for (int i = 0; i < partes.size(); ++i) {
        const QString ruta = respaldo::ArchivoVolumen(archivo, i + 1);
        QFile f(ruta);
        if (!f.open(QIODevice::WriteOnly))
            return 0;
        f.write(partes[i]);
        archivosVolumen << ruta;
    }
    // A missing volume is asked for a few times, as a clerk would answer.
    int pedidos = 0;
    respaldo::AvisosRespaldo avisos;
    avisos.pideVolumen = [&pedidos](int) { return ++pedidos < 4; };
    respaldo::RestauraEmpresa(archivo, "001", avisos);
    db::cierraConexiones();
    for (const QString &x : archivosBajo(padre.path()))
        if (!archivosVolumen.contains(x) && !x.startsWith(datos + '/'))
            std::abort();
    // Nothing of a restore stays beside the companies but what it restored.
    if (!QDir(datos).entryList({".recupera*"}, QDir::AllEntries | QDir::Hidden).isEmpty())
        std::abort();
    return 0;
}
