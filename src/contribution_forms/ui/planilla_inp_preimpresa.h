#pragma once
// The INP form on its pre-printed paper: the print dialog
// `TFrmImpPlanINP`, the layout editor "Configurar Formato" (`TFrmFormato`)
// and its row editor (`TFrmIngFormato`).

#include "contribution_forms/inp_preimpreso.h"
#include "platform/report/ui/impresion.h"

#include <QDialog>
#include <functional>

class CambiosPendientes;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;
class SpinDecimal;
class SpinEntero;

// "Imprimir Planilla INP": the summary or the detail sheet, previewed or
// sent to the default printer. It stays open after printing, so that the
// other sheet or another copy can follow.
class TFrmImpPlanINP : public QDialog {
    Q_OBJECT
public:
    explicit TFrmImpPlanINP(QWidget *parent = nullptr);

    // Where a sheet goes without preview (the default printer); tests replace it.
    using Impresora = std::function<reporte::ResultadoImpresion(const reporte::DocumentoPreparado &)>;
    static void fijaImpresora(Impresora impresora);
    // Opens the section picker (tests replace it).
    using AbreSeccion = std::function<void(QWidget *padre)>;
    static void fijaAbreSeccion(AbreSeccion abre);

public slots:
    void RadioGroup1Click();
    void BtnAceptarClick();
    void BtnFormatoClick();

protected:
    void done(int r) override;

private:
    QRadioButton *RBResumen = nullptr;
    QRadioButton *RBDetalle = nullptr;
    QCheckBox *ChBxVista = nullptr;
    QCheckBox *ChBxTotales = nullptr;
    QLabel *LblSerie = nullptr;
    QLineEdit *EdSerie = nullptr;
    QPushButton *BtnFormato = nullptr;
    QPushButton *BtnAceptar = nullptr;
    QPushButton *BtnCancelar = nullptr;
};

// "Configurar Formato": the rows of `formato` of both sheets and the
// [Margen] keys; the keys are written when the dialog closes.
class TFrmFormato : public QDialog {
    Q_OBJECT
public:
    explicit TFrmFormato(QWidget *parent = nullptr);

    // Opens the row editor for the grid's row (0 summary, 1 annex).
    void EditaFila(int hoja, int fila);

protected:
    void done(int r) override;

private:
    void cargaGrilla(int hoja);

    QTabWidget *PageControl1 = nullptr;
    QTableWidget *m_grillas[2] = {nullptr, nullptr};
    SpinEntero *SpEdResumen = nullptr;
    SpinEntero *SpEdAnexo = nullptr;
    SpinDecimal *SpEdEncabezado = nullptr;
    QPushButton *BtnCerrar = nullptr;
    QPushButton *BtnAyuda = nullptr;
    planillas::inp::MargenesInp m_leidos;
};

// The row editor: "Línea" within -50 .. 300 (disabled and 0 for the annex's
// line codes), "Columna" free.
class TFrmIngFormato : public QDialog {
    Q_OBJECT
public:
    TFrmIngFormato(const QString &tipo, int codigo, const QString &linea, const QString &columna,
                   QWidget *parent = nullptr);

public slots:
    void BtnAceptarClick();
    // Asks before leaving a changed position unsaved.
    void reject() override;

private:
    CambiosPendientes *m_cambios = nullptr;
    QString m_tipo;
    int m_codigo = 0;
    QLineEdit *EdCodigo = nullptr;
    SpinEntero *SpEdLinea = nullptr;
    SpinEntero *SpEdColumna = nullptr;
    QPushButton *BtnAceptar = nullptr;
    QPushButton *BtnCancelar = nullptr;
};
