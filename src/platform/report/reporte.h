#pragma once
// Banded reports.
//
// A report is a page set-up and bands; a band is a strip of elements placed
// in millimetres from the band's top-left corner (the overlay band: from the
// paper's corner). The report's logic fills the elements and prints the
// bands row by row; the engine (GeneradorReporte) breaks pages, prints the
// page header, title and column header at the top of each page, the page
// footer and overlay at its end, the summary at the end of the report, keeps
// every band whole on one page, and resolves page numbers and the page count
// once every page is laid out, so "Pág 1/7" is right on page 1 too.
//
//     Reporte rep;
//     rep.titulo = "Listado de Trabajadores";
//     rep.pagina = ConfiguracionPagina::carta(Orientacion::Horizontal);
//     rep.pagina.margenes.izquierdo = margenDelDialogo;
//     Banda &enc = rep.banda(TipoBanda::EncabezadoPagina, 20);
//     enc.etiqueta(0, 0, 120, 6, nombreEmpresa).tamano(12).negrita();
//     enc.pagina(150, 0, 40, 5, "Pág {pagina}/{paginas}").derecha();
//     Banda &det = rep.banda(TipoBanda::Detalle, 4.5);
//     det.campo("rut", 0, 0, 25, 4);
//     det.campo("sueldo", 30, 0, 25, 4).derecha().mascara("#,###,##0");
//     Banda &res = rep.banda(TipoBanda::Resumen, 6);
//     res.campo("total", 30, 0, 25, 4).derecha().mascara("#,###,##0").negrita();
//
//     GeneradorReporte gen(rep);
//     double total = 0;
//     for (const Trabajador &t : trabajadores) {
//         det["rut"] = t.rut;
//         det["sueldo"] = t.sueldo;
//         total += t.sueldo;
//         gen.imprime(det);
//     }
//     res["total"] = total;
//     DocumentoPreparado doc = gen.termina();
//
// Bands of the kinds title, page header, column header, summary, page footer
// and overlay that belong to the report are printed by the engine; every
// other band (detail, child, group header and footer) is printed by the
// logic with imprime(). A band's antesDeImprimir runs just before it prints
// (the page footer's once per page: page totals go there; add a row to the
// page total after imprime() returns, so that a row moved to the next page
// counts there). A group header is kept on the page of the band that
// follows it. A band's `hija` (child) prints right after it, also after the
// page header or title. Numbers print through the report's FormatoNumero
// (its own separators) with the element's mask; dates as "dd/MM/yyyy".
// A number printed so keeps its value on the page (ElementoPagina::valor),
// as does a text the logic formatted and marked with cifra(): a workbook
// written from the pages holds numbers only where a report said so. An
// amount the logic prints as a text it formatted itself must say cifra().
// The texts of a column header band head the workbook's columns; a column
// heading printed by another band (a form's heads in a detail band) says
// cabecera().
//
// The result renders through pintor.h (screen, printer, PDF, PNG) and
// exportaciones.h (HTML pages, RTF, workbook); ui/print_preview.h shows it.
//
// Sizes: millimetres; px() converts the 1/96-inch pixels of the pre-printed
// layouts. Renderers map both to the resolution of the device.

#include "platform/report/documento_preparado.h"
#include "platform/report/formato_numero.h"

#include <QDate>
#include <deque>
#include <functional>
#include <optional>

namespace reporte {

// Millimetres from pixels of 1/96 inch.
constexpr double px(double pixeles) { return pixeles * 25.4 / 96.0; }

enum class Papel { Carta, Legal, A4, Medida };
enum class Orientacion { Vertical, Horizontal };

struct Margenes {
    double izquierdo = 10, superior = 10, derecho = 10, inferior = 10;
};

struct ConfiguracionPagina {
    Papel papel = Papel::Carta;
    QSizeF medida;  // mm, upright, for Papel::Medida
    Orientacion orientacion = Orientacion::Vertical;
    Margenes margenes;

    QSizeF tamanoPapel() const;  // upright
    QSizeF tamano() const;       // as the page lies
    QRectF areaImpresion() const;

    static ConfiguracionPagina carta(Orientacion o = Orientacion::Vertical);
    static ConfiguracionPagina legal(Orientacion o = Orientacion::Vertical);
    static ConfiguracionPagina a4(Orientacion o = Orientacion::Vertical);
    static ConfiguracionPagina conMedida(double anchoMm, double altoMm, Orientacion o = Orientacion::Vertical);
    // Pre-printed paper: no margins, positions from the paper's edge.
    ConfiguracionPagina &sinMargenes();
};

enum class TipoBanda {
    Titulo,              // page 1 only, after the page header
    EncabezadoPagina,    // top of every page, page 1 too
    EncabezadoColumnas,  // every page, or once (soloUnaVez)
    EncabezadoGrupo,
    Detalle,
    Hija,
    PieGrupo,
    Resumen,             // once, after the last band
    PiePagina,           // bottom of every page, the last one too
    Superposicion,       // drawn on every page after the footer, paper coordinates
};

class Elemento {
public:
    enum class Tipo { Texto, PorCaracter, Linea, Rectangulo, Casilla, Imagen, Pagina, Fecha };

    Tipo tipo = Tipo::Texto;
    QString nombre;
    QRectF caja;  // mm from the band's corner; a line runs from topLeft to bottomRight
    bool visible = true;

    // Texts
    QString texto;                // the text, or the pattern of a page field
    std::optional<double> valor;  // a number, printed through `mascaraNumero`
    QString mascaraNumero;
    Fuente fuente;
    Alineacion alineacion = Alineacion::Izquierda;
    bool ajuste = false;     // word wrap in the box
    bool autoCrece = false;  // wrapped: the box grows down; otherwise: it widens
    double puntosMinimos = 0;  // wrapped and whole (entero()): the smallest size it shrinks to
    QColor colorTexto = Qt::black;
    int cantidadCasillas = 0;  // one character per box: at most this many (0: all)
    double anchoCasilla = 0;
    int desfasePagina = 0;     // page fields: added to the page number
    QString formatoFecha = QStringLiteral("dd/MM/yyyy");

    // Lines, rectangles, tick boxes, pictures
    double grosorLinea = 0.2;
    EstiloLinea estilo = EstiloLinea::Solida;
    QColor colorLinea = Qt::black;
    QColor colorRelleno;  // invalid: no fill
    bool marcada = false;
    bool marco = false;  // texts: a frame around the box (around every box, one character each)
    QImage imagen;

    // A text the logic formatted itself that prints a number: the number
    // and the mask of the form it printed in, so that a workbook holds it as
    // a number shown the same way (cifra()). Cleared by every assignment.
    std::optional<double> valorCifra;
    QString mascaraCifra;
    // A quantity the workbook holds in another form than the text prints it
    // (cifraHoja()): the spreadsheet's own number format, and the number is
    // taken as given. Empty for cifra().
    QString formatoHojaCifra;
    // What the text is in the workbook's columns when not what its band
    // says (cabecera()): a column heading printed in a row's band.
    std::optional<ElementoPagina::Rol> rol;

    // What the logic fills per row.
    Elemento &operator=(const QString &t) { texto = t; valor.reset(); valorCifra.reset(); return *this; }
    Elemento &operator=(const char *t) { return *this = QString::fromUtf8(t); }
    Elemento &operator=(double v) { valor = v; valorCifra.reset(); return *this; }
    Elemento &operator=(int v) { return *this = double(v); }
    Elemento &operator=(long long v) { return *this = double(v); }
    // A date prints in the element's date format ("dd/MM/yyyy"); a null date blank.
    Elemento &operator=(const QDate &d) { return *this = d.toString(formatoFecha); }
    Elemento &marca(bool si) { marcada = si; return *this; }
    // The text set is the number `v` printed through `mascara` (a mask of
    // formato_numero.h: ",0" for "1.234.567" or "1,234,567", ",0.00" for
    // "37.850,25"): the text prints as it is, the workbook gets the number.
    Elemento &cifra(double v, const QString &m) { valorCifra = v; mascaraCifra = m; formatoHojaCifra.clear(); return *this; }
    // The text set prints a quantity that a spreadsheet adds up right only in
    // another form: hours and minutes written "1.30" are held as the time
    // 1:30 (a fraction of a day, formatoHoja "[h]:mm"), so that a sum of the
    // column is hours and minutes too, not 0.20 + 0.55 = 0.75.
    Elemento &cifraHoja(double v, const QString &formatoHoja)
    {
        valorCifra = v;
        mascaraCifra.clear();
        formatoHojaCifra = formatoHoja;
        return *this;
    }

    // Set-up, chained.
    Elemento &nombra(const QString &n) { nombre = n; return *this; }
    Elemento &familia(const QString &f) { fuente.familia = f; return *this; }
    Elemento &tamano(double puntos) { fuente.puntos = puntos; return *this; }
    Elemento &negrita(bool si = true) { fuente.negrita = si; return *this; }
    Elemento &cursiva(bool si = true) { fuente.cursiva = si; return *this; }
    Elemento &subrayada(bool si = true) { fuente.subrayada = si; return *this; }
    Elemento &izquierda() { alineacion = Alineacion::Izquierda; return *this; }
    Elemento &derecha() { alineacion = Alineacion::Derecha; return *this; }
    Elemento &centrado() { alineacion = Alineacion::Centro; return *this; }
    Elemento &ajusta(bool si = true) { ajuste = si; return *this; }
    Elemento &crece(bool si = true) { autoCrece = si; return *this; }
    // A wrapped text printed whole, never running out of its box: when a
    // word is wider than the box the text prints smaller, by quarter points
    // down to `minimo`, and a word wider still is broken where it reaches
    // the box's edge. With crece() the box grows down to hold its lines (a
    // name taking two lines in its row).
    Elemento &entero(double minimo) { ajuste = true; puntosMinimos = minimo; return *this; }
    Elemento &mascara(const QString &m) { mascaraNumero = m; return *this; }
    Elemento &color(const QColor &c) { colorTexto = c; colorLinea = c; return *this; }
    Elemento &relleno(const QColor &c) { colorRelleno = c; return *this; }
    Elemento &grosor(double mm) { grosorLinea = mm; return *this; }
    Elemento &punteada(bool si = true) { estilo = si ? EstiloLinea::Punteada : EstiloLinea::Solida; return *this; }
    Elemento &desfase(int paginas) { desfasePagina = paginas; return *this; }
    Elemento &muestra(bool si) { visible = si; return *this; }
    Elemento &conMarco(bool si = true) { marco = si; return *this; }
    // A column's heading, whatever band prints it: the workbook places it
    // over the amounts under it.
    Elemento &cabecera() { rol = ElementoPagina::Rol::Cabecera; return *this; }
};

class Banda {
public:
    explicit Banda(TipoBanda tipo = TipoBanda::Detalle, double alto = 5) : tipo(tipo), alto(alto) {}

    TipoBanda tipo;
    double alto;                   // mm; may change between prints
    bool visible = true;
    bool saltoPaginaAntes = false; // starts a new page (unless the page has no rows yet)
    bool soloUnaVez = false;       // column header: on the first page only
    Banda *hija = nullptr;         // printed right after this band, wherever it prints
    std::function<void(Banda &)> antesDeImprimir;

    // A fixed text.
    Elemento &etiqueta(double x, double y, double ancho, double alto, const QString &texto);
    // A text the logic fills per row, by name.
    Elemento &campo(const QString &nombre, double x, double y, double ancho, double alto);
    // One character per box of `anchoCasilla`; a longer text is cut at the last box.
    Elemento &porCaracter(const QString &nombre, double x, double y, double anchoCasilla, double alto, int casillas);
    Elemento &linea(double x1, double y1, double x2, double y2);
    Elemento &rectangulo(double x, double y, double ancho, double alto);
    Elemento &casilla(const QString &nombre, double x, double y, double ancho, double alto);
    Elemento &imagen(double x, double y, double ancho, double alto, const QImage &imagen);
    // Page number and count: "{pagina}" and "{paginas}" in the pattern.
    Elemento &pagina(double x, double y, double ancho, double alto, const QString &patron = QStringLiteral("{pagina}"));
    // The report's date.
    Elemento &fecha(double x, double y, double ancho, double alto, const QString &formato = QStringLiteral("dd/MM/yyyy"));

    // The element of that name (a warning and a spare element when missing).
    Elemento &operator[](const QString &nombre);
    const std::deque<Elemento> &elementos() const { return m_elementos; }
    std::deque<Elemento> &elementos() { return m_elementos; }

private:
    Elemento &agrega(Elemento::Tipo tipo, const QString &nombre, const QRectF &caja);
    std::deque<Elemento> m_elementos;
    Elemento m_sobrante;
};

class Reporte {
public:
    QString titulo;
    ConfiguracionPagina pagina;
    FormatoNumero formato;
    QDate fecha = QDate::currentDate();

    // A band kept by the report; references stay valid for its life.
    Banda &banda(TipoBanda tipo, double alto);
    // The first band of that kind, or null.
    Banda *bandaDe(TipoBanda tipo);

private:
    std::deque<Banda> m_bandas;
};

class GeneradorReporte {
public:
    explicit GeneradorReporte(Reporte &reporte);

    // Prints a band below the previous one, on a new page when it does not fit.
    void imprime(Banda &banda);
    // The next band starts a new page.
    void saltaPagina() { m_saltoPedido = true; }
    // Current page number (1-based; 0 before anything is printed).
    int pagina() const { return int(m_documento.paginas.size()); }
    // Millimetres left for bands on the current page.
    double espacioRestante() const { return m_limiteCuerpo - m_y; }

    // Summary, last footer, page fields; the generator is spent afterwards.
    DocumentoPreparado termina();

private:
    struct BandaResuelta {
        QList<ElementoPagina> elementos;  // relative to the band's corner
        double alto = 0;
        bool saltoAntes = false;
    };

    BandaResuelta resuelve(Banda &banda);
    // Moves the band's elements onto the current page.
    void coloca(BandaResuelta &banda, QPointF origen);
    void imprimeCuerpo(BandaResuelta banda);
    void imprimeAutomatica(TipoBanda tipo);
    void abrePagina();
    void cierraPagina();
    void aseguraPagina();

    Reporte &m_reporte;
    DocumentoPreparado m_documento;
    QList<BandaResuelta> m_pendientes;
    bool m_paginaAbierta = false;
    bool m_cuerpoIniciado = false;
    bool m_saltoPedido = false;
    bool m_columnasImpresas = false;
    double m_y = 0;
    double m_limiteCuerpo = 0;
};

}  // namespace reporte
