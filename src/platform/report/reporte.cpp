/*
 * Builds a DocumentoPreparado from a Reporte: page set-up gives paper sizes in millimetres, Banda
 * holds Elemento definitions by kind and name, and GeneradorReporte lays bands out page by page.
 * Every printed band passes through resuelve, which turns its visible elements into ElementoPagina
 * values relative to the band's corner. Along the way it formats numbers and dates, grows or
 * shrinks texts and works out the band's final height. coloca moves those elements onto the last
 * page at an origin, and imprimeCuerpo breaks pages against m_limiteCuerpo. abrePagina and
 * cierraPagina print the automatic bands, group headers wait in m_pendientes for the next band,
 * and termina flushes them, adds the summary, closes the last page and numbers the pages.
 */
#include "platform/report/reporte.h"

#include "platform/report/fuentes.h"

#include <QDebug>
#include <QRegularExpression>

namespace reporte {

// ---- Page set-up ----------------------------------------------------------

QSizeF ConfiguracionPagina::tamanoPapel() const
{
    // Predefined sizes are upright and in millimetres. Papel::Medida returns `medida` exactly as
    // it was set.
    switch (papel) {
    case Papel::Carta: return {215.9, 279.4};
    case Papel::Legal: return {215.9, 355.6};
    case Papel::A4: return {210.0, 297.0};
    case Papel::Medida: break;
    }
    return medida;
}

QSizeF ConfiguracionPagina::tamano() const
{
    const QSizeF t = tamanoPapel();
    // Landscape swaps the sides: Carta Horizontal is 279.4 x 215.9.
    return orientacion == Orientacion::Horizontal ? t.transposed() : t;
}

QRectF ConfiguracionPagina::areaImpresion() const
{
    const QSizeF t = tamano();
    // The area inside the margins: with the default 10 mm on vertical Carta it is 195.9 x 259.4
    // mm, starting at (10, 10).
    return QRectF(margenes.izquierdo, margenes.superior,
                  t.width() - margenes.izquierdo - margenes.derecho,
                  t.height() - margenes.superior - margenes.inferior);
}

// The margins keep their 10 mm defaults.
static ConfiguracionPagina configuracion(Papel papel, Orientacion o)
{
    ConfiguracionPagina c;
    c.papel = papel;
    c.orientacion = o;
    return c;
}

ConfiguracionPagina ConfiguracionPagina::carta(Orientacion o) { return configuracion(Papel::Carta, o); }
ConfiguracionPagina ConfiguracionPagina::legal(Orientacion o) { return configuracion(Papel::Legal, o); }
ConfiguracionPagina ConfiguracionPagina::a4(Orientacion o) { return configuracion(Papel::A4, o); }

ConfiguracionPagina ConfiguracionPagina::conMedida(double anchoMm, double altoMm, Orientacion o)
{
    ConfiguracionPagina c = configuracion(Papel::Medida, o);
    // `medida` is kept upright. tamano() applies the orientation.
    c.medida = QSizeF(anchoMm, altoMm);
    return c;
}

ConfiguracionPagina &ConfiguracionPagina::sinMargenes()
{
    // Returns *this so that it chains after a factory, as in carta().sinMargenes().
    margenes = Margenes{0, 0, 0, 0};
    return *this;
}

// ---- Bands ----------------------------------------------------------------

Elemento &Banda::agrega(Elemento::Tipo tipo, const QString &nombre, const QRectF &caja)
{
    // The elements live in a std::deque, where push_back keeps earlier references valid. This lets
    // callers hold the references returned here while adding more elements.
    Elemento e;
    e.tipo = tipo;
    e.nombre = nombre;
    e.caja = caja;
    m_elementos.push_back(e);
    return m_elementos.back();
}

Elemento &Banda::etiqueta(double x, double y, double ancho, double alto, const QString &texto)
{
    Elemento &e = agrega(Elemento::Tipo::Texto, {}, QRectF(x, y, ancho, alto));
    e.texto = texto;
    return e;
}

Elemento &Banda::campo(const QString &nombre, double x, double y, double ancho, double alto)
{
    return agrega(Elemento::Tipo::Texto, nombre, QRectF(x, y, ancho, alto));
}

Elemento &Banda::porCaracter(const QString &nombre, double x, double y, double anchoCasilla, double alto, int casillas)
{
    // The box is as wide as all the character boxes together, for example 5 mm x 8 = 40 mm.
    // Characters are centred in their boxes by default.
    Elemento &e = agrega(Elemento::Tipo::PorCaracter, nombre, QRectF(x, y, anchoCasilla * casillas, alto));
    e.anchoCasilla = anchoCasilla;
    e.cantidadCasillas = casillas;
    e.alineacion = Alineacion::Centro;
    return e;
}

Elemento &Banda::linea(double x1, double y1, double x2, double y2)
{
    // QRectF built from two points keeps them as given, so resuelve draws from (x1, y1) to (x2,
    // y2) even when x2 < x1.
    return agrega(Elemento::Tipo::Linea, {}, QRectF(QPointF(x1, y1), QPointF(x2, y2)));
}

Elemento &Banda::rectangulo(double x, double y, double ancho, double alto)
{
    return agrega(Elemento::Tipo::Rectangulo, {}, QRectF(x, y, ancho, alto));
}

Elemento &Banda::casilla(const QString &nombre, double x, double y, double ancho, double alto)
{
    return agrega(Elemento::Tipo::Casilla, nombre, QRectF(x, y, ancho, alto));
}

Elemento &Banda::imagen(double x, double y, double ancho, double alto, const QImage &imagen)
{
    Elemento &e = agrega(Elemento::Tipo::Imagen, {}, QRectF(x, y, ancho, alto));
    e.imagen = imagen;
    return e;
}

Elemento &Banda::pagina(double x, double y, double ancho, double alto, const QString &patron)
{
    Elemento &e = agrega(Elemento::Tipo::Pagina, {}, QRectF(x, y, ancho, alto));
    e.texto = patron;
    return e;
}

Elemento &Banda::fecha(double x, double y, double ancho, double alto, const QString &formato)
{
    Elemento &e = agrega(Elemento::Tipo::Fecha, {}, QRectF(x, y, ancho, alto));
    e.formatoFecha = formato;
    return e;
}

Elemento &Banda::operator[](const QString &nombre)
{
    // A linear search in which the first element with the name wins.
    for (Elemento &e : m_elementos)
        if (e.nombre == nombre)
            return e;
    qWarning() << "Banda sin el elemento" << nombre;
    // The spare element is reset on every miss, so values written to it after an earlier miss do
    // not carry over. It never belongs to m_elementos, so nothing written to it is printed.
    m_sobrante = Elemento();
    return m_sobrante;
}

// ---- Report ---------------------------------------------------------------

Banda &Reporte::banda(TipoBanda tipo, double alto)
{
    // The deque keeps references to earlier bands valid, as the header promises.
    m_bandas.emplace_back(tipo, alto);
    return m_bandas.back();
}

Banda *Reporte::bandaDe(TipoBanda tipo)
{
    // Only the first band of a kind is found, so the engine prints only that one automatically.
    for (Banda &b : m_bandas)
        if (b.tipo == tipo)
            return &b;
    return nullptr;
}

// ---- Engine ---------------------------------------------------------------

namespace {
constexpr double Tolerancia = 0.001;  // mm: a band that ends exactly at the limit fits

// A wrapped text printed whole (Elemento::entero): the size at which its
// widest word fits the box, not below `minimo`, and the text with any word
// still wider broken where it reaches the box's edge, since a wrap never
// breaks a word by itself.
QString textoEntero(const QString &texto, Fuente &fuente, double ancho, double minimo)
{
    constexpr double holgura = 0.01;  // mm
    // Most texts fit on one line: one measure tells.
    if (mideTexto(texto, fuente).width() <= ancho + holgura)
        return texto;
    // Built once. It splits on runs of whitespace and drops empty pieces.
    static const QRegularExpression blancos(QStringLiteral("\\s+"));
    const QStringList palabras = texto.split(blancos, Qt::SkipEmptyParts);
    const auto masAncha = [&] {
        double m = 0;
        for (const QString &p : palabras)
            m = std::max(m, mideTexto(p, fuente).width());
        return m;
    };
    double ancha = masAncha();
    // Shrinks by quarter points while the widest word overflows and the next step stays at or
    // above `minimo`: 10 pt with a minimum of 8 tries 9.75, 9.5 and so on down to 8. The 1e-9 lets
    // 8.0 itself be reached despite rounding. `fuente` is the caller's, so the caller sees the
    // reduced size.
    while (ancha > ancho + holgura && fuente.puntos - 0.25 >= minimo - 1e-9) {
        fuente.puntos -= 0.25;
        ancha = masAncha();
    }
    // Every word now fits, so the text is returned unchanged and the painter's word wrap breaks
    // the lines.
    if (ancha <= ancho + holgura)
        return texto;
    QStringList partes;
    for (const QString &p : palabras) {
        if (mideTexto(p, fuente).width() <= ancho + holgura) {
            partes << p;
            continue;
        }
        QStringList trozos;
        QString trozo;
        // Greedy split: a character that would overflow starts a new piece, and each piece keeps
        // at least one character. If three characters fit, "ABCDEFG" becomes "ABC\nDEF\nG".
        for (const QChar c : p) {
            if (!trozo.isEmpty() && mideTexto(trozo + c, fuente).width() > ancho + holgura) {
                trozos << trozo;
                trozo.clear();
            }
            trozo += c;
        }
        trozos << trozo;
        partes << trozos.join(QLatin1Char('\n'));
    }
    return partes.join(QLatin1Char(' '));
}

ElementoPagina textoPagina(const Elemento &e, const QRectF &caja, const QString &texto, const Fuente &fuente)
{
    ElementoPagina p;
    p.tipo = ElementoPagina::Tipo::Texto;
    p.caja = caja;
    p.texto = texto;
    p.fuente = fuente;
    p.alineacion = e.alineacion;
    p.ajuste = e.ajuste;
    p.color = e.colorTexto;
    return p;
}

ElementoPagina marcoPagina(const Elemento &e, const QRectF &caja)
{
    ElementoPagina p;
    p.tipo = ElementoPagina::Tipo::Caja;
    p.caja = caja;
    p.grosor = e.grosorLinea;
    p.color = e.colorLinea;
    return p;
}

ElementoPagina lineaPagina(const QLineF &linea, double grosor, const QColor &color, EstiloLinea estilo)
{
    ElementoPagina p;
    p.tipo = ElementoPagina::Tipo::Linea;
    p.linea = linea;
    p.grosor = grosor;
    p.color = color;
    p.estilo = estilo;
    return p;
}
}  // namespace

// The title is copied once, so later changes to `reporte.titulo` do not reach the document.
GeneradorReporte::GeneradorReporte(Reporte &reporte) : m_reporte(reporte)
{
    m_documento.titulo = reporte.titulo;
}

GeneradorReporte::BandaResuelta GeneradorReporte::resuelve(Banda &banda)
{
    BandaResuelta r;
    // One slot per element. Frames, character boxes and tick marks may add more.
    r.elementos.reserve(qsizetype(banda.elementos().size()));
    r.alto = banda.alto;
    r.saltoAntes = banda.saltoPaginaAntes;
    // The rows' bands set a workbook's columns; headings and totals stand over them.
    ElementoPagina::Rol rol = ElementoPagina::Rol::Libre;
    switch (banda.tipo) {
    case TipoBanda::Detalle:
    case TipoBanda::Hija: rol = ElementoPagina::Rol::Fila; break;
    case TipoBanda::EncabezadoColumnas:
    case TipoBanda::PieGrupo:
    case TipoBanda::Resumen:
    case TipoBanda::PiePagina: rol = ElementoPagina::Rol::Cabecera; break;
    default: break;
    }
    for (const Elemento &e : banda.elementos()) {
        if (!e.visible)
            continue;
        QRectF caja = e.caja;
        switch (e.tipo) {
        case Elemento::Tipo::Texto:
        case Elemento::Tipo::Fecha:
        case Elemento::Tipo::Pagina: {
            QString texto;
            // Dates come from the report's date. Otherwise a numeric `valor` is formatted through
            // its mask, by default up to ten decimals, and without one the literal text is used.
            // For a page field that text is its pattern.
            if (e.tipo == Elemento::Tipo::Fecha)
                texto = m_reporte.fecha.toString(e.formatoFecha);
            else if (e.valor)
                texto = m_reporte.formato.formatea(*e.valor, e.mascaraNumero.isEmpty() ? QStringLiteral("0.##########") : e.mascaraNumero);
            else
                texto = e.texto;
            // The font is a copy, so shrinking it for this print leaves the element's own size
            // alone.
            Fuente fuente = e.fuente;
            if (e.autoCrece && !texto.isEmpty()) {
                if (e.ajuste) {
                    // A text well inside its box on one line keeps the box,
                    // told without laying it out, as most are; only a longer
                    // one is mended and laid out wrapped.
                    const QSizeF rapido = mideLineaRapido(texto, fuente);
                    // The quick measure keeps a 10% margin: in a 40 mm box, a 30 mm line keeps the
                    // box. Any explicit newline always takes the full path.
                    const bool holgado = rapido.width() <= caja.width() * 0.9 && rapido.height() <= caja.height() * 0.9
                                         && !texto.contains(QLatin1Char('\n'));
                    if (!holgado) {
                        QSizeF linea = mideTexto(texto, fuente);
                        // Shrinking and breaking happen only when the single line overflows the
                        // box by more than 0.01 mm.
                        if (e.puntosMinimos > 0 && linea.width() > caja.width() + 0.01) {
                            texto = textoEntero(texto, fuente, caja.width(), e.puntosMinimos);
                            linea = mideTexto(texto, fuente);
                        }
                        // The box grows to the height of the text wrapped at its width and never
                        // shrinks.
                        if (linea.width() > caja.width() || linea.height() > caja.height())
                            caja.setHeight(qMax(caja.height(), mideTexto(texto, fuente, caja.width()).height()));
                    }
                } else {
                    // Without wrapping the box widens. With a 30 mm box and a 36 mm text the extra
                    // is 6 mm: right-aligned text moves the left edge 6 mm left, centred text
                    // gains 3 mm on each side, and left-aligned text extends to the right.
                    const double ancho = mideTexto(texto, fuente).width();
                    const double extra = ancho - caja.width();
                    if (extra > 0) {
                        if (e.alineacion == Alineacion::Derecha)
                            caja.setLeft(caja.left() - extra);
                        else if (e.alineacion == Alineacion::Centro)
                            caja.adjust(-extra / 2, 0, extra / 2, 0);
                        else
                            caja.setWidth(ancho);
                    }
                }
            }
            // Without crece, entero still shrinks or breaks the text, but the box keeps its size.
            if (!e.autoCrece && e.ajuste && e.puntosMinimos > 0 && !texto.trimmed().isEmpty())
                texto = textoEntero(texto, fuente, caja.width(), e.puntosMinimos);
            // The frame goes in before the text, so the text is drawn over it.
            if (e.marco)
                r.elementos.append(marcoPagina(e, caja));
            ElementoPagina p = textoPagina(e, caja, texto, fuente);
            // The pattern, mask, offset and separators travel with the element, because the page
            // number and count are filled in only after layout.
            if (e.tipo == Elemento::Tipo::Pagina)
                p.campoPagina = std::make_shared<const ElementoPagina::CampoPagina>(ElementoPagina::CampoPagina{
                    e.texto, e.mascaraNumero, e.desfasePagina, m_reporte.formato.separadorMiles(),
                    m_reporte.formato.separadorDecimal()});
            // An element's own role overrides the one its band gives.
            p.rol = e.rol.value_or(rol);
            // `valor` wins over a cifra. cifraHoja's number is taken as given with its own sheet
            // format, while the other two cases pass through valorImpreso with their mask.
            if (e.tipo == Elemento::Tipo::Texto && !texto.trimmed().isEmpty()) {
                // The number travels with its text, as printed.
                if (e.valor) {
                    const QString mascara = e.mascaraNumero.isEmpty() ? QStringLiteral("0.##########") : e.mascaraNumero;
                    p.valor = m_reporte.formato.valorImpreso(*e.valor, mascara);
                    p.formatoHoja = FormatoNumero::formatoHoja(mascara);
                } else if (e.valorCifra && !e.formatoHojaCifra.isEmpty()) {
                    p.valor = *e.valorCifra;
                    p.formatoHoja = e.formatoHojaCifra;
                } else if (e.valorCifra) {
                    p.valor = m_reporte.formato.valorImpreso(*e.valorCifra, e.mascaraCifra);
                    p.formatoHoja = FormatoNumero::formatoHoja(e.mascaraCifra);
                }
            }
            r.elementos.append(std::move(p));
            break;
        }
        case Elemento::Tipo::PorCaracter: {
            // A number printed one character per box defaults to the mask "0", with no decimals.
            const QString texto = e.valor ? m_reporte.formato.formatea(*e.valor, e.mascaraNumero.isEmpty() ? QStringLiteral("0") : e.mascaraNumero)
                                          : e.texto;
            // With 8 boxes, "12345" draws 5 characters in 8 frames, and "1234567890" is cut to 8.
            // With cantidadCasillas at 0, the text's length sets both counts.
            const int cantidad = e.cantidadCasillas > 0 ? qMin<int>(e.cantidadCasillas, texto.size()) : int(texto.size());
            const int casillas = e.cantidadCasillas > 0 ? e.cantidadCasillas : cantidad;
            for (int i = 0; e.marco && i < casillas; ++i)
                r.elementos.append(marcoPagina(e, QRectF(caja.left() + i * e.anchoCasilla, caja.top(), e.anchoCasilla, caja.height())));
            for (int i = 0; i < cantidad; ++i) {
                const QRectF casilla(caja.left() + i * e.anchoCasilla, caja.top(), e.anchoCasilla, caja.height());
                // A space draws nothing but still takes up its box.
                if (!texto.at(i).isSpace())
                    r.elementos.append(textoPagina(e, casilla, texto.at(i), e.fuente));
            }
            break;
        }
        case Elemento::Tipo::Linea:
            // The line runs from topLeft to bottomRight, the order Banda::linea stored.
            r.elementos.append(lineaPagina(QLineF(caja.topLeft(), caja.bottomRight()), e.grosorLinea, e.colorLinea, e.estilo));
            break;
        case Elemento::Tipo::Rectangulo:
        case Elemento::Tipo::Casilla: {
            ElementoPagina p;
            p.tipo = ElementoPagina::Tipo::Caja;
            p.caja = caja;
            p.grosor = e.grosorLinea;
            p.color = e.colorLinea;
            // Rectangles and tick boxes share one box, and an invalid `relleno` gives no fill when
            // painted.
            p.relleno = e.colorRelleno;
            p.estilo = e.estilo;
            r.elementos.append(std::move(p));
            if (e.tipo == Elemento::Tipo::Casilla && e.marcada) {
                // The tick is a cross inset 20% from each side: in a 5 x 5 mm box it spans the
                // middle 3 x 3 mm.
                const QRectF x = caja.adjusted(caja.width() * 0.2, caja.height() * 0.2, -caja.width() * 0.2, -caja.height() * 0.2);
                r.elementos.append(lineaPagina(QLineF(x.topLeft(), x.bottomRight()), e.grosorLinea, e.colorLinea, EstiloLinea::Solida));
                r.elementos.append(lineaPagina(QLineF(x.bottomLeft(), x.topRight()), e.grosorLinea, e.colorLinea, EstiloLinea::Solida));
            }
            break;
        }
        case Elemento::Tipo::Imagen: {
            ElementoPagina p;
            p.tipo = ElementoPagina::Tipo::Imagen;
            p.caja = caja;
            p.imagen = e.imagen;
            r.elementos.append(std::move(p));
            break;
        }
        }
        // Only autoCrece elements can make the band taller than `alto`, by the bottom of their
        // grown box.
        if (e.autoCrece)
            r.alto = qMax(r.alto, caja.bottom());
    }
    return r;
}

void GeneradorReporte::coloca(BandaResuelta &banda, QPointF origen)
{
    // A band is placed once: its elements move onto the page, not copied.
    PaginaPreparada &pagina = m_documento.paginas.last();
    for (ElementoPagina &e : banda.elementos) {
        e.caja.translate(origen);
        e.linea.translate(origen);
        pagina.elementos.append(std::move(e));
    }
    // The elements were moved out, so the list is cleared and the resolved band is spent.
    banda.elementos.clear();
}

void GeneradorReporte::imprimeAutomatica(TipoBanda tipo)
{
    // Follows the band's `hija` chain at most 16 bands deep, which also ends a chain that loops
    // back on itself.
    Banda *banda = m_reporte.bandaDe(tipo);
    // A band's children follow it down the page (headers and title only).
    for (int nivel = 0; banda && nivel < 16; ++nivel) {
        // antesDeImprimir may hide the band. A hidden band stops the rest of its chain too.
        if (banda->antesDeImprimir)
            banda->antesDeImprimir(*banda);
        if (!banda->visible)
            return;
        BandaResuelta r = resuelve(*banda);
        const ConfiguracionPagina &cp = m_reporte.pagina;
        switch (tipo) {
        case TipoBanda::PiePagina:
            // The footer's bottom sits on the lower margin at its resolved height: on vertical
            // Carta with a 10 mm margin and a 15 mm footer, it starts at 254.4. The return prints
            // no child. The overlay starts at the paper's corner and ignores margins.
            coloca(r, QPointF(cp.margenes.izquierdo, cp.tamano().height() - cp.margenes.inferior - r.alto));
            return;
        case TipoBanda::Superposicion:
            coloca(r, QPointF(0, 0));
            return;
        default:
            coloca(r, QPointF(cp.margenes.izquierdo, m_y));
            m_y += r.alto;
            break;
        }
        banda = banda->hija;
    }
}

void GeneradorReporte::abrePagina()
{
    const ConfiguracionPagina &cp = m_reporte.pagina;
    PaginaPreparada pagina;
    pagina.tamano = cp.tamano();
    // The pages of a long report are alike: each opens with the room the
    // one before took, and seldom grows past it or leaves much unused.
    if (!m_documento.paginas.isEmpty())
        pagina.elementos.reserve(m_documento.paginas.constLast().elementos.size());
    m_documento.paginas.append(std::move(pagina));
    m_paginaAbierta = true;
    m_cuerpoIniciado = false;
    // The body starts at the top margin, and the automatic bands below push m_y down.
    m_y = cp.margenes.superior;
    const Banda *pie = m_reporte.bandaDe(TipoBanda::PiePagina);
    // Leaves room for the footer's `alto` when that band exists and is visible before its
    // antesDeImprimir runs. For example 279.4 − 10 − 15 = 254.4.
    m_limiteCuerpo = cp.tamano().height() - cp.margenes.inferior - (pie && pie->visible ? pie->alto : 0);

    // Order on the page: page header, then the title on the first page only, then the column
    // header.
    imprimeAutomatica(TipoBanda::EncabezadoPagina);
    if (m_documento.paginas.size() == 1)
        imprimeAutomatica(TipoBanda::Titulo);
    const Banda *columnas = m_reporte.bandaDe(TipoBanda::EncabezadoColumnas);
    // With soloUnaVez the column header prints only on the first page that opens after it exists.
    if (columnas && !(columnas->soloUnaVez && m_columnasImpresas)) {
        imprimeAutomatica(TipoBanda::EncabezadoColumnas);
        m_columnasImpresas = true;
    }
}

void GeneradorReporte::cierraPagina()
{
    // The footer goes before the overlay, so the overlay is drawn on top.
    imprimeAutomatica(TipoBanda::PiePagina);
    imprimeAutomatica(TipoBanda::Superposicion);
    m_paginaAbierta = false;
}

void GeneradorReporte::aseguraPagina()
{
    if (!m_paginaAbierta)
        abrePagina();
}

void GeneradorReporte::imprimeCuerpo(BandaResuelta banda)
{
    aseguraPagina();
    // Held group headers are printed together with this band, so they fit or move to the next page
    // as one block.
    QList<BandaResuelta> grupo = std::move(m_pendientes);
    m_pendientes.clear();
    grupo.append(std::move(banda));
    double alto = 0;
    for (const BandaResuelta &b : grupo)
        alto += b.alto;
    // A break asked for by saltaPagina or by the first band's saltoPaginaAntes, and the request is
    // used up here.
    const bool salto = m_saltoPedido || grupo.first().saltoAntes;
    m_saltoPedido = false;
    // A band taller than an empty page is printed anyway (and cut), or the
    // report would never end.
    if (m_cuerpoIniciado && (salto || m_y + alto > m_limiteCuerpo + Tolerancia)) {
        cierraPagina();
        abrePagina();
    }
    for (BandaResuelta &b : grupo) {
        coloca(b, QPointF(m_reporte.pagina.margenes.izquierdo, m_y));
        m_y += b.alto;
    }
    m_cuerpoIniciado = true;
}

void GeneradorReporte::imprime(Banda &banda)
{
    // Decided by the band passed in, so its children are held back along with it.
    const bool deGrupo = banda.tipo == TipoBanda::EncabezadoGrupo;
    Banda *actual = &banda;
    for (int nivel = 0; actual && nivel < 16; ++nivel, actual = actual->hija) {
        if (actual->antesDeImprimir)
            actual->antesDeImprimir(*actual);
        if (!actual->visible)
            return;
        BandaResuelta r = resuelve(*actual);
        if (deGrupo) {
            // Held back until the band after it, so that it never ends a page alone.
            if (m_pendientes.isEmpty() && m_saltoPedido) {
                r.saltoAntes = true;
                m_saltoPedido = false;
            }
            m_pendientes.append(std::move(r));
        } else {
            imprimeCuerpo(std::move(r));
        }
    }
}

DocumentoPreparado GeneradorReporte::termina()
{
    // Ensures at least one page even when no band was printed.
    aseguraPagina();
    // Headers still held print by themselves. The last one is passed in, and imprimeCuerpo takes
    // the rest from m_pendientes ahead of it, keeping their order.
    if (!m_pendientes.isEmpty()) {
        BandaResuelta ultimo = m_pendientes.takeLast();
        imprimeCuerpo(std::move(ultimo));
    }
    if (Banda *resumen = m_reporte.bandaDe(TipoBanda::Resumen)) {
        if (resumen->antesDeImprimir)
            resumen->antesDeImprimir(*resumen);
        // The summary goes through imprimeCuerpo, so it may start a new page like any row.
        if (resumen->visible)
            imprimeCuerpo(resuelve(*resumen));
    }
    // Closing the last page prints its footer and overlay.
    cierraPagina();

    // The page count is known only now.
    m_documento.numeraPaginas();
    return m_documento;
}

}  // namespace reporte
