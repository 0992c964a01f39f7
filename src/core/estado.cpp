#include "core/estado.h"

#include "core/carpetas.h"
#include "core/grabacion_archivos.h"
#include "platform/os/escritura_archivo.h"
#include "platform/db/consulta.h"

RPeriodo RPeriodo::de(int ano, int mes)
{
    RPeriodo p;
    p.AnoNum = ano;
    p.MesNum = mes;
    p.Ano = QString::number(ano);
    p.Mes = QStringLiteral("%1").arg(mes, 2, 10, QLatin1Char('0'));
    return p;
}

namespace {
// Database failures name the company and month, not a path. Installed with
// the process-wide state, which every program and test that reaches the data
// links.
const bool descripcionInstalada = (db::fijaDescripcionCarpeta(DescribeCarpetaDatos), true);
// No write of the program, nor any database it opens, follows a link of the
// data folder.
const bool revisionInstalada = (archivo::FijaRevisionRuta(EscrituraPorEnlace), true);
} // namespace

namespace estado {

QString CarpetaDatos;
QString CodEmpresa;
RPeriodo Periodo;
QDate FechaInstalacion;
DatosEmpresaActiva Empresa;
bool TrabajaEnRed = false;
IndicadoresMes Indicadores;
QString ClaveUsuario;
QString NombreUsuario;
int NivelUsuario = 0;
int NumeroSesion = 0;
bool AccesoPermitido = false;
bool PrimeraActivacion = true;
bool SaltaActivacion = false;
int AnoRetorno = 0;
int MesRetorno = 0;
QString SeccionElegida;
QString ComunaElegida;
QDate FechaPeriodo;
bool SigueCentroCosto = false;
QStringList TrabajadoresElegidos;
QDate FechaCheque;

void reinicia()
{
    CarpetaDatos.clear();
    CodEmpresa.clear();
    Periodo = RPeriodo{};
    FechaInstalacion = QDate();
    Empresa = DatosEmpresaActiva{};
    TrabajaEnRed = false;
    Indicadores = IndicadoresMes{};
    ClaveUsuario.clear();
    NombreUsuario.clear();
    NivelUsuario = 0;
    NumeroSesion = 0;
    AccesoPermitido = false;
    PrimeraActivacion = true;
    SaltaActivacion = false;
    AnoRetorno = 0;
    MesRetorno = 0;
    SeccionElegida.clear();
    ComunaElegida.clear();
    FechaPeriodo = QDate();
    SigueCentroCosto = false;
    TrabajadoresElegidos.clear();
    FechaCheque = QDate();
}

} // namespace estado
