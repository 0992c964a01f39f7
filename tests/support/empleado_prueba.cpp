#include "support/empleado_prueba.h"

#include "core/carpetas.h"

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

personal::ContextoGrabacion contexto(bool nuevo)
{
    personal::ContextoGrabacion c;
    c.carpetaMes = CarpetaMes();
    c.carpetaEmpresa = CarpetaEmpresa();
    c.carpetaPeriodo = CarpetaPeriodo();
    c.nuevo = nuevo;
    if (!nuevo) {
        c.rutOriginal = QStringLiteral("12345678-5");
        c.filaLeida = personal::LeeFilaPersonal(c.carpetaMes, c.rutOriginal);
    }
    c.fijos = personal::LeeFijosEditor(c.carpetaMes);
    return c;
}

} // namespace prueba_empleado
