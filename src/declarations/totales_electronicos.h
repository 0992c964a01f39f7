#pragma once
// What the CCAF work tables declare to each institution, for the clerk to
// compare before writing the file: one row per pension fund, per health
// insurer, the CCAF and (La Araucana) per voluntary-savings institution,
// printed by the Previred totals report under "Totales para la Caja".

#include "declarations/totales_previred.h"

namespace electronica {

QList<previred::FilaTotal> TotalesCCAF1(const QString &carpetaMes, const QString &carpetaDatos,
                                        const QString &nombreCaja, const QStringList &listaApv);
QList<previred::FilaTotal> TotalesCCAFLA(const QString &carpetaMes, const QString &carpetaDatos,
                                         const QString &nombreCaja);

} // namespace electronica
