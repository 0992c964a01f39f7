#pragma once
// Small facts about the active company, an employee or the working month,
// each one a single query or configuration read, and the lookups in
// fixed-width code lists that many screens share.
//
// Queries read the working month's folder (CarpetaMes) unless a folder is
// given; company queries read the data folder. Database errors reach the
// caller as db::ErrorBaseDatos: a failed query is never read as an answer.
// Like the old tables, an empty text counts as a null column.

#include "core/carpetas.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace db { class Consulta; }

// ------------------------------------------------------------ company

// Copies the company's non-null columns of `empresas` into estado::Empresa
// (a null column leaves its value). False, nothing changed, without a row.
bool CargaDatosEmpresa(const QString &CodEmpresa);

// EMP_ACTECO of the company into Actividad; unchanged without a row or value.
void ActividadEconomica(const QString &CodEmpresa, QString &Actividad);

// ------------------------------------------------------------ employee

// Whether the month has the employee; the RUT is padded to ten characters
// with "0" on the left first ("1234567-8" finds "01234567-8").
bool ExisteTrabajador(const QString &Rut, const QString &carpetaMes = CarpetaMes());

// Surnames and names of the employee; each null column leaves its output.
// False, outputs unchanged, without a row.
bool NombreTrabajador(const QString &Rut, QString &ApellidoPaterno, QString &ApellidoMaterno,
                      QString &Nombres, const QString &carpetaMes = CarpetaMes());

// The stem of the marital status ("CASAD", "SOLTER", "SEPARAD", "VIUD"),
// "NO ESPECIFICADO" when not entered, "*" without a row; any other letter
// leaves Estado as the caller set it. The caller adds the ending for the
// employee's sex.
void EstadoCivil(const QString &Rut, QString &Estado, const QString &carpetaMes = CarpetaMes());

// TIENE_SEGURO is "S".
bool TieneSeguroCesantia(const QString &Rut, const QString &carpetaMes = CarpetaMes());
// CONTRATO_FIJO is "S": a fixed-term contract.
bool TieneContratoFijo(const QString &Rut, const QString &carpetaMes = CarpetaMes());
// Both the bank name and the account number are entered.
bool TieneCuentaBancaria(const QString &CodEmpresa, const QString &Rut,
                         const QString &carpetaMes = CarpetaMes());
// PER_SUELDO; 0 when not entered or without a row.
double SueldoBase(const QString &CodEmpresa, const QString &Rut,
                  const QString &carpetaMes = CarpetaMes());
// The retirement date of the employee in the given folder as "dd/MM/yyyy";
// "//" when there is none or no row.
void FechaRetiroTrabajador(const QString &Carpeta, const QString &Rut, QString &Fecha);
// Whether the employee has an absence of motive "01" in the month.
bool TieneInasistenciaMotivo01(const QString &CodEmpresa, const QString &Rut,
                               const QString &carpetaMes = CarpetaMes());

// ------------------------------------------------------------ month

// SEG_DESEMPLEO of the month's parameters; 0 when not entered or no row.
double TasaSeguroDesempleo(const QString &Texto = {}, const QString &carpetaMes = CarpetaMes());
// UTIEMPR is "S": the gratificación is paid out of the company's profits.
bool EmpresaConUtilidades(const QString &carpetaMes = CarpetaMes());
// Opens the month's parameter row on the given query object, replacing
// whatever it held.
void AbreFijos(db::Consulta &Fijos);

// Opens the parameter screen on a page (index); installed by the widget
// layer. ValidaUFyUTM swallows whatever it raises.
using AbreTablaParametros = std::function<void(int Pagina)>;
void FijaAbreTablaParametros(AbreTablaParametros abre);

// Whether the working month of the active company is there to read. Else
// the clerk is told why and the answer is false: no company active
// (HayEmpresaActiva's words), or, as an error, FaltaDelMes's (the company
// deleted or restored under this run, the month's database lost). Every
// check made before a screen of the month opens asks here first, so that
// none stops without a word or in words that blame the month's data.
bool HayMesQueLeer();

// Whether the month's UF is entered (the UTM is not tested). Without it the
// clerk is reminded and the parameter screen opens on its UF/UTM page.
// False as well when the month has no parameter row (its menus are off, and
// its activation reminded the clerk); a month that is not there to read is
// said by HayMesQueLeer.
// An opener given here takes the place of the installed one.
bool ValidaUFyUTM(const AbreTablaParametros &abre = {});

// ------------------------------------------------------------ configuration

// The table-structure upgrade date as ddmmyyyy ("30092002" when missing).
void LeeFechaUpGrade(QString &Fecha);
// Folder of the pension-fund table for the working period: the month folder
// for a period before the upgrade's month, else the program's folder.
void RutaSegunUpGrade(QString &Ruta);
// The same rule for any period and upgrade date; pure.
bool PeriodoAntesDeUpGrade(int Ano, int Mes, const QString &FechaUpGrade);
// Company Programa.cfg [Sistema] "Totales_Sub_Seccion_3"; true when missing.
bool TotalesSubSeccion3();

// ------------------------------------------------------------ lists

// One line of the employee check list and the employee behind it.
struct LineaTrabajador {
    QString linea;   // PER_APEPAT + " " + PER_APEMAT
    QString rut;
};

// The month's employees by surnames, as the check list shows them.
QList<LineaTrabajador> LeeTrabajadoresCheckList(const QString &carpetaMes = CarpetaMes());

// Fills Lineas with the month's employees and appends their RUTs, in the
// same order, to estado::TrabajadoresElegidos (never cleared here). Without
// employees the clerk is told so, Lineas stays as it was and the answer is
// false. Texto is emptied.
bool CargaTrabajadoresCheckList(QStringList &Lineas, QString &Texto);

// Whether every line is checked (an empty list is).
bool TodosMarcados(const QList<bool> &Marcas);

// The last line whose first Ancho characters, trimmed, read as the same
// integer as Codigo; Linea is unchanged when none does. A line's code part
// or a Codigo that is not an integer raises ErrorConversion.
void BuscaLineaPorCodigo(const QStringList &Lista, int Ancho, const QString &Codigo, QString &Linea);
// Index of that last line; 0 when none.
int IndiceLineaPorCodigo(const QStringList &Lista, int Ancho, const QString &Codigo);

// Nothing to trim on this platform; kept for the callers between long runs.
inline void LiberaMemoria() {}
