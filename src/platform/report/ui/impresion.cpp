/*
 * Turns a prepared document or page source into printed copies or a PDF file, and reports the
 * outcome in words the clerk can read. The dialog and direct entry points all lead into
 * imprimeSegun. It builds a fresh printer with impresoraSegun, refuses early when there is no file
 * or no printer, and passes the work to imprimeCopias, which paints the copies itself or, for a
 * file, calls the report's PDF writer. A failure comes back in ResultadoImpresion, with motivo
 * filled by motivoFalla or by a caught write error. The printer list comes from a process-wide
 * probe that fijaSondaImpresoras can replace.
 */
#include "platform/report/ui/impresion.h"

#include "platform/os/sistema.h"
#include "platform/report/escritor_pdf.h"
#include "platform/report/exportaciones.h"
#include "platform/report/pintor.h"
#include "platform/os/avisos.h"
#include "platform/os/escritura_archivo.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace reporte {

namespace {

SondaImpresoras &sonda()
{
    // A function-local static, created on first use; while it holds an empty function, Qt's own
    // printer list is used.
    static SondaImpresoras s;
    return s;
}

}  // namespace

// Called only after a print did not start, so it explains rather than tests success. For a PDF,
// the output file's folder is tested first for existence, then for write permission, and a general
// file message covers anything else.
QString motivoFalla(const QPrinter &impresora)
{
    if (impresora.outputFormat() == QPrinter::PdfFormat) {
        const QString ruta = impresora.outputFileName();
        const QFileInfo carpeta(QFileInfo(ruta).absolutePath());
        if (!carpeta.exists())
            return QStringLiteral("No se pudo escribir el archivo ") + QDir::toNativeSeparators(ruta)
                   + QStringLiteral(": la carpeta no existe.");
        if (!carpeta.isWritable())
            return QStringLiteral("No se pudo escribir el archivo ") + QDir::toNativeSeparators(ruta)
                   + QStringLiteral(": no tiene permiso para escribir en la carpeta.");
        return QStringLiteral("No se pudo escribir el archivo ") + QDir::toNativeSeparators(ruta) + QLatin1Char('.');
    }
    // With no printer installed at all, the missing printer is the reason, whatever the set-up
    // names.
    if (impresorasDisponibles().isEmpty())
        return faltaImpresora();
    // An empty printer name means Qt's default printer, which the message names as
    // "predeterminada".
    const QString nombre = impresora.printerName().isEmpty() ? QStringLiteral("predeterminada") : impresora.printerName();
    return QStringLiteral("La impresora ") + nombre
           + QStringLiteral(" no aceptó el trabajo: revise que esté encendida, conectada y sin trabajos detenidos.");
}

bool imprimeCopias(QPrinter &impresora, const DocumentoPreparado &documento, int copias)
{
    FuenteDocumento fuente(documento);
    return imprimeCopias(impresora, fuente, copias);
}

bool imprimeCopias(QPrinter &impresora, FuentePaginas &fuente, int copias)
{
    // Zero or negative copies leave the printer untouched and count as success.
    if (copias < 1)
        return true;
    // The copies are painted here, so that every printer gets them alike.
    const int pedidas = impresora.copyCount();
    // The driver is told one copy so it does not multiply the copies painted here; Restaura puts
    // the clerk's count back on exit.
    impresora.setCopyCount(1);
    // Positions are measured from the paper's edge, so the printable-area margin is turned off;
    // this setting is not restored afterwards.
    impresora.setFullPage(true);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // A print to a file is written by the report's own PDF writer, many
    // times quicker than the printer's paint engine for the same pages.
    const bool aArchivo = impresora.outputFormat() == QPrinter::PdfFormat && !impresora.outputFileName().isEmpty();
    // The destructor runs on every exit path, including an archivo::ErrorEscritura thrown by
    // escribePdf, so the wait cursor is always popped and the requested copy count is restored.
    struct Restaura {
        QPrinter &impresora;
        int copias;
        ~Restaura()
        {
            QApplication::restoreOverrideCursor();
            impresora.setCopyCount(copias);
        }
    } restaura{impresora, pedidas};
    if (aArchivo) {
        // Success is assumed here because a write failure arrives as an exception, not as a return
        // value.
        escribePdf(fuente, impresora.outputFileName(), copias);
        return true;
    }
    return imprimeEn(impresora, fuente, copias);
}

std::unique_ptr<QPrinter> impresoraSegun(const QPrinter &configuracion)
{
    auto impresora = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (configuracion.outputFormat() == QPrinter::PdfFormat) {
        impresora->setOutputFormat(QPrinter::PdfFormat);
        impresora->setOutputFileName(configuracion.outputFileName());
    } else if (!configuracion.printerName().isEmpty()) {
        impresora->setPrinterName(configuracion.printerName());
    }
    impresora->setPageLayout(configuracion.pageLayout());
    impresora->setCopyCount(configuracion.copyCount());
    impresora->setCollateCopies(configuracion.collateCopies());
    impresora->setColorMode(configuracion.colorMode());
    impresora->setDuplex(configuracion.duplex());
    impresora->setPageOrder(configuracion.pageOrder());
    impresora->setDocName(configuracion.docName());
    // Forced on whatever the set-up says, as imprimeCopias paints from the paper's edge.
    impresora->setFullPage(true);
    return impresora;
}

ResultadoImpresion imprimeSegun(const QPrinter &configuracion, const DocumentoPreparado &documento, int copias)
{
    FuenteDocumento fuente(documento);
    return imprimeSegun(configuracion, fuente, copias);
}

ResultadoImpresion imprimeSegun(const QPrinter &configuracion, FuentePaginas &fuente, int copias)
{
    ResultadoImpresion r;
    if (copias < 1) {
        r.impreso = true;
        return r;
    }
    // A new printer is built each time, so a printer object left failed by an earlier attempt
    // cannot affect this one.
    const auto impresora = impresoraSegun(configuracion);
    const bool aArchivo = impresora->outputFormat() == QPrinter::PdfFormat;
    // Without printers Qt sets up a file print with no file.
    if (aArchivo && impresora->outputFileName().isEmpty()) {
        // A file print with no file name means either that no printer is installed or that the
        // dialog gave no file; the probe tells which.
        r.motivo = impresorasDisponibles().isEmpty() ? faltaImpresora()
                                                     : QStringLiteral("No se indicó el archivo donde grabar el informe.");
        return r;
    }
    if (!aArchivo && impresorasDisponibles().isEmpty()) {
        r.motivo = faltaImpresora();
        return r;
    }
    try {
        // False here means the printer would not start; the catch covers a PDF that could not be
        // written.
        r.impreso = imprimeCopias(*impresora, fuente, copias);
    } catch (const archivo::ErrorEscritura &e) {
        r.motivo = e.texto;
        return r;
    }
    if (!r.impreso)
        r.motivo = motivoFalla(*impresora);
    else if (aArchivo)
        r.archivo = impresora->outputFileName();
    return r;
}

void preparaPdfEnDocumentos(QPrinter &impresora, const QString &titulo)
{
    // The folder is created when missing so the dialog and the PDF writer find it.
    const QString carpeta = os::CarpetaDocumentos();
    QDir().mkpath(carpeta);
    impresora.setOutputFormat(QPrinter::PdfFormat);
    impresora.setOutputFileName(QDir(carpeta).filePath(nombreArchivoSeguro(titulo) + QStringLiteral(".pdf")));
}

bool imprimeConDialogo(FuentePaginas &fuente, QWidget *padre)
{
    QPrinter impresora(QPrinter::HighResolution);
    impresora.setDocName(fuente.titulo());
    if (impresorasDisponibles().isEmpty())
        preparaPdfEnDocumentos(impresora, fuente.titulo());
    QPrintDialog dialogo(&impresora, padre);
    if (dialogo.exec() != QDialog::Accepted)
        return false;
    // On a fresh printer with the set-up chosen, as the preview prints: a
    // print that cannot start is told with why, a file with where it went.
    const ResultadoImpresion r = imprimeSegun(impresora, fuente, impresora.copyCount());
    if (!r.impreso)
        os::AvisaError(QStringLiteral("No se pudo imprimir el informe.\n") + r.motivo);
    else if (!r.archivo.isEmpty())
        os::AvisaInformacion(QStringLiteral("El informe se grabó en ") + QDir::toNativeSeparators(r.archivo));
    return r.impreso;
}

bool pintaConDialogo(QWidget *padre, const QString &titulo, const std::function<void(QPainter &)> &pinta,
                     bool horizontal)
{
    QPrinter configuracion(QPrinter::HighResolution);
    configuracion.setDocName(titulo);
    if (horizontal)
        configuracion.setPageOrientation(QPageLayout::Landscape);
    if (impresorasDisponibles().isEmpty())
        preparaPdfEnDocumentos(configuracion, titulo);
    QPrintDialog dialogo(&configuracion, padre);
    if (dialogo.exec() != QDialog::Accepted)
        return false;
    // Same early refusals as imprimeSegun, but the chart is painted as a single page straight onto
    // the printer, not through imprimeCopias.
    const auto impresora = impresoraSegun(configuracion);
    const bool aArchivo = impresora->outputFormat() == QPrinter::PdfFormat;
    const QString falla = QStringLiteral("No se pudo imprimir el gráfico.\n");
    if (aArchivo && impresora->outputFileName().isEmpty()) {
        os::AvisaError(falla + QStringLiteral("No se indicó el archivo donde grabarlo."));
        return false;
    }
    if (!aArchivo && impresorasDisponibles().isEmpty()) {
        os::AvisaError(falla + faltaImpresora());
        return false;
    }
    QPainter pintor;
    // begin fails when the printer or file cannot be opened, and end reports whether the job
    // completed; motivoFalla explains either failure.
    if (!pintor.begin(impresora.get())) {
        os::AvisaError(falla + motivoFalla(*impresora));
        return false;
    }
    pinta(pintor);
    if (!pintor.end()) {
        os::AvisaError(falla + motivoFalla(*impresora));
        return false;
    }
    if (aArchivo)
        os::AvisaInformacion(QStringLiteral("El gráfico se grabó en ") + QDir::toNativeSeparators(impresora->outputFileName()));
    return true;
}

bool imprimeConDialogo(const DocumentoPreparado &documento, QWidget *padre)
{
    FuenteDocumento fuente(documento);
    return imprimeConDialogo(fuente, padre);
}

void fijaSondaImpresoras(SondaImpresoras nueva) { sonda() = std::move(nueva); }

QStringList impresorasDisponibles()
{
    // A test that installs a probe returning an empty list makes every entry point report
    // faltaImpresora without asking the print system.
    return sonda() ? sonda()() : QPrinterInfo::availablePrinterNames();
}

QString faltaImpresora()
{
    return QStringLiteral("No hay ninguna impresora instalada en este equipo.");
}

ResultadoImpresion imprimeDirecto(const DocumentoPreparado &documento)
{
    // Checked here as well so no printer object is built; the fields are impreso, archivo, motivo
    // in that order.
    if (impresorasDisponibles().isEmpty())
        return {false, {}, faltaImpresora()};
    QPrinter configuracion(QPrinter::HighResolution);
    configuracion.setDocName(documento.titulo);
    return imprimeSegun(configuracion, documento, 1);
}

ResultadoImpresion imprimeDirecto(FuentePaginas &fuente)
{
    if (impresorasDisponibles().isEmpty())
        return {false, {}, faltaImpresora()};
    QPrinter configuracion(QPrinter::HighResolution);
    configuracion.setDocName(fuente.titulo());
    return imprimeSegun(configuracion, fuente, 1);
}

}  // namespace reporte
