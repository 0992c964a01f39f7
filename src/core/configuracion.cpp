/*
 * Gives typed access to the configuration files of the data folder, of a company folder, of a
 * month folder and of the install folder. Each class is an ArchivoConfiguracion whose m_ini is
 * opened on the file found in its folder without regard to letter case, and each getter or setter
 * reads or writes one section and key, with a default for a missing key. Setters of several keys
 * make all their changes inside one m_ini.modifica call. Some also have an overload taking a
 * ContenidoIni, so a caller can put the same keys into a larger change of its own. Readers of many
 * keys read the content once with lee() and take every value from that copy.
 */
#include "core/configuracion.h"

#include "core/estado.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <stdexcept>

using ini::ContenidoIni;

namespace {

// The existing entry of the folder whose name matches without regard to
// case, else the name as given.
QString rutaEnCarpeta(const QString &carpeta, const QString &nombre)
{
    // The exact spelling is tried first, so the folder is listed only when that spelling is not
    // there.
    const QDir dir(carpeta);
    const QString exacta = dir.filePath(nombre);
    if (QFileInfo::exists(exacta))
        return exacta;
    // Hidden and system files are listed too. For example, a request for "zona.cfg" in a folder
    // holding "ZONA.CFG" returns the path of "ZONA.CFG".
    const QStringList entradas = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &e : entradas)
        if (e.compare(nombre, Qt::CaseInsensitive) == 0)
            return dir.filePath(e);
    // With no match, the path as spelled is returned, so a file written later is created with the
    // given spelling.
    return exacta;
}

// Pads to at least two digits: 4 gives "04" and 12 gives "12"; a longer number is kept whole.
QString dosDigitos(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

// Year followed by the two-digit month: (2026, 4) gives "202604". It is the key of a month in
// Sobregiro.cfg, and after "Mes" in [Cierres].
QString claveMes(int ano, int mes) { return QString::number(ano) + dosDigitos(mes); }

// Delphi keeps dates as days since 30 December 1899.
const QDate OrigenFechaSerial(1899, 12, 30);

} // namespace

// The path is resolved once, here. A file made afterwards under another spelling is not seen by
// this object.
ArchivoConfiguracion::ArchivoConfiguracion(const QString &carpeta, const QString &nombre)
    : m_ini(rutaEnCarpeta(carpeta, nombre))
{
}

// ------------------------------------------------------------ Programa.cfg

ProgramaCfg::ProgramaCfg() : ArchivoConfiguracion(estado::CarpetaDatos, QStringLiteral("Programa.cfg")) {}

QString ProgramaCfg::empresaCodigo() const { return m_ini.leeTexto("Empresa", "Codigo"); }
void ProgramaCfg::fijaEmpresaCodigo(const QString &codigo) { m_ini.escribeTexto("Empresa", "Codigo", codigo); }
QString ProgramaCfg::empresaNombre() const { return m_ini.leeTexto("Empresa", "Nombre"); }
void ProgramaCfg::fijaEmpresaNombre(const QString &nombre) { m_ini.escribeTexto("Empresa", "Nombre", nombre); }
// Code and name are set inside one modifica, so the file never holds the new code beside the old
// name.
void ProgramaCfg::fijaEmpresa(const QString &codigo, const QString &nombre)
{
    m_ini.modifica([&](ini::ContenidoIni &c) {
        c.fija(QStringLiteral("Empresa"), QStringLiteral("Codigo"), codigo);
        c.fija(QStringLiteral("Empresa"), QStringLiteral("Nombre"), nombre);
    });
}
// Both keys are emptied, not removed, and only when the stored code (trimmed) equals `codigo`. A
// workstation that has meanwhile switched to another company keeps its choice.
void ProgramaCfg::olvidaEmpresa(const QString &codigo)
{
    m_ini.modifica([&](ini::ContenidoIni &c) {
        if (c.valor(QStringLiteral("Empresa"), QStringLiteral("Codigo"), {}).trimmed() != codigo)
            return;
        c.fija(QStringLiteral("Empresa"), QStringLiteral("Codigo"), QString());
        c.fija(QStringLiteral("Empresa"), QStringLiteral("Nombre"), QString());
    });
}
// The default is the active period's year at the moment of the call, not a fixed value.
QString ProgramaCfg::empresaPeriodoAno() const { return m_ini.leeTexto("Empresa", "PeriodoAno", estado::Periodo.Ano); }

bool ProgramaCfg::sistemaInitMsg() const { return m_ini.leeLogico("Sistema", "InitMsg", false); }
void ProgramaCfg::fijaSistemaInitMsg(bool ocultaGuia) { m_ini.escribeLogico("Sistema", "InitMsg", ocultaGuia); }

// The date is stored as a day count from OrigenFechaSerial. A fractional part is dropped by the
// cast, so 2.7 gives the origin plus two days. A key that is missing, unparsable, zero or negative
// gives an invalid QDate.
QDate ProgramaCfg::sistemaInicio() const
{
    bool ok = false;
    const double serial = m_ini.leeTexto("Sistema", "Inicio").trimmed().toDouble(&ok);
    if (!ok || serial <= 0)
        return {};
    return OrigenFechaSerial.addDays(static_cast<qint64>(serial));
}

// The inverse of sistemaInicio: the day count is written as an integer, so reading it back returns
// the same date. A date on or before the origin writes 0 or less, which reads back as no date.
void ProgramaCfg::fijaSistemaInicio(const QDate &fecha)
{
    m_ini.escribeEntero("Sistema", "Inicio", OrigenFechaSerial.daysTo(fecha));
}

QString ProgramaCfg::sistemaUpGrade() const { return m_ini.leeTexto("Sistema", "UpGrade", QStringLiteral("30092002")); }
bool ProgramaCfg::sistemaSeguroActualizado() const { return m_ini.leeLogico("Sistema", "Seguro_Actualizado", false); }
void ProgramaCfg::fijaSistemaSeguroActualizado(bool hecho) { m_ini.escribeLogico("Sistema", "Seguro_Actualizado", hecho); }
bool ProgramaCfg::sistemaCargoActualizado() const { return m_ini.leeLogico("Sistema", "Cargo_Actualizado", false); }
void ProgramaCfg::fijaSistemaCargoActualizado(bool hecho) { m_ini.escribeLogico("Sistema", "Cargo_Actualizado", hecho); }

QString ProgramaCfg::versionVer() const { return m_ini.leeTexto("Version", "Ver"); }
void ProgramaCfg::fijaVersionVer(const QString &version) { m_ini.escribeTexto("Version", "Ver", version); }
// Tope and Inicio fall back to 40 and 1 when absent, and removing them with
// borraEmpresasTopeEInicio brings these defaults back.
int ProgramaCfg::empresasTope() const { return m_ini.leeEntero("Empresas", "Tope", 40); }
void ProgramaCfg::fijaEmpresasTope(int codigo) { m_ini.escribeEntero("Empresas", "Tope", codigo); }
int ProgramaCfg::empresasInicio() const { return m_ini.leeEntero("Empresas", "Inicio", 1); }
void ProgramaCfg::fijaEmpresasInicio(int codigo) { m_ini.escribeEntero("Empresas", "Inicio", codigo); }
int ProgramaCfg::paginaMargenIzqLibro() const { return m_ini.leeEntero("Pagina", "MargenIzqLibro", 10); }
void ProgramaCfg::fijaPaginaMargenIzqLibro(int milimetros) { m_ini.escribeEntero("Pagina", "MargenIzqLibro", milimetros); }

void ProgramaCfg::borraEmpresasTopeEInicio()
{
    // With no Programa.cfg there is nothing to remove, and the file is left untouched.
    if (!existe())
        return;
    m_ini.modifica([](ContenidoIni &c) {
        c.borraClave("Empresas", "Tope");
        c.borraClave("Empresas", "Inicio");
    });
}

namespace {
QString claveLineaContrato(int numero)
{
    // Only clauses 1 to 4 have keys. Any other number throws std::out_of_range before anything is
    // read or written. Clause 3, for example, is key "Linea 3".
    if (numero < 1 || numero > 4)
        throw std::out_of_range("contract clause number outside 1..4");
    return QStringLiteral("Linea %1").arg(numero);
}
} // namespace

std::optional<QString> ProgramaCfg::contratoLinea(int numero) const
{
    bool existe = false;
    // The presence flag tells a missing clause (nullopt) from one stored empty.
    const QString v = m_ini.lee().valor("Contrato", claveLineaContrato(numero), {}, &existe);
    if (!existe)
        return std::nullopt;
    return v;
}

void ProgramaCfg::fijaContratoLinea(int numero, const QString &clausula)
{
    // A clause is one line of the file: a typed line break is kept as a blank.
    QString linea = clausula;
    // Each break character becomes one blank, so "a\r\nb" is stored as "a  b".
    linea.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    m_ini.escribeTexto("Contrato", claveLineaContrato(numero), linea);
}

// Both readers use the same key and differ only in the default for a missing key: 15 here, and 10
// for the contract.
int ProgramaCfg::generalesEspLineas1() const { return m_ini.leeEntero("Generales", "Esp_Lineas_1", 15); }
int ProgramaCfg::generalesEspLineas1ParaContrato() const { return m_ini.leeEntero("Generales", "Esp_Lineas_1", 10); }
void ProgramaCfg::fijaGeneralesEspLineas1(int espacio)
{
    m_ini.modifica([&](ContenidoIni &c) { fijaGeneralesEspLineas1(c, espacio); });
}
// Sets the key on content the caller is already changing, so it can go into the caller's own
// single modifica.
void ProgramaCfg::fijaGeneralesEspLineas1(ContenidoIni &c, int espacio)
{
    c.fija("Generales", "Esp_Lineas_1", QString::number(espacio));
}

namespace {
// The section names carry accented letters; a file written with other spellings has other
// sections.
const QString SeccionArticulos = QStringLiteral("Artículos de Ley");
const QString SeccionExplicaciones = QStringLiteral("Explicación Artículos");
} // namespace

QStringList ProgramaCfg::articulosDeLey() const { return m_ini.claves(SeccionArticulos); }
QStringList ProgramaCfg::explicacionArticulos() const { return m_ini.claves(SeccionExplicaciones); }

void ProgramaCfg::fijaArticulosDeLey(const QStringList &articulos, const QStringList &explicaciones)
{
    // Each section is emptied and then refilled, so entries left out of the new lists disappear.
    // The article or explanation text is the key and its list index the value; the two readers
    // return the keys only.
    m_ini.modifica([&](ContenidoIni &c) {
        c.borraSeccion(SeccionArticulos);
        for (int i = 0; i < articulos.size(); ++i)
            c.fija(SeccionArticulos, articulos[i], QString::number(i));
        c.borraSeccion(SeccionExplicaciones);
        for (int i = 0; i < explicaciones.size(); ++i)
            c.fija(SeccionExplicaciones, explicaciones[i], QString::number(i));
    });
}

// ------------------------------------------------------------ Avanzadas.cfg

namespace {
struct OpcionLiquidacion {
    const char *clave;
    bool porDefecto;
};
// Each Liquidaciones option key with its value when the file lacks it; clavesLiquidaciones lists
// the keys in this order.
constexpr OpcionLiquidacion OpcionesLiquidacion[] = {
    {"ChkBoxImpr", true},        {"ChkBx_palabra_sueldo", true}, {"ChkBx_Montos_y_palabra", true},
    {"ChkCargo", true},          {"ChkSueldoBase", true},        {"ChkHrsExtras", true},
    {"ChkSeccion", true},        {"ChkFirma", true},             {"ChkBx_Fecha_Pago", false},
    {"CBxValorUF", false},       {"ChkLogo", false},             {"ChBxFechaIng", false},
    {"ChBxPacIsapre", false},    {"ChBxPropietario", false},
};
} // namespace

AvanzadasCfg::AvanzadasCfg() : ArchivoConfiguracion(estado::CarpetaDatos, QStringLiteral("Avanzadas.cfg")) {}

QStringList AvanzadasCfg::clavesLiquidaciones()
{
    QStringList r;
    for (const auto &o : OpcionesLiquidacion)
        r << QString::fromLatin1(o.clave);
    return r;
}

bool AvanzadasCfg::liquidacionesOpcion(const QString &clave) const
{
    // The table is searched without regard to case, only to find the default. The read uses
    // `clave` as given.
    for (const auto &o : OpcionesLiquidacion)
        if (clave.compare(QLatin1String(o.clave), Qt::CaseInsensitive) == 0)
            return m_ini.leeLogico("Liquidaciones", clave, o.porDefecto);
    // A key that is not in the table is never read and is always false.
    return false;
}

void AvanzadasCfg::fijaLiquidacionesOpcion(const QString &clave, bool valor)
{
    // Writes any key, listed in the table or not.
    m_ini.escribeLogico("Liquidaciones", clave, valor);
}

// ------------------------------------------------------------ PreviRed.cfg

PreviRedCfg::PreviRedCfg() : ArchivoConfiguracion(estado::CarpetaDatos, QStringLiteral("PreviRed.cfg")) {}

QStringList PreviRedCfg::lista(const QString &seccion) const { return m_ini.claves(seccion); }
QString PreviRedCfg::codigo(const QString &seccion, const QString &entrada) const { return m_ini.leeTexto(seccion, entrada); }

// The section is emptied first, so afterwards it holds exactly `entradas`.
void PreviRedCfg::fijaLista(const QString &seccion, const QList<QPair<QString, QString>> &entradas)
{
    m_ini.modifica([&](ContenidoIni &c) {
        c.borraSeccion(seccion);
        for (const auto &e : entradas)
            c.fija(seccion, e.first, e.second);
    });
}

// ------------------------------------------------------------ REGUSERS.REG

RegUsersReg::RegUsersReg() : ArchivoConfiguracion(estado::CarpetaDatos, QStringLiteral("REGUSERS.REG")) {}

QStringList RegUsersReg::equipos() const { return m_ini.claves("Reg_Users"); }
QStringList RegUsersReg::lineasEquipos() const { return m_ini.lineas("Reg_Users"); }
// "*" stands for a workstation with no entry.
QString RegUsersReg::equipoRegistrado(const QString &equipo) const { return m_ini.leeTexto("Reg_Users", equipo, QStringLiteral("*")); }
void RegUsersReg::registraEquipo(const QString &equipo) { m_ini.escribeTexto("Reg_Users", equipo, equipo); }
void RegUsersReg::quitaEquipo(const QString &equipo) { m_ini.borraClave("Reg_Users", equipo); }
// The section is the workstation's own name; "*" when it has no Empresa key.
QString RegUsersReg::empresaDeEquipo(const QString &equipo) const { return m_ini.leeTexto(equipo, "Empresa", QStringLiteral("*")); }

void RegUsersReg::fijaEmpresaDeEquipo(const QString &equipo, const QString &codigo, const QString &nombre)
{
    // Stored as code, a hyphen, then the name, e.g. "001-" followed by the company's name.
    m_ini.escribeTexto(equipo, "Empresa", codigo + '-' + nombre);
}

// ------------------------------------------------------------ LOGUSRS.REG

namespace {
QString textoDia(const QDate &dia) { return dia.toString(QStringLiteral("dd/MM/yyyy")); }
QString textoHora(const QDateTime &momento) { return momento.time().toString(QStringLiteral("HH:mm:ss")); }
} // namespace

LogUsrsReg::LogUsrsReg() : ArchivoConfiguracion(estado::CarpetaDatos, QStringLiteral("LOGUSRS.REG")) {}

void LogUsrsReg::fijaInicioSesion(const QString &equipo, const QDateTime &momento, bool sesionFallida)
{
    // The key holds the day (pattern "Iniciodd/MM/yyyy"), so a later start on the same day
    // replaces the earlier one. The value is the time plus "_1" for a failed session or "_0"
    // otherwise.
    m_ini.escribeTexto(equipo, "Inicio" + textoDia(momento.date()),
                       textoHora(momento) + (sesionFallida ? QStringLiteral("_1") : QStringLiteral("_0")));
}

void LogUsrsReg::fijaFinSesion(const QString &equipo, const QDateTime &momento)
{
    // Same day-keyed scheme under "Fin", with no suffix.
    m_ini.escribeTexto(equipo, "Fin" + textoDia(momento.date()), textoHora(momento));
}

QString LogUsrsReg::inicioSesion(const QString &equipo, const QDate &dia) const { return m_ini.leeTexto(equipo, "Inicio" + textoDia(dia)); }
QString LogUsrsReg::finSesion(const QString &equipo, const QDate &dia) const { return m_ini.leeTexto(equipo, "Fin" + textoDia(dia)); }

// ------------------------------------------------------------ <equipo>.Net

namespace {
QString nombreArchivoEquipo(const QString &nombreEquipo)
{
    // The name becomes a file name inside the data folder and nowhere else.
    if (nombreEquipo.isEmpty() || nombreEquipo.contains('/') || nombreEquipo.contains('\\') || nombreEquipo == QLatin1String(".."))
        throw std::invalid_argument("workstation name cannot name a file");
    return nombreEquipo + QStringLiteral(".Net");
}
} // namespace

EquipoNet::EquipoNet(const QString &nombreEquipo)
    : ArchivoConfiguracion(estado::CarpetaDatos, nombreArchivoEquipo(nombreEquipo))
{
}

QString EquipoNet::generalesNetControlFile() const { return m_ini.leeTexto("Generales", "NET_Control_File", QStringLiteral("*")); }
void EquipoNet::fijaGeneralesNetControlFile(const QString &carpeta) { m_ini.escribeTexto("Generales", "NET_Control_File", carpeta); }
QString EquipoNet::generalesNetPrivateDir() const { return m_ini.leeTexto("Generales", "NET_Private_Dir", QStringLiteral("*")); }
void EquipoNet::fijaGeneralesNetPrivateDir(const QString &carpeta) { m_ini.escribeTexto("Generales", "NET_Private_Dir", carpeta); }

int EquipoNet::entornoIntervaloRefrescoUsuarios()
{
    // The -1 default marks a missing key. Any negative stored value is treated the same way and
    // replaced by 10.
    const int segundos = m_ini.leeEntero("Entorno", "Intervalo_Refresco_Usuarios", -1);
    if (segundos >= 0)
        return segundos;
    // The default is written back so the file shows it. A write that throws a std::exception is
    // swallowed and 10 is still returned.
    try {
        fijaEntornoIntervaloRefrescoUsuarios(10);
    } catch (const std::exception &) {
        // A folder that cannot be written still refreshes every 10 seconds.
    }
    return 10;
}

void EquipoNet::fijaEntornoIntervaloRefrescoUsuarios(int segundos)
{
    m_ini.escribeEntero("Entorno", "Intervalo_Refresco_Usuarios", segundos);
}

// ------------------------------------------------------------ program .INI

namespace {
QString nombreArchivoPrograma(const QString &nombrePrograma)
{
    // Fallbacks, in order: the given name, the base name of the running executable
    // (completeBaseName of "app.exe" is "app"), then a fixed name. ".INI" is appended to whichever
    // is used.
    QString nombre = nombrePrograma;
    if (nombre.isEmpty())
        nombre = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    if (nombre.isEmpty())
        nombre = QStringLiteral("nomarix");
    return nombre + QStringLiteral(".INI");
}
} // namespace

ProgramaIni::ProgramaIni(const QString &nombrePrograma)
    : ArchivoConfiguracion(estado::CarpetaDatos, nombreArchivoPrograma(nombrePrograma))
{
}

bool ProgramaIni::clavesSino() const { return m_ini.leeLogico("Claves", "sino", false); }
void ProgramaIni::fijaClavesSino(bool pideClave) { m_ini.escribeLogico("Claves", "sino", pideClave); }
int ProgramaIni::accesosNumero() const { return m_ini.leeEntero("Accesos", "Numero", 0); }
void ProgramaIni::fijaAccesosNumero(int numero) { m_ini.escribeEntero("Accesos", "Numero", numero); }
QString ProgramaIni::respaldoCarpeta() const { return m_ini.leeTexto("Respaldo", "Carpeta"); }
void ProgramaIni::fijaRespaldoCarpeta(const QString &carpeta) { m_ini.escribeTexto("Respaldo", "Carpeta", carpeta); }

// ------------------------------------------------------------ Empresa.cfg

EmpresaCfg::EmpresaCfg(const QString &carpetaEmpresa) : ArchivoConfiguracion(carpetaEmpresa, QStringLiteral("Empresa.cfg")) {}

QString EmpresaCfg::periodoAnual() const
{
    const QDate f = estado::FechaInstalacion;
    // With no key, the default is the install date's year, or empty when estado::FechaInstalacion
    // is invalid.
    return m_ini.leeTexto("Periodo", "Anual", f.isValid() ? QString::number(f.year()) : QString());
}

QString EmpresaCfg::periodoMensual() const
{
    const QDate f = estado::FechaInstalacion;
    // This default month is not padded ("4"), while fijaPeriodo writes "04".
    return m_ini.leeTexto("Periodo", "Mensual", f.isValid() ? QString::number(f.month()) : QString());
}

void EmpresaCfg::fijaPeriodo(int ano, int mes)
{
    // Year and padded month are written in one modifica.
    m_ini.modifica([&](ContenidoIni &c) {
        c.fija("Periodo", "Anual", QString::number(ano));
        c.fija("Periodo", "Mensual", dosDigitos(mes));
    });
}

QString EmpresaCfg::instalacionAno() const { return m_ini.leeTexto("Instalacion", "Ano", QStringLiteral("0")); }
QString EmpresaCfg::instalacionMes() const { return m_ini.leeTexto("Instalacion", "Mes", QStringLiteral("0")); }

void EmpresaCfg::fijaInstalacion(int ano, int mes)
{
    m_ini.modifica([&](ContenidoIni &c) {
        c.fija("Instalacion", "Ano", QString::number(ano));
        c.fija("Instalacion", "Mes", dosDigitos(mes));
    });
}

// Key "Mes" + yyyymm, e.g. "Mes202604". A missing key reads as open.
bool EmpresaCfg::cierresMes(int ano, int mes) const { return m_ini.leeLogico("Cierres", "Mes" + claveMes(ano, mes), false); }
// Tells a month never recorded from one recorded open ("0").
bool EmpresaCfg::existeCierresMes(int ano, int mes) const { return m_ini.existeClave("Cierres", "Mes" + claveMes(ano, mes)); }
void EmpresaCfg::fijaCierresMes(int ano, int mes, bool cerrado) { m_ini.escribeLogico("Cierres", "Mes" + claveMes(ano, mes), cerrado); }

QString EmpresaCfg::sistemaBotonImpuesto() const { return m_ini.leeTexto("Sistema", "BotonImpuesto", QStringLiteral("NULO")); }
void EmpresaCfg::fijaSistemaBotonImpuesto(const QString &valor) { m_ini.escribeTexto("Sistema", "BotonImpuesto", valor); }
// A missing key counts as a first run.
bool EmpresaCfg::sistemaPrimeraEjecucion() const { return m_ini.leeLogico("Sistema", "Primera_Ejecucion", true); }
void EmpresaCfg::fijaSistemaPrimeraEjecucion(bool primera)
{
    m_ini.modifica([&](ContenidoIni &c) { fijaSistemaPrimeraEjecucion(c, primera); });
}
void EmpresaCfg::fijaSistemaPrimeraEjecucion(ContenidoIni &c, bool primera)
{
    c.fija("Sistema", "Primera_Ejecucion", primera ? QStringLiteral("1") : QStringLiteral("0"));
}

namespace {
// Each graph's key in [Graficos]; the same name prefixed "Dia_" holds its day.
QString claveGrafico(GraficoEmpresa g)
{
    switch (g) {
    case GraficoEmpresa::Anticipos: return QStringLiteral("Anticipos");
    case GraficoEmpresa::Atrasos: return QStringLiteral("Atrasos");
    case GraficoEmpresa::Inasistencias: return QStringLiteral("Inasistencias");
    }
    return {};
}
} // namespace

QString EmpresaCfg::graficosModo(GraficoEmpresa grafico) const
{
    // "30_DIAS" when the graph has no recorded mode.
    return m_ini.leeTexto("Graficos", claveGrafico(grafico), QStringLiteral("30_DIAS"));
}

int EmpresaCfg::graficosDia(GraficoEmpresa grafico) const
{
    return m_ini.leeEntero("Graficos", "Dia_" + claveGrafico(grafico), 0);
}

void EmpresaCfg::fijaGrafico(GraficoEmpresa grafico, const QString &modo, int dia)
{
    // Mode and day of a graph are written together.
    m_ini.modifica([&](ContenidoIni &c) {
        c.fija("Graficos", claveGrafico(grafico), modo);
        c.fija("Graficos", "Dia_" + claveGrafico(grafico), QString::number(dia));
    });
}

namespace {
// Key prefix of each cheque item, in the order of ItemCheque.
constexpr const char *PrefijosCheque[] = {"Monto", "Dia", "Mes", "Ano", "Orden", "Portador", "Nombre", "Mon_Pal", "Mon_Pal2"};
// Default (row, column) of each item, in the order of PrefijosCheque: nine entries, one per
// prefix.
constexpr PosicionCheque PosicionesChequePorDefecto[] = {
    {8, 300}, {32, 288}, {32, 328}, {32, 376}, {56, 0}, {56, 464}, {72, 20}, {112, 20}, {152, 20},
};

int enteroDe(const ContenidoIni &c, const QString &seccion, const QString &clave, int porDefecto)
{
    bool ok = false;
    // The value is trimmed before parsing. A missing key or non-numeric text gives `porDefecto`,
    // so "abc" with default 8 gives 8.
    const int n = c.valor(seccion, clave, {}).trimmed().toInt(&ok);
    return ok ? n : porDefecto;
}

double realDe(const ContenidoIni &c, const QString &seccion, const QString &clave, double porDefecto)
{
    bool ok = false;
    const double d = c.valor(seccion, clave, {}).trimmed().toDouble(&ok);
    return ok ? d : porDefecto;
}
} // namespace

// Only the nine positions are set here; largo and ancho keep FormatoCheque's own member defaults.
FormatoCheque FormatoCheque::porDefecto()
{
    FormatoCheque f;
    for (int i = 0; i < 9; ++i)
        f.posiciones[i] = PosicionesChequePorDefecto[i];
    return f;
}

FormatoCheque EmpresaCfg::cheques(int portadorColumnaPorDefecto) const
{
    // The file is read once and every key is taken from this copy.
    const ContenidoIni c = m_ini.lee();
    FormatoCheque f = FormatoCheque::porDefecto();
    // The caller's Portador column replaces the table's before stored values are read, so it
    // counts only when the file lacks "Portador_Columna".
    f[ItemCheque::Portador].columna = portadorColumnaPorDefecto;
    f.largo = realDe(c, "Cheques", "largo", f.largo);
    f.ancho = realDe(c, "Cheques", "ancho", f.ancho);
    for (int i = 0; i < 9; ++i) {
        const QString p = QLatin1String(PrefijosCheque[i]);
        // Each missing or unparsable key keeps the default: with no "Monto_Fila", Monto's row
        // stays 8.
        f.posiciones[i].fila = enteroDe(c, "Cheques", p + "_Fila", f.posiciones[i].fila);
        f.posiciones[i].columna = enteroDe(c, "Cheques", p + "_Columna", f.posiciones[i].columna);
    }
    return f;
}

void EmpresaCfg::fijaCheques(const FormatoCheque &formato)
{
    // Size and all eighteen row and column keys are written in one modifica, whatever the file
    // held before.
    m_ini.modifica([&](ContenidoIni &c) {
        c.fija("Cheques", "Largo", ini::ArchivoIni::textoReal(formato.largo));
        c.fija("Cheques", "Ancho", ini::ArchivoIni::textoReal(formato.ancho));
        for (int i = 0; i < 9; ++i) {
            const QString p = QLatin1String(PrefijosCheque[i]);
            c.fija("Cheques", p + "_Fila", QString::number(formato.posiciones[i].fila));
            c.fija("Cheques", p + "_Columna", QString::number(formato.posiciones[i].columna));
        }
    });
}

// ------------------------------------------------------------ company Programa.cfg

ProgramaEmpresaCfg::ProgramaEmpresaCfg(const QString &carpetaEmpresa)
    : ArchivoConfiguracion(carpetaEmpresa, QStringLiteral("Programa.cfg"))
{
}

// Percent values default to 2.4 and 3.0 when absent.
double ProgramaEmpresaCfg::sistemaAporteSeguroEmpleador() const { return m_ini.leeReal("Sistema", "Aporte_Seguro_Empleador", 2.4); }
void ProgramaEmpresaCfg::fijaSistemaAporteSeguroEmpleador(double porcentaje) { m_ini.escribeReal("Sistema", "Aporte_Seguro_Empleador", porcentaje); }
double ProgramaEmpresaCfg::sistemaAporteSeguroIndefinido() const { return m_ini.leeReal("Sistema", "Aporte_Seguro_Indefinido", 3.0); }
void ProgramaEmpresaCfg::fijaSistemaAporteSeguroIndefinido(double porcentaje) { m_ini.escribeReal("Sistema", "Aporte_Seguro_Indefinido", porcentaje); }
bool ProgramaEmpresaCfg::sistemaTotalesSubSeccion3() const { return m_ini.leeLogico("Sistema", "Totales_Sub_Seccion_3", true); }
void ProgramaEmpresaCfg::fijaSistemaTotalesSubSeccion3(bool muestra) { m_ini.escribeLogico("Sistema", "Totales_Sub_Seccion_3", muestra); }
int ProgramaEmpresaCfg::generalesEspLineas1() const { return m_ini.leeEntero("Generales", "Esp_Lineas_1", 15); }
void ProgramaEmpresaCfg::fijaGeneralesEspLineas1(int espacio) { m_ini.escribeEntero("Generales", "Esp_Lineas_1", espacio); }
void ProgramaEmpresaCfg::fijaParametrosEmpresa(double aporteEmpleador, double aporteIndefinido, bool totalesSubSeccion3,
                                               int espLineas1)
{
    m_ini.modifica([&](ContenidoIni &c) {
        // Delegates to the overload, so the four values change in one modifica.
        fijaParametrosEmpresa(c, aporteEmpleador, aporteIndefinido, totalesSubSeccion3, espLineas1);
    });
}

void ProgramaEmpresaCfg::fijaParametrosEmpresa(ContenidoIni &c, double aporteEmpleador, double aporteIndefinido,
                                               bool totalesSubSeccion3, int espLineas1)
{
    // Reals are written through ArchivoIni::textoReal and the flag as "1" or "0".
    c.fija("Sistema", "Aporte_Seguro_Empleador", ini::ArchivoIni::textoReal(aporteEmpleador));
    c.fija("Sistema", "Aporte_Seguro_Indefinido", ini::ArchivoIni::textoReal(aporteIndefinido));
    c.fija("Sistema", "Totales_Sub_Seccion_3", totalesSubSeccion3 ? QStringLiteral("1") : QStringLiteral("0"));
    c.fija("Generales", "Esp_Lineas_1", QString::number(espLineas1));
}

QString ProgramaEmpresaCfg::cuenta(const QString &lineaSistema) const { return m_ini.leeTexto("Cuentas", lineaSistema); }

// Pairs come in the order ContenidoIni::claves gives for [Cuentas], each with its value read from
// the same copy.
QList<QPair<QString, QString>> ProgramaEmpresaCfg::cuentas() const
{
    const ini::ContenidoIni contenido = m_ini.lee();
    QList<QPair<QString, QString>> r;
    for (const QString &clave : contenido.claves(QStringLiteral("Cuentas")))
        r.append({clave, contenido.valor(QStringLiteral("Cuentas"), clave, QString())});
    return r;
}

void ProgramaEmpresaCfg::fijaCuentas(const QList<QPair<QString, QString>> &cuentas)
{
    // Given keys are added or overwritten; keys not in `cuentas` stay, since the section is not
    // emptied.
    m_ini.modifica([&](ContenidoIni &c) {
        for (const auto &kv : cuentas)
            c.fija("Cuentas", kv.first, kv.second);
    });
}

// ------------------------------------------------------------ Sobregiro.cfg

SobregiroCfg::SobregiroCfg(const QString &carpetaEmpresa) : ArchivoConfiguracion(carpetaEmpresa, QStringLiteral("Sobregiro.cfg")) {}

// Every section of the file is taken as one worker's rut.
QStringList SobregiroCfg::trabajadores() const { return m_ini.secciones(); }
bool SobregiroCfg::tieneTrabajador(const QString &rut) const { return m_ini.existeSeccion(rut); }
// The month key is yyyymm; a missing one is 0 pesos.
double SobregiroCfg::monto(const QString &rut, int ano, int mes) const { return m_ini.leeReal(rut, claveMes(ano, mes), 0); }

QHash<QString, double> SobregiroCfg::montosDelMes(int ano, int mes) const
{
    const ContenidoIni c = m_ini.lee();
    QHash<QString, double> r;
    // Every worker gets an entry, 0 when it has no amount for that month.
    for (const QString &rut : c.secciones())
        r.insert(rut, realDe(c, rut, claveMes(ano, mes), 0));
    return r;
}

void SobregiroCfg::fijaMonto(const QString &rut, int ano, int mes, double pesos)
{
    m_ini.escribeReal(rut, claveMes(ano, mes), pesos);
}

bool SobregiroCfg::borraMonto(const QString &rut, int ano, int mes)
{
    bool habia = false;
    if (!existe())
        return false;
    m_ini.modifica([&](ContenidoIni &c) {
        // The result says whether the worker had a section at all, even when that month's key was
        // absent.
        habia = c.existeSeccion(rut);
        quitaMonto(c, rut, claveMes(ano, mes));
    });
    return habia;
}

bool SobregiroCfg::borraMontoExistente(const QString &rut, int ano, int mes)
{
    bool habia = false;
    if (!existe())
        return false;
    m_ini.modifica([&](ContenidoIni &c) {
        // Here the result says whether that month's key existed, and only then is the content
        // changed.
        habia = c.existeClave(rut, claveMes(ano, mes));
        if (habia)
            quitaMonto(c, rut, claveMes(ano, mes));
    });
    return habia;
}

// The key goes, and with it the worker's section once empty, so trabajadores stops listing a
// worker with no amounts.
void SobregiroCfg::quitaMonto(ContenidoIni &c, const QString &rut, const QString &clave)
{
    c.borraClave(rut, clave);
    if (c.existeSeccion(rut) && c.claves(rut).isEmpty())
        c.borraSeccion(rut);
}

// ------------------------------------------------------------ month folder

ZonaCfg::ZonaCfg(const QString &carpetaMes) : ArchivoConfiguracion(carpetaMes, QStringLiteral("zona.cfg")) {}

bool ZonaCfg::zonaAcoge() const { return m_ini.leeLogico("Zona", "Acoge", false); }
void ZonaCfg::fijaZonaAcoge(bool acoge) { m_ini.escribeLogico("Zona", "Acoge", acoge); }
double ZonaCfg::zonaPorcentaje() const { return m_ini.leeReal("Zona", "Porcentaje", 0); }
void ZonaCfg::fijaZonaPorcentaje(double porcentaje) { m_ini.escribeReal("Zona", "Porcentaje", porcentaje); }
int ZonaCfg::zonaSueldo() const { return m_ini.leeEntero("Zona", "Sueldo", 0); }
void ZonaCfg::fijaZonaSueldo(int pesos) { m_ini.escribeEntero("Zona", "Sueldo", pesos); }

void ZonaCfg::fijaZona(bool acoge, double porcentaje, int pesos)
{
    m_ini.modifica([&](ContenidoIni &c) { fijaZona(c, acoge, porcentaje, pesos); });
}

void ZonaCfg::fijaZona(ContenidoIni &c, bool acoge, double porcentaje, int pesos)
{
    // The flag is written as "1" or "0" and the percentage through textoReal, in the caller's
    // change.
    c.fija("Zona", "Acoge", acoge ? QStringLiteral("1") : QStringLiteral("0"));
    c.fija("Zona", "Porcentaje", ini::ArchivoIni::textoReal(porcentaje));
    c.fija("Zona", "Sueldo", QString::number(pesos));
}

void SemanaCfg::fijaSCorrida(int dias)
{
    m_ini.modifica([&](ContenidoIni &c) { fijaSCorrida(c, dias); });
}

void SemanaCfg::fijaSCorrida(ContenidoIni &c, int dias)
{
    // Recording the days always sets Acoge to "1" as well.
    c.fija("S_Corrida", "Acoge", QStringLiteral("1"));
    c.fija("S_Corrida", "Dias", QString::number(dias));
}

SemanaCfg::SemanaCfg(const QString &carpetaMes) : ArchivoConfiguracion(carpetaMes, QStringLiteral("Semana.cfg")) {}

bool SemanaCfg::sCorridaAcoge() const { return m_ini.leeLogico("S_Corrida", "Acoge", false); }
void SemanaCfg::fijaSCorridaAcoge(bool acoge) { m_ini.escribeLogico("S_Corrida", "Acoge", acoge); }
int SemanaCfg::sCorridaDias() const { return m_ini.leeEntero("S_Corrida", "Dias", 0); }
void SemanaCfg::fijaSCorridaDias(int dias) { m_ini.escribeEntero("S_Corrida", "Dias", dias); }

CotEmpleadorIni::CotEmpleadorIni(const QString &carpetaMes) : ArchivoConfiguracion(carpetaMes, QStringLiteral("COT_EMPLEADOR.INI")) {}

// A worker with no key is 0 pesos.
int CotEmpleadorIni::trabajador(const QString &rut) const { return m_ini.leeEntero("TRABAJADORES", rut, 0); }
void CotEmpleadorIni::fijaTrabajador(const QString &rut, int pesos) { m_ini.escribeEntero("TRABAJADORES", rut, pesos); }

QHash<QString, int> CotEmpleadorIni::trabajadores() const
{
    const ContenidoIni c = m_ini.lee();
    QHash<QString, int> r;
    // Keys and values come from one read; a value that is not an integer reads as 0.
    for (const QString &rut : c.claves("TRABAJADORES"))
        r.insert(rut, enteroDe(c, "TRABAJADORES", rut, 0));
    return r;
}

// ------------------------------------------------------------ TramosImpuesto.INI

TramosImpuestoIni::TramosImpuestoIni(const QString &carpetaInstalacion)
    : ArchivoConfiguracion(carpetaInstalacion, QStringLiteral("TramosImpuesto.INI"))
{
}

// Keys are the letter prefix plus the bracket number (bracket 3 is "UTMD3"). Each value is
// returned as the stored text, "0" when absent.
QString TramosImpuestoIni::utmDesde(int tramo) const { return m_ini.leeTexto("Valores UTM", "UTMD" + QString::number(tramo), QStringLiteral("0")); }
QString TramosImpuestoIni::utmHasta(int tramo) const { return m_ini.leeTexto("Valores UTM", "UTMH" + QString::number(tramo), QStringLiteral("0")); }
QString TramosImpuestoIni::factor(int tramo) const { return m_ini.leeTexto("Valores UTM", "F" + QString::number(tramo), QStringLiteral("0")); }
QString TramosImpuestoIni::rebaja(int tramo) const { return m_ini.leeTexto("Valores UTM", "R" + QString::number(tramo), QStringLiteral("0")); }
