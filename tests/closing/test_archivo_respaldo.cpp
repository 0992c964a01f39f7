// The backup archive against archives written here by hand from its layout:
// the writer must give these bytes, the reader must give the files back, and
// a damaged archive must end in an error, never in a crash.

#include "closing/archivo_respaldo.h"

#include <QtEndian>
#include <QtTest>
#include <zlib.h>

using namespace respaldo;

namespace {

// Packs a signed 32-bit value as four little-endian bytes, the form of every integer in the
// layout, so negatives come out in two's complement: -16384 gives 00 C0 FF FF.
QByteArray i32(qint32 v)
{
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

// A length-prefixed string: a four-byte count, then the raw bytes with no terminator. Names, the
// title and the NEXT:DISK references are all written this way.
QByteArray txt(const QByteArray &t) { return i32(static_cast<qint32>(t.size())) + t; }

// The four-byte tag that opens a segment of zlib chunks. Both a different third letter and a
// non-zero fourth byte must be rejected, as the "etiqueta" rows of archivoDanado_data check.
const QByteArray EC2("EC2\0", 4);

// One zlib stream: deflate, 32 KiB window, memory level 8, default strategy.
QByteArray zlib(const QByteArray &datos, int nivel)
{
    // Zero-initialising the stream leaves zalloc, zfree and opaque null, so zlib uses its own
    // allocator. A window of 15 bits gives the zlib wrapper (header and Adler-32), not raw
    // deflate.
    z_stream z{};
    deflateInit2(&z, nivel, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY);
    // deflateBound plus 64 spare bytes lets the single Z_FINISH call below finish the stream in
    // one go, so no output loop is needed.
    QByteArray salida(static_cast<int>(deflateBound(&z, static_cast<uLong>(datos.size()))) + 64, '\0');
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(datos.data()));
    z.avail_in = static_cast<uInt>(datos.size());
    z.next_out = reinterpret_cast<Bytef *>(salida.data());
    z.avail_out = static_cast<uInt>(salida.size());
    deflate(&z, Z_FINISH);
    // Only total_out bytes were written; the rest of the buffer is dropped.
    salida.truncate(static_cast<int>(z.total_out));
    deflateEnd(&z);
    return salida;
}

// A chunk as the table has it: compressed when its zlib form fits 16,384 bytes.
QByteArray bloque(const QByteArray &datos, int nivel = 1)
{
    // The limit is on the compressed size, not on any gain. So five bytes whose zlib form is
    // longer than five are still written compressed, while 16,384 random bytes, whose zlib form
    // passes 16,384, go out stored.
    const QByteArray c = zlib(datos, nivel);
    if (c.size() <= 16384)
        return i32(static_cast<qint32>(c.size())) + c;
    // A stored chunk is marked by the negated raw length, -16384 for a full chunk, followed by the
    // plain bytes.
    return i32(-static_cast<qint32>(datos.size())) + datos;
}

// Xorshift32 with shifts 13, 17 and 5, keeping the top byte of each step. The same seed always
// yields the same bytes, so expected volumes can be built in the test. A seed of zero would stay
// zero and yield only zero bytes.
QByteArray aleatorios(int n, quint32 semilla)
{
    QByteArray b(n, '\0');
    quint32 x = semilla;
    for (int i = 0; i < n; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b[i] = static_cast<char>(x >> 24);
    }
    return b;
}

// Repeats one sentence and cuts it to n bytes. Such highly repetitive text always compresses well
// below a chunk, so its chunks are written compressed.
QByteArray texto(int n)
{
    QByteArray b;
    while (b.size() < n)
        b += "Liquidacion de sueldo del mes de abril; ";
    return b.left(n);
}

// One file both as input to the writer and as handed back by the reader. fecha is the packed
// signed date the archive holds; -1 appears as a file with no date.
struct Archivo {
    QByteArray nombre;
    qint32 fecha;
    QByteArray datos;
};
using Archivos = QList<Archivo>;

std::vector<uint8_t> bytes(const QByteArray &b) { return std::vector<uint8_t>(b.begin(), b.end()); }
QByteArray qbytes(const std::vector<uint8_t> &v)
{
    return QByteArray(reinterpret_cast<const char *>(v.data()), static_cast<int>(v.size()));
}

// Turns test files into writer inputs: tamano is the byte count, and abre builds a fresh in-memory
// source each time it is called.
std::vector<ArchivoARespaldar> aRespaldar(const Archivos &archivos)
{
    std::vector<ArchivoARespaldar> r;
    for (const Archivo &a : archivos) {
        ArchivoARespaldar x;
        x.nombre = a.nombre.toStdString();
        x.fecha = a.fecha;
        x.tamano = a.datos.size();
        // The lambda captures this local copy by value, so the source does not depend on the
        // Archivos list or the loop element outliving the call.
        const QByteArray datos = a.datos;
        x.abre = [datos] { return std::make_unique<FuenteMemoria>(bytes(datos)); };
        r.push_back(std::move(x));
    }
    return r;
}

// Collects the restored files.
class Recolector : public ReceptorRestauracion {
public:
    // Returns true for every name, so the reader is never told to skip a file. The new entry
    // starts empty, and datos fills it.
    bool empiezaArchivo(const std::string &nombre, int32_t fecha) override
    {
        archivos.append({QByteArray::fromStdString(nombre), fecha, {}});
        abierto = true;
        return true;
    }
    // Appends to the file opened last. It throws once the file passes limite, which stops a
    // damaged archive that would inflate without bound. The throw comes after the append, so a
    // file may exceed limite by one delivered piece.
    void datos(const uint8_t *b, size_t n) override
    {
        archivos.last().datos.append(reinterpret_cast<const char *>(b), static_cast<int>(n));
        if (archivos.last().datos.size() > limite)
            throw std::runtime_error("demasiado");
    }
    // Counts the files the reader finished. Tests use this count to tell complete files from ones
    // cut short.
    void terminaArchivo() override { ++terminados; }
    // Records each figure and always continues. archivoDanado then checks that 100 was never
    // reported for a failed run.
    bool progreso(const std::string &, int porcentaje) override
    {
        porcentajes << porcentaje;
        return true;
    }
    Archivos archivos;
    QList<int> porcentajes;
    bool abierto = false;
    int terminados = 0;
    // 8 MiB, well above the largest file any row restores (3,000,000 bytes). mutacionesAleatorias
    // bounds every restored file by this value plus 32,768.
    int limite = 8 * 1024 * 1024;
};

// Packed DOS date-time: years since 1980 from bit 25, month from bit 21, day from bit 16, hour
// from bit 11, minute from bit 5, and seconds halved in the low five bits (10 for 20 s).
const qint32 kFecha = (24 << 25) | (4 << 21) | (30 << 16) | (18 << 11) | (5 << 5) | 10;   // 30/04/2004 18:05:20
// 44 bytes, so each entry for it takes 52 bytes: 4 for the name length, 44 for the name, 4 for the
// date.
const QByteArray kNombre("c:\\korvanta\\nomarix\\empresa001\\tablas.sqlite");

// The header: title, total, count.
QByteArray cabecera(const QByteArray &titulo, qint32 total, qint32 cantidad)
{
    // total is the sum of all file sizes, and the reader treats it as a bound. cantidad counts the
    // files, not the FILE:LIST entry, as the FILE:LIST row shows.
    return txt(titulo) + i32(total) + i32(cantidad);
}

// A file record: name, then date. The segment tag and its chunks follow it directly.
QByteArray entrada(const QByteArray &nombre, qint32 fecha) { return txt(nombre) + i32(fecha); }

} // namespace

// Lets Archivo, and the Archivos list built on it, serve as QTest data columns.
Q_DECLARE_METATYPE(Archivo)

class TestArchivoRespaldo : public QObject {
    Q_OBJECT
private slots:
    void archivosEscritosAMano_data();
    void archivosEscritosAMano();
    void archivoAntiguoEcs();
    void archivoDanado_data();
    void archivoDanado();
    void volumenesEnOrden_data();
    void volumenesEnOrden();
    void modosDeRestauracion_data();
    void modosDeRestauracion();
    void porcentajes();
    void cancelar();
    void mutacionesAleatorias();
};

// Each row gives writer options and the exact bytes of every volume. maxSize 0 yields a single
// volume in all these rows, and nivel 9 selects clMax.
void TestArchivoRespaldo::archivosEscritosAMano_data()
{
    QTest::addColumn<QByteArray>("titulo");
    QTest::addColumn<Archivos>("archivos");
    QTest::addColumn<qint64>("maxSize");
    QTest::addColumn<int>("nivel");
    QTest::addColumn<bool>("lista");
    QTest::addColumn<QList<QByteArray>>("volumenes");

    // After the header, the zero sits where the next entry's name length would be, ending the
    // archive. With no files it is the only thing after the header.
    QTest::newRow("sin archivos") << QByteArray("Respaldo@\\auto") << Archivos{} << qint64(0) << 1 << false
                                  << QList<QByteArray>{cabecera("Respaldo@\\auto", 0, 0) + i32(0)};
    QTest::newRow("título vacío") << QByteArray() << Archivos{} << qint64(0) << 1 << false
                                  << QList<QByteArray>{QByteArray(16, '\0')};
    // An empty file has a segment with no chunks: EC2, then a zero closing the chunk list, then
    // the zero ending the archive.
    QTest::newRow("archivo vacío") << QByteArray("T") << Archivos{{kNombre, kFecha, {}}} << qint64(0) << 1 << false
                                   << QList<QByteArray>{cabecera("T", 0, 1) + entrada(kNombre, kFecha) + EC2 + i32(0) + i32(0)};
    const QByteArray t16384 = texto(16384), t16385 = texto(16385);
    // Exactly one full chunk. bloque is called at level 9 so the expected compressed bytes match
    // what clMax produces.
    QTest::newRow("16384 bytes") << QByteArray("T") << Archivos{{kNombre, kFecha, t16384}} << qint64(0) << 9 << false
                                 << QList<QByteArray>{cabecera("T", 16384, 1) + entrada(kNombre, kFecha) + EC2
                                                      + bloque(t16384, 9) + i32(0) + i32(0)};
    // One byte over a chunk, so the data splits into chunks of 16,384 and 1 bytes. Each is
    // compressed on its own.
    QTest::newRow("16385 bytes") << QByteArray("T") << Archivos{{kNombre, kFecha, t16385}} << qint64(0) << 9 << false
                                 << QList<QByteArray>{cabecera("T", 16385, 1) + entrada(kNombre, kFecha) + EC2
                                                      + bloque(t16385.left(16384), 9) + bloque(t16385.mid(16384), 9) + i32(0) + i32(0)};
    const QByteArray azar = aleatorios(16384, 7);
    QTest::newRow("16384 aleatorios guardados")
        << QByteArray("T") << Archivos{{kNombre, kFecha, azar}} << qint64(0) << 1 << false
        << QList<QByteArray>{cabecera("T", 16384, 1) + entrada(kNombre, kFecha) + EC2 + i32(-16384) + azar + i32(0) + i32(0)};
    const QByteArray cinco("hola\n");
    // Guards the row below: it only tests the "fits, not smaller" rule if compression really grows
    // these five bytes.
    QVERIFY(zlib(cinco, 1).size() > 5);
    QTest::newRow("5 bytes comprimidos") << QByteArray("T") << Archivos{{"c:\\a.txt", -1, cinco}} << qint64(0) << 1 << false
                                         << QList<QByteArray>{cabecera("T", 5, 1) + entrada("c:\\a.txt", -1) + EC2
                                                              + i32(zlib(cinco, 1).size()) + zlib(cinco, 1) + i32(0) + i32(0)};

    // 3,000,000 incompressible bytes in 1,400,000-byte volumes: 85 stored
    // chunks in each of the first two, the rest (13 whole chunks and 1,728
    // bytes, whose zlib form fits a chunk and is written so) in the third.
    const QByteArray grande = aleatorios(3000000, 11);
    // Builds cuantos consecutive stored chunks, starting at chunk index desde, each a -16384
    // marker and 16,384 bytes.
    const auto guardados = [&](int desde, int cuantos) {
        QByteArray r;
        for (int i = 0; i < cuantos; ++i)
            r += i32(-16384) + grande.mid((desde + i) * 16384, 16384);
        return r;
    };
    // Each stored chunk takes 16,388 bytes, so 85 take 1,392,980. An 86th would push the volume
    // past 1,400,000. The NEXT:DISK002 reference stands in the slot of the archive terminator.
    const QByteArray v1 = cabecera("T", 3000000, 1) + entrada(kNombre, kFecha) + EC2 + guardados(0, 85) + i32(0)
        + txt("NEXT:DISK002");
    // A continuation volume has no header or entry. It resumes the same segment with a fresh EC2
    // tag.
    const QByteArray v2 = EC2 + guardados(85, 85) + i32(0) + txt("NEXT:DISK003");
    // 183 whole chunks cover 2,998,272 bytes (85 + 85 + 13), which leaves the final 1,728.
    const QByteArray v3 = EC2 + guardados(170, 13) + bloque(grande.right(1728)) + i32(0) + i32(0);
    QTest::newRow("tres volúmenes") << QByteArray("T") << Archivos{{kNombre, kFecha, grande}} << qint64(1400000) << 1
                                    << false << QList<QByteArray>{v1, v2, v3};

    // One line per file: name, TAB, date, '=', size, CRLF. The list's own bytes count in the
    // header total (5 plus lista.size()), and its entry takes the date given as fechaLista.
    const QByteArray lista = kNombre + "\t" + QByteArray::number(kFecha) + "=5\r\nc:\\b.txt\t-1=0\r\n";
    QTest::newRow("FILE:LIST") << QByteArray("T") << Archivos{{kNombre, kFecha, cinco}, {"c:\\b.txt", -1, {}}} << qint64(0)
                               << 1 << true
                               << QList<QByteArray>{cabecera("T", 5 + lista.size(), 2) + entrada("FILE:LIST", 99) + EC2
                                                    + bloque(lista) + i32(0) + entrada(kNombre, kFecha) + EC2 + bloque(cinco)
                                                    + i32(0) + entrada("c:\\b.txt", -1) + EC2 + i32(0) + i32(0)};
}

void TestArchivoRespaldo::archivosEscritosAMano()
{
    QFETCH(QByteArray, titulo);
    QFETCH(Archivos, archivos);
    QFETCH(qint64, maxSize);
    QFETCH(int, nivel);
    QFETCH(bool, lista);
    QFETCH(QList<QByteArray>, volumenes);

    OpcionesRespaldo op;
    op.titulo = titulo.toStdString();
    op.maxSize = maxSize;
    // Any nivel other than 9 maps to clFastest, which matches the level-1 chunks built by bloque's
    // default.
    op.nivel = nivel == 9 ? NivelCompresion::clMax : NivelCompresion::clFastest;
    op.listaArchivos = lista;
    // 99 must match the date of the FILE:LIST entry in the expected bytes.
    op.fechaLista = 99;
    SalidaMemoria salida;
    QList<int> pedidos;
    // Records every volume the writer asks for and always grants it. A three-volume run must ask
    // for 2 and then 3, never for the first.
    salida.pide = [&](int n) {
        pedidos << n;
        return true;
    };
    const ResultadoRun r = Respalda(aRespaldar(archivos), salida, op);
    QVERIFY(r.ok());
    QCOMPARE(static_cast<int>(salida.volumenes.size()), volumenes.size());
    for (int i = 0; i < volumenes.size(); ++i) {
        const QByteArray v = qbytes(salida.volumenes[static_cast<size_t>(i)]);
        // Comparing sizes first makes a length mismatch show up as numbers before the byte
        // comparison.
        QCOMPARE(v.size(), volumenes[i].size());
        QVERIFY2(v == volumenes[i], qPrintable(QString("volumen %1").arg(i + 1)));
    }
    if (volumenes.size() == 3)
        QCOMPARE(pedidos, (QList<int>{2, 3}));

    // The reader gives every file back from the hand-written bytes.
    std::vector<std::vector<uint8_t>> v;
    // The reader gets the hand-built expected bytes, not the writer's output, so each side is
    // checked against the layout on its own.
    for (const QByteArray &b : volumenes)
        v.push_back(bytes(b));
    EntradaMemoria entradaArchivo(v);
    Recolector rec;
    const ResultadoLectura l = Restaura(entradaArchivo, rec);
    QVERIFY(l.ok());
    QCOMPARE(QByteArray::fromStdString(l.cabecera.titulo), titulo);
    // cantidad excludes the FILE:LIST entry; the list is not delivered as a file either.
    QCOMPARE(l.cabecera.cantidad, archivos.size());
    QCOMPARE(rec.archivos.size(), archivos.size());
    QCOMPARE(rec.terminados, archivos.size());
    for (int i = 0; i < archivos.size(); ++i) {
        QCOMPARE(rec.archivos[i].nombre, archivos[i].nombre);
        QCOMPARE(rec.archivos[i].fecha, archivos[i].fecha);
        QVERIFY(rec.archivos[i].datos == archivos[i].datos);
    }
    if (lista) {
        QCOMPARE(l.lista.size(), size_t(2));
        // Lines come back without their CRLF.
        QCOMPARE(QByteArray::fromStdString(l.lista[1]), QByteArray("c:\\b.txt\t-1=0"));
        // LeeInformacion gets its own input over the same volumes and must also return both list
        // lines.
        EntradaMemoria otra(v);
        const ResultadoLectura info = LeeInformacion(otra);
        QCOMPARE(info.lista.size(), size_t(2));
    }
}

void TestArchivoRespaldo::archivoAntiguoEcs()
{
    // A stored block "ABC", then a compressed one: control word 0011 0000 ...:
    // literal x, literal y, a copy of 5 from 2 back (overlapping), a run of 16 "z".
    const QByteArray b1 = QByteArray("\x80" "ABC", 4);
    // The 0x80 lead byte of b1 and the 0x00 lead byte here tell a stored block from a compressed
    // one.
    const QByteArray b2 = QByteArray("\x00\x30\x00" "xy" "\x00\x22" "\x00\x00\x00" "z", 11);
    // The segment carries its own length, 23 for two four-byte lengths and blocks of 4 and 11
    // bytes. One zero then ends the archive, where EC2 rows need a second zero to close the chunk
    // list.
    const QByteArray segmento = QByteArray("ECS\0", 4) + i32(4 + 4 + 4 + 11) + i32(4) + b1 + i32(11) + b2;
    // The declared total of 26 is "ABC" (3) plus "xyxyxyx" (7) plus 16 "z".
    const QByteArray archivo = cabecera("", 26, 1) + entrada("c:\\viejo.db", kFecha) + segmento + i32(0);
    EntradaMemoria e({bytes(archivo)});
    Recolector rec;
    const ResultadoLectura l = Restaura(e, rec);
    QVERIFY(l.ok());
    QCOMPARE(rec.archivos.size(), 1);
    // The overlapping copy reads bytes it has just written: starting from "xy", five more from two
    // back give x, y, x, y, x.
    QCOMPARE(rec.archivos[0].datos, QByteArray("ABC" "xyxyxyx") + QByteArray(16, 'z'));
}

void TestArchivoRespaldo::archivoDanado_data()
{
    QTest::addColumn<QByteArray>("archivo");
    QTest::addColumn<int>("error");
    // Cut short: the stored name of the file it broke in ("" before the
    // first); not cut: "-".
    QTest::addColumn<QByteArray>("cortadoEn");
    const QByteArray base = cabecera("T", 5, 1) + entrada("c:\\a", 0);
    // Every row holds a single file "c:\a", and none may reach terminaArchivo.
    QTest::newRow("etiqueta desconocida") << base + QByteArray("EC3\0", 4) + i32(0) + i32(0) << 5 << QByteArray("-");
    QTest::newRow("etiqueta sin cero") << base + QByteArray("EC2x", 4) + i32(0) + i32(0) << 5 << QByteArray("-");
    // All 2,000 name bytes are present, yet this counts as not cut: the length itself is refused.
    QTest::newRow("nombre enorme") << cabecera("T", 5, 1) + i32(2000) + QByteArray(2000, 'a') << 5 << QByteArray("-");
    QTest::newRow("nombre negativo") << cabecera("T", 5, 1) + i32(-3) << 5 << QByteArray("-");
    QTest::newRow("título negativo") << i32(-1) << 5 << QByteArray("-");
    // 16,385 bytes are present, but a chunk may not declare more than 16,384.
    QTest::newRow("bloque enorme") << base + EC2 + i32(16385) + QByteArray(16385, 'a') << 5 << QByteArray("-");
    // INT32_MIN has no positive counterpart in 32 bits, so it cannot be read as a stored length.
    QTest::newRow("bloque mínimo") << base + EC2 + i32(INT32_MIN) << 5 << QByteArray("-");
    // Declares 100 bytes but holds 10, so the run breaks inside the file.
    QTest::newRow("cortado") << base + EC2 + i32(100) + QByteArray(10, 'a') << 5 << QByteArray("c:\\a");
    QTest::newRow("cortado tras un archivo") << base + EC2 + i32(0) << 5 << QByteArray("c:\\a");
    // The name is cut before any file is complete, so no file is named.
    QTest::newRow("cortado en un nombre") << cabecera("T", 5, 1) + i32(10) + QByteArray("c:\\") << 5 << QByteArray("");
    QTest::newRow("zlib roto") << base + EC2 + i32(6) + QByteArray("\x78\x01garb", 6) + i32(0) + i32(0) << 6 << QByteArray("-");
    // The compressed form fits a chunk but inflates to 16,385 bytes, one over the chunk limit.
    QTest::newRow("inflado de más") << base + EC2 + i32(zlib(QByteArray(16385, 'a'), 1).size())
                                           + zlib(QByteArray(16385, 'a'), 1) + i32(0) + i32(0)
                                    << 5 << QByteArray("-");
    QTest::newRow("lzrw copia antes del inicio")
        << base + QByteArray("ECS\0", 4) + i32(4 + 5) + i32(5) + QByteArray("\x00\x80\x00\x00\x52", 5) + i32(0) << 5 << QByteArray("-");
    QTest::newRow("lzrw bloque negativo") << base + QByteArray("ECS\0", 4) + i32(10) + i32(-4) << 5 << QByteArray("-");
    QTest::newRow("volumen sin número") << base + EC2 + i32(0) + txt("NEXT:DISKabc") << 5 << QByteArray("-");
    // The header bounds what may follow: 5 bytes declared, 16,384 inflated.
    QTest::newRow("más datos que el total") << base + EC2 + bloque(QByteArray(16384, 'a')) + i32(0) + i32(0) << 5 << QByteArray("-");
    QTest::newRow("más archivos que la cuenta")
        << cabecera("T", 5, 0) + entrada("c:\\a", 0) + EC2 + i32(0) + i32(0) << 5 << QByteArray("-");
    // The title is empty, the count 0 and the total -1. A negative total is refused before the
    // terminator is reached.
    QTest::newRow("total negativo") << cabecera("T", -1, 0) + i32(0) << 5 << QByteArray("-");
}

void TestArchivoRespaldo::volumenesEnOrden_data()
{
    QTest::addColumn<QList<QByteArray>>("volumenes");
    QTest::addColumn<int>("error");
    QTest::addColumn<int>("archivos");
    // One file of 6 bytes, "abc" in the first volume and "def" in the next ones.
    const QByteArray primero = cabecera("T", 6, 1) + entrada("c:\\a", 0) + EC2 + i32(-3) + "abc" + i32(0);
    const QByteArray fin = EC2 + i32(-3) + "def" + i32(0) + i32(0);
    const auto hacia = [](const char *n) { return txt(QByteArray("NEXT:DISK") + n); };
    using V = QList<QByteArray>;
    // A middle volume holding only EC2 and a zero continues the segment with no chunks. Only the
    // reference 002 followed by 003 is accepted.
    QTest::newRow("en orden") << V{primero + hacia("002"), EC2 + i32(0) + hacia("003"), fin} << 0 << 1;
    // A volume that names itself again would be read for ever.
    QTest::newRow("repetido") << V{primero + hacia("002"), EC2 + i32(0) + hacia("002"), fin} << 5 << 0;
    QTest::newRow("hacia atrás") << V{primero + hacia("002"), EC2 + i32(0) + hacia("001"), fin} << 5 << 0;
    QTest::newRow("saltado") << V{primero + hacia("003"), fin} << 5 << 0;
    QTest::newRow("el primero otra vez") << V{primero + hacia("001"), fin} << 5 << 0;
}

void TestArchivoRespaldo::volumenesEnOrden()
{
    QFETCH(QList<QByteArray>, volumenes);
    QFETCH(int, error);
    QFETCH(int, archivos);
    std::vector<std::vector<uint8_t>> v;
    for (const QByteArray &b : volumenes)
        v.push_back(bytes(b));
    EntradaMemoria e(v);
    Recolector rec;
    const ResultadoLectura l = Restaura(e, rec);
    QCOMPARE(l.error, error);
    // No file completes in any out-of-order row, so the check applies before any data reaches the
    // receiver.
    QCOMPARE(rec.terminados, archivos);
    if (error)
        QVERIFY2(QString::fromStdString(l.motivo).contains("fuera de orden"), l.motivo.c_str());
    else
        QCOMPARE(rec.archivos[0].datos, QByteArray("abcdef"));
}

void TestArchivoRespaldo::modosDeRestauracion_data()
{
    QTest::addColumn<int>("modo");
    QTest::addColumn<bool>("existe");
    QTest::addColumn<int>("fechaDestino");
    QTest::addColumn<bool>("escribe");
    // Stored date 100; dates compare as the signed integers the archive holds.
    const int todos = int(ModoRestauracion::rmAll), sinSobre = int(ModoRestauracion::rmNoOverwrite),
              nuevos = int(ModoRestauracion::rmNewer), existentes = int(ModoRestauracion::rmExisting),
              existentesNuevos = int(ModoRestauracion::rmExistingNewer);
    QTest::newRow("todos, no existe") << todos << false << 0 << true;
    QTest::newRow("todos, existe más nuevo") << todos << true << 200 << true;
    QTest::newRow("sin sobrescribir, no existe") << sinSobre << false << 0 << true;
    QTest::newRow("sin sobrescribir, existe") << sinSobre << true << 50 << false;
    QTest::newRow("más nuevos, no existe") << nuevos << false << 0 << true;
    QTest::newRow("más nuevos, destino más viejo") << nuevos << true << 99 << true;
    QTest::newRow("más nuevos, misma fecha") << nuevos << true << 100 << false;
    // -1 is below the stored 100 as a signed integer, so a target with no date counts as older.
    QTest::newRow("más nuevos, destino sin fecha") << nuevos << true << -1 << true;
    QTest::newRow("existentes, existe") << existentes << true << 500 << true;
    QTest::newRow("existentes, no existe") << existentes << false << 0 << false;
    QTest::newRow("existentes más nuevos, más viejo") << existentesNuevos << true << 1 << true;
    QTest::newRow("existentes más nuevos, más nuevo") << existentesNuevos << true << 101 << false;
    QTest::newRow("existentes más nuevos, no existe") << existentesNuevos << false << 0 << false;
}

void TestArchivoRespaldo::modosDeRestauracion()
{
    QFETCH(int, modo);
    QFETCH(bool, existe);
    QFETCH(int, fechaDestino);
    QFETCH(bool, escribe);
    // The stored date is fixed at 100 for every row, and rows vary only the target.
    QCOMPARE(DebeRestaurar(static_cast<ModoRestauracion>(modo), existe, fechaDestino, 100), escribe);
}

void TestArchivoRespaldo::archivoDanado()
{
    QFETCH(QByteArray, archivo);
    QFETCH(int, error);
    QFETCH(QByteArray, cortadoEn);
    EntradaMemoria e({bytes(archivo)});
    Recolector rec;
    const ResultadoLectura l = Restaura(e, rec);
    QCOMPARE(l.error, error);
    // No row may finish a file, not even "cortado tras un archivo", whose file segment is closed
    // before the cut.
    QCOMPARE(rec.terminados, 0);
    // Where it broke, for the clerk: cut short or not, in which file.
    QCOMPARE(l.cortado, cortadoEn != "-");
    if (l.cortado)
        QCOMPARE(QByteArray::fromStdString(l.entrada), cortadoEn);
    // A run that failed is not shown complete.
    QVERIFY(!rec.porcentajes.contains(100));
}

void TestArchivoRespaldo::porcentajes()
{
    // 21474837 * 100 does not fit in 32 bits, so 50 shows the product is formed without overflow.
    QCOMPARE(Porcentaje(21474837, 42949674), 50);
    // 2,000,000,000 / 2,100,000,000 is 95.2 %, truncated to 95.
    QCOMPARE(Porcentaje(2000000000, 2100000000), 95);
    // A total of zero gives 0 instead of dividing by zero.
    QCOMPARE(Porcentaje(5, 0), 0);
    // Progress of a run of 32 MB: every figure truncated, the last 100.
    Archivo a{kNombre, 0, QByteArray(32 * 1024 * 1024, 'a')};
    OpcionesRespaldo op;
    QList<int> vistos;
    op.progreso = [&](const std::string &, int p) {
        vistos << p;
        return true;
    };
    SalidaMemoria s;
    QVERIFY(Respalda(aRespaldar({a}), s, op).ok());
    QCOMPARE(vistos.first(), 0);
    QCOMPARE(vistos.last(), 100);
    // Figures never go back: sorted means non-decreasing, and repeats are allowed.
    QVERIFY(std::is_sorted(vistos.begin(), vistos.end()));
}

void TestArchivoRespaldo::cancelar()
{
    const QByteArray grande = aleatorios(3000000, 3);
    // Cancel at the volume prompt: the first volume ends with the record, no terminator.
    OpcionesRespaldo op;
    op.maxSize = 1400000;
    SalidaMemoria s;
    // Refusing volume 2 stops the run without an error. The NEXT:DISK002 reference is already in
    // the first volume.
    s.pide = [](int) { return false; };
    const ResultadoRun r = Respalda(aRespaldar({{kNombre, 0, grande}}), s, op);
    QVERIFY(r.detenido);
    QCOMPARE(r.error, 0);
    QCOMPARE(s.volumenes.size(), size_t(1));
    // The zero closes the chunk list, and the reference follows it in place of the terminator.
    QVERIFY(qbytes(s.volumenes[0]).endsWith(i32(0) + txt("NEXT:DISK002")));

    // Stopped from the progress: no entry and no terminator follow.
    OpcionesRespaldo op2;
    // Refusing the first progress call leaves only the header.
    op2.progreso = [&](const std::string &, int) { return false; };
    SalidaMemoria s2;
    const ResultadoRun r2 = Respalda(aRespaldar({{kNombre, 0, grande}, {"c:\\b", 0, "x"}}), s2, op2);
    QVERIFY(r2.detenido);
    // The header announces both files before any data: 3,000,000 + 1 bytes, 2 files.
    QCOMPARE(qbytes(s2.volumenes[0]), cabecera("", 3000001, 2));
}

void TestArchivoRespaldo::mutacionesAleatorias()
{
    // Goldens of every kind, then random damage: each run ends, in an error or not.
    QList<QByteArray> semillas;
    // One seed has compressed chunks and a stored chunk across two files. The other is the ECS
    // archive of archivoAntiguoEcs.
    semillas << cabecera("T", 5, 1) + entrada(kNombre, kFecha) + EC2 + bloque(texto(20000).left(16384))
                    + bloque(texto(3000)) + i32(0) + entrada("c:\\b", 1) + EC2 + i32(-3) + "abc" + i32(0) + i32(0);
    semillas << cabecera("", 26, 1) + entrada("c:\\viejo.db", kFecha) + QByteArray("ECS\0", 4) + i32(23) + i32(4)
                    + QByteArray("\x80" "ABC", 4) + i32(11) + QByteArray("\x00\x30\x00" "xy" "\x00\x22" "\x00\x00\x00" "z", 11)
                    + i32(0);
    quint32 x = 12345;
    // The same xorshift as aleatorios, returning 0 for n = 0 so an emptied array causes no modulo
    // by zero.
    const auto azar = [&x](quint32 n) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        return n ? x % n : 0;
    };
    for (int i = 0; i < 3000; ++i) {
        QByteArray b = semillas[static_cast<int>(azar(static_cast<quint32>(semillas.size())))];
        // One to four edits: overwrite a byte, cut the end, insert a byte, or write a random
        // 32-bit integer over four bytes (growing the array near the end).
        const int cambios = 1 + static_cast<int>(azar(4));
        for (int k = 0; k < cambios; ++k) {
            const int pos = static_cast<int>(azar(static_cast<quint32>(b.size())));
            switch (azar(4)) {
            case 0: b[pos] = static_cast<char>(azar(256)); break;
            case 1: b.truncate(pos); break;
            case 2: b.insert(pos, static_cast<char>(azar(256))); break;
            default: b.replace(pos, 4, i32(static_cast<qint32>(azar(0xFFFFFFFFu)))); break;
            }
            // Once every byte is gone, further edits have nothing to work on.
            if (b.isEmpty())
                break;
        }
        EntradaMemoria e({bytes(b)});
        Recolector rec;
        const ResultadoLectura l = Restaura(e, rec);
        // A run must end in one of these codes, never hang or crash.
        QVERIFY(l.error == 0 || l.error == 1 || l.error == 5 || l.error == 6);
        for (const Archivo &a : rec.archivos)
            QVERIFY(a.datos.size() <= rec.limite + 32768);
    }
}

// Runs the tests with a QCoreApplication and no GUI.
QTEST_GUILESS_MAIN(TestArchivoRespaldo)
#include "test_archivo_respaldo.moc"
