/*
 * Builds the INP, Mutual and Caja contribution forms from the month that CargaMesPlanillas loads,
 * then opens them in the shared print preview. In "IMPRESION" mode the Caja form is printed
 * instead, through a print function held in a function-local static. Every build goes through
 * prepara, which shows a wait cursor, turns calculation errors and other errors into messages, and
 * on leaving clears the chosen section and restores the cursor. FijaImpresoraPlanillas swaps the
 * print function, and an empty one puts imprimeReal back.
 */
#include "contribution_forms/ui/formularios_planillas.h"

#include "contribution_forms/carga_planillas.h"
#include "core/mensajes.h"
#include "platform/report/ui/print_preview.h"

#include <QDir>
#include <QGuiApplication>
#include <QPrinter>

namespace {

// Prints on the set-up chosen in the print dialog when there is one. Otherwise it prints on a
// high-resolution QPrinter built with defaults, which is the system default printer, and names the
// print job after the document title.
reporte::ResultadoImpresion imprimeReal(const reporte::DocumentoPreparado &doc, const QPrinter *configuracion, int copias)
{
    if (configuracion)
        return reporte::imprimeSegun(*configuracion, doc, copias);
    QPrinter predeterminada(QPrinter::HighResolution);
    predeterminada.setDocName(doc.titulo);
    return reporte::imprimeSegun(predeterminada, doc, copias);
}

ImpresoraPlanillas &impresora()
{
    static ImpresoraPlanillas i = imprimeReal;
    return i;
}

// Builds the form from the loaded month; its message when it cannot.
template <class Construye>
std::optional<reporte::DocumentoPreparado> prepara(bool fijosObligatorio, Construye construye)
{
    // Limpia's destructor runs on every way out: after the document is returned, and after either
    // catch block. So the section is cleared and exactly one override cursor is popped each time.
    struct Limpia {
        ~Limpia()
        {
            estado::SeccionElegida.clear();
            QGuiApplication::restoreOverrideCursor();
        }
    } limpia;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        planillas::MesCargado mes = planillas::CargaMesPlanillas(fijosObligatorio);
        return construye(mes);
    } catch (const nomina::ErrorCalculoPago &e) {
        // The wait cursor is swapped for an arrow while the message is up. Limpia then pops the
        // arrow, which leaves the cursor stack as it was before prepara.
        QGuiApplication::restoreOverrideCursor();
        QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
        Mensaje(e.texto);
    } catch (const std::exception &e) {
        QGuiApplication::restoreOverrideCursor();
        QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
        MensajeError(QString::fromUtf8(e.what()));
    }
    return std::nullopt;
}

void muestra(QWidget *padre, reporte::DocumentoPreparado doc, const QString &titulo, bool cuentaPaginas = false)
{
    if (!titulo.isEmpty())
        doc.titulo = titulo;
    TFrmPrintPreview *p = TFrmPrintPreview::abre(doc, padre);
    // Only the INP form hands its page count to the preview.
    if (!cuentaPaginas)
        p->Tag = 0;
}

} // namespace

// An empty std::function converts to false, so an empty argument stores imprimeReal rather than
// leaving nothing to call.
void FijaImpresoraPlanillas(ImpresoraPlanillas i) { impresora() = i ? std::move(i) : ImpresoraPlanillas(imprimeReal); }

int MuestraPlanillaInp(QWidget *padre, const QString &titulo)
{
    auto doc = prepara(true, [](planillas::MesCargado &mes) { return planillas::PlanillaInp(mes.vista()); });
    if (!doc)
        return 0;
    muestra(padre, *doc, titulo, true);
    return 1;
}

int MuestraPlanillaMutual(QWidget *padre, const QString &titulo)
{
    auto doc = prepara(false, [](planillas::MesCargado &mes) {
        planillas::TasasMutual tasas;
        if (mes.datos.Parametros.HayFila)
            tasas = planillas::TasasMutualDe(mes.datos.Parametros);
        else
            tasas = planillas::LeeMensualCfg(nomina::CarpetasMesActivo().Mes, mes.datos.Parametros);
        return planillas::PlanillaMutual(mes.vista(), tasas);
    });
    if (!doc)
        return 0;
    muestra(padre, *doc, titulo);
    return 1;
}

int MuestraPlanillaCaja(QWidget *padre, const QString &titulo, const QString &modo, int copias, const QPrinter *configuracion)
{
    auto doc = prepara(true, [](planillas::MesCargado &mes) { return planillas::PlanillaCaja(mes.vista()); });
    if (!doc)
        return 0;
    // Any mode other than "IMPRESION", including "PRELIMINAR", falls through to the preview.
    if (modo == QLatin1String("IMPRESION")) {
        if (!titulo.isEmpty())
            doc->titulo = titulo;
        // A copy count of 0 or below prints one copy; for example, copias = -2 gives 1.
        const reporte::ResultadoImpresion r = impresora()(*doc, configuracion, copias < 1 ? 1 : copias);
        if (!r.impreso) {
            MensajeError(QStringLiteral("No se pudo imprimir la planilla de la Caja de Compensación.\n") + r.motivo);
            return 0;
        }
        // A non-empty r.archivo is taken as the path the form was written to. It is reported with
        // the platform's path separators.
        if (!r.archivo.isEmpty())
            Mensaje(QStringLiteral("El informe se grabó en ") + QDir::toNativeSeparators(r.archivo));
        return 1;
    }
    muestra(padre, *doc, titulo);
    return 1;
}
