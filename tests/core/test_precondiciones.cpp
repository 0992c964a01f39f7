/*
 * Checks that payroll screens, reports and the month closing run first, exercised against a
 * company 001 built on disk. Each test makes its own EntornoPrueba first, because its folder holds
 * the system tables and its message log records every notice, beep and reminder. preparaEmpresa
 * then fills the global estado, creates the month's databases and writes Empresa.cfg. Helpers
 * insert the rows a check reads. The check's return value is compared with what the log shows.
 * Lambdas passed to the checks play the dialogs, parameter pages and master lists, recording what
 * would have opened and answering in their place.
 */
#include "core/carpetas.h"
#include "core/mes_abierto.h"
#include "core/dialogos_compartidos.h"
#include "core/estado.h"
#include "core/consultas_datos.h"
#include "core/periodo_trabajo.h"
#include "core/precondiciones.h"
#include "core/schema.h"
#include "platform/db/consulta.h"
#include "platform/ini/archivo_ini.h"
#include "support/entorno_prueba.h"

#include <QDir>
#include <QtTest>

using namespace precondiciones;

namespace {

// The company RUT, written both into estado::Empresa and into each fijos row the helpers insert;
// the afiliacion test shows that a fijos row carrying another RUT is not read as this company's.
const QString kRut = QStringLiteral("96123456-7");

// Company 001 active, working in the given month, with its tables.
void preparaEmpresa(int ano = 2004, int mes = 7)
{
    // Every check reads these globals, so they are set before the databases and Empresa.cfg are
    // made; the default period is July 2004.
    estado::CodEmpresa = "001";
    estado::Empresa.RutEmpresa = kRut;
    estado::Periodo = RPeriodo::de(ano, mes);
    // The month's databases come first, then Empresa.cfg records that month as the company's
    // working period.
    CreaBasesDelMes("001", ano, mes);
    InicializaEmpresaCfg("001", ano, mes);
}

// Runs one statement with no parameters against the database of the given folder.
void ejecuta(const QString &carpeta, const QString &sql) { db::Consulta(carpeta, sql).ejecuta(); }

// Inserts one fijos row for kRut in the working month. Columns and values are joined into the SQL
// as text, so each value carries its own quotes: fijos("uf, utm", "'17000.25', ''") writes UF
// 17000.25 and a blank UTM.
void fijos(const QString &columnas, const QString &valores)
{
    db::Consulta q(CarpetaMes(), "INSERT INTO fijos (rut_empr, " + columnas + ") VALUES (:r, " + valores + ")");
    q.param("r", kRut).ejecuta();
}

// Adds one employee to the month's personal table; an empty section is bound as an invalid
// QVariant, so PER_SECCION is stored NULL.
void empleado(const QString &rut, const QString &seccion = {})
{
    db::Consulta q(CarpetaMes(), "INSERT INTO personal (PER_NUMRUT, PER_SECCION, PER_APEPAT) VALUES (:r, :s, 'Soto')");
    q.param("r", rut).param("s", seccion.isEmpty() ? QVariant() : QVariant(seccion)).ejecuta();
}

} // namespace

// QTest runs each private slot as one test, after its _data slot when there is one.
class TestPrecondiciones : public QObject {
    Q_OBJECT
private slots:
    void validaUFyUTM_data();
    void validaUFyUTM();
    void pasoSeccion_data();
    void pasoSeccion();
    void afiliacion_data();
    void afiliacion();
    void codigosPreviRed_data();
    void codigosPreviRed();
    void codigosPreviRedMesCerrado_data();
    void codigosPreviRedMesCerrado();
    void afpIsapreSinCodigoEnMesCerrado_data();
    void afpIsapreSinCodigoEnMesCerrado();
    void chequeosCierre_data();
    void chequeosCierre();
    void restauraPeriodo();
    void restauraPeriodoCerradoEntretanto_data();
    void restauraPeriodoCerradoEntretanto();
    void restauraPeriodoSinCarpeta_data();
    void restauraPeriodoSinCarpeta();
    void chequeosDeInformes_data();
    void chequeosDeInformes();
    void revisaEmpresas();
    void avisoMesSinCerrar_data();
    void avisoMesSinCerrar();
    void vuelveAlMesActual();
};

void TestPrecondiciones::validaUFyUTM_data()
{
    // The "null" row inserts only the utm column, so uf stays NULL; "-" inserts no fijos row at
    // all.
    QTest::addColumn<QString>("uf");   // "-": no row
    QTest::addColumn<bool>("esperado");
    QTest::addColumn<int>("paginaAbierta");

    // With no row for the company the check fails, opens no page and shows nothing.
    QTest::newRow("sin fila: falso y callado") << "-" << false << -1;
    QTest::newRow("UF en blanco: aviso y parámetros en la página 1") << "" << false << 1;
    QTest::newRow("UF nula") << "null" << false << 1;
    // The UTM is written blank and the check still passes: only the UF decides.
    QTest::newRow("UF ingresada (la UTM no se mira)") << "17000.25" << true << -1;
}

void TestPrecondiciones::validaUFyUTM()
{
    QFETCH(QString, uf);
    QFETCH(bool, esperado);
    QFETCH(int, paginaAbierta);
    EntornoPrueba e;
    preparaEmpresa();
    if (uf == "null")
        fijos("utm", "'0'");
    else if (uf != "-")
        fijos("uf, utm", "'" + uf + "', ''");

    int pagina = -1;
    // The lambda records the parameter page the check would open; -1 means it opened none.
    QCOMPARE(::ValidaUFyUTM([&](int p) { pagina = p; }), esperado);
    QCOMPARE(pagina, paginaAbierta);
    // The reminder appears exactly in the rows that open page 1, and every other row shows no
    // message at all.
    QCOMPARE(e.mensajes().contiene("Recuerde ingresar el valor de la UF y UTM en la tabla de parámetros"), paginaAbierta == 1);
    if (paginaAbierta != 1)
        QVERIFY(e.mensajes().mostrados.isEmpty());
}

void TestPrecondiciones::pasoSeccion_data()
{
    QTest::addColumn<bool>("haySecciones");
    QTest::addColumn<QString>("respuesta");   // "cancela", "todas" or a section code
    QTest::addColumn<bool>("conPersonal");
    QTest::addColumn<bool>("esperado");
    QTest::addColumn<bool>("pickerVisto");
    QTest::addColumn<QString>("mensaje");

    // Without sections there is no picker: the step passes, and a section left by an earlier
    // report is cleared.
    QTest::newRow("sin secciones no hay selector") << false << "2" << true << true << false << "";
    QTest::newRow("todas las secciones") << true << "todas" << true << true << true << "";
    QTest::newRow("sección con personal") << true << "1" << true << true << true << "";
    QTest::newRow("sección sin personal") << true << "2" << true << false << true << "No hay datos para esta Sección";
    // With the staff check off, a section that has no employees still passes.
    QTest::newRow("sección sin personal, sin chequeo (planillas)") << true << "2" << false << true << true << "";
    QTest::newRow("selector cancelado") << true << "cancela" << true << false << true << "";
}

void TestPrecondiciones::pasoSeccion()
{
    QFETCH(bool, haySecciones);
    QFETCH(QString, respuesta);
    QFETCH(bool, conPersonal);
    QFETCH(bool, esperado);
    QFETCH(bool, pickerVisto);
    QFETCH(QString, mensaje);
    EntornoPrueba e;
    preparaEmpresa();
    if (haySecciones) {
        ejecuta(CarpetaEmpresa(), "INSERT INTO seccion (SEC_CODIGO, SEC_NOMBRE) VALUES (1, 'Ventas')");
        ejecuta(CarpetaEmpresa(), "INSERT INTO seccion (SEC_CODIGO, SEC_NOMBRE) VALUES (2, 'Bodega')");
    }
    // The only employee sits in section 1, so choosing section 2 finds nobody.
    empleado("00000006-K", "1");
    // Set false so that only the step itself can leave the flag in its final state.
    estado::SigueCentroCosto = false;   // the step must set it first
    if (!haySecciones)
        estado::SeccionElegida = QStringLiteral("2");   // left by an earlier report

    bool visto = false;
    // The lambda stands in for the section picker and answers through the shared dialog functions:
    // cancel, all sections, or one section by its code.
    const bool r = PasoSeccion(conPersonal, [&] {
        visto = true;
        if (respuesta == "cancela")
            dialogos::CancelaCentroCosto();
        else if (respuesta == "todas")
            dialogos::AceptaCentroCosto(false, std::nullopt);
        else
            dialogos::AceptaCentroCosto(true, respuesta.toInt());
    });
    QCOMPARE(r, esperado);
    QCOMPARE(visto, pickerVisto);
    if (!haySecciones)
        QVERIFY(estado::SeccionElegida.isEmpty());
    if (mensaje.isEmpty())
        QVERIFY(e.mensajes().mostrados.isEmpty());
    else
        QCOMPARE(e.mensajes().ultimo(), mensaje);
}

void TestPrecondiciones::afiliacion_data()
{
    // From the rows, V6 is what the mutual check reads and V5 what the caja check reads; a blank
    // value counts the same as zero.
    QTest::addColumn<QString>("v5");   // "-": no row of the company
    QTest::addColumn<QString>("v6");
    QTest::addColumn<bool>("mutual");
    QTest::addColumn<bool>("esperado");
    QTest::addColumn<QString>("mensaje");

    // The only fijos row belongs to another RUT, so the check reports that no company was chosen.
    QTest::newRow("sin fila") << "-" << "-" << true << false << "Tiene que seleccionar Empresa";
    QTest::newRow("mutual en cero") << "0.60" << "0.00" << true << false << "Esta empresa no está Afiliada a una Mutual";
    QTest::newRow("mutual en blanco") << "0.60" << "" << true << false << "Esta empresa no está Afiliada a una Mutual";
    QTest::newRow("mutual afiliada") << "0" << "0.95" << true << true << "";
    QTest::newRow("caja en cero") << "0" << "0.95" << false << false << "Esta empresa no está Afiliada a una Caja";
    QTest::newRow("caja afiliada") << "0.60" << "0" << false << true << "";
}

void TestPrecondiciones::afiliacion()
{
    QFETCH(QString, v5);
    QFETCH(QString, v6);
    QFETCH(bool, mutual);
    QFETCH(bool, esperado);
    QFETCH(QString, mensaje);
    EntornoPrueba e;
    preparaEmpresa();
    if (v5 != "-")
        fijos("V5, V6", "'" + v5 + "', '" + v6 + "'");
    else   // a row of another company does not count
        ejecuta(CarpetaMes(), "INSERT INTO fijos (rut_empr, V5, V6) VALUES ('11111111-1', '1', '1')");
    QCOMPARE(VerificaAfiliacion(mutual ? Afiliacion::Mutual : Afiliacion::Caja), esperado);
    QCOMPARE(e.mensajes().ultimo(), mensaje);
}

void TestPrecondiciones::codigosPreviRed_data()
{
    // Each row is one fund and one insurer; "null" binds NULL, " ", "0" and the empty string are
    // stored as given.
    QTest::addColumn<QString>("afp");        // cod_previred of the one fund ("null" for null)
    QTest::addColumn<QString>("isapre");
    QTest::addColumn<QString>("caja");       // CCAF name and its code
    QTest::addColumn<QString>("cajaCod");
    QTest::addColumn<QString>("mutual");
    QTest::addColumn<QString>("mutualCod");
    QTest::addColumn<bool>("esperado");
    QTest::addColumn<QString>("abierto");    // what was opened, in order
    QTest::addColumn<QString>("mensajes");   // endings of the messages, in order

    // The reminder names the fund or insurer that lacks its code; a second
    // fund with its code is not named.
    const QString afp = "para todas las AFP\rFalta el código de: CAPITAL";
    const QString isapre = "para todas las Isapres\rFalta el código de: BANMEDICA";
    // AFP and Isapre both lack a code, yet only the AFP list opens and only its reminder shows:
    // the check stops at the first missing master code.
    QTest::newRow("AFP sin código") << "null" << "null" << "" << "" << "" << "" << false << "AFP" << afp;
    QTest::newRow("AFP con código vacío") << " " << "07" << "" << "" << "" << "" << false << "AFP" << afp;
    QTest::newRow("Isapre sin código") << "05" << "null" << "" << "" << "" << "" << false << "ISAPRE" << isapre;
    QTest::newRow("todo completo") << "05" << "07" << "Los Andes" << "02" << "ACHS" << "01" << true << "" << "";
    QTest::newRow("AFP guardada sin código") << "0" << "07" << "" << "" << "" << "" << false << "AFP" << afp;
    // Code "00" passes for the AFP, while the same "00" on the Isapre row below still counts as
    // missing.
    QTest::newRow("AFP 00: fuera de las AFP") << "00" << "07" << "" << "" << "" << "" << true << "" << "";
    QTest::newRow("Isapre guardada sin código") << "05" << "0" << "" << "" << "" << "" << false << "ISAPRE" << isapre;
    QTest::newRow("Isapre 00") << "05" << "00" << "" << "" << "" << "" << false << "ISAPRE" << isapre;
    // A CCAF without its code does not stop the check (it returns true): it opens parameter page 2
    // on the field EdCodCaja and shows one reminder.
    QTest::newRow("CCAF sin código no detiene") << "05" << "07" << "Los Andes" << "" << "ACHS" << "01" << true << "P2:EdCodCaja"
                                                << "para la CCAF y/o Mutual";
    // Both codes missing gives two openings and two reminders, CCAF first and then the Mutual; the
    // Mutual's opening names no field.
    QTest::newRow("CCAF y Mutual sin código") << "05" << "07" << "Los Andes" << "" << "ACHS" << "" << true << "P2:EdCodCaja P2"
                                              << "para la CCAF y/o Mutual|para la Mutual";
    // With no CCAF name in fijos, no CCAF code is asked for.
    QTest::newRow("sin CCAF no se pide código") << "05" << "07" << "" << "" << "" << "" << true << "" << "";
}

void TestPrecondiciones::codigosPreviRed()
{
    QFETCH(QString, afp);
    QFETCH(QString, isapre);
    QFETCH(QString, caja);
    QFETCH(QString, cajaCod);
    QFETCH(QString, mutual);
    QFETCH(QString, mutualCod);
    QFETCH(bool, esperado);
    QFETCH(QString, abierto);
    QFETCH(QString, mensajes);
    EntornoPrueba e;
    // The afp and isapre tables the inserts below need live in the environment folder, not in the
    // month folder.
    VerificaTablasSistema(e.carpeta());
    preparaEmpresa();
    // Turns "null" into an invalid QVariant, so the column is stored NULL instead of the text.
    auto valor = [](const QString &v) { return v == "null" ? QVariant() : QVariant(v); };
    db::Consulta a(e.carpeta(), "INSERT INTO afp (AFP_CODIGO, AFP_NOMBRE, COD_PREVIRED) VALUES ('01', 'CAPITAL', :c)");
    a.param("c", valor(afp)).ejecuta();
    // HABITAT always has code 08, so it must never be named in a reminder.
    db::Consulta(e.carpeta(), "INSERT INTO afp (AFP_CODIGO, AFP_NOMBRE, COD_PREVIRED) VALUES ('02', 'HABITAT', '08')").ejecuta();
    db::Consulta i(e.carpeta(), "INSERT INTO isapre (ISA_CODIGO, ISA_NOMBRE, COD_PREVIRED) VALUES ('01', 'BANMEDICA', :c)");
    i.param("c", valor(isapre)).ejecuta();
    db::Consulta f(CarpetaMes(), "INSERT INTO fijos (rut_empr, caja, caja_cod_previ, mutual, mutual_cod_previ) VALUES (:r, :c, :cc, :m, :mc)");
    f.param("r", kRut).param("c", caja).param("cc", cajaCod).param("m", mutual).param("mc", mutualCod).ejecuta();

    QStringList abiertos;
    // The first lambda plays the AFP or Isapre master list; the second plays a parameter page,
    // recorded as "P2" or "P2:EdCodCaja".
    const bool r = VerificaCodigosPreviRed([&](bool modoAfp) { abiertos << (modoAfp ? "AFP" : "ISAPRE"); },
                                           [&](int p, const QString &campo) {
                                               abiertos << "P" + QString::number(p) + (campo.isEmpty() ? "" : ":" + campo);
                                           });
    QCOMPARE(r, esperado);
    QCOMPARE(abiertos.join(' '), abierto);
    QStringList vistos;
    for (const auto &m : e.mensajes().mostrados) {
        // Every reminder starts with the same three lines, so section('\r', 2) keeps the part from
        // the third line to the end.
        QVERIFY(m.texto.startsWith("Señor usuario antes de continuar con esta operación\rasegurese de ingresar los códigos de PreviRed\r"));
        vistos << m.texto.section('\r', 2);
    }
    QCOMPARE(vistos.join('|'), mensajes);
}

void TestPrecondiciones::codigosPreviRedMesCerrado_data()
{
    QTest::addColumn<QString>("cajaCod");
    QTest::addColumn<QString>("mutualCod");
    QTest::addColumn<QString>("faltan");   // the missing codes the messages name, in order
    QTest::newRow("CCAF") << "" << "01" << "para la CCAF y/o Mutual";
    QTest::newRow("Mutual") << "02" << "" << "para la Mutual";
    QTest::newRow("las dos") << "" << "" << "para la CCAF y/o Mutual|para la Mutual";
}

// In a closed month the reminder says how its parameters are reached and
// opens no parameter table, which could not keep the code; the screen still
// opens.
void TestPrecondiciones::codigosPreviRedMesCerrado()
{
    QFETCH(QString, cajaCod);
    QFETCH(QString, mutualCod);
    QFETCH(QString, faltan);
    EntornoPrueba e;
    VerificaTablasSistema(e.carpeta());
    preparaEmpresa();
    // Both names are set, so both the CCAF and the Mutual codes are required.
    fijos("caja, mutual", "'Los Andes', 'ACHS'");
    db::Consulta(CarpetaMes(), "UPDATE fijos SET caja_cod_previ = :cc, mutual_cod_previ = :mc")
        .param("cc", cajaCod)
        .param("mc", mutualCod)
        .ejecuta();
    // Closes July 2004, the working month itself.
    CierraMes(2004, 7);
    QStringList abiertos;
    // The check still returns true, yet nothing may open: a closed month's parameters cannot be
    // written.
    QVERIFY(VerificaCodigosPreviRed([&](bool) { abiertos << "maestro"; },
                                    [&](int p, const QString &) { abiertos << "P" + QString::number(p); }));
    QVERIFY(abiertos.isEmpty());
    const QString comoLlegar = "El mes de julio de 2004 está cerrado y su Tabla de Parámetros no se puede modificar:\r"
                               "ábralo con \"Modificar Meses Anteriores\" del menú Herramientas\r"
                               "e ingrese allí el código.";
    QStringList vistos;
    for (const auto &m : e.mensajes().mostrados) {
        // Each reminder ends with a blank line and the way to reach the closed month's parameters;
        // section('\r', 2, 2) picks out the line that names the missing code.
        QVERIFY(m.texto.endsWith("\r\r" + comoLlegar));
        vistos << m.texto.section('\r', 2, 2);
    }
    QCOMPARE(vistos.join('|'), faltan);
}

void TestPrecondiciones::afpIsapreSinCodigoEnMesCerrado_data()
{
    QTest::addColumn<QString>("afp");
    QTest::addColumn<QString>("isapre");
    QTest::addColumn<QString>("mensaje");
    // An empty AFP code is missing, and so is Isapre "00"; the rows have no names, and the
    // expected text names the fund as "código 01".
    QTest::newRow("AFP") << "" << "07"
                         << "para todas las AFP\rFalta el código de: código 01\r\rEl mes de julio de 2004 está cerrado y en él la lista de A.F.P. "
                            "no se puede modificar:\rvuelva al mes de trabajo con \"Cambio de Mes\" del menú Período,\r"
                            "ingrese allí el código con \"Afp\" del menú Archivos\r"
                            "y vuelva a este mes para preparar la declaración.";
    QTest::newRow("Isapre") << "05" << "00"
                            << "para todas las Isapres\rFalta el código de: código 01\r\rEl mes de julio de 2004 está cerrado y en él la lista de Isapres "
                               "no se puede modificar:\rvuelva al mes de trabajo con \"Cambio de Mes\" del menú Período,\r"
                               "ingrese allí el código con \"Isapre\" del menú Archivos\r"
                               "y vuelva a este mes para preparar la declaración.";
}

// A closed month's fund and insurer lists are read-only: the declaration
// stops once with words saying where the code is entered, and no list opens
// (opening one again and again left Cancel as the only way out).
void TestPrecondiciones::afpIsapreSinCodigoEnMesCerrado()
{
    QFETCH(QString, afp);
    QFETCH(QString, isapre);
    QFETCH(QString, mensaje);
    EntornoPrueba e;
    VerificaTablasSistema(e.carpeta());
    preparaEmpresa();
    // Only code and key are inserted, with no name column.
    db::Consulta(e.carpeta(), "INSERT INTO afp (AFP_CODIGO, COD_PREVIRED) VALUES ('01', :c)").param("c", afp).ejecuta();
    db::Consulta(e.carpeta(), "INSERT INTO isapre (ISA_CODIGO, COD_PREVIRED) VALUES ('01', :c)").param("c", isapre).ejecuta();
    CierraMes(2004, 7);
    QStringList abiertos;
    // Returns false with exactly one reminder and no list opened.
    QVERIFY(!VerificaCodigosPreviRed([&](bool) { abiertos << "maestro"; },
                                     [&](int p, const QString &) { abiertos << "P" + QString::number(p); }));
    QVERIFY(abiertos.isEmpty());
    QCOMPARE(e.mensajes().mostrados.size(), 1);
    QCOMPARE(e.mensajes().mostrados.first().texto.section('\r', 2), mensaje);
}

void TestPrecondiciones::chequeosCierre_data()
{
    // Rows with ano 0 make no company; "cerrados" lists yyyymm months to close first, and a
    // non-zero mesInstalacion overwrites the installation month in Empresa.cfg.
    QTest::addColumn<int>("ano");       // working month; 0: no company
    QTest::addColumn<int>("mes");
    QTest::addColumn<QDate>("hoy");
    QTest::addColumn<QString>("cerrados");   // "yyyymm" list
    QTest::addColumn<int>("mesInstalacion"); // 0: as written by the first period
    QTest::addColumn<QString>("mensaje");    // empty: the closing may go on

    QTest::newRow("sin empresa") << 0 << 0 << QDate(2004, 9, 1) << "" << 0 << "Para ingresar a esta opción, debe haber una Empresa activa.";
    // Today falls inside July 2004, the working month, so it cannot be closed yet.
    QTest::newRow("mes calendario actual") << 2004 << 7 << QDate(2004, 7, 20) << "" << 0 << "No puede cerrar el Mes actual.";
    QTest::newRow("mes ya cerrado") << 2004 << 7 << QDate(2004, 9, 1) << "200407" << 0 << "Este Mes ya está Cerrado.";
    // An installation month of 9 puts July before the installation, so it cannot be closed.
    QTest::newRow("antes de crear la empresa") << 2004 << 7 << QDate(2004, 9, 1) << "" << 9 << "Este mes no puede ser cerrado, es un mes anterior,";
    QTest::newRow("mes pasado abierto se cierra") << 2004 << 7 << QDate(2004, 9, 1) << "" << 0 << "";
    // Working in July with today in May: May and June lie between, and only June is closed, so one
    // earlier month is still open.
    QTest::newRow("adelantado, un mes abierto entre medio") << 2004 << 7 << QDate(2004, 5, 3) << "200406" << 0
                                                           << "El Mes anterior NO ha sido cerrado, debe cerrarlo,\n\rantes de cerrar el mes actual (Julio).";
    QTest::newRow("adelantado, dos meses abiertos") << 2004 << 7 << QDate(2004, 5, 3) << "" << 0
                                                    << "Hay Meses anteriores que NO han sido cerrados,";
    QTest::newRow("adelantado, todo cerrado entre medio") << 2004 << 7 << QDate(2004, 5, 3) << "200405 200406" << 0 << "";
    // The same count crosses the year: working in January 2005 with today in November 2004,
    // November is closed and December is not.
    QTest::newRow("adelantado sobre el año") << 2005 << 1 << QDate(2004, 11, 3) << "200411" << 0
                                             << "El Mes anterior NO ha sido cerrado, debe cerrarlo,\n\rantes de cerrar el mes actual (Enero).";
}

void TestPrecondiciones::chequeosCierre()
{
    QFETCH(int, ano);
    QFETCH(int, mes);
    QFETCH(QDate, hoy);
    QFETCH(QString, cerrados);
    QFETCH(int, mesInstalacion);
    QFETCH(QString, mensaje);
    EntornoPrueba e;
    if (ano) {
        preparaEmpresa(ano, mes);
        // For the row that crosses the year, Empresa.cfg is first initialized with today's month,
        // then the working month is written again.
        if (ano != hoy.year())
            InicializaEmpresaCfg("001", hoy.year(), hoy.month());
        InicializaEmpresaCfg("001", ano, mes);
        for (const QString &c : cerrados.split(' ', Qt::SkipEmptyParts))
            CierraMes(c.left(4).toInt(), c.mid(4).toInt());
        if (mesInstalacion)
            ini::ArchivoIni(archivoEmpresaCfg("001")).escribeTexto("Instalacion", "mes", QString::number(mesInstalacion));
    }
    // The check passes exactly when no message is expected; a refusal shows one message, matched
    // by its start.
    QCOMPARE(ChequeosCierre(hoy), mensaje.isEmpty());
    if (mensaje.isEmpty()) {
        QVERIFY(e.mensajes().mostrados.isEmpty());
    } else {
        QCOMPARE(e.mensajes().mostrados.size(), 1);
        QVERIFY2(e.mensajes().ultimo().startsWith(mensaje), qPrintable(e.mensajes().ultimo()));
    }
    // Each run with a company beeps once, even when the closing may go on; with no company there
    // is no beep.
    QCOMPARE(e.mensajes().pitidos, ano ? 1 : 0);
}

void TestPrecondiciones::restauraPeriodo()
{
    EntornoPrueba e;
    preparaEmpresa(2004, 7);
    // One movement type is put in the data folder's tiposmov and the month's own table is dropped,
    // so the count below shows the row arrived from the data folder.
    db::creaTabla(e.carpeta(), "tiposmov", {{"TIP_CODIGO", "Char(2)"}});
    ejecuta(e.carpeta(), "INSERT INTO tiposmov (TIP_CODIGO) VALUES ('01')");
    if (db::existeTabla(CarpetaMes(), "tiposmov"))
        db::borraTabla(CarpetaMes(), "tiposmov");
    const RPeriodo guardado = estado::Periodo;
    // The certificate screen moved the period and recorded it.
    estado::Periodo = RPeriodo::de(2003, 12);
    InicializaEmpresaCfg("001", 2003, 12);

    QCOMPARE(RestauraPeriodo(guardado), RestauracionPeriodo::Restaurado);
    QCOMPARE(estado::Periodo.Ano, QString("2004"));
    QCOMPARE(estado::Periodo.Mes, QString("07"));
    QString a, m;
    QVERIFY(LeePeriodoEmpresa("001", a, m));
    QCOMPARE(a + m, QString("200407"));
    db::Consulta q(CarpetaMes(), "select count(*) as n from tiposmov");
    q.abre();
    // entero yields a 64-bit value, hence 1LL.
    QCOMPARE(q.entero("n"), 1LL);
    QVERIFY(e.mensajes().mostrados.isEmpty());
}

void TestPrecondiciones::restauraPeriodoCerradoEntretanto_data()
{
    QTest::addColumn<bool>("abiertoAlGuardar");
    QTest::addColumn<QString>("vuelveA");
    // July was being worked: another workstation closed it meanwhile and
    // moved the company to August, which is where it comes back.
    QTest::newRow("abierto al guardar") << true << "200408";
    // The clerk was looking at July already closed: July it stays.
    QTest::newRow("ya cerrado al guardar") << false << "200407";
}

void TestPrecondiciones::restauraPeriodoCerradoEntretanto()
{
    QFETCH(bool, abiertoAlGuardar);
    QFETCH(QString, vuelveA);
    EntornoPrueba e;
    preparaEmpresa(2004, 7);
    const RPeriodo guardado = estado::Periodo;
    // The certificate screen moved the period; July closed meanwhile.
    estado::Periodo = RPeriodo::de(2003, 12);
    InicializaEmpresaCfg("001", 2003, 12);
    // The closing is written straight into Empresa.cfg, as another workstation's closing would
    // leave it.
    ini::ArchivoIni(archivoEmpresaCfg("001")).escribeTexto("Cierres", claveCierre(2004, 7), "1");

    // The second argument says whether the saved month was open when it was saved, and that
    // decides whether the company goes on to August.
    QCOMPARE(RestauraPeriodo(guardado, abiertoAlGuardar), RestauracionPeriodo::Restaurado);
    QCOMPARE(estado::Periodo.Ano + estado::Periodo.Mes, vuelveA);
    QString a, m;
    QVERIFY(LeePeriodoEmpresa("001", a, m));
    QCOMPARE(a + m, vuelveA);
}

void TestPrecondiciones::restauraPeriodoSinCarpeta_data()
{
    QTest::addColumn<int>("mesGuardado");
    QTest::addColumn<int>("resultado");
    QTest::addColumn<QString>("mensaje");
    // The installation is 20 May 2004 and only July's databases exist: March lies before May, and
    // May, though the installation month, has no folder.
    QTest::newRow("antes de la instalación") << 3 << int(RestauracionPeriodo::AntesDeInstalacion)
                                             << "No puede seleccionar un período anterior\n\ra la fecha de instalación del Sistema. ";
    QTest::newRow("el mes de la instalación sin carpeta") << 5 << int(RestauracionPeriodo::NoExiste) << "El periodo seleccionado No existe";
}

void TestPrecondiciones::restauraPeriodoSinCarpeta()
{
    QFETCH(int, mesGuardado);
    QFETCH(int, resultado);
    QFETCH(QString, mensaje);
    EntornoPrueba e;
    preparaEmpresa(2004, 7);
    estado::FechaInstalacion = QDate(2004, 5, 20);
    // Even when refused, estado::Periodo is left on the saved month, and the refusal shows its
    // message.
    QCOMPARE(int(RestauraPeriodo(RPeriodo::de(2004, mesGuardado))), resultado);
    QCOMPARE(estado::Periodo.MesNum, mesGuardado);
    QCOMPARE(e.mensajes().ultimo(), mensaje);
}

void TestPrecondiciones::chequeosDeInformes_data()
{
    QTest::addColumn<QString>("chequeo");
    QTest::addColumn<bool>("conDatos");
    QTest::addColumn<QString>("mensaje");

    const QString cheques = "Señor usuario, para imprimir los cheques a los trabajadores\rdebe primero imprimir sus correspondientes remuneraciones";
    // Each report check gets a row with its data and a row without it; only the rows without data
    // expect a message.
    for (bool datos : {false, true}) {
        const char *sufijo = datos ? " con datos" : " sin datos";
        QTest::newRow(QByteArray("cheques") + sufijo) << "cheques" << datos << (datos ? "" : cheques);
        QTest::newRow(QByteArray("centros de costo") + sufijo) << "secciones" << datos << (datos ? "" : "No existe Centro de Costos");
        QTest::newRow(QByteArray("seguro de cesantía") + sufijo) << "seguro" << datos << (datos ? "" : "No hay trabajadores con seguro de cesantía");
        QTest::newRow(QByteArray("APV") + sufijo) << "apv" << datos << (datos ? "" : "No hay trabajadores con APV");
        QTest::newRow(QByteArray("movimientos") + sufijo) << "movimientos" << datos << (datos ? "" : "No hay personal para asignar movimientos");
    }
    QTest::newRow("tabla de personal ausente") << "tabla" << false << "No existe la tabla de PERSONAL\n\rdel Mes en curso.";
    QTest::newRow("tabla de personal presente") << "tabla" << true << "";
}

void TestPrecondiciones::chequeosDeInformes()
{
    QFETCH(QString, chequeo);
    QFETCH(bool, conDatos);
    QFETCH(QString, mensaje);
    EntornoPrueba e;
    preparaEmpresa();
    // Employees that match nothing: no insurance, no APV.
    ejecuta(CarpetaMes(), "INSERT INTO personal (PER_NUMRUT, TIENE_SEGURO, COD_APV, COD_APV2, INST_APVC) VALUES ('1-9', 'N', '000', '000', '000')");
    bool r = false;
    // Each branch adds or removes exactly what its check looks for, so the result must equal
    // conDatos.
    if (chequeo == "cheques") {
        if (conDatos)
            ejecuta(CarpetaMes(), "INSERT INTO cheques (CHQ_NOMBRE) VALUES ('Soto')");
        r = HayCheques();
    } else if (chequeo == "secciones") {
        if (conDatos)
            ejecuta(CarpetaEmpresa(), "INSERT INTO seccion (SEC_CODIGO, SEC_NOMBRE) VALUES (1, 'Ventas')");
        r = HayCentrosDeCosto();
    } else if (chequeo == "seguro") {
        if (conDatos)
            ejecuta(CarpetaMes(), "UPDATE personal SET TIENE_SEGURO = 'S'");
        r = HayEmpleadosConSeguro();
    } else if (chequeo == "apv") {
        if (conDatos)
            ejecuta(CarpetaMes(), "UPDATE personal SET INST_APVC = '005'");
        r = HayEmpleadosConApv();
    } else if (chequeo == "movimientos") {
        // Deleting the only employee leaves nobody to assign movements to.
        if (!conDatos)
            ejecuta(CarpetaMes(), "DELETE FROM personal");
        r = HayPersonalParaMovimientos();
    } else if (chequeo == "tabla") {
        if (!conDatos)
            db::borraTabla(CarpetaMes(), "personal");
        r = ExisteTablaPersonal();
    }
    QCOMPARE(r, conDatos);
    QCOMPARE(e.mensajes().ultimo(), mensaje);
}

void TestPrecondiciones::revisaEmpresas()
{
    EntornoPrueba e;
    // Before the system tables exist the company list cannot be opened; once they are made it is
    // empty; after one insert it has rows.
    QCOMPARE(RevisaEmpresas(), EstadoEmpresas::NoSeAbre);
    VerificaTablasSistema(e.carpeta());
    QCOMPARE(RevisaEmpresas(), EstadoEmpresas::Vacia);
    ejecuta(e.carpeta(), "INSERT INTO empresas (EMP_CODIGO, EMP_NOMBRE) VALUES ('001', 'Comercial Sur')");
    QCOMPARE(RevisaEmpresas(), EstadoEmpresas::ConFilas);
}

void TestPrecondiciones::avisoMesSinCerrar_data()
{
    QTest::addColumn<int>("mes");
    QTest::addColumn<bool>("cerrado");
    QTest::addColumn<bool>("avisa");
    // Today is 15 July 2004: a June working month that is still open gets the warning, and a
    // closed one does not.
    QTest::newRow("mes anterior abierto") << 6 << false << true;
    QTest::newRow("mes anterior cerrado") << 6 << true << false;
    // The month of today's date is never warned about.
    QTest::newRow("mes actual") << 7 << false << false;
    // Unlike the first activation, the installation month is not looked at.
    QTest::newRow("antes de la instalación") << 2 << false << true;
}

void TestPrecondiciones::avisoMesSinCerrar()
{
    QFETCH(int, mes);
    QFETCH(bool, cerrado);
    QFETCH(bool, avisa);
    EntornoPrueba e;
    // Company prepared in May 2004; then the period moves to the row's month, so February lies
    // before that May.
    preparaEmpresa(2004, 5);
    InicializaEmpresaCfg("001", 2004, mes);
    estado::Periodo = RPeriodo::de(2004, mes);
    if (cerrado)
        CierraMes(2004, mes);
    // Today's date is passed in, so the result does not depend on the clock.
    QCOMPARE(DebeAvisarMesSinCerrar(QDate(2004, 7, 15)), avisa);
}

void TestPrecondiciones::vuelveAlMesActual()
{
    EntornoPrueba e;
    preparaEmpresa(2004, 9);
    // Month 3 reopened for changes while working in September.
    estado::AnoRetorno = 2004;
    estado::MesRetorno = 9;
    estado::Periodo = RPeriodo::de(2004, 3);
    // preparaEmpresa made only September's databases, so March's are created here.
    CreaBasesDelMes("001", 2004, 3);
    InicializaEmpresaCfg("001", 2004, 3);
    ReabreMesDePrueba("001", RPeriodo::de(2004, 3), RPeriodo::de(2004, 9));

    ::VuelveAlMesActual();
    QVERIFY(MesCerrado(2004, 3));
    QCOMPARE(estado::Periodo.Mes, QString("09"));
    QString a, m;
    QVERIFY(LeePeriodoEmpresa("001", a, m));
    QCOMPARE(a + m, QString("200409"));
    QCOMPARE(estado::AnoRetorno, 0);
    QVERIFY(!MesCerrado(2004, 9));

    // Nothing reopened: nothing changes.
    ::VuelveAlMesActual();
    QCOMPARE(estado::Periodo.Mes, QString("09"));
    QVERIFY(!MesCerrado(2004, 9));
}

// Builds the application and runs every private slot; the moc include supplies the Q_OBJECT code
// of the class defined in this file.
QTEST_MAIN(TestPrecondiciones)
#include "test_precondiciones.moc"
