#pragma once
// The window every declaration line editor is: its pages, group boxes and
// controls are built from a field table (declarations/campos_editor.h), it
// shows a work-table line by the fields' rules, and "&Aceptar" stores every
// field by its rule into the one line it opened (or a new line) in the
// month folder. An editor adds what is its own by overriding the hooks:
// its add-mode starting values, its checks, and columns it sets itself.

#include "declarations/campos_editor.h"

#include <QDialog>
#include <QHash>

class CambiosPendientes;
class QPushButton;
class QTabWidget;

class EditorLineas : public QDialog {
    Q_OBJECT
public:
    // `tabla` is the work table of the month folder the line belongs to.
    EditorLineas(const QString &nombreObjeto, const QString &titulo, const QString &tabla,
                 editor_lineas::TablaCampos campos, QWidget *parent = nullptr);

    // Shows the line of that rowid (edit), or the starting values of a new
    // line with -1 (add). Call before exec().
    void abre(qlonglong fila);
    bool agregando() const { return m_fila < 0; }
    qlonglong fila() const { return m_fila; }
    // The rowid written by the last accepted "&Aceptar"; -1 before.
    qlonglong filaGuardada() const { return m_filaGuardada; }
    const editor_lineas::FilaEditor &filaOrigen() const { return m_origen; }
    const editor_lineas::TablaCampos &campos() const { return m_campos; }

    // The control of a field (nullptr for hidden fields and unknown names).
    QWidget *control(const QString &nombre) const;
    // A field's value in the text form of its control kind (campos_editor.h).
    QString valor(const QString &nombre) const;
    void fijaValor(const QString &nombre, const QString &valor);
    // A combo's entry by position (-1: none).
    void fijaEntrada(const QString &nombre, int indice);
    // The field's list: the combo's entries (whole), or a radio's or list's options.
    QStringList lista(const QString &nombre) const;
    // Brings the field's page forward and gives it the focus.
    void enfoca(const QString &nombre);
    // An amount field's decimals, set by the editor's own rule (a plan in UF
    // or in pesos). A field still showing the line's value shows it again
    // from the line in the new decimals, never from its rounded display;
    // what the clerk typed stays as typed.
    void fijaDecimales(const QString &nombre, int decimales);

    QTabWidget *PageControl1 = nullptr;
    QPushButton *BitBtn1 = nullptr;   // &Aceptar
    QPushButton *BitBtn2 = nullptr;   // &Cancelar

    // "&Aceptar": the checks, every field's value, the line written, the
    // window closed. A failure keeps it open with what was typed. An edited
    // line is written only in the fields that no longer show what was read
    // (the clerk's changes and the editor's own rules): a value shown
    // rounded to its field's decimals is never written back rounded.
    void BitBtn1Click();
    // Asks before leaving what was typed unsaved.
    void reject() override;

protected:
    // Add mode: the starting values (after every field is empty).
    virtual void valoresIniciales() {}
    // Edit mode: after every field shows the line.
    virtual void despuesDeCargar() {}
    // The editor's checks, in order; false after the message and the focus.
    virtual bool compruebaDatos() { return true; }
    // The values to store by column, after the fields' rules; an editor
    // adds columns it sets itself. False stops the saving (after a message).
    virtual bool completaValores(QHash<QString, QVariant> &) { return true; }
    // Writes the line; the default updates the row opened or appends one.
    virtual qlonglong guardaLinea(const QHash<QString, QVariant> &valores);

private:
    void construye();
    void vacia();
    editor_lineas::Contexto contexto(const editor_lineas::Campo &c) const;

    QString m_tabla;
    editor_lineas::TablaCampos m_campos;
    QHash<QString, QWidget *> m_controles;
    QHash<QString, QStringList> m_listas;
    QHash<QString, QString> m_ocultos;
    editor_lineas::FilaEditor m_origen;
    // Each field's value as shown from the line (edit mode), to tell what
    // changed; empty when adding.
    QHash<QString, QString> m_mostrados;
    bool m_cargando = false;
    qlonglong m_fila = -1;
    qlonglong m_filaGuardada = -1;
    CambiosPendientes *m_cambios = nullptr;
};
