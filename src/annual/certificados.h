#pragma once
// Income certificates of the working year: the workers to certify, the
// certificate numbers, the amounts updated by each month's factor (stored in
// `RESANUAL`, so that the form 1887 report and file print the same pesos)
// and the certificate report.

#include "annual/renta_anual.h"
#include "platform/report/documento_preparado.h"
#include "platform/report/fuente_paginas.h"

#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace db {
class Consulta;
}

namespace certificados {

using renta_anual::ErrorRentaAnual;
using renta_anual::Trabajador;

// `F1`..`F12` of the working month's parameter row, each a decimal with "."
// and at most nine places; a factor that is not such a number raises
// ErrorRentaAnual naming it.
std::array<double, 12> LeeFactores();

// The four updated columns of one month row.
struct MontosActualizados {
    long long sa = 0;        // RES_SA: (S - D) x f, half to even
    long long ia = 0;        // RES_IA: I x f, half to even
    long long impoact = 0;   // RES_IMPOACT: S x f, Redondea
    long long exentaact = 0; // EXENTAACT: E x f, Redondea
};
// The products are taken on the factor's exact decimal (to nine places), so
// 300 x 1.005 is exactly 301.5 and rounds by the column's rule.
MontosActualizados ActualizaMontos(double sueldo, double descuento, double impuesto, double exenta, double factor);
inline bool operator==(const MontosActualizados &a, const MontosActualizados &b)
{
    return a.sa == b.sa && a.ia == b.ia && a.impoact == b.impoact && a.exentaact == b.exentaact;
}

// Whether the year's certificates were produced: recorded by their
// production (`CERTIFICADOS_RENTA` of the year's database, written in the
// transaction that stores their updated amounts), or, for a year certified
// before that record was kept, read by the rule it was written under: some
// row holds an update. Once certified, every month with amounts carries its
// update, or form 1887 refuses it; an update emptied since (a recomputation
// that could not carry it) no longer makes the year read as never certified.
// Read through `q`'s connection (inside its transaction when one is open),
// `esquema` the year's database as it reaches it ("main", "anio").
bool AnoCertificado(db::Consulta &q, const QString &esquema = QStringLiteral("main"));

// The factors the year's last certificate production updated its amounts
// by, as it recorded them (`CERTIFICADOS_RENTA`); nothing for a year
// certified before they were recorded, or never. Read as `AnoCertificado`.
std::optional<std::array<double, 12>> FactoresRegistrados(db::Consulta &q, const QString &esquema = QStringLiteral("main"));

// Records that the year was certified, without factors, for a year a
// version that kept no record certified: a recomputation that empties its
// updates must not leave it read as never certified (form 1887 would then
// declare 0 updated). Nothing when the year records it already.
void AnotaAnoCertificado(db::Consulta &q, const QString &esquema = QStringLiteral("main"));

// One factor's text as `LeeFactores` reads it ("1.005"), or nothing.
std::optional<double> LeeFactor(const QString &texto);

// A row of the year whose recorded amounts a later write changes after the
// certificates stored its updated ones: the updated amounts it carries.
// `antes` are the four stored updated columns (nothing when the row was
// never updated); `factores` the factors that reproduce every updated row
// of the year (nothing when none is on hand). Unchanged recorded amounts
// keep what is stored; changed ones are updated by the row's month factor
// (the certificates' rule), or left without an update when no factor is on
// hand, so that form 1887 refuses instead of printing a stale update.
struct Arrastre {
    bool escribe = false;                      // false: the stored columns stay
    std::optional<MontosActualizados> montos;  // nothing: the four columns null
};
Arrastre ArrastraActualizados(const std::array<double, 4> &registradosAntes, const std::array<double, 4> &registrados,
                              const std::optional<MontosActualizados> &antes, int mes,
                              const std::optional<std::array<double, 12>> &factores);

// `BuscarTrabajadores`: the list items (RUT, four blanks, name; sorted) and
// the workers every certificate is produced for: the employees of the
// year's month tables (first month first, each RUT once) and the workers
// typed by hand ("A" rows); workers only written by the closing are items only.
struct Busqueda {
    QStringList items;
    std::vector<Trabajador> todos;
    QStringList mesesIlegibles;   // "Mayo de 2004": months whose employees could not be read
};
Busqueda BuscarTrabajadores(const std::function<void(const QString &)> &avance = {});

// The worker's stored number; 0 when he has none.
int NumeroCertificado(const QString &rut);
// `SiguienteNumeroCertificado`: the highest stored number plus 1.
int SiguienteNumeroCertificado();

// Stores the number on every row of the worker. A number another RUT holds
// is refused (two workers would print as one certificate): false after the
// message, nothing written.
bool AsignarNumeroCertificado(const QString &rut, int numero);

// One worker's certificate: his updated amounts are stored, then his report.
// In a year already certified they are those of its certificates: by the
// factors the year recorded (not `factores`, the working month's), or, for
// a year certified before the factors were recorded, the updates it stores
// (`factores` only for a row that holds none).
reporte::DocumentoPreparado CertificadoTrabajador(const QString &rut, const std::array<double, 12> &factores);

// "&Vista preliminar" of one certificate: his number (refused as
// AsignarNumeroCertificado refuses it: nothing then), his updated amounts and
// the year's record of the certificates in one transaction, then his report;
// updated as CertificadoTrabajador updates them.
std::optional<reporte::DocumentoPreparado> EmiteCertificado(const QString &rut, int numero,
                                                            const std::array<double, 12> &factores);

// Every certificate stored: each listed worker gets his twelve months (named
// as listed, `RES_VIGE` "A") and his number (stored, or the next free one in
// list order), every row of the year its updated amounts, in one
// transaction. The year is read once and each row written once; `avance`
// gets the percentage done.
void GuardaTodosLosCertificados(const std::vector<Trabajador> &lista, const std::array<double, 12> &factores,
                                const std::function<void(int porcentaje)> &avance = {});

// The certificates of the whole year, one per number, laid out a stretch at
// a time as they are shown or printed: memory holds the year's rows and one
// stretch of pages, not every page.
std::shared_ptr<reporte::FuentePaginas> PaginasCertificados(const std::array<double, 12> &factores);

// GuardaTodosLosCertificados, then every page of the year's report.
reporte::DocumentoPreparado TodosLosCertificados(const std::vector<Trabajador> &lista,
                                                 const std::array<double, 12> &factores);

// The certificate report of the stored rows: of one worker, or of the year
// when `rut` is empty. An updated amount prints as `ActualizaMontos` stores
// it (each row's stored update when it holds one, and the factor beside
// it only when the factor gives it again), and each total is the sum of
// the lines printed above it.
reporte::DocumentoPreparado ReporteCertificado(const QString &rut, const std::array<double, 12> &factores);

} // namespace certificados
