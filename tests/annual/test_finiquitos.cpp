#include "annual/certificados.h"
#include "annual/documento_finiquito.h"
#include "annual/finiquitos.h"
#include "annual/reingresos_guardados.h"
#include "annual/formulario_1887.h"
#include "annual/renta_anual.h"
#include "annual/plantilla_finiquito.h"
#include "core/actualiza_tablas.h"
#include "core/monto_palabras.h"
#include "annual/empresa_finiquitos.h"
#include "closing/empresa_cierre.h"
#include "core/cerrojo_empresa.h"
#include "core/mes_abierto.h"
#include "core/puntos_control.h"
#include "masterdata/parametros.h"
#include "masterdata/uf_utm_empresas.h"
#include "movements/anticipos.h"
#include "movements/inasistencias.h"
#include "payroll/calculo_pago.h"
#include "support/filas_prueba.h"
#include "support/textos_caben.h"

#include <QtTest>

using namespace finiquitos;

using namespace finiquitos_prueba;

namespace {

Finiquito basico(const QDate &fecha = QDate(2004, 4, 12))
{
    Finiquito f;
    f.rut = Rut;
    f.nombre = QStringLiteral("PEÑA SOTO JOSÉ");
    f.fecha = fecha;
    f.fechaContrato = QDate(2001, 3, 1);
    f.causa = QStringLiteral("NECESIDADES DE LA EMPRESA");
    f.articulo = QStringLiteral("161");
    f.vacaciones = 50000;
    f.liquidoSueldo = 200000;
    return f;
}

// PEREZ SOTO JUAN of the closing tests' company (300,000 a month, AFP
// 11.44 %, FONASA 7 %, unemployment insurance 0.6 %) taken through the
// months as a clerk would, one step at a time:
//   finiquito dd/MM/yyyy  a settlement on that date saved (again, as the
//                         editor does, when it is there: "Aceptar", print,
//                         e-mail and Word each save it)
//   borra dd/MM/yyyy      the settlement deleted
//   cierra, reabre MM/yyyy, vuelve   the month closed, an earlier one
//                         reopened, "Volver al Mes Actual"
//   ingreso yyyy-MM-dd    the working month hires him again on that date
//   retiro yyyy-MM-dd     the working month (not reopened) retires him
//   ficha yyyy-MM-dd|nula the employee's record of the reopened month
//                         given that retirement date, or none
//   certifica             the annual certificates produced: every annual row
//                         gets its certificate number and updated amounts
//   contrato yyyy-MM-dd   a labour contract of his entering service that day
//   certificados          the working year's certificates produced from the
//                         menu ("Todos"), November's factor 1.01, the others 1
//   exentos               "Calcular exentos" of the annual records screen
//   legado                the settlements taken for ones saved before their
//                         deletion kept what it gives back
//   personal dd/MM/yyyy [dd/MM/yyyy]  the employee editor saves his record
//                         of the working month with that hire date and
//                         that retirement date (none when not given), as a
//                         clerk re-hiring him does
//   sueldo n              his record earns n a month
//   prestamo n c MM/yyyy  a loan of n in c instalments from that month,
//                         granted on its 1st, saved as the loan screen does
//   prestamo dd/MM/yyyy n c MM/yyyy  the same, typed with that «Fecha»
//   cambia n c            «Modificar» of loan 1: n in c instalments, its
//                         first month and «Fecha» as they were
//   elimina               «Eliminar» of loan 1
//   cuota kk/n MM/yyyy m  «Ver Detalle» of loan 1: that instalment into that
//                         month, amount m
//   sin marcas            every year's ledger and the settlements as a
//                         workstation on the earlier version writes them:
//                         paid instalments without who took them, a
//                         settlement that took nothing with no list (NULL)
//   version 4             the same for every loan's employment too, each
//                         year folder at version 4 and brought up to date
//                         by the table update
struct Historia {
    const QString rut = QStringLiteral("01234567-8");
    QString fallo;   // the words of the last step refused

    static QDate fecha(const QString &t) { return QDate::fromString(t, QStringLiteral("dd/MM/yyyy")); }

    void paso(const QString &texto)
    {
        const QStringList w = texto.split(QLatin1Char(' '));
        fallo.clear();
        try {
            ejecuta(w);
        } catch (const db::ErrorBaseDatos &e) {
            fallo = e.texto;
        }
    }

    void ejecuta(const QStringList &w)
    {
        if (w[0] == QLatin1String("finiquito")) {
            const QDate d = fecha(w[1]);
            Finiquito f;
            if (const auto leido = LeeFiniquito(rut, d)) {
                f = *leido;
            } else {
                f.rut = rut;
                f.nombre = QStringLiteral("PEREZ SOTO JUAN");
                f.fecha = d;
                f.causa = QStringLiteral("RENUNCIA");
                const SaldoPrestamos s = SaldoPrestamoFiniquito(CarpetaPeriodo(), rut, d);
                f.prestamo = s.saldo;
                f.cuotas = s.cuotas;
                f.leida = FilaLeida::ninguna();
            }
            GuardaFiniquito(f);
        } else if (w[0] == QLatin1String("borra")) {
            EliminaFiniquito(rut, fecha(w[1]));
        } else if (w[0] == QLatin1String("cierra")) {
            estado::Periodo = cierre::EjecutaCierreMes(QStringLiteral("001"), estado::Periodo);
        } else if (w[0] == QLatin1String("reabre")) {
            const QDate d = QDate::fromString(QStringLiteral("01/") + w[1], QStringLiteral("dd/MM/yyyy"));
            GuardaMesRetorno();
            QCOMPARE(ReabreMes(d.year(), d.month()), ResultadoReapertura::Reabierto);
            estado::Periodo = RPeriodo::de(d.year(), d.month());
        } else if (w[0] == QLatin1String("vuelve")) {
            VuelveAlMesActual();
        } else if (w[0] == QLatin1String("ingreso")) {
            if (uno(CarpetaMes(), "select count(*) from personal where PER_NUMRUT = '" + rut + "'") == QLatin1String("0"))
                inserta(CarpetaMes(), "personal", prueba_cierre::empleado(rut, "PEREZ", "JUAN"));
            finiquitos_prueba::ejecuta(CarpetaMes(), "update personal set PER_FECRET = null, PER_FECING = '" + w[1] + "'");
        } else if (w[0] == QLatin1String("retiro")) {
            finiquitos_prueba::ejecuta(CarpetaMes(), "update personal set PER_FECRET = '" + w[1] + "'");
        } else if (w[0] == QLatin1String("ficha")) {
            const QDate nueva = QDate::fromString(w[1], Qt::ISODate);
            const ReservaMesesPosteriores reserva(estado::CodEmpresa);
            TransaccionMesAbierto t(CarpetaMes());
            const QDate anterior = QDate::fromString(uno(CarpetaMes(), "select PER_FECRET from personal"), Qt::ISODate);
            db::Consulta u(CarpetaMes(), QStringLiteral("update personal set PER_FECRET = :f"));
            u.param(QStringLiteral("f"), nueva.isValid() ? QVariant(nueva) : QVariant()).ejecuta();
            const QString despues = ConfirmaConRetiro(t, rut, rut, anterior, nueva);
            QVERIFY2(despues.isEmpty(), qPrintable(despues));
        } else if (w[0] == QLatin1String("prestamo") && w.size() == 5) {
            // "prestamo dd/MM/yyyy monto cuotas MM/yyyy": typed in the working
            // month with that «Fecha», first instalment in that month.
            const QDate desde = QDate::fromString(QStringLiteral("01/") + w[4], QStringLiteral("dd/MM/yyyy"));
            DatosPrestamo d = prueba_cierre::prestamoDesde(rut, w[2].toLongLong(), w[3].toInt(), desde.month(), desde.year());
            d.fecha = fecha(w[1]);
            GuardaPrestamo(CarpetaPeriodo(), d);
        } else if (w[0] == QLatin1String("contrato")) {
            finiquitos_prueba::ejecuta(CarpetaEmpresa(), "insert into contrato (CON_NUMRUT, CON_FECING, CON_FECCON) values ('" + rut
                                                             + "', '" + w[1] + "', '" + w[1] + "')");
        } else if (w[0] == QLatin1String("certificados")) {
            std::array<double, 12> factores;
            factores.fill(1.0);
            factores[10] = 1.01;
            certificados::TodosLosCertificados(certificados::BuscarTrabajadores().todos, factores);
        } else if (w[0] == QLatin1String("exentos")) {
            renta_anual::RecalcularMesesAnteriores();
        } else if (w[0] == QLatin1String("personal")) {
            const personal::ResultadoGrabacion r = prueba_cierre::perezEnEditor(
                w[1], w.value(2), uno(CarpetaMes(), "select PER_SUELDO from personal where PER_NUMRUT = '" + rut + "'"));
            if (!r.grabado)
                fallo = r.mensaje;
        } else if (w[0] == QLatin1String("sueldo")) {
            finiquitos_prueba::ejecuta(CarpetaMes(), "update personal set PER_SUELDO = " + QString::number(w[1].toLongLong()));
        } else if (w[0] == QLatin1String("prestamo")) {
            const QDate desde = QDate::fromString(QStringLiteral("01/") + w[3], QStringLiteral("dd/MM/yyyy"));
            QCOMPARE(GuardaPrestamo(CarpetaPeriodo(), prueba_cierre::prestamoDesde(rut, w[1].toLongLong(), w[2].toInt(),
                                                                                   desde.month(), desde.year())),
                     1);
        } else if (w[0] == QLatin1String("cambia")) {
            const Prestamo antes = LeePrestamo(CarpetaPeriodo(), rut, 1);
            int mes = 0, ano = 0;
            QVERIFY(LeePeriodoPrestamo(antes.PRE_DESDE, mes, ano));
            DatosPrestamo d = prueba_cierre::prestamoDesde(rut, w[1].toLongLong(), w[2].toInt(), mes, ano);
            d.numero = 1;
            d.fecha = antes.PRE_FECHA;
            GuardaPrestamo(CarpetaPeriodo(), d);
        } else if (w[0] == QLatin1String("elimina")) {
            EliminaPrestamo(CarpetaPeriodo(), rut, 1);
        } else if (w[0] == QLatin1String("cuota")) {
            QVERIFY(ModificaCuotaPrestamo(CarpetaPeriodo(), rut, 1, w[1], w[2], w[3].toLongLong()));
        } else if (w.join(QLatin1Char(' ')) == QLatin1String("sin marcas") || w.join(QLatin1Char(' ')) == QLatin1String("version 4")) {
            const bool version = w[0] == QLatin1String("version");
            finiquitos_prueba::ejecuta(CarpetaEmpresa(), "update finiqui set FIN_CUOTAS = null where FIN_CUOTAS = ''");
            for (int a = 2026; a <= 2028; ++a) {
                const QString anio = carpetaEmpresaDe(QStringLiteral("001")) + QStringLiteral("/Periodo%1").arg(a);
                if (!db::existeTabla(anio, QStringLiteral("DETPREST")))
                    continue;
                finiquitos_prueba::ejecuta(anio, "update DETPREST set DET_TOMA = null");
                if (!version)
                    continue;
                finiquitos_prueba::ejecuta(anio, "update PRESTAMO set PRE_INGRESO = null");
                actualiza::RegistraVersion(anio, 4);
                actualiza::ActualizaCarpeta(anio, actualiza::Nivel::Periodo);
                db::cierraConexionesBajo(anio);
            }
        } else if (w[0] == QLatin1String("empleo")) {
            // What the build before recorded: loan 1 granted in the
            // employment hired on that day.
            finiquitos_prueba::ejecuta(CarpetaPeriodo(), "update PRESTAMO set PRE_INGRESO = '" + w[1] + "' where PRE_NUMERO = 1");
        } else if (w[0] == QLatin1String("legado")) {
            finiquitos_prueba::ejecuta(CarpetaEmpresa(), "update finiqui set FIN_DEVUELVE = null");
        } else if (w[0] == QLatin1String("certifica")) {
            for (int a = 2026; a <= 2028; ++a) {
                const QString anio = carpetaEmpresaDe(QStringLiteral("001")) + QStringLiteral("/Periodo%1").arg(a);
                if (db::existeTabla(anio, QStringLiteral("RESANUAL")))
                    finiquitos_prueba::ejecuta(anio, "update RESANUAL set RES_CERTI = 2, RES_SA = RES_SUELDO + 1000, RES_IA = RES_IMPUES + 10, "
                                  "RES_IMPOACT = RES_SUELDO + 2000, EXENTAACT = 7");
            }
        } else {
            QFAIL(qPrintable(QStringLiteral("paso desconocido: ") + w.join(QLatin1Char(' '))));
        }
    }

    // A step that must be accepted, or a check of what must hold after the
    // steps before it: "liquido n" the working month's pay of his; "saldo
    // dd/MM/yyyy n" the loan balance that settlement stored; "libro yyyy t"
    // that year's ledger (libro); "cuentas yyyy t" its sums (cuentas);
    // "empleo yyyy yyyy-MM-dd" the employment its loan records.
    void sigue(const QString &paso)
    {
        const QString que = paso.section(' ', 0, 0);
        const QString anio = carpetaEmpresaDe(QStringLiteral("001")) + QStringLiteral("/Periodo") + paso.section(' ', 1, 1);
        if (que == QLatin1String("liquido")) {
            QVERIFY2(liquido() == paso.section(' ', 1).toLongLong(), qPrintable(paso + ": " + QString::number(liquido())));
        } else if (que == QLatin1String("saldo")) {
            QCOMPARE(saldoFiniquito(fecha(paso.section(' ', 1, 1))), paso.section(' ', 2).toLongLong());
        } else if (que == QLatin1String("libro")) {
            QCOMPARE(libro(paso.section(' ', 1, 1).toInt()), paso.section(' ', 2));
        } else if (que == QLatin1String("cuentas")) {
            QCOMPARE(cuentas(anio), paso.section(' ', 2));
        } else if (que == QLatin1String("empleo")) {
            QCOMPARE(uno(anio, "select PRE_INGRESO from PRESTAMO"), paso.section(' ', 2));
        } else {
            this->paso(paso);
            QVERIFY2(fallo.isEmpty(), qPrintable(paso + ": " + fallo));
        }
    }

    // His retirement date in a month as stored ("" none, "-" not in it).
    QString retiro(int ano, int mes) const
    {
        const QString carpeta = carpetaMesDe(QStringLiteral("001"), ano, mes);
        if (!db::existeTabla(carpeta, QStringLiteral("personal")))
            return QStringLiteral("-");
        db::Consulta q(carpeta, QStringLiteral("select PER_FECRET from personal where PER_NUMRUT = :rut"));
        q.param(QStringLiteral("rut"), rut).abre();
        return q.eof() ? QStringLiteral("-") : q.texto(QStringLiteral("PER_FECRET"));
    }

    // His annual rows of a year, every column, one text per row, by month.
    QStringList anuales(int ano) const
    {
        QStringList r;
        const QString anio = carpetaEmpresaDe(QStringLiteral("001")) + QStringLiteral("/Periodo%1").arg(ano);
        if (!db::existeTabla(anio, QStringLiteral("RESANUAL")))
            return r;
        db::Consulta q(anio, QStringLiteral("select * from RESANUAL where PER_NUMRUT = :rut order by RES_NUMMES, rowid"));
        q.param(QStringLiteral("rut"), rut).abre();
        for (; !q.eof(); q.siguiente()) {
            QStringList f;
            for (const QString &c : q.campos())
                f << c + QLatin1Char('=') + (q.campo(c).isNull() ? QStringLiteral("<nulo>") : q.campo(c).toString());
            r << f.join(QLatin1Char(' '));
        }
        return r;
    }

    // The loan balance his settlement on `d` stored (FIN_MONP); -1: none stored.
    long long saldoFiniquito(const QDate &d) const
    {
        const auto f = LeeFiniquito(rut, d);
        return f ? f->prestamo : -1;
    }

    // His loan ledger of the working year by who took each instalment:
    // "M=" the months' pays, "F=" settlements, "debe=" still owed, and
    // "prestamo=" the loans' amounts; for every loan the first three add
    // up to the last.
    QString cuentas() const { return cuentas(CarpetaPeriodo()); }
    // The same of a year folder's ledger.
    static QString cuentas(const QString &anio)
    {
        return uno(anio,
                   "select 'M=' || coalesce(sum(case when DET_TOMA like 'M:%' then DET_MONTO end), 0) || "
                   "' F=' || coalesce(sum(case when DET_TOMA like 'F:%' then DET_MONTO end), 0) || "
                   "' debe=' || coalesce(sum(case when coalesce(DET_TOMA, '') = '' then DET_MONTO end), 0) || "
                   "' prestamo=' || (select coalesce(sum(PRE_MONTO), 0) from PRESTAMO) from DETPREST");
    }

    // His contracts as "start>end", in the order they were made.
    static QString contratos()
    {
        return uno(CarpetaEmpresa(), "select group_concat(c, ' ') from (select coalesce(CON_FECCON, '') || '>' || "
                                     "coalesce(CON_FECFIN, '') as c from contrato order by rowid)");
    }

    // His annual rows of a year as "MM:sueldo".
    QString sueldos(int ano) const
    {
        const QString anio = carpetaEmpresaDe(QStringLiteral("001")) + QStringLiteral("/Periodo%1").arg(ano);
        return uno(anio, "select group_concat(m, ' ') from (select RES_NUMMES || ':' || RES_SUELDO as m from RESANUAL "
                         "where PER_NUMRUT = '" + rut + "' order by RES_NUMMES)");
    }

    // What the working month's pay gives him: 0 when it pays him nothing.
    long long liquido() const
    {
        const nomina::DatosMes datos = nomina::CargaDatosMes(nomina::CarpetasMesActivo(), estado::Periodo);
        const nomina::Empleado *e = datos.Busca(rut);
        const QDate fin = nomina::FechaTerminoPeriodo(30, estado::Periodo);
        if (!e || !nomina::PagaEnElMes(*e, fin))
            return 0;
        return static_cast<long long>(nomina::CalculaPago(datos, *e, fin).Liquido);
    }

    // Every instalment of his ledger of a year, "cuota=pagado", and its paid count.
    QString libro(int ano) const
    {
        const QString anio = carpetaEmpresaDe(QStringLiteral("001")) + QStringLiteral("/Periodo%1").arg(ano);
        return uno(anio, "select group_concat(c, ' ') from (select DET_CUOTA || ':' || DET_MONTO || '=' || trim(DET_PAGADO) as c "
                         "from DETPREST order by rowid)")
            + QStringLiteral(" pagadas ") + uno(anio, "select PRE_PAGADO from PRESTAMO");
    }
};

} // namespace

class TestFiniquitos : public QObject {
    Q_OBJECT
private slots:
    void saldoPrestamos_data();
    void saldoPrestamos();
    void eleccionDelEmpleado_data();
    void eleccionDelEmpleado();
    void liquidoFinalEsElDeLaLiquidacion();
    void validacion_data();
    void validacion();
    void totalPuedeSerNegativo();
    void guardaEscribeLasCuatroTablas();
    void carpetaAntiguaRecibeLasColumnas();
    void fallaEnLaUltimaEscrituraNoDejaNada();
    void cuotasQueCambiaronSeRechazan();
    void eliminaRestauraYDejaElOtro();
    void listaDelMesOrdenadaEInforme();
    void plantillaPorDefectoCalzaConSusValores();
    void plantillaRechazaRanuraSobrante();
    void plantillaGuardadaDosVecesYTodasLasEmpresas();
    void llenaRanuras();
    void montosYLineas_data();
    void montosYLineas();
    void documento();
    void documentoConPlantillaInvalidaSeDetiene();
    void documentoNuncaPagaNegativo_data();
    void documentoNuncaPagaNegativo();
    void liquidoVacioEsElCalculado_data();
    void liquidoVacioEsElCalculado();
    void listaDeUnoGuardadoAntes_data();
    void listaDeUnoGuardadoAntes();
    void otroEmpleoQuedaComoEsta_data();
    void otroEmpleoQuedaComoEsta();
    void eliminaDevuelveCadaFilaEntera_data();
    void eliminaDevuelveCadaFilaEntera();
    void libroViejoMuestraLoTomado();
    void eliminadoTrasLosCertificados_data();
    void eliminadoTrasLosCertificados();
    void unRegistroPorMes_data();
    void unRegistroPorMes();
    void reingresoGuardadoSeNombra_data();
    void reingresoGuardadoSeNombra();
    void cierraElContratoDeSuEmpleo_data();
    void cierraElContratoDeSuEmpleo();
    void listaBajoElCerrojoDeLaEmpresa_data();
    void listaBajoElCerrojoDeLaEmpresa();
    void prestamoDelEmpleoEnQueSeIngreso_data();
    void prestamoDelEmpleoEnQueSeIngreso();
    void prestamoDeUnEmpleoFiniquitado_data();
    void prestamoDeUnEmpleoFiniquitado();
    void guardadoSinCambiosNoNombraOtro_data();
    void guardadoSinCambiosNoNombraOtro();
    void cambioEnElAnoAnteriorLlegaACadaAno_data();
    void cambioEnElAnoAnteriorLlegaACadaAno();
    void escritoPorLaVersionAnterior_data();
    void escritoPorLaVersionAnterior();
    void liquidoFinalEsElDelMes_data();
    void liquidoFinalEsElDelMes();
    void liquidoQueSuMesYaNoDa_data();
    void liquidoQueSuMesYaNoDa();
    void liquidoTecleadoSeQuedaHastaQueElMesCambie();
    void guardarLoQueLeeElMesNombraElFiniquito_data();
    void guardarLoQueLeeElMesNombraElFiniquito();
};

void TestFiniquitos::saldoPrestamos_data()
{
    QTest::addColumn<int>("prestamos");
    QTest::addColumn<long long>("saldo");
    QTest::addColumn<QString>("glosa");
    QTest::addColumn<int>("cuotas");
    QTest::newRow("sin prestamo") << 0 << 0LL << QString() << 0;
    // Loan 1: 03 paid, 03b open (before), 04 (the month: the pay deducts it), 05 and 06 open: 3 x 10,000.
    QTest::newRow("un prestamo") << 1 << 30000LL << QStringLiteral("COMPRA DE UNA BICICLETA PARA I") << 3;
    // Loan 2 adds 04 (skipped) and 05 at 20,000 each: + 20,000.
    QTest::newRow("dos prestamos") << 2 << 50000LL << QStringLiteral("COMPRA DE UNA BICICLETA PARA I") << 4;
}

void TestFiniquitos::saldoPrestamos()
{
    QFETCH(int, prestamos);
    Empresa e;
    if (prestamos >= 1)
        e.prestamo(1, QStringLiteral("COMPRA DE UNA BICICLETA PARA IR AL TRABAJO"),
                   {{"02/2004", "SI"}, {"03/2004", "NO"}, {"04/2004", "NO"}, {"05/2004", "NO"}, {"06/2004", "NO"}});
    if (prestamos >= 2)
        e.prestamo(2, QStringLiteral("SEGUNDO"), {{"04/2004", "NO"}, {"05/2004", "NO"}});
    const SaldoPrestamos s = SaldoPrestamoFiniquito(e.ano, Rut, QDate(2004, 4, 12));
    QTEST(s.saldo, "saldo");
    QTEST(s.glosa, "glosa");
    QTEST(int(s.cuotas.size()), "cuotas");
}

void TestFiniquitos::eleccionDelEmpleado_data()
{
    QTest::addColumn<QString>("fecret");
    QTest::addColumn<QDate>("ingresada");
    QTest::addColumn<bool>("duplicado");
    QTest::addColumn<int>("resultado");
    QTest::addColumn<QDate>("usada");
    QTest::addColumn<QString>("mensaje");
    QTest::addColumn<QString>("aviso");
    QTest::newRow("normal") << QString() << QDate(2004, 4, 12) << false << int(EleccionEmpleado::Elegido) << QDate(2004, 4, 12)
                            << QString() << QString();
    QTest::newRow("fecha de la ficha") << QStringLiteral("2004-04-20") << QDate(2004, 4, 12) << false
                                       << int(EleccionEmpleado::Elegido) << QDate(2004, 4, 20) << QString() << QStringLiteral("20/04/2004");
    // The record's date is checked, not the one entered.
    QTest::newRow("ficha en otro mes") << QStringLiteral("2004-03-31") << QDate(2004, 4, 12) << false
                                       << int(EleccionEmpleado::OtroMes) << QDate(2004, 3, 31) << QStringLiteral("vaya al mes de MARZO 2004")
                                       << QStringLiteral("31/03/2004");
    QTest::newRow("otro mes") << QString() << QDate(2004, 5, 2) << false << int(EleccionEmpleado::OtroMes) << QDate(2004, 5, 2)
                              << QStringLiteral("Este Finiquito no se puede hacer en este mes, vaya al mes de MAYO 2004") << QString();
    QTest::newRow("mismo mes otro ano") << QString() << QDate(2005, 4, 12) << false << int(EleccionEmpleado::OtroMes)
                                        << QDate(2005, 4, 12) << QStringLiteral("ABRIL 2005") << QString();
    QTest::newRow("duplicado") << QString() << QDate(2004, 4, 12) << true << int(EleccionEmpleado::Duplicado) << QDate(2004, 4, 12)
                               << MsjDuplicado << QString();
    // A duplicate on the record's date, whatever date is entered.
    QTest::newRow("duplicado en la fecha de la ficha") << QStringLiteral("2004-04-12") << QDate(2004, 4, 3) << true
                                                       << int(EleccionEmpleado::Duplicado) << QDate(2004, 4, 12) << MsjDuplicado
                                                       << QStringLiteral("12/04/2004");
}

void TestFiniquitos::eleccionDelEmpleado()
{
    QFETCH(QString, fecret);
    QFETCH(QDate, ingresada);
    QFETCH(bool, duplicado);
    QFETCH(QString, mensaje);
    QFETCH(QString, aviso);
    Empresa e;
    if (!fecret.isEmpty())
        ejecuta(e.mes, "update personal set PER_FECRET = '" + fecret + "'");
    if (duplicado)
        ejecuta(CarpetaEmpresa(), "insert into finiqui (FIN_NUMRUT, FIN_FECFIN) values ('" + Rut + "', '2004-04-12')");
    const EleccionEmpleado r = EligeEmpleado(Rut, ingresada);
    QTEST(int(r.resultado), "resultado");
    QTEST(r.fecha, "usada");
    QVERIFY2(r.mensaje.contains(mensaje), qPrintable(r.mensaje));
    QCOMPARE(r.mensaje.isEmpty(), mensaje.isEmpty());
    QVERIFY2(r.avisoFecha.contains(aviso), qPrintable(r.avisoFecha));
    QCOMPARE(r.fechaDeFicha, !aviso.isEmpty());
    if (r.resultado == EleccionEmpleado::Elegido)
        QCOMPARE(r.fechaIngreso, QDate(2001, 3, 1));
    QCOMPARE(uno(CarpetaEmpresa(), "select count(*) from finiqui"), duplicado ? QStringLiteral("1") : QStringLiteral("0"));
}

void TestFiniquitos::liquidoFinalEsElDeLaLiquidacion()
{
    Empresa e;
    e.prestamo(1, QStringLiteral("P"), {{"04/2004", "NO"}, {"05/2004", "NO"}});
    const long long liquido = LiquidoFinalFiniquito(Rut, QDate(2004, 4, 12));
    const nomina::DatosMes datos =
        nomina::CargaDatosMes({estado::CarpetaDatos, CarpetaEmpresa(), CarpetaPeriodo(), CarpetaMes()}, estado::Periodo);
    const nomina::PagoEmpleado pago = nomina::CalculaPago(datos, *datos.Busca(Rut), QDate(2004, 4, 12));
    // 12 days of 300,000 = 120,000, less 11.44 % AFP (10 % and the SIS) 13,728,
    // 7 % health 8,400 and the April instalment of 10,000; no tax.
    QCOMPARE(liquido, 87872LL);
    QCOMPARE(double(liquido), pago.Liquido);
    bool cuota = false;
    for (const auto &l : pago.Descuentos.Lineas)
        cuota = cuota || (l.Tipo == nomina::TipoLinea::CuotaPrestamo && l.Monto == 10000);
    QVERIFY(cuota);
    QCOMPARE(pago.Imponibles.TotalImponible, 120000.0);
    QVERIFY(liquido < 120000 - 10000);
    QCOMPARE(LiquidoFinalFiniquito(QStringLiteral("99999999-9"), QDate(2004, 4, 12)), 0LL);
}

void TestFiniquitos::validacion_data()
{
    QTest::addColumn<QString>("rut");
    QTest::addColumn<QString>("causa");
    QTest::addColumn<QString>("des1");
    QTest::addColumn<long long>("mond1");
    QTest::addColumn<QString>("des2");
    QTest::addColumn<QString>("control");
    QTest::newRow("sin empleado") << "" << "" << "X" << 0LL << "Y" << "CBoxPersonal";
    QTest::newRow("sin causa") << Rut << "" << "X" << 0LL << "" << "CBoxCausal";
    QTest::newRow("descuento 1 sin monto") << Rut << "C" << "X" << 0LL << "Y" << "EdmontoDesc1";
    QTest::newRow("descuento 2 sin monto") << Rut << "C" << "X" << 5LL << "Y" << "EdMontoDesc2";
    QTest::newRow("bien") << Rut << "C" << "" << 0LL << "" << "";
}

void TestFiniquitos::validacion()
{
    Finiquito f;
    QFETCH(QString, rut);
    QFETCH(QString, causa);
    QFETCH(QString, des1);
    QFETCH(long long, mond1);
    QFETCH(QString, des2);
    QFETCH(QString, control);
    f.rut = rut;
    f.causa = causa;
    f.textoDescuento1 = des1;
    f.descuento1 = mond1;
    f.textoDescuento2 = des2;
    const auto error = ValidaFiniquito(f);
    QCOMPARE(error ? error->control : QString(), control);
}

void TestFiniquitos::totalPuedeSerNegativo()
{
    Finiquito f = basico();
    f.indemnizacion = 1000;
    f.regalias1 = 2000;
    f.regalias2 = 3000;
    f.descuento1 = 100000;
    f.descuento2 = 200000;
    f.prestamo = 60000;
    // 200,000 + 50,000 + 1,000 + 2,000 + 3,000 - 100,000 - 200,000 - 60,000
    QCOMPARE(TotalFiniquito(f), -104000LL);
}

void TestFiniquitos::guardaEscribeLasCuatroTablas()
{
    Empresa e;
    e.prestamo(1, QStringLiteral("P"), {{"03/2004", "NO"}, {"04/2004", "NO"}, {"05/2004", "NO"}});
    Finiquito f = basico();
    const SaldoPrestamos s = SaldoPrestamoFiniquito(e.ano, Rut, f.fecha);
    f.prestamo = s.saldo;
    f.textoPrestamo = s.glosa;
    f.cuotas = s.cuotas;
    GuardaFiniquito(f);
    QCOMPARE(e.pagados(), QStringLiteral("SI,NO,SI"));
    QCOMPARE(uno(e.mes, "select PER_FECRET from personal"), QStringLiteral("2004-04-12"));
    QCOMPARE(uno(CarpetaEmpresa(), "select CON_FECFIN from contrato"), QStringLiteral("2004-04-12"));
    const auto leido = LeeFiniquito(Rut, f.fecha);
    QVERIFY(leido);
    QCOMPARE(leido->prestamo, 20000LL);
    QCOMPARE(leido->liquidoSueldo, 200000LL);
    QCOMPARE(leido->cuotas, s.cuotas);
    QCOMPARE(uno(CarpetaEmpresa(), "select FIN_FECANO from finiqui"), QStringLiteral("2004"));
    // A second save (printing after accepting) updates the one row and marks the same instalments.
    f.vacaciones = 70000;
    GuardaFiniquito(f);
    QCOMPARE(uno(CarpetaEmpresa(), "select count(*) || ' ' || FIN_VACA from finiqui"), QStringLiteral("1 70000"));
    QCOMPARE(e.pagados(), QStringLiteral("SI,NO,SI"));
}

void TestFiniquitos::carpetaAntiguaRecibeLasColumnas()
{
    EntornoPrueba entorno;
    const QString empresa = entorno.subcarpeta("Empresa001");
    QList<db::Columna> antiguas;
    for (const db::Columna &c : ColumnasTabla("finiqui"))
        if (!c.nombre.startsWith("LIQ_")
            && !QStringList({"FIN_CUOTAS", "FIN_RETANT", "FIN_CONANT", "FIN_DEVUELVE", "FIN_REGUARDAR", "FIN_LIQMES"}).contains(c.nombre))
            antiguas << c;
    QCOMPARE(antiguas.size(), 20);
    db::creaTabla(empresa, "finiqui", antiguas);
    const QStringList pendientes = actualiza::CambiosPendientes(empresa, actualiza::Nivel::Empresa);
    for (const QString &c : {"LIQ_SUELDO", "FIN_CUOTAS", "FIN_RETANT", "FIN_CONANT", "FIN_DEVUELVE", "FIN_REGUARDAR", "FIN_LIQMES"})
        QVERIFY2(pendientes.contains(QStringLiteral("finiqui: agrega ") + c), qPrintable(pendientes.join(';')));
    actualiza::ActualizaCarpeta(empresa, actualiza::Nivel::Empresa);
    QVERIFY(db::columnasTabla(empresa, "finiqui").contains("LIQ_SUELDO"));
    QVERIFY(actualiza::VersionEsquema >= 4);
}

void TestFiniquitos::fallaEnLaUltimaEscrituraNoDejaNada()
{
    Empresa e;
    e.prestamo(1, QStringLiteral("P"), {{"05/2004", "NO"}});
    ejecuta(e.ano, "create trigger falla before update on DETPREST begin select raise(abort, 'disco lleno'); end");
    Finiquito f = basico();
    f.cuotas = SaldoPrestamoFiniquito(e.ano, Rut, f.fecha).cuotas;
    QVERIFY_THROWS_EXCEPTION(db::ErrorBaseDatos, GuardaFiniquito(f));
    QCOMPARE(uno(CarpetaEmpresa(), "select count(*) from finiqui"), QStringLiteral("0"));
    QCOMPARE(uno(e.mes, "select coalesce(PER_FECRET, 'nula') from personal"), QStringLiteral("nula"));
    QCOMPARE(uno(CarpetaEmpresa(), "select coalesce(CON_FECFIN, 'nula') from contrato"), QStringLiteral("nula"));
    QCOMPARE(e.pagados(), QStringLiteral("NO"));
}

// The balance was shown, then the loan's instalments changed (06 moved into
// April, whose final pay now deducts it): the save settles only what is open
// when it writes, and refuses the balance the clerk no longer sees.
void TestFiniquitos::cuotasQueCambiaronSeRechazan()
{
    Empresa e;
    e.prestamo(1, QStringLiteral("P"), {{"04/2004", "NO"}, {"05/2004", "NO"}, {"06/2004", "NO"}});
    Finiquito f = basico();
    const SaldoPrestamos antes = SaldoPrestamoFiniquito(e.ano, Rut, f.fecha);
    QCOMPARE(antes.saldo, 20000LL);
    f.prestamo = antes.saldo;
    f.cuotas = antes.cuotas;
    ejecuta(e.ano, "update DETPREST set DET_FECHA = '04/2004' where DET_FECHA = '06/2004'");
    try {
        GuardaFiniquito(f);
        QFAIL("el saldo mostrado ya no era el del préstamo");
    } catch (const db::ErrorBaseDatos &err) {
        QVERIFY2(err.texto.contains("el saldo ahora es $ 10,000"), qPrintable(err.texto));
    }
    QCOMPARE(uno(CarpetaEmpresa(), "select count(*) from finiqui"), QStringLiteral("0"));
    QCOMPARE(e.pagados(), QStringLiteral("NO,NO,NO"));

    // Chosen again: 05 alone is settled; 04 and the moved 06 are April's pay's.
    const SaldoPrestamos ahora = SaldoPrestamoFiniquito(e.ano, Rut, f.fecha);
    f.prestamo = ahora.saldo;
    f.cuotas = ahora.cuotas;
    GuardaFiniquito(f);
    QCOMPARE(e.pagados(), QStringLiteral("NO,SI,NO"));
    QCOMPARE(LeeFiniquito(Rut, f.fecha)->prestamo, 10000LL);
}

void TestFiniquitos::eliminaRestauraYDejaElOtro()
{
    Empresa e;
    ejecuta(CarpetaEmpresa(), "update contrato set CON_FECFIN = '2005-01-31'");
    e.prestamo(1, QStringLiteral("P"), {{"02/2004", "NO"}, {"05/2004", "NO"}});
    // An earlier settlement of the same employee, in another month, untouched by the deletion.
    ejecuta(CarpetaEmpresa(), "insert into finiqui (FIN_NUMRUT, FIN_FECFIN) values ('" + Rut + "', '2003-11-30')");
    // The instalment "05/2004" set paid by someone else stays paid.
    ejecuta(e.ano, "insert into DETPREST (DET_NUMRUT, DET_NUMERO, DET_CUOTA, DET_FECHA, DET_MONTO, DET_PAGADO, DET_TOMA) "
                   "values ('" + Rut + "', 1, '09/09', '07/2004', 1, 'SI', 'M:07/2004')");
    Finiquito f = basico();
    f.cuotas = SaldoPrestamoFiniquito(e.ano, Rut, f.fecha).cuotas;
    QCOMPARE(f.cuotas.size(), 2);
    GuardaFiniquito(f);
    QCOMPARE(e.pagados(), QStringLiteral("SI,SI,SI"));
    EliminaFiniquito(Rut, f.fecha);
    QCOMPARE(e.pagados(), QStringLiteral("NO,NO,SI"));
    QCOMPARE(uno(e.mes, "select coalesce(PER_FECRET, 'nula') from personal"), QStringLiteral("nula"));
    QCOMPARE(uno(CarpetaEmpresa(), "select CON_FECFIN from contrato"), QStringLiteral("2005-01-31"));
    QCOMPARE(uno(CarpetaEmpresa(), "select group_concat(FIN_FECFIN) from finiqui"), QStringLiteral("2003-11-30"));
}

void TestFiniquitos::listaDelMesOrdenadaEInforme()
{
    Empresa e;
    ejecuta(CarpetaEmpresa(), "insert into finiqui (FIN_NUMRUT, FIN_NOMBRE, FIN_FECFIN, FIN_VACA, FIN_MOND1) values "
                              "('2-7', 'BRAVO', '2004-04-30', 100, 30), ('1-9', 'ARAYA', '2004-04-01', null, null), "
                              "('3-5', 'CASTRO', '2004-03-31', 5, 0), ('4-3', 'DIAZ', '2004-05-01', 7, 0)");
    auto ruts = [](const QList<Finiquito> &l) {
        QStringList r;
        for (const Finiquito &f : l)
            r << f.rut;
        return r.join(',');
    };
    QCOMPARE(ruts(FiniquitosDelMes(ColumnaOrden::Rut, Direccion::Asc)), QStringLiteral("1-9,2-7"));
    QCOMPARE(ruts(FiniquitosDelMes(ColumnaOrden::Nombre, Direccion::Desc)), QStringLiteral("2-7,1-9"));
    QCOMPARE(ruts(FiniquitosParaInforme(std::nullopt, std::nullopt, ColumnaOrden::Finiquito, Direccion::Desc)),
             QStringLiteral("4-3,2-7,1-9,3-5"));
    QCOMPARE(ruts(FiniquitosParaInforme(QDate(2004, 3, 31), QDate(2004, 4, 30), ColumnaOrden::Rut, Direccion::Asc)),
             QStringLiteral("1-9,2-7,3-5"));
    // The net with null columns counted as 0.
    const QList<Finiquito> l = FiniquitosDelMes(ColumnaOrden::Rut, Direccion::Asc);
    QCOMPARE(TotalFiniquito(l[0]), 0LL);
    QCOMPARE(TotalFiniquito(l[1]), 70LL);
    QCOMPARE(ColumnaDeCampo("fin_nombre"), std::optional<ColumnaOrden>(ColumnaOrden::Nombre));
    QCOMPARE(ColumnaDeCampo("FIN_NOMBRE; drop table finiqui"), std::nullopt);
}

void TestFiniquitos::plantillaPorDefectoCalzaConSusValores()
{
    for (int i = 0; i < 7; ++i)
        QVERIFY2(ValidaParrafo(i, TextosPorDefecto()[i]).isEmpty(), qPrintable(NombresParrafos()[i]));
    QCOMPARE(RanurasDeTexto(TextosPorDefecto()[2]).size(), 12);
}

void TestFiniquitos::plantillaRechazaRanuraSobrante()
{
    Empresa e;
    QStringList t = TextosPorDefecto();
    t[1] += QStringLiteral(" %d");
    try {
        GuardaPlantilla(t, false);
        QFAIL("accepted");
    } catch (const std::invalid_argument &ex) {
        QVERIFY(QString::fromStdString(ex.what()).contains(QStringLiteral("PRIMERO")));
    }
    t = TextosPorDefecto();
    t[3].replace(QStringLiteral("$ %s"), QStringLiteral("$ %d"));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, GuardaPlantilla(t, false));
    QCOMPARE(db::existeTabla(CarpetaEmpresa(), "FiniquitoTipo") ? uno(CarpetaEmpresa(), "select count(*) from FiniquitoTipo") : "0",
             QStringLiteral("0"));
}

void TestFiniquitos::plantillaGuardadaDosVecesYTodasLasEmpresas()
{
    Empresa e;
    QStringList t = TextosPorDefecto();
    t[6] = QStringLiteral("Firma don %s.");
    GuardaPlantilla(t, false);
    GuardaPlantilla(t, false);
    QCOMPARE(uno(CarpetaEmpresa(), "select count(*) from FiniquitoTipo"), QStringLiteral("7"));
    QCOMPARE(LeePlantilla(CarpetaEmpresa())[6], t[6]);
    // Company 002 has a folder without the table; 003 has none.
    ejecuta(estado::CarpetaDatos, "insert into empresas (Emp_Codigo) values ('002'), ('003')");
    const QString otra = carpetaEmpresaDe("002");
    QDir().mkpath(otra);
    ejecuta(otra, "create table x (a)");
    t[6] = QStringLiteral("Otra %s.");
    QCOMPARE(GuardaPlantilla(t, true), QStringList());
    QCOMPARE(LeePlantilla(otra)[6], t[6]);
    QCOMPARE(LeePlantilla(CarpetaEmpresa())[6], t[6]);
    QVERIFY(!QFileInfo::exists(carpetaEmpresaDe("003")));
}

void TestFiniquitos::llenaRanuras()
{
    QCOMPARE(LlenaParrafo(QStringLiteral("a %s b %d c 100% %x"), {QStringLiteral("%d"), 7LL}), QStringLiteral("a %d b 7 c 100% %x"));
}

void TestFiniquitos::montosYLineas_data()
{
    QTest::addColumn<QString>("etiqueta");
    QTest::addColumn<QString>("signo");
    QTest::addColumn<long long>("monto");
    QTest::addColumn<QString>("linea");
    QTest::newRow("haber") << "-. VACACIONES PROPORCIONALES" << " $ " << 1234567LL
                           << "-. VACACIONES PROPORCIONALES" + QString(42, '.') + " $    1.234.567";
    QTest::newRow("descuento") << "-. ANTICIPO" << " $-" << 500LL << "-. ANTICIPO" + QString(59, '.') + " $-         500";
    QTest::newRow("cero") << "-. X" << " $ " << 0LL << "";
    QTest::newRow("negativo") << "-. X" << " $ " << -5LL << "";
}

void TestFiniquitos::montosYLineas()
{
    QFETCH(QString, etiqueta);
    QFETCH(QString, signo);
    QFETCH(long long, monto);
    QTEST(LineaItem(etiqueta, signo, monto), "linea");
    QCOMPARE(Monto12(1234567), QStringLiteral("   1.234.567"));
    QCOMPARE(NombreFiniquito(QStringLiteral("José Ñandú"), QStringLiteral("Peña"), QStringLiteral("Ríos")),
             QStringLiteral("JOSE ÑANDU PEÑA RIOS"));
}

void TestFiniquitos::documento()
{
    Empresa e;
    ejecuta(estado::CarpetaDatos, "update empresas set Emp_NumRut = '76086428-5', Emp_Ciudad = 'TALCA', Emp_NomRep = 'ANA ROJAS'");
    Finiquito f = basico();
    f.liquidoSueldo = 0;
    f.textoDescuento1 = QStringLiteral("anticipo");
    f.descuento1 = 1000;
    GuardaFiniquito(f);
    const long long calculado = LiquidoFinalFiniquito(Rut, f.fecha);
    QVERIFY(calculado > 0);
    const TextosFiniquito t = ArmaTextosFiniquito(*LeeFiniquito(Rut, f.fecha), 0, QDate(2004, 4, 15));
    QCOMPARE(t.liquido, calculado);
    QCOMPARE(t.total, calculado + 50000 - 1000);
    const QStringList &b = t.bloque;
    QVERIFY2(b[0].startsWith(QStringLiteral("En TALCA , a 15 de ABRIL de 2004, entre COMERCIAL SUR, R.U.T.: 76086428-5")), qPrintable(b[0]));
    QVERIFY(b[0].contains(QStringLiteral("Don(a) JOSE PEÑA SOTO, R.U.T.: 00000001-9, domiciliado en calle LOS AROMOS 12, comuna de ÑUÑOA")));
    QCOMPARE(b[1], QString());
    QVERIFY2(b[2].startsWith(QStringLiteral("PRIMERO: El trabajador prestó servicios al empleador desde el 1 de MARZO de 2001 hasta el 12 de ABRIL de 2004")),
             qPrintable(b[2]));
    QVERIFY(b[2].endsWith(QStringLiteral("NECESIDADES DE LA EMPRESA, causal señalada en el Código del Trabajo, artículo 161")));
    const int segundo = b.indexOf(QRegularExpression(QStringLiteral("^SEGUNDO: .*")));
    QVERIFY(b[segundo].contains(QStringLiteral("la suma de $ ") + Monto12(t.total) + ","));
    QCOMPARE(b[segundo + 1], QString());
    QCOMPARE(b[segundo + 2], LineaItem(QStringLiteral("-. LIQUIDACIÓN DE SUELDO"), QStringLiteral(" $ "), calculado));
    QCOMPARE(b[segundo + 3], QStringLiteral("-. VACACIONES PROPORCIONALES") + QString(42, '.') + QStringLiteral(" $       50.000"));
    QCOMPARE(b.mid(segundo + 4, 3), QStringList({"", "", ""}));
    QCOMPARE(b[segundo + 7], QStringLiteral("-. ANTICIPO") + QString(59, '.') + QStringLiteral(" $-       1.000"));
    QCOMPARE(b.mid(segundo + 8, 3), QStringList({"", "", ""}));
    const int tercero = b.indexOf(QRegularExpression(QStringLiteral("^TERCERO: .*")));
    // The words as a text writes them, straight after the bracket.
    QVERIFY(b[tercero].contains(Monto12(t.total) + " (" + MontoEnPalabrasEscritas(double(t.total)) + ")"));
    QVERIFY2(!b[tercero].contains("( "), qPrintable(b[tercero]));
    QVERIFY(b.last().startsWith(QStringLiteral("Para constancia")));
    QCOMPARE(t.firmaTrabajador, QStringList({"Firma Trabajador ", "JOSE PEÑA SOTO", Rut}));

    const reporte::DocumentoPreparado doc = DocumentoFiniquito(*LeeFiniquito(Rut, f.fecha), 0, QDate(2004, 4, 15));
    QStringList todos;
    for (int p = 1; p <= doc.cantidadPaginas(); ++p)
        todos << doc.textos(p);
    QVERIFY(todos.contains(QStringLiteral("FINIQUITO DE TRABAJO")));
    QVERIFY(todos.contains(NotaFiniquito1));
    QVERIFY(todos.contains(NotaFiniquito2));
    QVERIFY(todos.contains(QStringLiteral("Ministro de Fe")));
    QCOMPARE(doc.paginas.first().tamano, QSizeF(215.9, 279.4));
}

void TestFiniquitos::documentoConPlantillaInvalidaSeDetiene()
{
    Empresa e;
    GuardaFiniquito(basico());
    ejecuta(CarpetaEmpresa(), "insert into FiniquitoTipo (parrafo, texto) values ('QUINTO', 'Don %s y %s y %d')");
    try {
        ArmaTextosFiniquito(*LeeFiniquito(Rut, QDate(2004, 4, 12)), 1, QDate(2004, 4, 15));
        QFAIL("produced");
    } catch (const ErrorPlantillaFiniquito &ex) {
        QVERIFY(ex.texto.contains(QStringLiteral("QUINTO")));
    }
    QCOMPARE(LeeFiniquito(Rut, QDate(2004, 4, 12))->impreso, false);
}

void TestFiniquitos::documentoNuncaPagaNegativo_data()
{
    QTest::addColumn<long long>("liquido");     // «Liquidación de Sueldo» as typed
    QTest::addColumn<long long>("deuda");       // «DEUDA CON LA EMPRESA»
    QTest::addColumn<QString>("pago");          // the TERCERO's payment
    QTest::addColumn<QStringList>("items");     // the item lines, in order
    QTest::addColumn<QString>("adeuda");        // the line under TERCERO; empty: none
    QTest::addColumn<QStringList>("fila");      // the list's Líquido and Adeuda
    const QString vacaciones = QStringLiteral("-. VACACIONES PROPORCIONALES") + QString(42, '.') + QStringLiteral(" $       50.000");
    auto item = [](const QString &etiqueta, const QString &signo, const QString &monto) {
        return etiqueta + QString(70 - etiqueta.size(), '.') + signo + monto.rightJustified(12);
    };
    const QString liquidacion = QStringLiteral("-. LIQUIDACIÓN DE SUELDO");
    const QString deudaEmpresa = QStringLiteral("-. DEUDA CON LA EMPRESA");
    const QString saldo = QStringLiteral("-. SALDO QUE ADEUDA EL TRABAJADOR");
    // 1,016,000 + 50,000 - 2,050,000 = -984,000: pays 0, owes 984,000.
    QTest::newRow("owes 984,000") << 1016000LL << 2050000LL << "$            0 (cero)"
                                  << QStringList{item(liquidacion, " $ ", "1.016.000"), vacaciones,
                                                 item(deudaEmpresa, " $-", "2.050.000"), item(saldo, " $ ", "984.000")}
                                  << "Don(a) JOSE PEÑA SOTO adeuda al empleador la suma de $ 984.000 (novecientos ochenta y "
                                     "cuatro mil), saldo en su contra de la liquidación señalada en el numerando SEGUNDO."
                                  << QStringList{"0", "984.000"};
    // 1,000,000 + 50,000 - 1,050,000 = 0.
    QTest::newRow("exactly 0") << 1000000LL << 1050000LL << "$            0 (cero)"
                               << QStringList{item(liquidacion, " $ ", "1.000.000"), vacaciones,
                                              item(deudaEmpresa, " $-", "1.050.000")}
                               << "" << QStringList{"0", ""};
    // A negative final pay is a deduction line: -14,283 + 50,000 = 35,717.
    QTest::newRow("negative final pay") << -14283LL << 0LL
                                        << "$       35.717 (treinta y cinco mil setecientos diecisiete)"
                                        << QStringList{item(liquidacion, " $-", "14.283"), vacaciones} << ""
                                        << QStringList{"35.717", ""};
}

// The document never says the employer pays a negative sum, and never
// prints an empty bracket for its words: it pays 0, its item lines add up
// to the sum paid (a debt line closing them), and a line says what the
// worker owes. The printed list shows the same two figures.
void TestFiniquitos::documentoNuncaPagaNegativo()
{
    QFETCH(long long, liquido);
    QFETCH(long long, deuda);
    QFETCH(QString, pago);
    QFETCH(QStringList, items);
    QFETCH(QString, adeuda);
    QFETCH(QStringList, fila);
    Empresa e;
    Finiquito f = basico();
    f.liquidoSueldo = liquido;
    if (deuda > 0) {
        f.textoDescuento1 = QStringLiteral("deuda con la empresa");
        f.descuento1 = deuda;
    }
    f.articulo = QStringLiteral("ART. 161 CODIGO DEL TRABAJO");
    GuardaFiniquito(f);
    const TextosFiniquito t = ArmaTextosFiniquito(*LeeFiniquito(Rut, f.fecha), liquido, QDate(2004, 4, 15));
    const QStringList &b = t.bloque;
    QVERIFY2(b.filter("-. ") == items, qPrintable(b.filter("-. ").join('\n')));
    const int segundo = b.indexOf(QRegularExpression(QStringLiteral("^SEGUNDO: .*")));
    QVERIFY2(b[segundo].contains("la suma de " + pago.section(" (", 0, 0) + ","), qPrintable(b[segundo]));
    const int tercero = b.indexOf(QRegularExpression(QStringLiteral("^TERCERO: .*")));
    QVERIFY2(b[tercero].contains("la suma de " + pago + ","), qPrintable(b[tercero]));
    if (adeuda.isEmpty())
        QVERIFY2(!b[tercero + 1].contains("adeuda al empleador"), qPrintable(b[tercero + 1]));
    else
        QCOMPARE(b[tercero + 1], adeuda);
    for (const QString &l : b)
        QVERIFY2(!l.contains("()") && !l.contains("$ -") && !l.contains(" -9"), qPrintable(l));

    const auto lista = ReporteFiniquitos({*LeeFiniquito(Rut, f.fecha)}, QDate(2004, 4, 15));
    QVERIFY(lista);
    const QStringList textos = lista->textos(1);
    const int ley = textos.indexOf("ART. 161 CODIGO DEL TRABAJO");
    QVERIFY(ley >= 0);
    const QStringList cifras = fila.filter(QRegularExpression("\\S"));
    QCOMPARE(textos.mid(ley + 1).filter(QRegularExpression("\\S")).mid(0, cifras.size()), cifras);
    QVERIFY(textos.filter(QRegularExpression("^-")).isEmpty());
    QCOMPARE(TextosQueNoCaben(*lista).join(" | "), QString());
}

void TestFiniquitos::liquidoVacioEsElCalculado_data()
{
    QTest::addColumn<long long>("tecleado");      // «Liquidación de Sueldo»; 0: left empty
    QTest::addColumn<long long>("vacaciones");
    QTest::addColumn<long long>("indemnizacion");
    QTest::addColumn<long long>("descuento");     // «DEUDA CON LA EMPRESA»
    QTest::addColumn<long long>("liquido");       // stored and printed
    QTest::addColumn<long long>("pagado");
    QTest::addColumn<long long>("adeuda");
    // 30 days of 300,000 less AFP 11.44 % (34,320) and FONASA 7 % (21,000),
    // no tax below 13.5 UTM (405,000), less April's instalment (10,000):
    // 234,680. The balance is May's and June's instalments, 20,000.
    // 234,680 - 20,000 = 214,680.
    QTest::newRow("vacío") << 0LL << 0LL << 0LL << 0LL << 234680LL << 214680LL << 0LL;
    // 234,680 + 250,000 + 1,800,000 - 20,000 = 2,264,680.
    QTest::newRow("vacío, con vacaciones e indemnización") << 0LL << 250000LL << 1800000LL << 0LL << 234680LL << 2264680LL << 0LL;
    // 234,680 - 250,000 - 20,000 = -35,320: pays 0, the worker owes 35,320.
    QTest::newRow("vacío, adeuda") << 0LL << 0LL << 0LL << 250000LL << 234680LL << 0LL << 35320LL;
    // A typed figure is the clerk's: 100,000 - 20,000 = 80,000.
    QTest::newRow("tecleado") << 100000LL << 0LL << 0LL << 0LL << 100000LL << 80000LL << 0LL;
}

// A final pay left empty is the one the pay computes, in the stored row,
// the document and the printed list alike: the worker never signs for a
// sum the company's list does not show.
void TestFiniquitos::liquidoVacioEsElCalculado()
{
    QFETCH(long long, tecleado);
    QFETCH(long long, descuento);
    QFETCH(long long, liquido);
    QFETCH(long long, pagado);
    QFETCH(long long, adeuda);
    Empresa e;
    e.prestamo(1, QStringLiteral("PRESTAMO EMPRESA"), {{"04/2004", "NO"}, {"05/2004", "NO"}, {"06/2004", "NO"}});
    Finiquito f = basico(QDate(2004, 4, 30));
    f.liquidoSueldo = tecleado;
    QFETCH(long long, vacaciones);
    QFETCH(long long, indemnizacion);
    f.vacaciones = vacaciones;
    f.indemnizacion = indemnizacion;
    if (descuento > 0) {
        f.textoDescuento1 = QStringLiteral("deuda con la empresa");
        f.descuento1 = descuento;
    }
    f.articulo = QStringLiteral("ART. 161 CODIGO DEL TRABAJO");
    const SaldoPrestamos s = SaldoPrestamoFiniquito(e.ano, Rut, f.fecha);
    QCOMPARE(s.saldo, 20000LL);
    f.textoPrestamo = s.glosa;
    f.prestamo = s.saldo;
    f.cuotas = s.cuotas;
    GuardaFiniquito(f);
    const Finiquito guardado = *LeeFiniquito(Rut, f.fecha);
    QCOMPARE(guardado.liquidoSueldo, liquido);
    const TextosFiniquito t = ArmaTextosFiniquito(guardado, guardado.liquidoSueldo, QDate(2004, 5, 3));
    QCOMPARE(t.liquido, liquido);
    QCOMPARE(t.pagado, pagado);
    QCOMPARE(t.adeuda, adeuda);
    QVERIFY(t.bloque.contains(LineaItem(QStringLiteral("-. LIQUIDACIÓN DE SUELDO"), QStringLiteral(" $ "), liquido)));
    const auto lista = ReporteFiniquitos({guardado}, QDate(2004, 5, 3));
    QVERIFY(lista);
    const QStringList textos = lista->textos(1);
    const int ley = textos.indexOf("ART. 161 CODIGO DEL TRABAJO");
    QVERIFY(ley >= 0);
    const auto cifra = [](long long m) { return QLocale(QLocale::Spanish, QLocale::Chile).toString(m); };
    QStringList fila{cifra(pagado)};
    if (adeuda > 0)
        fila << cifra(adeuda);
    QCOMPARE(textos.mid(ley + 1).filter(QRegularExpression("\\S")).mid(0, fila.size()), fila);
}

void TestFiniquitos::listaDeUnoGuardadoAntes_data()
{
    QTest::addColumn<QString>("fecha");       // the settlement's, stored with «Liquidación de Sueldo» 0
    QTest::addColumn<QString>("devuelve");    // FIN_DEVUELVE: null, saved before the save computed the final pay
    QTest::addColumn<QString>("liquido");     // the list's «Líquido»
    // Vacation 150,000, indemnity 2,800,000, bonus 50,000, discount 20,000.
    // In its month (April 2004, which holds him) the final pay is computed
    // as the document computes it: 30 days of 300,000 less AFP 11.44 %
    // (34,320) and FONASA 7 % (21,000), no tax: 244,680; 244,680 + 150,000
    // + 2,800,000 + 50,000 - 20,000 = 3,224,680.
    QTest::newRow("en su mes") << "2004-04-30" << QString() << "3.224.680";
    // Of March, read from April: his final pay cannot be computed here.
    QTest::newRow("de otro mes") << "2004-03-31" << QString() << "No calculable";
    // Saved by this version, its 0 was the computed one; its month computes
    // 244,680 now, so it is to be saved again and the list prints the
    // month's figure, never the stale one: 3,224,680.
    QTest::newRow("guardado con el cálculo") << "2004-04-30" << "{}" << "3.224.680";
}

// A settlement stored with «Liquidación de Sueldo» 0 before the save
// computed it prints in the FINIQUITOS list the figure of «Monto Total» and
// the document, or says it cannot be computed; never the sum without it.
void TestFiniquitos::listaDeUnoGuardadoAntes()
{
    QFETCH(QString, fecha);
    QFETCH(QString, devuelve);
    Empresa e;
    db::Consulta q(CarpetaEmpresa(), "insert into finiqui (FIN_NUMRUT, FIN_NOMBRE, FIN_FECFIN, FIN_TERMIN, FIN_VACA, FIN_INDE, "
                                     "FIN_REG1, FIN_MONR1, FIN_DES1, FIN_MOND1, FIN_MONP, LIQ_SUELDO, FIN_DEVUELVE) values (:r, "
                                     "'PEÑA SOTO JOSÉ', :f, 'ART. 161', 150000, 2800000, 'BONO', 50000, 'DEUDA', 20000, 0, 0, :d)");
    q.param("r", Rut).param("f", fecha).param("d", devuelve.isNull() ? QVariant() : QVariant(devuelve)).ejecuta();
    const auto lista = ReporteFiniquitos(FiniquitosParaInforme(std::nullopt, std::nullopt, ColumnaOrden::Rut, Direccion::Asc),
                                         QDate(2004, 5, 3));
    QVERIFY(lista);
    const QStringList textos = lista->textos(1);
    const int ley = textos.indexOf("ART. 161");
    QVERIFY(ley >= 0);
    QTEST(textos.mid(ley + 1).filter(QRegularExpression("\\S")).value(0), "liquido");
    // The document of the one in its month states the same sum.
    if (fecha == QLatin1String("2004-04-30") && devuelve.isNull()) {
        const Finiquito f = *LeeFiniquito(Rut, QDate(2004, 4, 30));
        QCOMPARE(ArmaTextosFiniquito(f, f.liquidoSueldo, QDate(2004, 5, 3)).pagado, 3224680LL);
    }
}

namespace {

// The refusal of a settlement's deletion while a later employment of the
// worker stands (PEREZ SOTO JUAN, hired again on `ingreso`, first held by `mes`).
QString noSeElimina(const QString &fecha, const QString &ingreso, const QString &mes)
{
    return QStringLiteral("No se eliminó el finiquito del %1: el trabajador ingresó de nuevo el %2 (PEREZ SOTO JUAN, R.U.T. "
                          "01234567-8, en Personal de %3), un empleo posterior al que ese finiquito terminó. Sin el "
                          "finiquito, las cuotas de préstamo que tomó volverían a deberse donde solo corren los pagos del "
                          "nuevo empleo, que las descontarían. No se cambió nada. Si el finiquito tiene un error, corríjalo "
                          "con \"Modificar\" y grábelo otra vez; si el nuevo ingreso no corresponde, corríjalo primero en "
                          "Personal de %3.")
        .arg(fecha, ingreso, mes);
}

} // namespace

void TestFiniquitos::otroEmpleoQuedaComoEsta_data()
{
    QTest::addColumn<QStringList>("pasos");   // from January 2027 (Historia)
    QTest::addColumn<QString>("rechazo");     // the words of the last step; empty: none refused
    QTest::addColumn<QString>("febrero");     // his PER_FECRET in February, March
    QTest::addColumn<QString>("marzo");
    QTest::addColumn<QString>("sueldos");     // his annual rows of 2027, "MM:RES_SUELDO"
    QTest::addColumn<long long>("liquido");   // March's pay of his at the end; -1: not looked at
    // Settled on 31/01/2027 in January, hired again on 01/02 (seasonal
    // staff), February closed (30 days of 300,000: 300,000). January
    // reopened from March and the settlement saved again ("Ver / Modificar"
    // and "Aceptar", or a print): February and March hold another
    // employment, left whole. March pays him 300,000 less AFP 11.44 %
    // (34,320), FONASA 7 % (21,000) and unemployment insurance 0.6 %
    // (1,800): 242,880, no tax below 13.5 UTM.
    const QStringList recontratado{"finiquito 31/01/2027", "cierra", "ingreso 2027-02-01", "cierra", "reabre 01/2027"};
    QTest::newRow("guardado otra vez") << recontratado + QStringList{"finiquito 31/01/2027", "vuelve"} << ""
                                       << "" << "" << "01:300000 02:300000" << 242880LL;
    // February hired him on 01/02 and retired him on 15/02: 15 days of
    // 300,000, 150,000, stay February's; March does not hold him.
    QTest::newRow("fecha propia de febrero")
        << QStringList{"finiquito 31/01/2027", "cierra", "ingreso 2027-02-01", "retiro 2027-02-15", "cierra", "reabre 01/2027",
                       "finiquito 31/01/2027", "vuelve"}
        << "" << "2027-02-15" << "-" << "01:300000 02:150000" << 0LL;
    // The first save in the reopened month: January's record held the
    // retirement, February hired him again.
    QTest::newRow("primer guardado")
        << QStringList{"retiro 2027-01-31", "cierra", "ingreso 2027-02-01", "cierra", "reabre 01/2027", "finiquito 31/01/2027",
                       "vuelve"}
        << "" << "" << "" << "01:300000 02:300000" << 242880LL;
    // Its deletion is refused while February's employment stands: the
    // instalments it took would fall on that employment's pays. Nothing
    // changes.
    QTest::newRow("eliminado") << QStringList{"finiquito 31/01/2027", "cierra", "ingreso 2027-02-01", "cierra", "certifica",
                                              "reabre 01/2027", "borra 31/01/2027"}
                               << noSeElimina("31/01/2027", "01/02/2027", "febrero de 2027") << "" << ""
                               << "01:300000 02:300000" << -1LL;
    // The employee's record in reopened January retired on 20/01 instead
    // of 31/01: February's employment is not its. January pays 20 days,
    // 200,000.
    QTest::newRow("fecha de la ficha")
        << QStringList{"retiro 2027-01-31", "cierra", "ingreso 2027-02-01", "cierra", "reabre 01/2027", "ficha 2027-01-20",
                       "vuelve"}
        << "" << "" << "" << "01:200000 02:300000" << 242880LL;
    // The same employment: saved first in reopened January, it retires
    // him in February and March; March given a date of its own there
    // since, a second save is refused as the first one would be.
    QTest::newRow("fecha propia en la misma relación")
        << QStringList{"cierra", "cierra", "reabre 01/2027", "finiquito 31/01/2027", "retiro-marzo 2027-03-10",
                       "finiquito 31/01/2027"}
        << "El trabajador PEREZ SOTO JUAN ya tiene otra fecha de retiro en marzo de 2027: modifíquela en el mes actual, "
           "marzo de 2027."
        << "2027-01-31" << "2027-03-10" << "01:300000" << -1LL;
    // March closed too: the words name the month to reopen.
    QTest::newRow("fecha propia en un mes cerrado")
        << QStringList{"cierra", "cierra", "cierra", "reabre 01/2027", "finiquito 31/01/2027", "retiro-marzo 2027-03-10",
                       "finiquito 31/01/2027"}
        << "El trabajador PEREZ SOTO JUAN ya tiene otra fecha de retiro en marzo de 2027, mes cerrado: modifíquela reabriendo "
           "marzo de 2027 desde el mes actual, abril de 2027."
        << "2027-01-31" << "2027-03-10" << "01:300000" << -1LL;
}

// A worker hired again under his RUT after a settlement's date holds
// another employment: the settlement, saved first or again, printed or
// deleted in a reopened month, and the record's retirement date there,
// leave that employment's months, their annual rows and their own
// retirement date alone. A later month of the same employment with a date
// of its own is refused in words on every save.
void TestFiniquitos::otroEmpleoQuedaComoEsta()
{
    QFETCH(QStringList, pasos);
    QFETCH(QString, rechazo);
    EntornoPrueba e;
    Historia h;
    prueba_cierre::creaEmpresa(e, 2027, 1, {prueba_cierre::empleado(h.rut, "PEREZ", "JUAN")});
    QStringList febrero;
    for (const QString &paso : pasos) {
        if (paso.startsWith(QLatin1String("reabre")))
            febrero = h.anuales(2027).filter(QRegularExpression("RES_NUMMES=02"));
        if (paso.startsWith(QLatin1String("retiro-marzo"))) {
            ejecuta(carpetaMesDe("001", 2027, 3), "update personal set PER_FECRET = '" + paso.section(' ', 1) + "'");
            continue;
        }
        h.paso(paso);
        if (QTest::currentTestFailed())
            return;
        if (paso != pasos.last())
            QVERIFY2(h.fallo.isEmpty(), qPrintable(paso + ": " + h.fallo));
    }
    QCOMPARE(h.fallo, rechazo);
    QTEST(h.retiro(2027, 2), "febrero");
    QTEST(h.retiro(2027, 3), "marzo");
    QTEST(h.sueldos(2027), "sueldos");
    if (rechazo.isEmpty())
        QCOMPARE(h.anuales(2027).filter(QRegularExpression("RES_NUMMES=02")), febrero);
    QFETCH(long long, liquido);
    if (liquido >= 0) {
        QCOMPARE(estado::Periodo, RPeriodo::de(2027, 3));
        QCOMPARE(h.liquido(), liquido);
    }
}

void TestFiniquitos::eliminaDevuelveCadaFilaEntera_data()
{
    QTest::addColumn<int>("cierres");        // months closed from November 2026 before it is reopened
    QTest::addColumn<bool>("certificados");  // the certificates produced before
    QTest::addColumn<bool>("legado");        // saved before the rows were kept
    QTest::addColumn<QString>("ficha");      // the retirement date typed in the employee's record instead; empty: a settlement
    QTest::addColumn<QString>("mientras");   // his annual rows while it stands
    const QString soloNoviembre = QStringLiteral("11:300000 | ");
    // November reopened from January: December's row (300,000) goes with
    // the settlement and comes back with its certificate's columns.
    QTest::newRow("diciembre") << 2 << true << false << "" << soloNoviembre;
    // Without certificates its columns come back empty (null), as they were.
    QTest::newRow("diciembre sin certificados") << 2 << false << false << "" << soloNoviembre;
    // From February: January 2027's row too, removed after the
    // settlement's commit, in its year's own step.
    QTest::newRow("diciembre y enero del año siguiente") << 3 << true << false << "" << soloNoviembre;
    // A settlement saved before its rows were kept gets December's row as
    // its pay gives it, 300,000, without the certificate's columns.
    QTest::newRow("guardado antes") << 2 << true << true << "" << soloNoviembre;
    // The same date typed in the record of reopened November, then cleared:
    // the rows it took come back whole, as a settlement's deletion gives them.
    QTest::newRow("ficha") << 2 << true << false << "2026-11-30" << soloNoviembre;
    QTest::newRow("ficha, enero del año siguiente") << 3 << true << false << "2026-11-30" << soloNoviembre;
    // Retired on 31/12/2026: December still pays him its 30 days, 300,000,
    // and keeps its row as the certificates left it; January 2027 does not.
    QTest::newRow("ficha a fin de diciembre") << 3 << true << false << "2026-12-31" << "11:300000 12:300000 | ";
    // Retired on 15/12/2026: December pays 15 days, 150,000, in a row of its
    // own; cleared, the row as the certificates left it comes back.
    QTest::newRow("ficha a mediados de diciembre") << 2 << true << false << "2026-12-15" << "11:300000 12:150000 | ";
}

// Deleting a settlement saved in a reopened month puts back each annual
// row its saves removed exactly as it was, every column: the certificate
// number and the updated amounts the certificates wrote, which form 1887
// and its file read.
void TestFiniquitos::eliminaDevuelveCadaFilaEntera()
{
    QFETCH(int, cierres);
    QFETCH(bool, certificados);
    QFETCH(bool, legado);
    QFETCH(QString, ficha);
    QFETCH(QString, mientras);
    EntornoPrueba e;
    Historia h;
    prueba_cierre::creaEmpresa(e, 2026, 11, {prueba_cierre::empleado(h.rut, "PEREZ", "JUAN")});
    for (int i = 0; i < cierres; ++i)
        h.paso("cierra");
    if (certificados)
        h.paso("certifica");
    const QStringList antes = h.anuales(2026) + h.anuales(2027);
    QCOMPARE(antes.size(), cierres);
    const QString guarda = ficha.isEmpty() ? QStringLiteral("finiquito 30/11/2026") : QStringLiteral("ficha ") + ficha;
    for (const QString &paso : {QStringLiteral("reabre 11/2026"), guarda, guarda}) {
        h.paso(paso);
        QVERIFY2(h.fallo.isEmpty(), qPrintable(h.fallo));
    }
    QCOMPARE(h.sueldos(2026) + " | " + h.sueldos(2027), mientras);
    // A month that still pays him the same keeps its row untouched.
    for (const QString &fila : antes)
        if (fila.contains(QStringLiteral("RES_NUMMES=12")) && mientras.contains(QStringLiteral("12:300000")))
            QVERIFY2(h.anuales(2026).contains(fila), qPrintable(fila));
    if (legado)
        ejecuta(CarpetaEmpresa(), "update finiqui set FIN_DEVUELVE = null");
    h.paso(ficha.isEmpty() ? QStringLiteral("borra 30/11/2026") : QStringLiteral("ficha nula"));
    QVERIFY2(h.fallo.isEmpty(), qPrintable(h.fallo));
    QVERIFY(!QFile::exists(CarpetaEmpresa() + "/FiniquitoPendiente.json"));
    if (!legado) {
        QCOMPARE(h.anuales(2026) + h.anuales(2027), antes);
        return;
    }
    QCOMPARE(h.sueldos(2026), QStringLiteral("11:300000 12:300000"));
    // With the certificate number his other rows carry: form 1887 lists him once.
    QCOMPARE(uno(e.carpeta() + "Empresa001/Periodo2026", "select coalesce(RES_CERTI, 'nulo') from RESANUAL where RES_NUMMES = '12'"),
             QStringLiteral("2"));
}

// December 2026 reopened from January 2027, whose copy of the ledger
// changed the loan (90,000 in 3 to 120,000 in 3: 01/3 paid in December,
// then 45,000 in January and February): the settlement takes what the
// present owes, 45,000 + 45,000 = 90,000, and the old year's ledger shows
// the loan settled as well (its own 02/3 and 03/3 of 30,000), not owed.
// Deleted, both ledgers are as before.
void TestFiniquitos::libroViejoMuestraLoTomado()
{
    EntornoPrueba e;
    Historia h;
    prueba_cierre::creaEmpresa(e, 2026, 12, {prueba_cierre::empleado(h.rut, "PEREZ", "JUAN")});
    QCOMPARE(GuardaPrestamo(CarpetaPeriodo(), prueba_cierre::prestamoDesde(h.rut, 90000, 3, 12, 2026)), 1);
    h.paso("cierra");
    DatosPrestamo cambio = prueba_cierre::prestamoDesde(h.rut, 120000, 3, 12, 2026);
    cambio.numero = 1;
    GuardaPrestamo(CarpetaPeriodo(), cambio);
    const QString viejo = h.libro(2026), nuevo = h.libro(2027);
    QCOMPARE(viejo, QStringLiteral("01/3:30000=SI 02/3:30000=NO 03/3:30000=NO pagadas 1"));
    QCOMPARE(nuevo, QStringLiteral("01/3:30000=SI 02/3:45000=NO 03/3:45000=NO pagadas 1"));
    h.paso("reabre 12/2026");
    h.paso("finiquito 31/12/2026");
    QVERIFY2(h.fallo.isEmpty(), qPrintable(h.fallo));
    QCOMPARE(LeeFiniquito(h.rut, QDate(2026, 12, 31))->prestamo, 90000LL);
    QCOMPARE(h.libro(2026), QStringLiteral("01/3:30000=SI 02/3:30000=SI 03/3:30000=SI pagadas 3"));
    QCOMPARE(h.libro(2027), QStringLiteral("01/3:30000=SI 02/3:45000=SI 03/3:45000=SI pagadas 3"));
    // Saved again, nothing more is taken.
    h.paso("finiquito 31/12/2026");
    QVERIFY2(h.fallo.isEmpty(), qPrintable(h.fallo));
    h.paso("borra 31/12/2026");
    QVERIFY2(h.fallo.isEmpty(), qPrintable(h.fallo));
    QCOMPARE(h.libro(2026), viejo);
    QCOMPARE(h.libro(2027), nuevo);
}

void TestFiniquitos::eliminadoTrasLosCertificados_data()
{
    QTest::addColumn<QStringList>("pasos");   // in November 2026, reopened from January, after the settlement of 30/11
    // The certificates produced while he stands settled give December an
    // empty row (certificate 1); the deletion puts his row back in its
    // place, and the certificates produced again update it.
    QTest::newRow("certificados") << QStringList{"certificados", "borra 30/11/2026", "certificados"};
    QTest::newRow("calcular exentos en medio")
        << QStringList{"certificados", "exentos", "borra 30/11/2026", "certificados"};
    QTest::newRow("calcular exentos antes") << QStringList{"exentos", "certificados", "borra 30/11/2026", "certificados"};
    QTest::newRow("calcular exentos al final") << QStringList{"certificados", "borra 30/11/2026", "exentos", "certificados"};
    // A settlement saved before its rows were kept: December's row as its
    // pay gives it, in place of the empty one.
    QTest::newRow("guardado antes") << QStringList{"legado", "certificados", "borra 30/11/2026", "certificados"};
}

// A settlement deleted after the certificates were produced gives back its
// annual rows in place of the empty ones the certificate run or "Calcular
// exentos" added meanwhile, and form 1887 lists the worker once, with both
// months. Each month pays 300,000 less AFP 11.44 % (34,320), FONASA 7 %
// (21,000) and unemployment insurance 0.6 % (1,800): net 242,880, no tax.
// Updated: November 242,880 x 1.01 = 245,308.8, 245,309; December
// 242,880; 488,189 in all.
void TestFiniquitos::eliminadoTrasLosCertificados()
{
    QFETCH(QStringList, pasos);
    EntornoPrueba e;
    Historia h;
    prueba_cierre::creaEmpresa(e, 2026, 11, {prueba_cierre::empleado(h.rut, "PEREZ", "JUAN")});
    for (const QString &paso : QStringList{"cierra", "cierra", "reabre 11/2026", "finiquito 30/11/2026"} + pasos) {
        h.paso(paso);
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(h.fallo.isEmpty(), qPrintable(paso + ": " + h.fallo));
    }
    // December holds his row alone again (the months he had none hold 0).
    QCOMPARE(uno(CarpetaPeriodo(), "select group_concat(RES_SUELDO, ' ') from RESANUAL where RES_NUMMES = '12'"),
             QStringLiteral("300000"));
    QCOMPARE(f1887::ArchivoF1887(),
             QByteArray("012345678" "000000488189" "000000000000" "000000000000" "000000000000" "000000000000"
                        "          CC" "0000001" "\r\n"));
}

void TestFiniquitos::unRegistroPorMes_data()
{
    QTest::addColumn<QStringList>("pasos");   // after the loan and the salary, from November 2026 (Historia)
    QTest::addColumn<QString>("rechazo");     // the words of the last step; empty: none refused
    QTest::addColumn<QString>("ingreso");     // November's record at the end: PER_FECING, PER_FECRET
    QTest::addColumn<QString>("retiro");
    QTest::addColumn<QString>("guardado");    // the settlement of 10/11 stored: "LIQ_SUELDO FIN_MONP"
    // 600,000 a month, a loan of 300,000 in 3 from 11/2026. Settled on
    // 10/11/2026: 10 days, 200,000, less unemployment insurance 0.6 %
    // (1,200), AFP 11.44 % (22,880), FONASA 7 % (14,000) and November's
    // instalment (100,000): a final pay of 61,920 (no tax below 13.5 UTM),
    // and the two instalments left, 200,000, settled.
    const QString finiquito = QStringLiteral("61920 200000");
    // Hired again on 20/11 in the editor: the month holds one record per
    // worker, so the save is refused naming the 1st of December.
    QTest::newRow("reingreso en el mes del finiquito")
        << QStringList{"finiquito 10/11/2026", "personal 20/11/2026"}
        << "El trabajador tiene un finiquito con fecha 10/11/2026: un mes guarda un solo registro por trabajador, así "
           "que no puede ingresar de nuevo el 20/11/2026, en el mismo mes. La primera fecha de ingreso que se puede "
           "registrar es el 01/12/2026."
        << "2000-01-01" << "2026-11-10" << finiquito;
    // The same employment's record saved again is no re-hire.
    QTest::newRow("la misma relación guardada otra vez")
        << QStringList{"finiquito 10/11/2026", "personal 01/01/2000 10/11/2026"} << "" << "2000-01-01" << "2026-11-10"
        << finiquito;
    const QString otroEmpleo =
        QStringLiteral("El registro del trabajador en este mes es el de su ingreso del 20/11/2026, posterior a la fecha del "
                       "finiquito, 10/11/2026: un mes guarda un solo registro por trabajador. El finiquito no se grabó y ese "
                       "registro no cambió. Deje en Personal el registro de este mes con el empleo que el finiquito termina, "
                       "e ingrese el nuevo empleo desde el 01/12/2026.");
    // Hired again on the settlement's own day: the day would be paid by the
    // settlement and by November's pay, whose final pay deducts 01/3 again
    // (100,000 + 100,000 + 200,000 = 400,000 for a loan of 300,000).
    QTest::newRow("reingreso el día del finiquito")
        << QStringList{"finiquito 10/11/2026", "personal 10/11/2026"}
        << "El trabajador tiene un finiquito con fecha 10/11/2026: un mes guarda un solo registro por trabajador, así "
           "que no puede ingresar de nuevo el 10/11/2026, en el mismo mes. La primera fecha de ingreso que se puede "
           "registrar es el 01/12/2026."
        << "2000-01-01" << "2026-11-10" << finiquito;
    // The settled record keeps the retirement date its settlement wrote.
    QTest::newRow("retiro borrado tras el finiquito")
        << QStringList{"finiquito 10/11/2026", "personal 01/01/2000"}
        << "El trabajador tiene un finiquito con fecha 10/11/2026, que termina el empleo de este registro: su fecha de "
           "retiro, 10/11/2026, no se puede borrar ni cambiar mientras ese finiquito exista. Si el trabajador sigue en la "
           "empresa, elimine primero el finiquito; un nuevo empleo se registra con una fecha de ingreso desde el 01/12/2026."
        << "2000-01-01" << "2026-11-10" << finiquito;
    // The other order: the month's record is already hired after the date
    // typed, which no employment of that record ends.
    QTest::newRow("finiquito tras el reingreso")
        << QStringList{"ingreso 2026-11-20", "finiquito 10/11/2026"}
        << "La fecha del finiquito, 10/11/2026, es anterior a la fecha de ingreso del trabajador, 20/11/2026: un finiquito "
           "termina el empleo que comienza en esa fecha. El finiquito no se grabó. Ingrese una fecha de retiro desde el "
           "20/11/2026, o corrija la fecha de ingreso en Personal."
        << "2026-11-20" << "" << "<none>";
    // A settlement stored before the re-hire was recorded (by a version
    // that took it): «Aceptar», «Imprimir», «Email» or «Word» save it again
    // and never write 10/11 over the record of 20/11.
    QTest::newRow("guardado otra vez tras el reingreso")
        << QStringList{"finiquito 10/11/2026", "ingreso 2026-11-20", "finiquito 10/11/2026"} << otroEmpleo << "2026-11-20" << ""
        << finiquito;
    // Stored hired on the settlement's own day without its retirement date
    // (as the check before took it): «Imprimir» saves it again and never
    // writes 10/11 over that record (November would net -91,904).
    QTest::newRow("guardado otra vez tras el reingreso del mismo día")
        << QStringList{"finiquito 10/11/2026", "ingreso 2026-11-10", "finiquito 10/11/2026"}
        << "El registro del trabajador en este mes es el de su ingreso del 10/11/2026, del mismo día del finiquito, "
           "10/11/2026, sin esa fecha de retiro: un mes guarda un solo registro por trabajador. El finiquito no se grabó y "
           "ese registro no cambió. Deje en Personal el registro de este mes con el empleo que el finiquito termina, e "
           "ingrese el nuevo empleo desde el 01/12/2026."
        << "2026-11-10" << "" << finiquito;
    // Its deletion is refused while the re-hire's record stands: the
    // re-hire's own dates and the settlement stay.
    QTest::newRow("eliminado tras el reingreso")
        << QStringList{"finiquito 10/11/2026", "ingreso 2026-11-20", "retiro 2026-11-25", "borra 10/11/2026"}
        << noSeElimina("10/11/2026", "20/11/2026", "noviembre de 2026") << "2026-11-20" << "2026-11-25" << finiquito;
}

// A month holds one record per worker: a settlement and a re-hire of the
// same RUT in one month are refused in words by the save that would make
// the second (the employee's or the settlement's), and nothing a
// settlement writes reaches the record of a later employment.
void TestFiniquitos::unRegistroPorMes()
{
    QFETCH(QStringList, pasos);
    EntornoPrueba e;
    Historia h;
    prueba_cierre::creaEmpresa(e, 2026, 11, {prueba_cierre::empleado(h.rut, "PEREZ", "JUAN")});
    for (const QString &paso : QStringList{"sueldo 600000", "prestamo 300000 3 11/2026"} + pasos) {
        h.paso(paso);
        if (QTest::currentTestFailed())
            return;
        if (paso != pasos.last())
            QVERIFY2(h.fallo.isEmpty(), qPrintable(paso + ": " + h.fallo));
    }
    QTEST(h.fallo, "rechazo");
    QTEST(uno(CarpetaMes(), "select coalesce(PER_FECING, '') from personal"), "ingreso");
    QTEST(uno(CarpetaMes(), "select coalesce(PER_FECRET, '') from personal"), "retiro");
    QTEST(uno(CarpetaEmpresa(), "select LIQ_SUELDO || ' ' || FIN_MONP from finiqui where FIN_FECFIN = '2026-11-10'"), "guardado");
}

void TestFiniquitos::reingresoGuardadoSeNombra_data()
{
    QTest::addColumn<QString>("ingreso");    // the hire date the earlier version then stored in November's record
    QTest::addColumn<QString>("contrato");   // the settlement's FIN_FECCON; empty: none
    QTest::addColumn<QString>("linea");      // what the table update names; empty: nothing
    const QString inicio = QStringLiteral("PEREZ SOTO JUAN (01234567-8): finiquito del 10/11/2026 y nuevo ingreso del %1, en "
                                          "noviembre de 2026. Agregue en «F/ 1887 Meses Anteriores», en noviembre de 2026, ");
    // Settled on 10/11/2026 (600,000 a month: 10 days, 200,000; AFP 11.44 %
    // 22,880, FONASA 7 % 14,000, unemployment insurance 0.6 % 1,200: 38,080;
    // no tax below 13.5 UTM; final pay 200,000 - 38,080 - 100,000 of
    // November's instalment = 61,920, the one stored), then set to hire on
    // 20/11 in the same record by the earlier version: the annual row of
    // November is the re-hire's alone. The settled days' amounts come from
    // the month's pay of the settled employment up to 10/11, whose net is
    // the stored 61,920.
    QTest::newRow("reingreso posterior en el mes")
        << "2026-11-20" << "2000-01-01"
        << inicio.arg("20/11/2026") + "los días del finiquito: renta imponible $ 200,000, cotizaciones $ 38,080, impuesto $ 0.";
    // Hired again on its own day, without its retirement date.
    QTest::newRow("el mismo día") << "2026-11-10" << "2000-01-01"
                                  << inicio.arg("10/11/2026")
                                         + "los días del finiquito: renta imponible $ 200,000, cotizaciones $ 38,080, impuesto $ 0.";
    // No hire date stored with the settlement: the settled employment's
    // pay cannot be told, the amounts are the clerk's.
    QTest::newRow("sin su fecha de ingreso")
        << "2026-11-20" << ""
        << inicio.arg("20/11/2026")
               + "la renta imponible, las cotizaciones y el impuesto de los días del finiquito, que el programa no puede "
                 "calcular de nuevo: tómelos de la liquidación de ese finiquito.";
    // A re-hire in the next month, or the settled record itself: nothing.
    QTest::newRow("el mes siguiente") << "2026-12-01" << "2000-01-01" << "";
    QTest::newRow("el mismo empleo") << "2000-01-01" << "2000-01-01" << "";
}

// A settlement and a re-hire of one worker in one month stored by the
// earlier version are named once by the table update, with the settled
// days' amounts to add in «F/ 1887 Meses Anteriores».
void TestFiniquitos::reingresoGuardadoSeNombra()
{
    QFETCH(QString, ingreso);
    QFETCH(QString, contrato);
    QFETCH(QString, linea);
    EntornoPrueba e;
    Historia h;
    prueba_cierre::creaEmpresa(e, 2026, 11, {prueba_cierre::empleado(h.rut, "PEREZ", "JUAN")});
    for (const QString &paso : {"sueldo 600000", "prestamo 300000 3 11/2026", "finiquito 10/11/2026"}) {
        h.paso(paso);
        QVERIFY2(h.fallo.isEmpty(), qPrintable(paso + QStringLiteral(": ") + h.fallo));
    }
    QCOMPARE(uno(CarpetaEmpresa(), "select LIQ_SUELDO from finiqui"), QString("61920"));
    // What the earlier version wrote: the settlement's hire date, and the
    // month's record hired again (its retirement date gone).
    finiquitos_prueba::ejecuta(CarpetaEmpresa(), "update finiqui set FIN_FECCON = "
                                                     + (contrato.isEmpty() ? QString("null") : "'" + contrato + "'"));
    finiquitos_prueba::ejecuta(CarpetaMes(), "update personal set PER_FECING = '" + ingreso + "'"
                                                 + (ingreso == "2000-01-01" ? QString() : QString(", PER_FECRET = null")));
    QCOMPARE(finiquitos::LineasReingresosGuardados(estado::CarpetaDatos, CarpetaEmpresa()),
             linea.isEmpty() ? QStringList() : QStringList{linea});
    // The table update of a company the earlier version left names them,
    // once.
    actualiza::RegistraVersion(CarpetaEmpresa(), 4);
    actualiza::MarcaArbolPorRevisar();
    db::cierraConexiones();
    e.mensajes().mostrados.clear();
    actualiza::ActualizaTablas();
    const QStringList vistos = [&] {
        QStringList r;
        for (const SolicitudMensaje &m : e.mensajes().mostrados)
            if (m.texto.startsWith("Un mes guarda un solo registro por trabajador."))
                r << m.texto;
        return r;
    }();
    QCOMPARE(vistos.size(), linea.isEmpty() ? 0 : 1);
    if (!linea.isEmpty())
        QVERIFY2(vistos.first().endsWith("\r" + linea), qPrintable(vistos.first()));
    e.mensajes().mostrados.clear();
    actualiza::ActualizaTablas();
    QVERIFY(e.mensajes().mostrados.isEmpty());
}

void TestFiniquitos::cierraElContratoDeSuEmpleo_data()
{
    QTest::addColumn<QStringList>("pasos");     // from January 2027 (Historia)
    QTest::addColumn<QString>("contratos");     // his contracts at the end, "start>end"
    // Contracts of 01/01/2000 and, hired again, of 01/02/2027: each
    // settlement ends its own.
    const QStringList dosEmpleos{"contrato 2000-01-01", "finiquito 31/01/2027", "cierra", "ingreso 2027-02-01",
                                 "contrato 2027-02-01", "finiquito 28/02/2027"};
    QTest::newRow("dos empleos") << dosEmpleos << "2000-01-01>2027-01-31 2027-02-01>2027-02-28";
    // Saved again in reopened January (its deletion is refused while
    // February's employment stands): each contract keeps its end.
    QTest::newRow("el primero guardado otra vez")
        << dosEmpleos + QStringList{"cierra", "reabre 01/2027", "finiquito 31/01/2027", "vuelve"}
        << "2000-01-01>2027-01-31 2027-02-01>2027-02-28";
    // The second one deleted in February gives back the second contract.
    QTest::newRow("el segundo eliminado") << dosEmpleos + QStringList{"borra 28/02/2027"} << "2000-01-01>2027-01-31 2027-02-01>";
    // Hired again on 01/02 before any contract of the new employment: the
    // second settlement closes none, the first one's stays ended on 31/01.
    const QStringList sinContratoNuevo{"contrato 2000-01-01", "finiquito 31/01/2027", "cierra", "ingreso 2027-02-01",
                                       "finiquito 28/02/2027"};
    QTest::newRow("el nuevo empleo aún sin contrato") << sinContratoNuevo << "2000-01-01>2027-01-31";
    // Its deletion gives back nothing of the first employment's contract.
    QTest::newRow("el nuevo empleo sin contrato, eliminado")
        << sinContratoNuevo + QStringList{"borra 28/02/2027"} << "2000-01-01>2027-01-31";

}

// A settlement writes its end date into the contract of the employment it
// ends (the latest one starting on or before its date), and its deletion
// gives that contract back as it was; a worker hired again under his RUT
// keeps his other contract as it is.
void TestFiniquitos::cierraElContratoDeSuEmpleo()
{
    QFETCH(QStringList, pasos);
    EntornoPrueba e;
    Historia h;
    prueba_cierre::creaEmpresa(e, 2027, 1, {prueba_cierre::empleado(h.rut, "PEREZ", "JUAN")});
    for (const QString &paso : pasos) {
        h.paso(paso);
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(h.fallo.isEmpty(), qPrintable(paso + ": " + h.fallo));
    }
    QTEST(Historia::contratos(), "contratos");
}

void TestFiniquitos::listaBajoElCerrojoDeLaEmpresa_data()
{
    QTest::addColumn<QStringList>("antes");
    QTest::addColumn<QString>("paso");
    const QStringList reabierto{"cierra", "cierra", "reabre 11/2026"};
    QTest::newRow("guarda") << reabierto << "finiquito 30/11/2026";
    QTest::newRow("elimina") << reabierto + QStringList{"finiquito 30/11/2026"} << "borra 30/11/2026";
    QTest::newRow("ficha") << reabierto << "ficha 2026-11-30";
}

// A save in a reopened month that leaves a list of later folders holds the
// company's lock from before the list is written until it is gone: no
// closing, backup or restore of another window or workstation reads the
// company half written.
void TestFiniquitos::listaBajoElCerrojoDeLaEmpresa()
{
    QFETCH(QStringList, antes);
    QFETCH(QString, paso);
    EntornoPrueba e;
    Historia h;
    prueba_cierre::creaEmpresa(e, 2026, 11, {prueba_cierre::empleado(h.rut, "PEREZ", "JUAN")});
    for (const QString &p : antes)
        h.paso(p);
    QStringList pasos, sinCerrojo;
    fijaGanchoPuntoControl([&](const char *punto) {
        const QString p = QString::fromLatin1(punto);
        if (!p.startsWith(QLatin1String("finiquito:")))
            return;
        pasos << p;
        if (!QFileInfo::exists(CerrojoEmpresa::ruta(QStringLiteral("001"))))
            sinCerrojo << p;
    });
    h.paso(paso);
    fijaGanchoPuntoControl({});
    QVERIFY2(h.fallo.isEmpty(), qPrintable(h.fallo));
    QVERIFY(pasos.contains(QStringLiteral("finiquito: lista")));
    QCOMPARE(sinCerrojo, QStringList());
    QVERIFY(!QFileInfo::exists(CerrojoEmpresa::ruta(QStringLiteral("001"))));
}

void TestFiniquitos::prestamoDelEmpleoEnQueSeIngreso_data()
{
    QTest::addColumn<QString>("inicio");      // the company's first month, "MM/yyyy"
    QTest::addColumn<QStringList>("pasos");   // Historia's steps; "liquido n": the working month's pay of his is n
    QTest::addColumn<QString>("finiquito");   // the settlement looked at, "dd/MM/yyyy"; empty: none
    QTest::addColumn<long long>("saldo");     // the loan balance it stored
    QTest::addColumn<long long>("liquido");   // the working month's pay of his at the end; -1: not looked at
    // Hired 15/01/2027, a loan of 90,000 in 3 from 01/2027 typed with the
    // screen's «Fecha» 01/01/2027. January pays 16 days of 300,000,
    // 160,000, less AFP 11.44 % (18,304), FONASA 7 % (11,200), unemployment
    // insurance 0.6 % (960) and 01/3 (30,000): 99,536. Settled on
    // 28/02/2027: February's final pay deducts 02/3, the settlement takes
    // 03/3: 30,000. The loan: 30,000 + 30,000 paid + 30,000 settled = 90,000.
    // Read by its «Fecha» the loan was no one's: the settlement took 0 and
    // 03/3 stayed owed for good.
    QTest::newRow("fechado antes del ingreso")
        << "01/2027"
        << QStringList{"ingreso 2027-01-15", "prestamo 01/01/2027 90000 3 01/2027", "liquido 99536", "cierra",
                       "finiquito 28/02/2027"}
        << "28/02/2027" << 30000LL << -1LL;
    // Settled on 30/11/2026, hired again on 01/12/2026; in December two
    // loans typed with «Fecha» 15/11/2026 (30,000 in 3: 10,000 each) and
    // 30/11/2026 (60,000 in 3: 20,000 each), from 12/2026. December and
    // January deduct 10,000 + 20,000 each: January pays 300,000 less 34,320,
    // 21,000, 1,800 and 30,000: 212,880. Settled on 31/01/2027 the
    // settlement takes 03/3 of both: 10,000 + 20,000 = 30,000. Each loan:
    // 10,000 + 10,000 + 10,000 = 30,000 and 20,000 + 20,000 + 20,000 = 60,000.
    // Read by their «Fecha» both were the first employment's: 0 settled.
    QTest::newRow("recontratado, fechados en la relación anterior")
        << "11/2026"
        << QStringList{"finiquito 30/11/2026", "cierra", "ingreso 2026-12-01", "prestamo 15/11/2026 30000 3 12/2026",
                       "prestamo 30/11/2026 60000 3 12/2026", "cierra", "liquido 212880", "finiquito 31/01/2027"}
        << "31/01/2027" << 30000LL << -1LL;
    // Hired 15/11/2026, a loan dated 01/11/2026 of 90,000 in 3 from
    // 11/2026; November and December closed (01/3 and 02/3 paid).
    // November reopened, his retirement typed on 20/11 and the way back
    // taken: December no longer pays him, 02/3 is owed again and moves to
    // January. Reopened again, the date cleared and back: December pays him
    // again and takes 02/3 back, as its closing took it. January deducts
    // 03/3 alone: 300,000 less 34,320, 21,000, 1,800 and 30,000: 212,880.
    // Read by its «Fecha» December did not take 02/3 back: January
    // deducted it again, 182,880 (30,000 taken twice).
    QTest::newRow("reabierto, retiro puesto y quitado")
        << "11/2026"
        << QStringList{"ingreso 2026-11-15", "prestamo 01/11/2026 90000 3 11/2026", "cierra", "cierra", "reabre 11/2026",
                       "ficha 2026-11-20", "vuelve", "reabre 11/2026", "ficha nula", "vuelve"}
        << "" << 0LL << 212880LL;
}

// A loan belongs to the employment it was typed in, whatever its «Fecha»:
// the settlement takes what that employment still owes of it and a month
// closed again gives it to that employment's pays. For every loan: what
// the pays deducted + what settlements took + what is still owed = the loan.
void TestFiniquitos::prestamoDelEmpleoEnQueSeIngreso()
{
    QFETCH(QString, inicio);
    QFETCH(QStringList, pasos);
    QFETCH(QString, finiquito);
    EntornoPrueba e;
    Historia h;
    const QDate primero = QDate::fromString(QStringLiteral("01/") + inicio, QStringLiteral("dd/MM/yyyy"));
    prueba_cierre::creaEmpresa(e, primero.year(), primero.month(), {prueba_cierre::empleado(h.rut, "PEREZ", "JUAN")});
    for (const QString &paso : pasos) {
        if (paso.startsWith(QLatin1String("liquido "))) {
            QCOMPARE(h.liquido(), paso.section(' ', 1).toLongLong());
            continue;
        }
        h.paso(paso);
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(h.fallo.isEmpty(), qPrintable(paso + ": " + h.fallo));
    }
    if (!finiquito.isEmpty())
        QTEST(h.saldoFiniquito(Historia::fecha(finiquito)), "saldo");
    QFETCH(long long, liquido);
    if (liquido >= 0)
        QCOMPARE(h.liquido(), liquido);
}

void TestFiniquitos::prestamoDeUnEmpleoFiniquitado_data()
{
    // Historia's steps, and:
    //   liquido n                the working month's pay of his is n
    //   saldo dd/MM/yyyy n       the loan balance his settlement of that date stored
    //   vigente dd/MM/yyyy [n]   his settlement of that date stores the final
    //                            pay its month computes now (the working month
    //                            is the settlement's), n when given
    QTest::addColumn<QString>("inicio");      // the company's first month, "MM/yyyy"
    QTest::addColumn<QStringList>("antes");   // each accepted
    QTest::addColumn<QString>("paso");        // the loan's change looked at
    QTest::addColumn<QString>("nombrado");    // the settlement its refusal names; empty: accepted
    QTest::addColumn<QString>("dice");        // what else the refusal says of it; empty: not looked at
    QTest::addColumn<QStringList>("despues"); // each accepted
    QTest::addColumn<QString>("cuentas");     // Historia::cuentas at the end
    // PEREZ earns 300,000: net 300,000 - AFP 11.44 % 34,320 - FONASA 7 %
    // 21,000 - insurance 0.6 % 1,800 = 242,880; less an instalment of
    // 30,000, 212,880.
    //
    // 90,000 in 3 from 01/2027; settled on 31/01/2027: the final pay deducts
    // 01/3 (212,880 stored), the settlement takes 02/3 and 03/3, 60,000.
    // Changed to 99,000 in 3 the old code deleted 01/3 and put the 39,000
    // rest in 04/2027: January netted 242,880 against the 212,880 stored and
    // the 39,000 was owed for good by a worker who had left. Refused; done
    // as the words say (the settlement deleted, the loan changed, the
    // settlement saved again): 33,000 a month, January nets 300,000 -
    // 57,120 - 33,000 = 209,880, the settlement takes 66,000.
    // 33,000 + 66,000 + 0 = 99,000.
    QTest::newRow("cambiado en el mes del finiquito")
        << "01/2027" << QStringList{"prestamo 90000 3 01/2027", "finiquito 31/01/2027", "liquido 212880", "vigente 31/01/2027 212880"}
        << "cambia 99000 3" << "31/01/2027"
        << "que descontó su cuota 01/3 en su Liquidación de Sueldo de enero de 2027 y tomó sus cuotas 02/3 y 03/3: "
        << QStringList{"liquido 212880", "vigente 31/01/2027 212880", "borra 31/01/2027", "cambia 99000 3", "finiquito 31/01/2027",
                       "liquido 209880", "vigente 31/01/2027 209880", "cierra"}
        << "M=33000 F=66000 debe=0 prestamo=99000";
    // Working month December 2026, 90,000 in 3 from 12/2026, settled on
    // 20/12/2026: the final pay of 20 days, 200,000 - 22,880 - 14,000 -
    // 1,200 - 01/3 30,000 = 131,920, the settlement takes 02/3 and 03/3. Changed to 120,000 in 4 the old code renumbered the
    // taken rows 01/4 and 02/4, left December without an instalment (its pay
    // 30,000 more than stored) and put 60,000 in 03-04/2027, after the
    // retirement. Refused; done as the words say: 30,000 a month, the final
    // pay deducts 01/4, the settlement takes 02/4-04/4, 90,000.
    // 30,000 + 90,000 + 0 = 120,000.
    QTest::newRow("cambiado con un finiquito a mitad de mes")
        << "12/2026" << QStringList{"prestamo 90000 3 12/2026", "finiquito 20/12/2026", "vigente 20/12/2026 131920"}
        << "cambia 120000 4" << "20/12/2026"
        << "que descontó su cuota 01/3 en su Liquidación de Sueldo de diciembre de 2026 y tomó sus cuotas 02/3 y 03/3: "
        << QStringList{"vigente 20/12/2026 131920", "borra 20/12/2026", "cambia 120000 4", "finiquito 20/12/2026",
                       "vigente 20/12/2026 131920", "cierra"}
        << "M=30000 F=90000 debe=0 prestamo=120000";
    // 90,000 in 3 from 12/2026; December deducts 01/3; settled on
    // 31/01/2027 (January's final pay deducts 02/3, the settlement takes
    // 03/3), hired again on 01/02/2027. Changed to 120,000 in 4 the old code
    // kept the first employment and put a 4th instalment of 30,000 in
    // 03/2027 that no pay or settlement of that employment takes. Refused:
    // February nets 242,880, nothing of the settled loan.
    // 30,000 + 30,000 + 30,000 + 0 = 90,000.
    QTest::newRow("cambiado tras el finiquito y un nuevo ingreso")
        << "12/2026"
        << QStringList{"prestamo 90000 3 12/2026", "cierra", "finiquito 31/01/2027", "vigente 31/01/2027 212880", "cierra",
                       "ingreso 2027-02-01"}
        << "cambia 120000 4" << "31/01/2027"
        << "que descontó su cuota 02/3 en su Liquidación de Sueldo de enero de 2027 y tomó su cuota 03/3: "
        << QStringList{"liquido 242880"} << "M=60000 F=30000 debe=0 prestamo=90000";
    // 90,000 in 3 from 01/2027; January deducts 01/3; settled on 28/02/2027:
    // the final pay deducts 02/3 (212,880 stored), the settlement takes 03/3.
    // Deleted, the old code left February netting 242,880 against the
    // 212,880 stored and the settlement's 30,000 of a loan no longer there.
    // Refused; done as the words say: February nets 242,880, stored so,
    // and the settlement takes nothing.
    QTest::newRow("eliminado tras el finiquito")
        << "01/2027" << QStringList{"prestamo 90000 3 01/2027", "cierra", "finiquito 28/02/2027", "vigente 28/02/2027 212880"}
        << "elimina" << "28/02/2027"
        << "que descontó su cuota 02/3 en su Liquidación de Sueldo de febrero de 2027 y tomó su cuota 03/3: "
        << QStringList{"liquido 212880", "borra 28/02/2027", "elimina", "finiquito 28/02/2027", "liquido 242880",
                       "vigente 28/02/2027 242880"}
        << "M=0 F=0 debe=0 prestamo=0";
    // One instalment moved by «Ver Detalle» is the same change: 01/3, which
    // January's final pay deducts, moved to 02/2027 would leave January
    // netting 242,880 against the 212,880 stored. Refused.
    // 30,000 + 60,000 + 0 = 90,000.
    QTest::newRow("cuota movida fuera del mes del finiquito")
        << "01/2027" << QStringList{"prestamo 90000 3 01/2027", "finiquito 31/01/2027", "vigente 31/01/2027 212880"}
        << "cuota 01/3 02/2027 30000" << "31/01/2027"
        << "que descontó su cuota 01/3 en su Liquidación de Sueldo de enero de 2027 y tomó sus cuotas 02/3 y 03/3: "
        << QStringList{"vigente 31/01/2027 212880", "cierra"}
        << "M=30000 F=60000 debe=0 prestamo=90000";
    // A loan typed for him after his settlement of 31/01/2027 was saved,
    // with its first instalment in January: the old code took it, and
    // January's pay deducted 30,000 the stored final pay of 242,880 has
    // not, while 02/3 and 03/3 fell after the retirement. Refused; done as
    // the words say: January nets 212,880, the settlement takes 60,000.
    // 30,000 + 60,000 + 0 = 90,000.
    QTest::newRow("préstamo nuevo en el mes del finiquito")
        << "01/2027" << QStringList{"finiquito 31/01/2027", "liquido 242880", "vigente 31/01/2027 242880"}
        << "prestamo 90000 3 01/2027" << "31/01/2027" << "Si es del empleo que termina, elimine primero el finiquito"
        << QStringList{"vigente 31/01/2027 242880", "borra 31/01/2027", "prestamo 90000 3 01/2027", "finiquito 31/01/2027",
                       "liquido 212880", "vigente 31/01/2027 212880", "cierra"}
        << "M=30000 F=60000 debe=0 prestamo=90000";
    // A loan of the employment that follows the settlement is that
    // employment's: changed freely. 60,000 in 2 from 02/2027 becomes 90,000
    // in 3 of 30,000; February nets 212,880.
    QTest::newRow("préstamo del empleo siguiente")
        << "01/2027" << QStringList{"finiquito 31/01/2027", "cierra", "ingreso 2027-02-01", "prestamo 60000 2 02/2027"}
        << "cambia 90000 3" << "" << "" << QStringList{"liquido 212880"} << "M=0 F=0 debe=90000 prestamo=90000";
    // A settled instalment moved by «Ver Detalle»: the old code said only
    // «La cuota 03/3 ya está pagada». Refused naming the settlement, what it
    // did and the way through. 30,000 + 60,000 + 0 = 90,000.
    QTest::newRow("cuota tomada por el finiquito movida")
        << "01/2027" << QStringList{"prestamo 90000 3 01/2027", "finiquito 31/01/2027", "vigente 31/01/2027 212880"}
        << "cuota 03/3 04/2027 30000" << "31/01/2027"
        << "tomó sus cuotas 02/3 y 03/3: cambiado ahora, ese finiquito quedaría con montos que su mes ya no da. Para "
           "cambiar esta cuota, elimine primero el finiquito (Finiquitos, en enero de 2027), cambie la cuota y vuelva a "
           "grabar el finiquito."
        << QStringList{"vigente 31/01/2027 212880", "cierra"} << "M=30000 F=60000 debe=0 prestamo=90000";
    // Settled on 31/01/2027 with no loans (final pay 242,880, balance 0);
    // still in January the re-hire's loan is typed, «Fecha» 01/02/2027,
    // 60,000 in 2 from 02/2027. The old code recorded it for the settled
    // employment, where no pay takes it and the settlement saved again
    // took all of it from the final pay. Refused: the new hire is recorded
    // first. Re-hired on 01/02, typed in February it is his new
    // employment's: February nets 300,000 - 57,120 - 30,000 = 212,880 and
    // its closing takes 01/2. 30,000 + 0 + 30,000 = 60,000.
    QTest::newRow("préstamo del nuevo empleo antes del reingreso")
        << "01/2027" << QStringList{"finiquito 31/01/2027", "liquido 242880", "vigente 31/01/2027 242880"}
        << "prestamo 01/02/2027 60000 2 02/2027" << "31/01/2027"
        << "Si el préstamo es de un nuevo empleo del trabajador, registre primero su nuevo ingreso en Personal"
        << QStringList{"vigente 31/01/2027 242880", "cierra", "ingreso 2027-02-01", "prestamo 01/02/2027 60000 2 02/2027",
                       "liquido 212880", "cierra"}
        << "M=30000 F=0 debe=30000 prestamo=60000";
    // The same loan as the old code recorded it (the settled employment's,
    // no instalment taken): its change is refused in words that say the
    // settlement took none of it, and it may be deleted and typed again in
    // the new employment: 90,000 in 3, February nets 212,880.
    // 30,000 + 0 + 60,000 = 90,000.
    QTest::newRow("préstamo del nuevo empleo grabado en el finiquitado")
        << "01/2027"
        << QStringList{"finiquito 31/01/2027", "cierra", "ingreso 2027-02-01", "prestamo 01/02/2027 60000 2 02/2027",
                       "empleo 2000-01-01"}
        << "cambia 90000 3" << "31/01/2027"
        << "que no tomó ninguna de sus cuotas: se grabó antes que el préstamo, y sus cuotas 01/2 y 02/2, de después del "
           "retiro, no las descuenta ningún pago ni finiquito. Si el préstamo es de un nuevo empleo del trabajador, "
           "elimínelo, ingréselo en febrero de 2027 o en un mes posterior, del empleo que empezó el 01/02/2027"
        << QStringList{"elimina", "prestamo 01/02/2027 90000 3 02/2027", "liquido 212880", "cierra"}
        << "M=30000 F=0 debe=60000 prestamo=90000";
    // 90,000 in 3 from 11/2026, settled on 30/11/2026: the final pay
    // deducts 01/3 (300,000 - 57,120 - 30,000 = 212,880), the settlement
    // takes 02/3 and 03/3. «Ingreso» typed as the settlement's day with
    // «Retiro» left: the old code saved it and November paid one day,
    // 10,000 - 1,144 - 700 - 60 - 30,000 = -21,904. Refused: the record
    // keeps its hire date. 30,000 + 60,000 + 0 = 90,000.
    QTest::newRow("ingreso del registro finiquitado movido al día del finiquito")
        << "11/2026" << QStringList{"prestamo 90000 3 11/2026", "finiquito 30/11/2026", "vigente 30/11/2026 212880"}
        << "personal 30/11/2026 30/11/2026" << "30/11/2026"
        << "su fecha de ingreso, 01/01/2000, no se puede cambiar mientras ese finiquito exista"
        << QStringList{"liquido 212880", "vigente 30/11/2026 212880", "cierra"} << "M=30000 F=60000 debe=0 prestamo=90000";
    // 90,000 in 3 from 12/2026, settled on 20/12/2026: the final pay
    // deducts 01/3 (161,920 - 30,000 = 131,920), the settlement takes 02/3
    // and 03/3. «Ingreso» typed as 01/01/2027 in December, «Retiro» left:
    // the old code saved it, December paid him nothing (01/3 owed by no
    // one, the settlement's 131,920 stale). Refused: January's hire is
    // typed in January's record. Hired again there after the closing,
    // January nets 242,880. 30,000 + 60,000 + 0 = 90,000.
    QTest::newRow("reingreso de enero escrito en diciembre")
        << "12/2026" << QStringList{"prestamo 90000 3 12/2026", "finiquito 20/12/2026", "vigente 20/12/2026 131920"}
        << "personal 01/01/2027 20/12/2026" << "20/12/2026" << "se registra en Personal de enero de 2027"
        << QStringList{"liquido 131920", "vigente 20/12/2026 131920", "cierra", "ingreso 2027-01-01", "liquido 242880"}
        << "M=30000 F=60000 debe=0 prestamo=90000";
    // 75,000 in 5 from 11/2025; settled on 25/11/2025: 25 days, 250,000 -
    // 28,600 - 17,500 - 1,500 - 01/5 15,000 = 187,400, the settlement takes
    // 02/5-05/5, 60,000 (saved in November reopened, December holding him).
    // Hired again on 01/12/2025 in «Personal» (the new hire date typed
    // and the settlement's retirement date cleared, in one save): the loan
    // stays the settled employment's (the old code gave it the new hire
    // date, so the settlement deleted and saved again took nothing and
    // left 60,000 to the new employment's pays; now it is not deleted
    // while that employment stands). December nets 242,880.
    // 15,000 + 60,000 + 0 = 75,000.
    QTest::newRow("nuevo ingreso tras el finiquito")
        << "11/2025"
        << QStringList{"prestamo 75000 5 11/2025", "cierra", "reabre 11/2025", "finiquito 25/11/2025", "vigente 25/11/2025 187400",
                       "vuelve"}
        << "personal 01/12/2025" << "" << ""
        << QStringList{"personal 01/12/2025", "liquido 242880", "reabre 11/2025", "vigente 25/11/2025 187400", "vuelve",
                       "liquido 242880"}
        << "M=15000 F=60000 debe=0 prestamo=75000";
    // December 2026 closed; in January 2027 a loan of 60,000 in 2 from
    // 02/2027 is typed: it lives in 2027's ledger alone. December reopened,
    // settled on 20/12/2026: the final pay of 20 days deducts nothing,
    // 200,000 - 22,880 - 14,000 - 1,200 = 161,920, and the settlement takes
    // 01/2 and 02/2, 60,000, in 2027's ledger. The old code read December's
    // year alone: balance 0, and 60,000 left owed by a worker who had left,
    // that no pay or settlement takes. Back in January he is not paid.
    // 0 + 60,000 + 0 = 60,000.
    QTest::newRow("préstamo del año siguiente, finiquito en el año anterior")
        << "12/2026" << QStringList{"cierra", "prestamo 15/01/2027 60000 2 02/2027", "reabre 12/2026"}
        << "finiquito 20/12/2026" << "" << ""
        << QStringList{"saldo 20/12/2026 60000", "vigente 20/12/2026 161920", "vuelve", "liquido 0"}
        << "M=0 F=60000 debe=0 prestamo=60000";
    // The same loan, and in December reopened his hire date corrected from
    // 01/01/2000 to 01/12/2026 before the settlement: the loan, of 2027's
    // ledger alone, follows the corrected date as January's record does
    // (the old code corrected December's year alone, and the settlement
    // took it for another employment's). Hired on 01/12/2026 and settled
    // on the 20th, the final pay is still 20 days, 161,920, and the
    // settlement takes the 60,000. 0 + 60,000 + 0 = 60,000.
    // 120,000 in 4 from 11/2026; November's pay deducts 01/4. In December
    // his hire date corrected to 01/12/2026: the loan follows it, a later
    // employment than November's. November reopened, settled on
    // 30/11/2026: the settlement takes none of it, and its final pay
    // deducts 01/4 (212,880). Back in December the loan deleted: the old
    // code let it go, as not the settled employment's, and the closed
    // month's settlement kept 212,880 where its month then computed
    // 242,880. Refused, as a change of its own employment's loan is.
    // December nets 212,880. 30,000 + 0 + 90,000 = 120,000.
    QTest::newRow("eliminado tras un finiquito que descontó su cuota de otro empleo")
        << "11/2026"
        << QStringList{"prestamo 120000 4 11/2026", "cierra", "personal 01/12/2026", "reabre 11/2026", "finiquito 30/11/2026",
                       "vuelve"}
        << "elimina" << "30/11/2026"
        << "no es del empleo que termina el finiquito del 30/11/2026, pero la Liquidación de Sueldo de noviembre de 2026 de "
           "ese finiquito descontó su cuota 01/4"
        << QStringList{"liquido 212880"} << "M=30000 F=0 debe=90000 prestamo=120000";
    // 90,000 in 3 from 12/2026; retired on 31/12/2026 with no settlement,
    // December deducts 01/3. Typed anew in January, hired on 10/01/2027:
    // January's pay, another employment's, deducts 02/3 of the loan that
    // no settlement closed. December reopened, a settlement on 31/12/2026:
    // the old code saved it, taking 03/3 and leaving 02/3 deducted by the
    // later employment's pay of a loan the settlement closed. Refused;
    // back in February 03/3 is deducted there: 212,880.
    // 30,000 + 30,000 + 30,000 = 90,000.
    QTest::newRow("finiquito tras un reingreso que descontó su préstamo")
        << "12/2026"
        << QStringList{"prestamo 90000 3 12/2026", "retiro 2026-12-31", "cierra", "ingreso 2027-01-10", "cierra",
                       "reabre 12/2026"}
        << "finiquito 31/12/2026" << "31/12/2026"
        << "las Liquidaciones de Sueldo de ese empleo descontaron préstamos del empleo que este finiquito termina: la "
           "cuota 02/3 del préstamo 1 (enero de 2027)"
        << QStringList{"vuelve", "liquido 212880"} << "M=60000 F=0 debe=30000 prestamo=90000";
    QTest::newRow("préstamo del año siguiente, ingreso corregido en el año anterior")
        << "12/2026" << QStringList{"cierra", "prestamo 15/01/2027 60000 2 02/2027", "reabre 12/2026", "personal 01/12/2026"}
        << "finiquito 20/12/2026" << "" << ""
        << QStringList{"saldo 20/12/2026 60000", "vigente 20/12/2026 161920", "vuelve", "liquido 0"}
        << "M=0 F=60000 debe=0 prestamo=60000";
}

// A change or deletion of a loan that reaches what a stored settlement
// took or its final pay deducted is refused by the write itself, in words
// naming the settlement and what to do: every figure the settlement stores
// stays its month's, and for every loan the pays + the settlements + what
// is owed = the loan. Done as the words say, the amounts add up again.
void TestFiniquitos::prestamoDeUnEmpleoFiniquitado()
{
    QFETCH(QString, inicio);
    QFETCH(QStringList, antes);
    QFETCH(QString, paso);
    QFETCH(QString, nombrado);
    QFETCH(QString, dice);
    QFETCH(QStringList, despues);
    EntornoPrueba e;
    Historia h;
    const QDate primero = QDate::fromString(QStringLiteral("01/") + inicio, QStringLiteral("dd/MM/yyyy"));
    prueba_cierre::creaEmpresa(e, primero.year(), primero.month(), {prueba_cierre::empleado(h.rut, "PEREZ", "JUAN")});
    const auto sigue = [&h](const QString &p) {
        if (p.startsWith(QLatin1String("liquido "))) {
            QCOMPARE(h.liquido(), p.section(' ', 1).toLongLong());
        } else if (p.startsWith(QLatin1String("saldo "))) {
            QCOMPARE(h.saldoFiniquito(Historia::fecha(p.section(' ', 1, 1))), p.section(' ', 2).toLongLong());
        } else if (p.startsWith(QLatin1String("vigente "))) {
            const QDate d = Historia::fecha(p.section(' ', 1, 1));
            const auto f = LeeFiniquito(h.rut, d);
            QVERIFY2(f, qPrintable(p));
            QVERIFY2(!f->porGuardar, qPrintable(p));
            QCOMPARE(f->liquidoSueldo, LiquidoFinalFiniquito(h.rut, d));
            if (!p.section(' ', 2).isEmpty())
                QCOMPARE(f->liquidoSueldo, p.section(' ', 2).toLongLong());
        } else {
            h.paso(p);
            QVERIFY2(h.fallo.isEmpty(), qPrintable(p + ": " + h.fallo));
        }
    };
    for (const QString &p : antes) {
        sigue(p);
        if (QTest::currentTestFailed())
            return;
    }
    const QString libro = h.cuentas();
    h.paso(paso);
    if (QTest::currentTestFailed())
        return;
    if (nombrado.isEmpty()) {
        QVERIFY2(h.fallo.isEmpty(), qPrintable(h.fallo));
    } else {
        // The employee editor names the settlement of the record it shows.
        const bool ficha = paso.startsWith(QLatin1String("personal "));
        QVERIFY2(h.fallo.contains((ficha ? QStringLiteral("finiquito con fecha ") : QStringLiteral("finiquito del ")) + nombrado),
                 qPrintable(paso + ": " + h.fallo));
        QVERIFY2(ficha || h.fallo.contains(QStringLiteral("PEREZ SOTO JUAN")), qPrintable(h.fallo));
        QVERIFY2(h.fallo.contains(dice), qPrintable(h.fallo));
        // Deleted and saved in its own month: one closed is opened first.
        // One a later employment keeps is never the way offered.
        const QDate d = Historia::fecha(nombrado);
        const bool seElimina = EliminacionRechazada(h.rut, d).isEmpty();
        QCOMPARE(h.fallo.contains(QStringLiteral("\"Modificar Meses Anteriores\"")),
                 seElimina && (d.month() != estado::Periodo.MesNum || d.year() != estado::Periodo.AnoNum));
        QVERIFY2(seElimina || !h.fallo.contains(QStringLiteral("elimine primero el finiquito")), qPrintable(h.fallo));
        QCOMPARE(h.cuentas(), libro);
    }
    for (const QString &p : despues) {
        sigue(p);
        if (QTest::currentTestFailed())
            return;
    }
    QTEST(h.cuentas(), "cuentas");
}

// 120,000 in 4 from 12/2026: December's final pay deducts 01/4, the
// settlement of 31/12/2026 takes 02/4-04/4 (01-03/2027); hired again on
// 01/01/2027 and settled again on 31/01/2027. The first saved again as it
// stands (a plain «Imprimir» in December reopened) takes and gives back
// nothing: January's pay, and the second settlement's figure, stay as they
// are, so the second is not named to be saved again (the old code named it
// on every save). Its deletion is refused while the second employment
// stands (it would give 02/4 back to that employment's pay): nothing named.
void TestFiniquitos::guardadoSinCambiosNoNombraOtro_data()
{
    QTest::addColumn<QStringList>("pasos");
    const QStringList pasos{"prestamo 120000 4 12/2026", "finiquito 31/12/2026", "cierra", "ingreso 2027-01-01",
                            "finiquito 31/01/2027", "reabre 12/2026"};
    QTest::newRow("filas de esta versión") << pasos + QStringList{"finiquito 31/12/2026"};
    // The instalments it took were set paid by a workstation on the
    // earlier version, without who took them: they are its own all the
    // same, and neither the save again nor the deletion reads them
    // otherwise (the old code read what it took before marking them, so
    // the save named the second settlement for nothing and the deletion
    // did not name it).
    QTest::newRow("filas de la versión anterior") << pasos + QStringList{"sin marcas", "finiquito 31/12/2026"};
}

void TestFiniquitos::guardadoSinCambiosNoNombraOtro()
{
    QFETCH(QStringList, pasos);
    EntornoPrueba e;
    Historia h;
    prueba_cierre::creaEmpresa(e, 2026, 12, {prueba_cierre::empleado(h.rut, "PEREZ", "JUAN")});
    for (const QString &paso : pasos) {
        h.paso(paso);
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(h.fallo.isEmpty(), qPrintable(QString(paso) + ": " + h.fallo));
    }
    QCOMPARE(FiniquitosPorGuardar(), QStringList());
    h.paso("borra 31/12/2026");
    QCOMPARE(h.fallo, noSeElimina("31/12/2026", "01/01/2027", "enero de 2027"));
    QCOMPARE(FiniquitosPorGuardar(), QStringList());
}

void TestFiniquitos::cambioEnElAnoAnteriorLlegaACadaAno_data()
{
    // Historia's steps and checks (Historia::sigue). After every step each
    // later year's ledger is the working year's, and no loan is said to be
    // changed in another year.
    QTest::addColumn<QStringList>("pasos");
    // PEREZ earns 300,000 (AFP 11.44 %, FONASA 7 %, insurance 0.6 %): a
    // whole month nets 300,000 - 34,320 - 21,000 - 1,800 = 242,880; 20 days
    // 200,000 - 22,880 - 14,000 - 1,200 = 161,920.
    //
    // 90,000 in 3 from 12/2026, settled on 20/12/2026: the final pay
    // deducts 01/3, 161,920 - 30,000 = 131,920; the settlement takes 02/3
    // and 03/3, 60,000. December closed; reopened from January 2027: the
    // settlement deleted, the loan changed to 120,000 in 4 (01/4 the
    // 30,000 paid, 90,000 left in three of 30,000 from 01/2027), the
    // settlement saved again: it takes 02/4-04/4, 90,000. The old code
    // left 2027 at 90,000 in 3, read its 60,000 for the settlement and
    // called the change 2027's. 30,000 + 90,000 + 0 = 120,000 in both years.
    QTest::newRow("cambiado")
        << QStringList{"prestamo 90000 3 12/2026", "finiquito 20/12/2026", "saldo 20/12/2026 60000", "liquido 131920", "cierra",
                       "reabre 12/2026", "borra 20/12/2026", "cambia 120000 4", "finiquito 20/12/2026",
                       "saldo 20/12/2026 90000", "liquido 131920", "vuelve",
                       "cuentas 2026 M=30000 F=90000 debe=0 prestamo=120000",
                       "cuentas 2027 M=30000 F=90000 debe=0 prestamo=120000"};
    // 300,000 in 3 (100,000 each) from 12/2026, settled on 31/12/2026:
    // the final pay deducts 01/3, 242,880 - 100,000 = 142,880; it takes
    // 200,000. Lowered to 240,000 in 3: 140,000 left in two of 70,000,
    // which the settlement saved again takes. The old code kept 300,000
    // in 2027: 60,000 more than the loan collected.
    // 100,000 + 140,000 + 0 = 240,000 in both years.
    QTest::newRow("rebajado")
        << QStringList{"prestamo 300000 3 12/2026", "finiquito 31/12/2026", "saldo 31/12/2026 200000", "cierra",
                       "reabre 12/2026", "borra 31/12/2026", "cambia 240000 3", "finiquito 31/12/2026",
                       "saldo 31/12/2026 140000", "liquido 142880", "vuelve",
                       "cuentas 2026 M=100000 F=140000 debe=0 prestamo=240000",
                       "cuentas 2027 M=100000 F=140000 debe=0 prestamo=240000"};
    // The first history, the loan deleted instead: the settlement saved
    // again takes nothing (balance 0) and stores 161,920. The old code
    // kept the loan in 2027 with 60,000 owed; hired again on 01/01/2027
    // he netted 242,880 - 30,000 = 212,880. Gone from both years, January
    // nets 242,880.
    QTest::newRow("eliminado")
        << QStringList{"prestamo 90000 3 12/2026", "finiquito 20/12/2026", "cierra", "reabre 12/2026", "borra 20/12/2026",
                       "elimina", "finiquito 20/12/2026", "saldo 20/12/2026 0", "liquido 161920", "vuelve",
                       "cuentas 2026 M=0 F=0 debe=0 prestamo=0", "cuentas 2027 M=0 F=0 debe=0 prestamo=0",
                       "ingreso 2027-01-01", "liquido 242880"};
    // A loan of 60,000 in 2 typed in reopened December: December's pay
    // deducts 01/2, 242,880 - 30,000 = 212,880, and closing it again sets
    // 01/2 paid in 2027's copy too (the copy the typing wrote is the run's
    // own, never a later year's). 30,000 + 0 + 30,000 = 60,000.
    QTest::newRow("nuevo en el mes reabierto")
        << QStringList{"cierra", "reabre 12/2026", "prestamo 60000 2 12/2026", "liquido 212880", "vuelve",
                       "cuentas 2026 M=30000 F=0 debe=30000 prestamo=60000",
                       "cuentas 2027 M=30000 F=0 debe=30000 prestamo=60000"};
    // No settlement: 03/3 moved from 02/2027 to 03/2027 in reopened
    // December is in 2027's ledger at once (the old code left it there
    // until the way back). 30,000 + 0 + 60,000 = 90,000.
    QTest::newRow("cuota movida")
        << QStringList{"prestamo 90000 3 12/2026", "cierra", "reabre 12/2026", "cuota 03/3 03/2027 30000", "vuelve",
                       "cuentas 2026 M=30000 F=0 debe=60000 prestamo=90000",
                       "cuentas 2027 M=30000 F=0 debe=60000 prestamo=90000"};
    // 90,000 in 3 from 01/2027 typed in reopened December, his hire date
    // corrected there to 15/12/2026: 2027's copy of the loan takes it with
    // 2026's in the same save (the old code left 01/01/2000 there, read as
    // 2027's own loan and, once back, as an employment no settlement of his
    // ends). Settled on 31/01/2027 the final pay deducts 01/3 (212,880),
    // the settlement takes 02/3 and 03/3. 30,000 + 60,000 + 0 = 90,000.
    QTest::newRow("ingreso corregido")
        << QStringList{"cierra", "reabre 12/2026", "prestamo 15/12/2026 90000 3 01/2027", "personal 15/12/2026",
                       "empleo 2027 2026-12-15", "vuelve", "liquido 212880", "finiquito 31/01/2027", "saldo 31/01/2027 60000",
                       "cuentas 2027 M=0 F=60000 debe=30000 prestamo=90000"};
}

// A loan written in a reopened month of an earlier year, as the refusals
// of the later year send the clerk there (a change, a deletion, an
// instalment moved, a settlement deleted and saved again), is written in
// every later year's ledger in the same step: the settlement reads the
// loan as it now is, the way back has nothing to reconcile, and every
// year's ledger keeps pays + settlements + owed = loan.
void TestFiniquitos::cambioEnElAnoAnteriorLlegaACadaAno()
{
    QFETCH(QStringList, pasos);
    EntornoPrueba e;
    Historia h;
    prueba_cierre::creaEmpresa(e, 2026, 12, {prueba_cierre::empleado(h.rut, "PEREZ", "JUAN")});
    for (const QString &paso : pasos) {
        h.sigue(paso);
        if (QTest::currentTestFailed())
            return;
        for (int ano = estado::Periodo.AnoNum + 1; ano <= 2028; ++ano) {
            const QString anio = carpetaEmpresaDe(QStringLiteral("001")) + QStringLiteral("/Periodo%1").arg(ano);
            if (db::existeTabla(anio, QStringLiteral("DETPREST")))
                QVERIFY2(LibroPrestamosEntero(anio) == LibroPrestamosEntero(CarpetaPeriodo()),
                         qPrintable(paso + ": " + h.libro(ano) + " / " + h.libro(estado::Periodo.AnoNum)));
        }
        QVERIFY2(PrestamosCambiadosEnOtroAno(CarpetaPeriodo()).isEmpty(), qPrintable(paso));
    }
}

void TestFiniquitos::escritoPorLaVersionAnterior_data()
{
    QTest::addColumn<QString>("inicio");      // the company's first month, "MM/yyyy"
    // Historia's steps, and what must hold after them (Historia::sigue).
    QTest::addColumn<QStringList>("pasos");
    // PEREZ earns 300,000 (hired 01/01/2000); a whole month pays 300,000 less
    // AFP 11.44 % (34,320), FONASA 7 % (21,000) and unemployment insurance
    // 0.6 % (1,800): 242,880; with an instalment of 30,000, 212,880.

    // A loan of 90,000 in 3 from 10/2026 typed here; October closed by a
    // workstation on the earlier version (01/3 paid, no mark). The
    // settlement of 30/11/2026: November's final pay deducts 02/3, it takes
    // 03/3, 30,000: 30,000 + 30,000 + 30,000 = 90,000. Read as owed, 01/3
    // made it 60,000: 120,000 taken for a loan of 90,000.
    QTest::newRow("octubre cerrado por la versión anterior")
        << "10/2026"
        << QStringList{"prestamo 90000 3 10/2026", "cierra", "sin marcas", "finiquito 30/11/2026", "saldo 30/11/2026 30000",
                       "libro 2026 01/3:30000=SI 02/3:30000=NO 03/3:30000=SI pagadas 2"};
    // A settlement of 31/10/2026 saved by that workstation took 02/3 and
    // 03/3 (its list names them, the rows carry no mark): deleted here it
    // gives both back; October's final pay deducts 01/3, still owed until
    // its closing: 0 taken, 90,000 owed.
    QTest::newRow("finiquito de la versión anterior eliminado aquí")
        << "10/2026"
        << QStringList{"prestamo 90000 3 10/2026", "finiquito 31/10/2026", "sin marcas", "borra 31/10/2026",
                       "libro 2026 01/3:30000=NO 02/3:30000=NO 03/3:30000=NO pagadas 0"};
    // Settled on 30/11/2026 by that workstation, taking 02/3 (12/2026) and
    // 03/3 (01/2027) of a loan of 90,000 in 3 from 11/2026; hired again on
    // 01/12. December's pay deducts nothing of that loan: 242,880 (with
    // 02/3 read as owed it deducted it again, 212,880).
    QTest::newRow("pago tras un finiquito de la versión anterior")
        << "11/2026"
        << QStringList{"prestamo 90000 3 11/2026", "finiquito 30/11/2026", "cierra", "ingreso 2026-12-01", "sin marcas",
                       "liquido 242880", "saldo 30/11/2026 60000"};
    // CASTRO's case: settled 10/10/2026 with no loan (balance 0, list
    // NULL), hired again 20/10, a loan of 60,000 in 2 from 11/2026 dated
    // 05/10. November's pay deducted 01/2: 212,880, and its closing set it
    // paid. After the table update, November reopened pays 212,880 again:
    // the settlement took nothing (read as having taken 01/2: 242,880, and
    // the ledger said the settlement took 30,000 while it says 0). The
    // loan: 30,000 by November + 30,000 owed in December = 60,000.
    QTest::newRow("finiquito sin préstamo y recontratado el mismo mes")
        << "10/2026"
        << QStringList{"finiquito 10/10/2026", "ingreso 2026-10-20", "prestamo 05/10/2026 60000 2 11/2026", "cierra",
                       "liquido 212880", "cierra", "version 4", "empleo 2026 2026-10-20", "reabre 11/2026", "liquido 212880",
                       "vuelve", "libro 2026 01/2:30000=SI 02/2:30000=NO pagadas 1"};
    // Settled 31/12/2026 taking nothing, hired again 01/01/2027, a loan of
    // 60,000 in 2 from 01/2027 dated 28/12/2026: January paid 212,880.
    // After the update the loan is the January employment's and January
    // reopened pays 212,880 again (given to the settled employment it
    // gave 242,880). The loan: 30,000 by January + 30,000 owed = 60,000.
    QTest::newRow("finiquito el 31/12 y recontratado el 01/01")
        << "12/2026"
        << QStringList{"finiquito 31/12/2026", "cierra", "ingreso 2027-01-01", "prestamo 28/12/2026 60000 2 01/2027",
                       "liquido 212880", "cierra", "version 4", "empleo 2027 2027-01-01", "reabre 01/2027", "liquido 212880",
                       "vuelve", "libro 2027 01/2:30000=SI 02/2:30000=NO pagadas 1"};
}

// Rows a workstation still on the earlier version writes (instalments set
// paid without who took them, a settlement that took nothing with no list)
// and the table update of such rows are read by the rules that version
// paid by, wherever the ledger is read or written: every pay and
// settlement figure after them is the one that version paid.
void TestFiniquitos::escritoPorLaVersionAnterior()
{
    QFETCH(QString, inicio);
    QFETCH(QStringList, pasos);
    EntornoPrueba e;
    Historia h;
    const QDate primero = QDate::fromString(QStringLiteral("01/") + inicio, QStringLiteral("dd/MM/yyyy"));
    prueba_cierre::creaEmpresa(e, primero.year(), primero.month(), {prueba_cierre::empleado(h.rut, "PEREZ", "JUAN")});
    for (const QString &paso : pasos) {
        h.sigue(paso);
        if (QTest::currentTestFailed())
            return;
    }
}

void TestFiniquitos::liquidoFinalEsElDelMes_data()
{
    QTest::addColumn<QString>("ingreso");     // his hire date, the working month being the settlement's
    QTest::addColumn<QString>("finiquito");   // the settlement's date
    QTest::addColumn<int>("dias");            // the days the month pays him, on its 30-day basis
    QTest::addColumn<qlonglong>("liquido");   // the final pay stored, the month's net
    // PEREZ earns 300,000: 10,000 a day less AFP 11.44 % (1,144), FONASA
    // 7 % (700) and unemployment insurance 0.6 % (60): 8,096 a day.
    // Hired on the 30th of a 31-day month and settled on the 31st: 2 days,
    // 20,000 - 2,288 - 1,400 - 120 = 16,192 (the settlement used to count
    // from its own date without its retirement: 3 days, 24,288).
    QTest::newRow("30/12 al 31/12") << "2026-12-30" << "31/12/2026" << 2 << 16192LL;
    // 3 days: 30,000 - 3,432 - 2,100 - 180 = 24,288 (it stored 32,384).
    QTest::newRow("29/12 al 31/12") << "2026-12-29" << "31/12/2026" << 3 << 24288LL;
    // A whole month counts 30: 300,000 - 34,320 - 21,000 - 1,800 = 242,880.
    QTest::newRow("01/12 al 31/12") << "2026-12-01" << "31/12/2026" << 30 << 242880LL;
    // A 30-day month: 2 days, 16,192.
    QTest::newRow("29/11 al 30/11") << "2026-11-29" << "30/11/2026" << 2 << 16192LL;
    // February of 2027 (28 days) is topped up to 30: hired on the 27th,
    // 30 - 27 + 1 = 4 days, 40,000 - 4,576 - 2,800 - 240 = 32,384.
    QTest::newRow("27/02 al 28/02") << "2027-02-27" << "28/02/2027" << 4 << 32384LL;
}

// The final pay a settlement stores is the month's pay of the worker it
// retires, day for day: the slip of the month, once the save has written
// the retirement date, nets the same, and nothing names the settlement to
// be saved again.
void TestFiniquitos::liquidoFinalEsElDelMes()
{
    QFETCH(QString, ingreso);
    QFETCH(QString, finiquito);
    QFETCH(int, dias);
    QFETCH(qlonglong, liquido);
    EntornoPrueba e;
    Historia h;
    const QDate d = Historia::fecha(finiquito);
    prueba_cierre::creaEmpresa(e, d.year(), d.month(), {prueba_cierre::empleado(h.rut, "PEREZ", "JUAN")});
    for (const QString &paso : {"ingreso " + ingreso, "finiquito " + finiquito}) {
        h.paso(paso);
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(h.fallo.isEmpty(), qPrintable(paso + ": " + h.fallo));
    }
    const auto f = LeeFiniquito(h.rut, d);
    QVERIFY(f);
    QCOMPARE(f->liquidoSueldo, liquido);
    QCOMPARE(h.retiro(d.year(), d.month()), d.toString(Qt::ISODate));
    const nomina::DatosMes datos = nomina::CargaDatosMes(nomina::CarpetasMesActivo(), estado::Periodo);
    const nomina::Empleado *emp = datos.Busca(h.rut);
    QVERIFY(emp);
    QCOMPARE(nomina::CalculaPago(datos, *emp, nomina::FechaTerminoPeriodo(30, estado::Periodo)).Imponibles.Dias, dias);
    QCOMPARE(h.liquido(), liquido);
    QCOMPARE(LiquidoFinalFiniquito(h.rut, d), liquido);
    QVERIFY(!f->porGuardar);
    QCOMPARE(FiniquitosPorGuardar(), QStringList());
}

void TestFiniquitos::liquidoQueSuMesYaNoDa_data()
{
    QTest::addColumn<QString>("cambio");       // what the clerk changes after the settlement, the month untouched
    QTest::addColumn<qlonglong>("liquido");    // December's slip then, worked by hand
    // PEREZ, settled on 20/12/2026, is paid 20 days: 200,000 less AFP 11.44 %
    // (22,880), FONASA 7 % (14,000) and unemployment insurance 0.6 % (1,200),
    // 161,920 stored. Each change below gives the month another figure.
    // «Personal → Modificar», salary 330,000: 220,000 × 80.96 % = 178,112.
    QTest::newRow("ficha: sueldo") << "sueldo" << 178112LL;
    // Another fund at 11.27 % + S.I.S. 1.44 %: 200,000 × 12.71 % = 25,420.
    QTest::newRow("ficha: AFP") << "afp" << 159380LL;
    // A haber «BONO» of 50,000 (taxable, not prorated): 250,000 × 80.96 %.
    QTest::newRow("movimiento: haber") << "bono" << 202400LL;
    // An advance of 20,000, deducted from the net.
    QTest::newRow("movimiento: anticipo") << "anticipo" << 141920LL;
    // Two days' absence: 18 days of 8,096.
    QTest::newRow("movimiento: inasistencia") << "inasistencia" << 145728LL;
    // The fund master's rate 10 → 12 %: AFP 13.44 %, 26,880.
    QTest::newRow("maestro: tasa AFP") << "tasa" << 157920LL;
    // The month's UTM 30,000 → 10,000: the tax base 161,920 passes 13.5 UTM,
    // 5 % less 0.675 UTM = 8,096 - 6,750 = 1,346 of tax.
    QTest::newRow("parametro: UTM") << "utm" << 160574LL;
}

// A settlement stores the final pay its month computes; any input of that
// pay changed since (the record, a movement, a master, the month's
// parameters) names it to be saved again wherever it is read: the editor
// and the document refuse to print it, the list names it, the closing does
// not close the month. Saved again from its stored row it stores the
// month's figure, the slip's net, and the month closes.
void TestFiniquitos::liquidoQueSuMesYaNoDa()
{
    QFETCH(QString, cambio);
    QFETCH(qlonglong, liquido);
    EntornoPrueba e;
    Historia h;
    const QDate d(2026, 12, 20);
    prueba_cierre::creaEmpresa(e, 2026, 12, {prueba_cierre::empleado(h.rut, "PEREZ", "JUAN")});
    h.sigue("finiquito 20/12/2026");
    QCOMPARE(LeeFiniquito(h.rut, d)->liquidoSueldo, 161920LL);
    QVERIFY(!LeeFiniquito(h.rut, d)->porGuardar);
    QCOMPARE(h.liquido(), 161920LL);

    QString aviso;   // what the save of the change says
    if (cambio == "sueldo") {
        const personal::ResultadoGrabacion r = prueba_cierre::perezEnEditor("01/01/2000", "20/12/2026", "330.000");
        QVERIFY2(r.grabado, qPrintable(r.mensaje));
        aviso = r.avisoFiniquito;
    } else if (cambio == "afp") {
        inserta(e.carpeta(), "afp", {{"AFP_CODIGO", "02"}, {"AFP_NOMBRE", "OTRA"}, {"AFP_COTIZA", 11.27},
                                     {"COD_PREVIRED", "05"}, {"AFP_SIS", 1.44}});
        finiquitos_prueba::ejecuta(CarpetaMes(), "update personal set AFP_CODIGO = '02'");
    } else if (cambio == "bono") {
        inserta(CarpetaMes(), "movimien", {{"PER_NUMRUT", h.rut}, {"MOV_CODIGO", "10"}, {"MOV_FECHA", "2026-12-01"},
                                           {"MOV_MONTO", 50000}, {"MOV_PORCEN", 0}, {"MOV_HRSEXTRAS", "N"}});
    } else if (cambio == "anticipo") {
        movimientos::GrabaAnticipo(CarpetaMes(), h.rut, QDate(2026, 12, 10), 20000);
    } else if (cambio == "inasistencia") {
        movimientos::GrabaInasistencia(CarpetaMes(), h.rut, QDate(2026, 12, 7), 2, movimientos::MotivosInasistencia()[1]);
    } else if (cambio == "tasa") {
        finiquitos_prueba::ejecuta(e.carpeta(), "update afp set AFP_COTIZA = 12 where AFP_CODIGO = '01'");
    } else if (cambio == "utm") {
        finiquitos_prueba::ejecuta(CarpetaMes(), "update fijos set UTM = '10,000'");
    }
    QCOMPARE(h.liquido(), liquido);
    const QString nombre = QStringLiteral("PEREZ SOTO JUAN (20/12/2026)");
    if (cambio == "sueldo")
        QCOMPARE(aviso, "El líquido del mes del finiquito de " + nombre
                            + " cambió: debe guardarse otra vez en Finiquitos antes de imprimirlo o cerrar el mes.");
    QCOMPARE(AvisoFiniquitosPorGuardar(h.rut).isEmpty(), false);

    // Read anywhere, it is to be saved again: its stored figure stays, the
    // month's is known, and the list prints the month's.
    auto f = LeeFiniquito(h.rut, d);
    QVERIFY(f);
    QCOMPARE(f->liquidoSueldo, 161920LL);
    QVERIFY(f->porGuardar);
    QCOMPARE(f->liquidoDelMes, std::optional<long long>(liquido));
    QCOMPARE(LiquidoDeLaLista(*f), std::optional<long long>(liquido));
    QCOMPARE(FiniquitosPorGuardar(), QStringList{nombre});
    const QList<Finiquito> delMes = FiniquitosDelMes(ColumnaOrden::Rut, Direccion::Asc);
    QCOMPARE(delMes.size(), 1);
    QVERIFY(delMes[0].porGuardar);
    const QList<Finiquito> informe = FiniquitosParaInforme(std::nullopt, std::nullopt, ColumnaOrden::Rut, Direccion::Asc);
    QCOMPARE(informe.size(), 1);
    QCOMPARE(LiquidoDeLaLista(informe[0]), std::optional<long long>(liquido));

    // The closing does not close a month that pays a figure it no longer computes.
    const RPeriodo diciembre = estado::Periodo;
    try {
        cierre::EjecutaCierreMes(QStringLiteral("001"), estado::Periodo);
        QFAIL("el mes se cerró con el finiquito por guardar");
    } catch (const cierre::ErrorCierre &error) {
        QCOMPARE(error.texto, "El líquido del mes de estos finiquitos cambió desde que se guardaron: " + nombre
                                  + ". Guárdelos otra vez en Finiquitos y vuelva a cerrar.\rEl mes no fue cerrado.");
    }
    QCOMPARE(estado::Periodo.MesNum, diciembre.MesNum);

    // Saved again from its stored row, as the editor does: the month's figure.
    h.sigue("finiquito 20/12/2026");
    f = LeeFiniquito(h.rut, d);
    QCOMPARE(f->liquidoSueldo, liquido);
    QVERIFY(!f->porGuardar);
    QCOMPARE(FiniquitosPorGuardar(), QStringList());
    QVERIFY(AvisoFiniquitosPorGuardar(h.rut).isEmpty());
    h.sigue("cierra");
    QCOMPARE(estado::Periodo.AnoNum, 2027);
}

// A final pay the clerk typed stays his figure while its month computes
// what it computed when saved; a change of the month's names it all the same.
void TestFiniquitos::liquidoTecleadoSeQuedaHastaQueElMesCambie()
{
    EntornoPrueba e;
    Historia h;
    const QDate d(2026, 12, 20);
    prueba_cierre::creaEmpresa(e, 2026, 12, {prueba_cierre::empleado(h.rut, "PEREZ", "JUAN")});
    Finiquito f;
    f.rut = h.rut;
    f.nombre = QStringLiteral("PEREZ SOTO JUAN");
    f.fecha = d;
    f.causa = QStringLiteral("RENUNCIA");
    f.liquidoSueldo = 150000;
    f.leida = FilaLeida::ninguna();
    GuardaFiniquito(f);
    QVERIFY(!LeeFiniquito(h.rut, d)->porGuardar);
    h.sigue("finiquito 20/12/2026");
    QCOMPARE(LeeFiniquito(h.rut, d)->liquidoSueldo, 150000LL);
    QVERIFY(!LeeFiniquito(h.rut, d)->porGuardar);
    h.sigue("sueldo 330000");
    QVERIFY(LeeFiniquito(h.rut, d)->porGuardar);
    QCOMPARE(LeeFiniquito(h.rut, d)->liquidoDelMes, std::optional<long long>(178112));
}

void TestFiniquitos::guardarLoQueLeeElMesNombraElFiniquito_data()
{
    QTest::addColumn<QString>("guardado");   // what the clerk saves after the settlement
    QTest::addColumn<bool>("nombrado");      // whether its save names the settlement to save again
    // «Indicadores UF/UTM» of December for every company, UTM 30,000 → 10,000:
    // the month's pay withholds tax now (see liquidoQueSuMesYaNoDa).
    QTest::newRow("indicadores: UTM") << "indicadores 10000" << true;
    // The same values again: the pay is what the settlement stored.
    QTest::newRow("indicadores sin cambio") << "indicadores 30000" << false;
    // «Tabla de Parámetros» accepted with the UTM changed the same way.
    QTest::newRow("parámetros: UTM") << "parametros 10,000" << true;
    QTest::newRow("parámetros sin cambio") << "parametros 30,000" << false;
}

// A save of what every pay of the working month reads (its parameters, its
// indicators) tells the clerk, in the words of the record's and the
// movements' saves, of a settlement of the month whose final pay it changed.
void TestFiniquitos::guardarLoQueLeeElMesNombraElFiniquito()
{
    QFETCH(QString, guardado);
    QFETCH(bool, nombrado);
    EntornoPrueba e;
    Historia h;
    prueba_cierre::creaEmpresa(e, 2026, 12, {prueba_cierre::empleado(h.rut, "PEREZ", "JUAN")});
    inserta(e.carpeta(), "empresas", {{"EMP_CODIGO", "001"}, {"EMP_NOMBRE", "ACME"}, {"EMP_NUMRUT", "76086428-5"}});
    h.sigue("finiquito 20/12/2026");
    QVERIFY(!LeeFiniquito(h.rut, QDate(2026, 12, 20))->porGuardar);
    e.mensajes().mostrados.clear();

    const QStringList w = guardado.split(' ');
    if (w[0] == "indicadores") {
        QVERIFY(IngresaUFUTMEmpresas("2026", 12, 20000, 135000, w[1].toDouble()));
    } else {
        parametros::ValoresParametros v;
        QVERIFY(parametros::CargaParametros(CarpetaMes(), {}, v));
        v.utm = w[1];
        v.v[1] = "6.40";   // the ex-INP rate, which the screen requires; PEREZ is in a fund
        const parametros::ResultadoAceptar r = parametros::AceptaParametros(v, {}, true);
        QVERIFY2(r.aceptado, qPrintable(r.falla.mensaje));
    }
    const QString palabras = "El líquido del mes del finiquito de PEREZ SOTO JUAN (20/12/2026) cambió: debe guardarse "
                             "otra vez en Finiquitos antes de imprimirlo o cerrar el mes.";
    QCOMPARE(e.mensajes().contiene(palabras), nombrado);
    QCOMPARE(LeeFiniquito(h.rut, QDate(2026, 12, 20))->porGuardar, nombrado);
}

QTEST_MAIN(TestFiniquitos)
#include "test_finiquitos.moc"
