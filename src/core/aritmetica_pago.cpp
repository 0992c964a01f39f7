/*
 * Implements the pay rules declared in the header and the readers that feed them. Each rule turns
 * its double inputs into `Exacto` values, computes without binary error, and rounds at most once
 * at the end through `redondea` or `redondeaPar`. Each reader opens a `db::Consulta` or an ini
 * file in the folder it is given, gathers the inputs and calls the matching rule overload. The
 * global state read is `estado::Periodo` for the month's weekends and `estado::CodEmpresa` for the
 * employer's absence check. Dates arrive as `QDate` or as "d/M/yyyy" texts, and an unreadable text
 * throws `std::invalid_argument`.
 */
#include "core/aritmetica_pago.h"

#include "core/consultas_datos.h"
#include "core/exacto.h"
#include "core/estado.h"
#include "core/mensajes.h"
#include "platform/db/consulta.h"
#include "platform/ini/archivo_ini.h"
#include "platform/os/numero_regional.h"

#include <QDir>

#include <QStringList>
#include <cmath>
#include <stdexcept>

// ---------------------------------------------------------------- rounding

long long RedondeaPar(double X)
{
    const double abajo = std::floor(X);
    // The fraction is taken above the floor, so negatives work too: -2.5 has floor -3 and fraction
    // 0.5, and since -3 is odd the result is -2.
    const double resto = X - abajo;
    double r;
    if (resto < 0.5)
        r = abajo;
    else if (resto > 0.5)
        r = abajo + 1;
    else
        r = std::fmod(abajo, 2.0) == 0.0 ? abajo : abajo + 1;
    return EnteroMonto(r, QStringLiteral("Un monto redondeado"));
}

// Adding 0.1 rather than 0.5 carries an exact half past the midpoint without reaching the next
// integer: 2.5 becomes 2.6, whose fraction 0.6 rounds up to 3.
long long Redondea(double X)
{
    // Only a positive half is pushed up: the fraction of a negative half is -0.5.
    if (X - std::trunc(X) == 0.5)
        return RedondeaPar(X + 0.1);
    return RedondeaPar(X);
}

// ------------------------------------------------------- contribution rates

long long PorcentajeExacto(double Tasa, double Monto)
{
    return PorcentajeDe(Exacto::deDouble(Tasa), Exacto::deDouble(Monto)).redondea();
}

long long PorcentajeExactoPar(double Tasa, double Monto)
{
    return PorcentajeDe(Exacto::deDouble(Tasa), Exacto::deDouble(Monto)).redondeaPar();
}

Exacto ProductoExacto(double A, double B)
{
    return Exacto::deDouble(A) * Exacto::deDouble(B);
}

Exacto PorDias(const Exacto &Monto, const Exacto &Dias)
{
    // Worked example: 300,000 over 15 days gives 300,000 x 15 / 30 = 150,000.
    return Monto * Dias / Exacto(30);
}

// ------------------------------------------------------------ days worked

namespace {

bool esFebrero28o29(int dia, int mes)
{
    return (dia == 28 || dia == 29) && mes == 2;
}

// February has fewer than 30 days: a count up to its end is topped up to the
// 30-day month, by 1 in a leap year and by 2 otherwise (on top of the usual 1).
int ajusteFebrero(int ano)
{
    // Example: a hire on 10/02/2023 with the period on 28/02/2023 gives 18 + 3 = 21 days, which is
    // 30 - 10 + 1. In 2024 the hire gives 19 + 2 = 21 up to the 29th.
    return QDate::isLeapYear(ano) ? 2 : 3;
}

bool mismoMes(const QDate &a, const QDate &b)
{
    return a.year() == b.year() && a.month() == b.month();
}

QDate leeFecha(const QString &texto, const char *que)
{
    const QString t = texto.trimmed();
    // A text that does not parse, or parses to an impossible date, throws with `que` naming which
    // of the three dates failed.
    QDate d = QDate::fromString(t, QStringLiteral("d/M/yyyy"));
    if (!d.isValid())
        throw std::invalid_argument(std::string("Fecha no válida (") + que + "): " + t.toStdString());
    return d;
}

// An empty text, or one of only spaces and slashes such as an unfilled "  /  /    " mask, counts
// as no date at all.
bool fechaEnBlanco(const QString &texto)
{
    for (QChar c : texto)
        if (c != u' ' && c != u'/')
            return false;
    return true;
}

} // namespace

int CalculaDiasTrabajados(const QDate &P, const QDate &I, const QDate &R)
{
    // The date overload has four cases, split by whether there is a retirement and whether the
    // hire came before the month. After them the count is clamped to 0..30, and a retirement
    // before the month forces 0.
    const int Pd = P.day();
    const int Pm = P.month();
    const bool hayRetiro = R.isValid();
    const QDate B = P.addDays(-Pd);   // last day of the previous month
    // Hired before the month: on its eve too. A hire on the previous
    // month's last day counted as one inside the month would give a
    // retirement on day d of it d + 1 days.
    const bool ingresoAntes = I <= B;

    // The day of the period date survives only when the worker was hired before the month and
    // retired in another month. Example: P on 31/03 with a retirement in April gives 31, which is
    // clamped to 30.
    qint64 Dias = Pd;
    // Example: P on 31/03/2024, hire before March and retirement on 10/03/2024 gives B = 29/02,
    // and B.daysTo(R) = 10 days.
    if (hayRetiro && ingresoAntes && mismoMes(R, P))
        Dias = B.daysTo(R);
    // A February period counted to its 28th or 29th is paid as a full 30-day month.
    if ((Dias == 28 || Dias == 29) && Pm == 2)
        Dias = 30;

    // Hired inside the month and retired: the count runs from the hire, both days included.
    // Example: a hire on 05/03 and a retirement on 20/03 give 15 + 1 = 16.
    if (hayRetiro && !ingresoAntes) {
        if (mismoMes(R, P)) {
            if (esFebrero28o29(R.day(), Pm))
                Dias = I.daysTo(R) + ajusteFebrero(P.year());
            else
                Dias = I.daysTo(R) + 1;
        } else {
            // The retirement is in another month, so the count runs from the hire to the period
            // date. The adjustments for February and for a hire on the 31st match the ones for a
            // worker with no retirement below.
            if (esFebrero28o29(Pd, Pm))
                Dias = I.daysTo(P) + ajusteFebrero(P.year());
            else if (I.day() == 31)
                Dias = I.daysTo(P) + 2;
            else
                Dias = I.daysTo(P) + 1;
        }
    }

    if (!hayRetiro && !ingresoAntes) {
        if (esFebrero28o29(Pd, Pm))
            Dias = I.daysTo(P) + ajusteFebrero(P.year());
        else if (Pd == 31 || I.day() == 31)
            // A hire on the 31st, past the usual period end on the 30th,
            // still worked his day: counted as the month's last, as a
            // retirement in another month counts it.
            Dias = I.daysTo(P) + 2;
        else
            Dias = I.daysTo(P) + 1;
    }

    // Hired before the month with no retirement: this is the period date's day. Example: 30/04
    // gives 30, and 29/02/2024 gives 29, which becomes 30.
    if (!hayRetiro && ingresoAntes) {
        Dias = B.daysTo(P);
        if ((Dias == 28 || Dias == 29) && Pm == 2)
            Dias = 30;
    }

    // The month counts 30 days: a period dated the 31st would otherwise give
    // 31 or, for a hire on the 1st or the day before, 32 or 33.
    if (Dias > 30)
        Dias = 30;
    // A hire after the period end leaves the month unpaid: no day, never a
    // negative count that a form or a file would carry.
    if (Dias < 0)
        Dias = 0;
    // So does a retirement before the month: the worker left, no day of it
    // is his.
    if (hayRetiro && R < B.addDays(1))
        Dias = 0;
    // `Dias` is within 0..30 at this point, so the narrowing cast cannot lose anything.
    return static_cast<int>(Dias);
}

int CalculaDiasTrabajados(const QString &FechaPeriodo, const QString &FechaIngreso,
                          const QString &FechaRetiro)
{
    const QDate P = leeFecha(FechaPeriodo, "periodo");
    const QDate I = leeFecha(FechaIngreso, "ingreso");
    // A blank retirement becomes a null `QDate`, which the date overload reads through `isValid()`
    // as no retirement.
    const QDate R = fechaEnBlanco(FechaRetiro) ? QDate() : leeFecha(FechaRetiro, "retiro");
    return CalculaDiasTrabajados(P, I, R);
}

// --------------------------------------------------------------- prorating

long long MontoPorDiasTrabajados(long long Monto, double Dias, double DiasInasistencia)
{
    // Example: 600,000 with 30 days and 3 days of absence gives 27 x 600,000 / 30 = 540,000.
    return PorDias(Exacto(Monto), Exacto::deDouble(Dias) - Exacto::deDouble(DiasInasistencia)).redondeaPar();
}

double MontoMenosLicenciasDias(double Dias, double Monto, double DiasLicencia)
{
    // The argument order here is Dias then Monto, the reverse of `MontoPorDiasTrabajados`.
    // Swapping the two still compiles because both are double.
    return PorDias(Exacto::deDouble(Monto), Exacto::deDouble(Dias) - Exacto::deDouble(DiasLicencia)).aDouble();
}

double MontoMenosLicencias(double Monto, double DiasLicencia)
{
    // Example: 450,000 with 5 days of leave gives 25 x 450,000 / 30 = 375,000. The result is
    // rounded with a positive half going up, then returned as a double.
    return static_cast<double>(PorDias(Exacto::deDouble(Monto), Exacto(30) - Exacto::deDouble(DiasLicencia)).redondea());
}

// ------------------------------------------------------- weekly-rest pay

void CuentaDomingosSabados(int Ano, int Mes, int &Domingos, int &Sabados, int &Dias)
{
    const QDate primero(Ano, Mes, 1);
    const int n = primero.daysInMonth();
    // Each weekday is checked with `dayOfWeek()`, so the counts follow the real calendar for the
    // month's length.
    for (int d = 0; d < n; ++d) {
        const int dia = primero.addDays(d).dayOfWeek();
        if (dia == Qt::Sunday)
            ++Domingos;
        else if (dia == Qt::Saturday)
            ++Sabados;
    }
    // The counters are added to, never reset: the caller must zero them, as the reader below does.
    Dias += n;
}

double CalculaSemanaCorrida(double Monto, int DiasSemana, int DiasExtra,
                            int Domingos, int Sabados, int DiasMes)
{
    int laborables;
    // Example: in March 2024, with 31 days, 5 Sundays and 5 Saturdays, a five-day worker with no
    // extra days has 21 working days. Pay of 210,000 then gives 10,000 a day, times 5 Sundays,
    // which is 50,000.
    if (DiasSemana == 5)
        laborables = DiasMes - Domingos - Sabados - DiasExtra;
    else if (DiasSemana == 6)
        laborables = DiasMes - Domingos - DiasExtra;
    else
        laborables = DiasSemana;
    if (laborables <= 0)
        return 0;
    // The daily amount is rounded to the peso before it is multiplied by the rest days, so the
    // result is always a whole number of pesos times `Domingos + DiasExtra`.
    return static_cast<double>((Exacto::deDouble(Monto) / Exacto(laborables)).redondea()) * (Domingos + DiasExtra);
}

// ----------------------------------------------------- overtime and hours

Exacto FactorHoraExtra(double HorasSemanales, double Recargo)
{
    if (HorasSemanales <= 0) {
        MensajeConTitulo(QStringLiteral("Atención !"),
                         QStringLiteral("Existe un trabajador en esta empresa que no tiene asignada\r"
                                        "la cantidad de horas semanales, esto puede ocasionar errores\r"
                                        "de ejecución y de cálculo.\r"
                                        "Revise el registro de personal y asegurese de que todos los\r"
                                        "trabajadores tengan asignada una cantidad de Horas Semanales..."),
                         TipoMensaje::Aviso);
        return Exacto(-1);
    }
    // The constant enters as text, so it is the exact decimal 0.2333333 and not its nearest
    // double. Example: 45 hours with a 50 % surcharge gives 0.2333333 / 45 x 150 / 100 ≈
    // 0.00777778.
    return Exacto::deTexto(QStringLiteral("0.2333333")) / Exacto::deDouble(HorasSemanales)
         * (Exacto(100) + Exacto::deDouble(Recargo)) / Exacto(100);
}

Exacto ValorHorasMinutos(double HorasMinutos, const Exacto &Valor)
{
    // The decimals are minutes as written: the number's text is split at the
    // point, so 1.5 reads "1" and "5", and the "5" means 50 minutes.
    const QString texto = QString::number(HorasMinutos, 'g', 15);
    const int punto = texto.indexOf(u'.');
    const QString antes = punto < 0 ? texto : texto.left(punto);
    QString despues = punto < 0 ? QString() : texto.mid(punto + 1);
    // A single digit is padded so that "5" means 50 minutes, while "05" stays 5. A whole number
    // yields "0", which means no minutes.
    if (despues.size() < 2)
        despues += u'0';
    bool ok = false;
    long long H = antes.toLongLong(&ok);
    if (!ok)
        H = 0;
    long long M = despues.toLongLong(&ok);
    if (!ok)
        M = 0;
    // Example: 1.30 at 6,000 an hour gives 6,000 + 6,000 x 30 / 60 = 9,000.
    return Exacto(H) * Valor + Valor * Exacto(M) / Exacto(60);
}

// ------------------------------------------------------------ tax base

Exacto BaseTributable(const Exacto &Monto, double ImponibleNoTributa, double DescuentoNoTributa)
{
    return Monto - Exacto::deDouble(ImponibleNoTributa) - Exacto::deDouble(DescuentoNoTributa);
}

double BaseTributable(double Monto, double ImponibleNoTributa, double DescuentoNoTributa)
{
    return BaseTributable(Exacto::deDouble(Monto), ImponibleNoTributa, DescuentoNoTributa).aDouble();
}

// ------------------------------------------- unemployment insurance

double TopeSeguroCesantia(double ValorUF, double TopeSegCesantia)
{
    // Example: UF 37,000 times a cap of 126.6 gives 4,684,200.
    return ProductoExacto(ValorUF, TopeSegCesantia).aDouble();
}

double AporteSeguroTrabajador(const QString &TieneSeguro, const QString &ContratoFijo,
                              std::optional<double> AporteSegDesempleo, double Imponible,
                              double Tope)
{
    // The checks run in order: a worker without "S" gives -1 whatever the other fields hold. The
    // comparisons are exact and case-sensitive.
    if (TieneSeguro != QLatin1String("S"))
        return -1;
    // Any value other than exactly "N", including an empty one, is treated as a fixed-term
    // contract and gives 0.
    if (ContratoFijo != QLatin1String("N"))
        return 0;
    if (!AporteSegDesempleo)
        return 0;
    // Example: taxable pay of 5,000,000 against a cap of 4,684,200 at 0.6 % gives 28,105.2, which
    // rounds to 28,105.
    const double base = Imponible <= Tope ? Imponible : Tope;
    return static_cast<double>(PorcentajeExactoPar(*AporteSegDesempleo, base));
}

double AporteSeguroEmpleador(const DatosAporteEmpleador &d, double Imponible,
                             const std::function<double()> &ImponibleMesAnterior,
                             const std::function<double()> &DiasLicencia)
{
    // A positive fixed amount takes precedence: the rate, the cap and the absence data are not
    // consulted.
    if (d.MontoFijo > 0)
        return static_cast<double>(d.MontoFijo);
    const double T = d.ContratoFijo ? d.PorcIndefinido : d.PorcEmpleador;
    const double C = d.Tope;
    if (d.TieneMotivo01) {
        // An empty `std::function` counts as 0. The callbacks are invoked only in this branch,
        // because producing them requires the pay calculation.
        const double K = ImponibleMesAnterior ? ImponibleMesAnterior() : 0.0;
        const double L = DiasLicencia ? DiasLicencia() : 0.0;
        // The licence days on the previous month's pay, prorated exactly.
        const Exacto tasa = Exacto::deDouble(T);
        const Exacto licencia = PorDias(Exacto::deDouble(K <= C ? K : C), Exacto::deDouble(L));
        // Example: last month's pay of 1,000,000 under the cap, 10 days of leave and a 2.4 % rate
        // give 333,333.33 prorated, and 2.4 % of that is 8,000.
        const long long dias = PorcentajeDe(tasa, licencia).redondeaPar();
        if (K <= C)
            return static_cast<double>(dias + PorcentajeExactoPar(T, Imponible));
        // When last month's pay exceeded the cap, the current month's part is taken on the cap C
        // itself, whatever `Imponible` is.
        return static_cast<double>(dias + PorcentajeExactoPar(T, C));
    }
    if (Imponible <= C)
        return static_cast<double>(PorcentajeExactoPar(T, Imponible));
    return static_cast<double>(PorcentajeExactoPar(T, C));
}

// ------------------------------------------------ meal and transport

long long ValorColacionMovilizacion(const QString &Tipo, const QString &Colacion,
                                    const QString &Moviliza)
{
    // Only an exact "C" selects the meal allowance, and the chosen text is trimmed before parsing.
    const QString valor = (Tipo == QLatin1String("C") ? Colacion : Moviliza).trimmed();
    if (valor.isEmpty())
        return 0;
    bool ok = false;
    const long long n = valor.toLongLong(&ok);
    // A text with decimals such as "1500.50" fails `toLongLong` and throws, as does a value
    // outside the range `MontoEnRango` accepts.
    if (!ok || !MontoEnRango(double(n)))
        throw std::invalid_argument("Valor no entero: " + valor.toStdString());
    return n;
}

// ================================================================ readers

namespace {

QString archivoEn(const QString &carpeta, const QString &nombre)
{
    return QDir(carpeta).filePath(nombre);
}

} // namespace

double DiasLicenciaMes(const QString &carpetaMes, const QString &Rut)
{
    db::Consulta q(carpetaMes, QStringLiteral("Select INA_CANDIA, INA_MOTIVO from INASISTE"));
    q.agrega(QStringLiteral("Where PER_NUMRUT=:v_rut and INA_TIPO=:v_tipo"));
    q.param(QStringLiteral("v_rut"), Rut).param(QStringLiteral("v_tipo"), QStringLiteral("I"));
    q.abre();
    double L = 0;
    // `startsWith` is case-sensitive, so only motives beginning with an uppercase "L" count as
    // leave. If no rows match, the result is 0.
    for (; !q.eof(); q.siguiente())
        if (q.texto(QStringLiteral("INA_MOTIVO")).startsWith(u'L'))
            L += q.numero(QStringLiteral("INA_CANDIA"));
    return L;
}

long long MontoPorDiasTrabajados(const QString &carpetaMes, const QString &Rut, long long Monto,
                                 double Dias)
{
    // Unlike `DiasLicenciaMes`, this sum takes every absence of type "I", whatever its motive.
    db::Consulta q(carpetaMes, QStringLiteral("Select Sum(INA_CANDIA) As nDias from INASISTE"));
    q.agrega(QStringLiteral("Where PER_NUMRUT=:v_rut and INA_TIPO=:v_tipo"));
    q.param(QStringLiteral("v_rut"), Rut).param(QStringLiteral("v_tipo"), QStringLiteral("I"));
    q.abre();
    return MontoPorDiasTrabajados(Monto, Dias, q.numero(QStringLiteral("nDias")));
}

double MontoMenosLicenciasDias(const QString &carpetaMes, const QString &Rut, double Dias,
                               double Monto)
{
    return MontoMenosLicenciasDias(Dias, Monto, DiasLicenciaMes(carpetaMes, Rut));
}

double MontoMenosLicencias(const QString &carpetaMes, const QString &Rut, double Monto)
{
    return MontoMenosLicencias(Monto, DiasLicenciaMes(carpetaMes, Rut));
}

void CuentaDomingosSabados(int &Domingos, int &Sabados, int &Dias)
{
    // This reads the global working period, so that period must already be set before the call.
    CuentaDomingosSabados(estado::Periodo.AnoNum, estado::Periodo.MesNum, Domingos, Sabados, Dias);
}

double CalculaSemanaCorrida(const QString &carpetaMes, const QString &Rut, double Monto)
{
    db::Consulta q(carpetaMes, QStringLiteral("Select per_numrut,per_diasem from Personal where per_numrut =:v_rut"));
    q.param(QStringLiteral("v_rut"), Rut);
    q.abre();
    int diasSemana = 0;
    // With no `Personal` row, the days per week stay 0 and the rule then pays nothing. A stored
    // value of 0 or less falls back to a five-day week.
    if (!q.eof()) {
        diasSemana = static_cast<int>(q.entero(QStringLiteral("per_diasem")));
        if (diasSemana <= 0)
            diasSemana = 5;
    }

    const ini::ArchivoIni semana(archivoEn(carpetaMes, QStringLiteral("Semana.cfg")));
    int extra = 0;
    // The extra rest days are read only when "Acoge" is true. Both keys default to off or 0 when
    // the file or the keys are missing.
    if (semana.leeLogico(QStringLiteral("S_Corrida"), QStringLiteral("Acoge"), false))
        extra = semana.leeEntero(QStringLiteral("S_Corrida"), QStringLiteral("Dias"), 0);

    // These start at zero because `CuentaDomingosSabados` adds to its counters.
    int domingos = 0, sabados = 0, dias = 0;
    CuentaDomingosSabados(domingos, sabados, dias);
    return CalculaSemanaCorrida(Monto, diasSemana, extra, domingos, sabados, dias);
}

double BaseTributable(const QString &carpetaMes, const QString &Rut, double Monto)
{
    // Each call runs its own query, joining movements to their type through `MOV_CODIGO`.
    auto suma = [&](const QString &tipo) {
        db::Consulta q(carpetaMes, QStringLiteral("Select Sum(m.MOV_MONTO) As nTotal from MOVIMIEN m"));
        q.agrega(QStringLiteral("Join TIPOSMOV t On t.MOV_CODIGO = m.MOV_CODIGO"));
        q.agrega(QStringLiteral("Where m.PER_NUMRUT=:v_rut and t.MOV_TIPO=:v_tipo"));
        q.param(QStringLiteral("v_rut"), Rut).param(QStringLiteral("v_tipo"), tipo);
        q.abre();
        return q.numero(QStringLiteral("nTotal"));
    };
    return BaseTributable(Monto, suma(QStringLiteral("IMPONIBLE_NO_TRIBUTA")),
                          suma(QStringLiteral("DESCUENTO_NO_TRIBUTA")));
}

double AporteSeguroTrabajador(const QString &carpeta, const QString &Rut, double Imponible,
                              double ValorUF, double TopeSegCesantia)
{
    db::Consulta q(carpeta, QStringLiteral("Select TIENE_SEGURO, APORTE_SEG_DESEMPLEO, CONTRATO_FIJO from PERSONAL"));
    q.agrega(QStringLiteral("Where PER_NUMRUT=:v_rut"));
    q.param(QStringLiteral("v_rut"), Rut);
    q.abre();
    QString tieneSeguro, contratoFijo;
    std::optional<double> aporte;
    // With no row, both texts stay empty and the rule returns -1. A null rate becomes `nullopt`
    // and gives 0.
    if (!q.eof()) {
        tieneSeguro = q.texto(QStringLiteral("TIENE_SEGURO"));
        contratoFijo = q.texto(QStringLiteral("CONTRATO_FIJO"));
        if (!q.campo(QStringLiteral("APORTE_SEG_DESEMPLEO")).isNull())
            aporte = q.numero(QStringLiteral("APORTE_SEG_DESEMPLEO"));
    }
    return AporteSeguroTrabajador(tieneSeguro, contratoFijo, aporte, Imponible,
                                  TopeSeguroCesantia(ValorUF, TopeSegCesantia));
}

long long AporteFijoSeguroEmpleador(const QString &carpetaMes, const QString &Rut)
{
    // A missing file or key gives 0, which means no fixed amount.
    return ini::ArchivoIni(archivoEn(carpetaMes, QStringLiteral("COT_EMPLEADOR.INI")))
        .leeEntero(QStringLiteral("TRABAJADORES"), Rut, 0);
}

double PorcAporteSeguroEmpleador(const QString &carpetaEmpresa)
{
    return ini::ArchivoIni(archivoEn(carpetaEmpresa, QStringLiteral("Programa.cfg")))
        .leeReal(QStringLiteral("Sistema"), QStringLiteral("Aporte_Seguro_Empleador"), 2.4);
}

double PorcAporteSeguroIndefinido(const QString &carpetaEmpresa)
{
    return ini::ArchivoIni(archivoEn(carpetaEmpresa, QStringLiteral("Programa.cfg")))
        .leeReal(QStringLiteral("Sistema"), QStringLiteral("Aporte_Seguro_Indefinido"), 3.0);
}

double AporteSeguroEmpleador(const QString &carpetaMes, const QString &carpetaEmpresa,
                             const QString &Rut, double Imponible, double ValorUF,
                             double TopeSegCesantia,
                             const std::function<double()> &ImponibleMesAnterior,
                             const std::function<double()> &DiasLicencia)
{
    DatosAporteEmpleador d;
    d.MontoFijo = AporteFijoSeguroEmpleador(carpetaMes, Rut);
    // With a fixed amount the other fields keep their struct defaults, and the rule never reads
    // them. Only one of the two rates is loaded from the company file.
    if (d.MontoFijo <= 0) {
        d.ContratoFijo = TieneContratoFijo(Rut, carpetaMes);
        if (d.ContratoFijo)
            d.PorcIndefinido = PorcAporteSeguroIndefinido(carpetaEmpresa);
        else
            d.PorcEmpleador = PorcAporteSeguroEmpleador(carpetaEmpresa);
        d.Tope = TopeSeguroCesantia(ValorUF, TopeSegCesantia);
        // The absence check uses the global `estado::CodEmpresa`, not a folder given by the
        // caller.
        d.TieneMotivo01 = TieneInasistenciaMotivo01(estado::CodEmpresa, Rut, carpetaMes);
    }
    return AporteSeguroEmpleador(d, Imponible, ImponibleMesAnterior, DiasLicencia);
}

long long ValorColacionMovilizacion(const QString &Tipo, const db::Consulta &fijos)
{
    // The fields are read from the query's current row, so the caller must have it positioned on
    // the month's `fijos` row.
    return ValorColacionMovilizacion(Tipo, fijos.texto(QStringLiteral("COLACION")),
                                     fijos.texto(QStringLiteral("MOVILIZA")));
}
