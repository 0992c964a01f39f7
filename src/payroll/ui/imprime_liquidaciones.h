#pragma once
// `TFrmImprimeUnoPag`: the month's pay slips for one employee, the chosen
// section or a selection: graphic (one or two per page), plain text for
// dot-matrix printers, a workbook or e-mail. Each production computes the
// month once and records the net pays once; the preview shows those pages.

#include "platform/report/fuente_paginas.h"

#include <QByteArray>
#include <QDialog>
#include <QStringList>
#include <functional>
#include <memory>

namespace os {
class CarpetaTemporal;
}
class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QRadioButton;
class SpinEntero;

class TFrmImprimeUnoPag : public QDialog {
    Q_OBJECT
public:
    explicit TFrmImprimeUnoPag(QWidget *parent = nullptr);
    ~TFrmImprimeUnoPag() override;

    // Where the outputs go; tests replace them.
    // The slips' pages are laid out as these show or print them.
    using Paginas = std::shared_ptr<reporte::FuentePaginas>;
    std::function<void(const Paginas &)> muestraVista;                         // preview
    std::function<bool(const Paginas &)> imprime;                              // printer set-up, then print
    std::function<void(const QByteArray &)> muestraTexto;                      // the plain-text viewer
    std::function<QStringList(QWidget *)> seleccionaTrabajadores;              // the selection screen

    QStringList RutsPersonal() const { return m_ruts; }

public slots:
    void VerLiquidacionClick();
    void AvanzadoClick();
    void PaginaClick();
    void ExcelClick();
    void EmailClick();

protected:
    void showEvent(QShowEvent *e) override;

private:
    void activa();
    void actualizaBotones();
    void cargaEmpleados();
    // The RUTs of the run; empty after the message when none can be made.
    // `todoElMes`: the run is of every worker of the month (no section).
    bool rutsElegidos(QStringList &ruts, bool *todoElMes = nullptr);
    void ImprimeLiquidacionesGraficas();
    void ImprimeLiquidacionesTexto();

    QRadioButton *m_alta, *m_baja, *m_una, *m_dos, *m_mismo, *m_distinto, *m_unTrab, *m_todos, *m_seleccion;
    SpinEntero *m_copias;
    QComboBox *m_empleado;
    QDateEdit *m_fechaLiq, *m_fechaPago;
    QLabel *m_lblFechaPago;
    QPushButton *m_ver, *m_excel, *m_email, *m_pagina, *m_ayuda, *m_cancelar, *m_avanzado;
    QStringList m_ruts;
    QStringList m_seleccionados;
    int m_tipoLiquidacion = 0;
};

// `TFrm_Barra_de_Progreso`: the employee being written and the progress.
class TFrm_Barra_de_Progreso : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_Barra_de_Progreso(QWidget *parent = nullptr);
    void avanza(int porcentaje, const QString &titulo);
};

// `TFrmVista_Liquidacion_Texto`: shows the plain-text slips in the
// system's fixed font and prints them raw on a chosen printer queue. The
// file lives in a private temporary folder removed with the viewer; with
// none to be made, the slips are shown and printed and no file is written.
class TFrmVista_Liquidacion_Texto : public QDialog {
    Q_OBJECT
public:
    TFrmVista_Liquidacion_Texto(const QByteArray &archivo, QWidget *parent = nullptr);
    ~TFrmVista_Liquidacion_Texto() override;
    QString Archivo() const { return m_ruta; }
    // The printer queue; empty when the clerk cancels. Tests replace it.
    std::function<QString(QWidget *)> eligeCola;
public slots:
    void ImprimirClick();
private:
    std::unique_ptr<os::CarpetaTemporal> m_carpeta;
    QString m_ruta;   // empty when no private folder could be made
    QByteArray m_texto;
};

// `TFrmLiq_Formato_Plano`: plain-text slips of the ticked employees, copies
// and slips per page kept in `Empresa.cfg` [Liquidacion Texto].
class QListWidget;
class QLineEdit;
class TFrmLiq_Formato_Plano : public QDialog {
    Q_OBJECT
public:
    explicit TFrmLiq_Formato_Plano(QWidget *parent = nullptr);
    std::function<void(const QByteArray &)> muestraTexto;
public slots:
    void MarcaDesmarcaClick();
    void BuscarEnter();
    void VistaPreliminarClick();
protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
private:
    void escribe(const QString &clave, int valor);
    QListWidget *m_lista;
    QLineEdit *m_buscar;
    SpinEntero *m_copias, *m_salto;
    QStringList m_ruts;
    bool m_desmarca = true;
    bool m_cargando = false;
};
