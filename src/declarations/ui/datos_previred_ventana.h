#pragma once
// `TFrmDatosPreviRed` ("Modificar Datos"): corrects one line of the month's
// Previred work table, or adds one, on the line editors' common window.

#include "declarations/ui/editor_lineas.h"

class TFrmDatosPreviRed : public EditorLineas {
    Q_OBJECT
public:
    explicit TFrmDatosPreviRed(QWidget *parent = nullptr);

protected:
    void valoresIniciales() override;
    void despuesDeCargar() override;
    bool compruebaDatos() override;
    bool completaValores(QHash<QString, QVariant> &valores) override;

private:
    void formaPactada();
};
