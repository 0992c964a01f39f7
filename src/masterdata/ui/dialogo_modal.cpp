/*
 * Holds the process-wide hooks that replace modal execution and report output, and routes every
 * report shown or printed through them. ejecutorModal and salidaReporte each return a
 * function-local static, so each caller reads and installs the same hook. The report functions
 * hand the document to an installed receiver and stop there; without one they open the preview, or
 * print directly and, when printing fails, ask whether to open the preview instead. The
 * page-source overloads give the receiver the source's whole document.
 */
#include "masterdata/ui/dialogo_modal.h"

#include "core/mensajes.h"
#include "platform/report/ui/impresion.h"
#include "platform/report/ui/print_preview.h"

EjecutorModal &ejecutorModal()
{
    // Built on the first call and empty until something installs a runner, so ejecutaModal falls
    // back to exec() by default.
    static EjecutorModal ejecutor;
    return ejecutor;
}

namespace {

// The preview can still save the listing as PDF, a workbook or RTF, or mail it.
bool ofreceVista(const QString &motivo)
{
    // Only a yes opens the preview; any other answer leaves the report unshown and returns
    // quietly.
    return Pregunta(QStringLiteral("Atención !"), QStringLiteral("No se pudo imprimir el listado. ") + motivo,
                    QStringLiteral("¿Desea verlo en pantalla, desde donde puede grabarlo como PDF o enviarlo por e-mail?"))
        == IdYes;
}

} // namespace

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
    // The preview is run modal to padre, as the header explains, so it takes input even above a
    // modal screen.
    TFrmPrintPreview::muestraModal(documento, padre);
}

void imprimeReporte(const reporte::DocumentoPreparado &documento, QWidget *padre)
{
    if (salidaReporte()) {
        salidaReporte()(documento, DestinoReporte::Impresora);
        return;
    }
    const reporte::ResultadoImpresion r = reporte::imprimeDirecto(documento);
    if (r.impreso)
        return;
    if (ofreceVista(r.motivo))
        TFrmPrintPreview::muestraModal(documento, padre);
}

void muestraReporte(const std::shared_ptr<reporte::FuentePaginas> &paginas, QWidget *padre)
{
    if (salidaReporte()) {
        salidaReporte()(paginas->documento(), DestinoReporte::Vista);
        return;
    }
    TFrmPrintPreview::muestraModal(paginas, padre);
}

void imprimeReporte(const std::shared_ptr<reporte::FuentePaginas> &paginas, QWidget *padre)
{
    if (salidaReporte()) {
        salidaReporte()(paginas->documento(), DestinoReporte::Impresora);
        return;
    }
    const reporte::ResultadoImpresion r = reporte::imprimeDirecto(*paginas);
    if (r.impreso)
        return;
    if (ofreceVista(r.motivo))
        TFrmPrintPreview::muestraModal(paginas, padre);
}
