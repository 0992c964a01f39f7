/*
 * Hands a workbook to the clerk in one of two ways: EntregaPlanilla writes it through the caller's
 * writer into a fresh temporary folder and opens it with the replaceable opener, and
 * GuardaPlanilla asks for a destination and writes it there. Both go through escribeAvisando,
 * which turns a writing failure into a message and a false answer. When the opener refuses,
 * EntregaPlanilla falls back to the save path and copies the temporary file to the chosen place.
 * Folders of opened workbooks are parked in a static list so they outlive the call.
 */
#include "platform/sheet/ui/entrega_planilla.h"

#include "platform/os/avisos.h"
#include "platform/os/carpeta_temporal.h"
#include "platform/os/escritura_archivo.h"
#include "platform/os/sistema.h"
#include "platform/report/ui/print_preview.h"
#include "platform/sheet/libro_hoja.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <memory>
#include <vector>

namespace hoja {

namespace {

std::function<bool(const QString &)> abridorPorDefecto()
{
    return [](const QString &ruta) { return LibroHoja::abre(ruta); };
}

// A function-local static, so the opener exists before its first use and fijaAbridorPlanilla can
// replace it for every later call.
std::function<bool(const QString &)> &abridor()
{
    static std::function<bool(const QString &)> a = abridorPorDefecto();
    return a;
}

// Workbooks shown in the spreadsheet program: their folders go when the
// program ends.
std::vector<std::unique_ptr<os::CarpetaTemporal>> &carpetasMostradas()
{
    // Each folder held here lives until static destruction at program exit, so the spreadsheet
    // program can still read the file after EntregaPlanilla returns.
    static std::vector<std::unique_ptr<os::CarpetaTemporal>> c;
    return c;
}

class CursorOcupado {
public:
    CursorOcupado() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CursorOcupado() { QApplication::restoreOverrideCursor(); }
};

// The workbook written at `ruta`, or the clerk told why not.
bool escribeAvisando(const EscritorPlanilla &escribe, const QString &ruta)
{
    try {
        // Declared inside the try, so it is destroyed during unwinding and the error message
        // appears with the normal cursor. Only db::ErrorBaseDatos is caught; any other exception
        // passes to the caller with the cursor already restored.
        const CursorOcupado cursor;
        escribe(ruta);
        return true;
    } catch (const db::ErrorBaseDatos &e) {   // a file not written, in plain words
        os::AvisaError(e.texto);
        return false;
    }
}

} // namespace

void fijaAbridorPlanilla(std::function<bool(const QString &)> a)
{
    abridor() = a ? std::move(a) : abridorPorDefecto();
}

namespace {

// Asks where the workbook goes; empty when the clerk cancels or keeps an
// existing file.
QString destinoElegido(QWidget *padre, const QString &nombre, const EligeArchivoPlanilla &elige)
{
    const QString filtro = QStringLiteral("Archivo Excel (*.xlsx)");
    QString destino;
    if (!elige) {
        // With no picker given, the print preview's save dialog is used and no overwrite question
        // is asked here for a name already ending in ".xlsx".
        destino = TFrmPrintPreview::pideArchivoGuardar(padre, filtro, QStringLiteral("xlsx"), nombre);
    } else {
        const QString carpeta = os::CarpetaDocumentos();
        QDir().mkpath(carpeta);
        destino = elige(padre, QDir(carpeta).filePath(nombre));
    }
    if (destino.isEmpty())
        return {};
    // The comparison ignores case, so "Planilla.XLSX" is kept. "marzo" becomes "marzo.xlsx", and
    // the clerk is asked only if that name already exists.
    if (!destino.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive)) {
        destino += QStringLiteral(".xlsx");
        if (QFileInfo::exists(destino)
            && !os::PreguntaSiNo(QStringLiteral("¡Atención!"), QStringLiteral("¡Este archivo ya Existe! ¿Desea continuar?")))
            return {};
    } else if (elige && QFileInfo::exists(destino)
               && !os::PreguntaSiNo(QStringLiteral("¡Atención!"), QStringLiteral("¡Este archivo ya Existe! ¿Desea continuar?"))) {
        return {};
    }
    return destino;
}

bool guarda(QWidget *padre, const QString &nombre, const EscritorPlanilla &escribe, const EligeArchivoPlanilla &elige,
            const QString &antes)
{
    const QString destino = destinoElegido(padre, nombre, elige);
    if (destino.isEmpty() || !escribeAvisando(escribe, destino))
        return false;
    // `antes` is a prefix, such as the no-Excel notice from EntregaPlanilla; it is empty for
    // GuardaPlanilla.
    os::AvisaInformacion(antes + QStringLiteral("La planilla se grabó en ") + QDir::toNativeSeparators(destino));
    return true;
}

} // namespace

bool GuardaPlanilla(QWidget *padre, const QString &nombreArchivo, const EscritorPlanilla &escribe,
                    const EligeArchivoPlanilla &elige)
{
    // Only the file name is kept, so "informes/Cuadratura.xlsx" is proposed as "Cuadratura.xlsx".
    return guarda(padre, QFileInfo(nombreArchivo).fileName(), escribe, elige, QString());
}

bool EntregaPlanilla(QWidget *padre, const QString &nombreArchivo, const EscritorPlanilla &escribe)
{
    auto carpeta = std::make_unique<os::CarpetaTemporal>();
    if (!carpeta->valida()) {
        os::AvisaError(carpeta->motivo());
        return false;
    }
    const QString nombre = QFileInfo(nombreArchivo).fileName();
    const QString temporal = carpeta->archivo(nombre);
    if (!escribeAvisando(escribe, temporal))
        return false;
    // Only a folder whose workbook was opened is kept; on every other path `carpeta` is destroyed
    // when this function returns.
    if (abridor()(temporal)) {
        carpetasMostradas().push_back(std::move(carpeta));
        return true;
    }
    // No program here opens a workbook: the clerk keeps it where they say.
    return guarda(
        padre, nombre, [&](const QString &destino) { archivo::CopiaArchivo(temporal, destino); }, {},
        QStringLiteral("Este equipo no contiene Sistema Excel\n"));
}

} // namespace hoja
