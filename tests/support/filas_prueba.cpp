/*
 * Fixture helpers that write and read rows through db::Consulta on a given folder. They provide a
 * parameterised insert of any row, the income-tax brackets added to a fixed-values map, the rowid
 * lookup of a movement, and a text dump of a year's whole loan ledger so that two copies can be
 * compared as strings.
 */
#include "support/filas_prueba.h"

#include "platform/db/consulta.h"

#include <QStringList>

void inserta(const QString &carpeta, const QString &tabla, const QVariantMap &fila)
{
    QStringList columnas, parametros;
    // Columns and placeholders are built in the map's own key order, which is sorted, so each
    // placeholder lines up with its column; for example, {"B":2,"A":1} gives "(A,B) VALUES
    // (:A,:B)".
    for (auto it = fila.cbegin(); it != fila.cend(); ++it) {
        columnas << it.key();
        parametros << QLatin1Char(':') + it.key();
    }
    db::Consulta q(carpeta, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                .arg(tabla, columnas.join(QLatin1Char(',')), parametros.join(QLatin1Char(','))));
    // Values are bound under the same names as the placeholders, so no value text ever enters the
    // SQL.
    for (auto it = fila.cbegin(); it != fila.cend(); ++it)
        q.param(it.key(), it.value());
    q.ejecuta();
}

void agregaTramosImpuesto(QVariantMap &fijos)
{
    // Each row holds the four values of one bracket, in key order UTMD, UTMH, FAC, REB.
    const char *tramos[8][4] = {{"0", "13.5", "0", "0"},       {"13.5", "30", "0.05", "0.675"},
                                {"30", "50", "0.10", "2.175"}, {"50", "70", "0.15", "4.675"},
                                {"70", "90", "0.25", "11.675"}, {"90", "120", "0.32", "17.975"},
                                {"120", "150", "0.37", "23.975"}, {"150", "99999", "0.40", "28.475"}};
    for (int n = 0; n < 8; ++n) {
        // Keys are numbered from 1: row 0 fills UTMD1 to REB1, and row 7 fills UTMD8 to REB8.
        const QString k = QString::number(n + 1);
        // Any key of the same name already in the map is replaced; the values go in as text.
        fijos.insert(QStringLiteral("UTMD") + k, tramos[n][0]);
        fijos.insert(QStringLiteral("UTMH") + k, tramos[n][1]);
        fijos.insert(QStringLiteral("FAC") + k, tramos[n][2]);
        fijos.insert(QStringLiteral("REB") + k, tramos[n][3]);
    }
}

qlonglong FilaMovimientoPrueba(const QString &carpeta, const QString &rut, const QString &codigo, const QString &fecha)
{
    // min(rowid) picks the earliest inserted match, and coalesce turns the NULL from no match into
    // -1; the code is trimmed so a padded stored code still matches.
    db::Consulta q(carpeta, QStringLiteral("select coalesce(min(rowid), -1) as f from MOVIMIEN where PER_NUMRUT = :r "
                                           "and trim(MOV_CODIGO) = :c and MOV_FECHA = :d"));
    q.param(QStringLiteral("r"), rut).param(QStringLiteral("c"), codigo).param(QStringLiteral("d"), fecha).abre();
    return q.entero(QStringLiteral("f"));
}

QString LibroPrestamosEntero(const QString &carpetaPeriodo)
{
    QStringList r;
    // Loans come first, then instalments, each sorted by worker and number, with rowid settling
    // ties, so the line order does not depend on the order of the query's results.
    for (const char *sql : {"select * from PRESTAMO order by PER_NUMRUT, PRE_NUMERO, rowid",
                            "select * from DETPREST order by DET_NUMRUT, DET_NUMERO, rowid"}) {
        db::Consulta q(carpetaPeriodo, QString::fromLatin1(sql));
        for (q.abre(); !q.eof(); q.siguiente()) {
            QStringList f;
            for (const QString &c : q.campos())
                f << c + QLatin1Char('=') + q.campo(c).toString();
            r << f.join(QLatin1Char(' '));
        }
    }
    return r.join(QLatin1Char('\n'));
}
