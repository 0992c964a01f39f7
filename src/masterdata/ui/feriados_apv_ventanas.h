#pragma once
// "Lista para Feriados", which prints the vacation vouchers of the chosen
// employees, and "Empleados con APV", the voluntary-savings contributions.

#include "masterdata/listas_seguro_apv.h"

#include <QDialog>
#include <QStringList>

class EditFecha;
class ModeloDatos;
class QCheckBox;
class QPushButton;
class QRadioButton;
class SpinEntero;
class QStandardItemModel;
class QTableView;

class TFrmFeriados : public QDialog {
    Q_OBJECT
public:
    explicit TFrmFeriados(QWidget *parent = nullptr);
    QTableView *grilla() const { return RxDBGrid1; }
    int cantidadFilas() const;
    QString rutFila(int fila) const;
    void seleccionaRuts(const QStringList &ruts);

public slots:
    void BitBtn1Click();
    void DateEdit4Change();

private:
    QTableView *RxDBGrid1 = nullptr;
    ModeloDatos *m_modelo = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    EditFecha *DateEdit1 = nullptr;
    EditFecha *DateEdit2 = nullptr;
    EditFecha *DateEdit3 = nullptr;
    EditFecha *DateEdit4 = nullptr;
    QRadioButton *RbTotal = nullptr;
    QRadioButton *RbParcial = nullptr;
    SpinEntero *Dias[5] = {};
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn2 = nullptr;
    // The month is closed: vouchers print, the memos are left as they are.
    bool m_mesCerrado = false;
};

class TFrmEmpconAPV : public QDialog {
    Q_OBJECT
public:
    explicit TFrmEmpconAPV(QWidget *parent = nullptr);
    QTableView *grilla() const { return DBGrid1; }
    const QList<listas::FilaApv> &filas() const { return m_filas; }

public slots:
    void BitBtn1Click();

private:
    QTableView *DBGrid1 = nullptr;
    QStandardItemModel *m_modelo = nullptr;
    QList<listas::FilaApv> m_filas;
};
