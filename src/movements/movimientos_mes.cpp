#include "movements/movimientos_mes.h"

#include "core/aritmetica_pago.h"
#include "core/bases_escritas.h"
#include "core/carpetas.h"
#include "core/empresa_presente.h"
#include "core/estado.h"
#include "core/exacto.h"
#include "core/mes_abierto.h"
#include "core/schema.h"
#include "movements/entrada_movimiento_logica.h"
#include "platform/db/consulta.h"
#include "platform/os/numero_regional.h"

#include <QDir>
#include <cmath>

namespace {

QString aliasMes(int Mes)
{
    return QStringLiteral("mes_%1").arg(Mes, 2, 10, QLatin1Char('0'));
}

// Drops the later months' folders from the working month's connection once
// the work is over, committed or not.
struct Adjuntas {
    QString carpeta;
    QList<QPair<QString, QString>> lista;
    ~Adjuntas()
    {
        for (const auto &a : lista) {
            try {
                db::Consulta d(carpeta, QStringLiteral("DETACH DATABASE ") + a.first);
                d.ejecuta();
            } catch (const db::ErrorBaseDatos &) {
            }
        }
    }
};

QString definicionMovimien(const QString &esquema)
{
    QStringList defs;
    for (const db::Columna &c : ColumnasTabla(QStringLiteral("MOVIMIEN")))
        defs << c.nombre + QLatin1Char(' ') + c.tipo;
    return QStringLiteral("CREATE TABLE IF NOT EXISTS %1.MOVIMIEN (%2)").arg(esquema, defs.join(QStringLiteral(", ")));
}

} // namespace

MontoMovimiento CalculaMontoMovimiento(double Cifra, bool EsPorcentaje, double Sueldo)
{
    MontoMovimiento m;
    if (EsPorcentaje) {
        const long long porcentaje = EnteroMonto(std::trunc(Cifra), QStringLiteral("Porcentaje del movimiento"));
        const Exacto monto = PorcentajeDe(Exacto(porcentaje), Exacto::deDouble(std::trunc(Sueldo)));
        m.MOV_MONTO = EnteroMonto(MontoEnRango(monto.aDouble()) ? double(monto.redondeaPar()) : monto.aDouble(),
                                  QStringLiteral("Monto del movimiento"));
        m.MOV_PORCEN = porcentaje;
    } else {
        m.MOV_MONTO = EnteroMonto(std::trunc(Cifra), QStringLiteral("Monto del movimiento"));
    }
    return m;
}

double MovimientoMaximo()
{
    return std::pow(10.0, CifrasColumna(QStringLiteral("MOVIMIEN"), QStringLiteral("MOV_MONTO"))) - 1;
}

QString ExcesoMovimiento(const IngresoMovimiento &ingreso, double Sueldo)
{
    const FormaNumero pesos;
    const auto mensaje = [&](const QString &monto) {
        return QStringLiteral("el monto del movimiento (%1) supera el máximo que se puede guardar (%2); no se grabó.")
            .arg(monto, TextoNumeroCampo(MovimientoMaximo(), pesos));
    };
    try {
        const MontoMovimiento m = CalculaMontoMovimiento(ingreso.cifra, ingreso.porcentaje, Sueldo);
        if (std::fabs(double(m.MOV_MONTO)) > MovimientoMaximo())
            return mensaje(TextoNumeroCampo(double(m.MOV_MONTO), pesos));
    } catch (const ErrorMontoFueraDeRango &) {
        return mensaje(QStringLiteral("más de %1 cifras").arg(CifrasMaximas));
    }
    return {};
}

QDate FechaCopiaMovimiento(int Ano, int Mes)
{
    return QDate(Ano, Mes, Mes == 2 && QDate::isLeapYear(Ano) ? 29 : 28);
}

QString HorasExtrasMovimiento(const QString &carpetaMes, const QString &Codigo)
{
    if (!db::existeTabla(carpetaMes, QStringLiteral("tiposmov")))
        return {};
    db::Consulta q(carpetaMes, QStringLiteral("Select * from tiposmov where mov_codigo =:v_cod"));
    q.param(QStringLiteral("v_cod"), Codigo.trimmed());
    q.abre();
    return q.eof() ? QString() : q.texto(QStringLiteral("MOV_HRSEXTRAS")).trimmed();
}

bool MesHastaValido(int Mes)
{
    return Mes >= estado::Periodo.MesNum && Mes >= 1 && Mes <= 12;
}

MesesCopia::MesesCopia(int hastaMes) : m_carpeta(CarpetaMes())
{
    const int ano = estado::Periodo.AnoNum;
    const int primero = estado::Periodo.MesNum;
    m_hastaMes = hastaMes > 0 ? qMin(qMax(hastaMes, primero), 12) : 0;
    // A later month missing from the year is made only inside a company
    // that is still there: one deleted or restored by another workstation
    // meanwhile is named, and its tree is not brought back.
    if (m_hastaMes > primero)
        ExigeCarpetaDeEmpresa(estado::CodEmpresa, CarpetaPeriodo());
    db::Consulta q(m_carpeta);
    for (int m = primero + 1; m <= m_hastaMes; ++m) {
        const QString otra = carpetaMesDe(estado::CodEmpresa, ano, m);
        // A later month the company wrote and lost is not made again here,
        // nor a folder of a company deleted meanwhile.
        ExigeBaseEscritaSana(otra);
        CreaSubcarpetaDeEmpresa(estado::CodEmpresa, otra);
        q.adjunta(aliasMes(m), otra);
        m_alias.append(aliasMes(m));
    }
}

MesesCopia::~MesesCopia()
{
    for (const QString &a : std::as_const(m_alias)) {
        try {
            db::Consulta d(m_carpeta, QStringLiteral("DETACH DATABASE ") + a);
            d.ejecuta();
        } catch (const db::ErrorBaseDatos &) {
        }
    }
}

namespace {

// The movement type `Codigo` of the month as the clerk reads it ("70
// VIATICO"), and whether the closing carries it into the next month (a
// fixed type, or one of the teachers' law).
struct TipoDelMes {
    QString nombre;
    bool seTraspasa = false;
};

TipoDelMes tipoDelMes(const QString &carpetaMes, const QString &Codigo)
{
    TipoDelMes t{Codigo.trimmed(), false};
    if (!db::existeTabla(carpetaMes, QStringLiteral("tiposmov")))
        return t;
    db::Consulta q(carpetaMes, QStringLiteral("select MOV_NOMBRE, FIJO, MOV_IMPO from tiposmov where trim(MOV_CODIGO) = :c"));
    q.param(QStringLiteral("c"), Codigo.trimmed()).abre();
    if (q.eof())
        return t;
    t.nombre = (Codigo.trimmed() + QLatin1Char(' ') + q.texto(QStringLiteral("MOV_NOMBRE")).trimmed()).trimmed();
    t.seTraspasa = q.texto(QStringLiteral("FIJO")).trimmed() == QLatin1String("S")
                || q.texto(QStringLiteral("MOV_IMPO")).trimmed() == QLatin1String("L");
    return t;
}

} // namespace

int GrabaMovimientoEmpleado(const IngresoMovimiento &e, const QString &Rut, double Sueldo, const QString &HorasExtras,
                            QString *Nota)
{
    const QString carpeta = CarpetaMes();
    const int ano = estado::Periodo.AnoNum;
    const int primero = estado::Periodo.MesNum;
    const int ultimo = e.hastaMes > 0 ? qMin(qMax(e.hastaMes, primero), 12) : primero;
    if (const QString exceso = ExcesoMovimiento(e, Sueldo); !exceso.isEmpty())
        throw db::ErrorBaseDatos(QStringLiteral("RUT %1: %2").arg(Rut.trimmed(), exceso));
    // A one-off movement of a worker the month does not pay would never be
    // paid: the closing carries only the fixed ones, which his first month
    // then pays.
    const TipoDelMes tipo = tipoDelMes(carpeta, e.codigo);
    if (!tipo.seTraspasa)
        movimientos::ExigeQueElMesLePague(carpeta, Rut, tipo.nombre);
    else if (Nota)
        *Nota = movimientos::NotaPrimerMesQueLePaga(carpeta, Rut, tipo.nombre);
    const MontoMovimiento monto = CalculaMontoMovimiento(e.cifra, e.porcentaje, Sueldo);
    db::Consulta q(carpeta);
    int filas = 0;
    for (int m = primero; m <= ultimo; ++m) {
        const QString esquema = m == primero ? QStringLiteral("main") : aliasMes(m);
        if (m != primero) {
            q.sql(definicionMovimien(esquema));
            q.ejecuta();
        }
        q.sql(QStringLiteral("insert into %1.MOVIMIEN (PER_NUMRUT, MOV_CODIGO, MOV_FECHA, MOV_MONTO, MOV_PORCEN, "
                             "MOV_HRSEXTRAS) values (:v_rut, :v_cod, :v_fec, :v_mon, :v_por, :v_hrs)").arg(esquema));
        q.param(QStringLiteral("v_rut"), Rut).param(QStringLiteral("v_cod"), e.codigo.trimmed())
            .param(QStringLiteral("v_fec"), e.hastaMes > 0 ? FechaCopiaMovimiento(ano, m) : e.fecha)
            .param(QStringLiteral("v_mon"), monto.MOV_MONTO).param(QStringLiteral("v_por"), monto.MOV_PORCEN)
            .param(QStringLiteral("v_hrs"), HorasExtras.isEmpty() ? QVariant() : QVariant(HorasExtras));
        q.ejecuta();
        ++filas;
    }
    return filas;
}

int GrabaMovimientos(const IngresoMovimiento &e, QStringList *Notas)
{
    if (e.ruts.isEmpty() || (e.ruts.size() == 1 && e.cifra <= 0))
        return 0;
    const QString carpeta = CarpetaMes();
    const QString hrsExtras = HorasExtrasMovimiento(carpeta, e.codigo);
    QHash<QString, double> sueldos;
    if (e.porcentaje) {
        db::Consulta s(carpeta, QStringLiteral("select PER_NUMRUT, PER_SUELDO from personal"));
        for (s.abre(); !s.eof(); s.siguiente())
            sueldos.insert(s.texto(QStringLiteral("PER_NUMRUT")), s.numero(QStringLiteral("PER_SUELDO")));
    }
    const MesesCopia meses(e.hastaMes);
    TransaccionMesAbierto t(carpeta);
    int filas = 0;
    QStringList notas;
    for (const QString &rut : e.ruts) {
        QString nota;
        filas += GrabaMovimientoEmpleado(e, rut, sueldos.value(rut), hrsExtras, &nota);
        if (!nota.isEmpty())
            notas << nota;
    }
    t.confirma();
    if (Notas)
        *Notas = notas;
    return filas;
}

QList<FilaMovimiento> LeeMovimientosEmpleado(const QString &carpetaMes, const QString &Rut, const QString &Codigo)
{
    QList<FilaMovimiento> r;
    db::Consulta q(carpetaMes);
    q.agrega(QStringLiteral("SELECT rowid as fila_mov, * FROM Movimien Where Per_NumRut=:Per_NumRut "));
    q.agrega(QStringLiteral("and Mov_Codigo=:v_cod order by rowid"));
    q.param(QStringLiteral("Per_NumRut"), Rut).param(QStringLiteral("v_cod"), Codigo.trimmed());
    for (q.abre(); !q.eof(); q.siguiente()) {
        FilaMovimiento f;
        f.fila = q.entero(QStringLiteral("fila_mov"));
        f.MOV_FECHA = q.fecha(QStringLiteral("MOV_FECHA"));
        f.MOV_MONTO = q.numero(QStringLiteral("MOV_MONTO"));
        f.MOV_PORCEN = q.campo(QStringLiteral("MOV_PORCEN"));
        r.append(f);
    }
    return r;
}

void EliminaMovimiento(const QString &carpetaMes, qlonglong fila)
{
    TransaccionMesAbierto t(carpetaMes);
    db::Consulta q(carpetaMes, QStringLiteral("delete from MOVIMIEN where rowid = :v_fila"));
    q.param(QStringLiteral("v_fila"), fila);
    q.ejecuta();
    t.confirma();
}

int EliminaMovimientoMeses(const QString &Rut, const QString &Codigo, const QDate &Fecha)
{
    const QString carpeta = CarpetaMes();
    const int ano = estado::Periodo.AnoNum;
    const int primero = estado::Periodo.MesNum;
    Adjuntas adjuntas{carpeta, {}};
    QList<int> meses;
    for (int m = primero + 1; m <= 12; ++m) {
        const QString otra = carpetaMesDe(estado::CodEmpresa, ano, m);
        if (db::existeTabla(otra, QStringLiteral("MOVIMIEN"))) {
            adjuntas.lista.append({aliasMes(m), otra});
            meses.append(m);
        }
    }

    TransaccionMesAbierto t(carpeta, adjuntas.lista);
    db::Consulta q(carpeta);
    int filas = 0;
    auto borra = [&](const QString &esquema, const QDate &fecha) {
        q.sql(QStringLiteral("Delete from %1.MOVIMIEN Where PER_NUMRUT=:cRut and MOV_CODIGO=:cCodigo and MOV_FECHA =:cFecha")
                  .arg(esquema));
        q.param(QStringLiteral("cRut"), Rut).param(QStringLiteral("cCodigo"), Codigo.trimmed())
            .param(QStringLiteral("cFecha"), fecha);
        q.ejecuta();
        filas += q.filasAfectadas();
    };
    borra(QStringLiteral("main"), Fecha);
    for (int m : meses)
        borra(aliasMes(m), FechaCopiaMovimiento(ano, m));
    t.confirma();
    return filas;
}

QHash<QString, double> TotalesMovimiento(const QString &carpetaMes, const QString &Codigo, double *totalGeneral)
{
    QHash<QString, double> r;
    double total = 0;
    db::Consulta q(carpetaMes);
    q.agrega(QStringLiteral("Select Per_NumRut, Sum(Mov_Monto) MontoTotal From Movimien"));
    q.agrega(QStringLiteral("Where Mov_Codigo=:Movimiento Group By Per_NumRut"));
    q.param(QStringLiteral("Movimiento"), Codigo.trimmed());
    for (q.abre(); !q.eof(); q.siguiente()) {
        const double monto = q.numero(QStringLiteral("MontoTotal"));
        r.insert(q.texto(QStringLiteral("Per_NumRut")), monto);
        total += monto;
    }
    if (totalGeneral)
        *totalGeneral = total;
    return r;
}

ListaEntrada LeeListaEntrada(const QString &carpetaMes, const QString &Codigo)
{
    ListaEntrada l;
    const QHash<QString, double> totales = TotalesMovimiento(carpetaMes, Codigo, &l.totalGeneral);
    db::Consulta q(carpetaMes, QStringLiteral(
        "SELECT PER_NUMRUT, PER_APEPAT, PER_APEMAT, PER_NOMBRE, PER_SUELDO FROM Personal order by Per_ApePat collate ESPANOL, rowid"));
    for (q.abre(); !q.eof(); q.siguiente()) {
        EmpleadoEntrada e;
        e.rut = q.texto(QStringLiteral("PER_NUMRUT"));
        e.apePat = q.texto(QStringLiteral("PER_APEPAT")).trimmed();
        e.nombreCompleto = q.texto(QStringLiteral("PER_APEPAT")) + QLatin1Char(' ') + q.texto(QStringLiteral("PER_APEMAT"))
                           + QLatin1Char(' ') + q.texto(QStringLiteral("PER_NOMBRE"));
        e.sueldo = q.numero(QStringLiteral("PER_SUELDO"));
        e.total = totales.value(e.rut);
        l.empleados.append(e);
    }
    return l;
}
