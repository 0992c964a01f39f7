/*
 * Registers the allowance, contract, vacation and APV screens through the shared modal factory. It
 * also registers the unemployment-insurance list, which builds a report instead of a window. That
 * report shows a wait window while it is prepared, and either sends it to the preview or tells the
 * user there is nothing to list.
 */
#include "app/pantallas_contratos.h"

#include "app/despachador.h"
#include "app/fabrica_modal.h"
#include "masterdata/ui/cargas_ventanas.h"
#include "core/mensajes.h"
#include "core/ui/ventana_status.h"
#include "masterdata/listas_seguro_apv.h"
#include "masterdata/ui/contratos_ventanas.h"
#include "masterdata/ui/dialogo_modal.h"
#include "masterdata/ui/feriados_apv_ventanas.h"
#include "platform/db/consulta.h"
#include "masterdata/ui/reajuste_ventana.h"

void RegistraPantallasContratos()
{
    RegistroPantallas &r = registroPantallas();
    r.registra(QStringLiteral("TFormaCargas"), fabricaModal<TFormaCargas>());
    r.registra(QStringLiteral("TFrmReajuste"), fabricaModal<TFrmReajuste>());
    r.registra(QStringLiteral("TFormaMntContratos"), fabricaModal<TFormaMntContratos>());
    r.registra(QStringLiteral("TFrmFeriados"), fabricaModal<TFrmFeriados>());
    r.registra(QStringLiteral("TFrmEmpconAPV"), fabricaModal<TFrmEmpconAPV>());
    // A report request: the list goes to the shared preview under the menu's title.
    r.registra(QStringLiteral("TFrmEmpleadosSeguro"), [](QWidget *padre, const PeticionPantalla &p) {
        try {
            // The document is optional so the wait window's inner scope can end first. The
            // progress window is closed before any message or preview appears.
            std::optional<reporte::DocumentoPreparado> doc;
            {
                // Shown with the first insured employee, closed once the list is built.
                EsperaReporte espera(padre);
                doc = listas::InformeEmpleadosSeguro(espera.avance());
            }
            // An empty result means no employee has unemployment insurance. The user is told, and
            // 0 is returned as for a cancelled dialog.
            if (!doc) {
                Mensaje(QStringLiteral("No hay trabajadores con seguro de cesantía"));
                return 0;
            }
            // The request's title, when given, replaces the report's own title.
            if (!p.titulo.isEmpty())
                doc->titulo = p.titulo;
            muestraReporte(*doc, padre);
            return 1;
        } catch (const db::ErrorBaseDatos &e) {
            // A database failure is shown to the user and ends the request with 0 instead of
            // propagating to the menu.
            MensajeError(e.texto);
            return 0;
        }
    });
}
