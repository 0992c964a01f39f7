#pragma once
// The shape every list of master and movement data shares: a tool bar (add,
// change or view, delete, print, help, close) over a read-only grid that
// selects whole rows. The keys of the grid follow the buttons: Enter and a
// double click change, Delete deletes, releasing Insert adds, each only while
// its button is enabled; the grid itself never inserts or deletes. Changing
// and deleting act only on a row: on an empty list their buttons, Alt
// letters and keys do nothing. Titles of sortable columns sort the list.

#include <QDialog>
#include <QString>
#include <QStringList>

class QShowEvent;
class QTableView;
class QToolButton;
class QVBoxLayout;
class QWidget;

// Sizes the grid's columns to their titles and contents and widens the
// window, within the screen's available area, until every column shows.
void AjustaVentanaALaGrilla(QWidget *ventana, QTableView *grilla);

class VentanaLista : public QDialog {
    Q_OBJECT
public:
    explicit VentanaLista(QWidget *parent = nullptr);

    QWidget *barra() const { return m_barra; }
    QTableView *grilla() const { return m_grilla; }
    QToolButton *botonAgregar() const { return m_agregar; }
    QToolButton *botonModificar() const { return m_modificar; }
    QToolButton *botonEliminar() const { return m_eliminar; }
    QToolButton *botonImprimir() const { return m_imprimir; }
    QToolButton *botonAyuda() const { return m_ayuda; }
    QToolButton *botonCerrar() const { return m_cerrar; }

    // A closed month is only looked at: adding and deleting are disabled and
    // the change button reads textoConsulta ("C&onsultar", since Alt+C is
    // "&Cerrar"'s, or "&Ver"). An open month gives the buttons back with the
    // change button's own caption.
    void aplicaMesCerrado(bool cerrado, const QString &textoConsulta = QStringLiteral("C&onsultar"));

    // Sorting. camposPorColumna[i] is the field that grid column i sorts by;
    // an empty entry leaves the column unsortable. Only these fields ever
    // reach an ORDER BY.
    void fijaCamposOrden(const QStringList &camposPorColumna);
    // Sets the sort directly (the start-up order); refused when the field is
    // not one of the sortable ones or the direction is not "ASC"/"DESC".
    bool fijaOrden(const QString &campo, const QString &direccion = QStringLiteral("ASC"));
    QString columnaOrden() const { return m_columnaOrden; }
    QString direccionOrden() const { return m_direccionOrden; }
    // "order by <campo> <direccion>", or empty while no sort is set.
    QString clausulaOrden() const;
    // What a click on the title of grid column `columna` does: another field
    // becomes the sort field (the direction stays), the sorted one flips its
    // direction; then the list is reloaded.
    void ordenaPorColumna(int columna);

    // A data grid always stands on a row while the list has any: the first
    // one until the user moves.
    bool hayFilaActual() const;
    int filaActual() const;

protected:
    // What the buttons do; the keys of the grid press the buttons.
    virtual void agregar() {}
    virtual void modificar() {}
    virtual void eliminar() {}
    virtual void imprimir() {}
    // No list leaves its help button without an answer.
    virtual void ayuda();
    // Reloads the rows with the current sort.
    virtual void recarga() {}
    // Enter and a double click on the grid: by default they change the row.
    virtual void alPulsarEnter();
    virtual void alDobleClick();

    // Clicks the button when it is enabled and, for row actions, the list has a row.
    void pulsa(QToolButton *boton);
    void pulsaSobreFila(QToolButton *boton);

    // A tool-bar button like the built-in ones; the caller places it in barra().
    QToolButton *creaBoton(const QString &nombre, const QString &texto);
    QVBoxLayout *disposicion() const { return m_disposicion; }
    bool eventFilter(QObject *objeto, QEvent *evento) override;
    // The first showing sizes the columns and the window to the rows.
    void showEvent(QShowEvent *evento) override;

private:
    QVBoxLayout *m_disposicion = nullptr;
    QWidget *m_barra = nullptr;
    QTableView *m_grilla = nullptr;
    QToolButton *m_agregar = nullptr;
    QToolButton *m_modificar = nullptr;
    QToolButton *m_eliminar = nullptr;
    QToolButton *m_imprimir = nullptr;
    QToolButton *m_ayuda = nullptr;
    QToolButton *m_cerrar = nullptr;
    QString m_textoModificarAbierto;
    QStringList m_camposOrden;
    QString m_columnaOrden;
    QString m_direccionOrden = QStringLiteral("ASC");
    bool m_ajustada = false;
    bool m_ajustePendiente = false;
};
