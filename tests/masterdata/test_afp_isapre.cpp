/*
 * Qt Test cases for the AFP and Isapre tables, their Previred codes, their workers and the
 * per-fund contribution chart. Pure cases call NuevoCodigo, FechaPeriodoGraficoAfp and the
 * Previred help texts directly. Database cases first create an EntornoPrueba, then system tables
 * or a company through maestros_prueba.h, save rows with GuardaAfp or GuardaIsapre and check what
 * the reading, deleting, updating and reporting functions return. The chart case builds a
 * nomina::DatosMes in memory from mes_prueba.h and compares ImposicionesPorAfp against the
 * engine's own CalculaPago.
 */
#include "../payroll/mes_prueba.h"
#include "core/configuracion.h"
#include "masterdata/afp_isapre.h"
#include "maestros_prueba.h"
#include "support/entorno_prueba.h"

#include <QtTest>

// Each slot ending in _data supplies the rows for the slot of the same name without the suffix,
// which runs once per row.
class TestAfpIsapre : public QObject {
    Q_OBJECT
private slots:
    void nuevoCodigo_data();
    void nuevoCodigo();
    void nuevoCodigoSigueAlGuardar();
    void guardaPreviredVacioComoCero();
    void guardaReescribeElMismoCodigo();
    void eliminaSoloLaFila();
    void eliminaRechazadaPorMesesGuardados_data();
    void eliminaRechazadaPorMesesGuardados();
    void rechazoConMuchosAfiliados();
    void lineasPreviredSinFonasa();
    void textoAyudaPrevired();
    void trabajadoresDeUnaInstitucion();
    void ordenDeTrabajadores();
    void actualizaPorcentajes();
    void actualizaSinFondoNiAfiliados();
    void reporteDeTrabajadores();
    void fechaDelGrafico_data();
    void fechaDelGrafico();
    void imposicionesPorFondo();
};

// NuevoCodigo returns the first free code above the smallest one present: {"03","04","07"} gives
// "05", because "01" and "02" lie below the smallest and are not counted as gaps.
void TestAfpIsapre::nuevoCodigo_data()
{
    QTest::addColumn<QStringList>("codigos");
    QTest::addColumn<QString>("nuevo");
    QTest::newRow("vacia") << QStringList{} << "01";
    QTest::newRow("hueco tras el primero") << QStringList{"01", "02", "05"} << "03";
    QTest::newRow("bajo el menor no cuenta") << QStringList{"03", "04", "07"} << "05";
    QTest::newRow("seguidos") << QStringList{"01", "02", "03"} << "04";
    // A single "09" gives "10": the code stays two digits and carries past nine.
    QTest::newRow("uno solo") << QStringList{"09"} << "10";
    QTest::newRow("desordenados") << QStringList{"05", "01", "02"} << "03";
}

void TestAfpIsapre::nuevoCodigo()
{
    QFETCH(QStringList, codigos);
    QFETCH(QString, nuevo);
    QCOMPARE(NuevoCodigo(codigos), nuevo);
}

// NuevoCodigoAfp reads the saved table: with 01, 02 and 05 the gap is 03; once 03 is saved the
// next is 04, while the still empty Isapre table starts at 01, so the two sequences do not share
// codes.
void TestAfpIsapre::nuevoCodigoSigueAlGuardar()
{
    EntornoPrueba entorno;
    VerificaTablasSistema(estado::CarpetaDatos);
    for (const char *c : {"01", "02", "05"})
        GuardaAfp({QString::fromLatin1(c), QStringLiteral("FONDO"), 10, QStringLiteral("05"), 1});
    QCOMPARE(NuevoCodigoAfp(), QStringLiteral("03"));
    GuardaAfp({NuevoCodigoAfp(), QStringLiteral("otro"), 11, {}, 1});
    QCOMPARE(NuevoCodigoAfp(), QStringLiteral("04"));
    QCOMPARE(NuevoCodigoIsapre(), QStringLiteral("01"));
}

// Names come back upper-cased, and a Previred code of only spaces, or left empty, is stored as
// "0".
void TestAfpIsapre::guardaPreviredVacioComoCero()
{
    EntornoPrueba entorno;
    VerificaTablasSistema(estado::CarpetaDatos);
    GuardaAfp({QStringLiteral("01"), QStringLiteral("habitat"), 11.27, QStringLiteral("  "), 1.49});
    GuardaIsapre({QStringLiteral("01"), QStringLiteral("banmedica"), {}});
    const FilaAfp a = LeeAfps().value(0);
    QCOMPARE(a.nombre, QStringLiteral("HABITAT"));
    QCOMPARE(a.codPrevired, QStringLiteral("0"));
    QCOMPARE(a.cotiza, 11.27);
    QCOMPARE(a.sis, 1.49);
    const FilaIsapre i = LeeIsapres().value(0);
    QCOMPARE(i.nombre, QStringLiteral("BANMEDICA"));
    QCOMPARE(i.codPrevired, QStringLiteral("0"));
}

// Saving a code that already exists replaces its row instead of adding a second one.
void TestAfpIsapre::guardaReescribeElMismoCodigo()
{
    EntornoPrueba entorno;
    VerificaTablasSistema(estado::CarpetaDatos);
    GuardaAfp({QStringLiteral("01"), QStringLiteral("A"), 10, QStringLiteral("03"), 1});
    GuardaAfp({QStringLiteral("01"), QStringLiteral("B"), 12.5, QStringLiteral("05"), 2});
    const QList<FilaAfp> lista = LeeAfps();
    QCOMPARE(lista.size(), 1);
    QCOMPARE(lista[0].nombre, QStringLiteral("B"));
    QCOMPARE(lista[0].cotiza, 12.5);
    QCOMPARE(lista[0].codPrevired, QStringLiteral("05"));
}

void TestAfpIsapre::eliminaSoloLaFila()
{
    EntornoPrueba entorno;
    VerificaTablasSistema(estado::CarpetaDatos);
    GuardaIsapre({QStringLiteral("01"), QStringLiteral("A"), QStringLiteral("01")});
    GuardaIsapre({QStringLiteral("02"), QStringLiteral("B"), QStringLiteral("02")});
    EliminaIsapre(QStringLiteral("01"));
    QCOMPARE(LeeIsapres().size(), 1);
    QCOMPARE(LeeIsapres()[0].codigo, QStringLiteral("02"));
}

// An empty rechazo means the deletion must go through.
void TestAfpIsapre::eliminaRechazadaPorMesesGuardados_data()
{
    QTest::addColumn<bool>("afp");
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("rechazo");   // empty: deleted
    // The same closed-month wording follows the fund or insurer name in both rows for code 01.
    const QString guardados = QStringLiteral(
        "la tiene en meses guardados el trabajador PEREZ M N (00000001-9) en noviembre y diciembre de 2025 y enero de "
        "2026. Las liquidaciones, los formularios y el cierre de esos meses la leen: ");
    QTest::newRow("afp de meses cerrados") << true << "01"
        << "No se puede eliminar la A.F.P. 01: " + guardados + "la A.F.P. queda en la lista mientras un mes guardado la tenga.";
    QTest::newRow("isapre de meses cerrados") << false << "01"
        << "No se puede eliminar la Isapre 01: " + guardados + "la Isapre queda en la lista mientras un mes guardado la tenga.";
    QTest::newRow("afp del mes de trabajo y de meses cerrados") << true << "03"
        << QStringLiteral("No se puede eliminar la A.F.P. 03: la tiene el trabajador ROJAS M N (00000004-3) del mes de "
                          "trabajo; la tiene en meses guardados el trabajador SOTO M N (00000003-5) en diciembre de 2025. "
                          "Las liquidaciones, los formularios y el cierre de esos meses la leen: la A.F.P. queda en la "
                          "lista mientras un mes guardado la tenga.");
    // A voluntary affiliate's fund is his as much as a worker's own.
    QTest::newRow("afp de un afiliado voluntario") << true << "06"
        << QStringLiteral("No se puede eliminar la A.F.P. 06: la tiene el trabajador ROJAS M N (00000004-3) del mes de "
                          "trabajo. Cámbiele la A.F.P. antes de eliminarla.");
    // Code 05 is held by no worker in any month, for either table, so its deletion succeeds.
    QTest::newRow("afp que ningun mes tiene") << true << "05" << QString();
    QTest::newRow("isapre que ningun mes tiene") << false << "05" << QString();
}

// Every worker moved to fund 02 and insurer 02 in February 2026; the months
// before, closed, still name 01 (and SOTO 03 in December, ROJAS 03 now).
// Deleted, November's slips would print "A.F.P.  13.15%" with no fund and
// no Previred code, and a closing again would carry that on without a word:
// refused, naming the fund, the workers and the months. It used to look at
// the working month alone (and at no month for an insurer).
void TestAfpIsapre::eliminaRechazadaPorMesesGuardados()
{
    QFETCH(bool, afp);
    QFETCH(QString, codigo);
    QFETCH(QString, rechazo);
    EntornoPrueba entorno;
    // February 2026 is the working month; the three earlier months get only monthly tables below
    // and stand for stored months.
    const QString febrero = creaEmpresaPrueba(QStringLiteral("001"), 2026, 2);
    activaEmpresaPrueba(QStringLiteral("001"), 2026, 2);
    // All five codes exist in both tables, so one successful deletion leaves four and a refusal
    // leaves five, as checked at the end.
    for (const char *c : {"01", "02", "03", "05", "06"}) {
        GuardaAfp({QString::fromLatin1(c), QStringLiteral("FONDO"), 10, QString::fromLatin1(c), 1});
        GuardaIsapre({QString::fromLatin1(c), QStringLiteral("SALUD"), QString::fromLatin1(c)});
    }
    const QList<QPair<int, int>> cerrados{{2025, 11}, {2025, 12}, {2026, 1}};
    for (const auto &[ano, mes] : cerrados) {
        const QString carpeta = carpetaMesDe(QStringLiteral("001"), ano, mes);
        QDir().mkpath(carpeta);
        CreaTablasMensuales(carpeta);
        // PEREZ holds AFP 01 and Isapre 01 in every stored month; SOTO appears only in December
        // with AFP 03, which is why the refusal for 03 names December alone.
        insertaTrabajador(carpeta, "00000001-9", "PEREZ", "01", 11, 1, "01");
        if (mes == 12)
            insertaTrabajador(carpeta, "00000003-5", "SOTO", "03", 11, 1, "02");
    }
    // In February nobody holds Isapre 01 or AFP 01, so the refusals for 01 come only from stored
    // months.
    insertaTrabajador(febrero, "00000001-9", "PEREZ", "02", 11, 1, "02");
    insertaTrabajador(febrero, "00000004-3", "ROJAS", "03", 11, 1, "02");
    // ROJAS's own fund is 03; 06 reaches him only through COD_AFP_VOL and still blocks the
    // deletion.
    db::Consulta(febrero, QStringLiteral("update personal set COD_AFP_VOL = '06' where PER_NUMRUT = '00000004-3'")).ejecuta();
    QString dicho;
    // A refusal arrives as a thrown db::ErrorBaseDatos whose text is compared; when nothing is
    // thrown dicho stays empty, matching the rows that expect the deletion.
    try {
        afp ? EliminaAfp(codigo) : EliminaIsapre(codigo);
    } catch (const db::ErrorBaseDatos &e) {
        dicho = e.texto;
    }
    QCOMPARE(dicho, rechazo);
    QStringList quedan;
    if (afp)
        for (const FilaAfp &f : LeeAfps())
            quedan << f.codigo;
    else
        for (const FilaIsapre &f : LeeIsapres())
            quedan << f.codigo;
    // A refused code must still be listed and a deleted one must be gone.
    QCOMPARE(quedan.contains(codigo), !rechazo.isEmpty());
    QCOMPARE(quedan.size(), rechazo.isEmpty() ? 4 : 5);
}

// 23 workers of fund 04 in October to December 2025, closed: the refusal
// names the first twenty and counts the rest, as form 1887's refusal does,
// and reads the run of months from its first to its last. It used to name
// every worker of every stored month "en octubre a diciembre de 2025".
void TestAfpIsapre::rechazoConMuchosAfiliados()
{
    EntornoPrueba entorno;
    creaEmpresaPrueba(QStringLiteral("001"), 2026, 2);
    activaEmpresaPrueba(QStringLiteral("001"), 2026, 2);
    GuardaAfp({QStringLiteral("04"), QStringLiteral("FONDO"), 10, QStringLiteral("04"), 1});
    QStringList nombrados;
    for (int mes = 10; mes <= 12; ++mes) {
        const QString carpeta = carpetaMesDe(QStringLiteral("001"), 2025, mes);
        QDir().mkpath(carpeta);
        CreaTablasMensuales(carpeta);
        // The same 23 workers repeat in October, November and December; n = 1 gives rut
        // "10000001-0" and surname "AFILIADO01", the zero padding keeping the names in number
        // order.
        for (int n = 1; n <= 23; ++n) {
            const QString rut = QStringLiteral("%1-0").arg(10000000 + n);
            const QString apellido = QStringLiteral("AFILIADO%1").arg(n, 2, 10, QLatin1Char('0'));
            insertaTrabajador(carpeta, rut, apellido, QStringLiteral("04"), 11, 1);
            // The expected names are taken once, from October, and only the first twenty; each
            // carries the run "de octubre a diciembre de 2025" and the other three are only
            // counted.
            if (mes == 10 && n <= 20)
                nombrados << apellido + QStringLiteral(" M N (%1) de octubre a diciembre de 2025").arg(rut);
        }
    }
    QString dicho;
    try {
        EliminaAfp(QStringLiteral("04"));
    } catch (const db::ErrorBaseDatos &e) {
        dicho = e.texto;
    }
    QCOMPARE(dicho, "No se puede eliminar la A.F.P. 04: la tienen en meses guardados los trabajadores " + nombrados.join(", ")
                        + " y 3 trabajadores más. Las liquidaciones, los formularios y el cierre de esos meses la leen: "
                          "la A.F.P. queda en la lista mientras un mes guardado la tenga.");
}

void TestAfpIsapre::lineasPreviredSinFonasa()
{
    EntornoPrueba entorno;
    // LineasPreviredIsapre leaves out the Fonasa line and keeps the others in stored order; the
    // AFP list comes back as stored.
    PreviRedCfg().fijaLista(PreviRedCfg::Isapres, {{"01 Banmédica", "01"}, {"07 Fonasa", "07"}, {"02 Consalud", "02"}});
    PreviRedCfg().fijaLista(PreviRedCfg::NombreAfp, {{"05 Habitat", "05"}});
    QCOMPARE(LineasPreviredIsapre(), (QStringList{"01 Banmédica", "02 Consalud"}));
    QCOMPARE(LineasPreviredAfp(), QStringList{"05 Habitat"});
}

// The help texts need no environment: lines end in '\r' and carry a two-space indent, the first
// line is blank, and the AFP text has 9 line ends and the Isapre text 20.
void TestAfpIsapre::textoAyudaPrevired()
{
    const QString afp = AyudaPreviredAfp();
    QVERIFY(afp.startsWith(QStringLiteral("  \r  00 No está en AFP\r  03 Cuprum\r")));
    QVERIFY(afp.endsWith(QStringLiteral("  33 ING Capital\r")));
    QCOMPARE(afp.count(QLatin1Char('\r')), 9);
    QCOMPARE(AyudaPreviredIsapre().count(QLatin1Char('\r')), 20);
}

void TestAfpIsapre::trabajadoresDeUnaInstitucion()
{
    EntornoPrueba entorno;
    const QString mes = creaEmpresaPrueba(QStringLiteral("001"), 2026, 7);
    // AFP 01 selects PEREZ, ARAYA and ROJAS; Isapre 02 selects PEREZ, ARAYA and SOTO. The last two
    // numbers are the UF plan and the peso plan.
    insertaTrabajador(mes, "00000001-9", "PEREZ", "01", 11, 1, "02", 0, 0);
    insertaTrabajador(mes, "00000002-7", "ARAYA", "01", 11, 1, "02", 2.5, 0);
    insertaTrabajador(mes, "00000003-5", "SOTO", "03", 11, 1, "02", 0, 45000);
    insertaTrabajador(mes, "00000004-3", "ROJAS", "01", 11, 1, "05", 0, 0);

    const auto afp = LeeTrabajadoresInstitucion(mes, true, QStringLiteral("01"));
    QCOMPARE(afp.size(), 3);
    QCOMPARE(afp[0].apePat, QStringLiteral("ARAYA"));   // first reading by paternal surname

    const auto isapre = LeeTrabajadoresInstitucion(mes, false, QStringLiteral("02"));
    QCOMPARE(isapre.size(), 3);
    QHash<QString, QString> marca;
    for (const auto &t : isapre)
        marca.insert(t.apePat, t.isa7);
    // The mark is "P" only for PEREZ, whose UF and peso plans are both zero; ARAYA (2.5 UF) and
    // SOTO (45,000 pesos) get no mark.
    QCOMPARE(marca.value("PEREZ"), QStringLiteral("P"));
    QCOMPARE(marca.value("ARAYA"), QString());
    QCOMPARE(marca.value("SOTO"), QString());
}

void TestAfpIsapre::ordenDeTrabajadores()
{
    EntornoPrueba entorno;
    const QString mes = creaEmpresaPrueba(QStringLiteral("001"), 2026, 7);
    insertaTrabajador(mes, "00000001-9", "PEREZ", "01", 11, 1);
    insertaTrabajador(mes, "00000002-7", "ARAYA", "01", 12, 1);
    insertaTrabajador(mes, "00000003-5", "SOTO", "01", 10, 1);
    // The sort column and direction are passed through to LeeTrabajadoresInstitucion.
    auto orden = [&](const QString &campo, const QString &dir) {
        QStringList r;
        for (const auto &t : LeeTrabajadoresInstitucion(mes, true, "01", campo, dir))
            r.append(t.apePat);
        return r;
    };
    QCOMPARE(orden("per_numrut", "DESC"), (QStringList{"SOTO", "ARAYA", "PEREZ"}));
    // By contribution ascending: 10, 11, 12 gives SOTO, PEREZ, ARAYA.
    QCOMPARE(orden("AFP_COTIZA", "ASC"), (QStringList{"SOTO", "PEREZ", "ARAYA"}));
    // Anything outside the fixed list never reaches the SQL.
    QCOMPARE(orden("per_apepat; drop table personal", "ASC"), (QStringList{"ARAYA", "PEREZ", "SOTO"}));
    // An unknown direction with a known column sorts that column ascending: ruts ...1, ...2, ...3
    // give PEREZ, ARAYA, SOTO.
    QCOMPARE(orden("per_numrut", "DESC; x"), (QStringList{"PEREZ", "ARAYA", "SOTO"}));
}

// ActualizaPorcentajesAfp copies the saved fund's 11.27 and 1.49 onto every worker of fund 01 in
// the folder given, overwriting hand changes, and returns how many rows it changed: 2, PEREZ and
// ARAYA.
void TestAfpIsapre::actualizaPorcentajes()
{
    EntornoPrueba entorno;
    const QString mes = creaEmpresaPrueba(QStringLiteral("001"), 2026, 7);
    // Company 002's month also has PEREZ in fund 01; it keeps 13.5, so the update reaches only the
    // folder passed.
    const QString anterior = creaEmpresaPrueba(QStringLiteral("002"), 2026, 6);
    GuardaAfp({QStringLiteral("01"), QStringLiteral("HABITAT"), 11.27, QStringLiteral("05"), 1.49});
    insertaTrabajador(mes, "00000001-9", "PEREZ", "01", 13.5, 0.9);   // changed by hand
    insertaTrabajador(mes, "00000002-7", "ARAYA", "01", 11, 1);
    insertaTrabajador(mes, "00000003-5", "SOTO", "03", 10.5, 1.2);
    insertaTrabajador(anterior, "00000001-9", "PEREZ", "01", 13.5, 0.9);

    QCOMPARE(ActualizaPorcentajesAfp(mes, QStringLiteral("01")), 2);
    for (const auto &t : LeeTrabajadoresInstitucion(mes, true, "01")) {
        QCOMPARE(t.afpCotiza, 11.27);
        QCOMPARE(t.afpSis, 1.49);
    }
    const auto otro = LeeTrabajadoresInstitucion(mes, true, "03");
    QCOMPARE(otro[0].afpCotiza, 10.5);
    QCOMPARE(otro[0].afpSis, 1.2);
    QCOMPARE(LeeTrabajadoresInstitucion(anterior, true, "01")[0].afpCotiza, 13.5);
}

void TestAfpIsapre::actualizaSinFondoNiAfiliados()
{
    EntornoPrueba entorno;
    const QString mes = creaEmpresaPrueba(QStringLiteral("001"), 2026, 7);
    GuardaAfp({QStringLiteral("01"), QStringLiteral("HABITAT"), 11.27, QStringLiteral("05"), 1.49});
    insertaTrabajador(mes, "00000001-9", "PEREZ", "03", 13.5, 0.9);
    // A saved fund with no workers returns 0; a code that is not saved returns -1, and nobody's
    // percentage changes.
    QCOMPARE(ActualizaPorcentajesAfp(mes, QStringLiteral("01")), 0);
    QCOMPARE(ActualizaPorcentajesAfp(mes, QStringLiteral("09")), -1);
    QCOMPARE(LeeTrabajadoresInstitucion(mes, true, "03")[0].afpCotiza, 13.5);
}

void TestAfpIsapre::reporteDeTrabajadores()
{
    EntornoPrueba entorno;
    estado::Empresa.NombreEmpresa = QStringLiteral("COMERCIAL SUR LTDA");
    QList<TrabajadorInstitucion> lista;
    for (int i = 0; i < 3; ++i) {
        TrabajadorInstitucion t;
        // Ruts run "00000000-K" to "00000002-K".
        t.rut = QStringLiteral("0000000%1-K").arg(i);
        t.apePat = QStringLiteral("PATERNO%1").arg(i);
        t.afpCotiza = 11.27;
        t.afpAdicio = 12500;
        t.afpAhorro = 30000;
        t.isaValUf = 2.5;
        t.isaPesos = 45000;
        lista.append(t);
    }
    QList<int> avance;
    const auto afp = ReporteTrabajadoresInstitucion(lista, true, QStringLiteral("HABITAT"), [&](int p) { avance << p; });
    // The progress value is the integer percentage of rows done, reported before each row: 0,
    // 100/3 = 33, 200/3 = 66.
    QCOMPARE(avance, QList<int>({0, 33, 66}));   // before each of the three rows
    QCOMPARE(afp.cantidadPaginas(), 1);
    const QStringList t = afp.textos(1);
    // Amounts print with a comma as thousands separator and the contribution with two decimals.
    for (const char *s : {"COMERCIAL SUR LTDA", "TRABAJADORES EN AFP", "HABITAT", "Pág.: 1", "RUT", "% AFP", "Adicional",
                          "Ahorro", "11.27", "12,500", "30,000", "Total Trabajadores: 3"})
        QVERIFY2(t.contains(QString::fromUtf8(s)), s);
    QVERIFY(t.indexOf("PATERNO0") < t.indexOf("PATERNO2"));

    // The Isapre report swaps the AFP columns for the two plan columns and leaves the savings
    // amount out.
    const QStringList i = ReporteTrabajadoresInstitucion(lista, false, QStringLiteral("CONSALUD")).textos(1);
    QVERIFY(i.contains(QStringLiteral("TRABAJADORES EN ISAPRE")));
    QVERIFY(i.contains(QStringLiteral("Plan UF")) && i.contains(QStringLiteral("Plan Pesos")));
    QVERIFY(i.contains(QStringLiteral("45,000")) && i.contains(QStringLiteral("2.50")));
    QVERIFY(!i.contains(QStringLiteral("Ahorro")) && !i.contains(QStringLiteral("30,000")));

    // A long list breaks into pages and still counts everyone once.
    QList<TrabajadorInstitucion> larga;
    // 120 copies of one row force a page break; the total on the last page still counts 120.
    for (int n = 0; n < 120; ++n)
        larga.append(lista[0]);
    const auto varias = ReporteTrabajadoresInstitucion(larga, true, QStringLiteral("HABITAT"));
    QVERIFY(varias.cantidadPaginas() >= 2);
    QVERIFY(varias.textos(2).contains(QStringLiteral("Pág.: 2")));
    QVERIFY(varias.textos(varias.cantidadPaginas()).contains(QStringLiteral("Total Trabajadores: 120")));
}

// The chart date is day 30 of the month, or the month's last day when it is shorter: 30 in April
// and also in July, 29 in leap February 2024, 28 in February 2026.
void TestAfpIsapre::fechaDelGrafico_data()
{
    QTest::addColumn<int>("ano");
    QTest::addColumn<int>("mes");
    QTest::addColumn<QDate>("fecha");
    QTest::newRow("abril") << 2004 << 4 << QDate(2004, 4, 30);
    QTest::newRow("julio") << 2026 << 7 << QDate(2026, 7, 30);
    QTest::newRow("febrero bisiesto") << 2024 << 2 << QDate(2024, 2, 29);
    QTest::newRow("febrero") << 2026 << 2 << QDate(2026, 2, 28);
}

void TestAfpIsapre::fechaDelGrafico()
{
    QFETCH(int, ano);
    QFETCH(int, mes);
    QFETCH(QDate, fecha);
    QCOMPARE(FechaPeriodoGraficoAfp(RPeriodo::de(ano, mes)), fecha);
}

void TestAfpIsapre::imposicionesPorFondo()
{
    // April 2004, a company without profits (no gratificacion): each employee's
    // taxable pay is the salary, 300,000.
    nomina::DatosMes d = prueba::mesBase();
    // Fund 02 has no employees, so it yields no bar and no progress step.
    d.Afps.insert("02", {"02", "ANDES", 10, 1, "05"});        // no employees: no bar
    nomina::Empleado segundo = prueba::empleadoBase();
    segundo.PER_NUMRUT = "07654321-K";
    d.Empleados.push_back(segundo);
    // The third employee moves to code 09, which the chart names I.N.P.; the other two stay in 01,
    // named CAPITAL.
    nomina::Empleado inp = prueba::empleadoBase();
    inp.PER_NUMRUT = "05555555-5";
    inp.AFP_CODIGO = "09";
    d.Empleados.push_back(inp);
    // IndicePorRut is rebuilt so that every rut, including the two just added, maps to its
    // position in Empleados.
    for (int i = 0; i < int(d.Empleados.size()); ++i)
        d.IndicePorRut.insert(d.Empleados[size_t(i)].PER_NUMRUT, i);

    QList<int> avance;
    // Progress goes by fund, not by employee: two funds give 0 and 100/2 = 50.
    const QList<ImposicionAfp> barras = ImposicionesPorAfp(d, QDate(2004, 4, 30), [&](int p) { avance << p; });
    // Before each of the two funds with employees (the one without counts not).
    QCOMPARE(avance, QList<int>({0, 50}));
    QCOMPARE(barras.size(), 2);
    QCOMPARE(barras[0].nombre, QStringLiteral("CAPITAL"));   // by name: CAPITAL before I.N.P.
    QCOMPARE(barras[1].nombre, QStringLiteral("I.N.P."));
    // Each line independently: the engine's own pay of each employee.
    double capital = 0, inpTotal = 0;
    for (const nomina::Empleado &e : d.Empleados) {
        const nomina::PagoEmpleado pago = nomina::CalculaPago(d, e, QDate(2004, 4, 30));
        for (const nomina::LineaPago &l : pago.Descuentos.Lineas)
            if (l.Concepto.startsWith("A.F.P."))
                (e.AFP_CODIGO == "01" ? capital : inpTotal) += l.Monto;
    }
    QCOMPARE(barras[0].total, capital);
    QCOMPARE(barras[1].total, inpTotal);
    // 300,000 x 11.44 % = 34,320 per CAPITAL employee; x 18.84 % = 56,520 for I.N.P.
    QCOMPARE(barras[0].total, 2 * 34320.0);
    QCOMPARE(barras[1].total, 56520.0);

    // With no employees the result is empty and the progress callback is never called.
    d.Empleados.clear();
    avance.clear();
    QVERIFY(ImposicionesPorAfp(d, QDate(2004, 4, 30), [&](int p) { avance << p; }).isEmpty());
    QVERIFY(avance.isEmpty());
}

// QTEST_MAIN runs every private slot in order; the moc include supplies the meta code for the
// Q_OBJECT class declared in this file.
QTEST_MAIN(TestAfpIsapre)
#include "test_afp_isapre.moc"
