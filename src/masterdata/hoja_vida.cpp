/*
 * Reads, writes and prints an employee's free notes, the PER_MEMO column of the working month's
 * personnel table. Every read goes through leeNotas, which returns a FilaLeida snapshot of the
 * row. GrabaHojaVida can compare the caller's snapshot with a fresh read inside its transaction
 * before updating, then refresh that snapshot. ReporteHojaVida lays out a letter page with the
 * company header, the employee's data lines, an optional photo and the memo as a growing detail
 * band. FotoHojaVida loads the photo already fitted to the box the report uses.
 */
#include "masterdata/hoja_vida.h"

#include "core/estado.h"
#include "core/fotos.h"
#include "core/mes_abierto.h"
#include "core/textos.h"
#include "masterdata/empleados.h"
#include "platform/db/consulta.h"
#include "platform/report/reporte.h"

#include <QFileInfo>

namespace personal {

namespace {

FilaLeida leeNotas(const QString &carpetaMes, const QString &rut)
{
    db::Consulta q(carpetaMes, QStringLiteral("Select PER_MEMO from Personal where per_numrut = :v_rut"));
    q.param(QStringLiteral(":v_rut"), rut).abre();
    // The snapshot is taken while the query is still open on the RUT's row.
    return FilaLeida::de(q);
}

} // namespace

std::optional<QString> LeeHojaVida(const QString &carpetaMes, const QString &rut, FilaLeida *leida)
{
    const FilaLeida fila = leeNotas(carpetaMes, rut);
    // The caller receives the snapshot even when no row was found.
    if (leida)
        *leida = fila;
    if (!fila.hayFila())
        return std::nullopt;
    const QVariant v = fila.valor(QStringLiteral("PER_MEMO"));
    // A memo stored as bytes is decoded as UTF-8; any other stored type goes through toString.
    return v.typeId() == QMetaType::QByteArray ? QString::fromUtf8(v.toByteArray()) : v.toString();
}

bool GrabaHojaVida(const QString &carpetaMes, const QString &rut, const QString &memo, FilaLeida *leida)
{
    TransaccionMesAbierto t(carpetaMes);
    // The comparison runs inside the transaction and before the update, so it checks the same
    // state the update then overwrites. Only PER_MEMO is compared.
    if (leida)
        ExigeFilaComoLeida(*leida, leeNotas(carpetaMes, rut), {QStringLiteral("PER_MEMO")},
                           {QStringLiteral("los datos de la hoja de vida"), QStringLiteral("a este trabajador"), {}});
    db::Consulta q(carpetaMes, QStringLiteral("update personal set PER_MEMO = :memo where per_numrut = :v_rut"));
    q.param(QStringLiteral(":memo"), memo).param(QStringLiteral(":v_rut"), rut).ejecuta();
    // Zero affected rows means the month has no employee with that RUT.
    const bool grabada = q.filasAfectadas() > 0;
    // The snapshot is re-read before commit, so it matches exactly what this update wrote.
    if (leida)
        *leida = leeNotas(carpetaMes, rut);
    t.confirma();
    return grabada;
}

reporte::DocumentoPreparado ReporteHojaVida(const DatosHojaVida &d, const QString &memo, const QImage &foto)
{
    using namespace reporte;
    Reporte rep;
    rep.titulo = QStringLiteral("HOJA DE VIDA TRABAJADOR");
    rep.pagina = ConfiguracionPagina::carta();
    const DatosEmpresaActiva &emp = estado::Empresa;
    // The title band is 72 units tall, and the rule drawn at y 70 closes it.
    Banda &tit = rep.banda(TipoBanda::Titulo, 72);
    tit.etiqueta(0, 0, 25, 4, QStringLiteral("Razon Social:"));
    tit.etiqueta(25, 0, 110, 4, emp.NombreEmpresa);
    tit.etiqueta(0, 4.5, 25, 4, QStringLiteral("Rut:"));
    tit.etiqueta(25, 4.5, 60, 4, RutConGuion(emp.RutEmpresa));
    tit.etiqueta(0, 9, 25, 4, QStringLiteral("Dirección:"));
    tit.etiqueta(25, 9, 110, 4, emp.Direccion);
    tit.etiqueta(150, 0, 15, 4, QStringLiteral("Fecha:"));
    tit.fecha(165, 0, 30, 4);
    tit.etiqueta(150, 4.5, 15, 4, QStringLiteral("Pág.:"));
    tit.pagina(165, 4.5, 30, 4);
    tit.etiqueta(0, 16, 196, 6, QStringLiteral("HOJA DE VIDA TRABAJADOR")).centrado().negrita().tamano(11);
    // y is a running position shared with the lambda. It starts at 27 and each line adds 6, so the
    // fifth line sits at 51, or at 57 when the nationality line is present.
    double y = 27;
    // Returns the second value's text (null when the line has one).
    auto linea = [&](const QString &r1, const QString &v1, const QString &r2, const QString &v2, double x2 = 95) {
        tit.etiqueta(0, y, 28, 4, r1).negrita();
        tit.etiqueta(28, y, x2 - 30, 4, v1);
        Elemento *segundo = nullptr;
        if (!r2.isEmpty()) {
            tit.etiqueta(x2, y, 24, 4, r2).negrita();
            segundo = &tit.etiqueta(x2 + 24, y, 140 - x2, 4, v2);
        }
        y += 6;
        return segundo;
    };
    // x2 is 55 here instead of 95, which gives the name a width of 140 - 55 = 85.
    linea(QStringLiteral("Rut:"), d.rut, QStringLiteral("Nombre:"), d.nombre, 55);
    linea(QStringLiteral("Dirección:"), d.direccion, QStringLiteral("Teléfono:"), d.telefono);
    linea(QStringLiteral("F. Nacimiento:"), d.nacimiento, QStringLiteral("Est. Civil:"), d.estadoCivil);
    if (d.nacionalidad != QLatin1String("CHILENA"))
        linea(QStringLiteral("Nacionalidad:"), d.nacionalidad, QString(), QString());
    // This call always has a second label, so sueldo is not null.
    Elemento *sueldo = linea(QStringLiteral("F. Incorporación:"), d.ingreso, QStringLiteral("Sueldo Base:"), d.sueldo);
    if (d.sueldoValor)
        sueldo->cifra(*d.sueldoValor, QStringLiteral(",0"));
    if (!foto.isNull()) {
        // Centred in the box, never enlarged.
        const double ancho = std::min(AnchoFotoHoja, foto.width() * 25.4 / 96.0);
        const double alto = std::min(AltoFotoHoja, foto.height() * 25.4 / 96.0);
        // The box's top-left corner is x 160, y 27, level with the first data line.
        tit.imagen(160 + (AnchoFotoHoja - ancho) / 2, 27 + (AltoFotoHoja - alto) / 2, ancho, alto, foto);
    }
    tit.linea(0, 70, 196, 70);
    Banda &det = rep.banda(TipoBanda::Detalle, 6);
    // The memo field wraps and grows, so a long memo takes as much height as it needs from one
    // single imprime.
    det.campo(QStringLiteral("memo"), 0, 0, 196, 5).ajusta().crece();
    GeneradorReporte gen(rep);
    det[QStringLiteral("memo")] = memo;
    gen.imprime(det);
    return gen.termina();
}

QImage FotoHojaVida(const QString &carpetaEmpresa, const QString &rut, bool imprimirFoto, bool opcionLogo)
{
    // Both flags must be on; otherwise the result is a null image and the report prints without a
    // photo.
    if (!imprimirFoto || !opcionLogo)
        return {};
    const QString archivo = BuscaFoto(carpetaEmpresa, rut);
    if (archivo.isEmpty())
        return {};
    // The millimetre box converted at the same 96 per inch is 113 x 132 pixels (30 and 35 mm
    // truncated), so an image loaded at that size maps back within 30 x 35 mm.
    const QSize caja(int(AnchoFotoHoja * 96 / 25.4), int(AltoFotoHoja * 96 / 25.4));
    try {
        return QFileInfo(archivo).suffix() == QLatin1String("jpg") ? CargaFotoJPG(archivo, caja) : CargaFotoBMP(archivo, caja);
    } catch (const std::exception &) {
        return {};
    }
}

} // namespace personal
