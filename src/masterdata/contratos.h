#pragma once
// Labour contracts of the active company (`contrato`, company folder). A
// contract is named by the employee's RUT and its contract date CON_FECING;
// it copies the employee's data from the working month's `personal` when it
// is made and keeps its own copy afterwards.

#include "core/fila_leida.h"
#include "platform/report/documento_preparado.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

namespace db { class Consulta; }

namespace contratos {

inline const QString Indefinido = QStringLiteral("Indefinido");
inline const QString TerminoFaena = QStringLiteral("Termino Faena");

struct Contrato {
    QString rut;                 // CON_NUMRUT
    QDate fechaIngreso;          // CON_FECCON: entry into service
    QDate fechaNacimiento;       // CON_FECNAC
    QDate fechaContrato;         // CON_FECING: "Hoy"
    QDate fechaTermino;          // CON_FECDUR
    QDate fechaRenovacion;       // CON_FECREN
    QString tipo;                // CON_INDEFI: Indefinido, TerminoFaena or empty
    QString apellidoPaterno, apellidoMaterno, nombres;
    QString sexo;
    QString cargo;
    QString direccion, comuna, ciudad;
    double sueldo = 0;
    QString nacionalidad;
    std::optional<int> estadoCivil;  // CON_ESTCIV 0..3
    QString jornada;             // CON_JORNAD
    QString horario;             // CON_HORARI
    int gratificacion = 0;       // CON_GRATIF
    QString topeLegal;           // CON_TOPLEG
    QStringList observaciones;   // CON_OBSER1..4
    QDate fechaFin;              // CON_FECFIN, written only by the severance settlement
    QString seccion;             // CON_SECCION: the section's name
    QString lugar;               // CON_LUGAR
    QString otrosPuntos;         // CON_MEMO
    // The row as read (LeeContrato); given with a save, the save writes
    // only over that row.
    FilaLeida leida;
};

// CON_ESTCIV from the employee's PER_ESTADO: "C" 0, "S" 1, "O" 2, "V" 3,
// nothing for any other value.
std::optional<int> CodigoEstadoCivil(const QString &estado);

// CON_HORARI: four "hh:mm" joined by single blanks, read back at the
// characters 1, 7, 13 and 19.
QString EmpaquetaHorario(const QStringList &horas);
QStringList DesempaquetaHorario(const QString &horario);

// A new contract's copy of the employee's values in the working month, with
// his entry, retirement and renewal dates and his section's name; nothing
// when he is not in the month.
std::optional<Contrato> ContratoDesdePersonal(const QString &rut);
// `BuscaSeccion`: the name of the section of that code; empty when none.
QString BuscaSeccion(const QString &codigo);

std::optional<Contrato> LeeContrato(const QString &rut, const QDate &fechaContrato);
bool ExisteContrato(const QString &rut, const QDate &fechaContrato);

// Saves the contract under its RUT and contract date (a row is added when
// none has them, so a changed date keeps the old contract). The working
// month's PER_FECRET of the employee gets the end date, or is emptied; both
// are written in one transaction. `conPersonal` false writes no PER_FECRET.
// With `contrato.leida` (the row under its RUT and date as the editor read
// it, or that there was none), the save writes only while the stored row
// is still that one, else ErrorFilaCambiada and nothing is written. Returns
// the row as written. In a month reopened for changes a changed end date
// reaches the later months as the employee editor's retirement date does
// (finiquitos::ConfirmaConRetiro), refused when a later month holds a
// third one; what could not reach them yet is told in `falloPosteriores`
// (raised as a failed write when none is given).
// A contract of an earlier employment of the worker the working month
// holds (and so no end date of it is his record's retirement date), nor
// its copy of the employee's dates, neither written nor shown from it.
// The save writes no PER_FECRET for it; a standing settlement's record
// keeps its retirement date (refused in the words of
// personal::RetiroDeFiniquito).
FilaLeida GuardaContrato(const Contrato &contrato, bool conPersonal = true, QString *falloPosteriores = nullptr);

// Whether a contract that began on `inicio` (its entry into service, else
// its own date) and ended on `fin` (CON_FECFIN, invalid when none) is of an
// employment before the one hired on `ingreso`: it began before, and it
// ended before that hire or a settlement of the RUT (company folder
// `carpetaEmpresa`) lies between.
bool DeOtroEmpleo(const QString &carpetaEmpresa, const QString &rut, const QDate &inicio, const QDate &fin, const QDate &ingreso);
// The same for `c` (its rut, fechaIngreso or fechaContrato, fechaFin) and
// the working month's record of its RUT; false when the month has none.
bool ContratoDeOtroEmpleo(const Contrato &c);
void EliminaContrato(const QString &rut, const QDate &fechaContrato);

// The contract of the employment that date `fecha` falls in, among the
// contracts of `rut` in `contrato` under `esquema` of the connection of
// `carpeta`: the latest one to start (its entry into service, or its own
// date when it has none) on or before `fecha`, or, when none starts then,
// the first one with no date at all. A worker hired again under his RUT has
// a contract per employment, and each settlement, re-save or correction
// reaches its own. With no date, his first contract. Its rowid; 0 when none.
// `ingreso`, when given, is the hire date of the employment asked about: a
// contract that ended before it (a settlement wrote its end) is an earlier
// employment's and never this one's, even while this one has none yet.
qlonglong ContratoDelEmpleo(const QString &carpeta, const QString &esquema, const QString &rut, const QDate &fecha,
                            const QDate &ingreso = QDate());

// The browser's rows: every contract not ended, and the ended ones that
// began on or before `finMes` and ended on or after it. `campo` comes from
// the browser's fixed list of sort fields.
void AbreContratosDelMes(db::Consulta &consulta, const QDate &finMes, const QString &campo,
                         const QString &direccion);

// The "Otros Puntos" a new contract starts with: `memcontra` of the fixed
// installation folder, or of the data folder when that one has no row.
QString OtrosPuntosNuevoContrato();

// The list of every contract, "CONTRATOS"; nothing when there are none.
std::optional<reporte::DocumentoPreparado> InformeContratos();

} // namespace contratos
