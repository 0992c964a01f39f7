#pragma once
// The pay-slip print options of Avanzadas.cfg [Liquidaciones], read by the
// pay-slip printing. Each option has its own default; a key that is not an
// option reads as false.

#include <QString>

bool OpcionLiquidacion(const QString &Clave);
