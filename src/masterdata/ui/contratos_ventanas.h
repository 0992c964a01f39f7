/*
 * Declares the labour-contract windows: a list window that overrides VentanaLista's add, modify,
 * delete, print and reload hooks, and three dialogs. The list exposes its row count and each row's
 * RUT and date. A TFrmEdContrato is opened with that RUT and date, together with a mode and a
 * title. The editor keeps the RUT and date it was opened on, a new-contract flag and a list of
 * RUTs, builds a contratos::Contrato from its widgets and saves it through guarda. Both the editor
 * and TFrmContratoTipo own a CambiosPendientes and override reject.
 */
#pragma once
// Labour contracts: the browser "Contratos", the editor "Contrato de
// Trabajo", the free working-days dialog and the template editor "Base para
// el Contrato Tipo".

#include "core/ui/ventana_lista.h"
#include "masterdata/contratos.h"

#include <QDialog>
#include <QStringList>
#include <functional>

class CambiosPendientes;
class ModeloDatos;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

class TFormaMntContratos : public VentanaLista {
    Q_OBJECT
public:
    explicit TFormaMntContratos(QWidget *parent = nullptr);
    // With rutFila and fechaFila, this lets a caller walk the shown rows and get each one's RUT
    // and date, the two values TFrmEdContrato's constructor takes.
    int cantidadFilas() const;
    QString rutFila(int fila) const;
    QDate fechaFila(int fila) const;
    // Gives outside code the contract-template button itself.
    QPushButton *botonContratoTipo() const { return m_contratoTipo; }

protected:
    void agregar() override;
    void modificar() override;
    void eliminar() override;
    void imprimir() override;
    void recarga() override;

private:
    void FormCreate();
    ModeloDatos *m_modelo = nullptr;
    QPushButton *m_contratoTipo = nullptr;
};

class TFrmEdContrato : public QDialog {
    Q_OBJECT
public:
    // modo "MODIFICA" or "CONSULTA"; an empty RUT makes a new contract.
    TFrmEdContrato(const QString &modo, const QString &rut, const QDate &fechaContrato, const QString &titulo,
                   QWidget *parent = nullptr);

    // Where "&Word" asks for its file; tests put their own.
    using SelectorArchivo = std::function<QString(QWidget *padre)>;
    // Static, so one selector is shared by every editor rather than set on each dialog.
    static void fijaSelectorArchivo(SelectorArchivo selector);

    // Saves the contract; false, after its message, when a check failed.
    bool guarda();

public slots:
    void BtnAceptarClick();
    void btnimprimirClick();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void Ed_Fec_HoyExit();
    // Asks before leaving unsaved changes.
    void reject() override;

private:
    void CBoxPersonalClick();
    void CBoxIndefClick();
    void EdJornadaClick();
    bool revisaFecha(QLineEdit *campo);
    // Const, so it only reads the widgets into a contract value and leaves the dialog unchanged.
    contratos::Contrato contratoDePantalla() const;
    void cargaContrato();

    // The mode, RUT and date the editor was opened with; m_nuevo starts true.
    QString m_modo;
    QString m_rutAbierto;
    QDate m_fechaAbierta;
    bool m_nuevo = true;
    bool m_conPersonal = true;
    QStringList m_ruts;
    contratos::Contrato m_copia;
    QString m_jornadaLibre;

    QComboBox *CBoxPersonal = nullptr;
    QGroupBox *GrpContrato = nullptr;
    QGroupBox *GrpObservaciones = nullptr;
    QLineEdit *Ed_Fec_Hoy = nullptr;
    QLineEdit *Ed_Fec_Ingreso = nullptr;
    QLineEdit *EdFecTermino = nullptr;
    QLineEdit *EdFecRenovacion = nullptr;
    QCheckBox *CBoxIndef = nullptr;
    QCheckBox *CBoxfaena = nullptr;
    QComboBox *EdJornada = nullptr;
    QLineEdit *EdSeccion = nullptr;
    QLineEdit *EdLugar = nullptr;
    // Four hour fields and four observation lines, each array indexed 0 to 3 and all null until
    // created.
    QLineEdit *EdHoras[4] = {};
    QLineEdit *EdObs[4] = {};
    QPlainTextEdit *MemoOtros = nullptr;
    QPushButton *BtnAceptar = nullptr;
    QPushButton *btncerrar = nullptr;
    QPushButton *btnayuda = nullptr;
    QPushButton *btnimprimir = nullptr;
    QPushButton *SpeedButton1 = nullptr;
    QPushButton *SpeedButton2 = nullptr;
    CambiosPendientes *m_cambios = nullptr;
};

class TFrmJornada : public QDialog {
    Q_OBJECT
public:
    // Starts with the given text in its field; texto() returns the field's text after editing.
    explicit TFrmJornada(const QString &texto, QWidget *parent = nullptr);
    QString texto() const;

private:
    QLineEdit *EdJornada = nullptr;
};

class TFrmContratoTipo : public QDialog {
    Q_OBJECT
public:
    explicit TFrmContratoTipo(QWidget *parent = nullptr);

public slots:
    void BitBtn1Click();
    void reject() override;

private:
    // Four text areas indexed 0 to 3, beside a MemoOtros with the same name as the contract
    // editor's QPlainTextEdit.
    QPlainTextEdit *Memos[4] = {};
    QPlainTextEdit *MemoOtros = nullptr;
    CambiosPendientes *m_cambios = nullptr;
};
