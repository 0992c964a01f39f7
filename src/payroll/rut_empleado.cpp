/*
 * Pads a typed RUT's number with leading zeros to eight digits, then adds a hyphen and the check
 * digit.
 */
#include "payroll/rut_empleado.h"

namespace nomina {

QString NormalizaRut(const QString &rut)
{
    if (rut.size() == 10 || rut.isEmpty())
        return rut;
    const QChar digito = rut.back();
    QString numero = rut.left(rut.size() - 1);
    if (numero.endsWith(QLatin1Char('-')))
        numero.chop(1);
    return numero.rightJustified(8, QLatin1Char('0')) + QLatin1Char('-') + digito;
}

} // namespace nomina
