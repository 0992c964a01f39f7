/*
 * Registers the monthly haberes and descuentos, loan and haberes-selection screens. Each one
 * ignores the request, is built over the parent and returns its exec() result.
 */
#include "app/pantallas_movimientos.h"

#include "app/despachador.h"
#include "movements/ui/movimientos_mes_ventanas.h"
#include "movements/ui/prestamos_ventanas.h"
#include "movements/ui/reportes_movimientos_ventanas.h"

void RegistraPantallasMovimientos()
{
    RegistroPantallas &r = registroPantallas();
    r.registra(QStringLiteral("Tfrmhaberesdescuentos"), [](QWidget *padre, const PeticionPantalla &) {
        Tfrmhaberesdescuentos forma(padre);
        return forma.exec();
    });
    r.registra(QStringLiteral("TFormaPrestamos"), [](QWidget *padre, const PeticionPantalla &) {
        TFormaPrestamos forma(padre);
        return forma.exec();
    });
    r.registra(QStringLiteral("TFrmSelHabDesc"), [](QWidget *padre, const PeticionPantalla &) {
        TFrmSelHabDesc forma(padre);
        return forma.exec();
    });
}
