/*
 * Checks that a menu operation or a month closing runs before it goes on. Each looks at tables in
 * the working month's folder (CarpetaMes), the company folder or the data folder through
 * db::Consulta. On a refusal it tells the clerk why through Mensaje, Aviso or MensajeError and
 * returns false so that the caller stops. They read the shared estado (Periodo, CodEmpresa,
 * CarpetaDatos, SeccionElegida); PasoSeccion and RestauraPeriodo also write to it. Callbacks that
 * open forms come from the caller and may be empty, in which case the check only speaks.
 */
#include "core/precondiciones.h"

#include "core/consultas_datos.h"

#include "core/calendario.h"
#include "core/carpetas.h"
#include "core/mensajes.h"
#include "core/textos.h"
#include "platform/db/consulta.h"
#include "platform/ini/archivo_ini.h"

#include <QDir>

namespace precondiciones {

namespace {

// Opening of every PreviRed reminder; each message appends which codes are missing.
const QString kRecuerdaCodigos = QStringLiteral("Señor usuario antes de continuar con esta operación\r"
                                                "asegurese de ingresar los códigos de PreviRed\r");

// A month as one number that orders months (year × 24 + month, as the
// period rules compare them).
int ordenMes(int ano, int mes) { return ano * 24 + mes; }

// Without an active company there is no month folder, whatever path CarpetaMes gives for an empty
// code.
bool existeCarpetaMes() { return !estado::CodEmpresa.isEmpty() && QDir(CarpetaMes()).exists(); }

// Whether a query on a table of a folder has a row; a missing table has none.
bool tieneFilas(const QString &carpeta, const QString &tabla, const QString &sql,
                const QList<QPair<QString, QVariant>> &params = {})
{
    // A missing folder or table counts as having no rows, so no query is opened on it.
    if (!QDir(carpeta).exists() || !db::existeTabla(carpeta, tabla))
        return false;
    db::Consulta q(carpeta, sql);
    for (const auto &p : params)
        q.param(p.first, p.second);
    q.abre();
    // Only whether a first row exists; the rows themselves are never read.
    return !q.eof();
}

// Blank as the old tables stored it: a null or an empty text.
bool blanco(const QVariant &v) { return v.isNull() || v.toString().trimmed().isEmpty(); }

} // namespace

bool HaySecciones()
{
    // Sections live in the company folder, not in a month's folder.
    return tieneFilas(CarpetaEmpresa(), QStringLiteral("seccion"), QStringLiteral("Select * from seccion"));
}

bool PasoSeccion(bool conPersonal, const AbreCentroCosto &abreCentroCosto)
{
    // A report over workers needs a month to read; without one it stops here.
    if (conPersonal && !HayMesQueLeer())
        return false;
    // Set before the centre-of-cost form opens so that the callback can clear it to cancel; its
    // value at the end is what this returns.
    estado::SigueCentroCosto = true;
    if (!HaySecciones())
        // Nothing to choose: a section left by an earlier report must not
        // empty this one.
        estado::SeccionElegida.clear();
    else if (abreCentroCosto)
        abreCentroCosto();
    // With no section chosen, this check is skipped; a chosen section with no worker in the month
    // stops the report.
    if (conPersonal && !estado::SeccionElegida.isEmpty()) {
        const bool hay = tieneFilas(CarpetaMes(), QStringLiteral("personal"),
                                    QStringLiteral("select * FROM personal where per_seccion = :v_cod"),
                                    {{QStringLiteral("v_cod"), estado::SeccionElegida}});
        if (!hay) {
            Mensaje(QStringLiteral("No hay datos para esta Sección"));
            return false;
        }
    }
    return estado::SigueCentroCosto;
}

bool VerificaAfiliacion(Afiliacion afiliacion)
{
    if (!HayMesQueLeer())
        return false;
    const QString carpeta = CarpetaMes();
    // A missing fijos table and a fijos table with no row for the company's RUT both get the same
    // "select a company" refusal.
    if (!db::existeTabla(carpeta, QStringLiteral("fijos"))) {
        Mensaje(QStringLiteral("Tiene que seleccionar Empresa"));
        return false;
    }
    db::Consulta q(carpeta, QStringLiteral("select * FROM fijos where rut_empr = :v_rut "));
    q.param(QStringLiteral("v_rut"), estado::Empresa.RutEmpresa);
    q.abre();
    if (q.eof()) {
        Mensaje(QStringLiteral("Tiene que seleccionar Empresa"));
        return false;
    }
    const bool mutual = afiliacion == Afiliacion::Mutual;
    bool ok = false;
    // The mutual is read from V6 and the caja from V5. A blank or non-numeric text fails the
    // conversion and counts like 0: not affiliated.
    const double valor = q.texto(mutual ? QStringLiteral("V6") : QStringLiteral("V5")).trimmed().toDouble(&ok);
    if (!ok || valor == 0) {
        Mensaje(mutual ? QStringLiteral("Esta empresa no está Afiliada a una Mutual")
                       : QStringLiteral("Esta empresa no está Afiliada a una Caja"));
        return false;
    }
    return true;
}

// Order of checks: AFPs first, then Isapres, then the month's fijos. A missing AFP or Isapre code
// ends the check with false. Gaps in fijos only warn, and the check still returns true.
bool VerificaCodigosPreviRed(const AbreMaestroAfpIsapre &abreMaestro, const AbreParametrosEnCampo &abreParametros)
{
    // The old tables kept an empty code as null; here an empty text is one
    // too, and so is the "0" the masters store for a code left empty.
    // A closed month's lists are read-only: opening one would only show a
    // list that keeps nothing, so the reminder says where the code goes.
    const bool cerrado = MesCerrado(estado::Periodo.AnoNum, estado::Periodo.MesNum);
    // The reminder names the funds or insurers that lack the code, so that
    // the clerk knows which row of the list to complete.
    const auto sinCodigo = [](const QString &tabla, const QString &sql) {
        // The name of each fund or insurer lacking a code; a blank name shows as "código "
        // followed by its code.
        QStringList nombres;
        // A missing data folder or table gives an empty list, which counts as nothing missing.
        if (!QDir(estado::CarpetaDatos).exists() || !db::existeTabla(estado::CarpetaDatos, tabla))
            return nombres;
        db::Consulta q(estado::CarpetaDatos, sql);
        q.abre();
        for (; !q.eof(); q.siguiente()) {
            const QString nombre = q.texto(QStringLiteral("nombre")).trimmed();
            nombres << (nombre.isEmpty() ? QStringLiteral("código ") + q.texto(QStringLiteral("codigo")).trimmed() : nombre);
        }
        return nombres;
    };
    const auto falta = [&](bool afp, const QStringList &nombres) {
        // The message names the kind and the missing rows joined by commas. In a closed month it
        // also explains how to reach the list instead.
        Mensaje(kRecuerdaCodigos + (afp ? QStringLiteral("para todas las AFP") : QStringLiteral("para todas las Isapres"))
                + QStringLiteral("\rFalta el código de: ") + nombres.join(QStringLiteral(", "))
                + (cerrado ? QStringLiteral("\r\r") + ListaEnMesCerrado(afp, true) : QString()));
        // The master form opens only in an open month, where its changes are kept.
        if (abreMaestro && !cerrado)
            abreMaestro(afp);
        return false;
    };
    if (const QStringList afps = sinCodigo(QStringLiteral("afp"),
                                           QStringLiteral("Select afp_codigo as codigo, afp_nombre as nombre from afp "
                                                          "where cod_previred is null or trim(cod_previred) in ('', '0') "
                                                          "order by afp_codigo"));
        !afps.isEmpty())
        return falta(true, afps);
    // For Isapres, "00" also counts as an empty code, besides null, blank and "0".
    if (const QStringList isapres = sinCodigo(QStringLiteral("isapre"),
                                              QStringLiteral("Select isa_codigo as codigo, isa_nombre as nombre from isapre "
                                                             "where cod_previred is null or trim(cod_previred) in ('', '0', '00') "
                                                             "order by isa_codigo"));
        !isapres.isEmpty())
        return falta(false, isapres);
    const QString mes = CarpetaMes();
    // No month folder or no fijos table: nothing to check, so the check passes.
    if (!existeCarpetaMes() || !db::existeTabla(mes, QStringLiteral("fijos")))
        return true;
    db::Consulta q(mes, QStringLiteral("Select mutual,caja,caja_cod_previ, mutual_cod_previ from fijos"));
    q.abre();
    // Only the first row of fijos is examined.
    if (q.eof())
        return true;
    // A caja is named but its PreviRed code is blank (null or whitespace). The same test is
    // applied to the mutual.
    const bool faltaCaja = !blanco(q.campo(QStringLiteral("caja"))) && blanco(q.campo(QStringLiteral("caja_cod_previ")));
    const bool faltaMutual = !blanco(q.campo(QStringLiteral("mutual"))) && blanco(q.campo(QStringLiteral("mutual_cod_previ")));
    q.cierra();
    // A closed month's parameter table cannot take the code: the clerk is
    // told how to reach it instead of being shown a table that keeps nothing.
    const QString comoLlegar = cerrado ? QStringLiteral("\r\r") + CodigoEnMesCerrado() : QString();
    // Both warnings can show in one call. The parameters form opens with the same first argument
    // each time, and with the field name EdCodCaja only for the caja.
    if (faltaCaja) {
        Mensaje(kRecuerdaCodigos + QStringLiteral("para la CCAF y/o Mutual") + comoLlegar);
        if (abreParametros && !cerrado)
            abreParametros(2, QStringLiteral("EdCodCaja"));
    }
    if (faltaMutual) {
        Mensaje(kRecuerdaCodigos + QStringLiteral("para la Mutual") + comoLlegar);
        if (abreParametros && !cerrado)
            abreParametros(2, {});
    }
    return true;
}

QString CodigoEnMesCerrado()
{
    // Month names come from NombresMeses by MesNum − 1. A month outside 1–12 yields an empty name
    // through value() rather than an out-of-range access.
    const RPeriodo &p = estado::Periodo;
    return QStringLiteral("El mes de %1 de %2 está cerrado y su Tabla de Parámetros no se puede modificar:\r"
                          "ábralo con \"Modificar Meses Anteriores\" del menú Herramientas\r"
                          "e ingrese allí el código.")
        .arg(NombresMeses().value(p.MesNum - 1).toLower())
        .arg(p.AnoNum);
}

QString ListaEnMesCerrado(bool afp, bool paraCodigo)
{
    const RPeriodo &p = estado::Periodo;
    const QString item = afp ? QStringLiteral("Afp") : QStringLiteral("Isapre");
    const QString porQue = QStringLiteral("El mes de %1 de %2 está cerrado y en él la lista de %3 no se puede modificar:\r"
                                          "vuelva al mes de trabajo con \"Cambio de Mes\" del menú Período")
                               .arg(NombresMeses().value(p.MesNum - 1).toLower())
                               .arg(p.AnoNum)
                               .arg(afp ? QStringLiteral("A.F.P.") : QStringLiteral("Isapres"));
    // For a code, the text adds that the clerk should enter it there and come back. Otherwise it
    // only says to change the list there. The item named is the Archivos menu entry, "Afp" or
    // "Isapre".
    if (paraCodigo)
        return porQue + QStringLiteral(",\ringrese allí el código con \"%1\" del menú Archivos\r"
                                       "y vuelva a este mes para preparar la declaración.")
                            .arg(item);
    return porQue + QStringLiteral("\ry modifíquela allí con \"%1\" del menú Archivos.").arg(item);
}

bool ChequeosCierre(const QDate &hoy)
{
    if (!HayMesQueLeer())
        return false;
    // Beeps on every call that has a month, before any of the refusals below.
    servicioMensajes().beep();
    const RPeriodo &p = estado::Periodo;
    if (p.AnoNum == hoy.year() && p.MesNum == hoy.month()) {
        Mensaje(QStringLiteral("No puede cerrar el Mes actual."));
        return false;
    }
    if (MesCerrado(p.AnoNum, p.MesNum)) {
        Mensaje(QStringLiteral("Este Mes ya está Cerrado."));
        return false;
    }
    const ini::ArchivoIni cfg(archivoEmpresaCfg(estado::CodEmpresa));
    // Without [Instalacion] both read "0": the year test then fails and the installation check
    // passes.
    const int anoInst = cfg.leeTexto(QStringLiteral("Instalacion"), QStringLiteral("ano"), QStringLiteral("0")).trimmed().toInt();
    const int mesInst = cfg.leeTexto(QStringLiteral("Instalacion"), QStringLiteral("mes"), QStringLiteral("0")).trimmed().toInt();
    // Refused when the installation year is not before the working year and its month is after the
    // working month; e.g. installation 2024/5 and period 2024/3 give 2024 ≥ 2024 and 5 > 3.
    if (anoInst >= p.AnoNum && mesInst > p.MesNum) {
        MensajeError(QStringLiteral("Este mes no puede ser cerrado, es un mes anterior,"),
                     QStringLiteral("al de creación de la Empresa"));
        return false;
    }
    int abiertos = 0;
    int ano = hoy.year();
    int mes = hoy.month();
    // Counts the months that are not closed from today's month up to, but not including, the
    // working month. When the working month is not after today's, the loop does not run and
    // abiertos stays 0. The ×24 key keeps the order across years: 2024/12 gives 48588 and 2025/1
    // gives 48601.
    while (ordenMes(ano, mes) < ordenMes(p.AnoNum, p.MesNum)) {
        if (!MesCerrado(ano, mes))
            ++abiertos;
        MesSiguiente(ano, mes);
    }
    // Exactly one open month names the month being closed; two or more get the general message.
    if (abiertos == 1) {
        Mensaje(QStringLiteral("El Mes anterior NO ha sido cerrado, debe cerrarlo,"),
                QStringLiteral("antes de cerrar el mes actual (") + NombresMeses().value(p.MesNum - 1) + QStringLiteral(")."));
        return false;
    }
    if (abiertos > 1) {
        Mensaje(QStringLiteral("Hay Meses anteriores que NO han sido cerrados,"),
                QStringLiteral("deberá cerrarlos, antes de cerrar el actual."));
        return false;
    }
    return true;
}

RestauracionPeriodo RestauraPeriodo(const RPeriodo &guardado, bool abiertoAlGuardar)
{
    // Set first so that CarpetaMes names the saved month's folder. On a refusal, Periodo is left
    // at the saved month.
    estado::Periodo = RPeriodo::de(guardado.AnoNum, guardado.MesNum);
    const QString mes = CarpetaMes();
    if (existeCarpetaMes()) {
        // The one copy that refuses a written month found emptied: its loss
        // stays for the clerk to restore, not hidden under a fresh table.
        CopiaTiposMovSiFalta(estado::CarpetaDatos, mes);
        // VuelveAPeriodo decides the month the run ends on, which can differ from the saved one,
        // and Periodo takes its pair.
        const QPair<int, int> p = VuelveAPeriodo(estado::CodEmpresa, guardado.AnoNum, guardado.MesNum, abiertoAlGuardar);
        estado::Periodo = RPeriodo::de(p.first, p.second);
        return RestauracionPeriodo::Restaurado;
    }
    const QDate inst = estado::FechaInstalacion;
    // An invalid installation date skips this test, so a missing folder is reported as not
    // existing.
    if (inst.isValid() && ordenMes(guardado.AnoNum, guardado.MesNum) < ordenMes(inst.year(), inst.month())) {
        Mensaje(QStringLiteral("No puede seleccionar un período anterior"),
                QStringLiteral("a la fecha de instalación del Sistema. "));
        return RestauracionPeriodo::AntesDeInstalacion;
    }
    Mensaje(QStringLiteral("El periodo seleccionado No existe"));
    return RestauracionPeriodo::NoExiste;
}

bool ExisteTablaPersonal()
{
    if (!HayMesQueLeer())
        return false;
    // Only the table's presence is checked; an empty personal table passes.
    if (db::existeTabla(CarpetaMes(), QStringLiteral("personal")))
        return true;
    MensajeError(QStringLiteral("No existe la tabla de PERSONAL"), QStringLiteral("del Mes en curso."));
    return false;
}

bool HayPersonalParaMovimientos()
{
    if (!HayMesQueLeer())
        return false;
    if (tieneFilas(CarpetaMes(), QStringLiteral("personal"), QStringLiteral("SELECT * FROM Personal")))
        return true;
    Aviso(QStringLiteral("No hay personal para asignar movimientos"));
    return false;
}

bool HayEmpleadosConSeguro()
{
    if (!HayMesQueLeer())
        return false;
    // Only workers marked "S" in tiene_seguro count.
    if (tieneFilas(CarpetaMes(), QStringLiteral("personal"),
                  QStringLiteral("Select * from personal where tiene_seguro =:v_seg"),
                  {{QStringLiteral("v_seg"), QStringLiteral("S")}}))
        return true;
    Mensaje(QStringLiteral("No hay trabajadores con seguro de cesantía"));
    return false;
}

bool HayEmpleadosConApv()
{
    if (!HayMesQueLeer())
        return false;
    // A worker counts when any of cod_apv, cod_apv2 or inst_apvc is other than "000".
    if (tieneFilas(CarpetaMes(), QStringLiteral("personal"),
                  QStringLiteral("Select per_numrut,per_apepat,per_apemat,per_nombre,cod_apv,monto_apv,uf_apv,"
                                 "cod_apv2,monto_apv2,uf_apv2,inst_apvc,cot_trab_apvc from personal "
                                 "where cod_apv <> :apv or cod_apv2 <> :apv or inst_apvc <> :apv"),
                  {{QStringLiteral("apv"), QStringLiteral("000")}}))
        return true;
    Mensaje(QStringLiteral("No hay trabajadores con APV"));
    return false;
}

bool HayCheques()
{
    if (!HayMesQueLeer())
        return false;
    // An empty cheques table means the remunerations that fill it were not printed yet.
    if (tieneFilas(CarpetaMes(), QStringLiteral("cheques"), QStringLiteral("Select * from cheques")))
        return true;
    Mensaje(QStringLiteral("Señor usuario, para imprimir los cheques a los trabajadores\r"
                           "debe primero imprimir sus correspondientes remuneraciones"));
    return false;
}

bool HayCentrosDeCosto()
{
    if (!HayMesQueLeer())
        return false;
    // Sections are the cost centres here: the same table HaySecciones reads.
    if (HaySecciones())
        return true;
    Mensaje(QStringLiteral("No existe Centro de Costos"));
    return false;
}

EstadoEmpresas RevisaEmpresas()
{
    try {
        // A missing table and a database error both read as NoSeAbre. An empty table is Vacia,
        // kept apart so that the caller can tell the two cases.
        if (!db::existeTabla(estado::CarpetaDatos, QStringLiteral("empresas")))
            return EstadoEmpresas::NoSeAbre;
        db::Consulta q(estado::CarpetaDatos, QStringLiteral("select * from empresas "));
        q.abre();
        return q.eof() ? EstadoEmpresas::Vacia : EstadoEmpresas::ConFilas;
    } catch (const db::ErrorBaseDatos &) {
        return EstadoEmpresas::NoSeAbre;
    }
}

bool DebeAvisarMesSinCerrar(const QDate &hoy)
{
    const RPeriodo &p = estado::Periodo;
    // True for a working month earlier than today's that is not closed yet. It shows no message
    // itself; the caller decides whether to warn.
    return ordenMes(p.AnoNum, p.MesNum) < ordenMes(hoy.year(), hoy.month()) && !MesCerrado(p.AnoNum, p.MesNum);
}

} // namespace precondiciones
