#pragma once
// `TFrmPreviRed` ("Listado para PreviRed"): the Previred member of the
// declaration work-table screens. Its builder asks for the institution
// codes the month lacks, it deletes single lines and numbers them again.

#include "declarations/planilla_previred.h"
#include "declarations/ui/planilla_electronica_ventana.h"

class TFrmPreviRed : public VentanaPlanillaElectronica {
    Q_OBJECT
public:
    // `AbreMaestro` opens the master or the parameters where a missing
    // Previred code is entered (the opener knows those screens). In a
    // closed month, where neither can change, it is not called: the build
    // stops and says where the code is entered.
    using AbreMaestro = std::function<void(const previred::CodigoFaltante &)>;
    explicit TFrmPreviRed(QWidget *parent = nullptr, AbreMaestro abreMaestro = {}, AbreEditor abreEditor = {});

    // The grid's query under the name the Previred screen gives it.
    ModeloDatos *const qryPreviRedGrid;

    // The address the web button opens.
    static const char *DireccionPreviRed;

protected:
    bool Prepara() override;
    void Compara() override;

private:
    AbreMaestro m_abreMaestro;
};
