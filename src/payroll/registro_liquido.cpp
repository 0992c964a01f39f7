#include "payroll/registro_liquido.h"

#include "platform/db/consulta.h"
#include "platform/ini/archivo_ini.h"

#include <QDir>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>

namespace liquidaciones {

QString NombreCheque(const LiquidoTrabajador &t)
{
    return (t.Nombre + QLatin1Char(' ') + t.ApePat + QLatin1Char(' ') + t.ApeMat).left(50);
}

void SobregiroCheque(const QString &carpetaMes, const QString &carpetaEmpresa, const RPeriodo &periodo,
                     const std::vector<LiquidoTrabajador> &liquidos)
{
    if (liquidos.empty())
        return;
    {
        db::Transaccion tx(carpetaMes);
        // The table has no key: the first row of each RUT is found once for
        // the whole run instead of one search per employee.
        QHash<QString, long long> primeraFila;
        {
            db::Consulta filas(carpetaMes, QStringLiteral("select rowid as fila, CHQ_RUT from cheques order by rowid"));
            for (filas.abre(); !filas.eof(); filas.siguiente()) {
                const QString rut = filas.texto(QStringLiteral("CHQ_RUT"));
                if (!primeraFila.contains(rut))
                    primeraFila.insert(rut, filas.entero(QStringLiteral("fila")));
            }
        }
        // Prepared once for the run; each employee only binds its values.
        QSqlQuery cambia(db::conexion(carpetaMes)), nueva(db::conexion(carpetaMes));
        if (!cambia.prepare(QStringLiteral("update cheques set CHQ_RUT = ?, CHQ_NOMBRE = ?, CHQ_SUELDO = ? where rowid = ?"))
            || !nueva.prepare(QStringLiteral("insert into cheques (CHQ_RUT, CHQ_NOMBRE, CHQ_SUELDO) values (?, ?, ?)")))
            throw db::ErrorBaseDatos(QStringLiteral("No se pudo registrar el líquido en cheques: %1")
                                         .arg(cambia.lastError().text() + nueva.lastError().text()));
        for (const LiquidoTrabajador &t : liquidos) {
            const auto fila = primeraFila.constFind(t.Rut);
            const bool hay = fila != primeraFila.constEnd();
            QSqlQuery &q = hay ? cambia : nueva;
            q.bindValue(0, t.Rut);
            q.bindValue(1, NombreCheque(t));
            q.bindValue(2, t.Liquido);
            if (hay)
                q.bindValue(3, *fila);
            if (!q.exec())
                throw db::ErrorBaseDatos(QStringLiteral("No se pudo registrar el líquido de %1 en cheques: %2")
                                             .arg(t.Rut, q.lastError().text()));
            if (!hay)
                primeraFila.insert(t.Rut, q.lastInsertId().toLongLong());
        }
        tx.confirma();
    }

    const QString clave = periodo.Ano + periodo.Mes;
    ini::ArchivoIni archivo(QDir(carpetaEmpresa).filePath(QStringLiteral("Sobregiro.cfg")));
    // Nothing to remove and nothing to write: the file is left untouched.
    bool hayNegativo = false;
    for (const LiquidoTrabajador &t : liquidos)
        hayNegativo = hayNegativo || t.Liquido < 0;
    if (!hayNegativo && !archivo.existe())
        return;
    archivo.modifica([&](ini::ContenidoIni &c) {
        for (const LiquidoTrabajador &t : liquidos) {
            if (t.Liquido < 0)
                c.fija(t.Rut, clave, ini::ArchivoIni::textoReal(-t.Liquido));
            else if (c.existeClave(t.Rut, clave))
                c.borraClave(t.Rut, clave);
        }
    });
}

} // namespace liquidaciones
