#pragma once
// The year's income records (`RESANUAL` of the working year's folder): one
// row per worker and month, written by the month closing and kept here by
// hand for workers the closing never saw. The income certificates, the form
// 1887 and the annual bonus read them.

#include "platform/report/documento_preparado.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

namespace renta_anual {

// A failure of the records' work, fit to show; nothing was written.
class ErrorRentaAnual : public std::runtime_error {
public:
    explicit ErrorRentaAnual(const QString &m) : std::runtime_error(m.toStdString()), texto(m) {}
    QString texto;
};

struct Trabajador {
    QString rut;
    QString nombre;
};

// The columns the worker list may be ordered by.
enum class OrdenTrabajadores { Rut, Nombre };
enum class Direccion { Ascendente, Descendente };

// Each RUT's name as the year's statements print it: that of his latest
// month with a name (a month closed again writes that month's name), read
// in one pass over the year (`anio`, its folder). Every list of the year's
// workers shows him once under it, as form 1887 and the certificates do.
QHash<QString, QString> NombresDelAno(const QString &anio);

// `ActualizarTrabajadores`: drops the rows without a RUT, then one entry per
// RUT under his latest month's name (a worker renamed during the year is
// one worker: his entry, and its deletion, take every row of the RUT).
std::vector<Trabajador> Trabajadores(OrdenTrabajadores orden = OrdenTrabajadores::Rut,
                                     Direccion direccion = Direccion::Ascendente);

// `CompletarMesesTrabajador`: the months "01".."12" the worker lacks, with
// zero amounts and `RES_VIGE` "A".
void CompletarMesesTrabajador(const QString &rut, const QString &nombre);

// One month of a worker as stored: the amounts may be null.
struct FilaMes {
    QString mes;   // "01".."12"
    QVariant sueldo, descuento, impuesto, exenta;
};
std::vector<FilaMes> MesesTrabajador(const QString &rut);

void EliminaTrabajador(const QString &rut);
void EliminaMes(const QString &rut, const QString &mes);

bool ExisteRut(const QString &rut);

enum class ModoTrabajador { Insert, Edit };

// The worker dialog's RUT check, its outcomes in order (a later one replaces
// an earlier): a RUT the check digit rejects; in EDIT one without rows, in
// INSERT one with rows; a text shorter than its ten characters; the empty
// field (only "-") passes. The message's caption and text, or nothing.
struct RechazoRut {
    QString titulo;
    QString texto;
};
std::optional<RechazoRut> RevisaRut(const QString &rut, ModoTrabajador modo);

// "&Guardar" of the worker dialog: INSERT writes the twelve zero months in
// one transaction, EDIT renames every month of the RUT. A refusal shows its
// message and writes nothing; false then.
bool GuardaTrabajador(ModoTrabajador modo, const QString &rut, const QString &nombre);

// "&Aceptar" of the month dialog: updates the worker's month or inserts it
// with his name, in one transaction. After the certificates the month
// carries its updated amounts by their factors (a certified worker's month
// that had none as if it had held zeros); without factors that give every
// stored update again, or for a worker not yet certified, it is left
// without, and form 1887 refuses it in words.
void GuardaMes(const QString &rut, const QString &nombre, const QString &mes, double sueldo, double descuento,
               double impuesto, double exenta);

// `RecalcularMesesAnteriores`: every closed month of the working year is
// read from its own folder and computed by the pay calculation at its
// period end; the listed workers with a row in that month's `personal` get
// that month's amounts from the closing's own routine. All months are
// computed before anything is written, then written in one transaction of
// the year folder; an error writes nothing and raises ErrorRentaAnual.
// Once the year's certificates were produced, a row whose amounts change
// gets its update again by their factors, in the same transaction (left
// without when the factors on hand are not theirs: form 1887 then refuses
// it in words). The working period is not moved. `progreso` gets the
// percentage.
struct ResultadoRecalculo {
    bool certificado = false;   // the year's certificates were produced
    int cambiadas = 0;          // rows whose amounts changed
    int sinActualizar = 0;      // of a certified year, changed rows left without their update
};
ResultadoRecalculo RecalcularMesesAnteriores(const std::function<void(int porcentaje)> &progreso = {});

// "DETALLE MESES ANTERIORES" of one worker.
reporte::DocumentoPreparado ReporteDetalleMeses(const QString &rut, const QString &nombre);

} // namespace renta_anual
