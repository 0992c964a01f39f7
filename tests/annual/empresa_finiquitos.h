/*
 * Builds the April 2004 month of company 001 for settlement tests on top of EmpresaMovimientos,
 * adding an AFP row, the month's fixed values and one employee with a contract row. Tests
 * construct Empresa first, then write loans with prestamo and read the installments' paid flags
 * back with pagados. ejecuta and uno run plain SQL against whichever folder they are given.
 */
#pragma once
// April 2004 of company 001 with one employee, José Peña Soto, earning
// 300,000 (AFP 10 %, FONASA 7 %), hired on 1 March 2001, with a contract
// row; loans are written straight into the year's tables.

#include "movements/empresa_movimientos.h"

namespace finiquitos_prueba {

// RUT of the single employee; the personal row, the contract row and every loan written by
// prestamo use it.
inline const QString Rut = QStringLiteral("00000001-9");

inline void ejecuta(const QString &carpeta, const QString &sql)
{
    db::Consulta q(carpeta, sql);
    q.ejecuta();
}

inline QString uno(const QString &carpeta, const QString &sql)
{
    db::Consulta q(carpeta, sql);
    q.abre();
    return q.eof() ? QStringLiteral("<none>") : q.campo(q.campos().first()).toString();
}

// April 2004 of company 001 with one employee earning 300,000 (AFP 10 %,
// FONASA 7 %), hired on 1 March 2001, with a contract row.
struct Empresa : EmpresaMovimientos {
    Empresa(int ano = 2004, int mesTrabajo = 4) : EmpresaMovimientos(ano, mesTrabajo)
    {
        db::Consulta a(estado::CarpetaDatos, "insert into afp (AFP_CODIGO, AFP_NOMBRE, AFP_COTIZA, COD_PREVIRED, AFP_SIS) "
                                              "values ('01', 'CAPITAL', 10, '03', 1.44)");
        a.ejecuta();
        ejecuta(mes, "insert into fijos (RUT_EMPR, UF, UTM, SUL_MINIMO, FAC_MINIMO, IMPO_MAX, SALUD, UTIEMPR, UTIFIJA, "
                     "SEG_DESEMPLEO, TOPE_SEGCES, ANO, FONASA, SUELDO1, SUELDO2, SUELDO3, PAGO1, PAGO2, PAGO3, COLACION, "
                     "MOVILIZA, INCLU_HRS_EXTRAS) values ('1-9', '20000', '30000', '135000', '4.75', '60', '7', 'N', 'S', "
                     "0.6, 90, 2004, 0, '150000', '250000', '400000', '4000', '3000', '1001', '0', '0', 'N')");
        // Any column the insert left null becomes '0', so code that reads fijos sees zeros rather
        // than nulls.
        for (const QString &columna : db::columnasTabla(mes, "fijos"))
            ejecuta(mes, "update fijos set " + columna + " = '0' where " + columna + " is null");
        trabajador(Rut, QStringLiteral("PEÑA"), 300000, QStringLiteral("José"));
        ejecuta(mes, "update personal set PER_HORSEM = 45, PER_DIASEM = 5, PER_FECING = '2001-03-01', PER_FECHAN = '1970-01-01', "
                     "TIENE_SEGURO = 'N', CONTRATO_FIJO = 'N', COD_APV = '000', COD_APV2 = '000', AFP_CODIGO = '01', "
                     "ISA_CODIGO = '00', PER_DIRECC = 'LOS AROMOS 12', PER_COMUNA = 'ÑUÑOA'");
        ejecuta(CarpetaEmpresa(), "insert into contrato (CON_NUMRUT, CON_FECING) values ('" + Rut + "', '2001-03-01')");
    }

    // Writes one PRESTAMO header and one DETPREST row for each (date, paid flag) pair in cuotas.
    // Installments are labelled k/n with two-digit padding, such as 02/03. Each carries monto
    // times the loan number, so with the default monto loan 2 has installments of 20,000. DET_TOMA
    // is set only when the flag is SI.
    void prestamo(int numero, const QString &glosa, const QList<QPair<QString, QString>> &cuotas, long long monto = 10000)
    {
        db::Consulta p(ano, "insert into PRESTAMO (PER_NUMRUT, PRE_NUMERO, PRE_GLOSA, PRE_CUOTAS, PRE_PAGADO) values (:r, :n, :g, :c, 0)");
        p.param("r", Rut).param("n", numero).param("g", glosa).param("c", int(cuotas.size())).ejecuta();
        int k = 1;
        for (const auto &c : cuotas) {
            // One paid was taken by its month's pay, as its closing records it.
            db::Consulta d(ano, "insert into DETPREST (DET_NUMRUT, DET_NUMERO, DET_CUOTA, DET_FECHA, DET_MONTO, DET_PAGADO, "
                                "DET_TOMA) values (:r, :n, :k, :f, :m, :p, :t)");
            d.param("r", Rut).param("n", numero).param("k", QStringLiteral("%1/%2").arg(k++, 2, 10, QLatin1Char('0')).arg(cuotas.size(), 2, 10, QLatin1Char('0')))
                .param("f", c.first).param("m", monto * numero).param("p", c.second)
                .param("t", c.second == QLatin1String("SI") ? QVariant("M:" + c.first) : QVariant()).ejecuta();
        }
    }

    // Paid flags of all installments, comma-joined in the order they were inserted.
    QString pagados() { return uno(ano, "select group_concat(DET_PAGADO, ',') from (select DET_PAGADO from DETPREST order by rowid)"); }
};

} // namespace finiquitos_prueba
