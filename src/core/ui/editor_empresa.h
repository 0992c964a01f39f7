#pragma once
// The company editor: adds a company or changes the data of one.

#include "core/fila_leida.h"

#include <QDialog>
#include <functional>

class CambiosPendientes;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
struct FilaEmpresa;

class TFormaModEmpresa : public QDialog {
    Q_OBJECT
public:
    // Agregando: a new company; otherwise the company CodigoEnEdicion.
    TFormaModEmpresa(bool Agregando, const QString &CodigoEnEdicion, QWidget *parent = nullptr);

    // The code of the company saved (the new one after adding).
    QString CodigoEnEdicion() const { return m_codigo; }
    // The picture chosen for the logo, copied when the company is saved.
    QString ArchivoLogo() const { return m_archivoLogo; }

    // Chooses the logo file; a file dialog unless replaced (tests).
    std::function<QString(QWidget *)> eligeArchivoLogo;

public slots:
    void BtnAceptarClick();
    void CargaLogoClick();

    // Asks before leaving with unsaved changes.
    void reject() override;

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    QLineEdit *campo(const QString &nombre, int largo, bool mayusculas);
    void llenaCampos(const FilaEmpresa &f);
    FilaEmpresa filaEditada() const;
    void muestraLogo(const QString &archivo);
    bool validaRutAlSalir(QLineEdit *edit);

    bool m_agregando;
    QString m_codigo;
    QString m_archivoLogo;
    // The row as this editor read it: its save writes only over that row.
    FilaLeida m_leida;
    bool m_validandoRut = false;
    CambiosPendientes *m_cambios = nullptr;

    QLineEdit *m_rut, *m_nombre, *m_direccion, *m_comuna, *m_ciudad, *m_telefono, *m_fax, *m_actividad, *m_codActividad,
        *m_email, *m_web, *m_rutRep, *m_nomRep, *m_rutCont, *m_nomCont;
    QComboBox *m_region;
    QLabel *m_logo, *m_lblEmail, *m_lblWeb;
};
