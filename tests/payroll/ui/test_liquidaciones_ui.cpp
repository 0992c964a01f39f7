// The pay-slip screens driven by object name over a company month in a
// temporary data folder, and the agreement of every output with the pay
// calculation for each employee of that month.

#include "app/despachador.h"
#include "app/pantallas.h"
#include "core/carpetas.h"
#include "core/configuracion.h"
#include "core/schema.h"
#include "core/ui/ayuda.h"
#include "core/ventana_principal.h"
#include "payroll/calculo_pago.h"
#include "payroll/liquidacion_hoja.h"
#include "payroll/liquidacion_texto.h"
#include "payroll/produccion_liquidaciones.h"
#include "payroll/sobregiro.h"
#include "payroll/ui/imprime_liquidaciones.h"
#include "payroll/ui/opciones_liquidacion_ventanas.h"
#include "platform/db/consulta.h"
#include "platform/ini/archivo_ini.h"
#include "platform/mail/correo.h"
#include "platform/report/ui/print_preview.h"
#include "platform/sheet/ui/entrega_planilla.h"
#include "empresa_abril.h"
#include "payroll/abril_cerrable.h"
#include "masterdata/parametros_mes.h"
#include "support/cifras_prueba.h"
#include "support/aplicacion_prueba.h"
#include "support/casa_prueba.h"
#include "support/correo_falso.h"
#include "support/filas_prueba.h"
#include "support/entorno_prueba.h"
#include "support/guion_modal.h"
#include "support/planilla_prueba.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <QtTest>

using namespace liquidaciones;

namespace {
void empleado(const QString &rut, const QString &apepat, double sueldo, const QVariant &horas, int seccion)
{
    inserta(CarpetaMes(), "personal", {{"PER_NUMRUT", rut}, {"PER_NOMBRE", "ANA"}, {"PER_APEPAT", apepat},
                                       {"PER_APEMAT", "ROJAS"}, {"PER_SUELDO", sueldo}, {"PER_HORSEM", horas},
                                       {"PER_FECING", QDate(2000, 1, 1)}, {"PER_FECHAN", QDate(1970, 1, 1)},
                                       {"PER_TOPLEG", "N"}, {"AFP_CODIGO", "01"}, {"ISA_CODIGO", "00"},
                                       {"TIENE_SEGURO", "S"}, {"CONTRATO_FIJO", "N"}, {"COD_APV", "000"},
                                       {"PER_SECCION", QString::number(seccion)}, {"PER_CARGO", "VENDEDORA"}});
}

// Company 001 in April 2004: UF 20,000, UTM 30,000; three employees of
// section 1 (one without weekly hours but with overtime, which the
// calculation refuses) and one of section 2.
void creaMes()
{
    prueba::creaEmpresaAbril2004();
    inserta(CarpetaEmpresa(), "seccion", {{"SEC_CODIGO", 1}, {"SEC_NOMBRE", "VENTAS"}});
    empleado("1-9", "SOTO", 300000, 45, 1);
    empleado("2-7", "ARAYA", 1000000, 45, 1);
    empleado("3-5", "BRAVO", 400000, QVariant(), 1);
    inserta(CarpetaMes(), "horasext", {{"PER_NUMRUT", "3-5"}, {"HOR_CANTI", 2}, {"HOR_CAN100", 0}});
    empleado("4-3", "CASTRO", 250000, 45, 2);
}

QMap<QString, double> cheques()
{
    QMap<QString, double> r;
    db::Consulta q(CarpetaMes(), "select * from cheques");
    for (q.abre(); !q.eof(); q.siguiente())
        r.insert(q.texto("CHQ_RUT"), q.numero("CHQ_SUELDO"));
    return r;
}

template <class T>
T *hijo(QWidget *w, const char *nombre)
{
    T *c = w->findChild<T *>(QString::fromLatin1(nombre));
    if (!c)
        qFatal("no control %s", nombre);
    return c;
}

} // namespace

class TestLiquidacionesUi : public QObject {
    Q_OBJECT
private slots:
    void acuerdoConElCalculo();
    void porTramos_data();
    void porTramos();
    void dialogoGraficas();
    void dialogoTextoYSeleccion();
    void seleccionDeLaSeccion();
    void corridaQuitaAQuienYaNoPaga_data();
    void corridaQuitaAQuienYaNoPaga();
    void mesCerradoAntesDeLaCorrida_data();
    void mesCerradoAntesDeLaCorrida();
    void correoYHoja();
    void sinCarpetaTemporal_data();
    void sinCarpetaTemporal();
    void avanzado();
    void textos();
    void pagina_data();
    void pagina();
    void formatoPlano();
    void formatoPlanoBuscaConTeclado_data();
    void formatoPlanoBuscaConTeclado();
    void formatoPlanoGuardaAlCerrar_data();
    void formatoPlanoGuardaAlCerrar();
    void registradasEnElMenu();
    void tablaImpuestoVaciaSeAvisaUnaVez_data();
    void tablaImpuestoVaciaSeAvisaUnaVez();
};

// Per employee, the net on both layouts, plain-text row 19, the sheet's
// "TOTAL A PAGAR" and `cheques` equal `CalculaPago`'s.
void TestLiquidacionesUi::acuerdoConElCalculo()
{
    EntornoPrueba e;
    creaMes();
    const nomina::DatosMes datos = CargaMesActivo();
    const QDate fecha(2004, 4, 30);
    const QStringList ruts{"2-7", "1-9", "4-3"};
    const OpcionesLiquidacion o;
    const ProduccionLiquidaciones una = ProduceLiquidaciones(datos, ruts, fecha, false, o);
    const ProduccionLiquidaciones dos = ProduceLiquidaciones(datos, ruts, fecha, true, o);
    const EncabezadoLiquidacion enc = EncabezadoActivo(datos);
    const HojaLiquidaciones hoja = ArmaHojaLiquidaciones(enc, una.Corrida->Fichas, OpcionesHoja{});
    const QMap<QString, double> registrados = cheques();
    QCOMPARE(registrados.size(), 3);
    for (int i = 0; i < ruts.size(); ++i) {
        const nomina::PagoEmpleado pago = nomina::CalculaPago(datos, *datos.Busca(ruts[i]), fecha);
        QVERIFY(pago.Liquido > 0);
        const QString neto = FormatoMonto(pago.Liquido);
        const QStringList p1 = una.Paginas->pagina(i + 1)->textos();
        QCOMPARE(p1.at(p1.indexOf("TOTAL A PAGAR") + 2), neto);
        QCOMPARE(dos.Paginas->pagina(i + 1)->textos().count(neto), 2);
        const QStringList texto = LineasLiquidacionTexto(enc, una.Corrida->Fichas[size_t(i)], "//");
        const QString fila19 = *std::find_if(texto.begin(), texto.end(), [](const QString &l) { return l.contains("TOTAL A PAGAR"); });
        QVERIFY2(fila19.endsWith(" $" + neto.rightJustified(10)), qPrintable(fila19));
        QCOMPARE(hoja.texto(hoja.Bloques[i] + 18 + int(pago.Imponibles.Lineas.size() + pago.NoImponibles.Lineas.size()
                                                       + pago.Descuentos.Lineas.size()), 5), neto);
        QCOMPARE(registrados.value(ruts[i]), pago.Liquido);
    }
}

void TestLiquidacionesUi::porTramos_data()
{
    QTest::addColumn<bool>("dosPorPagina");
    QTest::newRow("una por pagina") << false;
    QTest::newRow("dos por pagina") << true;
}

// The run computed a slip at a time as its pages are laid out and recorded
// as its net pays wait (here each at once): after the first page only the
// first slip is recorded; laid out to the end, the pages, `cheques` row by
// row and Sobregiro.cfg byte by byte are those of the run computed at once.
// A refused employee (3-5) and a RUT without a row (9-9) in the middle get no
// page and no record. A run recording a thousand at a time records nothing
// after its first page, and everything when a preview closed there ends it.
void TestLiquidacionesUi::porTramos()
{
    QFETCH(bool, dosPorPagina);
    EntornoPrueba e;
    creaMes();
    // An advance above the pay: 4-3's net is negative and goes to Sobregiro.cfg.
    inserta(CarpetaMes(), "anticipo", {{"PER_NUMRUT", "4-3"}, {"ANT_MONTO", 900000}});
    const QStringList ruts{"2-7", "3-5", "1-9", "9-9", "4-3"};
    const QDate fecha(2004, 4, 30);
    const OpcionesLiquidacion o;
    const QString sobregiro = QDir(CarpetaEmpresa()).filePath("Sobregiro.cfg");
    auto registro = [&] {
        QStringList filas;
        db::Consulta q(CarpetaMes(), "select CHQ_RUT, CHQ_NOMBRE, CHQ_SUELDO from cheques order by rowid");
        for (q.abre(); !q.eof(); q.siguiente())
            filas << q.texto("CHQ_RUT") + '|' + q.texto("CHQ_NOMBRE") + '|' + QString::number(q.numero("CHQ_SUELDO"));
        QFile f(sobregiro);
        return filas.join('\n') + "\n--\n" + (f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : "(sin archivo)");
    };

    const auto datos = std::make_shared<const nomina::DatosMes>(CargaMesActivo());
    QList<QStringList> enteras;
    {
        const ProduccionLiquidaciones entera = ProduceLiquidaciones(*datos, ruts, fecha, dosPorPagina, o);
        for (int n = 1; n <= entera.Paginas->cantidadPaginas(); ++n)
            enteras << entera.Paginas->pagina(n)->textos();
    }
    const QString registroEntero = registro();
    QVERIFY(registroEntero.contains("4-3|ANA CASTRO ROJAS|-"));
    QVERIFY(QFile::exists(sobregiro));
    QCOMPARE(enteras.size(), 3);

    db::Consulta(CarpetaMes(), "delete from cheques").ejecuta();
    QVERIFY(QFile::remove(sobregiro));
    auto corrida = std::make_shared<CorridaPorTramos>(datos, ruts, fecha, CarpetaMes(), CarpetaEmpresa(), 1, 1);
    const auto paginas = PaginasLiquidaciones(EncabezadoActivo(*datos), corrida, dosPorPagina, o);
    QCOMPARE(paginas->pagina(1)->textos(), enteras.at(0));
    QCOMPARE(cheques().keys(), QStringList({"2-7"}));
    QVERIFY(!QFile::exists(sobregiro));
    QVERIFY(corrida->sinCalculo().isEmpty());

    QCOMPARE(paginas->cantidadPaginas(), int(enteras.size()));
    for (int n = 1; n <= paginas->cantidadPaginas(); ++n)
        QCOMPARE(paginas->pagina(n)->textos(), enteras.at(n - 1));
    QCOMPARE(registro(), registroEntero);
    QCOMPARE(corrida->sinCalculo().size(), 1);
    QVERIFY(corrida->sinCalculo().at(0).contains("3-5"));
    // Paging back lays the first slip out again, the same, and the record stays.
    QCOMPARE(paginas->pagina(1)->textos(), enteras.at(0));
    QCOMPARE(registro(), registroEntero);

    // A preview closed after its first page: the rest is recorded at its end.
    db::Consulta(CarpetaMes(), "delete from cheques").ejecuta();
    QVERIFY(QFile::remove(sobregiro));
    auto cerrada = std::make_shared<CorridaPorTramos>(datos, ruts, fecha, CarpetaMes(), CarpetaEmpresa(), 1, 1000);
    QCOMPARE(PaginasLiquidaciones(EncabezadoActivo(*datos), cerrada, dosPorPagina, o)->pagina(1)->textos(),
             enteras.at(0));
    QVERIFY(cheques().isEmpty());
    cerrada->completa();
    QVERIFY(cerrada->terminada());
    QCOMPARE(registro(), registroEntero);
}

void TestLiquidacionesUi::dialogoGraficas()
{
    EntornoPrueba e;
    creaMes();
    estado::SeccionElegida = "1";
    // The main window's status bar while the slips are produced and shown.
    struct Principal : VentanaPrincipal {
        QString texto = "USUARIO.: ANA";
        void CargaEmpresaActiva() override {}
        void MuestraMes(const QString &, const QString &) override {}
        void MuestraEstado(const QString &t) override { texto = t; }
        QString TextoEstado() const override { return texto; }
        ~Principal() override { fijaVentanaPrincipal(nullptr); }
    } principal;
    fijaVentanaPrincipal(&principal);
    TFrmImprimeUnoPag d;
    QList<reporte::DocumentoPreparado> vistas;
    QStringList durante;
    d.muestraVista = [&](const TFrmImprimeUnoPag::Paginas &p) {
        vistas << p->documento();
        QCOMPARE(CifrasSinValor(p->documento()).join(QStringLiteral(" | ")), QString());
        QCOMPARE(CifrasFueraDeLugar(p->documento()).join(QStringLiteral(" | ")), QString());
        durante << principal.texto;
        for (const char *n : {"BtnVer", "BtnPagina", "BtnAyuda", "BtnCancelar", "GrpEmpleados", "CbxEmpleado"})
            if (hijo<QWidget>(&d, n)->isEnabled())
                durante << n;
    };
    d.show();
    QCOMPARE(hijo<QDateEdit>(&d, "EdFechaLiquidacion")->date(), QDate(2004, 4, 30));
    // The date is typed after a click, as in every date field.
    QApplication::setActiveWindow(&d);
    QVERIFY(QTest::qWaitForWindowActive(&d));
    TecleaFecha(hijo<QDateEdit>(&d, "EdFechaLiquidacion"), "15");
    QCOMPARE(hijo<QDateEdit>(&d, "EdFechaLiquidacion")->date(), QDate(2004, 4, 15));
    TecleaFecha(hijo<QDateEdit>(&d, "EdFechaLiquidacion"), "30");
    QCOMPARE(d.RutsPersonal(), QStringList({"2-7", "3-5", "1-9"}));   // section 1, by surname
    QVERIFY(hijo<QPushButton>(&d, "SBtExcel")->isEnabled());
    QVERIFY(hijo<QPushButton>(&d, "BtnVer")->isDefault());

    // One employee asked for and none chosen.
    hijo<QRadioButton>(&d, "rbtUnTrabajador")->click();
    hijo<QPushButton>(&d, "BtnVer")->click();
    QCOMPARE(e.mensajes().ultimo(), QString("Debe seleccionar un empleado"));
    QVERIFY(vistas.isEmpty());

    // The whole section: the refused employee is named, gets no slip and no record.
    hijo<QRadioButton>(&d, "rbtTodos")->click();
    hijo<QPushButton>(&d, "BtnVer")->click();
    QCOMPARE(vistas.size(), 1);
    QCOMPARE(vistas[0].cantidadPaginas(), 2);
    QVERIFY(vistas[0].textos(1).contains("ARAYA ROJAS ANA"));
    QVERIFY(vistas[0].textos(1).contains("VENTAS"));
    QVERIFY(e.mensajes().contiene("3-5"));
    QCOMPARE(cheques().keys(), QStringList({"1-9", "2-7"}));

    // Two per page: the spreadsheet buttons go off; one employee only.
    hijo<QRadioButton>(&d, "rbtdosporpagina")->click();
    QVERIFY(!hijo<QPushButton>(&d, "SBtExcel")->isEnabled());
    hijo<QRadioButton>(&d, "rbtUnTrabajador")->click();
    hijo<QComboBox>(&d, "CbxEmpleado")->setCurrentIndex(2);
    hijo<QPushButton>(&d, "BtnVer")->click();
    QCOMPARE(vistas.size(), 2);
    QCOMPARE(vistas[1].cantidadPaginas(), 1);
    QCOMPARE(vistas[1].textos(1).count("SOTO ROJAS ANA"), 2);
    QCOMPARE(d.windowTitle(), QString("Liquidación de Sueldo Dos por Página"));
    // During each run: the status text and every control of the run disabled;
    // afterwards the status bar as it was and the controls back.
    QCOMPARE(durante, QStringList({"Preparando Liquidacion(es)...", "Preparando Liquidacion(es)..."}));
    QCOMPARE(principal.texto, QString("USUARIO.: ANA"));
    for (const char *n : {"BtnVer", "BtnPagina", "BtnAyuda", "BtnCancelar", "GrpEmpleados", "CbxEmpleado"})
        QVERIFY2(hijo<QWidget>(&d, n)->isEnabled(), n);
}

void TestLiquidacionesUi::dialogoTextoYSeleccion()
{
    EntornoPrueba e;
    creaMes();
    TFrmImprimeUnoPag d;
    QByteArray archivo;
    d.muestraTexto = [&](const QByteArray &a) { archivo = a; };
    d.seleccionaTrabajadores = [](QWidget *) { return QStringList{"4-3", "1-9"}; };
    d.show();
    hijo<QRadioButton>(&d, "rbtBaja")->click();
    QVERIFY(hijo<QSpinBox>(&d, "EdCopias")->isEnabled());
    QVERIFY(!hijo<QRadioButton>(&d, "rbtdosporpagina")->isEnabled());
    hijo<QSpinBox>(&d, "EdCopias")->setValue(2);
    hijo<QRadioButton>(&d, "rbtSeleccion")->click();
    hijo<QPushButton>(&d, "BtnVer")->click();
    const QStringList filas = QString::fromLatin1(archivo).split("\r\n");
    // Two copies of each, two slips a page, in the order chosen; no pay date.
    QStringList orden;
    for (const QString &f : filas)
        if (f == "#" || f.startsWith("RUT   : "))
            orden << (f == "#" ? "#" : f.mid(8, 3));
    QCOMPARE(orden.join(' '), QString("4-3 4-3 # 1-9 1-9 #"));
    QVERIFY(filas.contains("****_______________" + QString(42, ' ') + "_______________"));
    QVERIFY(filas.contains("Direccion   : CALLE #12"));
    QCOMPARE(cheques().keys(), QStringList({"1-9", "4-3"}));
}

// With a section chosen, "Selección de trabajadores" offers that section's
// employees only, in surname order, and the run takes those left ticked.
void TestLiquidacionesUi::seleccionDeLaSeccion()
{
    EntornoPrueba e;
    creaMes();
    estado::SeccionElegida = "1";
    TFrmImprimeUnoPag d;
    QByteArray archivo;
    d.muestraTexto = [&](const QByteArray &a) { archivo = a; };
    d.show();
    hijo<QRadioButton>(&d, "rbtBaja")->click();
    QStringList ofrecidos;
    GuionModal guion;
    guion.cuando("TFrm_Seleccion_Trabajadores", [&](QWidget *w) {
        auto *lista = hijo<QListWidget>(w, "OvcCheckList1");
        for (int i = 0; i < lista->count(); ++i)
            ofrecidos << lista->item(i)->text();
        lista->item(1)->setCheckState(Qt::Unchecked);
        QMetaObject::invokeMethod(w, "AceptarClick");
    });
    hijo<QRadioButton>(&d, "rbtSeleccion")->click();
    QVERIFY2(guion.completo(), qPrintable(guion.falla));
    QCOMPARE(ofrecidos, QStringList({"ARAYA ROJAS", "BRAVO ROJAS", "SOTO ROJAS"}));
    hijo<QPushButton>(&d, "BtnVer")->click();
    QCOMPARE(cheques().keys(), QStringList({"1-9", "2-7"}));
    const QString texto = QString::fromLatin1(archivo);
    QVERIFY(texto.contains("ARAYA") && texto.contains("SOTO"));
    QVERIFY(!texto.contains("BRAVO") && !texto.contains("CASTRO"));
}

void TestLiquidacionesUi::corridaQuitaAQuienYaNoPaga_data()
{
    QTest::addColumn<QString>("calidad");   // the graphic or the plain-text slips
    QTest::newRow("graphic") << "rbtAlta";
    QTest::newRow("plain text") << "rbtBaja";
}

// The slips of the whole month run again after SOTO's Ingreso was corrected
// to May: the cheque list no longer offers his April cheque, and the run
// says so beside «el mes no le paga».
void TestLiquidacionesUi::corridaQuitaAQuienYaNoPaga()
{
    QFETCH(QString, calidad);
    EntornoPrueba e;
    creaMes();
    TFrmImprimeUnoPag d;
    int vistas = 0;
    d.muestraVista = [&](const TFrmImprimeUnoPag::Paginas &) { ++vistas; };
    d.muestraTexto = [&](const QByteArray &) { ++vistas; };
    d.show();
    hijo<QRadioButton>(&d, qPrintable(calidad))->click();
    hijo<QRadioButton>(&d, "rbtTodos")->click();
    hijo<QPushButton>(&d, "BtnVer")->click();
    QCOMPARE(cheques().keys(), QStringList({"1-9", "2-7", "4-3"}));
    QVERIFY(!e.mensajes().contiene("se quitaron"));

    db::Consulta(CarpetaMes(), "update personal set PER_FECING = '2004-05-01' where PER_NUMRUT = '1-9'").ejecuta();
    hijo<QPushButton>(&d, "BtnVer")->click();
    QCOMPARE(vistas, 2);
    QCOMPARE(cheques().keys(), QStringList({"2-7", "4-3"}));
    QVERIFY(e.mensajes().contiene("el mes no le paga"));
    QVERIFY(e.mensajes().contiene("Esta corrida no les paga; se quitaron de los cheques y sobregiros del mes:"));
    QVERIFY(e.mensajes().contiene("ANA SOTO ROJAS (1-9): $"));
}

void TestLiquidacionesUi::mesCerradoAntesDeLaCorrida_data()
{
    QTest::addColumn<QString>("salida");
    QTest::addColumn<int>("producidas");   // pages, text slips, or mails with the workbook
    QTest::addColumn<bool>("registra");    // the nets go to the month's cheques
    QTest::addColumn<bool>("mayoCerrado");
    // LUIS's April overdraft removed in May («Eliminar Sobregiro») before
    // the run.
    QTest::addColumn<bool>("eliminado");
    QTest::newRow("vista, una por página") << "vista" << 2 << true << false << false;
    // Each worker's slip twice on his page.
    QTest::newRow("vista, dos por página") << "dos" << 2 << true << false << false;
    QTest::newRow("impresión sin vista") << "impresora" << 2 << true << false << false;
    QTest::newRow("texto") << "texto" << 2 << true << false << false;
    QTest::newRow("formato texto, su pantalla") << "plano" << 2 << true << false << false;
    // The workbook by e-mail records nothing, in an open month either.
    QTest::newRow("correo") << "correo" << 1 << false << false << false;
    // May, closed too, deducted what the file held then: nothing is carried
    // there, and the clerk is told what.
    QTest::newRow("vista, mayo cerrado") << "vista" << 2 << true << true << false;
    QTest::newRow("formato texto, mayo cerrado") << "plano" << 2 << true << true << false;
    // The removal stands: the run does not set the key again, and says so
    // before the slips are shown.
    QTest::newRow("vista, sobregiro eliminado en mayo") << "vista" << 2 << true << false << true;
    QTest::newRow("texto, sobregiro eliminado en mayo") << "texto" << 2 << true << false << true;
}

// April closed by this window and worked in again ("Cambio de Mes"), then
// "Liquidaciones de sueldo", «Todos», "Ver" (or the plain-text screen, or
// e-mail): every output is produced as in an open month, with no word of a
// closing. The runs record the nets of abril_cerrable.h in the month's
// cheques and, as before the closing, the overdrafts open May deducts:
// LUIS's 57,120 set, that of 9-9 (not in the month) removed and said. A
// closed May keeps the file as it was, and the clerk reads what was not
// carried.
void TestLiquidacionesUi::mesCerradoAntesDeLaCorrida()
{
    using namespace prueba_liquidos;
    QFETCH(QString, salida);
    QFETCH(int, producidas);
    QFETCH(bool, registra);
    QFETCH(bool, mayoCerrado);
    QFETCH(bool, eliminado);
    EntornoPrueba e;
    const prueba_cierre::Empresa emp = creaAbril2026(e);
    cierraYVuelve(emp);
    if (eliminado) {
        prueba_cierre::escribe(emp.carpeta + "/Sobregiro.cfg", SobregiroAntes + "[11111111-1]\r\n202604=57120\r\n");
        QCOMPARE(int(pagos::EliminaSobregiro(emp.carpeta, RPeriodo::de(2026, 5), Luis)),
                 int(pagos::ResultadoSobregiro::Eliminado));
    }
    if (mayoCerrado) {
        estado::Periodo = RPeriodo::de(2026, 5);
        cierre::EjecutaCierreMes(estado::CodEmpresa, estado::Periodo);
        estado::Periodo = emp.periodo;
    }
    int hechas = 0;
    // The messages said by the time the slips were shown or printed.
    int dichosAlMostrar = -1;
    if (salida == "plano") {
        TFrmLiq_Formato_Plano p;
        p.muestraTexto = [&](const QByteArray &a) {
            hechas = int(a.count("RUT   : "));
            dichosAlMostrar = int(e.mensajes().mostrados.size());
        };
        p.show();
        hijo<QPushButton>(&p, "BitBtn1")->click();
    } else {
        QTemporaryDir dir;
        if (salida == "impresora")
            AvanzadasCfg().fijaLiquidacionesOpcion("ChkBoxImpr", false);
        if (salida == "correo")
            correo::fijaProgramaCorreo(programaCorreoFalso(dir.path()));
        TFrmImprimeUnoPag d;
        d.muestraVista = [&](const TFrmImprimeUnoPag::Paginas &p) {
            hechas = p->cantidadPaginas();
            dichosAlMostrar = int(e.mensajes().mostrados.size());
        };
        d.imprime = [&](const TFrmImprimeUnoPag::Paginas &p) {
            hechas = p->cantidadPaginas();
            dichosAlMostrar = int(e.mensajes().mostrados.size());
            return true;
        };
        d.muestraTexto = [&](const QByteArray &a) {
            hechas = int(a.count("RUT   : "));
            dichosAlMostrar = int(e.mensajes().mostrados.size());
        };
        d.show();
        if (salida == "dos")
            hijo<QRadioButton>(&d, "rbtdosporpagina")->click();
        if (salida == "texto")
            hijo<QRadioButton>(&d, "rbtBaja")->click();
        hijo<QPushButton>(&d, salida == "correo" ? "SBtEmail" : "BtnVer")->click();
        if (salida == "correo") {
            hechas = int(argumentosCorreoFalso(dir.path()).join(' ').count("Sueldo.xlsx"));
            correo::fijaProgramaCorreo("xdg-email");
        }
    }
    QStringList dichos;
    for (const SolicitudMensaje &m : std::as_const(e.mensajes().mostrados))
        dichos << m.texto;
    QCOMPARE(hechas, producidas);
    QCOMPARE(prueba_liquidos::cheques(emp.mes), registra ? ChequesDeAmbos : QStringList());
    if (!registra) {
        QCOMPARE(dichos, QStringList());
        QCOMPARE(prueba_cierre::lee(emp.carpeta + "/Sobregiro.cfg"), SobregiroAntes);
    } else if (eliminado) {
        // Said before the preview opens: what the run did not set again.
        const QString luis = "Estos sobregiros de abril de 2026 se eliminaron en mayo con «Eliminar Sobregiro»: esta "
                             "corrida no los llevó de nuevo a mayo:\n\rLUIS ROJAS SOTO (11111111-1): sobregiro de $57,120";
        QVERIFY2(dichos.contains(luis), qPrintable(dichos.join(" / ")));
        QVERIFY2(dichos.indexOf(luis) < dichosAlMostrar, qPrintable(QString::number(dichosAlMostrar)));
        QCOMPARE(prueba_cierre::lee(emp.carpeta + "/Sobregiro.cfg"),
                 QByteArray("[Eliminados 202604]\r\n11111111-1=57120\r\n\r\n"));
    } else if (mayoCerrado) {
        // Said before the slips are shown, while the clerk can act on it.
        QCOMPARE(dichosAlMostrar, 1);
        // The plain-text screen's run covers the two it lists, not 9-9.
        QCOMPARE(dichos, QStringList{"El mes de mayo de 2026 está cerrado: su remuneración ya descontó los sobregiros de "
                                     "abril que había al cerrarlo. Los de esta corrida no se llevaron a mayo:\n\r"
                                     "LUIS ROJAS SOTO (11111111-1): sobregiro de $57,120"
                                     + QString(salida == "plano" ? "" : "\n9-9: no se le paga; queda el de $500")});
        QCOMPARE(prueba_cierre::lee(emp.carpeta + "/Sobregiro.cfg"), SobregiroAntes);
    } else if (salida == "plano") {
        QCOMPARE(dichos, QStringList());
        QCOMPARE(prueba_cierre::lee(emp.carpeta + "/Sobregiro.cfg"),
                 QByteArray("[9-9]\r\n202604=500\r\n\r\n[11111111-1]\r\n202604=57120\r\n\r\n"));
    } else {
        QCOMPARE(dichos, QStringList{"Esta corrida no les paga; se quitaron de los cheques y sobregiros del mes:\n\r"
                                     "9-9: sobregiro de $500"});
        QCOMPARE(prueba_cierre::lee(emp.carpeta + "/Sobregiro.cfg"), QByteArray("[11111111-1]\r\n202604=57120\r\n\r\n"));
    }
}

void TestLiquidacionesUi::correoYHoja()
{
    EntornoPrueba e;
    const CasaPrueba casa;
    creaMes();
    QTemporaryDir dir;
    correo::fijaProgramaCorreo(programaCorreoFalso(dir.path()));
    {
        TFrmImprimeUnoPag d;
        d.show();
        hijo<QPushButton>(&d, "SBtEmail")->click();
    }
    const QString args = argumentosCorreoFalso(dir.path()).join(' ');
    QVERIFY2(args.contains("Sueldo Trabajador"), qPrintable(args));
    QVERIFY2(args.contains("Sueldo.xlsx"), qPrintable(args));
    correo::fijaProgramaCorreo("xdg-email");

    // No program here opens the workbook: the save dialog proposes it in the
    // documents folder, the clerk saves it elsewhere and is told where; its
    // amounts are numbers a sum adds. One employee: SOTO, 300,000 for the
    // whole month.
    const QString destino = dir.filePath("Planilla.xlsx");
    QStringList abiertos;
    hoja::fijaAbridorPlanilla([&](const QString &ruta) {
        abiertos << ruta;
        return false;
    });
    {
        TFrmImprimeUnoPag d;
        d.show();
        hijo<QRadioButton>(&d, "rbtUnTrabajador")->click();
        auto *empleado = hijo<QComboBox>(&d, "CbxEmpleado");
        empleado->setCurrentIndex(empleado->findText("SOTO ROJAS ANA"));
        QString propuesto;
        GuionModal guion;
        guion.cuando("QFileDialog", [&](QWidget *w) {
            auto *dialogo = static_cast<QFileDialog *>(w);
            auto *nombre = dialogo->findChild<QLineEdit *>("fileNameEdit");
            propuesto = QDir(dialogo->directory()).filePath(nombre->text());
            nombre->setText(destino);   // typed as the clerk would
            static_cast<QDialog *>(dialogo)->accept();   // "Guardar"
        });
        hijo<QPushButton>(&d, "SBtExcel")->click();
        QVERIFY2(guion.completo(), qPrintable(guion.falla));
        QCOMPARE(abiertos.size(), 1);
        QCOMPARE(propuesto, casa.documentos() + "/Liquidaciones.xlsx");
        QVERIFY(!d.isVisible());
    }
    QCOMPARE(e.mensajes().ultimo(), "Este equipo no contiene Sistema Excel\nLa planilla se grabó en "
                                        + QDir::toNativeSeparators(destino));
    const bool lector = HayLectorPlanillas();
    const QMap<QString, CeldaLeida> celdas = lector ? LeePlanilla(destino) : QMap<QString, CeldaLeida>();

    // An existing file is replaced only on "Sí"; on "No" nothing is saved
    // and the dialog stays for another try.
    QFile::resize(destino, 3);
    TFrmPrintPreview::fijaSelectorArchivo([&](QWidget *, const QString &, const QString &, const QString &) { return destino; });
    e.mensajes().responde(IdOk);   // 3-5 named as refused
    e.mensajes().responde(IdNo);
    {
        TFrmImprimeUnoPag d;
        d.show();
        hijo<QPushButton>(&d, "SBtExcel")->click();
        QCOMPARE(e.mensajes().ultimo(), QString("¡Este archivo ya Existe! ¿Desea continuar?"));
        QCOMPARE(QFileInfo(destino).size(), 3);
        QVERIFY(d.isVisible());
    }
    TFrmPrintPreview::fijaSelectorArchivo([](QWidget *, const QString &, const QString &, const QString &) { return QString(); });
    hoja::fijaAbridorPlanilla(nullptr);
    QCOMPARE(cheques().size(), 0);   // a workbook records nothing
    if (!lector)
        QSKIP("unzip is needed to read the workbook back");
    QCOMPARE(celdas.value("B10").valor, QString("SOTO ROJAS ANA"));
    QCOMPARE(celdas.value("C11").valor, QString("Sueldo Base: $"));
    QCOMPARE(celdas.value("C16").valor, QString("TOTAL IMPONIBLES $"));
    for (const QString &ref : {"D11", "D15", "E16"}) {
        QVERIFY2(celdas.value(ref).numero, qPrintable(ref));
        QCOMPARE(celdas.value(ref).valor, QString("300000"));
    }
    QVERIFY(!celdas.value("C16").numero);
}

void TestLiquidacionesUi::sinCarpetaTemporal_data()
{
    QTest::addColumn<QString>("tmpdir");   // relative to a scratch folder
    QTest::addColumn<QString>("causa");
    QTest::newRow("missing folder") << "falta/tmp" << "la carpeta no existe";
    QTest::newRow("a file") << "archivo" << "no es una carpeta";
}

// With no temporary folder to be made, the plain-text viewer still shows
// the slips but writes nothing and, closing, removes nothing: the folder
// the program was started from and its files stay. The workbook and mail
// buttons write nothing there either; the clerk reads where no folder
// could be made.
void TestLiquidacionesUi::sinCarpetaTemporal()
{
    QFETCH(QString, tmpdir);
    QFETCH(QString, causa);
    EntornoPrueba e;
    creaMes();
    QTemporaryDir fuera;
    QTemporaryDir trabajo;
    QVERIFY(fuera.isValid() && trabajo.isValid());
    {
        QFile f(trabajo.filePath("carta.txt"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("de la casa");
        QFile g(fuera.filePath("archivo"));
        QVERIFY(g.open(QIODevice::WriteOnly));
    }
    correo::fijaProgramaCorreo(programaCorreoFalso(fuera.path()));
    bool abierto = false;
    hoja::fijaAbridorPlanilla([&](const QString &) { return abierto = true; });
    const QString antes = QDir::currentPath();
    const QByteArray tmpAntes = qgetenv("TMPDIR");
    const QString pedido = fuera.filePath(tmpdir);
    QVERIFY(QDir::setCurrent(trabajo.path()));
    qputenv("TMPDIR", QFile::encodeName(pedido));
    const QString motivo = "No se pudo crear una carpeta temporal en " + QDir::toNativeSeparators(pedido) + ": " + causa
                           + ". No se grabó ni se borró ningún archivo.";
    {
        TFrmVista_Liquidacion_Texto v("LIQUIDACION DE SUELDO\r\n");
        QCOMPARE(e.mensajes().ultimo(), motivo);
        QVERIFY(v.Archivo().isEmpty());
        QVERIFY(hijo<QPlainTextEdit>(&v, "OvcTextFileViewer1")->toPlainText().startsWith("LIQUIDACION DE SUELDO"));
        hijo<QPushButton>(&v, "BitBtn2")->click();
    }
    const int vistos = int(e.mensajes().mostrados.size());
    {
        TFrmImprimeUnoPag d;
        d.show();
        e.mensajes().responde(IdOk);   // 3-5 named as refused
        hijo<QPushButton>(&d, "SBtExcel")->click();
        hijo<QPushButton>(&d, "SBtEmail")->click();
        QVERIFY(d.isVisible());
    }
    qputenv("TMPDIR", tmpAntes);
    if (tmpAntes.isEmpty())
        qunsetenv("TMPDIR");
    QDir::setCurrent(antes);
    correo::fijaProgramaCorreo("xdg-email");
    hoja::fijaAbridorPlanilla(nullptr);

    QCOMPARE(QDir(trabajo.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{"carta.txt"});
    QFile f(trabajo.filePath("carta.txt"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("de la casa"));
    QVERIFY(!abierto);
    QVERIFY(argumentosCorreoFalso(fuera.path()).isEmpty());
    QStringList motivos;
    for (qsizetype i = vistos; i < e.mensajes().mostrados.size(); ++i)
        if (e.mensajes().mostrados[i].texto == motivo)
            motivos << e.mensajes().mostrados[i].texto;
    QCOMPARE(motivos.size(), 2);   // the workbook and the mail
}

void TestLiquidacionesUi::avanzado()
{
    EntornoPrueba e;
    {
        TFrmLiq_Avanzado a;
        a.show();
        QStringList marcadas;
        for (QCheckBox *c : a.findChildren<QCheckBox *>())
            if (c->isChecked())
                marcadas << c->objectName();
        QCOMPARE(marcadas, QStringList({"ChkBoxImpr", "ChkBx_palabra_sueldo", "ChkBx_Montos_y_palabra", "ChkCargo",
                                        "ChkSueldoBase", "ChkHrsExtras", "ChkSeccion", "ChkFirma"}));
        QVERIFY(hijo<QRadioButton>(&a, "RbIzq")->isChecked());
        hijo<QCheckBox>(&a, "ChkBx_Fecha_Pago")->click();
        QApplication::setActiveWindow(&a);
        QVERIFY(QTest::qWaitForWindowActive(&a));
        TecleaFecha(hijo<QDateEdit>(&a, "EdFechaPago"), "05052004");
        QCOMPARE(hijo<QDateEdit>(&a, "EdFechaPago")->date(), QDate(2004, 5, 5));
        hijo<QRadioButton>(&a, "RbDer")->click();
        hijo<QPushButton>(&a, "BtnAceptar")->click();
        QVERIFY(a.MuestraFechaPago());
    }
    const ini::ArchivoIni av(estado::CarpetaDatos + "Avanzadas.cfg");
    QCOMPARE(av.leeTexto("Liquidaciones", "ChkBx_Fecha_Pago"), QString("1"));
    QCOMPARE(av.leeTexto("Liquidaciones", "ChkLogo"), QString("0"));
    QCOMPARE(av.leeTexto("Liquidaciones", "Alineamiento"), QString("Der"));
}

void TestLiquidacionesUi::textos()
{
    EntornoPrueba e;
    TFrmConfTextos t;
    QCOMPARE(hijo<QPlainTextEdit>(&t, "MemoPie")->toPlainText(), PieLiquidacionDefecto());
    QTest::keyClicks(hijo<QLineEdit>(&t, "Ed25"), "x");
    hijo<QPlainTextEdit>(&t, "MemoPie")->setPlainText("Recibí\nconforme");
    hijo<QLineEdit>(&t, "EdNombre")->setText("JUAN DUEÑO");
    hijo<QLineEdit>(&t, "EdFono")->setText("555");
    hijo<QPushButton>(&t, "BtnAceptar")->click();
    const ini::ArchivoIni av(estado::CarpetaDatos + "Avanzadas.cfg");
    QCOMPARE(av.leeTexto("Liquidaciones", "Pie"), QString("Recibí conforme"));
    QCOMPARE(av.leeTexto("Liquidaciones", "25%"), QString("GRATIFICACION 25% DE REMUNERACIONESX"));
    QCOMPARE(LineaPropietario(estado::CarpetaDatos), QString("JUAN DUEÑO -  - FONO: 555 - "));
}

void TestLiquidacionesUi::pagina_data()
{
    QTest::addColumn<bool>("desglose");
    QTest::newRow("pay slips") << false;
    QTest::newRow("cash breakdown") << true;
}

void TestLiquidacionesUi::pagina()
{
    QFETCH(bool, desglose);
    EntornoPrueba e;
    const QString archivo = estado::CarpetaDatos + (desglose ? "Avanzadas.cfg" : "Programa.cfg");
    const QString seccion = desglose ? "Pag_Desglo" : "Pagina";
    TFrmConfigPagina p(desglose ? TFrmConfigPagina::Modo::Desglose : TFrmConfigPagina::Modo::Liquidacion);
    QCOMPARE(hijo<QLineEdit>(&p, "EdSuperior")->text(), QString("10"));
    QCOMPARE(hijo<QLineEdit>(&p, "EdInferior")->text(), desglose ? QString("10") : QString("40"));
    QCOMPARE(hijo<QCheckBox>(&p, "ChkLineaCorte")->isVisibleTo(&p), !desglose);
    // The up-down buttons: steps of 10 kept between 0 and 100.
    const struct {
        const char *campo, *boton, *inicial, *despues, *otraVez;
    } flechas[] = {{"EdSuperior", "UpDownSuperiorSube", "10", "20", "30"},
                   {"EdInferior", "UpDownInferiorSube", "95", "100", "100"},
                   {"EdIzquierdo", "UpDownIzquierdoBaja", "5", "0", "0"},
                   {"EdDerecho", "UpDownDerechoBaja", "250", "100", "90"}};
    for (const auto &f : flechas) {
        QLineEdit *campo = hijo<QLineEdit>(&p, f.campo);
        campo->setText(f.inicial);
        hijo<QToolButton>(&p, f.boton)->click();
        QCOMPARE(campo->text(), QString(f.despues));
        hijo<QToolButton>(&p, f.boton)->click();
        QCOMPARE(campo->text(), QString(f.otraVez));
    }
    hijo<QPushButton>(&p, "BtnAyuda")->click();
    QCOMPARE(e.mensajes().ultimo(), TextoAyudaNoInstalada);
    // An empty margin: nothing written at all.
    hijo<QLineEdit>(&p, "EdSuperior")->setText("25");
    hijo<QLineEdit>(&p, "EdDerecho")->clear();
    hijo<QPushButton>(&p, "BtnAceptar")->click();
    QVERIFY(e.mensajes().ultimo().contains("márgenes"));
    QVERIFY(!QFile::exists(archivo));
    hijo<QLineEdit>(&p, "EdDerecho")->setText("5");
    hijo<QCheckBox>(&p, "ChkLineaCorte")->setChecked(false);
    hijo<QPushButton>(&p, "BtnAceptar")->click();
    const ini::ArchivoIni ini(archivo);
    QCOMPARE(ini.leeEntero(seccion, "MargenSup"), 25);
    QCOMPARE(ini.leeEntero(seccion, "MargenDer"), 5);
    QCOMPARE(ini.existeClave(seccion, "LineaCorte"), !desglose);
    if (!desglose) {
        const PaginaLiquidacion leida = LeePaginaLiquidacion(estado::CarpetaDatos);
        QCOMPARE(leida.MargenSup, 25);
        QVERIFY(!leida.LineaCorte);
        QCOMPARE(leida.Largo, 279.40);
    }
}

void TestLiquidacionesUi::formatoPlano()
{
    EntornoPrueba e;
    creaMes();
    TFrmLiq_Formato_Plano f;
    QByteArray archivo;
    f.muestraTexto = [&](const QByteArray &a) { archivo = a; };
    f.show();
    QCOMPARE(hijo<QSpinBox>(&f, "Ed_Nro_Copias")->value(), 1);
    QCOMPARE(hijo<QSpinBox>(&f, "Ed_Salto")->value(), 0);
    hijo<QSpinBox>(&f, "Ed_Salto")->setValue(2);
    QCOMPARE(ini::ArchivoIni(CarpetaEmpresa() + "/Empresa.cfg").leeEntero("Liquidacion Texto", "Salto de Pagina"), 2);
    QTest::keyClicks(hijo<QLineEdit>(&f, "Ed_Buscar"), "bra");
    QCOMPARE(hijo<QLineEdit>(&f, "Ed_Buscar")->text(), QString("BRA"));
    QTest::keyClick(hijo<QLineEdit>(&f, "Ed_Buscar"), Qt::Key_Return);
    QVERIFY(hijo<QListWidget>(&f, "OvcCheckList1")->currentItem()->text().startsWith("BRAVO"));
    hijo<QPushButton>(&f, "Btn_Marca_Desmarca")->click();   // all off
    hijo<QListWidget>(&f, "OvcCheckList1")->item(0)->setCheckState(Qt::Checked);
    hijo<QPushButton>(&f, "BitBtn1")->click();
    QVERIFY(archivo.contains("RUT   : 2-7"));
    QVERIFY(!archivo.contains("RUT   : 1-9"));
}

// The search of the plain-text screen under the program's own key filters:
// F1, from wherever the focus is, clears the search field and goes there
// (no help box), and Enter there looks the worker up instead of moving on to
// "Copias por trabajador".
void TestLiquidacionesUi::formatoPlanoBuscaConTeclado_data()
{
    QTest::addColumn<QString>("desde");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("tecla");
    QTest::addColumn<QString>("foco");
    QTest::addColumn<QString>("buscado");
    QTest::addColumn<QString>("fila");
    QTest::addColumn<QString>("mensaje");
    QTest::newRow("F1 from the list") << "OvcCheckList1" << "ARA" << int(Qt::Key_F1) << "Ed_Buscar" << ""
                                      << "ARAYA ROJAS" << "";
    QTest::newRow("F1 from the copies") << "Ed_Nro_Copias" << "ARA" << int(Qt::Key_F1) << "Ed_Buscar" << ""
                                        << "ARAYA ROJAS" << "";
    QTest::newRow("F1 in the search field") << "Ed_Buscar" << "ARA" << int(Qt::Key_F1) << "Ed_Buscar" << ""
                                            << "ARAYA ROJAS" << "";
    QTest::newRow("Enter finds the first match") << "Ed_Buscar" << "bra" << int(Qt::Key_Return) << "OvcCheckList1"
                                                 << "BRA" << "BRAVO ROJAS" << "";
    QTest::newRow("Enter, keypad") << "Ed_Buscar" << "CAS" << int(Qt::Key_Enter) << "OvcCheckList1" << "CAS"
                                   << "CASTRO ROJAS" << "";
    QTest::newRow("Enter with nothing typed") << "Ed_Buscar" << "  " << int(Qt::Key_Return) << "Ed_Buscar" << "  "
                                              << "ARAYA ROJAS" << "Debe ingresar un trabajador a buscar...";
    QTest::newRow("Enter, nobody by that name") << "Ed_Buscar" << "ROJ" << int(Qt::Key_Return) << "Ed_Buscar"
                                                << "ROJ" << "ARAYA ROJAS" << "No se encontró el trabajador indicado...";
    // Typed without the accent, as the clerk's keyboard gives it.
    QTest::newRow("Enter, accent not typed") << "Ed_Buscar" << "ube" << int(Qt::Key_Return) << "OvcCheckList1"
                                             << "UBE" << "ÚBEDA ROJAS" << "";
    QTest::newRow("Enter, Ñ typed") << "Ed_Buscar" << "ñan" << int(Qt::Key_Return) << "OvcCheckList1" << "ÑAN"
                                    << "ÑANDÚ ROJAS" << "";
    // Ñ is a letter of its own, as in the list's order.
    QTest::newRow("Enter, N is not Ñ") << "Ed_Buscar" << "nan" << int(Qt::Key_Return) << "Ed_Buscar" << "NAN"
                                       << "ARAYA ROJAS" << "No se encontró el trabajador indicado...";
}

void TestLiquidacionesUi::formatoPlanoBuscaConTeclado()
{
    QFETCH(QString, desde);
    QFETCH(QString, texto);
    QFETCH(int, tecla);
    QFETCH(QString, foco);
    QFETCH(QString, buscado);
    QFETCH(QString, fila);
    QFETCH(QString, mensaje);
    EntornoPrueba e;
    creaMes();
    // Sorted after ARAYA, the first of the list.
    empleado("5-1", "ÑANDÚ", 300000, 45, 1);
    empleado("6-K", "ÚBEDA", 300000, 45, 1);
    TFrmLiq_Formato_Plano f;
    f.show();
    QApplication::setActiveWindow(&f);
    QVERIFY(QTest::qWaitForWindowActive(&f));
    auto *lista = hijo<QListWidget>(&f, "OvcCheckList1");
    auto *buscar = hijo<QLineEdit>(&f, "Ed_Buscar");
    lista->setCurrentRow(0);
    buscar->setFocus();
    // Key by key, Ñ too (QTest::keyClicks takes only ASCII).
    for (const QChar c : texto)
        QTest::sendKeyEvent(QTest::Click, buscar, Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
    hijo<QWidget>(&f, qPrintable(desde))->setFocus();
    QTRY_COMPARE(QApplication::focusWidget()->objectName(), desde);
    e.mensajes().mostrados.clear();

    // Through the window, as the keyboard's keys come: the filters see them there first.
    QTest::keyClick(f.windowHandle(), Qt::Key(tecla));

    QCOMPARE(QApplication::focusWidget()->objectName(), foco);
    QCOMPARE(buscar->text(), buscado);
    QCOMPARE(lista->currentItem()->text(), fila);
    QCOMPARE(e.mensajes().ultimo(), mensaje);
    QVERIFY(!e.mensajes().contiene(TextoAyudaNoInstalada));
    QVERIFY(f.isVisible());
    // The copies were not touched on the way.
    QCOMPARE(hijo<QSpinBox>(&f, "Ed_Nro_Copias")->value(), 1);
}

// Copies and slips per page are kept as the clerk types them: a number
// typed and never left is kept whichever way the screen is closed, as the
// next opening shows; one that cannot be kept is not written at all.
void TestLiquidacionesUi::formatoPlanoGuardaAlCerrar_data()
{
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("tecleado");
    QTest::addColumn<QString>("forma");
    QTest::addColumn<int>("copias");    // stored after closing
    QTest::addColumn<int>("salto");
    QTest::addColumn<QString>("mensaje");
    for (const char *forma : {"Esc", "Alt+S", "cierre"}) {
        QTest::addRow("copias, %s", forma) << "Ed_Nro_Copias" << "7" << forma << 7 << 0 << "";
        QTest::addRow("salto, %s", forma) << "Ed_Salto" << "12" << forma << 1 << 12 << "";
    }
    QTest::newRow("copias en cero") << "Ed_Nro_Copias" << "0" << "Esc" << 1 << 0
                                    << "El nro. de copias debe estar entre 1 y 99...";
    QTest::newRow("salto con fraccion") << "Ed_Salto" << "2,5" << "cierre" << 1 << 0 << "";
}

void TestLiquidacionesUi::formatoPlanoGuardaAlCerrar()
{
    QFETCH(QString, campo);
    QFETCH(QString, tecleado);
    QFETCH(QString, forma);
    QFETCH(QString, mensaje);
    EntornoPrueba e;
    creaMes();
    const QString cfg = CarpetaEmpresa() + "/Empresa.cfg";
    {
        TFrmLiq_Formato_Plano f;
        f.show();
        QApplication::setActiveWindow(&f);
        QVERIFY(QTest::qWaitForWindowActive(&f));
        auto *caja = hijo<QSpinBox>(&f, qPrintable(campo));
        caja->setFocus();
        caja->selectAll();
        // Through the window, as the keyboard's keys come.
        for (const QChar c : tecleado)
            QTest::keyClick(f.windowHandle(), c.toLatin1());
        QCOMPARE(caja->text(), tecleado);
        QVERIFY(caja->hasFocus());
        if (forma == "Esc")
            QTest::keyClick(f.windowHandle(), Qt::Key_Escape);
        else if (forma == "Alt+S")
            QTest::keyClick(f.windowHandle(), Qt::Key_S, Qt::AltModifier);
        else
            f.close();
        QTRY_VERIFY(!f.isVisible());
        QCOMPARE(f.result(), int(QDialog::Rejected));
    }
    const ini::ArchivoIni leido(cfg);
    QTEST(leido.leeEntero("Liquidacion Texto", "Copias_por_Trabajador", 1), "copias");
    QTEST(leido.leeEntero("Liquidacion Texto", "Salto de Pagina", 0), "salto");
    QCOMPARE(e.mensajes().ultimo(), mensaje);
    TFrmLiq_Formato_Plano otra;
    QTEST(hijo<QSpinBox>(&otra, "Ed_Nro_Copias")->value(), "copias");
    QTEST(hijo<QSpinBox>(&otra, "Ed_Salto")->value(), "salto");
}

void TestLiquidacionesUi::registradasEnElMenu()
{
    registraPantallas();
    for (const char *n : {"TFrmImprimeUnoPag", "TFrmConfTextos", "TFrmLiq_Formato_Plano", "TFrmConfigPagina"})
        QVERIFY2(registroPantallas().registrada(QString::fromLatin1(n)), n);
    QVERIFY(PantallasDelMenu().contains("TFrmLiq_Formato_Plano"));
}

// A new company's month has an empty income-tax table until the clerk loads
// it: the slips then withhold no tax at all. A run over the whole month says
// so once, with the way to the table, and computes as before; with the table
// loaded nothing is said.
void TestLiquidacionesUi::tablaImpuestoVaciaSeAvisaUnaVez_data()
{
    QTest::addColumn<bool>("plano");
    QTest::newRow("liquidaciones") << false;
    QTest::newRow("formato plano") << true;
}

void TestLiquidacionesUi::tablaImpuestoVaciaSeAvisaUnaVez()
{
    QFETCH(bool, plano);
    EntornoPrueba e;
    creaMes();
    const QString aviso = "La tabla de Impuesto Único del mes está vacía";
    auto impuesto = [] {
        const nomina::DatosMes datos = CargaMesActivo();
        const nomina::PagoEmpleado pago = nomina::CalculaPago(datos, *datos.Busca("2-7"), QDate(2004, 4, 30));
        double t = 0;
        for (const nomina::LineaPago &l : pago.Descuentos.Lineas)
            if (l.Tipo == nomina::TipoLinea::ImpuestoUnico)
                t += l.Monto;
        return t;
    };
    auto corrida = [&](QByteArray &archivo) {
        e.mensajes().mostrados.clear();
        if (plano) {
            TFrmLiq_Formato_Plano f;
            f.muestraTexto = [&](const QByteArray &a) { archivo = a; };
            f.show();
            hijo<QPushButton>(&f, "BitBtn1")->click();
        } else {
            TFrmImprimeUnoPag d;
            d.muestraTexto = [&](const QByteArray &a) { archivo = a; };
            d.show();
            hijo<QRadioButton>(&d, "rbtBaja")->click();
            hijo<QRadioButton>(&d, "rbtTodos")->click();
            hijo<QPushButton>(&d, "BtnVer")->click();
        }
        int avisos = 0;
        for (const SolicitudMensaje &m : e.mensajes().mostrados)
            avisos += m.texto.contains(aviso) ? 1 : 0;
        return avisos;
    };

    QByteArray archivo;
    QCOMPARE(corrida(archivo), 0);
    QVERIFY(impuesto() > 0);
    QVERIFY(archivo.contains("IMPUESTO"));

    db::Consulta(CarpetaMes(), "update fijos set UTMD1='0', UTMH1='0', FAC1='0', REB1='0', UTMD2='0', UTMH2='0', "
                               "FAC2='0', REB2='0', UTMD3='0', UTMH3='0', FAC3='0', REB3='0', UTMD4='0', UTMH4='0', "
                               "FAC4='0', REB4='0', UTMD5='0', UTMH5='0', FAC5='0', REB5='0', UTMD6='0', UTMH6='0', "
                               "FAC6='0', REB6='0', UTMD7='0', UTMH7='0', FAC7='0', REB7='0', UTMD8='0', UTMH8='0.00', "
                               "FAC8='0.000', REB8=' 0'")
        .ejecuta();
    archivo.clear();
    QCOMPARE(corrida(archivo), 1);
    QCOMPARE(impuesto(), 0.0);
    QVERIFY(!archivo.isEmpty());
    QVERIFY(!archivo.contains("IMPUESTO"));
    // Said with the way to the table, as the menu and the screen name it.
    for (const SolicitudMensaje &m : e.mensajes().mostrados)
        if (m.texto.contains(aviso))
            QVERIFY2(m.texto.contains("Opciones / Tablas de Parámetros, pestaña \"Tabla de impuestos\", "
                                      "botón \"Cargar valores por defecto...\""),
                     qPrintable(m.texto));
}

PRUEBA_PANTALLAS_MAIN(TestLiquidacionesUi)
#include "test_liquidaciones_ui.moc"
