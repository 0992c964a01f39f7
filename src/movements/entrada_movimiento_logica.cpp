#include "movements/entrada_movimiento_logica.h"

#include <QRegularExpression>
#include <optional>
#include <utility>

#include "core/mes_abierto.h"
#include "core/textos.h"
#include "payroll/calculo_pago.h"
#include "payroll/datos_mes.h"
#include "platform/db/consulta.h"

namespace movimientos {

QString FormaDecimalCorta(double valor)
{
    QString t = QString::number(valor, 'f', 6);
    while (t.contains('.') && (t.endsWith('0') || t.endsWith('.')))
        t.chop(1);
    return t == QLatin1String("-0") ? QStringLiteral("0") : t;
}

NumeroLeido LeeCampoEntrada(const QString &texto, const QString &nombre, bool pesos, int cifras)
{
    QString t = texto.trimmed();
    // The grid's typing leaves the one separator last until the next digit
    // ("2."); a text with another separator before it ("37.850,") was typed
    // so and is read as it stands. A peso field is typed digit by digit.
    const qsizetype separadores = t.count(QLatin1Char('.')) + t.count(QLatin1Char(','));
    if (!pesos && separadores == 1 && (t.endsWith(QLatin1Char('.')) || t.endsWith(QLatin1Char(','))))
        t.chop(1);
    if (t.isEmpty()) {
        NumeroLeido cero;
        cero.estado = NumeroLeido::Valido;
        return cero;
    }
    return LeeNumeroTecleado(t, pesos ? FormaNumero{nombre, 0, true, false, cifras} : FormaNumero{nombre, -1, false, false, cifras});
}

double LeeValorEntrada(const QString &texto, bool *ok, bool pesos)
{
    const NumeroLeido l = LeeCampoEntrada(texto, QString(), pesos);
    if (ok)
        *ok = l.valido();
    return l.valido() ? l.valor : 0;
}

ResultadoTecla TeclaEnGrilla(TeclasGrilla modo, const QString &textoCampo, QChar tecla, QString &recordado)
{
    ResultadoTecla r{textoCampo, {}};
    if (tecla == QChar(8))
        return r;
    switch (modo) {
    case TeclasGrilla::Ninguna:
        return r;
    case TeclasGrilla::Digitos:
        // An amount copied as the grids show it ("12,000") keeps its
        // separators; the number reader judges the whole text at Enter, so
        // "12,5" is refused there instead of becoming 125 here.
        if (tecla == QLatin1Char(',') || tecla == QLatin1Char('.')) {
            r.texto = textoCampo + tecla;
            return r;
        }
        if (!tecla.isDigit()) {
            r.error = QStringLiteral("'%1' no es un valor entero válido").arg(textoCampo + tecla);
            return r;
        }
        // The "0" left after a recorded value is replaced, not led by.
        r.texto = (textoCampo == QLatin1String("0") ? QString() : textoCampo) + tecla;
        return r;
    case TeclasGrilla::Decimales:
        if (tecla == ',' || tecla == '.') {
            recordado = FormaDecimalCorta(LeeValorEntrada(textoCampo));
            // A value that already has decimals keeps its one separator.
            if (!recordado.contains('.'))
                recordado += '.';
            r.texto = recordado;
            return r;
        }
        // The calculator field takes nothing but digits and the separator.
        if (!tecla.isDigit())
            return r;
        if (!recordado.isEmpty()) {
            r.texto = recordado + tecla;
            recordado.clear();
            return r;
        }
        r.texto = textoCampo + tecla;
        return r;
    }
    return r;
}

namespace {

// Employee `rut` of the month of `carpetaMes`, with the month; nothing
// when he is not in its `personal` or when the folder is no month.
std::optional<std::pair<nomina::Empleado, RPeriodo>> empleadoDelMes(const QString &carpetaMes, const QString &rut)
{
    const std::optional<RPeriodo> periodo = PeriodoDeCarpetaMes(carpetaMes);
    if (!periodo)
        return std::nullopt;
    db::Consulta q(carpetaMes, QStringLiteral("select PER_NUMRUT, PER_APEPAT, PER_APEMAT, PER_NOMBRE, PER_FECING, "
                                              "PER_FECRET from personal where PER_NUMRUT = :rut"));
    q.param(QStringLiteral("rut"), rut).abre();
    if (q.eof())
        return std::nullopt;
    nomina::Empleado e;
    e.PER_NUMRUT = q.texto(QStringLiteral("PER_NUMRUT")).trimmed();
    e.PER_APEPAT = q.texto(QStringLiteral("PER_APEPAT"));
    e.PER_APEMAT = q.texto(QStringLiteral("PER_APEMAT"));
    e.PER_NOMBRE = q.texto(QStringLiteral("PER_NOMBRE"));
    e.PER_FECING = q.fecha(QStringLiteral("PER_FECING"));
    e.PER_FECRET = q.fecha(QStringLiteral("PER_FECRET"));
    return std::make_pair(e, *periodo);
}

// Whether month `mes` of the year of `periodo` pays him, at the period end
// the closing uses.
bool lePaga(const nomina::Empleado &e, const RPeriodo &periodo, int mes)
{
    return nomina::PagaEnElMes(e, nomina::FechaTerminoPeriodo(30, RPeriodo::de(periodo.AnoNum, mes)));
}

// Employee `rut` of the month of `carpetaMes` when that month does not pay
// him (the pay engine's own rule at the period end the closing uses), with
// the month; nothing when it pays him, when he is not in its `personal` or
// when the folder is no month.
std::optional<std::pair<nomina::Empleado, RPeriodo>> empleadoSinPago(const QString &carpetaMes, const QString &rut)
{
    const auto e = empleadoDelMes(carpetaMes, rut);
    if (!e || lePaga(e->first, e->second, e->second.MesNum))
        return std::nullopt;
    return e;
}

// A worker the month does not pay was either hired after it or retired
// before it.
bool ingresaDespues(const nomina::Empleado &e, const RPeriodo &periodo)
{
    return e.PER_FECING > nomina::FechaTerminoPeriodo(30, periodo);
}

// "PEREZ SOTO JUAN (…): ingresa el 01/02/2027, después del mes de enero de 2027; el mes no le paga", or
// "…: se retiró el 31/03/2004, antes del mes de abril de 2004; el mes no le paga"
QString textoSinPago(const nomina::Empleado &e, const RPeriodo &periodo)
{
    const bool despues = ingresaDespues(e, periodo);
    return QStringLiteral("%1: %2 el %3, %4 del mes de %5; el mes no le paga")
        .arg(e.Identificacion(), despues ? QStringLiteral("ingresa") : QStringLiteral("se retiró"),
             (despues ? e.PER_FECING : e.PER_FECRET).toString(QStringLiteral("dd/MM/yyyy")),
             despues ? QStringLiteral("después") : QStringLiteral("antes"), MesDeAno(periodo.AnoNum, periodo.MesNum));
}

[[noreturn]] void rechazaSinPago(const std::pair<nomina::Empleado, RPeriodo> &sinPago, const QString &movimiento)
{
    throw ErrorNoPagaMes(textoSinPago(sinPago.first, sinPago.second) + QStringLiteral(": no se grabó %1.").arg(movimiento));
}

} // namespace

void ExigeQueElMesLePague(const QString &carpetaMes, const QString &rut, const QString &movimiento)
{
    if (const auto sinPago = empleadoSinPago(carpetaMes, rut))
        rechazaSinPago(*sinPago, movimiento);
}

QString NotaPrimerMesQueLePaga(const QString &carpetaMes, const QString &rut, const QString &movimiento)
{
    const auto sinPago = empleadoSinPago(carpetaMes, rut);
    if (!sinPago)
        return {};
    // A worker retired before the month has no first month to come: a fixed
    // movement is refused for him as a one-off one is.
    if (!ingresaDespues(sinPago->first, sinPago->second))
        rechazaSinPago(*sinPago, movimiento);
    const QDate ingreso = sinPago->first.PER_FECING;
    return textoSinPago(sinPago->first, sinPago->second)
         + QStringLiteral(": %1 se grabó y se paga desde su primer mes, %2.")
               .arg(movimiento, MesDeAno(ingreso.year(), ingreso.month()));
}

std::optional<std::pair<int, int>> MesesQueLePagan(const QString &carpetaMes, const QString &rut, int hasta)
{
    const auto e = empleadoDelMes(carpetaMes, rut);
    if (!e) {
        const std::optional<RPeriodo> periodo = PeriodoDeCarpetaMes(carpetaMes);
        return std::make_pair(periodo ? periodo->MesNum : 1, hasta);
    }
    // Hired from a month on, retired up to a month: the months that pay
    // him are one run.
    std::optional<std::pair<int, int>> r;
    for (int m = e->second.MesNum; m <= hasta; ++m) {
        if (!lePaga(e->first, e->second, m))
            continue;
        if (!r)
            r = std::make_pair(m, m);
        r->second = m;
    }
    return r;
}

QString NotaMesesQueLePagan(const QString &carpetaMes, const QString &rut, const QString &movimiento, int desde, int hasta,
                            int pedido)
{
    const auto e = empleadoDelMes(carpetaMes, rut);
    if (!e || (desde == e->second.MesNum && hasta == pedido))
        return {};
    const nomina::Empleado &x = e->first;
    const int ano = e->second.AnoNum;
    // "PEREZ SOTO JUAN (…): ingresa el 01/03/2027, después del mes de enero
    // de 2027; el mes no le paga: 70 VIATICO se grabó desde su primer mes,
    // marzo de 2027, hasta diciembre de 2027."
    QString r = desde > e->second.MesNum ? textoSinPago(x, e->second) + QStringLiteral(": ")
                                         : x.Identificacion() + QStringLiteral(": ");
    r += movimiento + QStringLiteral(" se grabó");
    if (desde > e->second.MesNum)
        r += QStringLiteral(" desde su primer mes, %1,").arg(MesDeAno(ano, desde));
    r += QStringLiteral(" hasta %1").arg(MesDeAno(ano, hasta));
    if (hasta < pedido)
        r += QStringLiteral(", el mes en que se retira (%1)").arg(x.PER_FECRET.toString(QStringLiteral("dd/MM/yyyy")));
    return r + QLatin1Char('.');
}

int GrabaEnTransaccion(const QString &carpetaMes, const QStringList &ruts,
                       const std::function<bool(const QString &rut)> &graba,
                       const std::function<void(TransaccionMesAbierto &)> &confirma)
{
    TransaccionMesAbierto t(carpetaMes);
    int grabadas = 0;
    for (const QString &rut : ruts)
        if (graba(rut))
            ++grabadas;
    if (confirma)
        confirma(t);
    else
        t.confirma();
    return grabadas;
}

void BorraFilaMovimiento(const QString &carpetaMes, const QString &tabla, qlonglong fila)
{
    static const QStringList permitidas{QStringLiteral("anticipo"), QStringLiteral("inasiste"),
                                        QStringLiteral("horasext"), QStringLiteral("movimien")};
    if (!permitidas.contains(tabla.toLower()))
        throw db::ErrorBaseDatos(QStringLiteral("Tabla no permitida: ") + tabla);
    TransaccionMesAbierto t(carpetaMes);
    db::Consulta q(carpetaMes, QStringLiteral("delete from ") + tabla.toLower() + QStringLiteral(" where rowid = :fila"));
    q.param(QStringLiteral("fila"), fila).ejecuta();
    t.confirma();
}

} // namespace movimientos
