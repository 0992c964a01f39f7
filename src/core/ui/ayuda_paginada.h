#pragma once
// A help window of a few pages whose first page scrolls its text by itself;
// "&Detener texto" stops the scrolling and "&Reanudar texto" starts it again.

#include <QDialog>

class QCheckBox;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QTimer;

class VentanaAyudaPaginada : public QDialog {
    Q_OBJECT
public:
    struct Pagina {
        QString titulo;
        QString texto;
    };
    // pasoInicial / pasoReanudado: milliseconds between scroll steps.
    VentanaAyudaPaginada(const QString &caption, const QList<Pagina> &paginas, int pasoInicial, int pasoReanudado,
                         QWidget *parent = nullptr);

    int pagina() const;
    QTimer *desplazamiento() const { return m_timer; }

public slots:
    void Siguiente();
    void Anterior();

protected:
    void done(int r) override;

private:
    void muestraPagina(int i);
    void DetenerClick(bool detener);
    void avanzaTexto();

    QStackedWidget *m_paginas;
    QScrollArea *m_scroll = nullptr;
    QCheckBox *m_detener;
    QPushButton *m_anterior;
    QPushButton *m_siguiente;
    QTimer *m_timer;
    int m_pasoReanudado;
};
