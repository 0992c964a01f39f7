#pragma once
// A company "001" with its working month, the month's tables and a few
// employees, for the tests of the parameter table and its screens.

#include "core/carpetas.h"
#include "core/estado.h"
#include "core/schema.h"
#include "platform/db/consulta.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

namespace fixture {

inline const QString RutEmpresa = QStringLiteral("76123456-7");

// Company code with its year and month folders (tables created) and Empresa.cfg.
inline QString creaEmpresa(const QString &codigo, int ano, int mes, const QString &rut = RutEmpresa)
{
    VerificaTablasSistema(estado::CarpetaDatos);
    const QString carpeta = carpetaMesDe(codigo, ano, mes);
    QDir().mkpath(carpeta);
    CreaTablasEmpresa(carpetaEmpresaDe(codigo));
    CreaTablasPeriodo(QFileInfo(carpeta).path());
    CreaTablasMensuales(carpeta);
    InicializaEmpresaCfg(codigo, ano, mes);
    db::Consulta q(estado::CarpetaDatos, QStringLiteral("insert into empresas (Emp_Codigo, Emp_NumRut, Emp_Nombre) values (:c, :r, :n)"));
    q.param(QStringLiteral("c"), codigo).param(QStringLiteral("r"), rut).param(QStringLiteral("n"), QStringLiteral("EMPRESA ") + codigo);
    q.ejecuta();
    return carpeta;
}

// Makes the company active in the given month.
inline QString activa(const QString &codigo, int ano, int mes)
{
    estado::CodEmpresa = codigo;
    estado::Periodo = RPeriodo::de(ano, mes);
    estado::Empresa.RutEmpresa = RutEmpresa;
    estado::Empresa.NombreEmpresa = QStringLiteral("EMPRESA ") + codigo;
    return CarpetaMes();
}

inline void agregaTrabajador(const QString &carpeta, const QString &rut, const QVariant &tiegra, const QVariant &gratif,
                             const QString &tieneSeguro = QStringLiteral("S"))
{
    db::Consulta q(carpeta);
    q.sql(QStringLiteral("insert into personal (PER_NUMRUT, PER_TIEGRA, PER_GRATIF, PER_TOPLEG, TIENE_SEGURO, "
                         "CONTRATO_FIJO, APORTE_SEG_DESEMPLEO) values (:r, :t, :g, 'S', :s, 'S', 0.6)"));
    q.param(QStringLiteral("r"), rut).param(QStringLiteral("t"), tiegra).param(QStringLiteral("g"), gratif);
    q.param(QStringLiteral("s"), tieneSeguro);
    q.ejecuta();
}

// A column of the first row of the folder's `fijos`, as stored.
inline QString columna(const QString &carpeta, const QString &campo)
{
    db::Consulta q(carpeta, QStringLiteral("select * from fijos"));
    q.abre();
    return q.eof() ? QStringLiteral("<sin fila>") : q.texto(campo);
}

// A month of the company whose database is no database: whatever reads its
// tables fails as it does on a damaged disk.
inline void danaMes(const QString &codigo, int ano, int mes)
{
    const QString carpeta = carpetaMesDe(codigo, ano, mes);
    QDir().mkpath(carpeta);
    QFile basura(db::archivoBase(carpeta));
    if (!basura.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("no se pudo escribir %s", qPrintable(basura.fileName()));
    basura.write(QByteArray(4096, 'x'));
}

inline int filasFijos(const QString &carpeta)
{
    db::Consulta q(carpeta, QStringLiteral("select count(*) as n from fijos"));
    q.abre();
    return int(q.entero(QStringLiteral("n")));
}

} // namespace fixture
