#include "platform/report/exportaciones.h"

#include "platform/report/fuentes.h"
#include "platform/os/escritura_archivo.h"
#include "platform/sheet/libro_hoja.h"

#include <QBuffer>
#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace reporte {

namespace {

QString num(double v) { return QString::number(v, 'f', 2); }

void escribe(const QString &ruta, const QByteArray &contenido) { archivo::EscribeArchivo(ruta, contenido); }

// ---- HTML ----

QString familiaCss(const QString &familia)
{
    const QString instalada = familiaInstalada(familia);
    QString generica = QStringLiteral("sans-serif");
    if (instalada.contains(QLatin1String("Serif")))
        generica = QStringLiteral("serif");
    else if (instalada.contains(QLatin1String("Mono")))
        generica = QStringLiteral("monospace");
    return QStringLiteral("'%1','%2',%3").arg(familia, instalada, generica);
}

QString colorCss(const QColor &c) { return c.name(QColor::HexRgb); }

QString contenidoPaginaHtml(const PaginaPreparada &pagina);

QString paginaHtml(const DocumentoPreparado &documento, int indice)
{
    const PaginaPreparada &pagina = documento.paginas.at(indice);
    const QString ancho = num(pagina.tamano.width()), alto = num(pagina.tamano.height());
    QString h;
    h += QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">\n<title>%1</title>\n")
             .arg(QStringLiteral("%1 - %2/%3").arg(documento.titulo.toHtmlEscaped(), QString::number(indice + 1),
                                                   QString::number(documento.cantidadPaginas())));
    h += QStringLiteral("<style>body{margin:0;background:#fff}"
                        ".pagina{position:relative;width:%1mm;height:%2mm;overflow:hidden}"
                        ".t{position:absolute;white-space:pre;line-height:1.15}"
                        ".a{white-space:pre-wrap}</style>\n</head><body>\n<div class=\"pagina\">\n")
             .arg(ancho, alto);
    h += contenidoPaginaHtml(pagina);
    h += QStringLiteral("</div>\n</body></html>\n");
    return h;
}

// The drawings and texts of a page, placed inside its page box.
QString contenidoPaginaHtml(const PaginaPreparada &pagina)
{
    const QString ancho = num(pagina.tamano.width()), alto = num(pagina.tamano.height());
    QString h;
    h += QStringLiteral("<svg style=\"position:absolute;left:0;top:0\" width=\"%1mm\" height=\"%2mm\" viewBox=\"0 0 %1 %2\">\n")
             .arg(ancho, alto);
    for (const ElementoPagina &e : pagina.elementos) {
        const QString trazo = e.estilo == EstiloLinea::Punteada
                                  ? QStringLiteral(" stroke-dasharray=\"%1\"").arg(num(qMax(e.grosor, 0.2)))
                                  : QString();
        if (e.tipo == ElementoPagina::Tipo::Linea) {
            h += QStringLiteral("<line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%4\" stroke=\"%5\" stroke-width=\"%6\"%7/>\n")
                     .arg(num(e.linea.x1()), num(e.linea.y1()), num(e.linea.x2()), num(e.linea.y2()), colorCss(e.color),
                          num(e.grosor), trazo);
        } else if (e.tipo == ElementoPagina::Tipo::Caja) {
            h += QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" fill=\"%5\" stroke=\"%6\" stroke-width=\"%7\"%8/>\n")
                     .arg(num(e.caja.x()), num(e.caja.y()), num(e.caja.width()), num(e.caja.height()),
                          e.relleno.isValid() ? colorCss(e.relleno) : QStringLiteral("none"),
                          e.grosor > 0 ? colorCss(e.color) : QStringLiteral("none"), num(e.grosor), trazo);
        }
    }
    h += QStringLiteral("</svg>\n");
    for (const ElementoPagina &e : pagina.elementos) {
        const QString caja = QStringLiteral("left:%1mm;top:%2mm;width:%3mm;height:%4mm")
                                 .arg(num(e.caja.x()), num(e.caja.y()), num(e.caja.width()), num(e.caja.height()));
        if (e.tipo == ElementoPagina::Tipo::Imagen && !e.imagen.isNull()) {
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            e.imagen.save(&buffer, "PNG");
            h += QStringLiteral("<img style=\"position:absolute;%1\" src=\"data:image/png;base64,%2\">\n")
                     .arg(caja, QString::fromLatin1(png.toBase64()));
        } else if (e.tipo == ElementoPagina::Tipo::Texto && !e.texto.isEmpty()) {
            const char *alinea = e.alineacion == Alineacion::Derecha ? "right"
                                 : e.alineacion == Alineacion::Centro ? "center"
                                                                      : "left";
            h += QStringLiteral("<div class=\"t%1\" style=\"%2;font-family:%3;font-size:%4pt;%5%6%7color:%8;text-align:%9\">")
                     .arg(e.ajuste ? QStringLiteral(" a") : QString(), caja, familiaCss(e.fuente.familia), num(e.fuente.puntos),
                          e.fuente.negrita ? QStringLiteral("font-weight:bold;") : QString(),
                          e.fuente.cursiva ? QStringLiteral("font-style:italic;") : QString(),
                          e.fuente.subrayada ? QStringLiteral("text-decoration:underline;") : QString(), colorCss(e.color),
                          QLatin1String(alinea));
            h += e.texto.toHtmlEscaped() + QStringLiteral("</div>\n");
        }
    }
    return h;
}

// ---- RTF ----

int twips(double mm) { return qRound(mm * 1440.0 / 25.4); }

QString textoRtf(const QString &texto)
{
    QString r;
    for (QChar c : texto) {
        const ushort u = c.unicode();
        if (c == QLatin1Char('\\') || c == QLatin1Char('{') || c == QLatin1Char('}'))
            r += QLatin1Char('\\') + c;
        else if (c == QLatin1Char('\n'))
            r += QStringLiteral("\\line ");
        else if (u < 32)
            continue;
        else if (u > 126)
            r += QStringLiteral("\\u%1?").arg(int(qint16(u)));
        else
            r += c;
    }
    return r;
}

class EscritorRtf {
public:
    QString documento(const DocumentoPreparado &doc)
    {
        QString cuerpo;
        for (int i = 0; i < doc.paginas.size(); ++i) {
            if (i > 0)
                cuerpo += QStringLiteral("\\sect");
            cuerpo += pagina(doc.paginas.at(i));
        }
        QString cabecera = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0\n{\\fonttbl");
        for (int i = 0; i < m_fuentes.size(); ++i) {
            const QString instalada = familiaInstalada(m_fuentes.at(i));
            const QString familia = instalada.contains(QLatin1String("Serif"))  ? QStringLiteral("froman")
                                    : instalada.contains(QLatin1String("Mono")) ? QStringLiteral("fmodern")
                                                                                 : QStringLiteral("fswiss");
            cabecera += QStringLiteral("{\\f%1\\%2\\fcharset0 %3;}").arg(i).arg(familia, textoRtf(m_fuentes.at(i)));
        }
        cabecera += QStringLiteral("}\n{\\colortbl;");
        for (const QColor &c : m_colores)
            cabecera += QStringLiteral("\\red%1\\green%2\\blue%3;").arg(c.red()).arg(c.green()).arg(c.blue());
        cabecera += QStringLiteral("}\n{\\info{\\title %1}}\n").arg(textoRtf(doc.titulo));
        if (!doc.paginas.isEmpty()) {
            const QSizeF t = doc.paginas.first().tamano;
            cabecera += QStringLiteral("\\paperw%1\\paperh%2\\margl0\\margr0\\margt0\\margb0\n").arg(twips(t.width())).arg(twips(t.height()));
        }
        return cabecera + cuerpo + QStringLiteral("}\n");
    }

private:
    int fuente(const QString &familia)
    {
        int i = int(m_fuentes.indexOf(familia));
        if (i < 0) {
            m_fuentes.append(familia);
            i = int(m_fuentes.size()) - 1;
        }
        return i;
    }
    int color(const QColor &c)
    {
        int i = int(m_colores.indexOf(c.toRgb()));
        if (i < 0) {
            m_colores.append(c.toRgb());
            i = int(m_colores.size()) - 1;
        }
        return i + 1;
    }

    QString pagina(const PaginaPreparada &p)
    {
        QString s = QStringLiteral("\\sectd\\sbkpage\\pgwsxn%1\\pghsxn%2\\marglsxn0\\margrsxn0\\margtsxn0\\margbsxn0%3\n")
                        .arg(twips(p.tamano.width()))
                        .arg(twips(p.tamano.height()))
                        .arg(p.tamano.width() > p.tamano.height() ? QStringLiteral("\\lndscpsxn") : QString());
        // Drawing objects anchored in one tiny paragraph at the top of the page.
        s += QStringLiteral("{\\pard\\plain\\fs2 ");
        int z = 0;
        for (const ElementoPagina &e : p.elementos) {
            if (e.tipo == ElementoPagina::Tipo::Linea) {
                const QRectF r = QRectF(e.linea.p1(), e.linea.p2()).normalized();
                const QPointF a = e.linea.p1() - r.topLeft(), b = e.linea.p2() - r.topLeft();
                s += QStringLiteral("{\\*\\do\\dobxpage\\dobypage\\dodhgt%1\\dpline\\dpptx%2\\dppty%3\\dpptx%4\\dppty%5"
                                    "\\dpx%6\\dpy%7\\dpxsize%8\\dpysize%9")
                         .arg(z++)
                         .arg(twips(a.x()))
                         .arg(twips(a.y()))
                         .arg(twips(b.x()))
                         .arg(twips(b.y()))
                         .arg(twips(r.x()))
                         .arg(twips(r.y()))
                         .arg(twips(r.width()))
                         .arg(twips(r.height()));
                s += trazo(e) + QStringLiteral("}");
            } else if (e.tipo == ElementoPagina::Tipo::Caja) {
                s += QStringLiteral("{\\*\\do\\dobxpage\\dobypage\\dodhgt%1\\dprect\\dpx%2\\dpy%3\\dpxsize%4\\dpysize%5")
                         .arg(z++)
                         .arg(twips(e.caja.x()))
                         .arg(twips(e.caja.y()))
                         .arg(twips(e.caja.width()))
                         .arg(twips(e.caja.height()));
                if (e.relleno.isValid()) {
                    const QColor f = e.relleno.toRgb();
                    s += QStringLiteral("\\dpfillfgcr%1\\dpfillfgcg%2\\dpfillfgcb%3\\dpfillbgcr%1\\dpfillbgcg%2\\dpfillbgcb%3\\dpfillpat1")
                             .arg(f.red())
                             .arg(f.green())
                             .arg(f.blue());
                } else {
                    s += QStringLiteral("\\dpfillpat0");
                }
                s += e.grosor > 0 ? trazo(e) : QStringLiteral("\\dplinehollow");
                s += QStringLiteral("}");
            }
        }
        s += QStringLiteral("\\par}\n");
        for (const ElementoPagina &e : p.elementos) {
            if (e.tipo != ElementoPagina::Tipo::Texto || e.texto.isEmpty())
                continue;
            QRectF caja = e.caja;
            if (!e.ajuste) {
                // A frame wraps what does not fit: widen it the way the text runs.
                const double extra = mideTexto(e.texto, e.fuente).width() + 1.0 - caja.width();
                if (extra > 0) {
                    if (e.alineacion == Alineacion::Derecha)
                        caja.setLeft(caja.left() - extra);
                    else if (e.alineacion == Alineacion::Centro)
                        caja.adjust(-extra / 2, 0, extra / 2, 0);
                    else
                        caja.setWidth(caja.width() + extra);
                }
            }
            const char *alinea = e.alineacion == Alineacion::Derecha ? "\\qr" : e.alineacion == Alineacion::Centro ? "\\qc" : "\\ql";
            s += QStringLiteral("{\\pard\\plain\\pvpg\\phpg\\posx%1\\posy%2\\absw%3\\absh-%4%5\\f%6\\fs%7%8%9")
                     .arg(twips(qMax(0.0, caja.x())))
                     .arg(twips(qMax(0.0, caja.y())))
                     .arg(twips(caja.width()))
                     .arg(twips(caja.height()))
                     .arg(QLatin1String(alinea))
                     .arg(fuente(e.fuente.familia))
                     .arg(qRound(e.fuente.puntos * 2))
                     .arg(QString(e.fuente.negrita ? QStringLiteral("\\b") : QString()) + (e.fuente.cursiva ? QStringLiteral("\\i") : QString())
                          + (e.fuente.subrayada ? QStringLiteral("\\ul") : QString()))
                     .arg(QStringLiteral("\\cf%1 ").arg(color(e.color)));
            s += textoRtf(e.texto) + QStringLiteral("\\par}\n");
        }
        return s;
    }

    QString trazo(const ElementoPagina &e)
    {
        const QColor c = e.color.toRgb();
        return QStringLiteral("\\dplinew%1\\dplinecor%2\\dplinecog%3\\dplinecob%4%5")
            .arg(qMax(1, twips(e.grosor)))
            .arg(c.red())
            .arg(c.green())
            .arg(c.blue())
            .arg(e.estilo == EstiloLinea::Punteada ? QStringLiteral("\\dplinedot") : QStringLiteral("\\dplinesolid"));
    }

    QStringList m_fuentes{QStringLiteral("Arial")};
    QList<QColor> m_colores{QColor(Qt::black)};
};

// Groups positions that lie within `tolerancia` of the first of their group.
QList<double> agrupa(QList<double> valores, double tolerancia)
{
    std::sort(valores.begin(), valores.end());
    QList<double> grupos;
    for (double v : valores)
        if (grupos.isEmpty() || v - grupos.last() > tolerancia)
            grupos.append(v);
    return grupos;
}

int indiceGrupo(const QList<double> &grupos, double valor)
{
    int indice = 0;
    for (int i = 0; i < grupos.size(); ++i)
        if (grupos.at(i) <= valor + 1e-9)
            indice = i;
    return indice;
}

// The edge a text is aligned on: a column of amounts printed to the right
// lines up on its right edge whatever their lengths, a column of names on
// its left edge. A centred text goes by its left edge, as a title centred
// across the page starts the sheet's first column.
Alineacion ladoDe(const ElementoPagina &e)
{
    return e.alineacion == Alineacion::Derecha ? Alineacion::Derecha : Alineacion::Izquierda;
}

double anclaDe(const ElementoPagina &e) { return ladoDe(e) == Alineacion::Derecha ? e.caja.right() : e.caja.left(); }

// The workbook column of every text of a page, and each column's width in
// characters. The rows' texts set the columns, each by the edge it is
// aligned on, within `tolerancia`; a total joins the column of the row
// figure it lines up with, and a figure printed beside its caption across
// two columns (form 1887's "TOTAL REMUNERACION IMPONIBLE ACTUALIZADO", the
// Mutual form's rates) is no column's total and goes by its own edge. A heading goes to the column
// of the row text whose box its centre stands over (the book centres
// "Sueldo Base" over the right-aligned salaries, which end further right);
// over no row text (a column no row of the page filled) to the column of the
// total printed under it; and only then by its own edge.
struct ColumnasPagina {
    std::map<const ElementoPagina *, int> columna;
    QList<double> anchos;
};

ColumnasPagina columnasDe(const QList<const ElementoPagina *> &textos, double tolerancia)
{
    // A heading heads what stands under it: a text above it (a form's
    // caption higher up, centred where the heading is) is taken only when
    // nothing under it is.
    const auto debajo = [&](const ElementoPagina *t, auto acepta) -> const ElementoPagina * {
        const double centro = t->caja.center().x();
        const ElementoPagina *mejor = nullptr;
        const auto bajoTitulo = [&](const ElementoPagina *f) { return f->caja.top() > t->caja.top() + 1e-6; };
        for (const ElementoPagina *f : textos) {
            if (f == t || !acepta(f) || centro < f->caja.left() - 1e-6 || centro > f->caja.right() + 1e-6)
                continue;
            if (!mejor || (bajoTitulo(f) && !bajoTitulo(mejor))
                || (bajoTitulo(f) == bajoTitulo(mejor)
                    && std::abs(f->caja.center().x() - centro) < std::abs(mejor->caja.center().x() - centro)))
                mejor = f;
        }
        return mejor;
    };
    std::map<const ElementoPagina *, const ElementoPagina *> bajo;   // heading -> the text it stands over
    for (const ElementoPagina *t : textos) {
        if (t->rol != ElementoPagina::Rol::Cabecera)
            continue;
        if (t->valor) {
            // A total stands in the rows' column when it lines up with their
            // figures: aligned the same way, its edge within a quarter of
            // the column's width of theirs (the letter-size book sets its
            // totals 3 mm right of the rows).
            const ElementoPagina *f = debajo(t, [&](const ElementoPagina *f) {
                return f->rol == ElementoPagina::Rol::Fila && ladoDe(*f) == ladoDe(*t)
                    && std::abs(anclaDe(*f) - anclaDe(*t)) <= f->caja.width() / 4;
            });
            if (f)
                bajo[t] = f;
            continue;
        }
        const ElementoPagina *f = debajo(t, [](const ElementoPagina *f) { return f->rol == ElementoPagina::Rol::Fila; });
        if (!f)
            f = debajo(t, [&](const ElementoPagina *f) {
                return f->rol == ElementoPagina::Rol::Cabecera && f->valor && f->caja.top() > t->caja.top() + 1e-6;
            });
        if (f)
            bajo[t] = f;
    }
    // Columns by edge, one set per alignment, then all in page order.
    struct Grupo {
        Alineacion lado;
        double ancla;
        QList<double> anchos;
        bool deFilas = false;
    };
    std::vector<Grupo> grupos;
    std::map<const ElementoPagina *, std::pair<Alineacion, int>> enGrupo;
    for (Alineacion lado : {Alineacion::Izquierda, Alineacion::Derecha}) {
        QList<double> anclas;
        for (const ElementoPagina *t : textos)
            if (ladoDe(*t) == lado && !bajo.count(t))
                anclas << anclaDe(*t);
        const QList<double> deLado = agrupa(anclas, tolerancia);
        const int base = int(grupos.size());
        for (double a : deLado)
            grupos.push_back({lado, a, {}});
        for (const ElementoPagina *t : textos)
            if (ladoDe(*t) == lado && !bajo.count(t)) {
                const int g = base + indiceGrupo(deLado, anclaDe(*t));
                enGrupo[t] = {lado, g};
                grupos[size_t(g)].anchos << t->caja.width();
                grupos[size_t(g)].deFilas = grupos[size_t(g)].deFilas || t->rol == ElementoPagina::Rol::Fila;
            }
    }
    std::vector<int> orden(grupos.size());
    for (size_t i = 0; i < orden.size(); ++i)
        orden[i] = int(i);
    // Where a column of amounts ends a heading's column starts: at one
    // position the rows' column comes first, and a column ending there
    // before one starting there.
    std::stable_sort(orden.begin(), orden.end(), [&](int a, int b) {
        const Grupo &x = grupos[size_t(a)], &y = grupos[size_t(b)];
        if (std::abs(x.ancla - y.ancla) > 1e-6)
            return x.ancla < y.ancla;
        if (x.deFilas != y.deFilas)
            return x.deFilas;
        return x.lado == Alineacion::Derecha && y.lado == Alineacion::Izquierda;
    });
    std::vector<int> posicion(grupos.size());
    ColumnasPagina c;
    for (size_t i = 0; i < orden.size(); ++i) {
        posicion[size_t(orden[i])] = int(i);
        // About as wide as its texts' boxes (a character ~1.9 mm).
        QList<double> anchos = grupos[size_t(orden[i])].anchos;
        std::sort(anchos.begin(), anchos.end());
        c.anchos << qMax(4.0, anchos.value(anchos.size() / 2) / 1.9);
    }
    for (const auto &[t, g] : enGrupo)
        c.columna[t] = posicion[size_t(g.second)];
    for (const auto &[t, f] : bajo) {
        const ElementoPagina *destino = f;
        while (bajo.count(destino))
            destino = bajo.at(destino);
        c.columna[t] = c.columna.at(destino);
    }
    return c;
}

}  // namespace

QStringList exportaHtml(const DocumentoPreparado &documento, const QString &rutaBase)
{
    QStringList archivos;
    for (int i = 0; i < documento.cantidadPaginas(); ++i) {
        const QString ruta = rutaBase + QStringLiteral("%1.htm").arg(i + 1, 4, 10, QLatin1Char('0'));
        escribe(ruta, paginaHtml(documento, i).toUtf8());
        archivos << ruta;
    }
    return archivos;
}

void exportaHtmlUnico(const DocumentoPreparado &documento, const QString &ruta)
{
    QString h = QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">\n<title>%1</title>\n")
                    .arg(documento.titulo.toHtmlEscaped());
    h += QStringLiteral("<style>body{margin:0;background:#fff}"
                        ".pagina{position:relative;overflow:hidden;page-break-after:always;border-bottom:1px dashed #ccc}"
                        ".t{position:absolute;white-space:pre;line-height:1.15}"
                        ".a{white-space:pre-wrap}</style>\n</head><body>\n");
    for (const PaginaPreparada &pagina : documento.paginas) {
        h += QStringLiteral("<div class=\"pagina\" style=\"width:%1mm;height:%2mm\">\n")
                 .arg(num(pagina.tamano.width()), num(pagina.tamano.height()));
        h += contenidoPaginaHtml(pagina);
        h += QStringLiteral("</div>\n");
    }
    h += QStringLiteral("</body></html>\n");
    escribe(ruta, h.toUtf8());
}

void exportaRtf(const DocumentoPreparado &documento, const QString &ruta)
{
    EscritorRtf escritor;
    escribe(ruta, escritor.documento(documento).toLatin1());
}

void exportaHoja(const DocumentoPreparado &documento, const QString &ruta)
{
    // Texts whose tops lie within a millimetre share a row. Columns gather
    // the texts whose edges lie within two: a report may place a column's
    // heading a few pixels from its amounts (the cash breakdown's
    // denominations stand up to 4 px, about 1.1 mm, off), and the heading
    // belongs above them all the same.
    constexpr double ToleranciaFila = 1.0;     // mm
    constexpr double ToleranciaColumna = 2.0;  // mm
    hoja::LibroHoja libro(ruta);
    for (int i = 0; i < documento.cantidadPaginas(); ++i) {
        const PaginaPreparada &pagina = documento.paginas.at(i);
        const int h = libro.agregaHoja(QStringLiteral("Pág %1").arg(i + 1));
        QList<const ElementoPagina *> textos;
        QList<double> tops;
        for (const ElementoPagina &e : pagina.elementos) {
            if (e.tipo == ElementoPagina::Tipo::Texto && !e.texto.trimmed().isEmpty()) {
                textos << &e;
                tops << e.caja.top();
            }
        }
        const QList<double> filas = agrupa(tops, ToleranciaFila);
        const ColumnasPagina columnas = columnasDe(textos, ToleranciaColumna);
        const auto columnaDe = [&](const ElementoPagina *e) { return columnas.columna.at(e); };
        std::stable_sort(textos.begin(), textos.end(), [](const ElementoPagina *a, const ElementoPagina *b) {
            return a->caja.top() != b->caja.top() ? a->caja.top() < b->caja.top() : a->caja.left() < b->caja.left();
        });
        // Every text has a cell of its own: when texts of one row would
        // share a cell (a title centred across the page over a label's
        // line), each line of texts standing at one height takes a row of
        // its own, whole, so that a label keeps its value beside it.
        constexpr double MismaLinea = 0.3;  // mm
        using Celdas = std::map<int, const ElementoPagina *>;
        std::vector<std::vector<Celdas>> lineas(size_t(filas.size()));
        for (qsizetype i = 0; i < textos.size();) {
            qsizetype fin = i + 1;
            while (fin < textos.size() && textos.at(fin)->caja.top() - textos.at(i)->caja.top() <= MismaLinea)
                ++fin;
            std::vector<Celdas> &renglones = lineas[size_t(indiceGrupo(filas, textos.at(i)->caja.top()))];
            Celdas linea;
            bool juntos = true;   // no two texts of the line in one column
            for (qsizetype k = i; k < fin; ++k)
                juntos = linea.emplace(columnaDe(textos.at(k)), textos.at(k)).second && juntos;
            const auto cabe = [](const Celdas &en, const Celdas &lo) {
                return std::none_of(lo.begin(), lo.end(), [&](const auto &c) { return en.count(c.first) > 0; });
            };
            auto libre = juntos ? std::find_if(renglones.begin(), renglones.end(), [&](const Celdas &f) { return cabe(f, linea); })
                                : renglones.end();
            if (juntos && libre != renglones.end()) {
                libre->insert(linea.begin(), linea.end());
            } else if (juntos) {
                renglones.push_back(linea);
            } else {
                // Two texts of one line in one column: each to the first row free there.
                for (qsizetype k = i; k < fin; ++k) {
                    const int columna = columnaDe(textos.at(k));
                    auto r = std::find_if(renglones.begin(), renglones.end(), [&](const Celdas &f) { return !f.count(columna); });
                    if (r == renglones.end())
                        r = renglones.insert(renglones.end(), Celdas());
                    (*r)[columna] = textos.at(k);
                }
            }
            i = fin;
        }
        int fila = 0;
        for (const auto &linea : lineas) {
            for (const Celdas &celdas : linea) {
                // A number the report printed goes as that number, shown
                // the way it printed, so that the spreadsheet can add it;
                // every other text as the text it is.
                for (const auto &[columna, e] : celdas) {
                    if (e->valor)
                        libro.escribeNumero(h, fila, columna, *e->valor, e->formatoHoja);
                    else
                        libro.escribeTexto(h, fila, columna, e->texto.trimmed());
                }
                ++fila;
            }
        }
        for (int c = 0; c < columnas.anchos.size(); ++c)
            libro.anchoColumna(h, c, columnas.anchos.at(c));
    }
    libro.cierra();
}

QString nombreArchivoSeguro(const QString &titulo)
{
    QString nombre;
    for (QChar c : titulo) {
        if (c.unicode() < 32 || QStringLiteral("/\\:*?\"<>|").contains(c))
            nombre += QLatin1Char(' ');
        else
            nombre += c;
    }
    nombre = nombre.simplified();
    while (nombre.startsWith(QLatin1Char('.')) || nombre.startsWith(QLatin1Char(' ')))
        nombre.remove(0, 1);
    while (nombre.endsWith(QLatin1Char('.')) || nombre.endsWith(QLatin1Char(' ')))
        nombre.chop(1);
    nombre = nombre.left(120).trimmed();
    return nombre.isEmpty() ? QStringLiteral("Informe") : nombre;
}

}  // namespace reporte
