#pragma once
// "Edición de Personal": one employee of the working month on four pages.
// The window proposes, formats and keeps alternatives exclusive; the save
// and its checks are personal::GrabaPersonal.

#include "masterdata/empleados.h"
#include "masterdata/hoja_vida.h"

#include <QDate>
#include <QDialog>
#include <QSet>
#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class EditMascara;

class TFormaEdPersonal : public QDialog {
    Q_OBJECT
public:
    explicit TFormaEdPersonal(QWidget *parent = nullptr);

    // Set by the opener before carga(): an empty RUT is a new employee.
    QString Modo = QStringLiteral("MODIFICA");   // or "CONSULTA"
    QString Accion = QStringLiteral("INSERT");   // or "EDIT"
    void fijaRut(const QString &rut);
    QPushButton *botonHojaVida() const { return m_hojaVida; }

    // `FormShow`: loads the window for the RUT set.
    void carga();

    // Replaceable in tests: the picture chooser of "Cargar Foto", and the
    // code-list editor of [APV] (installed by the application).
    std::function<QString(QWidget *)> eligeFoto;
    static std::function<void(QWidget *, const QString &seccion, int ancho, const QString &titulo)> &abreCodigosPreviRed;

    QString ArchivoFoto() const { return m_archivoFoto; }
    // The list of this workstation deleted the employee `rut`: when he is
    // this editor's, "&Grabar" says so instead of blaming another workstation.
    void eliminadoEnLista(const QString &rut);
    // The values the save would take, as the fields hold them now.
    personal::ValoresEditor valores() const;

signals:
    // A row was written (the list reloads).
    void grabado(const QString &rut);

public slots:
    // "&Cerrar", Esc and the close box: typed data is thrown away only when
    // the clerk says so.
    void reject() override;
    void FormActivate();
    void BtnAceptarClick();
    void EdRutExit();
    void CBxSueldoUFClick();
    void CuEdSueldoUFExit();
    void ChkBoxHorasClick();
    void chkrebajaClick();
    void ChkBoxFonasaClick();
    void Chk_Tomar_SeguroClick();
    void CBoxAfpClick();
    void EdPlanUFExit();
    void EdPlanPesosExit();
    void EdtFechaNacimientoExit();
    void CheckBox6Click();
    void SpeedButton5Click();
    void SpeedButton6Click();
    void SBtHojaVidaClick();
    void SpeedButton3Click();
    void SpeedButton4Click();
    void PControl1Change(int pagina);

protected:
    bool event(QEvent *e) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    QLineEdit *texto(const QString &nombre, int largo, bool mayusculas = false);
    // largo 0: the field holds whatever is typed, and the save refuses by
    // the field's caption what its column cannot keep, quoting it whole.
    QLineEdit *monto(const QString &nombre, int largo = 0);
    EditMascara *fecha(const QString &nombre);
    QCheckBox *casilla(const QString &nombre, const QString &texto);
    void construyePagina1(QWidget *p);
    void construyePagina2(QWidget *p);
    void construyePagina3(QWidget *p);
    void construyePagina4(QWidget *p);
    void cargaSecciones();
    void llenaInstituciones();
    void cargaListaApv(bool ambas);
    void HabilitaControles();
    void aplicaFijosNuevo();
    void cargaFila(const QVariantHash &f);
    void muestraFoto(const QString &archivo);
    void apvCambia(int fila);
    void apvMontoExit(int fila);
    void apvUFExit(int fila);
    void asignacionExit(int fila);
    void sinAsignacionClick(int fila);
    void entraPagina3();
    void instalaTeclas();
    void enfoca(const char *nombre);
    QString montoMes(int fila) const;
    personal::DatosHojaVida datosHojaVida() const;
    // Every value the clerk can change, to tell whether anything was typed.
    QStringList instantanea() const;
    void cierraSinPreguntar();
    // Before a save: each RUT whose check digit does not match is asked
    // about once ("¿El Rut es extranjero?"); false when the clerk goes back
    // to correct it.
    bool confirmaRutsIncorrectos();
    QLabel *avisoRut(QLineEdit *campo) const;

    QString m_rut;
    QString m_rutOriginal;
    bool m_empleadoNuevo = true;
    bool m_activando = false;
    // A save was refused: another workstation closed the month meanwhile.
    bool m_cerradoEnOtroEquipo = false;
    // The list of this workstation deleted the employee being edited.
    bool m_eliminadoEnLista = false;
    // A save found the worker deleted meanwhile: the next one asks first.
    bool m_eliminadoMientras = false;
    personal::FijosEditor m_fijos;
    QStringList m_listaApv;
    double m_topeApv = 50;
    QString m_archivoFoto;
    std::optional<QVariantHash> m_fila;
    QStringList m_instantanea;

    QTabWidget *m_paginas;
    QPushButton *m_hojaVida, *m_codigosAfp, *m_grabar;
    QLabel *m_avisoFechas;
    // The hire date last looked at for a settlement in its month: said once
    // per date typed, not again each time the field is left.
    QDate m_ingresoAvisado;
    // "El R.U.T. es incorrecto" beside the employee's and the affiliate's RUT.
    QLabel *m_avisoRut, *m_avisoRutVol;
    // RUTs the clerk said are foreign, or that were saved so before.
    QSet<QString> m_rutsExtranjeros;
    QLabel *m_foto, *m_lblEmail, *m_menorEdad, *m_valorUF, *m_lblColacion, *m_lblMovilizacion;
    QPushButton *m_ayudaMenor;
    QGroupBox *m_grupoGratificacion, *m_grupoApvc;
    QWidget *m_zonasExtremas;
    QComboBox *m_seccion, *m_estado, *m_afp, *m_isapre, *m_afpVol;
    QComboBox *m_apv[2];
    QLineEdit *m_montoApv[2], *m_ufApv[2];
};
