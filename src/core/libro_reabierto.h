#pragma once
// The loan ledger as it stood when a month was reopened for changes.
//
// A December closing copies the year's ledger (PRESTAMO, DETPREST) into the
// next year, whose clerk then changes, pays, moves or deletes its loans on
// its own. A month of the old year reopened afterwards is closed again by a
// way back that must carry into the next years only what the reopened run
// itself did: so the reopening keeps the year's ledger as it found it,
// beside its reopening mark in the month's own database and in the same
// commit, and the record goes with that mark when the month is closed again.
// A loan whose rows are the same then as now was not touched by the run; a
// later year whose copy of a loan is no longer the one recorded has changed
// or paid from it since, and only that year changes it from then on.

#include <QHash>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace db { class Consulta; }

namespace libro_reabierto {

// The names of a table's columns (upper case), shared by every row read
// from it.
struct Columnas {
    QStringList nombres;          // each once
    QHash<QString, int> indice;   // name -> position of its value
};

// One row of a ledger's table: each column (upper case) with its value as
// text. A row holds its values alone: the names are its table's, shared.
class Fila {
public:
    Fila() = default;
    Fila(std::shared_ptr<const Columnas> columnas, QStringList valores);
    // Empty (null) when the row has no such column.
    QString value(const QString &columna) const;
    bool contains(const QString &columna) const;
    // The names, each once.
    const QStringList &columnas() const;
    const QStringList &valores() const { return m_valores; }
    // The same columns and values, a value none (NULL) only where the
    // other's is.
    bool operator==(const Fila &o) const;

private:
    std::shared_ptr<const Columnas> m_columnas;
    QStringList m_valores;
};

// While one lives (on this thread), the ledgers read share their texts and
// their equal rows: the way back holds a year's ledger several times over
// (as the reopening recorded it, before and after its own writes, each
// later year's copy), all nearly alike, and a large company's would not fit
// in memory as separate copies. The rows read stay valid after it ends.
// One made while another lives adds nothing.
class FilasCompartidas {
public:
    FilasCompartidas();
    ~FilasCompartidas();
    FilasCompartidas(const FilasCompartidas &) = delete;
    FilasCompartidas &operator=(const FilasCompartidas &) = delete;
    struct Datos;

private:
    std::unique_ptr<Datos> m_datos;
};

// One loan as a ledger holds it: its row and its instalments, each value as
// text, so that copies made through different tables compare alike.
struct Prestamo {
    QString rut;
    int numero = 0;
    QString nombre;
    Fila fila;
    QList<Fila> cuotas; // in table order
};

// (RUT, number) -> the loan.
using Libro = QHash<QString, Prestamo>;

QString Clave(const QString &rut, int numero);

// The loans under `esquema` of `q`'s connection, from the tables
// `tablaPrestamo` and `tablaCuotas` (the ledger's own or the record's).
Libro LeeLibro(db::Consulta &q, const QString &esquema, const QString &tablaPrestamo, const QString &tablaCuotas);
// One loan of those tables (RUT trimmed); none when they do not hold it.
std::optional<Prestamo> LeePrestamo(db::Consulta &q, const QString &esquema, const QString &tablaPrestamo,
                                    const QString &tablaCuotas, const QString &rut, int numero);
// The ledger recorded at the reopening, under the month's schema
// `esquemaMes`; none when the month holds no record (reopened before the
// record existed, or its year had no loan tables).
std::optional<Libro> LeeRegistro(db::Consulta &q, const QString &esquemaMes);
// The year's ledger under `esquemaAnio`.
Libro LeeLibroDelAno(db::Consulta &q, const QString &esquemaAnio);

// The same loan: the values of the columns both hold are equal, and so are
// the instalments. Two absent loans are the same. The next instalment
// (PRE_APAGAR) is left out: it follows the instalments while one is owed,
// and once none is, each year keeps the last one its own closings named, a
// history and not the loan (a settlement in an earlier year's reopened
// month takes what a later year's closing had moved the pointer past).
bool Iguales(const std::optional<Prestamo> &a, const std::optional<Prestamo> &b);
// Whether `despues` has an instalment paid that `antes` does not.
bool PagoDesde(const Prestamo &antes, const std::optional<Prestamo> &despues);
// An instalment of a loan whose month or paid mark changed from one ledger
// to the other: a closing paid it, gave it back or moved it.
struct CuotaCambiada {
    QString cuota;   // DET_CUOTA
    QString monto;   // DET_MONTO, as compared
    QString fechaAntes, fechaAhora;
    bool pagadaAntes = false, pagadaAhora = false;
    QString tomaAntes, tomaAhora;   // DET_TOMA before and now: who took it (empty: owed)
};
// The instalments of `antes` whose month, paid mark or taker `despues` holds
// changed, each paired by its number and amount (DET_CUOTA, DET_MONTO) in
// table order; an instalment only one of them holds is no such change.
QList<CuotaCambiada> CuotasCambiadasDesde(const Prestamo &antes, const Prestamo &despues);

// A ledger's loan as text and back, for a list kept until a write in
// steps ends (a loan absent: null).
QJsonValue ComoJson(const std::optional<Prestamo> &p);
std::optional<Prestamo> DeJson(const QJsonValue &v);

// Inside the caller's transaction (the month under `esquemaMes`, its year
// under `esquemaAnio`): the year's ledger recorded, replacing any record,
// and beside it each later year's copy as it stands at the reopening.
void Registra(db::Consulta &q, const QString &esquemaMes, const QString &esquemaAnio);
// The later years' copies recorded at the reopening, by year; none when
// the month holds no such record (reopened before it was kept). A year not
// there was not recorded.
std::optional<QHash<int, Libro>> LeeCopiasRegistradas(db::Consulta &q, const QString &esquemaMes);
// Inside the caller's transaction: the record of the month under `esquemaMes`
// removed (the month is closed again), the ledger's and its staff's.
void Borra(db::Consulta &q, const QString &esquemaMes);

// The month's staff as the reopening finds it (its `personal`: each RUT with
// his retirement date), recorded beside the ledger, inside the caller's
// transaction, replacing any record: the way back brings into the working
// month only a worker the reopened month gives back (retired then, or not
// there, and carried now), never one the later months dropped on purpose.
void RegistraPersonal(db::Consulta &q, const QString &esquemaMes);
// That record: RUT trimmed -> PER_FECRET as text; none when the month holds
// no record (reopened before it was kept).
std::optional<QHash<QString, QString>> LeePersonalRegistrado(db::Consulta &q, const QString &esquemaMes);

// The record's tables in a month folder.
extern const QString kTablaPrestamo;
extern const QString kTablaCuotas;
extern const QString kTablaPersonal;
extern const QString kTablaCopias;

} // namespace libro_reabierto
