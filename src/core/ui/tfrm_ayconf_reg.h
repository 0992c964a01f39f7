#pragma once
// Help on setting the regional values by hand.

#include "core/ui/ayuda_paginada.h"

class TFrmAyconfReg : public VentanaAyudaPaginada {
    Q_OBJECT
public:
    explicit TFrmAyconfReg(QWidget *parent = nullptr);
};
