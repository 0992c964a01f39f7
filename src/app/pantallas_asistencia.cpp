/*
 * Registers the advance, delay, absence and overtime entry screens under their class names through
 * one small factory template.
 */
#include "app/pantallas_asistencia.h"

#include "app/despachador.h"
#include "movements/ui/ing_anticipos.h"
#include "movements/ui/ing_atrasos.h"
#include "movements/ui/ing_horas_extras.h"
#include "movements/ui/ing_inasistencias.h"

namespace {

// The menu has checked that the month has employees before the screen opens.
template <class Ventana>
RegistroPantallas::Fabrica entrada()
{
    // The request is ignored. Each screen is built over the given parent and the factory returns
    // what exec() returns.
    return [](QWidget *padre, const PeticionPantalla &) {
        Ventana v(padre);
        return v.exec();
    };
}

} // namespace

void RegistraPantallasAsistencia()
{
    RegistroPantallas &r = registroPantallas();
    r.registra(QStringLiteral("TFrmIngAnticipos"), entrada<TFrmIngAnticipos>());
    r.registra(QStringLiteral("TFrmIngAtrasos"), entrada<TFrmIngAtrasos>());
    r.registra(QStringLiteral("TFrmIngInasistencias"), entrada<TFrmIngInasistencias>());
    r.registra(QStringLiteral("TFrmIngHorasExtras"), entrada<TFrmIngHorasExtras>());
}
