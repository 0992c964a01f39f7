#include "payroll/sobregiro.h"

#include "core/configuracion.h"
#include "core/textos.h"

#include <QRegularExpression>

namespace pagos {

namespace {

RPeriodo mesAnterior(const RPeriodo &p)
{
    return p.MesNum == 1 ? RPeriodo::de(p.AnoNum - 1, 12) : RPeriodo::de(p.AnoNum, p.MesNum - 1);
}

} // namespace

QString NombreMesAnterior(const RPeriodo &periodo) { return NombresMeses().at(mesAnterior(periodo).MesNum - 1); }

ResultadoSobregiro EliminaSobregiro(const QString &carpetaEmpresa, const RPeriodo &periodo, const QString &rut)
{
    static const QRegularExpression forma(QStringLiteral("^[0-9]{1,9}-[0-9K]$"));
    const QString r = rut.trimmed().toUpper();
    if (!forma.match(r).hasMatch() || !ValidaRut(r))
        return ResultadoSobregiro::RutInvalido;
    const RPeriodo anterior = mesAnterior(periodo);
    return SobregiroCfg(carpetaEmpresa).borraMontoExistente(r, anterior.AnoNum, anterior.MesNum)
               ? ResultadoSobregiro::Eliminado
               : ResultadoSobregiro::SinSobregiro;
}

} // namespace pagos
