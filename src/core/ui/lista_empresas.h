#pragma once
// The company list: deactivate the active company, add, change, delete,
// print and export the companies.

#include "core/ui/ventana_lista.h"

#include <functional>

namespace reporte { class DocumentoPreparado; }

class ModeloDatos;
class QMenu;
class QToolButton;

class TFormaEmpresas : public VentanaLista {
    Q_OBJECT
public:
    explicit TFormaEmpresas(QWidget *parent = nullptr);

    QToolButton *botonDesactivar() const { return m_desactivar; }
    QToolButton *botonExcel() const { return m_excel; }
    QMenu *menuContextual() const { return m_menu; }
    int cantidadFilas() const;
    QString codigoFila(int fila) const;
    // The company that was active when the window was last activated.
    QString codigoActivo() const { return m_codigoActivo; }

    // Runs a modal window (the editor, the preview); exec() unless replaced (tests).
    std::function<int(QDialog *)> ejecutaDialogo;
    // Shows the printed list; the preview, modal, unless replaced (tests).
    std::function<void(const reporte::DocumentoPreparado &)> muestraInforme;
    // Chooses the spreadsheet file (tests set it). Unset, the save dialog
    // proposes the user's documents folder, created when missing, as the
    // preview does: a folder that did not exist left the dialog in the one
    // it showed last, another run's.
    std::function<QString(QWidget *)> eligeArchivoExcel;

public slots:
    void Desactivar();
    void Excel();

protected:
    void agregar() override;
    void modificar() override;
    void eliminar() override;
    void imprimir() override;
    void ayuda() override;
    void recarga() override;
    void alDobleClick() override {}
    bool event(QEvent *e) override;
    void done(int r) override;

private:
    void alActivar();
    void evaluaAgregar();
    QString codigoSeleccionado() const;

    ModeloDatos *m_modelo;
    QToolButton *m_desactivar;
    QToolButton *m_excel;
    QMenu *m_menu;
    QAction *m_menuAgregar = nullptr;
    QString m_codigoActivo;
};
