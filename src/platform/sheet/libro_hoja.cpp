#include "platform/sheet/libro_hoja.h"

#include "platform/os/carpeta_temporal.h"
#include "platform/os/escritura_archivo.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QMimeDatabase>
#include <QProcess>
#include <QUrl>
#include <cerrno>
#include <xlsxwriter.h>

namespace hoja {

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
        unico = valido.left(31 - sufijo.size()) + sufijo;
    }
    lxw_worksheet *ws = m_libro ? workbook_add_worksheet(m_libro, unico.toUtf8().constData()) : nullptr;
    if (!ws)
        m_error = true;
    m_hojas.append(ws);
    m_nombres.append(unico);
    return int(m_hojas.size()) - 1;
}

lxw_worksheet *LibroHoja::hojaDe(int hoja) const
{
    return hoja >= 0 && hoja < m_hojas.size() ? m_hojas.at(hoja) : nullptr;
}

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
    if (lxw_worksheet *ws = hojaDe(hoja))
        worksheet_set_column(ws, lxw_col_t(columna), lxw_col_t(columna), ancho, nullptr);
}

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
        m_carpeta.reset();
        throw archivo::ErrorEscritura(archivo::CausaFalla(m_ruta, numeroError, datos.size()));
    }
    m_carpeta.reset();
    archivo::EscribeArchivo(m_ruta, datos);
}

// Qt hands the file to the desktop's opener and answers as soon as that
// started, so on a desktop with no program for the file's type nothing
// opens and nobody hears of it: the desktop's registry is asked first.
bool LibroHoja::hayProgramaPara(const QString &ruta)
{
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
    return consulta.exitStatus() != QProcess::NormalExit || consulta.exitCode() != 0
           || !consulta.readAllStandardOutput().trimmed().isEmpty();
}


bool LibroHoja::abre(const QString &ruta)
{
    return hayProgramaPara(ruta) && QDesktopServices::openUrl(QUrl::fromLocalFile(ruta));
}

}  // namespace hoja
