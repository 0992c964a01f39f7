/*
 * Builds shared benchmark data on first use and hands it out by reference. mes() creates the
 * folder tree under a temporary directory, fills the system, period and month databases through
 * prepared inserts and writes the settings files; later calls return the same object.
 * consultaInsercion and inserta work as a pair: the first prepares an INSERT with numbered
 * placeholders, and the second binds one row's values in that order and runs it. ano() builds on
 * mes(): it adds yearly parameters and records, copies the month to the rest of 2004 and closes
 * every month, which changes the month that mes() returns. activaAno points the estado globals at
 * that company, and CorreBenchmarks runs the registered benchmarks.
 */
#pragma once
// A generated month of a large company for the benchmarks: a data folder
// with company 001 in April 2004 and 10,000 employees (see Empleados), each with movements,
// an absence, a delay, overtime, an advance and a loan instalment. Built
// once per process.

#include "core/carpetas.h"
#include "core/estado.h"
#include "core/schema.h"
#include "payroll/datos_mes.h"
#include "platform/db/consulta.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace banco {

using namespace nomina;

// 10,000 unless NOMARIX_BANCO_EMPLEADOS says otherwise, to see how a run
// grows with the company.
inline const int Empleados = [] {
    // qEnvironmentVariableIntValue gives 0 when the variable is unset or not a number, so those
    // cases, and zero or negative values, all fall back to 10,000.
    const int n = qEnvironmentVariableIntValue("NOMARIX_BANCO_EMPLEADOS");
    return n > 0 ? n : 10000;
}();

// dir is the temporary root, carpetas holds the four folders from the data root down to the month,
// and periodo and fecha are April 2004 and its last day.
struct MesGenerado {
    QTemporaryDir dir;
    CarpetasMes carpetas;
    RPeriodo periodo = RPeriodo::de(2004, 4);
    QDate fecha{2004, 4, 30};
};

// Binds valores[i] to placeholder p<i> in order and then runs the statement; only position ties a
// value to its column, so the values must follow the column order given to consultaInsercion.
inline void inserta(db::Consulta &q, const QVariantList &valores)
{
    for (int i = 0; i < valores.size(); ++i)
        q.param(QStringLiteral("p%1").arg(i), valores[i]);
    q.ejecuta();
}

// Builds an INSERT with one numbered placeholder per column. Table anticipo with PER_NUMRUT and
// ANT_MONTO gives INSERT INTO anticipo (PER_NUMRUT,ANT_MONTO) VALUES (:p0,:p1), and inserta then
// runs that query once per row.
inline db::Consulta consultaInsercion(const QString &carpeta, const QString &tabla, const QStringList &columnas)
{
    QStringList p;
    for (int i = 0; i < columnas.size(); ++i)
        p << QStringLiteral(":p%1").arg(i);
    return db::Consulta(carpeta, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                     .arg(tabla, columnas.join(','), p.join(',')));
}

// Overwrites the file; if it cannot be opened, nothing is written and no error is reported.
inline void escribe(const QString &archivo, const QByteArray &texto)
{
    QFile f(archivo);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(texto);
}

inline MesGenerado &mes()
{
    static MesGenerado m;
    static bool hecho = false;
    // The flag is set before the build starts, so any later call returns the same object at once.
    if (hecho)
        return m;
    hecho = true;
    const QString raiz = m.dir.path();
    QDir(raiz).mkpath(QStringLiteral("Empresa001/Periodo2004/Mes04"));
    // The four folders run from the temporary root through Empresa001 and Periodo2004 to Mes04,
    // matching the tree that mkpath just created.
    m.carpetas = {raiz, raiz + "/Empresa001", raiz + "/Empresa001/Periodo2004", raiz + "/Empresa001/Periodo2004/Mes04"};
    VerificaTablasSistema(m.carpetas.Datos);
    CreaTablasPeriodo(m.carpetas.Periodo);
    CreaTablasMensuales(m.carpetas.Mes);

    // AFP 01 is the code every generated employee carries, and isapre 05 is the code every third
    // employee carries.
    db::Consulta(m.carpetas.Datos, "INSERT INTO afp (AFP_CODIGO, AFP_NOMBRE, AFP_COTIZA, COD_PREVIRED, AFP_SIS) "
                                   "VALUES ('01', 'CAPITAL', 10, '03', 1.44)").ejecuta();
    db::Consulta(m.carpetas.Datos, "INSERT INTO isapre (ISA_CODIGO, ISA_NOMBRE, COD_PREVIRED) "
                                   "VALUES ('05', 'BANMEDICA', '10')").ejecuta();
    {
        QStringList cols{"UF", "UTM", "SUL_MINIMO", "FAC_MINIMO", "SUELDO1", "SUELDO2", "SUELDO3", "PAGO1", "PAGO2",
                         "PAGO3", "COLACION", "MOVILIZA", "UTIEMPR", "UTIFIJA", "INCLU_HRS_EXTRAS", "IMPO_MAX", "SALUD",
                         "SEG_DESEMPLEO", "UF3"};
        QVariantList vals{"20000", "30000", "135000", "4.75", "150000", "250000", "400000", "4000", "3000", "1000",
                          "1500", "1000", "N", "S", "N", "60", "4.2", 0.6, "19000"};
        // Eight rows of four strings, stored as UTMD, UTMH, FAC and REB numbered 1 to 8; each
        // row's first value equals the previous row's second.
        const char *tramos[8][4] = {{"0", "13.5", "0", "0"},        {"13.5", "30", "0.05", "0.675"},
                                    {"30", "50", "0.10", "2.175"},  {"50", "70", "0.15", "4.675"},
                                    {"70", "90", "0.25", "11.675"}, {"90", "120", "0.32", "17.975"},
                                    {"120", "150", "0.37", "23.975"}, {"150", "99999", "0.40", "28.475"}};
        // cols and vals grow together so that each value keeps its column's position. For n = 0
        // the loop adds UTMD1, UTMH1, FAC1 and REB1 with 0, 13.5, 0 and 0, which gives 51 columns
        // in all for the single fijos row.
        for (int n = 0; n < 8; ++n) {
            const QString k = QString::number(n + 1);
            cols << "UTMD" + k << "UTMH" + k << "FAC" + k << "REB" + k;
            vals << tramos[n][0] << tramos[n][1] << tramos[n][2] << tramos[n][3];
        }
        db::Consulta q = consultaInsercion(m.carpetas.Mes, "fijos", cols);
        inserta(q, vals);
    }
    {
        // Four types, each of which every employee gets one movement of below: 10 and 20 are
        // IMPONIBLE, 70 is NO IMPONIBLE and 80 is DESCUENTO.
        db::Consulta q = consultaInsercion(m.carpetas.Mes, "tiposmov",
                                           {"MOV_CODIGO", "MOV_NOMBRE", "MOV_TIPO", "MOV_IMPO", "MOV_PROPORCIONAL", "MOV_SEMCORR"});
        inserta(q, {"10", "BONO PRODUCCION", "IMPONIBLE", "", "S", "N"});
        inserta(q, {"20", "COMISIONES", "IMPONIBLE", "", "N", "S"});
        inserta(q, {"70", "VIATICO", "NO IMPONIBLE", "", "N", "N"});
        inserta(q, {"80", "CUOTA SINDICAL", "DESCUENTO", "", "N", "N"});
    }

    {
        // The employees and their movements, absences, overtime and advances go in under one
        // transaction on the month folder, and the five prepared statements are reused for every
        // employee.
        db::Transaccion t(m.carpetas.Mes);
        db::Consulta personal = consultaInsercion(
            m.carpetas.Mes, "personal",
            {"PER_NUMRUT", "PER_NOMBRE", "PER_APEPAT", "PER_SUELDO", "PER_HORSEM", "PER_DIASEM", "PER_FECING",
             "PER_FECHAN", "PER_GRATIF", "PER_TOPLEG", "PER_MTOCAR", "PER_CARGAS", "AFP_CODIGO", "ISA_CODIGO",
             "ISA_VALUF", "TIENE_SEGURO", "CONTRATO_FIJO", "COD_APV", "PER_ZONA"});
        db::Consulta mov = consultaInsercion(m.carpetas.Mes, "movimien", {"PER_NUMRUT", "MOV_CODIGO", "MOV_MONTO", "MOV_HRSEXTRAS"});
        db::Consulta ina = consultaInsercion(m.carpetas.Mes, "inasiste",
                                             {"PER_NUMRUT", "INA_CANDIA", "INA_MINUTO", "INA_MOTIVO", "INA_TIPO", "INA_COD_MOTIVO"});
        db::Consulta hor = consultaInsercion(m.carpetas.Mes, "horasext", {"PER_NUMRUT", "HOR_CANTI", "HOR_CAN100"});
        db::Consulta ant = consultaInsercion(m.carpetas.Mes, "anticipo", {"PER_NUMRUT", "ANT_MONTO"});
        for (int i = 0; i < Empleados; ++i) {
            const QString rut = QStringLiteral("%1-%2").arg(1000000 + i, 8, 10, QLatin1Char('0')).arg(i % 10);
            // The values vary with residues of i. For i = 7 the row gets RUT 01000007-7, salary
            // 440,000, entry date 2003-08-01, birth date 1977-01-01, PER_TOPLEG S, PER_MTOCAR
            // 210,000, PER_CARGAS 3, isapre 00 with ISA_VALUF 0, CONTRATO_FIJO N and PER_ZONA 10,
            // which only rows with i % 7 == 0 get.
            inserta(personal, {rut, "NOMBRE", "APELLIDO", 300000 + (i % 50) * 20000, 45, 5, QDate(2000 + i % 4, 1 + i % 12, 1),
                               QDate(1970 + i % 30, 1, 1), 25, i % 2 ? "S" : "N", 140000 + (i % 30) * 10000, i % 4,
                               "01", i % 3 ? "00" : "05", i % 3 ? 0.0 : 3.5, "S", i % 5 ? "N" : "S", "000", i % 7 ? 0 : 10});
            inserta(mov, {rut, "10", 20000 + i % 1000, "S"});
            inserta(mov, {rut, "20", 50000, "N"});
            inserta(mov, {rut, "70", 8000, "N"});
            inserta(mov, {rut, "80", 3000, "N"});
            inserta(ina, {rut, 1 + i % 3, 0, i % 4 ? "Falta sin Causa Justificada" : "Licencia Médica", "I", i % 4 ? "02" : "01"});
            inserta(ina, {rut, 0, 0.45, "", "A", ""});
            // HOR_CAN100 is 1.15 for odd i and zero for even i.
            inserta(hor, {rut, 2.30, i % 2 ? 1.15 : 0.0});
            inserta(ant, {rut, 50000});
        }
        t.confirma();
    }
    {
        // Loans are stored in the period folder, so they get their own transaction there: one loan
        // and one instalment of 25000 per employee.
        db::Transaccion t(m.carpetas.Periodo);
        db::Consulta pre = consultaInsercion(m.carpetas.Periodo, "prestamo", {"PER_NUMRUT", "PRE_NUMERO", "PRE_NOMBRE"});
        db::Consulta det = consultaInsercion(m.carpetas.Periodo, "detprest",
                                             {"DET_NUMRUT", "DET_NUMERO", "DET_CUOTA", "DET_FECHA", "DET_MONTO"});
        for (int i = 0; i < Empleados; ++i) {
            const QString rut = QStringLiteral("%1-%2").arg(1000000 + i, 8, 10, QLatin1Char('0')).arg(i % 10);
            inserta(pre, {rut, 1, "CONSUMO"});
            inserta(det, {rut, 1, "04/12", "04/2004", 25000});
        }
        t.confirma();
    }
    // Two settings files go in the month folder, and ano() copies both to every other month;
    // PreviRed.cfg goes in the data folder.
    escribe(m.carpetas.Mes + "/zona.cfg", "[Zona]\nAcoge=0\n");
    escribe(m.carpetas.Mes + "/Semana.cfg", "[S_Corrida]\nAcoge=0\n");
    escribe(m.carpetas.Datos + "/PreviRed.cfg", "[APV]\n001 CUPRUM APV=\n");
    return m;
}

// The generated company's whole year 2004, for the year's runs: the
// generated month copied to every month (January to December), each closed,
// the working period December, each month's factor and the profit to share
// in every month's parameters, and the annual records of every worker and
// month as the closings write them (no certificate yet). Built once per
// process, on the generated month.
struct AnoGenerado {
    // Stays null until ano() first runs; ano() sets it at the start of its build and uses it as
    // the built flag.
    MesGenerado *mes = nullptr;
    RPeriodo periodo = RPeriodo::de(2004, 12);
};

// Makes the year's company the active one.
inline void activaAno(const AnoGenerado &a)
{
    // The data folder gets a trailing slash, as in the benchmarks that set it themselves.
    estado::CarpetaDatos = a.mes->carpetas.Datos + QLatin1Char('/');
    estado::CodEmpresa = QStringLiteral("001");
    estado::Periodo = a.periodo;
    estado::Empresa.RutEmpresa = QStringLiteral("76543210-3");
    estado::Empresa.NombreEmpresa = QStringLiteral("EMPRESA GRANDE S.A.");
}

inline AnoGenerado &ano()
{
    static AnoGenerado a;
    if (a.mes)
        return a;
    // mes is set before the rest of the build, so a second call returns at once. The year reuses
    // the generated month and changes it in place.
    a.mes = &mes();
    MesGenerado &m = *a.mes;
    activaAno(a);
    {
        db::Consulta f(m.carpetas.Mes, QStringLiteral("update fijos set MONTO_REP = '900000000', POR_UTILI = '10', "
                                                      "F1 = :f1, F2 = :f2, F3 = :f3, F4 = :f4, F5 = :f5, F6 = :f6, "
                                                      "F7 = :f7, F8 = :f8, F9 = :f9, F10 = :f10, F11 = :f11, F12 = :f12"));
        // The factor for month k is 1 + (12 - k) × 0.003, written with three decimals, so F1 is
        // 1.033 and F12 is 1.000.
        for (int k = 1; k <= 12; ++k)
            f.param(QStringLiteral("f%1").arg(k), QString::number(1.0 + (12 - k) * 0.003, 'f', 3));
        f.ejecuta();
        // Each month's history values, which the pay of a closed month reads.
        for (int k = 1; k <= 12; ++k)
            db::Consulta(m.carpetas.Mes, QStringLiteral("update fijos set UF%1 = '20000', UTM%1 = '30000', SUELM%1 = '135000'")
                                             .arg(k)).ejecuta();
        // Surnames repeat every 500 rowids, and every ninth rowid gets PER_TIEGRA N.
        db::Consulta(m.carpetas.Mes, QStringLiteral("update personal set PER_APEMAT = 'SOTO', "
                                                    "PER_APEPAT = 'APELLIDO' || (rowid % 500), "
                                                    "PER_TIEGRA = case when rowid % 9 = 0 then 'N' else 'S' end")).ejecuta();
    }
    {
        db::Transaccion t(m.carpetas.Periodo);
        db::Consulta r = consultaInsercion(m.carpetas.Periodo, QStringLiteral("resanual"),
                                           {"PER_NUMRUT", "RES_NOMBRE", "RES_NUMMES", "RES_SUELDO", "RES_DESCTO", "RES_IMPUES",
                                            "RES_EXENTA", "RES_VIGE", "MES_COMPLETO"});
        // Twelve rows per employee, 12 × Empleados in one transaction. For i = 7, the salary of
        // 440,000 gives RES_DESCTO 83,600 and RES_IMPUES 7,000. RES_NOMBRE uses (i + 1) % 500,
        // which matches the surname set from rowid % 500 when row i has rowid i + 1.
        for (int mes = 1; mes <= 12; ++mes)
            for (int i = 0; i < Empleados; ++i) {
                const QString rut = QStringLiteral("%1-%2").arg(1000000 + i, 8, 10, QLatin1Char('0')).arg(i % 10);
                const int sueldo = 300000 + (i % 50) * 20000;
                inserta(r, {rut, QStringLiteral("APELLIDO%1 SOTO NOMBRE").arg((i + 1) % 500),
                            QStringLiteral("%1").arg(mes, 2, 10, QLatin1Char('0')), sueldo, sueldo * 19 / 100,
                            (i % 50) * 1000, 8000, "V", "C"});
            }
        t.confirma();
    }
    // The connections are closed before the month's database file is copied, so no open connection
    // holds the file while it is read.
    db::cierraConexiones();
    // Every month of the year is the generated month, with its settings files.
    const QString base = db::archivoBase(m.carpetas.Mes);
    const QString nombre = QFileInfo(base).fileName();
    for (int mes = 1; mes <= 12; ++mes) {
        const QString carpeta = carpetaMesDe(estado::CodEmpresa, 2004, mes);
        // April is the generated month itself, so nothing is copied onto it.
        if (carpeta == m.carpetas.Mes)
            continue;
        QDir().mkpath(carpeta);
        // The database file keeps its name in each month folder, and the two month settings files
        // go along with it.
        QFile::copy(base, carpeta + QLatin1Char('/') + nombre);
        QFile::copy(m.carpetas.Mes + QStringLiteral("/zona.cfg"), carpeta + QStringLiteral("/zona.cfg"));
        QFile::copy(m.carpetas.Mes + QStringLiteral("/Semana.cfg"), carpeta + QStringLiteral("/Semana.cfg"));
    }
    InicializaEmpresaCfg(estado::CodEmpresa, 2004, 12);
    // The months are closed in order from January to December, once every month folder exists.
    for (int mes = 1; mes <= 12; ++mes)
        CierraMes(2004, mes);
    return a;
}

// The benchmarks' main, once the program's application object exists.
inline int CorreBenchmarks(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    // Arguments the library did not consume stop the run with exit code 1 before any benchmark
    // starts.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace banco
