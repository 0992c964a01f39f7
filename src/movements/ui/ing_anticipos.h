#pragma once
// The advances of the working month, typed on the movement entry pattern.

#include "movements/ui/entrada_movimiento.h"

class TFrmIngAnticipos : public movimientos::EntradaMovimiento {
    Q_OBJECT
public:
    explicit TFrmIngAnticipos(QWidget *parent = nullptr);

    // The entry pattern as advances use it.
    static movimientos::DefinicionEntrada definicionAnticipos();
};
