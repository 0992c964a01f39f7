#pragma once
// The month's parameter row (`fijos`): how its numbers are written as text,
// loading it into the values the parameter screen edits, saving those values
// with the company settings that travel with them, handing the gratificación
// option to the employees, and the accept sequence of the screen. The screen
// itself only moves these values in and out of its controls.

#include "core/estado.h"
#include "core/fila_leida.h"
#include "core/inicio.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>

namespace parametros {

// ------------------------------------------------------------ number forms

// A number as the row stores it: "." decimals, no thousands separator, at
// most 15 significant digits, no trailing zeros ("60", "4.75", "0").
QString TextoNumero(double valor);
// The text of an edit read as a number: "," removed, an empty text is 0; a
// text that is not a number raises ErrorConversion.
double NumeroDeTexto(const QString &texto);

// ------------------------------------------------------------ fields and columns

// The caption by which messages name the field whose value a column of the
// row keeps ("U.F. del día 30" for UF, "Factor del Tramo 3" for FAC3); the
// screen names its fields by it too. The column's own name for a column no
// field fills.
QString CampoDeColumna(const QString &columna);

// The whole digits a number typed with `decimales` decimals may have for
// its stored text to fit the column: a Char(10) keeps ten whole digits, or
// seven with two decimals ("9999999.99"); a Numeric(p,s) keeps p-s. For a
// field of as many decimals as typed (-1), the column's width: the stored
// text is then measured whole (NoCabeEnColumna). 0 where the column sets no
// limit (the number reader's own ceiling holds).
int CifrasParametro(const QString &columna, int decimales);

// Empty when `texto` fits the column of `fijos`; else the refusal naming the
// field (`campo`, or the column's caption when empty). A save refuses such a
// value; it never cuts it to fit.
QString NoCabeEnColumna(const QString &columna, const QString &texto, const QString &campo = {});

// ------------------------------------------------------------ the values

enum class OpcionGratificacion { Sin, Fija, Empresa };

// The values of the settings files saved with the row, as a window read
// them: a save writes them from its screen, so it writes only while they
// are still these, as it does with the row. A part not read checks nothing.
struct ArchivosLeidos {
    // The month's zona.cfg and Semana.cfg.
    struct DelMes {
        bool acogeZona = false;
        double porcentajeZona = 0.0;
        int sueldoZona = 0;
        bool semanaCorrida = false;
        int diasFestivos = 0;
    };
    // The company's Programa.cfg and the data folder's.
    struct DeEmpresa {
        double aporteEmpleador = 0.0;
        double aporteIndefinido = 0.0;
        bool totalesSubSeccion3 = true;
        int espLineasEmpresa = 0;
        int espLineasDatos = 0;
    };
    std::optional<DelMes> mes;
    std::optional<DeEmpresa> empresa;
};
// What those files hold now.
ArchivosLeidos::DelMes LeeArchivosDelMes(const QString &carpeta);
ArchivosLeidos::DeEmpresa LeeArchivosDeEmpresa();
// The captions of the fields whose values differ between what a window
// read and what the files hold now; the month's files only when
// `conArchivosDelMes` (the save writes them).
QStringList CamposArchivosCambiados(const ArchivosLeidos &leidos, const ArchivosLeidos &actuales, bool conArchivosDelMes);

// What the parameter screen shows, as the texts of its controls (amounts may
// carry "," thousands). Index 0 of the arrays is unused: brackets, rates and
// months count from 1 as their columns do. Defaults are the screen's own.
struct ValoresParametros {
    // "Valores fijos"
    OpcionGratificacion gratificacion = OpcionGratificacion::Sin;
    bool incluyeHorasExtras = true;
    QString facMinimo = QStringLiteral("4.75");
    QString porTope = QStringLiteral("25");
    bool conTopeLegal = true;
    QString porUtili = QStringLiteral("30");
    QString montoRep = QStringLiteral("0");
    QString colacion = QStringLiteral("0");
    QString movilizacion = QStringLiteral("0");
    bool acogeZona = false;
    QString porcentajeZona = QStringLiteral("0.00");
    QString sueldoZona = QStringLiteral("0");
    bool apvc = false;
    int institucionApv = 0;     // index in the APV list; -1 = none chosen
    QString contratoApvc;
    bool pagaSis = false;
    bool totalesSubSeccion3 = true;
    int espLineas1 = 15;

    // "UF.UTM.Tramos"
    QString uf;
    QString sulMinimo;
    QString utm;
    std::array<QString, 4> sueldo{{{}, QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")}};
    std::array<QString, 4> pago{{{}, QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")}};
    QString asigFami = QStringLiteral("0");
    QString impoMax = QStringLiteral("60");
    QString salud = QStringLiteral("4.2");
    QString topeSegCes = QStringLiteral("90");
    QString topeApvHasta = QStringLiteral("50");
    bool semanaCorrida = false;
    QString diasFestivos = QStringLiteral("0");
    QString cotCasaPart = QStringLiteral("4.11");
    QString facHorae = QStringLiteral("0.0077777");

    // "Leyes Sociales": V1..V7
    std::array<QString, 8> v{{{}, QStringLiteral("6.40"), QStringLiteral("0.60"), QStringLiteral("0.95"),
                              QStringLiteral("0.00"), QStringLiteral("0.00"), QStringLiteral("0.00"),
                              QStringLiteral("0.00")}};
    QString caja, cajaCodPrevi, cajaN;
    QString mutual, mutualCodPrevi, mutualN;
    QString aporteEmpleador = QStringLiteral("2.40");     // indefinite contracts
    QString segDesempleo = QStringLiteral("0.60");        // worker
    QString aporteIndefinido = QStringLiteral("3.00");    // fixed-term contracts

    // "Tabla de impuestos": brackets 1..8
    std::array<QString, 9> utmDesde, utmHasta, factor, rebaja;

    // "Factores actualización": months 1..12
    std::array<QString, 13> factorMes;
    std::array<QString, 13> utmMes;
    std::array<QString, 13> ufMes;
    QString facReb = QStringLiteral("0");

    // The row these values were loaded from (CargaParametros): the save
    // writes only while the stored row is still that one. Values not
    // loaded from a row check nothing. The same for the files saved with
    // it.
    FilaLeida filaLeida;
    ArchivosLeidos archivosLeidos;
    // Set while CargaParametros reads and left set when it was refused (it
    // raised): these values are not the stored ones, and GuardaParametros
    // refuses them in words, writing nothing.
    bool sinLeer = false;
    // The columns the load filled by itself (the month's UF and UTM in the
    // yearly history, and the minimum wage the save always writes into the
    // working month's column), with the value it put there: another window
    // whose save wrote that same value changed nothing a person typed.
    QList<QPair<QString, QString>> copiasAlCargar;

    ValoresParametros();
};

// The readjustment factors the screen offers, January to December.
const std::array<QString, 13> &FactoresMesPorDefecto();

// The Previred code lists of the data folder's PreviRed.cfg, each line
// "code name".
struct ListasPreviRed {
    QStringList ccaf;       // ListaCodigosCCAF
    QStringList mutual;     // ListaCodigosMutual
    QStringList apv;        // ListaInstitucionesApv
};
ListasPreviRed CargaListasPreviRed();

// ------------------------------------------------------------ the row

// The parameter step of a company just created (its code is then the active
// one): the row goes into today's month of its folder and carries its RUT
// and today's year. It is a parameter of that one step, never a value left
// for later: a parameter table opened afterwards for another company works
// on that company's working month. "Today" is the day the step opened,
// taken once: a step accepted after midnight on 31 December still writes
// the December the company was made with, not a month of a year it lacks.
struct EmpresaNueva {
    QString rut;
    QDate fecha = QDate::currentDate();
};
using PasoEmpresaNueva = std::optional<EmpresaNueva>;

// The month folder the screen works on: the working month's, or today's
// month of the active company when that folder is missing, and always the
// month of the step's own date in a new company's step (`hoy` is then not
// used).
QString CarpetaParametros(const PasoEmpresaNueva &nueva = std::nullopt, const QDate &hoy = QDate::currentDate());
// The month whose yearly UF and UTM follow the indicators.
int MesIndicadores(const PasoEmpresaNueva &nueva = std::nullopt, const QDate &hoy = QDate::currentDate());

// Fills the values from the folder's row, the company settings and the
// month's zona.cfg and Semana.cfg, and keeps the row and the files as read.
// False, the
// values keeping their defaults (the contract spacing set to 15), when the
// folder has no row.
bool CargaParametros(const QString &carpeta, const ListasPreviRed &listas, ValoresParametros &v,
                     const QDate &hoy = QDate::currentDate(), const PasoEmpresaNueva &nueva = std::nullopt);

// The UF and UTM indicators copied into month m of the yearly rows.
void CopiaUFDelMes(ValoresParametros &v, int mes);
void CopiaUTMDelMes(ValoresParametros &v, int mes);

struct OpcionesGuardado {
    // The gratificación option handed to the employees in the same transaction.
    bool conGratificacion = false;
    // zona.cfg, Semana.cfg and the first-use flag of Empresa.cfg written too.
    bool conArchivosDelMes = false;
    // A new company's own step: its RUT and today's year go into the row.
    PasoEmpresaNueva empresaNueva;
};

// Writes the row (editing the first one, or a new one into an emptied
// table), clears every employee's unemployment insurance when the worker's
// rate is 0 or less and, when asked, hands the gratificación to the
// employees, and writes the settings files that go with the row (the
// company's and the data folder's Programa.cfg, and when asked zona.cfg,
// Semana.cfg and Empresa.cfg), all as one unit: the files' locks are held
// through the row's transaction, so two saves at once never mix, and a
// failure anywhere leaves the row and every file as they were. Values
// loaded from a row (`v.filaLeida`) are written only while the stored row
// is still the one they were loaded from, and the files' values
// (`v.archivosLeidos`) still those read with it, both checked under the
// locks and in the transaction that write them; else ErrorParametrosCambiados
// naming every field another window changed (values compared, not their
// text: a row or file only rewritten in today's form names nothing). Raises
// ErrorConversion for a number that is not one and db::ErrorBaseDatos when a
// write fails (nothing written either way), also for values whose load was
// refused (`v.sinLeer`), before anything else. Before anything is locked or
// written the active company must still be there (its row and Empresa.cfg)
// and so must the month's folder: a save never makes a folder, so a company
// deleted or restored by another workstation meanwhile is refused in words
// and its tree stays as it was found.
// An accident-insurance rate is paid to the I.N.P. or to the Mutual, never
// to both: an open month whose values hold one in both columns (V3 and V6,
// or V4 and V7) is refused with ErrorConversion in the words of
// TasasEnDosColumnas, nothing written.
// In a month closed when the save holds its lock (whatever its caller
// believed), neither its employees nor the settings files are written, and
// of its row only what the clerk changed on the "Factores actualización"
// page, in December alone; any other field changed raises ErrorMesCerrado
// naming it, and nothing is written.
// Why the values hold an accident-insurance rate in both the I.N.P. and the
// Mutual column ("(Cargo Empleador) Mutual de Seguridad" V3 and V6, "(Cargo
// Empleador) Tasa Adicional" V4 and V7), in the clerk's words; empty when
// they do not. The forms and the cost report would each take another one.
QString TasasEnDosColumnas(const ValoresParametros &v);

void GuardaParametros(const QString &carpeta, const ValoresParametros &v, const ListasPreviRed &listas,
                      const QDate &hoy = QDate::currentDate(), const OpcionesGuardado &opciones = {});

// A save refused because another window changed the row or the files
// saved with it: what the window keeps as read from now on, so that a save
// made after the clerk was told goes over them.
class ErrorParametrosCambiados : public ErrorFilaCambiada {
public:
    ErrorParametrosCambiados(const ErrorFilaCambiada &e, ArchivosLeidos archivos)
        : ErrorFilaCambiada(e), archivosReleidos(std::move(archivos))
    {
    }
    ArchivosLeidos archivosReleidos;
};
// After a refusal, the values keep what was typed and take as read what
// the refusal found stored.
void TomaComoLeido(ValoresParametros &v, const ErrorFilaCambiada &e);

// The gratificación option handed to every employee of the month.
void AplicaGratificacionPersonal(const QString &carpeta, const ValoresParametros &v);

// ------------------------------------------------------------ accept

// Where a check sends the clerk: the page and the control's object name.
struct FallaAceptar {
    QString mensaje;
    int pagina = -1;        // -1 = stay on the page shown
    QString control;
};

struct ResultadoAceptar {
    bool aceptado = false;
    FallaAceptar falla;
    inicio::MenusDelMes menus;
};

// The accept button: the checks in their order (each shows its message and
// stops), the save, the gratificación, the check that the row is there,
// the zone and weekly-rest files and the first-use flag. `aceptado` only
// once the row was saved and found again. paginaLeyesHabilitada is false in
// a closed month, where the indicator checks are skipped. `nueva`: the step
// of a company just created.
ResultadoAceptar AceptaParametros(ValoresParametros &v, const ListasPreviRed &listas,
                                  bool paginaLeyesHabilitada, const QDate &hoy = QDate::currentDate(),
                                  const PasoEmpresaNueva &nueva = std::nullopt);

// The Mutual and CCAF menu items and the annual-bonus item follow the saved
// row; the main window installs this to hear about it after an accept.
using AvisoMenusDelMes = std::function<void(const inicio::MenusDelMes &)>;
void fijaAvisoMenusDelMes(AvisoMenusDelMes aviso);

// The menu state of a month folder's row.
inicio::MenusDelMes MenusDeCarpeta(const QString &carpeta);

// ------------------------------------------------------------ tax brackets

struct TramoImpuesto {
    QString desde, hasta, factor, rebaja;
};
// Brackets 1..8 (index 0 unused) from TramosImpuesto.INI [Valores UTM] of
// the installation folder when it exists, else the built-in table.
std::array<TramoImpuesto, 9> TramosImpuestoPorDefecto(const QString &carpetaInstalacion);

// The "Cargar valores por defecto..." button of the company: available until
// used once (Empresa.cfg [Sistema] BotonImpuesto), again after F12.
bool BotonImpuestoDisponible(const QString &carpetaEmpresa);
void UsaBotonImpuesto(const QString &carpetaEmpresa);
void RehabilitaBotonImpuesto(const QString &carpetaEmpresa);
// Whether the button is off (used and not turned on again), read without
// writing the company's file.
bool BotonImpuestoApagado(const QString &carpetaEmpresa);

// First use in a company proposes the unemployment-insurance rates.
bool PrimeraEjecucion(const QString &carpetaEmpresa);

// ------------------------------------------------------------ factor fill

// A factor or rebate above zero shorter than five characters filled with
// zeros to five: factors of brackets 1 and 2 on the right, the others and
// every rebate on the left.
QString RellenaFactor(const QString &texto, int tramo);
QString RellenaRebaja(const QString &texto);

} // namespace parametros
