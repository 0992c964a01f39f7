#pragma once
// Watches the wait windows (`TFrm_Status`) shown while it lives: each one's
// caption, every position its meter took from its showing on, and whether
// it was closed.

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class TestigoEspera : public QObject {
public:
    TestigoEspera();
    ~TestigoEspera() override;

    struct Vista {
        QString titulo;
        QList<int> valores;
        bool cerrada = false;
    };
    QList<Vista> vistas;
    // One line per window, for a whole comparison: its caption, the meter's
    // positions between brackets and "cerrada" or "abierta"
    // ("Espere un momento por favor... [0,50] cerrada").
    QStringList resumen() const;

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    QHash<const QObject *, qsizetype> m_indices;
};
