#include "support/entorno_prueba.h"

#include "platform/db/consulta.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

EntornoPrueba::EntornoPrueba() : m_mensajes(std::make_shared<RegistroMensajes>())
{
    estado::reinicia();
    estado::CarpetaDatos = m_dir.path() + '/';
    instalaServicioMensajes(m_mensajes);
}

EntornoPrueba::~EntornoPrueba()
{
    db::cierraConexiones();
    instalaServicioMensajes(nullptr);
    estado::reinicia();
}

QString EntornoPrueba::subcarpeta(const QString &nombre) const
{
    QDir(m_dir.path()).mkpath(nombre);
    return m_dir.path() + '/' + nombre;
}

bool DanaBase(const QString &carpeta, bool vacia)
{
    if (!vacia)
        for (const QString &t : db::tablas(carpeta))
            db::borraTabla(carpeta, t);
    db::cierraConexiones();
    return vacia ? QFile::resize(db::archivoBase(carpeta), 0) : QFileInfo(db::archivoBase(carpeta)).size() > 0;
}
