/*
 * Registers the severance screen, built over the parent and run with exec().
 */
#include "app/pantallas_finiquitos.h"

#include "annual/ui/finiquitos_ventanas.h"
#include "app/despachador.h"

void RegistraPantallasFiniquitos()
{
    registroPantallas().registra(QStringLiteral("Tfrmfiniquitos"), [](QWidget *padre, const PeticionPantalla &) {
        Tfrmfiniquitos forma(padre);
        return forma.exec();
    });
}
