#pragma once
// Users form: users, their level and their menu rights. Saving or deleting
// also records in the program's ini file whether a login is required.

#include <QDialog>
#include <QStringList>

class CambiosPendientes;
class QCheckBox;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QRadioButton;
class QTableWidget;

class Tfrmusuarios : public QDialog {
    Q_OBJECT
public:
    // ListaMenus: the rights names to offer (the menu's, when empty).
    explicit Tfrmusuarios(QWidget *parent = nullptr, const QStringList &ListaMenus = {});

    QLineEdit *nombre() const { return m_nombre; }
    QLineEdit *clave() const { return m_clave; }
    QCheckBox *administrador() const { return m_admin; }
    QListWidget *acceso() const { return m_acceso; }
    QTableWidget *grilla() const { return m_grilla; }
    QStringList marcados() const;
    void marca(const QString &permiso, bool marcado);

public slots:
    void FormShow();
    void SeleccionaUsuario(int fila);
    void BtnGrabarClick();
    void BtnEliminarClick();
    void BtnLimpiarClick();
    // Asks before leaving a user's unsaved changes (Esc, "Salir", the close box).
    void reject() override;

protected:
    void showEvent(QShowEvent *e) override;

private:
    void llenaAcceso();
    void marcaTodos(bool marcado);
    void leeGrilla();
    void AdministradorClick(bool marcado);
    // A right ticked by the clerk brings its menu's with it, and a menu's
    // cleared takes its items' away: an item's right without its menu's is
    // one the user could never use.
    void propagaMarca(QListWidgetItem *item);
    // The ticked items whose menu is not ticked, in the clerk's words.
    QStringList sinSuMenu() const;

    QStringList m_listaMenus;
    QString m_seleccionado;
    bool m_mostrado = false;
    bool m_llenando = false;   // the screen fills the list itself: nothing to propagate
    QLineEdit *m_nombre;
    QLineEdit *m_clave;
    QCheckBox *m_admin;
    QRadioButton *m_marcarTodos;
    QRadioButton *m_desmarcarTodos;
    QTableWidget *m_grilla;
    QListWidget *m_acceso;
    CambiosPendientes *m_cambios = nullptr;
};
