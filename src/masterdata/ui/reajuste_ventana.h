#pragma once
// "Reajuste de Sueldo Base": the chosen employees' base salary raised or
// lowered by pesos or by a percentage; salaries in UF are greyed and skipped.

#include <QDialog>
#include <QStringList>

class ModeloDatos;
class QCheckBox;
class QPushButton;
class QRadioButton;
class QTableView;
class EditMonto;

class TFrmReajuste : public QDialog {
    Q_OBJECT
public:
    explicit TFrmReajuste(QWidget *parent = nullptr);

    QTableView *grilla() const { return RxDBGrid1; }
    int cantidadFilas() const;
    QString rutFila(int fila) const;
    double sueldoFila(int fila) const;
    // Selects the rows of these RUTs, as the clerk's clicks would.
    void seleccionaRuts(const QStringList &ruts);
    QString columnaOrden() const { return m_columna; }
    QString direccionOrden() const { return m_direccion; }

public slots:
    void BitBtn1Click();
    void SpeedButton1Click();
    void RxDBGrid1TitleClick(int columna);

private:
    void abre(const QString &orden);
    void RadioGroup2Click();

    QTableView *RxDBGrid1 = nullptr;
    ModeloDatos *m_modelo = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    QRadioButton *RbAumentar = nullptr;
    QRadioButton *RbDisminuir = nullptr;
    QRadioButton *RbPesos = nullptr;
    QRadioButton *RbPorcentaje = nullptr;
    EditMonto *CuedPesos = nullptr;
    EditMonto *CuEdPorcen = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn2 = nullptr;
    QPushButton *SpeedButton1 = nullptr;
    QString m_columna = QStringLiteral("PER_apepat");
    QString m_direccion = QStringLiteral("ASC");
    QString m_orden;   // the ORDER BY the grid was last opened with
};
