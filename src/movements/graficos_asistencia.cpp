/*
 * Keeps per-kind chart settings in the company's Empresa.cfg and builds bar charts of advances,
 * delays and absences for months primerMes to ultimoMes of the current year, each read from that
 * month's folder database. A month whose database file or table is missing is skipped. When p.dia
 * is above zero, only rows dated up to that day of the current period's month are counted. An
 * empty p.ruts means every employee. When nothing qualifies, the chart carries only an aviso text
 * and no title.
 */
#include "movements/graficos_asistencia.h"

#include "core/carpetas.h"
#include "core/estado.h"
#include "core/textos.h"
#include "movements/atrasos.h"
#include "movements/entrada_movimiento_logica.h"
#include "platform/db/consulta.h"
#include "platform/ini/archivo_ini.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QSet>

namespace movimientos {

namespace {

// The ini section that holds every chart setting.
const QString Seccion = QStringLiteral("Graficos");

QString archivoCfg(const QString &carpetaEmpresa)
{
    // An empty company folder falls back to CarpetaEmpresa().
    return QDir(carpetaEmpresa.isEmpty() ? CarpetaEmpresa() : carpetaEmpresa).filePath(QStringLiteral("Empresa.cfg"));
}

// "Anticipos", "Atrasos" or "Inasistencias" for a kind; empty for another.
QString claveTipo(const QString &tipo)
{
    // The match is trimmed and case-insensitive. The returned key is both the setting's name and
    // the suffix of its Dia_ setting.
    const QString t = tipo.trimmed().toUpper();
    if (t == QLatin1String("ANTICIPOS"))
        return QStringLiteral("Anticipos");
    if (t == QLatin1String("ATRASOS"))
        return QStringLiteral("Atrasos");
    if (t == QLatin1String("INASISTENCIAS"))
        return QStringLiteral("Inasistencias");
    return {};
}

int diaValido(const QString &texto)
{
    bool ok = false;
    const int d = texto.trimmed().toInt(&ok);
    // A non-number or a day outside 1..31 gives 0, which the charts treat as no day limit.
    return ok && d >= 1 && d <= 31 ? d : 0;
}

QString carpetaDelMes(int mes)
{
    return carpetaMesDe(estado::CodEmpresa, estado::Periodo.AnoNum, mes);
}

bool hayTabla(const QString &carpeta, const QString &tabla)
{
    // This is false when the month's database file or the table is missing, and the chart loops
    // then skip that month.
    return QFileInfo::exists(db::archivoBase(carpeta)) && db::existeTabla(carpeta, tabla);
}

QDate fechaHasta(int dia)
{
    const QDate primero(estado::Periodo.AnoNum, estado::Periodo.MesNum, 1);
    // The day is clamped to the month's length: day 31 in February 2024 becomes 29/02/2024.
    return QDate(primero.year(), primero.month(), qMin(dia, primero.daysInMonth()));
}

QString lineaPeriodo() { return QStringLiteral("Periodo ") + estado::Periodo.Ano; }

} // namespace

int LeerDiaGrafico(const QString &tipo, const QString &carpetaEmpresa)
{
    const QString clave = claveTipo(tipo);
    if (clave.isEmpty())
        return 0;
    return diaValido(ini::ArchivoIni(archivoCfg(carpetaEmpresa)).leeTexto(Seccion, QStringLiteral("Dia_") + clave));
}

ConfiguracionGrafico LeeConfiguracionGrafico(const QString &tipo, const QString &carpetaEmpresa)
{
    ConfiguracionGrafico c;
    const QString clave = claveTipo(tipo);
    if (clave.isEmpty())
        return c;
    const ini::ArchivoIni cfg(archivoCfg(carpetaEmpresa));
    // A missing key defaults to 30_DIAS. Any other stored text, such as FECHA_ACTUAL, means up to
    // the date.
    c.aLaFecha = cfg.leeTexto(Seccion, clave, QStringLiteral("30_DIAS")) != QLatin1String("30_DIAS");
    // The day is read only in up-to-date mode, so 30-day mode always reports day 0.
    c.dia = c.aLaFecha ? diaValido(cfg.leeTexto(Seccion, QStringLiteral("Dia_") + clave)) : 0;
    return c;
}

bool GrabaConfiguracionGrafico(const QString &tipo, const ConfiguracionGrafico &c, const QString &carpetaEmpresa)
{
    const QString clave = claveTipo(tipo);
    if (clave.isEmpty())
        return false;
    ini::ArchivoIni cfg(archivoCfg(carpetaEmpresa));
    cfg.escribeTexto(Seccion, clave, c.aLaFecha ? QStringLiteral("FECHA_ACTUAL") : QStringLiteral("30_DIAS"));
    // In 30-day mode the stored day is reset to 0.
    cfg.escribeEntero(Seccion, QStringLiteral("Dia_") + clave, c.aLaFecha ? c.dia : 0);
    return true;
}

Grafico GraficoAnticipos(const PeticionGrafico &p)
{
    Grafico g;
    const QSet<QString> elegidos(p.ruts.cbegin(), p.ruts.cend());
    for (int mes = p.primerMes; mes <= p.ultimoMes; ++mes) {
        const QString carpeta = carpetaDelMes(mes);
        if (!hayTabla(carpeta, QStringLiteral("anticipo")))
            continue;
        db::Consulta q(carpeta);
        q.agrega(QStringLiteral("Select Ant.PER_NUMRUT,Per.PER_APEPAT,Per.PER_APEMAT,Per.PER_NOMBRE,"));
        q.agrega(QStringLiteral("Sum(Ant.ANT_MONTO) As ANT_MONTO from ANTICIPO Ant"));
        q.agrega(QStringLiteral("Left Join PERSONAL Per On (Ant.PER_NUMRUT=Per.PER_NUMRUT)"));
        if (p.dia > 0) {
            q.agrega(QStringLiteral("Where Ant.ANT_FECHA<=:dFec_Hasta"));
            q.param(QStringLiteral("dFec_Hasta"), fechaHasta(p.dia));
        }
        q.agrega(QStringLiteral("group by Ant.PER_NUMRUT,Per.PER_APEPAT,Per.PER_APEMAT,Per.PER_NOMBRE"));
        // Grouping gives one summed row per RUT for each month, so an employee with advances in
        // several months gets one bar per month.
        q.agrega(QStringLiteral("Order by Ant.PER_NUMRUT,Per.PER_APEPAT collate ESPANOL,Per.PER_APEMAT collate ESPANOL,"
                                "Per.PER_NOMBRE collate ESPANOL"));
        q.abre();
        for (; !q.eof(); q.siguiente()) {
            const QString rut = q.texto(QStringLiteral("PER_NUMRUT"));
            // Rows without a RUT, and RUTs outside a non-empty selection, add no bar.
            if (rut.isEmpty() || (!elegidos.isEmpty() && !elegidos.contains(rut)))
                continue;
            const double monto = q.numero(QStringLiteral("ANT_MONTO"));
            g.barras.append({rut, q.texto(QStringLiteral("PER_APEPAT")), q.texto(QStringLiteral("PER_APEMAT")),
                             q.texto(QStringLiteral("PER_NOMBRE")), monto, monto});
        }
    }
    if (g.barras.isEmpty()) {
        g.aviso = QString::fromUtf8(SinAnticiposGrafico);
        return g;
    }
    g.titulo = QStringList{QStringLiteral("Anticipos del Mes por Empleado"), lineaPeriodo()};
    if (p.dia > 0)
        g.titulo << QStringLiteral("Hasta el día ") + QString::number(p.dia);
    return g;
}

Grafico GraficoAtrasosInasistencias(const QString &tipo, const PeticionGrafico &p)
{
    Grafico g;
    // "A" charts delays, and any other kind charts absences.
    const bool atrasos = tipo == QLatin1String("A");
    const QSet<QString> elegidos(p.ruts.cbegin(), p.ruts.cend());
    struct Suma {
        QString paterno, materno, nombre;
        double dias = 0;
        QList<double> horas;
    };
    // Unlike the advances chart, this sums across all months into one entry per RUT, and the names
    // come from the last row read.
    QMap<QString, Suma> sumas;
    for (int mes = p.primerMes; mes <= p.ultimoMes; ++mes) {
        const QString carpeta = carpetaDelMes(mes);
        if (!hayTabla(carpeta, QStringLiteral("inasiste")))
            continue;
        db::Consulta q(carpeta);
        q.agrega(QStringLiteral("Select Ina.PER_NUMRUT,Per.PER_APEPAT,Per.PER_APEMAT,Per.PER_NOMBRE,"));
        q.agrega(QStringLiteral("Ina.INA_CANDIA,Ina.INA_MINUTO from INASISTE Ina"));
        q.agrega(QStringLiteral("Left Join PERSONAL Per On (Ina.PER_NUMRUT=Per.PER_NUMRUT)"));
        if (p.dia > 0) {
            q.agrega(QStringLiteral("Where Ina.INA_FECDES<=:dFec_Hasta"));
            q.param(QStringLiteral("dFec_Hasta"), fechaHasta(p.dia));
        }
        q.abre();
        for (; !q.eof(); q.siguiente()) {
            const QString rut = q.texto(QStringLiteral("PER_NUMRUT"));
            if (rut.isEmpty() || (!elegidos.isEmpty() && !elegidos.contains(rut)))
                continue;
            // The query does not filter on INA_TIPO, so both the days and the hours.minutes of
            // every row accumulate whichever kind is charted.
            Suma &s = sumas[rut];
            s.paterno = q.texto(QStringLiteral("PER_APEPAT"));
            s.materno = q.texto(QStringLiteral("PER_APEMAT"));
            s.nombre = q.texto(QStringLiteral("PER_NOMBRE"));
            s.dias += q.numero(QStringLiteral("INA_CANDIA"));
            s.horas << q.numero(QStringLiteral("INA_MINUTO"));
        }
    }
    if (sumas.isEmpty()) {
        g.aviso = QString::fromUtf8(SinInasistenciasGrafico);
        return g;
    }
    const double baseDias = p.dia > 0 ? p.dia : 30;
    // The full month counts as 30 days or 192 hours, and 6.4 is 192 / 30 hours per day, so a limit
    // of day 10 gives bases of 10 days and 64 hours.
    const double baseHoras = p.dia > 0 ? p.dia * 6.4 : 192;
    for (auto it = sumas.cbegin(); it != sumas.cend(); ++it) {
        // Delays add up through minutes: 0.45 + 0.45 is 1.30, one and a half
        // hours; the percentage is of hours, so 1.30 counts as 1.5.
        const long long minutos = TotalMinutos(it->horas);
        const double horas = HorasMinutosDeMinutos(minutos);
        // An employee under 1 hour of delays (0.59 is 59 minutes) or under 1 day of absence gets
        // no bar.
        if (atrasos ? horas < 1 : it->dias < 1)
            continue;
        BarraGrafico b{it.key(), it->paterno, it->materno, it->nombre, 0, 0};
        if (atrasos) {
            // The delays window writes the bar's own height on it.
            b.valor = double(minutos) / 60 * 100 / baseHoras;
            b.etiqueta = b.valor;
            b.horas = horas;
        } else {
            // 15 days over a 30-day base gives 50, while the label shows the 15 days themselves.
            b.valor = it->dias * 100 / baseDias;
            b.etiqueta = it->dias;
            b.horas = horas;
        }
        g.barras << b;
    }
    // This is a separate notice for when rows existed but none reached the threshold.
    if (g.barras.isEmpty()) {
        g.aviso = QString::fromUtf8(SinInformacionGrafico);
        return g;
    }
    g.titulo = QStringList{atrasos ? QStringLiteral("Atrasos por Empleado") : QStringLiteral("Inasistencias por Empleado"),
                           lineaPeriodo() + QStringLiteral(", ") + QStringLiteral("Mes: ")
                               + NombresMeses().value(p.primerMes - 1)};
    if (p.dia > 0)
        g.titulo << QStringLiteral("Hasta el día ") + QString::number(p.dia);
    return g;
}

} // namespace movimientos
