#pragma once
// Help on setting up network work.

#include "core/ui/ayuda_paginada.h"

class TFrmAyuda_Ins_Red : public VentanaAyudaPaginada {
    Q_OBJECT
public:
    explicit TFrmAyuda_Ins_Red(QWidget *parent = nullptr);
};
