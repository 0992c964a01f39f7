#pragma once
// Company 001 "COMERCIAL SUR" in April 2004 in real folders, for the screens
// that print or pay the month: UF 20,000, UTM 30,000, minimum wage 135,000,
// AFP "CAPITAL" (10 percent + 1.44 SIS), the unemployment-insurance cap at
// 90 UF. The tests add their own sections and employees.

#include "core/carpetas.h"
#include "core/configuracion.h"
#include "core/estado.h"
#include "core/schema.h"
#include "support/filas_prueba.h"

#include <QDir>

namespace prueba {

inline void creaEmpresaAbril2004()
{
    VerificaTablasSistema(estado::CarpetaDatos);
    estado::CodEmpresa = "001";
    estado::Periodo = RPeriodo::de(2004, 4);
    estado::Empresa.NombreEmpresa = "COMERCIAL SUR";
    estado::Empresa.RutEmpresa = "96123456-7";
    estado::Empresa.Direccion = "CALLE #12";
    QDir().mkpath(CarpetaMes());
    CreaTablasEmpresa(CarpetaEmpresa());
    CreaTablasPeriodo(CarpetaPeriodo());
    CreaTablasMensuales(CarpetaMes());
    InicializaEmpresaCfg("001", 2004, 4);
    inserta(estado::CarpetaDatos, "afp", {{"AFP_CODIGO", "01"}, {"AFP_NOMBRE", "CAPITAL"}, {"AFP_COTIZA", 10},
                                          {"COD_PREVIRED", "03"}, {"AFP_SIS", 1.44}});
    QVariantMap f{{"UF", "20000"}, {"UTM", "30000"}, {"SUL_MINIMO", "135000"}, {"FAC_MINIMO", "4.75"},
                  {"FONASA", 7}, {"SUELDO1", "150000"}, {"SUELDO2", "250000"}, {"SUELDO3", "400000"},
                  {"PAGO1", "4000"}, {"PAGO2", "3000"}, {"PAGO3", "1000"}, {"COLACION", "0"}, {"MOVILIZA", "0"},
                  {"UTIEMPR", "N"}, {"UTIFIJA", "S"}, {"INCLU_HRS_EXTRAS", "N"}, {"COD_APVC", "000"},
                  {"TIENE_TOPE", "S"}, {"PAGA_SIS", 0}, {"IMPO_MAX", "60"}, {"SALUD", "4.2"}, {"TOPE_SEGCES", 90},
                  {"SEG_DESEMPLEO", 0.6}, {"UF3", "19000"}};
    agregaTramosImpuesto(f);
    inserta(CarpetaMes(), "fijos", f);
}

} // namespace prueba
