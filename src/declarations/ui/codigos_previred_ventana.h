#pragma once
// `TFrmModCodPreviRed`: adds, changes and deletes the entries of one code
// list of PreviRed.cfg; which list, and its code width, the opener says.

#include <QDialog>
#include <QStringList>

class CambiosPendientes;
class QLineEdit;
class QListWidget;
class QPushButton;

class TFrmModCodPreviRed : public QDialog {
    Q_OBJECT
public:
    TFrmModCodPreviRed(const QString &seccion, int ancho, const QString &titulo, QWidget *parent = nullptr);

    QLineEdit *EdCodigo = nullptr;
    QLineEdit *EdGlosa = nullptr;
    QListWidget *ListBox1 = nullptr;
    QPushButton *BtnAgregar = nullptr;
    QPushButton *BtnModificar = nullptr;
    QPushButton *BtnEliminar = nullptr;
    QPushButton *BtnAyuda = nullptr;
    QPushButton *BtnCerrar = nullptr;

    void Agregar();
    void Modificar();
    void Eliminar();
    void SaleCodigo();
    void SaleGlosa();
    // An entry left half typed is lost on closing: asks first.
    void reject() override;

private:
    void habilita(bool si);
    void guarda();
    QString m_seccion;
    int m_ancho;
    int m_fila = -1;
    QStringList m_entradas;
    CambiosPendientes *m_cambios = nullptr;
};
