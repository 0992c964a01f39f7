#include "support/entorno_prueba.h"

#include "platform/db/consulta.h"

#include <QDir>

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
