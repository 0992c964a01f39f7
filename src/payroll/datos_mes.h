#pragma once
// The month's data that the pay calculation needs, as plain structures.
// Everything is read once per run from the folders (one query per table), so
// that computing an employee touches neither a database nor a file.

#include "core/estado.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <type_traits>
#include <stdexcept>
#include <vector>

namespace nomina {

// A failure of the pay calculation or of its loading, with a message fit to
// show to the clerk (it names the employee when one is concerned).
class ErrorCalculoPago : public std::runtime_error {
public:
    explicit ErrorCalculoPago(const QString &mensaje)
        : std::runtime_error(mensaje.toStdString()), texto(mensaje) {}
    QString texto;
};

// An amount of the pay calculation as a whole number, cut toward zero (a
// caller that rounds rounds first). One beyond any amount of the program (a
// damaged row) stops the calculation with ErrorCalculoPago naming `que`,
// where a cast would give any value at all.
long long PesosEnteros(double monto, const QString &que);

// One income-tax bracket, limits and rebate in UTM.
struct TramoImpuesto {
    double Desde = 0;   // UTMDn
    double Hasta = 0;   // UTMHn
    double Factor = 0;  // FACn
    double Rebaja = 0;  // REBn
};

// The month parameter block, from the month's `fijos` row.
struct ParametrosMes {
    bool HayFila = false;   // `fijos` had a row
    bool MesCerrado = false;
    double ValorUF = 0;
    double ValorUTM = 0;
    int SueldoMinimo = 0;
    double FactorMinimo = 0;
    double PorcFonasa = 0;
    int Sueldo1 = 0, Sueldo2 = 0, Sueldo3 = 0;
    int Pago1 = 0, Pago2 = 0, Pago3 = 0;
    int Colacion = 0;
    int Movilizacion = 0;
    QString UtiEmpr;
    QString UtiFija;
    QString InclHrsExtras;
    QString CodApvc;
    QString TieneTope;        // `TIENE_TOPE`: company-level cap of the fallback gratificación
    bool PagaSis = false;
    double CotCasaPart = 0;
    double TopeImponible = 0;   // UF
    double PorcSalud = 0;       // UF cap of the health relief of the tax base
    double TopeSegCesantia = 90;
    double TasaSeguroDesempleo = 0; // `SEG_DESEMPLEO`, percent
    double ValorUF2 = 0;        // previous month's UF
    // `SUL_MINIMO` and `FAC_MINIMO` as stored, 0 when unreadable: what the
    // next month's `ImponibleMesAnterior` takes of this month.
    double SulMinimoFijos = 0;
    double FacMinimoFijos = 0;
    std::array<TramoImpuesto, 8> Tramos{};
    // What only the contribution forms read, as stored: the company's rates
    // `V1`..`V7` (percent texts, converted by the form that prints them, so a
    // bad one stops that form and not the pay), the CCAF and the Mutual.
    std::array<QString, 7> TasasV;
    QString Caja, CajaN, Mutual, MutualN;
};

// Settings of the month folder and of the data folder that the calculation reads.
struct ConfiguracionPago {
    // zona.cfg [Zona]
    bool AcogeZona = false;
    double PorcentajeZona = 0;
    double SueldoZona = 0;
    // Semana.cfg [S_Corrida]
    bool AcogeSemanaCorrida = false;
    int DiasSemanaCorrida = 0;
    // Avanzadas.cfg [Liquidaciones]
    bool PalabraSueldo = true;        // ChkBx_palabra_sueldo
    bool MontosYPalabra = true;       // ChkBx_Montos_y_palabra
    bool DetalleHorasExtras = true;   // ChkHrsExtras
    std::optional<QString> TextoGratificacion25;   // "25%"
    std::optional<QString> TextoGratificacionConTope;  // "Con Tope"
    std::optional<QString> TextoGratificacionSinTope;  // "Sin Tope"
    // Company Programa.cfg [Sistema]: employer unemployment-insurance rates,
    // for open-ended contracts and for fixed-term ones.
    double PorcAporteSeguroEmpleador = 2.4;
    double PorcAporteSeguroIndefinido = 3.0;
    // PreviRed.cfg [APV]: the key names, "ccc name", in file order.
    QStringList InstitucionesApv;
};

struct TipoMovimiento {
    QString MOV_CODIGO;
    QString MOV_NOMBRE;
    QString MOV_TIPO;
    QString MOV_IMPO;
    QString MOV_PROPORCIONAL;
    QString MOV_SEMCORR;
    QString MOV_CAJA;
};

struct Inasistencia {
    double INA_CANDIA = 0;
    double INA_MINUTO = 0;
    QString INA_MOTIVO;
    QString INA_TIPO;
    QString INA_COD_MOTIVO;
    QDate INA_FECDES;   // first day: the movement dates of the forms
};

struct HoraExtra {
    double HOR_CANTI = 0;
    double HOR_CAN100 = 0;
};

struct Movimiento {
    QString MOV_CODIGO;
    std::optional<double> MOV_MONTO;
    QString MOV_HRSEXTRAS;
};

struct CuotaPrestamo {
    int DET_NUMERO = 0;
    QString DET_CUOTA;
    QString DET_FECHA;   // "MM/YYYY"
    double DET_MONTO = 0;
    QString PRE_CAJA;       // "S": owed to the CCAF
    QString PRE_LEASSING;   // "S": a CCAF leasing
};

struct Afp {
    QString AFP_CODIGO;
    QString AFP_NOMBRE;
    double AFP_COTIZA = 0;
    double AFP_SIS = 0;
    QString COD_PREVIRED;
};

// An employee's row of `personal` with the month's rows of the other tables
// that belong to that employee, in table order.
struct Empleado {
    QString PER_NUMRUT;
    QString PER_NOMBRE, PER_APEPAT, PER_APEMAT;
    std::optional<double> PER_SUELDO;
    double SUELDO_UF = 0;
    double PER_VALHOR = 0;
    std::optional<double> PER_HORSEM;
    int PER_DIASEM = 0;
    QDate PER_FECING;
    QDate PER_FECRET;
    QDate PER_FECHAN;
    double PER_ZONA = 0;
    QString BONI_ZONA;
    int PER_GRATIF = 0;
    QString PER_TOPLEG;
    int PER_MTOCAR = 0;
    int PER_CARGAS = 0;
    int PER_SINCOLA = 0;
    int PER_COLACI = 0;
    int PER_SINMOVI = 0;
    int PER_MOVILI = 0;
    QString AFP_CODIGO;
    std::optional<double> AFP_COTIZA;
    double AFP_SIS = 0;
    double AFP_AHORRO = 0;
    double AFP_ADICIO = 0;
    QString ISA_CODIGO;
    double ISA_PESOS = 0;
    double ISA_VALUF = 0;
    double ISA_LEY18 = 0;
    std::optional<double> PER_COTIZASALUD;
    QString COD_APV;
    double MONTO_APV = 0;
    double UF_APV = 0;
    QString TRIBUTA_APV;
    QString COD_APV2;
    double MONTO_APV2 = 0;
    double UF_APV2 = 0;
    QString TRIBUTA_APV2;
    double COT_TRAB_APVC = 0;
    double COT_EMP_APVC = 0;
    QString TRIBUTA_APVC;
    QString COD_AFP_VOL;
    double COTIZA_VOL = 0;
    double AHORRO_VOL = 0;
    QString TIENE_SEGURO;
    QString CONTRATO_FIJO;
    QString PER_SECCION;
    QString PER_NOMBAN;
    QString PER_CTABAN;
    QString PER_SEXO;
    QString PER_NACION;
    bool PER_EMPRESARIAL = false;

    std::vector<Inasistencia> Inasistencias;
    std::vector<HoraExtra> HorasExtras;
    std::vector<Movimiento> Movimientos;
    std::vector<CuotaPrestamo> Cuotas;
    double TotalAnticipos = 0;
    bool TieneCargasRetroactivas = false;
    double CAR_VALOR = 0;
    int CAR_CANTID = 0;
    // `Sobregiro.cfg`: whether the employee has a section, and the amount
    // under the previous month's key (0 when the key is missing).
    bool TieneSeccionSobregiro = false;
    double SobregiroMesAnterior = 0;
    // `COT_EMPLEADOR.INI` [TRABAJADORES]: a fixed employer unemployment-
    // insurance amount for the employee; 0 = none.
    long long AporteFijoSeguroEmpleador = 0;

    // "APEPAT APEMAT NOMBRE (RUT)", to name the employee in a message.
    QString Identificacion() const;
};

// Moved, never copied, when the list of employees grows.
static_assert(std::is_nothrow_move_constructible_v<Empleado>);

// The whole month: parameters, settings, masters and employees.
struct DatosMes {
    RPeriodo Periodo;
    ParametrosMes Parametros;
    ConfiguracionPago Configuracion;
    QHash<QString, TipoMovimiento> TiposMovimiento;   // by trimmed code; first row wins
    QHash<QString, Afp> Afps;                         // by code
    QHash<QString, QString> Isapres;                  // code -> name
    QHash<QString, QString> NombresPrestamo;          // "rut|numero" -> PRE_NOMBRE
    std::vector<Empleado> Empleados;                  // `personal` in table order
    QHash<QString, int> IndicePorRut;                 // first row of each RUT
    bool TablaInasistenciasLeida = false;             // `inasiste` exists in the folder
    // Whether the month was closed when the slip run's loader read it, before
    // its tables (liquidaciones::CargaMesActivo): a run in a month already
    // closed prints it as an open one and records only its cheques. None
    // where no loader read it: the run's record reads it when it starts.
    std::optional<bool> MesCerradoAlCargar;

    const Empleado *Busca(const QString &rut) const;
    const TipoMovimiento *Tipo(const QString &codigo) const;
    QString NombrePrestamo(const QString &rut, int numero) const;
};

// The folders a month is read from (paths built by the caller).
struct CarpetasMes {
    QString Datos;     // data root: afp, isapre, Avanzadas.cfg texts, PreviRed.cfg
                       // (the slip options come from the process's data root)
    QString Empresa;   // company folder: Empresa.cfg, Sobregiro.cfg
    QString Periodo;   // year folder: PRESTAMO, DETPREST
    QString Mes;       // month folder: month tables, zona.cfg, Semana.cfg
    // Inside a transaction on `Mes` that attaches `Periodo` under this
    // alias: the year's tables are read through that transaction's
    // connection, never a connection of their own that would wait on its
    // lock. Empty: through `Periodo`'s own connection.
    QString PeriodoAdjunto;
};

// Reads the month of `periodo` from its folders: one query per table.
// Missing month tables read as empty; a missing `personal` gives no employees.
// A month without its parameter row is an error naming the company and the
// month (unless `parametrosObligatorios` is false): nothing is computed from zeros.
// `soloCuotasDelMes` keeps only the loan instalments dated in the period's
// month, the ones the pay of the month takes: a caller that only computes
// pay need not read a year of instalments.
DatosMes CargaDatosMes(const CarpetasMes &carpetas, const RPeriodo &periodo,
                       bool parametrosObligatorios = true, bool soloCuotasDelMes = false);

// The folders of the active company's working month (process-wide state).
CarpetasMes CarpetasMesActivo();

// The month before the working month, for `ImponibleMesAnterior`: nothing
// when its folder does not exist; a parameter table that cannot be read
// leaves the parameters at 0 instead of failing.
std::optional<DatosMes> CargaDatosMesAnterior(const CarpetasMes &carpetas, const RPeriodo &periodo);

// The `CargaParametrosMes` step on its own, with the previous month's UF.
ParametrosMes CargaParametrosMes(const QString &carpetaMes, const QString &carpetaEmpresa,
                                 const RPeriodo &periodo);

// The key of the month before `periodo` in `Sobregiro.cfg` ("YYYYMM").
QString ClaveSobregiroMesAnterior(const RPeriodo &periodo);

} // namespace nomina
