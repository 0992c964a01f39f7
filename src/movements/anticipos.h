#pragma once
// Salary advances of the working month: the `anticipo` rows the entry screen
// writes and the pay calculation deducts as "ANTICIPOS".

#include <QDate>
#include <QHash>
#include <QString>

namespace movimientos {

// Appends an advance; the amount's fraction is cut off (1500.75 is 1500).
void GrabaAnticipo(const QString &carpetaMes, const QString &rut, const QDate &fecha, double monto);

// Each employee's sum of advances of the month, in one query.
QHash<QString, double> TotalesAnticipos(const QString &carpetaMes);
// The month's sum of every advance.
double TotalGeneralAnticipos(const QString &carpetaMes);

} // namespace movimientos
