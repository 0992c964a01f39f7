/*
 * Records absences as "I" rows of the month's inasiste table, totals their days per employee or
 * overall, and lists them through InformeLista. A second part keeps the employer's insurance value
 * per worker in the month folder's COT_EMPLEADOR.INI, under [TRABAJADORES] with the RUT as key.
 * RutValidoComoClave guards both the read and the write of that file. LeeTasaSeguroEmpleador picks
 * the employer's rate from the worker's `personal` row and the company's percentages.
 */
#include "movements/inasistencias.h"

#include "core/aritmetica_pago.h"
#include "core/mensajes.h"
#include "movements/entrada_movimiento_logica.h"
#include "movements/informes_asistencia.h"
#include "platform/db/consulta.h"
#include "platform/ini/archivo_ini.h"

#include <QDir>

namespace movimientos {

// Built once on the first call and returned by reference; IndiceMotivo and the motive group depend
// on its order.
const QList<MotivoInasistencia> &MotivosInasistencia()
{
    static const QList<MotivoInasistencia> motivos{
        {QStringLiteral("Licencia Médica"), QStringLiteral("Licencia Médica"), QStringLiteral("01")},
        {QStringLiteral("Falta s/causa"), QStringLiteral("Falta sin Causa Justificada"), QStringLiteral("02")},
        {QStringLiteral("Permiso s/goce"), QStringLiteral("Permiso sin goce de sueldo"), QStringLiteral("03")},
    };
    return motivos;
}

// Only the argument is trimmed before the comparison: " 01 " finds index 0, while "1" finds -1.
int IndiceMotivo(const QString &codigo)
{
    const QList<MotivoInasistencia> &m = MotivosInasistencia();
    for (int i = 0; i < m.size(); ++i)
        if (m[i].codigo == codigo.trimmed())
            return i;
    return -1;
}

double DiasInasistencia(const QString &carpetaMes, const QString &rut)
{
    db::Consulta q(carpetaMes, QStringLiteral("select sum(INA_CANDIA) as dias from inasiste "
                                              "where PER_NUMRUT = :rut and INA_TIPO = 'I' and INA_CANDIA is not null"));
    q.param(QStringLiteral("rut"), rut).abre();
    return q.eof() ? 0 : q.numero(QStringLiteral("dias"));
}

// INA_TIPO is fixed to 'I' here, the value every read in this file filters on. The pay check
// throws before the insert, so a refused worker gets no row.
void GrabaInasistencia(const QString &carpetaMes, const QString &rut, const QDate &fecha, double dias,
                       const MotivoInasistencia &motivo)
{
    ExigeQueElMesLePague(carpetaMes, rut, QStringLiteral("la inasistencia"));
    db::Consulta q(carpetaMes, QStringLiteral("insert into inasiste (PER_NUMRUT, INA_FECDES, INA_CANDIA, INA_MOTIVO, "
                                              "INA_TIPO, INA_COD_MOTIVO) values (:rut, :fecha, :dias, :motivo, 'I', :codigo)"));
    q.param(QStringLiteral("rut"), rut)
        .param(QStringLiteral("fecha"), fecha)
        .param(QStringLiteral("dias"), dias)
        .param(QStringLiteral("motivo"), motivo.motivo)
        .param(QStringLiteral("codigo"), motivo.codigo)
        .ejecuta();
}

// Only employees with "I" rows appear, keyed by Per_NumRut as stored.
QHash<QString, double> TotalesInasistencias(const QString &carpetaMes)
{
    QHash<QString, double> t;
    db::Consulta q(carpetaMes, QStringLiteral("Select Per_NumRut, Sum(Ina_CanDia) MontoTotal From Inasiste "
                                              "Where Ina_Tipo='I' Group By Per_NumRut"));
    q.abre();
    for (; !q.eof(); q.siguiente())
        t.insert(q.texto(QStringLiteral("Per_NumRut")), q.numero(QStringLiteral("MontoTotal")));
    return t;
}

// The overall sum of the month's "I" days; SQL sum() skips NULL day counts.
double TotalGeneralInasistencias(const QString &carpetaMes)
{
    db::Consulta q(carpetaMes, QStringLiteral("Select Sum(Ina_CanDia) MontoTotal From Inasiste Where Ina_Tipo='I' "));
    q.abre();
    return q.eof() ? 0 : q.numero(QStringLiteral("MontoTotal"));
}

// ----------------------------------------------- employer's insurance value

namespace {

// The file sits directly in the month folder, so each month keeps its own values.
QString archivoCot(const QString &carpetaMes) { return QDir(carpetaMes).filePath(QString::fromLatin1(ArchivoCotEmpleador)); }

} // namespace

// A RUT that cannot be a key reads as 0 without the file being opened, the same as an absent
// entry.
long long LeeValorSeguroEmpleador(const QString &carpetaMes, const QString &rut)
{
    if (!RutValidoComoClave(rut))
        return 0;
    return ini::ArchivoIni(archivoCot(carpetaMes)).leeEntero(QStringLiteral("TRABAJADORES"), rut, 0);
}

bool RutValidoComoClave(const QString &rut)
{
    // The check runs on the trimmed text, so a RUT of only spaces fails as empty.
    const QString r = rut.trimmed();
    if (r.isEmpty())
        return false;
    for (QChar c : r)
        if (c == '=' || c == '[' || c == ']' || c == '\n' || c == '\r')
            return false;
    return true;
}

bool GrabaValorSeguroEmpleador(const QString &carpetaMes, const QString &rut, long long valor)
{
    // The same check as the read guards the write, so a key the read would refuse is never
    // written.
    if (!RutValidoComoClave(rut))
        return false;
    ini::ArchivoIni(archivoCot(carpetaMes)).escribeEntero(QStringLiteral("TRABAJADORES"), rut, valor);
    return true;
}

TasaSeguroEmpleador LeeTasaSeguroEmpleador(const QString &carpetaMes, const QString &carpetaEmpresa, const QString &rut)
{
    TasaSeguroEmpleador t;
    db::Consulta q(carpetaMes);
    q.agrega(QStringLiteral("Select TIENE_SEGURO, CONTRATO_FIJO from Personal"));
    q.agrega(QStringLiteral("Where PER_NUMRUT=:cRut"));
    q.param(QStringLiteral("cRut"), rut).abre();
    // Returns the default value (not insured, rate 0, empty contract) when the RUT is not in
    // `personal` or TIENE_SEGURO trims to anything but "S".
    if (q.eof() || q.texto(QStringLiteral("TIENE_SEGURO")).trimmed() != QLatin1String("S"))
        return t;
    t.asegurado = true;
    t.plazoFijo = q.texto(QStringLiteral("CONTRATO_FIJO")).trimmed() == QLatin1String("S");
    if (t.plazoFijo) {
        t.porcentaje = PorcAporteSeguroIndefinido(carpetaEmpresa);
        t.contrato = QStringLiteral("(Contrato plazo fijo)");
    } else {
        t.porcentaje = PorcAporteSeguroEmpleador(carpetaEmpresa);
        t.contrato = QStringLiteral("(Contrato indefinido)");
    }
    return t;
}

// ----------------------------------------------------------------- reports

std::optional<reporte::DocumentoPreparado> InformeTotalInasistencias(const QString &carpetaMes)
{
    db::Consulta q(carpetaMes);
    q.agrega(QStringLiteral("Select Per_NumRut,Sum(Ina_CanDia) MontoTotal From Inasiste Where Ina_Tipo='I'"));
    // Ordered by RUT, not by name: the printed list follows RUT order.
    q.agrega(QStringLiteral("Group By Per_NumRut order by Per_NumRut"));
    q.abre();
    // eof right after opening means there are no "I" rows: the notice shows and no document is
    // made.
    if (q.eof()) {
        Mensaje(QString::fromUtf8(SinDatosInforme));
        return std::nullopt;
    }
    // Names are built as in the overtime lists. An employee missing from `personal` prints with an
    // empty name.
    QHash<QString, QString> nombres;
    {
        db::Consulta p(carpetaMes, QStringLiteral("select PER_NUMRUT, PER_APEPAT, PER_APEMAT, PER_NOMBRE from personal"));
        p.abre();
        for (; !p.eof(); p.siguiente())
            nombres.insert(p.texto(QStringLiteral("PER_NUMRUT")),
                           p.texto(QStringLiteral("PER_APEPAT")).trimmed() + ' ' + p.texto(QStringLiteral("PER_APEMAT")).trimmed()
                               + ' ' + p.texto(QStringLiteral("PER_NOMBRE")).trimmed());
    }
    DefinicionInforme d;
    d.nombreDocumento = QStringLiteral("Inasistencias");
    d.titulo = QStringLiteral("INASISTENCIAS");
    // The captions say hours although the figures are days: the printed form reads so.
    d.columnas = {{QStringLiteral("Nombre"), 0, 120}, {QStringLiteral("Total Horas"), 140, 40, true}};
    double suma = 0;
    for (; !q.eof(); q.siguiente()) {
        const double dias = q.numero(QStringLiteral("MontoTotal"));
        // suma adds the same figures the rows print, so the summary is their total.
        suma += dias;
        d.filas << FilaInforme{nombres.value(q.texto(QStringLiteral("Per_NumRut"))), conMascara(dias, QStringLiteral(",0.00"))};
    }
    d.etiquetaResumen = QStringLiteral("Total Horas");
    d.resumen = {conMascara(suma, QStringLiteral("00.00"))};
    return InformeLista(d);
}

std::optional<reporte::DocumentoPreparado> InformeDetalleInasistencias(const QString &carpetaMes, const QString &rut,
                                                                       const QString &nombreCompleto)
{
    DefinicionInforme d;
    // Only the employee's "I" rows, in rowid order. Each prints its INA_FECDES date and its days.
    db::Consulta q(carpetaMes, QStringLiteral("Select * From Inasiste Where Per_NumRut=:Rut And Ina_Tipo='I' order by rowid"));
    q.param(QStringLiteral("Rut"), rut).abre();
    double suma = 0;
    for (; !q.eof(); q.siguiente()) {
        const double dias = q.numero(QStringLiteral("INA_CANDIA"));
        suma += dias;
        d.filas << FilaInforme{q.fecha(QStringLiteral("INA_FECDES")).toString(QStringLiteral("dd/MM/yyyy")),
                               conMascara(dias, QStringLiteral(",0.00"))};
    }
    // No row for the employee: the notice shows and nothing is returned.
    if (d.filas.isEmpty()) {
        Mensaje(QString::fromUtf8(SinDatosInforme));
        return std::nullopt;
    }
    d.nombreDocumento = QStringLiteral("Inasistencias");
    d.titulo = QStringLiteral("INASISTENCIAS");
    d.subtitulo = nombreCompleto;
    d.etiquetaFecha = QStringLiteral("Fecha ");
    d.etiquetaPagina = QStringLiteral("Pagina ");
    d.columnas = {{QStringLiteral("Fecha"), 0, 40}, {QStringLiteral("Monto"), 60, 40, true}};
    d.etiquetaResumen = QStringLiteral("Total");
    d.resumen = {conMascara(suma, QStringLiteral(",0.00"))};
    return InformeLista(d);
}

} // namespace movimientos
