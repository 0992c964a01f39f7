/*
 * Checks that a company still exists before anything writes into its tree: its Empresa.cfg and its
 * row, looked up by code or by folder. A failed check raises db::ErrorBaseDatos, asking the clerk
 * to select the company again. ExigeEmpresaPresenteEn maps a folder back to a code when it is that
 * code's own folder. The other two functions run the company check first, then check the target
 * folder.
 */
#include "core/empresa_presente.h"

#include "core/carpetas.h"
#include "core/empresas.h"
#include "core/estado.h"
#include "platform/os/escritura_archivo.h"
#include "platform/db/consulta.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

QString faltaEmpresa(const QString &codigo)
{
    return QStringLiteral("No se pudieron usar los datos de la empresa ") + codigo
         + QStringLiteral(": otro equipo puede haber restaurado o eliminado la empresa. Vuelva a seleccionar la empresa.");
}

} // namespace

void ExigeEmpresaPresente(const QString &codigo)
{
    // A code that is not three digits fails before any file or row is read.
    if (!EsCodigoEmpresa(codigo))
        throw db::ErrorBaseDatos(QStringLiteral("Tiene que seleccionar Empresa"));
    // The file first: a deleted tree is seen without opening the data folder.
    // (Something else in the file's place is not a missing company: the
    // write that meets it names it.)
    if (!QFileInfo::exists(archivoEmpresaCfg(codigo)) || !LeeEmpresa(codigo))
        throw db::ErrorBaseDatos(faltaEmpresa(codigo));
}

void ExigeEmpresaPresenteEn(const QString &carpetaEmpresa)
{
    static const QRegularExpression nombre(QStringLiteral("^Empresa([0-9]{3})$"));
    // Normalizing and cleaning drop a trailing separator, so "C:\Datos\Empresa007\" still yields
    // the name "Empresa007".
    const QString carpeta = QDir::cleanPath(QDir::fromNativeSeparators(carpetaEmpresa));
    const QRegularExpressionMatch m = nombre.match(QFileInfo(carpeta).fileName());
    // The folder must also be the one carpetaEmpresaDe gives for that code. A look-alike elsewhere
    // falls through to the plain Empresa.cfg check.
    if (m.hasMatch() && QDir(carpeta) == QDir(carpetaEmpresaDe(m.captured(1)))) {
        ExigeEmpresaPresente(m.captured(1));
        return;
    }
    if (!QFileInfo::exists(carpeta + QStringLiteral("/Empresa.cfg")))
        throw db::ErrorBaseDatos(QStringLiteral("No se pudieron usar los datos de ") + QDir::toNativeSeparators(carpeta)
                                 + QStringLiteral(": otro equipo puede haber restaurado o eliminado la empresa. "
                                                  "Vuelva a seleccionar la empresa."));
}

void ExigeCarpetaDeEmpresa(const QString &codigo, const QString &carpeta)
{
    ExigeEmpresaPresente(codigo);
    if (!QFileInfo(carpeta).isDir()) {
        const QString que = DescribeCarpetaDatos(carpeta);
        throw db::ErrorBaseDatos(QStringLiteral("No existe la carpeta ") + QDir::toNativeSeparators(carpeta)
                                 + (que.isEmpty() ? QString() : QStringLiteral(" (") + que + QLatin1Char(')'))
                                 + QStringLiteral(": no se grabó nada."));
    }
}

void CreaSubcarpetaDeEmpresa(const QString &codigo, const QString &carpeta)
{
    ExigeEmpresaPresente(codigo);
    const QString empresa = QDir(carpetaEmpresaDe(codigo)).absolutePath();
    // Both paths are made absolute so the prefix test compares like with like. The appended slash
    // keeps a sibling such as Empresa0012 from passing for Empresa001.
    const QString destino = QDir(carpeta).absolutePath();
    // Only what lies inside the company's folder, which is there.
    if (!destino.startsWith(empresa + QLatin1Char('/')))
        throw db::ErrorBaseDatos(QStringLiteral("La carpeta ") + QDir::toNativeSeparators(carpeta)
                                 + QStringLiteral(" no es de la empresa ") + codigo + QLatin1Char('.'));
    archivo::RevisaRuta(destino);
    // mkpath also returns true when the folder already exists, so an existing subfolder is not an
    // error.
    if (!QDir().mkpath(destino))
        throw db::ErrorBaseDatos(QStringLiteral("No se pudo crear la carpeta ") + QDir::toNativeSeparators(carpeta));
}
