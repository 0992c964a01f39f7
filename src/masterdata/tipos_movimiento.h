#pragma once
// The haberes and descuentos types of a month (`tiposmov` of the month
// folder): their codes, the editor's boxes and the rules that tie them, the
// copy of a type into every company, and the installation's template.

#include "core/fila_leida.h"
#include "movements/movimientos_mes.h"
#include "platform/db/consulta.h"
#include "platform/ini/archivo_ini.h"
#include "platform/report/documento_preparado.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

inline const QString TipoImponible = QStringLiteral("IMPONIBLE");
inline const QString TipoImponibleNoTributa = QStringLiteral("IMPONIBLE_NO_TRIBUTA");
inline const QString TipoNoImponible = QStringLiteral("NO IMPONIBLE");
inline const QString TipoDescuento = QStringLiteral("DESCUENTO");
inline const QString TipoDescuentoNoTributa = QStringLiteral("DESCUENTO_NO_TRIBUTA");

// One row of `tiposmov`; flags hold "S" or "N" (`impo` "", "S", "L" or "N").
struct TipoMovimiento {
    QString codigo;
    QString nombre;
    QString tipo;
    QString porcentaje = QStringLiteral("N");
    QString hrsExtras = QStringLiteral("N");
    QString caja = QStringLiteral("N");
    QString impo;
    QString fijo = QStringLiteral("N");
    QString proporcional = QStringLiteral("N");
    QString cuenta;
    QString semCorr = QStringLiteral("N");
    // The row as read (LeeTipoMovimiento, LeeTiposMovimiento); given with a
    // change, the save writes only over that row.
    FilaLeida leida;
};

// The editor's boxes.
enum class CasillaTipoMov {
    Imponible, NoImponible, Descuento, LeyProfesores, SinGratificacion, Negativo,
    NoTributable, Caja, Fijo, Proporcional, Porcentaje, HrsExtras, SemanaCorrida,
};

// The state of the editor's boxes: checked, and for the two boxes that other
// boxes enable, enabled.
struct CasillasTipoMov {
    bool imponible = false;
    bool noImponible = false;
    bool descuento = false;
    bool leyProfesores = false;
    bool sinGratificacion = false;
    bool negativo = false;
    bool noTributable = false;
    bool caja = false;
    bool cajaHabilitada = false;
    bool fijo = false;
    bool proporcional = false;
    bool porcentaje = false;
    bool hrsExtras = false;
    bool hrsExtrasHabilitada = false;
    bool semanaCorrida = false;

    bool marcada(CasillaTipoMov c) const;
    // Checks or clears a box and runs its click rule: one kind, at most one
    // qualifier (a qualifier implies "Imponible"), "Caja" only on a
    // deduction, "Calcula Horas Extras" only on a fixed type.
    void marca(CasillaTipoMov c, bool valor);
    // "Lim&piar": clears the six kind boxes; the others keep their state.
    void limpia();
};

// The boxes that show a stored type.
CasillasTipoMov CasillasDesdeTipo(const TipoMovimiento &tipo);
// The row the boxes save, under a code, name and account.
TipoMovimiento TipoDesdeCasillas(const CasillasTipoMov &casillas, const QString &codigo,
                                 const QString &nombre, const QString &cuenta);

// Why the editor refuses to save; empty when it may save.
QString ValidaTipoMovimiento(const CasillasTipoMov &casillas, const QString &nombre);
inline const QString MsjNombreVacio = QStringLiteral("El Nombre no ha sido ingresado");
inline const QString MsjSinClase = QStringLiteral("Debe seleccionar Imponible, No Imponible, Descuento ó Sin Gratificación");
inline const QString MsjSinCodigos = QStringLiteral("No quedan códigos libres para un nuevo Movimiento: ya existe el código 99.");

// The next free code of a month folder's `tiposmov`: the highest code plus
// one, two digits; "01" for an empty table. Empty when "99" is in use (a
// three-digit code does not fit the column).
QString SiguienteCodigoMovimiento(const QString &carpetaMes);

// The month's types, by code (the list) or by kind (the printed list).
enum class OrdenTiposMov { PorCodigo, PorTipo };
QList<TipoMovimiento> LeeTiposMovimiento(const QString &carpetaMes, OrdenTiposMov orden = OrdenTiposMov::PorCodigo);
std::optional<TipoMovimiento> LeeTipoMovimiento(const QString &carpetaMes, const QString &codigo);

// Writes the row under its code: appended when the code is new, rewritten
// otherwise. `MOV_GRAT` and `MOV_PROFES` are never touched.
void GuardaTipoMovimiento(const QString &carpetaMes, const TipoMovimiento &tipo);

// The editor's "&Aceptar" for a new type: the type goes in under the next
// free code, chosen inside the month's write transaction, so that a type
// another workstation added meanwhile keeps its code and its row. The code
// given (it may follow the one the editor showed); empty when "99" is in use
// (nothing written).
QString AgregaTipoMovimiento(const QString &carpetaMes, const TipoMovimiento &tipo);
// The month's movements (rows of `movimien`) entered under a type's code.
int MovimientosDelTipo(const QString &carpetaMes, const QString &codigo);
// What deleting the type of `carpetaMes` (a month folder of the tree) takes,
// as the clerk is asked about it: its movements in that month and in every
// later open month of the year, by month; the later closed months keep
// theirs (CuentaMovimientosDelTipo).
MovimientosDelTipoEnMeses MovimientosQueSeEliminan(const QString &carpetaMes, const QString &codigo);
// Whether a type of kind `antes` given kind `despues` goes from the haberes
// to the descuentos or back: every movement of it then changes sides on the
// slip (the pay tells them apart by the kind's first letter, "D").
bool CambiaEntreHaberYDescuento(const QString &antes, const QString &despues);
// "haber" or "descuento", as the clerk calls the side of a kind.
QString LadoDelTipo(const QString &tipo);
// "1 movimiento", "3 movimientos".
QString TextoMovimientos(int cantidad);
// The movements that saving `tipo` over the stored `leido` in `carpetaMes`
// moves between haberes and descuentos: when the kind changes sides, those
// of its code in that month and in every later open month of the year that
// the change reaches (CuentaMovimientosDelTipo); none otherwise. What the
// editor asks the clerk to confirm before ModificaTipoMovimiento.
MovimientosDelTipoEnMeses MovimientosQueCambianDeLado(const QString &carpetaMes, const TipoMovimiento &leido,
                                                      const TipoMovimiento &tipo);

// A write refused because the type's movements it reaches are no longer as
// many as the clerk confirmed (another window entered or deleted some
// meanwhile): nothing was written; the words say how many there are now.
class ErrorMovimientosDelTipo : public db::ErrorBaseDatos {
public:
    using db::ErrorBaseDatos::ErrorBaseDatos;
};

// The editor's "&Aceptar" for a changed type: rewrites the row of
// `leido.codigo` only while it is still as the editor read it
// (`leido.leida`); raises ErrorFilaCambiada, nothing written, when another
// window changed or deleted it meanwhile. A change of kind between haber
// and descuento moves the type's movements to the other side, in the month
// and in the later open months of the year: it is written only while they
// are `movimientosConfirmados` in number (MovimientosQueCambianDeLado's
// total), else ErrorMovimientosDelTipo and nothing written; the later
// months' own copies of the type on the other side take the new kind
// (MesesDelTipo), so that every month pays the movements on the side the
// clerk confirmed. Returns what the clerk is told when a later month could
// not be written now (the start completes it); empty when all were.
QString ModificaTipoMovimiento(const QString &carpetaMes, const TipoMovimiento &tipo, const TipoMovimiento &leido,
                               int movimientosConfirmados);

// Deletes the type and its movements, in the month and in every later open
// month of the year (each later month's copy of the type too: no movement is
// left without the type the pay needs to count it), while those movements
// are `movimientosConfirmados` in number (what the clerk was told would go,
// MovimientosQueSeEliminan's total); else ErrorMovimientosDelTipo and
// nothing deleted. A later closed month keeps its type and its movements.
// Returns what the clerk is told when a later month could not be written
// now (the start completes it); empty when all were.
QString EliminaTipoMovimiento(const QString &carpetaMes, const QString &codigo, int movimientosConfirmados);

// What the copy into every company did.
struct ResultadoCopiaEmpresas {
    QStringList escritas;      // company codes written
    QStringList sinMes;        // companies without that month's folder or table
    QStringList mesCerrado;    // companies whose month is closed: left as they were
    bool sinCodigos = false;   // a company had every code in use (listed in sinCodigo)
    QStringList sinCodigo;
    // companies left as they were: their movements that the change moves
    // between haber and descuento are no longer as many as confirmed
    QStringList movimientosCambiaron;
    // what the clerk is told of a company whose later months could not be
    // written now (the start completes them)
    QStringList avisos;
};

// Changing a type in every company: the movements that the change moves
// between haberes and descuentos, by company code (only companies with
// some), as MovimientosQueCambianDeLado counts them in the working month of
// each and its later open months, the type found in each as
// AgregaMovimientoEmpresas finds it.
QMap<QString, MovimientosDelTipoEnMeses> MovimientosQueCambianDeLadoEmpresas(const TipoMovimiento &tipo,
                                                                             const QString &codigoActivo,
                                                                             const QString &nombreOriginal);

// Writes the type into each company's own working month (the active
// company's `Periodo`, another's Empresa.cfg [Periodo]: a company that has
// not reached the active company's month gets it where its closings carry
// it on). Adding: each company receives it under its own next free code,
// and so does each later month of its working year that already holds its
// own types (MesTieneTiposPropios: the month to go back to from a reopened
// month), written after the working month, one by one (a closed one keeps
// its types). Changing (nombreOriginal = the type's name before the
// change): in the active company the type with codigoActivo is rewritten,
// first of all and only while it is as read (`tipo.leida`: else
// ErrorFilaCambiada and no company is written); in
// every other company the type with the original name (case ignored) is
// rewritten under its own code, and a company without one receives it under
// its next code. Companies lacking the month are skipped and listed. A
// change that moves a company's movements between haber and descuento is
// written only while they are as many as `movimientosConfirmados` says for
// that company (MovimientosQueCambianDeLadoEmpresas; none when absent):
// else the active company raises ErrorMovimientosDelTipo (no company
// written) and any other is left as it was and listed. Each company's
// later open months follow as ModificaTipoMovimiento's do.
ResultadoCopiaEmpresas AgregaMovimientoEmpresas(const TipoMovimiento &tipo, bool modificando,
                                                const QString &codigoActivo = {},
                                                const QString &nombreOriginal = {},
                                                const QMap<QString, MovimientosDelTipoEnMeses> &movimientosConfirmados = {});

// The template `tiposmov` the installation supplies in the data folder.
const QList<TipoMovimiento> &FilasPlantillaTiposMov();
// Creates the template in the data folder when it is missing; true when it
// created it. An existing template is left as it is.
bool CreaTiposMovPlantilla(const QString &carpetaDatos);

// The printed list "HABERES Y DESCUENTOS"; no pages for no types.
reporte::DocumentoPreparado ReporteTiposMovimiento(const QList<TipoMovimiento> &tipos);
