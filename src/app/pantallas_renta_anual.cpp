/*
 * Registers the annual-income screens: the annual summary, certificate printing, the F1887 report,
 * the annual file and the annual bonus. The summary can open the parameter table over itself. The
 * F1887 entry builds its report under a wait cursor and answers an empty year with a message. Its
 * income and database errors are reported and answered with 0. The file and bonus screens return 0
 * without showing when their data is not valid.
 */
#include "app/pantallas_renta_anual.h"

#include "annual/formulario_1887.h"
#include "annual/ui/renta_anual_ventanas.h"
#include "app/despachador.h"
#include "core/estado.h"
#include "core/mensajes.h"
#include "masterdata/ui/dialogo_modal.h"
#include "platform/db/consulta.h"
#include "platform/widgets/cursor_espera.h"

void RegistraPantallasRentaAnual()
{
    RegistroPantallas &r = registroPantallas();
    r.registra(QStringLiteral("Tfrmrentaanual"), [](QWidget *padre, const PeticionPantalla &) {
        Tfrmrentaanual forma(padre);
        // The parameter table opens over the annual window itself, with the request's other fields
        // left empty or zero.
        forma.abreParametros = [&forma] { registroPantallas().abre(&forma, PeticionPantalla{QStringLiteral("Tfrmtablaparametros"), {}, {}, 0}); };
        return forma.exec();
    });
    r.registra(QStringLiteral("TFrmImprCertificado"), [](QWidget *padre, const PeticionPantalla &) {
        TFrmImprCertificado forma(padre);
        return forma.exec();
    });
    r.registra(QStringLiteral("TFrmCertif1887"), [](QWidget *padre, const PeticionPantalla &p) {
        try {
            // Seconds for a large company: the wait cursor says it is working.
            reporte::DocumentoPreparado doc = [] {
                const CursorEspera espera;
                return f1887::ReporteFormulario1887();
            }();
            if (doc.cantidadPaginas() == 0) {
                // A new year has none until its first closing: the clerk
                // who came for last year's is told where it is.
                Mensaje(QStringLiteral("No existe información para procesar"),
                        TextoAnoSin1887(estado::Periodo.AnoNum, QStringLiteral("ver el formulario"),
                                        QStringLiteral("Declaración Anual Rentas S.I.I. F./1887")));
                return 0;
            }
            // The request's title, when given, replaces the report's own title.
            if (!p.titulo.isEmpty())
                doc.titulo = p.titulo;
            muestraReporte(doc, padre);
            return 1;
        } catch (const renta_anual::ErrorRentaAnual &e) {
            // Both error kinds are shown to the user and answered with 0, as for a cancelled
            // dialog.
            MensajeError(e.texto);
            return 0;
        } catch (const db::ErrorBaseDatos &e) {
            MensajeError(e.texto);
            return 0;
        }
    });
    r.registra(QStringLiteral("TFrmCrearArchivo"), [](QWidget *padre, const PeticionPantalla &) {
        TFrmCrearArchivo forma(padre);
        // A window that reports it is not valid returns 0 without being shown.
        if (!forma.valido())
            return 0;
        return forma.exec();
    });
    r.registra(QStringLiteral("Tfrmgratificacionanual"), [](QWidget *padre, const PeticionPantalla &) {
        Tfrmgratificacionanual forma(padre);
        // Same check as the annual file: when the bonus window is not valid, 0 is returned and the
        // modal loop never starts.
        if (!forma.valido())
            return 0;
        return forma.exec();
    });
}
