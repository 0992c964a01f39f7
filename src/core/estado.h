#pragma once
// The process-wide values of the system, under their own names. One place,
// so that tests can set them up and tear them down through one fixture.

#include <QDate>
#include <QString>
#include <QStringList>

// The working period: the year and month as text and as numbers, always
// describing the same month.
struct RPeriodo {
    QString Ano;     // four digits
    QString Mes;     // two digits, leading zero
    int AnoNum = 0;
    int MesNum = 0;

    static RPeriodo de(int ano, int mes);
    bool operator==(const RPeriodo &o) const { return AnoNum == o.AnoNum && MesNum == o.MesNum; }
};

// Copies of the active company's row of `empresas`, read by report headers.
struct DatosEmpresaActiva {
    QString RutEmpresa;
    QString NombreEmpresa;
    QString Direccion;
    QString Ciudad;
    QString Comuna;
    QString Telefono;
    QString Region;
    QString Actividad;
    QString CodActividad;
    QString RepLegal;
    QString RutRepLegal;
    QString Fax;
    QString Email;
};

// The four month values the main window loads with the indicators check.
struct IndicadoresMes {
    double UF = 0;
    double IMPO_MAX = 0;
    double FONASA = 0;
    double SALUD = 0;
};

namespace estado {

// The data folder; always ends with "/".
extern QString CarpetaDatos;
// Active company code, three digits; empty when none is active.
extern QString CodEmpresa;
extern RPeriodo Periodo;
extern QDate FechaInstalacion;
extern DatosEmpresaActiva Empresa;
extern bool TrabajaEnRed;
extern IndicadoresMes Indicadores;

// The logged user.
extern QString ClaveUsuario;
extern QString NombreUsuario;
extern int NivelUsuario;
extern int NumeroSesion;

// Main window life cycle.
extern bool AccesoPermitido;
extern bool PrimeraActivacion;
extern bool SaltaActivacion;

// Period saved while an earlier closed month is open for changes (0 = none).
extern int AnoRetorno;
extern int MesRetorno;

// Chosen section (empty = all) and the period-end date.
extern QString SeccionElegida;
extern QDate FechaPeriodo;
// The company's commune code chosen in the INP commune entry (five
// characters); empty until one is chosen in this run for the active company
// (activating another company empties it).
extern QString ComunaElegida;

// The section picker's answer: whether it was accepted. Every opener sets it
// before it shows the picker and reads it right after, in the same step.
extern bool SigueCentroCosto;
// The RUTs behind the lines of the last employee check lists filled
// (line i is the employee TrabajadoresElegidos[i]); their callers clear it.
extern QStringList TrabajadoresElegidos;
// The date printed on cheques: set by the cheque dialogs' "&Aceptar", kept
// until the next one.
extern QDate FechaCheque;

// Resets every value to its start-up state.
void reinicia();

} // namespace estado
