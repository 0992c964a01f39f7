#pragma once
// Severance settlements: the list of the working month, the entry form with
// its document (preview, e-mail, word-processor file) and the template editor.

#include "annual/finiquitos.h"
#include "core/ui/ventana_lista.h"
#include "platform/report/documento_preparado.h"

#include <QDate>
#include <QDialog>
#include <functional>
#include <optional>

class CambiosPendientes;
class EditMonto;
class ModeloDatos;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
class QWidget;

// "Finiquito de Trabajo": a new settlement (the clerk picks the employee and
// the date) or an existing one of the working month, "MODIFICA" or "CONSULTA".
class TFrmFiniquito : public QDialog {
    Q_OBJECT
public:
    TFrmFiniquito(bool nuevo, const QString &modo, const QString &rut = {}, const QDate &fecha = {},
                  QWidget *parent = nullptr);

    QComboBox *CBoxPersonal = nullptr;
    QLabel *LblFechaCon = nullptr;
    QLabel *LblFechaFin = nullptr;
    QComboBox *CBoxCausal = nullptr;
    // "..." beside the causes: the law articles, where causes are added.
    QPushButton *BtnCausales = nullptr;
    QLineEdit *Edtextocausal = nullptr;
    EditMonto *Ed_Liq_Sueldo = nullptr;
    EditMonto *EdVacaciones = nullptr;
    EditMonto *Edindemnizacion = nullptr;
    QLineEdit *EdTextoRegalias = nullptr;
    EditMonto *EdRegalias = nullptr;
    QLineEdit *EdTextoRegalias2 = nullptr;
    EditMonto *EdRegalias2 = nullptr;
    QLineEdit *EdTextoDesc1 = nullptr;
    EditMonto *EdmontoDesc1 = nullptr;
    QLineEdit *EdTextoDesc2 = nullptr;
    EditMonto *EdMontoDesc2 = nullptr;
    QLineEdit *edtprestamo = nullptr;
    EditMonto *edtmontopresoprestamo = nullptr;
    EditMonto *CrrncdtTotal = nullptr;
    // Beside "Monto Total" while a field holds a value the reader refuses:
    // why there is no total, instead of a 0 that leaves the field out.
    QLabel *LblMotivoTotal = nullptr;
    QLabel *LblNota = nullptr;
    // Under the cause list while there is no cause to choose: where to set them.
    QLabel *LblSinCausales = nullptr;
    QWidget *PanelEntrada = nullptr;

    // Where the date is asked (the retirement-date dialog by default),
    // proposing the employee's recorded retirement date; "//" when cancelled.
    std::function<QString(QWidget *, const QDate &propuesta)> pideFecha;
    // Where "&Word" writes (a save dialog by default) and how the file opens afterwards.
    std::function<QString(QWidget *)> eligeArchivo;
    std::function<void(const QString &)> abreArchivo;

    void CBoxPersonalClick(int indice);
    void CBoxCausalChange(int indice);
    // "...": the law-articles screen over this one; the causes are read
    // again when it closes, and what was typed here stays.
    void BtnCausalesClick();
    void recalculaTotal();
    // Checks and writes; false (after its message) when refused or failed.
    bool GuardaFiniquito();
    void BitBtn1Click();
    void btnimprimirClick();
    void SpeedButton1Click();
    void SpeedButton2Click();

    finiquitos::Finiquito finiquitoDePantalla() const;

    // "&Cerrar" and Esc: with changes not saved, the clerk is asked first.
    void reject() override;

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    std::optional<reporte::DocumentoPreparado> documento();
    void cargaExistente(const QString &rut, const QDate &fecha);
    // The causes and their articles from the file, the chosen one kept.
    void cargaCausales();
    bool m_nuevo;
    QString m_modo;
    QStringList m_ruts;
    QStringList m_articulos;
    QString m_rut;
    QDate m_fecha;
    // The settlement's row as read or last saved here: its save writes only over it.
    FilaLeida m_leida;
    QList<finiquitos::CuotaSaldada> m_cuotas;
    // The final month's net pay the pay computes for the settlement, which
    // an empty final-pay field stands for; why it could not be computed.
    std::optional<long long> m_liquidoCalculado;
    QString m_motivoLiquido;
    void fijaLiquidoCalculado(long long liquido);
    // The last save stored another final pay than the one shown: the one
    // its month computes now.
    bool m_liquidoCambiado = false;
    QString m_guardado;   // the screen's values as last loaded or saved
    QString valoresPantalla() const;
};

// "FINIQUITOS": the settlements of the working month.
class Tfrmfiniquitos : public VentanaLista {
    Q_OBJECT
public:
    explicit Tfrmfiniquitos(QWidget *parent = nullptr);

    QToolButton *SpeedButton1 = nullptr;   // "Finiquito Tipo"
    QLabel *LblPorGuardar = nullptr;       // the settlements to be saved again, named
    ModeloDatos *modelo() const { return m_modelo; }
    void CargaFiniquitos();

protected:
    void agregar() override;
    void modificar() override;
    void eliminar() override;
    void imprimir() override;
    void ayuda() override;
    void recarga() override { CargaFiniquitos(); }

private:
    void FiniquitoTipo();
    ModeloDatos *m_modelo = nullptr;
};

// "Finiquito Tipo": the seven paragraphs of the settlement document.
class TFrmFiniquitoTipo : public QDialog {
    Q_OBJECT
public:
    explicit TFrmFiniquitoTipo(QWidget *parent = nullptr);

    QList<QPlainTextEdit *> memos;   // Memo1 .. Memo7
    QRadioButton *EstaEmpresa = nullptr;
    QRadioButton *TodasLasEmpresas = nullptr;
    void BitBtn1Click();
    // Asks before leaving edited paragraphs unsaved.
    void reject() override;

private:
    CambiosPendientes *m_cambios = nullptr;
};
