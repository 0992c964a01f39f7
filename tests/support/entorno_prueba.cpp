/*
 * Prepares and tears down each test's environment and damages or builds databases as a test needs.
 * The constructor resets the process-wide state, points the data folder at the temporary
 * directory, and installs the message recorder and the finalizers. The destructor closes every
 * connection before removing the recorder and resetting the state again. DanaBase, CreaBasesDelMes
 * and ReabreMesDePrueba work on folders under that data folder through the db layer and the
 * company's settings file.
 */
#include "support/entorno_prueba.h"

#include "app/instala_finalizadores.h"

#include "core/carpetas.h"
#include "core/configuracion.h"
#include "core/mes_abierto.h"
#include "core/schema.h"
#include "platform/db/consulta.h"
#include "platform/ini/archivo_ini.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

EntornoPrueba::EntornoPrueba() : m_mensajes(std::make_shared<RegistroMensajes>())
{
    // The state is reset before the folder is set, so nothing left over from an earlier test
    // carries into this one.
    estado::reinicia();
    // The trailing separator is kept in CarpetaDatos, while subcarpeta builds its paths from m_dir
    // directly.
    estado::CarpetaDatos = m_dir.path() + '/';
    instalaServicioMensajes(m_mensajes);
    // As the program's start installs them: a run under test finishes what
    // a stopped write in steps left, as it does in the program.
    instalaFinalizadores();
}

EntornoPrueba::~EntornoPrueba()
{
    // Connections are closed in the body, which runs before m_dir is destroyed, so no database
    // file is still open when the temporary directory goes.
    db::cierraConexiones();
    instalaServicioMensajes(nullptr);
    estado::reinicia();
}

QString EntornoPrueba::subcarpeta(const QString &nombre) const
{
    // mkpath also succeeds when the folder already exists, so repeated calls return the same path.
    QDir(m_dir.path()).mkpath(nombre);
    return m_dir.path() + '/' + nombre;
}

bool DanaBase(const QString &carpeta, DanoBase dano)
{
    // Tables are dropped through the open connections, and only then is every connection closed.
    if (dano == DanoBase::SinTablas)
        for (const QString &t : db::tablas(carpeta))
            db::borraTabla(carpeta, t);
    db::cierraConexiones();
    const QString archivo = db::archivoBase(carpeta);
    switch (dano) {
    case DanoBase::Vacia: return QFile::resize(archivo, 0);
    // For SinTablas, success means the file still has bytes: a database without tables, not an
    // emptied file.
    case DanoBase::SinTablas: return QFileInfo(archivo).size() > 0;
    // The result is true only when the file was removed and its folder is still there.
    case DanoBase::Falta: return QFile::remove(archivo) && QFileInfo(carpeta).isDir();
    }
    // Reached only with a value outside the three named ones.
    return false;
}

bool DanaBase(const QString &carpeta, bool vacia) { return DanaBase(carpeta, vacia ? DanoBase::Vacia : DanoBase::SinTablas); }

void CreaBasesDelMes(const QString &codigo, int ano, int mes)
{
    const QString carpeta = carpetaMesDe(codigo, ano, mes);
    QDir().mkpath(carpeta);
    CreaTablasEmpresa(carpetaEmpresaDe(codigo));
    // The year's folder is taken as the parent of the month's folder.
    CreaTablasPeriodo(QFileInfo(carpeta).path());
    CreaTablasMensuales(carpeta);
}

void ReabreMesDePrueba(const QString &codigo, const RPeriodo &mes, const RPeriodo &retorno)
{
    const QString carpeta = carpetaMesDe(codigo, mes.AnoNum, mes.MesNum);
    // The databases are made only when the month's file is missing, so a month that already exists
    // keeps its rows.
    if (!QFileInfo::exists(db::archivoBase(carpeta)))
        CreaBasesDelMes(codigo, mes.AnoNum, mes.MesNum);
    ini::ArchivoIni cfg(archivoEmpresaCfg(codigo));
    cfg.escribeTexto("Periodo", "Anual", mes.Ano);
    cfg.escribeTexto("Periodo", "Mensual", mes.Mes);
    cfg.escribeTexto("Cierres", claveCierre(mes.AnoNum, mes.MesNum), "0");
    // The reopening keys join the year text with the month text; for example, an Ano of "2026" and
    // a Mes of "07" give "202607".
    cfg.escribeTexto("Reapertura", "Mes", mes.Ano + mes.Mes);
    cfg.escribeTexto("Reapertura", "Retorno", retorno.Ano + retorno.Mes);
    MarcaMesReabierto(carpeta, mes);
}
