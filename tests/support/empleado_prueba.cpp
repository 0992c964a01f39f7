/*
 * Builds what a test needs to save an employee: editor values for one fixed RUT, the AFP and
 * isapre rows those values refer to, and a saving context for the current month, company and
 * period folders.
 */
#include "support/empleado_prueba.h"

#include "core/carpetas.h"
#include "core/estado.h"
#include "core/schema.h"
#include "platform/db/consulta.h"

namespace prueba_empleado {

personal::ValoresEditor empleado(const QString &nombres, const QString &fechaIngreso)
{
    personal::ValoresEditor v;
    v.rut = QStringLiteral("12345678-5");
    v.nombres = nombres;
    v.paterno = QStringLiteral("PEREZ");
    v.materno = QStringLiteral("SOTO");
    v.sueldo = QStringLiteral("400.000");
    v.fechaIngreso = fechaIngreso;
    v.afp = QStringLiteral("01");
    v.cotizaAfp = QStringLiteral("10.00");
    v.sis = QStringLiteral("1.44");
    v.tasaSeguro = QStringLiteral("0.6");
    v.apv[0].institucion = v.apv[1].institucion = QStringLiteral("000 NINGUNA");
    return v;
}

void listaFondos()
{
    VerificaTablasSistema(estado::CarpetaDatos);
    // Each insert runs only when no row with that code, trimmed, exists yet, so repeated calls add
    // no duplicates.
    db::Consulta(estado::CarpetaDatos, QStringLiteral("insert into afp (AFP_CODIGO, AFP_NOMBRE, AFP_COTIZA, AFP_SIS) select '01', "
                                                     "'CAPITAL', 10, 1.44 where not exists (select 1 from afp where "
                                                     "trim(AFP_CODIGO) = '01')"))
        .ejecuta();
    db::Consulta(estado::CarpetaDatos, QStringLiteral("insert into isapre (ISA_CODIGO, ISA_NOMBRE) select '05', 'BANMEDICA' "
                                                     "where not exists (select 1 from isapre where trim(ISA_CODIGO) = '05')"))
        .ejecuta();
}

personal::ContextoGrabacion contexto(bool nuevo)
{
    // The fund rows go in first, so AFP code 01 and isapre code 05 exist before the context reads
    // anything.
    listaFondos();
    personal::ContextoGrabacion c;
    c.carpetaMes = CarpetaMes();
    c.carpetaEmpresa = CarpetaEmpresa();
    c.carpetaPeriodo = CarpetaPeriodo();
    c.nuevo = nuevo;
    // Editing an existing employee reads the row stored under the same RUT that empleado() gives.
    if (!nuevo) {
        c.rutOriginal = QStringLiteral("12345678-5");
        c.filaLeida = personal::LeeFilaPersonal(c.carpetaMes, c.rutOriginal);
    }
    c.fijos = personal::LeeFijosEditor(c.carpetaMes);
    return c;
}

} // namespace prueba_empleado
