#pragma once
// The figures behind the bar charts of the month's advances, delays and
// absences by employee, and the chart settings of the company ([Graficos]
// of its Empresa.cfg): whether a kind is charted for the whole month or up
// to a day of it. Figures are gathered in memory from bound queries.

#include <QList>
#include <QString>
#include <QStringList>

namespace movimientos {

// "ANTICIPOS", "ATRASOS" or "INASISTENCIAS".
// The configured day of a kind: "Dia_Anticipos", "Dia_Atrasos" or
// "Dia_Inasistencias"; an integer from 1 to 31, anything else (absent, or
// another kind) is 0.
int LeerDiaGrafico(const QString &tipo, const QString &carpetaEmpresa = {});

struct ConfiguracionGrafico {
    bool aLaFecha = false;   // "FECHA_ACTUAL"; otherwise "30_DIAS"
    int dia = 0;
};
ConfiguracionGrafico LeeConfiguracionGrafico(const QString &tipo, const QString &carpetaEmpresa = {});
// "30_DIAS" and 0, or "FECHA_ACTUAL" and the day. False for an unknown kind.
bool GrabaConfiguracionGrafico(const QString &tipo, const ConfiguracionGrafico &c, const QString &carpetaEmpresa = {});

// What a chart routine asks for: months of the working year, the employees
// (empty: everyone) and the last day charted (0: the whole month).
struct PeticionGrafico {
    int primerMes = 1;
    int ultimoMes = 1;
    QStringList ruts;
    int dia = 0;
};

struct BarraGrafico {
    QString rut;
    QString paterno;     // the bar's label; empty for an employee gone from `personal`
    QString materno;
    QString nombre;
    double valor = 0;    // the bar's height
    double etiqueta = 0; // the figure written on the bar
    double horas = 0;    // delays: the hours.minutes total charted
};

struct Grafico {
    QStringList titulo;          // its lines
    QList<BarraGrafico> barras;
    QString aviso;               // the notice shown instead when there is nothing to chart
};

// One bar per employee and month with the sum of advances (height and figure).
Grafico GraficoAnticipos(const PeticionGrafico &p);
// Kind "A": bars at the percentage of the charted working hours (192 a
// month, 6.4 a day) of the delays in hours (1.30 is 1.5 h), employees under one hour
// left out. Kind "I": bars at the percentage of the charted days (30 a
// month) with the days, employees under one day left out.
Grafico GraficoAtrasosInasistencias(const QString &tipo, const PeticionGrafico &p);

// Notices.
inline constexpr const char *SinAnticiposGrafico = "No se encontraron anticipos...";
inline constexpr const char *SinInasistenciasGrafico = "No se encontraron inasistencias o atrasos...";
inline constexpr const char *SinInformacionGrafico = "No se encontró información para graficar...";

} // namespace movimientos
