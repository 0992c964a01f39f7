#pragma once
// One run of pay slips: the month is loaded once, each chosen employee is
// computed once with `CalculaPago` for the dialog's date, and every output of
// the run (graphic slips, plain text, workbook, mail) and the net-pay record
// read that one result, so they agree to the peso.

#include "payroll/lineas_liquidacion.h"
#include "payroll/registro_liquido.h"

#include <QDate>
#include <QHash>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

namespace liquidaciones {

// What a slip shows of the employee besides the pay lines.
struct FichaLiquidacion {
    QString Rut;
    bool Encontrado = false;            // the RUT has a `personal` row
    QString Nombre, ApePat, ApeMat;
    QString Cargo;                      // `PER_CARGO`
    QString Bienios;                    // `PER_BIENIOS`
    QString NombreSeccion;              // empty when the code is empty or unknown
    QDate FechaIngreso;
    std::optional<double> Sueldo;       // `PER_SUELDO`
    double SueldoUF = 0;
    double ValorHora = 0;               // `PER_VALHOR`
    std::optional<double> HorasSemana;  // `PER_HORSEM`
    double IsaPesos = 0, IsaValUF = 0, IsaLey18 = 0;
    LineasLiquidacion Lineas;
    // The engine's own totals, for the plain-text slip.
    nomina::PagoEmpleado Pago;
};

struct CorridaLiquidaciones {
    std::vector<FichaLiquidacion> Fichas;   // in the order asked
    // Employees the calculation refused (no slip, no record): "name: reason".
    QStringList SinCalculo;

    // The net pays to record: computed employees only.
    std::vector<LiquidoTrabajador> Liquidos() const;
};

// The RUTs of the month's employees in order of `PER_APEPAT`, of one
// section (0 or less: every section) and, when `rut` is given, that one only.
QStringList RutsLiquidacion(const QString &carpetaMes, int seccion = 0, const QString &rut = {});

// Computes the slips of `ruts`. A RUT missing from `personal` gets a slip
// marked not found; one the calculation refuses is left out and named in
// SinCalculo. `carpetaEmpresa` holds `seccion`. The plain text needs no
// graphic lines (`lineasGraficas` false); their totals are filled anyway.
CorridaLiquidaciones PreparaLiquidaciones(const nomina::DatosMes &datos, const QStringList &ruts,
                                          const QDate &fechaPeriodo, const QString &carpetaMes,
                                          const QString &carpetaEmpresa, bool lineasGraficas = true);

// What a slip shows of an employee that the pay data does not carry.
struct VisibleLiquidacion {
    QString cargo, bienios, seccion;
};

// A run computed a stretch at a time as its pages are laid out, so that the
// first slip shows without waiting for the whole month: stretch k holds the
// next `porTramo` slips with a `personal` row, in the order asked. The net
// pays of the stretches computed are recorded (RegistroLiquidos) once
// `porRegistro` of them wait, and every one that waits when the last stretch
// is computed: each write costs what it records, and a large company pays
// for one write per `porRegistro` employees rather than one per stretch. A
// run gone to its end leaves exactly the record of PreparaLiquidaciones
// followed by SobregiroCheque; one stopped part way (the preview closed
// early) has it once completa() computes and records the rest.
class CorridaPorTramos {
public:
    CorridaPorTramos(std::shared_ptr<const nomina::DatosMes> datos, QStringList ruts, const QDate &fechaPeriodo,
                     QString carpetaMes, QString carpetaEmpresa, int porTramo = 50, int porRegistro = 1000,
                     AlcanceLiquidos alcance = {});

    // The slips of stretch k, at most one past those computed (computing it
    // and, when their turn has come, recording the net pays that wait); empty
    // past the last. Throws nomina::ErrorCalculoPago and db::ErrorBaseDatos
    // (the stretch then stays to be computed again).
    std::vector<FichaLiquidacion> tramo(int k);
    // Every RUT has been computed and every net pay recorded.
    bool terminada() const { return m_fin >= m_ruts.size(); }
    // Computes and records the stretches not laid out yet, so that a preview
    // closed early leaves the whole run's net pays recorded, as printing does.
    void completa();
    // Employees the calculation refused so far: "name: reason".
    const QStringList &sinCalculo() const { return m_sinCalculo; }
    // The payouts of covered workers the run did not pay, removed with its
    // last stretch (RegistroLiquidos::quitados).
    const QStringList &quitados() const { return m_registro.quitados(); }
    // The overdrafts not carried to a closed next month, over the stretches
    // recorded (RegistroLiquidos::noLlevados).
    const QStringList &noLlevados() const { return m_registro.noLlevados(); }
    // The overdrafts the clerk removed in the next month, not set again
    // (RegistroLiquidos::eliminados).
    const QStringList &eliminados() const { return m_registro.eliminados(); }
    // The removal records not obeyed (RegistroLiquidos::noLeidos).
    const QStringList &noLeidos() const { return m_registro.noLeidos(); }

private:
    qsizetype calcula(qsizetype desde, std::vector<FichaLiquidacion> &fichas, QStringList *sinCalculo) const;

    std::shared_ptr<const nomina::DatosMes> m_datos;
    QStringList m_ruts;
    QDate m_fecha;
    QString m_carpetaMes, m_carpetaEmpresa;
    int m_porTramo;
    size_t m_porRegistro;
    QHash<QString, VisibleLiquidacion> m_visibles;
    std::vector<qsizetype> m_inicios;   // first RUT of each stretch computed
    qsizetype m_fin = 0;                // the RUT after the last stretch computed
    QStringList m_sinCalculo;
    RegistroLiquidos m_registro;
    std::vector<LiquidoTrabajador> m_pendientes;   // computed, not recorded yet
};

} // namespace liquidaciones
