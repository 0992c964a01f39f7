/*
 * Keeps the run's menu rights in one function-local static record that every function here reads
 * or writes: whether a user is logged in, their level, the rights names granted, the menu list and
 * the captions seen. NombrePermiso turns a caption into a rights name, and RegistraCaptionPermiso
 * stores how that name is shown so TextoPermiso can give it back later. Until FijaUsuario runs, or
 * after FijaSinLogin, PermisoOtorgado grants every name.
 */
#include "core/permisos.h"

#include "core/textos.h"

#include <QHash>
#include <QSet>

namespace permisos {

namespace {

struct Estado {
    bool login = false;
    int nivel = 0;
    QSet<QString> otorgados;
    QStringList listaMenus;
    QHash<QString, QString> textos;   // rights name -> caption as shown
};

Estado &estado()
{
    static Estado e;
    return e;
}

} // namespace

const QStringList &MenusPrincipales()
{
    static const QStringList lista{QStringLiteral("Archivos"), QStringLiteral("Movimientos"), QStringLiteral("Informes"),
                                   QStringLiteral("Empresas"), QStringLiteral("Período"), QStringLiteral("Herramientas"),
                                   QStringLiteral("Opciones"), QStringLiteral("A yuda")};
    return lista;
}

QString NombrePermiso(const QString &caption)
{
    QString nombre = caption;
    nombre.replace('&', ' ');
    nombre = nombre.trimmed();
    if (MenusPrincipales().contains(nombre))
        return nombre;
    return QStringLiteral("      ") + nombre;
}

void RegistraCaptionPermiso(const QString &caption)
{
    const QString nombre = NombrePermiso(caption);
    // The shown text keeps the name's leading blanks: none for a top-level menu, six for any other
    // item. The accelerator is removed from the caption, not blanked, so "S&ección" is keyed as "
    // S ección" and shown as "      Sección".
    const int prefijo = int(nombre.size() - nombre.trimmed().size());
    estado().textos.insert(nombre, QString(prefijo, QLatin1Char(' ')) + SinAceleradores(caption).trimmed());
}

QString TextoPermiso(const QString &nombre)
{
    return estado().textos.value(nombre, nombre);
}

void FijaSinLogin()
{
    estado().login = false;
    estado().nivel = 0;
    estado().otorgados.clear();
}

void FijaUsuario(int nivel, const QStringList &otorgados)
{
    estado().login = true;
    estado().nivel = nivel;
    estado().otorgados = QSet<QString>(otorgados.begin(), otorgados.end());
}

bool LoginActivo() { return estado().login; }

bool PermisoOtorgado(const QString &nombre)
{
    // No login means no restriction at all, including on the users form.
    if (!estado().login)
        return true;
    // Level 0 is refused the users form even when its granted list names it.
    if (nombre == PermisoContrasena && estado().nivel == 0)
        return false;
    return estado().otorgados.contains(nombre);
}

QStringList ListaMenus() { return estado().listaMenus; }
void FijaListaMenus(const QStringList &lista) { estado().listaMenus = lista; }

} // namespace permisos
