#include "app/pantallas_cierre.h"

#include "app/despachador.h"
#include "closing/ui/cierre_mes_ventana.h"
#include "closing/ui/respaldo_ventanas.h"
#include "masterdata/ui/dialogo_modal.h"

namespace {

template <class Ventana>
RegistroPantallas::Fabrica modal()
{
    return [](QWidget *padre, const PeticionPantalla &) {
        Ventana v(padre);
        return ejecutaModal(v);
    };
}

} // namespace

void RegistraPantallasCierre()
{
    RegistroPantallas &r = registroPantallas();
    r.registra(QStringLiteral("TFrmCierre"), modal<TFrmCierre>());
    r.registra(QStringLiteral("TFrmCierreGeneral"), modal<TFrmCierreGeneral>());
    r.registra(QStringLiteral("TFrmBackUp"), modal<TFrmBackUp>());
    r.registra(QStringLiteral("TFrmRestore"), modal<TFrmRestore>());
    r.registra(QStringLiteral("TFrmAyudaRespaldo"), modal<TFrmAyudaRespaldo>());
    r.registra(QStringLiteral("TFrmBackUpGeneral"), modal<TFrmBackUpGeneral>());
    r.registra(QStringLiteral("RespaldoAFPeIsapres"),
               [](QWidget *, const PeticionPantalla &p) { return RespaldoAFPeIsapres(p.archivo); });
    r.registra(QStringLiteral("RecuperacionAFPeIsapres"),
               [](QWidget *, const PeticionPantalla &p) { return RecuperacionAFPeIsapres(p.archivo); });
}
