/*
 * Reads, writes and deletes a worker's retroactive family allowances in the cargasre table of the
 * current month folder. Only the oldest row of a RUT is read and edited. GuardaCarga updates that
 * row by its rowid after checking that it still matches what the editor read, and inserts a row
 * when the allowance is new or no row was found. EliminaCargas removes every row of the RUT.
 */
#include "masterdata/cargas_retroactivas.h"

#include "core/carpetas.h"
#include "core/mes_abierto.h"
#include "platform/db/consulta.h"

namespace cargas {

namespace {

// The first row is the oldest one written: SQLite's rowid keeps that order.
const QString PrimeraFila = QStringLiteral("select rowid as fila, * from cargasre where per_numrut = :v_rut "
                                           "order by rowid limit 1");

} // namespace

std::optional<CargaRetroactiva> PrimeraCarga(const QString &rut)
{
    db::Consulta q(CarpetaMes(), PrimeraFila);
    q.param(QStringLiteral("v_rut"), rut).abre();
    // No row means the worker has no retroactive allowances.
    if (q.eof())
        return std::nullopt;
    return CargaRetroactiva{rut, int(q.entero(QStringLiteral("CAR_CANTID"))), q.entero(QStringLiteral("CAR_VALOR")),
                            FilaLeida::de(q)};
}

bool TieneCargas(const QString &rut)
{
    return PrimeraCarga(rut).has_value();
}

void GuardaCarga(const CargaRetroactiva &carga, bool nueva)
{
    const QString mes = CarpetaMes();
    // The recheck of the stored row and the write share one transaction of the open month.
    TransaccionMesAbierto t(mes);
    std::optional<long long> fila;
    if (!nueva) {
        db::Consulta q(mes, PrimeraFila);
        q.param(QStringLiteral("v_rut"), carga.rut).abre();
        // The row's rowid too: another first row is another record.
        ExigeFilaComoLeida(carga.leida, FilaLeida::de(q),
                           {QStringLiteral("FILA"), QStringLiteral("CAR_CANTID"), QStringLiteral("CAR_VALOR")},
                           {QStringLiteral("los datos de las cargas retroactivas de este trabajador"),
                            QStringLiteral("estas cargas retroactivas"), {}});
        // When the query found no row, fila stays empty and the write below inserts instead of
        // updating.
        if (!q.eof())
            fila = q.entero(QStringLiteral("fila"));
    }
    db::Consulta w(mes);
    if (fila) {
        w.sql(QStringLiteral("update cargasre set CAR_CANTID = :c, CAR_VALOR = :v where rowid = :f"));
        w.param(QStringLiteral("f"), *fila);
    } else {
        w.sql(QStringLiteral("insert into cargasre (PER_NUMRUT, CAR_CANTID, CAR_VALOR) values (:r, :c, :v)"));
        w.param(QStringLiteral("r"), carga.rut);
    }
    w.param(QStringLiteral("c"), carga.cantidad).param(QStringLiteral("v"), carga.valor).ejecuta();
    t.confirma();
}

void EliminaCargas(const QString &rut)
{
    TransaccionMesAbierto t(CarpetaMes());
    // Every row of the RUT is deleted, not only the first one that the editor shows.
    db::Consulta q(CarpetaMes(), QStringLiteral("delete from cargasre where per_numrut = :v_rut"));
    q.param(QStringLiteral("v_rut"), rut).ejecuta();
    t.confirma();
}

} // namespace cargas
