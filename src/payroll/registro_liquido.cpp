#include "payroll/registro_liquido.h"

#include "core/configuracion.h"
#include "core/grabacion_archivos.h"
#include "core/mes_abierto.h"
#include "core/puntos_control.h"
#include "core/textos.h"
#include "payroll/lineas_liquidacion.h"
#include "payroll/sobregiro.h"
#include "platform/db/consulta.h"
#include "platform/db/sentencia.h"
#include "platform/ini/archivo_ini.h"

#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>

namespace liquidaciones {

namespace {

// Sections are named without regard to case.
QString seccion(const QString &rut) { return rut.toCaseFolded(); }

// In the words every other save uses: a month another workstation restored
// under this run is said as such, never in the engine's text.
db::ErrorBaseDatos errorCheques(const QString &carpeta, const QString &rut, const QSqlQuery &q)
{
    return db::errorDriver(carpeta, QStringLiteral("No se pudo registrar el líquido de %1 en cheques").arg(rut), q.lastError());
}

} // namespace

QString NombreCheque(const LiquidoTrabajador &t)
{
    return (t.Nombre + QLatin1Char(' ') + t.ApePat + QLatin1Char(' ') + t.ApeMat).left(50);
}

RegistroLiquidos::RegistroLiquidos(QString carpetaMes, QString carpetaEmpresa, const RPeriodo &periodo,
                                   AlcanceLiquidos alcance, std::optional<bool> cerradoAlEmpezar)
    : m_carpetaMes(std::move(carpetaMes)), m_carpetaEmpresa(std::move(carpetaEmpresa)), m_alcance(std::move(alcance)),
      m_cerradoAlEmpezar(cerradoAlEmpezar ? *cerradoAlEmpezar : MesCerradoAhora(m_carpetaMes)),
      m_cubiertos(m_alcance.Ruts.begin(), m_alcance.Ruts.end()),
      m_siguienteEmpezado(m_cerradoAlEmpezar || HayMarcaCierre(m_carpetaMes, periodo) || HayMarcaReapertura(m_carpetaMes, periodo)),
      m_clave(periodo.Ano + periodo.Mes),
      m_siguiente(periodo.MesNum == 12 ? RPeriodo::de(periodo.AnoNum + 1, 1) : RPeriodo::de(periodo.AnoNum, periodo.MesNum + 1))
{
}

bool RegistroLiquidos::cubre(const QString &rut) const
{
    return m_alcance.TodoElMes || m_cubiertos.contains(rut);
}

void RegistroLiquidos::registra(const std::vector<LiquidoTrabajador> &liquidos, bool ultimo)
{
    m_quitados.clear();
    if (liquidos.empty() && !(ultimo && (m_alcance.TodoElMes || !m_cubiertos.isEmpty())))
        return;
    Tramo tramo;
    // The rows and the overdrafts of the stretch are one save: the file is
    // written before the rows' commit, which carries its mark, so that a
    // failure or a kill anywhere leaves both as they were or both written
    // (the next start or run finishes a save cut short). The save holds the
    // company, as a closing does: the next month cannot be closed, nor
    // reopened, between the look at it and the write.
    GrabacionConArchivos archivos(m_carpetaMes, {QDir(m_carpetaEmpresa).filePath(QStringLiteral("Sobregiro.cfg"))});
    const std::optional<QSet<QString>> conClave = m_conClave;
    try {
        TransaccionMesAbierto tx(m_carpetaMes, TransaccionMesAbierto::AdmiteCerrado{});
        // A month closed since the run started takes no payouts: refused,
        // holding its lock, before the rows or the file are written. One
        // closed before it started (a reprint, or slips produced after the
        // closing) records its cheques from the nets its closing computed.
        if (tx.mesCerrado() && !m_cerradoAlEmpezar)
            throw ErrorMesCerrado(MensajeMesCerradoDurante(
                m_carpetaMes, QStringLiteral("mientras se generaban las liquidaciones"),
                QStringLiteral("los líquidos que faltaban no se registraron para los cheques ni como sobregiros. "
                               "Genere de nuevo las liquidaciones del mes cerrado para completar sus cheques y "
                               "sobregiros.")));
        tramo = registraFilas(liquidos, ultimo);
        // The month's overdraft is what the next month's pay deducts, which
        // reads it at every run while that month is open, whether this one
        // is open or closed. A next month already closed deducted what the
        // file held then: the file stays so, and the run says what it did
        // not carry.
        const QString siguiente =
            QDir(m_carpetaEmpresa).filePath(QStringLiteral("Periodo%1/Mes%2").arg(m_siguiente.Ano, m_siguiente.Mes));
        if (MesCerradoAhora(siguiente))
            tramo.noLlevados = sobregirosNoLlevados(liquidos, ultimo, tramo);
        else
            registraSobregiros(liquidos, ultimo, tramo, archivos);
        archivos.anota();
        tx.confirma();
    } catch (...) {
        // What the run knows of the file is what it holds.
        m_conClave = conClave;
        throw;
    }
    archivos.confirma();
    // What this stretch learnt joins the run's map once it is committed.
    for (auto it = tramo.nuevas.constBegin(); it != tramo.nuevas.constEnd(); ++it)
        m_primeraFila.insert(it.key(), it.value());
    m_ultimaLeida = tramo.ultima;
    m_registrados = std::move(tramo.registrados);
    m_quitados = tramo.quitados;
    m_noLlevados << tramo.noLlevados;
    m_eliminados << tramo.eliminados;
    m_noLeidos << tramo.noLeidos;
}

RegistroLiquidos::Tramo RegistroLiquidos::registraFilas(const std::vector<LiquidoTrabajador> &liquidos, bool ultimo)
{
    QHash<QString, long long> nuevas;
    long long ultima = m_ultimaLeida.value_or(0);
    {
        // The table has no key. The first scan finds the first row of each
        // RUT; later ones read only the rows added since (the write lock held
        // by this transaction keeps others out while the stretch is written).
        db::Consulta filas(m_carpetaMes, QStringLiteral("select rowid as fila, CHQ_RUT from cheques"));
        if (m_ultimaLeida) {
            filas.agrega(QStringLiteral("where rowid > :v_fila"));
            filas.param(QStringLiteral(":v_fila"), *m_ultimaLeida);
        }
        filas.agrega(QStringLiteral("order by rowid"));
        for (filas.abre(); !filas.eof(); filas.siguiente()) {
            const QString rut = filas.texto(QStringLiteral("CHQ_RUT"));
            const long long fila = filas.entero(QStringLiteral("fila"));
            if (!m_primeraFila.contains(rut) && !nuevas.contains(rut))
                nuevas.insert(rut, fila);
            ultima = std::max(ultima, fila);
        }
    }
    PuntoControl("liquidos: filas leidas");
    // Prepared once for the stretch; each employee only binds its values.
    QSqlQuery cambia(db::conexion(m_carpetaMes)), nueva(db::conexion(m_carpetaMes));
    if (!cambia.prepare(QStringLiteral("update cheques set CHQ_RUT = ?, CHQ_NOMBRE = ?, CHQ_SUELDO = ? where rowid = ?")))
        throw db::errorDriver(m_carpetaMes, QStringLiteral("No se pudo registrar el líquido en cheques"), cambia.lastError());
    if (!nueva.prepare(QStringLiteral("insert into cheques (CHQ_RUT, CHQ_NOMBRE, CHQ_SUELDO) values (?, ?, ?)")))
        throw db::errorDriver(m_carpetaMes, QStringLiteral("No se pudo registrar el líquido en cheques"), nueva.lastError());
    auto cambiaFila = [&](const LiquidoTrabajador &t, long long fila) {
        cambia.bindValue(0, t.Rut);
        cambia.bindValue(1, NombreCheque(t));
        cambia.bindValue(2, t.Liquido);
        cambia.bindValue(3, fila);
        if (!cambia.exec())
            throw errorCheques(m_carpetaMes, t.Rut, cambia);
        return cambia.numRowsAffected() > 0;
    };
    for (const LiquidoTrabajador &t : liquidos) {
        std::optional<long long> fila;
        if (const auto n = nuevas.constFind(t.Rut); n != nuevas.constEnd())
            fila = *n;
        else if (const auto p = m_primeraFila.constFind(t.Rut); p != m_primeraFila.constEnd())
            fila = *p;
        if (fila && cambiaFila(t, *fila))
            continue;
        if (fila) {
            // Its row is gone since the run read it: the first one left, if any.
            db::Consulta otra(m_carpetaMes, QStringLiteral("select rowid as fila from cheques where CHQ_RUT = :v_rut "
                                                           "order by rowid limit 1"));
            otra.param(QStringLiteral(":v_rut"), t.Rut);
            otra.abre();
            const std::optional<long long> primera = otra.eof() ? std::nullopt
                                                                : std::optional<long long>(otra.entero(QStringLiteral("fila")));
            otra.cierra();
            if (primera && cambiaFila(t, *primera)) {
                nuevas.insert(t.Rut, *primera);
                continue;
            }
        }
        nueva.bindValue(0, t.Rut);
        nueva.bindValue(1, NombreCheque(t));
        nueva.bindValue(2, t.Liquido);
        if (!nueva.exec())
            throw errorCheques(m_carpetaMes, t.Rut, nueva);
        const long long id = nueva.lastInsertId().toLongLong();
        nuevas.insert(t.Rut, id);
        ultima = std::max(ultima, id);
    }
    QSet<QString> registrados = m_registrados;
    for (const LiquidoTrabajador &t : liquidos)
        registrados.insert(t.Rut);
    QStringList quitados;
    if (ultimo) {
        // The rows of the workers the run covers and did not pay: a cheque
        // printed from them would pay what the month no longer owes.
        std::vector<long long> borrar;
        db::Consulta filas(m_carpetaMes, QStringLiteral("select rowid as fila, CHQ_RUT, CHQ_NOMBRE, CHQ_SUELDO from cheques "
                                                        "order by rowid"));
        for (filas.abre(); !filas.eof(); filas.siguiente()) {
            const QString rut = filas.texto(QStringLiteral("CHQ_RUT"));
            if (registrados.contains(rut) || !cubre(rut))
                continue;
            borrar.push_back(filas.entero(QStringLiteral("fila")));
            quitados << filas.texto(QStringLiteral("CHQ_NOMBRE")).trimmed() + QStringLiteral(" (") + rut.trimmed()
                    + QStringLiteral("): $") + MilesEnteros(filas.numero(QStringLiteral("CHQ_SUELDO")), false);
        }
        filas.cierra();
        QSqlQuery borra(db::conexion(m_carpetaMes));
        if (!borra.prepare(QStringLiteral("delete from cheques where rowid = ?")))
            throw db::errorDriver(m_carpetaMes, QStringLiteral("No se pudo quitar un líquido de cheques"), borra.lastError());
        for (const long long fila : borrar) {
            borra.bindValue(0, fila);
            if (!borra.exec())
                throw db::errorDriver(m_carpetaMes, QStringLiteral("No se pudo quitar un líquido de cheques"),
                                      borra.lastError());
        }
    }
    return {std::move(nuevas), ultima, std::move(registrados), std::move(quitados)};
}

// A worker whose key the run's last stretch removes: one it covers and no
// longer pays. Sections are named without regard to case: so are the run's
// RUTs here.
std::function<bool(const QString &)> RegistroLiquidos::sobraAlFinal(bool ultimo, const Tramo &tramo) const
{
    QSet<QString> registrados, cubiertos;
    for (const QString &r : std::as_const(tramo.registrados))
        registrados.insert(seccion(r));
    for (const QString &r : std::as_const(m_cubiertos))
        cubiertos.insert(seccion(r));
    return [=, todo = m_alcance.TodoElMes](const QString &s) {
        return ultimo && !registrados.contains(seccion(s)) && (todo || cubiertos.contains(seccion(s)));
    };
}

void RegistroLiquidos::registraSobregiros(const std::vector<LiquidoTrabajador> &liquidos, bool ultimo, Tramo &tramo,
                                          GrabacionConArchivos &archivos)
{
    ini::ArchivoIni archivo(QDir(m_carpetaEmpresa).filePath(QStringLiteral("Sobregiro.cfg")));
    if (!m_conClave) {
        // Read once for the run: which employees hold the month's key.
        QSet<QString> conClave;
        if (archivo.existe()) {
            const ini::ContenidoIni c = archivo.lee();
            for (const QString &s : c.secciones())
                if (!pagos::EsSeccionEliminados(s) && c.existeClave(s, m_clave))
                    conClave.insert(seccion(s));
        }
        m_conClave = std::move(conClave);
    }
    const auto sobra = sobraAlFinal(ultimo, tramo);
    // A stretch with no key to set and none to remove leaves the file as it is.
    const bool cambia = std::any_of(liquidos.begin(), liquidos.end(), [&](const LiquidoTrabajador &t) {
        return t.Liquido < 0 || m_conClave->contains(seccion(t.Rut));
    }) || std::any_of(m_conClave->begin(), m_conClave->end(), sobra);
    if (!cambia)
        return;
    QStringList quitados, eliminados, noLeidos;
    QSet<QString> puestos;
    const QString seccionEliminados = pagos::SeccionEliminados(m_clave);
    const QString mesSiguiente = NombresMeses().value(m_siguiente.MesNum - 1).toLower();
    archivos.modifica(archivo.ruta(), [&](ini::ContenidoIni &c) {
        quitados.clear();
        eliminados.clear();
        noLeidos.clear();
        puestos.clear();
        for (const LiquidoTrabajador &t : liquidos) {
            if (t.Liquido < 0) {
                const QString quien = NombreCheque(t).trimmed() + QStringLiteral(" (") + t.Rut.trimmed() + QLatin1Char(')');
                double sobregiro = -t.Liquido;
                // The clerk cancelled this overdraft in the next month: what
                // was removed stays removed, whatever this run computes
                // again. Only a record «Eliminar Sobregiro» writes is obeyed.
                bool registrado = false;
                const QString antes = c.valor(seccionEliminados, t.Rut, QString(), &registrado).trimmed();
                if (registrado) {
                    const std::optional<double> eliminado = pagos::MontoEliminado(antes);
                    if (!eliminado || !m_siguienteEmpezado) {
                        noLeidos << quien + QStringLiteral(": [%1] %2=%3 ").arg(seccionEliminados, t.Rut.trimmed(), antes)
                                + (!eliminado ? QStringLiteral("no es un monto")
                                              : QStringLiteral("solo se registra en %1, que no ha comenzado").arg(mesSiguiente))
                                + QStringLiteral("; se llevó a %1 el sobregiro de $").arg(mesSiguiente)
                                + MilesEnteros(sobregiro, false);
                    } else {
                        QString linea = quien + QStringLiteral(": sobregiro de $") + MilesEnteros(sobregiro, false);
                        if (*eliminado != sobregiro)
                            linea += QStringLiteral("; se eliminó el de $") + MilesEnteros(*eliminado, false);
                        // Grown since: what the clerk did not remove is
                        // carried, and said.
                        sobregiro -= *eliminado;
                        if (sobregiro > 0)
                            linea += QStringLiteral("; se llevó a %1 lo no eliminado, $").arg(mesSiguiente)
                                     + MilesEnteros(sobregiro, false);
                        eliminados << linea;
                    }
                }
                if (sobregiro > 0) {
                    c.fija(t.Rut, m_clave, ini::ArchivoIni::textoReal(sobregiro));
                    puestos.insert(seccion(t.Rut));
                } else if (c.existeClave(t.Rut, m_clave)) {
                    SobregiroCfg::quitaMonto(c, t.Rut, m_clave);
                }
            } else if (c.existeClave(t.Rut, m_clave)) {
                SobregiroCfg::quitaMonto(c, t.Rut, m_clave);
            }
        }
        // The overdraft of a worker the run no longer pays: next month would
        // deduct what this month no longer says he owes.
        for (const QString &s : c.secciones())
            if (!pagos::EsSeccionEliminados(s) && c.existeClave(s, m_clave) && sobra(s)) {
                quitados << s + QStringLiteral(": sobregiro de $")
                        + MilesEnteros(c.valor(s, m_clave, QStringLiteral("0")).toDouble(), false);
                SobregiroCfg::quitaMonto(c, s, m_clave);
            }
    });
    for (const LiquidoTrabajador &t : liquidos) {
        if (puestos.contains(seccion(t.Rut)))
            m_conClave->insert(seccion(t.Rut));
        else
            m_conClave->remove(seccion(t.Rut));
    }
    if (ultimo)
        for (auto it = m_conClave->begin(); it != m_conClave->end();)
            it = sobra(*it) ? m_conClave->erase(it) : std::next(it);
    tramo.quitados << quitados;
    tramo.eliminados << eliminados;
    tramo.noLeidos << noLeidos;
}

QStringList RegistroLiquidos::sobregirosNoLlevados(const std::vector<LiquidoTrabajador> &liquidos, bool ultimo,
                                                   const Tramo &tramo) const
{
    const ini::ContenidoIni c = ini::ArchivoIni(QDir(m_carpetaEmpresa).filePath(QStringLiteral("Sobregiro.cfg"))).lee();
    const auto sobra = sobraAlFinal(ultimo, tramo);
    auto queda = [&](const QString &rut) {
        return c.existeClave(rut, m_clave) ? QStringLiteral("; queda el de $")
                    + MilesEnteros(c.valor(rut, m_clave, QStringLiteral("0")).toDouble(), false)
                                           : QString();
    };
    QStringList r;
    for (const LiquidoTrabajador &t : liquidos) {
        const QString quien = NombreCheque(t).trimmed() + QStringLiteral(" (") + t.Rut.trimmed() + QLatin1Char(')');
        if (t.Liquido < 0) {
            const QString monto = ini::ArchivoIni::textoReal(-t.Liquido);
            if (!c.existeClave(t.Rut, m_clave) || c.valor(t.Rut, m_clave, QString()).trimmed() != monto)
                r << quien + QStringLiteral(": sobregiro de $") + MilesEnteros(-t.Liquido, false) + queda(t.Rut);
        } else if (c.existeClave(t.Rut, m_clave)) {
            r << quien + QStringLiteral(": sin sobregiro") + queda(t.Rut);
        }
    }
    // The overdrafts the run would remove (workers it covers and no longer pays).
    for (const QString &s : c.secciones())
        if (!pagos::EsSeccionEliminados(s) && c.existeClave(s, m_clave) && sobra(s))
            r << s + QStringLiteral(": no se le paga") + queda(s);
    return r;
}

QString TituloSobregirosNoLlevados(const RPeriodo &periodo)
{
    const RPeriodo siguiente =
        periodo.MesNum == 12 ? RPeriodo::de(periodo.AnoNum + 1, 1) : RPeriodo::de(periodo.AnoNum, periodo.MesNum + 1);
    const QString mes = NombresMeses().value(periodo.MesNum - 1).toLower();
    return QStringLiteral("El mes de %1 de %2 está cerrado: su remuneración ya descontó los sobregiros de %3 que "
                          "había al cerrarlo. Los de esta corrida no se llevaron a %1:")
        .arg(NombresMeses().value(siguiente.MesNum - 1).toLower(), siguiente.Ano, mes);
}

QString TituloSobregirosEliminados(const RPeriodo &periodo)
{
    const RPeriodo siguiente =
        periodo.MesNum == 12 ? RPeriodo::de(periodo.AnoNum + 1, 1) : RPeriodo::de(periodo.AnoNum, periodo.MesNum + 1);
    const QString mes = NombresMeses().value(periodo.MesNum - 1).toLower();
    return QStringLiteral("Estos sobregiros de %1 de %2 se eliminaron en %3 con «Eliminar Sobregiro»: esta corrida no "
                          "los llevó de nuevo a %3:")
        .arg(mes, periodo.Ano, NombresMeses().value(siguiente.MesNum - 1).toLower());
}

QString TituloRegistrosNoLeidos(const RPeriodo &periodo)
{
    const RPeriodo siguiente =
        periodo.MesNum == 12 ? RPeriodo::de(periodo.AnoNum + 1, 1) : RPeriodo::de(periodo.AnoNum, periodo.MesNum + 1);
    return QStringLiteral("Sobregiro.cfg tiene registros de sobregiros de %1 de %2 eliminados que «Eliminar Sobregiro» "
                          "no escribió: no se tomaron en cuenta, y cada sobregiro se llevó a %3. Revise el archivo:")
        .arg(NombresMeses().value(periodo.MesNum - 1).toLower(), periodo.Ano, NombresMeses().value(siguiente.MesNum - 1).toLower());
}

bool SobregirosPorNombrar(const QString &carpetaEmpresa, const RPeriodo &periodo)
{
    const RPeriodo siguiente =
        periodo.MesNum == 12 ? RPeriodo::de(periodo.AnoNum + 1, 1) : RPeriodo::de(periodo.AnoNum, periodo.MesNum + 1);
    if (MesCerradoAhora(QDir(carpetaEmpresa).filePath(QStringLiteral("Periodo%1/Mes%2").arg(siguiente.Ano, siguiente.Mes))))
        return true;
    const ini::ContenidoIni c = ini::ArchivoIni(QDir(carpetaEmpresa).filePath(QStringLiteral("Sobregiro.cfg"))).lee();
    return !c.claves(pagos::SeccionEliminados(periodo.Ano + periodo.Mes)).isEmpty();
}

QStringList SobregiroCheque(const QString &carpetaMes, const QString &carpetaEmpresa, const RPeriodo &periodo,
                            const std::vector<LiquidoTrabajador> &liquidos, const AlcanceLiquidos &alcance,
                            std::optional<bool> cerradoAlEmpezar, QStringList *noLlevados, QStringList *eliminados,
                            QStringList *noLeidos)
{
    RegistroLiquidos r(carpetaMes, carpetaEmpresa, periodo, alcance, cerradoAlEmpezar);
    r.registra(liquidos, true);
    if (noLlevados)
        *noLlevados = r.noLlevados();
    if (eliminados)
        *eliminados = r.eliminados();
    if (noLeidos)
        *noLeidos = r.noLeidos();
    return r.quitados();
}

} // namespace liquidaciones
