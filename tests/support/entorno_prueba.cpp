#include "support/entorno_prueba.h"

#include "core/carpetas.h"
#include "core/schema.h"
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

bool DanaBase(const QString &carpeta, DanoBase dano)
{
    if (dano == DanoBase::SinTablas)
        for (const QString &t : db::tablas(carpeta))
            db::borraTabla(carpeta, t);
    db::cierraConexiones();
    const QString archivo = db::archivoBase(carpeta);
    switch (dano) {
    case DanoBase::Vacia: return QFile::resize(archivo, 0);
    case DanoBase::SinTablas: return QFileInfo(archivo).size() > 0;
    case DanoBase::Falta: return QFile::remove(archivo) && QFileInfo(carpeta).isDir();
    }
    return false;
}

bool DanaBase(const QString &carpeta, bool vacia) { return DanaBase(carpeta, vacia ? DanoBase::Vacia : DanoBase::SinTablas); }

void CreaBasesDelMes(const QString &codigo, int ano, int mes)
{
    const QString carpeta = carpetaMesDe(codigo, ano, mes);
    QDir().mkpath(carpeta);
    CreaTablasEmpresa(carpetaEmpresaDe(codigo));
    CreaTablasPeriodo(QFileInfo(carpeta).path());
    CreaTablasMensuales(carpeta);
}
