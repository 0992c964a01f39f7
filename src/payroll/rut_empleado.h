#pragma once
// The employee key `PER_NUMRUT`: ten characters, the RUT's number padded
// with "0" to eight digits, a hyphen and the check digit (01234567-8).

#include <QString>

namespace nomina {

// `NormalizaRut`: a text of exactly ten characters stays as typed; otherwise
// the last character is the check digit and the number is what comes before
// it (before the hyphen, when there is one), padded on the left with "0" to
// eight characters. An empty text stays empty.
QString NormalizaRut(const QString &rut);

} // namespace nomina
