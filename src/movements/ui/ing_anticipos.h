#pragma once
// The advances of the working month, typed on the movement entry pattern.

#include "movements/ui/entrada_movimiento.h"

class TFrmIngAnticipos : public movimientos::EntradaMovimiento {
    Q_OBJECT
public:
    explicit TFrmIngAnticipos(QWidget *parent = nullptr);

    // The entry pattern as advances use it.
    static movimientos::DefinicionEntrada definicionAnticipos();

    void btnimprimirClick();     // "&Imp.p/Firma"
    void SpeedButton2Click();    // "Imp.Totales"
    void SpeedButton4Click();    // "Imprimir &Detalle"
    void SpeedButton3Click();    // "Imp. Cheques"
    void SpeedButton1Click();    // "Graficar anticipos..."

private:
    // The section step, then the list with or without the signature line.
    void listaAnticipos(bool firma);
};
