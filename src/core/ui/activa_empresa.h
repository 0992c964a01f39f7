#pragma once
// The activation dialog: the companies by code, a search by name, and
// "&Activar" to make the chosen one the active company.

#include <QDialog>

class ModeloDatos;
class QLineEdit;
class QTableView;

class TFormaSelEmpresa : public QDialog {
    Q_OBJECT
public:
    explicit TFormaSelEmpresa(QWidget *parent = nullptr);

    QTableView *grilla() const { return m_grilla; }
    int filaActual() const;
    // Moves to the first company whose name begins with Texto, accents and
    // case aside; false, not moving, when none does.
    bool Localiza(const QString &Texto);
    // The company of the current row begins with the text of "Buscar" (or
    // nothing is typed there): Enter in "Buscar" activates only then.
    bool BuscadoEnFila() const;

public slots:
    void btnactivarClick();

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;
    void showEvent(QShowEvent *e) override;

private:
    void vaAFila(int fila);

    QTableView *m_grilla;
    ModeloDatos *m_modelo;
    QLineEdit *m_buscar;
};
