#pragma once
// "Personal": the employees of the working month, filtered by section,
// sorted by any column, with the editor, delete, print, spreadsheet,
// e-mail, search, blank-row removal and the health rate back to 7 %.

#include "core/ui/ventana_lista.h"

#include <QPointer>
#include <functional>
#include <optional>

class ModeloPersonal;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class ErrorMesCerrado;
class QToolButton;
class TFormaEdPersonal;

class TFormaMntPersonal : public VentanaLista {
    Q_OBJECT
public:
    explicit TFormaMntPersonal(QWidget *parent = nullptr);

    int cantidadFilas() const;
    QString rutFila(int fila) const;
    // Whether the grid paints the row yellow.
    bool filaAmarilla(int fila) const;
    QComboBox *comboSeccion() const { return m_seccion; }
    QToolButton *botonExcel() const { return m_excel; }
    QToolButton *botonEmail() const { return m_email; }
    // The editor last opened to change an employee (modeless), if still open.
    TFormaEdPersonal *editorAbierto() const { return m_editor; }

    // Chooses the spreadsheet file (tests set it). Unset, the save dialog
    // proposes the user's documents folder, created when missing, as the
    // preview does: a folder that did not exist left the dialog in the one
    // it showed last, another run's.
    std::function<QString(QWidget *)> eligeArchivoExcel;

public slots:
    void FormActivate();
    void DBCbBxSeccionClick();
    void SpeedButton3Click();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();

protected:
    void agregar() override;
    void modificar() override;
    void eliminar() override;
    void imprimir() override;
    void ayuda() override;
    void recarga() override;
    bool event(QEvent *e) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    std::optional<int> seccionElegida() const;
    void cargaSecciones();
    // A closed month is consulted: no adding, deleting or bulk change.
    void aplicaCerrado(bool cerrado);
    void cerradoEnOtroEquipo(const ErrorMesCerrado &e);

    ModeloPersonal *m_modelo;
    QToolButton *m_excel, *m_email;
    QComboBox *m_seccion;
    QLabel *m_lblSeccion;
    QPushButton *m_deshacer;
    QPushButton *m_borrar, *m_reasigna;
    // Whether the window already said the company was replaced under it.
    bool m_reemplazoDicho = false;
    QMenu *m_menu;
    QPointer<TFormaEdPersonal> m_editor;
};
