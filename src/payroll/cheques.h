#pragma once
// The pre-printed cheque: one cheque per page, each field placed where the
// company's cheque form wants it ([Cheques] of its Empresa.cfg, positions in
// the report pixels of the layout), with the amount in figures and in words,
// the date, the payee and two optional crossing lines.

#include "platform/report/documento_preparado.h"

#include <QDate>
#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>

namespace cheques {

// Where the fields fall: x is the "_Columna" (left), y the "_Fila" (top).
struct FormatoCheque {
    double largo = 80;    // mm, page length
    double ancho = 150;   // mm, page width
    QPoint monto{300, 8};
    QPoint dia{288, 32};
    QPoint mes{328, 32};
    QPoint ano{376, 32};
    QPoint orden{0, 56};
    QPoint portador{464, 56};
    QPoint nombre{20, 72};
    QPoint palabras{20, 112};
    QPoint palabras2{20, 152};
};

struct FilaCheque {
    QString nombre;   // at most 50 characters
    double Sueldo = 0;
};

// "*****" + the amount with "," thousands + ".-".
QString MontoEnCifras(double monto);
// The text followed by "*" up to `largo` characters (a longer text is kept).
QString RellenaAsteriscos(const QString &texto, int largo = 61);

// The two lines of the amount in words, each padded with "*": words shorter
// than 60 characters fill line 1 and line 2 is 60 "*"; longer words are cut
// after the last blank at or before position 60.
struct LineasPalabras {
    QString linea1;
    QString linea2;
};
LineasPalabras DivideMontoPalabras(double monto);

// The cheque report: its layout, crossing options and rows.
class TFrmFormatoCheques {
public:
    FormatoCheque formato;
    bool tachaOrden = true;      // the line crossing "a la Orden de"
    bool tachaPortador = true;   // the line crossing "al Portador"

    void agrega(const QString &nombre, double sueldo);
    const QList<FilaCheque> &filas() const { return m_filas; }

    // One page per row, dated `fecha` (`FechaCheque`).
    reporte::DocumentoPreparado prepara(const QDate &fecha) const;

private:
    QList<FilaCheque> m_filas;
};

// A row of the month's `cheques`: the net pay a produced slip recorded.
struct ChequeMes {
    QString Rut;      // `CHQ_RUT`
    QString Nombre;   // `CHQ_NOMBRE`
    double Sueldo = 0; // `CHQ_SUELDO`
};

// The month folder's `cheques` in the Spanish order of the names.
// Throws db::ErrorBaseDatos when the table cannot be read.
QList<ChequeMes> LeeCheques(const QString &carpetaMes);

// The chosen rows that get a cheque: a net of 0 or less is paid by no
// cheque; those rows are named in `omitidos` ("name (RUT)").
QList<ChequeMes> ChequesAPagar(const QList<ChequeMes> &elegidos, QStringList *omitidos = nullptr);

// Why a cheque form of this length and width (mm) cannot print: a page of no
// size has nowhere to put the cheque. Empty when it can.
QString MedidasChequeInvalidas(double largo, double ancho);

// Lays the report out from [Cheques] of the company's Empresa.cfg (the
// active company's when no folder is given); missing keys take the defaults.
void AplicaFormatoCheque(TFrmFormatoCheques &reporte, const QString &carpetaEmpresa = {});

} // namespace cheques
