/*
 * Stores and sums the salary advances kept in the month folder's `anticipo` table and builds the
 * advance reports and cheque lines from them. `GrabaAnticipo` checks the worker is paid by the
 * month before inserting. `TotalesAnticipos` and `TotalGeneralAnticipos` sum by RUT and overall,
 * cutting decimals. The lists join per-RUT sums with names from `personal`, optionally limited to
 * one section, and pass them through a `DefinicionInforme` to `InformeLista`; when no row is left
 * they show a message and return nothing. `ChequesAnticipos` reuses those sums in an order the
 * caller gives.
 */
#include "movements/anticipos.h"

#include "movements/entrada_movimiento_logica.h"
#include "platform/db/consulta.h"

#include <cmath>

namespace movimientos {

void GrabaAnticipo(const QString &carpetaMes, const QString &rut, const QDate &fecha, double monto)
{
    // The advance is paid out as cash now and deducted by the month's pay:
    // for a worker the month does not pay, it would never be deducted.
    ExigeQueElMesLePague(carpetaMes, rut, QStringLiteral("el anticipo"));
    db::Consulta q(carpetaMes, QStringLiteral("insert into anticipo (PER_NUMRUT, ANT_FECHA, ANT_MONTO) "
                                              "values (:rut, :fecha, :monto)"));
    q.param(QStringLiteral("rut"), rut)
        .param(QStringLiteral("fecha"), fecha)
        .param(QStringLiteral("monto"), static_cast<qlonglong>(std::trunc(monto)))
        .ejecuta();
}

QHash<QString, double> TotalesAnticipos(const QString &carpetaMes)
{
    QHash<QString, double> t;
    // Keys are the RUT text as stored, untrimmed, unlike `FilasListaAnticipos`, which trims before
    // matching.
    db::Consulta q(carpetaMes, QStringLiteral("Select Per_NumRut, Sum(Ant_Monto) MontoTotal From Anticipo Group By Per_NumRut"));
    q.abre();
    for (; !q.eof(); q.siguiente())
        t.insert(q.texto(QStringLiteral("Per_NumRut")), std::trunc(q.numero(QStringLiteral("MontoTotal"))));
    return t;
}

double TotalGeneralAnticipos(const QString &carpetaMes)
{
    db::Consulta q(carpetaMes, QStringLiteral("Select Sum(Ant_Monto) MontoTotal From Anticipo"));
    q.abre();
    // A query with no row gives 0; otherwise the overall sum is truncated.
    return q.eof() ? 0 : std::trunc(q.numero(QStringLiteral("MontoTotal")));
}

} // namespace movimientos

#include "core/mensajes.h"
#include "movements/informes_asistencia.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace movimientos {

namespace {

const char *SinDatosLista = "No existen datos para desplegar este informe";

// Both queries of the lists trim RUTs with this, so padded values still match each other.
QString recorta(const db::Consulta &q, const char *campo) { return q.texto(QString::fromLatin1(campo)).trimmed(); }

// Shared builder of both list reports: `firma` adds the signature column and line and picks the
// title. The TOTAL adds only the rows kept, so it always matches the printed lines: rows of 10000
// and 25000 give 35000.
std::optional<reporte::DocumentoPreparado> lista(const QString &carpetaMes, const QString &seccion, bool firma)
{
    const QList<FilaListaAnticipos> filas = FilasListaAnticipos(carpetaMes, seccion);
    if (filas.isEmpty()) {
        Mensaje(QString::fromLatin1(SinDatosLista));
        return std::nullopt;
    }
    DefinicionInforme d;
    d.nombreDocumento = firma ? QStringLiteral("Anticipos") : QStringLiteral("TOTAL ANTICIPOS");
    d.titulo = d.nombreDocumento;
    d.etiquetaPagina = QStringLiteral("Página: ");
    d.conDireccion = true;
    d.lineaFirma = firma;
    d.columnas = {{QStringLiteral("R.U.T."), 0, 25}, {QStringLiteral("NOMBRE"), 27, 90}, {QStringLiteral("MONTO"), 118, 25, true}};
    if (firma)
        d.columnas << ColumnaInforme{QStringLiteral("FIRMA RECIBIDO"), 150, 45};
    double total = 0;
    for (const FilaListaAnticipos &f : filas) {
        total += f.monto;
        d.filas << FilaInforme{f.rut, f.nombre, conMascara(f.monto, QStringLiteral(",0"))};
    }
    d.etiquetaResumen = QStringLiteral("TOTAL");
    d.resumen = {QString(), conMascara(total, QStringLiteral(",0"))};
    return InformeLista(d);
}

} // namespace

QList<FilaListaAnticipos> FilasListaAnticipos(const QString &carpetaMes, const QString &seccion)
{
    QHash<QString, QString> nombres;
    {
        db::Consulta p(carpetaMes);
        p.agrega(QStringLiteral("Select per_numrut, per_apepat, per_apemat, per_nombre, per_seccion from personal"));
        // An empty `seccion` means the whole staff; otherwise only that section's names are
        // loaded, which filters the sums joined below.
        if (!seccion.isEmpty()) {
            p.agrega(QStringLiteral("where per_seccion =:sec"));
            p.param(QStringLiteral("sec"), seccion);
        }
        p.agrega(QStringLiteral("order by per_apepat collate ESPANOL, rowid"));
        p.abre();
        for (; !p.eof(); p.siguiente()) {
            const QString rut = recorta(p, "per_numrut");
            // Only the first row for each trimmed RUT names it (order: paternal surname, then
            // rowid), so a RUT repeated in `personal` still yields one line.
            if (!nombres.contains(rut))
                nombres.insert(rut, p.texto(QStringLiteral("per_apepat")) + ' ' + p.texto(QStringLiteral("per_apemat")) + ' '
                                        + p.texto(QStringLiteral("per_nombre")));
        }
    }
    QList<FilaListaAnticipos> filas;
    // Sums every advance; RUTs missing from `nombres` (gone, or of another section) are dropped
    // below.
    db::Consulta q(carpetaMes, QStringLiteral("select per_numrut, sum(ant_monto) Monto  from anticipo  Group By Per_NumRut"));
    q.abre();
    for (; !q.eof(); q.siguiente()) {
        const QString rut = recorta(q, "per_numrut");
        const auto it = nombres.constFind(rut);
        if (it != nombres.cend())
            filas.append({rut, it->left(60), std::trunc(q.numero(QStringLiteral("Monto")))});
    }
    // Rows arrive in the grouped query's order, so they are sorted by name here; the stable sort
    // keeps that order among equal names.
    std::stable_sort(filas.begin(), filas.end(), [](const FilaListaAnticipos &a, const FilaListaAnticipos &b) {
        return db::comparaEspanol(a.nombre, b.nombre) < 0;
    });
    return filas;
}

std::optional<reporte::DocumentoPreparado> InformeAnticiposFirma(const QString &carpetaMes, const QString &seccion)
{
    return lista(carpetaMes, seccion, true);
}

std::optional<reporte::DocumentoPreparado> InformeTotalAnticipos(const QString &carpetaMes, const QString &seccion)
{
    return lista(carpetaMes, seccion, false);
}

std::optional<reporte::DocumentoPreparado> InformeDetalleAnticipos(const QString &carpetaMes, const QString &rut,
                                                                   const QString &nombreCompleto)
{
    DefinicionInforme d;
    db::Consulta q(carpetaMes);
    q.agrega(QStringLiteral("SELECT * FROM anticipo"));
    q.agrega(QStringLiteral("where per_numrut = :v_rut order by rowid"));
    q.param(QStringLiteral("v_rut"), rut).abre();
    double total = 0;
    // Rows come in insertion order, each amount added as read, without truncation.
    for (; !q.eof(); q.siguiente()) {
        const double monto = q.numero(QStringLiteral("ant_monto"));
        total += monto;
        d.filas << FilaInforme{q.fecha(QStringLiteral("ant_fecha")).toString(QStringLiteral("dd/MM/yyyy")),
                               conMascara(monto, QStringLiteral(",0"))};
    }
    // The message is shown here, so callers only have to check for an empty result.
    if (d.filas.isEmpty()) {
        Mensaje(QString::fromUtf8(SinDatosInforme));
        return std::nullopt;
    }
    d.nombreDocumento = QStringLiteral("DETALLE ANTICIPOS DEL MES");
    d.titulo = d.nombreDocumento;
    d.subtitulo = nombreCompleto;
    d.etiquetaFecha = QStringLiteral("Fecha ");
    d.etiquetaPagina = QStringLiteral("Pagina ");
    d.conDireccion = true;
    d.columnas = {{QStringLiteral("Fecha"), 0, 40}, {QStringLiteral("Monto"), 60, 40, true}};
    d.etiquetaResumen = QStringLiteral("Total");
    d.resumen = {conMascara(total, QStringLiteral(",0"))};
    return InformeLista(d);
}

bool HaySecciones(const QString &carpetaEmpresa)
{
    // A missing database file or table is answered false without running the query.
    if (!QFileInfo::exists(db::archivoBase(carpetaEmpresa)) || !db::existeTabla(carpetaEmpresa, QStringLiteral("seccion")))
        return false;
    db::Consulta q(carpetaEmpresa, QStringLiteral("Select * from seccion"));
    q.abre();
    return !q.eof();
}

bool HayPersonalSeccion(const QString &carpetaMes, const QString &seccion)
{
    // Any single row is enough to answer true.
    db::Consulta q(carpetaMes, QStringLiteral("select * FROM personal where per_seccion = :v_cod"));
    q.param(QStringLiteral("v_cod"), seccion).abre();
    return !q.eof();
}

QList<ChequeAnticipo> ChequesAnticipos(const QString &carpetaMes, const QStringList &ruts)
{
    const QHash<QString, double> totales = TotalesAnticipos(carpetaMes);
    QHash<QString, QString> nombres;
    {
        db::Consulta p(carpetaMes, QStringLiteral("select PER_NUMRUT, PER_NOMBRE, PER_APEPAT, PER_APEMAT from personal"));
        p.abre();
        // Names here start with the given names and use trimmed parts, unlike the list order of
        // surnames first.
        for (; !p.eof(); p.siguiente())
            nombres.insert(p.texto(QStringLiteral("PER_NUMRUT")),
                           recorta(p, "PER_NOMBRE") + ' ' + recorta(p, "PER_APEPAT") + ' ' + recorta(p, "PER_APEMAT"));
    }
    QList<ChequeAnticipo> cheques;
    // Cheques follow the order of `ruts`; a RUT with no sum gets 0 and, like a total below 1, no
    // cheque. An unknown RUT gets an empty name, and names are cut to 50 characters.
    for (const QString &rut : ruts) {
        const double monto = totales.value(rut);
        if (monto >= 1)
            cheques.append({nombres.value(rut).left(50), monto});
    }
    return cheques;
}

} // namespace movimientos
