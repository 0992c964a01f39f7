#pragma once
// Typed access to the configuration files of the folder layout: one class per
// file, one reader per key named after its section and key, and a writer
// "fija..." beside it. Each call opens the file, reads or writes what it needs
// and closes it again, so a value another workstation wrote is seen at the
// next read; a missing file or key gives the key's default. Where a screen
// reads or writes a whole group of keys at once, one call does it in one
// read or one locked write.
//
// Data-folder files take their folder from estado::CarpetaDatos when they
// are created; company and month files take the folder as an argument.
// A file name is matched without regard to case inside its folder, as the
// Windows installations that produced these folders did.

#include "platform/ini/archivo_ini.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <stdexcept>

class ArchivoConfiguracion {
public:
    QString ruta() const { return m_ini.ruta(); }
    bool existe() const { return m_ini.existe(); }

protected:
    ArchivoConfiguracion(const QString &carpeta, const QString &nombre);
    ini::ArchivoIni m_ini;
};

// ------------------------------------------------------------ data folder

// Programa.cfg of the data folder: the installation's own settings.
class ProgramaCfg : public ArchivoConfiguracion {
public:
    ProgramaCfg();

    QString empresaCodigo() const;
    void fijaEmpresaCodigo(const QString &codigo);
    QString empresaNombre() const;
    void fijaEmpresaNombre(const QString &nombre);
    // Both in one write: a stop between two writes would leave one
    // company's name beside another's code, or beside none.
    void fijaEmpresa(const QString &codigo, const QString &nombre);
    // Empties both, in one write, only while the code is still `codigo`:
    // another workstation may have activated a company meanwhile.
    void olvidaEmpresa(const QString &codigo);
    // The year shown on the month button; the working period's year when missing.
    QString empresaPeriodoAno() const;

    bool sistemaInitMsg() const;
    void fijaSistemaInitMsg(bool ocultaGuia);
    // The installation date, kept as a Delphi serial day number; invalid when missing.
    QDate sistemaInicio() const;
    void fijaSistemaInicio(const QDate &fecha);
    // Table-structure upgrade date as ddmmyyyy.
    QString sistemaUpGrade() const;
    bool sistemaSeguroActualizado() const;
    void fijaSistemaSeguroActualizado(bool hecho);
    bool sistemaCargoActualizado() const;
    void fijaSistemaCargoActualizado(bool hecho);

    QString versionVer() const;
    void fijaVersionVer(const QString &version);
    int empresasTope() const;
    void fijaEmpresasTope(int codigo);
    int empresasInicio() const;
    void fijaEmpresasInicio(int codigo);
    void borraEmpresasTopeEInicio();

    // [Pagina] MargenIzqLibro: the remuneration book's left margin in mm.
    int paginaMargenIzqLibro() const;
    void fijaPaginaMargenIzqLibro(int milimetros);

    // Contract clauses 1 to 4; nothing when the key is missing (the editor
    // then shows its own text). A line break in a clause is written as a blank.
    std::optional<QString> contratoLinea(int numero) const;
    void fijaContratoLinea(int numero, const QString &clausula);

    // [Generales] Esp_Lineas_1: its readers disagree on the default; the
    // parameter screen assumes 15, the contract document 10.
    int generalesEspLineas1() const;
    int generalesEspLineas1ParaContrato() const;
    void fijaGeneralesEspLineas1(int espacio);
    static void fijaGeneralesEspLineas1(ini::ContenidoIni &c, int espacio);

    // Law articles and their explanations: parallel lists kept as key names.
    QStringList articulosDeLey() const;
    QStringList explicacionArticulos() const;
    // Replaces both lists; each key's value is its position.
    void fijaArticulosDeLey(const QStringList &articulos, const QStringList &explicaciones);
};

// Avanzadas.cfg: the pay-slip print options of section [Liquidaciones].
class AvanzadasCfg : public ArchivoConfiguracion {
public:
    AvanzadasCfg();
    // Every option key, in the order of the options screen.
    static QStringList clavesLiquidaciones();
    // The key's value with its own default; false for a key that is not an option.
    bool liquidacionesOpcion(const QString &clave) const;
    void fijaLiquidacionesOpcion(const QString &clave, bool valor);
};

// PreviRed.cfg: the Previred code lists. Each entry is a key made of the
// code, a blank and the name; the lists are the key names in file order.
class PreviRedCfg : public ArchivoConfiguracion {
public:
    static constexpr const char *NombreAfp = "Nombre AFP";
    static constexpr const char *Isapres = "Isapres";
    static constexpr const char *Ccaf = "CCAF";
    static constexpr const char *Mutual = "Mutual";
    static constexpr const char *Apv = "APV";
    static constexpr const char *CodigoCajaCcaf1 = "Codigo Caja CCAF1";
    static constexpr const char *ComunaInp = "Comuna INP";
    static constexpr const char *TipoPago = "TipoPago";
    static constexpr const char *TipoTrabajador = "Tipo Trabajador";
    static constexpr const char *MovimientoPersonal = "Movimiento Personal";
    static constexpr const char *TramoFamiliar = "Tramo Familiar";
    static constexpr const char *CodigoCaja = "Codigo Caja";

    PreviRedCfg();
    QStringList lista(const QString &seccion) const;
    // The value of an entry (its code), empty when missing.
    QString codigo(const QString &seccion, const QString &entrada) const;
    // Replaces the whole list: entry and value (the code), in order.
    void fijaLista(const QString &seccion, const QList<QPair<QString, QString>> &entradas);
};

// REGUSERS.REG: which workstation works in which company.
class RegUsersReg : public ArchivoConfiguracion {
public:
    RegUsersReg();
    // The registered workstations ([Reg_Users] key names), in file order.
    QStringList equipos() const;
    // [Reg_Users] as "key=value" lines.
    QStringList lineasEquipos() const;
    // [Reg_Users] value for the workstation; "*" when it is not registered.
    QString equipoRegistrado(const QString &equipo) const;
    void registraEquipo(const QString &equipo);
    void quitaEquipo(const QString &equipo);
    // [<workstation>] Empresa: code, "-", name; "*" when missing.
    QString empresaDeEquipo(const QString &equipo) const;
    void fijaEmpresaDeEquipo(const QString &equipo, const QString &codigo, const QString &nombre);
};

// LOGUSRS.REG: session start and end per workstation and day.
class LogUsrsReg : public ArchivoConfiguracion {
public:
    LogUsrsReg();
    // "Inicio" + date = time + "_0", or "_1" when the network session failed.
    void fijaInicioSesion(const QString &equipo, const QDateTime &momento, bool sesionFallida);
    void fijaFinSesion(const QString &equipo, const QDateTime &momento);
    QString inicioSesion(const QString &equipo, const QDate &dia) const;
    QString finSesion(const QString &equipo, const QDate &dia) const;
};

// The workstation file: data folder + computer name + ".Net".
class EquipoNet : public ArchivoConfiguracion {
public:
    // The name must not hold a path separator.
    explicit EquipoNet(const QString &nombreEquipo);
    QString generalesNetControlFile() const;
    void fijaGeneralesNetControlFile(const QString &carpeta);
    QString generalesNetPrivateDir() const;
    void fijaGeneralesNetPrivateDir(const QString &carpeta);
    // Seconds between refreshes of the connected-workstation list, 0 = off.
    // A missing (or negative) value reads as 10, and 10 is written.
    int entornoIntervaloRefrescoUsuarios();
    void fijaEntornoIntervaloRefrescoUsuarios(int segundos);
};

// The program's own ".INI" file: the program's file name with ".INI", in
// the program's folder (the data folder).
class ProgramaIni : public ArchivoConfiguracion {
public:
    // An empty name takes the running program's file name.
    explicit ProgramaIni(const QString &nombrePrograma = {});
    bool clavesSino() const;
    void fijaClavesSino(bool pideClave);
    int accesosNumero() const;
    void fijaAccesosNumero(int numero);
    // [Respaldo] Carpeta: the folder of the last archive a backup wrote or a
    // restore read, where the restore screen opens; empty when none.
    QString respaldoCarpeta() const;
    void fijaRespaldoCarpeta(const QString &carpeta);
};

// ------------------------------------------------------------ company folder

enum class GraficoEmpresa { Anticipos, Atrasos, Inasistencias };

enum class ItemCheque { Monto, Dia, Mes, Ano, Orden, Portador, Nombre, MontoPalabras, MontoPalabras2 };

struct PosicionCheque {
    int fila = 0;
    int columna = 0;
};

// The cheque layout: page size in millimetres and each item's position.
struct FormatoCheque {
    double largo = 80;
    double ancho = 150;
    std::array<PosicionCheque, 9> posiciones{};
    PosicionCheque &operator[](ItemCheque i) { return posiciones[static_cast<int>(i)]; }
    const PosicionCheque &operator[](ItemCheque i) const { return posiciones[static_cast<int>(i)]; }
    static FormatoCheque porDefecto();
};

// Empresa.cfg of a company folder.
class EmpresaCfg : public ArchivoConfiguracion {
public:
    explicit EmpresaCfg(const QString &carpetaEmpresa);

    // The working period as stored: the year and month of FechaInstalacion,
    // in plain decimal, when missing.
    QString periodoAnual() const;
    QString periodoMensual() const;
    // Writes the year in decimal and the month with two digits.
    void fijaPeriodo(int ano, int mes);

    QString instalacionAno() const;
    QString instalacionMes() const;
    void fijaInstalacion(int ano, int mes);

    // [Cierres] "Mes" + year + two-digit month.
    bool cierresMes(int ano, int mes) const;
    bool existeCierresMes(int ano, int mes) const;
    void fijaCierresMes(int ano, int mes, bool cerrado);

    // "SI", "NO", or "NULO" when missing.
    QString sistemaBotonImpuesto() const;
    void fijaSistemaBotonImpuesto(const QString &valor);
    bool sistemaPrimeraEjecucion() const;
    void fijaSistemaPrimeraEjecucion(bool primera);
    static void fijaSistemaPrimeraEjecucion(ini::ContenidoIni &c, bool primera);

    // "30_DIAS" or "FECHA_ACTUAL"; "30_DIAS" when missing.
    QString graficosModo(GraficoEmpresa grafico) const;
    // The last day charted, 0 for the whole month.
    int graficosDia(GraficoEmpresa grafico) const;
    void fijaGrafico(GraficoEmpresa grafico, const QString &modo, int dia);

    // Missing keys take the defaults; "Portador_Columna" takes the one the
    // caller gives (the printing and the set-up screen differ).
    FormatoCheque cheques(int portadorColumnaPorDefecto = 464) const;
    void fijaCheques(const FormatoCheque &formato);
};

// The company's copy of Programa.cfg.
class ProgramaEmpresaCfg : public ArchivoConfiguracion {
public:
    explicit ProgramaEmpresaCfg(const QString &carpetaEmpresa);

    // Employer unemployment-insurance rates, per cent.
    double sistemaAporteSeguroEmpleador() const;
    void fijaSistemaAporteSeguroEmpleador(double porcentaje);
    double sistemaAporteSeguroIndefinido() const;
    void fijaSistemaAporteSeguroIndefinido(double porcentaje);
    bool sistemaTotalesSubSeccion3() const;
    void fijaSistemaTotalesSubSeccion3(bool muestra);
    int generalesEspLineas1() const;
    void fijaGeneralesEspLineas1(int espacio);
    // The four values the parameter screen saves, in one write.
    void fijaParametrosEmpresa(double aporteEmpleador, double aporteIndefinido, bool totalesSubSeccion3,
                               int espLineas1);
    // The same changes on the file's content, for a write made together
    // with others (the parameter save), here and in the other files below.
    static void fijaParametrosEmpresa(ini::ContenidoIni &c, double aporteEmpleador, double aporteIndefinido,
                                      bool totalesSubSeccion3, int espLineas1);

    // [Cuentas]: the account number of a system pay line, empty when none.
    QString cuenta(const QString &lineaSistema) const;
    // Every key of [Cuentas] with its account, in file order, in one read.
    QList<QPair<QString, QString>> cuentas() const;
    // Writes every given pay line's account at once.
    void fijaCuentas(const QList<QPair<QString, QString>> &cuentas);
};

// Sobregiro.cfg: one section per employee RUT, one key per month (yyyymm)
// with the overdraft in pesos.
class SobregiroCfg : public ArchivoConfiguracion {
public:
    explicit SobregiroCfg(const QString &carpetaEmpresa);
    QStringList trabajadores() const;
    bool tieneTrabajador(const QString &rut) const;
    double monto(const QString &rut, int ano, int mes) const;
    // Every employee with a section, with the month's amount (0 when none).
    QHash<QString, double> montosDelMes(int ano, int mes) const;
    void fijaMonto(const QString &rut, int ano, int mes, double pesos);
    // Removes the month's key, and the employee's section with its last key:
    // a section says an employee carries an overdraft (the pay reads it, the
    // removal screen lists it). False when the employee has no section.
    bool borraMonto(const QString &rut, int ano, int mes);
    // Removes the month's key in one write, as above; false when there was none.
    bool borraMontoExistente(const QString &rut, int ano, int mes);
    // The same on content read for a write of the caller's: the key
    // `clave` ("yyyymm") of `rut`, and the section when it is left empty.
    static void quitaMonto(ini::ContenidoIni &c, const QString &rut, const QString &clave);
};

// ------------------------------------------------------------ month folder

// zona.cfg: the zone allowance of the month.
class ZonaCfg : public ArchivoConfiguracion {
public:
    explicit ZonaCfg(const QString &carpetaMes);
    bool zonaAcoge() const;
    void fijaZonaAcoge(bool acoge);
    double zonaPorcentaje() const;
    void fijaZonaPorcentaje(double porcentaje);
    int zonaSueldo() const;
    void fijaZonaSueldo(int pesos);
    // The three keys in one write.
    void fijaZona(bool acoge, double porcentaje, int pesos);
    static void fijaZona(ini::ContenidoIni &c, bool acoge, double porcentaje, int pesos);
};

// Semana.cfg: weekly-rest pay of the month.
class SemanaCfg : public ArchivoConfiguracion {
public:
    explicit SemanaCfg(const QString &carpetaMes);
    bool sCorridaAcoge() const;
    void fijaSCorridaAcoge(bool acoge);
    int sCorridaDias() const;
    void fijaSCorridaDias(int dias);
    // Acoge = 1 and the days, in one write.
    void fijaSCorrida(int dias);
    static void fijaSCorrida(ini::ContenidoIni &c, int dias);
};

// COT_EMPLEADOR.INI: the employer's fixed unemployment-insurance amount per
// employee of the month, in [TRABAJADORES] under the RUT.
class CotEmpleadorIni : public ArchivoConfiguracion {
public:
    explicit CotEmpleadorIni(const QString &carpetaMes);
    int trabajador(const QString &rut) const;
    void fijaTrabajador(const QString &rut, int pesos);
    // Every employee's amount, read once.
    QHash<QString, int> trabajadores() const;
};

// ------------------------------------------------------------ installation folder

// TramosImpuesto.INI of the fixed installation folder: tax-bracket
// defaults, read only. Brackets 1 to 8; texts, "0" when missing.
class TramosImpuestoIni : public ArchivoConfiguracion {
public:
    explicit TramosImpuestoIni(const QString &carpetaInstalacion);
    QString utmDesde(int tramo) const;
    QString utmHasta(int tramo) const;
    QString factor(int tramo) const;
    QString rebaja(int tramo) const;
};
