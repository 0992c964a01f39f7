/*
 * Exercises the contract functions against a fresh company folder per test: copying a contract
 * from an employee record, saving, finding and deleting contracts keyed by RUT and contract date,
 * the month's contract filter, the retirement date a saved end date writes into the month's
 * record, slot filling in clause templates, the printed texts and the document sent by mail. init
 * seeds two employees, a section and a four-clause template before every slot, and cleanup drops
 * the environment, so no test sees another's rows. Data-driven checks pair a _data slot that fills
 * QTest rows with a slot that fetches them by column name.
 */
#include "contratos_prueba.h"
#include "masterdata/contratos.h"
#include "masterdata/documento_contrato.h"
#include "platform/mail/correo.h"
#include "platform/os/sistema.h"
#include "support/correo_falso.h"
#include "support/entorno_prueba.h"

#include <QDirIterator>
#include <QtTest>

using namespace prueba_contratos;
using contratos::Contrato;

namespace {

// Closing paragraphs expected at the end of a contract body: cuerpoSegunTipo expects Larga only
// for the "Indefinido" type and Corta for every other row.
const QString Corta = QStringLiteral(
    "Este contrato caduca al no cumplir con las estipulaciones del mismo y cuando concurran para ello causas "
    "justificadas en conformidad a las leyes vigentes.");
const QString Larga = QStringLiteral(
    "Este contrato caduca al no cumplir con las estipulaciones del mismo y cuando concurran para ello causas "
    "justificadas en conformidad a las leyes vigentes, o sea permitido dar al empleado el aviso de desahucio con 30 "
    "días de anticipación a lo menos");

// A contract dated `hoy` that ended (CON_FECFIN) on `fin`, written directly.
void contratoTerminado(const QString &rut, const QDate &hoy, const QDate &inicio, const QDate &fin)
{
    db::Consulta q(CarpetaEmpresa(), "insert into contrato (CON_NUMRUT, CON_FECING, CON_FECCON, CON_FECFIN) "
                                     "values (:r, :h, :i, :f)");
    // Columns bound in order: r to CON_NUMRUT, h to CON_FECING, i to CON_FECCON, f to CON_FECFIN.
    // An invalid fin binds a null QVariant, leaving CON_FECFIN empty, which filtroDelMes treats as
    // a contract still in force.
    q.param("r", rut).param("h", hoy).param("i", inicio).param("f", fin.isValid() ? QVariant(fin) : QVariant()).ejecuta();
}

// A complete contract for the first employee seeded by init. apertura and cuerpoSegunTipo compare
// exact texts built from these values, so changing a field here changes those expectations.
Contrato base()
{
    Contrato c;
    c.rut = "11111111-1";
    c.nombres = "Ana María";
    c.apellidoPaterno = "Rojas";
    c.apellidoMaterno = "Díaz";
    c.sexo = "F";
    c.cargo = "Vendedora";
    c.direccion = "Los Aromos 12";
    c.comuna = "Ñuñoa";
    c.ciudad = "Santiago";
    c.nacionalidad = "Chilena";
    c.sueldo = 350000;
    c.fechaNacimiento = QDate(1980, 5, 2);
    c.fechaIngreso = QDate(2004, 3, 1);
    c.fechaContrato = QDate(2004, 3, 15);
    c.jornada = "Lunes a sábado";
    c.horario = "08:00 13:00 14:00 18:30";
    c.seccion = "Ventas";
    c.lugar = "Casa Matriz";
    // Two lines joined by '\n': cuerpoSegunTipo expects them as two separate body lines, "Punto A"
    // and "Punto B".
    c.otrosPuntos = "Punto A\nPunto B";
    // Four empty observation lines: with no observation text the body gets no "Observaciones"
    // block, as the fixed-term rows show.
    c.observaciones = QStringList{"", "", "", ""};
    return c;
}

} // namespace

class TestContratos : public QObject {
    Q_OBJECT
private slots:
    // Runs before every slot. Ana gets the fields copiaDelEmpleado reads back (state C, section 2,
    // hire 01/03/2004, renewal 01/09/2004, a 28-letter job title), and Luis gets no marital state,
    // which apertura relies on.
    void init()
    {
        m_entorno = std::make_unique<EntornoPrueba>();
        // The fixed installation folder lies inside the test's own folder.
        qputenv("XDG_DATA_HOME", m_entorno->subcarpeta("usuario").toUtf8());
        preparaEmpresa();
        persona("11111111-1", "Ana María", "Rojas", "Díaz", 350000,
                {{"PER_ESTADO", "C"}, {"PER_SEXO", "F"}, {"PER_FECING", QDate(2004, 3, 1)}, {"PER_SECCION", "2"},
                 {"PER_CARGO", "Vendedora de mesón principal"}, {"PER_FECRE2", QDate(2004, 9, 1)}});
        persona("22222222-2", "Luis", "Soto", "Paz", 300000, {{"PER_SEXO", "M"}});
        // Maps section code 2, Ana's PER_SECCION, to the name 'Ventas' that copiaDelEmpleado and
        // the contract body expect.
        db::Consulta s(CarpetaEmpresa(), "insert into seccion (SEC_CODIGO, SEC_NOMBRE) values (2, 'Ventas')");
        s.ejecuta();
        // Slot counts per clause: three in clause 1 (job, section, place), three in clause 2
        // (hours, schedule, salary), two in clause 3 (name, hire date), one in clause 4. The
        // second argument is the text OtrosPuntosNuevoContrato returns when the installed table
        // has nothing.
        contratos::GuardaPlantillaContrato({"1- Labor: %s\nen %s, lugar %s", "2- Jornada %s horario %s sueldo $ %s",
                                            "3- Sr(a). %s desde %s.", "4- Pago mensual %s"},
                                           "Plantilla de la empresa");
    }
    // Drops the environment so the next slot's init starts from an empty one.
    void cleanup() { m_entorno.reset(); }

    void estadoCivilYHorario_data();
    void estadoCivilYHorario();
    void copiaDelEmpleado();
    void filtroDelMes();
    void guardaFijaYBorraRetiro();
    void retiroDeOtroEmpleo_data();
    void retiroDeOtroEmpleo();
    void otrosPuntosDeUnContratoNuevo();
    void ranuras_data();
    void ranuras();
    void nombreYEstadoCivil();
    void apertura();
    void cuerpoSegunTipo_data();
    void cuerpoSegunTipo();
    void documentoYCorreo();

private:
    // Owns the per-test environment; documentoYCorreo searches its folder for leftover files and
    // reads its last recorded message.
    std::unique_ptr<EntornoPrueba> m_entorno;
};

// Each letter maps to the code CodigoEstadoCivil returns; an unknown letter or empty text yields
// no value, read as -1 through value_or.
void TestContratos::estadoCivilYHorario_data()
{
    QTest::addColumn<QString>("estado");
    QTest::addColumn<int>("codigo");  // -1: none
    QTest::newRow("casado") << "C" << 0;
    QTest::newRow("soltero") << "S" << 1;
    QTest::newRow("separado") << "O" << 2;
    QTest::newRow("viudo") << "V" << 3;
    QTest::newRow("otra letra") << "X" << -1;
    QTest::newRow("vacío") << "" << -1;
}

void TestContratos::estadoCivilYHorario()
{
    QFETCH(QString, estado);
    QFETCH(int, codigo);
    const auto c = contratos::CodigoEstadoCivil(estado);
    QCOMPARE(c.value_or(-1), codigo);

    // The schedule check does not depend on the row: four times packed with single spaces and
    // unpacked back to the same list.
    const QStringList horas{"08:00", "13:00", "14:30", "18:45"};
    QCOMPARE(contratos::EmpaquetaHorario(horas), QStringLiteral("08:00 13:00 14:30 18:45"));
    QCOMPARE(contratos::DesempaquetaHorario("08:00 13:00 14:30 18:45"), horas);
}

// ContratoDesdePersonal fills the contract from init's record: PER_ESTADO 'C' becomes code 0,
// section code 2 becomes 'Ventas', and PER_FECRE2 becomes the renewal date; a RUT with no record
// gives no contract.
void TestContratos::copiaDelEmpleado()
{
    auto c = contratos::ContratoDesdePersonal("11111111-1");
    QVERIFY(c);
    QCOMPARE(c->estadoCivil.value_or(-1), 0);
    QCOMPARE(c->seccion, QStringLiteral("Ventas"));
    QCOMPARE(c->fechaIngreso, QDate(2004, 3, 1));
    QCOMPARE(c->fechaRenovacion, QDate(2004, 9, 1));
    QVERIFY(!c->fechaTermino.isValid());
    QVERIFY(!contratos::ContratoDesdePersonal("99999999-9"));
    // Saved, a copy longer than the column is cut to it (CON_CARGO holds 20);
    // one without any date is found again by its empty date.
    contratos::GuardaContrato(*c);
    const auto leido = contratos::LeeContrato("11111111-1", QDate());
    QVERIFY(leido);
    QCOMPARE(leido->cargo, QStringLiteral("Vendedora de mesón p"));
    // A second save of the same copy rewrites the row found by RUT and empty date instead of
    // adding one, as the count of 1 shows.
    contratos::GuardaContrato(*c);
    QVERIFY(contratos::ExisteContrato("11111111-1", QDate()));
    db::Consulta n(CarpetaEmpresa(), "select count(*) as n from contrato");
    n.abre();
    QCOMPARE(n.entero("n"), 1LL);
}

void TestContratos::filtroDelMes()
{
    // The working month ends on 30/04/2004.
    contratoTerminado("01-antes", QDate(2004, 1, 1), QDate(2004, 1, 1), QDate(2004, 4, 15));
    contratoTerminado("02-el-dia", QDate(2004, 1, 1), QDate(2004, 1, 1), QDate(2004, 4, 30));
    contratoTerminado("03-despues", QDate(2004, 1, 1), QDate(2004, 1, 1), QDate(2004, 5, 10));
    contratoTerminado("04-vigente", QDate(2004, 1, 1), QDate(2004, 1, 1), QDate());
    contratoTerminado("05-futuro", QDate(2004, 5, 2), QDate(2004, 5, 2), QDate(2004, 6, 1));
    db::Consulta q(CarpetaEmpresa());
    // The month's end is 30/04/2004. Rows 01 (ended 15/04) and 05 (dated 02/05) are left out; 02
    // ends on the day, 03 after it, and 04 has no end. Ordering CON_NUMRUT DESC gives 04, 03, 02.
    contratos::AbreContratosDelMes(q, QDate(2004, 4, 30), "CON_NUMRUT", "DESC");
    QStringList ruts;
    for (; !q.eof(); q.siguiente())
        ruts << q.texto("CON_NUMRUT");
    QCOMPARE(ruts, QStringList({"04-vigente", "03-despues", "02-el-dia"}));

    // A sort field outside the list never reaches the SQL.
    contratos::AbreContratosDelMes(q, QDate(2004, 4, 30), "CON_NUMRUT; drop table contrato", "ASC");
    // The query still opens on the same three rows; its first row is 02-el-dia.
    QCOMPARE(q.texto("CON_NUMRUT"), QStringLiteral("02-el-dia"));

    // The list report holds every contract.
    const auto lista = contratos::InformeContratos();
    // InformeContratos returns an empty result when there is nothing to print; page 1 must carry
    // the report title.
    QVERIFY(lista);
    QVERIFY(lista->textos(1).contains("CONTRATOS"));
}

void TestContratos::guardaFijaYBorraRetiro()
{
    Contrato c = base();
    // Saved with the default second argument, the end date is also written to PER_FECRET of Ana's
    // record in the month.
    c.fechaTermino = QDate(2004, 12, 31);
    c.estadoCivil = 0;
    // 90 characters in the first observation line; reading back shows only the first 80 were kept.
    c.observaciones = QStringList{QString(90, 'x'), "", "", ""};
    contratos::GuardaContrato(c);
    QCOMPARE(columnaPersonal("11111111-1", "PER_FECRET").toString(), QStringLiteral("2004-12-31"));
    const auto leido = contratos::LeeContrato("11111111-1", QDate(2004, 3, 15));
    QVERIFY(leido);
    QCOMPARE(leido->observaciones.first(), QString(80, 'x'));
    QCOMPARE(leido->fechaTermino, QDate(2004, 12, 31));
    QVERIFY(contratos::ExisteContrato("11111111-1", QDate(2004, 3, 15)));

    // A payment period written elsewhere survives a change.
    db::Consulta p(CarpetaEmpresa(), "update contrato set CON_PERPAG = 'MENSUAL'");
    p.ejecuta();
    // Clearing the end date clears PER_FECRET. The row is rewritten in place: CON_PERPAG, set
    // outside GuardaContrato, keeps its value, and CON_FECDUR stays null.
    c.fechaTermino = QDate();
    contratos::GuardaContrato(c);
    QVERIFY(columnaPersonal("11111111-1", "PER_FECRET").isNull());
    db::Consulta l(CarpetaEmpresa(), "select * from contrato");
    l.abre();
    QCOMPARE(l.texto("CON_PERPAG"), QStringLiteral("MENSUAL"));
    QVERIFY(l.campo("CON_FECDUR").isNull());

    // Another date is another contract; the first one stays.
    c.fechaContrato = QDate(2004, 4, 1);
    contratos::GuardaContrato(c);
    db::Consulta n(CarpetaEmpresa(), "select count(*) as n from contrato where CON_NUMRUT = '11111111-1'");
    n.abre();
    QCOMPARE(n.entero("n"), 2LL);

    // Without the employee in the month nothing but the contract is written.
    c.rut = "22222222-2";
    c.fechaTermino = QDate(2004, 6, 30);
    // With false as the second argument only the contract row is written, so Luis's PER_FECRET
    // stays null despite the end date.
    contratos::GuardaContrato(c, false);
    QVERIFY(columnaPersonal("22222222-2", "PER_FECRET").isNull());

    // Deletion is keyed by RUT and contract date, so only the 01/04/2004 contract goes and the
    // 15/03/2004 one stays.
    contratos::EliminaContrato("11111111-1", QDate(2004, 4, 1));
    QVERIFY(!contratos::ExisteContrato("11111111-1", QDate(2004, 4, 1)));
    QVERIFY(contratos::ExisteContrato("11111111-1", QDate(2004, 3, 15)));
}

void TestContratos::retiroDeOtroEmpleo_data()
{
    QTest::addColumn<QString>("inicio");      // the contract's entry into service (CON_FECCON) and date (CON_FECING)
    QTest::addColumn<QString>("finiquito");   // a settlement of the RUT stored (FIN_FECFIN); empty: none
    QTest::addColumn<QString>("retiro");      // the month's record's PER_FECRET before; empty: none
    QTest::addColumn<QString>("termino");     // the end date the contract editor saves
    QTest::addColumn<QString>("despues");     // PER_FECRET after; empty: none
    QTest::addColumn<QString>("mensaje");     // the refusal; empty: saved
    // Ana is hired again on 01/03/2004 (the record of April), her first
    // employment settled on 29/02 left its contract of 2001 without an end
    // (the settlement found none to close). Its real end typed in the
    // contract editor is that contract's, never the re-hire's retirement.
    QTest::newRow("el contrato del empleo anterior") << "2001-01-01" << "2004-02-29" << "" << "2004-02-29" << "" << "";
    // Without a settlement between them the contract is of her employment
    // (a hire date corrected since): its end is her retirement date.
    QTest::newRow("sin finiquito entre ambos") << "2001-01-01" << "" << "" << "2004-12-31" << "2004-12-31" << "";
    // A contract started on the re-hire date, after the settlement of 29/02: its end becomes the
    // record's retirement date.
    QTest::newRow("el contrato del nuevo empleo") << "2004-03-01" << "2004-02-29" << "" << "2004-12-31" << "2004-12-31" << "";
    // An end before the record's hire (01/03/2004) is refused as the employee
    // editor refuses that retirement: nothing is written.
    QTest::newRow("término antes del ingreso")
        << "2004-03-01" << "" << "" << "2004-02-15" << ""
        << "La fecha de retiro, 15/02/2004, es anterior a la fecha de ingreso, 01/03/2004: ningún mes pagaría ese empleo, "
           "ni un finiquito podría terminarlo. Deje vacía la fecha de retiro, o ingrese una desde el 01/03/2004.";
    // The record a standing settlement ended keeps its retirement date, as
    // in the employee editor.
    const QString conserva =
        "El trabajador tiene un finiquito con fecha 10/04/2004, que termina el empleo de este registro: su fecha de "
        "retiro, 10/04/2004, no se puede borrar ni cambiar mientras ese finiquito exista. Si el trabajador sigue en la "
        "empresa, elimine primero el finiquito; un nuevo empleo se registra con una fecha de ingreso desde el 01/05/2004.";
    // In these three rows the settlement of 10/04/2004 matches the record's retirement. Clearing
    // it or moving it to 20/04 is refused, leaving PER_FECRET at 10/04, while saving the same date
    // passes with no message.
    QTest::newRow("el finiquitado, su retiro borrado") << "2004-03-01" << "2004-04-10" << "2004-04-10" << "" << "2004-04-10"
                                                       << conserva;
    QTest::newRow("el finiquitado, otro retiro") << "2004-03-01" << "2004-04-10" << "2004-04-10" << "2004-04-20" << "2004-04-10"
                                                 << conserva;
    QTest::newRow("el finiquitado, su retiro") << "2004-03-01" << "2004-04-10" << "2004-04-10" << "2004-04-10" << "2004-04-10"
                                               << "";
}

// The contract editor writes the end date it saves as the month's record's
// retirement date only for a contract of the employment that record holds.
void TestContratos::retiroDeOtroEmpleo()
{
    QFETCH(QString, inicio);
    QFETCH(QString, finiquito);
    QFETCH(QString, retiro);
    QFETCH(QString, termino);
    const QString rut = "11111111-1";
    // Sets the month's retirement before the contract is saved; an empty column binds null.
    db::Consulta(CarpetaMes(), "update personal set PER_FECRET = :r where PER_NUMRUT = :rut")
        .param("r", retiro.isEmpty() ? QVariant() : QVariant(retiro))
        .param("rut", rut)
        .ejecuta();
    // A contract with no end, dated and started on inicio, so that LeeContrato finds it by that
    // date.
    contratoTerminado(rut, QDate::fromString(inicio, Qt::ISODate), QDate::fromString(inicio, Qt::ISODate), QDate());
    if (!finiquito.isEmpty())
        db::Consulta(CarpetaEmpresa(), "insert into finiqui (FIN_NUMRUT, FIN_FECFIN) values (:r, :f)")
            .param("r", rut)
            .param("f", finiquito)
            .ejecuta();
    auto c = contratos::LeeContrato(rut, QDate::fromString(inicio, Qt::ISODate));
    QVERIFY(c);
    c->fechaTermino = QDate::fromString(termino, Qt::ISODate);
    QString mensaje;
    // A refusal arrives as db::ErrorBaseDatos; its text is compared with the row's message, which
    // stays empty when the save goes through.
    try {
        contratos::GuardaContrato(*c);
    } catch (const db::ErrorBaseDatos &e) {
        mensaje = e.texto;
    }
    QTEST(mensaje, "mensaje");
    // A null PER_FECRET converts to an empty string, matching an empty "despues" column.
    QTEST(columnaPersonal(rut, "PER_FECRET").toString(), "despues");
    // The contract keeps its own entry into service.
    QCOMPARE(contratos::LeeContrato(rut, QDate::fromString(inicio, Qt::ISODate))->fechaIngreso,
             QDate::fromString(inicio, Qt::ISODate));
}

void TestContratos::otrosPuntosDeUnContratoNuevo()
{
    // No table in the fixed folder: the data folder's text.
    QCOMPARE(contratos::OtrosPuntosNuevoContrato(), QStringLiteral("Plantilla de la empresa"));
    // Created only now, so that the first call above finds no table at all; the three calls show
    // the order: the installed row first, otherwise the template text saved in init.
    const QString fija = os::CarpetaInstalacionFija();
    QDir().mkpath(fija);
    db::creaTabla(fija, "memcontra", {{"Con_memo", "Blob"}});
    // The table without its row still falls back.
    QCOMPARE(contratos::OtrosPuntosNuevoContrato(), QStringLiteral("Plantilla de la empresa"));
    db::Consulta q(fija, "insert into memcontra (Con_memo) values ('Texto instalado')");
    q.ejecuta();
    QCOMPARE(contratos::OtrosPuntosNuevoContrato(), QStringLiteral("Texto instalado"));
}

// Each %s takes the next value in order. Extra values are dropped, missing ones leave the slot
// empty, and other % sequences pass through unchanged.
void TestContratos::ranuras_data()
{
    QTest::addColumn<QString>("plantilla");
    QTest::addColumn<QStringList>("valores");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("menos ranuras") << "a %s b %s" << QStringList{"X", "Y", "Z"} << "a X b Y";
    QTest::newRow("más ranuras") << "a %s|%s|%s" << QStringList{"X"} << "a X||";
    QTest::newRow("otros formatos tal cual") << "%d %f 100% %s" << QStringList{"X"} << "%d %f 100% X";
    // "%s-%s" with {"%s", "Y"} gives "%s-Y": text put into a slot is not scanned again for slots.
    QTest::newRow("valor con ranura") << "%s-%s" << QStringList{"%s", "Y"} << "%s-Y";
}

void TestContratos::ranuras()
{
    QFETCH(QString, plantilla);
    QFETCH(QStringList, valores);
    QFETCH(QString, esperado);
    QCOMPARE(contratos::LlenaRanuras(plantilla, valores), esperado);
}

// The expected name shows lowercase ñ turned into Ñ, lowercase accented vowels losing their accent
// (José to Jose, Pérez to Perez), and an uppercase Ú left as typed.
void TestContratos::nombreYEstadoCivil()
{
    Contrato c;
    c.nombres = "Iñaki José";
    c.apellidoPaterno = "Muñoz";
    c.apellidoMaterno = "Pérez Úbeda";
    QCOMPARE(contratos::NombreDocumento(c), QStringLiteral("IÑaki Jose MuÑoz Perez Úbeda"));
    // The ending added to the stem follows the sex: 'a' for F and 'o' for M. "NO ESPECIFICADO"
    // takes no ending.
    QCOMPARE(contratos::PalabraEstadoCivil("CASAD", "F"), QStringLiteral("CASADa"));
    QCOMPARE(contratos::PalabraEstadoCivil("SOLTER", "M"), QStringLiteral("SOLTERo"));
    QCOMPARE(contratos::PalabraEstadoCivil("NO ESPECIFICADO", "F"), QStringLiteral("NO ESPECIFICADO"));
}

// In the opening, the worker's fields appear uppercased without accents (ANA MARIA, DIAZ) while Ñ
// stays (ÑUÑOA). The employer's name, address and city are those of the company prepared in init.
void TestContratos::apertura()
{
    const auto mujer = contratos::ArmaTextosContrato(base());
    QCOMPARE(mujer.apertura,
             QStringLiteral("Hoy: 15/03/2004 entre el trabajador Sra(ta). ANA MARIA ROJAS DIAZ Nacionalidad : CHILENA  , "
                            "Estado Civil : CASADA , Rut: 11111111-1 , Fecha de Nacimiento: 02/05/1980, Domicilio: LOS "
                            "AROMOS 12 ÑUÑOA, SANTIAGO y el Empleador: EMPRESA 001, Domiciliado en AV. PRAT 100 CENTRO "
                            "TEMUCO , se ha establecido lo siguiente:"));
    // The worker's signature name keeps its case but loses its accents; the employer's signature
    // carries the fixture's company RUT.
    QCOMPARE(mujer.firmaTrabajador, QStringList({"Firma Trabajador ", "Ana Maria Rojas Diaz", "11111111-1"}));
    QCOMPARE(mujer.firmaEmpleador, QStringList({"Firma Empleador ", "EMPRESA 001", fixture::RutEmpresa}));
    QCOMPARE(mujer.cierre, QStringLiteral("Entre las partes arriba individualizadas que fijan su domicilio en la ciudad "
                                          "de TEMUCO, donde se suscribe el presente contrato de trabajo."));

    Contrato hombre = base();
    hombre.rut = "22222222-2";
    hombre.sexo = "M";
    hombre.nombres = "Maria de los Angeles";
    hombre.apellidoPaterno = "Fernandez";
    const auto t = contratos::ArmaTextosContrato(hombre);
    QVERIFY(t.apertura.contains("entre el trabajador Sr. MARIA DE LOS ANGELES"));
    // base() sets no estadoCivil. With RUT 22222222-2, whose record in init has no PER_ESTADO, the
    // opening shows NO ESPECIFICADO.
    QVERIFY(t.apertura.contains("Estado Civil : NO ESPECIFICADO ,"));
    // The signature name is cut to 28 characters: "Maria de los Angeles Fernandez" loses its last
    // two letters.
    QCOMPARE(t.firmaTrabajador.at(1), QStringLiteral("Maria de los Angeles Fernand"));
}

// "final" is what follows the template clauses and the otros-puntos lines, each block preceded by
// an empty line. The end and renewal sentences appear only for the default type, Indefinido and
// Termino Faena give a fixed sentence instead, and the closing paragraph comes after.
void TestContratos::cuerpoSegunTipo_data()
{
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QDate>("termino");
    QTest::addColumn<QDate>("renovacion");
    QTest::addColumn<QStringList>("observaciones");
    QTest::addColumn<QStringList>("final");  // what follows the "Otros Puntos"

    const QStringList sin{"", "", "", ""};
    const QString dura = "     El presente contrato tendrá duración hasta el: 31/12/2004.";
    const QString renueva = "     El presente contrato queda renovado hasta el : 30/06/2005.";
    QTest::newRow("plazo fijo sin fechas") << "" << QDate() << QDate() << sin << QStringList{"", Corta};
    QTest::newRow("plazo fijo con término") << "" << QDate(2004, 12, 31) << QDate() << sin
                                            << QStringList{"", dura, "", "", Corta};
    QTest::newRow("plazo fijo con término y renovación") << "" << QDate(2004, 12, 31) << QDate(2005, 6, 30) << sin
                                                         << QStringList{"", dura, "", renueva, "", Corta};
    QTest::newRow("solo renovación") << "" << QDate() << QDate(2005, 6, 30) << sin
                                     << QStringList{"", renueva, "", Corta};
    QTest::newRow("indefinido") << "Indefinido" << QDate() << QDate() << sin
                                << QStringList{"", "     Este contrato queda indefinido.", "", Larga};
    QTest::newRow("faena no mira fechas") << "Termino Faena" << QDate(2004, 12, 31) << QDate() << sin
                                          << QStringList{"", "     Este contrato es hasta el termino de la faena.", "", Corta};
    // The four observation lines print as given, blank ones included, after a heading and an empty
    // line; with all four empty no heading appears.
    QTest::newRow("observaciones") << "" << QDate() << QDate() << QStringList{"Uno", "", "Tres", ""}
                                   << QStringList{"", Corta, "", "     Observaciones :", "", "Uno", "", "Tres", ""};
}

void TestContratos::cuerpoSegunTipo()
{
    QFETCH(QString, tipo);
    QFETCH(QDate, termino);
    QFETCH(QDate, renovacion);
    QFETCH(QStringList, observaciones);
    QFETCH(QStringList, final);
    Contrato c = base();
    c.tipo = tipo;
    c.fechaTermino = termino;
    c.fechaRenovacion = renovacion;
    c.observaciones = observaciones;
    // A gratification of 25 adds the sentence on 25 % paid in 12 monthly instalments, placed after
    // clause 3.
    c.gratificacion = 25;
    // The two-line clause was stored, and prints, as one line.
    const QStringList inicio{"1- Labor: VENDEDORA en Ventas, lugar Casa Matriz",
                             "",
                             "2- Jornada LUNES A SABADO horario 08:00 13:00 14:00 18:30 sueldo $ 350,000",
                             "",
                             "3- Sr(a). Ana Maria Rojas Diaz desde 01/03/2004.",
                             "",
                             "El 25 % de gratificación se pagará en 12 cuotas mensuales.",
                             "",
                             "4- Pago mensual %s",
                             "",
                             "Punto A",
                             "Punto B"};
    // In the expected text the salary prints with a comma thousands separator (350,000) and the
    // schedule as stored. Clause 4 prints with its %s unfilled.
    QCOMPARE(contratos::ArmaTextosContrato(c).cuerpo, inicio + final);
}

void TestContratos::documentoYCorreo()
{
    Contrato c = base();
    // A memo long enough for a second page.
    QStringList puntos;
    // Seventy numbered memo lines, joined with '\n' into otrosPuntos.
    for (int i = 1; i <= 70; ++i)
        puntos << QStringLiteral("Punto %1 del reglamento interno.").arg(i);
    c.otrosPuntos = puntos.join('\n');
    const auto doc = contratos::DocumentoContrato(c);
    QVERIFY(doc.cantidadPaginas() >= 2);
    QVERIFY(doc.textos(1).contains("CONTRATO DE TRABAJO"));
    QVERIFY(doc.textos(doc.cantidadPaginas()).contains("Firman en señal de acuerdo"));

    QTemporaryDir dir;
    // The mail program is set to the one programaCorreoFalso writes into dir. Its second argument,
    // 0 here and 3 below, decides whether EnviaContratoPorCorreo reports success.
    correo::fijaProgramaCorreo(programaCorreoFalso(dir.path(), 0));
    const bool enviado = contratos::EnviaContratoPorCorreo(c);
    // Restored before any check, because a failing QVERIFY returns at once and would leave the
    // program set for later tests.
    correo::fijaProgramaCorreo("xdg-email");
    QVERIFY(enviado);
    QFile f(dir.filePath("argumentos.txt"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QStringList args = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(args.mid(0, 3), QStringList({"--utf8", "--subject", "Contrato de Trabajo"}));
    QStringList adjuntos;
    // Takes the file name that follows each --attach: one file per page plus one, starting with
    // Contrato.htm and ending with Contrato.rtf.
    for (int i = 0; i + 1 < args.size(); ++i)
        if (args.at(i) == "--attach")
            adjuntos << QFileInfo(args.at(i + 1)).fileName();
    QCOMPARE(adjuntos.size(), doc.cantidadPaginas() + 1);
    QCOMPARE(adjuntos.first(), QStringLiteral("Contrato.htm"));
    QCOMPARE(adjuntos.last(), QStringLiteral("Contrato.rtf"));
    // No file named Contrato* may remain anywhere under the test folder once the mail has been
    // handed over.
    QDirIterator it(m_entorno->carpeta(), {"Contrato*"}, QDir::Files, QDirIterator::Subdirectories);
    QVERIFY(!it.hasNext());

    // Without a mail client: the message, and still no file left.
    correo::fijaProgramaCorreo(programaCorreoFalso(dir.path(), 3));
    QVERIFY(!contratos::EnviaContratoPorCorreo(c));
    correo::fijaProgramaCorreo("xdg-email");
    // The failure is reported through the environment's messages, not only through the false
    // return value.
    QCOMPARE(m_entorno->mensajes().ultimo(), QStringLiteral("Su Computador no está configurado para el envio de emails"));
}

// QTEST_MAIN builds a full application object, unlike the guiless main that test_cuentas uses.
QTEST_MAIN(TestContratos)
#include "test_contratos.moc"
