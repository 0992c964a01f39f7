// Changes that must survive a kill: a child process (this executable run
// again with "--hijo") creates a company, deletes one, saves the month's
// parameters, closes a month or restores a company and is ended at one step
// after another; after each kill the next start must leave the data
// consistent. Also two processes saving one user
// name at once, two workstations saving one employee at once, two closing
// one month at once, and the permissions of the files the program creates.
#include "annual/finiquitos.h"
#include "book/libro.h"
#include "closing/cierre_mes.h"
#include "closing/empresa_cierre.h"
#include "closing/respaldo_empresa.h"
#include "core/actualiza_tablas.h"
#include "core/carpetas.h"
#include "core/cerrojo_empresa.h"
#include "core/configuracion.h"
#include "core/empresas.h"
#include "core/escrituras_pendientes.h"
#include "core/estado.h"
#include "core/grabacion_archivos.h"
#include "core/inicio.h"
#include "core/mes_abierto.h"
#include "core/mensajes.h"
#include "core/periodo_trabajo.h"
#include "core/puntos_control.h"
#include "core/schema.h"
#include "core/usuarios.h"
#include "masterdata/afp_isapre.h"
#include "masterdata/empleados.h"
#include "masterdata/fixture_parametros.h"
#include "masterdata/parametros.h"
#include "payroll/sobregiro.h"
#include "masterdata/reajuste.h"
#include "masterdata/tipos_movimiento.h"
#include "masterdata/ui/editor_personal.h"
#include "masterdata/ui/lista_personal_ventana.h"
#include "movements/entrada_movimiento_logica.h"
#include "movements/movimientos_mes.h"
#include "movements/prestamos.h"
#include "payroll/datos_mes.h"
#include "payroll/produccion_liquidaciones.h"
#include "payroll/registro_liquido.h"
#include "platform/db/consulta.h"
#include "platform/ini/archivo_ini.h"
#include "platform/os/escritura_archivo.h"
#include "support/aplicacion_prueba.h"
#include "support/empleado_prueba.h"
#include "support/entorno_prueba.h"
#include "support/pasos_sqlite.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QElapsedTimer>
#include <QLockFile>
#include <QProcess>
#include <QSysInfo>
#include <QThread>
#include <QtTest>
#include <atomic>
#include <cstdlib>
#include <sqlite3.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

constexpr int SalidaMatado = 77;
const QDate Hoy(2026, 7, 20);

FilaEmpresa filaNueva(const QString &nombre)
{
    FilaEmpresa f;
    f.NumRut = QStringLiteral("76086428-5");
    f.Nombre = nombre;
    f.Direcc = QStringLiteral("AV. PRINCIPAL 100");
    f.Ciudad = QStringLiteral("SANTIAGO");
    return f;
}

parametros::ValoresParametros valoresNuevos()
{
    parametros::ValoresParametros v;
    v.gratificacion = parametros::OpcionGratificacion::Fija;
    v.porTope = QStringLiteral("25");
    v.uf = QStringLiteral("39000");
    v.utm = QStringLiteral("68000");
    v.sulMinimo = QStringLiteral("529000");
    v.acogeZona = true;
    v.porcentajeZona = QStringLiteral("40");
    v.sueldoZona = QStringLiteral("500000");
    v.semanaCorrida = true;
    v.diasFestivos = QStringLiteral("2");
    v.espLineas1 = 12;
    return v;
}

// One workstation saving the employee: it loads what its editor would,
// says it is ready, waits for the signal to press "&Grabar" together with
// the other one, and lingers between its checks and its write.
int hijoEmpleado(const QString &carpeta, const QString &operacion, const QString &nombre)
{
    fixture::activa(QStringLiteral("001"), 2026, 7);
    try {
        const personal::ContextoGrabacion c = prueba_empleado::contexto(operacion == QLatin1String("empleado-nuevo"));
        QFile listo(carpeta + QStringLiteral("/listo-") + nombre);
        if (!listo.open(QIODevice::WriteOnly))
            return 4;
        listo.close();
        while (!QFile::exists(carpeta + QStringLiteral("/ya")))
            QThread::msleep(5);
        fijaGanchoPuntoControl([](const char *paso) {
            if (qstrcmp(paso, "personal: revisado") == 0)
                QThread::msleep(300);
        });
        const personal::ResultadoGrabacion r = personal::GrabaPersonal(prueba_empleado::empleado(nombre), c);
        if (r.grabado)
            return 0;
        if (r.cambiadoPorOtro || r.mensaje == QLatin1String("El Rut ingresado ya existe..."))
            return 1;
        qWarning("%s", qPrintable(r.mensaje));
        return 2;
    } catch (const std::exception &e) {
        qWarning("%s", e.what());
        return 3;
    }
}

// Signals between the test and its children: empty files in the data folder.
void marca(const QString &carpeta, const QString &nombre)
{
    QFile f(carpeta + QLatin1Char('/') + nombre);
    if (!f.open(QIODevice::WriteOnly))
        qFatal("no se pudo crear %s", qPrintable(nombre));
}

bool espera(const QString &carpeta, const QString &nombre, int ms = 60000)
{
    QElapsedTimer reloj;
    reloj.start();
    while (!QFile::exists(carpeta + QLatin1Char('/') + nombre)) {
        if (reloj.elapsed() > ms)
            return false;
        QThread::msleep(5);
    }
    return true;
}

const QString RutCarrera = QStringLiteral("12345678-5");
const QString RutMovimiento = QStringLiteral("09876543-3");
const int SalidaRechazado = 5;
// A run refused because another whole-company run held the company.
const int SalidaOcupada = 6;

// A child's closing of month `mes` of 2026 of company 001: 0 when it closed,
// 4 when it refused (its words on the standard output), 2 on another error.
int cierraDiciendo(int mes, const cierre::OpcionesCierre &op = {})
{
    try {
        cierre::EjecutaCierreMes(QStringLiteral("001"), RPeriodo::de(2026, mes), op);
        return 0;
    } catch (const cierre::ErrorCierre &e) {
        QTextStream(stdout) << e.texto;
        return 4;
    } catch (const ErrorEmpresaOcupada &e) {
        QTextStream(stdout) << e.texto;
        return SalidaOcupada;
    } catch (const std::exception &e) {
        QTextStream(stdout) << e.what();
        return 2;
    }
}

// A closing of month `mes` of 2026 that stops after step `pausa` (0: none)
// until the test lets it go.
int hijoCierreCarrera(const QString &carpeta, int mes, int pausa)
{
    cierre::OpcionesCierre op;
    op.trasPaso = [&](cierre::PasoCierre p) {
        if (int(p) != pausa)
            return;
        marca(carpeta, QStringLiteral("pausa-cierre"));
        espera(carpeta, QStringLiteral("sigue-cierre"));
    };
    return cierraDiciendo(mes, op);
}

// Another workstation's screen, opened on month `mes` of 2026 while it was
// open, saves a movement, a salary readjustment, an employee change or a
// loan. With `pausa` it
// stops inside its write transaction, holding the month, until let go.
int hijoGuardadoCarrera(const QString &carpeta, const QString &tipo, int mes, bool pausa)
{
    estado::CodEmpresa = QStringLiteral("001");
    estado::Periodo = RPeriodo::de(2026, mes);
    if (pausa)
        fijaGanchoPuntoControl([&](const char *punto) {
            if (qstrcmp(punto, "mes abierto: revisado") != 0)
                return;
            marca(carpeta, QStringLiteral("pausa-guardado"));
            espera(carpeta, QStringLiteral("sigue-guardado"));
        });
    const QString rechazo = MensajeMesCerrado(CarpetaMes());
    try {
        if (tipo == QLatin1String("movimiento")) {
            marca(carpeta, QStringLiteral("intenta-guardado"));
            movimientos::GrabaEnTransaccion(CarpetaMes(), {RutCarrera}, [&](const QString &rut) {
                IngresoMovimiento i;
                i.codigo = QStringLiteral("10");
                i.cifra = 10000;
                i.fecha = QDate(2026, mes, 10);
                return GrabaMovimientoEmpleado(i, rut, 300000, {}) > 0;
            });
        } else if (tipo == QLatin1String("reajuste")) {
            reajuste::PedidoReajuste p;
            p.pesos = 10000;
            p.ruts = {RutCarrera};
            marca(carpeta, QStringLiteral("intenta-guardado"));
            reajuste::EjecutaReajuste(p, QStringLiteral("CARRERA"), QDate(2026, mes, 10));
        } else if (tipo == QLatin1String("empleado")) {
            const personal::ContextoGrabacion c = prueba_empleado::contexto(false);
            marca(carpeta, QStringLiteral("intenta-guardado"));
            const personal::ResultadoGrabacion r =
                personal::GrabaPersonal(prueba_empleado::empleado(QStringLiteral("CAMBIADO"), QStringLiteral("01/01/2020")), c);
            if (!r.grabado) {
                QTextStream(stdout) << r.mensaje;
                return r.mensaje == rechazo ? SalidaRechazado : 2;
            }
        } else {
            DatosPrestamo d;
            d.rut = RutCarrera;
            d.nombre = QStringLiteral("PEREZ SOTO ORIGINAL");
            d.fecha = QDate(2026, mes, 2);
            d.monto = 30000;
            d.cuotas = 3;
            d.mesDesde = mes;
            d.anoDesde = 2026;
            marca(carpeta, QStringLiteral("intenta-guardado"));
            GuardaPrestamo(CarpetaPeriodo(), d);
        }
        return 0;
    } catch (const ErrorMesCerrado &e) {
        QTextStream(stdout) << e.texto;
        return e.texto == rechazo ? SalidaRechazado : 2;
    } catch (const std::exception &e) {
        QTextStream(stdout) << e.what();
        return 2;
    }
}

// One of two parameter saves of July 2026: its UF and zone percentage are
// its own number's. The first stops at its end, still holding its files,
// until let go.
int hijoParametros(const QString &carpeta, int numero)
{
    fixture::activa(QStringLiteral("001"), 2026, 7);
    if (numero == 1)
        fijaGanchoPuntoControl([&](const char *punto) {
            if (qstrcmp(punto, "parametros: confirmado") != 0)
                return;
            marca(carpeta, QStringLiteral("pausa-parametros"));
            espera(carpeta, QStringLiteral("sigue-parametros"));
        });
    parametros::ValoresParametros v = valoresNuevos();
    v.uf = QString::number(39000 + numero);
    v.porcentajeZona = QString::number(10 * numero);
    marca(carpeta, QStringLiteral("intenta-parametros-") + QString::number(numero));
    try {
        return parametros::AceptaParametros(v, {}, true, Hoy).aceptado ? 0 : 1;
    } catch (const std::exception &e) {
        QTextStream(stdout) << e.what();
        return 2;
    }
}

// Another workstation opens the parameter table of July 2026, types
// Colación and accepts.
int hijoColacion(const QString &monto)
{
    fixture::activa(QStringLiteral("001"), 2026, 7);
    try {
        parametros::ValoresParametros v;
        if (!parametros::CargaParametros(parametros::CarpetaParametros(std::nullopt, Hoy), {}, v, Hoy))
            return 1;
        v.colacion = monto;
        return parametros::AceptaParametros(v, {}, true, Hoy).aceptado ? 0 : 1;
    } catch (const std::exception &e) {
        qWarning("%s", e.what());
        return 2;
    }
}

// One side of a race of saves that write rows and settings files: the
// parameters of July 2026 of company 001 ("empresa1") or 002 ("empresa2")
// as a screen saves them without having read them; those of 001 from a
// window that read them first ("ventana1", "ventana2"; "juntos": both
// windows read before either saves); the slips' net pay of 001's July
// ("liquidos"); or a start finishing the saves cut short ("inicio";
// "juntos": once the other run stopped in the middle of its save). With
// `pausa`, a save stops at the first checkpoint of that name until the start
// is done. 0 when it saved (the start: when it finished no journal), 1 when
// refused because the other window saved first, anything else on an error,
// its words on the standard output.
int hijoGrabacion(const QString &carpeta, const QString &tipo, const QString &modo, const QString &pausa)
{
    const bool juntos = modo == QLatin1String("juntos");
    try {
        if (tipo == QLatin1String("inicio")) {
            if (juntos && !espera(carpeta, QStringLiteral("pausa-grabacion"), 120000))
                return 4;
            const int hechos = CompletaGrabacionesPendientes();
            marca(carpeta, QStringLiteral("fin-inicio"));
            if (hechos == 0)
                return 0;
            QTextStream(stdout) << hechos << " grabaciones terminadas";
            return 3;
        }
        if (tipo == QLatin1String("liquidos")) {
            fixture::activa(QStringLiteral("001"), 2026, 7);
            liquidaciones::SobregiroCheque(carpetaMesDe("001", 2026, 7), carpetaEmpresaDe("001"), RPeriodo::de(2026, 7),
                                           {{"11111111-1", "ANA", "PEREZ", "SOTO", -15632},
                                            {"22222222-2", "LUIS", "ROJAS", "DIAZ", 120000}});
            return 0;
        }
        const int numero = tipo.right(1).toInt();
        fixture::activa(tipo == QLatin1String("empresa2") ? QStringLiteral("002") : QStringLiteral("001"), 2026, 7);
        parametros::ValoresParametros v = valoresNuevos();
        if (tipo.startsWith(QLatin1String("ventana"))) {
            v = {};
            if (!parametros::CargaParametros(parametros::CarpetaParametros(std::nullopt, Hoy), {}, v, Hoy))
                return 4;
            if (juntos) {
                marca(carpeta, QStringLiteral("listo-") + tipo);
                if (!espera(carpeta, QStringLiteral("listo-ventana") + QString::number(3 - numero), 120000))
                    return 4;
            }
        }
        // Each its own values, the data folder's Programa.cfg too; the
        // second one removes Semana.cfg.
        v.uf = QString::number(39000 + numero);
        v.porcentajeZona = QString::number(10 * numero);
        v.espLineas1 = 10 + numero;
        v.semanaCorrida = numero == 1;
        bool pausada = false;
        if (!pausa.isEmpty())
            fijaGanchoPuntoControl([&](const char *punto) {
                if (pausada || pausa != QString::fromUtf8(punto))
                    return;
                pausada = true;
                marca(carpeta, QStringLiteral("pausa-grabacion"));
                espera(carpeta, QStringLiteral("fin-inicio"), 120000);
            });
        if (!parametros::AceptaParametros(v, {}, true, Hoy).aceptado)
            return 5;
        return pausa.isEmpty() || pausada ? 0 : 6;
    } catch (const ErrorFilaCambiada &e) {
        QTextStream(stdout) << e.texto;
        return 1;
    } catch (const std::exception &e) {
        QTextStream(stdout) << e.what();
        return 2;
    }
}

// A process of this computer that takes an ini file's lock and dies holding it.
int hijoCerrojo(const QString &ruta)
{
    QLockFile cerrojo(ruta);
    if (!cerrojo.tryLock(10000))
        return 2;
    std::_Exit(SalidaMatado);
}

// A process of this computer writing an ini file through the ini layer,
// ended in the middle of the write ("muere") or held there, its copy on the
// disk and the lock taken, until the test lets it go ("vive").
int hijoEscritura(const QString &carpeta, const QString &ruta, const QString &modo)
{
    archivo::PruebaEscritura = [&](const QString &, qint64, qint64) {
        if (modo == QLatin1String("muere"))
            std::_Exit(SalidaMatado);
        marca(carpeta, QStringLiteral("escribiendo"));
        return espera(carpeta, QStringLiteral("sigue-escritura"));
    };
    try {
        ini::ArchivoIni(ruta).escribeTexto(QStringLiteral("Prueba"), QStringLiteral("Escrita"), QStringLiteral("1"));
    } catch (const std::exception &e) {
        QTextStream(stdout) << e.what();
        return 2;
    }
    return 0;
}

// A closing of month `mes` of 2026 seen at SQLite's own steps of its commit
// (the super-journal made, each file synced, each file removed): ended
// after step `paso`, or, with `retiene`, held after that step until the
// test lets it go.
int hijoCierreEnConfirmacion(const QString &carpeta, int mes, int paso, bool retiene)
{
    pasos_sqlite::instala([&](int n, const char *) {
        if (n != paso)
            return;
        if (!retiene)
            std::_Exit(SalidaMatado);
        marca(carpeta, QStringLiteral("confirmando"));
        espera(carpeta, QStringLiteral("sigue-confirmacion"));
    });
    return cierraDiciendo(mes);
}

// A workstation working in May 2026 reopens April, says so, waits to be let
// go and returns to the working month; it prints the month it went back to.
int hijoVueltaCarrera(const QString &carpeta)
{
    estado::CodEmpresa = QStringLiteral("001");
    estado::Periodo = RPeriodo::de(2026, 5);
    GuardaMesRetorno();
    try {
        if (ReabreMes(2026, 4) != ResultadoReapertura::Reabierto)
            return 1;
        estado::Periodo = RPeriodo::de(2026, 4);
        marca(carpeta, QStringLiteral("reabierto"));
        espera(carpeta, QStringLiteral("sigue-vuelta"));
        // However long the closing takes once let go, this waits for it.
        EsperaCerrojoEmpresaMs = 120000;
        marca(carpeta, QStringLiteral("pide-vuelta"));
        VuelveAlMesActual();
    } catch (const std::exception &e) {
        QTextStream(stdout) << e.what();
        return 2;
    }
    QTextStream(stdout) << estado::Periodo.Ano << estado::Periodo.Mes;
    return 0;
}

// Another process holding a database of the tree (`sub` below the data
// folder) with BEGIN `modo` until told to let go.
int hijoTomaBase(const QString &carpeta, const QString &sub, const QString &modo)
{
    sqlite3 *s = nullptr;
    if (sqlite3_open(QFile::encodeName(db::archivoBase(carpeta + QLatin1Char('/') + sub)).constData(), &s) != SQLITE_OK)
        return 2;
    const QByteArray inicio = "BEGIN " + modo.toLatin1();
    if (sqlite3_exec(s, inicio.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        return 3;
    marca(carpeta, QStringLiteral("tomada"));
    espera(carpeta, QStringLiteral("suelta"), 120000);
    sqlite3_exec(s, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(s);
    return 0;
}

// A workstation with July 2026 of company 001 on screen while another one
// restores or deletes the company; then it saves a movement, and prints
// what it was told. Selecting the company again, it saves (0) when the
// company is still there, or cannot (1).
int hijoGuardaTrasOtro(const QString &carpeta)
{
    estado::CodEmpresa = QStringLiteral("001");
    estado::Periodo = RPeriodo::de(2026, 7);
    const auto guarda = [] {
        movimientos::GrabaEnTransaccion(CarpetaMes(), {RutCarrera}, [](const QString &rut) {
            IngresoMovimiento i;
            i.codigo = QStringLiteral("10");
            i.cifra = 10000;
            i.fecha = QDate(2026, 7, 10);
            return GrabaMovimientoEmpleado(i, rut, 300000, {}) > 0;
        });
    };
    try {
        db::Consulta(CarpetaMes(), QStringLiteral("select count(*) from personal")).abre();
        marca(carpeta, QStringLiteral("cargado"));
        espera(carpeta, QStringLiteral("sigue-guardado"));
        guarda();
        return 3;
    } catch (const db::ErrorBaseDatos &e) {
        QTextStream(stdout) << e.texto;
    }
    try {
        const std::optional<FilaEmpresa> fila = LeeEmpresa(QStringLiteral("001"));
        if (!fila)
            return 1;
        ActivaEmpresa(*fila);
        guarda();
        return 0;
    } catch (const db::ErrorBaseDatos &e) {
        QTextStream(stdout) << "\n" << e.texto;
        return 2;
    }
}

// A workstation working on company 001 while another one restores it: it
// reads (a query, the "Personal" list, the book, or records a slip run's net
// pays) before, and again once the test has restored the company; then
// selects the company again and reads once more. Writes one line per read,
// with what it counted or what it was told. The slip run is held between
// its stretches while the restore runs.
int hijoTrasRecuperar(const QString &carpeta, const QString &caso)
{
    auto registro = std::make_shared<RegistroMensajes>();
    instalaServicioMensajes(registro);
    QTextStream salida(stdout);
    // What the selection says of the test's bare company is not the point.
    // A company the other workstation deleted is no longer offered.
    const auto selecciona = [&] {
        const std::optional<FilaEmpresa> fila = LeeEmpresa(QStringLiteral("001"));
        if (fila)
            ActivaEmpresa(*fila);
        registro->mostrados.clear();
        return fila.has_value();
    };
    const auto cuenta = [](const QString &sql) { return prueba_cierre::valor(CarpetaMes(), sql).toInt(); };
    std::optional<liquidaciones::RegistroLiquidos> corrida;
    std::optional<TFormaMntPersonal> lista;
    const std::function<QString()> lee = [&]() -> QString {
        if (caso == QLatin1String("consulta"))
            return QString::number(cuenta(QStringLiteral("select count(*) from personal")));
        if (caso == QLatin1String("lista")) {
            if (!lista)
                lista.emplace();
            lista->FormActivate();
            return QString::number(lista->cantidadFilas());
        }
        if (caso == QLatin1String("libro")) {
            const std::optional<libro::Libro> l = libro::CargaLibro(libro::FechaLibro(estado::Periodo), {});
            return l ? QString::number(l->Filas.size()) : QStringLiteral("sin libro");
        }
        // What the slip run loads before it computes a slip.
        if (caso == QLatin1String("liquidaciones"))
            return QString::number(liquidaciones::CargaMesActivo().Empleados.size());
        if (!corrida)
            corrida.emplace(CarpetaMes(), CarpetaEmpresa(), estado::Periodo);
        corrida->registra({{RutCarrera, QStringLiteral("ANA"), QStringLiteral("ROJAS"), QStringLiteral("SOTO"), 1000}});
        return QStringLiteral("registrado");
    };
    const auto anota = [&] {
        try {
            salida << lee();
        } catch (const db::ErrorBaseDatos &e) {
            salida << e.texto;
        } catch (const nomina::ErrorCalculoPago &e) {
            salida << e.texto;
        }
        for (const SolicitudMensaje &m : std::as_const(registro->mostrados))
            salida << " | " << m.texto;
        registro->mostrados.clear();
        salida << "\n";
    };
    try {
        selecciona();
        anota();
        marca(carpeta, QStringLiteral("cargado"));
        espera(carpeta, QStringLiteral("sigue"));
        anota();
        // The clerk reads again as told (a list activated anew), and then
        // selects the company again.
        anota();
        lista.reset();
        corrida.reset();
        if (selecciona())
            anota();
        else
            salida << "sin empresa\n";
    } catch (const std::exception &e) {
        salida << "falla: " << e.what();
        return 2;
    }
    return 0;
}

// The words a run is refused with while another run of this computer holds
// company 001 doing `haciendo`.
QString palabrasOcupada(const QString &haciendo)
{
    return QStringLiteral("Otra ventana del programa en este equipo está ") + haciendo
         + QStringLiteral(" la empresa 001. Intente de nuevo cuando termine.");
}

// What the restore and the backup add to those words.
const QString NadaRecuperado = QStringLiteral("\rNo se recuperó nada: la empresa quedó como estaba.");
const QString SinRespaldo = QStringLiteral("\rNo se hizo el respaldo y el respaldo anterior quedó como estaba.");

TrabajoEmpresa trabajoDe(const QString &nombre)
{
    static const QHash<QString, TrabajoEmpresa> trabajos{
        {"cierre", TrabajoEmpresa::Cierre}, {"recuperacion", TrabajoEmpresa::Recuperacion},
        {"respaldo", TrabajoEmpresa::Respaldo}, {"reapertura", TrabajoEmpresa::Reapertura},
        {"vuelta", TrabajoEmpresa::Vuelta}, {"eliminacion", TrabajoEmpresa::Eliminacion}, {"inicio", TrabajoEmpresa::Inicio}};
    return trabajos.value(nombre);
}

// One whole-company run of company 001 as a workstation starts it, on data
// with July 2026 closed and August the working month (or July reopened from
// August): 0 when it ran; SalidaOcupada when another run held the company,
// 4 when it was refused for another reason (the month already closed, the
// company gone), with its words in `dicho`.
int ejecutaTrabajo(const QString &carpeta, const QString &trabajo, QString &dicho)
{
    auto registro = std::make_shared<RegistroMensajes>();
    instalaServicioMensajes(registro);
    const RPeriodo julio = RPeriodo::de(2026, 7), agosto = RPeriodo::de(2026, 8);
    estado::CodEmpresa = QStringLiteral("001");
    estado::Periodo = agosto;
    const auto negado = [&](const QString &texto) {
        dicho = texto;
        // A holder that let go of the lock before its words could be read
        // (or wrote none within the wait) leaves the run unable to tell who
        // held it: "Otro equipo ...", still a refusal for a busy company.
        return (texto.startsWith(QLatin1String("Otra ventana del programa en este equipo "))
                || texto.startsWith(QStringLiteral("Otro equipo está ")))
                       && texto.contains(QLatin1String("Intente de nuevo cuando termine."))
                   ? SalidaOcupada : 4;
    };
    // A workstation working in July reopened from August.
    const auto enJulioReabierto = [&] {
        estado::Periodo = julio;
        estado::AnoRetorno = 2026;
        estado::MesRetorno = 8;
    };
    try {
        if (trabajo == QLatin1String("cierre")) {
            cierre::EjecutaCierreMes(QStringLiteral("001"), agosto);
        } else if (trabajo == QLatin1String("recierra")) {
            enJulioReabierto();
            cierre::EjecutaCierreMes(QStringLiteral("001"), julio);
        } else if (trabajo == QLatin1String("vuelve")) {
            enJulioReabierto();
            VuelveAlMesActual();
        } else if (trabajo == QLatin1String("reabre")) {
            GuardaMesRetorno();
            if (ReabreMes(2026, 7) != ResultadoReapertura::Reabierto)
                return negado(registro->ultimo());
        } else if (trabajo == QLatin1String("recupera")) {
            const auto r = respaldo::RestauraEmpresa(carpeta + QStringLiteral("/Respaldo/RE_001.BCK"), QStringLiteral("001"), {});
            if (!r.ok)
                return negado(r.mensaje);
        } else if (trabajo == QLatin1String("respalda")) {
            const auto r = respaldo::RespaldaEmpresa(QStringLiteral("001"), carpeta + QStringLiteral("/Respaldo/NUEVO.BCK"),
                                                     QStringLiteral("T"), respaldo::NivelCompresion::clMax, 0, {});
            if (!r.ok())
                return negado(QString::fromStdString(r.motivo));
        } else if (trabajo == QLatin1String("elimina")) {
            if (!EliminaEmpresa(QStringLiteral("001")))
                return negado(registro->ultimo());
        } else if (trabajo == QLatin1String("inicio")) {
            cierre::CompletaCierresPendientes();
        } else {
            return 2;
        }
        return 0;
    } catch (const cierre::ErrorCierre &e) {
        return negado(e.texto);
    } catch (const db::ErrorBaseDatos &e) {
        return negado(e.texto);
    }
}

// A workstation holding the lock of company `codigo` for `trabajo` until the
// test lets it go, or dying with it ("muere").
int hijoTomaEmpresa(const QString &carpeta, const QString &codigo, const QString &trabajo)
{
    try {
        const CerrojoEmpresa cerrojo(codigo, trabajoDe(trabajo));
        if (trabajo == QLatin1String("muere"))
            std::_Exit(SalidaMatado);
        marca(carpeta, QStringLiteral("empresa-tomada"));
        espera(carpeta, QStringLiteral("suelta-empresa"), 120000);
    } catch (const std::exception &e) {
        QTextStream(stdout) << e.what();
        return 2;
    }
    return 0;
}

// A process of this computer stopped between making a lock file and writing
// in it: the file empty and the system's lock on it held, until the test
// lets it go; it ends leaving the file as it is.
int hijoCerrojoVacio(const QString &carpeta, const QString &ruta)
{
    const int fd = ::open(QFile::encodeName(ruta).constData(), O_RDWR | O_CREAT | O_EXCL, 0666);
    if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0)
        return 2;
    marca(carpeta, QStringLiteral("empresa-tomada"));
    espera(carpeta, QStringLiteral("suelta-empresa"), 120000);
    std::_Exit(0);
}

// A busy loop beside the racing runs on their one core, until the test ends
// (or ten minutes, should it have stopped without telling).
int hijoOcupa(const QString &carpeta)
{
    QElapsedTimer reloj;
    reloj.start();
    volatile unsigned long long n = 0;
    while (reloj.elapsed() < 600000) {
        for (int i = 0; i < 10000000; ++i)
            n = n + 1;
        if (QFile::exists(carpeta + QStringLiteral("/fin-ocupa")))
            break;
    }
    return 0;
}

// One workstation's side of a fund's deletion racing a worker's save that
// names it: "graba" saves a new worker with AFP 02 (or Isapre 07),
// "elimina" deletes that fund. With `pausa` it stops holding its write
// lock (the save after its checks, the deletion after its look for
// workers) until let go. 0 when done, 1 when refused (its words on the
// standard output), 2 on anything else.
int hijoFondo(const QString &carpeta, const QString &quien, const QString &tipo, bool pausa)
{
    fixture::activa(QStringLiteral("001"), 2026, 7);
    const bool esAfp = tipo == QLatin1String("afp");
    if (pausa)
        fijaGanchoPuntoControl([&](const char *punto) {
            if (qstrcmp(punto, quien == QLatin1String("graba") ? "personal: revisado" : "institución: revisada") != 0)
                return;
            marca(carpeta, QStringLiteral("pausa-") + quien);
            espera(carpeta, QStringLiteral("sigue-") + quien);
        });
    try {
        if (quien == QLatin1String("graba")) {
            personal::ValoresEditor v = prueba_empleado::empleado(QStringLiteral("FONDO"));
            if (esAfp) {
                v.afp = QStringLiteral("02");
            } else {
                v.fonasa = false;
                v.isapre = QStringLiteral("07");
            }
            // The editor's context as it opened, the fund still listed.
            personal::ContextoGrabacion c;
            c.carpetaMes = CarpetaMes();
            c.carpetaEmpresa = CarpetaEmpresa();
            c.carpetaPeriodo = CarpetaPeriodo();
            c.nuevo = true;
            c.fijos = personal::LeeFijosEditor(c.carpetaMes);
            marca(carpeta, QStringLiteral("intenta-graba"));
            const personal::ResultadoGrabacion r = personal::GrabaPersonal(v, c);
            QTextStream(stdout) << r.mensaje;
            return r.grabado ? 0 : 1;
        }
        marca(carpeta, QStringLiteral("intenta-elimina"));
        if (esAfp)
            EliminaAfp(QStringLiteral("02"));
        else
            EliminaIsapre(QStringLiteral("07"));
        return 0;
    } catch (const db::ErrorBaseDatos &e) {
        QTextStream(stdout) << e.texto;
        return 1;
    } catch (const std::exception &e) {
        QTextStream(stdout) << e.what();
        return 2;
    }
}

// The child: runs one operation and ends the process, without any clean-up,
// at the given step (1 = the first point reached).
int hijo(const QStringList &args)
{
    const QString carpeta = args.value(2);
    // "pausa:" before an operation holds it at step `paso` until the test
    // lets it go ("sigue"), instead of ending it there; "muere-lista:" ends
    // it in the middle of writing a settlement's list of later folders, the
    // list's copy on the disk.
    const QString pedida = args.value(3);
    const QString prefijo = pedida.startsWith(QLatin1String("pausa:")) || pedida.startsWith(QLatin1String("muere-lista:"))
                                ? pedida.section(QLatin1Char(':'), 0, 0)
                                : QString();
    const QString operacion = prefijo.isEmpty() ? pedida : pedida.mid(prefijo.size() + 1);
    const int paso = args.value(4).toInt();
    estado::reinicia();
    estado::CarpetaDatos = carpeta + QLatin1Char('/');
    estado::FechaInstalacion = Hoy;
    instalaServicioMensajes(std::make_shared<RegistroMensajes>());
    if (operacion.startsWith(QLatin1String("empleado-")))
        return hijoEmpleado(carpeta, operacion, args.value(4));
    if (operacion == QLatin1String("carrera-cierre"))
        return hijoCierreCarrera(carpeta, args.value(4).toInt(), args.value(5).toInt());
    if (operacion == QLatin1String("carrera-guardado"))
        return hijoGuardadoCarrera(carpeta, args.value(4), args.value(5).toInt(), args.value(6) == QLatin1String("1"));
    if (operacion == QLatin1String("guarda-tras-otro"))
        return hijoGuardaTrasOtro(carpeta);
    if (operacion == QLatin1String("tras-recuperar"))
        return hijoTrasRecuperar(carpeta, args.value(4));
    if (operacion == QLatin1String("toma-base"))
        return hijoTomaBase(carpeta, args.value(4), args.value(5));
    if (operacion == QLatin1String("vuelta-carrera"))
        return hijoVueltaCarrera(carpeta);
    if (operacion == QLatin1String("trabajo")) {
        EsperaCerrojoEmpresaMs = args.value(5).toInt();
        QString dicho;
        const int salida = ejecutaTrabajo(carpeta, args.value(4), dicho);
        QTextStream(stdout) << dicho;
        return salida;
    }
    if (operacion == QLatin1String("toma-empresa"))
        return hijoTomaEmpresa(carpeta, args.value(4), args.value(5));
    if (operacion == QLatin1String("cerrojo-vacio"))
        return hijoCerrojoVacio(carpeta, args.value(4));
    if (operacion == QLatin1String("ocupa"))
        return hijoOcupa(carpeta);
    if (operacion == QLatin1String("fondo"))
        return hijoFondo(carpeta, args.value(4), args.value(5), args.value(6) == QLatin1String("1"));
    if (operacion == QLatin1String("dos-parametros"))
        return hijoParametros(carpeta, args.value(4).toInt());
    if (operacion == QLatin1String("colacion"))
        return hijoColacion(args.value(4));
    if (operacion == QLatin1String("grabacion"))
        return hijoGrabacion(carpeta, args.value(4), args.value(5), args.value(6));
    if (operacion == QLatin1String("usuario")) {
        try {
            return int(usuarios::GrabaUsuario({}, args.value(4), QStringLiteral("clave"), false, {}));
        } catch (...) {
            return 9;
        }
    }
    if (operacion == QLatin1String("cerrojo"))
        return hijoCerrojo(args.value(4));
    if (operacion == QLatin1String("escritura"))
        return hijoEscritura(carpeta, args.value(4), args.value(5));
    // "confirma07" ended at step `paso`; "retiene07" held there.
    if (operacion.startsWith(QLatin1String("confirma")) || operacion.startsWith(QLatin1String("retiene")))
        return hijoCierreEnConfirmacion(carpeta, operacion.right(2).toInt(), paso, operacion.startsWith(QLatin1String("retiene")));
    if (operacion.startsWith(QLatin1String("juntos"))) {
        // Two of these start together. Each begins its closing once the
        // other is there too, so that both ask for the company at once.
        QFile(carpeta + QStringLiteral("/listo-") + QString::number(QCoreApplication::applicationPid()))
            .open(QIODevice::WriteOnly);
        QElapsedTimer reloj;
        reloj.start();
        while (QDir(carpeta).entryList({QStringLiteral("listo-*")}, QDir::Files).size() < 2 && reloj.elapsed() < 30000)
            QThread::msleep(5);
        return cierraDiciendo(operacion.mid(6).toInt());
    }
    int contados = 0;
    fijaGanchoPuntoControl([&](const char *) {
        if (++contados != paso)
            return;
        if (prefijo != QLatin1String("pausa"))
            std::_Exit(SalidaMatado);
        marca(carpeta, QStringLiteral("pausado"));
        espera(carpeta, QStringLiteral("sigue"), 120000);
    });
    if (prefijo == QLatin1String("muere-lista"))
        archivo::PruebaEscritura = [](const QString &ruta, qint64, qint64) {
            if (ruta.endsWith(QLatin1String("/FiniquitoPendiente.json")))
                std::_Exit(SalidaMatado);
            return true;
        };
    try {
        if (operacion == QLatin1String("crea")) {
            return AgregaEmpresa(filaNueva(QStringLiteral("NUEVA")), {}, Hoy) ? 0 : 1;
        } else if (operacion == QLatin1String("borra")) {
            return EliminaEmpresa(QStringLiteral("002")) ? 0 : 1;
        } else if (operacion == QLatin1String("parametros")) {
            fixture::activa(QStringLiteral("001"), 2026, 7);
            parametros::ValoresParametros v = valoresNuevos();
            const auto r = parametros::AceptaParametros(v, {}, true, Hoy);
            return r.aceptado ? 0 : 1;
        } else if (operacion == QLatin1String("elimina sobregiro")) {
            fixture::activa(QStringLiteral("001"), 2026, 7);
            return pagos::EliminaSobregiro(carpetaEmpresaDe("001"), RPeriodo::de(2026, 7), "22222222-2")
                    == pagos::ResultadoSobregiro::Eliminado
                ? 0
                : 1;
        } else if (operacion.startsWith(QLatin1String("liquidos"))) {
            // A run of July's slips: one net pay below zero, one above zero
            // whose overdraft of the month goes with its section.
            fixture::activa(QStringLiteral("001"), 2026, 7);
            liquidaciones::SobregiroCheque(carpetaMesDe("001", 2026, 7), carpetaEmpresaDe("001"), RPeriodo::de(2026, 7),
                                           {{"11111111-1", "ANA", "PEREZ", "SOTO", -15632},
                                            {"22222222-2", "LUIS", "ROJAS", "DIAZ", 120000}});
            return 0;
        } else if (operacion.startsWith(QLatin1String("cierre"))) {
            cierre::EjecutaCierreMes(QStringLiteral("001"), RPeriodo::de(2026, operacion.mid(6).toInt()));
            return 0;
        } else if (operacion.startsWith(QLatin1String("reabre")) || operacion.startsWith(QLatin1String("vuelve"))
                   || operacion.startsWith(QLatin1String("recierra"))) {
            // March 2026 closed, April the working month (or, "-dic",
            // December 2026 closed and January 2027 the working month). The
            // way back and the closing of March again are killed after a
            // whole reopening.
            const bool diciembre = operacion.endsWith(QLatin1String("-dic"));
            // "-movido": once March is reopened an older workstation moves
            // [Periodo] to February, before the company's first month.
            const bool movido = operacion.endsWith(QLatin1String("-movido"));
            const QString que = operacion.section(QLatin1Char('-'), 0, 0);
            const RPeriodo reabierto = diciembre ? RPeriodo::de(2026, 12) : RPeriodo::de(2026, 3);
            estado::CodEmpresa = QStringLiteral("001");
            estado::Periodo = diciembre ? RPeriodo::de(2027, 1) : RPeriodo::de(2026, 4);
            if (que != QLatin1String("reabre")) {
                GuardaMesRetorno();
                fijaGanchoPuntoControl({});
                if (ReabreMes(reabierto.AnoNum, reabierto.MesNum) != ResultadoReapertura::Reabierto)
                    return 1;
                if (movido)
                    EmpresaCfg(carpetaEmpresaDe(QStringLiteral("001"))).fijaPeriodo(2026, 2);
                fijaGanchoPuntoControl([&](const char *) {
                    if (++contados == paso)
                        std::_Exit(SalidaMatado);
                });
                estado::Periodo = reabierto;
                if (que == QLatin1String("vuelve"))
                    VuelveAlMesActual();
                else
                    cierre::EjecutaCierreMes(QStringLiteral("001"), reabierto);
                return 0;
            }
            GuardaMesRetorno();
            return ReabreMes(reabierto.AnoNum, reabierto.MesNum) == ResultadoReapertura::Reabierto ? 0 : 1;
        } else if (operacion.startsWith(QLatin1String("retiro-"))) {
            // November 2026 reopened from January 2027: the employee
            // editor's save of his retirement date 30/11/2026, or of none.
            estado::CodEmpresa = QStringLiteral("001");
            estado::Periodo = RPeriodo::de(2026, 11);
            return prueba_cierre::retiroEnEditor(operacion == QLatin1String("retiro-fija") ? QStringLiteral("30/11/2026") : QString())
                ? 0
                : 1;
        } else if (operacion.startsWith(QLatin1String("ingreso-anos"))) {
            // December 2016 reopened from January 2031: his hire date
            // corrected to 15/06/2010 in the employee editor ("-retiro":
            // and his retirement date set to 31/12/2016 in the same save).
            estado::CodEmpresa = QStringLiteral("001");
            estado::Periodo = RPeriodo::de(2016, 12);
            const personal::ResultadoGrabacion r = prueba_cierre::perezEnEditor(
                QStringLiteral("15/06/2010"),
                operacion.endsWith(QLatin1String("-retiro")) ? QStringLiteral("31/12/2016") : QString(),
                QStringLiteral("300.000"));
            return r.grabado && r.falloPosteriores.isEmpty() ? 0 : 1;
        } else if (operacion.startsWith(QLatin1String("finiquito-"))) {
            // November 2026 reopened from January 2027: the settlement of
            // 30/11/2026 saved, or deleted.
            estado::CodEmpresa = QStringLiteral("001");
            estado::Periodo = RPeriodo::de(2026, 11);
            const QDate fecha(2026, 11, 30);
            if (operacion == QLatin1String("finiquito-elimina")) {
                finiquitos::EliminaFiniquito(QStringLiteral("01234567-8"), fecha);
                return 0;
            }
            finiquitos::Finiquito f;
            f.rut = QStringLiteral("01234567-8");
            f.nombre = QStringLiteral("PEREZ SOTO JUAN");
            f.fecha = fecha;
            f.causa = QStringLiteral("RENUNCIA");
            const finiquitos::SaldoPrestamos s = finiquitos::SaldoPrestamoFiniquito(CarpetaPeriodo(), f.rut, fecha);
            f.prestamo = s.saldo;
            f.cuotas = s.cuotas;
            finiquitos::GuardaFiniquito(f);
            return 0;
        } else if (operacion.startsWith(QLatin1String("anos-"))) {
            // December 2016 closed and every month after it up to December
            // 2030 (prueba_cierre::anosCerradosHasta): December reopened
            // from January 2031 and its worker's hire date corrected to
            // 01/01/2017, then closed again by the way back ("anos-vuelve")
            // or by its closing ("anos-recierra").
            estado::CodEmpresa = QStringLiteral("001");
            estado::Periodo = RPeriodo::de(2031, 1);
            const RPeriodo diciembre = RPeriodo::de(2016, 12);
            GuardaMesRetorno();
            fijaGanchoPuntoControl({});
            if (ReabreMes(2016, 12) != ResultadoReapertura::Reabierto)
                return 1;
            db::Consulta(carpetaMesDe(QStringLiteral("001"), 2016, 12), QStringLiteral("update personal set PER_FECING = "
                                                                                       "'2017-01-01'"))
                .ejecuta();
            fijaGanchoPuntoControl([&](const char *) {
                if (++contados == paso)
                    std::_Exit(SalidaMatado);
            });
            estado::Periodo = diciembre;
            if (operacion == QLatin1String("anos-vuelve"))
                VuelveAlMesActual();
            else
                cierre::EjecutaCierreMes(QStringLiteral("001"), diciembre);
            return 0;
        } else if (operacion == QLatin1String("fijo-anos")) {
            // November 2025 reopened from January 2027: a fixed bonus of
            // 80,000 typed there reaches January 2027 across the closed
            // months between.
            estado::CodEmpresa = QStringLiteral("001");
            estado::Periodo = RPeriodo::de(2025, 11);
            IngresoMovimiento i;
            i.ruts = {RutMovimiento};
            i.codigo = QStringLiteral("10");
            i.cifra = 80000;
            i.fecha = QDate(2025, 11, 10);
            return GrabaMovimientos(i) == 2 ? 0 : 1;
        } else if (operacion.startsWith(QLatin1String("movimiento-"))) {
            // January 2027: a per diem of 10,000 until December, or the fixed
            // bonus taken back from every month; or the per diem's type,
            // entered until December, deleted or moved to the descuentos.
            estado::CodEmpresa = QStringLiteral("001");
            estado::Periodo = RPeriodo::de(2027, 1);
            if (operacion == QLatin1String("movimiento-quita"))
                return EliminaMovimientoMeses(RutMovimiento, QStringLiteral("10"),
                                              FilaMovimientoPrueba(CarpetaMes(), RutMovimiento, QStringLiteral("10"),
                                                                   QStringLiteral("2027-01-28")))
                               == 12 ? 0 : 1;
            if (operacion == QLatin1String("movimiento-elimina-tipo"))
                return EliminaTipoMovimiento(CarpetaMes(), QStringLiteral("70"), 12).isEmpty() ? 0 : 1;
            if (operacion == QLatin1String("movimiento-cambia-tipo")) {
                const TipoMovimiento leido = *LeeTipoMovimiento(CarpetaMes(), QStringLiteral("70"));
                TipoMovimiento descuento = leido;
                descuento.tipo = TipoDescuento;
                return ModificaTipoMovimiento(CarpetaMes(), descuento, leido, 12).isEmpty() ? 0 : 1;
            }
            IngresoMovimiento i;
            i.ruts = {RutMovimiento};
            i.codigo = QStringLiteral("70");
            i.cifra = 10000;
            i.fecha = QDate(2027, 1, 10);
            i.hastaMes = 12;
            return GrabaMovimientos(i) == 12 ? 0 : 1;
        } else if (operacion == QLatin1String("respalda")) {
            const auto r = respaldo::RespaldaEmpresa(QStringLiteral("001"), carpeta + QStringLiteral("/Respaldo/RE_001.BCK"),
                                                     QStringLiteral("T"), respaldo::NivelCompresion::clMax, 0, {});
            if (!r.ok())
                qWarning("%s (error %d)", r.motivo.c_str(), r.error);
            return r.ok() ? 0 : 1;
        } else if (operacion == QLatin1String("recupera")) {
            const auto r = respaldo::RestauraEmpresa(carpeta + QStringLiteral("/Respaldo/RE_001.BCK"), QStringLiteral("001"), {});
            if (!r.ok)
                qWarning("%s (error %d)", qPrintable(r.mensaje), r.error);
            return r.ok ? 0 : 1;
        }
    } catch (const std::exception &e) {
        qWarning("%s", e.what());
        return 2;
    } catch (...) {
        return 2;
    }
    return 3;
}

void copiaArbol(const QString &desde, const QString &hacia)
{
    QDir().mkpath(hacia);
    QDirIterator it(desde, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QString destino = hacia + it.filePath().mid(desde.size());
        if (it.fileInfo().isDir())
            QDir().mkpath(destino);
        else
            QFile::copy(it.filePath(), destino);
    }
}

// One run of a kill test: the starting tree copied to `carpeta`, the child
// killed at step `paso` of `operacion` (or let through), and then the next
// start's process-wide state on that copy. Gives the child's exit code.
int corridaMatada(const QString &base, const QString &carpeta, const QString &operacion, int paso)
{
    copiaArbol(base, carpeta);
    const int salida = QProcess::execute(QCoreApplication::applicationFilePath(),
                                         {"--hijo", carpeta, operacion, QString::number(paso)});
    estado::reinicia();
    estado::FechaInstalacion = Hoy;
    estado::CarpetaDatos = carpeta + '/';
    return salida;
}

// Every database of the tree passes SQLite's own check; but one that holds
// exactly `salvo` (a file a test damaged on purpose, which no run mends).
void verificaBases(const QString &carpeta, const QByteArray &salvo = {})
{
    QDirIterator it(carpeta, {QString::fromLatin1(db::NombreArchivoBase)}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        if (!salvo.isEmpty() && prueba_cierre::lee(it.filePath()) == salvo)
            continue;
        db::Consulta q(it.fileInfo().absolutePath(), QStringLiteral("PRAGMA integrity_check"));
        q.abre();
        QVERIFY2(q.valor(0).toString() == QLatin1String("ok"), qPrintable(it.filePath()));
    }
}

// A write in steps, killed at each of its `pasos` steps on a copy of `base`
// each (in `copias`, one folder a step), after a run that goes through
// (step pasos + 1); each followed by the next start and its databases'
// check. What `estado` reads of a folder is as before (`antes`) up to step
// `ultimoAntes`, as the whole run left it (`despues`) from then on, and the
// list of its later steps (`lista`, in the company folder) is gone.
void antesODespuesEnCadaPaso(const QString &base, QTemporaryDir &copias, const QString &operacion, int pasos,
                             int ultimoAntes, const QString &lista, const std::function<QString(const QString &)> &estado,
                             const QString &antes, QString &despues)
{
    for (int paso = pasos + 1; paso >= 1; --paso) {
        const QString contexto = operacion + QStringLiteral(" paso ") + QString::number(paso);
        const QString carpeta = copias.filePath(QString::number(paso));
        QCOMPARE(corridaMatada(base, carpeta, operacion, paso), paso <= pasos ? SalidaMatado : 0);
        // The next start.
        pendientes::CompletaEmpresas();
        verificaBases(carpeta);
        const QString ahora = estado(carpeta);
        if (paso > pasos) {
            despues = ahora;
            QVERIFY2(despues != antes, qPrintable(despues));
            continue;
        }
        QVERIFY2(ahora == (paso <= ultimoAntes ? antes : despues), qPrintable(contexto + "\n" + ahora));
        QVERIFY2(!QFile::exists(carpeta + "/Empresa001/" + lista), qPrintable(contexto));
    }
}

// Every ini file is whole: it reads, and every line is a section, a key, a
// comment or blank, the last one ended.
void verificaIni(const QString &carpeta)
{
    QDirIterator it(carpeta, {QStringLiteral("*.cfg"), QStringLiteral("*.ini"), QStringLiteral("*.reg")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        ini::ArchivoIni(it.filePath()).lee();
        QFile f(it.filePath());
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        QVERIFY2(bytes.isEmpty() || bytes.endsWith("\r\n"), qPrintable(it.filePath()));
        for (const QByteArray &l : bytes.split('\n')) {
            const QByteArray t = l.trimmed();
            QVERIFY2(t.isEmpty() || t.startsWith('[') || t.contains('='), qPrintable(it.filePath() + ": " + l));
        }
    }
}

// A company's tree is complete: its Empresa.cfg and the twelve months of its
// year, each with its tables.
bool arbolCompleto(const QString &codigo)
{
    const QString carpeta = carpetaEmpresaDe(codigo);
    if (!QFileInfo(archivoEmpresaCfg(codigo)).isFile() || !db::existeTabla(carpeta, QStringLiteral("contrato")))
        return false;
    for (int m = 1; m <= 12; ++m)
        if (!db::existeTabla(carpetaMesDe(codigo, Hoy.year(), m), QStringLiteral("personal")))
            return false;
    return true;
}

// The data after a start: a row exactly for each complete tree, nothing left
// aside, every database and ini file sound, and a new company can be made.
void verificaConsistencia(const QString &operacion, int paso)
{
    const QString contexto = operacion + QStringLiteral(" paso ") + QString::number(paso);
    const QDir datos(estado::CarpetaDatos);
    QStringList filas;
    for (const FilaEmpresa &f : LeeEmpresas())
        filas << f.Codigo;
    const QStringList carpetas = datos.entryList({QStringLiteral("Empresa*")}, QDir::Dirs | QDir::Hidden);
    QStringList conArbol;
    for (const QString &c : carpetas) {
        QVERIFY2(c.size() == 10, qPrintable(contexto + ": quedó " + c));
        conArbol << c.mid(7);
    }
    QCOMPARE(conArbol, filas);
    for (const QString &c : filas)
        QVERIFY2(arbolCompleto(c), qPrintable(contexto + ": árbol incompleto de " + c));
    verificaBases(datos.path());
    verificaIni(datos.path());
    const auto nueva = AgregaEmpresa(filaNueva(QStringLiteral("SIGUIENTE")), {}, Hoy);
    QVERIFY2(nueva.has_value(), qPrintable(contexto));
    QVERIFY(arbolCompleto(*nueva));
}

// The data of the pair tests: company 001 (its row too) with two employees
// and a loan, July 2026 closed and August the working month, the archive
// RE_001.BCK of that state in Respaldo; with `reabierta`, July then reopened
// from August (the archive is of the company before).
QString datosDeTrabajos(EntornoPrueba &e, bool reabierta)
{
    using namespace prueba_cierre;
    const Empresa emp = creaEmpresa(e, 2026, 7, {empleado("01234567-8", "PEREZ", "JUAN"), empleado("11111111-1", "SOTO", "ANA")});
    inserta(e.carpeta(), "empresas", {{"EMP_CODIGO", "001"}, {"EMP_NOMBRE", "ACME"}, {"EMP_NUMRUT", "76086428-5"}});
    inserta(emp.anio, "prestamo", {{"PER_NUMRUT", "01234567-8"}, {"PRE_NUMERO", 1}, {"PRE_CUOTAS", 3},
                                   {"PRE_PAGADO", 0}, {"PRE_DESDE", "07/2026"}, {"PRE_APAGAR", "07/2026"}});
    inserta(emp.mes, "movimien", {{"PER_NUMRUT", "01234567-8"}, {"MOV_CODIGO", "10"}, {"MOV_MONTO", 1000}});
    cierre::EjecutaCierreMes("001", emp.periodo);
    if (!respaldo::RespaldaEmpresa("001", e.subcarpeta("Respaldo") + "/RE_001.BCK", "T", respaldo::NivelCompresion::clMax, 0, {}).ok())
        return {};
    if (reabierta) {
        estado::Periodo = RPeriodo::de(2026, 8);
        GuardaMesRetorno();
        if (ReabreMes(2026, 7) != ResultadoReapertura::Reabierto)
            return {};
        OlvidaMesRetorno();
    }
    db::cierraConexiones();
    return QDir(e.carpeta()).absolutePath();
}

// A company tree as `foto` gives it, the moment of each closing and
// reopening mark left out (only whether the mark is there counts).
QStringList fotoSinMomentos(const QString &empresa)
{
    static const QRegularExpression momento(QStringLiteral("^([^:]*:(CIERRE_MES|REAPERTURA_MES):[^|]*\\|[^|]*)\\|.*$"));
    QStringList r = prueba_cierre::foto(empresa);
    for (QString &l : r)
        l.replace(momento, QStringLiteral("\\1"));
    return r;
}

// What the runs left in the data folder `carpeta`: the company's tree, its
// row, and what a new backup holds, restored over the starting data `base`.
QStringList fotoDeTrabajos(const QString &carpeta, const QString &base)
{
    QStringList r = fotoSinMomentos(carpeta + "/Empresa001");
    r << QStringLiteral("carpeta: ") + (QFileInfo(carpeta + "/Empresa001").isDir() ? "sí" : "no");
    r << QStringLiteral("fila: ") + prueba_cierre::valor(carpeta, "select count(*) from empresas where emp_codigo = '001'").toString();
    const QString nuevo = carpeta + "/Respaldo/NUEVO.BCK";
    if (QFileInfo::exists(nuevo)) {
        const QString sobre = carpeta + "-respaldo";
        copiaArbol(base, sobre);
        const QString antes = estado::CarpetaDatos;
        estado::CarpetaDatos = sobre + '/';
        const bool ok = respaldo::RestauraEmpresa(nuevo, "001", {}).ok;
        estado::CarpetaDatos = antes;
        r << QStringLiteral("respaldo: ") + (ok ? "recuperado" : "rechazado");
        for (const QString &l : fotoSinMomentos(sobre + "/Empresa001"))
            r << QStringLiteral("respaldo: ") + l;
    }
    db::cierraConexiones();
    return r;
}

// The lines only one of two pictures has, for the message of a failure.
QString diferencia(const QStringList &a, const QStringList &b)
{
    QStringList soloA = a, soloB = b;
    for (const QString &l : b)
        soloA.removeOne(l);
    for (const QString &l : a)
        soloB.removeOne(l);
    return QStringLiteral("sobra:\n") + soloA.join('\n') + QStringLiteral("\nfalta:\n") + soloB.join('\n');
}

// What the saves with settings files left in the data folder `carpeta`:
// both companies' trees (rows, mark rows and files), the data folder's
// Programa.cfg and any journal left there.
QStringList fotoDeGrabaciones(const QString &carpeta)
{
    QStringList r;
    for (const QString &e : {QStringLiteral("Empresa001"), QStringLiteral("Empresa002")})
        for (const QString &l : prueba_cierre::foto(carpeta + '/' + e))
            r << e + QStringLiteral(": ") + l;
    r << QStringLiteral("Programa.cfg=") + QString::fromUtf8(prueba_cierre::lee(carpeta + "/Programa.cfg"));
    for (const QString &n : QDir(carpeta).entryList({QStringLiteral("Grabacion-*")}, QDir::Files | QDir::Hidden))
        r << QStringLiteral("quedó ") + n;
    db::cierraConexiones();
    return r;
}

// The last processor this process may run on: the racing runs and the busy
// loops share it.
int nucleoCompartido()
{
    cpu_set_t permitidos;
    CPU_ZERO(&permitidos);
    int ultimo = 0;
    if (sched_getaffinity(0, sizeof permitidos, &permitidos) == 0)
        for (int i = 0; i < CPU_SETSIZE; ++i)
            if (CPU_ISSET(i, &permitidos))
                ultimo = i;
    return ultimo;
}


// The data of the tests where another workstation reads company 001 while a
// save of rows and settings files runs there, or after one was cut short:
// the company (its row too) working in July 2026 with two employees and its
// parameter row, a zone bonus (20 %) and a weekly rest (1 day) of its own,
// and an overdraft of July that a slip run removes.
QString datosDeLecturas(EntornoPrueba &e)
{
    using namespace prueba_cierre;
    const Empresa emp = creaEmpresa(e, 2026, 7, {empleado("11111111-1", "PEREZ", "ANA"), empleado("22222222-2", "ROJAS", "LUIS")});
    inserta(e.carpeta(), "empresas", {{"EMP_CODIGO", "001"}, {"EMP_NOMBRE", "ACME"}, {"EMP_NUMRUT", "76086428-5"}});
    ZonaCfg(emp.mes).fijaZona(true, 20, 400000);
    SemanaCfg(emp.mes).fijaSCorrida(1);
    SobregiroCfg(emp.carpeta).fijaMonto("22222222-2", 2026, 7, 500);
    estado::CodEmpresa.clear();
    db::cierraConexiones();
    return QDir(e.carpeta()).absolutePath();
}

// The same for a settlement: November 2026 of company 001 reopened from
// January 2027, its worker with a loan of three instalments from November
// (the data of finiquitoMatadoEnCadaPaso).
QString datosDeFiniquitoReabierto(EntornoPrueba &e)
{
    using namespace prueba_cierre;
    const Empresa emp = creaEmpresa(e, 2026, 11, {empleado("01234567-8", "PEREZ", "JUAN")});
    inserta(e.carpeta(), "empresas", {{"EMP_CODIGO", "001"}, {"EMP_NOMBRE", "ACME"}, {"EMP_NUMRUT", "76086428-5"}});
    if (GuardaPrestamo(emp.anio, prestamoDesde("01234567-8", 90000, 3, 11, 2026)) != 1)
        return {};
    estado::Periodo = cierre::EjecutaCierreMes("001", emp.periodo);
    estado::Periodo = cierre::EjecutaCierreMes("001", estado::Periodo);
    GuardaMesRetorno();
    if (ReabreMes(2026, 11) != ResultadoReapertura::Reabierto)
        return {};
    OlvidaMesRetorno();
    estado::CodEmpresa.clear();
    db::cierraConexiones();
    return QDir(e.carpeta()).absolutePath();
}

// What a run that reads company 001 of the data folder `raiz` finds of the
// save `operacion`: the parameters' row and files, July's annual rows and
// August's copies of the files (a closing's); the slips' cheques and
// overdrafts; or the settlement, the retirement date of every later month,
// the instalments of both ledgers and any list left in the company folder.
QStringList fotoDeLectura(const QString &raiz, const QString &operacion)
{
    using namespace prueba_cierre;
    const QString empresa = raiz + "/Empresa001";
    QStringList r;
    const auto archivo = [&](const QString &relativa) {
        r << relativa + '=' + QString::fromUtf8(lee(empresa + '/' + relativa));
    };
    const auto filas = [&](const QString &sub, const QString &tabla, const QString &columnas) {
        const QString carpeta = sub.isEmpty() ? empresa : empresa + '/' + sub;
        if (!QFileInfo::exists(db::archivoBase(carpeta)) || !db::existeTabla(carpeta, tabla))
            return;
        db::Consulta q(carpeta, "select " + columnas + " from " + tabla + " order by rowid");
        for (q.abre(); !q.eof(); q.siguiente()) {
            QStringList f;
            for (const QString &c : q.campos())
                f << q.campo(c).toString();
            r << sub + ':' + tabla + ':' + f.join('|');
        }
    };
    if (operacion == QLatin1String("parametros")) {
        filas("Periodo2026/Mes07", "fijos", "UF, UTM");
        for (const char *a : {"Programa.cfg", "Periodo2026/Mes07/zona.cfg", "Periodo2026/Mes07/Semana.cfg",
                              "Periodo2026/Mes08/zona.cfg", "Periodo2026/Mes08/Semana.cfg"})
            archivo(QString::fromLatin1(a));
        filas("Periodo2026", "RESANUAL", "PER_NUMRUT, RES_NUMMES, RES_SUELDO, RES_IMPUES");
    } else if (operacion == QLatin1String("liquidos")) {
        filas("Periodo2026/Mes07", "cheques", "CHQ_RUT, CHQ_SUELDO");
        archivo("Sobregiro.cfg");
    } else {
        filas({}, "finiqui", "FIN_NUMRUT, FIN_FECFIN, FIN_CUOTAS");
        for (const char *m : {"Periodo2026/Mes11", "Periodo2026/Mes12", "Periodo2027/Mes01"})
            filas(QString::fromLatin1(m), "personal", "PER_FECRET");
        for (const char *a : {"Periodo2026", "Periodo2027"}) {
            // Who took each instalment goes with its paid flag, whole.
            filas(QString::fromLatin1(a), "DETPREST", "DET_CUOTA, DET_PAGADO, DET_TOMA");
            filas(QString::fromLatin1(a), "PRESTAMO", "PRE_PAGADO");
        }
        r << "listas: " + QDir(empresa).entryList({"*.json"}, QDir::Files | QDir::Hidden).join(',');
    }
    db::cierraConexiones();
    return r;
}

// Another workstation's run over company 001 of the data folder `carpeta`
// (made the process's): "cierre" closes July 2026, and the next start
// follows; "respaldo" backs the company up, and the archive is restored over
// a copy of the starting data `base`; "carga" loads July as a slip run, a
// pay or a settlement does. What it found of the save `operacion`
// (fotoDeLectura; for "carga", the month's values the pay takes), or
// "rechazado: " and the words it was refused with.
QStringList leeComoOtroEquipo(const QString &carpeta, const QString &base, const QString &operacion, const QString &lector)
{
    estado::CarpetaDatos = carpeta + '/';
    try {
        if (lector == QLatin1String("cierre")) {
            cierre::EjecutaCierreMes("001", RPeriodo::de(2026, 7));
            CompletaCambiosEmpresas();
            CompletaGrabacionesPendientes();
            pendientes::CompletaEmpresas();
            cierre::CompletaCierresPendientes();
            return fotoDeLectura(carpeta, operacion);
        }
        if (lector == QLatin1String("carga")) {
            const nomina::DatosMes d = nomina::CargaDatosMes(
                {carpeta + '/', carpetaEmpresaDe("001"), carpeta + "/Empresa001/Periodo2026", carpetaMesDe("001", 2026, 7)},
                RPeriodo::de(2026, 7));
            const nomina::ConfiguracionPago &c = d.Configuracion;
            db::cierraConexiones();
            return {"UF=" + QString::number(d.Parametros.ValorUF),
                    QStringLiteral("zona=%1 %2 %3").arg(c.AcogeZona).arg(c.PorcentajeZona).arg(c.SueldoZona),
                    QStringLiteral("semana=%1 %2").arg(c.AcogeSemanaCorrida).arg(c.DiasSemanaCorrida),
                    QStringLiteral("seguro=%1 %2").arg(c.PorcAporteSeguroEmpleador).arg(c.PorcAporteSeguroIndefinido)};
        }
        if (lector == QLatin1String("pantalla")) {
            // What the parameter screen shows when it opens.
            estado::CodEmpresa = QStringLiteral("001");
            estado::Periodo = RPeriodo::de(2026, 7);
            parametros::ValoresParametros v;
            parametros::CargaParametros(carpetaMesDe("001", 2026, 7), {}, v, Hoy);
            db::cierraConexiones();
            return {"UF=" + v.uf, QStringLiteral("zona=%1 %2 %3").arg(v.acogeZona).arg(v.porcentajeZona, v.sueldoZona),
                    QStringLiteral("semana=%1 %2").arg(v.semanaCorrida).arg(v.diasFestivos),
                    QStringLiteral("seguro=%1 %2").arg(v.aporteEmpleador, v.aporteIndefinido)};
        }
        const QString archivo = carpeta + "/Respaldo/OTRO.BCK";
        const respaldo::ResultadoRun r =
            respaldo::RespaldaEmpresa("001", archivo, "T", respaldo::NivelCompresion::clMax, 0, {});
        if (!r.ok())
            return {"rechazado: " + QString::fromStdString(r.motivo)};
        const QString sobre = carpeta + "-sobre";
        copiaArbol(base, sobre);
        estado::CarpetaDatos = sobre + '/';
        const respaldo::ResultadoRestauracion rr = respaldo::RestauraEmpresa(archivo, "001", {});
        const QStringList visto = rr.ok ? fotoDeLectura(sobre, operacion) : QStringList{"no se recuperó: " + rr.mensaje};
        estado::CarpetaDatos = carpeta + '/';
        return visto;
    } catch (const cierre::ErrorCierre &e) {
        db::cierraConexiones();
        return {"rechazado: " + e.texto};
    } catch (const db::ErrorBaseDatos &e) {
        db::cierraConexiones();
        return {"rechazado: " + e.texto};
    }
}

} // namespace

class TestSeguridadDatos : public QObject {
    Q_OBJECT
private slots:
    void init() { m_e = std::make_unique<EntornoPrueba>(); estado::FechaInstalacion = Hoy; }
    void cleanup() { m_e.reset(); }
    void matadoEnCadaPaso_data();
    void matadoEnCadaPaso();
    void filasYArchivosMatadosEnCadaPaso_data();
    void filasYArchivosMatadosEnCadaPaso();
    void grabacionMatadaYLoQueSigue_data();
    void grabacionMatadaYLoQueSigue();
    void grabacionCortadaDeEmpresaDanada_data();
    void grabacionCortadaDeEmpresaDanada();
    void cierreYRecuperacionMatados_data();
    void cierreYRecuperacionMatados();
    void recuperacionMatadaEnCadaPaso_data();
    void recuperacionMatadaEnCadaPaso();
    void dosProcesosUnMismoUsuario();
    void dosEquiposUnEmpleado_data();
    void dosEquiposUnEmpleado();
    void fondoEliminadoMientrasSeGraba_data();
    void fondoEliminadoMientrasSeGraba();
    void dosCierresALaVez_data();
    void dosCierresALaVez();
    void guardadoMientrasSeCierra_data();
    void guardadoMientrasSeCierra();
    void dosGuardadosDeParametros();
    void parametrosCambiadosMientrasSeEditan();
    void reaperturaMatadaEnCadaPaso_data();
    void reaperturaMatadaEnCadaPaso();
    void ingresoEnMuchosAnosMatado_data();
    void ingresoEnMuchosAnosMatado();
    void finiquitoMatadoEnCadaPaso_data();
    void finiquitoMatadoEnCadaPaso();
    void finiquitoQueDevuelveMatadoEnCadaPaso_data();
    void finiquitoQueDevuelveMatadoEnCadaPaso();
    void diciembreReabiertoMatadoEnCadaPaso_data();
    void diciembreReabiertoMatadoEnCadaPaso();
    void cierreOtraVezEnMuchosAnosMatado_data();
    void cierreOtraVezEnMuchosAnosMatado();
    void movimientoHastaDiciembreMatadoEnCadaPaso_data();
    void movimientoHastaDiciembreMatadoEnCadaPaso();
    void fijoDeHaceDosAnosMatadoEnCadaPaso();
    void vueltaMientrasSeCierraElSiguiente_data();
    void vueltaMientrasSeCierraElSiguiente();
    void archivosConLaMascaraDelUsuario();
    void respaldoDeEmpresaQueOtroElimino();
    void respaldoMatadoNoDejaCopias();
    void restosDeEscrituraAlIniciar();
    void cierreMatadoAlConfirmar_data();
    void cierreMatadoAlConfirmar();
    void superdiarioEnUsoSeConserva();
    void palabrasAnteOtroEquipo_data();
    void palabrasAnteOtroEquipo();
    void lecturasTrasRecuperarOtroEquipo_data();
    void lecturasTrasRecuperarOtroEquipo();
    void trabajosDeEmpresaNoSeMezclan_data();
    void trabajosDeEmpresaNoSeMezclan();
    void grabacionesConArchivosNoSeMezclan_data();
    void grabacionesConArchivosNoSeMezclan();
    void empresaTomadaPorOtroTrabajo_data();
    void empresaTomadaPorOtroTrabajo();
    void palabrasSegunQuienTieneElCerrojo_data();
    void palabrasSegunQuienTieneElCerrojo();
    void cerrojoVacioConDuenoVivo_data();
    void cerrojoVacioConDuenoVivo();
    void cerrojoVacioJovenQueda_data();
    void cerrojoVacioJovenQueda();
    void restosDelCerrojoAlIniciar_data();
    void restosDelCerrojoAlIniciar();
    void vueltaRechazadaAlSalir_data();
    void vueltaRechazadaAlSalir();
    void vueltaPendienteSegunLaEmpresa_data();
    void vueltaPendienteSegunLaEmpresa();
    void empresaPerdidaAntesDeEscribir_data();
    void empresaPerdidaAntesDeEscribir();
    void recuperacionConMesReabierto_data();
    void recuperacionConMesReabierto();
    void cerrojoIlegibleUnMomento_data();
    void cerrojoIlegibleUnMomento();
    void lecturaTrasGrabacionCortada_data();
    void lecturaTrasGrabacionCortada();
    void lecturaDuranteUnaGrabacion_data();
    void lecturaDuranteUnaGrabacion();
    void restosDeEscriturasAlIniciar_data();
    void restosDeEscriturasAlIniciar();
    void enlacesEnLaCarpetaDeDatos_data();
    void enlacesEnLaCarpetaDeDatos();

private:
    std::unique_ptr<EntornoPrueba> m_e;
};

void TestSeguridadDatos::matadoEnCadaPaso_data()
{
    QTest::addColumn<QString>("operacion");
    QTest::addColumn<int>("pasos");
    QTest::newRow("crear empresa") << "crea" << 8;
    QTest::newRow("eliminar empresa") << "borra" << 3;
    QTest::newRow("grabar parametros") << "parametros" << 22;
}

void TestSeguridadDatos::matadoEnCadaPaso()
{
    QFETCH(QString, operacion);
    QFETCH(int, pasos);
    // The starting data: companies 001 and 002, 001 with an employee.
    const QString base = m_e->subcarpeta("base");
    estado::CarpetaDatos = base + '/';
    VerificaTablasSistema(estado::CarpetaDatos);
    QVERIFY(AgregaEmpresa(filaNueva(QStringLiteral("ACME")), {}, Hoy));
    QVERIFY(AgregaEmpresa(filaNueva(QStringLiteral("BETA")), {}, Hoy));
    fixture::agregaTrabajador(carpetaMesDe("001", 2026, 7), "11111111-1", "N", 0);
    db::Consulta(carpetaMesDe("001", 2026, 7), "update personal set PER_TIEGRA = null").ejecuta();
    estado::CodEmpresa.clear();
    db::cierraConexiones();

    for (int paso = 1; paso <= pasos + 1; ++paso) {
        const QString carpeta = m_e->subcarpeta(operacion + QString::number(paso));
        // The last run goes through to the end.
        QCOMPARE(corridaMatada(base, carpeta, operacion, paso), paso <= pasos ? SalidaMatado : 0);

        // The next start.
        CompletaCambiosEmpresas();
        CompletaGrabacionesPendientes();
        if (operacion == QLatin1String("parametros")) {
            // The row and the employees' gratificación went together, and
            // with them the files written before the commit: none before,
            // all once committed (a stop between the files and the commit
            // has them put back at the start).
            const QString mes = carpetaMesDe("001", 2026, 7);
            const bool filaNueva = fixture::columna(mes, "UF") == QLatin1String("39000");
            db::Consulta p(mes, "select PER_TIEGRA from personal");
            p.abre();
            QCOMPARE(p.texto("PER_TIEGRA") == QLatin1String("S"), filaNueva);
            // The commit, then the data folder's shared Programa.cfg
            // written, the journal saying so, the mark gone and the save's
            // own last step.
            QVERIFY2(filaNueva == (paso > pasos - 5), qPrintable(QString::number(paso)));
            QVERIFY2(ZonaCfg(mes).existe() == filaNueva, qPrintable(QString::number(paso)));
            if (filaNueva)
                QCOMPARE(ZonaCfg(mes).zonaPorcentaje(), 40.0);
        } else if (operacion == QLatin1String("borra")) {
            // Deleted, or whole again.
            QCOMPARE(LeeEmpresa("002").has_value(), paso <= 2);
        } else {
            QCOMPARE(LeeEmpresa("003").has_value(), paso > 6);
        }
        verificaConsistencia(operacion, paso);
        db::cierraConexiones();
    }
}

void TestSeguridadDatos::filasYArchivosMatadosEnCadaPaso_data()
{
    QTest::addColumn<QString>("operacion");
    // The month's parameters: the row and the employees' gratificación with
    // both Programa.cfg, zona.cfg, Semana.cfg and Empresa.cfg.
    QTest::newRow("grabar parametros") << "parametros";
    // A run of slips: the month's cheques rows with Sobregiro.cfg.
    QTest::newRow("registrar liquidos") << "liquidos";
    // The same in July closed before its slips: the overdraft goes to open
    // August's Sobregiro.cfg with the closed month's rows.
    QTest::newRow("registrar liquidos de un mes cerrado") << "liquidos cerrado";
    // "Eliminar Sobregiro" in July: June's key goes with the save's mark in
    // July's database.
    QTest::newRow("eliminar sobregiro") << "elimina sobregiro";
}

// A save that writes rows and the settings files beside them, killed at
// each of its steps, then the next start: the whole data folder (every
// table and every file) is exactly as before the save or exactly as after
// it, and no journal of it is left.
void TestSeguridadDatos::filasYArchivosMatadosEnCadaPaso()
{
    QFETCH(QString, operacion);
    const QString base = m_e->subcarpeta("base");
    estado::CarpetaDatos = base + '/';
    VerificaTablasSistema(estado::CarpetaDatos);
    QVERIFY(AgregaEmpresa(filaNueva(QStringLiteral("ACME")), {}, Hoy));
    const QString julio = carpetaMesDe("001", 2026, 7);
    fixture::agregaTrabajador(julio, "11111111-1", "N", 0);
    db::Consulta(julio, "update personal set PER_TIEGRA = null").ejecuta();
    // What the save finds: a zone bonus and weekly rest of its own, and an
    // overdraft of July to be removed.
    ZonaCfg(julio).fijaZonaPorcentaje(20);
    SemanaCfg(julio).fijaSCorridaDias(1);
    SobregiroCfg(carpetaEmpresaDe("001")).fijaMonto("22222222-2", 2026, 7, 500);
    if (operacion == QLatin1String("elimina sobregiro"))
        SobregiroCfg(carpetaEmpresaDe("001")).fijaMonto("22222222-2", 2026, 6, 300);
    if (operacion == QLatin1String("liquidos cerrado")) {
        // July's parameters, and no worker its closing would have to pay.
        inserta(julio, "fijos", prueba_cierre::filaFijos(2026));
        db::Consulta(julio, "delete from personal").ejecuta();
        estado::CodEmpresa = QStringLiteral("001");
        estado::Periodo = RPeriodo::de(2026, 7);
        cierre::EjecutaCierreMes(QStringLiteral("001"), estado::Periodo);
        QVERIFY(MesCerradoAhora(julio));
    }
    estado::CodEmpresa.clear();
    db::cierraConexiones();

    // Every table row and file of the data folder, but the locks a kill
    // leaves (the next write takes them over). A save's mark is there only
    // while its journal is: the start removes both.
    const auto foto = [](const QString &carpeta) {
        QStringList r = prueba_cierre::foto(carpeta);
        r.erase(std::remove_if(r.begin(), r.end(), [](const QString &l) {
                    return l.section('=', 0, 0).endsWith(QLatin1String(".lock"));
                }),
                r.end());
        db::cierraConexiones();
        return r;
    };
    const QStringList antes = foto(base);
    QList<QPair<int, QStringList>> tras;
    int salida = SalidaMatado;
    for (int paso = 1; salida == SalidaMatado && paso < 60; ++paso) {
        const QString carpeta = m_e->subcarpeta(operacion + QString::number(paso));
        salida = corridaMatada(base, carpeta, operacion, paso);
        // The next start (the save held its company: the words beside the
        // lock go with the lock).
        CompletaCambiosEmpresas();
        CompletaGrabacionesPendientes();
        CerrojoEmpresa::BorraRestos();
        tras.append({paso, foto(carpeta)});
    }
    QCOMPARE(salida, 0);
    QVERIFY(tras.size() > 3);
    const QStringList despues = tras.last().second;
    QVERIFY(despues != antes);
    for (const auto &[paso, f] : std::as_const(tras)) {
        const QString contexto = operacion + QStringLiteral(" matado en el paso ") + QString::number(paso);
        if (f == antes || f == despues)
            continue;
        QStringList distintas;
        for (const QString &l : f)
            if (!antes.contains(l) && !despues.contains(l))
                distintas << l;
        QFAIL(qPrintable(contexto + QStringLiteral(": ni antes ni después: ") + distintas.join(QStringLiteral(" ¦ "))));
    }
}

void TestSeguridadDatos::grabacionMatadaYLoQueSigue_data()
{
    QTest::addColumn<int>("siguiente");
    // Before this workstation starts again, another one saves the month's
    // parameters: it finishes the cut save first, and a start later changes
    // nothing of its save.
    QTest::newRow("otra grabación antes del inicio") << 0;
    // The same by a save of another company, which shares only the data
    // folder's Programa.cfg and writes there the very bytes the cut save did.
    QTest::newRow("otra empresa graba antes del inicio") << 1;
    // Another workstation writes another key of the data folder's
    // Programa.cfg: the start puts back only what the cut save wrote.
    QTest::newRow("otro valor del archivo antes del inicio") << 2;
}

void TestSeguridadDatos::grabacionMatadaYLoQueSigue()
{
    QFETCH(int, siguiente);
    const QString base = m_e->subcarpeta("base");
    estado::CarpetaDatos = base + '/';
    VerificaTablasSistema(estado::CarpetaDatos);
    QVERIFY(AgregaEmpresa(filaNueva(QStringLiteral("ACME")), {}, Hoy));
    QVERIFY(AgregaEmpresa(filaNueva(QStringLiteral("BETA")), {}, Hoy));
    estado::CodEmpresa.clear();
    db::cierraConexiones();

    int salida = SalidaMatado;
    for (int paso = 1; salida == SalidaMatado && paso < 60; ++paso) {
        const QString contexto = QStringLiteral("matado en el paso ") + QString::number(paso);
        const QString carpeta = m_e->subcarpeta(QStringLiteral("sigue") + QString::number(paso));
        salida = corridaMatada(base, carpeta, QStringLiteral("parametros"), paso);
        const QString mes = carpetaMesDe("001", 2026, 7);
        const bool matadaConFila = fixture::columna(mes, "UF") == QLatin1String("39000");
        if (siguiente == 0) {
            fixture::activa(QStringLiteral("001"), 2026, 7);
            parametros::ValoresParametros v = valoresNuevos();
            v.uf = QStringLiteral("40000");
            v.porcentajeZona = QStringLiteral("30");
            v.semanaCorrida = false;
            v.espLineas1 = 14;
            QVERIFY2(parametros::AceptaParametros(v, {}, true, Hoy).aceptado, qPrintable(contexto));
        } else if (siguiente == 1) {
            fixture::activa(QStringLiteral("002"), 2026, 7);
            parametros::ValoresParametros v = valoresNuevos();
            QVERIFY2(parametros::AceptaParametros(v, {}, true, Hoy).aceptado, qPrintable(contexto));
        } else {
            ProgramaCfg().fijaEmpresasTope(7);
        }
        estado::CodEmpresa.clear();
        // The next start.
        CompletaCambiosEmpresas();
        CompletaGrabacionesPendientes();
        QVERIFY2(QDir(carpeta).entryList({QStringLiteral("Grabacion-*")}).isEmpty(), qPrintable(contexto));
        if (siguiente == 0) {
            QVERIFY2(fixture::columna(mes, "UF") == QLatin1String("40000"), qPrintable(contexto));
            QVERIFY2(ZonaCfg(mes).zonaAcoge(), qPrintable(contexto));
            QCOMPARE(ZonaCfg(mes).zonaPorcentaje(), 30.0);
            QVERIFY2(!SemanaCfg(mes).existe(), qPrintable(contexto));
            QCOMPARE(ProgramaCfg().generalesEspLineas1(), 14);
            QCOMPARE(ProgramaEmpresaCfg(carpetaEmpresaDe("001")).generalesEspLineas1(), 14);
        } else {
            // The cut save of 001 is whole, one way or the other.
            QVERIFY2(ZonaCfg(mes).existe() == matadaConFila, qPrintable(contexto));
            QVERIFY2((ProgramaEmpresaCfg(carpetaEmpresaDe("001")).generalesEspLineas1() == 12) == matadaConFila,
                     qPrintable(contexto));
            if (siguiente == 1) {
                // And 002's save is whole: its spacing stays in the data folder's file.
                QVERIFY2(ProgramaCfg().generalesEspLineas1() == 12, qPrintable(contexto));
                QVERIFY2(ZonaCfg(carpetaMesDe("002", 2026, 7)).existe(), qPrintable(contexto));
            } else {
                QCOMPARE(ProgramaCfg().empresasTope(), 7);
                QVERIFY2((ProgramaCfg().generalesEspLineas1() == 12) == matadaConFila, qPrintable(contexto));
            }
        }
        db::cierraConexiones();
    }
    QCOMPARE(salida, 0);
}

void TestSeguridadDatos::grabacionCortadaDeEmpresaDanada_data()
{
    QTest::addColumn<int>("espLineas002");   // 002 saves its parameters before the restore, with this spacing; 0: it does not
    QTest::newRow("recuperar 001") << 0;
    QTest::newRow("002 graba y luego se recupera 001") << 18;
}

// Company 001's parameter save killed at each of its steps, then 001's
// working month damaged (its journal, if left, cannot be finished), then
// 001 restored from the archive made before the save. The data folder's
// Programa.cfg, which every company reads, never waits on 001: company 002
// reads and saves its parameters meanwhile, and the file holds what it held
// before the save or what the save wrote, never the value of a save whose
// rows did not commit, before or after the restore. 001's own read names
// 001 and the way out.
void TestSeguridadDatos::grabacionCortadaDeEmpresaDanada()
{
    QFETCH(int, espLineas002);
    const QString base = m_e->subcarpeta("base");
    estado::CarpetaDatos = base + '/';
    VerificaTablasSistema(estado::CarpetaDatos);
    QVERIFY(AgregaEmpresa(filaNueva(QStringLiteral("ACME")), {}, Hoy));
    QVERIFY(AgregaEmpresa(filaNueva(QStringLiteral("BETA")), {}, Hoy));
    const QString archivo = m_e->subcarpeta("Respaldo") + "/RE_001.BCK";
    QVERIFY(respaldo::RespaldaEmpresa("001", archivo, "T", respaldo::NivelCompresion::clMax, 0, {}).ok());
    estado::CodEmpresa.clear();
    db::cierraConexiones();
    // The spacing as the data folder's file holds it: empty while the key is absent.
    const auto espacio = [] {
        return ini::ArchivoIni(estado::CarpetaDatos + "Programa.cfg").lee().valor("Generales", "Esp_Lineas_1", {});
    };
    QCOMPARE(espacio(), QString());

    int salida = SalidaMatado;
    int conDiario = 0;
    for (int paso = 1; salida == SalidaMatado && paso < 60; ++paso) {
        const QString contexto = QStringLiteral("matado en el paso ") + QString::number(paso);
        const QString carpeta = m_e->subcarpeta(QStringLiteral("danada") + QString::number(paso));
        salida = corridaMatada(base, carpeta, QStringLiteral("parametros"), paso);
        const QString mes = carpetaMesDe("001", 2026, 7);
        const bool conFila = fixture::columna(mes, "UF") == QLatin1String("39000");
        db::cierraConexiones();
        fixture::danaMes("001", 2026, 7);
        // A journal left that does not say its commit happened: its files
        // wait for the month that cannot be read.
        bool diario = false;
        for (const QString &n : QDir(carpeta).entryList({QStringLiteral("Grabacion-*.pendiente")}))
            diario = diario || !prueba_cierre::lee(carpeta + "/" + n).contains("\"confirmada\"");
        conDiario += diario;
        // The next start leaves what it cannot finish.
        CompletaGrabacionesPendientes();
        const QString tras = espacio();
        QVERIFY2(tras.isEmpty() || tras == QLatin1String("12"), qPrintable(contexto + ": " + tras));
        if (!conFila)
            QVERIFY2(tras.isEmpty(), qPrintable(contexto + ": " + tras));

        // 002's parameters never wait for 001.
        fixture::activa(QStringLiteral("002"), 2026, 7);
        try {
            parametros::ValoresParametros v;
            parametros::CargaParametros(carpetaMesDe("002", 2026, 7), {}, v, Hoy);
            if (espLineas002) {
                parametros::ValoresParametros n = valoresNuevos();
                n.espLineas1 = espLineas002;
                QVERIFY2(parametros::AceptaParametros(n, {}, true, Hoy).aceptado, qPrintable(contexto));
            }
        } catch (const std::exception &e) {
            QFAIL(qPrintable(contexto + ": 002: " + QString::fromUtf8(e.what())));
        }
        const QString de002 = espLineas002 ? QString::number(espLineas002) : QString();
        if (espLineas002)
            QCOMPARE(espacio(), de002);

        // 001's own wait for its journal, in words that name it
        // and the way out.
        if (diario) {
            fixture::activa(QStringLiteral("001"), 2026, 7);
            parametros::ValoresParametros v;
            try {
                parametros::CargaParametros(mes, {}, v, Hoy);
                QFAIL(qPrintable(contexto + ": 001 leyó sus parámetros"));
            } catch (const db::ErrorBaseDatos &e) {
                QVERIFY2(e.texto.contains(QLatin1String("empresa 001"))
                             && e.texto.contains(QLatin1String("\"Herramientas / Recuperar Datos de la Empresa\"")),
                         qPrintable(contexto + ": " + e.texto));
            }
        }
        // 001 restored: its rows are the archive's, and so is the file,
        // but for 002's own save.
        fixture::activa(QStringLiteral("001"), 2026, 7);
        const respaldo::ResultadoRestauracion r = respaldo::RestauraEmpresa(archivo, "001", {});
        QVERIFY2(r.ok, qPrintable(contexto + ": " + r.mensaje));
        QVERIFY2(QDir(carpeta).entryList({QStringLiteral("Grabacion-*")}).isEmpty(), qPrintable(contexto));
        QVERIFY2(fixture::columna(mes, "UF") != QLatin1String("39000"), qPrintable(contexto));
        estado::CodEmpresa.clear();
        CompletaGrabacionesPendientes();
        QVERIFY2(espacio() == (espLineas002 ? de002 : tras), qPrintable(contexto + ": " + espacio()));
        if (!conFila && !espLineas002)
            QVERIFY2(espacio().isEmpty(), qPrintable(contexto + ": " + espacio()));
        db::cierraConexiones();
    }
    QCOMPARE(salida, 0);
    // Some step left a journal to wait on the damaged month.
    QVERIFY(conDiario > 0);
}

void TestSeguridadDatos::cierreYRecuperacionMatados_data()
{
    QTest::addColumn<QString>("operacion");
    QTest::addColumn<int>("mes");
    QTest::addColumn<int>("pasos");
    // The closing stops after each of its steps (in December also when the
    // new year has only its first month).
    QTest::newRow("cierre de julio") << "cierre07" << 7 << 12;
    QTest::newRow("cierre de diciembre") << "cierre12" << 12 << 14;
}

void TestSeguridadDatos::cierreYRecuperacionMatados()
{
    using namespace prueba_cierre;
    QFETCH(QString, operacion);
    QFETCH(int, mes);
    QFETCH(int, pasos);
    // Company 001 in 2026 with an employee, a loan due this month, a fixed
    // movement and the month's configuration files.
    const Empresa emp = creaEmpresa(*m_e, 2026, mes, {empleado("01234567-8", "PEREZ", "JUAN")});
    const QString actual = QStringLiteral("%1/2026").arg(mes, 2, 10, QLatin1Char('0'));
    inserta(emp.anio, "prestamo", {{"PER_NUMRUT", "01234567-8"}, {"PRE_NUMERO", 1}, {"PRE_CUOTAS", 3},
                                   {"PRE_PAGADO", 0}, {"PRE_DESDE", actual}, {"PRE_APAGAR", actual}});
    inserta(emp.anio, "detprest", {{"DET_NUMRUT", "01234567-8"}, {"DET_NUMERO", 1}, {"DET_FECHA", actual}, {"DET_CUOTA", "01/03"}});
    inserta(emp.mes, "movimien", {{"PER_NUMRUT", "01234567-8"}, {"MOV_CODIGO", "10"}, {"MOV_MONTO", 1000}});
    escribe(emp.mes + "/zona.cfg", "[Zona]\r\nAcoge=1\r\n");
    escribe(emp.carpeta + "/Empresa.cfg", QStringLiteral("[Periodo]\r\nAnual=2026\r\nMensual=%1\r\n")
                                              .arg(mes, 2, 10, QLatin1Char('0')).toUtf8());
    const QString base = QDir(m_e->carpeta()).absolutePath();
    const QStringList inicial = foto(emp.carpeta);
    QStringList final;
    db::cierraConexiones();

    QTemporaryDir copias;
    const QString carpetaMarca = QStringLiteral("Periodo2026/Mes%1:CIERRE_MES:").arg(mes, 2, 10, QLatin1Char('0'));
    const auto sinMarca = [&](QStringList l) {
        l.erase(std::remove_if(l.begin(), l.end(), [&](const QString &x) { return x.startsWith(carpetaMarca); }), l.end());
        return l;
    };
    for (int paso = 1; paso <= pasos + 1; ++paso) {
        const QString contexto = operacion + QStringLiteral(" paso ") + QString::number(paso);
        const QString carpeta = copias.filePath(QString::number(paso));
        QCOMPARE(corridaMatada(base, carpeta, operacion, paso), paso <= pasos ? SalidaMatado : 0);

        // The next start: every database and ini file whole, the company
        // folder in its place and nothing set aside.
        CompletaCambiosEmpresas();
        cierre::CompletaCierresPendientes();
        verificaBases(carpeta);
        verificaIni(carpeta);
        const QString empresa = carpeta + "/Empresa001";
        QVERIFY2(QFileInfo(empresa).isDir(), qPrintable(contexto));
        QVERIFY2(QDir(carpeta).entryList({"Empresa*"}, QDir::Dirs | QDir::Hidden) == QStringList{"Empresa001"},
                 qPrintable(contexto));
        const QStringList ahora = foto(empresa);
        // Before the commit nothing changed and the month is open; from
        // the commit on, the start has finished the closing: the month
        // is closed and the period moved without closing it again.
        const bool confirmado = ahora.join('\n').contains(carpetaMarca);
        if (!confirmado)
            QVERIFY2(sinMarca(ahora) == inicial, qPrintable(contexto));
        QVERIFY2(EmpresaCfg(empresa).cierresMes(2026, mes) == confirmado, qPrintable(contexto));
        QCOMPARE(paso > 9 + (mes == 12 ? 2 : 0), confirmado);
        if (!confirmado)
            cierre::EjecutaCierreMes("001", RPeriodo::de(2026, mes));
        const QStringList cerrado = sinMarca(foto(empresa));
        if (final.isEmpty())
            final = cerrado;
        QVERIFY2(cerrado == final, qPrintable(contexto));
        QCOMPARE(valor(empresa + "/Periodo2026", "select PRE_PAGADO from prestamo").toInt(), 1);
        const RPeriodo sig = cierre::MesSiguiente(RPeriodo::de(2026, mes));
        for (int m = sig.MesNum; m <= (mes == 12 ? 12 : sig.MesNum); ++m)
            QVERIFY2(db::existeTabla(carpetaMesDe("001", sig.AnoNum, m), "movimien"), qPrintable(contexto));
        QCOMPARE(EmpresaCfg(empresa).periodoMensual(), sig.Mes);
        db::cierraConexiones();
    }
}

void TestSeguridadDatos::recuperacionMatadaEnCadaPaso_data()
{
    QTest::addColumn<bool>("anterior");   // an archive of the previous version, brought up to date by the restore
    QTest::addColumn<bool>("danada");
    QTest::newRow("respaldo de esta versión") << false << false;
    QTest::newRow("respaldo de la versión anterior") << true << false;
    // Its August a file SQLite cannot read, under a movement entered in July
    // until August and a save of August's files, both cut short: neither
    // blocks the restore, and both go aside with the company, untouched.
    QTest::newRow("empresa dañada con escrituras a medias") << false << true;
}

void TestSeguridadDatos::recuperacionMatadaEnCadaPaso()
{
    using namespace prueba_cierre;
    QFETCH(bool, anterior);
    QFETCH(bool, danada);
    // Company 001 with an employee in its archive; the live company lost him
    // and has a file the archive lacks: the restore gives back the archive
    // alone and sets the live company aside whole.
    const Empresa emp = creaEmpresa(*m_e, 2026, 7, {empleado("01234567-8", "PEREZ", "JUAN")});
    escribe(emp.mes + "/PreviRed.txt", "previred\r\n");
    if (anterior) {
        // Its settlements and its month without this version's columns.
        db::Consulta(emp.carpeta, "ALTER TABLE finiqui DROP COLUMN FIN_DEVUELVE").ejecuta();
        db::Consulta(emp.mes, "ALTER TABLE personal DROP COLUMN PER_COTIZASALUD").ejecuta();
        db::cierraConexiones();
    }
    QVERIFY(respaldo::RespaldaEmpresa("001", m_e->subcarpeta("Respaldo") + "/RE_001.BCK", "T",
                                      respaldo::NivelCompresion::clMax, 0, {}).ok());
    if (anterior) {
        actualiza::ActualizaCarpeta(emp.carpeta, actualiza::Nivel::Empresa);
        actualiza::ActualizaCarpeta(emp.mes, actualiza::Nivel::Mes);
    }
    // The company as a whole restore leaves it, from a copy restored once.
    QStringList final = foto(emp.carpeta);
    if (anterior) {
        QTemporaryDir entera;
        db::cierraConexiones();
        const QString base = QDir(m_e->carpeta()).absolutePath();
        QCOMPARE(corridaMatada(base, entera.filePath("d"), QStringLiteral("recupera"), 100000), 0);
        final = foto(entera.filePath("d") + "/Empresa001");
        QVERIFY(db::columnasTabla(entera.filePath("d") + "/Empresa001", "finiqui").contains("FIN_DEVUELVE"));
        db::cierraConexiones();
        estado::CarpetaDatos = base + '/';
    }
    escribe(emp.mes + "/zona.cfg", "[Zona]\r\nAcoge=1\r\n");
    db::Consulta(emp.mes, "delete from personal").ejecuta();
    // Months a later run made, which the archive lacks.
    const QString agosto = m_e->subcarpeta("Empresa001/Periodo2026/Mes08");
    CreaTablasMensuales(agosto);
    inserta(agosto, "movimien", {{"PER_NUMRUT", "01234567-8"}, {"MOV_CODIGO", "10"}, {"MOV_MONTO", 2000}});
    CreaTablasPeriodo(m_e->subcarpeta("Empresa001/Periodo2027"));
    CreaTablasMensuales(m_e->subcarpeta("Empresa001/Periodo2027/Mes01"));
    const QByteArray danado("esto no es una base de datos, sino texto");
    const QString diario = QStringLiteral("Grabacion-cortada.pendiente");
    if (danada) {
        movimientoCortado(emp, 2026, 7, 8, "10", "3000");
        grabacionCortada(m_e->carpeta(), "Empresa001/Periodo2026/Mes08");
        db::cierraConexiones();
        escribe(db::archivoBase(agosto), danado);
    }
    const QStringList inicial = danada ? QStringList() : foto(emp.carpeta);
    db::cierraConexiones();
    const auto bytes = [](const QString &carpeta, const QStringList &entradas) {
        QMap<QString, QByteArray> r;
        for (const QString &entrada : entradas)
            for (QDirIterator it(carpeta + "/" + entrada, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();) {
                const QString f = it.next();
                r.insert(QDir(carpeta).relativeFilePath(f), lee(f));
            }
        return r;
    };
    const QStringList todo{""};
    const auto inicialBytes = bytes(emp.carpeta, todo);
    auto apartados = inicialBytes;
    if (danada)
        apartados.insert("Grabaciones a medias/" + diario, lee(m_e->carpeta() + "/" + diario));
    const QString base = QDir(m_e->carpeta()).absolutePath();

    // Killed at each step: when its staging folder is made, after each file
    // staged, after the checks, and around the swap and the move of the
    // replaced company into the folder set aside; the last run ends.
    QTemporaryDir copias;
    bool restaurada = false;
    int paso = 1;
    for (;; ++paso) {
        QVERIFY(paso < 200);
        const QString contexto = QStringLiteral("recuperación paso ") + QString::number(paso);
        const QString carpeta = copias.filePath(QString::number(paso));
        const int salida = corridaMatada(base, carpeta, QStringLiteral("recupera"), paso);
        QVERIFY2(salida == SalidaMatado || salida == 0, qPrintable(contexto));

        // The next start: no staging folder nor lock left, the company
        // folder in its place, as it was or as the archive holds it (and,
        // once restored, never back); once restored, the company it replaced
        // whole in the one folder set aside beside it, never lost.
        // A staged tree or a company set aside that never got its
        // replacement: the start undoes the restore and says so.
        bool sinPoner = QFileInfo::exists(carpeta + "/Empresa001.restaurando") && !QFileInfo::exists(carpeta + "/Empresa001");
        for (const QString &etapa : QDir(carpeta).entryList({".recupera-*"}, QDir::Dirs | QDir::Hidden))
            sinPoner = sinPoner || QFileInfo(carpeta + "/" + etapa + "/" + EtapaArbolEmpresa).isDir();
        const QStringList dichos = CompletaCambiosEmpresas();
        QVERIFY2(QDir(carpeta).entryList({".recupera*", "*.restaurando"}, QDir::AllEntries | QDir::Hidden).isEmpty(),
                 qPrintable(contexto));
        QCOMPARE(dichos.size(), sinPoner ? 1 : 0);
        if (sinPoner)
            QVERIFY2(dichos.first().endsWith("la empresa quedó como estaba antes de recuperarlo."), qPrintable(dichos.first()));
        const QStringList aparte = QDir(carpeta).entryList({"Empresa001.apartado-*"}, QDir::AllEntries | QDir::Hidden);
        QStringList empresas = QDir(carpeta).entryList({"Empresa*"}, QDir::Dirs | QDir::Hidden);
        for (const QString &a : aparte)
            empresas.removeAll(a);
        QVERIFY2(empresas == QStringList{"Empresa001"}, qPrintable(contexto));
        verificaBases(carpeta, danado);
        const QString empresa = carpeta + "/Empresa001";
        // The company as it was (a damaged one is told by its bytes: its
        // rows cannot be read), or exactly the archive.
        const bool comoAntes = danada ? bytes(empresa, todo) == inicialBytes : foto(empresa) == inicial;
        const bool comoElRespaldo = !comoAntes && foto(empresa) == final;
        QVERIFY2(comoAntes || comoElRespaldo, qPrintable(contexto));
        QVERIFY2(!restaurada || comoElRespaldo, qPrintable(contexto));
        restaurada = comoElRespaldo;
        QVERIFY2(aparte.size() == (restaurada ? 1 : 0), qPrintable(contexto + ": " + aparte.join(' ')));
        if (restaurada)
            QVERIFY2(bytes(carpeta + "/" + aparte.first(), todo) == apartados, qPrintable(contexto));
        // The cut save's journal stays the company's: in the data folder
        // while the company is the one before, set aside with it after.
        if (danada)
            QVERIFY2(QFileInfo::exists(carpeta + "/" + diario) == !restaurada, qPrintable(contexto));
        db::cierraConexiones();
        if (salida == 0)
            break;
    }
    QVERIFY(restaurada);
    QVERIFY(paso > 5);   // the company's files were staged one by one
}

void TestSeguridadDatos::dosProcesosUnMismoUsuario()
{
    VerificaTablasSistema(estado::CarpetaDatos);
    usuarios::AseguraTablas();
    db::cierraConexiones();
    const QString carpeta = QDir(estado::CarpetaDatos).absolutePath();
    QProcess a, b;
    const QStringList args{"--hijo", carpeta, "usuario", "PEDRO"};
    a.start(QCoreApplication::applicationFilePath(), args);
    b.start(QCoreApplication::applicationFilePath(), args);
    QVERIFY(a.waitForFinished(60000) && b.waitForFinished(60000));
    QList<int> salidas{a.exitCode(), b.exitCode()};
    std::sort(salidas.begin(), salidas.end());
    QCOMPARE(salidas, (QList<int>{int(usuarios::ResultadoGrabar::Grabado), int(usuarios::ResultadoGrabar::NombreEnUso)}));
    db::Consulta q(estado::CarpetaDatos, "select count(*) as n from users where nombre = 'PEDRO'");
    q.abre();
    QCOMPARE(q.entero("n"), 1LL);
}

void TestSeguridadDatos::dosEquiposUnEmpleado_data()
{
    QTest::addColumn<QString>("operacion");
    QTest::newRow("dos altas de un mismo empleado") << "empleado-nuevo";
    QTest::newRow("dos cambios de un mismo empleado") << "empleado-edita";
}

// Both workstations press "&Grabar" at once: one row per RUT, and the
// workstation that loses is told and writes nothing over the other's save.
void TestSeguridadDatos::dosEquiposUnEmpleado()
{
    QFETCH(QString, operacion);
    fixture::creaEmpresa(QStringLiteral("001"), 2026, 7);
    fixture::activa(QStringLiteral("001"), 2026, 7);
    if (operacion == QLatin1String("empleado-edita"))
        QVERIFY(personal::GrabaPersonal(prueba_empleado::empleado(QStringLiteral("ORIGINAL")), prueba_empleado::contexto(true)).grabado);
    db::cierraConexiones();
    const QString carpeta = QDir(estado::CarpetaDatos).absolutePath();
    QProcess a, b;
    a.start(QCoreApplication::applicationFilePath(), {"--hijo", carpeta, operacion, "ANA"});
    b.start(QCoreApplication::applicationFilePath(), {"--hijo", carpeta, operacion, "BETO"});
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(carpeta + "/listo-ANA") && QFile::exists(carpeta + "/listo-BETO"), 60000);
    QFile ya(carpeta + "/ya");
    QVERIFY(ya.open(QIODevice::WriteOnly));
    ya.close();
    QVERIFY(a.waitForFinished(60000) && b.waitForFinished(60000));
    QList<int> salidas{a.exitCode(), b.exitCode()};
    std::sort(salidas.begin(), salidas.end());
    QCOMPARE(salidas, (QList<int>{0, 1}));
    const QString ganador = a.exitCode() == 0 ? QStringLiteral("ANA") : QStringLiteral("BETO");
    db::Consulta q(CarpetaMes(), "select count(*) as n, max(PER_NOMBRE) as nombre from personal where PER_NUMRUT = '12345678-5'");
    q.abre();
    QCOMPARE(q.entero("n"), 1LL);
    QCOMPARE(q.texto("nombre"), ganador);
}

void TestSeguridadDatos::fondoEliminadoMientrasSeGraba_data()
{
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("primero");
    for (const char *tipo : {"afp", "isapre"})
        // The save holds its lock when the deletion comes, or the deletion
        // has looked for workers when the save comes.
        for (const char *primero : {"graba", "elimina"})
            QTest::addRow("%s, primero %s", tipo, primero) << QString(tipo) << QString(primero);
}

// Two real processes: one deletes fund 02 (Isapre 07), which no month
// names yet, while the other saves a worker into it. Never both: the one
// that comes second is refused in words, and the fund and the worker are
// as the first one left them.
void TestSeguridadDatos::fondoEliminadoMientrasSeGraba()
{
    QFETCH(QString, tipo);
    QFETCH(QString, primero);
    fixture::creaEmpresa(QStringLiteral("001"), 2026, 7);
    fixture::activa(QStringLiteral("001"), 2026, 7);
    prueba_empleado::listaFondos();
    db::Consulta(estado::CarpetaDatos, "insert into afp (AFP_CODIGO, AFP_NOMBRE, AFP_COTIZA, AFP_SIS) values ('02', 'CUPRUM', 11.44, 1.44)")
        .ejecuta();
    db::Consulta(estado::CarpetaDatos, "insert into isapre (ISA_CODIGO, ISA_NOMBRE) values ('07', 'COLMENA')").ejecuta();
    db::cierraConexiones();
    const QString carpeta = QDir(estado::CarpetaDatos).absolutePath();
    const QString segundo = primero == QLatin1String("graba") ? QStringLiteral("elimina") : QStringLiteral("graba");
    QProcess uno, otro;
    uno.start(QCoreApplication::applicationFilePath(), {"--hijo", carpeta, "fondo", primero, tipo, "1"});
    QVERIFY(espera(carpeta, "pausa-" + primero));
    otro.start(QCoreApplication::applicationFilePath(), {"--hijo", carpeta, "fondo", segundo, tipo, "0"});
    QVERIFY(espera(carpeta, "intenta-" + segundo));
    // The second one reaches the lock and waits there; the first goes on.
    QThread::msleep(300);
    marca(carpeta, "sigue-" + primero);
    QVERIFY(uno.waitForFinished(60000) && otro.waitForFinished(60000));
    const QString dichoUno = QString::fromUtf8(uno.readAllStandardOutput());
    const QString dichoOtro = QString::fromUtf8(otro.readAllStandardOutput());
    QVERIFY2(uno.exitCode() == 0, qPrintable(dichoUno));
    QVERIFY2(otro.exitCode() == 1, qPrintable(dichoOtro));
    const bool esAfp = tipo == QLatin1String("afp");
    const QString codigo = esAfp ? QStringLiteral("02") : QStringLiteral("07");
    if (segundo == QLatin1String("graba")) {
        QCOMPARE(dichoOtro, QStringLiteral("%1 %2 elegida en \"%3\" ya no existe: se eliminó de la lista en otra ventana del "
                                           "programa, en este equipo o en otro. No se grabó ningún cambio; elija otra en \"%3\" "
                                           "y grabe de nuevo.")
                                .arg(esAfp ? "La A.F.P." : "La Isapre", codigo, esAfp ? "A.F.P." : "ISAPRE"));
    } else {
        QCOMPARE(dichoOtro, QStringLiteral("No se puede eliminar %1 %2: la tiene el trabajador PEREZ SOTO FONDO (12345678-5) del "
                                           "mes de trabajo. Cámbiele %1 antes de eliminarla.")
                                .arg(esAfp ? "la A.F.P." : "la Isapre", codigo));
    }
    const bool grabado = primero == QLatin1String("graba");
    db::Consulta f(estado::CarpetaDatos, esAfp ? "select count(*) as n from afp where AFP_CODIGO = '02'"
                                               : "select count(*) as n from isapre where ISA_CODIGO = '07'");
    f.abre();
    QCOMPARE(f.entero("n"), grabado ? 1LL : 0LL);
    db::Consulta p(CarpetaMes(), "select count(*) as n from personal");
    p.abre();
    QCOMPARE(p.entero("n"), grabado ? 1LL : 0LL);
}

void TestSeguridadDatos::dosCierresALaVez_data()
{
    QTest::addColumn<int>("mes");
    QTest::addColumn<QString>("nombreMes");
    QTest::newRow("julio") << 7 << "JULIO";
    // December also makes the next year's folders and copies the loans there.
    QTest::newRow("diciembre") << 12 << "DICIEMBRE";
}

void TestSeguridadDatos::dosCierresALaVez()
{
    using namespace prueba_cierre;
    QFETCH(int, mes);
    QFETCH(QString, nombreMes);
    // An employee with two days of absence (so a month note), a loan due
    // this month with its instalment row.
    const Empresa emp = creaEmpresa(*m_e, 2026, mes, {empleado("01234567-8", "PEREZ", "JUAN")});
    const QString actual = QStringLiteral("%1/2026").arg(mes, 2, 10, QLatin1Char('0'));
    inserta(emp.anio, "prestamo", {{"PER_NUMRUT", "01234567-8"}, {"PRE_NUMERO", 1}, {"PRE_CUOTAS", 3},
                                   {"PRE_PAGADO", 0}, {"PRE_DESDE", actual}, {"PRE_APAGAR", actual}});
    inserta(emp.anio, "detprest", {{"DET_NUMRUT", "01234567-8"}, {"DET_NUMERO", 1}, {"DET_FECHA", actual}, {"DET_CUOTA", "01/03"}});
    inserta(emp.mes, "inasiste", {{"PER_NUMRUT", "01234567-8"}, {"INA_CANDIA", 2}, {"INA_MOTIVO", "Falla"},
                                  {"INA_TIPO", "I"}, {"INA_COD_MOTIVO", "00"}});
    escribe(emp.carpeta + "/Empresa.cfg", QStringLiteral("[Periodo]\r\nAnual=2026\r\nMensual=%1\r\n")
                                              .arg(mes, 2, 10, QLatin1Char('0')).toUtf8());
    db::cierraConexiones();

    const QString carpeta = QDir(m_e->carpeta()).absolutePath();
    const QStringList args{"--hijo", carpeta, QStringLiteral("juntos%1").arg(mes, 2, 10, QLatin1Char('0')), "0"};
    QProcess a, b;
    a.start(QCoreApplication::applicationFilePath(), args);
    b.start(QCoreApplication::applicationFilePath(), args);
    QVERIFY(a.waitForFinished(90000) && b.waitForFinished(90000));
    const QString salidaA = QString::fromUtf8(a.readAllStandardOutput());
    const QString salidaB = QString::fromUtf8(b.readAllStandardOutput());
    // One closes; the other waits its turn and is told the month is
    // already closed, or, had the first outlasted its wait, what the first
    // is doing. Never both at once.
    QList<int> salidas{a.exitCode(), b.exitCode()};
    std::sort(salidas.begin(), salidas.end());
    QVERIFY2(salidas == (QList<int>{0, 4}) || salidas == (QList<int>{0, SalidaOcupada}), qPrintable(salidaA + " / " + salidaB));
    QCOMPARE(a.exitCode() == 0 ? salidaB : salidaA,
             salidas.last() == 4 ? QString("Este Mes ya está Cerrado.") : palabrasOcupada("cerrando el mes de"));

    // Counted once: the instalment, the annual record, the month note.
    QCOMPARE(valor(emp.anio, "select PRE_PAGADO from prestamo").toInt(), 1);
    QCOMPARE(valor(emp.anio, "select count(*) from detprest where DET_PAGADO = 'SI'").toInt(), 1);
    QCOMPARE(valor(emp.anio, "select count(*) from resanual").toInt(), 1);
    const RPeriodo sig = cierre::MesSiguiente(RPeriodo::de(2026, mes));
    const QString mesSig = carpetaMesDe("001", sig.AnoNum, sig.MesNum);
    const QString nota = "Mes de " + nombreMes;
    QCOMPARE(valor(emp.mes, "select PER_MEMO from personal").toString().count(nota), 1);
    QCOMPARE(valor(mesSig, "select count(*) from personal").toInt(), 1);
    QCOMPARE(valor(mesSig, "select PER_MEMO from personal").toString().count(nota), 1);
    if (mes == 12) {
        const QString anioSig = emp.carpeta + "/Periodo2027";
        QCOMPARE(valor(anioSig, "select count(*) from prestamo").toInt(), 1);
        QCOMPARE(valor(anioSig, "select count(*) from detprest").toInt(), 1);
        for (int m = 1; m <= 12; ++m)
            QVERIFY(db::existeTabla(carpetaMesDe("001", 2027, m), "previred"));
    }
    QVERIFY(EmpresaCfg(emp.carpeta).cierresMes(2026, mes));
    QCOMPARE(EmpresaCfg(emp.carpeta).periodoMensual(), sig.Mes);
}

void TestSeguridadDatos::guardadoMientrasSeCierra_data()
{
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<int>("mes");
    QTest::addColumn<QString>("momento");
    for (const char *tipo : {"movimiento", "reajuste", "empleado", "prestamo"})
        for (const int mes : {4, 12})
            // The save holds the month when the closing starts; the closing
            // holds it (its pay computed) when the save comes; the closing
            // committed its tables and has not yet written Empresa.cfg.
            for (const char *momento : {"antes", "durante", "confirmado"})
                QTest::addRow("%s, mes %d, %s", tipo, mes, momento) << QString(tipo) << mes << QString(momento);
}

// Two real processes: one closes April (or December) 2026 while the other
// saves into it. The save is either in the month and counted by the closing
// (in the annual record, carried into the next month) or refused and absent.
void TestSeguridadDatos::guardadoMientrasSeCierra()
{
    using namespace prueba_cierre;
    QFETCH(QString, tipo);
    QFETCH(int, mes);
    QFETCH(QString, momento);
    const Empresa emp = creaEmpresa(*m_e, 2026, mes, {empleado(RutCarrera, "PEREZ", "ORIGINAL")});
    escribe(emp.carpeta + "/Empresa.cfg",
            QStringLiteral("[Periodo]\r\nAnual=2026\r\nMensual=%1\r\n").arg(mes, 2, 10, QLatin1Char('0')).toUtf8());
    db::cierraConexiones();
    const QString carpeta = QDir(m_e->carpeta()).absolutePath();
    const QString programa = QCoreApplication::applicationFilePath();
    const QString textoMes = QString::number(mes);
    QProcess cierra, guarda;
    const auto iniciaCierre = [&](cierre::PasoCierre pausa) {
        cierra.start(programa, {"--hijo", carpeta, "carrera-cierre", textoMes, QString::number(int(pausa))});
    };
    const auto iniciaGuardado = [&](bool pausa) {
        guarda.start(programa, {"--hijo", carpeta, "carrera-guardado", tipo, textoMes, pausa ? "1" : "0"});
    };
    if (momento == QLatin1String("antes")) {
        iniciaGuardado(true);
        QVERIFY(espera(carpeta, "pausa-guardado"));
        iniciaCierre(cierre::PasoCierre(0));
        // The closing reaches the month's lock and waits there; the save
        // that holds it goes on.
        QThread::msleep(300);
        marca(carpeta, "sigue-guardado");
    } else {
        iniciaCierre(momento == QLatin1String("durante") ? cierre::PasoCierre::Preparacion : cierre::PasoCierre::Confirmado);
        QVERIFY(espera(carpeta, "pausa-cierre"));
        iniciaGuardado(false);
        QVERIFY(espera(carpeta, "intenta-guardado"));
        if (momento == QLatin1String("confirmado"))
            QVERIFY(guarda.waitForFinished(60000));
        else
            QThread::msleep(300);
        marca(carpeta, "sigue-cierre");
    }
    const auto termina = [](QProcess &p) { return p.state() == QProcess::NotRunning || p.waitForFinished(60000); };
    QVERIFY(termina(cierra) && termina(guarda));
    const QString salidaCierre = QString::fromUtf8(cierra.readAllStandardOutput());
    const QString salidaGuardado = QString::fromUtf8(guarda.readAllStandardOutput());
    QVERIFY2(cierra.exitCode() == 0, qPrintable(salidaCierre));
    const bool contado = momento == QLatin1String("antes");
    QVERIFY2(guarda.exitCode() == (contado ? 0 : SalidaRechazado), qPrintable(salidaGuardado));
    if (!contado)
        QCOMPARE(salidaGuardado, QStringLiteral("El mes de %1 de 2026 de la empresa 001 fue cerrado en otra ventana del programa, en este equipo o en otro: no se "
                                                "grabó ningún cambio.").arg(mes == 4 ? "abril" : "diciembre"));

    const RPeriodo sig = cierre::MesSiguiente(RPeriodo::de(2026, mes));
    const QString mesSig = carpetaMesDe("001", sig.AnoNum, sig.MesNum);
    const QString anioSig = emp.carpeta + "/Periodo" + sig.Ano;
    QVERIFY(EmpresaCfg(emp.carpeta).cierresMes(2026, mes));
    QCOMPARE(EmpresaCfg(emp.carpeta).periodoMensual(), sig.Mes);
    QCOMPARE(valor(emp.anio, "select count(*) from resanual").toInt(), 1);
    if (tipo == QLatin1String("movimiento")) {
        // A taxable fixed bonus of 10,000 on a salary of 300,000.
        QCOMPARE(valor(emp.mes, "select count(*) from movimien").toInt(), contado ? 1 : 0);
        QCOMPARE(valor(emp.anio, "select RES_SUELDO from resanual").toInt(), contado ? 310000 : 300000);
        QCOMPARE(valor(mesSig, "select coalesce(sum(MOV_MONTO), 0) from movimien where MOV_CODIGO = '10'").toInt(),
                 contado ? 10000 : 0);
    } else if (tipo == QLatin1String("reajuste")) {
        // 300,000 raised by 10,000: the new salary is the one the closing
        // paid and carried, or the readjustment is nowhere, not even logged.
        const int sueldo = contado ? 310000 : 300000;
        QCOMPARE(valor(emp.mes, "select PER_SUELDO from personal").toInt(), sueldo);
        QCOMPARE(valor(emp.anio, "select RES_SUELDO from resanual").toInt(), sueldo);
        QCOMPARE(valor(mesSig, "select PER_SUELDO from personal").toInt(), sueldo);
        QCOMPARE(valor(emp.carpeta, "select count(*) from reajuste").toInt(), contado ? 1 : 0);
    } else if (tipo == QLatin1String("empleado")) {
        const QString nombre = contado ? "CAMBIADO" : "ORIGINAL";
        QCOMPARE(valor(emp.mes, "select PER_NOMBRE from personal").toString(), nombre);
        QCOMPARE(valor(emp.anio, "select RES_NOMBRE from resanual").toString(), "PEREZ SOTO " + nombre);
        QCOMPARE(valor(mesSig, "select PER_NOMBRE from personal").toString(), nombre);
    } else {
        // 30,000 in three instalments from the month closed: the first one
        // counted paid, the next one due the month after.
        QCOMPARE(valor(emp.anio, "select count(*) from prestamo").toInt(), contado ? 1 : 0);
        QCOMPARE(valor(emp.anio, "select count(*) from detprest").toInt(), contado ? 3 : 0);
        const QString estado = QStringLiteral("1|%1/%2").arg(sig.Mes, sig.Ano);
        if (contado) {
            QCOMPARE(valor(emp.anio, "select PRE_PAGADO || '|' || PRE_APAGAR from prestamo").toString(), estado);
            QCOMPARE(valor(emp.anio, "select DET_PAGADO from detprest order by rowid").toString(), QString("SI"));
        }
        if (mes == 12)
            QCOMPARE(valor(anioSig, "select group_concat(PRE_PAGADO || '|' || PRE_APAGAR) from prestamo").toString(),
                     contado ? estado : QString());
    }
}

// Two workstations accept the parameter table of July at once: the month's
// row and its files (zona.cfg among them) are all of one save, never the row
// of one with the files of the other.
void TestSeguridadDatos::dosGuardadosDeParametros()
{
    fixture::creaEmpresa(QStringLiteral("001"), 2026, 7);
    db::cierraConexiones();
    const QString carpeta = QDir(estado::CarpetaDatos).absolutePath();
    QProcess primero, segundo;
    primero.start(QCoreApplication::applicationFilePath(), {"--hijo", carpeta, "dos-parametros", "1"});
    QVERIFY(espera(carpeta, "pausa-parametros"));
    segundo.start(QCoreApplication::applicationFilePath(), {"--hijo", carpeta, "dos-parametros", "2"});
    QVERIFY(espera(carpeta, "intenta-parametros-2"));
    // Time for the second to finish all it is let do before the first ends.
    QThread::msleep(1000);
    marca(carpeta, "sigue-parametros");
    QVERIFY(primero.waitForFinished(60000) && segundo.waitForFinished(60000));
    QCOMPARE(primero.exitCode(), 0);
    QCOMPARE(segundo.exitCode(), 0);
    const QString mes = carpetaMesDe("001", 2026, 7);
    QCOMPARE(fixture::columna(mes, "UF"), QString("39002"));
    QCOMPARE(ZonaCfg(mes).zonaPorcentaje(), 20.0);
}

// This workstation opens the parameter table of July; another one opens it
// too, sets Colación and accepts; then this one, with Movilización typed,
// accepts: the other's Colación is not undone, and this one is told in
// words that nothing of its own was written.
void TestSeguridadDatos::parametrosCambiadosMientrasSeEditan()
{
    fixture::creaEmpresa(QStringLiteral("001"), 2026, 7);
    fixture::activa(QStringLiteral("001"), 2026, 7);
    parametros::ValoresParametros inicial = valoresNuevos();
    // As the screen saves them: July's UF and UTM copied into its month.
    parametros::CopiaUFDelMes(inicial, 7);
    parametros::CopiaUTMDelMes(inicial, 7);
    QVERIFY(parametros::AceptaParametros(inicial, {}, true, Hoy).aceptado);
    const QString mes = carpetaMesDe("001", 2026, 7);
    QCOMPARE(fixture::columna(mes, "COLACION"), QString("0"));

    parametros::ValoresParametros v;
    QVERIFY(parametros::CargaParametros(mes, {}, v, Hoy));
    db::cierraConexiones();
    const QString carpeta = QDir(estado::CarpetaDatos).absolutePath();
    QCOMPARE(QProcess::execute(QCoreApplication::applicationFilePath(), {"--hijo", carpeta, "colacion", "3000"}), 0);
    QCOMPARE(fixture::columna(mes, "COLACION"), QString("3000"));

    v.movilizacion = QStringLiteral("2000");
    QString dicho;
    try {
        QVERIFY(!parametros::AceptaParametros(v, {}, true, Hoy).aceptado);
    } catch (const db::ErrorBaseDatos &e) {
        dicho = e.texto;
    }
    QCOMPARE(fixture::columna(mes, "COLACION"), QString("3000"));
    QCOMPARE(fixture::columna(mes, "MOVILIZA"), QString("0"));
    QVERIFY2(dicho.startsWith("Otra ventana del programa, en este equipo o en otro, modificó los parámetros del mes mientras "
                              "usted los editaba (Colación). Sus cambios no se grabaron;"),
             qPrintable(dicho));
}

void TestSeguridadDatos::reaperturaMatadaEnCadaPaso_data()
{
    QTest::addColumn<QString>("operacion");
    QTest::addColumn<int>("pasos");
    // Each stops after its first mark, after Empresa.cfg is written and
    // before the transaction that removes the old mark commits (and a
    // closing again once that mark is gone, before its note in Empresa.cfg
    // goes).
    QTest::newRow("reabrir marzo") << "reabre" << 3;
    // Closing again (by the way back or by its closing) also stops when its
    // own check of the month is passed, before its rows and closing mark
    // commit together.
    QTest::newRow("volver al mes actual") << "vuelve" << 5;
    QTest::newRow("cerrar marzo otra vez") << "recierra" << 4;
    // [Periodo] moved off March meanwhile: the start finishes the way back
    // from the month the company records reopened.
    QTest::newRow("volver con el periodo movido") << "vuelve-movido" << 5;
}

// March reopened for changes, or closed again (by the way back or by its
// closing), stopped at each step. At the next start, and again after
// Empresa.cfg is lost, March is closed with its closing mark or open with
// only its reopening mark as the working month, the working month is never
// a closed one, and closing March again counts its loan once.
void TestSeguridadDatos::reaperturaMatadaEnCadaPaso()
{
    using namespace prueba_cierre;
    QFETCH(QString, operacion);
    QFETCH(int, pasos);
    const Empresa emp = creaEmpresa(*m_e, 2026, 3, {empleado("01234567-8", "PEREZ", "JUAN")});
    inserta(emp.anio, "prestamo", {{"PER_NUMRUT", "01234567-8"}, {"PRE_NUMERO", 1}, {"PRE_CUOTAS", 3},
                                   {"PRE_PAGADO", 0}, {"PRE_DESDE", "03/2026"}, {"PRE_APAGAR", "03/2026"}});
    inserta(emp.anio, "detprest", {{"DET_NUMRUT", "01234567-8"}, {"DET_NUMERO", 1}, {"DET_CUOTA", "01/3"},
                                   {"DET_FECHA", "03/2026"}, {"DET_MONTO", 1000}, {"DET_PAGADO", "NO"}});
    cierre::EjecutaCierreMes("001", emp.periodo);
    db::cierraConexiones();
    const QString base = QDir(m_e->carpeta()).absolutePath();
    const RPeriodo p = RPeriodo::de(2026, 3);
    QTemporaryDir copias;
    for (int paso = 1; paso <= pasos + 1; ++paso) {
        const QString contexto = operacion + QStringLiteral(" paso ") + QString::number(paso);
        const QString carpeta = copias.filePath(QString::number(paso));
        QCOMPARE(corridaMatada(base, carpeta, operacion, paso), paso <= pasos ? SalidaMatado : 0);
        const QString empresa = carpeta + "/Empresa001";
        const QString marzo = empresa + "/Periodo2026/Mes03";
        // Only a reopening that ended leaves March open, or a closing again
        // stopped before its mark committed.
        const bool abierto = (operacion == QLatin1String("reabre") && paso > pasos) || (operacion != QLatin1String("reabre") && paso == 1);
        const bool movido = operacion.endsWith(QLatin1String("-movido"));

        // The next start; then Empresa.cfg lost and the start after that.
        for (const bool perdido : {false, true}) {
            const QString cuando = contexto + (perdido ? " sin Empresa.cfg" : "");
            if (perdido)
                QVERIFY(QFile::remove(empresa + "/Empresa.cfg"));
            cierre::CompletaCierresPendientes();
            // A stop inside the last transaction left nothing behind it.
            QVERIFY2(QDir(marzo).entryList({"*-journal"}, QDir::Files).isEmpty(), qPrintable(cuando));
            verificaBases(carpeta);
            verificaIni(carpeta);
            EmpresaCfg cfg(empresa);
            const bool cerrado = cfg.cierresMes(2026, 3);
            QVERIFY2(cerrado == !abierto, qPrintable(cuando));
            // The marks say what Empresa.cfg says, and a closed month holds
            // its closing mark alone.
            QVERIFY2(HayMarcaCierre(marzo, p) == cerrado, qPrintable(cuando));
            QVERIFY2(HayMarcaReapertura(marzo, p) == !cerrado, qPrintable(cuando));
            QVERIFY2(!ini::ArchivoIni(empresa + "/Empresa.cfg").lee().existeSeccion("MarcaPendiente"), qPrintable(cuando));
            // Saves are refused exactly when it is closed.
            bool rechazado = false;
            try {
                TransaccionMesAbierto t(marzo);
            } catch (const ErrorMesCerrado &) {
                rechazado = true;
            }
            QVERIFY2(rechazado == cerrado, qPrintable(cuando));
            // An open March is the working month; otherwise April, open.
            // One the company records reopened is worked in whatever
            // [Periodo] says.
            if (abierto && movido && !perdido) {
                const std::optional<ReaperturaRegistrada> r = ReaperturaVigente("001");
                QVERIFY2(r && r->reabierto == p && r->retorno == RPeriodo::de(2026, 4), qPrintable(cuando));
            } else {
                QCOMPARE(cfg.periodoAnual() + cfg.periodoMensual(), QString(abierto ? "202603" : "202604"));
            }
            QVERIFY2(!cfg.cierresMes(2026, 4), qPrintable(cuando));
            db::cierraConexiones();
        }
        if (abierto)
            cierre::EjecutaCierreMes("001", p);
        QCOMPARE(valor(empresa + "/Periodo2026", "select PRE_PAGADO from prestamo").toInt(), 1);
        db::cierraConexiones();
    }
}

void TestSeguridadDatos::finiquitoMatadoEnCadaPaso_data()
{
    QTest::addColumn<QString>("operacion");
    QTest::addColumn<int>("pasos");
    // The month's check, the list, the commit, then December, January and
    // the 2027 ledger one by one.
    QTest::newRow("grabar finiquito") << "finiquito-guarda" << 6;
    QTest::newRow("eliminar finiquito") << "finiquito-elimina" << 6;
    // The employee editor's save of the retirement date, set or cleared:
    // the month's check, the editor's, the list, the commit, then December,
    // January and December's annual row in 2026.
    QTest::newRow("fijar retiro en el editor") << "retiro-fija" << 7;
    QTest::newRow("quitar retiro en el editor") << "retiro-quita" << 7;
}

// A settlement in November 2026 reopened from January 2027 reaches
// December, January and the 2027 ledger after its own commit. Killed at
// each step and started again, the data is all as before or all as after:
// the settlement, the retirement date in every month, every instalment's
// paid mark in both years' ledgers.
void TestSeguridadDatos::finiquitoMatadoEnCadaPaso()
{
    using namespace prueba_cierre;
    QFETCH(QString, operacion);
    QFETCH(int, pasos);
    const QString rut = QStringLiteral("01234567-8");
    const Empresa emp = creaEmpresa(*m_e, 2026, 11, {empleado(rut, "PEREZ", "JUAN")});
    DatosPrestamo d = prestamoDesde(rut, 90000, 3, 11, 2026);
    QCOMPARE(GuardaPrestamo(emp.anio, d), 1);
    estado::Periodo = cierre::EjecutaCierreMes("001", emp.periodo);
    estado::Periodo = cierre::EjecutaCierreMes("001", estado::Periodo);
    GuardaMesRetorno();
    QCOMPARE(ReabreMes(2026, 11), ResultadoReapertura::Reabierto);
    estado::Periodo = emp.periodo;
    const QDate fecha(2026, 11, 30);
    if (operacion == QLatin1String("finiquito-elimina")) {
        finiquitos::Finiquito f;
        f.rut = rut;
        f.nombre = QStringLiteral("PEREZ SOTO JUAN");
        f.fecha = fecha;
        f.causa = QStringLiteral("RENUNCIA");
        const finiquitos::SaldoPrestamos s = finiquitos::SaldoPrestamoFiniquito(emp.anio, rut, fecha);
        f.prestamo = s.saldo;
        f.cuotas = s.cuotas;
        finiquitos::GuardaFiniquito(f);
    }
    if (operacion == QLatin1String("retiro-quita"))
        QVERIFY(prueba_cierre::retiroEnEditor(QStringLiteral("30/11/2026")));
    db::cierraConexiones();
    const QString base = QDir(m_e->carpeta()).absolutePath();
    const auto estadoDatos = [&](const QString &carpeta) {
        const QString empresa = carpeta + "/Empresa001";
        QStringList r{valor(empresa, "select count(*) from finiqui").toString()};
        for (const QString &mes : {"/Periodo2026/Mes11", "/Periodo2026/Mes12", "/Periodo2027/Mes01"})
            r << valor(empresa + mes, "select PER_FECRET from personal").toString();
        for (const QString &ano : {"/Periodo2026", "/Periodo2027"}) {
            db::Consulta q(empresa + ano, "select DET_CUOTA, DET_PAGADO, DET_TOMA from DETPREST order by rowid");
            q.abre();
            for (; !q.eof(); q.siguiente())
                r << q.texto("DET_CUOTA") + '=' + q.texto("DET_PAGADO").trimmed() + ' ' + q.texto("DET_TOMA").trimmed();
            r << valor(empresa + ano, "select PRE_PAGADO from PRESTAMO").toString();
            db::Consulta a(empresa + ano, "select RES_NUMMES, RES_SUELDO from RESANUAL order by RES_NUMMES");
            a.abre();
            for (; !a.eof(); a.siguiente())
                r << a.texto("RES_NUMMES") + ':' + a.texto("RES_SUELDO");
        }
        db::cierraConexiones();
        return r.join(' ');
    };
    const QString antes = estadoDatos(base);
    QTemporaryDir copias;
    QString despues;
    // Before the save's own commit (its checks, the list written) all as
    // before; from the commit on (the fourth step from the end: three later
    // folders follow it), all as after.
    antesODespuesEnCadaPaso(base, copias, operacion, pasos, pasos - 4, QStringLiteral("FiniquitoPendiente.json"), estadoDatos,
                            antes, despues);
}

void TestSeguridadDatos::finiquitoQueDevuelveMatadoEnCadaPaso_data()
{
    QTest::addColumn<QString>("operacion");
    QTest::newRow("grabar finiquito") << "finiquito-guarda";
    QTest::newRow("eliminar finiquito") << "finiquito-elimina";
}

// November 2026 reopened from February 2027: December and January closed,
// their annual rows given their certificates' columns, and January's copy
// of the ledger changed the loan (90,000 in 3 from 11/2026 to 120,000 in
// 3: 03/3 of 60,000 in January). The settlement of 30/11/2026 removes
// December's row in its own commit and January's in its year's step,
// keeping each whole in its row as it goes, and sets the old ledger's own
// 03/3 paid; its deletion gives all of it back. Killed at each step and
// started again, everything is as before or as after, every column.
void TestSeguridadDatos::finiquitoQueDevuelveMatadoEnCadaPaso()
{
    using namespace prueba_cierre;
    QFETCH(QString, operacion);
    // The month's check, the list, the commit, then December, January,
    // February and the 2027 year (its ledger, January's annual row).
    const int pasos = 7;
    const QString rut = QStringLiteral("01234567-8");
    const Empresa emp = creaEmpresa(*m_e, 2026, 11, {empleado(rut, "PEREZ", "JUAN")});
    QCOMPARE(GuardaPrestamo(emp.anio, prestamoDesde(rut, 90000, 3, 11, 2026)), 1);
    estado::Periodo = cierre::EjecutaCierreMes("001", emp.periodo);
    estado::Periodo = cierre::EjecutaCierreMes("001", estado::Periodo);
    DatosPrestamo cambio = prestamoDesde(rut, 120000, 3, 11, 2026);
    cambio.numero = 1;
    GuardaPrestamo(CarpetaPeriodo(), cambio);
    estado::Periodo = cierre::EjecutaCierreMes("001", estado::Periodo);
    for (const QString &ano : {emp.anio, emp.carpeta + "/Periodo2027"})
        db::Consulta(ano, "update RESANUAL set RES_CERTI = 7, RES_SA = RES_SUELDO + 1000, RES_IA = 5, RES_IMPOACT = "
                          "RES_SUELDO + 2000, EXENTAACT = 3").ejecuta();
    GuardaMesRetorno();
    QCOMPARE(ReabreMes(2026, 11), ResultadoReapertura::Reabierto);
    estado::Periodo = emp.periodo;
    const QDate fecha(2026, 11, 30);
    if (operacion == QLatin1String("finiquito-elimina")) {
        finiquitos::Finiquito f;
        f.rut = rut;
        f.nombre = QStringLiteral("PEREZ SOTO JUAN");
        f.fecha = fecha;
        f.causa = QStringLiteral("RENUNCIA");
        const finiquitos::SaldoPrestamos s = finiquitos::SaldoPrestamoFiniquito(emp.anio, rut, fecha);
        f.prestamo = s.saldo;
        f.cuotas = s.cuotas;
        finiquitos::GuardaFiniquito(f);
    }
    db::cierraConexiones();
    const QString base = QDir(m_e->carpeta()).absolutePath();
    const auto estadoDatos = [&](const QString &carpeta) {
        const QString empresa = carpeta + "/Empresa001";
        QStringList r{valor(empresa, "select count(*) || ':' || coalesce(max(FIN_DEVUELVE), '') from finiqui").toString()};
        for (const QString &mes : {"/Periodo2026/Mes11", "/Periodo2026/Mes12", "/Periodo2027/Mes01", "/Periodo2027/Mes02"})
            r << valor(empresa + mes, "select PER_FECRET from personal").toString();
        for (const QString &ano : {"/Periodo2026", "/Periodo2027"}) {
            for (const QString &sql : {QString("select DET_CUOTA, DET_FECHA, DET_MONTO, DET_PAGADO, DET_TOMA from DETPREST order by rowid"),
                                       QString("select PRE_PAGADO from PRESTAMO"),
                                       QString("select * from RESANUAL order by RES_NUMMES, rowid")}) {
                db::Consulta q(empresa + ano, sql);
                for (q.abre(); !q.eof(); q.siguiente()) {
                    QStringList f;
                    for (const QString &c : q.campos())
                        f << (q.campo(c).isNull() ? QStringLiteral("<nulo>") : q.campo(c).toString());
                    r << f.join('|');
                }
            }
        }
        db::cierraConexiones();
        return r.join(' ');
    };
    const QString antes = estadoDatos(base);
    QTemporaryDir copias;
    QString despues;
    // Up to the list written, all as before; from the commit on, all as after.
    antesODespuesEnCadaPaso(base, copias, operacion, pasos, 2, QStringLiteral("FiniquitoPendiente.json"), estadoDatos, antes,
                            despues);
    // Saved and deleted, everything is as it was: the deletion of the run
    // that saves it gives back exactly what that run took.
    if (operacion == QLatin1String("finiquito-guarda")) {
        estado::CarpetaDatos = copias.filePath(QString::number(pasos + 1)) + '/';
        estado::CodEmpresa = QStringLiteral("001");
        estado::Periodo = emp.periodo;
        finiquitos::EliminaFiniquito(rut, fecha);
        db::cierraConexiones();
        QCOMPARE(estadoDatos(copias.filePath(QString::number(pasos + 1))), antes);
    }
}

void TestSeguridadDatos::movimientoHastaDiciembreMatadoEnCadaPaso_data()
{
    QTest::addColumn<QString>("operacion");
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<int>("pasos");
    QTest::addColumn<QString>("final");   // each month: his rows of the type, and the kind of its copy of the type
    // January's check, the list, the commit, then each of the eleven later
    // months: its check and its commit.
    QTest::newRow("grabar de enero a diciembre") << "movimiento-tope" << "70" << 25
        << "1N 1- 1- 1- 1- 1- 1- 1- 1- 1- 1- 1-";
    QTest::newRow("quitar un fijo de enero a diciembre") << "movimiento-quita" << "10" << 25
        << "0I 0- 0- 0- 0- 0- 0- 0- 0- 0- 0- 0-";
    // The per diem entered until December, each later month with its copy
    // of January's types (as a month the clerk moved to has).
    QTest::newRow("eliminar su tipo de enero a diciembre") << "movimiento-elimina-tipo" << "70" << 25
        << "0- 0- 0- 0- 0- 0- 0- 0- 0- 0- 0- 0-";
    QTest::newRow("pasar su tipo a descuento de enero a diciembre") << "movimiento-cambia-tipo" << "70" << 25
        << "1D 1D 1D 1D 1D 1D 1D 1D 1D 1D 1D 1D";
}

// A movement entered in January 2027 up to December (or a fixed one's copies
// removed from every month, or the type of one entered so deleted or moved
// to the descuentos) reaches eleven later months, more databases than
// SQLite attaches at once, one month at a time after January's commit.
// Killed at each step and started again, every month holds its row once or
// none does, and its copy of the type as before or as after.
void TestSeguridadDatos::movimientoHastaDiciembreMatadoEnCadaPaso()
{
    using namespace prueba_cierre;
    QFETCH(QString, operacion);
    QFETCH(QString, codigo);
    QFETCH(int, pasos);
    QFETCH(QString, final);
    creaEmpresa(*m_e, 2027, 1, {empleado(RutMovimiento, "ROJAS", "LUIS")});
    // The company as the data folder knows it: a later month is made only in one still there.
    inserta(estado::CarpetaDatos, "empresas", {{"Emp_Codigo", "001"}, {"Emp_NumRut", "1-9"}, {"Emp_Nombre", "EMPRESA"}});
    if (operacion != QLatin1String("movimiento-tope")) {
        IngresoMovimiento i;
        i.ruts = {RutMovimiento};
        i.codigo = codigo;
        i.cifra = 25000;
        i.hastaMes = 12;
        QCOMPARE(GrabaMovimientos(i), 12);
    }
    if (operacion.endsWith(QLatin1String("-tipo")))
        for (int m = 2; m <= 12; ++m)
            CopiaTiposMovSiFalta(CarpetaMes(), carpetaMesDe(QStringLiteral("001"), 2027, m));
    db::cierraConexiones();
    const QString base = QDir(m_e->carpeta()).absolutePath();
    // His rows of the type in each month, January to December, and the
    // first letter of the kind of the month's copy of the type ("-": none).
    const auto estadoDatos = [&](const QString &carpeta) {
        QStringList r;
        for (int m = 1; m <= 12; ++m) {
            const QString mes = carpeta + QStringLiteral("/Empresa001/Periodo2027/Mes%1").arg(m, 2, 10, QLatin1Char('0'));
            // A month not made yet holds none.
            const QString filas = db::existeTabla(mes, "MOVIMIEN")
                                      ? valor(mes, "select count(*) from MOVIMIEN where PER_NUMRUT = '" + RutMovimiento
                                                       + "' and MOV_CODIGO = '" + codigo + "'").toString()
                                      : QStringLiteral("0");
            const QString clase = db::existeTabla(mes, "tiposmov")
                                      ? valor(mes, "select MOV_TIPO from tiposmov where MOV_CODIGO = '" + codigo + "'").toString()
                                      : QString();
            r << filas + (clase.isEmpty() ? QStringLiteral("-") : clase.left(1));
        }
        db::cierraConexiones();
        return r.join(' ');
    };
    const QString antes = estadoDatos(base);
    QTemporaryDir copias;
    QString despues;
    // Before January's commit (its check, the list written) all as before;
    // from the commit on, all as after.
    antesODespuesEnCadaPaso(base, copias, operacion, pasos, 2, QStringLiteral("MovimientoPendiente.json"), estadoDatos, antes,
                            despues);
    QCOMPARE(despues, final);
}

// A fixed bonus of 80,000 typed in November 2025 reopened from January 2027
// (December 2025 to December 2026 closed): November's row, then January's,
// each in its own commit after November's. Killed at each step and started
// again, either no month holds it or November and January do, once each,
// and no closed month between ever does.
void TestSeguridadDatos::fijoDeHaceDosAnosMatadoEnCadaPaso()
{
    using namespace prueba_cierre;
    const Empresa emp = creaEmpresa(*m_e, 2025, 11, {empleado(RutMovimiento, "ROJAS", "LUIS")});
    inserta(estado::CarpetaDatos, "empresas", {{"Emp_Codigo", "001"}, {"Emp_NumRut", "1-9"}, {"Emp_Nombre", "EMPRESA"}});
    QCOMPARE(cierraYReabre(emp, 14).trabajo, RPeriodo::de(2027, 1));
    estado::CodEmpresa.clear();
    db::cierraConexiones();
    const QString base = QDir(m_e->carpeta()).absolutePath();
    // His bonus rows in each month, November 2025 to January 2027.
    const auto estadoDatos = [&](const QString &carpeta) {
        QStringList r;
        for (int k = 11; k <= 25; ++k) {
            const QString mes = carpeta + QStringLiteral("/Empresa001/Periodo%1/Mes%2")
                                              .arg(2025 + (k - 1) / 12)
                                              .arg((k - 1) % 12 + 1, 2, 10, QLatin1Char('0'));
            r << valor(mes, "select count(*) from MOVIMIEN where PER_NUMRUT = '" + RutMovimiento
                                + "' and MOV_CODIGO = '10' and MOV_MONTO = 80000").toString();
        }
        db::cierraConexiones();
        return r.join(' ');
    };
    const QString antes = estadoDatos(base);
    QTemporaryDir copias;
    QString despues;
    // November's check, the list, the commit; then January's check and commit.
    antesODespuesEnCadaPaso(base, copias, QStringLiteral("fijo-anos"), 5, 2, QStringLiteral("MovimientoPendiente.json"),
                            estadoDatos, antes, despues);
    QCOMPARE(despues, QStringLiteral("1 0 0 0 0 0 0 0 0 0 0 0 0 0 1"));
}

void TestSeguridadDatos::diciembreReabiertoMatadoEnCadaPaso_data()
{
    QTest::addColumn<QString>("operacion");
    QTest::addColumn<int>("pasos");
    QTest::newRow("reabrir diciembre") << "reabre-dic" << 3;
    QTest::newRow("volver al mes actual") << "vuelve-dic" << 5;
    QTest::newRow("cerrar diciembre otra vez") << "recierra-dic" << 4;
}

// December 2026 reopened from January 2027, or closed again (by the way
// back or by its closing), stopped at each step, after January changed the
// loan December's closing had copied: 90,000 in 3 became 120,000 in 3 (01
// paid in December, 45,000 in 01/2027 and in 02/2027). Whatever step the
// run stopped at, once December is closed again January's loan is as
// January left it, and the ledger December's reopening kept is gone.
void TestSeguridadDatos::diciembreReabiertoMatadoEnCadaPaso()
{
    using namespace prueba_cierre;
    QFETCH(QString, operacion);
    QFETCH(int, pasos);
    const QString rut = QStringLiteral("01234567-8");
    const Empresa emp = creaEmpresa(*m_e, 2026, 12, {empleado(rut, "PEREZ", "JUAN")});
    DatosPrestamo d = prestamoDesde(rut, 90000, 3, 12, 2026);
    QCOMPARE(GuardaPrestamo(emp.anio, d), 1);
    cierre::EjecutaCierreMes("001", emp.periodo);
    estado::Periodo = RPeriodo::de(2027, 1);
    const QString anio2027 = emp.carpeta + "/Periodo2027";
    d.numero = 1;
    d.monto = 120000;
    d.leida = LeePrestamo(anio2027, rut, 1).leida;
    GuardaPrestamo(anio2027, d);
    const QStringList enero{"01/3 12/2026 30000 SI", "02/3 01/2027 45000 NO", "03/3 02/2027 45000 NO"};
    const auto cuotas = [&](const QString &carpeta) {
        QStringList r;
        for (const CuotaPrestamo &c : LeeCuotasPrestamo(carpeta, rut, 1))
            r << QStringList{c.DET_CUOTA, c.DET_FECHA, QString::number(c.DET_MONTO), c.DET_PAGADO}.join(' ');
        return r;
    };
    QCOMPARE(cuotas(anio2027), enero);
    estado::CodEmpresa.clear();
    db::cierraConexiones();
    const QString base = QDir(m_e->carpeta()).absolutePath();
    const RPeriodo p = RPeriodo::de(2026, 12);
    QTemporaryDir copias;
    for (int paso = 1; paso <= pasos + 1; ++paso) {
        const QString contexto = operacion + QStringLiteral(" paso ") + QString::number(paso);
        const QString carpeta = copias.filePath(QString::number(paso));
        QCOMPARE(corridaMatada(base, carpeta, operacion, paso), paso <= pasos ? SalidaMatado : 0);
        const QString empresa = carpeta + "/Empresa001";
        const QString diciembre = empresa + "/Periodo2026/Mes12";
        cierre::CompletaCierresPendientes();
        verificaBases(carpeta);
        // A reopening that ended leaves December open, as does a closing
        // again stopped before its mark committed: closed again here.
        if (!EmpresaCfg(empresa).cierresMes(2026, 12)) {
            estado::CodEmpresa = QStringLiteral("001");
            cierre::EjecutaCierreMes("001", p);
        }
        QVERIFY2(EmpresaCfg(empresa).cierresMes(2026, 12), qPrintable(contexto));
        // The record lives as long as the reopening mark (one a stopped
        // reopening left in a closed month stays until the next reopening).
        const bool registro = db::existeTabla(diciembre, "PRESTAMO_REAPERTURA");
        QVERIFY2(registro == HayMarcaReapertura(diciembre, p), qPrintable(contexto));
        QVERIFY2(registro == db::existeTabla(diciembre, "DETPREST_REAPERTURA"), qPrintable(contexto));
        QCOMPARE(valor(empresa + "/Periodo2027", "select PRE_MONTO from prestamo").toLongLong(), 120000LL);
        QCOMPARE(cuotas(empresa + "/Periodo2027"), enero);
        // December reopened again and back, whole: still January's loan, and no record left.
        estado::CodEmpresa = QStringLiteral("001");
        estado::Periodo = RPeriodo::de(2027, 1);
        GuardaMesRetorno();
        QCOMPARE(ReabreMes(2026, 12), ResultadoReapertura::Reabierto);
        estado::Periodo = p;
        VuelveAlMesActual();
        QCOMPARE(estado::Periodo, RPeriodo::de(2027, 1));
        QVERIFY2(!HayMarcaReapertura(diciembre, p) && !db::existeTabla(diciembre, "PRESTAMO_REAPERTURA"), qPrintable(contexto));
        QCOMPARE(cuotas(empresa + "/Periodo2027"), enero);
        estado::CodEmpresa.clear();
        db::cierraConexiones();
    }
}

void TestSeguridadDatos::cierreOtraVezEnMuchosAnosMatado_data()
{
    QTest::addColumn<QString>("operacion");
    QTest::addColumn<int>("pasos");
    // The month's own check, then the years after the first ones, in two
    // steps, then the way back's or the closing's own steps.
    QTest::newRow("volver al mes actual") << "anos-vuelve" << 7;
    QTest::newRow("cerrar diciembre otra vez") << "anos-recierra" << 6;
}

// December 2016 reopened from January 2031 and closed again reaches the
// copies of its ledger in fifteen later years, more than one transaction
// attaches: they are written after the month's commit, a few years at a
// time, from a list in the company's database. Killed at each step and
// started again, every year's ledger ends as one whole run leaves it, and
// no list is left.
void TestSeguridadDatos::cierreOtraVezEnMuchosAnosMatado()
{
    using namespace prueba_cierre;
    QFETCH(QString, operacion);
    QFETCH(int, pasos);
    const QString rut = QStringLiteral("01234567-8");
    const Empresa emp = creaEmpresa(*m_e, 2016, 12, {empleado(rut, "PEREZ", "JUAN")});
    QCOMPARE(GuardaPrestamo(emp.anio, prestamoDesde(rut, 90000, 3, 12, 2016)), 1);
    anosCerradosHasta(emp, 2030);
    estado::CodEmpresa.clear();
    db::cierraConexiones();
    const QString base = QDir(m_e->carpeta()).absolutePath();
    const RPeriodo p = RPeriodo::de(2016, 12);
    QTemporaryDir copias;
    for (int paso = 1; paso <= pasos + 1; ++paso) {
        const QString contexto = operacion + QStringLiteral(" paso ") + QString::number(paso);
        const QString carpeta = copias.filePath(QString::number(paso));
        QCOMPARE(corridaMatada(base, carpeta, operacion, paso), paso <= pasos ? SalidaMatado : 0);
        const QString empresa = carpeta + "/Empresa001";
        // Stopped at the month's own check, before its commit: the company's
        // database is as it was, without a list table of that run.
        if (paso == 1)
            QVERIFY2(!db::existeTabla(empresa, "CIERRE_COPIAS_PENDIENTES"), qPrintable(contexto));
        db::cierraConexiones();
        cierre::CompletaCierresPendientes();
        verificaBases(carpeta);
        // Stopped before the month's own commit: December is still open
        // for changes, and its closing closes it again.
        if (!EmpresaCfg(empresa).cierresMes(2016, 12)) {
            estado::CodEmpresa = QStringLiteral("001");
            estado::Periodo = p;
            cierre::EjecutaCierreMes("001", p);
        }
        QVERIFY2(EmpresaCfg(empresa).cierresMes(2016, 12), qPrintable(contexto));
        QCOMPARE(EmpresaCfg(empresa).periodoAnual() + EmpresaCfg(empresa).periodoMensual(), QString("203101"));
        QCOMPARE(librosDeAnos(empresa, rut, 2016, 2031), librosMuchosAnosCorregidos());
        QCOMPARE(copiasPendientes(empresa), 0);
        estado::CodEmpresa.clear();
        db::cierraConexiones();
    }
}

void TestSeguridadDatos::ingresoEnMuchosAnosMatado_data()
{
    QTest::addColumn<QString>("operacion");
    QTest::addColumn<int>("pasos");
    QTest::addColumn<QString>("despues");   // the retirement dates of December 2016 and January 2017, then the hire dates
    const QString ingresos = QStringLiteral("2010-06-15") + QStringLiteral(" 2010-06-15").repeated(16);
    // The month's check, the editor's, the list written; its commit; then
    // eight later years, one a step.
    QTest::newRow("fecha de ingreso") << "ingreso-anos" << 12 << QStringLiteral("  ") + ingresos;
    // The retirement date too: January 2017 and December's annual rows
    // first, then the same eight years.
    QTest::newRow("fechas de ingreso y de retiro") << "ingreso-anos-retiro" << 14
                                                  << QStringLiteral("2016-12-31 2016-12-31 ") + ingresos;
}

// December 2016 reopened from January 2031: the hire date corrected there
// reaches the loan's employment in the fifteen later years' copies of the
// ledger, seven of them beside the save's own commit and the rest one by one
// after it, from the list the start finishes (after the later months a
// retirement date saved with it reaches). Killed at each step and started
// again, every year's ledger and the month records are all as before or all
// as after, and no list is left.
void TestSeguridadDatos::ingresoEnMuchosAnosMatado()
{
    using namespace prueba_cierre;
    QFETCH(QString, operacion);
    QFETCH(int, pasos);
    QFETCH(QString, despues);
    const Empresa emp = prestamoDe2016Reabierto(*m_e, 2030);
    // January 2017's own values, as its closing writes them: the retirement
    // date writes its annual row from its pay.
    db::Consulta(emp.carpeta + "/Periodo2017/Mes01", "update fijos set UTM1 = UTM, SUELM1 = SUL_MINIMO").ejecuta();
    estado::CodEmpresa.clear();
    db::cierraConexiones();
    const QString base = QDir(m_e->carpeta()).absolutePath();
    const auto estadoDatos = [&](const QString &carpeta) {
        const QString empresa = carpeta + "/Empresa001";
        QStringList r;
        for (const char *mes : {"/Periodo2016/Mes12", "/Periodo2017/Mes01"})
            r << valor(empresa + mes, "select PER_FECRET from personal").toString();
        r << valor(empresa + "/Periodo2016/Mes12", "select PER_FECING from personal").toString()
          << ingresosDelPrestamo(empresa, 2016, 2031);
        db::cierraConexiones();
        return r.join(' ');
    };
    const QString antes = estadoDatos(base);
    QTemporaryDir copias;
    QString dejado;
    // Up to the list written, all as before; from the commit on, all as after.
    antesODespuesEnCadaPaso(base, copias, operacion, pasos, 3, QStringLiteral("FiniquitoPendiente.json"), estadoDatos, antes,
                            dejado);
    QCOMPARE(dejado, despues);
}

void TestSeguridadDatos::vueltaMientrasSeCierraElSiguiente_data()
{
    QTest::addColumn<QString>("vuelveA");
    // The closing of May, asked while April is open for changes in the other
    // process, is refused at its start; the way back then goes to May.
    QTest::newRow("cierre rechazado") << "202605";
}

// Two real processes: one works in April reopened from May and goes back
// while the other, whose period is still May, tries to close May. With
// April open for changes no other month closes: the closing is refused in
// words naming April and the way back, and the way back ends in May, with
// April closed again and May open.
void TestSeguridadDatos::vueltaMientrasSeCierraElSiguiente()
{
    using namespace prueba_cierre;
    QFETCH(QString, vuelveA);
    const Empresa emp = creaEmpresa(*m_e, 2026, 4, {empleado(RutCarrera, "PEREZ", "ORIGINAL")});
    cierre::EjecutaCierreMes("001", emp.periodo);
    db::cierraConexiones();
    const QString carpeta = QDir(m_e->carpeta()).absolutePath();
    const QString programa = QCoreApplication::applicationFilePath();
    QProcess vuelve, cierra;
    vuelve.start(programa, {"--hijo", carpeta, "vuelta-carrera"});
    QVERIFY(espera(carpeta, "reabierto"));
    cierra.start(programa, {"--hijo", carpeta, "carrera-cierre", "5", QString::number(0)});
    QVERIFY(cierra.waitForFinished(60000));
    const QString salidaCierre = QString::fromUtf8(cierra.readAllStandardOutput());
    QVERIFY2(cierra.exitCode() != 0, qPrintable(salidaCierre));
    QVERIFY2(salidaCierre.contains("No se cerró el mes de mayo de 2026: la empresa 001 tiene abierto para modificaciones "
                                   "el mes de abril de 2026"),
             qPrintable(salidaCierre));
    marca(carpeta, "sigue-vuelta");
    QVERIFY(espera(carpeta, "pide-vuelta"));
    marca(carpeta, "sigue-cierre");
    QVERIFY(vuelve.waitForFinished(60000));
    const QString salidaVuelta = QString::fromUtf8(vuelve.readAllStandardOutput());
    QVERIFY2(vuelve.exitCode() == 0, qPrintable(salidaVuelta));
    QCOMPARE(salidaVuelta, vuelveA);

    EmpresaCfg cfg(emp.carpeta);
    QVERIFY(cfg.cierresMes(2026, 4));
    QVERIFY(!cfg.cierresMes(2026, 5));
    QCOMPARE(cfg.periodoAnual() + cfg.periodoMensual(), vuelveA);
    QVERIFY(HayMarcaCierre(emp.mes, emp.periodo));
    QVERIFY(!HayMarcaReapertura(emp.mes, emp.periodo));
    // The next start finds nothing to change.
    cierre::CompletaCierresPendientes();
    QCOMPARE(EmpresaCfg(emp.carpeta).periodoMensual(), QString("05"));
}

void TestSeguridadDatos::archivosConLaMascaraDelUsuario()
{
    const mode_t antes = umask(0002);
    const QString carpeta = m_e->subcarpeta("compartida");
    db::Consulta(carpeta, "create table t (a)").ejecuta();
    ini::ArchivoIni(carpeta + "/zona.cfg").escribeTexto("Zona", "Acoge", "1");
    umask(antes);
    const auto permisos = QFileInfo(db::archivoBase(carpeta)).permissions();
    QVERIFY(permisos.testFlag(QFileDevice::WriteGroup));
    QCOMPARE(permisos, QFileInfo(carpeta + "/zona.cfg").permissions());
}

// This workstation still has company 002 active, its database open, when
// another one deletes it: the backup is refused and the last good archive
// keeps every byte.
void TestSeguridadDatos::respaldoDeEmpresaQueOtroElimino()
{
    VerificaTablasSistema(estado::CarpetaDatos);
    QVERIFY(AgregaEmpresa(filaNueva(QStringLiteral("ACME")), {}, Hoy));
    QVERIFY(AgregaEmpresa(filaNueva(QStringLiteral("BETA")), {}, Hoy));
    estado::CodEmpresa = QStringLiteral("002");
    const QString respaldos = m_e->subcarpeta("Respaldo");
    const QString archivo = respaldos + "/RE_002.BCK";
    QVERIFY(respaldo::RespaldaEmpresa("002", archivo, "T", respaldo::NivelCompresion::clMax, 0, {}).ok());
    const QByteArray bueno = prueba_cierre::lee(archivo);
    QVERIFY(bueno.size() > 10000);
    QVERIFY(db::existeTabla(carpetaEmpresaDe("002"), "contrato"));

    const QString carpeta = QDir(estado::CarpetaDatos).absolutePath();
    QCOMPARE(QProcess::execute(QCoreApplication::applicationFilePath(), {"--hijo", carpeta, "borra", "0"}), 0);
    QVERIFY(!QFileInfo::exists(carpetaEmpresaDe("002")));

    const respaldo::ResultadoRun r = respaldo::RespaldaEmpresa("002", archivo, "T", respaldo::NivelCompresion::clMax, 0, {});
    QVERIFY(!r.ok());
    QCOMPARE(QString::fromStdString(r.motivo),
             "No se encontraron los datos de la empresa 002 en " + QDir::toNativeSeparators(carpeta + "/Empresa002")
                 + ": otro equipo pudo haberla eliminado o estar recuperándola.\r"
                   "No se hizo el respaldo y el respaldo anterior quedó como estaba.");
    QCOMPARE(prueba_cierre::lee(archivo), bueno);
    QCOMPARE(QDir(respaldos).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"RE_002.BCK"});
}

// A backup killed after each copy it takes (and one let through): nothing of
// the company ever reaches the system's temporary folder, the old archive
// keeps its bytes until the new one is whole, and the copies it left in its
// staging folder go at the next start.
void TestSeguridadDatos::respaldoMatadoNoDejaCopias()
{
    using namespace prueba_cierre;
    const Empresa emp = creaEmpresa(*m_e, 2026, 7, {empleado("01234567-8", "PEREZ", "JUAN")});
    const QString archivo = m_e->subcarpeta("Respaldo") + "/RE_001.BCK";
    QVERIFY(respaldo::RespaldaEmpresa("001", archivo, "T", respaldo::NivelCompresion::clMax, 0, {}).ok());
    const QByteArray bueno = lee(archivo);
    db::Consulta(emp.mes, "delete from personal").ejecuta();
    db::cierraConexiones();
    const QString base = QDir(m_e->carpeta()).absolutePath();

    QTemporaryDir copias;
    int paso = 1;
    for (;; ++paso) {
        QVERIFY(paso < 50);
        const QString contexto = QStringLiteral("respaldo paso ") + QString::number(paso);
        const QString carpeta = copias.filePath(QString::number(paso));
        const QString temporal = copias.filePath(QString::number(paso) + "-tmp");
        copiaArbol(base, carpeta);
        QDir().mkpath(temporal);
        QProcess hijo;
        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        entorno.insert("TMPDIR", temporal);
        hijo.setProcessEnvironment(entorno);
        hijo.start(QCoreApplication::applicationFilePath(), {"--hijo", carpeta, "respalda", QString::number(paso)});
        QVERIFY(hijo.waitForFinished(60000));
        const int salida = hijo.exitCode();
        QVERIFY2(salida == SalidaMatado || salida == 0, qPrintable(contexto + ": " + hijo.readAllStandardError()));
        QVERIFY2(QDir(temporal).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty(), qPrintable(contexto));
        const QByteArray ahora = lee(carpeta + "/Respaldo/RE_001.BCK");
        QVERIFY2((ahora == bueno) == (salida != 0), qPrintable(contexto));
        if (salida != 0)
            QVERIFY2(!QDir(carpeta).entryList({".respalda-*"}, QDir::Dirs | QDir::Hidden).isEmpty(), qPrintable(contexto));

        // The next start.
        estado::reinicia();
        estado::FechaInstalacion = Hoy;
        estado::CarpetaDatos = carpeta + '/';
        CompletaCambiosEmpresas();
        QVERIFY2(QDir(carpeta).entryList({".respalda*"}, QDir::AllEntries | QDir::Hidden).isEmpty(), qPrintable(contexto));
        db::cierraConexiones();
        if (salida == 0)
            break;
    }
    // One copy for Empresa.cfg and each of the three databases.
    QCOMPARE(paso, 5);
}

// What a write killed on this computer left beside an ini file goes at the
// next start: its copy, named by the program's mark, and its lock (also one
// left empty a moment ago), and the lock of a lock that QLockFile makes
// while it removes a stale one, beside an ini file's lock or the company's
// lock. Whatever
// is not surely the program's stays: the clerk's own copies of the files
// that hold the closings and the active company (the dated one has six
// digits after the file's name, as the copies of earlier versions had),
// another computer's lock whatever its age, a copy and lock a live process
// is writing, and the marked copy of a file that is no settings file (a
// workstation may be saving its export there now). So does a save
// journal's copy left by a kill before its rename, however fresh, once no
// run holds its files; one whose file a live run holds, and a clerk's copy
// of a journal, stay.
void TestSeguridadDatos::restosDeEscrituraAlIniciar()
{
    using namespace prueba_cierre;
    const Empresa emp = creaEmpresa(*m_e, 2026, 7, {});
    const QString datos = QDir(m_e->carpeta()).absolutePath();
    const QString programa = QCoreApplication::applicationFilePath();
    escribe(datos + "/Programa.cfg", "[Empresa]\r\nCodigo=001\r\n");
    const QStringList delOficinista{emp.carpeta + "/Empresa.cfg.backup", emp.carpeta + "/Empresa.cfg.240613",
                                    datos + "/Programa.cfg.copia1"};
    for (const QString &copia : delOficinista)
        escribe(copia, lee(QFileInfo(copia).path() + '/' + QFileInfo(copia).completeBaseName()));
    const QByteArray empresaCfg = lee(emp.carpeta + "/Empresa.cfg");

    // A write of Empresa.cfg ended halfway, and a process that died holding
    // the lock of Programa.cfg.
    QCOMPARE(QProcess::execute(programa, {"--hijo", datos, "escritura", emp.carpeta + "/Empresa.cfg", "muere"}), SalidaMatado);
    const QStringList restos = QDir(emp.carpeta).entryList({"Empresa.cfg.*"}, QDir::Files | QDir::Hidden);
    QCOMPARE(restos.size(), 4);   // the clerk's two, the lock and the copy
    const QStringList copiaMatada = restos.filter(QString::fromLatin1(archivo::MarcaCopiaTemporal));
    QCOMPARE(copiaMatada.size(), 1);
    QCOMPARE(lee(emp.carpeta + "/Empresa.cfg"), empresaCfg);
    QCOMPARE(QProcess::execute(programa, {"--hijo", datos, "cerrojo", datos + "/Programa.cfg.lock"}), SalidaMatado);
    QVERIFY(QFileInfo::exists(datos + "/Programa.cfg.lock"));
    // Another computer's lock, ten minutes old: past the ini layer's
    // takeover time, yet its holder may be at work.
    const QByteArray ajeno = "4242\nnomarix\notro-equipo\n";
    escribe(emp.carpeta + "/Sobregiro.cfg.lock", ajeno);
    {
        QFile f(emp.carpeta + "/Sobregiro.cfg.lock");
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(-600), QFileDevice::FileModificationTime));
    }
    // A live process of this computer in the middle of writing the month's zona.cfg.
    QProcess vivo;
    vivo.start(programa, {"--hijo", datos, "escritura", emp.mes + "/zona.cfg", "vive"});
    QVERIFY(espera(datos, "escribiendo"));
    const QStringList enCurso = QDir(emp.mes).entryList({"zona.cfg.*"}, QDir::Files | QDir::Hidden);
    QCOMPARE(enCurso.size(), 2);   // its copy and its lock
    const QString exportacion = datos + "/Libro.xlsx" + archivo::MarcaCopiaTemporal + "aB3dE9";
    escribe(exportacion, "x");
    escribe(datos + "/otro.lock", "x");
    // What QLockFile makes while it removes a stale lock, left by processes
    // killed then; another computer's, whose holder may be at work, stays.
    const QStringList rmlocks{datos + "/Empresa001.lock.rmlock", emp.carpeta + "/Empresa.cfg.lock.rmlock"};
    for (const QString &r : rmlocks)
        QCOMPARE(QProcess::execute(programa, {"--hijo", datos, "cerrojo", r}), SalidaMatado);
    escribe(datos + "/PreviRed.cfg.lock.rmlock", ajeno);
    // A lock left empty long ago by a write killed between making it and
    // writing in it: nobody holds the system's lock on it.
    escribe(datos + "/Avanzadas.cfg.lock", {});
    {
        QFile f(datos + "/Avanzadas.cfg.lock");
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(-600), QFileDevice::FileModificationTime));
    }

    // Journals' copies: written whole, each naming its one file.
    const auto copiaDeDiario = [&](const QString &nombre, const QString &archivo) {
        const QString relativa = QDir(datos).relativeFilePath(archivo);
        const QJsonObject diario{{"base", QFileInfo(relativa).path()},
                                 {"marca", "copia"},
                                 {"archivos", QJsonArray{QJsonObject{{"ruta", relativa}, {"antes", QJsonValue()},
                                                                     {"despues", QJsonValue()}}}}};
        escribe(datos + '/' + nombre, QJsonDocument(diario).toJson());
        return datos + '/' + nombre;
    };
    const QString diarioMatado = copiaDeDiario(QString("Grabacion-matada.pendiente") + archivo::MarcaCopiaTemporal + "aB3dE9",
                                               emp.carpeta + "/Empresa.cfg");
    const QString diarioVivo = copiaDeDiario(QString("Grabacion-viva.pendiente") + archivo::MarcaCopiaTemporal + "Zz9Yy8",
                                             emp.mes + "/zona.cfg");
    const QString diarioDelOficinista = copiaDeDiario("Grabacion-matada.pendiente.copia", emp.carpeta + "/Empresa.cfg");

    inicio::BorraRestosDeEjecuciones();
    for (const QString &ido : QStringList{emp.carpeta + '/' + copiaMatada.first(), emp.carpeta + "/Empresa.cfg.lock",
                                          datos + "/Programa.cfg.lock", datos + "/Avanzadas.cfg.lock", diarioMatado}
                                  + rmlocks)
        QVERIFY2(!QFileInfo::exists(ido), qPrintable(ido));
    QVERIFY(QFileInfo::exists(diarioVivo));
    QVERIFY(QFileInfo::exists(diarioDelOficinista));
    QCOMPARE(lee(datos + "/PreviRed.cfg.lock.rmlock"), ajeno);
    for (const QString &copia : delOficinista)
        QVERIFY2(lee(copia) == lee(QFileInfo(copia).path() + '/' + QFileInfo(copia).completeBaseName()), qPrintable(copia));
    QCOMPARE(QDir(emp.mes).entryList({"zona.cfg.*"}, QDir::Files | QDir::Hidden), enCurso);
    QVERIFY(QFileInfo::exists(exportacion));
    QVERIFY(QFileInfo::exists(datos + "/otro.lock"));
    QCOMPARE(lee(emp.carpeta + "/Sobregiro.cfg.lock"), ajeno);

    // The live write ends as if nothing had happened: its copy becomes the file.
    marca(datos, "sigue-escritura");
    QVERIFY(vivo.waitForFinished(60000));
    QCOMPARE(vivo.exitCode(), 0);
    QCOMPARE(ini::ArchivoIni(emp.mes + "/zona.cfg").leeTexto("Prueba", "Escrita"), QString("1"));
    QVERIFY(QDir(emp.mes).entryList({"zona.cfg.*"}, QDir::Files | QDir::Hidden).isEmpty());
    inicio::BorraRestosDeEjecuciones();
    for (const QString &copia : delOficinista)
        QVERIFY2(QFileInfo::exists(copia), qPrintable(copia));
}

// A closing ended at each of SQLite's own steps of its commit over the
// month, the year and the next month (the super-journal made, each journal
// and database synced, each file removed): the next start, whose sweep
// comes here before anything opens a database, leaves no super-journal and
// the closing whole or not at all; a closing not made can be made then.
void TestSeguridadDatos::cierreMatadoAlConfirmar_data()
{
    QTest::addColumn<int>("mes");
    QTest::newRow("julio") << 7;
    QTest::newRow("diciembre, con el año siguiente") << 12;
}

void TestSeguridadDatos::cierreMatadoAlConfirmar()
{
    using namespace prueba_cierre;
    QFETCH(int, mes);
    const Empresa emp = creaEmpresa(*m_e, 2026, mes, {empleado("01234567-8", "PEREZ", "JUAN")});
    const QString base = QDir(m_e->carpeta()).absolutePath();
    const QStringList inicial = foto(emp.carpeta);
    db::cierraConexiones();
    const QString operacion = QStringLiteral("confirma%1").arg(mes, 2, 10, QLatin1Char('0'));
    const QString marcaCierre = QStringLiteral("Periodo2026/Mes%1:CIERRE_MES:").arg(mes, 2, 10, QLatin1Char('0'));
    const auto sinMarca = [&](QStringList l) {
        l.erase(std::remove_if(l.begin(), l.end(), [&](const QString &x) { return x.startsWith(marcaCierre); }), l.end());
        return l;
    };
    QStringList final;
    const auto superdiarios = [](const QString &carpeta) {
        QStringList r;
        QDirIterator it(carpeta, {"*-mj*"}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            r << it.next();
        return r;
    };

    QTemporaryDir copias;
    bool dejoSuperdiario = false;
    int paso = 1;
    for (;; ++paso) {
        QVERIFY(paso < 100);
        const QString contexto = operacion + QStringLiteral(" paso ") + QString::number(paso);
        const QString carpeta = copias.filePath(QString::number(paso));
        const int salida = corridaMatada(base, carpeta, operacion, paso);
        QVERIFY2(salida == SalidaMatado || salida == 0, qPrintable(contexto));
        dejoSuperdiario = dejoSuperdiario || !superdiarios(carpeta).isEmpty();

        // The next start, its sweep first.
        QString ano, mesCfg;
        QVERIFY(LeePeriodoEmpresa("001", ano, mesCfg));
        estado::CodEmpresa = "001";
        estado::Periodo = RPeriodo::de(ano.toInt(), mesCfg.toInt());
        inicio::BorraRestosDeEjecuciones();
        QVERIFY2(superdiarios(carpeta).isEmpty(), qPrintable(contexto + ": " + superdiarios(carpeta).join(' ')));
        CompletaCambiosEmpresas();
        cierre::CompletaCierresPendientes();
        verificaBases(carpeta);
        const QString empresa = carpeta + "/Empresa001";
        const QStringList ahora = foto(empresa);
        const bool confirmado = ahora.join('\n').contains(marcaCierre);
        QVERIFY2(EmpresaCfg(empresa).cierresMes(2026, mes) == confirmado, qPrintable(contexto));
        if (!confirmado) {
            QVERIFY2(ahora == inicial, qPrintable(contexto));
            cierre::EjecutaCierreMes("001", RPeriodo::de(2026, mes));
        }
        // Closed, every folder holds the whole closing: the same as any other run.
        const QStringList cerrado = sinMarca(foto(empresa));
        if (final.isEmpty())
            final = cerrado;
        QVERIFY2(cerrado == final, qPrintable(contexto));
        db::cierraConexiones();
        if (salida == 0)
            break;
    }
    // The kills fell inside the commit: some left its super-journal.
    QVERIFY(dejoSuperdiario);
}

// A closing held in the middle of its commit, its super-journal written:
// a start on this computer meanwhile leaves the super-journal alone, and
// the closing ends as if nothing had happened.
void TestSeguridadDatos::superdiarioEnUsoSeConserva()
{
    using namespace prueba_cierre;
    const Empresa emp = creaEmpresa(*m_e, 2026, 7, {empleado("01234567-8", "PEREZ", "JUAN")});
    const QString datos = QDir(m_e->carpeta()).absolutePath();
    db::cierraConexiones();
    QProcess cierra;
    // Step 2: the super-journal synced with the names of its journals.
    cierra.start(QCoreApplication::applicationFilePath(), {"--hijo", datos, "retiene07", "2"});
    QVERIFY(espera(datos, "confirmando"));
    const QStringList enUso = QDir(emp.mes).entryList({"tablas.sqlite-mj*"}, QDir::Files);
    QCOMPARE(enUso.size(), 1);
    const QByteArray contenido = lee(emp.mes + '/' + enUso.first());
    QVERIFY(contenido.contains("Mes08/tablas.sqlite-journal"));

    inicio::BorraRestosDeEjecuciones();
    QCOMPARE(lee(emp.mes + '/' + enUso.first()), contenido);

    marca(datos, "sigue-confirmacion");
    QVERIFY(cierra.waitForFinished(60000));
    QCOMPARE(cierra.exitCode(), 0);
    QVERIFY(QDir(emp.mes).entryList({"tablas.sqlite-mj*"}, QDir::Files).isEmpty());
    QVERIFY(EmpresaCfg(emp.carpeta).cierresMes(2026, 7));
    QCOMPARE(EmpresaCfg(emp.carpeta).periodoMensual(), QString("08"));
    verificaBases(datos);
}

void TestSeguridadDatos::palabrasAnteOtroEquipo_data()
{
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QString>("tomada");   // the database another process holds
    QTest::addColumn<QString>("palabras");
    const QString cambiada = "No se pudieron usar los datos de la empresa 001, mes de julio de 2026: otro equipo puede "
                             "haber restaurado o eliminado la empresa. Vuelva a seleccionar la empresa.";
    QTest::newRow("guardado tras restaurarla otro equipo") << "restaura" << "" << cambiada;
    QTest::newRow("guardado tras eliminarla otro equipo") << "elimina" << "" << cambiada;
    const QString mes = "Empresa001/Periodo2026/Mes07";
    const QString usando = "Otro equipo está usando los datos de ";
    QTest::newRow("inicio, mes tomado") << "inicio" << mes << usando + "la empresa 001, mes de julio de 2026.";
    QTest::newRow("inicio, año tomado") << "inicio" << "Empresa001/Periodo2026" << usando + "la empresa 001, año 2026.";
    QTest::newRow("inicio, empresa tomada") << "inicio" << "Empresa001" << usando + "la empresa 001.";
    QTest::newRow("inicio, carpeta de datos tomada") << "inicio" << "." << usando + "la carpeta de datos del sistema.";
    QTest::newRow("activación, mes tomado") << "activa" << mes << usando + "la empresa 001, mes de julio de 2026.";
}

void TestSeguridadDatos::lecturasTrasRecuperarOtroEquipo_data()
{
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QString>("otro");   // what the other workstation does: "recupera" or "elimina"
    QTest::addColumn<QStringList>("lineas");
    const QString dicho = "No se pudieron usar los datos de la empresa 001, mes de julio de 2026: otro equipo puede "
                          "haber restaurado o eliminado la empresa. Vuelva a seleccionar la empresa.";
    // Five employees before; the restored month has six.
    QTest::newRow("consulta") << "consulta" << "recupera" << QStringList{"5", dicho, dicho, "6"};
    // Told once by the window, however often it is activated.
    QTest::newRow("lista de personal") << "lista" << "recupera" << QStringList{"5", "0 | " + dicho, "0", "6"};
    QTest::newRow("libro") << "libro" << "recupera" << QStringList{"5", "sin libro | " + dicho, "sin libro | " + dicho, "6"};
    // Held between one stretch and the next (a stretch holds the company:
    // a restore waits for it): its write must not end in the file the
    // restore moved away.
    QTest::newRow("líquidos de las liquidaciones")
        << "liquidos" << "recupera" << QStringList{"registrado", dicho, dicho, "registrado"};
    // A deleted company leaves no file to read: that is said the same way,
    // never as a month without parameters or an empty book.
    QTest::newRow("libro, empresa eliminada")
        << "libro" << "elimina" << QStringList{"5", "sin libro | " + dicho, "sin libro | " + dicho, "sin empresa"};
    QTest::newRow("liquidaciones, empresa eliminada")
        << "liquidaciones" << "elimina" << QStringList{"5", dicho, dicho, "sin empresa"};
    QTest::newRow("líquidos, empresa eliminada")
        << "liquidos" << "elimina" << QStringList{"registrado", dicho, dicho, "sin empresa"};
}

// Another workstation restores or deletes the company under one that has
// read it: that one reads nothing more of the files the restore replaced or
// the deletion removed. It is told, in the words a refused save uses, before
// it shows or prints anything; once it selects the company again it reads
// the restored one (a deleted one is no longer offered).
void TestSeguridadDatos::lecturasTrasRecuperarOtroEquipo()
{
    using namespace prueba_cierre;
    QFETCH(QString, caso);
    QFETCH(QString, otro);
    QFETCH(QStringList, lineas);
    const QList<QVariantMap> seis{empleado(RutCarrera, "PEREZ", "ANA"), empleado("11111111-1", "ROJAS", "LUIS"),
                                  empleado("22222222-2", "SOTO", "EVA"), empleado("33333333-3", "DIAZ", "JOSE"),
                                  empleado("44444444-4", "MORA", "RAUL"), empleado("55555555-5", "VERA", "LUZ")};
    const Empresa emp = creaEmpresa(*m_e, 2026, 7, seis);
    inserta(m_e->carpeta(), "empresas", {{"EMP_CODIGO", "001"}, {"EMP_NOMBRE", "ACME"}, {"EMP_NUMRUT", "76086428-5"}});
    ProgramaCfg().fijaEmpresaCodigo("001");
    const QString carpeta = QDir(m_e->carpeta()).absolutePath();
    const QString archivo = m_e->subcarpeta("Respaldo") + "/RE_001.BCK";
    QVERIFY(respaldo::RespaldaEmpresa("001", archivo, "T", respaldo::NivelCompresion::clMax, 0, {}).ok());
    db::Consulta(emp.mes, "delete from personal where PER_NUMRUT = '55555555-5'").ejecuta();
    db::cierraConexiones();

    QProcess equipoB;
    equipoB.start(QCoreApplication::applicationFilePath(), {"--hijo", carpeta, "tras-recuperar", caso});
    QVERIFY(espera(carpeta, "cargado"));
    QString fallo;
    if (otro == QLatin1String("elimina")) {
        if (!EliminaEmpresa("001"))
            fallo = m_e->mensajes().ultimo();
    } else {
        const respaldo::ResultadoRestauracion r = respaldo::RestauraEmpresa(archivo, "001", {});
        if (!r.ok)
            fallo = r.mensaje;
    }
    marca(carpeta, "sigue");
    QVERIFY2(equipoB.waitForFinished(60000), qPrintable(QString::fromUtf8(equipoB.readAllStandardError())));
    QVERIFY2(fallo.isEmpty(), qPrintable(fallo));
    const QString dicho = QString::fromUtf8(equipoB.readAllStandardOutput());
    QCOMPARE(dicho.split('\n', Qt::SkipEmptyParts), lineas);
    QCOMPARE(equipoB.exitCode(), 0);
}

// What a workstation is told when another one restored or deleted the
// company under its screen, or holds a database of it: plain words, and a
// locked database waited for once (its several seconds), not once per step.
void TestSeguridadDatos::palabrasAnteOtroEquipo()
{
    using namespace prueba_cierre;
    QFETCH(QString, caso);
    QFETCH(QString, tomada);
    QFETCH(QString, palabras);
    const Empresa emp = creaEmpresa(*m_e, 2026, 7, {empleado(RutCarrera, "PEREZ", "ORIGINAL")});
    inserta(m_e->carpeta(), "empresas", {{"EMP_CODIGO", "001"}, {"EMP_NOMBRE", "ACME"}, {"EMP_NUMRUT", "76086428-5"}});
    ProgramaCfg().fijaEmpresaCodigo("001");
    const QString carpeta = QDir(m_e->carpeta()).absolutePath();
    const QString archivo = m_e->subcarpeta("Respaldo") + "/RE_001.BCK";
    if (caso == QLatin1String("restaura"))
        QVERIFY(respaldo::RespaldaEmpresa("001", archivo, "T", respaldo::NivelCompresion::clMax, 0, {}).ok());
    db::cierraConexiones();
    const QString programa = QCoreApplication::applicationFilePath();
    QProcess otro;
    if (tomada.isEmpty()) {
        otro.start(programa, {"--hijo", carpeta, "guarda-tras-otro"});
        QVERIFY(espera(carpeta, "cargado"));
        if (caso == QLatin1String("restaura"))
            QVERIFY(respaldo::RestauraEmpresa(archivo, "001", {}).ok);
        else
            QVERIFY(EliminaEmpresa("001"));
        marca(carpeta, "sigue-guardado");
        QVERIFY(otro.waitForFinished(60000));
        const QStringList dicho = QString::fromUtf8(otro.readAllStandardOutput()).split('\n');
        QCOMPARE(dicho.value(0), palabras);
        // Selected again, a restored company takes the save.
        QVERIFY2(otro.exitCode() == (caso == QLatin1String("restaura") ? 0 : 1), qPrintable(dicho.join('\n')));
        return;
    }
    otro.start(programa, {"--hijo", carpeta, "toma-base", tomada, "EXCLUSIVE"});
    QVERIFY(espera(carpeta, "tomada"));
    // What the start and the activation do before the clerk works, up to
    // the first thing said.
    QString dicho;
    QElapsedTimer reloj;
    reloj.start();
    try {
        if (caso == QLatin1String("inicio")) {
            CompletaCambiosEmpresas();
            cierre::CompletaCierresPendientes();
            inicio::CargaEmpresaActiva();
        } else {
            ActivaEmpresa(*LeeEmpresa("001"));
        }
        inicio::CompletaCarpetaMes();
        inicio::LeeMenusDelMes();
    } catch (const db::ErrorBaseDatos &e) {
        dicho = e.texto;
    }
    const qint64 ms = reloj.elapsed();
    marca(carpeta, "suelta");
    QVERIFY(otro.waitForFinished(60000));
    QVERIFY2(dicho.startsWith(palabras), qPrintable(dicho));
    // One busy wait of eight seconds, and the start's own short look.
    QVERIFY2(ms >= 7900 && ms < 11000, qPrintable(QString::number(ms)));
}

void TestSeguridadDatos::trabajosDeEmpresaNoSeMezclan_data()
{
    QTest::addColumn<QString>("x");
    QTest::addColumn<QString>("y");
    QTest::addColumn<bool>("reabierta");
    QTest::addColumn<int>("carreras");
    QTest::newRow("cierre y recuperación") << "cierre" << "recupera" << false << 60;
    QTest::newRow("cierre y eliminación") << "cierre" << "elimina" << false << 4;
    QTest::newRow("recuperación y eliminación") << "recupera" << "elimina" << false << 4;
    QTest::newRow("reapertura y recuperación") << "reabre" << "recupera" << false << 4;
    QTest::newRow("reapertura y cierre") << "reabre" << "cierre" << false << 4;
    QTest::newRow("vuelta y recuperación") << "vuelve" << "recupera" << true << 4;
    QTest::newRow("cierre otra vez y recuperación") << "recierra" << "recupera" << true << 4;
    QTest::newRow("respaldo y cierre") << "respalda" << "cierre" << false << 4;
}

// Two real processes run two whole-company runs of one company at once,
// pinned to one processor beside two busy loops, so that each is stopped
// and resumed at any point of the other. The company always ends as one
// run after the other left it, in either order, or as the one that ran
// alone left it, the other refused in words naming what the first was doing.
void TestSeguridadDatos::trabajosDeEmpresaNoSeMezclan()
{
    QFETCH(QString, x);
    QFETCH(QString, y);
    QFETCH(bool, reabierta);
    QFETCH(int, carreras);
    const QString base = datosDeTrabajos(*m_e, reabierta);
    QVERIFY(!base.isEmpty());
    const QString programa = QCoreApplication::applicationFilePath();

    QTemporaryDir copias;
    int n = 0;
    const auto copia = [&] {
        const QString c = copias.filePath(QString::number(++n));
        copiaArbol(base, c);
        return c;
    };
    const auto corre = [&](const QString &carpeta, const QString &trabajo) {
        QProcess p;
        p.start(programa, {"--hijo", carpeta, "trabajo", trabajo, "8000"});
        return p.waitForFinished(180000) ? p.exitCode() : -1;
    };
    // The outcomes that are no mix: each run alone (the other refused), and
    // both, in either order.
    struct Desenlace {
        int x, y;
        QStringList foto;
        bool operator==(const Desenlace &o) const { return x == o.x && y == o.y && foto == o.foto; }
    };
    QList<Desenlace> validos;
    for (const bool xPrimero : {true, false}) {
        const QString c = copia();
        const int primero = corre(c, xPrimero ? x : y);
        const int segundo = corre(c, xPrimero ? y : x);
        QVERIFY(primero == 0);
        QVERIFY(segundo == 0 || segundo == 4);
        validos << Desenlace{xPrimero ? primero : segundo, xPrimero ? segundo : primero, fotoDeTrabajos(c, base)};
    }
    for (const bool soloX : {true, false}) {
        const QString c = copia();
        const int salida = corre(c, soloX ? x : y);
        QCOMPARE(salida, 0);
        validos << Desenlace{soloX ? 0 : SalidaOcupada, soloX ? SalidaOcupada : 0, fotoDeTrabajos(c, base)};
    }

    // What a run refused while the other held the company is told. The
    // holder writes what it does beside its lock just after it takes it (the
    // lock file's own contents are the lock's): refused in that moment,
    // which a loaded machine may stretch, a run is told the work in general.
    const auto palabras = [](const QString &rechazado, const QString &otro) {
        const QHash<QString, QString> haciendo{
            {"cierre", "cerrando el mes de"}, {"recierra", "cerrando el mes de"}, {"recupera", "recuperando un respaldo de"},
            {"respalda", "respaldando"}, {"reabre", "reabriendo un mes cerrado de"}, {"vuelve", "volviendo al mes actual de"},
            {"elimina", "eliminando"}};
        const QHash<QString, QString> agrega{{"recupera", NadaRecuperado}, {"respalda", SinRespaldo}};
        const QString enGeneral = QStringLiteral("cerrando, recuperando, respaldando, reabriendo o eliminando");
        return QStringList{palabrasOcupada(haciendo.value(otro)) + agrega.value(rechazado),
                           palabrasOcupada(enGeneral) + agrega.value(rechazado),
                           "Otro equipo está " + enGeneral + " la empresa 001. Intente de nuevo cuando termine."
                               + agrega.value(rechazado)};
    };

    const QString nucleo = QString::number(nucleoCompartido());
    // The busy loops end with the test, however it ends.
    struct Ocupados {
        QString carpeta;
        std::vector<std::unique_ptr<QProcess>> procesos;
        ~Ocupados()
        {
            marca(carpeta, QStringLiteral("fin-ocupa"));
            for (auto &p : procesos)
                p->waitForFinished(60000);
        }
    } ocupados{copias.path(), {}};
    for (int i = 0; i < 2; ++i) {
        ocupados.procesos.push_back(std::make_unique<QProcess>());
        ocupados.procesos.back()->start("taskset", {"-c", nucleo, programa, "--hijo", copias.path(), "ocupa"});
        QVERIFY(ocupados.procesos.back()->waitForStarted());
    }
    int enOrden = 0, alReves = 0, rechazados = 0;
    for (int i = 0; i < carreras; ++i) {
        const QString c = copia();
        // The second waits its turn, or is refused at once; either starts first.
        const QString esperaMs = i % 4 < 2 ? "8000" : "0";
        QProcess px, py;
        const auto inicia = [&](QProcess &p, const QString &trabajo) {
            p.start("taskset", {"-c", nucleo, programa, "--hijo", c, "trabajo", trabajo, esperaMs});
        };
        if (i % 2 == 0) {
            inicia(px, x);
            inicia(py, y);
        } else {
            inicia(py, y);
            inicia(px, x);
        }
        QVERIFY(px.waitForFinished(180000) && py.waitForFinished(180000));
        const Desenlace d{px.exitCode(), py.exitCode(), fotoDeTrabajos(c, base)};
        const QString dichoX = QString::fromUtf8(px.readAllStandardOutput());
        const QString dichoY = QString::fromUtf8(py.readAllStandardOutput());
        const QString contexto = QStringLiteral("carrera %1: %2 (%3) y %4 (%5): %6 / %7")
                                     .arg(i).arg(x).arg(d.x).arg(y).arg(d.y).arg(dichoX, dichoY);
        const qsizetype cual = validos.indexOf(d);
        if (cual < 0)
            for (const Desenlace &v : std::as_const(validos))
                qWarning("frente a (%d, %d): %s", v.x, v.y, qPrintable(diferencia(d.foto, v.foto)));
        QVERIFY2(cual >= 0, qPrintable(contexto));
        if (d.x == SalidaOcupada)
            QVERIFY2(palabras(x, y).contains(dichoX), qPrintable(contexto));
        if (d.y == SalidaOcupada)
            QVERIFY2(palabras(y, x).contains(dichoY), qPrintable(contexto));
        // The lock and its words went with the run that held them.
        QVERIFY2(!QFileInfo::exists(c + "/Empresa001.lock") && !QFileInfo::exists(c + "/Empresa001.trabajo"), qPrintable(contexto));
        (cual == 0 ? enOrden : cual == 1 ? alReves : rechazados)++;
    }
    qInfo("%d carreras: %d %s antes, %d después, %d con uno rechazado", carreras, enOrden, qPrintable(x), alReves, rechazados);
}

void TestSeguridadDatos::grabacionesConArchivosNoSeMezclan_data()
{
    QTest::addColumn<QString>("x");
    QTest::addColumn<QString>("y");
    QTest::addColumn<bool>("ambos");          // both saves may go through, one after the other
    QTest::addColumn<QStringList>("pausas");  // where x stops for y, one race after another
    QTest::addColumn<int>("carreras");
    // Both write the data folder's Programa.cfg.
    QTest::newRow("parámetros de dos empresas") << "empresa1" << "empresa2" << true << QStringList{} << 30;
    // Both read the month before either saves: the second is refused.
    QTest::newRow("parámetros del mes en dos ventanas") << "ventana1" << "ventana2" << false << QStringList{} << 24;
    // Rows of one database, files of their own.
    QTest::newRow("parámetros y líquidos del mes") << "empresa1" << "liquidos" << true << QStringList{} << 20;
    // A start while a save holds its files, stopped before its first journal,
    // with it written before and after each file, and after its commit.
    QTest::newRow("inicio durante una grabación")
        << "empresa1" << "inicio" << true
        << QStringList{"parametros: fila escrita", "grabación: diario escrito", "parametros: Programa.cfg de la empresa",
                       "parametros: Programa.cfg", "parametros: zona.cfg", "parametros: Semana.cfg",
                       "parametros: Empresa.cfg", "grabación: confirmada"}
        << 8;
}

// Two real processes run two saves of rows and settings files at once (or a
// start beside a save), pinned to one processor beside two busy loops so
// that each is stopped and resumed at any point of the other. Both end
// normally, no journal nor mark is left, and the rows and files are all as
// one save alone left them or as both did one after the other, never a mix,
// nor a save's file put back under it by the other taking its journal for
// one cut short.
void TestSeguridadDatos::grabacionesConArchivosNoSeMezclan()
{
    QFETCH(QString, x);
    QFETCH(QString, y);
    QFETCH(bool, ambos);
    QFETCH(QStringList, pausas);
    QFETCH(int, carreras);
    fixture::creaEmpresa(QStringLiteral("001"), 2026, 7);
    fixture::creaEmpresa(QStringLiteral("002"), 2026, 7, QStringLiteral("76086428-5"));
    for (const QString &codigo : {QStringLiteral("001"), QStringLiteral("002")}) {
        fixture::activa(codigo, 2026, 7);
        parametros::ValoresParametros v = valoresNuevos();
        QVERIFY(parametros::AceptaParametros(v, {}, true, Hoy).aceptado);
    }
    db::cierraConexiones();
    const QString base = QDir(estado::CarpetaDatos).absolutePath();
    const QString programa = QCoreApplication::applicationFilePath();

    QTemporaryDir copias;
    int n = 0;
    const auto copia = [&] {
        const QString c = copias.filePath(QString::number(++n));
        copiaArbol(base, c);
        return c;
    };
    const auto corre = [&](const QString &carpeta, const QString &tipo) {
        QProcess p;
        p.start(programa, {"--hijo", carpeta, "grabacion", tipo, "solo"});
        return p.waitForFinished(180000) ? p.exitCode() : -1;
    };
    struct Desenlace {
        int x, y;
        QStringList foto;
        bool operator==(const Desenlace &o) const { return x == o.x && y == o.y && foto == o.foto; }
    };
    // The outcomes that are no mix: both, in either order, and each alone
    // (the other refused).
    QList<Desenlace> validos;
    if (ambos)
        for (const bool xPrimero : {true, false}) {
            const QString c = copia();
            const int primero = corre(c, xPrimero ? x : y);
            const int segundo = corre(c, xPrimero ? y : x);
            QCOMPARE(primero, 0);
            QCOMPARE(segundo, 0);
            validos << Desenlace{0, 0, fotoDeGrabaciones(c)};
        }
    for (const bool soloX : {true, false}) {
        const QString c = copia();
        QCOMPARE(corre(c, soloX ? x : y), 0);
        validos << Desenlace{soloX ? 0 : 1, soloX ? 1 : 0, fotoDeGrabaciones(c)};
    }
    // Each of them leaves no journal nor mark: nor may a race.
    for (const Desenlace &v : std::as_const(validos))
        QVERIFY(v.foto.filter(QStringLiteral(":GRABACION_ARCHIVOS:")).isEmpty() && v.foto.filter(QStringLiteral("quedó ")).isEmpty());

    const QString nucleo = QString::number(nucleoCompartido());
    // The busy loops end with the test, however it ends.
    struct Ocupados {
        QString carpeta;
        std::vector<std::unique_ptr<QProcess>> procesos;
        ~Ocupados()
        {
            marca(carpeta, QStringLiteral("fin-ocupa"));
            for (auto &p : procesos)
                p->waitForFinished(60000);
        }
    } ocupados{copias.path(), {}};
    for (int i = 0; i < 2; ++i) {
        ocupados.procesos.push_back(std::make_unique<QProcess>());
        ocupados.procesos.back()->start("taskset", {"-c", nucleo, programa, "--hijo", copias.path(), "ocupa"});
        QVERIFY(ocupados.procesos.back()->waitForStarted());
    }
    QList<int> vistos(validos.size(), 0);
    for (int i = 0; i < carreras; ++i) {
        const QString c = copia();
        const QString pausa = pausas.isEmpty() ? QString() : pausas.at(i % pausas.size());
        QProcess px, py;
        const auto inicia = [&](QProcess &p, const QString &tipo) {
            p.start("taskset", {"-c", nucleo, programa, "--hijo", c, "grabacion", tipo, "juntos", &p == &px ? pausa : QString()});
        };
        if (i % 2 == 0) {
            inicia(px, x);
            inicia(py, y);
        } else {
            inicia(py, y);
            inicia(px, x);
        }
        QVERIFY(px.waitForFinished(180000) && py.waitForFinished(180000));
        const Desenlace d{px.exitCode(), py.exitCode(), fotoDeGrabaciones(c)};
        const QString contexto = QStringLiteral("carrera %1 %2: %3 (%4) y %5 (%6): %7 / %8")
                                     .arg(i).arg(pausa, x).arg(d.x).arg(y).arg(d.y)
                                     .arg(QString::fromUtf8(px.readAllStandardOutput()),
                                          QString::fromUtf8(py.readAllStandardOutput()));
        const qsizetype cual = validos.indexOf(d);
        if (cual < 0)
            for (const Desenlace &v : std::as_const(validos))
                qWarning("frente a (%d, %d): %s", v.x, v.y, qPrintable(diferencia(d.foto, v.foto)));
        QVERIFY2(cual >= 0, qPrintable(contexto));
        ++vistos[cual];
    }
    QStringList cuenta;
    for (int i = 0; i < validos.size(); ++i)
        cuenta << QStringLiteral("(%1, %2): %3").arg(validos.at(i).x).arg(validos.at(i).y).arg(vistos.at(i));
    qInfo("%d carreras de %s y %s: %s", carreras, qPrintable(x), qPrintable(y), qPrintable(cuenta.join(", ")));
}

void TestSeguridadDatos::empresaTomadaPorOtroTrabajo_data()
{
    QTest::addColumn<QString>("tomada");    // the other run's company and what it does
    QTest::addColumn<QString>("trabajo");   // the run tried here
    QTest::addColumn<QString>("palabras");  // what it is told; empty: it ran
    QTest::newRow("cierre ante una recuperación") << "001 recuperacion" << "cierre" << palabrasOcupada("recuperando un respaldo de");
    QTest::newRow("recuperación ante un cierre") << "001 cierre" << "recupera" << palabrasOcupada("cerrando el mes de") + NadaRecuperado;
    QTest::newRow("reapertura ante una eliminación") << "001 eliminacion" << "reabre" << palabrasOcupada("eliminando");
    QTest::newRow("eliminación ante una reapertura") << "001 reapertura" << "elimina" << palabrasOcupada("reabriendo un mes cerrado de");
    QTest::newRow("respaldo ante una vuelta al mes actual") << "001 vuelta" << "respalda"
                                                             << palabrasOcupada("volviendo al mes actual de") + SinRespaldo;
    QTest::newRow("vuelta ante un respaldo") << "001 respaldo" << "vuelve" << palabrasOcupada("respaldando");
    QTest::newRow("cierre ante el inicio de otro equipo") << "001 inicio" << "cierre"
                                                           << palabrasOcupada("completando, al iniciar el programa, un cambio pendiente de");
    // The start leaves a company another run holds as it finds it.
    QTest::newRow("inicio ante un cierre") << "001 cierre" << "inicio" << "";
    // A run that died holding the lock, or a lock of another company, does not stop it.
    QTest::newRow("cierre tras un proceso muerto") << "001 muere" << "cierre" << "";
    QTest::newRow("inicio tras un proceso muerto") << "001 muere" << "inicio" << "";
    QTest::newRow("cierre con otra empresa tomada") << "002 cierre" << "cierre" << "";
}

// Another process holds the company for a whole-company run: each run
// tried meanwhile is refused in words naming that workstation and what it
// is doing, and changes nothing; a lock whose process died is taken over.
void TestSeguridadDatos::empresaTomadaPorOtroTrabajo()
{
    QFETCH(QString, tomada);
    QFETCH(QString, trabajo);
    QFETCH(QString, palabras);
    const QString base = datosDeTrabajos(*m_e, trabajo == QLatin1String("vuelve"));
    QVERIFY(!base.isEmpty());
    // Empresa.cfg lost the closing of July: a start that may look at the
    // company puts it back from the month's mark.
    if (trabajo == QLatin1String("inicio"))
        ini::ArchivoIni(base + "/Empresa001/Empresa.cfg").borraClave("Cierres", claveCierre(2026, 7));
    const QStringList antes = fotoDeTrabajos(base, base);
    const QString codigo = tomada.section(' ', 0, 0);
    const QString como = tomada.section(' ', 1);
    QProcess otro;
    otro.start(QCoreApplication::applicationFilePath(), {"--hijo", base, "toma-empresa", codigo, como});
    if (como == QLatin1String("muere")) {
        QVERIFY(otro.waitForFinished(60000));
        QCOMPARE(otro.exitCode(), SalidaMatado);
        QVERIFY(QFileInfo::exists(base + "/Empresa001.lock"));
    } else {
        QVERIFY(espera(base, "empresa-tomada"));
    }
    const int antesEspera = std::exchange(EsperaCerrojoEmpresaMs, 300);
    QString dicho;
    const int salida = ejecutaTrabajo(base, trabajo, dicho);
    EsperaCerrojoEmpresaMs = antesEspera;
    db::cierraConexiones();
    marca(base, "suelta-empresa");
    QVERIFY(otro.state() == QProcess::NotRunning || otro.waitForFinished(60000));
    const QStringList despues = fotoDeTrabajos(base, base);
    if (palabras.isEmpty()) {
        QVERIFY2(salida == 0, qPrintable(dicho));
        // It ran: the company changed, unless another run held it at the start.
        QCOMPARE(despues != antes, codigo != QLatin1String("001") || como == QLatin1String("muere"));
        if (como == QLatin1String("muere"))
            QVERIFY(!QFileInfo::exists(base + "/Empresa001.lock"));
    } else {
        QCOMPARE(salida, SalidaOcupada);
        QCOMPARE(dicho, palabras);
        QCOMPARE(despues, antes);
        QVERIFY(!QFileInfo::exists(base + "/Respaldo/NUEVO.BCK"));
    }
}

// A lock held by a run of this computer (another run of the program: inside
// one run a lock is taken again freely) is said to be this computer's, not
// another one's; a lock of another computer names it.
void TestSeguridadDatos::palabrasSegunQuienTieneElCerrojo_data()
{
    QTest::addColumn<QString>("cerrojo");   // the company's, or Programa.cfg's
    QTest::addColumn<QString>("equipo");    // "": a live process of this computer
    QTest::addColumn<QString>("palabras");
    QTest::newRow("empresa, este equipo") << "empresa" << ""
                                          << "Otra ventana del programa en este equipo está respaldando la empresa 001. "
                                             "Intente de nuevo cuando termine.";
    QTest::newRow("empresa, otro equipo") << "empresa" << "PC-2"
                                          << "El equipo PC-2 está respaldando la empresa 001. Intente de nuevo cuando termine.";
    QTest::newRow("configuración, este equipo") << "configuracion" << ""
                                                << "El archivo @datos/Programa.cfg está en uso por otra ventana del programa "
                                                   "en este equipo; intente de nuevo en unos momentos";
    QTest::newRow("configuración, otro equipo") << "configuracion" << "PC-2"
                                                << "El archivo @datos/Programa.cfg está en uso por el equipo PC-2; intente de "
                                                   "nuevo en unos momentos";
}

void TestSeguridadDatos::palabrasSegunQuienTieneElCerrojo()
{
    using namespace prueba_cierre;
    QFETCH(QString, cerrojo);
    QFETCH(QString, equipo);
    QFETCH(QString, palabras);
    const QString datos = QDir(m_e->carpeta()).absolutePath();
    QDir().mkpath(datos + "/Empresa001");
    const bool empresa = cerrojo == QLatin1String("empresa");
    const QString rutaCerrojo = datos + (empresa ? "/Empresa001.lock" : "/Programa.cfg.lock");
    QProcess otro;
    if (equipo.isEmpty()) {
        if (empresa) {
            otro.start(QCoreApplication::applicationFilePath(), {"--hijo", datos, "toma-empresa", "001", "respaldo"});
            QVERIFY(espera(datos, "empresa-tomada"));
        } else {
            otro.start(QCoreApplication::applicationFilePath(), {"--hijo", datos, "escritura", datos + "/Programa.cfg", "vive"});
            QVERIFY(espera(datos, "escribiendo"));
        }
    } else {
        // Another computer's run, its lock just renewed.
        escribe(rutaCerrojo, "4242\nnomarix\n" + equipo.toUtf8() + "\n");
        if (empresa)
            escribe(datos + "/Empresa001.trabajo", "4242\n" + equipo.toUtf8() + "\nrespaldo\n");
    }
    const int esperaEmpresa = std::exchange(EsperaCerrojoEmpresaMs, 300);
    const int esperaIni = std::exchange(ini::EsperaCerrojoMs, 300);
    QString dicho;
    try {
        if (empresa) {
            const CerrojoEmpresa c("001", TrabajoEmpresa::Cierre);
        } else {
            ini::ArchivoIni(datos + "/Programa.cfg").escribeTexto("Prueba", "Otra", "1");
        }
    } catch (const db::ErrorBaseDatos &e) {
        dicho = e.texto;
    }
    EsperaCerrojoEmpresaMs = esperaEmpresa;
    ini::EsperaCerrojoMs = esperaIni;
    marca(datos, "suelta-empresa");
    marca(datos, "sigue-escritura");
    QVERIFY(otro.state() == QProcess::NotRunning || otro.waitForFinished(60000));
    QCOMPARE(dicho, QString(palabras).replace("@datos", QDir::toNativeSeparators(datos)));
}

void TestSeguridadDatos::cerrojoVacioConDuenoVivo_data()
{
    QTest::addColumn<QString>("cerrojo");
    QTest::newRow("empresa") << "Empresa001.lock";
    QTest::newRow("archivo de configuración") << "Programa.cfg.lock";
}

// A lock file long empty is taken for one whose maker died before writing
// in it; but a live process that made it and holds the system's lock on it
// (stopped before it wrote, on a loaded machine or a slow network disk)
// keeps it: the one that waits is refused, and the file stays, the start's
// sweep too. Once that
// process is gone, the empty file is nobody's and goes, at the start too.
void TestSeguridadDatos::cerrojoVacioConDuenoVivo()
{
    QFETCH(QString, cerrojo);
    const QString datos = QDir(m_e->carpeta()).absolutePath();
    QDir().mkpath(datos + "/Empresa001");
    const QString ruta = datos + '/' + cerrojo;
    QProcess otro;
    otro.start(QCoreApplication::applicationFilePath(), {"--hijo", datos, "cerrojo-vacio", ruta});
    QVERIFY(espera(datos, "empresa-tomada"));
    {
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(-10), QFileDevice::FileModificationTime));
    }
    QCOMPARE(QFileInfo(ruta).size(), 0);
    const int esperaEmpresa = std::exchange(EsperaCerrojoEmpresaMs, 300);
    const int esperaIni = std::exchange(ini::EsperaCerrojoMs, 300);
    const auto toma = [&]() -> QString {
        try {
            if (cerrojo.startsWith(QLatin1String("Empresa"))) {
                const CerrojoEmpresa c("001", TrabajoEmpresa::Cierre);
            } else {
                ini::ArchivoIni(datos + "/Programa.cfg").escribeTexto("Prueba", "Escrita", "1");
            }
        } catch (const db::ErrorBaseDatos &e) {
            return e.texto;
        }
        return {};
    };
    const QString conDueno = toma();
    // Nor does the start's sweep remove it.
    inicio::BorraRestosDeEjecuciones();
    const bool quedo = QFileInfo::exists(ruta) && QFileInfo(ruta).size() == 0;
    marca(datos, "suelta-empresa");
    const bool termino = otro.waitForFinished(60000) && otro.exitCode() == 0;
    // Its maker gone, the empty file names nobody: the start sweeps it.
    inicio::BorraRestosDeEjecuciones();
    const bool barrido = !QFileInfo::exists(ruta);
    const QString sinDueno = toma();
    EsperaCerrojoEmpresaMs = esperaEmpresa;
    ini::EsperaCerrojoMs = esperaIni;
    QVERIFY2(!conDueno.isEmpty(), "the lock of a live process was taken");
    QVERIFY(quedo);
    QVERIFY(termino);
    QVERIFY(barrido);
    QCOMPARE(sinDueno, QString());
    QVERIFY(!QFileInfo::exists(ruta));
}

void TestSeguridadDatos::cerrojoVacioJovenQueda_data()
{
    QTest::addColumn<QString>("cerrojo");
    QTest::addColumn<int>("edad");   // seconds since the file was made
    QTest::addColumn<bool>("queda");
    QTest::newRow("empresa, recién hecho") << "Empresa001.lock" << 0 << true;
    QTest::newRow("empresa, de hace diez segundos") << "Empresa001.lock" << 10 << false;
    QTest::newRow("empresa, de hace diez minutos") << "Empresa001.lock" << 600 << false;
    QTest::newRow("configuración, recién hecho") << "Programa.cfg.lock" << 0 << true;
    QTest::newRow("configuración, de hace diez minutos") << "Programa.cfg.lock" << 600 << false;
}

// An empty lock nobody holds may be a run's that made the file and has not
// yet taken the system's lock on it: the start's sweep leaves it until it
// is old enough that no run can be between those two steps.
void TestSeguridadDatos::cerrojoVacioJovenQueda()
{
    QFETCH(QString, cerrojo);
    QFETCH(int, edad);
    QFETCH(bool, queda);
    const QString datos = QDir(m_e->carpeta()).absolutePath();
    QDir().mkpath(datos + "/Empresa001");
    const QString ruta = datos + '/' + cerrojo;
    {
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(-edad), QFileDevice::FileModificationTime));
    }
    inicio::BorraRestosDeEjecuciones();
    QCOMPARE(QFileInfo::exists(ruta), queda);
    QFile::remove(ruta);
}

void TestSeguridadDatos::restosDelCerrojoAlIniciar_data()
{
    QTest::addColumn<QString>("dueno");   // who held the company last
    QTest::addColumn<bool>("quedan");
    QTest::newRow("nadie: palabras sueltas") << "" << false;
    QTest::newRow("un proceso que murió con la empresa") << "muere" << false;
    QTest::newRow("un proceso vivo") << "vive" << true;
}

// A run killed while it held a company can leave, beside the lock, what it
// was doing ("Empresa001.trabajo") and the copy that writing it makes. The
// start removes both when no live run holds the company, and leaves them
// (and the lock) to a live holder; a file of the clerk's stays.
void TestSeguridadDatos::restosDelCerrojoAlIniciar()
{
    using namespace prueba_cierre;
    QFETCH(QString, dueno);
    QFETCH(bool, quedan);
    const QString datos = QDir(m_e->carpeta()).absolutePath();
    QDir().mkpath(datos + "/Empresa001");
    const QString programa = QCoreApplication::applicationFilePath();
    const QString trabajo = datos + "/Empresa001.trabajo";
    QProcess otro;
    if (dueno == QLatin1String("vive")) {
        otro.start(programa, {"--hijo", datos, "toma-empresa", "001", "respaldo"});
        QVERIFY(espera(datos, "empresa-tomada"));
    } else if (dueno == QLatin1String("muere")) {
        QCOMPARE(QProcess::execute(programa, {"--hijo", datos, "toma-empresa", "001", "muere"}), SalidaMatado);
        QVERIFY(QFileInfo::exists(datos + "/Empresa001.lock"));
    } else {
        escribe(trabajo, "4242\nPC-9\ncierre\n");
    }
    QVERIFY(QFileInfo::exists(trabajo));
    const QByteArray palabras = lee(trabajo);
    const QString copia = trabajo + archivo::MarcaCopiaTemporal + "aB3dE9";
    escribe(copia, "4242\n");
    const QString delOficinista = trabajo + ".copia";
    escribe(delOficinista, "x");

    inicio::BorraRestosDeEjecuciones();
    QCOMPARE(QFileInfo::exists(copia), quedan);
    QCOMPARE(QFileInfo::exists(trabajo), quedan);
    QCOMPARE(QFileInfo::exists(datos + "/Empresa001.lock"), quedan);
    QVERIFY(QFileInfo::exists(delOficinista));
    if (!quedan)
        return;
    QCOMPARE(lee(trabajo), palabras);
    // Its holder done, the next start finds only the copy, and removes it.
    marca(datos, "suelta-empresa");
    QVERIFY(otro.waitForFinished(60000));
    QCOMPARE(otro.exitCode(), 0);
    inicio::BorraRestosDeEjecuciones();
    QVERIFY(!QFileInfo::exists(copia));
    QVERIFY(!QFileInfo::exists(trabajo));
    QVERIFY(QFileInfo::exists(delOficinista));
}

void TestSeguridadDatos::vueltaRechazadaAlSalir_data()
{
    QTest::addColumn<bool>("reintenta");            // the other run ends while the clerk reads
    QTest::addColumn<bool>("tomadaAlIniciar");      // the other run still holds the company at the next start
    QTest::newRow("sale igual; el inicio vuelve") << false << false;
    QTest::newRow("sale igual; el inicio con la empresa tomada ofrece volver") << false << true;
    QTest::newRow("reintenta cuando el otro termina") << true << false;
}

// The program ends with July reopened from August while another workstation
// backs the company up past the wait. The clerk reads why and may wait
// again ("&Reintentar") or leave ("&Salir igual"); left, the company stays
// in July, open, and the next start makes the return, or, the company still
// held, takes the reopened state over so that "&Volver al Mes Actual" and
// its own end make it.
void TestSeguridadDatos::vueltaRechazadaAlSalir()
{
    QFETCH(bool, reintenta);
    QFETCH(bool, tomadaAlIniciar);
    const QString base = datosDeTrabajos(*m_e, true);
    QVERIFY(!base.isEmpty());
    const QString empresa = base + "/Empresa001";
    const QString pendiente = base + "/Empresa001.vuelta.cfg";
    const RPeriodo julio = RPeriodo::de(2026, 7);
    const QString mesJulio = carpetaMesDe("001", 2026, 7);
    QProcess otro;
    otro.start(QCoreApplication::applicationFilePath(), {"--hijo", base, "toma-empresa", "001", "respaldo"});
    QVERIFY(espera(base, "empresa-tomada"));
    const auto suelta = [&] {
        marca(base, "suelta-empresa");
        return otro.state() == QProcess::NotRunning || otro.waitForFinished(60000);
    };
    struct Espera {
        int antes = std::exchange(EsperaCerrojoEmpresaMs, 300);
        ~Espera() { EsperaCerrojoEmpresaMs = antes; }
    } espera;
    struct Responde : RegistroMensajes {
        std::function<int()> responde;
        int muestra(const SolicitudMensaje &s) override
        {
            RegistroMensajes::muestra(s);
            return responde();
        }
    };
    auto clerk = std::make_shared<Responde>();
    clerk->responde = [&] {
        if (reintenta)
            return suelta() ? IdYes : IdNo;
        // Once more, then leave.
        return clerk->mostrados.size() == 1 ? IdYes : IdNo;
    };
    instalaServicioMensajes(clerk);
    const auto enJulio = [&] {
        return EmpresaCfg(empresa).periodoAnual() == "2026" && EmpresaCfg(empresa).periodoMensual() == "07"
            && !EmpresaCfg(empresa).cierresMes(2026, 7) && HayMarcaReapertura(mesJulio, julio) && !HayMarcaCierre(mesJulio, julio);
    };
    const auto vuelto = [&] {
        return EmpresaCfg(empresa).periodoAnual() == "2026" && EmpresaCfg(empresa).periodoMensual() == "08"
            && EmpresaCfg(empresa).cierresMes(2026, 7) && !HayMarcaReapertura(mesJulio, julio) && HayMarcaCierre(mesJulio, julio)
            && !QFileInfo::exists(pendiente);
    };

    // The clerk works in July, reopened from August, and ends the program.
    estado::CodEmpresa = "001";
    estado::Periodo = julio;
    estado::AnoRetorno = 2026;
    estado::MesRetorno = 8;
    const bool hecha = VuelveAlMesActualAlSalir();
    const QString pregunta = palabrasOcupada("respaldando")
                           + "\r\rNo se cerró otra vez el mes de julio de 2026, abierto para modificaciones, ni se volvió al "
                             "mes actual.\r\rReintentar: esperar otra vez a que ese trabajo termine.\rSalir igual: el programa "
                             "termina, y la vuelta al mes actual se hará la próxima vez que se inicie el programa.";
    QCOMPARE(clerk->mostrados.size(), reintenta ? 1 : 2);
    for (const SolicitudMensaje &m : std::as_const(clerk->mostrados)) {
        QCOMPARE(m.tipo, TipoMensaje::Pregunta);
        QCOMPARE(m.titulo, QString("Volver al Mes Actual"));
        QCOMPARE(m.texto, pregunta);
        QCOMPARE(m.botones, (QStringList{"&Reintentar", "&Salir igual"}));
    }
    if (reintenta) {
        QVERIFY(hecha);
        QVERIFY(vuelto());
        QCOMPARE(estado::Periodo, RPeriodo::de(2026, 8));
        QVERIFY(!HayMesReabierto());
        return;
    }
    QVERIFY(!hecha);
    QVERIFY(enJulio());
    QVERIFY(QFileInfo::exists(pendiente));

    // The next start, as the main window's first showing runs it.
    db::cierraConexiones();
    estado::CodEmpresa.clear();
    OlvidaMesRetorno();
    if (!tomadaAlIniciar)
        QVERIFY(suelta());
    clerk->mostrados.clear();
    cierre::CompletaCierresPendientes();
    const QStringList quedan = TerminaVueltasPendientes();
    estado::CodEmpresa = "001";
    estado::Periodo = julio;
    if (!tomadaAlIniciar) {
        QVERIFY(quedan.isEmpty());
        QVERIFY(vuelto());
        QCOMPARE(RetomaVueltaPendiente(), VueltaRetomada::No);
        QVERIFY(clerk->mostrados.isEmpty());
        return;
    }
    QCOMPARE(quedan, QStringList{"001"});
    QVERIFY(enJulio());
    QCOMPARE(RetomaVueltaPendiente(), VueltaRetomada::TrasOtroTrabajo);
    QCOMPARE(estado::AnoRetorno, 2026);
    QCOMPARE(estado::MesRetorno, 8);
    // The run owns the reopened month now: no other start closes it under it.
    QVERIFY(!QFileInfo::exists(pendiente));
    QVERIFY(TerminaVueltasPendientes().isEmpty());
    QVERIFY(enJulio());
    // The backup over, the end makes the return.
    QVERIFY(suelta());
    QVERIFY(VuelveAlMesActualAlSalir());
    QVERIFY(clerk->mostrados.isEmpty());
    QVERIFY(vuelto());
}

// A pending return's mark "[Vuelta]" of the reopened month and the month to
// go back to, as the end of the program writes it.
QByteArray marcaVuelta(int ano, int mes, int anoRetorno, int mesRetorno)
{
    return QStringLiteral("[Vuelta]\r\nAno=%1\r\nMes=%2\r\nAnoRetorno=%3\r\nMesRetorno=%4\r\n")
        .arg(ano)
        .arg(mes, 2, 10, QLatin1Char('0'))
        .arg(anoRetorno)
        .arg(mesRetorno)
        .toUtf8();
}

void TestSeguridadDatos::vueltaPendienteSegunLaEmpresa_data()
{
    QTest::addColumn<QByteArray>("marca");      // "carpeta": an empty folder at its name
    QTest::addColumn<bool>("registrada");       // Empresa.cfg keeps the return its reopening stored
    QTest::addColumn<bool>("recupera");         // the reopened state restored before the start
    QTest::addColumn<QString>("inicio");        // "vuelve", "ofrece" (the mark goes with a word), "queda" (the
                                                // mark goes with a word, no way back is offered) or "nada"
    QTest::newRow("la que la empresa registra") << marcaVuelta(2026, 7, 2026, 8) << true << false << "vuelve";
    QTest::newRow("a un mes que la reapertura no registra") << marcaVuelta(2026, 7, 2026, 9) << true << false << "ofrece";
    QTest::newRow("a un mes nunca alcanzado") << marcaVuelta(2026, 7, 2030, 1) << true << false << "ofrece";
    QTest::newRow("a un mes anterior") << marcaVuelta(2026, 7, 2026, 3) << true << false << "ofrece";
    QTest::newRow("a un año que ningún período nombra") << marcaVuelta(2026, 7, 9998, 12) << true << false << "ofrece";
    QTest::newRow("de otro mes reabierto") << marcaVuelta(2026, 6, 2026, 8) << true << false << "ofrece";
    // No return is made that the company does not record, by any path.
    QTest::newRow("sin la reapertura registrada") << marcaVuelta(2026, 7, 2026, 8) << false << false << "queda";
    QTest::newRow("ilegible") << QByteArray(100 * 1024, 'x') << true << false << "ofrece";
    QTest::newRow("una carpeta") << QByteArray("carpeta") << true << false << "ofrece";
    // A folder that is not empty stays (what is in it is someone else's),
    // and is named once, not by the start and again by the company's loading.
    QTest::newRow("una carpeta con archivos") << QByteArray("carpeta llena") << true << false << "ofrece";
    // The exit with July reopened from September refused, then an archive
    // restored in which July was reopened from August.
    QTest::newRow("recuperado tras la salida") << marcaVuelta(2026, 7, 2026, 9) << true << true << "nada";
}

// July reopened from August, and a pending return's mark beside the
// company. The start makes the return only when the mark is the company's
// own: its reopened month the working one, still open, and its month to go
// back to the one the reopening stored. Any other mark goes with a word,
// the month stays open and the start's run is offered the way back to the
// stored month; no mark moves the company elsewhere or keeps it from
// loading. A restore removes the mark of the state it replaced.
void TestSeguridadDatos::vueltaPendienteSegunLaEmpresa()
{
    using namespace prueba_cierre;
    QFETCH(QByteArray, marca);
    QFETCH(bool, registrada);
    QFETCH(bool, recupera);
    QFETCH(QString, inicio);
    const QString base = datosDeTrabajos(*m_e, true);
    QVERIFY(!base.isEmpty());
    const QString empresa = base + "/Empresa001";
    const QString pendiente = base + "/Empresa001.vuelta.cfg";
    const RPeriodo julio = RPeriodo::de(2026, 7);
    const QString mesJulio = carpetaMesDe("001", 2026, 7);
    if (recupera)
        QVERIFY(respaldo::RespaldaEmpresa("001", base + "/Respaldo/JULIO.BCK", "T", respaldo::NivelCompresion::clMax, 0, {}).ok());
    if (!registrada)
        ini::ArchivoIni(empresa + "/Empresa.cfg").borraSeccion("Reapertura");
    if (marca.startsWith("carpeta"))
        QVERIFY(QDir().mkpath(pendiente));
    else
        escribe(pendiente, marca);
    if (marca == "carpeta llena")
        escribe(pendiente + "/notas.txt", "del oficinista");
    if (recupera) {
        QVERIFY(respaldo::RestauraEmpresa(base + "/Respaldo/JULIO.BCK", "001", {}).ok);
        QVERIFY(!QFileInfo::exists(pendiente));
    }
    const auto enJulio = [&] {
        return EmpresaCfg(empresa).periodoAnual() == "2026" && EmpresaCfg(empresa).periodoMensual() == "07"
            && !EmpresaCfg(empresa).cierresMes(2026, 7) && HayMarcaReapertura(mesJulio, julio) && !HayMarcaCierre(mesJulio, julio);
    };
    const auto vuelto = [&] {
        return EmpresaCfg(empresa).periodoAnual() == "2026" && EmpresaCfg(empresa).periodoMensual() == "08"
            && EmpresaCfg(empresa).cierresMes(2026, 7) && !EmpresaCfg(empresa).cierresMes(2026, 8)
            && !HayMarcaReapertura(mesJulio, julio) && HayMarcaCierre(mesJulio, julio);
    };

    // The start, as the main window's first showing runs it.
    db::cierraConexiones();
    auto registro = std::make_shared<RegistroMensajes>();
    instalaServicioMensajes(registro);
    cierre::CompletaCierresPendientes();
    QVERIFY(TerminaVueltasPendientes().isEmpty());
    QCOMPARE(QFileInfo::exists(pendiente), marca == "carpeta llena");
    QString ano, mes;
    QVERIFY(LeePeriodoEmpresa("001", ano, mes));
    estado::CodEmpresa = "001";
    estado::Periodo = RPeriodo::de(ano.toInt(), mes.toInt());
    const VueltaRetomada retomada = RetomaVueltaPendiente();
    if (inicio == QLatin1String("vuelve")) {
        QVERIFY(vuelto());
        QVERIFY(registro->mostrados.isEmpty());
        QCOMPARE(retomada, VueltaRetomada::No);
        return;
    }
    QVERIFY(enJulio());
    if (inicio == QLatin1String("nada")) {
        QVERIFY(registro->mostrados.isEmpty());
        QCOMPARE(retomada, VueltaRetomada::No);
        return;
    }
    QCOMPARE(registro->mostrados.size(), 1);
    const QString descartada = "La vuelta al mes actual que quedó pendiente para la empresa 001 no corresponde a lo que la "
                               "empresa tiene registrado (por ejemplo, se recuperó un respaldo después) y no se hizo.";
    if (inicio == QLatin1String("queda")) {
        QCOMPARE(registro->mostrados.first().texto, descartada);
        QCOMPARE(retomada, VueltaRetomada::No);
        QVERIFY(!HayMesReabierto());
        return;
    }
    QCOMPARE(registro->mostrados.first().texto,
             descartada + "\rLa empresa sigue en el mes de julio de 2026, abierto para modificaciones: \"Volver al Mes "
                          "Actual\" lo cierra otra vez y vuelve al mes actual.");
    QCOMPARE(retomada, VueltaRetomada::SinMarcaValida);
    QCOMPARE(estado::AnoRetorno, 2026);
    QCOMPARE(estado::MesRetorno, 8);
    VuelveAlMesActual();
    QVERIFY(vuelto());
    QCOMPARE(estado::Periodo, RPeriodo::de(2026, 8));
}

void TestSeguridadDatos::empresaPerdidaAntesDeEscribir_data()
{
    QTest::addColumn<QString>("trabajo");
    QTest::newRow("cierre") << "cierre";
    QTest::newRow("recuperación") << "recupera";
    QTest::newRow("respaldo") << "respalda";
    QTest::newRow("eliminación") << "elimina";
}

// A whole-company run stopped after it took the company; meanwhile its lock
// file is removed by hand and another process takes the company. Before its
// last writes the run finds the lock is no longer its own: it stops, writes
// nothing, says why, and leaves the other run's lock in place.
void TestSeguridadDatos::empresaPerdidaAntesDeEscribir()
{
    QFETCH(QString, trabajo);
    // The restore's archive is of the company before July was reopened.
    const QString base = datosDeTrabajos(*m_e, trabajo == QLatin1String("recupera"));
    QVERIFY(!base.isEmpty());
    const QStringList antes = fotoDeTrabajos(base, base);
    const QString cerrojo = base + "/Empresa001.lock";
    QProcess otro;
    bool tomada = false;
    fijaGanchoPuntoControl([&](const char *) {
        if (std::exchange(tomada, true))
            return;
        QFile::remove(cerrojo);
        otro.start(QCoreApplication::applicationFilePath(), {"--hijo", base, "toma-empresa", "001", "cierre"});
        espera(base, "empresa-tomada");
    });
    QString dicho;
    const int salida = ejecutaTrabajo(base, trabajo, dicho);
    fijaGanchoPuntoControl({});
    db::cierraConexiones();
    qint64 pid = 0;
    QString equipo, programa;
    const bool delOtro = QLockFile(cerrojo).getLockInfo(&pid, &equipo, &programa) && pid == otro.processId();
    marca(base, "suelta-empresa");
    QVERIFY(otro.waitForFinished(60000));
    QVERIFY(tomada);
    QCOMPARE(salida, 4);
    QVERIFY2(dicho.startsWith("Este trabajo dejó de tener reservada la empresa 001: su archivo de reserva "), qPrintable(dicho));
    QVERIFY(delOtro);
    const QStringList despues = fotoDeTrabajos(base, base);
    QVERIFY2(despues == antes, qPrintable(diferencia(despues, antes)));
}

void TestSeguridadDatos::recuperacionConMesReabierto_data()
{
    QTest::addColumn<QString>("luego");
    QTest::newRow("salida") << "salida";
    QTest::newRow("Volver al Mes Actual") << "vuelve";
    // The end refused while another run holds the company, "Salir igual",
    // and the next start.
    QTest::newRow("salida rechazada y el inicio") << "inicio";
}

// A clerk reopens July from August, regrets the changes and restores the
// morning's backup (July closed, August the working month) in the same run,
// and then leaves, chooses "Volver al Mes Actual", or leaves while another
// run holds the company and starts again. The return is not made from what
// the run remembered: the company stays as the archive holds it, no month
// is closed, no mark is left and nothing is said.
void TestSeguridadDatos::recuperacionConMesReabierto()
{
    QFETCH(QString, luego);
    const QString base = datosDeTrabajos(*m_e, false);
    QVERIFY(!base.isEmpty());
    const QString empresa = base + "/Empresa001";
    const QString pendiente = base + "/Empresa001.vuelta.cfg";
    estado::CodEmpresa = "001";
    estado::Periodo = RPeriodo::de(2026, 8);
    GuardaMesRetorno();
    QCOMPARE(ReabreMes(2026, 7), ResultadoReapertura::Reabierto);
    estado::Periodo = RPeriodo::de(2026, 7);
    inserta(carpetaMesDe("001", 2026, 7), "movimien",
            {{"PER_NUMRUT", "11111111-1"}, {"MOV_CODIGO", "10"}, {"MOV_MONTO", 5000}});
    const respaldo::ResultadoRestauracion r = respaldo::RestauraEmpresa(base + "/Respaldo/RE_001.BCK", "001", {});
    QVERIFY2(r.ok, qPrintable(r.mensaje));
    db::cierraConexiones();
    const QStringList respaldado = fotoSinMomentos(empresa);
    QCOMPARE(estado::Periodo, RPeriodo::de(2026, 8));
    QVERIFY(!HayMesReabierto());

    auto registro = std::make_shared<RegistroMensajes>();
    instalaServicioMensajes(registro);
    if (luego == QLatin1String("salida")) {
        QVERIFY(VuelveAlMesActualAlSalir());
    } else if (luego == QLatin1String("vuelve")) {
        VuelveAlMesActual();
    } else {
        QProcess otro;
        otro.start(QCoreApplication::applicationFilePath(), {"--hijo", base, "toma-empresa", "001", "respaldo"});
        QVERIFY(espera(base, "empresa-tomada"));
        const int antes = std::exchange(EsperaCerrojoEmpresaMs, 300);
        registro->responde(IdNo);
        VuelveAlMesActualAlSalir();
        EsperaCerrojoEmpresaMs = antes;
        marca(base, "suelta-empresa");
        QVERIFY(otro.waitForFinished(60000));
        // The next start, as the main window's first showing runs it.
        db::cierraConexiones();
        estado::CodEmpresa.clear();
        OlvidaMesRetorno();
        cierre::CompletaCierresPendientes();
        QVERIFY(TerminaVueltasPendientes().isEmpty());
        estado::CodEmpresa = "001";
        estado::Periodo = RPeriodo::de(2026, 8);
        QCOMPARE(RetomaVueltaPendiente(), VueltaRetomada::No);
    }
    db::cierraConexiones();
    const EmpresaCfg cfg(empresa);
    QCOMPARE(cfg.periodoAnual() + cfg.periodoMensual(), QString("202608"));
    QVERIFY(cfg.cierresMes(2026, 7));
    QVERIFY(!cfg.cierresMes(2026, 8));
    QVERIFY(!HayMarcaCierre(carpetaMesDe("001", 2026, 8), RPeriodo::de(2026, 8)));
    QVERIFY(!QFileInfo::exists(pendiente));
    const QStringList despues = fotoSinMomentos(empresa);
    QVERIFY2(despues == respaldado, qPrintable(diferencia(despues, respaldado)));
    QVERIFY2(registro->mostrados.isEmpty(), qPrintable(registro->ultimo()));
    QCOMPARE(estado::Periodo, RPeriodo::de(2026, 8));
    QVERIFY(!HayMesReabierto());
}

void TestSeguridadDatos::cerrojoIlegibleUnMomento_data()
{
    QTest::addColumn<int>("fallidas");   // reads of the lock file that fail, from the first
    QTest::addColumn<bool>("tenida");    // the run still holds the company at its check
    QTest::newRow("una lectura fallida") << 1 << true;
    QTest::newRow("varias seguidas") << 4 << true;
    QTest::newRow("sin leerse en toda la revisión") << 1000 << false;
}

// A run that holds the company cannot read its lock file for a moment (a
// network disk's passing error). The file is read again before anything is
// decided: a moment's failure does not take the company from the run, and
// one that lasts stops its writes in words without giving the company up
// for the rest of the run: once the file reads again, the run goes on.
void TestSeguridadDatos::cerrojoIlegibleUnMomento()
{
    QFETCH(int, fallidas);
    QFETCH(bool, tenida);
    QDir().mkpath(m_e->carpeta() + "Empresa001");
    std::atomic<int> lecturas{0};
    struct Gancho {
        ~Gancho() { PruebaLecturaCerrojo = {}; }
    } gancho;
    const CerrojoEmpresa cerrojo("001", TrabajoEmpresa::Cierre);
    PruebaLecturaCerrojo = [&] { return ++lecturas > fallidas; };
    QString dicho;
    try {
        CerrojoEmpresa::CompruebaTenencia("001");
    } catch (const ErrorEmpresaOcupada &e) {
        dicho = e.texto;
    }
    QVERIFY2(dicho.isEmpty() == tenida, qPrintable(dicho));
    if (!tenida)
        QVERIFY2(dicho.startsWith("No se pudo leer el archivo de reserva "), qPrintable(dicho));
    // The file reads again: the company is still the run's.
    PruebaLecturaCerrojo = {};
    CerrojoEmpresa::CompruebaTenencia("001");
}


void TestSeguridadDatos::lecturaTrasGrabacionCortada_data()
{
    QTest::addColumn<QString>("operacion");
    QTest::addColumn<QString>("lector");
    // A parameter save cut between its files and its commit: a closing
    // copied its zona.cfg and Semana.cfg into the next month and computed
    // the month's annual rows with them, and the next start put back only
    // the month's own.
    QTest::newRow("parámetros y cierre") << "parametros" << "cierre";
    // The backup archived the new files with the old row.
    QTest::newRow("parámetros y respaldo") << "parametros" << "respaldo";
    // A slip run computed with them.
    QTest::newRow("parámetros y liquidaciones") << "parametros" << "carga";
    // The parameter screen showed the cut save's files.
    QTest::newRow("parámetros y su pantalla") << "parametros" << "pantalla";
    QTest::newRow("líquidos y respaldo") << "liquidos" << "respaldo";
    // A settlement cut before it reached the later folders: its list went
    // into the archive in lower case, where no start finds it.
    QTest::newRow("finiquito en un mes reabierto y respaldo") << "finiquito-guarda" << "respaldo";
}

// A save of rows and the files beside them (or a settlement's later folders)
// killed at each of its steps on one workstation; before that one starts
// again, another reads the company: a closing (then the next start), a
// backup (its archive restored), or a slip run's load of the month. It finds
// the save all done or not done at all, never a half: what the cut save
// left is finished before the first read.
void TestSeguridadDatos::lecturaTrasGrabacionCortada()
{
    QFETCH(QString, operacion);
    QFETCH(QString, lector);
    const QString base = operacion.startsWith(QLatin1String("finiquito")) ? datosDeFiniquitoReabierto(*m_e) : datosDeLecturas(*m_e);
    QVERIFY(!base.isEmpty());
    QTemporaryDir copias;
    const QString sinGrabar = copias.filePath("antes");
    copiaArbol(base, sinGrabar);
    const QStringList antes = leeComoOtroEquipo(sinGrabar, base, operacion, lector);
    QList<QPair<int, QStringList>> vistos;
    int salida = SalidaMatado;
    for (int paso = 1; salida == SalidaMatado; ++paso) {
        QVERIFY(paso < 60);
        const QString carpeta = copias.filePath(QString::number(paso));
        salida = corridaMatada(base, carpeta, operacion, paso);
        QVERIFY2(salida == SalidaMatado || salida == 0, qPrintable(QString::number(paso)));
        vistos.append({paso, leeComoOtroEquipo(carpeta, base, operacion, lector)});
    }
    const QStringList despues = vistos.last().second;
    QVERIFY2(!antes.first().startsWith(QLatin1String("rechazado")), qPrintable(antes.join('\n')));
    QVERIFY2(!despues.first().startsWith(QLatin1String("rechazado")), qPrintable(despues.join('\n')));
    QVERIFY(antes != despues);
    for (const auto &[paso, visto] : std::as_const(vistos))
        QVERIFY2(visto == antes || visto == despues,
                 qPrintable(QStringLiteral("matado en el paso %1, frente a antes: %2\nfrente a después: %3")
                                .arg(paso)
                                .arg(diferencia(visto, antes), diferencia(visto, despues))));
}

void TestSeguridadDatos::lecturaDuranteUnaGrabacion_data()
{
    QTest::addColumn<QString>("operacion");
    QTest::addColumn<QString>("lector");
    // The backup copies every file and a snapshot of every database: the
    // files written, the rows not yet committed.
    QTest::newRow("parámetros y respaldo") << "parametros" << "respaldo";
    QTest::newRow("líquidos y respaldo") << "liquidos" << "respaldo";
    QTest::newRow("parámetros y liquidaciones") << "parametros" << "carga";
    QTest::newRow("parámetros y su pantalla") << "parametros" << "pantalla";
}

// A save of rows and files held at each of its steps on one workstation
// while another reads the company, without waiting: a backup is refused
// while the save holds the company, a slip run's load while it holds the
// files, in words that say who; at the steps the save holds neither, what
// is read is all before or all after it. Let go, the save ends.
void TestSeguridadDatos::lecturaDuranteUnaGrabacion()
{
    QFETCH(QString, operacion);
    QFETCH(QString, lector);
    const QString base = datosDeLecturas(*m_e);
    const QString programa = QCoreApplication::applicationFilePath();
    QTemporaryDir copias;
    const auto copia = [&](const QString &nombre) {
        const QString c = copias.filePath(nombre);
        copiaArbol(base, c);
        return c;
    };
    const QStringList antes = leeComoOtroEquipo(copia("antes"), base, operacion, lector);
    const QString grabada = copia("despues");
    QCOMPARE(QProcess::execute(programa, {"--hijo", grabada, operacion, "0"}), 0);
    const QStringList despues = leeComoOtroEquipo(grabada, base, operacion, lector);
    QVERIFY(antes != despues);

    struct Esperas {
        int empresa = EsperaCerrojoEmpresaMs, ini = ini::EsperaCerrojoMs;
        ~Esperas()
        {
            EsperaCerrojoEmpresaMs = empresa;
            ini::EsperaCerrojoMs = ini;
        }
    } esperas;
    int rechazos = 0;
    for (int paso = 1;; ++paso) {
        QVERIFY(paso < 60);
        const QString carpeta = copia(QString::number(paso));
        QProcess hijo;
        hijo.start(programa, {"--hijo", carpeta, "pausa:" + operacion, QString::number(paso)});
        while (!QFileInfo::exists(carpeta + "/pausado") && !hijo.waitForFinished(20)) {
        }
        if (!QFileInfo::exists(carpeta + "/pausado")) {
            // The save went through: every step was held once.
            QCOMPARE(hijo.exitCode(), 0);
            break;
        }
        const QString contexto = QStringLiteral("detenido en el paso %1").arg(paso);
        EsperaCerrojoEmpresaMs = 0;
        ini::EsperaCerrojoMs = 0;
        const QStringList visto = leeComoOtroEquipo(carpeta, base, operacion, lector);
        EsperaCerrojoEmpresaMs = esperas.empresa;
        ini::EsperaCerrojoMs = esperas.ini;
        marca(carpeta, "sigue");
        QVERIFY2(hijo.waitForFinished(60000), qPrintable(contexto));
        QVERIFY2(hijo.exitCode() == 0, qPrintable(contexto + ": " + QString::fromUtf8(hijo.readAllStandardOutput())));
        const QString dicho = visto.value(0);
        if (dicho.startsWith(QLatin1String("rechazado: "))) {
            ++rechazos;
            if (lector == QLatin1String("respaldo")) {
                QVERIFY2(dicho.startsWith("rechazado: Otra ventana del programa en este equipo está ")
                             && dicho.endsWith(" la empresa 001. Intente de nuevo cuando termine." + SinRespaldo),
                         qPrintable(contexto + ": " + dicho));
                QVERIFY2(!QFileInfo::exists(carpeta + "/Respaldo/OTRO.BCK"), qPrintable(contexto));
            } else {
                QVERIFY2(dicho.contains(" está en uso por otra ventana del programa en este equipo; intente de nuevo en unos momentos"),
                         qPrintable(contexto + ": " + dicho));
            }
            continue;
        }
        QVERIFY2(visto == antes || visto == despues,
                 qPrintable(contexto + QStringLiteral(", frente a antes: %1\nfrente a después: %2")
                                           .arg(diferencia(visto, antes), diferencia(visto, despues))));
    }
    QVERIFY(rechazos > 0);
}

void TestSeguridadDatos::restosDeEscriturasAlIniciar_data()
{
    QTest::addColumn<QString>("caso");
    QTest::addColumn<bool>("tomada");   // another run holds company 001 while the start runs
    // A settlement killed while it wrote its list of later folders leaves
    // the list's copy beside it: the list is written holding the company.
    QTest::newRow("copia de la lista del finiquito") << "lista" << false;
    QTest::newRow("copia de la lista, empresa tomada") << "lista" << true;
    // A write over several years killed as it committed leaves its
    // super-journal beside a year's database, not only the working year's.
    QTest::newRow("super-journal de otro año") << "superdiario" << false;
}

// What a run killed in a write of a company leaves outside the working
// month's folders: the next start removes it while no run holds the
// company, and leaves it to a later start while one does.
void TestSeguridadDatos::restosDeEscriturasAlIniciar()
{
    using namespace prueba_cierre;
    QFETCH(QString, caso);
    QFETCH(bool, tomada);
    const QString programa = QCoreApplication::applicationFilePath();
    QString datos, resto;
    if (caso == QLatin1String("lista")) {
        datos = datosDeFiniquitoReabierto(*m_e);
        QVERIFY(!datos.isEmpty());
        QCOMPARE(QProcess::execute(programa, {"--hijo", datos, "muere-lista:finiquito-guarda", "0"}), SalidaMatado);
        const QStringList copias = QDir(datos + "/Empresa001").entryList({"FiniquitoPendiente.json.~nomarix-*"}, QDir::Files);
        QCOMPARE(copias.size(), 1);
        resto = datos + "/Empresa001/" + copias.first();
        QVERIFY(!QFileInfo::exists(datos + "/Empresa001/FiniquitoPendiente.json"));
    } else {
        datos = datosDeLecturas(*m_e);
        const QString anterior = datos + "/Empresa001/Periodo2025";
        QDir().mkpath(anterior);
        CreaTablasPeriodo(anterior);
        db::cierraConexiones();
        // The names of the journals it was written with, each ended by a
        // zero byte: none is there now.
        resto = db::archivoBase(anterior) + "-mj0A1B2C9F0";
        escribe(resto, QFile::encodeName(QFileInfo(db::archivoBase(anterior)).absoluteFilePath()) + "-journal" + '\0');
    }
    const QByteArray contenido = lee(resto);
    QProcess otro;
    if (tomada) {
        otro.start(programa, {"--hijo", datos, "toma-empresa", "001", "respaldo"});
        QVERIFY(espera(datos, "empresa-tomada"));
    }
    // The next start, working in July 2026.
    estado::reinicia();
    estado::CarpetaDatos = datos + '/';
    estado::FechaInstalacion = Hoy;
    estado::CodEmpresa = QStringLiteral("001");
    estado::Periodo = RPeriodo::de(2026, caso == QLatin1String("lista") ? 11 : 7);
    pendientes::CompletaEmpresas();
    inicio::BorraRestosDeEjecuciones();
    QCOMPARE(QFileInfo::exists(resto), tomada);
    if (tomada) {
        QCOMPARE(lee(resto), contenido);
        marca(datos, "suelta-empresa");
        QVERIFY(otro.waitForFinished(60000));
        pendientes::CompletaEmpresas();
        QVERIFY(!QFileInfo::exists(resto));
    }
    db::cierraConexiones();
}

void TestSeguridadDatos::enlacesEnLaCarpetaDeDatos_data()
{
    // `enlace`: the name of the data folder put back as a link ("." the data
    // folder itself, reached through a link); `destino`: what it names, "@"
    // a folder outside the data folder; `mueve`: what stood at `enlace` goes
    // there first (a year folder taken out of the data folder); `accion` the
    // write tried; `palabras` what its refusal says (empty: it is done).
    QTest::addColumn<QString>("enlace");
    QTest::addColumn<QString>("destino");
    QTest::addColumn<bool>("mueve");
    QTest::addColumn<QString>("accion");
    QTest::addColumn<QString>("palabras");
    QTest::newRow("Programa.cfg a la base de 002, el inicio")
        << "Programa.cfg" << "Empresa002/tablas.sqlite" << false << "fecha"
        << "el archivo Programa.cfg, que es un enlace a Empresa002/tablas.sqlite";
    QTest::newRow("Programa.cfg al Empresa.cfg de 002, la activación")
        << "Programa.cfg" << "Empresa002/Empresa.cfg" << false << "activa"
        << "el archivo Programa.cfg, que es un enlace a Empresa002/Empresa.cfg";
    QTest::newRow("Programa.cfg a un archivo que no existe afuera")
        << "Programa.cfg" << "@/nuevo.cfg" << false << "fecha" << "el archivo Programa.cfg, que es un enlace a";
    QTest::newRow("Empresa.cfg de 001 al de 002, la pantalla de parámetros")
        << "Empresa001/Empresa.cfg" << "Empresa002/Empresa.cfg" << false << "boton"
        << "el archivo Empresa001/Empresa.cfg, que es un enlace a Empresa002/Empresa.cfg";
    QTest::newRow("Empresa001 a Empresa002, un préstamo")
        << "Empresa001" << "Empresa002" << false << "prestamo"
        << "cuya carpeta Empresa001 es un enlace a Empresa002";
    // The active company's load names it with the databases it cannot
    // use: the company stays active, its restore within reach.
    QTest::newRow("Empresa001 a Empresa002, la carga de la empresa activa")
        << "Empresa001" << "Empresa002" << false << "carga" << "cuya carpeta Empresa001 es un enlace a Empresa002";
    QTest::newRow("Empresa001 a Empresa002, el cierre")
        << "Empresa001" << "Empresa002" << false << "cierre" << "cuya carpeta Empresa001 es un enlace a Empresa002";
    QTest::newRow("el año afuera, un préstamo")
        << "Empresa001/Periodo2026" << "@/Periodo2026" << true << "prestamo"
        << "cuya carpeta Empresa001/Periodo2026 es un enlace a";
    QTest::newRow("el año afuera, el cierre")
        << "Empresa001/Periodo2026" << "@/Periodo2026" << true << "cierre"
        << "cuya carpeta Empresa001/Periodo2026 es un enlace a";
    QTest::newRow("el mes afuera, el cierre")
        << "Empresa001/Periodo2026/Mes07" << "@/Mes07" << true << "cierre"
        << "cuya carpeta Empresa001/Periodo2026/Mes07 es un enlace a";
    // Deleted, the link goes alone: the company it names keeps every file.
    QTest::newRow("Empresa001 a Empresa002, eliminar 001") << "Empresa001" << "Empresa002" << false << "elimina" << "";
    QTest::newRow("la carpeta de datos enlazada, un préstamo") << "." << "" << false << "prestamo" << "";
    QTest::newRow("la carpeta de datos enlazada, el cierre") << "." << "" << false << "cierre" << "";
}

// A name of the data folder that meets a link (a settings file, a company's,
// year's or month's folder) or leads out of it is refused by every write, in
// words naming the link and what to do, before anything is written: the
// company the link names keeps every byte, and nothing is made outside. The
// data folder itself may be reached through a link.
void TestSeguridadDatos::enlacesEnLaCarpetaDeDatos()
{
    using namespace prueba_cierre;
    QFETCH(QString, enlace);
    QFETCH(QString, destino);
    QFETCH(bool, mueve);
    QFETCH(QString, accion);
    QFETCH(QString, palabras);
    creaEmpresa(*m_e, 2026, 7, {empleado("01234567-8", "PEREZ", "JUAN")}, "002");
    creaEmpresa(*m_e, 2026, 7, {empleado("01234567-8", "PEREZ", "JUAN")});
    for (const QString &c : {QString("001"), QString("002")})
        inserta(m_e->carpeta(), "empresas", {{"EMP_CODIGO", c}, {"EMP_NOMBRE", "ACME " + c}});
    db::cierraConexiones();
    QTemporaryDir afuera;
    const QDir datos(m_e->carpeta());
    const QString carpetaDatos = m_e->carpeta();
    const struct Vuelve {
        QString c;
        ~Vuelve() { estado::CarpetaDatos = c; db::cierraConexiones(); }
    } vuelve{carpetaDatos};
    if (enlace == ".") {
        QVERIFY(QFile::link(datos.absolutePath(), afuera.filePath("datos")));
        estado::CarpetaDatos = afuera.filePath("datos") + "/";
    } else {
        const QString ruta = datos.filePath(enlace);
        const QString hacia = destino.startsWith('@') ? afuera.path() + destino.mid(1) : datos.filePath(destino);
        if (mueve)
            QVERIFY(QDir().rename(ruta, hacia));
        else if (QFileInfo(ruta).isDir())
            QVERIFY(QDir(ruta).removeRecursively());
        else
            QFile::remove(ruta);
        QVERIFY(QFile::link(hacia, ruta));
    }
    // Every byte of a tree, by its path there, links not followed.
    const auto bytes = [](const QString &carpeta) {
        QMap<QString, QByteArray> r;
        QDirIterator it(carpeta, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo info(it.next());
            r.insert(QDir(carpeta).relativeFilePath(info.filePath()),
                     info.isSymLink() ? "-> " + info.symLinkTarget().toUtf8() : lee(info.filePath()));
        }
        return r;
    };
    const auto otra = bytes(datos.filePath("Empresa002"));
    const auto fuera = bytes(afuera.path());
    estado::CodEmpresa = "001";
    estado::Periodo = RPeriodo::de(2026, 7);

    QString dicho;
    try {
        if (accion == "fecha")
            inicio::AseguraFechaInstalacion(Hoy);
        else if (accion == "activa")
            ProgramaCfg().fijaEmpresa("001", "ACME");
        else if (accion == "boton")
            parametros::BotonImpuestoDisponible(carpetaEmpresaDe("001"));
        else if (accion == "prestamo")
            GuardaPrestamo(CarpetaPeriodo(), prestamoDesde("01234567-8", 30000, 3, 7, 2026));
        else if (accion == "carga") {
            escribe(datos.filePath("Programa.cfg"), "[Empresa]\r\nCodigo=001\r\n");
            dicho = inicio::CargaEmpresaActiva(Hoy).basesDanadas.join(" // ");
            QCOMPARE(estado::CodEmpresa, QString("001"));
        } else if (accion == "elimina")
            QVERIFY2(EliminaEmpresa("001"), qPrintable(m_e->mensajes().ultimo()));
        else
            cierre::EjecutaCierreMes("001", RPeriodo::de(2026, 7));
        if (dicho.isEmpty())
            dicho = "(hecho)";
    } catch (const db::ErrorBaseDatos &e) {
        dicho = e.texto;
    } catch (const cierre::ErrorCierre &e) {
        dicho = e.texto;
    } catch (const std::exception &e) {
        dicho = QString::fromUtf8(e.what());
    }
    db::cierraConexiones();
    if (palabras.isEmpty()) {
        QCOMPARE(dicho, QString("(hecho)"));
        if (accion == "prestamo") {
            QCOMPARE(valor(CarpetaPeriodo(), "select count(*) from prestamo").toInt(), 1);
        } else if (accion == "elimina") {
            QVERIFY(!QFileInfo(datos.filePath("Empresa001")).isSymLink() && !datos.exists("Empresa001"));
            QVERIFY(bytes(datos.filePath("Empresa002")) == otra);
        } else {
            QString ano, mes;
            QVERIFY(LeePeriodoEmpresa("001", ano, mes));
            QCOMPARE(ano + mes, QString("202608"));
        }
        return;
    }
    QVERIFY2(dicho.contains(palabras) && dicho.contains("No se grabó nada") && dicho.contains("Quite el enlace"),
             qPrintable(dicho));
    QVERIFY(bytes(datos.filePath("Empresa002")) == otra);
    QVERIFY(bytes(afuera.path()) == fuera);
}

int main(int argc, char *argv[])
{
    // A workstation that opens a screen runs under the program's application.
    if (argc > 3 && qstrcmp(argv[1], "--hijo") == 0 && qstrcmp(argv[3], "tras-recuperar") == 0) {
        AplicacionNomarix app(argc, argv);
        PreparaAplicacionPrueba(&app);
        return hijo(app.arguments());
    }
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.value(1) == QLatin1String("--hijo"))
        return hijo(args);
    TestSeguridadDatos t;
    return QTest::qExec(&t, argc, argv);
}

#include "test_seguridad_datos.moc"
