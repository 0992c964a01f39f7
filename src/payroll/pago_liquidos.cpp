#include "payroll/pago_liquidos.h"

#include "core/correo_documento.h"
#include "core/textos.h"
#include "platform/db/consulta.h"
#include "platform/report/reporte.h"

#include <QMap>

#include <algorithm>
#include <cmath>

using namespace reporte;

namespace pagos {

namespace {

QString nombreCompleto(const nomina::Empleado &e)
{
    return e.PER_APEPAT.trimmed() + QLatin1Char(' ') + e.PER_APEMAT.trimmed() + QLatin1Char(' ') + e.PER_NOMBRE.trimmed();
}

QString monto(double valor) { return FormatoNumero().formatea(valor, QStringLiteral(",0")); }

} // namespace

bool TieneBanco(const nomina::Empleado &e) { return !e.PER_NOMBAN.trimmed().isEmpty(); }

bool TieneCuentaBancaria(const nomina::Empleado &e) { return TieneBanco(e) && !e.PER_CTABAN.trimmed().isEmpty(); }

LiquidosMes CalculaLiquidos(const nomina::DatosMes &datos, const QDate &fecha,
                            const std::function<bool(const nomina::Empleado &)> &incluye)
{
    LiquidosMes r;
    r.Filas.reserve(datos.Empleados.size());
    for (size_t i = 0; i < datos.Empleados.size(); ++i) {
        const nomina::Empleado &e = datos.Empleados[i];
        // A RUT stored twice is paid once, as the calculation reads it.
        if (datos.IndicePorRut.value(e.PER_NUMRUT, -1) != int(i))
            continue;
        // Nobody is paid for a month before his hiring.
        if (!nomina::PagaEnElMes(e, fecha) || (incluye && !incluye(e)))
            continue;
        try {
            const nomina::PagoEmpleado pago = nomina::CalculaPago(datos, e, fecha);
            r.Filas.push_back({e.PER_NUMRUT, nombreCompleto(e), e.PER_NOMBAN, e.PER_CTABAN, pago.Liquido});
        } catch (const nomina::ErrorCalculoPago &error) {
            r.SinCalculo << e.Identificacion() + QStringLiteral(": ") + error.texto;
        }
    }
    return r;
}

std::vector<GrupoBanco> AgrupaPorBanco(const std::vector<LiquidoEmpleado> &filas)
{
    // One bank however its name was typed: case, accents and spaces are
    // ignored, as the Spanish order ignores them ("banco estado" is BANCO
    // ESTADO's, never a group of its own beside it); Ñ stays apart from N.
    const auto clave = [](const QString &banco) { return db::claveOrdenEspanol(banco.simplified()); };
    struct Fila {
        QString clave;
        const LiquidoEmpleado *f;
    };
    std::vector<Fila> orden;
    for (const LiquidoEmpleado &f : filas)
        if (!f.Banco.trimmed().isEmpty())
            orden.push_back({clave(f.Banco), &f});
    // Banks in the Spanish order of the other lists; within a bank the
    // workers go by name in the same order, as every other list of workers.
    std::stable_sort(orden.begin(), orden.end(), [](const Fila &a, const Fila &b) {
        if (a.clave != b.clave)
            return a.clave < b.clave;
        return db::comparaEspanol(a.f->Nombre, b.f->Nombre) < 0;
    });
    std::vector<GrupoBanco> grupos;
    std::vector<QString> claves;
    for (const Fila &f : orden) {
        if (claves.empty() || claves.back() != f.clave) {
            claves.push_back(f.clave);
            grupos.push_back({f.f->Banco.simplified(), {}, 0});
        }
        grupos.back().Filas.push_back(*f.f);
        grupos.back().Total += f.f->Liquido;
    }
    // A group is headed by the spelling most of its workers have (the first
    // in Spanish order on a tie, capitals before small letters).
    for (GrupoBanco &g : grupos) {
        QMap<QString, int> veces;
        for (const LiquidoEmpleado &f : g.Filas)
            ++veces[f.Banco.simplified()];
        int mas = 0;
        for (auto it = veces.cbegin(); it != veces.cend(); ++it)
            if (it.value() > mas || (it.value() == mas && db::comparaEspanol(it.key(), g.Banco) < 0)) {
                mas = it.value();
                g.Banco = it.key();
            }
    }
    return grupos;
}

QDate FechaDeposito(const RPeriodo &periodo)
{
    int dia = 30;
    while (dia > 1 && !QDate::isValid(periodo.AnoNum, periodo.MesNum, dia))
        --dia;
    return QDate(periodo.AnoNum, periodo.MesNum, dia);
}

std::optional<DocumentoPreparado> ListaBancos(const nomina::DatosMes &datos, const QDate &fecha, bool todosLosBancos,
                                              const DatosEmpresaActiva &empresa, QStringList *sinCalculo)
{
    const LiquidosMes liquidos = CalculaLiquidos(datos, fecha, TieneBanco);
    if (sinCalculo)
        *sinCalculo = liquidos.SinCalculo;
    // A net of 0 or less is owed by nobody to the employee: no deposit is
    // ordered for it, so it is listed apart and left out of the totals the
    // transfers are ordered from, as the cash breakdown and the cheques do.
    std::vector<LiquidoEmpleado> depositos, sinDeposito;
    for (const LiquidoEmpleado &f : liquidos.Filas)
        (nomina::PesosEnteros(std::round(f.Liquido), QStringLiteral("El líquido de ") + f.Nombre) > 0 ? depositos : sinDeposito)
            .push_back(f);
    const std::vector<GrupoBanco> grupos = AgrupaPorBanco(depositos);
    if (grupos.empty() && sinDeposito.empty())
        return std::nullopt;

    Reporte rep;
    rep.titulo = QStringLiteral("Sueldos a Depositar");
    rep.pagina = ConfiguracionPagina::carta();
    rep.pagina.margenes = Margenes{10, 10, 10, 10};
    const double ancho = rep.pagina.areaImpresion().width();

    Banda &enc = rep.banda(TipoBanda::EncabezadoPagina, 24);
    enc.etiqueta(0, 0, 25, 4.5, QStringLiteral("Razón Social:")).negrita();
    enc.etiqueta(25, 0, 110, 4.5, empresa.NombreEmpresa).nombra(QStringLiteral("QrlNomEmp"));
    enc.etiqueta(0, 5, 25, 4.5, QStringLiteral("Rut:")).negrita();
    enc.etiqueta(25, 5, 110, 4.5, RutConGuion(empresa.RutEmpresa)).nombra(QStringLiteral("QrlRut"));
    enc.etiqueta(0, 10, 25, 4.5, QStringLiteral("Dirección:")).negrita();
    enc.etiqueta(25, 10, 110, 4.5, empresa.Direccion).nombra(QStringLiteral("QrlDireccion"));
    enc.etiqueta(ancho - 45, 0, 15, 4.5, QStringLiteral("Fecha:")).negrita();
    enc.fecha(ancho - 30, 0, 30, 4.5);
    enc.etiqueta(ancho - 45, 5, 15, 4.5, QStringLiteral("Pág.:")).negrita();
    enc.pagina(ancho - 30, 5, 30, 4.5);
    enc.etiqueta(0, 16, ancho, 6, QStringLiteral("Sueldos a Depositar")).tamano(12).negrita().centrado();

    const double xNombre = 25, xCuenta = 115, xMonto = ancho - 35;
    Banda &col = rep.banda(TipoBanda::EncabezadoColumnas, 6);
    col.etiqueta(0, 0, 25, 4.5, QStringLiteral("RUT")).negrita();
    col.etiqueta(xNombre, 0, 85, 4.5, QStringLiteral("Nombre")).negrita();
    col.etiqueta(xCuenta, 0, 40, 4.5, QStringLiteral("Cuenta")).negrita();
    col.etiqueta(xMonto, 0, 35, 4.5, QStringLiteral("Monto")).negrita().derecha();
    col.linea(0, 5.5, ancho, 5.5);

    Banda grupo(TipoBanda::EncabezadoGrupo, 7);
    grupo.etiqueta(0, 1.5, 15, 4.5, QStringLiteral("BANCO")).negrita();
    grupo.campo(QStringLiteral("banco"), 15, 1.5, 100, 4.5).negrita();
    grupo.saltoPaginaAntes = !todosLosBancos;

    Banda det(TipoBanda::Detalle, 4.5);
    det.campo(QStringLiteral("rut"), 0, 0, 25, 4.5);
    det.campo(QStringLiteral("QrlNombre"), xNombre, 0, 88, 4.5);
    det.campo(QStringLiteral("cuenta"), xCuenta, 0, 40, 4.5);
    det.campo(QStringLiteral("QrlMonto"), xMonto, 0, 35, 4.5).derecha();

    Banda pie(TipoBanda::PieGrupo, 7);
    pie.linea(xMonto, 0.5, ancho, 0.5);
    pie.etiqueta(xMonto - 40, 1, 38, 4.5, QStringLiteral("Total Banco:")).negrita().derecha();
    pie.campo(QStringLiteral("QrlSubTot"), xMonto, 1, 35, 4.5).negrita().derecha();

    const auto imprimeFila = [&](GeneradorReporte &gen, const LiquidoEmpleado &f) {
        det[QStringLiteral("rut")] = f.Rut;
        det[QStringLiteral("QrlNombre")] = f.Nombre;
        det[QStringLiteral("cuenta")] = f.Cuenta;
        (det[QStringLiteral("QrlMonto")] = monto(f.Liquido)).cifra(f.Liquido, QStringLiteral(",0"));
        gen.imprime(det);
    };

    double total = 0;
    GeneradorReporte gen(rep);
    for (const GrupoBanco &g : grupos) {
        grupo[QStringLiteral("banco")] = g.Banco;
        gen.imprime(grupo);
        for (const LiquidoEmpleado &f : g.Filas)
            imprimeFila(gen, f);
        (pie[QStringLiteral("QrlSubTot")] = monto(g.Total)).cifra(g.Total, QStringLiteral(",0"));
        gen.imprime(pie);
        total += g.Total;
    }
    // The deposits' total right under the banks, before the nets that are
    // not deposited, so that nobody reads it as theirs.
    Banda res(TipoBanda::PieGrupo, 8);
    res.linea(xMonto, 1, ancho, 1);
    res.etiqueta(xMonto - 40, 2, 38, 4.5, QStringLiteral("Total Depositos:")).negrita().derecha();
    res.etiqueta(xMonto, 2, 35, 4.5, monto(total)).cifra(total, QStringLiteral(",0")).negrita().derecha().nombra(QStringLiteral("QrTotal"));
    gen.imprime(res);

    if (!sinDeposito.empty()) {
        Banda titulo(TipoBanda::EncabezadoGrupo, 10);
        titulo.etiqueta(0, 4, ancho, 4.5, QStringLiteral("Trabajadores con líquido 0 o negativo: no se les deposita"))
            .negrita();
        gen.imprime(titulo);
        double totalSinDeposito = 0;
        for (const LiquidoEmpleado &f : sinDeposito) {
            imprimeFila(gen, f);
            totalSinDeposito += f.Liquido;
        }
        Banda pieSin(TipoBanda::PieGrupo, 7);
        pieSin.linea(xMonto, 0.5, ancho, 0.5);
        pieSin.etiqueta(xMonto - 60, 1, 58, 4.5, QStringLiteral("Total líquidos 0 o negativos:")).negrita().derecha();
        pieSin.etiqueta(xMonto, 1, 35, 4.5, monto(totalSinDeposito)).cifra(totalSinDeposito, QStringLiteral(",0")).negrita().derecha();
        gen.imprime(pieSin);
    }
    return gen.termina();
}

bool EnviaListaBancos(const DocumentoPreparado &documento)
{
    return EnviaDocumentoPorCorreo(documento, QStringLiteral("Bancos"), QStringLiteral("Lista de Bancos"), true);
}

} // namespace pagos
