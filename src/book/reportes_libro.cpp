#include "book/reportes_libro.h"

#include "core/textos.h"
#include "platform/report/fuentes.h"

#include <QFontMetricsF>
#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <cmath>

namespace libro {

using reporte::Banda;
using reporte::DocumentoPreparado;
using reporte::GeneradorReporte;
using reporte::Reporte;
using reporte::TipoBanda;

namespace {

const QString kMascara = QStringLiteral(",0");

// The 19 amounts in the book's column order (3, 5 .. 22).
constexpr std::array<double MontosLibro::*, 19> kMontos = {
    &MontosLibro::SueldoBase,      &MontosLibro::Sueldo,        &MontosLibro::Inasistencias,
    &MontosLibro::Gratificacion,   &MontosLibro::Imponibles,    &MontosLibro::HorasExtras,
    &MontosLibro::TotalImponible,  &MontosLibro::AsignacionFamiliar, &MontosLibro::NoImponibles,
    &MontosLibro::TotalHaberes,    &MontosLibro::CotizacionAfp, &MontosLibro::Voluntaria,
    &MontosLibro::Salud,           &MontosLibro::Impuesto,      &MontosLibro::OtrosDescuentos,
    &MontosLibro::Anticipos,       &MontosLibro::SeguroDesempleo, &MontosLibro::TotalDescuentos,
    &MontosLibro::Liquido};

// Index into kMontos of a printed column number (3, 5..22).
constexpr int indice(int columna) { return columna == 3 ? 0 : columna - 4; }

QString campoMonto(int columna) { return QStringLiteral("c%1").arg(columna); }

struct Caja {
    double x, w;
};
struct Columna {
    int numero;  // 3, 5..22; 4 the days, 23 the code
    double x, w;
};
struct Titulo {
    const char *texto;
    double x, y, w, h;
    bool izquierda = false;
    bool negrita = false;
};

// The smallest size a text shrinks to: smaller would not be read.
constexpr double kPuntosMinimos = 4.0;

// Whether a text in that font fits its box: on one line, or wrapped with
// every word whole and every line inside the box.
bool cabe(const QString &texto, const reporte::Fuente &f, const QSizeF &caja, bool ajuste)
{
    constexpr double holgura = 0.01;
    if (!ajuste)
        return reporte::mideTexto(texto.simplified(), f).width() <= caja.width() + holgura;
    // A wrapped text that fits on one line fits; one that does not can fit
    // only when two lines do, which a row's box holds only in small print:
    // one measure tells most texts.
    const QSizeF linea = reporte::mideTexto(texto.simplified(), f);
    if (linea.width() <= caja.width() + holgura)
        return linea.height() <= caja.height() + holgura;
    if (2 * linea.height() > caja.height() + holgura)
        return false;
    static const QRegularExpression blancos(QStringLiteral("\\s+"));
    for (const QString &palabra : texto.split(blancos, Qt::SkipEmptyParts))
        if (reporte::mideTexto(palabra, f).width() > caja.width() + holgura)
            return false;
    return reporte::mideTexto(texto, f, caja.width()).height() <= caja.height() + holgura;
}

// A text that does not fit its box prints in a smaller font, never cut:
// each band's texts keep the size they were laid out in and shrink, in
// quarter points, only as far as the text they print needs.
class TextosEnteros {
public:
    explicit TextosEnteros(Banda &banda)
    {
        for (reporte::Elemento &e : banda.elementos())
            if (e.tipo == reporte::Elemento::Tipo::Texto)
                m_textos.push_back(Texto(e));
    }
    void ajusta(const reporte::FormatoNumero &formato)
    {
        for (Texto &t : m_textos) {
            reporte::Elemento *e = t.elemento;
            e->fuente.puntos = t.puntos;
            if (e->valor && cifraHolgada(t, *e->valor))
                continue;
            const QString texto =
                e->valor ? formato.formatea(*e->valor, e->mascaraNumero.isEmpty() ? QStringLiteral("0.##########") : e->mascaraNumero)
                         : e->texto;
            if (texto.trimmed().isEmpty() || holgado(t, texto))
                continue;
            while (e->fuente.puntos - 0.25 >= kPuntosMinimos && !cabe(texto, e->fuente, e->caja.size(), e->ajuste))
                e->fuente.puntos -= 0.25;
        }
    }

private:
    struct Texto {
        explicit Texto(reporte::Elemento &e)
            : elemento(&e), puntos(e.fuente.puntos), metricas(reporte::fuenteQt(e.fuente))
        {
            for (const QChar c : QStringLiteral("0123456789.,-"))
                anchoCifra = std::max(anchoCifra, metricas.horizontalAdvance(c));
        }
        reporte::Elemento *elemento;
        double puntos;
        QFontMetricsF metricas;   // of its own size
        double anchoCifra = 0;    // the widest of a number's characters
    };
    // A whole number is well inside its box when even the widest printing its
    // digits, group marks, sign and mask could take is: told without printing
    // it, as most of a book's figures are.
    static bool cifraHolgada(const Texto &t, double v)
    {
        const QString &mascara = t.elemento->mascaraNumero;
        if (v != std::floor(v) || std::abs(v) >= 1e15 || mascara.contains(QLatin1Char(';')))
            return false;
        double anchoCaracter = t.anchoCifra;
        int digitos = 1;
        for (double resto = std::abs(v); resto >= 10; resto = std::floor(resto / 10))
            ++digitos;
        int caracteres = digitos + (v < 0 ? 1 : 0);
        if (mascara.contains(QLatin1Char(',')))
            caracteres += (digitos - 1) / 3;
        const qsizetype punto = mascara.indexOf(QLatin1Char('.'));
        const int ceros = punto < 0 ? 0 : int(mascara.mid(punto + 1).count(QLatin1Char('0')));
        caracteres += ceros > 0 ? ceros + 1 : 0;
        for (const QChar c : mascara)
            if (!QStringLiteral("0#,.").contains(c)) {
                ++caracteres;
                anchoCaracter = std::max(anchoCaracter, t.metricas.horizontalAdvance(c));
            }
        return caracteres * anchoCaracter / reporte::UnidadesPorMm <= t.elemento->caja.width() * 0.9;
    }
    // Most texts are well inside their box: one line's advance, far enough
    // from the box's edges, tells so without laying the text out; only those
    // near an edge are measured as they print.
    static bool holgado(const Texto &t, const QString &texto)
    {
        constexpr double margen = 0.9;
        const QSizeF caja = t.elemento->caja.size();
        const double ancho = t.metricas.horizontalAdvance(texto.simplified()) / reporte::UnidadesPorMm;
        if (ancho > caja.width() * margen)
            return false;
        // A wrapped text must also keep its one line inside the box's height.
        return !t.elemento->ajuste || t.metricas.height() / reporte::UnidadesPorMm <= caja.height() * margen;
    }
    std::vector<Texto> m_textos;
};

// How far right each layout prints, from its left margin: the widest of its
// columns, captions and header texts. The frame's rules span at least that.
constexpr double kAnchoOficio = 326.0;
constexpr double kAnchoCarta = 195.9;
// The two-sheet book's last columns (Total Haberes; Alcance Liquido and the
// code) are drawn a millimetre or two narrower than first laid out, so that
// at the usual 10 mm left margin they still end 5 mm from the paper's edge.
constexpr double kAnchoDosHojas = 264.4;
constexpr double kPapelOficio = 355.6;   // legal, landscape
constexpr double kPapelCarta = 215.9;    // letter, portrait
constexpr double kPapelDosHojas = 279.4; // letter, landscape
// Each layout's own right margin: the strip at the paper's edge a printer
// cannot print on, which no left margin may push the columns into.
constexpr double kDerechoOficio = 3;
constexpr double kDerechoCarta = 10;
constexpr double kDerechoDosHojas = 5;

// The margin a layout prints at: the clerk's, up to the widest the paper
// holds (the screen refuses a wider one before it gets here).
double margenQueCabe(const OpcionesImpresion &o, TamanoFolio t)
{
    return std::clamp(o.margenIzquierdo, 0.0, MargenMaximoLibro(t));
}

QString diasTexto(double dias) { return QString::number(dias, 'g', 10); }

void titulos(Banda &b, std::initializer_list<Titulo> lista, double puntos)
{
    for (const Titulo &t : lista) {
        // A one-word caption led by blanks belongs on the second line, under
        // the two-line captions beside it: the blanks are what wrapped it
        // there, and a wrap never starts a line with the word cut.
        QString texto = QString::fromUtf8(t.texto);
        if (texto.startsWith(QLatin1Char(' ')))
            texto = QLatin1Char('\n') + texto.trimmed();
        reporte::Elemento &e = b.etiqueta(t.x, t.y, t.w, t.h, texto).tamano(puntos).ajusta();
        if (t.izquierda)
            e.izquierda();
        else
            e.centrado();
        if (t.negrita)
            e.negrita();
    }
}

// Detail fields of the listed columns, right-aligned.
void camposFila(Banda &b, std::initializer_list<Columna> columnas, double y, double alto, double puntos)
{
    for (const Columna &c : columnas) {
        const QString nombre = c.numero == 4 ? QStringLiteral("dias") : c.numero == 23 ? QStringLiteral("cod") : campoMonto(c.numero);
        reporte::Elemento &e = b.campo(nombre, c.x, y, c.w, alto).tamano(puntos).derecha();
        if (c.numero != 4 && c.numero != 23)
            e.mascara(kMascara);
    }
}

void llenaFila(Banda &b, const FilaLibro &f, std::initializer_list<int> columnas)
{
    for (int n : columnas) {
        if (n == 4)
            (b[QStringLiteral("dias")] = diasTexto(f.DiasTrabajados)).cifra(f.DiasTrabajados, QStringLiteral("0.##########"));
        else if (n == 23)
            b[QStringLiteral("cod")] = f.Codigo;
        else
            b[campoMonto(n)] = f.Montos.*kMontos[size_t(indice(n))];
    }
}

void llenaTotales(Banda &b, const MontosLibro &t, std::initializer_list<int> columnas)
{
    for (int n : columnas)
        b[campoMonto(n)] = t.*kMontos[size_t(indice(n))];
}

// The company block of a page header: five captions and their values.
void bloqueEmpresa(Banda &b, const OpcionesImpresion &o, const QStringList &rotulos, double xRotulo, double anchoRotulo,
                   double xValor, double anchoValor, const std::array<double, 5> &tops, double alto, double puntosRotulo,
                   double puntosValor, double anchoCiudad = 0)
{
    if (!o.conEncabezado)
        return;
    const DatosEmpresaActiva &e = o.empresa;
    const QStringList valores{e.NombreEmpresa, RutConGuion(e.RutEmpresa), e.Actividad, e.Direccion, e.Ciudad};
    for (int i = 0; i < 5; ++i) {
        b.etiqueta(xRotulo, tops[size_t(i)], anchoRotulo, alto, rotulos[i]).tamano(puntosRotulo);
        b.etiqueta(xValor, tops[size_t(i)], i == 4 && anchoCiudad > 0 ? anchoCiudad : anchoValor, alto,
                   valores[i].trimmed())
            .tamano(puntosValor);
    }
}

void seccion(Banda &b, const Libro &l, const QString &rotulo, double xRotulo, double xNombre, double y, double puntos)
{
    if (l.NombreSeccion.isEmpty())
        return;
    b.etiqueta(xRotulo, y, xNombre - xRotulo, 4.5, rotulo).tamano(puntos);
    b.etiqueta(xNombre, y, 40, 4.5, l.NombreSeccion).tamano(puntos);
}

void nombres(Banda &b, const FilaLibro &f)
{
    b[QStringLiteral("apepat")] = f.ApePat;
    b[QStringLiteral("apemat")] = f.ApeMat;
    b[QStringLiteral("nombre")] = f.Nombre;
    b[QStringLiteral("rut")] = f.Rut;
}

} // namespace

double MargenMaximoLibro(TamanoFolio tamano)
{
    // Whole millimetres, as the margin box takes them.
    // The measures are tenths of a millimetre: a difference such as 10.0
    // must not become 9.999 before it is cut to whole millimetres.
    const auto entero = [](double mm) { return std::floor(mm + 1e-6); };
    switch (tamano) {
    case TamanoFolio::Oficio: return entero(kPapelOficio - kDerechoOficio - kAnchoOficio);
    case TamanoFolio::Carta: return entero(kPapelCarta - kDerechoCarta - kAnchoCarta);
    case TamanoFolio::DosHojas: return entero(kPapelDosHojas - kDerechoDosHojas - kAnchoDosHojas);
    }
    return 0;
}

QString RechazoMargenLibro(TamanoFolio tamano, double margen)
{
    const double maximo = MargenMaximoLibro(tamano);
    if (margen <= maximo)
        return {};
    return QStringLiteral("El margen izquierdo de %1 mm no cabe en el papel de este libro: sus columnas quedarían "
                          "fuera del área que la impresora imprime. Use un margen de %2 mm o menos.")
        .arg(margen)
        .arg(maximo);
}

DocumentoPreparado ReporteLibroOficio(const Libro &libro, const OpcionesImpresion &o)
{
    Reporte rep;
    rep.titulo = QStringLiteral("Libro de Remuneraciones");
    if (libro.Filas.empty()) {
        DocumentoPreparado vacio;
        vacio.titulo = rep.titulo;
        return vacio;
    }
    rep.formato = reporte::FormatoChileno();
    rep.pagina = reporte::ConfiguracionPagina::legal(reporte::Orientacion::Horizontal);
    const double margen = margenQueCabe(o, TamanoFolio::Oficio);
    rep.pagina.margenes = {margen, 5, kDerechoOficio, 10};
    // The rules reach 352 mm of the paper, and always span the columns.
    const double ancho = std::max(352 - margen, kAnchoOficio);

    Banda &enc = rep.banda(TipoBanda::EncabezadoPagina, 33.6);
    bloqueEmpresa(enc, o, {QStringLiteral("Razón Social.:"), QStringLiteral("R.U.T.:"), QStringLiteral("Giro.:"),
                           QStringLiteral("Dirección.:"), QStringLiteral("Ciudad:")},
                  2.4, 24, 26.7, 100.5, {2, 7.5, 13, 18.5, 24}, 4.8, 10, 10, 49.7);
    enc.etiqueta(131.0, 2, 73.8, 6, QStringLiteral("LIBRO DE REMUNERACIONES")).tamano(12).centrado();
    // The month line is centred at 160.1 mm, under the title but left of its centre.
    enc.etiqueta(160.1 - 73.8 / 2, 9, 73.8, 5, LineaMes(libro.Fecha, libro.Periodo)).tamano(10).centrado();
    if (o.conEncabezado)
        enc.pagina(275.7, 2, 40, 5, QStringLiteral("Página: {pagina}")).tamano(10);
    seccion(enc, libro, QStringLiteral("SECCION:"), 256.4, 273.6, 18.5, 10);
    enc.linea(0, 33.4, ancho, 33.4);

    Banda &col = rep.banda(TipoBanda::EncabezadoColumnas, 12.4);
    titulos(col,
            {{"Nombre Trabajador", 2.1, 1, 21.2, 10, true}, {"R.U.T.", 57.2, 1, 7.7, 10, true},
             {"Sueldo Base ", 71.7, 1, 8.7, 10}, {"Dias Trab.", 82.0, 1, 6.6, 10},
             {"Sueldo", 91.0, 1, 7.7, 10}, {"Inasist. y Atraso", 101.9, 1, 10.9, 10},
             {"          Gratific.", 115.1, 1, 9.3, 10}, {"            Imponibles", 126.2, 1, 12.2, 10},
             {"Horas Extras", 141.6, 1, 8.7, 10}, {"Total Imponibles", 153.2, 1, 12.4, 10},
             {"Asigna. Familiar", 167.2, 1, 9.8, 10}, {"Haberes No Imp.", 178.6, 1, 9.8, 10},
             {"Total Haberes", 191.8, 1, 10.9, 10}, {"Cotización A.F.P.", 204.0, 1, 11.9, 10},
             {"Voluntaria, Ahorro y/o APV", 216.4, 0.5, 11.9, 11}, {"Cotización Salud", 228.9, 1, 11.9, 10},
             {"Imp. a la Renta", 242.1, 1, 10.9, 10}, {"Otros Dctos.", 255.6, 1, 8.2, 10},
             {"            Anticipos", 268.0, 1, 10.3, 10}, {"Seguro Desempleo", 280.2, 1, 13.0, 10},
             {"Total Dctos.", 296.1, 1, 8.7, 10}, {"Alcance Liquido", 309.0, 1, 10.1, 10},
             {"Cód.", 320.4, 1, 5.6, 10}},
            7);
    col.linea(0, 12.2, ancho, 12.2);

    Banda &det = rep.banda(TipoBanda::Detalle, 4.2);
    det.campo(QStringLiteral("apepat"), 0.8, 0.2, 18.5, 3.8).tamano(7).entero(kPuntosMinimos).crece();
    det.campo(QStringLiteral("apemat"), 19.6, 0.2, 18.0, 3.8).tamano(7).entero(kPuntosMinimos).crece();
    det.campo(QStringLiteral("nombre"), 37.8, 0.2, 14.8, 3.8).tamano(7).entero(kPuntosMinimos).crece();
    det.campo(QStringLiteral("rut"), 52.9, 0.2, 15.4, 3.8).tamano(7).derecha();
    camposFila(det,
               {{3, 69.1, 13.8}, {4, 83.1, 4.0}, {5, 88.1, 12.4}, {6, 103.2, 9.0}, {7, 114.8, 9.8},
                {8, 125.9, 13.2}, {9, 140.2, 11.1}, {10, 152.7, 13.8}, {11, 168.8, 7.7}, {12, 179.4, 9.0},
                {13, 190.8, 12.4}, {14, 206.1, 9.0}, {15, 218.3, 9.0}, {16, 230.5, 9.0}, {17, 241.8, 11.1},
                {18, 254.0, 11.1}, {19, 267.8, 11.1}, {20, 281.3, 11.1}, {21, 294.8, 11.1}, {22, 308.0, 12.4},
                {23, 321.5, 2.9}},
               0.2, 3.8, 7);

    Banda &res = rep.banda(TipoBanda::Resumen, 6.9);
    res.linea(0, 0.2, ancho, 0.2);
    res.etiqueta(38.1, 1.5, 25, 4.5, QStringLiteral("Total General")).tamano(8);
    camposFila(res,
               {{3, 69.1, 13.8}, {5, 86.8, 13.8}, {6, 101.1, 11.1}, {7, 113.5, 11.1}, {8, 125.7, 13.8},
                {9, 140.2, 11.1}, {10, 152.7, 13.8}, {11, 167.5, 9.0}, {12, 177.3, 11.1}, {13, 189.4, 13.8},
                {14, 204.0, 11.1}, {15, 216.2, 11.1}, {16, 228.3, 11.1}, {17, 240.5, 12.4}, {18, 254.0, 11.1},
                {19, 266.4, 12.4}, {20, 279.9, 12.4}, {21, 293.4, 12.4}, {22, 306.7, 13.8}},
               1.5, 3.8, 7);
    llenaTotales(res, libro.Totales, {3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22});

    for (Banda *b : {&enc, &col, &res})
        TextosEnteros(*b).ajusta(rep.formato);
    TextosEnteros fila(det);
    GeneradorReporte gen(rep);
    for (const FilaLibro &f : libro.Filas) {
        nombres(det, f);
        llenaFila(det, f, {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23});
        fila.ajusta(rep.formato);
        gen.imprime(det);
    }
    return gen.termina();
}

DocumentoPreparado ReporteLibroCarta(const Libro &libro, const OpcionesImpresion &o)
{
    Reporte rep;
    rep.titulo = QStringLiteral("Libro de Remuneraciones");
    if (libro.Filas.empty()) {
        DocumentoPreparado vacio;
        vacio.titulo = rep.titulo;
        return vacio;
    }
    rep.pagina = reporte::ConfiguracionPagina::carta(reporte::Orientacion::Vertical);
    // The left margin only moves the printing over (a printer that prints
    // shifted): the columns keep their width, up to the codes at the right,
    // and the frame spans them; the widest margin accepted still leaves the
    // layout's right margin clear.
    const double ancho = kAnchoCarta;
    const double margen = margenQueCabe(o, TamanoFolio::Carta);
    rep.pagina.margenes = {margen, 10, kDerechoCarta, 10};

    Banda &enc = rep.banda(TipoBanda::EncabezadoPagina, 26.2);
    bloqueEmpresa(enc, o, {QStringLiteral("Razón Social.:"), QStringLiteral("R.U.T.:"), QStringLiteral("Giro.:"),
                           QStringLiteral("Dirección.:"), QStringLiteral("Ciudad:")},
                  2.4, 18.5, 21.2, 53.1, {2.4, 7.1, 11.7, 16.3, 21.2}, 4.2, 8, 9);
    enc.etiqueta(75.8, 6.8, 43.9, 4.5, QStringLiteral("LIBRO REMUNERACIONES")).tamano(9).negrita().centrado();
    enc.etiqueta(72.9, 12.1, 50, 4, LineaMes(libro.Fecha, libro.Periodo)).tamano(8).centrado();
    if (o.conEncabezado)
        enc.pagina(169.3, 1.1, 30, 5, QStringLiteral("Pagina.: {pagina}")).tamano(10);
    seccion(enc, libro, QStringLiteral("SECCION"), 140.9, 155.0, 17, 8);
    enc.linea(0, 25.4, ancho, 25.4);

    Banda &col = rep.banda(TipoBanda::EncabezadoColumnas, 18.5);
    titulos(col,
            {{"Nombre Trabajador", 1.5, 0.5, 21.2, 8, true}, {"R.U.T.", 39.7, 0.5, 7.7, 8, true},
             {"Sueldo Base ", 50.9, 0.5, 15.9, 8}, {"Dias Trab.", 66.75, 0.5, 6.0, 8}, {"Sueldo", 73.6, 0.5, 13.0, 8},
             {"Inasist. y Atraso", 86.2, 0.5, 11.9, 8}, {"Gratific.", 99.0, 0.5, 11.9, 8},
             {"Imponibles", 111.3, 0.5, 13.2, 8}, {"Horas Extras", 125.5, 0.5, 13.2, 8},
             {"Total Imponibles", 138.9, 0.5, 13.5, 8, false, true}, {"Asigna. Familiar", 155.2, 0.5, 9.5, 8},
             {"Haberes No Imp.", 177.9, 0.5, 12.3, 8}, {"Cód", 190.9, 0.5, 4.9, 8}},
            7);
    titulos(col,
            {{"Total Haberes", 52.5, 9.5, 13.0, 7, false, true}, {"Cotización A.F.P.", 73.6, 9.5, 11.9, 7},
             {"Voluntaria y/o Ahorro", 86.2, 9.5, 11.9, 7}, {"Cotización Salud", 99.0, 9.5, 11.9, 7},
             {"Imp. a la Renta", 111.3, 9.5, 13.2, 7}, {"Otros Dctos.", 127.2, 9.5, 8.8, 7},
             {"Anticipos", 139.6, 9.5, 13.0, 7}, {"Seguro Desempleo", 153.5, 9.5, 13.9, 7},
             {"Total Dctos", 167.6, 9.5, 9.0, 7, false, true}, {"Alcance Liquido", 177.9, 9.5, 12.1, 7, false, true}},
            7);
    col.linea(0, 16.9, ancho, 16.9);

    Banda &det = rep.banda(TipoBanda::Detalle, 10.8);
    det.campo(QStringLiteral("apepat"), 0.4, 0.2, 17.2, 3.8).tamano(6.75).entero(kPuntosMinimos).crece();
    det.campo(QStringLiteral("apemat"), 18.1, 0.2, 17.0, 3.8).tamano(6.75).entero(kPuntosMinimos).crece();
    det.campo(QStringLiteral("rut"), 35.5, 0.2, 14.6, 3.8).tamano(6.75).derecha();
    camposFila(det,
               {{3, 50.7, 15.9}, {4, 67.0, 5.3}, {5, 73.4, 12.3}, {6, 86.7, 11.9}, {7, 99.2, 11.9},
                {8, 111.3, 13.2}, {9, 125.5, 13.2}, {10, 139.6, 13.0}, {11, 153.0, 11.9}, {12, 177.9, 14.3}},
               0.2, 3.8, 6.75);
    det.campo(QStringLiteral("nombre"), 0.4, 4.4, 13.2, 3.8).tamano(6.75).entero(kPuntosMinimos).crece();
    camposFila(det,
               {{13, 50.7, 15.9}, {14, 73.4, 12.3}, {15, 86.7, 11.9}, {16, 99.2, 11.9}, {17, 111.3, 13.2},
                {18, 125.5, 13.2}, {19, 139.3, 13.0}, {20, 153.0, 11.9}, {21, 165.6, 11.9}, {22, 177.9, 14.3},
                {23, 192.7, 2.4}},
               4.4, 3.8, 6.75);
    det.linea(0, 9.0, ancho, 9.0).nombra(QStringLiteral("separador")).punteada().color(QColor(192, 192, 192));

    Banda &res = rep.banda(TipoBanda::Resumen, 12.3);
    res.linea(0, 0.1, ancho, 0.1);
    // On the line of the first totals, so that a workbook made from the
    // page puts the label in their row.
    res.etiqueta(34.4, 0.7, 20, 4, QStringLiteral("Total General")).tamano(8);
    camposFila(res,
               {{3, 53.8, 15.9}, {5, 73.0, 12.3}, {6, 86.7, 11.9}, {7, 99.2, 11.9}, {8, 111.3, 13.2},
                {9, 125.7, 13.2}, {10, 139.6, 13.0}, {11, 153.0, 11.9}, {12, 177.7, 14.3}},
               0.7, 3.8, 6.75);
    camposFila(res,
               {{13, 53.8, 15.9}, {14, 73.0, 12.3}, {15, 86.7, 11.9}, {16, 99.2, 11.9}, {17, 111.3, 13.2},
                {18, 125.7, 13.2}, {19, 139.6, 13.0}, {20, 153.0, 11.9}, {21, 165.1, 11.9}, {22, 177.7, 14.3}},
               4.9, 3.8, 6.75);
    res.linea(0, 10.6, ancho, 10.6);
    llenaTotales(res, libro.Totales, {3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22});

    for (Banda *b : {&enc, &col, &res})
        TextosEnteros(*b).ajusta(rep.formato);
    TextosEnteros fila(det);
    GeneradorReporte gen(rep);
    for (size_t i = 0; i < libro.Filas.size(); ++i) {
        const FilaLibro &f = libro.Filas[i];
        nombres(det, f);
        llenaFila(det, f, {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23});
        fila.ajusta(rep.formato);
        // The summary draws its own rule under the last employee.
        det[QStringLiteral("separador")].muestra(i + 1 < libro.Filas.size());
        gen.imprime(det);
    }
    return gen.termina();
}

namespace {

// One of the two sheets: the page header and the rows' names are shared,
// the columns are the sheet's own.
DocumentoPreparado hoja(const Libro &libro, const OpcionesImpresion &o, int numero)
{
    Reporte rep;
    rep.titulo = QStringLiteral("Libro de Remuneraciones en dos hojas [HOJA-%1]...").arg(numero);
    rep.pagina = reporte::ConfiguracionPagina::carta(reporte::Orientacion::Horizontal);
    const double margen = margenQueCabe(o, TamanoFolio::DosHojas);
    rep.pagina.margenes = {margen, 10, kDerechoDosHojas, 10};
    // The rules reach 274.4 mm of the paper, and always span the columns.
    const double ancho = std::max(kPapelDosHojas - kDerechoDosHojas - margen, kAnchoDosHojas);
    const bool primera = numero == 1;

    Banda &enc = rep.banda(TipoBanda::EncabezadoPagina, primera ? 30.1 : 29.1);
    bloqueEmpresa(enc, o, {QStringLiteral("Razón Social.:"), QStringLiteral("R.U.T.:"), QStringLiteral("Giro.:"),
                           QStringLiteral("Dirección.:"), QStringLiteral("Ciudad:")},
                  4.3, 28, primera ? 33.1 : 31.4, primera ? 60.9 : 65.2, {2.3, 6.9, 11.6, 16.9, 22.2}, 4.6, 10, 10);
    enc.etiqueta(97.6, primera ? 5.3 : 6.0, 74.1, 5, QStringLiteral("LIBRO DE REMUNERACIONES HOJA %1").arg(numero))
        .tamano(10)
        .negrita()
        .centrado();
    enc.etiqueta(97.6, primera ? 12.6 : 13.2, 74.1, 5, LineaMes(libro.Fecha, libro.Periodo)).tamano(10).centrado();
    seccion(enc, libro, QStringLiteral("SECCION"), primera ? 206.7 : 204.7, primera ? 223.6 : 221.9, 21.2, 10);
    const double yLinea = primera ? 27.5 : 27.1;
    enc.linea(0, yLinea, ancho, yLinea);

    Banda &col = rep.banda(TipoBanda::EncabezadoColumnas, 14.6);
    Banda &det = rep.banda(TipoBanda::Detalle, 5.6);
    Banda &res = rep.banda(TipoBanda::Resumen, primera ? 8.9 : 8.6);
    res.linea(0, 0.1, ancho, 0.1);
    res.etiqueta(23.8, 1.5, 25, 5, QStringLiteral("Total General")).tamano(10);
    det.campo(QStringLiteral("apepat"), 0.3, 0.5, 20.8, 4.5).tamano(8).entero(kPuntosMinimos).crece();
    if (primera) {
        titulos(col,
                {{"Nombre Trabajador", 4.3, 1, 29.1, 10, true}, {"R.U.T.", 68.5, 1, 9.9, 10, true},
                 {"Sueldo Base ", 83.1, 1, 11.9, 10}, {"Dias Trab.", 98.9, 1, 7.9, 10}, {"Sueldo", 109.8, 1, 12.2, 10},
                 {"Inasist. y Atraso", 127.3, 1, 13.2, 10}, {"Gratific.", 143.2, 1, 12.2, 10, true},
                 {"Imponibles", 159.1, 1, 16.9, 10, true}, {"Horas Extras", 181.6, 1, 8.6, 10},
                 {"Total Imponibles", 195.1, 1, 16.9, 10}, {"Asig. Familiar", 214.3, 1, 13.9, 10},
                 {"Haberes No Imp.", 229.9, 1, 14.9, 10}, {"Total Haberes", 245.7, 1, 18.2, 10}},
                10);
        col.linea(0, 12.6, ancho, 12.6);
        det.campo(QStringLiteral("apemat"), 21.5, 0.5, 20.8, 4.5).tamano(8).entero(kPuntosMinimos).crece();
        det.campo(QStringLiteral("nombre"), 43.0, 0.5, 20.8, 4.5).tamano(8).entero(kPuntosMinimos).crece();
        det.campo(QStringLiteral("rut"), 64.2, 0.5, 16.9, 4.5).tamano(8).derecha();
        camposFila(det,
                   {{3, 81.7, 18.5}, {4, 100.5, 6.6}, {5, 107.8, 18.2}, {6, 126.3, 12.9}, {7, 142.9, 12.9},
                    {8, 159.4, 16.5}, {9, 179.6, 13.2}, {10, 194.8, 18.2}, {11, 215.0, 12.2}, {12, 231.5, 12.9},
                    {13, 246.7, 17.7}},
                   0.5, 4.5, 10);
        camposFila(res,
                   {{3, 80.0, 20.2}, {5, 105.5, 19.8}, {6, 125.7, 13.6}, {7, 139.2, 16.5}, {8, 156.1, 19.8},
                    {9, 176.9, 15.9}, {10, 193.5, 19.8}, {11, 214.3, 13.2}, {12, 228.2, 16.5}, {13, 245.4, 19.0}},
                   1.5, 4.5, 10);
        llenaTotales(res, libro.Totales, {3, 5, 6, 7, 8, 9, 10, 11, 12, 13});
    } else {
        titulos(col,
                {{"Nombre Trabajador", 4.3, 1, 29.1, 10, true}, {"R.U.T.", 68.5, 1, 9.9, 10, true},
                 {"Cotización A.F.P.", 86.0, 1, 17.5, 10}, {"Voluntaria y/o Ahorro", 105.2, 1, 18.9, 10},
                 {"Cotización Salud", 124.4, 1, 18.5, 10}, {"Imp. a la Renta", 146.2, 1, 14.6, 10},
                 {"Otros Dctos.", 165.4, 1, 14.6, 10}, {"Anticipos", 182.9, 1, 14.6, 10, true},
                 {"Seguro Desempleo", 203.9, 1, 18.2, 10}, {"Total Dctos", 223.2, 1, 16.5, 10},
                 {"Alcance Liquido", 242.4, 1, 15.5, 10}, {"Cód.", 257.4, 1, 7.0, 10, true}},
                10);
        col.linea(0, 11.2, ancho, 11.2);
        det.campo(QStringLiteral("apemat"), 22.2, 0.5, 20.8, 4.5).tamano(8).entero(kPuntosMinimos).crece();
        det.campo(QStringLiteral("nombre"), 43.7, 0.5, 22.8, 4.5).tamano(8).entero(kPuntosMinimos).crece();
        det.campo(QStringLiteral("rut"), 67.8, 0.5, 16.9, 4.5).tamano(8).derecha();
        camposFila(det,
                   {{14, 85.7, 18.5}, {15, 105.2, 18.5}, {16, 124.7, 18.5}, {17, 144.2, 18.5}, {18, 163.7, 18.2},
                    {19, 182.9, 19.0}, {20, 202.9, 19.0}, {21, 222.6, 18.5}, {22, 241.7, 18.5}, {23, 260.7, 3.5}},
                   0.5, 4.5, 10);
        camposFila(res,
                   {{14, 85.3, 18.5}, {15, 105.2, 18.5}, {16, 124.4, 19.2}, {17, 144.2, 18.2}, {18, 163.4, 18.5},
                    {19, 182.9, 19.3}, {20, 202.9, 19.3}, {21, 223.2, 18.5}, {22, 242.4, 18.0}},
                   1.5, 4.5, 10);
        llenaTotales(res, libro.Totales, {14, 15, 16, 17, 18, 19, 20, 21, 22});
    }

    for (Banda *b : {&enc, &col, &res})
        TextosEnteros(*b).ajusta(rep.formato);
    TextosEnteros fila(det);
    GeneradorReporte gen(rep);
    for (const FilaLibro &f : libro.Filas) {
        nombres(det, f);
        if (primera)
            llenaFila(det, f, {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13});
        else
            llenaFila(det, f, {14, 15, 16, 17, 18, 19, 20, 21, 22, 23});
        fila.ajusta(rep.formato);
        gen.imprime(det);
    }
    return gen.termina();
}

} // namespace

DocumentoPreparado ReporteLibroDosHojas(const Libro &libro, const OpcionesImpresion &o)
{
    DocumentoPreparado doc;
    doc.titulo = QStringLiteral("Libro de Remuneraciones en dos hojas");
    if (libro.Filas.empty())
        return doc;
    // Sheet 2 is a document of its own, so it always opens a new page.
    doc.agrega(hoja(libro, o, 1));
    doc.agrega(hoja(libro, o, 2));
    return doc;
}

DocumentoPreparado ReporteFolios(TamanoFolio tamano, int desde, int hasta, const reporte::Margenes &margenes,
                                 const DatosEmpresaActiva &empresa)
{
    Reporte rep;
    rep.titulo = QStringLiteral("Folios");
    QStringList rotulos;
    double xValor = 25.9, xFolio = 0, xNumero = 0, paso = 4.75;
    bool negrita = false;
    switch (tamano) {
    case TamanoFolio::Carta:
        rep.pagina = reporte::ConfiguracionPagina::carta(reporte::Orientacion::Vertical);
        rotulos = {QStringLiteral("Razón Social:"), QStringLiteral("R.U.T.:"), QStringLiteral("Giro:"),
                   QStringLiteral("Dirección:"), QStringLiteral("Ciudad:"), QStringLiteral("RUT Rep. Legal:"),
                   QStringLiteral("Rep. Legal:")};
        xFolio = 155.6, xNumero = 172.5, paso = 4.0, negrita = true;
        break;
    case TamanoFolio::Oficio:
        rep.pagina = reporte::ConfiguracionPagina::legal(reporte::Orientacion::Horizontal);
        rotulos = {QStringLiteral("Razón Social.:"), QStringLiteral("R.U.T.:"), QStringLiteral("Giro.:"),
                   QStringLiteral("Dirección.:"), QStringLiteral("Ciudad:"), QStringLiteral("RUT Rep.Leg.:"),
                   QStringLiteral("Rep. Legal:")};
        xFolio = 275.7, xNumero = 290.0;
        break;
    case TamanoFolio::DosHojas:
        rep.pagina = reporte::ConfiguracionPagina::carta(reporte::Orientacion::Horizontal);
        rotulos = {QStringLiteral("Razón Social.:"), QStringLiteral("R.U.T.:"), QStringLiteral("Giro.:"),
                   QStringLiteral("Dirección.:"), QStringLiteral("Ciudad:"), QStringLiteral("Rut Rep. Leg.:"),
                   QStringLiteral("Rep. Legal:")};
        xValor = 29.1, xFolio = 230.8, xNumero = 245.4;
        break;
    }
    rep.pagina.margenes = margenes;
    const QStringList valores{empresa.NombreEmpresa, RutConGuion(empresa.RutEmpresa), empresa.Actividad, empresa.Direccion,
                              empresa.Ciudad, empresa.RutRepLegal, empresa.RepLegal};
    const bool dosHojas = tamano == TamanoFolio::DosHojas;
    Banda &det = rep.banda(TipoBanda::Detalle, paso * (dosHojas ? 6 : 7) + 1);
    det.saltoPaginaAntes = true;
    for (int i = 0; i < 7; ++i) {
        // On the two-sheet paper the representative shares the line of his RUT.
        const bool alLado = dosHojas && i == 6;
        const double y = paso * (alLado ? 5 : i);
        const double xRotulo = alLado ? 55.6 : 0;
        det.etiqueta(xRotulo, y, alLado ? 19 : xValor - 1, paso, rotulos[i]).tamano(10).derecha();
        det.etiqueta(alLado ? 75.1 : xValor, y, alLado ? 80 : 100, paso, valores[i].trimmed()).tamano(10).negrita(negrita);
    }
    det.etiqueta(xFolio, 0, xNumero - xFolio, 5, tamano == TamanoFolio::Carta ? QStringLiteral("Folio N°.:")
                                                                               : QStringLiteral("Folio N°:"))
        .tamano(10)
        .negrita(negrita);
    det.campo(QStringLiteral("folio"), xNumero, 0, 25, 5).tamano(10).negrita(negrita);

    GeneradorReporte gen(rep);
    for (int n = desde; n <= hasta; ++n) {
        det[QStringLiteral("folio")] = QString::number(n);
        gen.imprime(det);
    }
    return gen.termina();
}

std::shared_ptr<reporte::FuentePaginas> PaginasFolios(TamanoFolio tamano, int desde, int hasta,
                                                      const reporte::Margenes &margenes, const DatosEmpresaActiva &empresa)
{
    // Each folio is a page of its own and none shows a page count, so a run
    // of folios lays out alone exactly as within the whole range.
    constexpr qint64 PorTramo = 100;
    const qint64 cantidad = hasta >= desde ? qint64(hasta) - desde + 1 : 0;
    const int tramos = int((cantidad + PorTramo - 1) / PorTramo);
    return std::make_shared<reporte::FuenteTramos>(
        QStringLiteral("Folios"), tramos, [=](int tramo) {
            const qint64 primero = desde + qint64(tramo) * PorTramo;
            const qint64 ultimo = qMin<qint64>(hasta, primero + PorTramo - 1);
            return ReporteFolios(tamano, int(primero), int(ultimo), margenes, empresa);
        });
}

} // namespace libro
