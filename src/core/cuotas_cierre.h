#pragma once
// The loan instalments a closed month's pay deducted, set paid.
//
// The pay of a month deducts every instalment dated in it (`DET_FECHA`
// "MM/YYYY"), paid or not and wherever it was first scheduled. So when a
// month is closed - by the closing, or again after it was reopened for
// changes, by the closing or by the way back to the working month - each of
// those instalments is paid, and each loan's paid count (`PRE_PAGADO`) and
// next instalment (`PRE_APAGAR`) are read off its instalments: the number
// paid, and the earliest month still owed (unchanged when none is). Run
// again on the same month it finds them paid and changes nothing, so a
// month closed twice counts nothing twice. A loan without instalment rows
// had nothing deducted and is left as it is.

#include "core/estado.h"

#include <QString>
#include <functional>

namespace db { class Consulta; }

// Inside the caller's transaction on `carpeta` (the folder of `q`'s
// connection), the year's loan tables under the schema `esquema` ("main"
// when `carpeta` is the year folder, else the alias it is attached under).
// `avisa` (may be empty) is told each loan done and their number.
void PagaCuotasDelMes(db::Consulta &q, const QString &carpeta, const QString &esquema, const RPeriodo &p,
                      const std::function<void(int hechos, int total)> &avisa = {});

// The same in a transaction of its own on the year folder of company
// `codigo`, for a reopened month closed again outside the closing; nothing
// when the year has no loan tables.
void PagaCuotasDelMesCerradoOtraVez(const QString &codigo, const RPeriodo &p);
