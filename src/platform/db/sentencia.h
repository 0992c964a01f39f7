#pragma once
// A statement run straight on a folder's SQLite connection. Reading through
// it costs only the values asked for: the general driver converted every
// column of every row, which was most of the time of loading a month.
// It shares the folder's connection, so it belongs to any transaction open
// there; closing the connection finalises it first.

#include <QByteArray>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

struct sqlite3;
struct sqlite3_stmt;
class QSqlError;

namespace db {

class ErrorBaseDatos;

class Sentencia {
public:
    Sentencia(const QString &carpeta, const QString &sql);
    Sentencia(const QSqlDatabase &base, const QString &sql);
    ~Sentencia();
    Sentencia(const Sentencia &) = delete;
    Sentencia &operator=(const Sentencia &) = delete;

    // Binds the value of the n-th "?" (from 0), or of a named parameter
    // (":v_rut"; a name the text lacks is ignored), as the general query
    // does: dates as ISO text, booleans as 0/1, nulls as NULL.
    void enlaza(int indice, const QVariant &valor);
    void enlaza(const QString &nombre, const QVariant &valor);
    // The named parameters of the text, each once, as written (":v_rut").
    QStringList nombresParametros() const;

    // Runs a statement that returns no rows, then makes it ready to run
    // again with new values.
    void ejecuta();
    // The rowid of the last row an INSERT of this connection added.
    qlonglong ultimoId() const;

    // Steps to the next row of a SELECT; false at the end, and from then
    // on until reinicia().
    bool siguiente();
    // Back to before the first row, releasing what the statement holds.
    void reinicia();
    int columnas() const;
    // Column name as the driver gives it (double quotes removed).
    QString nombreColumna(int indice) const;
    // The position of a result column (names compared without regard to
    // case); -1 when missing.
    int indiceColumna(const QString &nombre) const;
    // A value of the row standing, typed as the general query gives it:
    // integers as qlonglong, reals as double, texts as QString, blobs as
    // QByteArray, a null as a null QString.
    QVariant valor(int indice) const;

    // Finalises the statements open on a connection about to close.
    static void finalizaEn(sqlite3 *base);

private:
    void prepara(const QString &sql);
    void enlazaPosicion(int posicion, const QVariant &valor);
    [[noreturn]] void falla(const QString &que) const;
    void vigente() const;
    sqlite3 *m_base = nullptr;
    sqlite3_stmt *m_sentencia = nullptr;
    QString m_sql;
    QList<QByteArray> m_textos;   // the text bound to each parameter, by position
    bool m_terminada = false;
};

// The SQLite handle of an open connection; null for another driver.
sqlite3 *manejador(const QSqlDatabase &base);

// Whether the connection this thread has for `carpeta` reads a file that
// is no longer the one at its path: another workstation restored or deleted
// the company under this one. Nothing is read from it then (a query says so
// in plain words) until the company is selected again; a screen that words
// its own failures passes those words on instead.
bool baseReemplazada(const QString &carpeta);

// The failure of a statement a caller ran through the general driver on
// `carpeta`, as this layer reports its own: the words of mensajeFalla, the
// engine's text only in `detalle`.
ErrorBaseDatos errorDriver(const QString &carpeta, const QString &que, const QSqlError &error);

// The data version of a folder's database: it changes with every commit to
// it, of this connection or of any other (another workstation's included),
// as seen when it is read. versionDatos reads first, so that a commit of
// another connection shows; versionDatosSinLeer gives what this connection
// last saw (right after its own commit: that commit and nothing else).
// -1 when it cannot be told.
qint64 versionDatos(const QString &carpeta);
qint64 versionDatosSinLeer(const QString &carpeta);

} // namespace db
