/*
 * Writes prepared pages straight to a PDF file. Each page becomes a Flate-compressed content
 * stream of path, text and image operators in millimetres, and its texts are placed by the same Qt
 * metrics that measured them. At the end, the fonts drawn are embedded as TrueType CID fonts with
 * width and Unicode maps, followed by the shared resources, page tree, catalogue, information and
 * cross-reference table. Font measurements and faces live in one process-wide cache that outlives
 * each file; a file's font object numbers and used glyphs are cleared when it is finished. A face
 * without TrueType outlines throws, and escribePdf then redoes the whole file through QPdfWriter.
 */
#include "platform/report/escritor_pdf.h"

#include "platform/report/fuentes.h"
#include "platform/report/pintor.h"
#include "platform/os/escritura_archivo.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPdfWriter>
#include <QRawFont>
#include <QTextLayout>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>
#include <vector>
#include <zlib.h>

namespace reporte {

namespace {

// This writer carries a font into the file as TrueType outlines (its glyf
// table); a report drawn in a font of another kind (PostScript outlines) is
// left to Qt's writer, slower but able to embed it.
struct SinContornosTrueType {};

// Millimetres to PDF points.
constexpr double PuntosPorMm = 72.0 / 25.4;

// Identity of a measurement: every field of Fuente, the cheap comparisons first and the family
// string last.
bool mismaFuente(const Fuente &a, const Fuente &b)
{
    return a.puntos == b.puntos && a.negrita == b.negrita && a.cursiva == b.cursiva && a.subrayada == b.subrayada
           && a.familia == b.familia;
}

// Big-endian 16-bit read from a font table; a read past the end gives 0, so a short or missing
// table reads as zero counts and offsets.
quint16 u16(const QByteArray &t, int at)
{
    if (at + 2 > t.size())
        return 0;
    return quint16((uchar(t[at]) << 8) | uchar(t[at + 1]));
}

// The same two bytes as a signed value, for fields such as contour counts and bounding-box
// corners.
qint16 s16(const QByteArray &t, int at) { return qint16(u16(t, at)); }

// A font program as embedded: one per family and style, whatever the sizes.
struct Cara {
    int objeto = 0;  // the Type0 font's object number; 0 until first used
    QString nombre;  // PostScript-like name
    QRawFont cruda;
    // Replaced by the font's own value; design advances and the bounding box are scaled by 1000
    // over it.
    double unidadesEm = 2048;
    std::vector<quint16> avances;  // design advance of each glyph
    std::vector<char16_t> usados;  // by glyph: its character once drawn, for widths and the Unicode map

    // Keeps the first character drawn with a glyph and grows the table up to the glyph's index. A
    // glyph reached from two characters maps back to the first one only. Zero marks a glyph not
    // drawn in this file.
    void usa(quint32 glifo, char16_t c)
    {
        if (glifo >= usados.size())
            usados.resize(glifo + 1, 0);
        if (!usados[glifo])
            usados[glifo] = c;
    }

    // Glyphs past the last hmtx entry take that last entry's advance, since TrueType stores a
    // trailing run of equal widths once; an empty table gives 0.
    double avanceDiseno(quint32 glifo) const
    {
        if (avances.empty())
            return 0;
        return avances[qMin<size_t>(glifo, avances.size() - 1)];
    }
};

// A font at its size: the glyph of each character and its advance in
// painter units, exactly as Qt's layout takes them.
struct Medida {
    Fuente fuente;
    QFont qt;
    QRawFont cruda;
    double ascenso = 0, descenso = 0, interlineado = 0;
    double tamano = 0;  // pixel size, painter units
    double posSubrayado = 0, grosorSubrayado = 0;
    Cara *cara = nullptr;
    QHash<char16_t, std::pair<quint32, double>> glifos;
    // Latin-1, nearly every character of a report, looked up directly.
    std::pair<quint32, double> latinos[256];
    bool conocidos[256] = {};

    // A Latin-1 character is looked up once into the fixed array, flagged in conocidos; any other
    // goes through the hash. Each is asked of the font engine at most once per size.
    std::pair<quint32, double> glifo(char16_t c)
    {
        if (c < 256) {
            if (!conocidos[c]) {
                latinos[c] = busca(c);
                conocidos[c] = true;
            }
            return latinos[c];
        }
        auto i = glifos.constFind(c);
        if (i != glifos.constEnd())
            return *i;
        return *glifos.insert(c, busca(c));
    }
    // One character at a time, with the raw font's advance at this pixel size in painter units; no
    // kerning between characters enters the width.
    std::pair<quint32, double> busca(char16_t c) const
    {
        const QChar ch(c);
        quint32 g = 0;
        int n = 1;
        cruda.glyphIndexesForChars(&ch, 1, &g, &n);
        QPointF avance;
        cruda.advancesForGlyphIndexes(&g, &avance, 1);
        return {g, avance.x()};
    }
    // The plain sum of per-character advances: the width of a single line as coloca measures it.
    double ancho(const QString &texto)
    {
        double a = 0;
        for (QChar c : texto)
            a += glifo(c.unicode()).second;
        return a;
    }
};

// Caches one Medida per distinct Fuente and one Cara per family and style. Entries are held on the
// heap, so returned references and each Medida's Cara pointer stay valid as the vectors grow.
class Fuentes {
public:
    Medida &medida(const Fuente &f)
    {
        // Consecutive texts mostly share a font, so the last one found is tried before the linear
        // search.
        if (m_ultima && mismaFuente(m_ultima->fuente, f))
            return *m_ultima;
        for (const auto &m : m_medidas)
            if (mismaFuente(m->fuente, f))
                return *(m_ultima = m.get());
        // A new size: the Qt font, raw font and metrics are taken once. The face is looked up last
        // and may throw, in which case the new Medida is destroyed and nothing is cached.
        auto m = std::make_unique<Medida>();
        m->fuente = f;
        m->qt = fuenteQt(f);
        m->cruda = QRawFont::fromFont(m->qt);
        m->ascenso = m->cruda.ascent();
        m->descenso = m->cruda.descent();
        m->interlineado = m->cruda.leading();
        m->tamano = m->qt.pixelSize();
        const QFontMetricsF fm(m->qt);
        m->posSubrayado = fm.underlinePos();
        m->grosorSubrayado = fm.lineWidth();
        m->cara = &cara(m->cruda, f);
        m_medidas.push_back(std::move(m));
        return *(m_ultima = m_medidas.back().get());
    }
    std::vector<std::unique_ptr<Cara>> &caras() { return m_caras; }

private:
    Cara &cara(const QRawFont &cruda, const Fuente &f)
    {
        // The key is the installed family plus bold and italic digits, e.g. "family|10" for bold
        // upright. Size is left out, so every size of a face shares one embedded program and one
        // used-glyph table.
        const QString clave = familiaInstalada(f.familia) + QLatin1Char('|') + QLatin1Char(f.negrita ? '1' : '0')
                              + QLatin1Char(f.cursiva ? '1' : '0');
        for (auto &c : m_caras)
            if (c->nombre == clave)
                return *c;
        // Checked only when a face is first made; a face without a glyf table is never cached, so
        // it throws each time it is asked for.
        if (cruda.fontTable("glyf").isEmpty())
            throw SinContornosTrueType{};
        auto c = std::make_unique<Cara>();
        c->nombre = clave;
        c->cruda = cruda;
        c->unidadesEm = cruda.unitsPerEm();
        const QByteArray hhea = cruda.fontTable("hhea");
        const QByteArray hmtx = cruda.fontTable("hmtx");
        // hhea offset 34 holds the number of long horizontal metrics. Each hmtx entry is four
        // bytes with the advance first, and the loop stops early if hmtx is shorter.
        const int metricas = u16(hhea, 34);
        for (int i = 0; i < metricas && 4 * i + 2 <= hmtx.size(); ++i)
            c->avances.push_back(u16(hmtx, 4 * i));
        m_caras.push_back(std::move(c));
        return *m_caras.back();
    }

    std::vector<std::unique_ptr<Medida>> m_medidas;
    std::vector<std::unique_ptr<Cara>> m_caras;
    Medida *m_ultima = nullptr;
};

// Process-wide: measurements survive from file to file, and termina clears only the per-file parts
// of the faces.
Fuentes &fuentesTexto()
{
    static Fuentes f;
    return f;
}

// Places a text as Qt would draw it. The box is converted from millimetres to painter units, and
// each line gets its baseline origin and advance. recorta tells whether the ink leaves the box, so
// that the writer must clip.
TextoColocado coloca(const ElementoPagina &e, Medida &m)
{
    TextoColocado r;
    const QRectF caja(e.caja.x() * UnidadesPorMm, e.caja.y() * UnidadesPorMm, e.caja.width() * UnidadesPorMm,
                      e.caja.height() * UnidadesPorMm);
    // Start within the box: a 60-unit line in a 100-unit box starts at 40 when right-aligned and
    // at 20 when centred. A line wider than the box gets a negative offset.
    auto desplazamiento = [&](double ancho) {
        switch (e.alineacion) {
        case Alineacion::Derecha: return caja.width() - ancho;
        case Alineacion::Centro: return (caja.width() - ancho) / 2;
        case Alineacion::Izquierda: break;
        }
        return 0.0;
    };
    double alto = 0, anchoMayor = 0;
    if (!e.ajuste) {
        // One line, separators as spaces, trailing spaces counted in its width.
        QString texto = e.texto;
        auto separador = [](QChar c) {
            return c == QLatin1Char('\n') || c == QLatin1Char('\t') || c == QChar::LineSeparator;
        };
        // The copy is altered only when a separator is present.
        if (std::any_of(texto.cbegin(), texto.cend(), separador))
            std::replace_if(texto.begin(), texto.end(), separador, QLatin1Char(' '));
        const double ancho = m.ancho(texto);
        // Baseline at the box's top plus the ascent.
        r.lineas.append({texto, QPointF(caja.x() + desplazamiento(ancho), caja.y() + m.ascenso), ancho});
        alto = m.ascenso + m.descenso;
        anchoMayor = ancho;
        // Whether Qt clips goes by the ink's width, which passes the advance
        // where the last glyph overhangs: asked of Qt's layout only when the
        // text nearly fills its box.
        if (ancho > caja.width() - 0.1 * m.tamano) {
            QTextLayout disposicion(texto, m.qt);
            disposicion.beginLayout();
            QTextLine linea = disposicion.createLine();
            if (linea.isValid())
                anchoMayor = linea.naturalTextWidth();
            disposicion.endLayout();
        }
    } else {
        // Qt's own line breaking; lines start on whole units, and no line
        // is begun once the box is full.
        QString texto = e.texto;
        texto.replace(QLatin1Char('\n'), QChar::LineSeparator);
        QTextLayout disposicion(texto, m.qt);
        QTextOption opcion;
        opcion.setWrapMode(QTextOption::WordWrap);
        disposicion.setTextOption(opcion);
        disposicion.beginLayout();
        for (;;) {
            QTextLine linea = disposicion.createLine();
            if (!linea.isValid())
                break;
            // A negative box width is clamped to zero before Qt breaks the line.
            linea.setLineWidth(qMax(0.0, caja.width()));
            // From the second line on, the leading is added and the top is rounded up to a whole
            // unit. With ascent plus descent 11.3 and leading 0.4, lines start at 0, 12 and 24.
            if (linea.lineNumber() > 0)
                alto = std::ceil(alto + m.interlineado);
            const double superior = alto;
            alto += m.ascenso + m.descenso;
            QString parte = texto.mid(linea.textStart(), linea.textLength());
            // Trailing spaces at a break are left out of the text drawn; alignment uses Qt's
            // advance for the line.
            while (!parte.isEmpty() && parte.back().isSpace())
                parte.chop(1);
            // Qt aligns a line by its advance and clips by its ink.
            const double ancho = linea.horizontalAdvance();
            anchoMayor = qMax(anchoMayor, linea.naturalTextWidth());
            r.lineas.append({parte, QPointF(caja.x() + desplazamiento(ancho), caja.y() + superior + m.ascenso), ancho});
            // Checked after the line is added, so the last line may overhang the box and is then
            // clipped; a box shorter than one line still shows one line.
            if (alto >= caja.height())
                break;
        }
        disposicion.endLayout();
    }
    // The ink rectangle is placed with the widest line's offset; any part outside the box, in
    // width or in height, turns clipping on.
    const QRectF ocupa(caja.x() + desplazamiento(anchoMayor), caja.y(), anchoMayor, alto);
    r.recorta = !caja.contains(ocupa);
    return r;
}

// Numbers as PDF wants them: no exponent, at most four decimals, no
// trailing zeros.
void numero(QByteArray &s, double v)
{
    char buf[48];
    if (!std::isfinite(v))
        v = 0;
    // Rounded to four decimals before formatting, so 1.23456 prints as 1.2346, and 2.5 prints as
    // 2.5 once the zeros are trimmed; a non-finite value prints as 0.
    const double redondeado = std::round(v * 10000) / 10000;
    auto [fin, error] = std::to_chars(buf, buf + sizeof buf, redondeado, std::chars_format::fixed, 4);
    // A value too long for the 48-character buffer prints as 0.
    if (error != std::errc()) {
        s += '0';
        s += ' ';
        return;
    }
    char *p = fin;
    while (p > buf && p[-1] == '0')
        --p;
    if (p > buf && p[-1] == '.')
        --p;
    // A tiny negative value rounds to -0.0000, trims to "-0", and is written as "0".
    if (p == buf + 2 && buf[0] == '-' && buf[1] == '0')
        p = buf + 1, buf[0] = '0';
    s.append(buf, p - buf);
    s += ' ';
}

// Four uppercase hex digits of the low 16 bits, the form in which glyph ids and UTF-16 code units
// are written in the content and the Unicode map.
void hex4(QByteArray &s, quint32 v)
{
    static const char digitos[] = "0123456789ABCDEF";
    const char c[4] = {digitos[(v >> 12) & 15], digitos[(v >> 8) & 15], digitos[(v >> 4) & 15], digitos[v & 15]};
    s.append(c, 4);
}

// A PDF text string as UTF-16BE with a byte-order mark, written in hex so that no character needs
// escaping.
QByteArray textoPdf(const QString &t)
{
    QByteArray s("<FEFF");
    for (QChar c : t)
        hex4(s, c.unicode());
    s += '>';
    return s;
}

// Streams one PDF. Objects are numbered as they are made, and their byte offsets are kept for the
// cross-reference. pagina may be called any number of times, then termina once; termina writes the
// fonts and the four reserved objects last.
class Escritor {
public:
    explicit Escritor(QIODevice &salida) : m_salida(salida)
    {
        // The fastest level, used for every page and image stream.
        deflateInit(&m_z, Z_BEST_SPEED);
        // Index 0 stands for the free object 0 that the cross-reference table starts with.
        m_objetos.resize(5);  // 1 catalogue, 2 page tree, 3 information, 4 shared resources
        // Buffers are kept from page to page: allocating them afresh cost
        // more than filling them.
        m_bloque.reserve(2 << 20);
        m_c.reserve(1 << 16);
        escribe("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
    }
    ~Escritor() { deflateEnd(&m_z); }

    void pagina(const PaginaPreparada &p);
    bool termina(const QString &titulo);

private:
    // The number is the vector's new last index; its offset stays 0 until empiezaObjeto records
    // one.
    int nuevoObjeto()
    {
        m_objetos.push_back(0);
        return int(m_objetos.size() - 1);
    }
    void empiezaObjeto(int n)
    {
        m_objetos[size_t(n)] = m_posicion;
        escribe(QByteArray::number(n) + " 0 obj\n");
    }
    // m_posicion counts every byte passed here, whether written or still buffered, so offsets are
    // right before any flush; the buffer goes out once it passes 1 MiB.
    void escribe(const QByteArray &b)
    {
        m_bloque += b;
        m_posicion += b.size();
        if (m_bloque.size() > (1 << 20))
            vacia();
    }
    // A short write only sets m_error, which termina reports; later writes go on.
    void vacia()
    {
        if (!m_bloque.isEmpty() && m_salida.write(m_bloque) != m_bloque.size())
            m_error = true;
        m_bloque.resize(0);
    }
    const QByteArray &comprime(const QByteArray &datos);
    void flujo(int n, const QByteArray &diccionario, const QByteArray &datos, bool comprimir = true);
    int imagen(const QImage &imagen);
    void texto(const ElementoPagina &e);
    void colorTrazo(const QColor &c);
    void colorRelleno(const QColor &c);
    void trazo(double grosor, EstiloLinea estilo);
    void escribeFuente(Cara &c);

    QIODevice &m_salida;
    z_stream m_z{};
    QByteArray m_bloque;
    qint64 m_posicion = 0;
    bool m_error = false;
    std::vector<qint64> m_objetos;  // offset of each object, by number
    std::vector<int> m_paginas;
    QHash<qint64, int> m_imagenes;  // image cache key -> object
    QByteArray m_c;                 // the page's content
    QByteArray m_comprimido;
    QRgb m_trazo = 0, m_relleno = 0;
    bool m_hayTrazo = false, m_hayRelleno = false;
    double m_grosor = -1;
    EstiloLinea m_estilo = EstiloLinea::Solida;
};

const QByteArray &Escritor::comprime(const QByteArray &datos)
{
    // One compressor for the whole file, reset for each stream: setting one
    // up costs more than compressing a page.
    deflateReset(&m_z);
    QByteArray &salida = m_comprimido;
    // deflateBound gives room for the whole result, so one Z_FINISH call completes the stream. The
    // returned buffer is reused, and the next call overwrites it.
    salida.resize(qsizetype(deflateBound(&m_z, uLong(datos.size()))));
    m_z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(datos.constData()));
    m_z.avail_in = uInt(datos.size());
    m_z.next_out = reinterpret_cast<Bytef *>(salida.data());
    m_z.avail_out = uInt(salida.size());
    deflate(&m_z, Z_FINISH);
    salida.resize(qsizetype(m_z.total_out));
    return salida;
}

void Escritor::flujo(int n, const QByteArray &diccionario, const QByteArray &datos, bool comprimir)
{
    // /Length is the body's size after compression, the byte count a reader takes before its
    // filter runs.
    const QByteArray &cuerpo = comprimir ? comprime(datos) : datos;
    empiezaObjeto(n);
    escribe("<<" + diccionario + (comprimir ? " /Filter /FlateDecode" : "") + " /Length "
            + QByteArray::number(cuerpo.size()) + " >>\nstream\n");
    escribe(cuerpo);
    escribe("\nendstream\nendobj\n");
}

int Escritor::imagen(const QImage &original)
{
    // Each QImage is written once per file, keyed by its cache key; later uses draw the same
    // object.
    const auto i = m_imagenes.constFind(original.cacheKey());
    if (i != m_imagenes.constEnd())
        return *i;
    const bool alfa = original.hasAlphaChannel();
    const QImage rgb = original.convertToFormat(QImage::Format_RGB888);
    QByteArray pixeles;
    pixeles.reserve(qsizetype(rgb.width()) * rgb.height() * 3);
    // Rows are copied one at a time because a QImage row is padded to a 4-byte boundary, while the
    // stream must hold exactly width×3 bytes per row.
    for (int y = 0; y < rgb.height(); ++y)
        pixeles.append(reinterpret_cast<const char *>(rgb.constScanLine(y)), qsizetype(rgb.width()) * 3);
    const QByteArray medida = " /Width " + QByteArray::number(rgb.width()) + " /Height " + QByteArray::number(rgb.height())
                              + " /BitsPerComponent 8";
    int mascara = 0;
    // Transparency goes into a separate grey soft mask, written first so that the colour image can
    // refer to it.
    if (alfa) {
        const QImage a = original.convertToFormat(QImage::Format_Alpha8);
        QByteArray opacidad;
        for (int y = 0; y < a.height(); ++y)
            opacidad.append(reinterpret_cast<const char *>(a.constScanLine(y)), a.width());
        mascara = nuevoObjeto();
        flujo(mascara, " /Type /XObject /Subtype /Image /ColorSpace /DeviceGray" + medida, opacidad);
    }
    const int n = nuevoObjeto();
    flujo(n, " /Type /XObject /Subtype /Image /ColorSpace /DeviceRGB" + medida
                 + (mascara ? " /SMask " + QByteArray::number(mascara) + " 0 R" : QByteArray()),
          pixeles);
    m_imagenes.insert(original.cacheKey(), n);
    return n;
}

void Escritor::colorTrazo(const QColor &c)
{
    // The operator is skipped when the same colour is already current. m_hayTrazo is false at page
    // start, when the current colour is unknown to the cache.
    if (m_hayTrazo && m_trazo == c.rgb())
        return;
    m_hayTrazo = true;
    m_trazo = c.rgb();
    numero(m_c, c.redF());
    numero(m_c, c.greenF());
    numero(m_c, c.blueF());
    m_c += "RG\n";
}

void Escritor::colorRelleno(const QColor &c)
{
    if (m_hayRelleno && m_relleno == c.rgb())
        return;
    m_hayRelleno = true;
    m_relleno = c.rgb();
    numero(m_c, c.redF());
    numero(m_c, c.greenF());
    numero(m_c, c.blueF());
    m_c += "rg\n";
}

void Escritor::trazo(double grosor, EstiloLinea estilo)
{
    // Width and dash are written only when they change. A dotted pattern is scaled by the width,
    // so a new width rewrites it: width 0.2 gives "[0.2 0.4] 0 d".
    const bool otroGrosor = grosor != m_grosor;
    if (otroGrosor) {
        m_grosor = grosor;
        numero(m_c, grosor);
        m_c += "w\n";
    }
    if (estilo != m_estilo || (estilo == EstiloLinea::Punteada && otroGrosor)) {
        m_estilo = estilo;
        if (estilo == EstiloLinea::Punteada) {
            // Qt's dotted pen: a dot and two blanks, in widths.
            const double w = grosor > 0 ? grosor : 0.01;
            m_c += '[';
            numero(m_c, w);
            numero(m_c, 2 * w);
            // Drops the space numero leaves before the closing bracket.
            m_c.chop(1);
            m_c += "] 0 d\n";
        } else {
            m_c += "[] 0 d\n";
        }
    }
}

void Escritor::texto(const ElementoPagina &e)
{
    Medida &m = fuentesTexto().medida(e.fuente);
    const TextoColocado t = coloca(e, m);
    Cara &cara = *m.cara;
    // The face's object number is reserved at its first use in this file, so texts can name /F<n>
    // before termina writes the font.
    if (!cara.objeto)
        cara.objeto = nuevoObjeto();
    const double mm = 1.0 / UnidadesPorMm;
    // What the clip's saved state brings back.
    const QRgb trazo0 = m_trazo, relleno0 = m_relleno;
    const bool hayTrazo0 = m_hayTrazo, hayRelleno0 = m_hayRelleno;
    const double grosor0 = m_grosor;
    const EstiloLinea estilo0 = m_estilo;
    // Clips to the element's box in millimetres, inside q…Q so that the clip ends with this text.
    if (t.recorta) {
        m_c += "q ";
        numero(m_c, e.caja.x());
        numero(m_c, e.caja.y());
        numero(m_c, e.caja.width());
        numero(m_c, e.caja.height());
        m_c += "re W n\n";
    }
    colorRelleno(e.color);
    for (const LineaTexto &l : t.lineas) {
        if (l.texto.isEmpty())
            continue;
        m_c += "BT /F";
        m_c += QByteArray::number(cara.objeto);
        m_c += " 1 Tf ";
        // The font is set at size 1 and scaled through the text matrix by the pixel size in mm.
        // The y scale is negated to turn glyphs upright on the page's downward axis, and the
        // origin is the line's baseline start.
        numero(m_c, m.tamano * mm);
        m_c += "0 0 ";
        numero(m_c, -m.tamano * mm);
        numero(m_c, l.base.x() * mm);
        numero(m_c, l.base.y() * mm);
        m_c += "Tm <";
        // Each glyph id is written as four hex digits, one two-byte Identity-H code. It is
        // recorded with its character for the widths and the Unicode map.
        for (QChar c : l.texto) {
            const quint32 g = m.glifo(c.unicode()).first;
            hex4(m_c, g);
            cara.usa(g, c.unicode());
        }
        m_c += "> Tj ET\n";
        if (e.fuente.subrayada) {
            colorTrazo(e.color);
            trazo(m.grosorSubrayado * mm, EstiloLinea::Solida);
            // The underline is drawn for each line from its baseline start over its advance, at
            // Qt's underline offset and thickness.
            const double y = (l.base.y() + m.posSubrayado) * mm;
            numero(m_c, l.base.x() * mm);
            numero(m_c, y);
            m_c += "m ";
            numero(m_c, (l.base.x() + l.ancho) * mm);
            numero(m_c, y);
            m_c += "l S\n";
        }
    }
    // Q brings back the colours, width and dash from before q, so the caches are reset to match.
    // Without this, later elements could skip operators they need.
    if (t.recorta) {
        m_c += "Q\n";
        m_trazo = trazo0;
        m_relleno = relleno0;
        m_hayTrazo = hayTrazo0;
        m_hayRelleno = hayRelleno0;
        m_grosor = grosor0;
        m_estilo = estilo0;
    }
}

void Escritor::pagina(const PaginaPreparada &p)
{
    // The caches are reset because each content stream starts from the default graphics state.
    m_c.resize(0);
    m_hayTrazo = m_hayRelleno = false;
    m_grosor = -1;
    m_estilo = EstiloLinea::Solida;
    // Millimetres from the top-left corner, as the page is prepared.
    numero(m_c, PuntosPorMm);
    m_c += "0 0 ";
    numero(m_c, -PuntosPorMm);
    m_c += "0 ";
    // The matrix scales by 72/25.4 points per mm, flips y and moves the origin to the top: an A4
    // page 297 mm tall translates by 841.8898 points. "0 J" sets butt line caps.
    numero(m_c, p.tamano.height() * PuntosPorMm);
    m_c += "cm 0 J\n";
    for (const ElementoPagina &e : p.elementos) {
        switch (e.tipo) {
        case ElementoPagina::Tipo::Texto:
            if (!e.texto.isEmpty())
                texto(e);
            break;
        case ElementoPagina::Tipo::Linea:
            colorTrazo(e.color);
            trazo(e.grosor, e.estilo);
            numero(m_c, e.linea.x1());
            numero(m_c, e.linea.y1());
            m_c += "m ";
            numero(m_c, e.linea.x2());
            numero(m_c, e.linea.y2());
            m_c += "l S\n";
            break;
        case ElementoPagina::Tipo::Caja: {
            // A box with neither border nor fill draws nothing; with both, it is filled and
            // stroked in one B operator.
            const bool borde = e.grosor > 0;
            const bool relleno = e.relleno.isValid();
            if (!borde && !relleno)
                break;
            if (borde) {
                colorTrazo(e.color);
                trazo(e.grosor, e.estilo);
            }
            if (relleno)
                colorRelleno(e.relleno);
            numero(m_c, e.caja.x());
            numero(m_c, e.caja.y());
            numero(m_c, e.caja.width());
            numero(m_c, e.caja.height());
            m_c += borde ? (relleno ? "re B\n" : "re S\n") : "re f\n";
            break;
        }
        case ElementoPagina::Tipo::Imagen: {
            if (e.imagen.isNull() || e.caja.isEmpty())
                break;
            // The image's unit square is mapped onto the box with y negated from the bottom edge,
            // so its first row lands at the box's top on this flipped page.
            const int n = imagen(e.imagen);
            m_c += "q ";
            numero(m_c, e.caja.width());
            m_c += "0 0 ";
            numero(m_c, -e.caja.height());
            numero(m_c, e.caja.x());
            numero(m_c, e.caja.bottom());
            m_c += "cm /Im" + QByteArray::number(n) + " Do Q\n";
            break;
        }
        }
    }
    // The content stream comes first, then the page that names it. Every page shares resource
    // object 4, which lists every font and image of the file.
    const int contenido = nuevoObjeto();
    flujo(contenido, QByteArray(), m_c);
    const int pagina = nuevoObjeto();
    empiezaObjeto(pagina);
    // One entry a line, as PDF files are usually laid out and read by eye.
    QByteArray d("<<\n/Type /Page\n/Parent 2 0 R\n/Resources 4 0 R\n/MediaBox [0 0 ");
    numero(d, p.tamano.width() * PuntosPorMm);
    numero(d, p.tamano.height() * PuntosPorMm);
    // Drops the space numero leaves before the closing bracket.
    d.chop(1);
    d += "]\n/Contents " + QByteArray::number(contenido) + " 0 R\n>>\nendobj\n";
    escribe(d);
    m_paginas.push_back(pagina);
}

// The glyph outlines without their hinting programs, and their offsets
// (long form). Hinting is for screens at small sizes: a viewer that ran it
// at a page's size without the font's own programs drew stray strokes.
bool sinInstrucciones(const QByteArray &glyf, const QByteArray &loca, bool locaLarga, int glifos, QByteArray &nuevoGlyf,
                      QByteArray &nuevaLoca)
{
    // Short loca stores offsets halved; long loca stores them whole. The result is always the long
    // form, one 32-bit offset per glyph plus one at the end.
    auto desplazamiento = [&](int i) -> qint64 {
        if (locaLarga)
            return (qint64(u16(loca, 4 * i)) << 16) | u16(loca, 4 * i + 2);
        return qint64(u16(loca, 2 * i)) * 2;
    };
    auto pon32 = [](QByteArray &s, quint32 v) {
        s += char(v >> 24);
        s += char(v >> 16);
        s += char(v >> 8);
        s += char(v);
    };
    // loca needs glifos+1 entries. A false result, here or on any glyph that does not parse,
    // leaves the caller with the original tables.
    if (loca.size() < (locaLarga ? 4 : 2) * (glifos + 1))
        return false;
    for (int i = 0; i < glifos; ++i) {
        pon32(nuevaLoca, quint32(nuevoGlyf.size()));
        const qint64 desde = desplazamiento(i), hasta = desplazamiento(i + 1);
        // An empty glyph keeps its offset and adds no bytes.
        if (hasta <= desde)
            continue;
        // The first 10 bytes are the glyph header: the contour count and the bounding box.
        if (hasta > glyf.size() || hasta - desde < 10)
            return false;
        QByteArray g = glyf.mid(desde, hasta - desde);
        const int contornos = s16(g, 0);
        // A simple glyph stores its instruction length after the contour end points. The
        // instructions are removed and the length is zeroed; with 3 contours, the length sits at
        // byte 16.
        if (contornos >= 0) {
            const int donde = 10 + 2 * contornos;
            const int largo = u16(g, donde);
            if (donde + 2 + largo > g.size())
                return false;
            g.remove(donde + 2, largo);
            g[donde] = 0;
            g[donde + 1] = 0;
        } else {
            // A composite glyph is a chain of components. Each holds flags and a glyph index, then
            // arguments of 4 or 2 bytes by flag 0x0001, and a scale of 2, 4 or 8 bytes by flags
            // 0x0008, 0x0040 and 0x0080. Flag 0x0020 means another component follows.
            int p = 10;
            quint16 banderas = 0;
            int ultima = 0;
            do {
                ultima = p;
                banderas = u16(g, p);
                p += 4 + ((banderas & 0x0001) ? 4 : 2);
                if (banderas & 0x0008)
                    p += 2;
                else if (banderas & 0x0040)
                    p += 4;
                else if (banderas & 0x0080)
                    p += 8;
                if (p > g.size())
                    return false;
            } while (banderas & 0x0020);
            // Flag 0x0100 on the last component announces instructions after it; they are cut off
            // and the flag is cleared.
            if (banderas & 0x0100) {
                g.truncate(p);
                g[ultima] = char((banderas & ~0x0100) >> 8);
                g[ultima + 1] = char(banderas & ~0x0100);
            }
        }
        // Each glyph is padded to four bytes, so every offset stays aligned.
        while (g.size() % 4)
            g += '\0';
        nuevoGlyf += g;
    }
    pon32(nuevaLoca, quint32(nuevoGlyf.size()));
    return true;
}

// The font program rebuilt from the tables the font engine holds, so the
// file carries exactly the outlines that were measured.
QByteArray programaFuente(const QRawFont &f)
{
    // The tags are in ascending byte order, upper case before lower, the order the table directory
    // is kept in. Tables the font lacks are left out.
    static const char *const etiquetas[] = {"OS/2", "cmap", "glyf", "head", "hhea", "hmtx", "loca", "maxp", "name", "post"};
    QList<QPair<QByteArray, QByteArray>> tablas;
    for (const char *t : etiquetas) {
        const QByteArray datos = f.fontTable(t);
        if (!datos.isEmpty())
            tablas.append({QByteArray(t), datos});
    }
    const QByteArray head = f.fontTable("head");
    QByteArray glyf, loca;
    // head offset 50 tells whether loca is long, and maxp offset 4 gives the glyph count. If
    // stripping fails, the original glyf, loca and head go in unchanged.
    if (head.size() >= 54
        && sinInstrucciones(f.fontTable("glyf"), f.fontTable("loca"), s16(head, 50) == 1, u16(f.fontTable("maxp"), 4),
                            glyf, loca)) {
        for (auto &[etiqueta, datos] : tablas) {
            if (etiqueta == "glyf")
                datos = glyf;
            else if (etiqueta == "loca")
                datos = loca;
            else if (etiqueta == "head") {
                datos[50] = 0;  // offsets in the long form
                datos[51] = 1;
            }
        }
    }
    const int n = int(tablas.size());
    // These are the directory's search fields. For 10 tables, potencia is 8 and exponente 3, which
    // gives searchRange 128, entrySelector 3 and rangeShift 32.
    int potencia = 1, exponente = 0;
    while (potencia * 2 <= n)
        potencia *= 2, ++exponente;
    QByteArray s;
    auto pon16 = [&](quint32 v) { s += char(v >> 8); s += char(v); };
    auto pon32 = [&](quint32 v) { pon16(v >> 16); pon16(v & 0xFFFF); };
    pon32(0x00010000);
    pon16(quint32(n));
    pon16(quint32(potencia * 16));
    pon16(quint32(exponente));
    pon16(quint32(n * 16 - potencia * 16));
    // Table data starts after the 12-byte header and a 16-byte record per table, and each table
    // starts on a 4-byte boundary.
    quint32 desplazamiento = quint32(12 + 16 * n);
    for (const auto &[etiqueta, datos] : tablas) {
        // The checksum is the sum of big-endian 32-bit words over the zero-padded table, wrapping
        // on overflow; the recorded length is the unpadded one.
        quint32 suma = 0;
        QByteArray relleno = datos;
        while (relleno.size() % 4)
            relleno += '\0';
        for (int i = 0; i < relleno.size(); i += 4)
            suma += (quint32(uchar(relleno[i])) << 24) | (quint32(uchar(relleno[i + 1])) << 16)
                    | (quint32(uchar(relleno[i + 2])) << 8) | quint32(uchar(relleno[i + 3]));
        s += etiqueta;
        pon32(suma);
        pon32(desplazamiento);
        pon32(quint32(datos.size()));
        desplazamiento += quint32(relleno.size());
    }
    for (const auto &par : tablas) {
        s += par.second;
        while (s.size() % 4)
            s += '\0';
    }
    return s;
}

void Escritor::escribeFuente(Cara &c)
{
    // Metrics are scaled to the 1000-unit glyph space. Four new objects are made, and the Type0
    // font takes the number reserved at first use.
    const double escala = 1000.0 / c.unidadesEm;
    const QByteArray head = c.cruda.fontTable("head");
    // BaseFont is the family and style without spaces, with the style left off when it is Regular:
    // "Times New Roman" in Bold gives TimesNewRoman-Bold.
    QString nombre = c.cruda.familyName();
    nombre.remove(QLatin1Char(' '));
    const QString estilo = c.cruda.styleName().remove(QLatin1Char(' '));
    if (!estilo.isEmpty() && estilo != QLatin1String("Regular"))
        nombre += QLatin1Char('-') + estilo;
    const QByteArray base = "/" + nombre.toLatin1();

    const int programa = nuevoObjeto(), descriptor = nuevoObjeto(), cid = nuevoObjeto(), unicode = nuevoObjeto();
    const QByteArray datos = programaFuente(c.cruda);
    // /Length1 is the size of the uncompressed font program.
    flujo(programa, " /Length1 " + QByteArray::number(datos.size()), datos);

    // The last character of the face key is its italic digit, which picks between the two flag
    // values.
    QByteArray d = "<< /Type /FontDescriptor /FontName " + base + " /Flags " + QByteArray(c.nombre.endsWith(QLatin1String("1")) ? "96" : "32")
                   + " /FontBBox [";
    // head offsets 36 to 42 hold the bounding box, in design units.
    numero(d, s16(head, 36) * escala);
    numero(d, s16(head, 38) * escala);
    numero(d, s16(head, 40) * escala);
    numero(d, s16(head, 42) * escala);
    d += "] /ItalicAngle 0 /Ascent ";
    // Ascent, descent and cap height are the raw font's pixel metrics divided by its pixel size,
    // which gives a value per em, times 1000.
    numero(d, c.cruda.ascent() / c.cruda.pixelSize() * 1000);
    d += "/Descent ";
    numero(d, -c.cruda.descent() / c.cruda.pixelSize() * 1000);
    d += "/CapHeight ";
    numero(d, c.cruda.capHeight() / c.cruda.pixelSize() * 1000);
    d += "/StemV 80 /FontFile2 " + QByteArray::number(programa) + " 0 R >>\nendobj\n";
    empiezaObjeto(descriptor);
    escribe(d);

    // Only glyphs drawn in this file get a width and a Unicode entry, in glyph order.
    QList<QPair<quint32, char16_t>> pares;
    for (size_t g = 0; g < c.usados.size(); ++g)
        if (c.usados[g])
            pares.append({quint32(g), c.usados[g]});
    QByteArray anchos;
    for (const auto &[glifo, caracter] : pares) {
        // Each width is written as its own entry, "glyph [width]".
        anchos += QByteArray::number(glifo) + " [";
        numero(anchos, c.avanceDiseno(glifo) * escala);
        anchos += "] ";
    }
    empiezaObjeto(cid);
    escribe("<< /Type /Font /Subtype /CIDFontType2 /BaseFont " + base
            + " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /FontDescriptor "
            + QByteArray::number(descriptor) + " 0 R /CIDToGIDMap /Identity /W [" + anchos + "] >>\nendobj\n");

    QByteArray mapa = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                      "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                      "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    // Pairs go in bfchar blocks of at most 100, so 250 pairs make blocks of 100, 100 and 50.
    for (int desde = 0; desde < pares.size(); desde += 100) {
        const int hasta = qMin<int>(int(pares.size()), desde + 100);
        mapa += QByteArray::number(hasta - desde) + " beginbfchar\n";
        for (int i = desde; i < hasta; ++i) {
            mapa += '<';
            hex4(mapa, pares[i].first);
            mapa += "> <";
            hex4(mapa, pares[i].second);
            mapa += ">\n";
        }
        mapa += "endbfchar\n";
    }
    mapa += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    flujo(unicode, QByteArray(), mapa);

    // The Type0 font is written last, at the number texts already used as /F<n>.
    empiezaObjeto(c.objeto);
    escribe("<< /Type /Font /Subtype /Type0 /BaseFont " + base + " /Encoding /Identity-H /DescendantFonts ["
            + QByteArray::number(cid) + " 0 R] /ToUnicode " + QByteArray::number(unicode) + " 0 R >>\nendobj\n");
}

bool Escritor::termina(const QString &titulo)
{
    QByteArray fuentes;
    // Only faces drawn in this file are written. Their object numbers and used glyphs are then
    // cleared, because the face cache outlives the file.
    for (auto &c : fuentesTexto().caras()) {
        if (!c->objeto)
            continue;
        escribeFuente(*c);
        fuentes += "/F" + QByteArray::number(c->objeto) + " " + QByteArray::number(c->objeto) + " 0 R ";
        // The next file numbers its objects afresh.
        c->objeto = 0;
        c->usados.clear();
    }
    QByteArray imagenes;
    for (auto i = m_imagenes.cbegin(); i != m_imagenes.cend(); ++i)
        imagenes += "/Im" + QByteArray::number(i.value()) + " " + QByteArray::number(i.value()) + " 0 R ";
    // The four reserved objects are written now, after every page, image and font they refer to.
    // The table records each offset, so their order in the file does not matter.
    empiezaObjeto(4);
    escribe("<< /ProcSet [/PDF /Text /ImageC] /Font << " + fuentes + ">> /XObject << " + imagenes + ">> >>\nendobj\n");

    empiezaObjeto(2);
    QByteArray hijos;
    for (int p : m_paginas)
        hijos += QByteArray::number(p) + " 0 R\n";
    escribe("<< /Type /Pages /Kids [\n" + hijos + "] /Count " + QByteArray::number(qsizetype(m_paginas.size()))
            + " >>\nendobj\n");
    empiezaObjeto(1);
    escribe("<< /Type /Catalog /Pages 2 0 R >>\nendobj\n");
    empiezaObjeto(3);
    escribe("<< /Title " + textoPdf(titulo) + " /Creator " + textoPdf(QStringLiteral("Nomarix")) + " >>\nendobj\n");

    const qint64 xref = m_posicion;
    // Entry 0 is the head of the free list. Each other entry is 20 bytes with a 10-digit offset,
    // the fixed form the table needs.
    QByteArray x = "xref\n0 " + QByteArray::number(qsizetype(m_objetos.size())) + "\n0000000000 65535 f \n";
    for (size_t i = 1; i < m_objetos.size(); ++i) {
        char linea[24];
        std::snprintf(linea, sizeof linea, "%010lld 00000 n \n", static_cast<long long>(m_objetos[i]));
        x += linea;
    }
    x += "trailer\n<< /Size " + QByteArray::number(qsizetype(m_objetos.size()))
         + " /Root 1 0 R /Info 3 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    escribe(x);
    // Flushes the rest; the result reports any short write along the way.
    vacia();
    return !m_error;
}

}  // namespace

TextoColocado colocaTexto(const ElementoPagina &elemento)
{
    // Placement by the same cached measurements the writer uses, for callers that draw or check
    // texts the same way.
    return coloca(elemento, fuentesTexto().medida(elemento.fuente));
}

void escribePdf(FuentePaginas &fuente, const QString &ruta, int copias)
{
    // Nothing to print writes no file, as a printer given no page prints none.
    if (copias < 1 || !fuente.pagina(1))
        return;
    // The old file stays until the last byte of the new one is on the disk.
    archivo::ArchivoNuevo archivo(ruta);
    archivo.abre();
    try {
        Escritor escritor(archivo);
        // Each copy repeats every page of the source within the one file.
        for (int copia = 0; copia < copias; ++copia)
            fuente.recorre([&](const PaginaPreparada &p) {
                escritor.pagina(p);
                return true;
            });
        // A failed write is remembered by the file and raised by confirma().
        escritor.termina(fuente.titulo());
    } catch (const SinContornosTrueType &) {
        // Everything the fast writer put out is dropped, and the file is reopened empty. Qt's
        // writer then renders the pages at 600 dpi through imprimeEn, and a failure there discards
        // the file and raises a write error.
        archivo.descarta();
        archivo.abre();
        QPdfWriter pdf(&archivo);
        pdf.setResolution(600);
        pdf.setTitle(fuente.titulo());
        pdf.setCreator(QStringLiteral("Nomarix"));
        if (!imprimeEn(pdf, fuente, copias)) {
            archivo.descarta();
            throw archivo::ErrorEscritura(archivo::CausaFalla(ruta, 0, 0));
        }
    }
    archivo.confirma();
}

}  // namespace reporte
