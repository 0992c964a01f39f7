#pragma once
// "Tabla de Parámetros": the month's parameters of the active company on
// five pages. The opener chooses the page, shows the window modally and
// reads whether it was accepted from its result.

#include "masterdata/leyes_sociales.h"
#include "masterdata/parametros.h"

#include <QDate>
#include <QDialog>
#include <QHash>

class CambiosPendientes;
class EditMonto;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

class Tfrmtablaparametros : public QDialog {
    Q_OBJECT
public:
    enum Pagina { ValoresFijos = 0, UFUTMTramos = 1, LeyesSociales = 2, TablaImpuestos = 3, FactoresActualizacion = 4 };

    // `nueva`: the parameter step of a company just created; it lasts as
    // long as this window.
    explicit Tfrmtablaparametros(QWidget *parent = nullptr,
                                 const parametros::PasoEmpresaNueva &nueva = std::nullopt);

    void fijaPagina(int pagina);
    // The steps of each activation; public so tests can run them without a
    // window manager.
    void FormActivate();
    // The result of the last accept (menus of the month).
    const parametros::ResultadoAceptar &resultado() const { return m_resultado; }

    void Btn_AceptarClick();
    void SpeedButton1Click();       // tax-bracket defaults
    void btntraspado1Click();       // "Asigna valor a C.C.A.F."
    void btntraspaso4Click();       // "Asigna valor a I.N.P."
    void btntraspado2Click();       // "Asigna valor a Mutual"
    void btntraspado3Click();       // "Desafilia a Mutual"
    void SpeedButton4Click();       // CCAF Previred code
    void SpeedButton5Click();       // Mutual Previred code
    void BtnApvClick();             // APV institution
    void SpeedButton2Click();       // notes on the indicators
    void SpeedButton3Click();       // notes on the social-law page
    void Btn_InfoClick();           // unemployment insurance
    void btnayudaClick();
    void btnimprimirClick();        // the parameter report
    void BitBtn1Click();            // the report by e-mail

    // Runs the leaving-the-field rule of a control; false when it refused
    // the text (the message was shown).
    bool saleDeCampo(QLineEdit *campo);

    // Asks before leaving unsaved changes.
    void reject() override;
    // A table whose values could not be read never opens: the refusal was
    // said, and values not read are neither shown nor saved.
    int exec() override;
    bool lecturaRechazada() const { return m_lecturaRechazada; }

protected:
    void showEvent(QShowEvent *e) override;
    bool event(QEvent *e) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    // What leaving a field does with its text. Amounts, UF and UTM are
    // EditMonto fields and need none of these.
    enum class Formato { Ninguno, Factor, Rebaja, FactorMes, Porcentaje, Imposiciones, Tope, Zona, Tasa, Tramo,
                         Mayusculas };

    void FormCreate();
    void FormShow();
    void construyePaginaValoresFijos();
    void construyePaginaIndicadores();
    void construyePaginaLeyes();
    void construyePaginaImpuestos();
    void construyePaginaFactores();
    void construyeBotones();

    void muestraValores(const parametros::ValoresParametros &v);
    parametros::ValoresParametros leeValores() const;
    void muestraGrilla();
    void leeGrilla();
    void CalculaTotalesLeyes();
    void actualizaGrupoCaja(bool borra);
    void actualizaGrupoMutual(bool borra);
    void actualizaHabilitados();
    void atenuaTextos();
    // The picked line (empty when none), put into `destino` cut to `largo`.
    QString eligeCodigo(const QString &titulo, const QStringList &lineas, QLineEdit *destino, int largo);

    QLineEdit *edit(const QString &nombre, QWidget *padre, Formato formato, int largo = 0);
    // A number field takes whole digits, not characters: a limit in
    // characters cuts a formatted number into another one. The field of a
    // column of the row is named by the column's caption and takes the
    // digits the column keeps; a longer number is refused by that name.
    QLineEdit *numero(const QString &nombre, QWidget *padre, Formato formato, const QString &columna);
    QLineEdit *numero(const QString &nombre, QWidget *padre, Formato formato, const QString &caption, int cifras);
    EditMonto *monto(const QString &nombre, QWidget *padre, const QString &caption, int decimales, int cifras);
    EditMonto *montoDeColumna(const QString &nombre, QWidget *padre, const QString &columna, int decimales = 0);
    static int decimalesDe(Formato formato);
    // Every number field readable, else the refusal by name with the focus
    // on the field (amounts first, then the rates, in the order of the pages).
    bool compruebaNumeros();
    void avisoAtencion(const QString &texto, bool error);

    const parametros::PasoEmpresaNueva m_nueva;
    // The day the window opened: the month it loads is the month it saves,
    // however long it stays open.
    const QDate m_hoy;
    parametros::ListasPreviRed m_listas;
    parametros::ValoresParametros m_cargados;
    parametros::ResultadoAceptar m_resultado;
    GrillaLeyesSociales m_grilla;
    QHash<QObject *, Formato> m_formatos;
    QHash<QObject *, int> m_cifras;            // whole digits of a number field
    QHash<QObject *, QString> m_columnas;      // the column of the row it fills
    bool m_enActivacion = false;
    bool m_mostrada = false;
    bool m_ignoraActivacion = false;
    bool m_desactivada = false;
    bool m_usaBotonImpuesto = false;   // defaults loaded, spent on "Aceptar"
    bool m_ausenciaDicha = false;      // the company gone meanwhile was named
    bool m_lecturaRechazada = false;   // CargaParametros raised: nothing was read
    CambiosPendientes *m_cambios = nullptr;

public:
    QTabWidget *pgetablaparametros = nullptr;

    // "Valores fijos"
    QRadioButton *check3 = nullptr, *check1 = nullptr, *Check2 = nullptr;
    QCheckBox *ChkHorasExtras = nullptr;
    QLineEdit *EdTope = nullptr, *edtfactor = nullptr, *edtutilidad = nullptr;
    EditMonto *edtmontoutilidad = nullptr;
    QRadioButton *RbConTope = nullptr, *RbSinTope = nullptr;
    EditMonto *EdColacion = nullptr, *EdMovilizacion = nullptr;
    QCheckBox *ChkZona = nullptr;
    QLineEdit *EdZonaPorcentaje = nullptr;
    EditMonto *EdZonaSueldo = nullptr;
    QCheckBox *ChkAPVC = nullptr;
    QComboBox *CBxAPV = nullptr;
    QPushButton *BtnApv = nullptr;
    QLineEdit *EdContratoApvc = nullptr;
    QCheckBox *ChkPagaSis = nullptr;
    QCheckBox *ChkBoxMsg = nullptr;
    QLineEdit *EdEspLineas = nullptr;

    // "UF.UTM.Tramos"
    EditMonto *EdUF = nullptr;
    EditMonto *EdSueldoMinimo = nullptr, *EdUTM = nullptr;
    QPushButton *SpeedButton2 = nullptr;
    EditMonto *EdSueldo[4] = {}, *EdPago[4] = {};
    QLineEdit *EdMonto1 = nullptr;
    QLineEdit *EdMaxImp = nullptr, *EdMaxSalud = nullptr, *EdTopeSegCes = nullptr;
    QCheckBox *CheckBox2 = nullptr;
    QLineEdit *EdApvHasta = nullptr, *EdApvDesde = nullptr;
    QCheckBox *CheckBox3 = nullptr;
    QCheckBox *ChkSemanaCorrida = nullptr;
    QLineEdit *EdDiasFestivos = nullptr;
    QLineEdit *EdCasaPart = nullptr;
    QLineEdit *EdFacHorae = nullptr;

    // "Leyes Sociales"
    QLineEdit *EdV[8] = {};
    QLabel *LblTotalInp = nullptr, *LblTotalCcaf = nullptr, *LblTotalMutual = nullptr;
    QLineEdit *EdIsapre = nullptr;
    QPushButton *btntraspado1 = nullptr, *btntraspaso4 = nullptr, *btntraspado2 = nullptr, *btntraspado3 = nullptr;
    QPushButton *SpeedButton3 = nullptr;
    QGroupBox *GrpCaja = nullptr, *GrpMutual = nullptr;
    QLineEdit *EdNomCaja = nullptr, *EdCodCaja = nullptr, *EdNumCaja = nullptr;
    QLineEdit *EdNomMutual = nullptr, *EdCodMutual = nullptr, *EdNumMutual = nullptr;
    QPushButton *SpeedButton4 = nullptr, *SpeedButton5 = nullptr;
    QLineEdit *EdAporteEmpleador = nullptr, *EdSegDesempleo = nullptr, *EdAporteIndefinido = nullptr;
    QCheckBox *CheckBox4 = nullptr;
    QPushButton *Btn_Info = nullptr;

    // "Tabla de impuestos"
    QLineEdit *EdDesde[9] = {}, *EdHasta[9] = {}, *EdFactor[9] = {}, *EdRebaja[9] = {};
    QPushButton *SpeedButton1 = nullptr;

    // "Factores actualización"
    QLineEdit *EdFactorMes[13] = {};
    EditMonto *EdUTMMes[13] = {}, *EdUFMes[13] = {};
    QLineEdit *EdZona = nullptr;

    QPushButton *btnayuda = nullptr, *btnimprimir = nullptr, *Btn_Cancelar = nullptr, *Btn_Aceptar = nullptr,
                *BitBtn1 = nullptr, *BtnParametrosRed = nullptr;
};

// Opens the screen on a page, modally; true when the clerk accepted. `nueva`:
// the step of a company just created, for this one window only.
bool MuestraTablaParametros(QWidget *padre, int pagina, const parametros::PasoEmpresaNueva &nueva = std::nullopt);
