// Saves into a month that was closed after the screen opened: every writer
// of the month's tables (and of the year's loans) looks inside its own write
// transaction, and once the month is closed it writes nothing and says so in
// the clerk's words. A month reopened for changes takes saves again.
#include "annual/finiquitos.h"
#include "core/carpetas.h"
#include "core/mes_abierto.h"
#include "masterdata/cargas_retroactivas.h"
#include "masterdata/contratos.h"
#include "masterdata/empleados.h"
#include "masterdata/lista_personal.h"
#include "masterdata/parametros.h"
#include "masterdata/tipos_movimiento.h"
#include "movements/entrada_movimiento_logica.h"
#include "movements/movimientos_mes.h"
#include "movements/prestamos.h"

#include "closing/empresa_cierre.h"
#include "support/empleado_prueba.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QtTest>

using namespace prueba_cierre;

namespace {

const QString Rut = QStringLiteral("01234567-8");
const QString Refusal = QStringLiteral("El mes de abril de 2026 de la empresa 001 fue cerrado en otra ventana del programa, en este equipo o en otro: no se grabó ningún cambio.");

// What another workstation's closing leaves once its tables committed and
// before its Empresa.cfg is written: the month's closing mark alone.
void marcaCerrado(const Empresa &emp)
{
    CreaTablasMarcaMes(emp.mes);
    db::Transaccion t(emp.mes);
    db::Consulta q(emp.mes);
    AnotaMarcaCierre(q, QStringLiteral("main"), emp.periodo);
    t.confirma();
}

// Runs one writer the way its screen does; the message it ends with (a
// refusal raised or returned), empty when it saved.
QString guarda(const QString &operacion, const Empresa &emp)
{
    try {
        if (operacion == QStringLiteral("movimiento")) {
            movimientos::GrabaEnTransaccion(emp.mes, {Rut}, [](const QString &rut) {
                IngresoMovimiento i;
                i.codigo = QStringLiteral("10");
                i.cifra = 5000;
                i.fecha = QDate(2026, 4, 10);
                return GrabaMovimientoEmpleado(i, rut, 300000, {}) > 0;
            });
        } else if (operacion == QStringLiteral("movimiento borrado")) {
            movimientos::BorraFilaMovimiento(emp.mes, QStringLiteral("movimien"),
                                             valor(emp.mes, QStringLiteral("select min(rowid) from movimien")).toLongLong());
        } else if (operacion == QStringLiteral("empleado")) {
            const personal::ResultadoGrabacion r =
                personal::GrabaPersonal(prueba_empleado::empleado(QStringLiteral("ANA"), QStringLiteral("01/01/2020")),
                                        prueba_empleado::contexto(true));
            return r.grabado ? QString() : r.mensaje;
        } else if (operacion == QStringLiteral("empleado eliminado")) {
            personal::EliminaTrabajador(emp.mes, Rut);
        } else if (operacion == QStringLiteral("préstamo")) {
            DatosPrestamo d;
            d.rut = Rut;
            d.nombre = QStringLiteral("PEREZ SOTO JUAN");
            d.fecha = QDate(2026, 4, 2);
            d.monto = 30000;
            d.cuotas = 3;
            d.mesDesde = 4;
            d.anoDesde = 2026;
            GuardaPrestamo(emp.anio, d);
        } else if (operacion == QStringLiteral("préstamo eliminado")) {
            EliminaPrestamo(emp.anio, Rut, 1);
        } else if (operacion == QStringLiteral("cuota de préstamo")) {
            ModificaCuotaPrestamo(emp.anio, Rut, 1, QStringLiteral("01/03"), QStringLiteral("05/2026"), 15000);
        } else if (operacion == QStringLiteral("carga retroactiva")) {
            cargas::GuardaCarga({Rut, 1, 5000}, true);
        } else if (operacion == QStringLiteral("finiquito")) {
            finiquitos::Finiquito f;
            f.rut = Rut;
            f.nombre = QStringLiteral("PEREZ SOTO JUAN");
            f.fecha = QDate(2026, 4, 30);
            f.causa = QStringLiteral("RENUNCIA");
            finiquitos::GuardaFiniquito(f);
        } else if (operacion == QStringLiteral("contrato")) {
            contratos::Contrato c;
            c.rut = Rut;
            c.fechaContrato = QDate(2026, 4, 1);
            c.fechaTermino = QDate(2026, 4, 30);
            contratos::GuardaContrato(c, true);
        } else if (operacion == QStringLiteral("parámetros")) {
            parametros::ValoresParametros v;
            v.uf = QStringLiteral("39000");
            v.utm = QStringLiteral("68000");
            v.sulMinimo = QStringLiteral("529000");
            v.acogeZona = true;
            v.porcentajeZona = QStringLiteral("40");
            // The company as the data folder knows it: the save first sees it is still there.
            inserta(estado::CarpetaDatos, "empresas", {{"Emp_Codigo", "001"}, {"Emp_NumRut", "1-9"}, {"Emp_Nombre", "EMPRESA"}});
            parametros::GuardaParametros(emp.mes, v, {}, QDate(2026, 5, 10), {false, true});
        } else if (operacion == QStringLiteral("tipo de movimiento eliminado")) {
            EliminaTipoMovimiento(emp.mes, QStringLiteral("70"), 0);
        } else {
            return QStringLiteral("operación desconocida");
        }
    } catch (const db::ErrorBaseDatos &e) {
        return e.texto;
    }
    return {};
}

} // namespace

class TestMesAbierto : public QObject {
    Q_OBJECT
private slots:
    void estadoDelMes_data();
    void estadoDelMes();
    void cadaGuardadoSeRechazaEnMesCerrado_data();
    void cadaGuardadoSeRechazaEnMesCerrado();
    void guardadoDeEmpresaQueYaNoEstaNoCreaCarpetas_data();
    void guardadoDeEmpresaQueYaNoEstaNoCreaCarpetas();
};

void TestMesAbierto::estadoDelMes_data()
{
    QTest::addColumn<QString>("estado");
    QTest::addColumn<bool>("enElAnio");   // the save is on the year folder with the month attached
    QTest::addColumn<bool>("guarda");
    QTest::newRow("abierto") << "abierto" << false << true;
    QTest::newRow("marca de cierre") << "marca" << false << false;
    QTest::newRow("Empresa.cfg") << "Empresa.cfg" << false << false;
    QTest::newRow("reabierto") << "reabierto" << false << true;
    QTest::newRow("año, abierto") << "abierto" << true << true;
    QTest::newRow("año, marca de cierre") << "marca" << true << false;
    QTest::newRow("año, reabierto") << "reabierto" << true << true;
}

void TestMesAbierto::estadoDelMes()
{
    QFETCH(QString, estado);
    QFETCH(bool, enElAnio);
    QFETCH(bool, guarda);
    EntornoPrueba e;
    const Empresa emp = creaEmpresa(e, 2026, 4, {empleado(Rut, "PEREZ", "JUAN")});
    if (estado == QLatin1String("marca") || estado == QLatin1String("reabierto"))
        marcaCerrado(emp);
    if (estado == QLatin1String("reabierto"))
        MarcaMesReabierto(emp.mes, emp.periodo);
    if (estado == QLatin1String("Empresa.cfg"))
        escribe(emp.carpeta + "/Empresa.cfg", "[Periodo]\r\nAnual=2026\r\nMensual=05\r\n[Cierres]\r\nMes202604=1\r\n");
    QCOMPARE(HayMarcaReapertura(emp.mes, emp.periodo), estado == QLatin1String("reabierto"));

    const QString carpeta = enElAnio ? emp.anio : emp.mes;
    const QString tabla = enElAnio ? QStringLiteral("prestamo") : QStringLiteral("movimien");
    QString mensaje;
    try {
        TransaccionMesAbierto t(carpeta, {}, MesDeTrabajoDelAnio(emp.anio));
        db::Consulta(carpeta, "insert into " + tabla + " (PER_NUMRUT) values ('" + Rut + "')").ejecuta();
        t.confirma();
    } catch (const ErrorMesCerrado &err) {
        mensaje = err.texto;
    }
    QCOMPARE(mensaje, guarda ? QString() : Refusal);
    QCOMPARE(valor(carpeta, "select count(*) from " + tabla).toInt(), guarda ? 1 : 0);
    // The month is let go after a save on the year: a later transaction
    // there must not lock it.
    db::Consulta lista(emp.anio, "PRAGMA database_list");
    lista.abre();
    for (; !lista.eof(); lista.siguiente())
        QVERIFY(lista.valor(1).toString() != QLatin1String("mes_del_guardado"));
}

void TestMesAbierto::cadaGuardadoSeRechazaEnMesCerrado_data()
{
    QTest::addColumn<QString>("operacion");
    for (const char *o : {"movimiento", "movimiento borrado", "empleado", "empleado eliminado", "préstamo",
                          "préstamo eliminado", "cuota de préstamo", "carga retroactiva", "finiquito", "contrato",
                          "parámetros", "tipo de movimiento eliminado"})
        QTest::newRow(o) << QString::fromUtf8(o);
}

// The screen opened on April while it was open; another workstation closed
// April meanwhile: the save leaves every table and file as they were.
void TestMesAbierto::cadaGuardadoSeRechazaEnMesCerrado()
{
    QFETCH(QString, operacion);
    EntornoPrueba e;
    const Empresa emp = creaEmpresa(e, 2026, 4, {empleado(Rut, "PEREZ", "JUAN")});
    inserta(emp.mes, "movimien", {{"PER_NUMRUT", Rut}, {"MOV_CODIGO", "10"}, {"MOV_MONTO", 1000}});
    inserta(emp.anio, "prestamo", {{"PER_NUMRUT", Rut}, {"PRE_NUMERO", 1}, {"PRE_CUOTAS", 3}, {"PRE_MONTO", 30000},
                                   {"PRE_PAGADO", 0}, {"PRE_DESDE", "04/2026"}, {"PRE_APAGAR", "04/2026"}});
    inserta(emp.anio, "detprest", {{"DET_NUMRUT", Rut}, {"DET_NUMERO", 1}, {"DET_FECHA", "04/2026"},
                                   {"DET_CUOTA", "01/03"}, {"DET_MONTO", 10000}});
    inserta(emp.carpeta, "contrato", {{"CON_NUMRUT", Rut}, {"CON_FECING", "2026-04-01"}});
    escribe(emp.mes + "/zona.cfg", "[Zona]\r\nAcoge=0\r\n");
    marcaCerrado(emp);
    const QStringList antes = foto(emp.carpeta);

    const QString dicho = guarda(operacion, emp);
    // The parameter row's refusal goes on to name what the closed month no
    // longer takes.
    if (operacion == QStringLiteral("parámetros"))
        QVERIFY2(dicho.startsWith(Refusal + QLatin1Char(' ')), qPrintable(dicho));
    else
        QCOMPARE(dicho, Refusal);
    QCOMPARE(foto(emp.carpeta), antes);
}

void TestMesAbierto::guardadoDeEmpresaQueYaNoEstaNoCreaCarpetas_data()
{
    QTest::addColumn<QString>("operacion");
    QTest::addColumn<bool>("sinArbol");   // the tree gone too, else only the row
    for (const char *o : {"parámetros", "movimiento con mes tope", "foto"}) {
        QTest::newRow(qPrintable(QString::fromUtf8(o) + QStringLiteral(", eliminada"))) << QString::fromUtf8(o) << true;
        QTest::newRow(qPrintable(QString::fromUtf8(o) + QStringLiteral(", sin su fila"))) << QString::fromUtf8(o) << false;
    }
}

// Another workstation deleted the company while this one's screen stayed on
// it (the row gone, and the tree with it or not yet): every save that could
// make a folder of the company refuses in the words of a replaced company
// before it makes, locks or writes anything, and the data folder stays byte
// for byte as it was found.
void TestMesAbierto::guardadoDeEmpresaQueYaNoEstaNoCreaCarpetas()
{
    QFETCH(QString, operacion);
    QFETCH(bool, sinArbol);
    EntornoPrueba e;
    const Empresa emp = creaEmpresa(e, 2026, 4, {empleado(Rut, "PEREZ", "JUAN")});
    const QString imagen = e.subcarpeta("origen") + "/foto.jpg";
    escribe(imagen, "JFIF");
    db::Consulta(estado::CarpetaDatos, "delete from empresas where Emp_Codigo = '001'").ejecuta();
    if (sinArbol) {
        db::cierraConexionesBajo(QDir(emp.carpeta).absolutePath());
        QVERIFY(QDir(emp.carpeta).removeRecursively());
    }
    auto datos = [] {
        QStringList r;
        QDirIterator it(estado::CarpetaDatos, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString ruta = it.next();
            QFile f(ruta);
            const QByteArray contenido = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
            r << QDir(estado::CarpetaDatos).relativeFilePath(ruta) + QLatin1Char(' ')
                     + QString::fromLatin1(QCryptographicHash::hash(contenido, QCryptographicHash::Sha1).toHex());
        }
        r.sort();
        return r;
    };
    const QStringList antes = datos();

    QString mensaje;
    try {
        if (operacion == QStringLiteral("parámetros")) {
            parametros::ValoresParametros v;
            v.uf = QStringLiteral("39000");
            parametros::GuardaParametros(emp.mes, v, {}, QDate(2026, 5, 10), {false, true});
        } else if (operacion == QLatin1String("movimiento con mes tope")) {
            const MesesCopia meses(12);
        } else {
            personal::GuardaFoto(emp.carpeta, QStringLiteral("01234567-4"), imagen);
        }
    } catch (const db::ErrorBaseDatos &err) {
        mensaje = err.texto;
    }
    QCOMPARE(mensaje, QStringLiteral("No se pudieron usar los datos de la empresa 001: otro equipo puede haber restaurado o "
                                     "eliminado la empresa. Vuelva a seleccionar la empresa."));
    QCOMPARE(datos(), antes);
}

QTEST_GUILESS_MAIN(TestMesAbierto)
#include "test_mes_abierto.moc"
