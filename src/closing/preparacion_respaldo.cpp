/*
 * Chooses the folders the backup screens start in and sorts the company table for a backup of
 * every company. Folder paths are compared after resolving links and cleaning, so a link into the
 * data folder is seen as inside it. Company codes are trimmed and must be exactly three digits.
 */
#include "closing/preparacion_respaldo.h"

#include "platform/db/consulta.h"
#include "platform/os/sistema.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace respaldo {

namespace {

// The folder's path with links resolved when it exists, so that a link into
// the data folder counts as inside it.
QString rutaReal(const QString &carpeta)
{
    const QFileInfo info(carpeta);
    // canonicalFilePath is empty for a path that does not exist; the absolute path is used then.
    const QString real = info.canonicalFilePath();
    return QDir::cleanPath(real.isEmpty() ? info.absoluteFilePath() : real);
}

bool dentroDe(const QString &carpeta, const QString &base)
{
    const QString c = rutaReal(carpeta), b = rutaReal(base);
    // The added slash keeps "/x/datos2" from counting as inside "/x/datos"; a base that already
    // ends in "/" (a drive root) is not given a second one.
    return c == b || c.startsWith(b.endsWith(QLatin1Char('/')) ? b : b + QLatin1Char('/'));
}

} // namespace

QString CarpetaRespaldoPropuesta(const QString &carpetaDatos, const QStringList &candidatas)
{
    for (const QString &c : candidatas)
        if (!c.isEmpty() && QFileInfo(c).isDir() && !dentroDe(c, carpetaDatos))
            return QDir::cleanPath(c);
    // No candidate qualified: the parent of the resolved data folder, e.g. "/home/u/Nomina/datos"
    // gives "/home/u/Nomina".
    QDir arriba(rutaReal(carpetaDatos));
    arriba.cdUp();
    return arriba.absolutePath();
}

QString CarpetaRespaldoPropuesta(const QString &carpetaDatos)
{
    return CarpetaRespaldoPropuesta(carpetaDatos, {os::CarpetaDocumentos(), QDir::homePath()});
}

QString CarpetaRecuperacionInicial(const QString &carpetaDatos, const QString &propuesta, const QString &ultima)
{
    // A blank or vanished last folder falls through to the "Respaldo" folders, the proposed one
    // first.
    if (!ultima.trimmed().isEmpty() && QFileInfo(ultima).isDir())
        return QDir::cleanPath(ultima);
    for (const QString &c : {QDir(propuesta).filePath(QStringLiteral("Respaldo")), QDir(carpetaDatos).filePath(QStringLiteral("Respaldo"))})
        if (QFileInfo(c).isDir())
            return QDir::cleanPath(c);
    return QDir::cleanPath(propuesta);
}

EmpresasRespaldo EmpresasParaRespaldo(const QString &carpetaDatos)
{
    static const QRegularExpression codigoValido(QStringLiteral("^[0-9]{3}$"));
    EmpresasRespaldo r;
    db::Consulta q(carpetaDatos, QStringLiteral("select emp_codigo, emp_nombre, emp_numrut from empresas order by emp_codigo"));
    for (q.abre(); !q.eof(); q.siguiente()) {
        const EmpresaRespaldo e{q.texto(QStringLiteral("emp_codigo")).trimmed(), q.texto(QStringLiteral("emp_nombre")).trimmed(),
                                q.texto(QStringLiteral("emp_numrut")).trimmed()};
        (codigoValido.match(e.codigo).hasMatch() ? r.validas : r.invalidas).append(e);
    }
    return r;
}

QString TextoEmpresasOmitidas(const QList<EmpresaRespaldo> &invalidas)
{
    if (invalidas.isEmpty())
        return {};
    QString t = invalidas.size() == 1
        ? QStringLiteral("No se respaldó la siguiente empresa: su código no es de tres dígitos.")
        : QStringLiteral("No se respaldaron las siguientes empresas: su código no es de tres dígitos.");
    for (const EmpresaRespaldo &e : invalidas)
        t += QStringLiteral("\rCódigo \"") + e.codigo + QStringLiteral("\": ") + e.nombre;
    return t;
}

} // namespace respaldo
