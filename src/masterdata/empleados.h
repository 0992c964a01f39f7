#pragma once
// The employees of the working month (`personal`): the editor's values and
// their save, the month parameters the editor proposes from, the photo file,
// and the small rules of the editor's fields. The editor window only
// collects and shows; every decision that changes data is taken here.

#include "core/estado.h"
#include "platform/os/numero_regional.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantHash>
#include <array>
#include <optional>

namespace personal {

// ------------------------------------------------------------ month values

// What the editor takes from the month's `fijos` row.
struct FijosEditor {
    bool hayFila = false;
    QString segDesempleo;     // SEG_DESEMPLEO as stored
    QString facReb;           // FAC_REB: the zone gratificación percentage
    QString utiFija, utiEmpr; // "S"/"N"
    QString porTope;          // POR_TOPE
    QString tieneTope;        // TIENE_TOPE
    QString codApvc;          // COD_APVC
    std::optional<double> uf; // UF; nothing when empty or not a number
    QString topeApvHasta;     // TOPE_APV_HASTA
    QString colacion, moviliza;
};
FijosEditor LeeFijosEditor(const QString &carpetaMes);

// `TopeApv`: the month's cap of the APV in UF, 50 when not entered.
double TopeApv(const FijosEditor &f);
// Whether the gratificación group shows: one of the options is taken.
bool GratificacionVisible(const FijosEditor &f);
// The collective APV can be joined: the month names an institution.
bool ApvcHabilitado(const FijosEditor &f);

// `ListaApv`: the key names of [APV] in PreviRed.cfg of the data folder.
QStringList LeeListaApv(const QString &carpetaDatos);
// The entry chosen for a stored code: the first for "000", else the last
// whose first three characters are the code; -1 when none matches.
int IndiceApv(const QStringList &lista, const QString &codigo);

// ------------------------------------------------------------ field rules

// Peso salary of a salary in UF: rounded, an exact half to the even peso.
long long SueldoDesdeUF(double sueldoUF, double valorUF);
// The quarter-hour value of a teacher's hour value (remainder dropped); 0
// for a text that is not a whole number above 0.
long long CuartoHora(const QString &valorHora);
// The message when an APV amount goes over the cap (pesos against
// tope x UF, or UF against tope); empty when within it.
QString MensajeTopeApv(double montoPesos, double montoUF, double topeApv, double valorUF);

// Age rule of the birth date: "Menor de edad" below 6575 days; the young
// worker's subsidy between 6575 and 12784 days. An empty date counts as
// very old.
struct ReglaEdad {
    bool menorDeEdad = false;
    bool habilitaSubsidio = false;
};
ReglaEdad EvaluaEdad(const QDate &nacimiento, const QDate &hoy = QDate::currentDate());

// The RUT padded on the left with "0" to ten characters, as the duplicate
// warning compares it.
QString RutComparable(const QString &rut);

// ------------------------------------------------------------ number fields

// How a number field of the editor (by its control's name) is typed, read
// and shown: its caption, which a refusal names, and its decimals. Amounts,
// UF amounts, rates and hours all show the one regional form ("800.000",
// "25,50", "11,44"), so a screen never mixes two. The window shows with it
// and the save reads with it, so what the field shows is read back as the
// same number.
FormaNumero FormaCampo(const QString &control);
// The value as the field shows it.
QString TextoCampo(const QString &control, double valor);

// ------------------------------------------------------------ the row

// The employee's stored row by column name (upper case); nothing when the
// month has no row for the RUT.
std::optional<QVariantHash> LeeFilaPersonal(const QString &carpetaMes, const QString &rut);

// One APV row of page 4.
struct ValoresApv {
    QString institucion;   // the list's text ("001 NAME"); empty when none
    QString monto, uf, contrato, depositos;
    bool tributa = true;
};

// What the editor holds when "&Grabar" is pressed: texts as typed (numbers
// may carry "," thousands), boxes and choices.
struct ValoresEditor {
    // page 1
    QString rut, nombres, paterno, materno;
    QString direccion, comuna, ciudad, telefono, fax, celular, email;
    bool femenino = false;
    int estadoCivil = -1;             // 0..3: C, S, O, V; -1 none
    QString nacionalidad, fechaNacimiento;
    QString cargo, titulo;
    std::optional<int> seccion;       // code
    QString nombreSeccion;            // as the list shows it
    QString nombreBanco, cuentaBanco;
    bool subsidio = false;
    // page 2 (dates "dd/MM/yyyy", blanks or an empty mask for none)
    QString fechaIngreso, fechaRenovacion, fechaRetiro, fechaTermino;
    QString sueldo;
    QString horasSemana = QStringLiteral("45.0");
    QString diasSemana = QStringLiteral("5");
    bool sueldoEnUF = false;
    QString sueldoUF;
    bool grupoGratificacion = true;   // the group is shown
    bool sinGratificacion = false;
    QString porcentajeGratificacion = QStringLiteral("0");
    bool conTope = false;
    QString cargas = QStringLiteral("0"), promedio = QStringLiteral("0");
    QString valorHora = QStringLiteral("0"), bienios;
    bool zona = false;
    QString porcentajeZona = QStringLiteral("0");
    QString colacion = QStringLiteral("0"), movilizacion = QStringLiteral("0");
    bool sinColacion = false, sinMovilizacion = false;
    bool bonificacionZona = false;
    bool casaParticular = false, empresarial = false;
    // page 3
    QString afp;                      // code; empty when none chosen
    QString cotizaAfp, sis, ahorro = QStringLiteral("0"), cotAdicional = QStringLiteral("0");
    bool fonasa = true;
    QString isapre;                   // code; empty when none chosen
    QString planUF = QStringLiteral("0"), planPesos = QStringLiteral("0"), auge = QStringLiteral("0");
    QString cotizaSalud = QStringLiteral("7.00");
    QString tasaSeguro;               // the month's rate shown
    bool tomaSeguro = true, contratoFijo = false;
    QString rutVol, nombreVol, paternoVol, maternoVol, afpVol;
    QString ahorroVol = QStringLiteral("0"), cotizaVol = QStringLiteral("0"), periodosVol = QStringLiteral("0");
    bool ceseVol = false;
    // page 4
    std::array<ValoresApv, 2> apv;
    bool apvc = false;
    QString cotTrabApvc = QStringLiteral("0"), cotEmpApvc = QStringLiteral("0");
    bool tributaApvc = true;
    // the photo chosen in this opening of the editor
    QString archivoFoto;
};

// The editor's pages, as the checks name them.
enum Pagina { SinCambio = -1, DatosPersonales = 0, DatosLaborales = 1, PrevisionSalud = 2, Apv = 3 };

struct ContextoGrabacion {
    QString carpetaMes;
    QString carpetaEmpresa;
    QString carpetaPeriodo;   // the year folder: the loans
    bool nuevo = true;        // `Accion` "INSERT", or a worker deleted meanwhile added anew
    QString rutOriginal;      // the row being changed ("EDIT")
    // The row as the editor loaded it ("EDIT"): the save writes only while
    // the stored row still holds these values in the columns it writes.
    std::optional<QVariantHash> filaLeida;
    // The employee list of this workstation deleted the row while the
    // editor was open: a save that finds it gone says so, not that another
    // workstation removed it.
    bool eliminadoEnEsteEquipo = false;
    FijosEditor fijos;
};

struct ResultadoGrabacion {
    bool grabado = false;
    QString mensaje;          // the check's message (caption "Atención !")
    int pagina = SinCambio;   // page to show
    QString foco;             // object name of the control to focus
    QString rut;              // the normalised RUT saved
    bool fotoGrabada = false;
    QString falloFoto;        // why the photo could not be written, in plain words
    // Another workstation changed or removed the row since it was loaded:
    // nothing was written and the editor shows the stored row again.
    bool cambiadoPorOtro = false;
    // ... and it was the row's deletion: a later save adds the worker anew
    // only when the clerk asks for it (`nuevo`).
    bool eliminado = false;
    // The month was closed on another workstation since the editor opened:
    // nothing was written, `mensaje` says so.
    bool mesCerrado = false;    // Saved, but the retirement date did not yet reach every later month of
    // the reopened month saved (the start finishes it): why, in plain words.
    QString falloPosteriores;
    // Saved, and a settlement of his in the working month now has a final
    // pay its month no longer computes: the words that name it.
    QString avisoFiniquito;
};

// The save: the ten checks in order, every conversion, then one write
// transaction that first takes the write lock and inside it checks the APV
// cap against the month's cap and UF as stored (whatever way the clerk
// came to the save: the field's own warning is only a warning), the
// duplicate RUT, that the row is still as it was loaded, and that a changed
// RUT leaves nothing of the month, the loans or the contracts under the old
// one; only then the contract's five columns and the employee row, then the
// photo. A failed step writes nothing.
ResultadoGrabacion GrabaPersonal(const ValoresEditor &v, const ContextoGrabacion &c);

// Why a hire of `rut` on `ingreso` cannot be recorded: a settlement of the
// RUT dated earlier in the same month, or on that very day while the record
// does not end on it (`retiro`, invalid when none) -- a month holds one
// record per worker, so the settled days and the new ones cannot both be
// paid -- in words that name the settlement and the first hire date the
// program takes, the 1st of the next month; empty when nothing stands in
// the way. `esquema` is the company database under the connection of
// `carpeta` ("main" when `carpeta` is the company folder). The save asks it
// when the hire date is typed or changed and refuses on its own; the
// editor asks it early.
QString ReingresoEnMesDeFiniquito(const QString &carpeta, const QString &esquema, const QString &rut, const QDate &ingreso,
                                  const QDate &retiro = {});

// Why a record cannot be saved retired on `retiro` when hired on
// `ingreso`: no month would pay that employment, and no settlement could
// end it. Empty when either is missing or the retirement is not before the hire.
QString RetiroAntesDelIngreso(const QDate &retiro, const QDate &ingreso);

// Why the stored record (hired `ingresoGuardado`, retired
// `retiroGuardado`) cannot take the retirement date `retiro` (invalid:
// cleared): a standing settlement of the RUT on `retiroGuardado` ended that
// employment, and its record keeps the date. Names the settlement, the way
// out (deleting it) and the first hire date a new employment takes; empty
// when nothing stands in the way. With `ingreso` (the hire date typed;
// invalid: the stored one) from the month after the settlement on, the
// record is hired again (personal::IngresoDeFiniquito) and its retirement
// date is the new employment's: empty or from that hire on.
QString RetiroDeFiniquito(const QString &carpeta, const QString &esquema, const QString &rut, const QDate &ingresoGuardado,
                          const QDate &retiroGuardado, const QDate &retiro, const QDate &ingreso = {});

// Why the record of month `mes` (hired `ingresoGuardado`, retired
// `retiroGuardado`) cannot take the hire date `ingreso`: a standing
// settlement ends its employment (one on its retirement date; without one,
// in a month before the settlement's, the first from its hire date on),
// was computed from its days and seniority, and the record keeps its hire
// date as it keeps its retirement date. Names the settlement and the way
// out (delete it, correct the date, save it again); empty when nothing
// stands in the way. A hire from the month after the settlement on is the
// next employment, taken by a month from the hire's own on (an earlier one
// holds the settled employment).
QString IngresoDeFiniquito(const QString &carpeta, const QString &esquema, const QString &rut, const QDate &ingresoGuardado,
                           const QDate &retiroGuardado, const QDate &ingreso, const RPeriodo &mes);

// The columns the save writes, from the editor's values (checks not run).
// A text that is not the number or date its field needs raises
// ErrorConversion naming the field. Columns that are left as stored are
// absent.
QVariantHash ColumnasPersonal(const ValoresEditor &v, const FijosEditor &fijos);

// ------------------------------------------------------------ photos

// Only a RUT of eight digits, a hyphen and a check digit names a photo.
bool RutNombraFoto(const QString &rut);
// The employee's photo in the company's "Fotos" folder (RUT + ".jpg" or
// ".bmp", in any letter case); empty when none.
QString BuscaFoto(const QString &carpetaEmpresa, const QString &rut);
// Copies the chosen picture (jpg or bmp) as RUT + lower-case extension and
// removes the employee's photo of the other kind, nothing else (a clerk's
// "RUT.antigua.jpg" stays); false when refused. A copy that could not be
// written, or a company no longer there (no row or no Empresa.cfg), raises
// archivo::ErrorEscritura and keeps the old photo.
bool GuardaFoto(const QString &carpetaEmpresa, const QString &rut, const QString &archivo);

// What is still recorded under an employee's RUT outside `personal` (the
// month's movements, advances, absences, overtime and retroactive
// allowances, the loans, the contracts, the employer's fixed insurance
// amount), each named as the clerk knows it; empty when nothing is. Run
// inside the save's transaction, with the company folder attached as "emp"
// and the year folder as "anio" when they have tables.
QStringList DatosBajoRut(const QString &carpetaMes, const QString &rut, bool conEmpresa, bool conAnio);

} // namespace personal
