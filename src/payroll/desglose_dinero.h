#pragma once
// The cash breakdown: each net pay split into the bills and coins of the
// denomination list of `Programa.cfg` [Desglose de Dinero], for the pay
// envelopes of the employees paid in cash (or, on request, the list of those
// paid by cheque). The net pays come from the pay calculation (pago_liquidos.h).

#include "core/estado.h"
#include "payroll/calculo_pago.h"
#include "platform/report/documento_preparado.h"
#include "platform/report/reporte.h"

#include <QDate>
#include <QList>
#include <QStringList>
#include <array>
#include <optional>

namespace pagos {

// One column of the report per denomination, at most.
constexpr int MaximoDenominaciones = 14;

// ------------------------------------------------------------ the list

// The entries of [Desglose de Dinero] as stored, keys "1" to n (n = the
// number of keys), each without its blanks; an empty entry is skipped.
QStringList LeeListaDenominaciones(const QString &carpetaDatos);
// The denominations the report breaks down into, in stored order: "," and
// blanks removed; an entry that is not a positive whole number is skipped
// (a 0 would divide by zero).
QList<long long> LeeDenominaciones(const QString &carpetaDatos);
// Replaces the whole section: the entries in order under "1", "2", … in one write.
void GuardaDenominaciones(const QString &carpetaDatos, const QStringList &entradas);

// A value as the list shows it: "###,###,###" right-aligned in 10.
QString TextoDenominacion(long long valor);

// The list of the denomination screen, edited apart from the file.
class EditorDenominaciones {
public:
    enum class Resultado { Hecho, Cero, Repetida, Maximo };

    explicit EditorDenominaciones(const QStringList &entradas = {});
    const QStringList &entradas() const { return m_entradas; }

    // "A&gregar": formats the typed digits, refuses 0, a repeat and a
    // fifteenth entry, then sorts the whole list, greatest first.
    Resultado agrega(const QString &digitos);
    // "&Modificar": the entry becomes the typed digits as typed (the next
    // "A&gregar" sorts it); 0 and a value already listed elsewhere are refused.
    Resultado modifica(int indice, const QString &digitos);
    // "&Eliminar".
    void elimina(int indice);

    // The message a refusal shows; empty for none.
    static QString mensaje(Resultado r);

private:
    int indiceDe(long long valor, int salvo = -1) const;
    QStringList m_entradas;
};

// ------------------------------------------------------------ the breakdown

// `DesglosaLiquido`: the money each column takes (column 1 is index 0, the
// leftmost), walking the denominations in stored order: the last stored
// value is column 1; amount = (remaining div d) x d, truncated toward zero.
// Values beyond the 14th column still take their amount; columns no value
// reaches stay empty.
std::array<std::optional<long long>, MaximoDenominaciones> DesglosaLiquido(long long liquido,
                                                                           const QList<long long> &denominaciones);

// A heading of the column header: left edge in report pixels and caption.
struct EncabezadoDenominacion {
    double Izquierda = 0;
    QString Texto;
    double Valor = 0;   // the denomination the text prints
};
// The headings: the values sorted greatest first and laid from the
// smallest (leftmost, at 392) to the largest, 62 pixels apart, 66 after the
// second largest; no more than the report's columns.
QList<EncabezadoDenominacion> EncabezadosDenominaciones(const QList<long long> &denominaciones);

// The left edge of detail column c (0-based), in report pixels.
double ColumnaDenominacion(int c);

// `Avanzadas.cfg` [Pag_Desglo] margins, 10 mm each when missing.
reporte::Margenes LeeMargenesDesglose(const QString &carpetaDatos);

// The payment date the screen proposes: the 30th, or the last day of February.
QDate FechaDesglose(const RPeriodo &periodo);

struct OpcionesDesglose {
    bool ConCuentaBancaria = false;   // the employees paid by cheque; else those paid in cash
    QList<long long> Denominaciones;  // stored order
    reporte::Margenes Margenes;
    DatosEmpresaActiva Empresa;
    // The preview's caption and the name proposed for its files: this
    // report's own, never another's (a clerk sends it on by that name).
    QString Titulo = QStringLiteral("Desglose de Dinero");
};

// `TFrmDesgloceNuevo`: the employees of the group in the Spanish order of
// their surnames and names, each net pay from `CalculaPago` for `fecha` and
// its breakdown, then the column totals and "Total General", the money to
// hand out: the sum of the column totals (the sum of the nets when there
// are no denominations). What no denomination covers follows on a line of
// its own, with the total of the nets it completes. A negative net is owed by the employee and takes
// no money: such employees are listed apart after it, under "Trabajadores
// con líquido negativo: no se les entrega dinero", with their own total.
// Nothing when the month has no employees; `sinCalculo` names those the
// calculation refused.
std::optional<reporte::DocumentoPreparado> DesgloceNuevo(const nomina::DatosMes &datos, const QDate &fecha,
                                                         const OpcionesDesglose &opciones,
                                                         QStringList *sinCalculo = nullptr);

// Sent by e-mail as "Desglose.htm" (every page) and "Desglose.rtf", subject
// "Desglose de Dinero"; nothing left behind.
bool EnviaDesglose(const reporte::DocumentoPreparado &documento);

} // namespace pagos
