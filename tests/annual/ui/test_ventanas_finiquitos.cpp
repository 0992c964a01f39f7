#include "annual/empresa_finiquitos.h"
#include "annual/finiquitos.h"
#include "annual/plantilla_finiquito.h"
#include "annual/ui/finiquitos_ventanas.h"
#include "app/despachador.h"
#include "app/pantallas.h"
#include "masterdata/articulos.h"
#include "masterdata/ui/articulos_ventana.h"
#include "masterdata/ui/dialogo_modal.h"
#include "masterdata/ui/rango_fechas.h"
#include "platform/mail/correo.h"
#include "platform/widgets/edit_monto.h"
#include "platform/widgets/modelo_datos.h"

#include <QCheckBox>
#include <memory>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>
#include <QtTest>
#include "support/cifras_prueba.h"
#include "support/aplicacion_prueba.h"
#include "support/correo_falso.h"
#include "support/guion_modal.h"
#include "platform/widgets/edit_fecha.h"

using namespace finiquitos;
using namespace finiquitos_prueba;

namespace {

// Records the reports and answers every modal window with `respuesta`.
struct Capturas {
    QList<reporte::DocumentoPreparado> reportes;
    QStringList modales;
    std::function<int(QDialog &)> respuesta = [](QDialog &) { return int(QDialog::Rejected); };
    Capturas()
    {
        salidaReporte() = [this](const reporte::DocumentoPreparado &d, DestinoReporte) { reportes << d; };
        ejecutorModal() = [this](QDialog &d) {
            modales << QString::fromLatin1(d.metaObject()->className());
            return respuesta(d);
        };
    }
    ~Capturas()
    {
        salidaReporte() = nullptr;
        ejecutorModal() = nullptr;
    }
};

QStringList textos(const reporte::DocumentoPreparado &d)
{
    QStringList r;
    for (int p = 1; p <= d.cantidadPaginas(); ++p)
        r << d.textos(p);
    return r;
}

// A new settlement of the employee retired on the date given.
void eligeEmpleado(TFrmFiniquito &f, const QString &fecha)
{
    f.pideFecha = [fecha](QWidget *, const QDate &) { return fecha; };
    f.CBoxPersonal->setCurrentIndex(0);
    f.CBoxPersonalClick(0);
}

} // namespace

class TestVentanasFiniquitos : public QObject {
    Q_OBJECT
private slots:
    void menuAbreLaLista();
    void nuevoFiniquitoCompleto();
    void eleccionRechazada_data();
    void eleccionRechazada();
    void fechaDeLaFichaSeMuestra();
    void montoTotalEsLaSumaOElMotivo_data();
    void montoTotalEsLaSumaOElMotivo();
    void fechaPropuestaEsLaRegistrada_data();
    void fechaPropuestaEsLaRegistrada();
    void imprimirGuardaYMarca();
    void correoConDosAdjuntos();
    void wordEscribeYAbre();
    void listaOrdenaEliminaYMesCerrado();
    void eliminadoMientrasLaListaEstaAbierta();
    void vistaConCausaRetirada_data();
    void vistaConCausaRetirada();
    void causaRetiradaSeConserva();
    void cambiadoPorOtroNoSePisa();
    void sinCausalesLoDice();
    void causalAgregadaDesdeElFiniquito();
    void cerrarConCambiosPregunta();
    void informeConRangoOTodas();
    void plantillaDelEditor();
    void liquidoVacioEsElCalculado_data();
    void liquidoVacioEsElCalculado();
    void textosSeLeenEnteros();
    void liquidoQueElMesYaNoDa();
};

void TestVentanasFiniquitos::menuAbreLaLista()
{
    EntornoPrueba e;
    registraPantallas();
    QVERIFY(registroPantallas().registrada("Tfrmfiniquitos"));
}

void TestVentanasFiniquitos::nuevoFiniquitoCompleto()
{
    Empresa e;
    e.prestamo(1, "BICICLETA", {{"04/2004", "NO"}, {"05/2004", "NO"}});
    TFrmFiniquito f(true, "MODIFICA");
    QCOMPARE(f.LblFechaFin->text(), QString("//"));
    eligeEmpleado(f, "12/04/2004");
    QCOMPARE(f.LblFechaFin->text(), QString("12/04/2004"));
    QCOMPARE(f.LblFechaCon->text(), QString("01/03/2001"));
    QCOMPARE(f.edtprestamo->text(), QString("BICICLETA"));
    QCOMPARE(f.edtmontopresoprestamo->valor(), 10000.0);
    const long long liquido = LiquidoFinalFiniquito(Rut, QDate(2004, 4, 12));
    QCOMPARE(f.Ed_Liq_Sueldo->valor(), double(liquido));
    QCOMPARE(e.entorno.mensajes().ultimo(), QString("A continuación deberá ingresar la fecha de retiro..."));
    // Accepting without a cause is refused; the focus goes to the cause list.
    f.findChild<QPushButton *>("BitBtn1")->click();
    QCOMPARE(e.entorno.mensajes().ultimo(), QString("Debe seleccionar una Causal para el Finiquito"));
    QCOMPARE(uno(CarpetaEmpresa(), "select count(*) from finiqui"), QString("0"));
    f.CBoxCausal->addItem("NECESIDADES");   // no law articles in this data folder
    f.CBoxCausal->setCurrentIndex(0);
    // An amount with cents is refused by its field's name, never saved as 0.
    f.EdVacaciones->setText("50.000,5");
    f.findChild<QPushButton *>("BitBtn1")->click();
    QCOMPARE(e.entorno.mensajes().ultimo(),
             QString("El valor ingresado en \"Vacaciones proporcionales\" no admite decimales."));
    QCOMPARE(uno(CarpetaEmpresa(), "select count(*) from finiqui"), QString("0"));
    QCOMPARE(f.EdVacaciones->text(), QString("50.000,5"));
    // Typed as the grids show amounts.
    f.EdVacaciones->setText("50,000");
    f.EdTextoDesc1->setText("ANTICIPO");
    f.EdmontoDesc1->fijaValor(500000);
    // liquido + 50,000 - 500,000 - 10,000: negative, shown as such.
    QCOMPARE(f.CrrncdtTotal->valor(), double(liquido + 50000 - 500000 - 10000));
    QVERIFY(f.CrrncdtTotal->valor() < 0);
    f.findChild<QPushButton *>("BitBtn1")->click();
    QCOMPARE(f.result(), int(QDialog::Accepted));
    const auto g = LeeFiniquito(Rut, QDate(2004, 4, 12));
    QVERIFY(g);
    QCOMPARE(g->vacaciones, 50000LL);
    QCOMPARE(g->liquidoSueldo, liquido);
    QCOMPARE(g->nombre, QString("PEÑA SOTO José"));
    QCOMPARE(e.pagados(), QString("NO,SI"));
}

void TestVentanasFiniquitos::eleccionRechazada_data()
{
    QTest::addColumn<QString>("fecha");
    QTest::addColumn<bool>("duplicado");
    QTest::addColumn<QString>("mensaje");
    QTest::addColumn<bool>("cierra");
    QTest::addColumn<QString>("ingreso");   // the record's PER_FECING; empty: 01/03/2001
    QTest::newRow("sin fecha") << "//" << false << "Debe ingresar la fecha de retiro para elaborar el finiquito..." << true << "";
    QTest::newRow("otro mes") << "02/05/2004" << false
                              << "Este Finiquito no se puede hacer en este mes, vaya al mes de MAYO 2004" << true << "";
    QTest::newRow("duplicado") << "12/04/2004" << true << "Este empleado ya tiene un finiquito en esta fecha..." << false << "";
    // The month's record was hired on 20/04: no employment of it ends on
    // 12/04. Said on the choice, in words of the hire date; the editor
    // stays open.
    QTest::newRow("antes del ingreso") << "12/04/2004" << false
                                       << "La fecha del finiquito, 12/04/2004, es anterior a la fecha de ingreso del trabajador, "
                                          "20/04/2004: un finiquito termina el empleo que comienza en esa fecha. El finiquito no "
                                          "se grabó. Ingrese una fecha de retiro desde el 20/04/2004, o corrija la fecha de "
                                          "ingreso en Personal."
                                 << false << "2004-04-20";
}

void TestVentanasFiniquitos::eleccionRechazada()
{
    QFETCH(QString, fecha);
    QFETCH(bool, duplicado);
    QFETCH(QString, mensaje);
    QFETCH(bool, cierra);
    QFETCH(QString, ingreso);
    Empresa e;
    if (!ingreso.isEmpty())
        ejecuta(e.mes, "update personal set PER_FECING = '" + ingreso + "'");
    if (duplicado)
        ejecuta(CarpetaEmpresa(), "insert into finiqui (FIN_NUMRUT, FIN_FECFIN) values ('" + Rut + "', '2004-04-12')");
    TFrmFiniquito f(true, "MODIFICA");
    f.show();
    eligeEmpleado(f, fecha);
    QCOMPARE(e.entorno.mensajes().ultimo(), mensaje);
    QCOMPARE(f.isVisible(), !cierra);
    QCOMPARE(uno(CarpetaEmpresa(), "select count(*) from finiqui"), duplicado ? QString("1") : QString("0"));
    QCOMPARE(uno(e.mes, "select coalesce(PER_FECRET, 'nula') from personal"), QString("nula"));
    // Nothing chosen stays behind a refusal that keeps the editor open.
    if (!cierra && !duplicado)
        QCOMPARE(f.LblFechaFin->text(), QString("//"));
}

void TestVentanasFiniquitos::fechaDeLaFichaSeMuestra()
{
    Empresa e;
    ejecuta(e.mes, "update personal set PER_FECRET = '2004-04-20'");
    TFrmFiniquito f(true, "MODIFICA");
    eligeEmpleado(f, "12/04/2004");
    QCOMPARE(f.LblFechaFin->text(), QString("20/04/2004"));
    QVERIFY(e.entorno.mensajes().contiene("El empleado ya tiene registrada la fecha de retiro 20/04/2004"));
    QCOMPARE(f.Ed_Liq_Sueldo->valor(), double(LiquidoFinalFiniquito(Rut, QDate(2004, 4, 20))));
}

void TestVentanasFiniquitos::montoTotalEsLaSumaOElMotivo_data()
{
    QTest::addColumn<QString>("campo");    // a field typed after the choice; empty: none
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("motivo");   // beside "Monto Total"; empty: the total shows
    QTest::newRow("computed negative final pay") << "" << "" << "";
    QTest::newRow("negative holidays") << "EdVacaciones" << "-5"
                                       << "El valor ingresado en \"Vacaciones proporcionales\" no admite valores negativos.";
    QTest::newRow("holidays with cents") << "EdVacaciones" << "50.000,5"
                                         << "El valor ingresado en \"Vacaciones proporcionales\" no admite decimales.";
    // Kept as typed and refused whole, never cut into another number.
    QTest::newRow("final pay too long") << "Ed_Liq_Sueldo" << "12345678901"
                                        << "El valor ingresado en \"Liquidación de Sueldo\" (12345678901) es demasiado grande: "
                                           "admite hasta 9 cifras (999.999.999).";
}

// The final pay the screen computes is taken as it is, negative too, and
// "Monto Total" is the sum of the fields; a field the reader refuses is
// named beside the total instead of counting as 0.
void TestVentanasFiniquitos::montoTotalEsLaSumaOElMotivo()
{
    QFETCH(QString, campo);
    QFETCH(QString, texto);
    QFETCH(QString, motivo);
    Empresa e;
    e.prestamo(1, "BICICLETA", {{"04/2004", "NO"}, {"05/2004", "NO"}}, 30000);
    TFrmFiniquito f(true, "MODIFICA");
    eligeEmpleado(f, "02/04/2004");
    // 2 days of 300,000 = 20,000, less 11.44 % AFP 2,288, 7 % health 1,400
    // and April's instalment of 30,000.
    QCOMPARE(f.Ed_Liq_Sueldo->valor(), -13688.0);
    // May's instalment is the settlement's balance.
    QCOMPARE(f.edtmontopresoprestamo->valor(), 30000.0);
    if (!campo.isEmpty())
        f.findChild<EditMonto *>(campo)->setText(texto);
    if (motivo.isEmpty()) {
        QCOMPARE(f.CrrncdtTotal->valor(), -43688.0);
        QVERIFY(f.LblMotivoTotal->isHidden());
        f.CBoxCausal->addItem("NECESIDADES");
        f.CBoxCausal->setCurrentIndex(0);
        f.findChild<QPushButton *>("BitBtn1")->click();
        QCOMPARE(f.result(), int(QDialog::Accepted));
        QCOMPARE(LeeFiniquito(Rut, QDate(2004, 4, 2))->liquidoSueldo, -13688LL);
    } else {
        QCOMPARE(f.CrrncdtTotal->text(), QString());
        QVERIFY(!f.LblMotivoTotal->isHidden());
        QCOMPARE(f.LblMotivoTotal->text(), motivo);
    }
}

void TestVentanasFiniquitos::fechaPropuestaEsLaRegistrada_data()
{
    QTest::addColumn<QString>("registrada");   // PER_FECRET; empty: none
    QTest::addColumn<QDate>("propuesta");
    QTest::newRow("recorded: that date") << "2004-04-20" << QDate(2004, 4, 20);
    QTest::newRow("none: today's day in the month") << "" << QDate(2004, 4, qMin(QDate::currentDate().day(), 30));
}

// The date dialog offers the date the settlement will take: the clerk who
// accepts it is not told afterwards that another date replaced his.
void TestVentanasFiniquitos::fechaPropuestaEsLaRegistrada()
{
    QFETCH(QString, registrada);
    QFETCH(QDate, propuesta);
    Empresa e;
    if (!registrada.isEmpty())
        ejecuta(e.mes, "update personal set PER_FECRET = '" + registrada + "'");
    TFrmFiniquito f(true, "MODIFICA");
    QDate mostrada;
    GuionModal guion;
    guion.cuando("TFrm_Fecha_Retiro", [&](QWidget *w) {
        mostrada = w->findChild<EditFecha *>("Ed_Fecha_Retiro")->date();
        w->findChild<QPushButton *>("Btn_Aceptar")->click();
    });
    f.CBoxPersonal->setCurrentIndex(0);
    f.CBoxPersonalClick(0);
    QVERIFY2(guion.completo(), qPrintable(guion.falla));
    QCOMPARE(mostrada, propuesta);
    QCOMPARE(f.LblFechaFin->text(), propuesta.toString("dd/MM/yyyy"));
    QVERIFY(!e.entorno.mensajes().contiene("ya tiene registrada"));
}

void TestVentanasFiniquitos::imprimirGuardaYMarca()
{
    Empresa e;
    Capturas c;
    TFrmFiniquito f(true, "MODIFICA");
    eligeEmpleado(f, "12/04/2004");
    f.CBoxCausal->addItem("RENUNCIA");
    f.CBoxCausal->setCurrentIndex(0);
    f.Ed_Liq_Sueldo->fijaValor(0);
    f.findChild<QPushButton *>("btnimprimir")->click();
    QCOMPARE(c.reportes.size(), 1);
    QVERIFY(textos(c.reportes[0]).contains("FINIQUITO DE TRABAJO"));
    QCOMPARE(uno(CarpetaEmpresa(), "select FIN_IMPRESO from finiqui"), QString("1"));
    // Printing again saves the same row.
    f.findChild<QPushButton *>("btnimprimir")->click();
    QCOMPARE(uno(CarpetaEmpresa(), "select count(*) from finiqui"), QString("1"));

    // A stored template that does not match stops the document, nothing marked.
    ejecuta(CarpetaEmpresa(), "update finiqui set FIN_IMPRESO = 0");
    ejecuta(CarpetaEmpresa(), "insert into FiniquitoTipo (parrafo, texto) values ('SEXTO', '%d')");
    f.findChild<QPushButton *>("btnimprimir")->click();
    QCOMPARE(c.reportes.size(), 2);
    QVERIFY(e.entorno.mensajes().ultimo().contains("SEXTO"));
    QCOMPARE(uno(CarpetaEmpresa(), "select FIN_IMPRESO from finiqui"), QString("0"));
}

void TestVentanasFiniquitos::correoConDosAdjuntos()
{
    Empresa e;
    const QString carpeta = e.entorno.subcarpeta("correo");
    correo::fijaProgramaCorreo(programaCorreoFalso(carpeta));
    TFrmFiniquito f(true, "MODIFICA");
    eligeEmpleado(f, "12/04/2004");
    f.CBoxCausal->addItem("RENUNCIA");
    f.CBoxCausal->setCurrentIndex(0);
    f.findChild<QPushButton *>("SpeedButton1")->click();
    correo::fijaProgramaCorreo("xdg-email");
    QFile a(carpeta + "/argumentos.txt");
    QVERIFY(a.open(QIODevice::ReadOnly));
    const QStringList args = QString::fromUtf8(a.readAll()).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(args.mid(0, 3), QStringList({"--utf8", "--subject", "Finiquito de Trabajo"}));
    QStringList adjuntos;
    for (int i = 3; i + 1 < args.size(); i += 2)
        if (args[i] == "--attach")
            adjuntos << QFileInfo(args[i + 1]).fileName();
    // The HTML of the first page, every further page (the document runs to two) and the RTF.
    QCOMPARE(adjuntos.first(), QString("Finiquito.htm"));
    QCOMPARE(adjuntos.last(), QString("Finiquito.rtf"));
    QCOMPARE(adjuntos.size(), 3);
    QCOMPARE(uno(CarpetaEmpresa(), "select FIN_IMPRESO from finiqui"), QString("1"));
    // Nothing of the document is left in the data folder.
    QCOMPARE(QDir(estado::CarpetaDatos).entryList({"*.htm", "*.rtf", "*.css"}, QDir::Files), QStringList());
    for (const QString &p : args)
        if (p.startsWith('/'))
            QDir(QFileInfo(p).absolutePath()).removeRecursively();
}

void TestVentanasFiniquitos::wordEscribeYAbre()
{
    Empresa e;
    TFrmFiniquito f(true, "MODIFICA");
    eligeEmpleado(f, "12/04/2004");
    f.CBoxCausal->addItem("RENUNCIA");
    f.CBoxCausal->setCurrentIndex(0);
    const QString ruta = e.entorno.subcarpeta("docs") + "/Finiquito";
    QString abierto;
    f.eligeArchivo = [ruta](QWidget *) { return ruta; };
    f.abreArchivo = [&abierto](const QString &r) { abierto = r; };
    f.findChild<QPushButton *>("SpeedButton2")->click();
    QCOMPARE(abierto, ruta + ".rtf");
    QFile rtf(ruta + ".rtf");
    QVERIFY(rtf.open(QIODevice::ReadOnly));
    QVERIFY(rtf.readAll().startsWith("{\\rtf1"));
    // An existing file is only replaced when the clerk says so.
    abierto.clear();
    e.entorno.mensajes().responde(IdNo);
    f.findChild<QPushButton *>("SpeedButton2")->click();
    QCOMPARE(e.entorno.mensajes().ultimo(), QString("¡Este archivo ya Existe! ¿Desea continuar?"));
    QCOMPARE(abierto, QString());
}

void TestVentanasFiniquitos::listaOrdenaEliminaYMesCerrado()
{
    Empresa e;
    e.prestamo(1, "P", {{"05/2004", "NO"}});
    Finiquito f;
    f.rut = Rut;
    f.nombre = "PEÑA";
    f.fecha = QDate(2004, 4, 12);
    f.causa = "C";
    f.cuotas = SaldoPrestamoFiniquito(e.ano, Rut, f.fecha).cuotas;
    GuardaFiniquito(f);
    ejecuta(CarpetaEmpresa(), "insert into finiqui (FIN_NUMRUT, FIN_NOMBRE, FIN_FECFIN) values ('2-7', 'ARAYA', '2004-04-30'), "
                              "('3-5', 'ZUÑIGA', '2004-03-31')");
    Capturas c;
    {
        Tfrmfiniquitos lista;
        QCOMPARE(lista.modelo()->rowCount(), 2);
        QCOMPARE(lista.modelo()->valor(0, "FIN_NUMRUT").toString(), Rut);
        lista.grilla()->horizontalHeader()->sectionClicked(1);   // by name
        QCOMPARE(lista.modelo()->valor(0, "FIN_NOMBRE").toString(), QString("ARAYA"));
        lista.grilla()->horizontalHeader()->sectionClicked(1);   // same column: descending
        QCOMPARE(lista.modelo()->valor(0, "FIN_NOMBRE").toString(), QString("PEÑA"));
        QCOMPARE(lista.botonModificar()->text(), QString("&Ver / Modificar"));
        // Cancel changes nothing.
        e.entorno.mensajes().responde(IdCancel);
        lista.botonEliminar()->click();
        QCOMPARE(lista.modelo()->rowCount(), 2);
        QCOMPARE(e.pagados(), QString("SI"));
        lista.botonEliminar()->click();
        QCOMPARE(e.entorno.mensajes().ultimo(), QString("Señor Usuario\n\rEsta seguro de eliminar este finiquito?"));
        QCOMPARE(lista.modelo()->rowCount(), 1);
        QCOMPARE(e.pagados(), QString("NO"));
        QCOMPARE(uno(CarpetaEmpresa(), "select count(*) from finiqui"), QString("2"));
        lista.botonModificar()->click();
        QCOMPARE(c.modales, QStringList({"TFrmFiniquito"}));
    }
    QVERIFY(CierraMes(2004, 4));
    Tfrmfiniquitos cerrada;
    QCOMPARE(cerrada.botonModificar()->text(), QString("&Ver"));
    QVERIFY(!cerrada.botonAgregar()->isEnabled());
    QVERIFY(!cerrada.botonEliminar()->isEnabled());
    TFrmFiniquito vista(false, "CONSULTA", "2-7", QDate(2004, 4, 30));
    QCOMPARE(vista.CBoxPersonal->currentText(), QString("ARAYA"));
    QVERIFY(!vista.PanelEntrada->isEnabled());
}

// A settlement deleted elsewhere (another workstation or window) while
// the list shows it: «Ver / Modificar» says so in words and reloads the
// list, instead of opening an empty editor that closes without a word.
void TestVentanasFiniquitos::eliminadoMientrasLaListaEstaAbierta()
{
    Empresa e;
    ejecuta(CarpetaEmpresa(), "insert into finiqui (FIN_NUMRUT, FIN_NOMBRE, FIN_FECFIN) values ('2-7', 'ARAYA', '2004-04-30'), "
                              "('" + Rut + "', 'PEÑA SOTO JOSÉ', '2004-04-12')");
    Capturas c;
    Tfrmfiniquitos lista;
    QCOMPARE(lista.modelo()->rowCount(), 2);
    QCOMPARE(lista.modelo()->valor(0, "FIN_NUMRUT").toString(), Rut);
    ejecuta(CarpetaEmpresa(), "delete from finiqui where FIN_NUMRUT = '" + Rut + "'");
    lista.botonModificar()->click();
    QCOMPARE(c.modales, QStringList());
    QCOMPARE(e.entorno.mensajes().ultimo(), QString("El finiquito de PEÑA SOTO JOSÉ del 12/04/2004 ya no existe: fue eliminado "
                                                    "mientras la lista estaba abierta. La lista se actualizó."));
    QCOMPARE(lista.modelo()->rowCount(), 1);
    QCOMPARE(lista.modelo()->valor(0, "FIN_NUMRUT").toString(), QString("2-7"));
    // The one still there opens as before.
    lista.botonModificar()->click();
    QCOMPARE(c.modales, QStringList({"TFrmFiniquito"}));
}

void TestVentanasFiniquitos::vistaConCausaRetirada_data()
{
    QTest::addColumn<QString>("boton");
    QTest::newRow("Imprimir") << "btnimprimir";
    QTest::newRow("Email") << "SpeedButton1";
    QTest::newRow("Word") << "SpeedButton2";
}

// A settlement of a closed month whose cause is no longer among the law
// articles (here there are none): looking at it still prints, mails and
// exports it as stored.
void TestVentanasFiniquitos::vistaConCausaRetirada()
{
    QFETCH(QString, boton);
    Empresa e;
    ejecuta(CarpetaEmpresa(), "insert into finiqui (FIN_NUMRUT, FIN_NOMBRE, FIN_FECFIN, FIN_FECCON, FIN_CAUSA, FIN_TERMIN, "
                              "FIN_VACA) values ('" + Rut + "', 'PEÑA SOTO JOSE', '2004-04-12', '2001-03-01', "
                              "'CAUSA DEROGADA', 'ART. 1', 70000)");
    QVERIFY(CierraMes(2004, 4));
    Capturas c;
    const QString carpeta = e.entorno.subcarpeta("correo");
    correo::fijaProgramaCorreo(programaCorreoFalso(carpeta));
    TFrmFiniquito f(false, "CONSULTA", Rut, QDate(2004, 4, 12));
    const QString ruta = e.entorno.subcarpeta("docs") + "/Finiquito.rtf";
    f.eligeArchivo = [ruta](QWidget *) { return ruta; };
    f.abreArchivo = [](const QString &) {};
    f.findChild<QPushButton *>(boton)->click();
    correo::fijaProgramaCorreo("xdg-email");
    QVERIFY2(!e.entorno.mensajes().contiene("Causal"), qPrintable(e.entorno.mensajes().ultimo()));
    if (boton == "btnimprimir") {
        QCOMPARE(c.reportes.size(), 1);
        QVERIFY(textos(c.reportes[0]).join(' ').contains("CAUSA DEROGADA"));
    } else if (boton == "SpeedButton1") {
        QVERIFY(QFileInfo::exists(carpeta + "/argumentos.txt"));
    } else {
        QVERIFY(QFileInfo::exists(ruta));
    }
    QCOMPARE(uno(CarpetaEmpresa(), "select FIN_CAUSA || '|' || FIN_TERMIN || '|' || FIN_IMPRESO from finiqui"),
             QString("CAUSA DEROGADA|ART. 1|1"));
}

// In an open month the cause shows and a save keeps it with its article.
void TestVentanasFiniquitos::causaRetiradaSeConserva()
{
    Empresa e;
    ListaArticulos a;
    QCOMPARE(a.agrega("ART. 161", "NECESIDADES DE LA EMPRESA"), QString());
    a.guarda();
    ejecuta(CarpetaEmpresa(), "insert into finiqui (FIN_NUMRUT, FIN_NOMBRE, FIN_FECFIN, FIN_CAUSA, FIN_TERMIN) values ('"
                                  + Rut + "', 'PEÑA SOTO JOSE', '2004-04-12', 'CAUSA DEROGADA', 'ART. 1')");
    TFrmFiniquito f(false, "MODIFICA", Rut, QDate(2004, 4, 12));
    QCOMPARE(f.CBoxCausal->currentText(), QString("CAUSA DEROGADA"));
    QCOMPARE(f.CBoxCausal->count(), 2);
    f.EdVacaciones->fijaValor(1000);
    f.findChild<QPushButton *>("BitBtn1")->click();
    QCOMPARE(f.result(), int(QDialog::Accepted));
    QCOMPARE(uno(CarpetaEmpresa(), "select FIN_CAUSA || '|' || FIN_TERMIN || '|' || FIN_VACA from finiqui"),
             QString("CAUSA DEROGADA|ART. 1|1000"));
    // Choosing a listed cause brings its own article.
    f.CBoxCausal->setCurrentIndex(0);
    QCOMPARE(f.Edtextocausal->text(), QString("ART. 161"));
}

// Another window saves the settlement while this editor has it open: the
// editor's save is refused in words, writes nothing, keeps what was typed;
// told, the clerk saves again.
void TestVentanasFiniquitos::cambiadoPorOtroNoSePisa()
{
    Empresa e;
    ejecuta(CarpetaEmpresa(), "insert into finiqui (FIN_NUMRUT, FIN_NOMBRE, FIN_FECFIN, FIN_CAUSA, FIN_TERMIN, FIN_VACA, FIN_INDE) "
                              "values ('" + Rut + "', 'PEÑA SOTO JOSE', '2004-04-12', 'RENUNCIA', 'ART. 159', 0, 0)");
    TFrmFiniquito f(false, "MODIFICA", Rut, QDate(2004, 4, 12));
    ejecuta(CarpetaEmpresa(), "update finiqui set FIN_INDE = 500000");
    f.EdVacaciones->fijaValor(1000);
    f.findChild<QPushButton *>("BitBtn1")->click();
    QVERIFY(f.result() != int(QDialog::Accepted));
    QVERIFY2(e.entorno.mensajes().ultimo().startsWith("Otra ventana del programa, en este equipo o en otro, modificó los datos "
                                                      "de este finiquito mientras usted los editaba. Sus cambios no se grabaron;"),
             qPrintable(e.entorno.mensajes().ultimo()));
    QCOMPARE(uno(CarpetaEmpresa(), "select FIN_VACA || '|' || FIN_INDE from finiqui"), QString("0|500000"));
    QCOMPARE(f.EdVacaciones->text(), QString("1.000"));

    f.findChild<QPushButton *>("BitBtn1")->click();
    QCOMPARE(f.result(), int(QDialog::Accepted));
    QCOMPARE(uno(CarpetaEmpresa(), "select FIN_VACA from finiqui"), QString("1000"));
}

void TestVentanasFiniquitos::sinCausalesLoDice()
{
    Empresa e;
    {
        TFrmFiniquito f(true, "MODIFICA");
        QCOMPARE(f.CBoxCausal->count(), 0);
        QVERIFY(f.LblSinCausales->isVisibleTo(&f));
        QVERIFY(f.LblSinCausales->text().contains("Artículos de Ley"));
    }
    // A settlement whose cause the data folder's list lacks (restored from
    // another data folder) shows its own, and no word of there being none.
    ejecuta(CarpetaEmpresa(), "insert into finiqui (FIN_NUMRUT, FIN_NOMBRE, FIN_FECFIN, FIN_CAUSA, FIN_TERMIN, FIN_VACA, FIN_INDE) "
                              "values ('" + Rut + "', 'PEÑA SOTO JOSE', '2004-04-12', 'RENUNCIA', 'ART. 159', 0, 0)");
    {
        TFrmFiniquito f(false, "MODIFICA", Rut, QDate(2004, 4, 12));
        QCOMPARE(f.CBoxCausal->currentText(), QString("RENUNCIA"));
        QCOMPARE(f.Edtextocausal->text(), QString("ART. 159"));
        QVERIFY(!f.LblSinCausales->isVisibleTo(&f));
    }
    ListaArticulos a;
    QCOMPARE(a.agrega("ART. 159", "RENUNCIA"), QString());
    a.guarda();
    TFrmFiniquito f(true, "MODIFICA");
    QCOMPARE(f.CBoxCausal->count(), 1);
    QVERIFY(!f.LblSinCausales->isVisibleTo(&f));
}

// A new installation has no causes: the clerk types the settlement, adds
// a cause from "..." beside the list without leaving it, chooses it and
// saves what was typed before.
void TestVentanasFiniquitos::causalAgregadaDesdeElFiniquito()
{
    Empresa e;
    Capturas c;
    c.respuesta = [](QDialog &d) {
        auto *articulos = qobject_cast<TFormaArticulos *>(&d);
        if (!articulos)
            return int(QDialog::Rejected);
        articulos->BtnAgregar->click();
        articulos->EdParrafo->setText("ART. 159");
        articulos->EdExplica->setText("RENUNCIA VOLUNTARIA");
        articulos->BtnAceptar->click();
        articulos->BtnCancelar->click();
        return articulos->result();
    };
    TFrmFiniquito f(true, "MODIFICA");
    QVERIFY(f.LblSinCausales->isVisibleTo(&f));
    eligeEmpleado(f, "12/04/2004");
    f.EdVacaciones->setText("50.000");
    f.Edindemnizacion->setText("120.000");
    f.EdTextoDesc1->setText("ANTICIPO");
    f.EdmontoDesc1->setText("10.000");
    f.BtnCausales->click();
    QCOMPARE(c.modales, QStringList{"TFormaArticulos"});
    QCOMPARE(f.CBoxCausal->count(), 1);
    QVERIFY(!f.LblSinCausales->isVisibleTo(&f));
    QCOMPARE(f.EdVacaciones->valor(), 50000.0);
    QCOMPARE(f.Edindemnizacion->valor(), 120000.0);
    QCOMPARE(f.EdTextoDesc1->text(), QString("ANTICIPO"));
    QCOMPARE(f.LblFechaFin->text(), QString("12/04/2004"));
    f.CBoxCausal->setCurrentIndex(0);
    QCOMPARE(f.Edtextocausal->text(), QString("ART. 159"));
    f.findChild<QPushButton *>("BitBtn1")->click();
    QCOMPARE(f.result(), int(QDialog::Accepted));
    QCOMPARE(uno(CarpetaEmpresa(), "select FIN_CAUSA || '|' || FIN_TERMIN || '|' || FIN_VACA || '|' || FIN_INDE || '|' "
                                   "|| FIN_MOND1 from finiqui"),
             QString("RENUNCIA VOLUNTARIA|ART. 159|50000|120000|10000"));
}

// Esc with typed amounts asks; "No" keeps the screen and what was typed.
void TestVentanasFiniquitos::cerrarConCambiosPregunta()
{
    Empresa e;
    TFrmFiniquito sinCambios(true, "MODIFICA");
    sinCambios.show();
    const qsizetype antes = e.entorno.mensajes().mostrados.size();
    QTest::keyClick(&sinCambios, Qt::Key_Escape);
    QVERIFY(!sinCambios.isVisible());
    QCOMPARE(e.entorno.mensajes().mostrados.size(), antes);

    TFrmFiniquito f(true, "MODIFICA");
    f.show();
    eligeEmpleado(f, "12/04/2004");
    f.EdVacaciones->setFocus();
    QTest::keyClicks(f.EdVacaciones, "25000");
    e.entorno.mensajes().responde(IdNo);
    QTest::keyClick(&f, Qt::Key_Escape);
    QVERIFY(f.isVisible());
    QCOMPARE(e.entorno.mensajes().ultimo(), QString("El finiquito tiene cambios sin guardar.\n\r¿Desea cerrar sin guardarlos?"));
    QCOMPARE(f.EdVacaciones->valor(), 25000.0);
    f.findChild<QPushButton *>("btncerrar")->click();
    QVERIFY(!f.isVisible());
    QCOMPARE(uno(CarpetaEmpresa(), "select count(*) from finiqui"), QString("0"));
}

void TestVentanasFiniquitos::informeConRangoOTodas()
{
    Empresa e;
    // ARAYA's empty final pay was stored by a save that computes it (FIN_DEVUELVE written).
    ejecuta(CarpetaEmpresa(), "insert into finiqui (FIN_NUMRUT, FIN_NOMBRE, FIN_FECFIN, FIN_VACA, FIN_MONP, LIQ_SUELDO, FIN_DEVUELVE) "
                              "values ('2-7', 'ARAYA', '2004-04-30', 1000000, 1, null, '{}'), "
                              "('3-5', 'ZUÑIGA', '2003-03-31', null, null, 5, null)");
    Capturas c;
    Tfrmfiniquitos lista;
    c.respuesta = [](QDialog &d) {
        auto *todas = d.findChild<QCheckBox *>();
        if (todas)
            todas->setChecked(true);
        return int(QDialog::Accepted);
    };
    lista.botonImprimir()->click();
    QCOMPARE(c.reportes.size(), 1);
    QCOMPARE(CifrasSinValor(c.reportes[0]).join(QStringLiteral(" | ")), QString());
    QCOMPARE(CifrasFueraDeLugar(c.reportes[0]).join(QStringLiteral(" | ")), QString());
    const QStringList t = textos(c.reportes[0]);
    QVERIFY(t.contains("FINIQUITOS"));
    QVERIFY(t.contains("999.999"));
    QVERIFY(t.contains("ZUÑIGA"));
    QVERIFY(t.contains("5"));
    QCOMPARE(c.reportes[0].paginas[0].tamano.width() > c.reportes[0].paginas[0].tamano.height(), true);
    // The working month's range: only April's settlement; an empty range prints nothing.
    c.respuesta = [](QDialog &d) {
        static_cast<TFrmRango_Fechas &>(d).Fechas();
        return int(QDialog::Accepted);
    };
    lista.botonImprimir()->click();
    QCOMPARE(c.reportes.size(), 2);
    QVERIFY(!textos(c.reportes[1]).contains("ZUÑIGA"));
    ejecuta(CarpetaEmpresa(), "delete from finiqui where FIN_NUMRUT = '2-7'");
    lista.botonImprimir()->click();
    QCOMPARE(c.reportes.size(), 2);
}

void TestVentanasFiniquitos::plantillaDelEditor()
{
    Empresa e;
    Capturas c;
    TFrmFiniquitoTipo t;
    QCOMPARE(t.memos.size(), 7);
    QCOMPARE(t.memos[2]->toPlainText(), TextosPorDefecto()[2]);
    t.memos[4]->setPlainText("Don %s con %d");
    t.BitBtn1Click();
    QVERIFY(e.entorno.mensajes().ultimo().contains("CUARTO"));
    QCOMPARE(uno(CarpetaEmpresa(), "select count(*) from FiniquitoTipo"), QString("0"));
    t.memos[4]->setPlainText("Don %s, %s, %s y %s.");
    t.BitBtn1Click();
    QCOMPARE(t.result(), int(QDialog::Accepted));
    QCOMPARE(LeePlantilla(CarpetaEmpresa())[4], QString("Don %s, %s, %s y %s."));

    Tfrmfiniquitos lista;
    lista.SpeedButton1->click();
    QVERIFY(e.entorno.mensajes().ultimo().startsWith("En la siguiente ventana Ud. podrá modificar el Finiquito Tipo\rel cual"));
    QCOMPARE(c.modales.last(), QString("TFrmFiniquitoTipo"));
}

void TestVentanasFiniquitos::liquidoVacioEsElCalculado_data()
{
    // A settlement stored, opened: "0" with a final pay of 0; "por guardar"
    // with 204,680, a figure its month no longer gives, named to be saved
    // again. Empty: a new one.
    QTest::addColumn<QString>("guardado");
    QTest::addColumn<QString>("texto");   // typed in «Liquidación de Sueldo»
    QTest::newRow("vaciado") << "" << "";
    QTest::newRow("cero tecleado") << "" << "0";
    QTest::newRow("guardado en cero") << "0" << "";
    QTest::newRow("por guardar") << "por guardar" << "";
}

// «Liquidación de Sueldo» left empty (or 0) is the final pay the system
// computes: 30 days of 300,000 less AFP 11.44 % (34,320), FONASA 7 %
// (21,000) and April's instalment (10,000), 234,680. «Monto Total» is
// 234,680 - 20,000 (May's and June's instalments) = 214,680, the sum the
// document pays and the save stores, never -20,000.
void TestVentanasFiniquitos::liquidoVacioEsElCalculado()
{
    QFETCH(QString, guardado);
    QFETCH(QString, texto);
    Empresa e;
    e.prestamo(1, "PRESTAMO EMPRESA", {{"04/2004", "NO"}, {"05/2004", "NO"}, {"06/2004", "NO"}});
    Capturas c;
    std::unique_ptr<TFrmFiniquito> f;
    if (!guardado.isEmpty()) {
        const bool porGuardar = guardado == "por guardar";
        ejecuta(CarpetaEmpresa(), "insert into finiqui (FIN_NUMRUT, FIN_NOMBRE, FIN_FECFIN, FIN_FECCON, FIN_CAUSA, FIN_PRES, "
                                  "FIN_MONP, LIQ_SUELDO, FIN_REGUARDAR, FIN_DEVUELVE) values ('" + Rut + "', 'PEÑA SOTO JOSE', "
                                  "'2004-04-30', '2001-03-01', 'RENUNCIA', 'PRESTAMO EMPRESA', 20000, "
                                  + QString(porGuardar ? "204680, 'S', '{}'" : "0, null, null") + ")");
        f = std::make_unique<TFrmFiniquito>(false, "MODIFICA", Rut, QDate(2004, 4, 30));
        // One to be saved again opens with the final pay its month gives
        // now, the figure its save stores (the old window showed 0).
        if (porGuardar)
            QCOMPARE(f->Ed_Liq_Sueldo->valor(), 234680.0);
    } else {
        f = std::make_unique<TFrmFiniquito>(true, "MODIFICA");
        eligeEmpleado(*f, "30/04/2004");
        QCOMPARE(f->Ed_Liq_Sueldo->valor(), 234680.0);
        f->CBoxCausal->addItem("RENUNCIA");
        f->CBoxCausal->setCurrentIndex(0);
        f->Ed_Liq_Sueldo->setText(texto);
    }
    QCOMPARE(f->edtmontopresoprestamo->valor(), 20000.0);
    QCOMPARE(f->CrrncdtTotal->valor(), 214680.0);
    QVERIFY(f->LblMotivoTotal->isHidden());
    f->findChild<QPushButton *>("btnimprimir")->click();
    QCOMPARE(c.reportes.size(), 1);
    const QStringList doc = textos(c.reportes[0]);
    QVERIFY(doc.contains(QString("-. LIQUIDACIÓN DE SUELDO").leftJustified(70, '.') + " $ " + QString("234.680").rightJustified(12)));
    QVERIFY2(doc.join('\n').contains("la suma de $      214.680 (doscientos catorce mil seiscientos ochenta)"),
             qPrintable(doc.join('\n')));
    QCOMPARE(LeeFiniquito(Rut, QDate(2004, 4, 30))->liquidoSueldo, 234680LL);
    // The field then shows what was stored, and the total stays.
    QCOMPARE(f->Ed_Liq_Sueldo->valor(), 234680.0);
    QCOMPARE(f->CrrncdtTotal->valor(), 214680.0);
}

// A loan's gloss (or a text of the earnings and discounts) of the 30
// characters its column keeps is read whole at the window's own size: with
// the cursor at its end its first letter still shows («PRESTAMO EMPRESA»,
// not «RESTAMO EMPRESA»); a gloss loaded shows from its start.
void TestVentanasFiniquitos::textosSeLeenEnteros()
{
    Empresa e;
    e.prestamo(1, "PRESTAMO EMPRESA PARA VIVIENDA", {{"04/2004", "NO"}, {"05/2004", "NO"}});
    TFrmFiniquito f(true, "MODIFICA");
    eligeEmpleado(f, "30/04/2004");
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    QCOMPARE(f.edtprestamo->text(), QString("PRESTAMO EMPRESA PARA VIVIENDA"));
    QCOMPARE(f.edtprestamo->cursorPosition(), 0);
    for (QLineEdit *l : {f.EdTextoRegalias, f.EdTextoRegalias2, f.EdTextoDesc1, f.EdTextoDesc2, f.edtprestamo}) {
        l->setText("PRESTAMO EMPRESA PARA VIVIENDA");
        l->setCursorPosition(l->text().size());
        QCOMPARE(l->cursorPositionAt(QPoint(l->contentsRect().left() + 4, l->height() / 2)), 0);
    }
}

// A settlement whose month computes another final pay since it was saved
// (the salary changed while its window stayed open) is named under the
// list; Alt+I in its window saves it with the month's figure, says so and
// prints nothing; Alt+I again prints the figure the clerk now sees.
void TestVentanasFiniquitos::liquidoQueElMesYaNoDa()
{
    Empresa e;
    Capturas c;
    const QDate d(2004, 4, 20);
    TFrmFiniquito f(true, "MODIFICA");
    eligeEmpleado(f, "20/04/2004");
    f.CBoxCausal->addItem("RENUNCIA");
    f.CBoxCausal->setCurrentIndex(0);
    QVERIFY(f.GuardaFiniquito());
    const long long antes = LeeFiniquito(Rut, d)->liquidoSueldo;
    // 20 days of 300,000 less AFP 11.44 % and FONASA 7 %: 163,120.
    QCOMPARE(antes, 163120LL);
    ejecuta(CarpetaMes(), "update personal set PER_SUELDO = 330000");
    // 220,000 less the same 18.44 %: 179,432.
    const long long ahora = 179432;
    QCOMPARE(LiquidoFinalFiniquito(Rut, d), ahora);
    {
        Tfrmfiniquitos lista;
        QVERIFY(!lista.LblPorGuardar->isHidden());
        QVERIFY2(lista.LblPorGuardar->text().endsWith("(20/04/2004)"), qPrintable(lista.LblPorGuardar->text()));
    }
    f.show();
    f.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    // An Alt letter presses its button, which clicks when it comes back up.
    const auto imprime = [&f] {
        QPushButton *b = f.findChild<QPushButton *>("btnimprimir");
        QTest::keyClick(f.windowHandle(), Qt::Key_I, Qt::AltModifier);
        QVERIFY(b->isDown());
        QTRY_VERIFY(!b->isDown());
    };
    imprime();
    QCOMPARE(c.reportes.size(), 0);
    QCOMPARE(e.entorno.mensajes().ultimo(),
             QString("El líquido del mes de este finiquito cambió de $ 163.120 a $ 179.432: se guardó con el que su mes "
                     "calcula ahora."));
    QCOMPARE(f.Ed_Liq_Sueldo->valor(), double(ahora));
    QCOMPARE(LeeFiniquito(Rut, d)->liquidoSueldo, ahora);
    QVERIFY(!LeeFiniquito(Rut, d)->porGuardar);
    imprime();
    QCOMPARE(c.reportes.size(), 1);
    QVERIFY(textos(c.reportes[0]).contains(QString("-. LIQUIDACIÓN DE SUELDO").leftJustified(70, '.') + " $ "
                                           + QString("179.432").rightJustified(12)));
    Tfrmfiniquitos lista;
    QVERIFY(lista.LblPorGuardar->isHidden());
}

PRUEBA_PANTALLAS_MAIN(TestVentanasFiniquitos)
#include "test_ventanas_finiquitos.moc"
