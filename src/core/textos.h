#pragma once
// Text routines shared by every screen: filling to a width, centring,
// numbers typed with "," thousands, dates typed in a masked edit, the RUT
// check, month and day names, and fields of list lines separated by three
// blanks. Numbers always use "." for decimals and "," for thousands, whatever
// the process locale.

#include <QDate>
#include <QString>
#include <QStringList>
#include <stdexcept>

// Raised when a text is not the number or date it should be.
class ErrorConversion : public std::invalid_argument {
public:
    explicit ErrorConversion(const QString &mensaje)
        : std::invalid_argument(mensaje.toStdString()), texto(mensaje) {}
    QString texto;
};

// False, after telling the user how to activate one, when no company is active.
bool HayEmpresaActiva();

// Texto without every occurrence of Caracter (one character; a longer or
// empty Caracter removes nothing).
QString EliminaCaracter(const QString &Texto, const QString &Caracter);
// Every occurrence of Buscar (one character) replaced by the first character
// of Reemplazo (an empty Reemplazo leaves Texto as it is).
QString ReemplazaCaracter(const QString &Texto, const QString &Buscar, const QString &Reemplazo);

// A caption as it reads on screen, without its accelerator marks:
// "&Sección" is "Sección" and "&&" stays one "&". Every list or report that
// shows a menu or button caption takes it through here.
QString SinAceleradores(const QString &caption);

// Texto without its blanks, with Relleno in front up to Largo; never cuts.
QString RellenaIzquierda(const QString &Texto, const QString &Relleno, int Largo);
// Relleno in front of Texto (blanks kept) up to Largo; never cuts.
QString AntepondeRelleno(const QString &Texto, const QString &Relleno, int Largo);
// Relleno behind Texto up to Largo; never cuts.
QString RellenaDerecha(const QString &Texto, const QString &Relleno, int Largo);
// Relleno in front when Lado is "L", behind otherwise; never cuts.
QString Rellena(const QString &Texto, const QString &Relleno, const QString &Lado, int Largo);
// Texto between n fills on each side, n = (Ancho - trimmed length) / 2.
QString CentraTexto(const QString &Texto, int Ancho, const QString &Relleno);

// Texto without "," ("0" when empty) read as a number and written with
// Formato, trimmed. Formato holds one placeholder "%[-][width][.decimals]n"
// (with "," thousands) or "...f" (without); other text is copied.
QString FormateaNumero(const QString &Texto, const QString &Formato);
// Texto without "," read as a decimal number ("." decimals).
double ValorNumerico(const QString &Texto);
// Texto without "," read as a 32-bit integer.
int TextoAEntero(const QString &Texto);

// A date typed as dd/MM/yyyy in a masked edit ("_" marks empty positions).
// An empty mask gives 1 January 1980; a text that is no date beeps, shows
// the error and raises ErrorConversion.
QDate ValidaFecha(const QString &Texto);

// The Chilean RUT check (modulo 11; only an upper-case "K").
bool ValidaRut(const QString &Rut);

// A RUT as the printed documents show it, the number, a hyphen and the
// check digit ("76123456-0"), as the employees' RUTs print: a company's RUT
// is stored as typed, with or without its hyphen ("761234560"). A text that
// holds a hyphen, or is empty, stays as it is (trimmed, a "k" upper-case).
QString RutConGuion(const QString &Rut);

// "ENERO" .. "DICIEMBRE" for "1" .. "12" (also "01" .. "09"); any other
// number leaves Nombre as it was; a text that is not a number raises.
void NombreMes(const QString &Mes, QString &Nombre);
// The same as a result; empty for a number outside 1..12.
QString NombreMes(const QString &Mes);
// "Enero" .. "Diciembre"; month m is at m - 1.
const QStringList &NombresMeses();
// "febrero de 2027", as the messages name a month (Mes 1 .. 12).
QString MesDeAno(int Ano, int Mes);
// "Domingo" .. "Sabado" (no accents).
QString NombreDia(const QDate &Fecha);

// The N-th field of Texto, fields separated by three blanks; past the last
// field, the last one. For N of zero or less Campo is left as it was.
void TomaCampo(const QString &Texto, int N, QString &Campo);
QString TomaCampo(const QString &Texto, int N);
// Index of the first item whose field Campo equals Clave exactly; -1 if none.
int IndiceEnCombo(const QString &Clave, int Campo, const QStringList &Items);
// Sorts the lines by their integer value ("," ignored), greatest first. A
// line that is not an integer raises and leaves the list unchanged.
void OrdenaListaDesc(QStringList &Lista);
