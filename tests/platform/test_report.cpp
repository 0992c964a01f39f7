#include "platform/mail/correo.h"
#include "platform/os/escritura_archivo.h"
#include "platform/report/escritor_pdf.h"
#include "platform/report/exportaciones.h"
#include "platform/report/fuentes.h"
#include "platform/report/pintor.h"
#include "platform/report/reporte.h"
#include "platform/sheet/libro_hoja.h"

#include <QPaintEngine>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QRawFont>
#include <QTemporaryDir>

#include <QtTest>
#include "support/planilla_prueba.h"
#include "support/cifras_prueba.h"
#include "support/correo_falso.h"

using namespace reporte;

Q_DECLARE_METATYPE(std::function<reporte::DocumentoPreparado()>)

namespace {

// Letter upright, 10 mm margins: the body runs from 30 (below a 20 mm page
// header) to 259.4 (above a 10 mm footer), 229.4 mm: 22 rows of 10 mm.
struct Listado {
    Reporte rep;
    Banda *encabezado, *columnas, *detalle, *resumen, *pie;
    double total = 0;

    Listado()
    {
        rep.titulo = QStringLiteral("Listado");
        rep.pagina = ConfiguracionPagina::carta();
        encabezado = &rep.banda(TipoBanda::EncabezadoPagina, 15);
        encabezado->etiqueta(0, 0, 100, 5, QStringLiteral("EMPRESA"));
        columnas = &rep.banda(TipoBanda::EncabezadoColumnas, 5);
        columnas->etiqueta(0, 0, 30, 5, QStringLiteral("RUT"));
        detalle = &rep.banda(TipoBanda::Detalle, 10);
        detalle->campo(QStringLiteral("fila"), 0, 0, 30, 5);
        detalle->campo(QStringLiteral("monto"), 40, 0, 30, 5).derecha().mascara(QStringLiteral("#,###,##0"));
        resumen = &rep.banda(TipoBanda::Resumen, 8);
        resumen->campo(QStringLiteral("total"), 40, 0, 30, 5).derecha().mascara(QStringLiteral("#,###,##0"));
        pie = &rep.banda(TipoBanda::PiePagina, 10);
        pie->pagina(0, 0, 40, 5, QStringLiteral("Pág {pagina}/{paginas}"));
    }

    DocumentoPreparado imprime(int filas)
    {
        GeneradorReporte gen(rep);
        for (int i = 1; i <= filas; ++i) {
            (*detalle)[QStringLiteral("fila")] = QStringLiteral("Fila %1").arg(i);
            (*detalle)[QStringLiteral("monto")] = i * 1000.5;
            total += i * 1000.5;
            gen.imprime(*detalle);
        }
        (*resumen)[QStringLiteral("total")] = total;
        return gen.termina();
    }
};

const ElementoPagina *buscaTexto(const PaginaPreparada &pagina, const QString &texto)
{
    for (const ElementoPagina &e : pagina.elementos)
        if (e.tipo == ElementoPagina::Tipo::Texto && e.texto == texto)
            return &e;
    return nullptr;
}

int paginaDe(const DocumentoPreparado &doc, const QString &texto)
{
    for (int i = 0; i < doc.cantidadPaginas(); ++i)
        if (buscaTexto(doc.paginas.at(i), texto))
            return i + 1;
    return 0;
}


// A paint device that keeps what QPainter asks its engine to draw: each
// text item with the left end of its baseline, and whether a clip was set.
class Grabadora : public QPaintDevice {
public:
    struct Motor : QPaintEngine {
        Motor() : QPaintEngine(AllFeatures) {}
        bool begin(QPaintDevice *) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState &s) override
        {
            if ((s.state() & (DirtyClipPath | DirtyClipRegion | DirtyClipEnabled)) && s.isClipEnabled())
                recorta = true;
        }
        void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
        void drawTextItem(const QPointF &p, const QTextItem &t) override { lineas.append({t.text(), p, t.width()}); }
        Type type() const override { return User; }
        QList<LineaTexto> lineas;
        bool recorta = false;
    };
    mutable Motor motor;
    QPaintEngine *paintEngine() const override { return &motor; }
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth: case PdmHeight: return 100000;
        case PdmDpiX: case PdmDpiY: case PdmPhysicalDpiX: case PdmPhysicalDpiY: return 600;
        case PdmDepth: return 32;
        default: return 1;
        }
    }
};

// The streams of a PDF file, inflated where they are compressed.
QList<QByteArray> flujosPdf(const QByteArray &pdf)
{
    QList<QByteArray> flujos;
    qsizetype desde = 0;
    for (;;) {
        const qsizetype inicio = pdf.indexOf("stream\n", desde);
        if (inicio < 0)
            break;
        const qsizetype fin = pdf.indexOf("\nendstream", inicio);
        const QByteArray datos = pdf.mid(inicio + 7, fin - inicio - 7);
        const bool comprimido = pdf.lastIndexOf("/FlateDecode", inicio) > pdf.lastIndexOf("obj", inicio);
        QByteArray conTamano("\x01\x00\x00\x00", 4);  // qUncompress wants the size first: 16 MB at most
        flujos.append(comprimido ? qUncompress(conTamano + datos) : datos);
        desde = fin + 10;
    }
    return flujos;
}

}  // namespace

class TestReport : public QObject {
    Q_OBJECT
private slots:
    void cortaPaginasYRepiteEncabezados();
    void cuentaPaginasEnLaPrimera_data();
    void cuentaPaginasEnLaPrimera();
    void bandaCompletaEnUnaPagina();
    void saltoDePaginaForzado();
    void encabezadoDeColumnasUnaVez();
    void gruposConPies();
    void bandasHijas();
    void superposicionYPieEnCadaPagina();
    void tamanosDePagina_data();
    void tamanosDePagina();
    void unCaracterPorCasilla();
    void creceConElTexto();
    void textoEntero_data();
    void textoEntero();
    void reportesCompuestos();
    void fechasYFuentes_data();
    void fechasYFuentes();
    void pdfYPng();
    void textoDondeLoPoneQt_data();
    void textoDondeLoPoneQt();
    void pdfLegibleYSeleccionable();
    void exportaHtmlUnaPaginaPorArchivo();
    void exportaRtf();
    void exportaHoja();
    void exportaHojaMontos_data();
    void exportaHojaMontos();
    void pareceCifra_data();
    void pareceCifra();
    void exportaHojaCifras_data();
    void exportaHojaCifras();
    void exportaHojaColumnas_data();
    void exportaHojaColumnas();
    void abreHojaSoloConPrograma();
    void nombreArchivoSeguro_data();
    void nombreArchivoSeguro();
    void correoConAdjuntos();
    void correoSinClienteDeCorreo();
};

void TestReport::cortaPaginasYRepiteEncabezados()
{
    Listado l;
    const DocumentoPreparado doc = l.imprime(50);
    QCOMPARE(doc.cantidadPaginas(), 3);  // 22 + 22 + 6
    QCOMPARE(doc.titulo, QStringLiteral("Listado"));
    for (int p = 1; p <= 3; ++p) {
        const QStringList textos = doc.textos(p);
        QCOMPARE(textos.first(), QStringLiteral("EMPRESA"));
        QCOMPARE(textos.at(1), QStringLiteral("RUT"));
        QCOMPARE(textos.last(), QStringLiteral("Pág %1/3").arg(p));
    }
    QCOMPARE(paginaDe(doc, "Fila 22"), 1);
    QCOMPARE(paginaDe(doc, "Fila 23"), 2);
    QCOMPARE(paginaDe(doc, "Fila 45"), 3);
    // First row below the headers, the footer at the bottom margin.
    QCOMPARE(buscaTexto(doc.paginas[1], "Fila 23")->caja.topLeft(), QPointF(10, 30));
    QCOMPARE(buscaTexto(doc.paginas[2], "Pág 3/3")->caja.top(), 279.4 - 10 - 10);
    // Sum of i * 1000.5 for 1..50 = 1275 * 1000.5 = 1,275,637.5 -> 1,275,638
    QCOMPARE(paginaDe(doc, "1,275,638"), 3);
    QCOMPARE(paginaDe(doc, "50,025"), 3);  // 50 * 1000.5 rounded half up
}

void TestReport::cuentaPaginasEnLaPrimera_data()
{
    QTest::addColumn<QString>("patron");
    QTest::addColumn<QString>("mascara");
    QTest::addColumn<int>("desfase");
    QTest::addColumn<QString>("enPrimera");
    QTest::newRow("página y total") << "Pág {pagina}/{paginas}" << "" << 0 << "Pág 1/3";
    QTest::newRow("dos dígitos") << "{pagina} de {paginas}" << "00" << 0 << "01 de 03";
    QTest::newRow("página menos uno") << "Hoja {pagina}" << "" << -1 << "Hoja 0";
    QTest::newRow("solo total") << "Total hojas: {paginas}" << "" << 0 << "Total hojas: 3";
}

void TestReport::cuentaPaginasEnLaPrimera()
{
    QFETCH(QString, patron);
    QFETCH(QString, mascara);
    QFETCH(int, desfase);
    QFETCH(QString, enPrimera);
    Listado l;
    l.encabezado->pagina(100, 0, 50, 5, patron).mascara(mascara).desfase(desfase);
    const DocumentoPreparado doc = l.imprime(50);
    QVERIFY(doc.textos(1).contains(enPrimera));
}

void TestReport::bandaCompletaEnUnaPagina()
{
    Listado l;
    GeneradorReporte gen(l.rep);
    for (int i = 1; i <= 21; ++i) {
        (*l.detalle)["fila"] = QStringLiteral("Fila %1").arg(i);
        gen.imprime(*l.detalle);
    }
    QCOMPARE(gen.espacioRestante(), 229.4 - 210);
    // 19.4 mm left: a 25 mm band goes whole to the next page.
    Banda alta(TipoBanda::Detalle, 25);
    alta.etiqueta(0, 0, 30, 5, "Arriba");
    alta.etiqueta(0, 20, 30, 5, "Abajo");
    gen.imprime(alta);
    QCOMPARE(gen.pagina(), 2);
    // A band whose height changes at run time.
    l.detalle->alto = 210;
    (*l.detalle)["fila"] = QStringLiteral("Grande");
    gen.imprime(*l.detalle);
    const DocumentoPreparado doc = gen.termina();
    QCOMPARE(paginaDe(doc, "Arriba"), 2);
    QCOMPARE(paginaDe(doc, "Abajo"), 2);
    QCOMPARE(buscaTexto(doc.paginas[1], "Arriba")->caja.top(), 30.0);
    QCOMPARE(paginaDe(doc, "Grande"), 3);  // 30 + 25 + 210 > 259.4
    QCOMPARE(doc.cantidadPaginas(), 3);
}

void TestReport::saltoDePaginaForzado()
{
    Listado l;
    l.detalle->saltoPaginaAntes = true;
    const DocumentoPreparado doc = l.imprime(3);
    QCOMPARE(doc.cantidadPaginas(), 3);  // no empty page before the first row
    QCOMPARE(paginaDe(doc, "Fila 1"), 1);
    QCOMPARE(paginaDe(doc, "Fila 3"), 3);

    Listado m;
    GeneradorReporte gen(m.rep);
    gen.saltaPagina();  // nothing printed yet: no blank page
    gen.imprime(*m.detalle);
    gen.saltaPagina();
    gen.imprime(*m.detalle);
    gen.imprime(*m.detalle);
    QCOMPARE(gen.termina().cantidadPaginas(), 2);
}

void TestReport::encabezadoDeColumnasUnaVez()
{
    Listado l;
    l.columnas->soloUnaVez = true;
    Banda &titulo = l.rep.banda(TipoBanda::Titulo, 10);
    titulo.etiqueta(0, 0, 100, 5, "TITULO");
    const DocumentoPreparado doc = l.imprime(50);
    // Page 1 loses 10 mm to the title: 21 rows; then 23 per page without the
    // column header (234.4 mm): 21 + 23 + 6.
    QCOMPARE(doc.cantidadPaginas(), 3);
    QCOMPARE(doc.textos(1).mid(0, 3), QStringList({"EMPRESA", "TITULO", "RUT"}));
    QVERIFY(!doc.textos(2).contains("RUT"));
    QVERIFY(!doc.textos(2).contains("TITULO"));
    QCOMPARE(paginaDe(doc, "Fila 21"), 1);
    QCOMPARE(paginaDe(doc, "Fila 44"), 2);
    QCOMPARE(paginaDe(doc, "Fila 45"), 3);
}

void TestReport::gruposConPies()
{
    Listado l;
    Banda &cabeza = l.rep.banda(TipoBanda::EncabezadoGrupo, 10);
    cabeza.campo("seccion", 0, 0, 60, 5);
    Banda &pieGrupo = l.rep.banda(TipoBanda::PieGrupo, 10);
    pieGrupo.campo("subtotal", 40, 0, 30, 5).derecha().mascara("#,###,##0");

    // Two sections: A with 20 rows, B with 5. Page 1 holds 22 bands: header
    // A, 20 rows, footer A; header B would be band 23, so it goes with its
    // first row to page 2, never alone at the bottom of page 1.
    GeneradorReporte gen(l.rep);
    int fila = 0;
    for (const auto &[seccion, filas] : {std::pair{QStringLiteral("Sección A"), 20}, std::pair{QStringLiteral("Sección B"), 5}}) {
        cabeza["seccion"] = seccion;
        gen.imprime(cabeza);
        double subtotal = 0;
        for (int i = 0; i < filas; ++i) {
            ++fila;
            (*l.detalle)["fila"] = QStringLiteral("Fila %1").arg(fila);
            (*l.detalle)["monto"] = 1000;
            subtotal += 1000;
            gen.imprime(*l.detalle);
        }
        pieGrupo["subtotal"] = subtotal;
        gen.imprime(pieGrupo);
    }
    const DocumentoPreparado doc = gen.termina();
    QCOMPARE(paginaDe(doc, "Sección A"), 1);
    QCOMPARE(paginaDe(doc, "20,000"), 1);
    QCOMPARE(paginaDe(doc, "Sección B"), 2);
    QCOMPARE(buscaTexto(doc.paginas[1], "Sección B")->caja.top(), 30.0);
    QCOMPARE(buscaTexto(doc.paginas[1], "Fila 21")->caja.top(), 40.0);
    QCOMPARE(paginaDe(doc, "5,000"), 2);
}

void TestReport::bandasHijas()
{
    Listado l;
    Banda &hijaEncabezado = l.rep.banda(TipoBanda::Hija, 5);
    hijaEncabezado.etiqueta(0, 0, 50, 5, "Sección: todas");
    l.encabezado->hija = &hijaEncabezado;
    Banda &hijaDetalle = l.rep.banda(TipoBanda::Hija, 5);
    hijaDetalle.campo("obs", 0, 0, 50, 5);
    l.detalle->hija = &hijaDetalle;
    hijaDetalle.antesDeImprimir = [&](Banda &b) { b.visible = !b["obs"].texto.isEmpty(); };

    GeneradorReporte gen(l.rep);
    for (int i = 1; i <= 16; ++i) {
        (*l.detalle)["fila"] = QStringLiteral("Fila %1").arg(i);
        hijaDetalle["obs"] = i == 15 ? QStringLiteral("Observación") : QString();
        gen.imprime(*l.detalle);
    }
    const DocumentoPreparado doc = gen.termina();
    // The header's child sits below the header and pushes the column header
    // down: the body starts at 35 mm. The row child prints only where it has
    // an observation, right below its row.
    QCOMPARE(doc.cantidadPaginas(), 1);
    QCOMPARE(doc.textos(1).mid(0, 3), QStringList({"EMPRESA", "Sección: todas", "RUT"}));
    QCOMPARE(buscaTexto(doc.paginas[0], "Fila 1")->caja.top(), 35.0);
    QCOMPARE(buscaTexto(doc.paginas[0], "Observación")->caja.top(), 35.0 + 150);
    QCOMPARE(buscaTexto(doc.paginas[0], "Fila 16")->caja.top(), 35.0 + 155);
}

void TestReport::superposicionYPieEnCadaPagina()
{
    Listado l;
    int totalPagina = 0;
    Banda &sobre = l.rep.banda(TipoBanda::Superposicion, 0);
    sobre.campo("marca", 200, 5, 10, 4);
    sobre.linea(0, 0, 215.9, 279.4).punteada().color(Qt::gray);
    GeneradorReporte gen(l.rep);
    sobre.antesDeImprimir = [&](Banda &b) { b["marca"] = QStringLiteral("P%1").arg(gen.pagina()); };
    l.pie->campo("totalPagina", 50, 0, 30, 5).mascara("#,##0");
    l.pie->antesDeImprimir = [&](Banda &b) {
        b["totalPagina"] = totalPagina;
        totalPagina = 0;
    };
    // Page totals are added once the band is placed: a row that moves to
    // the next page counts there.
    for (int i = 0; i < 30; ++i) {
        gen.imprime(*l.detalle);
        totalPagina += 10;
    }
    const DocumentoPreparado doc = gen.termina();
    QCOMPARE(doc.cantidadPaginas(), 2);
    QVERIFY(doc.textos(1).contains("220"));
    QVERIFY(doc.textos(2).contains("80"));
    const ElementoPagina *marca = buscaTexto(doc.paginas[1], "P2");
    QVERIFY(marca);
    QCOMPARE(marca->caja.topLeft(), QPointF(200, 5));  // paper coordinates, no margin
    // The overlay comes after the footer in drawing order.
    QCOMPARE(doc.paginas[1].elementos.last().tipo, ElementoPagina::Tipo::Linea);
    QCOMPARE(doc.paginas[1].elementos.last().estilo, EstiloLinea::Punteada);
}

void TestReport::tamanosDePagina_data()
{
    QTest::addColumn<int>("papel");
    QTest::addColumn<bool>("horizontal");
    QTest::addColumn<QSizeF>("tamano");
    QTest::newRow("carta") << int(Papel::Carta) << false << QSizeF(215.9, 279.4);
    QTest::newRow("oficio horizontal") << int(Papel::Legal) << true << QSizeF(355.6, 215.9);
    QTest::newRow("A4") << int(Papel::A4) << false << QSizeF(210, 297);
    QTest::newRow("medida horizontal") << int(Papel::Medida) << true << QSizeF(140, 100);
}

void TestReport::tamanosDePagina()
{
    QFETCH(int, papel);
    QFETCH(bool, horizontal);
    QFETCH(QSizeF, tamano);
    Reporte rep;
    rep.pagina = ConfiguracionPagina::conMedida(100, 140);
    rep.pagina.papel = Papel(papel);
    rep.pagina.orientacion = horizontal ? Orientacion::Horizontal : Orientacion::Vertical;
    rep.pagina.sinMargenes();
    Banda &det = rep.banda(TipoBanda::Detalle, px(17));
    det.etiqueta(px(96), 0, px(17), px(17), "X");
    GeneradorReporte gen(rep);
    gen.imprime(det);
    const DocumentoPreparado doc = gen.termina();
    QCOMPARE(doc.paginas[0].tamano, tamano);
    // Pre-printed paper: positions from the edge, 96 px are an inch.
    QCOMPARE(buscaTexto(doc.paginas[0], "X")->caja.topLeft(), QPointF(25.4, 0));
}

void TestReport::unCaracterPorCasilla()
{
    Reporte rep;
    Banda &det = rep.banda(TipoBanda::Detalle, 5);
    det.porCaracter("rut", 20, 0, 4, 5, 5);
    det["rut"] = QStringLiteral("12 45678");
    GeneradorReporte gen(rep);
    gen.imprime(det);
    const PaginaPreparada pagina = gen.termina().paginas.first();
    // Cut at the last box, the blank box left empty.
    QCOMPARE(pagina.textos(), QStringList({"1", "2", "4", "5"}));
    QCOMPARE(buscaTexto(pagina, "5")->caja, QRectF(10 + 20 + 16, 10, 4, 5));

    // Framed: every box of the group, the empty ones too.
    Reporte formulario;
    formulario.pagina.sinMargenes();
    Banda &casillas = formulario.banda(TipoBanda::Detalle, px(17));
    casillas.porCaracter("dv", px(100), 0, px(16), px(17), 3).conMarco();
    casillas["dv"] = QStringLiteral("K");
    GeneradorReporte gen2(formulario);
    gen2.imprime(casillas);
    const PaginaPreparada hoja = gen2.termina().paginas.first();
    QList<QRectF> marcos;
    for (const ElementoPagina &e : hoja.elementos)
        if (e.tipo == ElementoPagina::Tipo::Caja)
            marcos << e.caja;
    QCOMPARE(marcos.size(), 3);
    QCOMPARE(marcos.at(2), QRectF(px(132), 0, px(16), px(17)));
    QCOMPARE(hoja.textos(), QStringList({"K"}));
}

void TestReport::creceConElTexto()
{
    Reporte rep;
    Banda &det = rep.banda(TipoBanda::Detalle, 5);
    det.campo("nota", 0, 0, 20, 4).ajusta().crece();
    det.campo("monto", 100, 0, 5, 4).derecha().crece();
    det["nota"] = QStringLiteral("un texto largo que no cabe en una sola línea de veinte milímetros");
    det["monto"] = QStringLiteral("1,234,567,890");
    GeneradorReporte gen(rep);
    gen.imprime(det);
    gen.imprime(det);
    const PaginaPreparada pagina = gen.termina().paginas.first();
    const ElementoPagina *nota = buscaTexto(pagina, det["nota"].texto);
    QVERIFY(nota->caja.height() > 8);
    const ElementoPagina *monto = buscaTexto(pagina, "1,234,567,890");
    QVERIFY(monto->caja.width() > 5);
    QCOMPARE(monto->caja.right(), 115.0);  // right-aligned: grows to the left
    // The second print starts below the grown first one.
    double segunda = 0;
    for (const ElementoPagina &e : pagina.elementos)
        segunda = qMax(segunda, e.caja.top());
    QCOMPARE(segunda, 10 + nota->caja.height());
}

// A wrapped text printed whole (Elemento::entero) in a box 4 mm high that
// grows, at 8 points and never below 6: words that fit wrap as they are; a
// word wider than the box shrinks the text as far as it needs, by quarter
// points; one wider still at 6 points is broken at the box's edge. Every
// character prints, and every line fits the box's width.
void TestReport::textoEntero_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<double>("ancho");
    QTest::addColumn<double>("puntos");
    QTest::addColumn<int>("lineas");
    auto ancho = [](const QString &t, double puntos, double veces) {
        Fuente f;
        f.puntos = puntos;
        return mideTexto(t, f).width() * veces;
    };
    QTest::newRow("cabe") << "PEREZ" << 20.0 << 8.0 << 1;
    QTest::newRow("dos lineas") << "MARIA DE LOS ANGELES" << ancho("MARIA DE LOS", 8, 1) + 0.1 << 8.0 << 2;
    // At 7 points the word fits with a tenth of a millimetre to spare; at
    // 7.25 it is 3.6 % wider, some 0.7 mm.
    QTest::newRow("palabra achicada") << "VILLAVICENCIO" << ancho("VILLAVICENCIO", 7, 1) + 0.1 << 7.0 << 1;
    // At 6 points the word is 1/0.6 times the box: broken once, in two lines.
    QTest::newRow("palabra partida") << "VILLAVICENCIO" << ancho("VILLAVICENCIO", 6, 0.6) << 6.0 << 2;
}

void TestReport::textoEntero()
{
    QFETCH(QString, texto);
    QFETCH(double, ancho);
    QFETCH(double, puntos);
    QFETCH(int, lineas);
    Reporte rep;
    Banda &det = rep.banda(TipoBanda::Detalle, 4);
    det.campo("nombre", 10, 0, ancho, 4).tamano(8).entero(6).crece();
    det.campo("rut", 10 + ancho, 0, 20, 4);
    det["rut"] = QStringLiteral("1-9");
    GeneradorReporte gen(rep);
    for (int i = 0; i < 2; ++i) {
        det["nombre"] = texto;
        gen.imprime(det);
    }
    const PaginaPreparada pagina = gen.termina().paginas.first();
    QList<const ElementoPagina *> nombres;
    for (const ElementoPagina &e : pagina.elementos)
        if (e.caja.left() == 20 && e.tipo == ElementoPagina::Tipo::Texto)
            nombres << &e;
    QCOMPARE(nombres.size(), 2);
    const ElementoPagina &n = *nombres.first();
    QCOMPARE(n.fuente.puntos, puntos);
    QVERIFY(n.ajuste);
    QCOMPARE(QString(n.texto).remove(QRegularExpression("\\s")), QString(texto).remove(QRegularExpression("\\s")));
    for (const QString &parte : n.texto.simplified().split(' '))
        QVERIFY2(mideTexto(parte, n.fuente).width() <= ancho + 0.05, qPrintable(parte));
    const double alto = mideTexto(n.texto, n.fuente, ancho).height();
    Fuente una = n.fuente;
    QCOMPARE(qRound(alto / mideTexto(QStringLiteral("X"), una).height()), lineas);
    // The box holds its lines, and the next row starts under them.
    QCOMPARE(n.caja.height(), std::max(4.0, alto));
    QCOMPARE(nombres.last()->caja.top(), 10 + n.caja.height());
    // The mended element is the page's: the band keeps its own size for the next row.
    QCOMPARE(det["nombre"].fuente.puntos, 8.0);
}

void TestReport::reportesCompuestos()
{
    Listado a, b;
    DocumentoPreparado doc = a.imprime(30);
    doc.agrega(b.imprime(5));
    // One job: the second report's page is the third of three.
    QCOMPARE(doc.cantidadPaginas(), 3);
    QCOMPARE(doc.textos(1).last(), QStringLiteral("Pág 1/3"));
    QCOMPARE(doc.textos(3).last(), QStringLiteral("Pág 3/3"));

    // Joining copies no page whose texts stay as they were: the two-sheet
    // book of a large company joins two long documents, and copying their
    // pages to renumber them would hold the book twice. The first sheet's
    // number stays 1; the second sheet has no page field.
    const auto hoja = [](const QString &texto, bool numerada) {
        Reporte r;
        Banda &fila = r.banda(TipoBanda::Detalle, 10);
        fila.etiqueta(0, 0, 30, 5, texto);
        if (numerada)
            r.banda(TipoBanda::PiePagina, 10).pagina(0, 0, 40, 5, QStringLiteral("Hoja {pagina}"));
        GeneradorReporte gen(r);
        gen.imprime(fila);
        return gen.termina();
    };
    const DocumentoPreparado primera = hoja(QStringLiteral("A"), true);
    const DocumentoPreparado segunda = hoja(QStringLiteral("B"), false);
    DocumentoPreparado libro;
    libro.agrega(primera);
    libro.agrega(segunda);
    QCOMPARE(libro.textos(1), QStringList({"A", "Hoja 1"}));
    QCOMPARE(libro.textos(2), QStringList({"B"}));
    QVERIFY(std::as_const(libro.paginas).at(0).elementos.constData() == primera.paginas.at(0).elementos.constData());
    QVERIFY(std::as_const(libro.paginas).at(1).elementos.constData() == segunda.paginas.at(0).elementos.constData());
}

void TestReport::fechasYFuentes_data()
{
    QTest::addColumn<QString>("familia");
    QTest::addColumn<QString>("instalada");
    QTest::newRow("Arial") << "Arial" << "Liberation Sans";
    QTest::newRow("Times New Roman") << "Times New Roman" << "Liberation Serif";
    QTest::newRow("Courier New") << "courier new" << "Liberation Mono";
}

void TestReport::fechasYFuentes()
{
    QFETCH(QString, familia);
    QFETCH(QString, instalada);
    Fuente fuente;
    fuente.familia = familia;
    QCOMPARE(QFontInfo(fuenteQt(fuente)).family(), instalada);

    Reporte rep;
    rep.fecha = QDate(2004, 7, 31);
    Banda &det = rep.banda(TipoBanda::Detalle, 5);
    det.fecha(0, 0, 30, 5);
    det.campo("ingreso", 40, 0, 30, 5) = QDate(2001, 2, 3);
    det.campo("nula", 80, 0, 30, 5) = QDate();
    GeneradorReporte gen(rep);
    gen.imprime(det);
    QCOMPARE(gen.termina().textos(1), QStringList({"31/07/2004", "03/02/2001", ""}));
}

namespace {
QByteArray leeArchivo(const QString &ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

void TestReport::pdfYPng()
{
    Listado l;
    l.detalle->linea(0, 8, 100, 8).grosor(1);  // 10 + 8 mm from the top of the first row
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::red);
    l.encabezado->imagen(140, 5, 20, 10, logo);
    const DocumentoPreparado doc = l.imprime(50);
    QTemporaryDir dir;
    const QString pdf = dir.filePath("listado.pdf");
    guardaPdf(doc, pdf);
    const QByteArray bytes = leeArchivo(pdf);
    QVERIFY(bytes.startsWith("%PDF"));
    QVERIFY(bytes.contains("/Count 3"));

    const QString png = dir.filePath("p1.png");
    QVERIFY(guardaPng(doc, 1, png, 96));
    const QImage imagen(png);
    QCOMPARE(imagen.size(), QSize(816, 1056));  // letter at 96 per inch
    // The rule of the first row lies 30 + 8 = 38 mm down, from 10 to 110 mm.
    const double pxPorMm = 96 / 25.4;
    QCOMPARE(QColor(imagen.pixel(qRound(60 * pxPorMm), qRound(38 * pxPorMm))), QColor(Qt::black));
    QCOMPARE(QColor(imagen.pixel(qRound(120 * pxPorMm), qRound(38 * pxPorMm))), QColor(Qt::white));
    // The header's picture: 20 x 10 mm at 150, 15 (the header starts at 10, 10).
    QCOMPARE(QColor(imagen.pixel(qRound(160 * pxPorMm), qRound(20 * pxPorMm))), QColor(Qt::red));
    QCOMPARE(QColor(imagen.pixel(qRound(185 * pxPorMm), qRound(20 * pxPorMm))), QColor(Qt::white));
    QVERIFY(!guardaPng(doc, 4, png, 96));

    // Each page keeps its own paper and orientation: legal landscape, then letter.
    Reporte apaisado;
    apaisado.pagina = ConfiguracionPagina::legal(Orientacion::Horizontal);
    Banda &fila = apaisado.banda(TipoBanda::Detalle, 5);
    fila.etiqueta(0, 0, 20, 5, "A");
    GeneradorReporte gen(apaisado);
    gen.imprime(fila);
    DocumentoPreparado mixto = gen.termina();
    mixto.agrega(l.imprime(1));
    guardaPdf(mixto, pdf);
    const QByteArray mixtoPdf = leeArchivo(pdf);
    QStringList cajas;  // points: legal 1008 x 612 lying, letter 612 x 792 upright
    auto it = QRegularExpression("/MediaBox \\[0 0 ([0-9.]+) ([0-9.]+)\\]").globalMatch(QString::fromLatin1(mixtoPdf));
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        cajas << QStringLiteral("%1x%2").arg(qRound(m.captured(1).toDouble())).arg(qRound(m.captured(2).toDouble()));
    }
    QCOMPARE(cajas, QStringList({"1008x612", "612x792"}));
}

// The PDF writer places each line where QPainter::drawText puts it on any
// device, so a PDF looks as the preview and the printer show the page.
void TestReport::textoDondeLoPoneQt_data()
{
    QTest::addColumn<QString>("familia");
    QTest::addColumn<double>("puntos");
    QTest::addColumn<bool>("negrita");
    QTest::addColumn<int>("alineacion");
    QTest::addColumn<bool>("ajuste");
    QTest::addColumn<QRectF>("caja");
    QTest::addColumn<QString>("texto");
    const int izq = int(Alineacion::Izquierda), der = int(Alineacion::Derecha), cen = int(Alineacion::Centro);
    QTest::newRow("left") << "Arial" << 8.0 << false << izq << false << QRectF(20, 30, 60, 4) << "SUELDO BASE";
    QTest::newRow("right amount") << "Arial" << 8.0 << false << der << false << QRectF(90, 30, 25, 4) << "(1,234,567)";
    QTest::newRow("right, trailing spaces count") << "Arial" << 9.0 << true << der << false << QRectF(90, 30, 25, 5) << "TOTAL  ";
    QTest::newRow("centred bold") << "Arial" << 12.0 << true << cen << false << QRectF(10, 5, 190, 6) << "LIQUIDACION DE SUELDO";
    QTest::newRow("newline and tab on one line") << "Times New Roman" << 10.0 << false << izq << false << QRectF(10, 5, 190, 6) << "A\nB\tC";
    QTest::newRow("too wide: clipped") << "Arial" << 8.0 << false << izq << false << QRectF(10, 5, 10, 4) << "GRATIFICACION LEGAL";
    QTest::newRow("too low: clipped") << "Courier New" << 10.0 << false << cen << false << QRectF(10, 5, 50, 2) << "12345";
    QTest::newRow("wrapped left") << "Arial" << 8.0 << false << izq << true << QRectF(10, 5, 30, 20) << "Son: UN MILLON DOSCIENTOS MIL PESOS.-";
    QTest::newRow("wrapped right") << "Times New Roman" << 9.0 << false << der << true << QRectF(10, 5, 30, 20) << "Recibí conforme el saldo líquido de la presente liquidación";
    QTest::newRow("wrapped centre, line break") << "Arial" << 8.0 << true << cen << true << QRectF(10, 5, 40, 20) << "Firma\ndel trabajador";
    QTest::newRow("wrapped, stops when the box is full") << "Courier New" << 8.0 << false << izq << true << QRectF(10, 5, 20, 5) << "uno dos tres cuatro cinco seis";
    QTest::newRow("overhanging last glyph, centred") << "Arial" << 8.0 << true << cen << true << QRectF(10, 5, 40, 20) << "Firma";
    QTest::newRow("just fits") << "Arial" << 8.0 << true << der << false << QRectF(10, 5, 7.679, 4) << "Firma";
    QTest::newRow("word wider than the box") << "Arial" << 8.0 << false << izq << true << QRectF(10, 5, 8, 20) << "Palabralarguisima corta";
}

void TestReport::textoDondeLoPoneQt()
{
    QFETCH(QString, familia);
    QFETCH(double, puntos);
    QFETCH(bool, negrita);
    QFETCH(int, alineacion);
    QFETCH(bool, ajuste);
    QFETCH(QRectF, caja);
    QFETCH(QString, texto);
    ElementoPagina e;
    e.caja = caja;
    e.texto = texto;
    e.fuente.familia = familia;
    e.fuente.puntos = puntos;
    e.fuente.negrita = negrita;
    e.alineacion = Alineacion(alineacion);
    e.ajuste = ajuste;
    PaginaPreparada pagina;
    pagina.tamano = QSizeF(215.9, 279.4);
    pagina.elementos.append(e);
    Grabadora qt;
    {
        QPainter pintor(&qt);
        pintaPagina(pintor, pagina, UnidadesPorMm);  // painter units as they are
    }
    const TextoColocado nuestro = colocaTexto(e);
    QCOMPARE(nuestro.recorta, qt.motor.recorta);
    QCOMPARE(nuestro.lineas.size(), qt.motor.lineas.size());
    for (int i = 0; i < nuestro.lineas.size(); ++i) {
        const LineaTexto &a = nuestro.lineas.at(i), &b = qt.motor.lineas.at(i);
        QCOMPARE(a.texto, b.texto);
        // A hundredth of a painter unit: a ten-thousandth of a millimetre.
        QVERIFY2(qAbs(a.base.x() - b.base.x()) < 0.01 && qAbs(a.base.y() - b.base.y()) < 0.01,
                 qPrintable(QStringLiteral("line %1 at %2,%3; Qt at %4,%5").arg(i).arg(a.base.x()).arg(a.base.y())
                                .arg(b.base.x()).arg(b.base.y())));
    }
}

void TestReport::pdfLegibleYSeleccionable()
{
    PaginaPreparada hoja;
    hoja.tamano = QSizeF(215.9, 279.4);
    ElementoPagina monto;
    monto.caja = QRectF(10, 20, 50, 5);  // right edge at 60 mm
    monto.texto = QStringLiteral("12345");
    monto.fuente.familia = QStringLiteral("Courier New");
    monto.fuente.puntos = 10;
    monto.alineacion = Alineacion::Derecha;
    hoja.elementos.append(monto);
    ElementoPagina linea;
    linea.tipo = ElementoPagina::Tipo::Linea;
    linea.linea = QLineF(10, 30, 110, 30);
    linea.estilo = EstiloLinea::Punteada;
    linea.grosor = 0.5;
    hoja.elementos.append(linea);
    ElementoPagina logo;
    logo.tipo = ElementoPagina::Tipo::Imagen;
    logo.caja = QRectF(150, 10, 20, 10);
    logo.imagen = QImage(4, 2, QImage::Format_RGB32);
    logo.imagen.fill(Qt::red);
    hoja.elementos.append(logo);
    DocumentoPreparado doc;
    doc.titulo = QStringLiteral("Liquidación");
    doc.paginas = {hoja, hoja};

    QTemporaryDir dir;
    const QString ruta = dir.filePath("hoja.pdf");
    guardaPdf(doc, ruta);
    const QByteArray pdf = leeArchivo(ruta);
    QVERIFY(pdf.startsWith("%PDF-1.4"));
    QVERIFY(pdf.endsWith("%%EOF\n"));

    // Every object where the cross-reference table says it starts.
    const qsizetype xref = pdf.lastIndexOf("\nxref\n") + 1;
    QCOMPARE(pdf.mid(pdf.lastIndexOf("startxref\n") + 10).trimmed().replace("%%EOF", "").trimmed().toLongLong(), xref);
    const QList<QByteArray> tabla = pdf.mid(xref).split('\n');
    const int objetos = tabla.at(1).split(' ').at(1).toInt();
    QVERIFY(objetos > 10);
    for (int n = 1; n < objetos; ++n) {
        const qsizetype donde = tabla.at(2 + n).left(10).toLongLong();
        QVERIFY2(pdf.mid(donde).startsWith(QByteArray::number(n) + " 0 obj\n"), qPrintable(QString::number(n)));
    }
    QVERIFY(pdf.contains("/Count 2"));
    QCOMPARE(pdf.count("/Subtype /Image"), 1);  // the picture once for both pages
    QCOMPARE(pdf.count("/FontFile2"), 1);

    // Liberation Mono's glyphs are 0.6 em wide; 10 points are 353
    // hundredths of a millimetre, so five digits end at 60 mm from
    // 60 - 5 * 0.6 * 3.53 = 49.41 mm.
    const QList<QByteArray> flujos = flujosPdf(pdf);
    QByteArray contenido;
    for (const QByteArray &f : flujos)
        if (f.contains(" Tj"))
            contenido = f;
    const QRegularExpression tm("3\\.53 0 0 -3\\.53 ([0-9.]+) ([0-9.]+) Tm <([0-9A-F]+)> Tj");
    const QRegularExpressionMatch m = tm.match(QString::fromLatin1(contenido));
    QVERIFY2(m.hasMatch(), contenido.constData());
    QVERIFY(qAbs(m.captured(1).toDouble() - 49.41) < 0.01);
    QCOMPARE(m.captured(3).size(), 5 * 4);
    QVERIFY(contenido.contains("[0.5 1] 0 d"));  // dotted: a dot and two blanks of the width
    // Each glyph drawn maps back to its character, so the text can be
    // selected and searched.
    QByteArray unicode;
    for (const QByteArray &f : flujos)
        if (f.contains("beginbfchar"))
            unicode = f;
    for (const char *c : {"<0031>", "<0032>", "<0033>", "<0034>", "<0035>"})
        QVERIFY2(unicode.contains(QByteArray("> ") + c), c);
    QCOMPARE(unicode.count("beginbfchar"), 1);
    QVERIFY(unicode.contains("5 beginbfchar"));

    // A folder that does not exist: no file, and the error says so.
    QVERIFY_THROWS_EXCEPTION(archivo::ErrorEscritura, guardaPdf(doc, dir.filePath("no/existe.pdf")));
    QVERIFY(!QFile::exists(dir.filePath("no/existe.pdf")));
    // No page: no file, as a printer prints nothing.
    guardaPdf(DocumentoPreparado(), dir.filePath("vacio.pdf"));
    QVERIFY(!QFile::exists(dir.filePath("vacio.pdf")));

    // A font with PostScript outlines, which this writer cannot carry: the
    // file is still written, whole, by Qt's writer.
    const QRawFont postscript = QRawFont::fromFont(QFont(QStringLiteral("Nimbus Mono PS")));
    QVERIFY2(postscript.familyName().startsWith(QStringLiteral("Nimbus Mono")), qPrintable(postscript.familyName()));
    QVERIFY(postscript.fontTable("glyf").isEmpty());
    DocumentoPreparado otra = doc;
    for (PaginaPreparada &p : otra.paginas)
        for (ElementoPagina &el : p.elementos)
            el.fuente.familia = QStringLiteral("Nimbus Mono PS");
    const QString otraRuta = dir.filePath("otra.pdf");
    guardaPdf(otra, otraRuta);
    const QByteArray deQt = leeArchivo(otraRuta);
    QVERIFY(deQt.startsWith("%PDF-1.4"));
    QVERIFY(deQt.contains("/Count 2"));
    QVERIFY(deQt.contains(QByteArray("/Producer (\xfe\xff\0Q\0t", 15)));
}

void TestReport::exportaHtmlUnaPaginaPorArchivo()
{
    Listado l;
    l.encabezado->etiqueta(100, 0, 50, 5, "Sueldos & <Otros>");
    const DocumentoPreparado doc = l.imprime(50);
    QTemporaryDir dir;
    const QStringList archivos = exportaHtml(doc, dir.filePath("Listado"));
    QCOMPARE(archivos, QStringList({dir.filePath("Listado0001.htm"), dir.filePath("Listado0002.htm"), dir.filePath("Listado0003.htm")}));
    const QString pagina2 = QString::fromUtf8(leeArchivo(archivos.at(1)));
    QVERIFY(pagina2.contains(">Fila 23</div>"));
    QVERIFY(pagina2.contains(">Pág 2/3</div>"));
    QVERIFY(!pagina2.contains(">Fila 22<"));
    QVERIFY(pagina2.contains("Sueldos &amp; &lt;Otros&gt;"));
    QVERIFY(pagina2.contains("left:10.00mm;top:30.00mm"));
    QVERIFY(!pagina2.contains("<img"));
    l.encabezado->imagen(140, 5, 20, 10, QImage(4, 2, QImage::Format_RGB32));
    QVERIFY(QString::fromUtf8(leeArchivo(exportaHtml(l.imprime(1), dir.filePath("Logo")).first())).contains("src=\"data:image/png;base64,"));
    QVERIFY_THROWS_EXCEPTION(archivo::ErrorEscritura, exportaHtml(doc, dir.filePath("no/existe/Listado")));
}

void TestReport::exportaRtf()
{
    Listado l;
    l.encabezado->etiqueta(100, 0, 50, 5, "Año {1}\\");
    const DocumentoPreparado doc = l.imprime(50);
    QTemporaryDir dir;
    const QString ruta = dir.filePath("listado.rtf");
    reporte::exportaRtf(doc, ruta);
    const QByteArray rtf = leeArchivo(ruta);
    QVERIFY(rtf.startsWith("{\\rtf1"));
    QVERIFY(rtf.trimmed().endsWith("}"));
    QCOMPARE(rtf.count("\\sect\\sectd"), 2);  // three pages
    QVERIFY(rtf.contains(" Fila 23\\par}"));
    QVERIFY(rtf.contains("P\\u225?g 3/3"));
    QVERIFY(rtf.contains("A\\u241?o \\{1\\}\\\\"));
    QCOMPARE(rtf.count('{') - rtf.count("\\{"), rtf.count('}') - rtf.count("\\}"));
}

void TestReport::exportaHoja()
{
    Listado l;
    const DocumentoPreparado doc = l.imprime(50);
    QTemporaryDir dir;
    const QString ruta = dir.filePath("listado.xlsx");
    reporte::exportaHoja(doc, ruta);
    QVERIFY(leeArchivo(ruta).startsWith("PK"));
    if (QStandardPaths::findExecutable("unzip").isEmpty())
        QSKIP("unzip is not installed");
    const QString libro = QString::fromUtf8(EntradaZip(ruta, "xl/workbook.xml"));
    QVERIFY(libro.contains("name=\"Pág 1\""));
    QVERIFY(libro.contains("name=\"Pág 3\""));
    const QString textos = QString::fromUtf8(EntradaZip(ruta, "xl/sharedStrings.xml"));
    QVERIFY(textos.contains(">Fila 23<"));
    QVERIFY(!textos.contains(">1,275,638<"));   // an amount is a number cell
    // Page 1: header, column header, 22 rows, footer; a row holds name and amount.
    const QString hoja1 = QString::fromUtf8(EntradaZip(ruta, "xl/worksheets/sheet1.xml"));
    QCOMPARE(hoja1.count("<row "), 25);
    QVERIFY(hoja1.contains("<row r=\"3\""));
    QCOMPARE(hoja1.count("<c r=\"B"), 22);  // the amounts in the second column
    QVERIFY_THROWS_EXCEPTION(archivo::ErrorEscritura, reporte::exportaHoja(doc, dir.filePath("no/existe/listado.xlsx")));
}

void TestReport::exportaHojaMontos_data()
{
    QTest::addColumn<QString>("texto");
    QTest::newRow("millions") << "1,234,567";
    QTest::newRow("millions, regional") << "1.234.567";
    QTest::newRow("thousands, regional") << "50.000";
    QTest::newRow("hundreds") << "500";
    QTest::newRow("zero") << "0";
    QTest::newRow("negative") << "-55,320";
    QTest::newRow("in brackets") << "(350,960)";
    QTest::newRow("decimals") << "17,317.05";
    QTest::newRow("leading zero code") << "001";
    QTest::newRow("year") << "2004";
    QTest::newRow("RUT") << "12.345.678-9";
    QTest::newRow("date") << "30/04/2004";
    QTest::newRow("words") << "Total 1,000";
    QTest::newRow("rate") << "11.44%";
}

// A text that carries no number stays the text it is, however much it looks
// like one: "50.000" is fifty thousand in one report and fifty in another,
// and a guess would turn a salary of 300.000 into 300.
void TestReport::exportaHojaMontos()
{
    QFETCH(QString, texto);
    if (QStandardPaths::findExecutable("unzip").isEmpty())
        QSKIP("unzip is not installed");
    DocumentoPreparado doc;
    PaginaPreparada p;
    p.tamano = QSizeF(210, 297);
    ElementoPagina e;
    e.caja = QRectF(10, 10, 40, 5);
    e.texto = texto;
    e.alineacion = Alineacion::Derecha;
    p.elementos << e;
    doc.paginas << p;
    QTemporaryDir dir;
    const QString ruta = dir.filePath("montos.xlsx");
    reporte::exportaHoja(doc, ruta);
    const QMap<QString, CeldaLeida> celdas = LeePlanilla(ruta);
    QCOMPARE(celdas.size(), 1);
    QVERIFY(!celdas.first().numero);
    QCOMPARE(celdas.first().valor, texto);
}

// The sweep's check: what reads as a printed amount, and what is a date,
// a RUT, a code or a period that a report rightly prints as text.
void TestReport::pareceCifra_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("cifra");
    const QList<std::pair<const char *, bool>> casos = {
        {"1.234.567", true}, {"1,234", true}, {"-34.320", true}, {"(1.500)", true}, {"137.279,50", true},
        {"11,44 %", true}, {"7%", true}, {"0,75", true}, {"$ 244.680", true},
        {"*****1.234.-", true}, {"300", false}, {"12345", false},
        {"31/07/2004", false}, {"12.345.678-9", false}, {"7.654.321-K", false}, {"01", false},
        {"30", false}, {"0123", false}, {"2004", false}, {"200404", false}, {"04/2004", false},
        {"12:30", false}, {"Total", false}, {"", false}, {"1", false},
    };
    for (const auto &[t, c] : casos)
        QTest::newRow(t) << QString::fromUtf8(t) << c;
}

void TestReport::pareceCifra()
{
    QFETCH(QString, texto);
    QFETCH(bool, cifra);
    QCOMPARE(PareceCifra(texto), cifra);
}

void TestReport::exportaHojaCifras_data()
{
    QTest::addColumn<QString>("separadores");   // thousands and decimal mark of the report
    QTest::addColumn<QString>("mascara");
    QTest::addColumn<double>("valor");
    QTest::addColumn<bool>("porCifra");         // the logic formatted the text and said cifra()
    QTest::addColumn<QString>("impreso");
    QTest::addColumn<double>("celda");
    QTest::addColumn<QString>("formato");
    const QString pesos = QStringLiteral("#,##0");
    QTest::newRow("legal, 1 digit") << ".," << ",0" << 7.0 << false << "7" << 7.0 << pesos;
    QTest::newRow("legal, 3 digits") << ".," << ",0" << 350.0 << false << "350" << 350.0 << pesos;
    QTest::newRow("legal, 5 digits") << ".," << ",0" << 64666.0 << false << "64.666" << 64666.0 << pesos;
    QTest::newRow("legal, 6 digits") << ".," << ",0" << 300000.0 << false << "300.000" << 300000.0 << pesos;
    QTest::newRow("legal, 7 digits") << ".," << ",0" << 1234567.0 << false << "1.234.567" << 1234567.0 << pesos;
    QTest::newRow("legal, negative") << ".," << ",0" << -2500.0 << false << "-2.500" << -2500.0 << pesos;
    QTest::newRow("legal, rounded") << ".," << ",0" << 137279.5 << false << "137.280" << 137280.0 << pesos;
    QTest::newRow("legal, decimals") << ".," << ",0.00" << 37850.25 << false << "37.850,25" << 37850.25 << "#,##0.00";
    QTest::newRow("letter, 7 digits") << ",." << ",0" << 1234567.0 << false << "1,234,567" << 1234567.0 << pesos;
    QTest::newRow("letter, negative decimals") << ",." << ",0.00" << -17317.05 << false << "-17,317.05" << -17317.05
                                               << "#,##0.00";
    QTest::newRow("half away from zero") << ",." << ",0" << -0.5 << false << "-1" << -1.0 << pesos;
    QTest::newRow("prints as zero") << ",." << ",0" << -0.4 << false << "0" << 0.0 << pesos;
    QTest::newRow("no thousands") << ",." << "0.00" << 4.2 << false << "4.20" << 4.2 << "0.00";
    QTest::newRow("tenths") << ".," << "0.0" << 89.9 << false << "89,9" << 89.9 << "0.0";
    QTest::newRow("rate, unscaled") << ",." << "0.00%" << 0.95 << false << "0.95%" << 0.95 << "0.00\"%\"";
    QTest::newRow("brackets") << ",." << ",0;(,0)" << -350960.0 << false << "(350,960)" << -350960.0
                              << "#,##0;\"(\"#,##0\")\"";
    QTest::newRow("digits as they come") << ",." << "" << 27.5 << false << "27.5" << 27.5 << "";
    QTest::newRow("no digit forced") << ",." << "#,###" << 12.0 << false << "12" << 12.0 << "#,###";
    QTest::newRow("formatted by the logic") << ".," << ",0" << 460000.0 << true << "460.000" << 460000.0 << pesos;
    QTest::newRow("by the logic, decimals") << ".," << ",0.00" << 37850.25 << true << "37.850,25" << 37850.25
                                            << "#,##0.00";
}

// A number a report prints keeps its value on the page, and the workbook
// holds that value as a number cell in a format that shows it as printed,
// whichever marks the report prints with.
void TestReport::exportaHojaCifras()
{
    QFETCH(QString, separadores);
    QFETCH(QString, mascara);
    QFETCH(double, valor);
    QFETCH(bool, porCifra);
    QFETCH(QString, impreso);
    QFETCH(double, celda);
    QFETCH(QString, formato);
    Reporte rep;
    rep.formato = FormatoNumero(separadores.at(0), separadores.at(1));
    Banda &det = rep.banda(TipoBanda::Detalle, 5);
    Elemento &e = det.campo(QStringLiteral("monto"), 10, 0, 40, 5).derecha().mascara(mascara);
    if (porCifra)
        (e = rep.formato.formatea(valor, mascara)).cifra(valor, mascara);
    else
        e = valor;
    GeneradorReporte gen(rep);
    gen.imprime(det);
    const DocumentoPreparado doc = gen.termina();
    QCOMPARE(doc.textos(1), QStringList{impreso});
    if (!HayLectorPlanillas())
        QSKIP("unzip is not installed");
    QTemporaryDir dir;
    const QString ruta = dir.filePath("cifras.xlsx");
    reporte::exportaHoja(doc, ruta);
    const QMap<QString, CeldaLeida> celdas = LeePlanilla(ruta);
    QCOMPARE(celdas.keys(), QStringList{"A1"});
    QVERIFY(celdas.value("A1").numero);
    // The sheet holds the figure printed, not 89.90000000000001 for 89.9.
    QCOMPARE(celdas.value("A1").valor, QString::number(celda, 'f', QLocale::FloatingPointShortest));
    QCOMPARE(celdas.value("A1").formato, formato);
}

using Maqueta = std::function<DocumentoPreparado()>;

void TestReport::exportaHojaColumnas_data()
{
    QTest::addColumn<Maqueta>("maqueta");
    QTest::addColumn<QStringList>("orden");     // texts of one workbook row, left to right
    QTest::addColumn<QStringList>("rotulos");   // captions with their figure beside them
    // Rows: a name from 30 to 100, amounts right-aligned from 100 to 118 and
    // from 124 to 138, a code centred from 138 to 144.
    const auto filas = [](Banda &det) {
        det.campo("nombre", 30, 0, 70, 4) = QStringLiteral("PEREZ SOTO JUAN");
        det.campo("monto", 100, 0, 18, 4).derecha().mascara(",0") = 1234567.0;
        det.campo("liquido", 124, 0, 14, 4).derecha().mascara(",0") = 350000.0;
    };
    const auto imprime = [](Reporte &rep, Banda &det, int veces) {
        GeneradorReporte gen(rep);
        for (int i = 0; i < veces; ++i)
            gen.imprime(det);
        return gen.termina();
    };
    // A form's heads printed once by a band of rows, centred over the amounts.
    QTest::newRow("heading in a row band") << Maqueta([=] {
        Reporte rep;
        Banda &cab = rep.banda(TipoBanda::Detalle, 10);
        cab.etiqueta(0, 0, 100, 4, QStringLiteral("NOMBRE EMPLEADOR :"));
        cab.etiqueta(97, 5, 22, 4, QStringLiteral("REMUNER IMPONIBLE")).centrado().cabecera();
        cab.etiqueta(120, 5, 20, 4, QStringLiteral("LIQUIDO")).centrado().cabecera();
        Banda &det = rep.banda(TipoBanda::Detalle, 5);
        filas(det);
        GeneradorReporte gen(rep);
        gen.imprime(cab);
        gen.imprime(det);
        gen.imprime(det);
        return gen.termina();
    }) << QStringList{"REMUNER IMPONIBLE", "LIQUIDO"} << QStringList();
    // No row of the page has a code: its heading starts where the amounts end.
    QTest::newRow("heading where a column ends") << Maqueta([=] {
        Reporte rep;
        Banda &col = rep.banda(TipoBanda::EncabezadoColumnas, 5);
        col.etiqueta(124, 0, 14, 4, QStringLiteral("Alcance Liquido")).centrado();
        col.etiqueta(138, 0, 6, 4, QStringLiteral("Cód.")).centrado();
        Banda &det = rep.banda(TipoBanda::Detalle, 5);
        filas(det);
        det.campo("cod", 138, 0, 6, 4).centrado() = QString();
        return imprime(rep, det, 2);
    }) << QStringList{"Alcance Liquido", "Cód."} << QStringList();
    // The page number starts where its caption, printed to the right, ends.
    QTest::newRow("caption ending where its value starts") << Maqueta([=] {
        Reporte rep;
        Banda &enc = rep.banda(TipoBanda::EncabezadoPagina, 5);
        enc.etiqueta(150, 0, 20, 4, QStringLiteral("Pagina.:")).derecha();
        enc.pagina(170, 0, 20, 4);
        Banda &det = rep.banda(TipoBanda::Detalle, 5);
        filas(det);
        return imprime(rep, det, 1);
    }) << QStringList{"Pagina.:", "1"} << QStringList();
    // A column no row filled on the page still heads its total.
    QTest::newRow("heading over a total only") << Maqueta([=] {
        Reporte rep;
        Banda &col = rep.banda(TipoBanda::EncabezadoColumnas, 5);
        col.etiqueta(100, 0, 18, 4, QStringLiteral("SALUD")).centrado();
        col.etiqueta(118, 0, 14, 4, QStringLiteral("ACC. TRAB.")).centrado();
        Banda &det = rep.banda(TipoBanda::Detalle, 5);
        det.campo("nombre", 30, 0, 70, 4) = QStringLiteral("PEREZ SOTO JUAN");
        det.campo("salud", 100, 0, 18, 4).derecha().mascara(",0") = 21000.0;
        det.campo("acc", 118, 0, 14, 4).derecha().mascara(",0");
        Banda &res = rep.banda(TipoBanda::Resumen, 5);
        res.campo("salud", 100, 0, 18, 4).derecha().mascara(",0") = 21000.0;
        res.campo("acc", 118, 0, 14, 4).derecha().mascara(",0") = 0.0;
        return imprime(rep, det, 1);
    }) << QStringList{"SALUD", "ACC. TRAB."} << QStringList();
    // Rates printed beside their captions under the table, across its columns.
    QTest::newRow("captions and their values") << Maqueta([=] {
        Reporte rep;
        Banda &col = rep.banda(TipoBanda::EncabezadoColumnas, 5);
        col.etiqueta(30, 0, 70, 4, QStringLiteral("NOMBRE"));
        col.etiqueta(100, 0, 18, 4, QStringLiteral("IMPONIBLE")).derecha();
        col.etiqueta(124, 0, 14, 4, QStringLiteral("LIQUIDO")).derecha();
        Banda &det = rep.banda(TipoBanda::Detalle, 5);
        filas(det);
        Banda &res = rep.banda(TipoBanda::Resumen, 12);
        res.etiqueta(60, 1, 40, 4, QStringLiteral("TASA:"));
        res.campo("tasa", 80, 1, 30, 4).derecha().mascara("0.00%") = 0.93;
        res.etiqueta(60, 6, 40, 4, QStringLiteral("TASA ADICIONAL:"));
        res.campo("adicional", 80, 6, 30, 4).derecha().mascara("0.00%") = 0.34;
        return imprime(rep, det, 2);
    }) << QStringList{"TASA:"} << QStringList{"TASA:", "TASA ADICIONAL:"};
    // Headings printed with blanks and line breaks to sit where they do.
    QTest::newRow("headings trimmed") << Maqueta([=] {
        Reporte rep;
        Banda &col = rep.banda(TipoBanda::EncabezadoColumnas, 9);
        col.etiqueta(100, 0, 18, 8, QStringLiteral("\n      Gratific.")).derecha();
        col.etiqueta(124, 0, 14, 8, QStringLiteral("Sueldo Base ")).derecha();
        Banda &det = rep.banda(TipoBanda::Detalle, 5);
        filas(det);
        return imprime(rep, det, 2);
    }) << QStringList{"Gratific.", "Sueldo Base"} << QStringList();
}

// A workbook from the preview's "Excel" places every number under the
// heading printed over it and beside the caption printed before it,
// whatever band printed the heading.
void TestReport::exportaHojaColumnas()
{
    QFETCH(Maqueta, maqueta);
    QFETCH(QStringList, orden);
    QFETCH(QStringList, rotulos);
    if (!HayLectorPlanillas())
        QSKIP("unzip is not installed");
    const DocumentoPreparado doc = maqueta();
    QCOMPARE(CifrasFueraDeLugar(doc, rotulos).join(QStringLiteral(" | ")), QString());
    QTemporaryDir dir;
    const QString ruta = dir.filePath("columnas.xlsx");
    reporte::exportaHoja(doc, ruta);
    const QMap<QString, CeldaLeida> celdas = LeePlanilla(ruta);
    QStringList refs;
    for (const QString &t : orden) {
        const auto it = std::find_if(celdas.constBegin(), celdas.constEnd(), [&](const CeldaLeida &c) { return c.valor == t; });
        QVERIFY2(it != celdas.constEnd(), qPrintable(t));
        refs << it.key();
    }
    for (int i = 1; i < refs.size(); ++i) {
        static const QRegularExpression partes("^([A-Z]+)([0-9]+)$");
        const auto a = partes.match(refs[i - 1]), b = partes.match(refs[i]);
        QCOMPARE(b.captured(2), a.captured(2));
        QVERIFY2(a.captured(1).size() < b.captured(1).size()
                     || (a.captured(1).size() == b.captured(1).size() && a.captured(1) < b.captured(1)),
                 qPrintable(refs.join(' ')));
    }
}

void TestReport::abreHojaSoloConPrograma()
{
    // A stand-in for the desktop's registry of which program opens a type:
    // the file opens only when one is named, since the opener itself starts
    // and says nothing when there is none.
    QTemporaryDir dir;
    const auto registro = [&](const QByteArray &cuerpo) {
        QFile f(dir.filePath("xdg-mime"));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("#!/bin/sh\n" + cuerpo);
        f.close();
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    };
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", dir.path().toUtf8() + ':' + path);
    const QString hoja = dir.filePath("libro.xlsx");
    registro("[ \"$3\" = application/vnd.openxmlformats-officedocument.spreadsheetml.sheet ] || exit 9\nexit 0\n");
    QVERIFY(!hoja::LibroHoja::hayProgramaPara(hoja));
    QVERIFY(!hoja::LibroHoja::abre(hoja));
    registro("echo calc.desktop\n");
    QVERIFY(hoja::LibroHoja::hayProgramaPara(hoja));
    qputenv("PATH", path);
}

void TestReport::nombreArchivoSeguro_data()
{
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<QString>("nombre");
    QTest::newRow("normal") << "Planilla de AFP ( CAPITAL )" << "Planilla de AFP ( CAPITAL )";
    QTest::newRow("separadores") << "../../etc/passwd" << "etc passwd";
    QTest::newRow("reservados") << "A:B*C?\"D<E>F|G\\H" << "A B C D E F G H";
    QTest::newRow("vacio") << " .. " << "Informe";
}

void TestReport::nombreArchivoSeguro()
{
    QFETCH(QString, titulo);
    QFETCH(QString, nombre);
    QCOMPARE(reporte::nombreArchivoSeguro(titulo), nombre);
}

void TestReport::correoConAdjuntos()
{
    QTemporaryDir dir;
    const QString adjunto = dir.filePath("Informe.htm");
    QFile f(adjunto);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("<html>pagina</html>");
    f.close();
    correo::fijaProgramaCorreo(programaCorreoFalso(dir.path(), 0));
    QVERIFY(correo::EnviaCorreo({"Informe de prueba", "", {adjunto}}));
    correo::fijaProgramaCorreo("xdg-email");

    const QStringList argumentos = QString::fromUtf8(leeArchivo(dir.filePath("argumentos.txt"))).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(argumentos.mid(0, 4), QStringList({"--utf8", "--subject", "Informe de prueba", "--attach"}));
    QCOMPARE(argumentos.size(), 5);  // no body, no recipient
    // The copy lives in a folder of its own, after the call and after the
    // caller deletes its file.
    const QString copia = argumentos.at(4);
    QVERIFY(QFileInfo(copia).absolutePath() != QFileInfo(adjunto).absolutePath());
    QVERIFY(QFile::remove(adjunto));
    QCOMPARE(leeArchivo(copia), QByteArray("<html>pagina</html>"));
    QVERIFY(!(QFileInfo(QFileInfo(copia).absolutePath()).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup)));

    // The next hand-off removes folders of earlier ones older than a day.
    const QString vieja = QDir::tempPath() + "/nomarix-correo-prueba-vieja";
    QVERIFY(QDir().mkpath(vieja));
    QCOMPARE(QProcess::execute("touch", {"-d", "2 days ago", vieja}), 0);
    correo::fijaProgramaCorreo(programaCorreoFalso(dir.path(), 0));
    QVERIFY(correo::EnviaCorreo({"Otro", "", {copia}}));
    correo::fijaProgramaCorreo("xdg-email");
    QVERIFY(!QFileInfo::exists(vieja));
    QVERIFY(QFileInfo::exists(copia));  // a recent one stays
    const QStringList otros = QString::fromUtf8(leeArchivo(dir.filePath("argumentos.txt"))).split('\n', Qt::SkipEmptyParts);
    QDir(QFileInfo(copia).absolutePath()).removeRecursively();
    QDir(QFileInfo(otros.last()).absolutePath()).removeRecursively();
}

void TestReport::correoSinClienteDeCorreo()
{
    QTemporaryDir dir;
    correo::fijaProgramaCorreo(programaCorreoFalso(dir.path(), 3));  // "no mail client" of xdg-email
    QVERIFY(!correo::EnviaCorreo({"Informe", "texto", {}}));
    correo::fijaProgramaCorreo(dir.filePath("no-existe"));
    QVERIFY(!correo::EnviaCorreo({"Informe", "texto", {}}));
    correo::fijaProgramaCorreo(programaCorreoFalso(dir.path(), 0));
    QVERIFY(!correo::EnviaCorreo({"Informe", "texto", {dir.filePath("falta.rtf")}}));  // nothing to attach
    correo::fijaProgramaCorreo("xdg-email");
}

QTEST_MAIN(TestReport)
#include "test_report.moc"
