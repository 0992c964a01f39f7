#pragma once
// The absences of the working month in days, with their motive, on the
// movement entry pattern: at most 30 days an employee, and the employer's
// insurance value asked for a worker who reaches 30.

#include "movements/ui/entrada_movimiento.h"

class QButtonGroup;
class QGroupBox;

class TFrmIngInasistencias : public movimientos::EntradaMovimiento {
    Q_OBJECT
public:
    explicit TFrmIngInasistencias(QWidget *parent = nullptr);

    // The chosen motive (-1: none) and choosing one (-1 clears the choice).
    int motivoElegido() const;
    void eligeMotivo(int indice);

    void btnimprimirClick();       // "&Imprimir"
    void SpeedButton5Click();      // "Imprimir &Detalle"
    void SpeedButton2Click();      // "Graficar inasistencias..."
    void SpeedButton3Click();      // "Configurar gráfico..."
    void RxDBGrid1DblClick();      // also "Modif. Seguro"

private:
    static movimientos::DefinicionEntrada definicion(TFrmIngInasistencias *self);
    void DtSrcMovimientosDataChange();
    void DBEdit2Change();
    // Opens the employer's value dialog for a worker.
    void abreValorSeguro(const QString &rut);

    QGroupBox *m_grupo = nullptr;
    QButtonGroup *m_motivos = nullptr;
    QPushButton *m_seguro = nullptr;
};
