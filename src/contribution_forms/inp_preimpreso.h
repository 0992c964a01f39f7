#pragma once
// The INP form on its official pre-printed paper: the summary sheet
// (`TFrmINPForm1`, sheet "1") and the detail sheet of fifteen workers a page
// (`TFrmINPForm2`, sheet "2"), one character per box of the paper.
//
// Where each group of boxes lands is kept in the data folder's `formato`
// table (line and column in units of 4 pixels of 1/96 inch) and in
// `Programa.cfg` [Margen], which the clerk adjusts until the print fits; both
// are read afresh for every print. The sheets are laid out first as named
// boxes in pixels (what the tests read back), then turned into a prepared
// document at each box's millimetre position.
//
// Every amount comes from the one pay calculation: the taxable base, the
// pension and the health are the slip's, as the plain INP form and the
// Previred file declare them; what only the form has (the accident
// insurance at the form's rates, the totals) is computed here from them. An amount wider than its boxes
// stops the print: an official form never gets an amount without its
// leading digits.

#include "contribution_forms/planillas.h"
#include "platform/db/consulta.h"
#include "platform/report/documento_preparado.h"

#include <QString>
#include <map>
#include <vector>

namespace planillas::inp {

// ------------------------------------------------------------ layout table

struct FilaFormato {
    QString tipo;     // "1" summary, "2" detail
    int codigo = 0;
    QString linea;    // a whole number as text; may be empty
    QString columna;
};

// The columns of `formato` in the data folder.
QList<db::Columna> ColumnasFormato();

// The rows of one sheet in the table's own order (`ordenado`: by code, as the
// editor lists them).
std::vector<FilaFormato> LeeFormato(const QString &carpetaDatos, const QString &tipo, bool ordenado = false);

// The detail sheet's line codes keep their stored line: the detail band
// fixes their height.
bool LineaFija(const QString &tipo, int codigo);
// "Línea" limited to -50 .. 300.
int LimitaLinea(int linea);

// Updates the row of (tipo, codigo): the column always, the line (limited)
// unless the code keeps its own. False, writing nothing, when the row no
// longer exists.
bool GuardaFilaFormato(const QString &carpetaDatos, const QString &tipo, int codigo, int linea, int columna);

// The rows a fresh installation gets: every code of both sheets at its design
// position in units (pixels / 4, rounded), so that no two groups share a
// box, and the detail line codes with an empty line.
std::vector<FilaFormato> FilasPlantillaFormato();
// Creates the table with those rows when the data folder has none; an
// existing table is never touched. True when it was created.
bool CreaFormatoPlantilla(const QString &carpetaDatos);

// ------------------------------------------------------------- [Margen]

struct MargenesInp {
    int Inp1 = 5;             // summary sheet's left margin, mm
    int Inp2 = 0;             // detail sheet's left margin, mm
    double Encabezado = 54.25;// detail sheet's page header, layout units
};
// A value missing or not a number gives its default.
MargenesInp LeeMargenes(const QString &carpetaDatos);
// Writes the three keys only when the clerk changed one of the values read
// (`leidos`) or a key is missing, so that a look does not undo another
// workstation's change. True when the file was written.
bool GuardaMargenes(const QString &carpetaDatos, const MargenesInp &nuevos, const MargenesInp &leidos);

// --------------------------------------------------------------- boxes

enum class AlineaCasilla { Centro, Izquierda, Derecha };

// One box of a sheet, in report pixels of 1/96 inch, measured from the
// band's corner (the band starts at the sheet's left margin). The detail
// sheet's totals (`enPagina`) stand on the page: their top from the paper's
// edge, their left too unless `desdeMargen` (the totals under the line
// columns follow the margin as the lines do).
struct Casilla {
    QString nombre;
    int codigo = 0;
    int izquierda = 0, arriba = 0, ancho = 17, alto = 17;
    QString texto;
    AlineaCasilla alineacion = AlineaCasilla::Centro;
    bool enPagina = false;
    bool desdeMargen = true;
};

// A sheet's boxes by name.
class Casillas {
public:
    Casilla &agrega(Casilla c);
    Casilla &operator[](const QString &nombre);
    const Casilla &operator[](const QString &nombre) const;
    bool contiene(const QString &nombre) const { return m_indice.count(nombre) > 0; }
    const std::vector<Casilla> &lista() const { return m_lista; }
    std::vector<Casilla> &lista() { return m_lista; }

private:
    std::vector<Casilla> m_lista;
    std::map<QString, size_t> m_indice;
};

// The names of the detail sheet's total boxes of code 25 (page) or 26
// (grand): digit-box prefixes and whole-amount boxes.
struct NombresTotales {
    QString imp, impTotal, inp, inpTotal, fonasa, fonasaTotal, mutual, mutualTotal, familiar;
};
NombresTotales NombresTotalesDe(int codigo);

// The summary sheet's boxes at their design positions, empty.
Casillas DisenoResumen();
// The detail sheet's header (codes 1, 4, 5, 6, 7), line (8 to 14, 17 to 19)
// and total (25, 26) boxes at their design positions, empty.
Casillas DisenoDetalle();

// Moves the boxes by the rows of their sheet (last row of a code wins); a
// used line or column that is not a whole number is an error naming the
// sheet, the code and the value.
void ColocaResumen(Casillas &c, const std::vector<FilaFormato> &filas);
void ColocaDetalle(Casillas &c, const std::vector<FilaFormato> &filas);

// --------------------------------------------------------- summary sheet

// The ten-character RUT text: zero-filled on the left when shorter.
QString TextoRut(const QString &rut);
// Boxes 1 to 8: characters 1 to 8; box 9: character 10 (the hyphen skipped).
QString CaracterRut(const QString &textoRut, int casilla);
// The region's two-digit code; empty for a name none of the thirteen.
QString CodigoRegion(const QString &region);
// Character k (1..9) of a text right-aligned in nine boxes; blank when short.
QString DigitoDerecha(const QString &texto, int k, int casillas = 9);

// The month's rates and institutions as both sheets read them.
struct TasasHojas {
    std::array<double, 8> V{};  // V1 raised by V5 (no CCAF) and V6 (no Mutual)
    QString Caja, Mutual;        // empty: the company has none
};
TasasHojas TasasDe(const nomina::ParametrosMes &p);

// The workers of the sheets: with a CCAF and a Mutual the FONASA workers;
// with a Mutual and no CCAF also every worker with dependants; without a
// Mutual every worker; in the chosen section.
std::vector<const nomina::Empleado *> TrabajadoresInp(const MesPlanillas &mes, const TasasHojas &r);

struct ResumenInp {
    long long Pension = 0;     // 24
    long long Salud = 0;       // 25
    long long Accidentes = 0;  // 26
    long long Total = 0;       // 28
    long long Asignacion = 0;  // 32 and 34
    long long Saldo = 0;       // 35 when positive, 36 when negative
    int Trabajadores = 0;
};
ResumenInp CalculaResumenInp(const MesPlanillas &mes);

// `TFrmINPForm1`: fills and places the summary's boxes. `conTotales` off
// leaves fields 28, 34, 35 and 36 blank.
Casillas CasillasResumen(const MesPlanillas &mes, const ResumenInp &r, const std::vector<FilaFormato> &filas,
                         bool conTotales);
reporte::DocumentoPreparado HojaResumenInp(const MesPlanillas &mes, const std::vector<FilaFormato> &filas,
                                           const MargenesInp &margenes, bool conTotales);
// The summary's boxes as a document: Legal landscape, the left margin
// `INP1`, the boxes of one band from the paper's top.
reporte::DocumentoPreparado DocumentoResumen(const Casillas &c, const MargenesInp &margenes);

// ---------------------------------------------------------- detail sheet

struct LineaInp {
    const nomina::Empleado *empleado = nullptr;
    long long Imponible = 0;          // R: the slip's pension and health base
    long long Pension = 0;            // P
    long long Salud = 0;              // S
    long long Accidentes = 0;         // M
    long long Asignacion = 0;         // F
    int Dias = 0;                     // D - L - I
    QString Tramo;                    // "1".."3", or blank
    QString Cargas;                   // blank without allowance
};
std::vector<LineaInp> CalculaLineasInp(const MesPlanillas &mes);

struct TotalesInp {
    long long Imponible = 0, Pension = 0, Salud = 0, Accidentes = 0, Asignacion = 0;
    void suma(const LineaInp &l);
    // R above 99,999,999 or S or M above 99,999: the whole-amount boxes print.
    bool montoCompleto() const;
};

inline constexpr int LineasPorHoja = 15;
int HojasDetalle(int lineas);

// `TFrmINPForm2`, whose boxes are named as in the layout: a page header, a
// detail band of 24 pixels per line, the totals on the page itself.
reporte::DocumentoPreparado HojaDetalleInp(const MesPlanillas &mes, const std::vector<LineaInp> &lineas,
                                           const std::vector<FilaFormato> &filas, const MargenesInp &margenes,
                                           const QString &serie);
// Header and footer heights in pixels for an `Encabezado`.
int AltoEncabezadoDetalle(double encabezado);
int AltoPieDetalle(double encabezado);

} // namespace planillas::inp
