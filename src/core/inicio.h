#pragma once
// The main window's life cycle as logic: what start-up, activation and close
// compute and record, apart from the window that shows it.

#include "core/estado.h"
#include "core/periodo_trabajo.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

namespace inicio {

inline const QString TituloPrograma = QStringLiteral("Zadorer id Orerurarirevor");
inline const QString VersionPrevired = QStringLiteral("Previred 4.0");

// Day number of a date as the old program stored it: days since 30/12/1899.
long long NumeroDeFecha(const QDate &fecha);
QDate FechaDeNumero(long long numero);

// Reads `FechaInstalacion` from Programa.cfg [Sistema] "Inicio", writing
// today's day number there on the very first start.
QDate AseguraFechaInstalacion(const QDate &hoy = QDate::currentDate());

// Result of loading the active company: what the window shows.
struct EmpresaCargada {
    bool periodoDeArchivo = false;
    QString titulo;       // window caption
    QString nombreMes;    // "Julio"
    QString anoBoton;     // year shown on the month button
    QStringList basesDanadas;  // the company's written databases found lost, one text each
    // The period Empresa.cfg records when the company works in another: the
    // month it records open for changes (ReaperturaVigente).
    std::optional<RPeriodo> periodoRegistrado;
    // What else the window shows of the company's Empresa.cfg, read in the
    // same one read of the file: whether the working month is closed, the
    // month open for changes the company records (ReaperturaVigente) or the
    // one it names unborne (ReaperturaSinRespaldo), and the first month of
    // its installation ([Instalacion], 0 when missing). `reaperturaLeida`
    // is false when no company is loaded or the month its file names open
    // could not be read.
    RPeriodo periodo;   // the working month loaded
    bool mesCerrado = false;
    bool reaperturaLeida = false;
    std::optional<ReaperturaRegistrada> reapertura;
    std::optional<RPeriodo> reaperturaSuelta;
    int anoInstalacion = 0;
    int mesInstalacion = 0;
};

// Loads the active company named by Programa.cfg [Empresa] Codigo, all its
// values together: `CodEmpresa`, the copies of its row of `empresas` (RUT,
// name ...), the caption and `Periodo` from its Empresa.cfg (the current
// calendar month when it has none); for a company with a stored period,
// creates its missing company and year tables. A company that records a
// month open for changes (ReaperturaVigente) works in that month, whatever
// its [Periodo] says (`periodoRegistrado` then keeps what it said). A code without its row
// leaves no company active; a code that is not three digits, or a stored
// period out of range, leaves none active and raises db::ErrorBaseDatos
// naming the file and key. A database the company wrote that is found
// empty, without tables or missing is neither made nor given tables, and is
// named in `basesDanadas` (every one emptied or missing; the company's, the
// year's and the working month's without tables or not a database SQLite
// can read), once each; the company stays active, with its name in the
// caption, so that the clerk can restore it.
EmpresaCargada CargaEmpresaActiva(const QDate &hoy = QDate::currentDate());

// Copies the active company's row of `empresas` into the shared company values.
void CopiaDatosEmpresaActiva();

// Month-button text for a month and whether it is closed.
QString TextoMes(const QString &NombreMes, const QString &Ano, bool cerrado);

// The month's indicators: true when UF, UTM and minimum wage are all entered
// (and then loads them); the message when a row lacks one of them. A month
// not there to read is said by HayMesQueLeer.
bool LeeIndicadores();

// True when the month has employees; else the message (HayMesQueLeer's when
// the month is not there to read) and false.
bool HayPersonal();

// Whether the first activation warns about months left open.
bool DebeAvisarMesesSinCerrar(int anoInstalacion, int mesInstalacion, const RPeriodo &periodo,
                              const QDate &hoy, bool mesCerrado);
QString TextoAvisoMesesSinCerrar(const QDate &hoy);

// Status-bar date: "Sabado 12 de DICIEMBRE del 2026".
QString TextoFechaEstado(const QDate &hoy);

// Menu state that depends on the month's parameter row.
struct MenusDelMes {
    bool hayFila = false;
    bool mutual = true;        // false when V6 is zero
    bool caja = true;          // false when V5 is zero
    QString tituloGratificacion;
    bool gratificacionMarcada = true;
};
MenusDelMes LeeMenusDelMes();
// The annual bonus menu item's caption with the month's percentage (POR_UTILI
// as stored), keeping the item's Alt letter.
QString TituloGratificacion(const QString &porcentaje);

// Activation steps on the month folder: the template `tiposmov` and the
// month's parameter table where missing; none in a written month database
// found empty, without tables or missing (the start named it).
void CompletaCarpetaMes();

// Session records of LOGUSRS.REG.
void RegistraInicioSesion(bool sesionAbierta, const QDateTime &ahora = QDateTime::currentDateTime());
void RegistraFinSesion(const QDateTime &ahora = QDateTime::currentDateTime());

// At start-up: what an earlier run killed while writing left behind, in the
// data folder, every company folder, every year folder of every company
// (a write over several years, a settlement in a reopened month or a
// December closing, leaves its super-journal beside a year's database) and
// the month folders of the active company's working year: the temporary
// copies and stale locks of ini files (ini::BorraRestos, only names the
// program gives) and SQLite's super-journals nobody holds
// (db::BorraSuperdiariosSueltos), and beside the lock of a company no run
// holds, the words and their copy a killed holder left
// (CerrojoEmpresa::BorraRestos), and in the data folder the copies of save
// journals that a run killed while it put one in place left
// (BorraCopiasDeDiarios). The months of other years are not walked:
// a start must not read every folder of a large tree, and what a kill
// leaves there is whole data beside a spare copy, read by nobody.
void BorraRestosDeEjecuciones();

} // namespace inicio
