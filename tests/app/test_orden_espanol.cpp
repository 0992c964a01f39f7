// Every list and report that sorts names, walked over one company whose six
// workers (and institutions, sections and users) are named ÁLVAREZ, ALVEAR,
// ÑANDÚ, NUÑEZ, OSORIO and ZAPATA: each must show them in Spanish order
// (accents ignored, Ñ after every N). The tables hold them in an order that
// is neither Spanish, byte nor RUT order, so a list that keeps the table's
// order, sorts by RUT or compares bytes (ÁLVAREZ and ÑANDÚ last) fails.
#include "accounting/informes_gestion.h"
#include "annual/certificados.h"
#include "annual/finiquitos.h"
#include "annual/renta_anual.h"
#include "annual/ui/finiquitos_ventanas.h"
#include "app/mensajes_ventana.h"
#include "book/libro.h"
#include "closing/empresa_cierre.h"
#include "contribution_forms/planillas.h"
#include "core/carpetas.h"
#include "core/consultas_datos.h"
#include "core/estado.h"
#include "core/configuracion.h"
#include "core/usuarios.h"
#include "core/usuarios_red.h"
#include "declarations/ui/datos_electronicos_ventana.h"
#include "masterdata/afp_isapre.h"
#include "masterdata/contratos.h"
#include "masterdata/lista_personal.h"
#include "masterdata/listas_seguro_apv.h"
#include "masterdata/secciones.h"
#include "masterdata/ui/calcula_sueldo_bruto.h"
#include "masterdata/ui/cargas_ventanas.h"
#include "masterdata/ui/contratos_ventanas.h"
#include "masterdata/ui/feriados_apv_ventanas.h"
#include "movements/anticipos.h"
#include "movements/horas_extras.h"
#include "movements/movimientos_mes.h"
#include "movements/ui/ing_anticipos.h"
#include "movements/ui/prestamos_ventanas.h"
#include "payroll/cheques.h"
#include "payroll/corrida_liquidaciones.h"
#include "payroll/datos_mes.h"
#include "payroll/desglose_dinero.h"
#include "payroll/pago_liquidos.h"
#include "payroll/ui/imprime_liquidaciones.h"
#include "platform/db/consulta.h"
#include "platform/report/documento_preparado.h"
#include "support/aplicacion_prueba.h"
#include "support/entorno_prueba.h"
#include "support/filas_prueba.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTableView>
#include <QtTest>

#include <functional>
#include <memory>

using Lista = std::function<QStringList()>;
// Registers the std::function type with Qt's meta-type system, so that QTest::addColumn<Lista> and
// QFETCH can hold each row's list producer inside the test data.
Q_DECLARE_METATYPE(Lista)

namespace {

// ÁLVAREZ comes before ALVEAR because, with the accent dropped, "ALVA" sorts before "ALVE". NUÑEZ
// comes before ÑANDÚ because their first letters are N and Ñ. The same list is the set of words
// nombres accepts, with exact case and accents, so a differently spelled surname counts as absent.
const QStringList EnOrden{"ÁLVAREZ", "ALVEAR", "NUÑEZ", "ÑANDÚ", "OSORIO", "ZAPATA"};

// The six names as the tables keep them: neither Spanish nor byte order,
// and the RUTs in yet another order.
const QList<std::pair<const char *, const char *>> Fichas{
    {"03333333-1", "ZAPATA"}, {"05555555-9", "ÑANDÚ"}, {"01111111-4", "OSORIO"},
    {"06666666-2", "ÁLVAREZ"}, {"04444444-5", "NUÑEZ"}, {"02222222-8", "ALVEAR"}};

// The first of the six names each text holds as a word, in the texts' order;
// texts without one (titles, totals, other institutions) are passed by.
QStringList nombres(const QStringList &textos)
{
    // Texts are split on runs of whitespace and each word is compared whole. "ANA NUÑEZ SOTO"
    // yields NUÑEZ, while "NUÑEZ," with a trailing comma yields nothing.
    QStringList r;
    for (const QString &t : textos)
        for (const QString &p : t.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
            if (EnOrden.contains(p)) {
                r << p;
                break;
            }
    return r;
}

QStringList textos(const std::optional<reporte::DocumentoPreparado> &doc)
{
    // An empty optional leaves the list empty, so a report that fails to build shows up as a
    // failed comparison rather than a crash.
    QStringList r;
    if (doc)
        for (int p = 1; p <= doc->cantidadPaginas(); ++p)
            r << doc->textos(p);
    return r;
}

QStringList itemsCombo(const QWidget &ventana, const char *nombre)
{
    QStringList r;
    // The combo is looked up by object name among the window's children. If no child has that
    // name, the result is an empty list, and the row fails on the comparison.
    if (const auto *c = ventana.findChild<QComboBox *>(QString::fromLatin1(nombre)))
        for (int i = 0; i < c->count(); ++i)
            r << c->itemText(i);
    return r;
}

// Each row of a grid as its cells' texts joined.
QStringList filasGrilla(const QWidget &ventana, const char *nombre)
{
    QStringList r;
    // Rows are read from the view's model in its row order, not from what is painted. A sort only
    // shows up here if it reorders the model, as sortByColumn does by calling the model's sort. A
    // missing grid gives an empty list.
    if (const auto *g = ventana.findChild<QTableView *>(QString::fromLatin1(nombre)))
        for (int f = 0; f < g->model()->rowCount(); ++f) {
            QStringList celdas;
            for (int c = 0; c < g->model()->columnCount(); ++c)
                celdas << g->model()->index(f, c).data().toString();
            r << celdas.join(QLatin1Char(' '));
        }
    return r;
}

QString apellidoDeRut(const QString &rut)
{
    // Both sides are compared after trimming the incoming RUT, so padded RUT fields still match.
    // An unknown RUT returns an empty string, which nombres skips, so a stray worker shortens the
    // result instead of adding to it.
    for (const auto &[r, apellido] : Fichas)
        if (rut.trimmed() == QLatin1String(r))
            return QString::fromUtf8(apellido);
    return {};
}

} // namespace

// Data-driven test in which every row supplies a function that builds one list; the single test
// function compares each result with EnOrden.
class TestOrdenEspanol : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void listasEnOrdenEspanol_data();
    void listasEnOrdenEspanol();

private:
    // Loads the month from the data, company, period and month folders on every call. Rows that
    // change workers' bank or AFP fields therefore change only their own copy.
    nomina::DatosMes mes() const
    {
        return nomina::CargaDatosMes({estado::CarpetaDatos, CarpetaEmpresa(), CarpetaPeriodo(), CarpetaMes()}, estado::Periodo);
    }

    // Owns the test environment; its folder becomes the system data folder used in initTestCase.
    // Destroyed in cleanupTestCase.
    std::unique_ptr<EntornoPrueba> m_entorno;
};

void TestOrdenEspanol::initTestCase()
{
    // Puts QStandardPaths into test mode, so settings and data locations point at test folders and
    // not at the user's own.
    QStandardPaths::setTestModeEnabled(true);
    m_entorno = std::make_unique<EntornoPrueba>();
    const QString datos = m_entorno->carpeta();
    VerificaTablasSistema(datos);
    // Fund "01" has a name that is none of the six, so lists of funds or the "Trabajadores en AFP"
    // heading can include it without disturbing the comparison.
    inserta(datos, "afp", {{"AFP_CODIGO", "01"}, {"AFP_NOMBRE", "CAPITAL"}, {"AFP_COTIZA", 10}, {"COD_PREVIRED", "03"},
                           {"AFP_SIS", 1.44}});
    // Institutions, sections and users go by the same six names.
    for (int i = 0; i < Fichas.size(); ++i) {
        const QString nombre = QString::fromUtf8(Fichas[i].second);
        // Fund and health-insurer codes follow the order of Fichas: ZAPATA (i = 0) gets AFP 11 and
        // isapre 21, and ALVEAR (i = 5) gets 16 and 26. The "Gráfico de AFP" row depends on this
        // 11 + i mapping.
        inserta(datos, "afp", {{"AFP_CODIGO", QString::number(11 + i)}, {"AFP_NOMBRE", nombre}, {"AFP_COTIZA", 10},
                               {"COD_PREVIRED", "03"}, {"AFP_SIS", 1.44}});
        inserta(datos, "isapre", {{"ISA_CODIGO", QString::number(21 + i)}, {"ISA_NOMBRE", nombre},
                                  {"COD_PREVIRED", QString::number(21 + i)}});
    }

    QList<QVariantMap> personal;
    for (const auto &[rut, apellido] : Fichas) {
        // Every worker is given the first name ANA and the same other fields. Only the surname can
        // then decide the order of a list sorted by name.
        QVariantMap p = prueba_cierre::empleado(rut, QString::fromUtf8(apellido), "ANA");
        // All six go into section 1, the section that TrabajadoresSeccion(1) and its report read.
        p["PER_SECCION"] = "1";
        p["COD_APV"] = "001";
        p["MONTO_APV"] = 10000;
        personal << p;
    }
    // The company is opened for April 2004. The dates used below (2004-04-01, -10, -15 and the
    // 2004-04-30 cut-off) all fall inside that month.
    const prueba_cierre::Empresa c = prueba_cierre::creaEmpresa(*m_entorno, 2004, 4, personal);
    // The company name and RUT are set on the global estado::Empresa, which the bank list
    // receives. The name contains none of the six words, so page headers are skipped by nombres.
    estado::Empresa.NombreEmpresa = QStringLiteral("COMERCIAL SUR");
    estado::Empresa.RutEmpresa = QStringLiteral("76086428-5");

    // Section 1 is CENTRO, not one of the names. Sections 2 to 7 are inserted below in Fichas
    // order, so "Secciones por nombre" must sort them itself.
    inserta(c.carpeta, "seccion", {{"SEC_CODIGO", 1}, {"SEC_NOMBRE", "CENTRO"}});
    // Makes sure the user tables exist before users are inserted into the data folder.
    usuarios::AseguraTablas();
    for (int i = 0; i < Fichas.size(); ++i) {
        const auto &[rut, a] = Fichas[i];
        const QString apellido = QString::fromUtf8(a);
        inserta(c.carpeta, "seccion", {{"SEC_CODIGO", 2 + i}, {"SEC_NOMBRE", apellido}});
        inserta(datos, "users", {{"nombre", apellido}, {"clave", "x"}, {"nivel", 1}});
        // Registers a station under each surname, which the "Usuarios conectados" row reads back.
        RegUsersReg().registraEquipo(apellido);
        // Contracts start on 2004-04-01, within the month, so that a query for contracts on
        // 2004-04-30 can include all six.
        inserta(c.carpeta, "contrato", {{"CON_NUMRUT", rut}, {"CON_APEPAT", apellido}, {"CON_APEMAT", "SOTO"},
                                        {"CON_NOMBRE", "ANA"}, {"CON_FECING", "2004-04-01"}, {"CON_FECCON", "2004-04-01"}});
        // Settlement and annual-income names are written surname first. Cheque names put ANA
        // first, so nombres must step past ANA to reach the surname.
        inserta(c.carpeta, "finiqui", {{"FIN_NUMRUT", rut}, {"FIN_NOMBRE", apellido + " SOTO ANA"}, {"FIN_FECFIN", "2004-04-15"},
                                       {"FIN_FECCON", "2004-01-01"}});
        // Advances grow with the table position, from ZAPATA at 1000 to ALVEAR at 6000. A list
        // sorted by amount is therefore also out of Spanish order.
        inserta(c.mes, "anticipo", {{"PER_NUMRUT", rut}, {"ANT_FECHA", "2004-04-10"}, {"ANT_MONTO", 1000 * (i + 1)}});
        inserta(c.mes, "horasext", {{"PER_NUMRUT", rut}, {"HOR_FECHA", "2004-04-10"}, {"HOR_CANTI", 1.30}, {"HOR_CAN100", 0}});
        inserta(c.mes, "cheques", {{"CHQ_RUT", rut}, {"CHQ_NOMBRE", "ANA " + apellido + " SOTO"}, {"CHQ_SUELDO", 250000}});
        inserta(c.anio, "resanual", {{"PER_NUMRUT", rut}, {"RES_NOMBRE", apellido + " SOTO ANA"}, {"RES_NUMMES", "04"},
                                     {"RES_VIGE", "A"}});
    }
}

void TestOrdenEspanol::cleanupTestCase()
{
    // Drops the environment once all rows have run.
    m_entorno.reset();
}

void TestOrdenEspanol::listasEnOrdenEspanol_data()
{
    // Each row's lambda runs only when listasEnOrdenEspanol calls it, after initTestCase has
    // filled the tables. Lambdas capture only asc or this.
    QTest::addColumn<Lista>("lista");
    const QString asc = QStringLiteral("ASC");

    // Lists and reports read from the month's tables.
    QTest::newRow("Personal, por nombre") << Lista([asc] {
        db::Consulta q(CarpetaMes());
        // Asks for the staff list ordered by PER_APEPAT ascending and reads the surname column row
        // by row, exactly as the query returns it.
        personal::AbreLista(q, CarpetaMes(), std::nullopt, QStringLiteral("PER_APEPAT"), asc);
        QStringList r;
        for (; !q.eof(); q.siguiente())
            r << q.texto(QStringLiteral("PER_APEPAT"));
        return r;
    });
    QTest::newRow("Planilla de Personal") << Lista([asc] {
        return textos(personal::ReporteListaPersonal(CarpetaMes(), estado::CarpetaDatos, {}, std::nullopt,
                                                     QStringLiteral("PER_APEPAT"), asc));
    });
    QTest::newRow("Trabajadores en AFP") << Lista([asc] {
        QStringList r;
        for (const TrabajadorInstitucion &t : LeeTrabajadoresInstitucion(CarpetaMes(), true, "01", "PER_APEPAT", asc))
            r << t.apePat;
        return r;
    });
    // Full names begin with "ANA", so nombres takes the surname as the first of the six words.
    QTest::newRow("Trabajadores en Sección") << Lista([] {
        QStringList r;
        for (const secciones::TrabajadorSeccion &t : secciones::TrabajadoresSeccion(1))
            r << t.nombreCompleto;
        return r;
    });
    QTest::newRow("Listado Trabajadores en Sección") << Lista([] {
        return textos(secciones::ReporteTrabajadoresSeccion("Trabajadores", "CENTRO", secciones::TrabajadoresSeccion(1)));
    });
    QTest::newRow("Secciones por nombre") << Lista([] {
        QStringList r;
        for (const secciones::FilaSeccion &s : secciones::LeeSecciones(true))
            r << s.nombre;
        return r;
    });
    QTest::newRow("Contratos del mes, por apellido") << Lista([asc] {
        db::Consulta q(CarpetaEmpresa());
        contratos::AbreContratosDelMes(q, QDate(2004, 4, 30), QStringLiteral("CON_APEPAT"), asc);
        QStringList r;
        for (; !q.eof(); q.siguiente())
            r << q.texto(QStringLiteral("CON_APEPAT"));
        return r;
    });
    QTest::newRow("Listado Contratos") << Lista([] { return textos(contratos::InformeContratos()); });
    QTest::newRow("Empleados con Seguro") << Lista([] { return textos(listas::InformeEmpleadosSeguro()); });
    QTest::newRow("Anticipos para firma") << Lista([] { return textos(movimientos::InformeAnticiposFirma(CarpetaMes(), {})); });
    QTest::newRow("Total Anticipos") << Lista([] { return textos(movimientos::InformeTotalAnticipos(CarpetaMes(), {})); });
    QTest::newRow("Horas Extras") << Lista([] { return textos(movimientos::InformeTotalHorasExtras(CarpetaMes())); });
    QTest::newRow("Trabajadores de los movimientos") << Lista([] {
        QStringList r;
        for (const EmpleadoEntrada &e : LeeListaEntrada(CarpetaMes(), "10").empleados)
            r << e.apePat;
        return r;
    });
    QTest::newRow("Trabajadores para marcar") << Lista([] {
        QStringList r;
        for (const LineaTrabajador &l : LeeTrabajadoresCheckList(CarpetaMes()))
            r << l.linea;
        return r;
    });
    QTest::newRow("Cheques") << Lista([] {
        QStringList r;
        for (const cheques::ChequeMes &c : cheques::LeeCheques(CarpetaMes()))
            r << c.Nombre;
        return r;
    });
    QTest::newRow("Finiquitos del mes, por nombre") << Lista([] {
        QStringList r;
        for (const finiquitos::Finiquito &f : finiquitos::FiniquitosDelMes(finiquitos::ColumnaOrden::Nombre, finiquitos::Direccion::Asc))
            r << f.nombre;
        return r;
    });
    QTest::newRow("Renta anual, por nombre") << Lista([] {
        QStringList r;
        for (const renta_anual::Trabajador &t :
             renta_anual::Trabajadores(renta_anual::OrdenTrabajadores::Nombre, renta_anual::Direccion::Ascendente))
            r << t.nombre;
        return r;
    });
    QTest::newRow("Certificados de todos") << Lista([] {
        QStringList r;
        for (const renta_anual::Trabajador &t : certificados::BuscarTrabajadores().todos)
            r << t.nombre;
        return r;
    });
    QTest::newRow("Usuarios") << Lista([] {
        QStringList r;
        for (const usuarios::Usuario &u : usuarios::ListaUsuarios())
            r << u.nombre;
        return r;
    });
    QTest::newRow("Usuarios conectados") << Lista([] { return red::RefrescaRegistro().nombres; });

    // Lists of the month's pay.
    QTest::newRow("Liquidaciones, orden de la corrida") << Lista([] {
        QStringList r;
        for (const QString &rut : liquidaciones::RutsLiquidacion(CarpetaMes()))
            r << apellidoDeRut(rut);
        return r;
    });
    // Captures this for mes(). This is sound because the lambdas run only inside the test
    // function, while the test object is alive.
    QTest::newRow("Libro de remuneraciones") << Lista([this] {
        QStringList r;
        for (const libro::FilaLibro &f : libro::CalculaLibro(mes(), QDate(2004, 4, 30), {}).Filas)
            r << f.ApePat;
        return r;
    });
    QTest::newRow("Planillas de cotización") << Lista([this] {
        const nomina::DatosMes d = mes();
        // The pointers point into d.Empleados, which lives until the lambda returns, so they stay
        // valid through OrdenaTrabajadores and the loop.
        std::vector<const nomina::Empleado *> todos;
        for (const nomina::Empleado &e : d.Empleados)
            todos.push_back(&e);
        QStringList r;
        for (const nomina::Empleado *e : planillas::OrdenaTrabajadores(todos))
            r << e->PER_APEPAT;
        return r;
    });
    QTest::newRow("Desglose de dinero") << Lista([this] {
        pagos::OpcionesDesglose o;
        // Denominations only shape the amounts; the printed worker lines supply the names.
        o.Denominaciones = {20000, 10000, 1000};
        return textos(pagos::DesgloceNuevo(mes(), QDate(2004, 4, 30), o));
    });
    QTest::newRow("Sueldos a Depositar, dentro de un banco") << Lista([this] {
        nomina::DatosMes d = mes();
        // Every worker is placed in one bank with the same account. The report then has a single
        // bank group, and its order comes only from names within that bank.
        for (nomina::Empleado &e : d.Empleados) {
            e.PER_NOMBAN = QStringLiteral("BANCO ESTADO");
            e.PER_CTABAN = QStringLiteral("1");
        }
        return textos(pagos::ListaBancos(d, QDate(2004, 4, 30), true, estado::Empresa));
    });
    QTest::newRow("Montos legales") << Lista([this] {
        QStringList r;
        for (const contab::MontoLegal &m : contab::CalculaMontosLegales(mes(), {}, {}))
            r << apellidoDeRut(m.rut);
        return r;
    });
    QTest::newRow("Gráfico de AFP") << Lista([this] {
        // Each worker in the fund of his own name.
        nomina::DatosMes d = mes();
        // Each worker gets the fund of his own surname. For example, RUT 06666666-2 is Fichas[3],
        // so it gets code 14, the fund named ÁLVAREZ. The chart's fund names must then come out in
        // Spanish order.
        for (nomina::Empleado &e : d.Empleados)
            for (int i = 0; i < Fichas.size(); ++i)
                if (e.PER_NUMRUT.trimmed() == QLatin1String(Fichas[i].first))
                    e.AFP_CODIGO = QString::number(11 + i);
        QStringList r;
        for (const ImposicionAfp &a : ImposicionesPorAfp(d, QDate(2004, 4, 30)))
            r << a.nombre;
        return r;
    });

    // Windows that fill or sort a list themselves.
    QTest::newRow("Empleados con APV, título Nombre") << Lista([] {
        TFrmEmpconAPV v;
        // Sorting column 1 ascending stands in for a click on the Nombre title. The window's model
        // has to order those rows the Spanish way.
        v.findChild<QTableView *>("DBGrid1")->sortByColumn(1, Qt::AscendingOrder);
        return filasGrilla(v, "DBGrid1");
    });
    QTest::newRow("Lista para Feriados") << Lista([] {
        // These windows fill their grid or combos when constructed, so reading them right away
        // shows the order they chose.
        TFrmFeriados v;
        return filasGrilla(v, "RxDBGrid1");
    });
    QTest::newRow("Anticipos, ingreso") << Lista([] {
        TFrmIngAnticipos v;
        return filasGrilla(v, "RxDBGrid1");
    });
    QTest::newRow("Editor de líneas CCAF, AFP") << Lista([] {
        TFrmDatosCcaf1 v;
        return itemsCombo(v, "nom_afp");
    });
    QTest::newRow("Editor de líneas CCAF, Isapre") << Lista([] {
        TFrmDatosCcaf1 v;
        return itemsCombo(v, "cod_inst_salud");
    });
    QTest::newRow("Sueldo bruto, AFP") << Lista([] {
        TFrmCalSueldoBruto v(QStringLiteral("0,6"));
        return itemsCombo(v, "DBLookupComboBox1");
    });
    QTest::newRow("Contrato, empleado") << Lista([] {
        TFrmEdContrato v(QStringLiteral("MODIFICA"), QString(), QDate(), QStringLiteral("Nuevo Contrato"));
        return itemsCombo(v, "CBoxPersonal");
    });
    QTest::newRow("Cargas retroactivas, empleado") << Lista([] {
        TFormaEdCargas v{QString()};
        return itemsCombo(v, "CBoxPersonal");
    });
    QTest::newRow("Préstamo, empleado") << Lista([] {
        TFormaEdPrestamos v(QString(), 0);
        return itemsCombo(v, "CmbEmpleado");
    });
    QTest::newRow("Liquidaciones, empleado") << Lista([] {
        TFrmImprimeUnoPag v;
        return itemsCombo(v, "CbxEmpleado");
    });
    QTest::newRow("Finiquito, empleado") << Lista([] {
        TFrmFiniquito v(true, QStringLiteral("MODIFICA"));
        return itemsCombo(v, "CBoxPersonal");
    });
}

void TestOrdenEspanol::listasEnOrdenEspanol()
{
    // Fetches the row's producer and runs it here. The full-list comparison also fails on a
    // missing, repeated or extra name, not only on a wrong order.
    QFETCH(Lista, lista);
    QCOMPARE(nombres(lista()), EnOrden);
}

PRUEBA_PANTALLAS_MAIN(TestOrdenEspanol)
#include "test_orden_espanol.moc"
