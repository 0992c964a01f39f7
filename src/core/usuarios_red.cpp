/*
 * Handles the network side of a session: each workstation's .Net file settings through EquipoNet,
 * the list of connected workstations through RegUsersReg and RegistraUsuarioRed, cleanup of
 * leftover ini files, and the search for installations on mounted network file systems.
 * RefrescaRegistro registers this computer before listing, so its own line is counted;
 * TextoConectados discounts it, NombresDeLineas marks it with kPropio, and TextoEmpresaDe strips
 * that mark before looking up the company.
 */
#include "core/usuarios_red.h"

#include "core/configuracion.h"
#include "core/estado.h"
#include "core/sesion.h"
#include "platform/db/consulta.h"
#include "platform/ini/archivo_ini.h"
#include "platform/os/equipo.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>
#include <algorithm>

namespace red {

namespace {
const QString kEntorno = QStringLiteral("Entorno");
const QString kIntervalo = QStringLiteral("Intervalo_Refresco_Usuarios");
// Appended to this workstation's entry in the list; TextoEmpresaDe removes it again.
const QChar kPropio = QChar(0x00A4);   // "¤"

} // namespace

int IntervaloRefresco(const QString &equipo)
{
    return EquipoNet(equipo).entornoIntervaloRefrescoUsuarios();
}

QString TextoConectados(int lineas)
{
    if (lineas < 2)
        return QStringLiteral("No hay mas usuarios conectados...");
    // The count leaves out this workstation: 3 lines give "Hay 2 Usuario(s) mas conectado(s).".
    return QStringLiteral("Hay ") + QString::number(lineas - 1) + QStringLiteral(" Usuario(s) mas conectado(s).");
}

QStringList NombresDeLineas(const QStringList &lineas, const QString &propio)
{
    QStringList nombres;
    for (const QString &l : lineas) {
        // Only the part before the first "=" is kept: "PC1=PC1" gives "PC1"; a line without "=" is
        // kept whole.
        const QString nombre = l.section('=', 0, 0);
        nombres.append(nombre.compare(propio, Qt::CaseInsensitive) == 0 ? nombre + kPropio : nombre);
    }
    const auto enEspanol = [](const QString &a, const QString &b) { return db::comparaEspanol(a, b) < 0; };
    // A stable sort keeps the registry order among names that compare equal.
    std::stable_sort(nombres.begin(), nombres.end(), enEspanol);
    return nombres;
}

UsuariosConectados RefrescaRegistro()
{
    QStringList lineas;
    RegistraUsuarioRed(lineas);
    return {NombresDeLineas(lineas, NombreEquipo()), TextoConectados(int(lineas.size()))};
}

QString TextoEmpresaDe(const QString &entrada)
{
    if (entrada.isEmpty())
        return {};
    QString nombre = entrada;
    if (nombre.endsWith(kPropio))
        nombre.chop(1);
    const QString empresa = RegUsersReg().empresaDeEquipo(nombre);
    // "*" is what the registry holds for a workstation with no active company.
    return QStringLiteral("Empresa: ") + (empresa == QLatin1String("*") ? QStringLiteral("***Sin empresa activa***") : empresa);
}

void QuitaUsuarioRed()
{
    RegUsersReg().quitaEquipo(NombreEquipo());
}

int VerificaIntegridadRed(const std::function<void(int)> &avance)
{
    int n = 0;
    for (int paso = 1; paso <= 5; ++paso) {
        // The callback gets 200, 400, 600, 800 and 1000; only steps 1 and 5 remove files.
        if (avance)
            avance(paso * 200);
        // The ini layer's own rule: only its locks whose holder is gone, and
        // the copies a killed write left; any other ".lock" may be another
        // computer's at work (a restore's, a closing's) or the clerk's.
        if (paso == 1)
            n += ini::BorraRestos(estado::CarpetaDatos);
        else if (paso == 5)
            n += ini::BorraRestos(estado::CarpetaDatos + NombreEquipo() + QStringLiteral("/Temp"));
    }
    return n;
}

ParametrosRed LeeParametrosRed(const QString &equipo, int *intervaloGuardado)
{
    EquipoNet net(equipo);
    ParametrosRed p;
    p.servidor = net.generalesNetControlFile();
    p.paso = net.generalesNetPrivateDir();
    // The dialog needs to know whether the interval was stored at all: a
    // missing one shows 10 (and writes it) but leaves the refresh stopped.
    const int guardado = ini::ArchivoIni(net.ruta()).leeEntero(kEntorno, kIntervalo, -1);
    if (intervaloGuardado)
        *intervaloGuardado = guardado;
    p.intervalo = net.entornoIntervaloRefrescoUsuarios();
    return p;
}

void GrabaParametrosRed(const QString &equipo, const ParametrosRed &p)
{
    EquipoNet net(equipo);
    net.fijaGeneralesNetControlFile(p.servidor);
    net.fijaGeneralesNetPrivateDir(p.paso);
    net.fijaEntornoIntervaloRefrescoUsuarios(p.intervalo);
}

QStringList CarpetasDeRed()
{
    static const QStringList tipos{QStringLiteral("nfs"), QStringLiteral("nfs4"), QStringLiteral("cifs"),
                                   QStringLiteral("smb3"), QStringLiteral("smbfs"), QStringLiteral("fuse.sshfs"),
                                   QStringLiteral("9p"), QStringLiteral("afs")};
    QStringList r;
    for (const QStorageInfo &v : QStorageInfo::mountedVolumes())
        if (tipos.contains(QString::fromLatin1(v.fileSystemType()).toLower()))
            r.append(v.rootPath());
    return r;
}

QStringList BuscaInstalaciones(const QStringList &raices)
{
    static const QStringList marcas{QStringLiteral("nomarix"), QStringLiteral("Nomarix.exe"), QStringLiteral("Programa.cfg")};
    QStringList r;
    for (const QString &raiz : raices) {
        for (const QString &sub : {QStringLiteral("Nomarix"), QStringLiteral("Korvanta/Nomarix")}) {
            const QString carpeta = QDir(raiz).filePath(sub);
            for (const QString &m : marcas) {
                if (QFileInfo::exists(QDir(carpeta).filePath(m))) {
                    if (!r.contains(carpeta))
                        r.append(carpeta);
                    // One mark is enough; the check stops there, and a folder reached from two
                    // roots is listed once.
                    break;
                }
            }
        }
    }
    return r;
}

QString PreparaCarpetaPaso(const QString &instalacion, const QString &equipo)
{
    const QString paso = QDir(instalacion).filePath(equipo + QStringLiteral("/Temp"));
    // mkpath also creates missing parent folders; the path is returned as built.
    QDir().mkpath(paso);
    return paso;
}

} // namespace red
