// The INP form on its pre-printed paper: box placement worked by hand from
// the layout table, the summary's and detail sheet's values, where the ink
// lands on the rendered page, the layout editor and the print dialog.

#include "contribution_forms/inp_preimpreso.h"
#include "app/despachador.h"
#include "app/pantallas_planillas.h"
#include "contribution_forms/ui/planilla_inp_preimpresa.h"
#include "core/carpetas.h"
#include "core/schema.h"
#include "declarations/planilla_previred.h"
#include "payroll/mes_prueba.h"
#include "platform/db/consulta.h"
#include "platform/ini/archivo_ini.h"
#include "platform/report/pintor.h"
#include "platform/report/reporte.h"
#include "platform/report/ui/print_preview.h"
#include "support/cifras_prueba.h"
#include "support/aplicacion_prueba.h"
#include "support/filas_prueba.h"
#include "support/entorno_prueba.h"
#include "support/guion_modal.h"

#include <QApplication>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

using namespace planillas;
using namespace planillas::inp;
using nomina::DatosMes;
using nomina::Empleado;
using reporte::px;

namespace {

FilaFormato fila(const char *tipo, int codigo, const char *linea, const char *columna)
{
    return {QString::fromLatin1(tipo), codigo, QString::fromLatin1(linea), QString::fromLatin1(columna)};
}

// The month's `fijos` rates V1..V7 (percent), CCAF and Mutual.
void fijaTasas(DatosMes &d, const QStringList &v, const QString &caja, const QString &mutual)
{
    for (int i = 0; i < 7; ++i)
        d.Parametros.TasasV[size_t(i)] = i < v.size() ? v[i] : QStringLiteral("0");
    d.Parametros.Caja = caja;
    d.Parametros.Mutual = mutual;
}

void agrega(DatosMes &d, Empleado e)
{
    d.IndicePorRut.insert(e.PER_NUMRUT, int(d.Empleados.size()));
    d.Empleados.push_back(std::move(e));
}

Empleado trabajador(const QString &rut, const QString &apellido)
{
    Empleado e = prueba::empleadoBase();
    e.PER_NUMRUT = rut;
    e.PER_APEPAT = apellido;
    return e;
}

// A month of `n` FONASA workers of 300,000 in a real AFP, sorted A01, A02 …
DatosMes mesDe(int n)
{
    DatosMes d = prueba::mesBase();
    d.Empleados.clear();
    d.IndicePorRut.clear();
    for (int i = 1; i <= n; ++i)
        agrega(d, trabajador(QStringLiteral("%1-1").arg(i), QStringLiteral("A%1").arg(i, 2, 10, QLatin1Char('0'))));
    return d;
}

MesPlanillas vista(const DatosMes &d)
{
    MesPlanillas m;
    m.datos = &d;
    m.empresa.NombreEmpresa = QStringLiteral("COMERCIAL ANDES");
    m.empresa.RutEmpresa = QStringLiteral("761234567");   // typed without its hyphen
    return m;
}

// The text drawn in the box whose corner is (x, y) report pixels from the
// origin (`dx` millimetres added across); empty when none.
QString en(const reporte::PaginaPreparada &p, double x, double y, double dx = 0)
{
    for (const reporte::ElementoPagina &e : p.elementos)
        if (e.tipo == reporte::ElementoPagina::Tipo::Texto && std::abs(e.caja.left() - (dx + px(x))) < 0.01
            && std::abs(e.caja.top() - px(y)) < 0.01)
            return e.texto;
    return {};
}

// The characters of `n` boxes from (x, y), stepping `paso` pixels.
QString fila(const reporte::PaginaPreparada &p, double x, double y, int n, double paso, double dx = 0)
{
    QString r;
    for (int k = 0; k < n; ++k) {
        const QString t = en(p, x + k * paso, y, dx);
        r += t.isEmpty() ? QStringLiteral(" ") : t;
    }
    return r;
}

// The boxes' texts of a group, blanks as spaces.
QString textos(const Casillas &c, const QString &prefijo, int n)
{
    QString r;
    for (int k = 1; k <= n; ++k) {
        const QString t = c[prefijo + QString::number(k)].texto;
        r += t.isEmpty() ? QStringLiteral(" ") : t;
    }
    return r;
}

// Ink bounds (mm) of a picture at 10 pixels a millimetre within a strip.
QRectF tinta(const QImage &img, double x0, double x1, double y0, double y1)
{
    int minX = INT_MAX, maxX = -1, minY = INT_MAX, maxY = -1;
    for (int y = int(y0 * 10); y < int(y1 * 10); ++y)
        for (int x = int(x0 * 10); x < int(x1 * 10); ++x)
            if (qGray(img.pixel(x, y)) < 128) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
    if (maxX < 0)
        return {};
    return QRectF(minX / 10.0, minY / 10.0, (maxX + 1 - minX) / 10.0, (maxY + 1 - minY) / 10.0);
}

using AjusteMes = std::function<void(DatosMes &)>;

// Company 001, April 2004, in real folders, with the seed layout, a CCAF,
// no Mutual, and one worker of 300,000 in `isapre`.
QString creaEmpresa(EntornoPrueba &entorno, const QString &isapre = QStringLiteral("00"))
{
    const QString empresa = entorno.subcarpeta("Empresa001");
    entorno.subcarpeta("Empresa001/Periodo2004");
    const QString mes = entorno.subcarpeta("Empresa001/Periodo2004/Mes04");
    VerificaTablasSistema(entorno.carpeta());
    CreaTablasEmpresa(empresa);
    CreaTablasPeriodo(entorno.subcarpeta("Empresa001/Periodo2004"));
    CreaTablasMensuales(mes);
    CreaFormatoPlantilla(entorno.carpeta());
    estado::CodEmpresa = "001";
    estado::Periodo = RPeriodo::de(2004, 4);
    estado::Empresa = {};
    estado::Empresa.NombreEmpresa = "COMERCIAL ANDES";
    estado::Empresa.RutEmpresa = "761234567";   // typed without its hyphen
    estado::SeccionElegida.clear();
    inserta(entorno.carpeta(), "afp", {{"AFP_CODIGO", "01"}, {"AFP_NOMBRE", "CAPITAL"}, {"AFP_COTIZA", 10},
                                       {"COD_PREVIRED", "03"}, {"AFP_SIS", 1.44}});
    QVariantMap fijos{{"UF", "20000"}, {"UTM", "30000"}, {"SUL_MINIMO", "135000"}, {"FAC_MINIMO", "4.75"},
                      {"SUELDO1", "150000"}, {"SUELDO2", "250000"}, {"SUELDO3", "400000"}, {"PAGO1", "4000"},
                      {"PAGO2", "3000"}, {"PAGO3", "1000"}, {"IMPO_MAX", "60"}, {"SALUD", "4.2"},
                      {"SEG_DESEMPLEO", 0.6}, {"V1", "7"}, {"V3", "0.95"}, {"CAJA", "LOS ANDES"}};
    for (int n = 1; n <= 8; ++n)
        for (const char *c : {"UTMD", "UTMH", "FAC", "REB"})
            fijos.insert(c + QString::number(n), "0");
    inserta(mes, "fijos", fijos);
    inserta(mes, "personal", {{"PER_NUMRUT", "1-9"}, {"PER_NOMBRE", "JUAN"}, {"PER_APEPAT", "PEREZ"},
                              {"PER_SUELDO", 300000}, {"PER_HORSEM", 45}, {"PER_FECING", QDate(2000, 1, 1)},
                              {"PER_FECHAN", QDate(1970, 1, 1)}, {"AFP_CODIGO", "01"}, {"ISA_CODIGO", isapre},
                              {"TIENE_SEGURO", "N"}, {"CONTRATO_FIJO", "N"}});
    return mes;
}

} // namespace

Q_DECLARE_METATYPE(AjusteMes)

class TestInpPreimpreso : public QObject {
    Q_OBJECT
private slots:
    void colocacion_data();
    void colocacion();
    void colocacionReglas();
    void plantillaFormato();
    void plantillaSinCasillasCompartidas();
    void margenes();
    void textosResumen_data();
    void textosResumen();
    void casillasResumen();
    void fechaPago_data();
    void fechaPago();
    void seleccion_data();
    void seleccion();
    void montosResumen_data();
    void montosResumen();
    void dibujoResumen();
    void lineasDetalle_data();
    void lineasDetalle();
    void baseYSaludDelPago_data();
    void baseYSaludDelPago();
    void paginasDetalle();
    void montoCompleto();
    void serieYPosiciones();
    void montoQueNoCabe();
    void editorFormato();
    void editorFormatoTecleado_data();
    void editorFormatoTecleado();
    void dialogoImpresion();
    void comandoDelMenu();
};

// ---------------------------------------------------------------- placement

void TestInpPreimpreso::colocacion_data()
{
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<int>("codigo");
    QTest::addColumn<QString>("linea");
    QTest::addColumn<QString>("columna");
    QTest::addColumn<QStringList>("casillas");
    QTest::addColumn<QList<int>>("izquierdas");
    QTest::addColumn<int>("arriba");
    auto serie = [](const QString &prefijo, int n) {
        QStringList l;
        for (int k = 1; k <= n; ++k)
            l << prefijo + QString::number(k);
        return l;
    };
    QTest::newRow("resumen 24") << "1" << 24 << "104" << "58" << serie("QRL24_", 9)
                                << QList<int>{232, 251, 270, 289, 308, 327, 346, 365, 384} << 416;
    QTest::newRow("rut empleador") << "1" << 3 << "14" << "1" << serie("QRLRutEmp", 9)
                                   << QList<int>{4, 23, 42, 61, 80, 99, 118, 137, 161} << 56;
    QTest::newRow("periodo") << "1" << 21 << "80" << "2"
                             << QStringList{"QRLMes1", "QRLMes2", "QRLAno1", "QRLAno2", "QRLAno3", "QRLAno4"}
                             << QList<int>{8, 27, 49, 68, 87, 106} << 320;
    QTest::newRow("anexo 01") << "1" << 1 << "-1" << "285" << serie("QRLAnexo", 2) << QList<int>{1140, 1156} << -4;
    // The 15th address box is a pixel narrower.
    QTest::newRow("direccion") << "1" << 7 << "24" << "1" << QStringList{"QRLDomi14", "QRLDomi15", "QRLDomi16", "QRLDomi17"}
                               << QList<int>{251, 270, 288, 307} << 96;
    QTest::newRow("rut trabajador") << "2" << 8 << "" << "0" << serie("QRLRut", 9)
                                    << QList<int>{0, 13, 26, 39, 52, 65, 78, 91, 110} << 2;
    QTest::newRow("paginas") << "2" << 5 << "0" << "274"
                             << QStringList{"QRLPaginas1", "QRLPaginas2", "QRLCantPag1", "QRLCantPag2"}
                             << QList<int>{1096, 1115, 1169, 1188} << 0;
    QTest::newRow("cotizacion inp") << "2" << 12 << "" << "148" << serie("QRLCotINP", 6)
                                    << QList<int>{592, 605, 618, 631, 644, 657} << 2;
}

void TestInpPreimpreso::colocacion()
{
    QFETCH(QString, tipo);
    QFETCH(int, codigo);
    QFETCH(QString, linea);
    QFETCH(QString, columna);
    QFETCH(QStringList, casillas);
    QFETCH(QList<int>, izquierdas);
    QFETCH(int, arriba);
    const std::vector<FilaFormato> filas{{tipo, codigo, linea, columna}};
    Casillas c = tipo == "1" ? DisenoResumen() : DisenoDetalle();
    if (tipo == "1")
        ColocaResumen(c, filas);
    else
        ColocaDetalle(c, filas);
    for (int i = 0; i < casillas.size(); ++i) {
        QCOMPARE(c[casillas[i]].izquierda, izquierdas[i]);
        QCOMPARE(c[casillas[i]].arriba, arriba);
    }
}

void TestInpPreimpreso::colocacionReglas()
{
    // Two rows of one code: the last one read wins.
    Casillas c = DisenoResumen();
    ColocaResumen(c, {fila("1", 4, "10", "50"), fila("1", 4, "20", "60")});
    QCOMPARE(c["QRLNomEmp1"].izquierda, 240);
    QCOMPARE(c["QRLNomEmp2"].arriba, 80);

    // Codes the summary does not know move nothing; a code without a row
    // stays at its design position.
    const Casillas diseno = DisenoResumen();
    Casillas d = DisenoResumen();
    ColocaResumen(d, {fila("1", 12, "1", "1"), fila("1", 27, "1", "1"), fila("1", 33, "x", "x")});
    for (size_t i = 0; i < diseno.lista().size(); ++i) {
        QCOMPARE(d.lista()[i].izquierda, diseno.lista()[i].izquierda);
        QCOMPARE(d.lista()[i].arriba, diseno.lista()[i].arriba);
    }
    QCOMPARE(diseno["QRLRutEmp9"].izquierda, 162);
    QCOMPARE(diseno["QRLDomi16"].izquierda, 290);
    QCOMPARE(diseno["QRLFecPag3"].izquierda, 1087);

    // A used value that is not a whole number names the sheet, code and value.
    try {
        Casillas e = DisenoResumen();
        ColocaResumen(e, {fila("1", 24, "10.5", "58")});
        QFAIL("a line of 10.5 was accepted");
    } catch (const nomina::ErrorCalculoPago &e) {
        QVERIFY2(e.texto.contains("Resumen") && e.texto.contains("24") && e.texto.contains("\"10.5\""), qPrintable(e.texto));
    }
    try {
        Casillas e = DisenoDetalle();
        ColocaDetalle(e, {fila("2", 25, "", "122")});
        QFAIL("an empty total line was accepted");
    } catch (const nomina::ErrorCalculoPago &e) {
        QVERIFY2(e.texto.contains("Anexo") && e.texto.contains("25"), qPrintable(e.texto));
    }
    // The detail's line codes do not read their line: an empty one is harmless.
    Casillas f = DisenoDetalle();
    ColocaDetalle(f, {fila("2", 13, "", "170"), fila("2", 25, "150", "100")});
    QCOMPARE(f["QRLFonasa1"].izquierda, 680);
    QCOMPARE(f["QRLFonasa2"].izquierda, 693);
    QCOMPARE(f["QRLFonasa1"].arriba, 2);
    // The totals: the taxable pay's at the row's column on the page, the
    // others under their line column (following it and the margin).
    QCOMPARE(f["QRLTPImp1"].izquierda, 400);
    QCOMPARE(f["QRLTPImp2"].izquierda, 413);
    QCOMPARE(f["QRLTPImp"].izquierda, 400);
    QVERIFY(!f["QRLTPImp1"].desdeMargen);
    QCOMPARE(f["QRLTPImp1"].arriba, 600);
    QCOMPARE(f["QRLTPFonasa2"].izquierda, 693);
    QVERIFY(f["QRLTPFonasa2"].desdeMargen);
    QCOMPARE(f["QrlTPFonasa"].izquierda, 680);
    QCOMPARE(f["QrlTPFamiliar"].izquierda, 951);
    QCOMPARE(f["QRLTGFonasa1"].arriba, 625);
}

void TestInpPreimpreso::plantillaFormato()
{
    EntornoPrueba entorno;
    QVERIFY(CreaFormatoPlantilla(entorno.carpeta()));
    const auto resumen = LeeFormato(entorno.carpeta(), "1", true);
    const auto anexo = LeeFormato(entorno.carpeta(), "2", true);
    QCOMPARE(int(resumen.size()), 25);
    QCOMPARE(int(anexo.size()), 17);
    auto busca = [](const std::vector<FilaFormato> &l, int codigo) {
        for (const FilaFormato &f : l)
            if (f.codigo == codigo)
                return f;
        return FilaFormato{};
    };
    QCOMPARE(busca(resumen, 24).linea, QStringLiteral("99"));    // 394 / 4 rounded
    QCOMPARE(busca(resumen, 24).columna, QStringLiteral("58"));
    QCOMPARE(busca(resumen, 25).linea, QStringLiteral("104"));   // 417 / 4
    QCOMPARE(busca(resumen, 3).linea, QStringLiteral("14"));   // 56 / 4
    QCOMPARE(busca(resumen, 3).columna, QStringLiteral("1"));  // 5 / 4 rounded
    QCOMPARE(busca(resumen, 1).linea, QStringLiteral("-1"));
    QCOMPARE(busca(resumen, 36).linea, QStringLiteral("184"));
    QCOMPARE(busca(anexo, 12).linea, QString());
    QCOMPARE(busca(anexo, 12).columna, QStringLiteral("148"));
    QCOMPARE(busca(anexo, 8).linea, QString());
    QCOMPARE(busca(anexo, 26).linea, QStringLiteral("156"));   // 625 / 4 rounded
    // Seeded rows place the design's boxes within a pixel or two.
    Casillas c = DisenoResumen();
    ColocaResumen(c, LeeFormato(entorno.carpeta(), "1"));
    QCOMPARE(c["QRL25_1"].arriba, 416);
    QCOMPARE(c["QRL25_1"].izquierda, 232);

    // An existing table is never touched.
    QVERIFY(GuardaFilaFormato(entorno.carpeta(), "1", 24, 100, 50));
    QVERIFY(!CreaFormatoPlantilla(entorno.carpeta()));
    QCOMPARE(busca(LeeFormato(entorno.carpeta(), "1"), 24).linea, QStringLiteral("100"));
}

// The seed table, both sheets: each field keeps its own boxes. A character
// prints at its box's centre, so two fields share a box when the centre of
// a box of one lies inside a box of the other. (Neighbouring groups of the
// detail line touch by a pixel or two, as the paper's boxes do.) Boxes are
// compared within the band they print in: the summary's one band, and the
// detail sheet's header, line and page totals.
void TestInpPreimpreso::plantillaSinCasillasCompartidas()
{
    std::vector<FilaFormato> resumen, anexo;
    for (const FilaFormato &f : FilasPlantillaFormato())
        (f.tipo == QLatin1String("1") ? resumen : anexo).push_back(f);
    Casillas r = DisenoResumen();
    ColocaResumen(r, resumen);
    Casillas a = DisenoDetalle();
    ColocaDetalle(a, anexo);
    const auto banda = [](const Casilla &k) {
        if (k.enPagina)
            return 2;
        return LineaFija(QStringLiteral("2"), k.codigo) ? 1 : 0;
    };
    const auto dentro = [](const Casilla &k, double x, double y) {
        return x >= k.izquierda && x < k.izquierda + k.ancho && y >= k.arriba && y < k.arriba + k.alto;
    };
    int comparadas = 0;
    for (const Casillas *c : {&r, &a})
        for (const Casilla &k : c->lista())
            for (const Casilla &o : c->lista()) {
                if (k.codigo == o.codigo || banda(k) != banda(o))
                    continue;
                ++comparadas;
                QVERIFY2(!dentro(o, k.izquierda + k.ancho / 2.0, k.arriba + k.alto / 2.0),
                         qPrintable(QStringLiteral("%1 (código %2) cae en %3 (código %4)")
                                        .arg(k.nombre).arg(k.codigo).arg(o.nombre).arg(o.codigo)));
            }
    QVERIFY(comparadas > 0);
    // The pension total (24) stands above the health total (25).
    QCOMPARE(r["QRL24_1"].arriba, 396);
    QCOMPARE(r["QRL25_1"].arriba, 416);
}

void TestInpPreimpreso::margenes()
{
    EntornoPrueba entorno;
    const QString cfg = entorno.carpeta() + "/Programa.cfg";
    // Fresh installation: the defaults, written on the first close.
    const MargenesInp m = LeeMargenes(entorno.carpeta());
    QCOMPARE(m.Inp1, 5);
    QCOMPARE(m.Inp2, 0);
    QCOMPARE(m.Encabezado, 54.25);
    QVERIFY(GuardaMargenes(entorno.carpeta(), m, m));
    ini::ArchivoIni ini(cfg);
    QCOMPARE(ini.leeTexto("Margen", "INP1"), QStringLiteral("5"));
    QCOMPARE(ini.leeTexto("Margen", "INP2"), QStringLiteral("0"));
    QCOMPARE(ini.leeTexto("Margen", "Encabezado"), QStringLiteral("54.25"));

    // A look does not undo another workstation's change.
    ini.escribeTexto("Margen", "INP1", "9");
    QVERIFY(!GuardaMargenes(entorno.carpeta(), m, m));
    QCOMPARE(LeeMargenes(entorno.carpeta()).Inp1, 9);
    MargenesInp cambio = m;
    cambio.Encabezado = 60.25;
    QVERIFY(GuardaMargenes(entorno.carpeta(), cambio, m));
    QCOMPARE(LeeMargenes(entorno.carpeta()).Encabezado, 60.25);

    // A value that is not a number gives its default.
    ini.escribeTexto("Margen", "INP2", "x");
    ini.escribeTexto("Margen", "Encabezado", "abc");
    QCOMPARE(LeeMargenes(entorno.carpeta()).Inp2, 0);
    QCOMPARE(LeeMargenes(entorno.carpeta()).Encabezado, 54.25);
    QCOMPARE(AltoEncabezadoDetalle(54.25) + AltoPieDetalle(54.25), 423);
    QCOMPARE(AltoEncabezadoDetalle(60.25), 241);
    QCOMPARE(AltoPieDetalle(60.25), 182);
    QCOMPARE(AltoPieDetalle(50), 223);
}

// ---------------------------------------------------------- summary sheet

void TestInpPreimpreso::textosResumen_data()
{
    QTest::addColumn<QString>("funcion");
    QTest::addColumn<QString>("entrada");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("rut de diez") << "rut" << "76123456-7" << "761234567";
    QTest::newRow("rut de nueve") << "rut" << "1234567-8" << "012345678";
    QTest::newRow("rut con puntos") << "rut" << "7.123.456-7" << "7.123.45-";
    QTest::newRow("metropolitana") << "region" << "METROPOLITANA" << "13";
    QTest::newRow("tarapaca") << "region" << "TARAPACA" << "01";
    QTest::newRow("o'higgins") << "region" << "LIB. B. O\"HIGGINS" << "06";
    QTest::newRow("minusculas") << "region" << "Metropolitana" << "";
    QTest::newRow("con blanco") << "region" << "MAULE " << "";
    QTest::newRow("digitos") << "digitos" << "12345" << "    12345";
    QTest::newRow("negativo") << "digitos" << "-1234" << "    -1234";
    QTest::newRow("diez digitos") << "digitos" << "1234567890" << "234567890";
}

void TestInpPreimpreso::textosResumen()
{
    QFETCH(QString, funcion);
    QFETCH(QString, entrada);
    QFETCH(QString, esperado);
    QString r;
    if (funcion == "rut") {
        for (int k = 1; k <= 9; ++k)
            r += CaracterRut(TextoRut(entrada), k);
    } else if (funcion == "region") {
        r = CodigoRegion(entrada);
    } else {
        for (int k = 1; k <= 9; ++k) {
            const QString d = DigitoDerecha(entrada, k);
            r += d.isEmpty() ? QStringLiteral(" ") : d;
        }
    }
    QCOMPARE(r, esperado);
}

void TestInpPreimpreso::casillasResumen()
{
    DatosMes d = mesDe(1);
    fijaTasas(d, {"7"}, "LOS ANDES", "");
    MesPlanillas m = vista(d);
    m.empresa.RutEmpresa = "1234567-8";
    m.empresa.Region = "METROPOLITANA";
    m.empresa.Direccion = QString(50, 'D').replace(44, 1, 'Z').replace(45, 1, 'Y');
    m.empresa.Email = "rrhh@andes.cl";
    ResumenInp r;
    r.Pension = 0;
    r.Salud = 12345;
    r.Total = 12345;
    r.Asignacion = 13579;
    r.Saldo = -1234;
    Casillas c = CasillasResumen(m, r, {}, true);
    QCOMPARE(textos(c, "QRLAnexo", 2), QStringLiteral("01"));
    QCOMPARE(textos(c, "QRLRutEmp", 9), QStringLiteral("012345678"));
    QCOMPARE(textos(c, "QRLRegion", 2), QStringLiteral("13"));
    QCOMPARE(c["QRLDomi45"].texto, QStringLiteral("Z"));
    QCOMPARE(c["QRLMail"].texto, QStringLiteral("rrhh@andes.cl"));
    QCOMPARE(textos(c, "QRLCaja", 10), QStringLiteral("LOS ANDES "));
    QCOMPARE(textos(c, "QRLMutual", 3), QStringLiteral("   "));
    QCOMPARE(textos(c, "QRLMes", 2) + textos(c, "QRLAno", 4), QStringLiteral("042004"));
    QCOMPARE(textos(c, "QRL24_", 9), QStringLiteral("         "));  // 0: blank
    QCOMPARE(textos(c, "QRL25_", 9), QStringLiteral("    12345"));
    QCOMPARE(textos(c, "QRL28_", 9), QStringLiteral("    12345"));
    QCOMPARE(textos(c, "QRL32_", 9), QStringLiteral("    13579"));
    QCOMPARE(textos(c, "QRL34_", 9), QStringLiteral("    13579"));
    QCOMPARE(textos(c, "QRL35_", 9), QStringLiteral("         "));
    QCOMPARE(textos(c, "QRL36_", 9), QStringLiteral("    -1234"));

    // Without totals: 28, 34, 35 and 36 blank, 32 still printed.
    r.Saldo = 500;
    c = CasillasResumen(m, r, {}, false);
    for (const char *g : {"QRL28_", "QRL34_", "QRL35_", "QRL36_"})
        QCOMPARE(textos(c, g, 9), QStringLiteral("         "));
    QCOMPARE(textos(c, "QRL32_", 9), QStringLiteral("    13579"));
    c = CasillasResumen(m, r, {}, true);
    QCOMPARE(textos(c, "QRL35_", 9), QStringLiteral("      500"));
    QCOMPARE(textos(c, "QRL36_", 9), QStringLiteral("         "));

    // A region none of the thirteen: blank boxes.
    m.empresa.Region = "ISLA DE PASCUA";
    QCOMPARE(textos(CasillasResumen(m, r, {}, true), "QRLRegion", 2), QStringLiteral("  "));
}

void TestInpPreimpreso::fechaPago_data()
{
    QTest::addColumn<int>("mes");
    QTest::addColumn<QString>("periodo");
    QTest::addColumn<QString>("pago");
    QTest::newRow("enero") << 1 << "012005" << "022005";
    QTest::newRow("septiembre") << 9 << "092005" << "102005";
    QTest::newRow("diciembre") << 12 << "122005" << "012006";
}

void TestInpPreimpreso::fechaPago()
{
    QFETCH(int, mes);
    QFETCH(QString, periodo);
    QFETCH(QString, pago);
    DatosMes d = mesDe(1);
    d.Periodo = RPeriodo::de(2005, mes);
    const Casillas c = CasillasResumen(vista(d), {}, {}, true);
    QCOMPARE(textos(c, "QRLMes", 2) + textos(c, "QRLAno", 4), periodo);
    QCOMPARE(textos(c, "QRLFecPag", 6), pago);
}

void TestInpPreimpreso::seleccion_data()
{
    QTest::addColumn<QString>("caja");
    QTest::addColumn<QString>("mutual");
    QTest::addColumn<QString>("seccion");
    QTest::addColumn<QStringList>("esperado");
    // A: FONASA, section 1; B: ISAPRE with dependants, section 1; C: ISAPRE, section 2.
    QTest::newRow("caja y mutual") << "LOS ANDES" << "ACHS" << "" << QStringList{"A"};
    QTest::newRow("mutual sin caja") << "" << "ACHS" << "" << QStringList{"A", "B"};
    QTest::newRow("sin mutual") << "LOS ANDES" << "" << "" << QStringList{"A", "B", "C"};
    QTest::newRow("sin ninguna") << "" << "" << "" << QStringList{"A", "B", "C"};
    QTest::newRow("sin mutual, seccion 1") << "" << "" << "1" << QStringList{"A", "B"};
    QTest::newRow("mutual sin caja, seccion 2") << "" << "ACHS" << "2" << QStringList{};
}

void TestInpPreimpreso::seleccion()
{
    QFETCH(QString, caja);
    QFETCH(QString, mutual);
    QFETCH(QString, seccion);
    QFETCH(QStringList, esperado);
    DatosMes d = mesDe(0);
    Empleado a = trabajador("1-9", "A");
    a.PER_SECCION = "1";
    Empleado b = trabajador("2-7", "B");
    b.ISA_CODIGO = "05";
    b.PER_CARGAS = 2;
    b.PER_SECCION = "1";
    Empleado c = trabajador("3-5", "C");
    c.ISA_CODIGO = "05";
    c.PER_SECCION = "2";
    agrega(d, c);
    agrega(d, b);
    agrega(d, a);
    fijaTasas(d, {"7"}, caja, mutual);
    MesPlanillas m = vista(d);
    m.seccion = seccion;
    QStringList r;
    for (const Empleado *e : TrabajadoresInp(m, TasasDe(d.Parametros)))
        r << e->PER_APEPAT;
    QCOMPARE(r, esperado);
}

// Columns: pension 24, health 25, accidents 26, allowances 32, total 28.
void TestInpPreimpreso::montosResumen_data()
{
    QTest::addColumn<AjusteMes>("ajuste");
    QTest::addColumn<QList<long long>>("esperado");
    // CCAF and Mutual: 7 % of 300,000 for the FONASA worker; the AFP pays his pension.
    QTest::newRow("caja y mutual") << AjusteMes([](DatosMes &d) { fijaTasas(d, {"7", "0", "0.95"}, "LOS ANDES", "ACHS"); })
                                   << QList<long long>{0, 21000, 0, 0, 21000};
    // Outside the AFPs the slip's pension line: 18.84 % of 300,000.
    QTest::newRow("fondo inp") << AjusteMes([](DatosMes &d) {
        fijaTasas(d, {"7"}, "LOS ANDES", "ACHS");
        Empleado e = trabajador("2-7", "B");
        e.AFP_CODIGO = "09";
        agrega(d, e);
    }) << QList<long long>{56520, 42000, 0, 0, 98520};
    // 10 licence days: the pay is 1,000,000 and the cap 20/30 of 60 UF =
    // 800,000: the slip's 7 % health and accidents at 0.95 % of the cap. V1
    // raised by V6 (no Mutual) is not the health the slip charged.
    QTest::newRow("licencia sobre el tope") << AjusteMes([](DatosMes &d) {
        fijaTasas(d, {"7", "0", "0.95", "0", "0", "0.95"}, "LOS ANDES", "");
        d.Empleados[0].PER_SUELDO = 1500000;
        d.Empleados[0].Inasistencias.push_back(prueba::licencia(10));
    }) << QList<long long>{0, 56000, 7600, 0, 63600};
    // Accidents at 0.95 + 0.68 = 1.63 % of 145,000 = 2,363.5: half a peso up.
    // Health 7 % = 10,150.
    QTest::newRow("accidentes con medio peso") << AjusteMes([](DatosMes &d) {
        fijaTasas(d, {"7", "0", "0.95", "0.68"}, "LOS ANDES", "");
        d.Empleados[0].PER_SUELDO = 145000;
    }) << QList<long long>{0, 10150, 2364, 0, 12514};
    // 0.95 + 0.85 = 1.8 % of 200,250 = 3,604.5, up to 3,605: the rates
    // added and multiplied in binary give 3,604.4999... Health 7 % =
    // 14,017.5 on the slip, 14,018.
    QTest::newRow("tasas sumadas con medio peso") << AjusteMes([](DatosMes &d) {
        fijaTasas(d, {"7", "0", "0.95", "0.85"}, "LOS ANDES", "");
        d.Empleados[0].PER_SUELDO = 200250;
    }) << QList<long long>{0, 14018, 3605, 0, 17623};
    // No CCAF: the INP collects the slip's whole 7 % of 300,000 (no CCAF
    // share of V5 comes off it); an ISAPRE worker with two dependants of
    // bracket 1 (4,000 each) enters for his allowance only.
    QTest::newRow("sin caja") << AjusteMes([](DatosMes &d) {
        fijaTasas(d, {"7", "0", "0.95", "0", "0.6"}, "", "ACHS");
        Empleado e = trabajador("2-7", "B");
        e.ISA_CODIGO = "05";
        e.PER_CARGAS = 2;
        e.PER_MTOCAR = 100000;
        agrega(d, e);
    }) << QList<long long>{0, 21000, 0, 8000, 21000};
}

void TestInpPreimpreso::montosResumen()
{
    QFETCH(AjusteMes, ajuste);
    QFETCH(QList<long long>, esperado);
    DatosMes d = mesDe(1);
    ajuste(d);
    const ResumenInp r = CalculaResumenInp(vista(d));
    QCOMPARE((QList<long long>{r.Pension, r.Salud, r.Accidentes, r.Asignacion, r.Total}), esperado);
    QCOMPARE(r.Saldo, r.Total - r.Asignacion);
}

void TestInpPreimpreso::dibujoResumen()
{
    DatosMes d = mesDe(1);
    ResumenInp r;
    r.Pension = 12345;
    const Casillas c = CasillasResumen(vista(d), r, {fila("1", 24, "104", "58")}, true);
    MargenesInp m;
    m.Inp1 = 5;
    const reporte::DocumentoPreparado doc = DocumentoResumen(c, m);
    QCOMPARE(doc.cantidadPaginas(), 1);
    QCOMPARE(CifrasSinValor(doc).join(QStringLiteral(" | ")), QString());
    QCOMPARE(CifrasFueraDeLugar(doc).join(QStringLiteral(" | ")), QString());
    QCOMPARE(doc.paginas[0].tamano, QSizeF(355.6, 215.9));

    // At 254 dpi a pixel is a tenth of a millimetre.
    const QImage img = reporte::imagenPagina(doc.paginas[0], 254);
    QCOMPARE(img.width(), 3556);
    // "5" in the ninth box: 5 mm + 384 px = 106.60 mm across, 416 px = 110.07 mm down.
    const QRectF cinco = tinta(img, 106.1, 111.5, 109, 116);
    QVERIFY(!cinco.isEmpty());
    QVERIFY2(cinco.left() >= 106.6 && cinco.right() <= 111.1 && cinco.top() >= 110.07 && cinco.bottom() <= 114.57,
             qPrintable(QStringLiteral("%1 %2 %3 %4").arg(cinco.left()).arg(cinco.right()).arg(cinco.top()).arg(cinco.bottom())));
    // Centred in its box: a margin off by a fraction of a millimetre shows.
    QVERIFY2(std::abs(cinco.center().x() - (5 + px(384 + 8.5))) < 0.15, qPrintable(QString::number(cinco.center().x())));
    // "1" in the fifth box, from 5 + 308 px = 86.49 mm.
    const QRectF uno = tinta(img, 86.0, 91.4, 109, 116);
    QVERIFY(!uno.isEmpty());
    QVERIFY(uno.left() >= 86.49 && uno.right() <= 90.99);
    // Nothing in the four blank boxes before it.
    QVERIFY(tinta(img, 5 + px(232), 5 + px(308) - 0.2, 109, 116).isEmpty());

    // The PDF page is Legal landscape.
    QTemporaryDir dir;
    const QString pdf = dir.filePath("resumen.pdf");
    reporte::guardaPdf(doc, pdf);
    QFile f(pdf);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    const QRegularExpression caja(QStringLiteral("/MediaBox \\[0 0 ([0-9.]+) ([0-9.]+)\\]"));
    const auto mm = caja.match(QString::fromLatin1(bytes));
    QVERIFY(mm.hasMatch());
    QVERIFY(std::abs(mm.captured(1).toDouble() - 1008) < 0.5);  // 355.6 mm
    QVERIFY(std::abs(mm.captured(2).toDouble() - 612) < 0.5);   // 215.9 mm
}

// ----------------------------------------------------------- detail sheet

// Columns: R, P, S, M, days, bracket, dependants.
void TestInpPreimpreso::lineasDetalle_data()
{
    QTest::addColumn<AjusteMes>("ajuste");
    QTest::addColumn<QList<long long>>("montos");
    QTest::addColumn<int>("dias");
    QTest::addColumn<QString>("tramo");
    QTest::addColumn<QString>("cargas");
    // 5 licence days of 1,800,000: pay 1,500,000; R, S and M on 25/30 of
    // 60 UF = 1,000,000 (S the slip's 7 %, M 0.95 %).
    QTest::newRow("licencia 5 dias") << AjusteMes([](DatosMes &d) {
        fijaTasas(d, {"7", "0", "0.95"}, "LOS ANDES", "");
        d.Empleados[0].PER_SUELDO = 1800000;
        d.Empleados[0].Inasistencias.push_back(prueba::licencia(5));
    }) << QList<long long>{1000000, 0, 70000, 9500} << 25 << "" << "";
    // M: 1.63 % of 145,000 = 2,363.5, half a peso up.
    QTest::newRow("accidentes con medio peso") << AjusteMes([](DatosMes &d) {
        fijaTasas(d, {"7", "0", "0.95", "0.68"}, "LOS ANDES", "");
        d.Empleados[0].PER_SUELDO = 145000;
    }) << QList<long long>{145000, 0, 10150, 2364} << 30 << "" << "";
    QTest::newRow("licencia 3, faltas 2") << AjusteMes([](DatosMes &d) {
        fijaTasas(d, {"7"}, "LOS ANDES", "ACHS");
        d.Empleados[0].Inasistencias.push_back(prueba::licencia(3));
        d.Empleados[0].Inasistencias.push_back(prueba::falta(2));
    }) << QList<long long>{250000, 0, 17500, 0} << 25 << "" << "";
    // Hired on the 27th: 4 days, 40,000.
    QTest::newRow("cuatro dias") << AjusteMes([](DatosMes &d) {
        fijaTasas(d, {"7"}, "LOS ANDES", "ACHS");
        d.Empleados[0].PER_FECING = QDate(2004, 4, 27);
    }) << QList<long long>{40000, 0, 2800, 0} << 4 << "" << "";
    // Without a CCAF: the slip's 7 %, his allowance of bracket 2 (3,000 x 2) and his dependants.
    QTest::newRow("asignacion") << AjusteMes([](DatosMes &d) {
        fijaTasas(d, {"7", "0", "0", "0", "0.6"}, "", "ACHS");
        d.Empleados[0].PER_CARGAS = 2;
        d.Empleados[0].PER_MTOCAR = 200000;
    }) << QList<long long>{300000, 0, 21000, 0} << 30 << "2" << "2";
    // In the INP fund: the slip's 18.84 %.
    QTest::newRow("fondo inp") << AjusteMes([](DatosMes &d) {
        fijaTasas(d, {"7"}, "LOS ANDES", "ACHS");
        d.Empleados[0].AFP_CODIGO = "09";
    }) << QList<long long>{300000, 56520, 21000, 0} << 30 << "" << "";
}

void TestInpPreimpreso::lineasDetalle()
{
    QFETCH(AjusteMes, ajuste);
    QFETCH(QList<long long>, montos);
    QFETCH(int, dias);
    QFETCH(QString, tramo);
    QFETCH(QString, cargas);
    DatosMes d = mesDe(1);
    ajuste(d);
    const auto lineas = CalculaLineasInp(vista(d));
    QCOMPARE(int(lineas.size()), 1);
    const LineaInp &l = lineas[0];
    QCOMPARE((QList<long long>{l.Imponible, l.Pension, l.Salud, l.Accidentes}), montos);
    QCOMPARE(l.Dias, dias);
    QCOMPARE(l.Tramo, tramo);
    QCOMPARE(l.Cargas, cargas);

    // The line as printed: days with two digits, R right-aligned in eight boxes.
    const reporte::DocumentoPreparado doc = HojaDetalleInp(vista(d), lineas, {}, MargenesInp{}, QString());
    const reporte::PaginaPreparada &p = doc.paginas[0];
    QCOMPARE(en(p, 463, 219), QStringLiteral("%1").arg(dias, 2, 10, QLatin1Char('0')));
    QCOMPARE(fila(p, 489, 219, 8, 13), QString::number(montos[0]).rightJustified(8));
    QCOMPARE(en(p, 916, 219), tramo);
    QCOMPARE(en(p, 933, 219), cargas);
}

// Both sheets declare the base and the health the slip charged, as the
// Previred file does. Columns: R, P, S, M, worked by hand.
void TestInpPreimpreso::baseYSaludDelPago_data()
{
    QTest::addColumn<AjusteMes>("ajuste");
    QTest::addColumn<QList<long long>>("montos");
    // With a CCAF the slip's 7 % of 400,090 is 28,006.30, the peso 28,006;
    // the CCAF's 0.6 % is 2,400.54, the peso 2,401: 25,605 to the INP
    // (6.4 % of the base at once gave 25,605.76, a peso more).
    QTest::newRow("con caja") << AjusteMes([](DatosMes &d) {
        fijaTasas(d, {"6.4", "0", "0.95", "0", "0.6"}, "LOS ANDES", "ACHS");
        d.Empleados[0].PER_SUELDO = 400090;
    }) << QList<long long>{400090, 0, 25605, 0};
    // In the INP fund, 1,500,000 is capped at 60 UF of the previous month
    // (19,000): 1,140,000, not the AFPs' 60 x 20,000. Pension 18.84 % =
    // 214,776, health 7 % = 79,800, accidents 0.95 % = 10,830.
    QTest::newRow("fondo inp sobre el tope") << AjusteMes([](DatosMes &d) {
        fijaTasas(d, {"7", "0", "0.95"}, "LOS ANDES", "");
        d.Empleados[0].AFP_CODIGO = "09";
        d.Empleados[0].PER_SUELDO = 1500000;
    }) << QList<long long>{1140000, 214776, 79800, 10830};
    // 5 licence days of 1,800,000: pay 1,500,000, the cap 25/30 of 60 UF =
    // 1,000,000 for health as for the base: 70,000, and accidents 9,500.
    QTest::newRow("licencia") << AjusteMes([](DatosMes &d) {
        fijaTasas(d, {"7", "0", "0.95"}, "LOS ANDES", "");
        d.Empleados[0].PER_SUELDO = 1800000;
        d.Empleados[0].Inasistencias.push_back(prueba::licencia(5));
    }) << QList<long long>{1000000, 0, 70000, 9500};
}

void TestInpPreimpreso::baseYSaludDelPago()
{
    QFETCH(AjusteMes, ajuste);
    QFETCH(QList<long long>, montos);
    DatosMes d = mesDe(1);
    ajuste(d);

    const auto lineas = CalculaLineasInp(vista(d));
    QCOMPARE(int(lineas.size()), 1);
    const LineaInp &l = lineas[0];
    QCOMPARE((QList<long long>{l.Imponible, l.Pension, l.Salud, l.Accidentes}), montos);
    const ResumenInp r = CalculaResumenInp(vista(d));
    QCOMPARE((QList<long long>{r.Pension, r.Salud, r.Accidentes}), montos.mid(1));

    // The Previred file's line of the same worker.
    previred::ParametrosDeclaracion pd;
    pd.V1 = planillas::TasaV(d.Parametros, 1);
    pd.V2 = planillas::TasaV(d.Parametros, 2);
    pd.V3 = planillas::TasaV(d.Parametros, 3);
    pd.V5 = planillas::TasaV(d.Parametros, 5);
    pd.Caja = d.Parametros.Caja;
    pd.Mutual = d.Parametros.Mutual;
    const auto filas = previred::ConstruyeLineas(d, nullptr, {}, pd);
    QVERIFY(!filas.empty());
    QCOMPARE(filas.front().value("renta_imp_fonasa").toLongLong(), montos[0]);
    QCOMPARE(filas.front().value("cotiza_inp").toLongLong(), montos[1]);
    QCOMPARE(filas.front().value("cotiza_fonasa").toLongLong(), montos[2]);
}

void TestInpPreimpreso::paginasDetalle()
{
    // 1 % health on the slip: 3,000 a worker.
    auto saludUno = [](DatosMes &d) {
        fijaTasas(d, {"7"}, "LOS ANDES", "ACHS");
        for (Empleado &e : d.Empleados)
            e.PER_COTIZASALUD = 1;
    };
    DatosMes quince = mesDe(15);
    saludUno(quince);
    reporte::DocumentoPreparado doc = HojaDetalleInp(vista(quince), CalculaLineasInp(vista(quince)), {}, MargenesInp{}, "");
    QCOMPARE(doc.cantidadPaginas(), 1);
    const reporte::PaginaPreparada &u = doc.paginas[0];
    QCOMPARE(fila(u, 1094, -4, 2, 18) + fila(u, 1166, -4, 2, 18), QStringLiteral("0101"));
    QCOMPARE(fila(u, 671, 592, 5, 13), QStringLiteral("45000"));
    QCOMPARE(fila(u, 671, 625, 5, 13), QStringLiteral("45000"));
    QCOMPARE(fila(u, 489, 592, 8, 13), QStringLiteral(" 4500000"));
    // The fifteenth line: RUT "15-1" zero-filled, "00000015" and "1".
    QCOMPARE(fila(u, 0, 219 + 14 * 24, 8, 13) + en(u, 110, 219 + 14 * 24), QStringLiteral("000000151"));

    // Worker 16 (over the cap) opens page 2 and counts there.
    DatosMes dieciseis = mesDe(16);
    saludUno(dieciseis);
    dieciseis.Empleados[15].PER_SUELDO = 1500000;
    doc = HojaDetalleInp(vista(dieciseis), CalculaLineasInp(vista(dieciseis)), {}, MargenesInp{}, "");
    QCOMPARE(doc.cantidadPaginas(), 2);
    const reporte::PaginaPreparada &p1 = doc.paginas[0];
    const reporte::PaginaPreparada &p2 = doc.paginas[1];
    QCOMPARE(fila(p1, 1094, -4, 2, 18) + fila(p1, 1166, -4, 2, 18), QStringLiteral("0102"));
    QCOMPARE(fila(p2, 1094, -4, 2, 18) + fila(p2, 1166, -4, 2, 18), QStringLiteral("0202"));
    QCOMPARE(fila(p1, 489, 592, 8, 13), QStringLiteral(" 4500000"));
    QCOMPARE(fila(p1, 671, 592, 5, 13), QStringLiteral("45000"));
    QCOMPARE(fila(p1, 671, 625, 5, 13), QStringLiteral("     "));  // no grand totals on page 1
    QCOMPARE(fila(p1, 489, 625, 8, 13), QStringLiteral("        "));
    // His line: the cap of 1,200,000 printed; 1 % health on the cap.
    QCOMPARE(fila(p2, 489, 219, 8, 13), QStringLiteral(" 1200000"));
    QCOMPARE(fila(p2, 489, 592, 8, 13), QStringLiteral(" 1200000"));
    QCOMPARE(fila(p2, 671, 592, 5, 13), QStringLiteral("12000"));
    QCOMPARE(fila(p2, 489, 625, 8, 13), QStringLiteral(" 5700000"));
    QCOMPARE(fila(p2, 671, 625, 5, 13), QStringLiteral("57000"));
    QCOMPARE(en(p2, 0, 219 + 24), QString());  // one line only
}

void TestInpPreimpreso::montoCompleto()
{
    // 10 % health of 500,000 twice: a page total of 100,000 needs the
    // whole-amount boxes for R, P, S and M, and the digit boxes give way.
    DatosMes d = mesDe(2);
    fijaTasas(d, {"7"}, "LOS ANDES", "ACHS");
    for (Empleado &e : d.Empleados) {
        e.PER_SUELDO = 500000;
        e.PER_COTIZASALUD = 10;
    }
    const auto lineas = CalculaLineasInp(vista(d));
    QCOMPARE(lineas[0].Salud, 50000);
    const reporte::DocumentoPreparado doc = HojaDetalleInp(vista(d), lineas, {}, MargenesInp{}, "");
    QCOMPARE(CifrasSinValor(doc).join(QStringLiteral(" | ")), QString());
    QCOMPARE(CifrasFueraDeLugar(doc).join(QStringLiteral(" | ")), QString());
    const reporte::PaginaPreparada &p = doc.paginas[0];
    QCOMPARE(en(p, 671, 592), QStringLiteral("100,000"));
    QCOMPARE(en(p, 489, 592), QStringLiteral("1,000,000"));
    QCOMPARE(en(p, 593, 592), QStringLiteral("0"));
    QCOMPARE(en(p, 736, 592), QStringLiteral("0"));
    QCOMPARE(fila(p, 671 + 13, 592, 4, 13), QStringLiteral("    "));
    QCOMPARE(en(p, 671, 625), QStringLiteral("100,000"));
    // A page total below the limit keeps the digit boxes.
    DatosMes e = mesDe(1);
    fijaTasas(e, {"7"}, "LOS ANDES", "ACHS");
    e.Empleados[0].PER_SUELDO = 999990;
    e.Empleados[0].PER_COTIZASALUD = 10;
    const reporte::DocumentoPreparado otro = HojaDetalleInp(vista(e), CalculaLineasInp(vista(e)), {}, MargenesInp{}, "");
    QCOMPARE(fila(otro.paginas[0], 671, 592, 5, 13), QStringLiteral("99999"));
}

void TestInpPreimpreso::serieYPosiciones()
{
    DatosMes d = mesDe(1);
    fijaTasas(d, {"7"}, "LOS ANDES", "ACHS");
    const auto lineas = CalculaLineasInp(vista(d));
    MargenesInp m;
    const std::vector<FilaFormato> filas{fila("2", 25, "148", "122")};

    // Default header: the first line's boxes 217 + 2 px = 57.94 mm down.
    reporte::DocumentoPreparado doc = HojaDetalleInp(vista(d), lineas, filas, m, "123456");
    const reporte::PaginaPreparada &p = doc.paginas[0];
    QCOMPARE(fila(p, 840, 58, 9, 18), QStringLiteral("123456   "));
    QCOMPARE(fila(p, 105, 60, 2, 18), QStringLiteral("04"));
    QCOMPARE(fila(p, 23, 111, 8, 19) + en(p, 182, 111), QStringLiteral("761234567"));
    QCOMPARE(fila(p, 218, 111, 4, 19), QStringLiteral("COME"));
    auto primeraLinea = [](const reporte::DocumentoPreparado &x) {
        for (const reporte::ElementoPagina &e : x.paginas[0].elementos)
            if (e.texto == QLatin1String("JUAN") || e.texto.startsWith(QLatin1String("A01")))
                return e.caja.top();
        return -1.0;
    };
    QVERIFY(std::abs(primeraLinea(doc) - 57.94) < 0.01);
    m.Encabezado = 60.25;
    QVERIFY(std::abs(primeraLinea(HojaDetalleInp(vista(d), lineas, filas, m, "")) - 64.29) < 0.01);

    // An empty serial: blank boxes. INP2 = 10 moves the lines and the totals
    // under them, not the taxable-pay totals at 122 x 4 px on the page, and
    // not the totals' height of 156.63 mm.
    m.Inp2 = 10;
    doc = HojaDetalleInp(vista(d), lineas, filas, m, "");
    const reporte::PaginaPreparada &q = doc.paginas[0];
    QCOMPARE(fila(q, 840, 58, 9, 18, 10), QStringLiteral("         "));
    QCOMPARE(fila(q, 488, 592, 8, 13), QStringLiteral("  300000"));
    QCOMPARE(fila(q, 671, 592, 5, 13, 10), QStringLiteral("21000"));
    QCOMPARE(fila(q, 489, 243, 8, 13, 10), QStringLiteral("  300000"));
    QVERIFY(std::abs(px(592) - 156.63) < 0.005);
}

void TestInpPreimpreso::montoQueNoCabe()
{
    // A summary field of ten digits.
    DatosMes d = mesDe(1);
    ResumenInp r;
    r.Salud = 1234567890;
    try {
        CasillasResumen(vista(d), r, {}, true);
        QFAIL("a ten-digit field was printed");
    } catch (const nomina::ErrorCalculoPago &e) {
        QVERIFY2(e.texto.contains("campo 25"), qPrintable(e.texto));
    }
    // A line's R of nine digits names the worker.
    fijaTasas(d, {"0"}, "LOS ANDES", "ACHS");
    d.Parametros.ValorUF = 2000000;
    d.Empleados[0].PER_SUELDO = 150000000;
    const auto lineas = CalculaLineasInp(vista(d));
    QCOMPARE(lineas[0].Imponible, 120000000);
    try {
        HojaDetalleInp(vista(d), lineas, {}, MargenesInp{}, "");
        QFAIL("a nine-digit taxable pay was printed");
    } catch (const nomina::ErrorCalculoPago &e) {
        QVERIFY2(e.texto.contains("120000000") && e.texto.contains("A01"), qPrintable(e.texto));
    }
}

// ---------------------------------------------------------------- screens

void TestInpPreimpreso::editorFormato()
{
    EntornoPrueba entorno;
    CreaFormatoPlantilla(entorno.carpeta());
    auto linea = [&](const char *tipo, int codigo) {
        for (const FilaFormato &f : LeeFormato(entorno.carpeta(), tipo))
            if (f.codigo == codigo)
                return f;
        return FilaFormato{};
    };
    // Line limited to -50 .. 300.
    for (const auto &[escrito, guardado] : {std::pair{400, "300"}, std::pair{-80, "-50"}, std::pair{120, "120"}}) {
        TFrmIngFormato f("1", 24, "104", "58");
        f.findChild<QSpinBox *>("SpEdLinea")->setValue(escrito);
        f.findChild<QSpinBox *>("SpEdColumna")->setValue(60);
        f.findChild<QPushButton *>("BtnAceptar")->click();
        QCOMPARE(f.result(), int(QDialog::Accepted));
        QCOMPARE(linea("1", 24).linea, QString::fromLatin1(guardado));
        QCOMPARE(linea("1", 24).columna, QStringLiteral("60"));
    }
    // An annex line code keeps its (empty) line.
    {
        TFrmIngFormato f("2", 12, "", "148");
        auto *l = f.findChild<QSpinBox *>("SpEdLinea");
        QVERIFY(!l->isEnabled());
        QCOMPARE(l->value(), 0);
        f.findChild<QSpinBox *>("SpEdColumna")->setValue(150);
        f.findChild<QPushButton *>("BtnAceptar")->click();
        QCOMPARE(linea("2", 12).linea, QString());
        QCOMPARE(linea("2", 12).columna, QStringLiteral("150"));
    }
    // Cancel writes nothing.
    {
        TFrmIngFormato f("2", 25, "148", "122");
        QVERIFY(f.findChild<QSpinBox *>("SpEdLinea")->isEnabled());
        f.findChild<QSpinBox *>("SpEdLinea")->setValue(10);
        f.findChild<QPushButton *>("BtnCancelar")->click();
        QCOMPARE(linea("2", 25).linea, QStringLiteral("148"));
    }

    // "Configurar Formato": the annex page first, rows by code; a fresh
    // installation's close writes the defaults.
    const QString cfg = entorno.carpeta() + "/Programa.cfg";
    {
        TFrmFormato f;
        auto *anexo = f.findChild<QTableWidget *>("DBGrid2");
        auto *resumen = f.findChild<QTableWidget *>("DBGrid1");
        QCOMPARE(f.findChild<QTabWidget *>("PageControl1")->currentIndex(), 1);
        QCOMPARE(resumen->rowCount(), 25);
        QCOMPARE(anexo->rowCount(), 17);
        QCOMPARE(anexo->item(0, 0)->text(), QStringLiteral("1"));
        QCOMPARE(resumen->item(24, 0)->text(), QStringLiteral("99"));
        QCOMPARE(f.findChild<QDoubleSpinBox *>("SpEdEncabezado")->value(), 54.25);
        // A double click opens the row editor; the grid shows what it stored.
        GuionModal guion;
        guion.cuando("TFrmIngFormato", [](QWidget *w) {
            w->findChild<QSpinBox *>("SpEdColumna")->setValue(77);
            w->findChild<QPushButton *>("BtnAceptar")->click();
        });
        const int filaCodigo4 = 1;
        QCOMPARE(anexo->item(filaCodigo4, 0)->text(), QStringLiteral("4"));
        f.EditaFila(1, filaCodigo4);
        QVERIFY2(guion.completo(), qPrintable(guion.falla));
        QCOMPARE(anexo->item(filaCodigo4, 2)->text(), QStringLiteral("77"));
        f.findChild<QPushButton *>("BtnCerrar")->click();
    }
    ini::ArchivoIni ini(cfg);
    QCOMPARE(ini.leeTexto("Margen", "INP1"), QStringLiteral("5"));
    QCOMPARE(ini.leeTexto("Margen", "INP2"), QStringLiteral("0"));
    QCOMPARE(ini.leeTexto("Margen", "Encabezado"), QStringLiteral("54.25"));
    {
        TFrmFormato f;
        f.findChild<QSpinBox *>("SpEdAnexo")->setValue(12);
        f.reject();
    }
    QCOMPARE(ini.leeTexto("Margen", "INP2"), QStringLiteral("12"));
}

// A position typed past its limit is brought to the nearest limit when the
// box is left (or "Aceptar" is pressed from it), not cut to its first digits.
void TestInpPreimpreso::editorFormatoTecleado_data()
{
    QTest::addColumn<QString>("caja");
    QTest::addColumn<QString>("tecleado");
    QTest::addColumn<bool>("sale");   // leaves the box with Enter; else Alt+A from it
    QTest::addColumn<QString>("linea");
    QTest::addColumn<QString>("columna");
    QTest::newRow("línea sobre 300") << "SpEdLinea" << "400" << true << "300" << "58";
    QTest::newRow("línea bajo -50") << "SpEdLinea" << "-80" << true << "-50" << "58";
    QTest::newRow("línea dentro") << "SpEdLinea" << "120" << true << "120" << "58";
    QTest::newRow("línea sobre 300, Aceptar sin salir") << "SpEdLinea" << "999" << false << "300" << "58";
    QTest::newRow("columna sobre su límite") << "SpEdColumna" << "1234567" << true << "104" << "100000";
    QTest::newRow("columna bajo su límite") << "SpEdColumna" << "-200000" << false << "104" << "-100000";
}

void TestInpPreimpreso::editorFormatoTecleado()
{
    QFETCH(QString, caja);
    QFETCH(QString, tecleado);
    QFETCH(bool, sale);
    QFETCH(QString, linea);
    QFETCH(QString, columna);
    EntornoPrueba entorno;
    CreaFormatoPlantilla(entorno.carpeta());
    TFrmIngFormato f("1", 24, "104", "58");
    f.show();
    QApplication::setActiveWindow(&f);
    QVERIFY(QTest::qWaitForWindowActive(&f));
    auto *c = f.findChild<QSpinBox *>(caja);
    c->setFocus();
    c->selectAll();
    QTest::keyClicks(c, tecleado);
    if (sale) {
        QTest::keyClick(c, Qt::Key_Return);
        QVERIFY(!c->hasFocus());
        QCOMPARE(c->text(), caja == "SpEdLinea" ? linea : columna);
        f.findChild<QPushButton *>("BtnAceptar")->click();
    } else {
        QTest::keyClick(&f, Qt::Key_A, Qt::AltModifier);
    }
    QTRY_COMPARE(f.result(), int(QDialog::Accepted));
    for (const FilaFormato &r : LeeFormato(entorno.carpeta(), "1"))
        if (r.codigo == 24) {
            QCOMPARE(r.linea, linea);
            QCOMPARE(r.columna, columna);
        }
}

void TestInpPreimpreso::dialogoImpresion()
{
    EntornoPrueba entorno;
    const QString mes = creaEmpresa(entorno);
    RegistraPantallasPlanillas();
    QVERIFY(registroPantallas().registrada("TFrmImpPlanINP"));

    QList<reporte::DocumentoPreparado> impresos;
    TFrmImpPlanINP::fijaImpresora([&](const reporte::DocumentoPreparado &doc) {
        impresos << doc;
        reporte::ResultadoImpresion r;
        r.impreso = true;
        return r;
    });
    int picker = 0;
    TFrmImpPlanINP::fijaAbreSeccion([&](QWidget *) { ++picker; });
    {
        TFrmImpPlanINP f;
        auto *totales = f.findChild<QCheckBox *>("ChBxTotales");
        auto *serie = f.findChild<QLineEdit *>("EdSerie");
        QVERIFY(f.findChild<QRadioButton *>("RBResumen")->isChecked());
        QVERIFY(totales->isEnabled());
        QVERIFY(!serie->isEnabled());
        f.findChild<QRadioButton *>("RBDetalle")->setChecked(true);
        QVERIFY(!totales->isEnabled());
        QVERIFY(serie->isEnabled());
        serie->setText("12345678901");
        QCOMPARE(serie->text(), QStringLiteral("123456789"));
        serie->setText("654321");
        f.findChild<QCheckBox *>("ChBxVista")->setChecked(false);

        // The detail to the printer, twice: the serial kept; no section picker
        // for a company without sections.
        f.findChild<QPushButton *>("BtnAceptar")->click();
        f.findChild<QPushButton *>("BtnAceptar")->click();
        QVERIFY2(entorno.mensajes().mostrados.isEmpty(), qPrintable(entorno.mensajes().ultimo()));
        QCOMPARE(picker, 0);
        QCOMPARE(impresos.size(), 2);
        QCOMPARE(serie->text(), QStringLiteral("654321"));
        const reporte::PaginaPreparada &p = impresos[1].paginas[0];
        // The seed's row of code 4: line 58 / 4 rounded = 15, column 210.
        QCOMPARE(fila(p, 840, 60, 7, 19), QStringLiteral("654321 "));
        QVERIFY(p.contiene("PEREZ  JUAN"));

        // The summary without totals: field 28 blank, field 25 printed.
        f.findChild<QRadioButton *>("RBResumen")->setChecked(true);
        totales->setChecked(false);
        f.findChild<QPushButton *>("BtnAceptar")->click();
        QCOMPARE(impresos.size(), 3);
        MargenesInp m;
        Casillas c = DisenoResumen();
        ColocaResumen(c, LeeFormato(entorno.carpeta(), "1"));
        // 7 % of 300,000 in field 25; nothing in field 28.
        const reporte::PaginaPreparada &r = impresos[2].paginas[0];
        QCOMPARE(fila(r, c["QRL25_5"].izquierda, c["QRL25_5"].arriba, 5, 19, m.Inp1), QStringLiteral("21000"));
        QCOMPARE(fila(r, c["QRL28_1"].izquierda, c["QRL28_1"].arriba, 9, 19, m.Inp1), QStringLiteral("         "));

        // The company gets a section: the picker is asked; a cancel prints nothing.
        inserta(CarpetaEmpresa(), "seccion", {{"SEC_CODIGO", 1}, {"SEC_NOMBRE", "VENTAS"}});
        TFrmImpPlanINP::fijaAbreSeccion([&](QWidget *) {
            ++picker;
            estado::SigueCentroCosto = false;
        });
        f.findChild<QPushButton *>("BtnAceptar")->click();
        QCOMPARE(picker, 1);
        QCOMPARE(impresos.size(), 3);

        // No FONASA worker with a CCAF and a Mutual: the detail has no one.
        TFrmImpPlanINP::fijaAbreSeccion([&](QWidget *) { ++picker; });
        db::Consulta(mes, "update fijos set MUTUAL = 'ACHS'").ejecuta();
        db::Consulta(mes, "update personal set ISA_CODIGO = '05'").ejecuta();
        f.findChild<QRadioButton *>("RBDetalle")->setChecked(true);
        f.findChild<QPushButton *>("BtnAceptar")->click();
        QVERIFY(entorno.mensajes().contiene("No hay datos para esta planilla"));
        QCOMPARE(impresos.size(), 3);

        // A bad layout row: its message and nothing printed.
        db::Consulta(entorno.carpeta(), "update formato set FOR_LINEA = 'x' where FOR_TIPO = '1' and FOR_CODIGO = 24").ejecuta();
        f.findChild<QRadioButton *>("RBResumen")->setChecked(true);
        f.findChild<QPushButton *>("BtnAceptar")->click();
        QVERIFY(entorno.mensajes().ultimo().contains("código 24"));
        QCOMPARE(impresos.size(), 3);

        // No parameter row: a message, nothing printed.
        db::Consulta(mes, "delete from fijos").ejecuta();
        f.findChild<QPushButton *>("BtnAceptar")->click();
        QCOMPARE(impresos.size(), 3);
        QVERIFY(entorno.mensajes().mostrados.size() >= 3);
    }

}

void TestInpPreimpreso::comandoDelMenu()
{
    EntornoPrueba entorno;
    creaEmpresa(entorno);
    RegistraPantallasPlanillas();
    // The item of "&Planillas" and the pop-up's: the dialog, not "Opción en construcción".
    for (const char *comando : {"ImprimirPlanillaINP1", "ImprimirPlanillaINP2"}) {
        GuionModal guion;
        guion.cuando("TFrmImpPlanINP", [](QWidget *w) {
            QCOMPARE(w->windowTitle(), QStringLiteral("Imprimir Planilla INP"));
            static_cast<QDialog *>(w)->reject();
        });
        Despachador d;
        QVERIFY(d.ejecuta(comando));
        QVERIFY2(guion.completo(), qPrintable(guion.falla));
        QVERIFY2(entorno.mensajes().mostrados.isEmpty(), qPrintable(entorno.mensajes().ultimo()));
    }
}

PRUEBA_PANTALLAS_MAIN(TestInpPreimpreso)
#include "test_inp_preimpreso.moc"
