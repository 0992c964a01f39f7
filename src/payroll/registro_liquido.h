#pragma once
// The record every produced pay slip leaves: the net pay of the working
// month in the month's `cheques` (what the cheques are printed from) and a
// negative net as the employee's overdraft in the company's `Sobregiro.cfg`
// (what next month's pay deducts). A run records its employees a stretch at
// a time or all at once: each stretch's rows in one transaction, its
// overdrafts in one locked write, so a failure leaves the stretch unrecorded.

#include "core/estado.h"

#include <functional>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class GrabacionConArchivos;

namespace liquidaciones {

struct LiquidoTrabajador {
    QString Rut;          // `PER_NUMRUT` as stored
    QString Nombre;       // `PER_NOMBRE`
    QString ApePat;       // `PER_APEPAT`
    QString ApeMat;       // `PER_APEMAT`
    double Liquido = 0;   // the net pay of the slip
};

// `CHQ_NOMBRE`: given names first, cut to the column's 50 characters.
QString NombreCheque(const LiquidoTrabajador &t);

// Whom a run of slips covers: the whole month (every row of `cheques` and
// every overdraft of the month), or only the RUTs it was asked for (one
// section, a selection, one worker). The default covers only the workers it
// records, so nothing else is removed.
struct AlcanceLiquidos {
    bool TodoElMes = false;
    QStringList Ruts;

    static AlcanceLiquidos todoElMes() { return {true, {}}; }
    static AlcanceLiquidos de(const QStringList &ruts) { return {false, ruts}; }
};

// `SobregiroCheque` for the stretches of one run. Each RUT keeps one row:
// the first row found is updated, else one is appended. The month's key of
// `Sobregiro.cfg` holds |net| when the net is negative and is removed
// otherwise; no section is created for a non-negative net.
//
// The cheques are printed from this record: once the last stretch is
// recorded, a worker the run covers but did not pay (his Ingreso corrected
// to a later month, his pay refused, his row gone from `personal`) loses his
// row and his overdraft of the month, in the same transaction and the same
// write of the file, so that the month offers no cheque it no longer owes.
//
// The month's overdraft key is the next month's deduction, and an open
// month's pay reads the file at every run. So a run writes it while the next
// month is open, whether this month is open, reopened or closed (a reprint
// of last month's slips, or the slips of a month closed before they were
// produced), as the run did before the closing. A next month already closed
// deducted what the file held then: the file is left as it is and the run
// names, in noLlevados(), every worker whose overdraft it did not carry. An
// overdraft of the month the clerk removed in the next month («Eliminar
// Sobregiro», recorded in the file's removals of the month) is never set
// again: the run leaves it out and names it in eliminados(). A
// run in a month already closed when it started records the month's own
// `cheques` rows, so that its cheques are printed from the nets its closing
// computed. A month closed while the run went on (it started open) takes
// nothing more: the stretch is refused in words that say so.
//
// A run of many stretches grows with the company, not with its square: the
// first row of each RUT is found by one scan of `cheques` when the run
// starts, and each later stretch reads only the rows added since (by this
// run or by another workstation); `Sobregiro.cfg` is read once and written
// only by a stretch that has a key to set or to remove.
class RegistroLiquidos {
public:
    // `cerradoAlEmpezar`: whether the month was closed when the run
    // started (read before its data was loaded); none reads it now.
    RegistroLiquidos(QString carpetaMes, QString carpetaEmpresa, const RPeriodo &periodo, AlcanceLiquidos alcance = {},
                     std::optional<bool> cerradoAlEmpezar = std::nullopt);

    // Records one stretch; `ultimo` also removes what the run covers and did
    // not record. Throws db::ErrorBaseDatos (the stretch's rows not written)
    // when the rows or the overdraft file cannot be written, ErrorMesCerrado
    // when the month was closed since the run started.
    void registra(const std::vector<LiquidoTrabajador> &liquidos, bool ultimo = false);
    // What the last stretch removed, one line per worker: "NAME (RUT): $242,880".
    const QStringList &quitados() const { return m_quitados; }
    // The overdrafts the run did not carry because the next month is closed,
    // one line per worker, over every stretch so far: "LUIS ROJAS DIAZ
    // (11111111-1): sobregiro de $57,120", "…: sin sobregiro; queda el de
    // $500". Said under TituloSobregirosNoLlevados.
    const QStringList &noLlevados() const { return m_noLlevados; }
    // The overdrafts the run did not set again because the clerk removed the
    // month's key («Eliminar Sobregiro» in the next month), one line per
    // worker, over every stretch so far: "LUIS ROJAS DIAZ (11111111-1):
    // sobregiro de $57,120". Said under TituloSobregirosEliminados.
    const QStringList &eliminados() const { return m_eliminados; }
    // The month's removal records the run did not obey: one «Eliminar
    // Sobregiro» could not have written (a value that is no amount, or a
    // record of a month whose next month has not begun). The overdraft is
    // carried as computed; one line per worker. Said under
    // TituloRegistrosNoLeidos.
    const QStringList &noLeidos() const { return m_noLeidos; }

private:
    // What a stretch learns, kept by the run once its commit is done.
    struct Tramo {
        QHash<QString, long long> nuevas;
        long long ultima = 0;
        QSet<QString> registrados;
        QStringList quitados;
        QStringList noLlevados;
        QStringList eliminados;
        QStringList noLeidos;
    };
    Tramo registraFilas(const std::vector<LiquidoTrabajador> &liquidos, bool ultimo);
    void registraSobregiros(const std::vector<LiquidoTrabajador> &liquidos, bool ultimo, Tramo &tramo,
                            ::GrabacionConArchivos &archivos);
    QStringList sobregirosNoLlevados(const std::vector<LiquidoTrabajador> &liquidos, bool ultimo,
                                     const Tramo &tramo) const;
    bool cubre(const QString &rut) const;
    std::function<bool(const QString &)> sobraAlFinal(bool ultimo, const Tramo &tramo) const;

    QString m_carpetaMes, m_carpetaEmpresa;
    AlcanceLiquidos m_alcance;
    bool m_cerradoAlEmpezar;
    QSet<QString> m_cubiertos;                // m_alcance.Ruts as asked
    QSet<QString> m_registrados;              // the RUTs the run has recorded
    QStringList m_quitados;
    QStringList m_noLlevados;
    QStringList m_eliminados;
    QStringList m_noLeidos;
    // Whether the next month has begun (this one was closed, or reopened
    // after a closing): only then can its removals of this month's
    // overdrafts have been written.
    bool m_siguienteEmpezado;
    QString m_clave;                          // the month's key, "YYYYMM"
    RPeriodo m_siguiente;                     // the month that deducts it
    QHash<QString, long long> m_primeraFila;  // CHQ_RUT -> rowid of its first row
    std::optional<long long> m_ultimaLeida;   // the last rowid read; none before the first scan
    std::optional<QSet<QString>> m_conClave;  // sections holding the month's key; read at first need
};

// The words above RegistroLiquidos::noLlevados() for a run of `periodo`:
// "El mes de mayo de 2026 está cerrado: …".
QString TituloSobregirosNoLlevados(const RPeriodo &periodo);

// The words above RegistroLiquidos::eliminados() for a run of `periodo`.
QString TituloSobregirosEliminados(const RPeriodo &periodo);
// The words above RegistroLiquidos::noLeidos() for a run of `periodo`.
QString TituloRegistrosNoLeidos(const RPeriodo &periodo);

// Whether a run of `periodo`'s slips may have overdrafts to name before its
// slips are shown: the next month is closed (noLlevados), or the clerk
// removed some of the month's overdrafts there (eliminados). A screen that
// lays the slips out as it shows them records the whole run first then, so
// that the words come before the preview.
bool SobregirosPorNombrar(const QString &carpetaEmpresa, const RPeriodo &periodo);

// A whole run recorded at once: RegistroLiquidos of one stretch, its last.
// Returns RegistroLiquidos::quitados(); `noLlevados` receives its
// noLlevados(), `eliminados` its eliminados(), `noLeidos` its noLeidos().
QStringList SobregiroCheque(const QString &carpetaMes, const QString &carpetaEmpresa, const RPeriodo &periodo,
                            const std::vector<LiquidoTrabajador> &liquidos, const AlcanceLiquidos &alcance = {},
                            std::optional<bool> cerradoAlEmpezar = std::nullopt, QStringList *noLlevados = nullptr,
                            QStringList *eliminados = nullptr, QStringList *noLeidos = nullptr);

} // namespace liquidaciones
