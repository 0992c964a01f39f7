#pragma once
// The annual statements' windows: the year's income records with their
// worker and month dialogs, the income certificates, the form-1887 file and
// the annual bonus.

#include "annual/certificados.h"
#include "annual/gratificacion_anual.h"
#include "annual/renta_anual.h"
#include "core/estado.h"

#include <QByteArray>
#include <QDialog>
#include <functional>
#include <memory>
#include <optional>

class CambiosPendientes;
class EditMonto;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QToolButton;

// Where a save dialog asks for a file: title, proposed name, filter. Empty when cancelled.
using EligeArchivo = std::function<QString(QWidget *padre, const QString &propuesto, const QString &filtro)>;

// "F. 1887 Meses Anteriores": the year's records by worker and month.
class Tfrmrentaanual : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmrentaanual(QWidget *parent = nullptr);
    ~Tfrmrentaanual() override;

    QTableWidget *RxDBGrid1 = nullptr;   // workers
    QTableWidget *DBGrid2 = nullptr;     // months
    QPushButton *btnAgregar = nullptr;
    QPushButton *btnModificar = nullptr;
    QPushButton *btnEliminar = nullptr;
    QPushButton *BitBtn4 = nullptr;      // recompute
    QPushButton *btnparametros = nullptr;
    QPushButton *BitBtn7 = nullptr;      // year change
    QPushButton *SpeedButton1 = nullptr; // worker detail
    QLabel *Banner = nullptr;

    // The dialogs the screen opens, replaceable by tests: the month picker
    // (0 cancelled), the year-only period form (true when accepted), the
    // parameter table, and every other modal dialog of the screen.
    std::function<int(int mesInicial)> pideMes;
    std::function<bool()> pideAno;
    std::function<void()> abreParametros;
    std::function<int(QDialog &)> ejecuta;

    void ActualizarTrabajadores();
    void RxDBGrid1TitleBtnClick(int columna);
    void act_agregar_personaExecute();
    void act_Modificar_personaExecute();
    void act_Eliminar_personaExecute();
    void act_Modificar_InformacionExecute();
    void act_Eliminar_InformacionExecute();
    void btnparametrosClick();
    void BitBtn7Click();
    void SpeedButton1Click();
    void BitBtn4Click();

    renta_anual::Trabajador trabajadorActual() const;
    QString mesActual() const;
    const std::vector<renta_anual::FilaMes> &meses() const { return m_meses; }

public slots:
    void done(int r) override;

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void cambiaTrabajador();
    void rotula();
    void restauraPeriodo();

    bool m_periodoVisitado = false;  // "&Parametros" or "&Cambio de año" moved `Periodo` in memory only
    renta_anual::OrdenTrabajadores m_orden = renta_anual::OrdenTrabajadores::Rut;
    renta_anual::Direccion m_direccion = renta_anual::Direccion::Ascendente;
    std::vector<renta_anual::Trabajador> m_trabajadores;
    std::vector<renta_anual::FilaMes> m_meses;
    bool m_cargando = false;
};

// "Ingreso/Modificación de trabajadores...": a worker typed by hand.
class Tfrmingatrasados : public QDialog {
    Q_OBJECT
public:
    Tfrmingatrasados(renta_anual::ModoTrabajador modo, const renta_anual::Trabajador &actual, QWidget *parent = nullptr);

    QLineEdit *EdtRut = nullptr;
    QLineEdit *EdtNombre = nullptr;
    QPushButton *btn_Guardar = nullptr;
    QPushButton *btncerrar = nullptr;

    // Runs after every save that wrote (the screen refreshes its list).
    std::function<void()> alGuardar;

    void EdtRutUserValidation();
    void btn_GuardarClick();
    // Asks before leaving a typed worker unsaved.
    void reject() override;

private:
    renta_anual::ModoTrabajador m_modo;
    CambiosPendientes *m_cambios = nullptr;
};

// "Antecedentes certificado...": one month of a worker.
class TFrm_Datos_Cert_Atrasado : public QDialog {
    Q_OBJECT
public:
    TFrm_Datos_Cert_Atrasado(int mes, const QString &rut, const QString &nombre,
                             const std::vector<renta_anual::FilaMes> &meses, QWidget *parent = nullptr);

    QComboBox *Cmb_mes = nullptr;
    EditMonto *EdSueldo = nullptr;
    EditMonto *EdDescuento = nullptr;
    EditMonto *EdImpuesto = nullptr;
    EditMonto *EdExento = nullptr;
    QPushButton *Btn_Aceptar = nullptr;
    QPushButton *Btn_Cancelar = nullptr;

    void Cmb_mesChange(int indice);
    void Btn_AceptarClick();
    // Asks before leaving typed amounts unsaved.
    void reject() override;

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    QString m_rut, m_nombre;
    std::vector<renta_anual::FilaMes> m_meses;
    CambiosPendientes *m_cambios = nullptr;
};

// The instructions of the exempt-pay columns.
class TFrmMensaje : public QDialog {
    Q_OBJECT
public:
    explicit TFrmMensaje(QWidget *parent = nullptr);
    static QString Texto();
};

// "Certificados de Renta - Año [yyyy]".
class TFrmImprCertificado : public QDialog {
    Q_OBJECT
public:
    explicit TFrmImprCertificado(QWidget *parent = nullptr);

    QRadioButton *RbUno = nullptr;
    QRadioButton *RbTodos = nullptr;
    QComboBox *CBoxPersonal = nullptr;
    QLabel *LblNumero = nullptr;
    QLineEdit *EdNumero = nullptr;
    QPushButton *btnimprimir = nullptr;   // "&Vista preliminar"
    QPushButton *SpeedButton2 = nullptr;  // "&Imprimir"
    QToolButton *SBtEmail = nullptr;
    QToolButton *SBtExcel = nullptr;
    QPushButton *SpeedButton1 = nullptr;  // year change
    QPushButton *BitBtn1 = nullptr;       // instructions
    QLabel *LblBuscando = nullptr;
    QLabel *LblInstrucciones = nullptr;
    QPushButton *btncerrar = nullptr;

    std::function<bool()> pideAno;
    EligeArchivo eligeArchivo;
    std::function<int(QDialog &)> ejecuta;

    void BuscarTrabajadores();
    void RadioGroup1Click();
    void CBoxPersonalClick();
    void btnimprimirClick();
    void SpeedButton2Click();
    void SBtEmailClick();
    void SBtExcelClick();
    void SpeedButton1Click();
    void BitBtn1Click();

    const certificados::Busqueda &busqueda() const { return m_busqueda; }

protected:
    void showEvent(QShowEvent *e) override;

private:
    // The chosen worker's certificate after its checks, number stored; nothing after a message.
    std::optional<reporte::DocumentoPreparado> PrepararCertificados();
    // Every certificate stored, its pages laid out as shown; null after a message.
    std::shared_ptr<reporte::FuentePaginas> PrepararTodosCertificados();
    void habilita();
    certificados::Busqueda m_busqueda;
    bool m_buscado = false;
};

// A year with no annual records (a new year before its first closing):
// where last year's are found. `deQue` names what needs them ("el
// Formulario 1887"), `paraQue` what the clerk came to do ("crear el
// archivo"), `opcion` the menu item to come back to.
QString TextoAnoSinRegistros(int ano, const QString &deQue, const QString &paraQue, const QString &opcion);
// The same for form 1887.
QString TextoAnoSin1887(int ano, const QString &paraQue, const QString &opcion);

// The closing word of «Calcular exentos» for year `ano`: what it did, and
// the certificates to produce again when a certified year's rows were left
// without their update.
QString TextoRecalculo(const renta_anual::ResultadoRecalculo &r, const QString &ano);

// The form-1887 file: built when the screen opens, shown, saved on request.
class TFrmCrearArchivo : public QDialog {
    Q_OBJECT
public:
    explicit TFrmCrearArchivo(QWidget *parent = nullptr);

    // False when the file could not be built (its message was shown): the screen does not open.
    bool valido() const { return m_valido; }
    const QByteArray &contenido() const { return m_contenido; }

    QTableWidget *DBGrid1 = nullptr;
    QPushButton *BitBtn1 = nullptr;   // "&Guardar"
    QPushButton *BitBtn3 = nullptr;   // "&Cerrar"
    EligeArchivo eligeArchivo;

    void BitBtn1Click();

private:
    QByteArray m_contenido;
    bool m_valido = false;
};

// "Gratificación Anual".
class Tfrmgratificacionanual : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmgratificacionanual(QWidget *parent = nullptr);

    // False when the profit or percentage could not be read: the window stays closed.
    bool valido() const { return m_resultado.has_value(); }
    const std::optional<gratificacion::Resultado> &resultado() const { return m_resultado; }

    QLineEdit *edtutilidad = nullptr;
    QLineEdit *edtgratificacion = nullptr;
    QLabel *Label2 = nullptr;
    QTableWidget *grddetalle = nullptr;
    QLabel *Label5 = nullptr;
    QLabel *Lb_TotPorcentajes = nullptr;
    QLabel *Label6 = nullptr;
    QPushButton *btnimprimir = nullptr;
    QPushButton *btnsalir = nullptr;
    QPushButton *BtnAyuda = nullptr;
    QToolButton *SpeedButton2 = nullptr;   // e-mail
    QToolButton *SpeedButton1 = nullptr;   // spreadsheet
    EligeArchivo eligeArchivo;

    void btnimprimirClick();
    void SpeedButton2Click();
    void SpeedButton1Click();

private:
    std::optional<gratificacion::Resultado> m_resultado;
};

// The spreadsheet of a report: asks for the file (".xlsx"), confirms an
// overwrite, writes it; false after its message when it could not.
bool GuardaReporteComoHoja(QWidget *padre, const reporte::DocumentoPreparado &documento, const QString &propuesto,
                           const QString &filtro, const EligeArchivo &elige);
