#pragma once
// The delays of the working month in hours.minutes, on the movement entry
// pattern, with their two lists and chart.

#include "movements/ui/entrada_movimiento.h"

class TFrmIngAtrasos : public movimientos::EntradaMovimiento {
    Q_OBJECT
public:
    explicit TFrmIngAtrasos(QWidget *parent = nullptr);

    static movimientos::DefinicionEntrada definicionAtrasos();

    void btnimprimirClick();      // "&Imprimir": the delays list
    void SpeedButton5Click();     // "Imprimir &Detalle"
    void SpeedButton2Click();     // "Graficar atrasos..."
    void SpeedButton3Click();     // "Configurar gráfico..."
};
