/*
 * Registers the remuneration-book printing screen, run modally over the parent.
 */
#include "app/pantallas_libro.h"

#include "app/despachador.h"
#include "book/ui/libro_remuneraciones.h"

void RegistraPantallasLibro()
{
    registroPantallas().registra(QStringLiteral("TFrmImprLibroRem"), [](QWidget *padre, const PeticionPantalla &) {
        TFrmImprLibroRem forma(padre);
        return forma.exec();
    });
}
