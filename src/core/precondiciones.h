#pragma once
// The checks the main menu runs before it opens a screen, apart from the
// windows: each shows its own message and answers whether the work may go on.
// Where a check opens a screen itself (the parameter table, the section
// picker, the pension-fund master) the caller passes the opener, so that the
// checks run in tests without windows. A check that reads the working month
// asks HayMesQueLeer first: a company deleted or restored under this run,
// or a month whose database was lost, is said in those words, never as a
// month without employees or parameters.

#include "core/estado.h"

#include <QDate>
#include <QString>
#include <functional>

namespace precondiciones {

// Opens the parameter screen on the page of that index.
using AbreParametros = std::function<void(int pagina)>;
// Opens the section picker, which leaves its answer in `SeccionElegida` and
// `SigueCentroCosto`.
using AbreCentroCosto = std::function<void()>;
// Opens the parameter screen on the page of that index with the focus on
// the control of that object name (none: the page's own).
using AbreParametrosEnCampo = std::function<void(int pagina, const QString &campo)>;
// Opens the pension-fund and health-insurer master: true for the funds (with
// the caption "A.F.P.s"), false for the insurers (caption left as it is).
using AbreMaestroAfpIsapre = std::function<void(bool modoAfp)>;


// The company folder's `seccion` has a row.
bool HaySecciones();

// The section step: `SigueCentroCosto` true; the picker when the company has
// sections, else the chosen section cleared; with conPersonal, a chosen
// section without employees gives "No hay datos para esta Sección" and
// stops; then goes on only while `SigueCentroCosto` holds.
bool PasoSeccion(bool conPersonal, const AbreCentroCosto &abreCentroCosto);

// The month's `fijos` row of the active company affiliates it to a Mutual
// (V6) or a CCAF (V5); else its message and false.
enum class Afiliacion { Mutual, Caja };
bool VerificaAfiliacion(Afiliacion afiliacion);

// The Previred codes of the funds, the health insurers, the CCAF and the
// Mutual. A fund or insurer without code: the reminder, the master opened,
// false; in a closed month, whose lists cannot take the code, the reminder
// says where it is entered (ListaEnMesCerrado) and opens nothing. A CCAF or Mutual without code: the reminder and the parameter
// screen on page 2 (on the CCAF's code field for the CCAF), without failing;
// in a closed month, whose parameters that screen cannot change, the
// reminder says how to reach them instead (CodigoEnMesCerrado).
// The masters store "0" for a code left empty: it is no code; nor is an
// insurer's "00" (a fund's "00" says the worker is outside the funds).
bool VerificaCodigosPreviRed(const AbreMaestroAfpIsapre &abreMaestro, const AbreParametrosEnCampo &abreParametros);

// How a Previred code missing from the working month's parameters is
// entered when the month is closed: by reopening the month with "Modificar
// Meses Anteriores" (its parameter table cannot be changed while closed).
QString CodigoEnMesCerrado();

// While the working month is closed the fund and insurer lists cannot be
// changed (the month keeps them as they were). These words say so and
// where they are changed: from the month being worked, with the menu item
// that opens the list. With `paraCodigo` they close on entering a missing
// Previred code there and coming back to prepare the declaration.
QString ListaEnMesCerrado(bool afp, bool paraCodigo = false);

// The checks before a month closing (active company, not the calendar month,
// not closed, not before the company's first month, no open month between
// the calendar month and the working month).
bool ChequeosCierre(const QDate &hoy = QDate::currentDate());

// After a screen that may move the working period: back to the kept period
// or, when it was open when kept (`abiertoAlGuardar`) and another workstation
// closed it meanwhile, to the first month after it that is not closed.
enum class RestauracionPeriodo { Restaurado, AntesDeInstalacion, NoExiste };
RestauracionPeriodo RestauraPeriodo(const RPeriodo &guardado, bool abiertoAlGuardar = false);

// The month folder holds the employee table; else the error and false.
bool ExisteTablaPersonal();
// The month has employees to assign movements to; else the notice and false.
bool HayPersonalParaMovimientos();
// Employees with unemployment insurance / with voluntary pension savings.
bool HayEmpleadosConSeguro();
bool HayEmpleadosConApv();
// Cheques were prepared this month (the pay slips were printed).
bool HayCheques();
// The company has sections to chart; else "No existe Centro de Costos".
bool HayCentrosDeCosto();

// Whether the company list can be opened and has rows.
enum class EstadoEmpresas { NoSeAbre, Vacia, ConFilas };
EstadoEmpresas RevisaEmpresas();

// After a company activation: the working month is earlier than the calendar
// month and open (the first-activation warning without its installation test).
bool DebeAvisarMesSinCerrar(const QDate &hoy = QDate::currentDate());

} // namespace precondiciones
