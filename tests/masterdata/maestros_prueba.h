#pragma once
// Companies with a working month for the master-data tests: the system
// tables of the data folder, then each company's folder tree with its
// tables, registered in `empresas`.

#include "core/carpetas.h"
#include "core/configuracion.h"
#include "core/estado.h"
#include "core/schema.h"
#include "platform/db/consulta.h"

#include <QDir>

inline QString creaEmpresaPrueba(const QString &codigo, int ano, int mes)
{
    if (!db::existeTabla(estado::CarpetaDatos, QStringLiteral("empresas")))
        VerificaTablasSistema(estado::CarpetaDatos);
    const QString mesCarpeta = carpetaMesDe(codigo, ano, mes);
    QDir().mkpath(mesCarpeta);
    CreaTablasEmpresa(carpetaEmpresaDe(codigo));
    CreaTablasMensuales(mesCarpeta);
    // As a creation leaves it: the company works in that month, which holds
    // its own types.
    EmpresaCfg(carpetaEmpresaDe(codigo)).fijaPeriodo(ano, mes);
    {
        db::Consulta t(mesCarpeta);
        AnotaTiposPropios(t, QStringLiteral("main"), QStringLiteral("empresa"));
    }
    db::Consulta q(estado::CarpetaDatos, QStringLiteral("insert into empresas (Emp_Codigo, Emp_Nombre) values (:c, :n)"));
    q.param(QStringLiteral(":c"), codigo).param(QStringLiteral(":n"), QStringLiteral("EMPRESA ") + codigo);
    q.ejecuta();
    return mesCarpeta;
}

// The active company and working period the screens read.
inline QString activaEmpresaPrueba(const QString &codigo, int ano, int mes)
{
    estado::CodEmpresa = codigo;
    estado::Periodo = RPeriodo::de(ano, mes);
    return carpetaMesDe(codigo, ano, mes);
}

inline void insertaTrabajador(const QString &carpetaMes, const QString &rut, const QString &apePat,
                              const QString &afp, double cotiza, double sis, const QString &isapre = QStringLiteral("01"),
                              double planUf = 0, double planPesos = 0)
{
    db::Consulta q(carpetaMes, QStringLiteral(
        "insert into personal (PER_NUMRUT, PER_APEPAT, PER_APEMAT, PER_NOMBRE, AFP_CODIGO, AFP_COTIZA, AFP_SIS, "
        "AFP_ADICIO, AFP_AHORRO, ISA_CODIGO, ISA_VALUF, ISA_PESOS) values (:rut, :pat, 'M', 'N', :afp, :cot, :sis, 0, 0, "
        ":isa, :uf, :pesos)"));
    q.param(QStringLiteral(":rut"), rut).param(QStringLiteral(":pat"), apePat).param(QStringLiteral(":afp"), afp)
        .param(QStringLiteral(":cot"), cotiza).param(QStringLiteral(":sis"), sis).param(QStringLiteral(":isa"), isapre)
        .param(QStringLiteral(":uf"), planUf).param(QStringLiteral(":pesos"), planPesos);
    q.ejecuta();
}
