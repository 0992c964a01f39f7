#pragma once
// The labour-directorate certificate file, made from the month's Previred
// file ("PreviRed.txt" in the month folder): each line read back by position
// into its 105 fields, optionally limited to one section, completed with the
// worker's total earnings as field 106, and written either at fixed
// positions (872 characters, positions 1 to 861 those of the Previred line)
// or as 106 fields separated by ";". Lines end with CR LF, in Windows-1252.

#include "payroll/calculo_pago.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace certificado_dt {

// How a field is read from the Previred line.
enum class Lectura {
    Texto,        // the characters as read, blanks included
    Entero,       // a whole number, "0" when it is none
    Entero00,     // a whole number, "00" when it is none
    Numero,       // a decimal number, "0" when it is none
    NumeroComa,   // the same after "," is read as "."
    Digito,       // the one digit of the nationality; a line without it is skipped
};

// How a field is written in the positional layout.
enum class Escritura {
    Ceros,           // blanks removed, zeros on the left
    BlancosIzq,      // blanks removed, blanks on the left
    BlancosDer,      // blanks on the right
    TalCual,         // as loaded, its width
    Fecha,           // as loaded; 10 blanks when empty or "0"
    FechaVoluntario, // as loaded; 10 blanks when empty
};

struct Campo {
    const char *nombre;   // the list's field name
    const char *titulo;   // the grid's column title
    int inicio;           // first character in the Previred line, from 1 (0: not read)
    int largo;            // characters read and written
    Lectura lectura;
    Escritura escritura;
};

// The 106 fields in order; the last, `total_haberes`, is not read.
const QList<Campo> &Campos();
inline constexpr int NumeroCampos = 106;
inline constexpr int LargoLinea = 872;
inline constexpr int CampoTipoLinea = 13;     // index of `tipo_linea`
inline constexpr int CampoTotalHaberes = 105; // index of `total_haberes`

// One line of the list: the 106 stored texts.
using Registro = QStringList;

struct Lista {
    std::vector<Registro> registros;
    QList<int> omitidas;   // numbers (from 1) of the lines skipped: no digit at position 104
};

// The lines of a Previred file, those of `seccion` only when it is not empty
// (positions 842 to 861 without blanks equal to it).
Lista LeeLineas(const QByteArray &contenido, const QString &seccion);

class ErrorCertificado : public std::runtime_error {
public:
    explicit ErrorCertificado(const QString &m) : std::runtime_error(m.toStdString()), texto(m) {}
    QString texto;
};

// The month folder's "PreviRed.txt"; a missing or unreadable one is an
// error the clerk reads.
Lista CargaPreviRedMes(const QString &carpetaMes, const QString &seccion);

// The message that lists the skipped lines; empty when none.
QString MensajeOmitidas(const QList<int> &omitidas);

// `SumaHaberes`: the worker's taxable plus non-taxable earnings of the
// month, not rounded; 0 for a RUT that is not in the month.
double SumaHaberes(const nomina::DatosMes &datos, const QString &rut, const QDate &fechaPeriodo);

// "Agrega Haber": field 106 of every main line ("00") becomes the rounded
// total earnings of its worker, 0 on every other line. `avance` is told the
// share of lines done (0 to 99) before each line.
void AgregaHaberes(std::vector<Registro> &registros, const nomina::DatosMes &datos, const QDate &fechaPeriodo,
                   const std::function<void(int)> &avance = {});

// The two layouts. A value that would break the line (too wide, and in the
// separated layout a text holding ";") stops everything, naming the workers.
QByteArray Posicional(const std::vector<Registro> &registros);
QByteArray Separado(const std::vector<Registro> &registros);

// The RUT, surname and name of a line, to name it in a message.
QString Trabajador(const Registro &r);

} // namespace certificado_dt
