/*
 * Keeps the company's chart of accounts in the `cuentas` table of its folder, along with the
 * accounts assigned to the payroll's fixed lines, which are stored through ProgramaEmpresaCfg.
 * GuardaCuenta validates a number and name, then, inside a transaction, checks the row against the
 * one LeeCuentas read and inserts or updates it. The fixed lines come from CuentasSistema, whose
 * keys are what LeeCuentasSistema looks up and GuardaCuentasSistema stores; the worker's
 * unemployment-insurance key carries the month's rate, read from FIJOS by TasaSeguroTrabajadorMes.
 */
#include "masterdata/cuentas.h"

#include "core/configuracion.h"
#include "platform/db/consulta.h"

#include <algorithm>

QList<CuentaContable> LeeCuentas(const QString &carpetaEmpresa, bool incluyeSistema)
{
    // Without incluyeSistema, rows of tipo 'S' are left out; a null tipo counts as '', so those
    // rows stay.
    db::Consulta q(carpetaEmpresa, incluyeSistema
                                       ? QStringLiteral("Select * from cuentas order by mov_cuenta")
                                       : QStringLiteral("Select * from cuentas where coalesce(tipo_cuenta,'') <> 'S' order by mov_cuenta"));
    q.abre();
    QList<CuentaContable> lista;
    // Each account keeps its row as read, for GuardaCuenta's comparison.
    for (; !q.eof(); q.siguiente())
        lista.append({q.texto("mov_cuenta"), q.texto("nom_cuenta"), q.texto("tipo_cuenta"), q.texto("CTA_DH"),
                      FilaLeida::de(q)});
    return lista;
}

QString GuardaCuenta(const QString &carpetaEmpresa, const CuentaContable &cuenta, bool nueva)
{
    // Returns an empty string on success, otherwise the message to show. Number and name are
    // trimmed and upper-cased before the checks and the write, so " 1-01 " is stored as "1-01"
    // while "1-01a" is refused for its letter.
    const QString numero = cuenta.numero.trimmed().toUpper();
    const QString nombre = cuenta.nombre.trimmed().toUpper();
    if (numero.isEmpty())
        return QStringLiteral("Debe ingresar el número de la cuenta");
    if (!std::all_of(numero.begin(), numero.end(), CaracterNumeroCuentaValido))
        return QStringLiteral("El número de cuenta solo admite dígitos y \"-\"");
    if (nombre.isEmpty())
        return QStringLiteral("Debe ingresar el nombre de la cuenta");

    // Validation runs before the transaction. The lookups and the write below all share it, and a
    // message returned from inside leaves it unconfirmed.
    db::Transaccion tr(carpetaEmpresa);
    const FilaLeida actual = FilaLeida::lee(carpetaEmpresa, QStringLiteral("cuentas"), QStringLiteral("mov_cuenta"), numero);
    const bool existe = actual.hayFila();
    if (nueva && existe)
        return QStringLiteral("La cuenta ") + numero + QStringLiteral(" ya existe");
    // Only an edit is checked against the row as read, since a new account has no earlier reading.
    if (!nueva)
        ExigeFilaComoLeida(cuenta.leida, actual,
                           {QStringLiteral("NOM_CUENTA"), QStringLiteral("TIPO_CUENTA"), QStringLiteral("CTA_DH")},
                           {QStringLiteral("los datos de esta cuenta"), QStringLiteral("esta cuenta"), {}});
    if (!nueva && !existe)
        return QStringLiteral("La cuenta ") + numero + QStringLiteral(" ya no existe");
    db::Consulta q(carpetaEmpresa);
    // Every saved account is written with tipo 'N', so editing an account read as 'S' turns it
    // into 'N'.
    if (existe)
        q.sql(QStringLiteral("update cuentas set nom_cuenta = :v_nombre, tipo_cuenta = 'N', CTA_DH = :v_dh "
                             "where mov_cuenta = :v_cta"));
    else
        q.sql(QStringLiteral("insert into cuentas (mov_cuenta, nom_cuenta, tipo_cuenta, CTA_DH) "
                             "values (:v_cta, :v_nombre, 'N', :v_dh)"));
    // Only exactly "H" is kept; any other value, lower-case "h" included, is stored as "D".
    q.param(":v_cta", numero)
        .param(":v_nombre", nombre)
        .param(":v_dh", cuenta.dh == QLatin1String("H") ? QStringLiteral("H") : QStringLiteral("D"));
    q.ejecuta();
    tr.confirma();
    return {};
}

void EliminaCuenta(const QString &carpetaEmpresa, const QString &numero)
{
    // The number is used as passed, without the trimming and upper-casing that GuardaCuenta
    // applies.
    db::Consulta q(carpetaEmpresa, QStringLiteral("Delete from cuentas where mov_cuenta =:v_cta"));
    q.param(":v_cta", numero);
    q.ejecuta();
}

bool CaracterNumeroCuentaValido(QChar c)
{
    // Accepts ASCII digits and the hyphen only.
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-');
}

QString ClaveSeguroCesantiaTrabajador(double tasa)
{
    // Uses two decimals: a rate of 0.6 gives "SEG.CESANTIA(Aporte empleado) 0.60%", so each rate
    // is a distinct key.
    return QStringLiteral("SEG.CESANTIA(Aporte empleado) ") + QString::number(tasa, 'f', 2) + QLatin1Char('%');
}

QList<CuentaSistema> CuentasSistema(double tasaSeguroTrabajador)
{
    // Each entry is a label, its key and an optional second key; entries with a second key take
    // two accounts.
    return {
        {QStringLiteral("SUELDO"), QStringLiteral("SUELDO"), {}},
        {QStringLiteral("GRATIFICACION"), QStringLiteral("GRATIFICACION"), {}},
        {QStringLiteral("CARGAS FAMILIARES"), QStringLiteral("CARGAS FAMILIARES"), {}},
        {QStringLiteral("LICENCIA"), QStringLiteral("LICENCIA"), {}},
        {QStringLiteral("INASISTENCIA"), QStringLiteral("INASISTENCIA"), {}},
        {QStringLiteral("PRESTAMO"), QStringLiteral("PRESTAMO"), {}},
        {QStringLiteral("A.F.P."), QStringLiteral("A.F.P."), {}},
        {QStringLiteral("A.P.V."), QStringLiteral("A.P.V."), {}},
        {QStringLiteral("SALUD"), QStringLiteral("SALUD"), {}},
        {QStringLiteral("ADICIONAL SALUD"), QStringLiteral("ADICIONAL ISAPRE"), {}},
        {QStringLiteral("IMPUESTO"), QStringLiteral("IMPUESTO UNICO"), {}},
        {QStringLiteral("HORAS EXTRAS"), QStringLiteral("HORAS EXTRAS"), {}},
        {QStringLiteral("ATRASOS"), QStringLiteral("ATRASOS"), {}},
        {QStringLiteral("MUTUAL"), QStringLiteral("MUTUAL"), QStringLiteral("MUTUAL2")},
        {QStringLiteral("SEG. CESANTIA(Empleador)"), QStringLiteral("CESANTIA"), QStringLiteral("CESANTIA2")},
        {QStringLiteral("MOVILIZACION"), QStringLiteral("MOVILIZACION"), {}},
        {QStringLiteral("COLACION"), QStringLiteral("COLACION"), {}},
        {QStringLiteral("ANTICIPOS"), QStringLiteral("ANTICIPOS"), {}},
        {QStringLiteral("SEG.CESANTIA(Aporte Empleado)"), ClaveSeguroCesantiaTrabajador(tasaSeguroTrabajador), {}},
        {QStringLiteral("SOBREGIRO MES ANTERIOR"), QStringLiteral("SOBREGIRO MES ANTERIOR"), {}},
        {QStringLiteral("AHORRO VOLUNTARIO AFP"), QStringLiteral("AHORRO VOLUNTARIO AFP"), {}},
        {QStringLiteral("SEMANA CORRIDA"), QStringLiteral("SEMANA CORRIDA"), {}},
        {QStringLiteral("S.I.S."), QStringLiteral("S.I.S."), QStringLiteral("S.I.S.2")},
        {QStringLiteral("APORTE INDEM. SUSTITUTIVA"), QStringLiteral("INDEMNIZACION SUSTITUTIVA"),
         QStringLiteral("INDEMNIZACION SUSTITUTIVA2")},
        // Lines the pay writes that the first table left without a key; added
        // after the others so every stored key keeps its line.
        {QStringLiteral("COTIZACION VOLUNTARIA"), QStringLiteral("COTIZACION VOLUNTARIA"), {}},
        {QStringLiteral("COT.AFI.VOL."), QStringLiteral("COT.AFI.VOL."), {}},
        {QStringLiteral("AHO.AFI.VOL."), QStringLiteral("AHO.AFI.VOL."), {}},
    };
}

QString EtiquetaCuentaSistema(const QString &clave)
{
    // The comparison ignores case and surrounding blanks.
    const QString k = clave.trimmed().toUpper();
    // The worker's insurance key carries a rate: any rate is that line.
    QString seguro = ClaveSeguroCesantiaTrabajador(0).toUpper();
    seguro.truncate(seguro.lastIndexOf(QLatin1Char(' ')));
    for (const CuentaSistema &c : CuentasSistema(0)) {
        const QString primera = c.clave.toUpper();
        if (k == primera || (primera.startsWith(seguro) && k.startsWith(seguro + QLatin1Char(' '))))
            return c.etiqueta;
        // A second key's label gets ", segunda cuenta" appended; an unknown key gives an empty
        // label.
        if (!c.clave2.isEmpty() && k == c.clave2.toUpper())
            return c.etiqueta + QStringLiteral(", segunda cuenta");
    }
    return {};
}

QStringList ClavesCuentasSistema(double tasaSeguroTrabajador)
{
    QStringList claves;
    // Keys come in table order, each second key right after its first; only the insurance key
    // depends on the rate.
    for (const CuentaSistema &c : CuentasSistema(tasaSeguroTrabajador)) {
        claves.append(c.clave);
        if (!c.clave2.isEmpty())
            claves.append(c.clave2);
    }
    return claves;
}

double TasaSeguroTrabajadorMes(const QString &carpetaMes)
{
    // Gives 0 when the month has no FIJOS table or the table has no row; only the first row's
    // seg_desempleo is read.
    if (!db::existeTabla(carpetaMes, QStringLiteral("fijos")))
        return 0;
    db::Consulta q(carpetaMes, QStringLiteral("Select rut_empr,seg_desempleo from FIJOS"));
    q.abre();
    return q.eof() ? 0 : q.numero("seg_desempleo");
}

QHash<QString, QString> LeeCuentasSistema(const QString &carpetaEmpresa, double tasaSeguroTrabajador)
{
    const ProgramaEmpresaCfg cfg(carpetaEmpresa);
    QHash<QString, QString> valores;
    // Every key gets an entry with whatever cfg.cuenta returns for it. Because the insurance key
    // carries the rate, a month with another rate looks up a different key.
    for (const QString &clave : ClavesCuentasSistema(tasaSeguroTrabajador))
        valores.insert(clave, cfg.cuenta(clave));
    return valores;
}

void GuardaCuentasSistema(const QString &carpetaEmpresa, const QList<QPair<QString, QString>> &cuentas)
{
    // The pairs are passed to the company configuration as given.
    ProgramaEmpresaCfg(carpetaEmpresa).fijaCuentas(cuentas);
}
