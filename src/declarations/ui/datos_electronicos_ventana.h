#pragma once
// The line editors of the INP and CCAF work tables, on the line editors'
// common window: `TFrmDatosCcaf1` (CCAF La Araucana), `TFrmDatosCcafLA`
// (CCAF Los Andes) and `TFrmDatosINP`. These tables hold one line per
// worker: a RUT that already has a line is refused.

#include "declarations/ui/editor_lineas.h"

// What the two CCAF editors share: the Fonasa box, the ex-caja reaction,
// the one-line-per-RUT check and the month of an added line.
class EditorCcaf : public EditorLineas {
    Q_OBJECT
public:
    struct Columnas {
        QString rut, apellidos, nombres, salud, exCaja, regimen, mes;
    };
    EditorCcaf(const QString &nombreObjeto, const QString &titulo, const QString &tabla,
               editor_lineas::TablaCampos campos, Columnas columnas, QWidget *parent);

protected:
    void valoresIniciales() override;
    void despuesDeCargar() override;
    bool compruebaDatos() override;
    bool completaValores(QHash<QString, QVariant> &valores) override;
    const Columnas &columnas() const { return m_columnas; }

private:
    void fonasa(bool marcado);
    QString m_tabla;
    Columnas m_columnas;
};

class TFrmDatosCcaf1 : public EditorCcaf {
    Q_OBJECT
public:
    explicit TFrmDatosCcaf1(QWidget *parent = nullptr);

protected:
    void valoresIniciales() override;
    bool completaValores(QHash<QString, QVariant> &valores) override;
};

class TFrmDatosCcafLA : public EditorCcaf {
    Q_OBJECT
public:
    explicit TFrmDatosCcafLA(QWidget *parent = nullptr);

protected:
    bool completaValores(QHash<QString, QVariant> &valores) override;
};

class TFrmDatosINP : public EditorLineas {
    Q_OBJECT
public:
    explicit TFrmDatosINP(QWidget *parent = nullptr);

protected:
    void valoresIniciales() override;
    void despuesDeCargar() override;
    bool compruebaDatos() override;
    bool completaValores(QHash<QString, QVariant> &valores) override;

private:
    void regimen();
    void salud();
    void moneda();
};
