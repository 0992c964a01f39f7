/*
 * Builds a spreadsheet workbook through the xlsxwriter library and writes it to its target path
 * only once it is complete. The constructor points the library at a private temporary folder,
 * agregaHoja adds sheets, and the escribe and inserta methods fill cells. Failures there only set
 * m_error, which cierra reports as an archivo::ErrorEscritura. cierra must come last: it closes
 * the library's file, checks that the file ends with a zip end record, and rewrites the number
 * cells in their shortest form before the target is written. abre opens a finished file in the
 * desktop's program only when one is registered for its type.
 */
#include "platform/sheet/libro_hoja.h"

#include "platform/os/carpeta_temporal.h"
#include "platform/os/escritura_archivo.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QMimeDatabase>
#include <QProcess>
#include <QRegularExpression>
#include <QUrl>
#include <cerrno>
#include <optional>
#include <xlsxwriter.h>
#include <zlib.h>

namespace hoja {

namespace {

// The workbook library writes a number's cell with 16 significant digits,
// so that 89.9 is stored as "89.90000000000001": the same number to every
// reader, but not the figure the report printed to one who reads the sheet's
// text. The sheets are rewritten with each number in its shortest form, the
// one that reads back as the same number; any other part is copied as it is.
// Anything unexpected in the archive leaves it as the library wrote it.

quint32 lee32(const QByteArray &b, qsizetype i)
{
    // Zip fields are little-endian, low byte first; callers check that i + 3 stays inside the
    // array before calling.
    return quint32(quint8(b[i])) | quint32(quint8(b[i + 1])) << 8 | quint32(quint8(b[i + 2])) << 16
           | quint32(quint8(b[i + 3])) << 24;
}
quint16 lee16(const QByteArray &b, qsizetype i) { return quint16(quint8(b[i]) | quint8(b[i + 1]) << 8); }
// Appends low byte first, so 0x06054b50 becomes the bytes 50 4b 05 06, the order lee32 reads back.
void pon32(QByteArray &b, quint32 v)
{
    for (int k = 0; k < 4; ++k)
        b += char((v >> (8 * k)) & 0xff);
}
void pon16(QByteArray &b, quint16 v)
{
    b += char(v & 0xff);
    b += char(v >> 8);
}

// Undoes a zip entry's deflate data into a buffer of exactly the size the central directory
// states; a damaged stream, or one whose output is not that size, gives nullopt.
std::optional<QByteArray> infla(const QByteArray &comprimido, quint32 largo)
{
    QByteArray salida(qsizetype(largo), Qt::Uninitialized);
    z_stream z = {};
    // Negative window bits select raw deflate, with no zlib header or trailer, which is how zip
    // entries store it.
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
        return std::nullopt;
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(comprimido.constData()));
    z.avail_in = uInt(comprimido.size());
    z.next_out = reinterpret_cast<Bytef *>(salida.data());
    z.avail_out = uInt(salida.size());
    // The whole input and the full output buffer are given at once, so a single Z_FINISH call must
    // reach the stream's end.
    const int r = inflate(&z, Z_FINISH);
    inflateEnd(&z);
    if (r != Z_STREAM_END || z.total_out != largo)
        return std::nullopt;
    return salida;
}

std::optional<QByteArray> desinfla(const QByteArray &datos)
{
    z_stream z = {};
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return std::nullopt;
    // deflateBound sizes the output so that one Z_FINISH call always has room to finish.
    QByteArray salida(qsizetype(deflateBound(&z, uLong(datos.size()))), Qt::Uninitialized);
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(datos.constData()));
    z.avail_in = uInt(datos.size());
    z.next_out = reinterpret_cast<Bytef *>(salida.data());
    z.avail_out = uInt(salida.size());
    const int r = deflate(&z, Z_FINISH);
    const uLong largo = z.total_out;
    deflateEnd(&z);
    if (r != Z_STREAM_END)
        return std::nullopt;
    salida.truncate(qsizetype(largo));
    return salida;
}

// A sheet's number cells (no type attribute) with each value in its shortest form.
QByteArray numerosCortos(const QByteArray &hoja)
{
    // Matches only cells whose tag holds r and an optional s before <v>, so a cell with a t
    // attribute (a string or boolean cell) is skipped.
    static const QRegularExpression numero(QStringLiteral(R"((<c r="[A-Z]+[0-9]+"(?: s="[0-9]+")?><v>)([^<]+)(</v>))"));
    const QString texto = QString::fromUtf8(hoja);
    QString salida;
    qsizetype desde = 0;
    for (auto it = numero.globalMatch(texto); it.hasNext();) {
        const auto m = it.next();
        bool ok = false;
        const double v = m.captured(2).toDouble(&ok);
        const QString corto = QString::number(v, 'f', QLocale::FloatingPointShortest);
        // The cell keeps its text when it does not parse, when the short form has an 'e', or when
        // the short form does not read back as the same double. For example, "89.90000000000001"
        // parses to 89.9, prints as "89.9" and reads back equal, so it is replaced.
        if (!ok || corto.contains(QLatin1Char('e')) || corto.toDouble() != v)
            continue;
        // Everything between matched values is copied unchanged, so the markup around each number
        // stays as the library wrote it.
        salida += QStringView(texto).mid(desde, m.capturedStart(2) - desde);
        salida += corto;
        desde = m.capturedEnd(2);
    }
    salida += QStringView(texto).mid(desde);
    return salida.toUtf8();
}

// Rebuilds the archive entry by entry from its central directory and returns the input bytes
// unchanged at the first thing it cannot follow. Because the end record is looked for exactly 22
// bytes from the end, an archive with a comment is left as it is.
QByteArray conNumerosCortos(const QByteArray &zip)
{
    const qsizetype fin = zip.size() - 22;
    if (fin < 0 || lee32(zip, fin) != 0x06054b50)
        return zip;
    // The end record holds the entry count at offset 10 and the central directory's start at
    // offset 16.
    const int cantidad = lee16(zip, fin + 10);
    qsizetype c = qsizetype(lee32(zip, fin + 16));
    static const QRegularExpression hoja(QStringLiteral("^xl/worksheets/sheet[0-9]+\\.xml$"));
    QByteArray locales, central;
    for (int n = 0; n < cantidad; ++n) {
        if (c < 0 || c + 46 > fin || lee32(zip, c) != 0x02014b50)
            return zip;
        const quint16 metodo = lee16(zip, c + 10), hora = lee16(zip, c + 12), fecha = lee16(zip, c + 14);
        quint32 crc = lee32(zip, c + 16), comprimido = lee32(zip, c + 20);
        const quint32 largo = lee32(zip, c + 24);
        const quint16 largoNombre = lee16(zip, c + 28), extra = lee16(zip, c + 30), comentario = lee16(zip, c + 32);
        const qsizetype local = qsizetype(lee32(zip, c + 42));
        const QByteArray nombre = zip.mid(c + 46, largoNombre);
        // Steps past the 46-byte fixed part plus the name, extra and comment fields to reach the
        // next central entry.
        c += 46 + largoNombre + extra + comentario;
        // A size of 0xffffffff marks a zip64 entry, which this rewrite does not handle.
        if (comprimido == 0xffffffff || largo == 0xffffffff || local < 0 || local + 30 > fin || lee32(zip, local) != 0x04034b50)
            return zip;
        // The local header's name and extra lengths can differ from the central copy's, so the
        // data start is taken from the local header itself.
        const qsizetype inicio = local + 30 + lee16(zip, local + 26) + lee16(zip, local + 28);
        if (inicio + qsizetype(comprimido) > fin)
            return zip;
        QByteArray datos = zip.mid(inicio, qsizetype(comprimido));
        quint16 metodoNuevo = metodo;
        quint32 largoNuevo = largo;
        if (hoja.match(QString::fromUtf8(nombre)).hasMatch()) {
            // Method 8 is deflate and method 0 is stored; a sheet under any other method leaves
            // the whole archive untouched.
            const std::optional<QByteArray> xml = metodo == 8 ? infla(datos, largo) : metodo == 0 ? std::optional(datos) : std::nullopt;
            if (!xml)
                return zip;
            const QByteArray nuevo = numerosCortos(*xml);
            const std::optional<QByteArray> d = desinfla(nuevo);
            if (!d)
                return zip;
            datos = *d;
            // A rewritten sheet is always stored deflated, even when it came in stored, and its
            // CRC is taken over the new uncompressed bytes.
            metodoNuevo = 8;
            crc = quint32(crc32(0L, reinterpret_cast<const Bytef *>(nuevo.constData()), uInt(nuevo.size())));
            comprimido = quint32(datos.size());
            largoNuevo = quint32(nuevo.size());
        }
        // The sizes stand in the local header, so no data descriptor follows.
        const quint32 posicion = quint32(locales.size());
        // Both headers get the same fields in the same order; only the central one starts with a
        // version-made-by field and ends with the comment, disk, attribute and offset fields.
        for (QByteArray *b : {&locales, &central}) {
            const bool esCentral = b == &central;
            pon32(*b, esCentral ? 0x02014b50 : 0x04034b50);
            if (esCentral)
                pon16(*b, 20);
            pon16(*b, 20);
            // The flags are 0, and the extra-field length written below is also 0, so the original
            // extra fields are dropped from both headers.
            pon16(*b, 0);
            pon16(*b, metodoNuevo);
            pon16(*b, hora);
            pon16(*b, fecha);
            pon32(*b, crc);
            pon32(*b, comprimido);
            pon32(*b, largoNuevo);
            pon16(*b, largoNombre);
            pon16(*b, 0);
            if (esCentral) {
                pon16(*b, 0);   // comment, disk, internal attributes
                pon16(*b, 0);
                pon16(*b, 0);
                pon32(*b, 0);   // external attributes
                // The offset is the local header's position in the new archive, taken before that
                // header was appended.
                pon32(*b, posicion);
            }
            *b += nombre;
        }
        locales += datos;
    }
    // The central directory follows the last entry's data, so its offset in the end record is the
    // size of locales, and its comment length is 0.
    QByteArray r = locales + central;
    pon32(r, 0x06054b50);
    pon16(r, 0);
    pon16(r, 0);
    pon16(r, quint16(cantidad));
    pon16(r, quint16(cantidad));
    pon32(r, quint32(central.size()));
    pon32(r, quint32(locales.size()));
    pon16(r, 0);
    return r;
}

}  // namespace

// If the temporary folder cannot be made, m_libro stays null and cierra later reports the folder's
// reason.
LibroHoja::LibroHoja(const QString &ruta) : m_ruta(ruta)
{
    // The library writes its file, and the pieces it gathers first, where it
    // is told: a private folder, so that the target is replaced only by the
    // whole workbook (cierra()) and never left half-written.
    m_carpeta = std::make_unique<os::CarpetaTemporal>();
    if (!m_carpeta->valida())
        return;
    const QByteArray temporal = QFile::encodeName(m_carpeta->archivo(QStringLiteral("libro.xlsx")));
    QByteArray carpeta = QFile::encodeName(m_carpeta->ruta());
    lxw_workbook_options opciones = {};
    opciones.tmpdir = carpeta.data();
    m_libro = workbook_new_opt(temporal.constData(), &opciones);
    m_error = m_libro == nullptr;
}

// After cierra m_libro is null, so freeing here happens only for a workbook that was never closed.
LibroHoja::~LibroHoja()
{
    // Not closed: nothing is written.
    if (m_libro)
        lxw_workbook_free(m_libro);
}

int LibroHoja::agregaHoja(const QString &nombre)
{
    QString valido;
    for (QChar c : nombre)
        valido += QStringLiteral("[]:*?/\\").contains(c) ? QLatin1Char(' ') : c;
    valido = valido.trimmed();
    while (valido.startsWith(QLatin1Char('\'')))
        valido.remove(0, 1);
    if (valido.isEmpty())
        valido = QStringLiteral("Hoja%1").arg(m_hojas.size() + 1);
    valido = valido.left(31);
    QString unico = valido;
    for (int n = 2; m_nombres.contains(unico, Qt::CaseInsensitive); ++n) {
        const QString sufijo = QStringLiteral(" (%1)").arg(n);
        // The base is shortened so that base plus suffix still fits in 31: a 31-character
        // duplicate keeps its first 27 characters and adds " (2)".
        unico = valido.left(31 - sufijo.size()) + sufijo;
    }
    lxw_worksheet *ws = m_libro ? workbook_add_worksheet(m_libro, unico.toUtf8().constData()) : nullptr;
    if (!ws)
        m_error = true;
    // A sheet that failed is still appended as null, so the returned indices keep matching the
    // calls; writes to it then set m_error.
    m_hojas.append(ws);
    m_nombres.append(unico);
    return int(m_hojas.size()) - 1;
}

lxw_worksheet *LibroHoja::hojaDe(int hoja) const
{
    return hoja >= 0 && hoja < m_hojas.size() ? m_hojas.at(hoja) : nullptr;
}

// Gives null for plain cells, otherwise one library format per combination of number format, bold
// and alignment. The combination is cached under a key joined with \x01, so equal cells share a
// format.
lxw_format *LibroHoja::formatoDe(const QString &formatoNumero, bool negrita, Alineacion alineacion)
{
    if (formatoNumero.isEmpty() && !negrita && alineacion == Alineacion::General)
        return nullptr;
    const QString clave = formatoNumero + (negrita ? QStringLiteral("\x01N") : QString())
                          + QStringLiteral("\x01A%1").arg(int(alineacion));
    if (lxw_format *f = m_formatos.value(clave))
        return f;
    lxw_format *f = workbook_add_format(m_libro);
    if (!formatoNumero.isEmpty())
        format_set_num_format(f, formatoNumero.toUtf8().constData());
    if (negrita)
        format_set_bold(f);
    switch (alineacion) {
    case Alineacion::Izquierda: format_set_align(f, LXW_ALIGN_LEFT); break;
    case Alineacion::Centro: format_set_align(f, LXW_ALIGN_CENTER); break;
    case Alineacion::Derecha: format_set_align(f, LXW_ALIGN_RIGHT); break;
    case Alineacion::General: break;
    }
    m_formatos.insert(clave, f);
    return f;
}

void LibroHoja::escribeTexto(int hoja, int fila, int columna, const QString &texto, bool negrita, Alineacion alineacion)
{
    lxw_worksheet *ws = hojaDe(hoja);
    if (!ws) {
        m_error = true;
        return;
    }
    if (worksheet_write_string(ws, lxw_row_t(fila), lxw_col_t(columna), texto.toUtf8().constData(),
                               formatoDe({}, negrita, alineacion))
        != LXW_NO_ERROR)
        m_error = true;
}

void LibroHoja::escribeNumero(int hoja, int fila, int columna, double valor, const QString &formato, bool negrita,
                              Alineacion alineacion)
{
    lxw_worksheet *ws = hojaDe(hoja);
    if (!ws) {
        m_error = true;
        return;
    }
    // The value goes in as a double, which the library writes with 16 significant digits; cierra
    // shortens it afterwards.
    if (worksheet_write_number(ws, lxw_row_t(fila), lxw_col_t(columna), valor, formatoDe(formato, negrita, alineacion))
        != LXW_NO_ERROR)
        m_error = true;
}

void LibroHoja::insertaImagen(int hoja, int fila, int columna, const QByteArray &png, int desplazaX, int desplazaY,
                              double escalaX, double escalaY)
{
    lxw_worksheet *ws = hojaDe(hoja);
    if (!ws || png.isEmpty()) {
        m_error = true;
        return;
    }
    // The bytes handed to the library are the copy kept in m_imagenes, which lives as long as this
    // object.
    m_imagenes.append(png);
    const QByteArray &datos = m_imagenes.last();
    lxw_image_options opciones = {};
    opciones.x_offset = desplazaX;
    opciones.y_offset = desplazaY;
    opciones.x_scale = escalaX;
    opciones.y_scale = escalaY;
    if (worksheet_insert_image_buffer_opt(ws, lxw_row_t(fila), lxw_col_t(columna),
                                          reinterpret_cast<const unsigned char *>(datos.constData()),
                                          size_t(datos.size()), &opciones)
        != LXW_NO_ERROR)
        m_error = true;
}

void LibroHoja::anchoColumna(int hoja, int columna, double ancho)
{
    // A bad sheet index is ignored here and, unlike a failed cell write, does not set m_error.
    if (lxw_worksheet *ws = hojaDe(hoja))
        worksheet_set_column(ws, lxw_col_t(columna), lxw_col_t(columna), ancho, nullptr);
}

// Throws archivo::ErrorEscritura when there is no workbook, when a write failed, or when the
// closed file is missing or cut short; only after those checks is the target written.
void LibroHoja::cierra()
{
    if (!m_libro)
        throw archivo::ErrorEscritura(m_carpeta && !m_carpeta->valida() ? m_carpeta->motivo() : archivo::CausaFalla(m_ruta, 0, 0));
    if (m_error) {
        // A cell the format refused: the workbook would lack it.
        lxw_workbook_free(m_libro);
        m_libro = nullptr;
        throw archivo::ErrorEscritura(QStringLiteral("No se pudo guardar el archivo ") + QDir::toNativeSeparators(m_ruta)
                                      + QStringLiteral(": la planilla tiene un dato que el formato no admite."));
    }
    const QString temporal = m_carpeta->archivo(QStringLiteral("libro.xlsx"));
    // errno is cleared first so that the value captured after closing comes from the close alone.
    errno = 0;
    const lxw_error resultado = workbook_close(m_libro);
    const int numeroError = errno;
    m_libro = nullptr;
    QFile f(temporal);
    QByteArray datos;
    if (resultado == LXW_NO_ERROR && f.open(QIODevice::ReadOnly))
        datos = f.readAll();
    // A workbook is a zip archive, which ends with its central directory's
    // end record (no comment is written): a file cut short lacks it.
    const QByteArray finZip("PK\x05\x06", 4);
    if (resultado != LXW_NO_ERROR || datos.size() < 22 || datos.mid(datos.size() - 22, 4) != finZip) {
        // The temporary folder is removed on failure and on success alike before the method throws
        // or writes.
        m_carpeta.reset();
        throw archivo::ErrorEscritura(archivo::CausaFalla(m_ruta, numeroError, datos.size()));
    }
    m_carpeta.reset();
    archivo::EscribeArchivo(m_ruta, conNumerosCortos(datos));
}

// Qt hands the file to the desktop's opener and answers as soon as that
// started, so on a desktop with no program for the file's type nothing
// opens and nobody hears of it: the desktop's registry is asked first.
bool LibroHoja::hayProgramaPara(const QString &ruta)
{
    // The type comes from the extension alone, so the file need not exist yet.
    const QString tipo = QMimeDatabase().mimeTypeForFile(ruta, QMimeDatabase::MatchExtension).name();
    QProcess consulta;
    consulta.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), tipo});
    if (!consulta.waitForStarted(3000))
        return true;   // no registry to ask: the opener decides
    if (!consulta.waitForFinished(5000)) {
        consulta.kill();
        consulta.waitForFinished(1000);
        return true;
    }
    // Answers false only when the query ran, exited normally with code 0 and printed no default
    // program; any other outcome leaves the decision to the opener.
    return consulta.exitStatus() != QProcess::NormalExit || consulta.exitCode() != 0
           || !consulta.readAllStandardOutput().trimmed().isEmpty();
}


bool LibroHoja::abre(const QString &ruta)
{
    // openUrl is not called at all when the query found no program.
    return hayProgramaPara(ruta) && QDesktopServices::openUrl(QUrl::fromLocalFile(ruta));
}

}  // namespace hoja
