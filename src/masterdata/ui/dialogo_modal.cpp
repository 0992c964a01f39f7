#include "masterdata/ui/dialogo_modal.h"

#include "core/mensajes.h"
#include "platform/report/ui/impresion.h"
#include "platform/report/ui/print_preview.h"

EjecutorModal &ejecutorModal()
{
    static EjecutorModal ejecutor;
    return ejecutor;
}

SalidaReporte &salidaReporte()
{
    static SalidaReporte salida;
    return salida;
}

void muestraReporte(const reporte::DocumentoPreparado &documento, QWidget *padre)
{
    if (salidaReporte()) {
        salidaReporte()(documento, DestinoReporte::Vista);
        return;
    }
    TFrmPrintPreview::abre(documento, padre);
}

void imprimeReporte(const reporte::DocumentoPreparado &documento)
{
    if (salidaReporte()) {
        salidaReporte()(documento, DestinoReporte::Impresora);
        return;
    }
    if (!reporte::imprimeDirecto(documento))
        MensajeError(QStringLiteral("No se pudo imprimir el listado."));
}
