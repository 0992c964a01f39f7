#pragma once
// The pension funds (`afp`) and health insurers (`isapre`) of the data
// folder, shared by every company, and the month's employees affiliated to
// one of them.

#include "core/estado.h"
#include "core/fila_leida.h"
#include "platform/report/documento_preparado.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace estado {
// Whether the institutions window shows pension funds (true) or health
// insurers (false); every opener sets it.
extern bool ModoAfp;
// Set while an editor changes an existing row instead of adding rows.
extern bool ModificandoInstitucion;
// Whether the workers window lists a fund's (true) or an insurer's employees.
extern bool ListaAfp;
} // namespace estado

struct FilaAfp {
    QString codigo;
    QString nombre;
    double cotiza = 0;     // mandatory contribution plus commission, per cent
    QString codPrevired;
    double sis = 0;        // disability and survival insurance, per cent
    FilaLeida leida;       // the row as read (LeeAfps), for an editor's save
};

struct FilaIsapre {
    QString codigo;
    QString nombre;
    QString codPrevired;
    FilaLeida leida;       // the row as read (LeeIsapres), for an editor's save
};

// The name of the public health fund among the insurers.
inline const QString NombreFonasa = QStringLiteral("FONASA");

// The next free code after the lowest one: starting from the lowest code,
// codes that follow without a gap are skipped; the first gap (or the end)
// gives the code, two digits. Codes below the lowest are not considered.
QString NuevoCodigo(const QStringList &codigos);
QString NuevoCodigoAfp();
QString NuevoCodigoIsapre();

QList<FilaAfp> LeeAfps();
QList<FilaIsapre> LeeIsapres();
// Inserts the row or rewrites the one with the same code. An empty Previred
// code is stored as "0". A new institution (`nueva`) is never written over
// an existing row: false, nothing written, when its code is in use (another
// workstation took it after the editor proposed it). A change of a row
// as read (`leida`) is written only while the stored row is still that one,
// else ErrorFilaCambiada.
bool GuardaAfp(const FilaAfp &afp, bool nueva = false);
bool GuardaIsapre(const FilaIsapre &isapre, bool nueva = false);
// Deletes the row. A fund or insurer a worker of any month a company stored
// has (its working month, or a closed month whose slips, forms and closing
// again read it) is refused with db::ErrorBaseDatos naming every one of
// them and the months, nothing deleted.
void EliminaAfp(const QString &codigo);
void EliminaIsapre(const QString &codigo);
// The same refusal for whoever takes a fund or insurer out of the list by
// other means (the restore of the lists), holding the data folder's write
// lock as the deletion does; nothing is written.
void ExigeAfpSinUsos(const QString &codigo);
void ExigeIsapreSinUsos(const QString &codigo);

// The lines the Previred picker offers ("05 Habitat"): the [Nombre AFP]
// entries, or the [Isapres] entries except Fonasa's.
QStringList LineasPreviredAfp();
QStringList LineasPreviredIsapre();

// Texts of the fixed Previred help lists: two blanks, then one line per
// institution with two blanks, code, blank and name; every line ends in CR.
QString AyudaPreviredAfp();
QString AyudaPreviredIsapre();

// The personnel-movement codes of the fund contribution form, one a line.
QStringList CodigosMovimientoPersonalAfp();
QString NotaCodigosMovimientoPersonalAfp();

// ---------------------------------------------------------------- workers

struct TrabajadorInstitucion {
    QString rut;
    QString nombre;
    QString apePat;
    QString apeMat;
    QString afpCodigo;
    double afpCotiza = 0;
    double afpSis = 0;
    double afpAdicio = 0;
    double afpAhorro = 0;
    QString isaCodigo;
    double isaValUf = 0;
    double isaPesos = 0;
    double isaLey18 = 0;
    // "P" when the employee pays only the legal 7 % (no plan in UF nor pesos).
    QString isa7;
};

// Columns the workers list may be sorted by; nothing else reaches ORDER BY.
const QStringList &CamposOrdenTrabajadores();

// The month folder's employees affiliated to the institution, ordered by
// `campoOrden` (one of CamposOrdenTrabajadores, else by paternal surname)
// and "ASC"/"DESC".
QList<TrabajadorInstitucion> LeeTrabajadoresInstitucion(const QString &carpetaMes, bool esAfp,
                                                         const QString &codigo,
                                                         const QString &campoOrden = {},
                                                         const QString &direccion = QStringLiteral("ASC"));

// Copies the fund's rates (`AFP_COTIZA`, `AFP_SIS`) into every employee of
// the month folder affiliated to it, in one transaction; the number of
// employees updated. A missing fund changes nothing and gives -1.
int ActualizaPorcentajesAfp(const QString &carpetaMes, const QString &codigoAfp);

// The printed list of the workers window ("TRABAJADORES EN AFP" or "... EN
// ISAPRE"), in the list's order, for the institution named. `avance` hears,
// before each worker's row, rows printed x 100 / rows.
reporte::DocumentoPreparado ReporteTrabajadoresInstitucion(const QList<TrabajadorInstitucion> &trabajadores, bool esAfp,
                                                           const QString &nombreInstitucion,
                                                           const std::function<void(int porcentaje)> &avance = {});

// ---------------------------------------------------------------- fund chart

namespace nomina { struct DatosMes; }

// One bar of the fund chart: a fund with employees in the month and the sum
// of their pension-fund deductions.
struct ImposicionAfp {
    QString codigo;
    QString nombre;
    double total = 0;
};

// The chart's period date: day 30 of the working month, or the month's last
// day when it has fewer.
QDate FechaPeriodoGraficoAfp(const RPeriodo &periodo);

// For each fund with at least one employee in the month, by fund name: the
// sum over its employees of every deduction line of the pay calculation whose
// text begins with "A.F.P.", each rounded to the peso. `avance` hears, before
// the i-th of the N funds is summed, i x 100 / N.
QList<ImposicionAfp> ImposicionesPorAfp(const nomina::DatosMes &datos, const QDate &fechaPeriodo,
                                        const std::function<void(int porcentaje)> &avance = {});
