#pragma once
// The overtime of the working month, at the normal surcharge ("50%") and at
// 100%, on the movement entry pattern, with its lists and the yearly chart
// of one employee.

#include "movements/ui/entrada_movimiento.h"

class TFrmIngHorasExtras : public movimientos::EntradaMovimiento {
    Q_OBJECT
public:
    explicit TFrmIngHorasExtras(QWidget *parent = nullptr);

    static movimientos::DefinicionEntrada definicionHorasExtras();

    void btnimprimirClick();     // "&Imprimir"
    void SpeedButton4Click();    // "Imprimir &Detalle"
    void SpeedButton1Click();    // "Graf. Detalle Anual"
};
