#pragma once
// The company's chart of accounts (`CUENTAS` of the company folder) and the
// accounts of the system's own pay lines ([Cuentas] of the company's
// Programa.cfg).

#include "core/fila_leida.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

struct CuentaContable {
    QString numero;
    QString nombre;
    QString tipo = QStringLiteral("N");
    QString dh = QStringLiteral("D");   // "D" debit (Debe), "H" credit (Haber)
    FilaLeida leida;                    // the row as read (LeeCuentas), for an editor's save
};

// The accounts by number: those entered here (`tipo_cuenta` other than "S")
// or every one.
QList<CuentaContable> LeeCuentas(const QString &carpetaEmpresa, bool incluyeSistema);
// Writes the account as one entered here ("N"). A new account (`nueva`) is
// only appended: a number that exists is refused, never overwritten; a
// change rewrites the name and side of the account under its number. An
// empty number or name is refused too. A change of a row as read
// (`cuenta.leida`) is written only while the stored row is still that one,
// else ErrorFilaCambiada. Returns the refusal for the clerk, empty when
// written.
QString GuardaCuenta(const QString &carpetaEmpresa, const CuentaContable &cuenta, bool nueva = true);
void EliminaCuenta(const QString &carpetaEmpresa, const QString &numero);
// The number field accepts digits and "-" only.
bool CaracterNumeroCuentaValido(QChar c);

// A system pay line on the screen: its label, its key in [Cuentas] and,
// for lines posted on two accounts, the second key.
struct CuentaSistema {
    QString etiqueta;
    QString clave;
    QString clave2;
};

// The key of the worker's unemployment-insurance line, which carries the
// month's rate as the pay line's text does: "SEG.CESANTIA(Aporte empleado) "
// + rate "##0.00" + "%".
QString ClaveSeguroCesantiaTrabajador(double tasa);
// The system lines in their fixed order, with the month's rate in the key
// of the worker's unemployment-insurance line: one for every item the
// centralisation books outside the movement types.
QList<CuentaSistema> CuentasSistema(double tasaSeguroTrabajador);
// The screen's label of the line that holds a key (any case; a second key
// says so); empty for a key of no line.
QString EtiquetaCuentaSistema(const QString &clave);
// Every key of the lines (first keys, then each second key after its first).
QStringList ClavesCuentasSistema(double tasaSeguroTrabajador);

// The worker's unemployment-insurance rate of a month folder (`SEG_DESEMPLEO`
// of the first `fijos` row); 0 when empty or missing.
double TasaSeguroTrabajadorMes(const QString &carpetaMes);

// The account of every key, as stored (empty when missing).
QHash<QString, QString> LeeCuentasSistema(const QString &carpetaEmpresa, double tasaSeguroTrabajador);
// Writes every key at once.
void GuardaCuentasSistema(const QString &carpetaEmpresa, const QList<QPair<QString, QString>> &cuentas);
