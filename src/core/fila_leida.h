#pragma once
// A row as a window read it, and the check that a save writes over that row
// only while it is still the same.
//
// Two workstations (or two windows of one) may edit one row at once: each
// window shows what it read and its save rewrites every column from the
// screen. Without a check the second save puts back, unseen, what the first
// one changed. So the window keeps the row as it read it, and the routine
// that writes compares it with the stored row inside its own write
// transaction, after the write lock is taken (BEGIN IMMEDIATE): a save that
// comes second waits there, then finds the row changed and writes nothing.
// The clerk is told who may have changed it; the window keeps what was typed
// and, having been told, may save it over the stored row.

#include "platform/db/consulta.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

class FilaLeida {
public:
    // Nothing read: the save is not a window's and checks nothing.
    FilaLeida() = default;
    // Read, and there was no row: a save finding one meanwhile is refused.
    static FilaLeida ninguna();
    // The row the query stands on (column names in upper case); ninguna()
    // at its end.
    static FilaLeida de(const db::Consulta &q);
    // The first row of `tabla` in `carpeta` whose `columnaClave` holds
    // `clave`. The table and column names come from the code, never from
    // what a clerk typed.
    static FilaLeida lee(const QString &carpeta, const QString &tabla, const QString &columnaClave, const QVariant &clave);

    bool leida() const { return m_leida; }
    bool hayFila() const { return m_valores.has_value(); }
    QVariant valor(const QString &columna) const;
    // Takes `valor` as read in `columna`: for a caller that judged the
    // stored value no change of another window's (one its own load would
    // have written alike). Nothing changes without a row.
    void fijaValor(const QString &columna, const QVariant &valor);
    // The columns of `columnas` whose values differ between the two rows;
    // `mismoValor`, when given, says whether two stored values of a column
    // are one value (else they must be equal as stored).
    QStringList diferencias(const FilaLeida &otra, const QStringList &columnas,
                            const std::function<bool(const QString &, const QVariant &, const QVariant &)> &mismoValor = {}) const;

private:
    bool m_leida = false;
    std::optional<QVariantHash> m_valores;
};

// What a window edits, as the refusal names it.
struct QueSeEdita {
    QString datos;    // "los datos de esta sección": "modificó <datos> mientras usted los editaba"
    QString objeto;   // "esta sección": "eliminó <objeto>"
    // The caption of a column's field, to name what changed; without it no
    // field is named.
    std::function<QString(const QString &columna)> campo;
    // Whether two stored values of a column are the same value. A table
    // whose numbers are kept as text ("60", "60.00") compares what they
    // mean, so that a save that only rewrites a value in today's form is
    // not taken for a change. Without it the stored values must be equal.
    std::function<bool(const QString &columna, const QVariant &leido, const QVariant &actual)> mismoValor;
};

// A save refused because the stored row is no longer the one its window
// read: nothing was written. A database error, so that every window that
// shows a failed save shows it, with what was typed left in place.
class ErrorFilaCambiada : public db::ErrorBaseDatos {
public:
    ErrorFilaCambiada(const QString &mensaje, FilaLeida siguiente)
        : db::ErrorBaseDatos(mensaje), releida(std::move(siguiente))
    {
    }
    // What the window keeps as read from now on: the stored row, so that a
    // second save, made after the clerk was told, goes over it; the same
    // row as before when it was deleted, so that the refusal stands.
    FilaLeida releida;
};

// Inside the save's write transaction: raises ErrorFilaCambiada unless the
// stored row (`actual`, read there) still holds what the window read in the
// columns the save writes. A row found where none was read, and a row gone,
// are refused too. Nothing is checked when the window read nothing.
// `otrosCambios`: the captions of fields kept outside the row (a settings
// file saved with it) that the caller found changed under the same lock;
// any of them refuses the save like a changed column, named with them.
void ExigeFilaComoLeida(const FilaLeida &leida, const FilaLeida &actual, const QStringList &columnas,
                        const QueSeEdita &que, const QStringList &otrosCambios = {});
// The refusal of a change whose row is gone.
[[noreturn]] void RechazaFilaEliminada(const FilaLeida &leida, const QueSeEdita &que);
