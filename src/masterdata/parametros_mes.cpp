/*
 * Reads one month folder's `fijos` row into a ParametrosMes block, and tests that same row's
 * income-tax brackets. CargaParametrosMes fills the block field by field from the first row a
 * plain `select *` returns. It goes through numero and entero, which strip commas and read a blank
 * column as zero. The parameterless form points it at estado::Parametros for the active company's
 * working month. TablaImpuestoVacia opens the same row and checks the 32 bracket columns. The
 * warning and closing functions build their message around its answer and the directions from
 * ComoCargarTablaImpuesto.
 */
#include "masterdata/parametros_mes.h"

#include "core/carpetas.h"
#include "core/mensajes.h"
#include "core/textos.h"
#include "masterdata/parametros.h"
#include "platform/db/consulta.h"

#include <QDir>

namespace estado {
// The shared block that the parameterless CargaParametrosMes overwrites; readers see whatever the
// last call left in it.
ParametrosMes Parametros;
}

namespace {

// Trims the column and drops every comma, so "1,234.5" becomes "1234.5" before ValorNumerico
// parses it; a blank field returns 0 without reaching the parser.
double numero(const db::Consulta &q, const QString &campo)
{
    QString t = q.texto(campo).trimmed();
    t.remove(QLatin1Char(','));
    return t.isEmpty() ? 0.0 : ValorNumerico(t);
}

// The same cleaning as numero, for whole-number columns, parsed by TextoAEntero.
int entero(const db::Consulta &q, const QString &campo)
{
    QString t = q.texto(campo).trimmed();
    t.remove(QLatin1Char(','));
    return t.isEmpty() ? 0 : TextoAEntero(t);
}

} // namespace

bool CargaParametrosMes(ParametrosMes &p, const QString &carpetaMes, int mes, bool cerrado)
{
    p.SueldoMinimo = 0;
    p.Sueldo1 = p.Sueldo2 = p.Sueldo3 = 0;
    p.Pago1 = p.Pago2 = p.Pago3 = 0;

    if (!QDir(carpetaMes).exists() || !db::existeTabla(carpetaMes, QStringLiteral("fijos")))
        return false;
    // The query has no filter and the cursor is never advanced, so only the first row returned is
    // read.
    db::Consulta q(carpetaMes, QStringLiteral("select * FROM fijos "));
    q.abre();
    if (q.eof())
        return false;

    // An open month reads the current columns. A closed one reads the per-month columns for `mes`:
    // mes 3 reads UF3, UTM3 and SUELM3. A closed month with mes outside 1..12 leaves ValorUF and
    // ValorUTM as they were, and SueldoMinimo at its reset 0.
    if (!cerrado) {
        p.ValorUF = numero(q, QStringLiteral("UF"));
        p.ValorUTM = numero(q, QStringLiteral("UTM"));
        p.SueldoMinimo = entero(q, QStringLiteral("SUL_MINIMO"));
    } else if (mes >= 1 && mes <= 12) {
        p.ValorUF = numero(q, QStringLiteral("UF%1").arg(mes));
        p.ValorUTM = numero(q, QStringLiteral("UTM%1").arg(mes));
        p.SueldoMinimo = entero(q, QStringLiteral("SUELM%1").arg(mes));
    }
    // The previous month's UF; January's previous month is December.
    if (mes >= 1 && mes <= 12)
        p.ValorUF2 = numero(q, QStringLiteral("UF%1").arg(mes == 1 ? 12 : mes - 1));

    p.FactorMinimo = numero(q, QStringLiteral("FAC_MINIMO"));
    p.PorcFonasa = numero(q, QStringLiteral("FONASA"));
    p.Sueldo1 = entero(q, QStringLiteral("SUELDO1"));
    p.Sueldo2 = entero(q, QStringLiteral("SUELDO2"));
    p.Sueldo3 = entero(q, QStringLiteral("SUELDO3"));
    p.Pago1 = entero(q, QStringLiteral("PAGO1"));
    p.Pago2 = entero(q, QStringLiteral("PAGO2"));
    p.Pago3 = entero(q, QStringLiteral("PAGO3"));
    p.TopeImponible = numero(q, QStringLiteral("IMPO_MAX"));
    // TopeImponible2 starts as a copy of TopeImponible.
    p.TopeImponible2 = p.TopeImponible;
    p.PorcSalud = numero(q, QStringLiteral("SALUD"));
    const double tope = numero(q, QStringLiteral("TOPE_SEGCES"));
    // A zero or blank TOPE_SEGCES falls back to 90: "" reads as 0 through numero, and 0 gives
    // 90.0.
    p.TopeSegCesantia = tope == 0 ? 90.0 : tope;
    p.UtiEmpr = q.texto(QStringLiteral("UTIEMPR"));
    p.UtiFija = q.texto(QStringLiteral("UTIFIJA"));
    p.InclHrsExtras = q.texto(QStringLiteral("INCLU_HRS_EXTRAS"));
    p.PagaSis = q.logico(QStringLiteral("PAGA_SIS"));
    p.Colacion = entero(q, QStringLiteral("COLACION"));
    p.Movilizacion = entero(q, QStringLiteral("MOVILIZA"));
    p.CotCasaPart = numero(q, QStringLiteral("COT_CASAPART"));
    p.SegDesempleo = numero(q, QStringLiteral("SEG_DESEMPLEO"));
    p.CodApvc = q.texto(QStringLiteral("COD_APVC"));
    p.ContratoApvc = q.texto(QStringLiteral("CONTRATO_APVC"));
    return true;
}

bool CargaParametrosMes()
{
    // Without an active company nothing is read, and estado::Parametros keeps every value it held.
    if (estado::CodEmpresa.isEmpty())
        return false;
    const RPeriodo &per = estado::Periodo;
    // MesCerrado for the working period decides which set of indicator columns is read.
    return CargaParametrosMes(estado::Parametros, CarpetaMes(), per.MesNum, MesCerrado(per.AnoNum, per.MesNum));
}

// ------------------------------------------------------------ income-tax table

bool TablaImpuestoVacia(const QString &carpetaMes)
{
    // The empty path is tested first, since QDir of an empty string refers to the current
    // directory.
    if (carpetaMes.isEmpty() || !QDir(carpetaMes).exists() || !db::existeTabla(carpetaMes, QStringLiteral("fijos")))
        return false;
    db::Consulta q(carpetaMes, QStringLiteral("select * FROM fijos "));
    q.abre();
    if (q.eof())
        return false;
    // The test covers four columns per bracket for brackets 1 to 8: UTMD1, UTMH1, FAC1, REB1
    // through REB8. All 32 must parse to exactly 0, and the first that does not ends the check
    // with false.
    for (int n = 1; n <= 8; ++n) {
        for (const char *prefijo : {"UTMD", "UTMH", "FAC", "REB"}) {
            QString t = q.texto(QString::fromLatin1(prefijo) + QString::number(n)).trimmed();
            t.remove(QLatin1Char(','));
            bool ok = false;
            const double valor = t.toDouble(&ok);
            if (!ok || valor != 0)
                return false;
        }
    }
    return true;
}

QString ComoCargarTablaImpuesto()
{
    QString como = QStringLiteral(
        "Opciones / Tablas de Parámetros, pestaña \"Tabla de impuestos\", botón \"Cargar valores por defecto...\"");
    // Once the defaults were accepted the button stays off; a clerk sent to
    // it must learn the key that turns it on again.
    if (!estado::CodEmpresa.isEmpty() && parametros::BotonImpuestoApagado(carpetaEmpresaDe(estado::CodEmpresa)))
        como += QStringLiteral(" (si el botón está desactivado, presione F12 en el primer campo \"U.T.M. Desde\")");
    return como;
}

namespace {

QString textoTablaImpuestoVacia()
{
    // The informative warning and the closing question share this text, so both give the same
    // directions.
    return QStringLiteral("La tabla de Impuesto Único del mes está vacía: las liquidaciones se calcularán sin "
                          "impuesto único.\r\rCárguela en ")
           + ComoCargarTablaImpuesto() + QLatin1Char('.');
}

} // namespace

bool AvisaTablaImpuestoVacia(const QString &carpetaMes)
{
    if (!TablaImpuestoVacia(carpetaMes))
        return false;
    // Shown only for a truly empty table; the true result tells the caller the clerk has been
    // told.
    MensajeConTitulo(QStringLiteral("Atención !"), textoTablaImpuestoVacia(), TipoMensaje::Aviso);
    return true;
}

bool CierraConTablaImpuestoVacia()
{
    // Without an active company, or with a table that is not empty, the closing goes on without
    // asking.
    if (estado::CodEmpresa.isEmpty() || !TablaImpuestoVacia(CarpetaMes()))
        return true;
    // The result is true only when the answer is IdNo. IdYes, passed as the default, and any other
    // answer return false.
    return PreguntaConBotones(QStringLiteral("Atención !"),
                              textoTablaImpuestoVacia()
                                  + QStringLiteral("\r\rSi cierra el mes ahora, ese mes quedará cerrado sin impuesto único."),
                              QStringLiteral("&Volver"), QStringLiteral("&Cerrar igual"), IdYes)
           == IdNo;
}

bool AvisaTablaImpuestoVacia()
{
    // The && keeps CarpetaMes from being called without an active company.
    return !estado::CodEmpresa.isEmpty() && AvisaTablaImpuestoVacia(CarpetaMes());
}
