#include "annual/formulario_1887.h"

#include "annual/certificados.h"
#include "core/carpetas.h"
#include "core/estado.h"
#include "core/linea_fija.h"
#include "core/textos.h"
#include "platform/db/consulta.h"
#include "platform/os/escritura_archivo.h"
#include "platform/report/reporte.h"

#include <algorithm>

namespace f1887 {

namespace {

// The indicator of one month row: its `MES_COMPLETO` when it has pay or
// exempt pay, else a blank.
QChar marcaDeFila(double sueldo, double exenta, const QString &completo)
{
    const QString c = completo.trimmed();
    return (sueldo != 0 || exenta != 0) && !c.isEmpty() ? c.at(0) : QLatin1Char(' ');
}

int numeroMes(const QVariant &v)
{
    bool ok = false;
    const int m = v.toString().trimmed().toInt(&ok);
    return ok && m >= 1 && m <= 12 ? m : 0;
}

// Once the certificates of the year were produced, every month row with an
// amount must carry its own update, whoever wrote it (the pay, the clerk in
// the annual screens, a recomputation): one without (any of the four
// columns empty) was written after them, and the sums would declare it as
// nothing. Whether they were produced is what the year records, not what
// its rows happen to hold: a year whose updates were all emptied since is
// still a certified one.
void exigeActualizados(const QString &anio)
{
    {
        db::Consulta q(anio);
        if (!certificados::AnoCertificado(q))
            return;   // before the certificates nothing is updated: zeros
    }
    db::Consulta q(anio, QStringLiteral("select PER_NUMRUT, RES_NOMBRE, RES_NUMMES from resanual "
                                        "where (RES_SA is null or RES_IA is null or RES_IMPOACT is null or EXENTAACT is null) "
                                        "and (coalesce(RES_SUELDO, 0) <> 0 or coalesce(RES_DESCTO, 0) <> 0 "
                                        "or coalesce(RES_IMPUES, 0) <> 0 or coalesce(RES_EXENTA, 0) <> 0) "
                                        "order by PER_NUMRUT, RES_NUMMES"));
    q.abre();
    QStringList quienes;
    int mas = 0;
    for (; !q.eof(); q.siguiente()) {
        // A long list would hide the remedy: the first ones, then how many more.
        if (quienes.size() == 20) {
            ++mas;
            continue;
        }
        const int mes = numeroMes(q.campo(QStringLiteral("RES_NUMMES")));
        const QString nombreMes = mes > 0 ? NombresMeses().value(mes - 1) : q.texto(QStringLiteral("RES_NUMMES"));
        quienes << QStringLiteral("%1 %2 (%3)").arg(q.texto(QStringLiteral("PER_NUMRUT")).trimmed(),
                                                    q.texto(QStringLiteral("RES_NOMBRE")).trimmed(), nombreMes);
    }
    if (quienes.isEmpty())
        return;
    if (mas > 0)
        quienes << QStringLiteral("y %1 meses más").arg(mas);
    throw ActualizacionVencida(
        QStringLiteral("Los montos actualizados del año no corresponden a lo registrado después de los certificados de renta: %1 "
                       "no tiene sus montos actualizados.\rEmita de nuevo los certificados de renta de esos trabajadores "
                       "(menú Informes, «Certificado de Renta Trabajadores») y prepare después el formulario 1887.")
            .arg(quienes.join(QStringLiteral(", "))));
}

// Twelve blanks, then the indicator of each month's first row.
QString marcasVacias() { return QString(12, QLatin1Char(' ')); }

} // namespace

std::vector<Grupo> Grupos()
{
    const QString anio = CarpetaPeriodo();
    exigeActualizados(anio);
    // The year is read once, by RUT: one line per worker whatever names or
    // numbers his rows carry (a month closed again writes that month's
    // name), under the name of his latest month; reading each worker's
    // months by his own query would read the year once per worker.
    db::Consulta q(anio, QStringLiteral("select PER_NUMRUT, RES_NOMBRE, RES_NUMMES, RES_CERTI, RES_SUELDO, RES_DESCTO, RES_IMPUES, "
                                        "RES_EXENTA, RES_SA, RES_IA, RES_IMPOACT, EXENTAACT, MES_COMPLETO from resanual "
                                        "order by PER_NUMRUT, RES_NUMMES, rowid"));
    q.abre();
    const int cRut = q.indiceCampo(QStringLiteral("PER_NUMRUT")), cNombre = q.indiceCampo(QStringLiteral("RES_NOMBRE")),
              cMes = q.indiceCampo(QStringLiteral("RES_NUMMES")), cCerti = q.indiceCampo(QStringLiteral("RES_CERTI")),
              cSueldo = q.indiceCampo(QStringLiteral("RES_SUELDO")), cDescto = q.indiceCampo(QStringLiteral("RES_DESCTO")),
              cImpues = q.indiceCampo(QStringLiteral("RES_IMPUES")), cExenta = q.indiceCampo(QStringLiteral("RES_EXENTA")),
              cSa = q.indiceCampo(QStringLiteral("RES_SA")), cIa = q.indiceCampo(QStringLiteral("RES_IA")),
              cImpoact = q.indiceCampo(QStringLiteral("RES_IMPOACT")), cExentaact = q.indiceCampo(QStringLiteral("EXENTAACT")),
              cCompleto = q.indiceCampo(QStringLiteral("MES_COMPLETO"));
    std::vector<Grupo> r;
    Grupo g;
    bool hay = false, declarado = false;
    int mesNombre = -1;
    QString leidos;
    const auto cierra = [&] {
        if (hay && declarado)
            r.push_back(g);
    };
    for (; !q.eof(); q.siguiente()) {
        const QString rut = q.valor(cRut).toString();
        if (!hay || rut != g.rut) {
            cierra();
            g = Grupo{};
            g.rut = rut;
            g.meses = marcasVacias();
            leidos = QString(12, QLatin1Char('0'));
            hay = true;
            declarado = false;
            mesNombre = -1;
        }
        const int mes = numeroMes(q.valor(cMes));
        const QString nombre = q.valor(cNombre).toString();
        if (!nombre.trimmed().isEmpty() && mes >= mesNombre) {
            g.nombre = nombre;
            mesNombre = mes;
        }
        const QVariant sueldo = q.valor(cSueldo);
        const double exenta = q.valor(cExenta).toDouble();
        if (mes > 0 && leidos[mes - 1] == QLatin1Char('0')) {
            leidos[mes - 1] = QLatin1Char('1');   // the month's first row decides
            g.meses[mes - 1] = marcaDeFila(sueldo.toDouble(), exenta, q.valor(cCompleto).toString());
        }
        // Rows with a negative or empty pay take no part in the sums.
        if (sueldo.isNull() || sueldo.toDouble() < 0)
            continue;
        declarado = true;
        g.certificado = std::max(g.certificado, q.valor(cCerti).toLongLong());
        g.sueldo += sueldo.toDouble();
        g.descuento += q.valor(cDescto).toDouble();
        g.impuesto += q.valor(cImpues).toDouble();
        g.exenta += exenta;
        g.sumimpo += q.valor(cImpoact).toDouble();
        g.sueldoa += q.valor(cSa).toDouble();
        g.impuestoa += q.valor(cIa).toDouble();
        g.exentaa += q.valor(cExentaact).toDouble();
    }
    cierra();
    return r;
}

QChar MarcaMesF1887(const QString &rut, int mes)
{
    db::Consulta q(CarpetaPeriodo(), QStringLiteral("select RES_SUELDO, RES_EXENTA, MES_COMPLETO from resanual "
                                                    "where PER_NUMRUT = :r and RES_NUMMES = :m order by rowid limit 1"));
    q.param(QStringLiteral("r"), rut).param(QStringLiteral("m"), QStringLiteral("%1").arg(mes, 2, 10, QLatin1Char('0')));
    q.abre();
    return q.eof() ? QLatin1Char(' ')
                   : marcaDeFila(q.numero(QStringLiteral("RES_SUELDO")), q.numero(QStringLiteral("RES_EXENTA")),
                                 q.texto(QStringLiteral("MES_COMPLETO")));
}

reporte::DocumentoPreparado ReporteFormulario1887()
{
    using namespace reporte;
    Reporte rep;
    rep.titulo = QStringLiteral("Formulario 1887");
    rep.pagina = ConfiguracionPagina::carta(Orientacion::Horizontal);
    rep.formato = FormatoChileno();
    const DatosEmpresaActiva &emp = estado::Empresa;
    const double ancho = rep.pagina.areaImpresion().width();

    Banda &enc = rep.banda(TipoBanda::EncabezadoPagina, 34);
    enc.etiqueta(0, 0, 180, 5, emp.NombreEmpresa + QStringLiteral(" - RUT: ") + RutConGuion(emp.RutEmpresa)).negrita();
    enc.etiqueta(0, 5, 180, 5, QStringLiteral("Dirección: ") + emp.Direccion);
    enc.etiqueta(0, 10, 180, 5, QStringLiteral("Giro: ") + emp.Actividad);
    enc.etiqueta(ancho - 40, 0, 40, 5, QStringLiteral("Año.: ") + estado::Periodo.Ano).derecha();
    enc.etiqueta(0, 17, ancho, 5, QStringLiteral("TRANSCRIBIR AL FORMULARIO 1887")).centrado().negrita();
    enc.etiqueta(0, 27, ancho, 5,
                 QStringLiteral("                DECLARACION ANUAL SOBRE RENTAS DEL ART. 42 Nº 1 Y RETENCIONES DEL IMPUESTO UNICO DE LA LEY DE RENTA."))
        .tamano(8);

    // RUT, six amounts, twelve month columns.
    const double xRut = 0, wRut = 24, wMonto = 26, wMes = 5;
    const auto xm = [&](int i) { return wRut + i * wMonto; };
    const auto xMes = [&](int m) { return xm(6) + 2 + m * wMes; };
    Banda &col = rep.banda(TipoBanda::EncabezadoColumnas, 16);
    // On the line of the other headings, so that a workbook keeps them on one row.
    col.etiqueta(xRut, 6, wRut, 5, QStringLiteral("RUT")).negrita().tamano(7);
    col.etiqueta(xm(0), 0, wMonto * 2, 4, QStringLiteral("MONTOS ANUALES SIN ACTUALIZAR")).centrado().negrita().tamano(7);
    col.etiqueta(xm(2), 0, wMonto * 2, 4, QStringLiteral("MONTOS ANUALES ACTUALIZADOS")).centrado().negrita().tamano(7);
    const QStringList titulos{QStringLiteral("REMUNERACIÓN NETA"), QStringLiteral("IMPUESTO UNICO"), QStringLiteral("REMUNERACIÓN NETA"),
                              QStringLiteral("IMPUESTO UNICO"), QStringLiteral("CERT. Nº"), QStringLiteral("RENTA EXENTA")};
    for (int i = 0; i < 6; ++i)
        col.etiqueta(xm(i), 6, wMonto, 9, titulos[i]).ajusta().derecha().negrita().tamano(7);
    col.etiqueta(xMes(0), 0, wMes * 12, 4, QStringLiteral("PERIODO DE LAS RENTAS")).centrado().negrita().tamano(7);
    for (int m = 0; m < 12; ++m) {
        const QString n = QStringLiteral("%1").arg(m + 1, 2, 10, QLatin1Char('0'));
        col.etiqueta(xMes(m), 6, wMes, 9, QString(n[0]) + QLatin1Char(' ') + n[1]).centrado().tamano(7);
    }

    const QStringList campos{QStringLiteral("neto"), QStringLiteral("impues"), QStringLiteral("netoa"), QStringLiteral("impuesa"),
                             QStringLiteral("certi"), QStringLiteral("exenta")};
    Banda &det = rep.banda(TipoBanda::Detalle, 4.5);
    det.campo(QStringLiteral("rut"), xRut, 0, wRut, 4.5).tamano(8);
    for (int i = 0; i < 6; ++i)
        det.campo(campos[i], xm(i), 0, wMonto, 4.5).derecha().tamano(8).mascara(QStringLiteral("#,##0"));
    for (int m = 0; m < 12; ++m)
        det.campo(QStringLiteral("m%1").arg(m + 1), xMes(m), 0, wMes, 4.5).centrado().tamano(8);

    Banda &res = rep.banda(TipoBanda::Resumen, 16);
    res.etiqueta(xRut, 1, wRut, 4.5, QStringLiteral("TOTAL ANUAL")).negrita().tamano(8);
    for (int i = 0; i < 6; ++i)
        if (i != 4)
            res.campo(QStringLiteral("t") + campos[i], xm(i), 1, wMonto, 4.5).derecha().negrita().tamano(8).mascara(QStringLiteral("#,##0"));
    res.etiqueta(xRut, 6, 90, 4.5, QStringLiteral("TOTAL REMUNERACION IMPONIBLE ACTUALIZADO")).tamano(8);
    res.campo(QStringLiteral("timpo"), 90, 6, wMonto, 4.5).derecha().tamano(8).mascara(QStringLiteral("#,##0"));
    res.etiqueta(xRut, 11, 90, 4.5, QStringLiteral("TOTAL RENTA EXENTA SIN ACTUALIZAR")).tamano(8);
    res.campo(QStringLiteral("texen"), 90, 11, wMonto, 4.5).derecha().tamano(8).mascara(QStringLiteral("#,##0"));

    const std::vector<Grupo> grupos = Grupos();
    std::array<double, 6> tot{};
    double totImpo = 0, totExenta = 0;
    if (grupos.empty()) {
        // Nothing to print: no pages, not an empty page with its headers.
        DocumentoPreparado vacio;
        vacio.titulo = rep.titulo;
        return vacio;
    }
    GeneradorReporte gen(rep);
    for (const Grupo &g : grupos) {
        const std::array<double, 6> v{g.sueldo - g.descuento, g.impuesto, g.sueldoa, g.impuestoa, double(g.certificado), g.exentaa};
        det[QStringLiteral("rut")] = g.rut;
        for (int i = 0; i < 6; ++i) {
            det[campos[i]] = v[i];
            tot[i] += v[i];
        }
        // The certificate's number is a folio: a text, as it is, like every folio and code.
        det[campos[4]] = QString::number(g.certificado);
        for (int m = 0; m < 12; ++m)
            det[QStringLiteral("m%1").arg(m + 1)] = g.meses.at(m) == QLatin1Char(' ') ? QString() : QString(g.meses.at(m));
        totImpo += g.sumimpo;
        totExenta += g.exenta;
        gen.imprime(det);
    }
    for (int i = 0; i < 6; ++i)
        if (i != 4)
            res[QStringLiteral("t") + campos[i]] = tot[i];
    res[QStringLiteral("timpo")] = totImpo;
    res[QStringLiteral("texen")] = totExenta;
    return gen.termina();
}

QByteArray ArchivoF1887()
{
    using linea_fija::Forma;
    QByteArray r;
    const QString ceros12(12, QLatin1Char('0'));
    for (const Grupo &g : Grupos()) {
        try {
            QString l;
            l += linea_fija::Formatea(QString(g.rut).remove(QLatin1Char('-')), 9, Forma::CerosIzquierda, QStringLiteral("RUT"));
            // Whole pesos, never negative: the service reads digits only.
            const auto monto = [](double v, int ancho, const QString &campo) {
                return linea_fija::FormateaNumero(v, ancho, Forma::CerosIzquierda, linea_fija::Valor::Entero, campo);
            };
            l += monto(g.sueldoa, 12, QStringLiteral("Total Impon. Afecto"));
            l += monto(g.impuestoa, 12, QStringLiteral("Imp. Unico"));
            l += ceros12;
            l += monto(g.exentaa, 12, QStringLiteral("Renta Exenta"));
            l += ceros12;
            l += g.meses;
            l += monto(g.certificado, 7, QStringLiteral("Núm. Certificado"));
            r += linea_fija::Windows1252(l, QStringLiteral("RUT"));
            r += linea_fija::FinLinea;
        } catch (const linea_fija::ErrorLinea &e) {
            throw ErrorRentaAnual(QStringLiteral("Trabajador %1 %2: %3").arg(g.rut, g.nombre.trimmed(), e.texto));
        }
    }
    return r;
}

QStringList CamposLinea(const QByteArray &linea)
{
    const QString l = QString::fromLatin1(linea);
    QStringList r{l.mid(0, 9), l.mid(9, 12), l.mid(21, 12), l.mid(33, 12), l.mid(45, 12), l.mid(57, 12)};
    for (int m = 0; m < 12; ++m)
        r << l.mid(69 + m, 1);
    r << l.mid(81, 7);
    return r;
}

void GuardaArchivo(const QByteArray &contenido, const QString &ruta)
{
    archivo::EscribeArchivo(ruta, contenido);
}

} // namespace f1887
