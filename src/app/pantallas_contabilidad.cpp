#include "app/pantallas_contabilidad.h"

#include "accounting/ui/grafico_centro_costo.h"
#include "accounting/ui/ventanas_contables.h"
#include "app/despachador.h"

namespace {

template <class Ventana>
RegistroPantallas::Fabrica modal()
{
    return [](QWidget *padre, const PeticionPantalla &) {
        Ventana v(padre);
        return v.exec();
    };
}

} // namespace

void RegistraPantallasContabilidad()
{
    RegistroPantallas &r = registroPantallas();
    r.registra(QStringLiteral("TFrmCuadratura"), modal<TFrmCuadratura>());
    r.registra(QStringLiteral("TFrmCuadratura2"), modal<TFrmCuadratura2>());
    r.registra(QStringLiteral("TFrmSelHaberes"), modal<TFrmSelHaberes>());
    r.registra(QStringLiteral("TFrmGrafCentroCosto"), modal<TFrmGrafCentroCosto>());
    r.registra(QStringLiteral("TFrmReporteGastos"), [](QWidget *padre, const PeticionPantalla &) {
        return GeneraReporteGastos(padre) ? 1 : 0;
    });
}
