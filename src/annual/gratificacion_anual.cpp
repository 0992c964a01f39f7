/*
 * Computes the annual bonus and its report. CalcularGratificacion reads the profit and percentage
 * from the working month's parameter row and sums each RUT's positive `RESANUAL` pay for the year.
 * It then splits the amount to share in proportion to that pay, giving nothing to workers whose
 * month record says they take no bonus. ReporteGratificacion only lays out a Resultado that
 * CalcularGratificacion already filled; it reads nothing from the database. CincoCaracteres
 * shortens the shares for display.
 */
#include "annual/gratificacion_anual.h"

#include "annual/renta_anual.h"
#include "core/aritmetica_pago.h"
#include "core/carpetas.h"
#include "core/estado.h"
#include "core/exacto.h"
#include "core/mensajes.h"
#include "core/textos.h"
#include "platform/db/consulta.h"
#include "platform/report/reporte.h"

#include <QSet>
#include <exception>

namespace gratificacion {

// Tries 4, 3, 2, then 1 decimals and keeps the first text that fits. For 33.3333, "33.3333" and
// "33.333" are too long, so it returns "33.33". When even one decimal is too long, as for
// 123456.7, the integer text is returned, and it may exceed five characters.
QString CincoCaracteres(double valor)
{
    // The most decimals that fit five characters, the last one rounded: the
    // first five characters of the text cut 7.5978 to 7.597.
    for (int decimales = 4; decimales > 0; --decimales) {
        QString t = QString::number(valor, 'f', decimales);
        // Trailing zeros and a bare point go, so 100 with four decimals ("100.0000") ends as
        // "100".
        while (t.endsWith(QLatin1Char('0')))
            t.chop(1);
        if (t.endsWith(QLatin1Char('.')))
            t.chop(1);
        if (t.size() <= 5)
            return t;
    }
    return QString::number(valor, 'f', 0);
}

std::optional<Resultado> CalcularGratificacion()
{
    Resultado r;
    {
        // Only the first row of `fijos` is read. The braces close this query before the annual
        // folder is opened.
        db::Consulta q(CarpetaMes(), QStringLiteral("select MONTO_REP, POR_UTILI from fijos"));
        q.abre();
        if (q.eof()) {
            Mensaje(QStringLiteral("No existen registros en la tabla de parámetros..."));
            return std::nullopt;
        }
        r.textoUtilidad = q.texto(QStringLiteral("MONTO_REP"));
        r.textoPorcentaje = q.texto(QStringLiteral("POR_UTILI"));
    }
    try {
        // Points are removed as thousands separators, so "10.000.000" reads as 10000000. The
        // percentage below is parsed as stored, with no such removal.
        r.utilidad = ValorNumerico(QString(r.textoUtilidad).remove(QLatin1Char('.')));
    } catch (const std::exception &) {
        MensajeError(QStringLiteral("La Utilidad Líquida Anual (MONTO_REP) de la tabla de parámetros no es un número: \"%1\"")
                         .arg(r.textoUtilidad.trimmed()));
        return std::nullopt;
    }
    try {
        r.porcentaje = ValorNumerico(r.textoPorcentaje);
    } catch (const std::exception &) {
        MensajeError(QStringLiteral("El porcentaje de gratificación (POR_UTILI) de la tabla de parámetros no es un número: \"%1\"")
                         .arg(r.textoPorcentaje.trimmed()));
        return std::nullopt;
    }
    // The amount to share and each share are exact until the share's own
    // rounding: a binary product can put a share ending in half a peso
    // below the half.
    const Exacto G = PorcentajeDe(Exacto::deDouble(r.porcentaje), Exacto::deDouble(r.utilidad));
    r.aRepartir = G.aDouble();

    const QString anio = CarpetaPeriodo();
    {
        db::Consulta q(anio, QStringLiteral("select count(*) as registros FROM resanual"));
        q.abre();
        // With no rows, the result still carries the profit, percentage and amount to share, but
        // no workers.
        r.hayRegistros = q.entero(QStringLiteral("registros")) > 0;
    }
    if (!r.hayRegistros)
        return r;
    // One share per RUT, on his whole year, under his latest month's name:
    // a worker renamed during the year is one worker, and a share per name
    // would round each part apart.
    const QHash<QString, QString> nombres = renta_anual::NombresDelAno(anio);
    // Only months with pay above zero are summed. A worker with no such month does not appear and
    // gets no share.
    db::Consulta q(anio, QStringLiteral("select per_numrut, sum(res_sueldo) as sueldo FROM resanual "
                                        "where res_sueldo > :v_cero group by per_numrut order by per_numrut"));
    q.param(QStringLiteral("v_cero"), 0);
    q.abre();
    for (; !q.eof(); q.siguiente()) {
        Fila f;
        f.rut = q.texto(QStringLiteral("per_numrut"));
        // A RUT missing from the year's names gets an empty name.
        f.nombre = nombres.value(q.campo(QStringLiteral("per_numrut")).toString());
        f.sueldo = q.numero(QStringLiteral("sueldo"));
        r.filas.push_back(f);
        r.totalSueldo += f.sueldo;
    }
    q.cierra();

    // Workers whose row of the working month says they take no bonus.
    QSet<QString> sinGratificacion;
    // Without a `personal` table, every listed worker receives a bonus.
    if (db::existeTabla(CarpetaMes(), QStringLiteral("personal"))) {
        db::Consulta p(CarpetaMes(), QStringLiteral("select per_numrut, per_tiegra from personal"));
        p.abre();
        for (; !p.eof(); p.siguiente())
            if (p.texto(QStringLiteral("per_tiegra")).trimmed() != QLatin1String("S"))
                sinGratificacion.insert(p.texto(QStringLiteral("per_numrut")));
    }
    const double T = r.totalSueldo;
    for (Fila &f : r.filas) {
        // Shares use the pay of every listed worker, excluded ones included, so excluded workers'
        // parts are not redistributed. With pays 300 and 700 and G 500000, the bonuses are 150000
        // and 350000. If the second is excluded, the first still gets 150000.
        f.porcentaje = T > 0 ? f.sueldo * 100 / T : 0;
        f.textoPorcentaje = CincoCaracteres(f.porcentaje);
        f.recibe = !sinGratificacion.contains(f.rut);
        // The product stays exact until the half-even rounding. A share of 1234.5 becomes 1234,
        // and 1235.5 becomes 1236.
        f.bono = f.recibe && T > 0 ? (Exacto::deDouble(f.sueldo) * G / Exacto::deDouble(T)).redondeaPar() : 0;
        r.totalPorcentaje += f.porcentaje;
        // The sum of rounded bonuses, so it may differ from G by rounding and by excluded workers.
        r.totalBonos += static_cast<double>(f.bono);
    }
    r.textoTotalPorcentaje = CincoCaracteres(r.totalPorcentaje);
    return r;
}

reporte::DocumentoPreparado ReporteGratificacion(const Resultado &r)
{
    using namespace reporte;
    Reporte rep;
    rep.titulo = QStringLiteral("Gratificación Anual");
    rep.pagina = ConfiguracionPagina::carta();
    rep.formato = FormatoChileno();
    const DatosEmpresaActiva &emp = estado::Empresa;
    const double ancho = rep.pagina.areaImpresion().width();
    const QString mascara = QStringLiteral("#,##0");

    Banda &enc = rep.banda(TipoBanda::EncabezadoPagina, 26);
    enc.etiqueta(0, 0, ancho, 6, QStringLiteral("GRATIFICACION ANUAL")).centrado().negrita().tamano(12);
    enc.etiqueta(ancho - 50, 7, 14, 5, QStringLiteral("Fecha:"));
    enc.fecha(ancho - 36, 7, 36, 5).derecha();
    enc.etiqueta(0, 7, 120, 5, emp.NombreEmpresa).negrita();
    enc.etiqueta(0, 12, 120, 5, RutConGuion(emp.RutEmpresa));
    enc.etiqueta(0, 17, 120, 5, emp.Direccion);
    enc.etiqueta(120, 17, 60, 5, emp.Telefono);

    Banda &col = rep.banda(TipoBanda::EncabezadoColumnas, 24);
    col.etiqueta(0, 0, 45, 5, QStringLiteral("Utilidad Liquida.:"));
    // The profit prints grouped in thousands as every amount of the page,
    // however it was typed ("10000000" or "10.000.000").
    col.etiqueta(45, 0, 40, 5, rep.formato.formatea(r.utilidad, mascara)).cifra(r.utilidad, mascara);
    col.etiqueta(95, 0, 60, 5, r.textoPorcentaje.trimmed() + QStringLiteral(" % Gratificación"));
    col.etiqueta(0, 6, 45, 5, QStringLiteral("Gratificación a Repartir.:"));
    col.etiqueta(45, 6, 40, 5, rep.formato.formatea(r.aRepartir, mascara)).cifra(r.aRepartir, mascara);
    col.etiqueta(0, 16, 25, 5, QStringLiteral("R.U.T.")).negrita();
    col.etiqueta(27, 16, 90, 5, QStringLiteral("Nombre")).negrita();
    col.etiqueta(118, 16, 30, 5, QStringLiteral("Sueldo Anual")).derecha().negrita();
    col.etiqueta(150, 16, 40, 5, QStringLiteral("Gratificación")).derecha().negrita();

    Banda &det = rep.banda(TipoBanda::Detalle, 5);
    det.campo(QStringLiteral("rut"), 0, 0, 25, 5);
    det.campo(QStringLiteral("nombre"), 27, 0, 90, 5);
    det.campo(QStringLiteral("sueldo"), 118, 0, 30, 5).derecha().mascara(mascara);
    det.campo(QStringLiteral("bono"), 150, 0, 40, 5).derecha().mascara(mascara);

    Banda &res = rep.banda(TipoBanda::Resumen, 8);
    res.etiqueta(80, 2, 30, 5, QStringLiteral("Total.:")).negrita();
    res.campo(QStringLiteral("sueldo"), 118, 2, 30, 5).derecha().negrita().mascara(mascara);
    res.campo(QStringLiteral("bono"), 150, 2, 40, 5).derecha().negrita().mascara(mascara);

    // The bands are built first but are unused on this path.
    if (r.filas.empty()) {
        // Nothing to print: no pages, not an empty page with its headers.
        DocumentoPreparado vacio;
        vacio.titulo = rep.titulo;
        return vacio;
    }
    GeneradorReporte gen(rep);
    for (const Fila &f : r.filas) {
        det[QStringLiteral("rut")] = f.rut;
        det[QStringLiteral("nombre")] = f.nombre;
        det[QStringLiteral("sueldo")] = f.sueldo;
        if (f.recibe)
            det[QStringLiteral("bono")] = static_cast<double>(f.bono);
        else
            det[QStringLiteral("bono")] = QStringLiteral("Sin Gratificación");
        gen.imprime(det);
    }
    // The summary values are set after all details and before termina prints the closing band.
    res[QStringLiteral("sueldo")] = r.totalSueldo;
    res[QStringLiteral("bono")] = r.totalBonos;
    return gen.termina();
}

} // namespace gratificacion
