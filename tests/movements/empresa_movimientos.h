#pragma once
// Company 001 worked in April 2004 (unless told otherwise), with the tables
// of its data, company, year and month folders; employees and types are
// written straight into the month's tables.

#include "core/carpetas.h"
#include "core/estado.h"
#include "core/schema.h"
#include "platform/db/consulta.h"
#include "support/entorno_prueba.h"

#include <QDir>

struct EmpresaMovimientos {
    EntornoPrueba entorno;
    QString mes;
    QString ano;

    explicit EmpresaMovimientos(int anoTrabajo = 2004, int mesTrabajo = 4)
    {
        estado::CodEmpresa = QStringLiteral("001");
        estado::Periodo = RPeriodo::de(anoTrabajo, mesTrabajo);
        estado::Empresa.NombreEmpresa = QStringLiteral("COMERCIAL SUR");
        estado::Empresa.RutEmpresa = QStringLiteral("76086428-5");
        VerificaTablasSistema(estado::CarpetaDatos);
        mes = CarpetaMes();
        ano = CarpetaPeriodo();
        QDir().mkpath(mes);
        CreaTablasEmpresa(CarpetaEmpresa());
        CreaTablasPeriodo(ano);
        CreaTablasMensuales(mes);
        InicializaEmpresaCfg(estado::CodEmpresa, anoTrabajo, mesTrabajo);
        tiposPropios(mes);
        db::Consulta q(estado::CarpetaDatos, QStringLiteral("insert into empresas (Emp_Codigo, Emp_Nombre) values ('001', 'COMERCIAL SUR')"));
        q.ejecuta();
    }

    void trabajador(const QString &rut, const QString &apePat, double sueldo, const QString &nombre = QStringLiteral("ANA"),
                    const QString &carpeta = {})
    {
        db::Consulta q(carpeta.isEmpty() ? mes : carpeta,
                       QStringLiteral("insert into personal (PER_NUMRUT, PER_APEPAT, PER_APEMAT, PER_NOMBRE, PER_SUELDO) "
                                      "values (:r, :p, 'SOTO', :n, :s)"));
        q.param(QStringLiteral("r"), rut).param(QStringLiteral("p"), apePat).param(QStringLiteral("n"), nombre)
            .param(QStringLiteral("s"), sueldo);
        q.ejecuta();
    }

    // The month holds its own types, as its creation or the closing of the
    // month before records it.
    static void tiposPropios(const QString &carpeta)
    {
        db::Consulta q(carpeta);
        AnotaTiposPropios(q, QStringLiteral("main"), QStringLiteral("cierre"));
    }

    // A type of the month `carpeta` (the working month when empty), which
    // then holds its own types, as a closing leaves a month it reached.
    void tipo(const QString &codigo, const QString &nombre, const QString &clase, bool porcentaje = false,
              bool fijo = false, const QString &hrsExtras = QStringLiteral("N"), const QString &carpeta = {})
    {
        if (!carpeta.isEmpty())
            tiposPropios(carpeta);
        db::Consulta q(carpeta.isEmpty() ? mes : carpeta,
                       QStringLiteral("insert into tiposmov (MOV_CODIGO, MOV_NOMBRE, MOV_TIPO, MOV_PORCENTAJE, "
                                      "MOV_HRSEXTRAS, FIJO) values (:c, :n, :t, :p, :h, :f)"));
        q.param(QStringLiteral("c"), codigo).param(QStringLiteral("n"), nombre).param(QStringLiteral("t"), clase)
            .param(QStringLiteral("p"), porcentaje ? QStringLiteral("S") : QStringLiteral("N"))
            .param(QStringLiteral("h"), hrsExtras).param(QStringLiteral("f"), fijo ? QStringLiteral("S") : QStringLiteral("N"));
        q.ejecuta();
    }

    void movimiento(const QString &rut, const QString &codigo, double monto, const QDate &fecha, const QString &carpeta = {})
    {
        db::Consulta q(carpeta.isEmpty() ? mes : carpeta,
                       QStringLiteral("insert into MOVIMIEN (PER_NUMRUT, MOV_CODIGO, MOV_FECHA, MOV_MONTO) values (:r, :c, :f, :m)"));
        q.param(QStringLiteral("r"), rut).param(QStringLiteral("c"), codigo).param(QStringLiteral("f"), fecha)
            .param(QStringLiteral("m"), monto);
        q.ejecuta();
    }
};
