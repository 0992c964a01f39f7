/*
 * Registers the month-closing, backup and restore screens, most of them through the shared modal
 * factory.
 */
#include "app/pantallas_cierre.h"

#include "app/despachador.h"
#include "app/fabrica_modal.h"
#include "closing/ui/cierre_mes_ventana.h"
#include "closing/ui/respaldo_ventanas.h"
#include "masterdata/ui/dialogo_modal.h"

void RegistraPantallasCierre()
{
    RegistroPantallas &r = registroPantallas();
    r.registra(QStringLiteral("TFrmCierre"), fabricaModal<TFrmCierre>());
    r.registra(QStringLiteral("TFrmCierreGeneral"), fabricaModal<TFrmCierreGeneral>());
    r.registra(QStringLiteral("TFrmBackUp"), fabricaModal<TFrmBackUp>());
    r.registra(QStringLiteral("TFrmRestore"), fabricaModal<TFrmRestore>());
    r.registra(QStringLiteral("TFrmAyudaRespaldo"), fabricaModal<TFrmAyudaRespaldo>());
    r.registra(QStringLiteral("TFrmBackUpGeneral"), fabricaModal<TFrmBackUpGeneral>());
    // These two entries build no window here. They ignore the parent, pass the request's file name
    // to the AFP and insurer backup or recovery function, and return what that function returns.
    r.registra(QStringLiteral("RespaldoAFPeIsapres"),
               [](QWidget *, const PeticionPantalla &p) { return RespaldoAFPeIsapres(p.archivo); });
    r.registra(QStringLiteral("RecuperacionAFPeIsapres"),
               [](QWidget *, const PeticionPantalla &p) { return RecuperacionAFPeIsapres(p.archivo); });
}
