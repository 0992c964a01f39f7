#pragma once
// The accounting dialogs: the cuadratura ("Cuadraturas"), the
// centralisation ("Centralización") with its payment-account choice and
// import file, the legal amounts' picker, and the expense sheet.

#include "platform/report/documento_preparado.h"

#include <QDialog>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QButtonGroup;
class QComboBox;
class QListWidget;
class QPushButton;
class QToolButton;

namespace contab {
struct CuentasEmpresa;
}

// What the dialogs ask of the desktop; tests replace them.
struct GanchosContables {
    // The section picker `TFrmVenCentroCosto`.
    std::function<void(QWidget *padre)> abreCentroCosto;
    // Shows a prepared report until the clerk closes it.
    std::function<void(const reporte::DocumentoPreparado &, QWidget *padre)> muestraVista;
    // The save dialog of the import file: the chosen path, empty when cancelled.
    std::function<QString(QWidget *padre, const QString &propuesto)> archivoExportacion;
    // The payment-account dialog: the account number and its name, or
    // nothing when the clerk chose none.
    std::function<std::optional<std::pair<QString, QString>>(QWidget *padre)> cuentaPago;
};
GanchosContables &ganchosContables();

// The section step of the accounting dialogs: the picker when the company
// has sections (all of them otherwise), and the refusal of a section without
// employees. False when the report must not run.
bool EligeSeccionContable(QWidget *padre);

// "Cuadraturas".
class TFrmCuadratura : public QDialog {
    Q_OBJECT
public:
    explicit TFrmCuadratura(QWidget *parent = nullptr);

    QButtonGroup *RadioGroup1 = nullptr;
    QPushButton *BitBtn1 = nullptr;   // &Aceptar
    QPushButton *BitBtn3 = nullptr;   // Excel
    QPushButton *BitBtn2 = nullptr;   // &Cancelar

    void BitBtn1Click();
    void BitBtn3Click();
};

// "Centralización".
class TFrmCuadratura2 : public QDialog {
    Q_OBJECT
public:
    explicit TFrmCuadratura2(QWidget *parent = nullptr);

    QButtonGroup *RadioGroup1 = nullptr;
    QPushButton *BitBtn1 = nullptr;   // &Aceptar
    QPushButton *BitBtn4 = nullptr;   // Exportar
    QPushButton *BitBtn3 = nullptr;   // Excel
    QPushButton *BitBtn2 = nullptr;   // &Cancelar

    void BitBtn1Click();
    void BitBtn3Click();
    void BitBtn4Click();
};

// "Seleccionar Cuenta": the account that balances the entry.
class TFrmSelCta : public QDialog {
    Q_OBJECT
public:
    explicit TFrmSelCta(QWidget *parent = nullptr);
    ~TFrmSelCta() override;

    QComboBox *CBxCuenta = nullptr;
    QToolButton *SpeedButton1 = nullptr;
    QPushButton *BitBtn1 = nullptr;
    // The number of the chosen account; empty until one is chosen.
    QString CuentaPago;

    void SpeedButton1Click();
    void BitBtn1Click();

private:
    void llenaCuentas();
    std::unique_ptr<contab::CuentasEmpresa> m_cuentas;
};

// "Seleccionar Haberes": the taxable movement types that enter the legal amounts.
class TFrmSelHaberes : public QDialog {
    Q_OBJECT
public:
    explicit TFrmSelHaberes(QWidget *parent = nullptr);

    QListWidget *ChLBxHaberes = nullptr;
    QPushButton *BitBtn1 = nullptr;   // &Aceptar
    QPushButton *BitBtn3 = nullptr;   // Enviar a Excel
    QPushButton *BitBtn2 = nullptr;   // &Cerrar

    void BitBtn1Click();
    void BitBtn3Click();

private:
    QStringList codigosMarcados(QStringList *nombres = nullptr) const;
};

// `TFrmReporteGastos`: the expense sheet of the chosen section, opened in the
// spreadsheet program. True when the workbook was opened.
bool GeneraReporteGastos(QWidget *padre);
