#include "payroll/corrida_liquidaciones.h"

#include "platform/db/consulta.h"

#include <QHash>

namespace liquidaciones {

std::vector<LiquidoTrabajador> CorridaLiquidaciones::Liquidos() const
{
    std::vector<LiquidoTrabajador> r;
    r.reserve(Fichas.size());
    for (const FichaLiquidacion &f : Fichas)
        if (f.Encontrado)
            r.push_back({f.Rut, f.Nombre, f.ApePat, f.ApeMat, f.Lineas.Liquido});
    return r;
}

QStringList RutsLiquidacion(const QString &carpetaMes, int seccion, const QString &rut)
{
    QStringList r;
    if (!db::existeTabla(carpetaMes, QStringLiteral("personal")))
        return r;
    db::Consulta q(carpetaMes);
    q.agrega(QStringLiteral("select PER_NUMRUT from personal where 1 = 1"));
    if (seccion > 0) {
        q.agrega(QStringLiteral("and cast(PER_SECCION as integer) = :v_sec"));
        q.param(QStringLiteral(":v_sec"), seccion);
    }
    if (!rut.isEmpty()) {
        q.agrega(QStringLiteral("and PER_NUMRUT = :v_rut"));
        q.param(QStringLiteral(":v_rut"), rut);
    }
    q.agrega(QStringLiteral("order by PER_APEPAT collate ESPANOL, rowid"));
    q.abre();
    for (; !q.eof(); q.siguiente()) {
        const QString v = q.texto(QStringLiteral("PER_NUMRUT"));
        if (!r.contains(v))
            r << v;
    }
    return r;
}

namespace {

struct Visible {
    QString cargo, bienios, seccion;
};

// The display fields the pay data does not carry, read once for the run.
QHash<QString, Visible> leeVisibles(const QString &carpetaMes, const QString &carpetaEmpresa)
{
    QHash<QString, Visible> r;
    if (!db::existeTabla(carpetaMes, QStringLiteral("personal")))
        return r;
    QHash<int, QString> secciones;
    if (db::existeTabla(carpetaEmpresa, QStringLiteral("seccion"))) {
        db::Consulta s(carpetaEmpresa, QStringLiteral("select SEC_CODIGO, SEC_NOMBRE from seccion"));
        s.abre();
        for (; !s.eof(); s.siguiente()) {
            const int c = int(s.entero(QStringLiteral("SEC_CODIGO")));
            if (!secciones.contains(c))
                secciones.insert(c, s.texto(QStringLiteral("SEC_NOMBRE")));
        }
    }
    const QStringList cols = db::columnasTabla(carpetaMes, QStringLiteral("personal"));
    auto tiene = [&](const char *c) {
        for (const QString &x : cols)
            if (x.compare(QLatin1String(c), Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    db::Consulta q(carpetaMes, QStringLiteral("select * from personal"));
    q.abre();
    const bool hayCargo = tiene("PER_CARGO"), hayBienios = tiene("PER_BIENIOS"), haySeccion = tiene("PER_SECCION");
    for (; !q.eof(); q.siguiente()) {
        const QString rut = q.texto(QStringLiteral("PER_NUMRUT"));
        if (r.contains(rut))
            continue;
        Visible v;
        if (hayCargo)
            v.cargo = q.texto(QStringLiteral("PER_CARGO"));
        if (hayBienios)
            v.bienios = q.texto(QStringLiteral("PER_BIENIOS"));
        if (haySeccion) {
            const QString codigo = q.texto(QStringLiteral("PER_SECCION")).trimmed();
            bool ok = false;
            const int c = codigo.toInt(&ok);
            if (ok)
                v.seccion = secciones.value(c);
        }
        r.insert(rut, v);
    }
    return r;
}

} // namespace

CorridaLiquidaciones PreparaLiquidaciones(const nomina::DatosMes &datos, const QStringList &ruts,
                                          const QDate &fechaPeriodo, const QString &carpetaMes,
                                          const QString &carpetaEmpresa)
{
    CorridaLiquidaciones r;
    const QHash<QString, Visible> visibles = leeVisibles(carpetaMes, carpetaEmpresa);
    r.Fichas.reserve(size_t(ruts.size()));
    for (const QString &rut : ruts) {
        FichaLiquidacion f;
        f.Rut = rut;
        const nomina::Empleado *e = datos.Busca(rut);
        if (!e) {
            r.Fichas.push_back(std::move(f));
            continue;
        }
        try {
            f.Pago = nomina::CalculaPago(datos, *e, fechaPeriodo);
        } catch (const nomina::ErrorCalculoPago &error) {
            r.SinCalculo << e->Identificacion() + QStringLiteral(": ") + error.texto;
            continue;
        }
        f.Encontrado = true;
        f.Nombre = e->PER_NOMBRE;
        f.ApePat = e->PER_APEPAT;
        f.ApeMat = e->PER_APEMAT;
        f.FechaIngreso = e->PER_FECING;
        f.Sueldo = e->PER_SUELDO;
        f.SueldoUF = e->SUELDO_UF;
        f.ValorHora = e->PER_VALHOR;
        f.HorasSemana = e->PER_HORSEM;
        f.IsaPesos = e->ISA_PESOS;
        f.IsaValUF = e->ISA_VALUF;
        f.IsaLey18 = e->ISA_LEY18;
        const Visible v = visibles.value(rut);
        f.Cargo = v.cargo;
        f.Bienios = v.bienios;
        f.NombreSeccion = v.seccion;
        f.Lineas = ArmaLineas(datos, *e, f.Pago, fechaPeriodo);
        r.Fichas.push_back(std::move(f));
    }
    return r;
}

} // namespace liquidaciones
