#pragma once
// The month closing of one company: the annual income records of the month,
// the next month prepared (employees, fixed movements, parameters, movement
// types), the loan instalments advanced, the month marked closed and the
// period moved on.
//
// Every table write runs in one transaction over the month, its year, the
// next month and, in December, the next year; a failure leaves the tables as
// they were (only missing folders and empty tables may have been created).
// The transaction takes the write lock first and only then looks whether the
// month is closed (the shared check of every save into a month) and computes
// the pay: whatever another workstation saved before is counted, a save that
// comes while the closing runs waits and is then refused, and of two
// workstations closing one month the second changes nothing and says the
// month was already closed. The configuration files are written after the
// commit: a mark committed with the tables says the month is closed, and a
// closing stopped between the commit and those writes (a kill, a full disk)
// is finished from it at the next start (or by the next closing) without
// counting anything twice.

#include "core/estado.h"

#include <QDate>
#include <array>
#include <optional>
#include <QString>
#include <vector>
#include <functional>
#include <stdexcept>

namespace nomina { struct PagoEmpleado; }
namespace db { class Consulta; }

namespace cierre {

// A closing that cannot run or failed; the message is fit to show and names
// the company, the employee or the fund concerned.
class ErrorCierre : public std::runtime_error {
public:
    explicit ErrorCierre(const QString &mensaje) : std::runtime_error(mensaje.toStdString()), texto(mensaje) {}
    QString texto;
};

// Numbered as the steps of the closing, so a caller (and a test) can follow them.
enum class PasoCierre {
    Preparacion = 2,
    RegistroAnual = 3,
    CarpetaSiguiente = 4,
    Personal = 5,
    Prestamos = 7,
    PrestamosAnoSiguiente = 8,
    HistorialParametros = 9,
    MovimientosFijos = 10,
    TablasMes = 11,
    Confirmado = 100,   // the tables committed, before the configuration files
    MesCerrado = 12,
    Periodo = 14,
};

struct OpcionesCierre {
    // The status text, the gauge's position and its maximum.
    std::function<void(const QString &texto, int valor, int maximo)> progreso;
    // Called after each step; a test throws from it to break the closing there.
    std::function<void(PasoCierre)> trasPaso;
    // What the clerk is told once a month reopened for changes is closed
    // again (the workers it gave back to the working month).
    std::function<void(const QString &texto)> aviso;
};

// Closes the month `periodo` of company `codigo` (three digits). Refuses a
// month already closed. When the company is the active one, `estado::Periodo`
// and `estado::FechaPeriodo` follow. Returns the next period.
RPeriodo EjecutaCierreMes(const QString &codigo, const RPeriodo &periodo, const OpcionesCierre &opciones = {});

// Finishes the closing of company `codigo` whose tables committed (their
// marker is in the working month) while its Empresa.cfg still shows that
// month open: the program stopped between the two. The configuration files
// are copied, the month marked closed and the period moved, as the closing
// would have. So is a way back (or a closing again) of the month the company
// records reopened that stopped after that month's closing mark, whatever
// month [Periodo] names (TerminaMesConAmbasMarcas). Returns whether there was
// one to finish.
bool CompletaCierrePendiente(const QString &codigo);
// Puts back in Empresa.cfg every month of company `codigo` whose folder holds
// its closing mark but which the file does not show closed (a lost or
// emptied Empresa.cfg must not open January to March again), and, when the
// file lost its working period, the month after the last one closed. A
// month reopened for changes holds no closing mark and stays open; when the
// file lost its working period, only the last of the company's closed and
// reopened months stays open (as the working month), and one reopened
// before it is closed again. Returns whether it changed the file.
bool ReconstruyeCierres(const QString &codigo);
// The first month after `p` that company `codigo` has not closed: where the
// next pay runs once a reopened `p` is closed again.
RPeriodo PrimerMesAbiertoTras(const QString &codigo, const RPeriodo &p);
// A reopened month `p` closed again outside the closing (the way back to
// the working month, at the exit or at the start): what its first closing
// wrote from the month's pay is written again from its pay as it stands, in
// one transaction: the annual record rows, the loan instalments the pay
// deducts (or moves on, or gives back: one it no longer deducts), and the
// copies of the ledger that a December closing made in the years after it
// (those beyond what one transaction attaches follow in steps:
// CompletaCopiasPendientes). A worker the month gives back (a settlement
// deleted, a retirement cleared or a re-hire typed while it was reopened)
// goes into the working month in the same commit, with his fixed movements,
// as a closing carries him, unless the working month holds him already.
// With `anotaCierre` the month is still
// open for changes and its closing mark joins the reopening one in the same
// commit, refused (ErrorCierre, in the closing's words) while a settlement
// of the month is to be saved again. Raises ErrorCierre when the month's pay cannot be computed,
// db::ErrorBaseDatos on a failed write; either way nothing is written.
// Gives what the clerk is told of the workers given back (empty: none).
QString RehaceMesCerradoOtraVez(const QString &codigo, const RPeriodo &p, bool anotaCierre = false);
// A month closed again writes into the copies of its ledger in every later
// year up to the month the company goes back to, which may be more years
// than one transaction can attach: those that do not fit beside the month's
// own commit are written after it, a few years in each commit, from a list
// in the company's database that the month's commit writes and the last
// step removes. This finishes the list a stopped run left in company
// `codigo` (the caller holds the company, or is the start-up); a list whose
// month lacks its closing mark names nothing to finish and goes. Returns
// whether there was one. Raises db::ErrorBaseDatos when a year cannot be
// written now: the list stays for the next run.
// A list no closing of the company could have written (RevisaCopiasPendientes)
// moves whole to the table CIERRE_COPIAS_APARTADAS and is named
// (pendientes::ErrorListaApartada); a company database SQLite cannot read
// holds none this can finish.
bool CompletaCopiasPendientes(const QString &codigo);
// What is wrong with the lists in the database of the company folder
// `carpetaEmpresa`, in words that begin with the table's name; empty when
// there are none or each is one a closing again of that company wrote
// (pendientes::Revision).
QString RevisaCopiasPendientes(const QString &carpetaEmpresa);
// Whether the database of company `codigo` holds such a list, seen by
// reading it, without the company's lock (a database that cannot be read
// says yes: its finisher, under the lock, decides).
bool HayCopiasPendientes(const QString &codigo);
// At start-up, these three for every company folder of the data folder; a company
// whose files cannot be read, or that a whole-company run holds now
// (cerrojo_empresa.h), is left for its next closing. A company lock that a
// stopped run left goes. Only a company where something is left to finish
// (HayCierrePendiente) is taken and looked at again under its lock: a start
// with nothing pending writes no company's lock.
void CompletaCierresPendientes();
// Whether a stopped closing may have left something in company `codigo`
// for the above to finish, seen by reading alone (Empresa.cfg, the closing
// marks of the months it does not show closed, the list above): true where
// it cannot tell.
bool HayCierrePendiente(const QString &codigo);

// A company of the closing of all companies: the month it would close and,
// when it cannot be closed, why (empty when it can).
struct EmpresaACerrar {
    QString codigo;
    QString nombre;
    RPeriodo periodo;
    QString motivo;
};

// Every company of `empresas` with its working month and the single
// closing's refusals: a month already closed, the computer's current month
// (or a later one), a written database lost, no UF or UTM, another
// workstation in the company.
std::vector<EmpresaACerrar> RevisaEmpresasCierre(const QDate &hoy);

// What stops the closing of `periodo` of company `codigo` before it writes
// anything: each database it reads or writes (the data folder's, the
// company's, the year's, the month's, the next year's and month's) that
// the company wrote and lost, in the clerk's words with the way back;
// empty when there is none.
QString BasesPerdidasDelCierre(const QString &codigo, const RPeriodo &periodo);

// Registers this workstation in REGUSERS.REG and tells whether another
// registered workstation works in company `codigo`.
bool OtroEquipoEnEmpresa(const QString &codigo);

// The amounts of the annual income record (`RESANUAL`) one pay result gives:
// taxable pay, the social-security deductions that lower the tax base, the
// single tax, the non-taxable pay, and "P" when the month had licence or
// absence days ("C" otherwise). The closing writes them; the recomputation
// of closed months writes the same from the same result.
struct RegistroAnual {
    double sueldo = 0, descuento = 0, impuesto = 0, exenta = 0;
    QString completo;
};
RegistroAnual MontosRegistroAnual(const nomina::PagoEmpleado &pago);

// The factors the year's updated amounts were computed with: those the
// certificates recorded (`certificados::FactoresRegistrados`), or, for a
// year certified before they were recorded, a month's parameter row's when
// it holds them: its `F1`..`F12` are taken only if they give
// again, by the certificates' rule, every updated amount the year's rows
// store (a row updated in part, or by other factors, and they are not the
// certificates' factors). `hayActualizadas`: some row of the year is
// updated; nothing to carry otherwise. Read through `q`'s connection (inside
// its transaction when one is open), `fijos` and `anual` the tables as it
// reaches them ("main.fijos", "anio.RESANUAL"); `fijos` empty when no
// parameter row is on hand.
struct FactoresDelAno {
    bool hayActualizadas = false;
    std::optional<std::array<double, 12>> factores;
};
FactoresDelAno FactoresCertificados(db::Consulta &q, const QString &fijos, const QString &anual);

// `MesSiguiente`: December is followed by January of the next year.
RPeriodo MesSiguiente(const RPeriodo &periodo);

// The month note `AnotaMemoMes` appends to `PER_MEMO` for the month `mes`
// ("01".."12"): licence days, absence days and delays.
QString NotaMesMemo(const QString &mes, double licencia, double inasistencia, int horas, int minutos);

// The taxable-pay history columns of a month: "UF" + n, "UTM" + n, "SUELM" + n.
QString ColumnaHistorial(const char *prefijo, int mes);

} // namespace cierre
