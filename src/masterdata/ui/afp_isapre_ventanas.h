#pragma once
// The pension-fund and health-insurer master window, its two editors and
// the help lists around them.

#include "core/ui/ventana_lista.h"
#include "masterdata/afp_isapre.h"

#include <QDialog>
#include <QStandardItemModel>

class CambiosPendientes;
class EditMonto;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QMenu;

// Funds when `ModoAfp` is set at creation, insurers otherwise.
class Tfrmingafpisapre : public VentanaLista {
    Q_OBJECT
public:
    explicit Tfrmingafpisapre(QWidget *parent = nullptr);

    bool modoAfp() const { return m_modoAfp; }
    QPushButton *BtnAfiliados = nullptr;   // "Doble click = Ingresa a lista de afiliados"
    QPushButton *BtnPrevired = nullptr;
    QMenu *MenuContextual = nullptr;
    // Shown only while the working month is closed: why nothing can be
    // added, changed or deleted, and where it can.
    QLabel *LblMesCerrado = nullptr;

    // Code and name of the grid's current row; empty when the list is empty.
    QString codigoActual() const;
    QString nombreActual() const;
    // Rereads the grid, keeping the current row where it can.
    void releeGrilla();
    // Opens the workers window of the current row.
    void abreTrabajadores();
    void muestraAyudaPrevired();

protected:
    void agregar() override;
    void modificar() override;
    void eliminar() override;
    void recarga() override { releeGrilla(); }
    void alPulsarEnter() override;
    void alDobleClick() override;

private:
    bool m_modoAfp = true;
    QStandardItemModel m_modelo;
};

// The fund editor.
class TFormaEdAFP : public QDialog {
    Q_OBJECT
public:
    explicit TFormaEdAFP(QWidget *parent = nullptr);

    QLineEdit *EdCodigo = nullptr;
    QLineEdit *EdNombre = nullptr;
    EditMonto *EdCotiza = nullptr;
    QLineEdit *EdPrevired = nullptr;
    EditMonto *EdSis = nullptr;
    QPushButton *BtnPrevired = nullptr;
    QPushButton *BtnAceptar = nullptr;
    QPushButton *BtnSalir = nullptr;

    // Shows an existing row for a change.
    void cargaFila(const FilaAfp &afp);
    // The new code when "Código" is empty (the window's showing).
    void preparaAlta();
    void BtnAceptarClick();
    void BtnPreviredClick();
    // A chosen line of the Previred picker ("05 Habitat").
    void aplicaLineaPrevired(const QString &linea);

    // Called after each save, so the master's grid can be reread.
    std::function<void()> alGrabar;

    // Asks before leaving with unsaved changes.
    void reject() override;

protected:
    void showEvent(QShowEvent *e) override;

private:
    CambiosPendientes *m_cambios = nullptr;
    // The row shown for a change, as read: its save writes only over it.
    FilaLeida m_leida;
};

// The insurer editor.
class TFormaEdIsapre : public QDialog {
    Q_OBJECT
public:
    explicit TFormaEdIsapre(QWidget *parent = nullptr);

    QLineEdit *EdCodigo = nullptr;
    QLineEdit *EdNombre = nullptr;
    QLineEdit *EdPrevired = nullptr;
    QPushButton *BtnPrevired = nullptr;
    QPushButton *BtnAceptar = nullptr;
    QPushButton *BtnSalir = nullptr;

    void cargaFila(const FilaIsapre &isapre);
    void preparaAlta();
    void BtnAceptarClick();
    void BtnPreviredClick();
    void aplicaLineaPrevired(const QString &linea);

    std::function<void()> alGrabar;

    void reject() override;

protected:
    void showEvent(QShowEvent *e) override;

private:
    CambiosPendientes *m_cambios = nullptr;
    // The row shown for a change, as read: its save writes only over it.
    FilaLeida m_leida;
};

// "Sección III, movimientos reg. del personal...": the personnel-movement
// codes of the fund contribution form.
class TFrmNuevosCodAfp : public QDialog {
    Q_OBJECT
public:
    explicit TFrmNuevosCodAfp(QWidget *parent = nullptr);
    QListWidget *Lista = nullptr;
};
