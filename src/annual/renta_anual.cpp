#include "annual/renta_anual.h"

#include "annual/certificados.h"
#include "closing/cierre_mes.h"
#include "core/carpetas.h"
#include "core/estado.h"
#include "core/mensajes.h"
#include "core/textos.h"
#include "payroll/calculo_pago.h"
#include "payroll/datos_mes.h"
#include "platform/db/consulta.h"
#include "platform/os/numero_regional.h"
#include "platform/report/reporte.h"

#include <QFileInfo>
#include <cmath>
#include <QHash>
#include <QSet>
#include <algorithm>

namespace renta_anual {

namespace {

QString dosDigitos(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

// A month row added for a worker carries the certificate number his other
// rows carry (the same on every row of a worker, null when none yet): one
// without it would give him a second line in form 1887 and its file.
// `marca`: the parameter holding his RUT.
QString suCertificado(const QString &marca)
{
    return QStringLiteral("(select max(c.RES_CERTI) from resanual c where c.PER_NUMRUT = %1)").arg(marca);
}

// The same number for one worker, read once before his rows are added
// (rows added carry it, so it does not change while they are).
QVariant certificadoDe(const QString &anio, const QString &rut)
{
    db::Consulta q(anio, QStringLiteral("select %1 as n").arg(suCertificado(QStringLiteral(":r"))));
    q.param(QStringLiteral("r"), rut);
    q.abre();
    return q.campo(QStringLiteral("n"));
}

// The year's rows by worker and month ("PER_NUMRUT" and "RES_NUMMES" as
// stored, compared exactly as `where PER_NUMRUT = :r and RES_NUMMES = :m`
// compares them) and each worker's certificate number: a run over every
// worker reads the year once instead of once per worker and month.
QString claveMes(const QString &rut, const QString &mes) { return rut + QChar(0x1f) + mes; }

// A row as it stood before a run rewrites it: its four recorded amounts
// and its update (all four columns, or none).
struct FilaAntes {
    std::array<double, 4> registrados{};
    std::optional<certificados::MontosActualizados> actualizados;
};

struct FilasDelAno {
    QHash<QString, QList<qlonglong>> porMes;
    QHash<QString, QVariant> certificado;
    QHash<qlonglong, FilaAntes> antes;
};

FilasDelAno leeFilasDelAno(const QString &anio)
{
    FilasDelAno r;
    {
        db::Consulta q(anio, QStringLiteral("select rowid as id, PER_NUMRUT, RES_NUMMES, RES_SUELDO, RES_DESCTO, RES_IMPUES, "
                                            "RES_EXENTA, RES_SA, RES_IA, RES_IMPOACT, EXENTAACT from resanual "
                                            "where PER_NUMRUT is not null and RES_NUMMES is not null order by rowid"));
        q.abre();
        const int id = q.indiceCampo(QStringLiteral("id"));
        const int rut = q.indiceCampo(QStringLiteral("PER_NUMRUT"));
        const int mes = q.indiceCampo(QStringLiteral("RES_NUMMES"));
        std::array<int, 4> montos{}, actualizados{};
        const char *const registradas[] = {"RES_SUELDO", "RES_DESCTO", "RES_IMPUES", "RES_EXENTA"};
        const char *const actualizadas[] = {"RES_SA", "RES_IA", "RES_IMPOACT", "EXENTAACT"};
        for (int k = 0; k < 4; ++k) {
            montos[size_t(k)] = q.indiceCampo(QLatin1String(registradas[k]));
            actualizados[size_t(k)] = q.indiceCampo(QLatin1String(actualizadas[k]));
        }
        for (; !q.eof(); q.siguiente()) {
            const qlonglong fila = q.valor(id).toLongLong();
            r.porMes[claveMes(q.valor(rut).toString(), q.valor(mes).toString())].append(fila);
            FilaAntes a;
            bool todas = true;
            std::array<long long, 4> act{};
            for (size_t k = 0; k < 4; ++k) {
                a.registrados[k] = q.valor(montos[k]).toDouble();
                const QVariant v = q.valor(actualizados[k]);
                todas = todas && !v.isNull();
                act[k] = std::llround(v.toDouble());
            }
            if (todas)
                a.actualizados = certificados::MontosActualizados{act[0], act[1], act[2], act[3]};
            r.antes.insert(fila, a);
        }
    }
    db::Consulta q(anio, QStringLiteral("select PER_NUMRUT, max(RES_CERTI) as n from resanual where PER_NUMRUT is not null "
                                        "group by PER_NUMRUT"));
    q.abre();
    const int rut = q.indiceCampo(QStringLiteral("PER_NUMRUT"));
    const int n = q.indiceCampo(QStringLiteral("n"));
    for (; !q.eof(); q.siguiente())
        r.certificado.insert(q.valor(rut).toString(), q.valor(n));
    return r;
}

// The amounts of one worker's month, ready to write.
struct MesCalculado {
    QString rut;
    QString mes;
    cierre::RegistroAnual montos;
};

} // namespace

QHash<QString, QString> NombresDelAno(const QString &anio)
{
    // Form 1887's rule: the rows by RUT and month as stored, the name of the
    // last one with a name whose month is not before the latest seen.
    db::Consulta q(anio, QStringLiteral("select PER_NUMRUT, RES_NOMBRE, RES_NUMMES from resanual where PER_NUMRUT is not null "
                                        "order by PER_NUMRUT, RES_NUMMES, rowid"));
    q.abre();
    const int cRut = q.indiceCampo(QStringLiteral("PER_NUMRUT")), cNombre = q.indiceCampo(QStringLiteral("RES_NOMBRE")),
              cMes = q.indiceCampo(QStringLiteral("RES_NUMMES"));
    QHash<QString, QString> r;
    QString rut;
    int mesNombre = -1;
    for (; !q.eof(); q.siguiente()) {
        const QString suyo = q.valor(cRut).toString();
        if (suyo != rut || r.isEmpty()) {
            rut = suyo;
            mesNombre = -1;
            r.insert(rut, QString());
        }
        bool ok = false;
        int mes = q.valor(cMes).toString().trimmed().toInt(&ok);
        if (!ok || mes < 1 || mes > 12)
            mes = 0;
        const QString nombre = q.valor(cNombre).toString();
        if (!nombre.trimmed().isEmpty() && mes >= mesNombre) {
            r[rut] = nombre;
            mesNombre = mes;
        }
    }
    return r;
}

std::vector<Trabajador> Trabajadores(OrdenTrabajadores orden, Direccion direccion)
{
    const QString anio = CarpetaPeriodo();
    db::Consulta borra(anio, QStringLiteral("Delete from RESANUAL where (PER_NUMRUT) Is Null"));
    borra.ejecuta();
    // One entry per RUT: an entry per name would show a renamed worker
    // twice, and deleting either would take both.
    const QHash<QString, QString> nombres = NombresDelAno(anio);
    // Ordered as the list's column asks, in Spanish order (the RUT breaks a
    // tie), each collation key made once, not at every comparison.
    const bool porRut = orden == OrdenTrabajadores::Rut;
    const bool sube = direccion == Direccion::Ascendente;
    struct Entrada {
        QString clave, claveRut;
        Trabajador t;
    };
    std::vector<Entrada> e;
    e.reserve(size_t(nombres.size()));
    for (auto it = nombres.cbegin(); it != nombres.cend(); ++it)
        e.push_back({porRut ? QString() : db::claveOrdenEspanol(it.value()), db::claveOrdenEspanol(it.key()), {it.key(), it.value()}});
    std::sort(e.begin(), e.end(), [&](const Entrada &a, const Entrada &b) {
        int c = QString::compare(a.clave, b.clave, Qt::CaseSensitive);
        if (c == 0)
            c = QString::compare(a.claveRut, b.claveRut, Qt::CaseSensitive);
        if (c == 0)
            c = QString::compare(a.t.rut, b.t.rut, Qt::CaseSensitive);
        return sube ? c < 0 : c > 0;
    });
    std::vector<Trabajador> r;
    r.reserve(e.size());
    for (Entrada &x : e)
        r.push_back(std::move(x.t));
    return r;
}

void CompletarMesesTrabajador(const QString &rut, const QString &nombre)
{
    const QString anio = CarpetaPeriodo();
    QSet<QString> hay;
    {
        db::Consulta q(anio, QStringLiteral("select RES_NUMMES from resanual where per_numrut = :v_rut"));
        q.param(QStringLiteral("v_rut"), rut);
        q.abre();
        for (; !q.eof(); q.siguiente())
            hay.insert(q.texto(QStringLiteral("RES_NUMMES")));
    }
    if (hay.size() >= 12)
        return;
    db::Transaccion t(anio);
    const QVariant certificado = certificadoDe(anio, rut);
    db::Consulta ins(anio, QStringLiteral("insert into resanual (PER_NUMRUT, RES_NOMBRE, RES_NUMMES, RES_SUELDO, RES_DESCTO, "
                                          "RES_IMPUES, RES_EXENTA, RES_VIGE, RES_CERTI) values (:r, :n, :m, 0, 0, 0, 0, 'A', :c)"));
    for (int m = 1; m <= 12; ++m) {
        if (hay.contains(dosDigitos(m)))
            continue;
        ins.param(QStringLiteral("r"), rut).param(QStringLiteral("n"), nombre).param(QStringLiteral("m"), dosDigitos(m))
            .param(QStringLiteral("c"), certificado);
        ins.ejecuta();
    }
    t.confirma();
}

std::vector<FilaMes> MesesTrabajador(const QString &rut)
{
    db::Consulta q(CarpetaPeriodo(), QStringLiteral("Select RES_NUMMES,RES_SUELDO,RES_DESCTO,RES_IMPUES,PER_NUMRUT,RES_NOMBRE,RES_EXENTA "
                                                    "from RESANUAL Where PER_NUMRUT=:cRut Order by RES_NUMMES Asc"));
    q.param(QStringLiteral("cRut"), rut);
    q.abre();
    std::vector<FilaMes> r;
    for (; !q.eof(); q.siguiente())
        r.push_back({q.texto(QStringLiteral("RES_NUMMES")), q.campo(QStringLiteral("RES_SUELDO")), q.campo(QStringLiteral("RES_DESCTO")),
                     q.campo(QStringLiteral("RES_IMPUES")), q.campo(QStringLiteral("RES_EXENTA"))});
    return r;
}

namespace {
// Inside the caller's transaction, before rows go: a year a version that
// kept no record certified reads as certified by its updates alone, and
// must not read as never certified once the last updated rows are deleted.
void anotaSiCertificado(const QString &anio)
{
    db::Consulta c(anio);
    if (certificados::AnoCertificado(c))
        certificados::AnotaAnoCertificado(c);
}
} // namespace

void EliminaTrabajador(const QString &rut)
{
    const QString anio = CarpetaPeriodo();
    db::Transaccion t(anio);
    anotaSiCertificado(anio);
    db::Consulta q(anio, QStringLiteral("Delete FROM resanual Where PER_NUMRUT=:cRut"));
    q.param(QStringLiteral("cRut"), rut);
    q.ejecuta();
    t.confirma();
}

void EliminaMes(const QString &rut, const QString &mes)
{
    const QString anio = CarpetaPeriodo();
    db::Transaccion t(anio);
    anotaSiCertificado(anio);
    db::Consulta q(anio, QStringLiteral("Delete FROM resanual Where PER_NUMRUT=:cRut and RES_NUMMES=:nMes"));
    q.param(QStringLiteral("cRut"), rut).param(QStringLiteral("nMes"), mes);
    q.ejecuta();
    t.confirma();
}

bool ExisteRut(const QString &rut)
{
    db::Consulta q(CarpetaPeriodo(), QStringLiteral("Select COUNT(*) As n from RESANUAL Where PER_NUMRUT=:cRut"));
    q.param(QStringLiteral("cRut"), rut);
    q.abre();
    return q.entero(QStringLiteral("n")) > 0;
}

std::optional<RechazoRut> RevisaRut(const QString &rut, ModoTrabajador modo)
{
    const QString texto = rut.trimmed();
    if (texto == QLatin1String("-") || texto.isEmpty())
        return std::nullopt;
    std::optional<RechazoRut> r;
    if (!ValidaRut(texto)) {
        r = RechazoRut{QStringLiteral("Atención !"), QStringLiteral("El RUT ingresado no es correcto...")};
    } else {
        const bool existe = ExisteRut(texto);
        if (modo == ModoTrabajador::Edit && !existe)
            r = RechazoRut{QString(), QStringLiteral("El RUT ingresado no existe")};
        else if (modo == ModoTrabajador::Insert && existe)
            r = RechazoRut{QString(), QStringLiteral("El RUT ingresado ya existe...")};
    }
    if (texto.size() < 10)
        r = RechazoRut{QString(), QStringLiteral("Debe rellenar con ceros el RUT ingresado...")};
    return r;
}

bool GuardaTrabajador(ModoTrabajador modo, const QString &rutTexto, const QString &nombreTexto)
{
    const QString nombre = nombreTexto.trimmed();
    const QString rut = rutTexto.trimmed();
    if (nombre.isEmpty()) {
        MensajeConTitulo(QStringLiteral("Atención !"), QStringLiteral("Debe ingresar el nombre del trabajador..."));
        return false;
    }
    if (rut.isEmpty() || rut == QLatin1String("-")) {
        MensajeConTitulo(QString(), QStringLiteral("Debe ingresar el RUT del trabajador..."));
        return false;
    }
    // The check runs again: a RUT typed and saved without leaving the field
    // must not reach the table unchecked.
    if (const auto rechazo = RevisaRut(rut, modo)) {
        if (modo == ModoTrabajador::Insert && rechazo->texto == QLatin1String("El RUT ingresado ya existe..."))
            MensajeConTitulo(QString(), QStringLiteral("El RUT del trabajador ya existe..."));
        else if (modo == ModoTrabajador::Edit && rechazo->texto == QLatin1String("El RUT ingresado no existe"))
            MensajeConTitulo(QString(), QStringLiteral("El RUT del trabajador no existe..."));
        else
            MensajeConTitulo(rechazo->titulo, rechazo->texto);
        return false;
    }
    const QString anio = CarpetaPeriodo();
    const QString nombreCorto = nombre.left(40);
    if (modo == ModoTrabajador::Insert) {
        db::Transaccion t(anio);
        db::Consulta q(anio, QStringLiteral("Insert Into RESANUAL (PER_NUMRUT,RES_NOMBRE,RES_NUMMES,RES_SUELDO,RES_DESCTO,RES_IMPUES,RES_VIGE) "
                                            "Values (:cRut,:cNombre,:nNum_Mes,0,0,0,'A')"));
        for (int m = 1; m <= 12; ++m) {
            q.param(QStringLiteral("cRut"), rut).param(QStringLiteral("cNombre"), nombreCorto)
                .param(QStringLiteral("nNum_Mes"), dosDigitos(m));
            q.ejecuta();
        }
        t.confirma();
    } else {
        db::Consulta q(anio, QStringLiteral("Update RESANUAL Set RES_NOMBRE=:cNombre Where PER_NUMRUT=:cRut"));
        q.param(QStringLiteral("cNombre"), nombreCorto).param(QStringLiteral("cRut"), rut);
        q.ejecuta();
    }
    return true;
}

void GuardaMes(const QString &rut, const QString &nombre, const QString &mes, double sueldo, double descuento,
               double impuesto, double exenta)
{
    const QString anio = CarpetaPeriodo();
    // The factors are looked for in the working month's parameter row, as
    // the certificates read them; a month folder without its database is
    // not attached (attaching would create an empty one).
    const QString carpetaMes = CarpetaMes();
    const bool conMes = QFileInfo::exists(db::archivoBase(carpetaMes));
    QList<QPair<QString, QString>> adjuntas;
    if (conMes)
        adjuntas.append({QStringLiteral("mesfijos"), carpetaMes});
    try {
        db::Transaccion t(anio, adjuntas);
        struct Fila {
            qlonglong id;
            std::array<double, 4> registrados;
            std::optional<certificados::MontosActualizados> actualizados;
        };
        std::vector<Fila> filas;
        {
            db::Consulta q(anio, QStringLiteral("select rowid as id, RES_SUELDO, RES_DESCTO, RES_IMPUES, RES_EXENTA, RES_SA, RES_IA, "
                                                "RES_IMPOACT, EXENTAACT from resanual where PER_NUMRUT = :r and RES_NUMMES = :m"));
            q.param(QStringLiteral("r"), rut).param(QStringLiteral("m"), mes);
            q.abre();
            for (; !q.eof(); q.siguiente()) {
                Fila f{q.entero(QStringLiteral("id")),
                       {q.numero(QStringLiteral("RES_SUELDO")), q.numero(QStringLiteral("RES_DESCTO")),
                        q.numero(QStringLiteral("RES_IMPUES")), q.numero(QStringLiteral("RES_EXENTA"))},
                       std::nullopt};
                const QVariant sa = q.campo(QStringLiteral("RES_SA")), ia = q.campo(QStringLiteral("RES_IA")),
                               io = q.campo(QStringLiteral("RES_IMPOACT")), ex = q.campo(QStringLiteral("EXENTAACT"));
                if (!sa.isNull() && !ia.isNull() && !io.isNull() && !ex.isNull())
                    f.actualizados = certificados::MontosActualizados{std::llround(sa.toDouble()), std::llround(ia.toDouble()),
                                                                      std::llround(io.toDouble()), std::llround(ex.toDouble())};
                filas.push_back(f);
            }
        }
        const std::array<double, 4> registrados{sueldo, descuento, impuesto, exenta};
        const QVariant numero = certificadoDe(anio, rut);
        const bool certificado = !numero.isNull() && numero.toLongLong() != 0;
        bool anoCertificado = false;
        {
            db::Consulta c(anio);
            anoCertificado = certificados::AnoCertificado(c);
            // Recorded before the row's update may be emptied below (no
            // factors on hand): a year a version that kept no record
            // certified must not read as never certified once its last
            // update is gone.
            if (anoCertificado)
                certificados::AnotaAnoCertificado(c);
        }
        // A row the certificates updated carries its update over the new
        // amounts, by their factors (the closing's rule); so does a month of
        // a certified worker that had none, as if it had held zeros then.
        // Without the factors on hand, or for a worker not yet certified,
        // the row keeps no update and form 1887 refuses it in words.
        std::optional<cierre::FactoresDelAno> delAno;
        const auto factores = [&]() -> const cierre::FactoresDelAno & {
            if (!delAno) {
                db::Consulta q(anio);
                const bool hayFijos = conMes && db::existeTablaEn(q, QStringLiteral("mesfijos"), QStringLiteral("fijos"));
                delAno = cierre::FactoresCertificados(q, hayFijos ? QStringLiteral("mesfijos.fijos") : QString(),
                                                      QStringLiteral("main.RESANUAL"));
            }
            return *delAno;
        };
        const int numMes = mes.trimmed().toInt();
        const auto arrastre = [&](const std::array<double, 4> &antes, const std::optional<certificados::MontosActualizados> &act) {
            if (!act && certificado && anoCertificado)
                return certificados::ArrastraActualizados({}, registrados, certificados::MontosActualizados{}, numMes,
                                                          factores().factores);
            if (!act || antes == registrados)
                return certificados::Arrastre{};
            return certificados::ArrastraActualizados(antes, registrados, act, numMes, factores().factores);
        };
        const auto enlaza = [](db::Consulta &c, const std::optional<certificados::MontosActualizados> &m) {
            c.param(QStringLiteral("sa"), m ? QVariant(m->sa) : QVariant()).param(QStringLiteral("ia"), m ? QVariant(m->ia) : QVariant())
                .param(QStringLiteral("io"), m ? QVariant(m->impoact) : QVariant())
                .param(QStringLiteral("ex"), m ? QVariant(m->exentaact) : QVariant());
        };
        db::Consulta montos(anio, QStringLiteral("Update RESANUAL Set RES_SUELDO=:nSueldo,RES_DESCTO=:nDescto,RES_IMPUES=:nImpues,"
                                                 "RES_EXENTA=:nExenta Where rowid=:id"));
        db::Consulta actualiza(anio, QStringLiteral("update RESANUAL set RES_SA = :sa, RES_IA = :ia, RES_IMPOACT = :io, "
                                                    "EXENTAACT = :ex where rowid = :id"));
        // Each update is decided before anything is written: the factors
        // are checked against the year's rows as the certificates left them.
        std::vector<certificados::Arrastre> arrastres;
        for (const Fila &f : filas)
            arrastres.push_back(arrastre(f.registrados, f.actualizados));
        const certificados::Arrastre nueva = filas.empty() ? arrastre({}, std::nullopt) : certificados::Arrastre{};
        for (size_t k = 0; k < filas.size(); ++k) {
            montos.param(QStringLiteral("nSueldo"), sueldo).param(QStringLiteral("nDescto"), descuento)
                .param(QStringLiteral("nImpues"), impuesto).param(QStringLiteral("nExenta"), exenta)
                .param(QStringLiteral("id"), filas[k].id);
            montos.ejecuta();
            if (!arrastres[k].escribe)
                continue;
            enlaza(actualiza, arrastres[k].montos);
            actualiza.param(QStringLiteral("id"), filas[k].id);
            actualiza.ejecuta();
        }
        if (filas.empty()) {
            db::Consulta i(anio, QStringLiteral("Insert Into RESANUAL (PER_NUMRUT,RES_NOMBRE,RES_NUMMES,RES_SUELDO,RES_DESCTO,"
                                                "RES_IMPUES,RES_EXENTA,RES_CERTI,RES_SA,RES_IA,RES_IMPOACT,EXENTAACT) Values "
                                                "(:cRut,:cNombre,:cMes,:nSueldo,:nDescto,:nImpues,:nExenta,:c,:sa,:ia,:io,:ex)"));
            i.param(QStringLiteral("cRut"), rut).param(QStringLiteral("cNombre"), nombre.left(40)).param(QStringLiteral("cMes"), mes)
                .param(QStringLiteral("nSueldo"), sueldo).param(QStringLiteral("nDescto"), descuento)
                .param(QStringLiteral("nImpues"), impuesto).param(QStringLiteral("nExenta"), exenta)
                .param(QStringLiteral("c"), numero);
            enlaza(i, nueva.montos);
            i.ejecuta();
        }
        t.confirma();
    } catch (const ErrorMontoFueraDeRango &e) {
        throw db::ErrorBaseDatos(e.texto);
    }
}

ResultadoRecalculo RecalcularMesesAnteriores(const std::function<void(int)> &progreso)
{
    const RPeriodo trabajo = estado::Periodo;
    const QString anio = CarpetaPeriodo();
    const std::vector<Trabajador> lista = Trabajadores();
    QSet<QString> listados;
    for (const Trabajador &t : lista)
        listados.insert(t.rut);

    std::vector<MesCalculado> calculados;
    try {
        for (int m = 1; m <= 12; ++m) {
            if (progreso)
                progreso(m * 100 / 12);
            if (!MesCerrado(trabajo.AnoNum, m))
                continue;
            const RPeriodo p = RPeriodo::de(trabajo.AnoNum, m);
            const QString mes = carpetaMesDe(estado::CodEmpresa, p.AnoNum, m);
            if (!QFileInfo::exists(db::archivoBase(mes)) || !db::existeTabla(mes, QStringLiteral("personal")))
                throw ErrorRentaAnual(QStringLiteral("No existen los datos del mes %1/%2.").arg(p.Mes, p.Ano));
            const nomina::DatosMes datos = nomina::CargaDatosMes({estado::CarpetaDatos, CarpetaEmpresa(), anio, mes}, p);
            const QDate fin = nomina::FechaTerminoPeriodo(30, p);
            for (const nomina::Empleado &e : datos.Empleados) {
                if (datos.Busca(e.PER_NUMRUT) != &e || !listados.contains(e.PER_NUMRUT))
                    continue;
                calculados.push_back({e.PER_NUMRUT, p.Mes, cierre::MontosRegistroAnual(nomina::CalculaPago(datos, e, fin))});
            }
        }
    } catch (const nomina::ErrorCalculoPago &e) {
        throw ErrorRentaAnual(e.texto);
    } catch (const db::ErrorBaseDatos &e) {
        throw ErrorRentaAnual(e.texto);
    }

    ResultadoRecalculo resultado;
    // The factors are looked for in the working month's parameter row, as
    // the certificates read them; a month folder without its database is
    // not attached (attaching would create an empty one).
    const QString carpetaMes = CarpetaMes();
    const bool conMes = QFileInfo::exists(db::archivoBase(carpetaMes));
    QList<QPair<QString, QString>> adjuntas;
    if (conMes)
        adjuntas.append({QStringLiteral("mesfijos"), carpetaMes});
    try {
        db::Transaccion t(anio, adjuntas);
        // The year is read once: a lookup per worker and month would read
        // it whole again each time (every worker's twelve months).
        FilasDelAno filas = leeFilasDelAno(anio);
        // A certified year keeps its updates: each row whose amounts change
        // gets its update again by the certificates' factors (those they
        // recorded; for a year certified before they were recorded, the
        // working month's when they give again every update stored), as a
        // month closed again or typed in the annual screens does; without
        // them the row is left without, and form 1887 refuses it in words
        // instead of declaring nothing. Read before anything is written.
        {
            db::Consulta c(anio);
            resultado.certificado = certificados::AnoCertificado(c);
            if (resultado.certificado)
                certificados::AnotaAnoCertificado(c);
        }
        std::optional<std::array<double, 12>> factores;
        if (resultado.certificado) {
            db::Consulta c(anio);
            const bool hayFijos = conMes && db::existeTablaEn(c, QStringLiteral("mesfijos"), QStringLiteral("fijos"));
            factores = cierre::FactoresCertificados(c, hayFijos ? QStringLiteral("mesfijos.fijos") : QString(),
                                                    QStringLiteral("main.RESANUAL"))
                           .factores;
        }
        db::Consulta ins(anio, QStringLiteral("insert into resanual (PER_NUMRUT, RES_NOMBRE, RES_NUMMES, RES_SUELDO, RES_DESCTO, "
                                              "RES_IMPUES, RES_EXENTA, RES_VIGE, RES_CERTI) values (:r, :n, :m, 0, 0, 0, 0, 'A', :c)"));
        for (const Trabajador &w : lista) {
            for (int m = 1; m <= 12; ++m) {
                QList<qlonglong> &suyas = filas.porMes[claveMes(w.rut, dosDigitos(m))];
                if (!suyas.isEmpty())
                    continue;
                // A row added carries his number: the highest stays his.
                ins.param(QStringLiteral("r"), w.rut).param(QStringLiteral("n"), w.nombre).param(QStringLiteral("m"), dosDigitos(m))
                    .param(QStringLiteral("c"), filas.certificado.value(w.rut));
                ins.ejecuta();
                const qlonglong id = ins.ultimoId().toLongLong();
                suyas.append(id);
                filas.antes.insert(id, {{0, 0, 0, 0}, std::nullopt});
            }
        }
        db::Consulta up(anio, QStringLiteral("update resanual set RES_EXENTA = :e, RES_SUELDO = :s, RES_DESCTO = :d, "
                                             "RES_IMPUES = :i, MES_COMPLETO = :c where rowid = :id"));
        db::Consulta actualiza(anio, QStringLiteral("update resanual set RES_SA = :sa, RES_IA = :ia, RES_IMPOACT = :io, "
                                                    "EXENTAACT = :ex where rowid = :id"));
        // Written in the order the rows are stored: month after month over
        // every worker would cross the whole table twelve times, more than
        // SQLite keeps in memory.
        std::vector<std::pair<qlonglong, const MesCalculado *>> porFila;
        porFila.reserve(calculados.size());
        for (const MesCalculado &c : calculados)
            for (const qlonglong id : filas.porMes.value(claveMes(c.rut, c.mes)))
                porFila.emplace_back(id, &c);
        std::stable_sort(porFila.begin(), porFila.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
        for (const auto &[id, c] : porFila) {
            up.param(QStringLiteral("e"), c->montos.exenta).param(QStringLiteral("s"), c->montos.sueldo)
                .param(QStringLiteral("d"), c->montos.descuento).param(QStringLiteral("i"), c->montos.impuesto)
                .param(QStringLiteral("c"), c->montos.completo).param(QStringLiteral("id"), id);
            up.ejecuta();
            const std::array<double, 4> nuevos{c->montos.sueldo, c->montos.descuento, c->montos.impuesto, c->montos.exenta};
            const FilaAntes a = filas.antes.value(id);
            if (a.registrados == nuevos)
                continue;
            ++resultado.cambiadas;
            // The closing's rule: a row the certificates updated carries its
            // update over the new amounts; so does a month of a certified
            // worker that had none, as if it had held zeros then.
            const QVariant numero = filas.certificado.value(c->rut);
            const bool suyo = !numero.isNull() && numero.toLongLong() != 0;
            certificados::Arrastre arrastre;
            if (!a.actualizados && suyo && resultado.certificado)
                arrastre = certificados::ArrastraActualizados({}, nuevos, certificados::MontosActualizados{}, c->mes.toInt(),
                                                              factores);
            else
                arrastre = certificados::ArrastraActualizados(a.registrados, nuevos, a.actualizados, c->mes.toInt(), factores);
            const bool conMontos = std::any_of(nuevos.cbegin(), nuevos.cend(), [](double v) { return v != 0; });
            if (resultado.certificado && conMontos && (!arrastre.escribe ? !a.actualizados : !arrastre.montos))
                ++resultado.sinActualizar;
            if (!arrastre.escribe)
                continue;
            const auto &m = arrastre.montos;
            actualiza.param(QStringLiteral("sa"), m ? QVariant(m->sa) : QVariant())
                .param(QStringLiteral("ia"), m ? QVariant(m->ia) : QVariant())
                .param(QStringLiteral("io"), m ? QVariant(m->impoact) : QVariant())
                .param(QStringLiteral("ex"), m ? QVariant(m->exentaact) : QVariant())
                .param(QStringLiteral("id"), id);
            actualiza.ejecuta();
        }
        t.confirma();
    } catch (const ErrorMontoFueraDeRango &e) {
        throw ErrorRentaAnual(e.texto);
    } catch (const db::ErrorBaseDatos &e) {
        throw ErrorRentaAnual(e.texto);
    }
    return resultado;
}

reporte::DocumentoPreparado ReporteDetalleMeses(const QString &rut, const QString &nombre)
{
    using namespace reporte;
    Reporte rep;
    rep.titulo = QStringLiteral("DETALLE MESES ANTERIORES");
    rep.pagina = ConfiguracionPagina::carta();
    rep.formato = FormatoChileno();
    const DatosEmpresaActiva &emp = estado::Empresa;
    Banda &tit = rep.banda(TipoBanda::Titulo, 40);
    tit.etiqueta(0, 0, 30, 5, QStringLiteral("Razón Social:")).negrita();
    tit.etiqueta(30, 0, 150, 5, emp.NombreEmpresa);
    tit.etiqueta(0, 5, 30, 5, QStringLiteral("Rut:")).negrita();
    tit.etiqueta(30, 5, 150, 5, RutConGuion(emp.RutEmpresa));
    tit.etiqueta(0, 10, 30, 5, QStringLiteral("Dirección:")).negrita();
    tit.etiqueta(30, 10, 150, 5, emp.Direccion);
    tit.etiqueta(0, 18, 195, 6, QStringLiteral("DETALLE MESES ANTERIORES")).centrado().negrita().tamano(12);
    tit.etiqueta(0, 25, 195, 5, QStringLiteral("Trabajador: ") + nombre + QStringLiteral("   Rut: ") + rut).centrado();
    const double xs[] = {10, 50, 85, 120, 155};
    const QStringList cabezas{QStringLiteral("Mes"), QStringLiteral("Sueldo"), QStringLiteral("Descuento"),
                              QStringLiteral("Impuesto"), QStringLiteral("Exenta")};
    for (int i = 0; i < 5; ++i) {
        Elemento &e = tit.etiqueta(xs[i], 34, 32, 5, cabezas[i]).negrita().cabecera();
        if (i > 0)
            e.derecha();
    }
    Banda &det = rep.banda(TipoBanda::Detalle, 5);
    det.campo(QStringLiteral("mes"), xs[0], 0, 38, 5);
    det.campo(QStringLiteral("sueldo"), xs[1], 0, 32, 5).derecha().mascara(QStringLiteral("#,##0"));
    det.campo(QStringLiteral("descto"), xs[2], 0, 32, 5).derecha().mascara(QStringLiteral("#,##0"));
    det.campo(QStringLiteral("impues"), xs[3], 0, 32, 5).derecha().mascara(QStringLiteral("#,##0"));
    det.campo(QStringLiteral("exenta"), xs[4], 0, 32, 5).derecha();

    GeneradorReporte gen(rep);
    for (const FilaMes &f : MesesTrabajador(rut)) {
        det[QStringLiteral("mes")] = NombreMes(f.mes);
        det[QStringLiteral("sueldo")] = f.sueldo.toDouble();
        det[QStringLiteral("descto")] = f.descuento.toDouble();
        det[QStringLiteral("impues")] = f.impuesto.toDouble();
        (det[QStringLiteral("exenta")] = QString::number(f.exenta.toDouble(), 'f', 0)).cifra(f.exenta.toDouble(), QStringLiteral("0"));
        gen.imprime(det);
    }
    return gen.termina();
}

} // namespace renta_anual
