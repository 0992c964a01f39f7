// libFuzzer target over the archive reader and the company restore: any
// input must end in a result (never a crash, sanitizers on), and a restore
// must never write outside the data folder it was given.
//
// Seeds: the golden archives of tests/closing (write them with
// test_archivo_respaldo's bytes into a corpus folder).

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

    // The reader alone.
    respaldo::EntradaMemoria e({std::vector<uint8_t>(data, data + size)});
    Descarta d;
    respaldo::Restaura(e, d);

    // The restore of a company into a private data folder inside a parent
    // folder that must stay empty.
    QTemporaryDir padre;
    const QString datos = padre.filePath("datos");
    QDir().mkpath(datos);
    estado::CarpetaDatos = datos + '/';
    const QString archivo = padre.filePath("RE_001.BCK");
    QFile f(archivo);
    if (!f.open(QIODevice::WriteOnly))
        return 0;
    f.write(reinterpret_cast<const char *>(data), static_cast<qint64>(size));
    f.close();
    respaldo::RestauraEmpresa(archivo, "001", {});
    db::cierraConexiones();
    for (const QString &x : archivosBajo(padre.path()))
        if (x != archivo && !x.startsWith(datos + '/'))
            std::abort();
    return 0;
}
