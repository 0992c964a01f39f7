#pragma once
// Looks for installations of the program on the network folders mounted on
// this machine and lets the clerk choose one.

#include <QDialog>
#include <functional>

class QLabel;
class QListWidget;
class QListWidgetItem;

class TFrmNomarix_Disponibles : public QDialog {
    Q_OBJECT
public:
    using Buscador = std::function<QStringList()>;
    explicit TFrmNomarix_Disponibles(QWidget *parent = nullptr, Buscador buscador = {});

    // The chosen installation; with nothing found, the fixed installation
    // folder (and elegidaDeLista() false).
    QString elegida() const { return m_elegida; }
    bool elegidaDeLista() const { return m_deLista; }
    QListWidget *lista() const { return m_lista; }

public slots:
    void Busca();
    void Elige(QListWidgetItem *item);

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    Buscador m_buscador;
    QLabel *m_estado;
    QListWidget *m_lista;
    QString m_elegida;
    bool m_deLista = false;
    bool m_buscado = false;
};
