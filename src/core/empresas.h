#pragma once
// The companies of the installation: one row of `empresas` in the data folder
// and a folder tree of its own (company folder, a year folder per year, twelve
// month folders per year). Choosing the code of a new company, saving,
// creating the tree, activating, deactivating, the in-use check of other
// workstations and deletion.

#include "core/fila_leida.h"
#include "core/inicio.h"
#include "core/schema.h"

#include <QList>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// One row of `empresas`. `Emp_Clave` is always written empty.
struct FilaEmpresa {
    QString Codigo;
    QString NumRut;
    QString Nombre;
    QString Direcc;
    QString Comuna;
    QString Ciudad;
    QString Region;
    QString NumTel;
    QString NumFax;
    QString Activi;
    QString ActEco;
    QString RutRep;
    QString NomRep;
    QString Email;
    QString Web;
    QString RutCont;
    QString NomCont;
    // The row as read (LeeEmpresa, LeeEmpresas), for an editor's save.
    FilaLeida Leida;
};

// A company can be added only while fewer than this many exist.
inline constexpr int MaximoEmpresas = 20;

// The main-window caption while no company is active, and while one is
// being created.
inline const QString TituloSinEmpresa =
    QStringLiteral("Zadorer id Orerurarirevor Versión.: Previred 4.0 - [  ]");
QString TituloEmpresaCreada(const QString &NombreEmpresa);

// Whether a code is three digits (the only texts that may name a company folder).
bool EsCodigoEmpresa(const QString &Codigo);

// The highest `Emp_Codigo` plus one, three digits; "001" for an empty table.
QString NuevoCodigoEmpresa();
int CantidadEmpresas();
std::optional<FilaEmpresa> LeeEmpresa(const QString &Codigo);
// Every company in the given order; the column must be one of the columns
// of `empresas` and the direction "ASC" or "DESC" (else the code order).
QList<FilaEmpresa> LeeEmpresas(const QString &Columna = QStringLiteral("EMP_CODIGO"),
                               const QString &Direccion = QStringLiteral("ASC"));
// The columns of `empresas`, as declared.
QStringList ColumnasEmpresas();

// The checks of the editor before saving, in their order. A failing check
// names the field the cursor goes back to.
enum class CampoEmpresa { NumRut, Nombre, Direcc, Ciudad, NomRep };
struct FalloEmpresa {
    CampoEmpresa campo;
    QString mensaje;
};
std::optional<FalloEmpresa> ValidaEmpresa(const FilaEmpresa &Fila);

// Builds the folder tree and tables of a company and sets `Periodo` from its
// Empresa.cfg. Empty Ano or Mes mean today's. An existing company folder and
// its Empresa.cfg are left as they are; only missing folders and tables are
// created. Raises db::ErrorBaseDatos.
void CreaEmpresa(const QString &Codigo, const QString &Ano = {}, const QString &Mes = {},
                 const AvisoEstado &aviso = {}, const QDate &hoy = QDate::currentDate());

// Inserts a new company under `NuevoCodigoEmpresa` and creates its tree, all
// or nothing, even when the program is killed half-way: the tree is built in
// a folder of its own beside the data, the row committed, and the tree then
// renamed into place. A company whose folder already exists is refused, and
// a failure removes the row and what was created. On success `CodEmpresa` is the new
// code and the code is returned; on failure the message was shown.
std::optional<QString> AgregaEmpresa(FilaEmpresa Fila, const AvisoEstado &aviso = {},
                                     const QDate &hoy = QDate::currentDate());
// Updates the row of an existing company (its code is kept). With `Leida`
// (the row as the editor read it), only while the stored row is still that
// one; after that refusal `Leida` becomes the stored row, so that a second
// save, made once the clerk was told, goes over it. False, after the
// message, when it could not be written.
bool ModificaEmpresa(const FilaEmpresa &Fila, FilaLeida *Leida = nullptr);

// Extensions a logo may have, as the editor compares them (exactly).
bool EsExtensionLogo(const QString &Archivo);
// Copies the chosen picture into the company folder as code + "." + its
// extension, replacing an earlier copy. False when refused (no company code,
// not a jpg or bmp file); a copy that could not be written raises
// archivo::ErrorEscritura and leaves the earlier logo.
bool CopiaLogoEmpresa(const QString &Codigo, const QString &ArchivoLogo);
// The first logo file of a company (code + ".*" in its folder), or empty.
QString LogoEmpresa(const QString &Codigo);

// Activation: `Periodo` from the company's Empresa.cfg, Programa.cfg
// [Empresa], `CodEmpresa` and the company copies; returns the month's menu
// state (hayFila false: the parameter reminder was shown).
inicio::MenusDelMes ActivaEmpresa(const FilaEmpresa &Fila);
// Deactivation: no active company, Programa.cfg [Empresa] emptied.
void DesactivaEmpresa();

// Removes a company's whole folder tree; false when something stayed.
bool BorraEmpresa(const QString &Codigo);
// Deletes the company's row and its tree: the row's deletion and the move of
// the tree aside are committed together, then the tree is removed. Deleting
// a company that is not the active one leaves the active one and
// Programa.cfg as they are; deleting the active one leaves none active
// (Programa.cfg [Empresa] emptied). The order arguments are those of the
// list and no longer choose a company. False, after the message, on failure.
bool EliminaEmpresa(const QString &Codigo, const QString &Columna = QStringLiteral("EMP_CODIGO"),
                    const QString &Direccion = QStringLiteral("ASC"));

// At start-up: completes or undoes what a creation, deletion or restore that
// was cut short left beside the data (a tree whose row is there goes into
// place when its company folder is missing, any other leftover is removed).
// Does nothing while another workstation holds the data folder's write lock.
// Returns what the clerk is told: a restore that was undone, the company
// as it was before it. Raises db::ErrorBaseDatos.
QStringList CompletaCambiosEmpresas();

// Where a restore sets the live tree of company `codigo` aside while the
// restored one moves in (under the data folder's write lock).
QString CarpetaApartadaRestauracion(const QString &codigo);

// Whether the tree of company `codigo` is on its way out or aside: a
// deletion or a restore of another run is moving it, and its folder missing
// meanwhile is no loss.
bool EmpresaEnTraslado(const QString &codigo);

// A restore keeps whole what it replaced: the company's tree as it stood
// (every year, month and file of it) goes into a folder beside the company,
// "EmpresaNNN.apartado-AAAAMMDD-HHMMSS", which no start and no list takes
// for a company, and nothing of it is deleted. That folder's name is
// written in the replaced tree (ArchivoApartarRestauracion) before the
// restored tree moves in, so that a start after a restore cut short moves
// the tree there (or, the swap not done, drops the list and puts the tree
// back); the list leaves the folder once the tree is in it.
inline constexpr char ArchivoApartarRestauracion[] = "apartar.restauracion";
// The list's further lines name the save journals the restore set aside
// with the tree (grabacion_archivos.h), written before it moves them: what
// an undo of the swap gives back. Empty when it names none.
QStringList GrabacionesApartadasAnotadas(const QString &anterior);
// A free name for that folder, from the moment given.
QString NombreCarpetaApartada(const QString &codigo, const QDateTime &momento);
// The name of the folder the list in the replaced tree `anterior` names;
// empty when there is no list or it cannot be read.
QString CarpetaApartadaAnotada(const QString &anterior);
// Moves the replaced tree `anterior` whole into the folder its list names
// (a tree without a list, into a new one; into one that already holds part
// of it, what it lacks, folder by folder), with `mueve` (a rename, when not
// given); true when nothing of it stays behind.
bool ApartaAnterior(const QString &anterior, const std::function<bool(const QString &, const QString &)> &mueve = {});

// A restore stages the archive's tree in "<data folder>/.recupera-<id>",
// and a backup the copies of the databases it archives in "<data
// folder>/.respalda-<id>", while it holds the lock file "<that
// folder>.lock": a QLockFile, which names the workstation and process at
// work; its time, renewed as the run goes on, says when that run was last
// seen at work. The start-up (CompletaCambiosEmpresas) removes a staging
// folder whose lock is free: its process is gone from this computer, or
// another computer's run has given no sign for the time below. Copies kept
// there, never in the system's temporary folder, cannot be stranded by a
// run that is killed: the next start on any workstation removes them.
inline constexpr char PrefijoEtapaRestauracion[] = ".recupera-";
// The folder of a restore's staging folder that holds the archive's company
// tree until it moves into the company's place.
inline constexpr char EtapaArbolEmpresa[] = "empresa";
inline constexpr char PrefijoEtapaRespaldo[] = ".respalda-";
inline constexpr int VigenciaEtapaRestauracionMs = 5 * 60 * 1000;
// Removes the staging folders (of restores and backups) that no run is
// using; the ones that stay.
QStringList DescartaEtapasRestauracion();

// Registers this workstation in REGUSERS.REG as working in the active company
// and returns every registered workstation.
QStringList RegistraUsuarioEmpresa();
// Whether another workstation works in the company; its name in Equipo.
bool EmpresaEnUso(const QString &Codigo, QString &Equipo);
