#pragma once
// A spreadsheet workbook written as .xlsx (libxlsxwriter): sheets, text and
// number cells, number formats and column widths. Nothing reaches the file
// until cierra(), which writes it whole or not at all.
//
//     hoja::LibroHoja libro(ruta);
//     const int h = libro.agregaHoja("Trabajadores");
//     libro.escribeTexto(h, 0, 0, "RUT", true, hoja::Alineacion::Centro);
//     libro.escribeNumero(h, 1, 1, 350000, "#,##0");
//     libro.anchoColumna(h, 0, 14);
//     libro.cierra();   // archivo::ErrorEscritura when it could not be written

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <memory>

namespace os {
class CarpetaTemporal;
}
struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace hoja {

// Where a cell's value stands across it; `General` is the spreadsheet's own
// choice (text to the left, numbers to the right).
enum class Alineacion { General, Izquierda, Centro, Derecha };

class LibroHoja {
public:
    explicit LibroHoja(const QString &ruta);
    ~LibroHoja();
    LibroHoja(const LibroHoja &) = delete;
    LibroHoja &operator=(const LibroHoja &) = delete;

    // Adds a sheet and returns its index. The name is made valid for the
    // format (at most 31 characters, none of []:*?/\, unique).
    int agregaHoja(const QString &nombre);
    QString nombreHoja(int hoja) const { return m_nombres.value(hoja); }

    void escribeTexto(int hoja, int fila, int columna, const QString &texto, bool negrita = false,
                      Alineacion alineacion = Alineacion::General);
    // `formato` is the spreadsheet's number format ("#,##0", "0.00%"); empty
    // for general.
    void escribeNumero(int hoja, int fila, int columna, double valor, const QString &formato = {}, bool negrita = false,
                       Alineacion alineacion = Alineacion::General);
    // A picture (PNG bytes) placed at a cell, moved by offsets in pixels and
    // drawn at its own size times the scales.
    void insertaImagen(int hoja, int fila, int columna, const QByteArray &png, int desplazaX = 0, int desplazaY = 0,
                       double escalaX = 1, double escalaY = 1);
    // Width in characters, as the spreadsheet measures columns.
    void anchoColumna(int hoja, int columna, double ancho);

    // Writes the file whole (platform/os/escritura_archivo.h); a file that
    // could not be written, or a cell the format refused, raises
    // archivo::ErrorEscritura and leaves what the file held before.
    void cierra();

    // Opens a written file with the desktop's spreadsheet application; false
    // when the desktop has none for the file's type or would not start it.
    static bool abre(const QString &ruta);
    // Whether the desktop names a program for the file's type (true when it
    // cannot be asked).
    static bool hayProgramaPara(const QString &ruta);

private:
    lxw_worksheet *hojaDe(int hoja) const;
    lxw_format *formatoDe(const QString &formatoNumero, bool negrita, Alineacion alineacion);

    QString m_ruta;
    std::unique_ptr<os::CarpetaTemporal> m_carpeta;   // where the library writes
    lxw_workbook *m_libro = nullptr;
    QList<lxw_worksheet *> m_hojas;
    QList<QString> m_nombres;
    QHash<QString, lxw_format *> m_formatos;
    QList<QByteArray> m_imagenes;   // kept until the file is written
    bool m_error = false;
};

}  // namespace hoja
