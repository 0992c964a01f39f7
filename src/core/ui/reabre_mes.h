#pragma once
// Opens an earlier, closed month of the active company for changes. While it
// is open the main window works in it; the return to the month being worked
// closes it again (VuelveAlMesActual).

#include <QDialog>
#include <QList>

class QComboBox;
class SpinEntero;

class TFrmModificaMesAnt : public QDialog {
    Q_OBJECT
public:
    // Remembers the working month (`AnoRetorno`, `MesRetorno`).
    explicit TFrmModificaMesAnt(QWidget *parent = nullptr);

    // The closed months (1-12) of the year shown, parallel to the month list.
    const QList<int> &MesesCerradosAno() const { return m_mesesCerrados; }

public slots:
    void BtnAceptarClick();

protected:
    void done(int r) override;

private:
    void llenaMeses(int ano);

    SpinEntero *m_ano;
    QComboBox *m_mes;
    QList<int> m_mesesCerrados;
    bool m_reabierto = false;
};

// The main window's "&Volver al Mes Actual": closes the reopened month again,
// goes back to the remembered month, gives the period controls back and
// reloads the active company.
void VuelveAlMesActualEnVentana();
