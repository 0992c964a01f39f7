#pragma once
// A company in its folders for the closing and backup tests: company "001",
// a working month with its parameters, two employees and the year's tables,
// built through the schema routines the program uses.

#include "closing/cierre_mes.h"
#include "core/carpetas.h"
#include "core/estado.h"
#include "core/periodo_trabajo.h"
#include "core/schema.h"
#include "masterdata/empleados.h"
#include "movements/prestamos.h"
#include "platform/db/consulta.h"
#include "platform/ini/archivo_ini.h"
#include "support/empleado_prueba.h"
#include "support/filas_prueba.h"
#include "support/entorno_prueba.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

namespace prueba_cierre {

// A loan of PEREZ SOTO JUAN (`rut`) granted on the first of the month it
// starts in.
inline DatosPrestamo prestamoDesde(const QString &rut, long long monto, int cuotas, int mes, int ano)
{
    DatosPrestamo d;
    d.rut = rut;
    d.nombre = QStringLiteral("PEREZ SOTO JUAN");
    d.fecha = QDate(ano, mes, 1);
    d.glosa = QStringLiteral("PRESTAMO");
    d.nombreCorto = QStringLiteral("PREST");
    d.monto = monto;
    d.cuotas = cuotas;
    d.mesDesde = mes;
    d.anoDesde = ano;
    return d;
}

inline void escribe(const QString &archivo, const QByteArray &texto)
{
    QFile f(archivo);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("no se pudo escribir %s", qPrintable(archivo));
    f.write(texto);
}

inline QByteArray lee(const QString &archivo)
{
    QFile f(archivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// One value of a query's first row; an invalid QVariant when there is no row.
inline QVariant valor(const QString &carpeta, const QString &sql)
{
    db::Consulta q(carpeta, sql);
    q.abre();
    return q.eof() ? QVariant() : q.valor(0);
}

inline QVariantMap filaFijos(int ano)
{
    QVariantMap f{{"UF", "20,000"}, {"UTM", "30,000"}, {"SUL_MINIMO", "135,000"}, {"FAC_MINIMO", "4.75"},
                  {"FONASA", 7}, {"SUELDO1", "150000"}, {"SUELDO2", "250000"}, {"SUELDO3", "400000"},
                  {"PAGO1", "4000"}, {"PAGO2", "3000"}, {"PAGO3", "1000"}, {"COLACION", ""}, {"MOVILIZA", ""},
                  {"UTIEMPR", "N"}, {"UTIFIJA", "S"}, {"INCLU_HRS_EXTRAS", "N"}, {"TIENE_TOPE", "S"},
                  {"PAGA_SIS", 0}, {"IMPO_MAX", "60"}, {"SALUD", "4.2"}, {"TOPE_SEGCES", 0},
                  {"SEG_DESEMPLEO", 0.6}, {"ANO", ano}};
    agregaTramosImpuesto(f);
    for (int m = 1; m <= 12; ++m)
        f.insert("UF" + QString::number(m), "19,000");
    return f;
}

// The active company "001" in `ano`/`mes`: its month tables with the
// parameters, movement types "10" (bonus, fixed) and "70" (per diem), and the
// employees given (each a `personal` row).
struct Empresa {
    QString carpeta, anio, mes;
    RPeriodo periodo;
};

inline Empresa creaEmpresa(EntornoPrueba &e, int ano, int mes, const QList<QVariantMap> &personal,
                           const QString &codigo = QStringLiteral("001"))
{
    Empresa r;
    r.periodo = RPeriodo::de(ano, mes);
    r.carpeta = e.subcarpeta("Empresa" + codigo);
    r.anio = e.subcarpeta(QStringLiteral("Empresa%1/Periodo%2").arg(codigo).arg(ano));
    r.mes = e.subcarpeta(QStringLiteral("Empresa%1/Periodo%2/Mes%3").arg(codigo).arg(ano).arg(mes, 2, 10, QLatin1Char('0')));
    if (!db::existeTabla(e.carpeta(), "afp")) {
        VerificaTablasSistema(e.carpeta());
        inserta(e.carpeta(), "afp", {{"AFP_CODIGO", "01"}, {"AFP_NOMBRE", "CAPITAL"}, {"AFP_COTIZA", 10},
                                     {"COD_PREVIRED", "03"}, {"AFP_SIS", 1.44}});
        inserta(e.carpeta(), "isapre", {{"ISA_CODIGO", "05"}, {"ISA_NOMBRE", "BANMEDICA"}, {"COD_PREVIRED", "10"}});
    }
    CreaTablasEmpresa(r.carpeta);
    CreaTablasPeriodo(r.anio);
    CreaTablasMensuales(r.mes);
    inserta(r.mes, "fijos", filaFijos(ano));
    inserta(r.mes, "tiposmov", {{"MOV_CODIGO", "10"}, {"MOV_NOMBRE", "BONO"}, {"MOV_TIPO", "IMPONIBLE"},
                                {"MOV_IMPO", ""}, {"FIJO", "S"}, {"MOV_PROPORCIONAL", "N"}, {"MOV_SEMCORR", "N"}});
    inserta(r.mes, "tiposmov", {{"MOV_CODIGO", "70"}, {"MOV_NOMBRE", "VIATICO"}, {"MOV_TIPO", "NO IMPONIBLE"},
                                {"FIJO", "N"}});
    for (const QVariantMap &p : personal)
        inserta(r.mes, "personal", p);
    escribe(r.carpeta + "/Empresa.cfg",
            QStringLiteral("[Periodo]\nAnual=%1\nMensual=%2\n").arg(ano).arg(mes, 2, 10, QLatin1Char('0')).toUtf8());
    estado::CodEmpresa = codigo;
    estado::Periodo = r.periodo;
    return r;
}

// The company's month closed `cierres` times from its first month, then
// that month reopened: the working month it goes back to, and every month
// after the reopened one up to it.
struct Reabierta {
    RPeriodo trabajo;
    QList<RPeriodo> posteriores;
};

inline Reabierta cierraYReabre(const Empresa &emp, int cierres)
{
    Reabierta r;
    for (int i = 0; i < cierres; ++i)
        estado::Periodo = cierre::EjecutaCierreMes(estado::CodEmpresa, estado::Periodo);
    r.trabajo = estado::Periodo;
    GuardaMesRetorno();
    if (ReabreMes(emp.periodo.AnoNum, emp.periodo.MesNum) != ResultadoReapertura::Reabierto)
        qFatal("no se reabrió el mes");
    estado::Periodo = emp.periodo;
    for (RPeriodo m = cierre::MesSiguiente(emp.periodo);
         m.AnoNum * 12 + m.MesNum <= r.trabajo.AnoNum * 12 + r.trabajo.MesNum; m = cierre::MesSiguiente(m))
        r.posteriores << m;
    return r;
}

// An employee of 300,000 a month, AFP "01" (11.44 %), FONASA, with
// unemployment insurance: a row of `personal` to adjust.
inline QVariantMap empleado(const QString &rut, const QString &apepat, const QString &nombre)
{
    return {{"PER_NUMRUT", rut}, {"PER_NOMBRE", nombre}, {"PER_APEPAT", apepat}, {"PER_APEMAT", "SOTO"},
            {"PER_SUELDO", 300000}, {"PER_HORSEM", 45}, {"PER_DIASEM", 5}, {"PER_FECING", "2000-01-01"},
            {"PER_FECHAN", "1970-01-01"}, {"PER_GRATIF", 0}, {"PER_TIEGRA", "N"}, {"PER_TOPLEG", "N"},
            {"AFP_CODIGO", "01"}, {"ISA_CODIGO", "00"}, {"TIENE_SEGURO", "S"}, {"CONTRATO_FIJO", "N"},
            {"COD_APV", "000"}, {"COD_APV2", "000"}, {"PER_SINCOLA", 0}, {"PER_COLACI", 0}, {"PER_COTIZASALUD", 7}};
}

// The record of `rut` (PATERNO SOTO NOMBRES, of `empleado`) saved by the
// employee editor in the working month with hire date `ingreso` and
// retirement date `retiro` ("dd/MM/yyyy", empty: none) and salary `sueldo`,
// as the clerk types them.
inline personal::ResultadoGrabacion empleadoEnEditor(const QString &rut, const QString &paterno, const QString &nombres,
                                                     const QString &ingreso, const QString &retiro, const QString &sueldo)
{
    personal::ValoresEditor v;
    v.rut = rut;
    v.nombres = nombres;
    v.paterno = paterno;
    v.materno = QStringLiteral("SOTO");
    v.sueldo = sueldo;
    v.fechaIngreso = ingreso;
    v.fechaRetiro = retiro;
    v.afp = QStringLiteral("01");
    v.cotizaAfp = QStringLiteral("10.00");
    v.sis = QStringLiteral("1.44");
    v.tasaSeguro = QStringLiteral("0.6");
    v.apv[0].institucion = QStringLiteral("000 NINGUNA");
    v.apv[1].institucion = QStringLiteral("000 NINGUNA");
    prueba_empleado::listaFondos();
    personal::ContextoGrabacion c;
    c.carpetaMes = CarpetaMes();
    c.carpetaEmpresa = CarpetaEmpresa();
    c.carpetaPeriodo = CarpetaPeriodo();
    c.nuevo = false;
    c.rutOriginal = v.rut;
    c.fijos = personal::LeeFijosEditor(c.carpetaMes);
    return personal::GrabaPersonal(v, c);
}

// PEREZ SOTO JUAN (RUT 01234567-8) saved so.
inline personal::ResultadoGrabacion perezEnEditor(const QString &ingreso, const QString &retiro, const QString &sueldo)
{
    return empleadoEnEditor(QStringLiteral("01234567-8"), QStringLiteral("PEREZ"), QStringLiteral("JUAN"), ingreso, retiro,
                            sueldo);
}

// PEREZ (`empleado`, hired 01/01/2000) saved with the retirement date
// `retiro`: in a month reopened for changes the date reaches the later
// months too. Whether it was saved, later months included.
inline bool retiroEnEditor(const QString &retiro)
{
    const personal::ResultadoGrabacion r = perezEnEditor(QStringLiteral("01/01/2000"), retiro, QStringLiteral("300.000"));
    if (!r.grabado || !r.falloPosteriores.isEmpty())
        qWarning("%s%s", qPrintable(r.mensaje), qPrintable(r.falloPosteriores));
    return r.grabado && r.falloPosteriores.isEmpty();
}

// Each year's ledger of company folder `empresa` from `desde` to `hasta`
// for loan 1 of `rut`: "year paid-count:" and each instalment "DET_CUOTA
// DET_FECHA DET_PAGADO".
inline QStringList librosDeAnos(const QString &empresa, const QString &rut, int desde, int hasta)
{
    QStringList r;
    for (int a = desde; a <= hasta; ++a) {
        const QString anio = empresa + QStringLiteral("/Periodo%1").arg(a);
        QStringList cuotas;
        for (const CuotaPrestamo &c : LeeCuotasPrestamo(anio, rut, 1))
            cuotas << QStringList{c.DET_CUOTA, c.DET_FECHA, c.DET_PAGADO}.join(' ');
        r << QStringLiteral("%1 %2: ").arg(a).arg(LeePrestamo(anio, rut, 1).PRE_PAGADO) + cuotas.join(", ");
    }
    return r;
}

// The rows of the list a month closed again leaves while the copies of its
// ledger in later years are still to write.
inline int copiasPendientes(const QString &empresa)
{
    if (!db::existeTabla(empresa, QStringLiteral("CIERRE_COPIAS_PENDIENTES")))
        return 0;
    return valor(empresa, QStringLiteral("select count(*) from CIERRE_COPIAS_PENDIENTES")).toInt();
}

// Company 001 of `creaEmpresa` in December of a year, its December closed,
// then every month up to December `hasta` recorded closed with nothing paid
// since: each later year holds the ledger as December's closing copied it
// into the next (its own December closing would copy it on), and January of
// `hasta` + 1 is the working month. The month folders of those years are
// not made: closing the December again reads the years' ledgers only.
inline void anosCerradosHasta(const Empresa &emp, int hasta)
{
    const int ano = emp.periodo.AnoNum;
    cierre::EjecutaCierreMes(estado::CodEmpresa, emp.periodo);
    db::cierraConexiones();
    const QString copia = db::archivoBase(emp.carpeta + QStringLiteral("/Periodo%1").arg(ano + 1));
    for (int a = ano + 2; a <= hasta + 1; ++a) {
        const QString carpeta = emp.carpeta + QStringLiteral("/Periodo%1").arg(a);
        QDir().mkpath(carpeta);
        if (!QFile::copy(copia, db::archivoBase(carpeta)))
            qFatal("no se pudo copiar el año %d", a);
    }
    ini::ArchivoIni(emp.carpeta + QStringLiteral("/Empresa.cfg")).modifica([&](ini::ContenidoIni &c) {
        for (int a = ano + 1; a <= hasta; ++a)
            for (int m = 1; m <= 12; ++m)
                c.fija(QStringLiteral("Cierres"), claveCierre(a, m), QStringLiteral("1"));
        c.fija(QStringLiteral("Periodo"), QStringLiteral("Anual"), QString::number(hasta + 1));
        c.fija(QStringLiteral("Periodo"), QStringLiteral("Mensual"), QStringLiteral("01"));
    });
    estado::Periodo = RPeriodo::de(hasta + 1, 1);
}

// Company 001 of PEREZ (01234567-8) with 90,000 in 3 from 12/2016, every
// month up to December `hasta` closed (anosCerradosHasta), and December
// 2016 reopened from January `hasta` + 1: the working month.
inline Empresa prestamoDe2016Reabierto(EntornoPrueba &e, int hasta)
{
    const QString rut = QStringLiteral("01234567-8");
    const Empresa emp = creaEmpresa(e, 2016, 12, {empleado(rut, QStringLiteral("PEREZ"), QStringLiteral("JUAN"))});
    if (GuardaPrestamo(emp.anio, prestamoDesde(rut, 90000, 3, 12, 2016)) != 1)
        qFatal("no se grabó el préstamo");
    anosCerradosHasta(emp, hasta);
    GuardaMesRetorno();
    if (ReabreMes(2016, 12) != ResultadoReapertura::Reabierto)
        qFatal("no se reabrió diciembre de 2016");
    estado::Periodo = emp.periodo;
    return emp;
}

// The hire date loan 1 records in each year's ledger of company folder
// `empresa`, from `desde` to `hasta`.
inline QStringList ingresosDelPrestamo(const QString &empresa, int desde, int hasta)
{
    QStringList r;
    for (int a = desde; a <= hasta; ++a)
        r << valor(empresa + QStringLiteral("/Periodo%1").arg(a), QStringLiteral("select PRE_INGRESO from PRESTAMO")).toString();
    return r;
}

// The ledgers of anosCerradosHasta(December 2016, 2030) once December 2016,
// reopened and given the hire date 01/01/2017, is closed again: its pay no
// longer deducts 01/3, which is owed in January 2031, the first month a pay
// runs; 02/3 and 03/3, owed in January and February 2017, whose pays do not
// run again, move there too in every copy, 2016's included.
inline QStringList librosMuchosAnosCorregidos()
{
    QStringList r;
    for (int a = 2016; a <= 2031; ++a)
        r << QStringLiteral("%1 0: 01/3 01/2031 NO, 02/3 01/2031 NO, 03/3 01/2031 NO").arg(a);
    return r;
}

// Company 001's April 2004, registered, with an empty tax table: the
// closing asks whether to close without income tax.
inline Empresa empresaSinTablaImpuesto(EntornoPrueba &e)
{
    const Empresa emp = creaEmpresa(e, 2004, 4, {empleado("01234567-8", "PEREZ", "JUAN")});
    inserta(e.carpeta(), "empresas", {{"EMP_CODIGO", "001"}, {"EMP_NOMBRE", "EMPRESA 001"}});
    QStringList ceros;
    for (int n = 1; n <= 8; ++n)
        for (const char *columna : {"UTMD", "UTMH", "FAC", "REB"})
            ceros << QString::fromLatin1(columna) + QString::number(n) + " = '0'";
    db::Consulta(emp.mes, "update fijos set " + ceros.join(", ")).ejecuta();
    return emp;
}

// A movement entered in the company's working month `origen` of `ano` until
// month `mes`, cut short after the working month committed: its step mark
// there and its list wait for the next start.
inline void movimientoCortado(const Empresa &emp, int ano, int origen, int mes, const QString &codigo, const QString &monto)
{
    db::creaTabla(emp.mes, "MOVIMIEN_PASO", {{"ID", "Char(38)"}});
    db::Consulta(emp.mes, "insert into MOVIMIEN_PASO (ID) values ('cortado')").ejecuta();
    escribe(emp.carpeta + "/MovimientoPendiente.json",
            QStringLiteral(R"({"operacion": "graba", "id": "cortado", "ano": %1, "origen": %2, "meses": [%3], "cerrados": [],
                "filas": [{"rut": "01234567-8", "codigo": "%4", "monto": "%5", "desde": %3, "hasta": %3}],
                "rut": "", "codigo": ""})")
                .arg(ano)
                .arg(origen)
                .arg(mes)
                .arg(codigo, monto)
                .toUtf8());
}

// A save of the month folder `mes` (below the data folder, as
// "Empresa001/Periodo2026/Mes08") cut short before its commit: its zona.cfg
// written and its journal waiting in the data folder. Returns the journal.
inline QString grabacionCortada(const QString &carpetaDatos, const QString &mes)
{
    const QByteArray zona("[Zona]\r\nAcoge=1\r\n");
    escribe(QDir(carpetaDatos).filePath(mes + "/zona.cfg"), zona);
    const QString diario = QDir(carpetaDatos).filePath(QStringLiteral("Grabacion-cortada.pendiente"));
    escribe(diario, QJsonDocument(QJsonObject{{"base", mes},
                                              {"marca", "cortada"},
                                              {"archivos", QJsonArray{QJsonObject{{"ruta", mes + "/zona.cfg"},
                                                                                  {"antes", QJsonValue::Null},
                                                                                  {"despues", QString::fromLatin1(zona.toBase64())}}}}})
                        .toJson());
    return diario;
}

// Every non-empty table of every database under the company, row by row, and
// every configuration file: what a failed closing must leave untouched.
inline QStringList foto(const QString &empresa)
{
    QStringList r;
    QDirIterator it(empresa, QDir::Files, QDirIterator::Subdirectories);
    QStringList archivos;
    while (it.hasNext())
        archivos << it.next();
    archivos.sort();
    for (const QString &a : archivos) {
        const QString carpeta = QFileInfo(a).absolutePath();
        if (QFileInfo(a).fileName() == QLatin1String(db::NombreArchivoBase)) {
            QStringList tablas = db::tablas(carpeta);
            tablas.sort();
            for (const QString &t : tablas) {
                db::Consulta q(carpeta, QStringLiteral("select * from \"%1\" order by rowid").arg(t));
                q.abre();
                while (!q.eof()) {
                    QStringList fila;
                    for (const QString &c : q.campos())
                        fila << q.campo(c).toString();
                    r << QDir(empresa).relativeFilePath(carpeta) + ':' + t + ':' + fila.join('|');
                    q.siguiente();
                }
            }
        } else if (!a.endsWith(QLatin1String("-journal"))) {
            r << QDir(empresa).relativeFilePath(a) + '=' + QString::fromUtf8(lee(a));
        }
    }
    return r;
}

} // namespace prueba_cierre
