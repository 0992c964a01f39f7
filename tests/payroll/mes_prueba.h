/*
 * Builds in memory the month that every pay-calculation test starts from: parameters, two pension
 * funds, one health insurer, the movement types and a single employee indexed by RUT. A test takes
 * mesBase(), changes it directly or through an Ajuste, and hands it to the calculation routines.
 * The small builders fill absences, movements and types without spelling out every field, and
 * comoTexto turns result lines into strings so whole lists compare at once.
 */
#pragma once
// A month of data built in memory for the pay-calculation tests: April 2004,
// UF 20,000, UTM 30,000, minimum wage 135,000, one employee earning 300,000
// for 45 hours a week in AFP "CAPITAL" (10 % + 1.44 % SIS) and FONASA.

#include "payroll/calculo_pago.h"

#include <QStringList>
#include <functional>

namespace prueba {

inline nomina::ParametrosMes parametrosBase()
{
    nomina::ParametrosMes p;
    // Marks the parameters as present; the errors test swaps in a default-constructed
    // ParametrosMes and expects "No existen parámetros".
    p.HayFila = true;
    p.ValorUF = 20000;
    p.ValorUTM = 30000;
    p.SueldoMinimo = 135000;
    // Gratification cap: 135,000 x 4.75 / 12 = 53,437.5, which the tests expect as 53,438.
    p.FactorMinimo = 4.75;
    // Family-allowance brackets, per dependant: up to 150,000 pays 4,000, up to 250,000 pays
    // 3,000, up to 400,000 pays 1,001; above that nothing.
    p.Sueldo1 = 150000;
    p.Sueldo2 = 250000;
    p.Sueldo3 = 400000;
    p.Pago1 = 4000;
    p.Pago2 = 3000;
    p.Pago3 = 1001;
    p.UtiEmpr = "N";
    p.UtiFija = "S";
    p.InclHrsExtras = "N";
    // 60 UF x 20,000 = 1,200,000, the pension and health cap; unemployment insurance stops at 90
    // UF = 1,800,000.
    p.TopeImponible = 60;
    p.PorcSalud = 4.2;
    p.TopeSegCesantia = 90;
    p.TasaSeguroDesempleo = 0.6;
    // Previous month's UF: a worker outside the funds is capped at 60 x 19,000 = 1,140,000.
    p.ValorUF2 = 19000;
    // Each row is from and to in UTM, factor and rebate in UTM; 13.5 x 30,000 = 405,000 is the
    // first taxed base.
    const double tramos[8][4] = {{0, 13.5, 0, 0},        {13.5, 30, 0.05, 0.675}, {30, 50, 0.10, 2.175},
                                 {50, 70, 0.15, 4.675},  {70, 90, 0.25, 11.675},  {90, 120, 0.32, 17.975},
                                 {120, 150, 0.37, 23.975}, {150, 99999, 0.40, 28.475}};
    for (int n = 0; n < 8; ++n)
        p.Tramos[static_cast<size_t>(n)] = {tramos[n][0], tramos[n][1], tramos[n][2], tramos[n][3]};
    return p;
}

inline nomina::Empleado empleadoBase()
{
    nomina::Empleado e;
    e.PER_NUMRUT = "01234567-8";
    e.PER_NOMBRE = "JUAN";
    e.PER_APEPAT = "PEREZ";
    e.PER_APEMAT = "SOTO";
    e.PER_SUELDO = 300000;
    e.PER_HORSEM = 45;
    e.PER_DIASEM = 5;
    e.PER_FECING = QDate(2000, 1, 1);
    e.PER_FECHAN = QDate(1970, 1, 1);
    e.PER_TOPLEG = "N";
    e.AFP_CODIGO = "01";
    e.ISA_CODIGO = "00";
    e.TIENE_SEGURO = "N";
    e.CONTRATO_FIJO = "N";
    e.COD_APV = "000";
    e.COD_APV2 = "000";
    return e;
}

inline nomina::TipoMovimiento tipo(const QString &codigo, const QString &nombre, const QString &clase,
                                   const QString &impo = {}, const QString &proporcional = "N",
                                   const QString &semcorr = "N")
{
    return {codigo, nombre, clase, impo, proporcional, semcorr, "N"};
}

inline nomina::DatosMes mesBase()
{
    nomina::DatosMes d;
    d.Periodo = RPeriodo::de(2004, 4);
    d.Parametros = parametrosBase();
    // The last field is what the roles test reads back as the Previred code "03".
    d.Afps.insert("01", {"01", "CAPITAL", 10, 1.44, "03"});
    d.Afps.insert("09", {"09", "I.N.P.", 18.84, 0, "00"});
    d.Isapres.insert("05", "BANMEDICA");
    // Fourth field "N" makes the amount subtract (type 30), "S" keeps it out of the gratification
    // base (type 60); fifth prorates by days, sixth enters semana corrida.
    for (const nomina::TipoMovimiento &t :
         {tipo("10", "BONO", "IMPONIBLE"), tipo("20", "COMISION", "IMPONIBLE"),
          tipo("30", "DESC. HABER", "IMPONIBLE", "N"), tipo("40", "BONO ASISTENCIA", "IMPONIBLE", "", "S"),
          tipo("50", "COMISIONES", "IMPONIBLE", "", "N", "S"), tipo("60", "AGUINALDO", "IMPONIBLE", "S"),
          tipo("61", "PREMIO", "IMPONIBLE_NO_TRIBUTA"), tipo("70", "VIATICO", "NO IMPONIBLE"),
          tipo("71", "ASIG. HERRAMIENTAS", "NO IMPONIBLE", "", "S"), tipo("80", "CUOTA SINDICAL", "DESCUENTO"),
          tipo("81", "SEGURO COMPLEMENTARIO", "DESCUENTO_NO_TRIBUTA")})
        d.TiposMovimiento.insert(t.MOV_CODIGO, t);
    d.Configuracion.InstitucionesApv = {"001 CUPRUM APV", "002 HABITAT"};
    d.Empleados.push_back(empleadoBase());
    // The index must match Empleados; tests rebuild it after each change.
    d.IndicePorRut.insert(d.Empleados[0].PER_NUMRUT, 0);
    d.TablaInasistenciasLeida = true;
    return d;
}

// Licence and absence are day rows of kind "I" with codes "01" and "02"; a delay is kind "A" in
// hours.minutes, so 1.30 means 1 h 30 min.
inline nomina::Inasistencia licencia(double dias)
{
    return {dias, 0, "Licencia Médica", "I", "01"};
}
inline nomina::Inasistencia falta(double dias)
{
    return {dias, 0, "Falta sin Causa Justificada", "I", "02"};
}
inline nomina::Inasistencia atraso(double horasMinutos)
{
    return {0, horasMinutos, "Atraso", "A", ""};
}
inline nomina::Movimiento movimiento(const QString &codigo, double monto, const QString &horasExtras = "N")
{
    return {codigo, monto, horasExtras};
}

// "text|amount" of each line, to compare whole lists at once.
inline QStringList comoTexto(const std::vector<nomina::LineaPago> &lineas)
{
    QStringList r;
    for (const nomina::LineaPago &l : lineas)
        r << l.Concepto + '|' + QString::number(l.Monto, 'g', 15);
    return r;
}

// A change to the base month: the data, its (only) employee and the period date.
using Ajuste = std::function<void(nomina::DatosMes &, nomina::Empleado &, QDate &)>;

} // namespace prueba

Q_DECLARE_METATYPE(prueba::Ajuste)
