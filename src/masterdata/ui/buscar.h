#pragma once
// "Buscar": moves a list to the first employee whose RUT or paternal
// surname begins with what the clerk types, while he types.

#include <QDialog>

class QLineEdit;
class QRadioButton;
class QTableView;

namespace estado {
// The result of the last search of the run; never reset when the dialog opens.
extern bool DatoEncontrado;
}

class TFrmBuscar : public QDialog {
    Q_OBJECT
public:
    // The grid's model must be a ModeloDatos holding both fields.
    TFrmBuscar(QTableView *grilla, const QString &campoRut, const QString &campoPaterno, QWidget *parent = nullptr);

public slots:
    void EdDatoChange(const QString &texto);
    void BitBtn1Click();

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;
    // `FormActivate`: the search text takes the focus.
    bool event(QEvent *evento) override;

private:
    QTableView *m_grilla;
    QString m_campoRut, m_campoPaterno;
    QRadioButton *m_porRut;
    QLineEdit *m_dato;
};

// `AbreBuscar`: the dialog, modal, over the list's grid.
void AbreBuscar(QTableView *grilla, const QString &CampoRut, const QString &CampoPaterno);
