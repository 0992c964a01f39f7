#pragma once
// The declaration line editors' common design as data: each field of an
// editor is one row of a table (page, group, caption, control, column, and
// the rules that show a stored value in the control and store what the
// control holds). The editor window (declarations/ui/editor_lineas.h) builds
// its pages from the table; the rules here know nothing of widgets, so they
// are tested alone.
//
// A control's value is always a text, whatever the control:
//   Texto, Entero, Rut, Digito  the text typed
//   Periodo                     "mm/yyyy", or empty
//   Monto, Tasa                 the number in its stored form ("37850.25"), or empty
//   Fecha                       "dd/mm/yyyy", or empty
//   Radio, Lista, Posicion      the index of the option chosen, or empty for none
//   Codigo                      the combo's text (an entry of a code list, or what was typed)
//   Busqueda                    the key of the row chosen in a lookup table, or empty
//   Casilla                     "1" ticked, "0" not
//   Oculto                      the text it holds

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>
#include <stdexcept>

namespace editor_lineas {

// One line of a work table: values by lower-case column name.
using FilaEditor = QHash<QString, QVariant>;

enum class Control {
    Texto,      // upper-case text, `largo` characters at most
    Entero,     // a whole number typed as text (numbers of dependants)
    Rut,        // RUT number, digits only
    Digito,     // RUT check digit: one character, upper case
    Periodo,    // month and year "mm/yyyy"
    Monto,      // amount, no decimals unless `decimales`
    Tasa,       // rate, two decimals
    Fecha,      // date with a calendar, may be empty
    Radio,      // one of `opciones`
    Codigo,     // editable combo of the entries of code list `seccion` (after `opciones`)
    Posicion,   // fixed combo of the names of code list `seccion`, from character `desde`
    Lista,      // fixed combo of `opciones`
    Busqueda,   // fixed combo over a data-folder table (`tabla`, `clave`, `nombreTabla`)
    Casilla,    // check box
    Oculto,     // no control on screen; holds a value for the window's own rules
};

// What a field stores: a value, or nothing (the column keeps what it holds).
using Guardado = std::optional<QVariant>;

// A text the field cannot store (a number that does not read); the message
// is shown and the focus goes to the field.
class ErrorCampo : public std::runtime_error {
public:
    explicit ErrorCampo(const QString &m) : std::runtime_error(m.toStdString()), texto(m) {}
    QString texto;
};

// What a rule may read besides the value: the field's list (the combo's
// entries, for Codigo and Posicion; the options for Radio and Lista) and
// the whole source line.
struct Contexto {
    QStringList lista;
    const FilaEditor *fila = nullptr;
    QString titulo;   // the field's caption, for messages
};

using ReglaMuestra = std::function<QString(const QVariant &guardado, const Contexto &)>;
using ReglaGuarda = std::function<Guardado(const QString &valor, const Contexto &)>;

struct Campo {
    QString nombre;      // object name of the control (unique in the editor)
    QString pagina;      // caption of its page
    QString grupo;       // caption of its group box; empty for none
    QString titulo;      // caption beside it; empty for none
    Control control = Control::Texto;
    QString columna;     // lower-case column; empty when the field stores nothing
    int largo = 0;       // Texto/Rut: most characters; Codigo: code width
    QString seccion;     // Codigo/Posicion: the PreviRed.cfg section
    int desde = 0;       // Posicion: the names start at this character (0-based)
    QStringList opciones;// Radio/Lista captions; Codigo: fixed entries before the list's
    int decimales = 0;   // Monto: decimals shown
    double maximo = 0;   // Monto/Tasa: highest value accepted; 0 for no limit
    int ancho = 0;       // Monto/Tasa: characters its value may take in the file; 0 for no limit
    QString tabla, clave, nombreTabla;   // Busqueda: data-folder table, key and shown columns
    ReglaMuestra muestra;   // empty: the stored value as text
    ReglaGuarda guarda;     // empty: by control (text as typed; Monto/Tasa/Entero a number)
};

using TablaCampos = QList<Campo>;

// Each amount and rate field bound to the width its column has in the
// declaration file (`ancho` of the column; 0 leaves the field unbounded).
TablaCampos ConAnchos(TablaCampos tabla, const std::function<int(const QString &columna)> &ancho);

// The field of that name; nullptr when none.
const Campo *BuscaCampo(const TablaCampos &tabla, const QString &nombre);

// The control's value for a stored value, by the field's rule.
QString Muestra(const Campo &c, const QVariant &guardado, const Contexto &ctx);
// What the field stores for the control's value; throws ErrorCampo.
Guardado Guarda(const Campo &c, const QString &valor, const Contexto &ctx);

// ---- Rules shared by the editors -------------------------------------

// The stored value as text: numbers in their shortest form, null empty.
QString TextoGuardado(const QVariant &v);

// A number read from a stored-form text (what Monto, Tasa and Entero hold):
// empty is 0; anything else that does not read raises ErrorCampo naming the field.
double LeeNumero(const QString &valor, const QString &titulo);

// Shows a stored code in a code combo.
enum class Busca {
    PorNumero,   // last entry whose first `ancho` characters read as the same whole number
    Exacta,      // last entry whose first `ancho` characters equal the stored text
};
// An empty stored value is looked up as `siVacio` (nothing shown when that
// is empty too); a stored value or an entry code that is not a whole number
// never matches by number.
ReglaMuestra MuestraCodigo(Busca busca, int ancho, const QString &siVacio = {});
// Stores the first `ancho` characters of the combo's text, as a number
// (`numerico`: a text that does not read, an empty one included, raises
// ErrorCampo) or as text.
ReglaGuarda GuardaCodigo(int ancho, bool numerico);

// Radios: `codigos[i]` shows option i; any other value shows `otro`.
ReglaMuestra MuestraRadio(const QStringList &codigos, int otro);
// Radios: option i stores `codigos[i]`; no choice stores `ninguno` (keeps
// the column when it is nullopt).
ReglaGuarda GuardaRadio(const QStringList &codigos, Guardado ninguno = std::nullopt);

// "mmyyyy" shown "mm/yyyy"; a stored value that is not six digits shows empty.
ReglaMuestra MuestraPeriodo();
// "mm/yyyy" stored "mmyyyy"; empty stores `siVacio`.
ReglaGuarda GuardaPeriodo(const QString &siVacio = {});

// The stored "dd/mm/yyyy" text; with `respaldo`, a text with other
// separators ("dd-mm-yyyy") reads as well, and empty or ten blanks or a
// text that reads neither way shows empty.
ReglaMuestra MuestraFecha(bool respaldo = false);
// The date text when one is set; otherwise empty, or the column's value
// when `conserva`.
ReglaGuarda GuardaFecha(bool conserva = false);

// The whole number typed; empty stores 0.
ReglaGuarda GuardaEntero();

// Converts the rows' date and number texts for the window's date controls.
QString FechaComoTexto(const QVariant &v);

// ---- Reading and writing one line ------------------------------------

// The line of `tabla` at that rowid, by lower-case column name; empty when
// there is none.
FilaEditor LeeLinea(const QString &carpetaMes, const QString &tabla, qlonglong fila);

// Writes one line: updates the row `fila` (rowid) or, with -1, appends one.
// Each value goes in as its column holds it (a text cut to a Char(n)
// column, a code stored as a number in a Numeric one). Columns without a
// value keep theirs (empty on an added line). Returns the row's rowid.
qlonglong GuardaLinea(const QString &carpetaMes, const QString &tabla, qlonglong fila,
                      const QHash<QString, QVariant> &valores);

} // namespace editor_lineas
