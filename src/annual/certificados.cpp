#include "annual/certificados.h"

#include "core/aritmetica_pago.h"
#include "core/carpetas.h"
#include "core/estado.h"
#include "core/exacto.h"
#include "core/mensajes.h"
#include "core/textos.h"
#include "platform/db/consulta.h"
#include "platform/os/numero_regional.h"
#include "platform/report/fuente_paginas.h"
#include "platform/report/reporte.h"

#include <QDateTime>
#include <QHash>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <cmath>

namespace certificados {

namespace {

QString dosDigitos(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

// An updated amount is the whole amount times the factor, held exactly: a
// factor such as 1.005 is a little less than itself in binary, so an update
// ending in exactly half a peso would round down; on the exact decimal the
// half is a half and each column rounds it by its own rule.
Exacto producto(double monto, double factor)
{
    return Exacto(EnteroMonto(std::round(monto), QStringLiteral("Un monto del certificado"))) * Exacto::deDouble(factor);
}

// To whole pesos: the nearest, an exact half to the even neighbour, or (the
// rule of pay amounts) a positive half up and a negative one to the even.
// An amount beyond any of the program (a damaged row) is refused naming it.
long long aPesos(const Exacto &x, bool mitadArriba)
{
    EnteroMonto(x.aDouble(), QStringLiteral("Un monto actualizado del certificado"));
    return mitadArriba ? x.redondea() : x.redondeaPar();
}

// Every row of one worker gets its updated amounts; with `soloSinActualizar`
// only those that hold none (the others keep what they store).
void actualizaFilas(const QString &anio, const QString &rut, const std::array<double, 12> &f, bool soloSinActualizar = false)
{
    db::Consulta q(anio, QStringLiteral("select rowid as id, RES_NUMMES, RES_SUELDO, RES_DESCTO, RES_IMPUES, RES_EXENTA "
                                        "from resanual where per_numrut = :v_rut%1")
                             .arg(soloSinActualizar ? QStringLiteral(" and (RES_SA is null or RES_IA is null or RES_IMPOACT "
                                                                     "is null or EXENTAACT is null)")
                                                    : QString()));
    q.param(QStringLiteral("v_rut"), rut);
    q.abre();
    struct Fila { qlonglong id; MontosActualizados m; };
    std::vector<Fila> filas;
    for (; !q.eof(); q.siguiente()) {
        const int mes = q.texto(QStringLiteral("RES_NUMMES")).trimmed().toInt();
        const double factor = mes >= 1 && mes <= 12 ? f[mes - 1] : 0;
        const auto entero = [&](const char *c) {
            return static_cast<double>(
                EnteroMonto(std::round(q.numero(QLatin1String(c))), QStringLiteral("Un monto del registro anual de renta")));
        };
        filas.push_back({q.entero(QStringLiteral("id")),
                         ActualizaMontos(entero("RES_SUELDO"), entero("RES_DESCTO"), entero("RES_IMPUES"), entero("RES_EXENTA"), factor)});
    }
    q.cierra();
    db::Consulta up(anio, QStringLiteral("update resanual set RES_SA = :sa, RES_IA = :ia, RES_IMPOACT = :io, EXENTAACT = :ex "
                                         "where rowid = :id"));
    for (const Fila &x : filas) {
        up.param(QStringLiteral("sa"), x.m.sa).param(QStringLiteral("ia"), x.m.ia).param(QStringLiteral("io"), x.m.impoact)
            .param(QStringLiteral("ex"), x.m.exentaact).param(QStringLiteral("id"), x.id);
        up.ejecuta();
    }
}

int numeroDe(const QString &anio, const QString &rut)
{
    db::Consulta q(anio, QStringLiteral("select max(RES_CERTI) as n from resanual where per_numrut = :v_rut"));
    q.param(QStringLiteral("v_rut"), rut);
    q.abre();
    return static_cast<int>(q.entero(QStringLiteral("n")));
}

int siguiente(const QString &anio)
{
    db::Consulta q(anio, QStringLiteral("select max(RES_CERTI) as n from resanual"));
    q.abre();
    return static_cast<int>(q.entero(QStringLiteral("n"))) + 1;
}

QString duenoDelNumero(const QString &anio, const QString &rut, int numero)
{
    db::Consulta q(anio, QStringLiteral("select PER_NUMRUT from resanual where RES_CERTI = :n and PER_NUMRUT <> :r limit 1"));
    q.param(QStringLiteral("n"), numero).param(QStringLiteral("r"), rut);
    q.abre();
    return q.eof() ? QString() : q.texto(QStringLiteral("PER_NUMRUT"));
}

// The year's record that its certificates were produced: one row, the
// last production's time and the factors it updated the amounts by.
const QString TablaCertificados = QStringLiteral("CERTIFICADOS_RENTA");

void marcaCertificados(const QString &anio, const std::array<double, 12> &factores)
{
    QStringList f;
    for (const double x : factores) {
        QString t = QString::number(x, 'f', 9);
        while (t.endsWith(QLatin1Char('0')))
            t.chop(1);
        if (t.endsWith(QLatin1Char('.')))
            t.chop(1);
        f << t;
    }
    db::Consulta q(anio, QStringLiteral("create table if not exists %1 (CER_FECHA Char(19), CER_FACTORES Char(130))")
                             .arg(TablaCertificados));
    q.ejecuta();
    q.sql(QStringLiteral("delete from %1").arg(TablaCertificados));
    q.ejecuta();
    q.sql(QStringLiteral("insert into %1 (CER_FECHA, CER_FACTORES) values (:f, :x)").arg(TablaCertificados));
    q.param(QStringLiteral("f"), QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))
        .param(QStringLiteral("x"), f.join(QLatin1Char(';')));
    q.ejecuta();
}

void escribeNumero(const QString &anio, const QString &rut, int numero)
{
    db::Consulta q(anio, QStringLiteral("update resanual set RES_CERTI = :n where per_numrut = :v_rut"));
    q.param(QStringLiteral("n"), numero).param(QStringLiteral("v_rut"), rut);
    q.ejecuta();
}

// The year's rows for a run over every worker, read once with their
// amounts: by worker and month ("PER_NUMRUT" and "RES_NUMMES" as stored,
// compared exactly as `where per_numrut = :r and res_nummes = :m` compares
// them), by worker, each worker's certificate number and the year's
// highest, as `numeroDe` and `siguiente` read them. Each row is then written
// once, by its rowid: a lookup per worker and month over the whole year
// would make the run grow with the square of the company.
QString claveMes(const QString &rut, const QString &mes) { return rut + QChar(0x1f) + mes; }

struct FilaAno {
    qlonglong id = 0;
    int mes = 0;                     // RES_NUMMES read as a number; 0 when it is none
    double s = 0, d = 0, i = 0, e = 0;
    bool listada = false;            // of a listed worker's month: takes his name and 'A'
    std::optional<int> numero;       // the certificate number it takes
    QString rut, nombre;             // when listada
};

struct FilasDelAno {
    std::vector<FilaAno> filas;
    QHash<QString, QList<int>> porMes;
    QHash<QString, QList<int>> porTrabajador;
    QHash<QString, int> numero;
    int mayor = 0;
};

FilasDelAno leeFilasDelAno(const QString &anio)
{
    FilasDelAno r;
    {
        db::Consulta q(anio, QStringLiteral("select rowid as id, PER_NUMRUT, RES_NUMMES, RES_SUELDO, RES_DESCTO, RES_IMPUES, "
                                            "RES_EXENTA from resanual order by rowid"));
        q.abre();
        const int id = q.indiceCampo(QStringLiteral("id"));
        const int rut = q.indiceCampo(QStringLiteral("PER_NUMRUT"));
        const int mes = q.indiceCampo(QStringLiteral("RES_NUMMES"));
        const auto entero = [&](const char *c) {
            return static_cast<double>(
                EnteroMonto(std::round(q.numero(QLatin1String(c))), QStringLiteral("Un monto del registro anual de renta")));
        };
        for (; !q.eof(); q.siguiente()) {
            FilaAno f;
            f.id = q.valor(id).toLongLong();
            f.mes = q.texto(QStringLiteral("RES_NUMMES")).trimmed().toInt();
            f.s = entero("RES_SUELDO");
            f.d = entero("RES_DESCTO");
            f.i = entero("RES_IMPUES");
            f.e = entero("RES_EXENTA");
            const int k = int(r.filas.size());
            r.filas.push_back(f);
            if (q.valor(rut).isNull())
                continue;
            const QString suRut = q.valor(rut).toString();
            r.porTrabajador[suRut].append(k);
            if (!q.valor(mes).isNull())
                r.porMes[claveMes(suRut, q.valor(mes).toString())].append(k);
        }
    }
    {
        db::Consulta q(anio, QStringLiteral("select PER_NUMRUT, max(RES_CERTI) as n from resanual where PER_NUMRUT is not null "
                                            "group by PER_NUMRUT"));
        q.abre();
        for (; !q.eof(); q.siguiente())
            r.numero.insert(q.campo(QStringLiteral("PER_NUMRUT")).toString(), static_cast<int>(q.entero(QStringLiteral("n"))));
    }
    r.mayor = siguiente(anio) - 1;
    return r;
}

// The stored rows of the certificates: one worker's, or the year's (when
// `rut` is empty) gathered by certificate number. A worker's RUT and name,
// alike on each of his rows, are held once.
struct FilaCertificado {
    long long certi;
    QString rut, nombre;
    int mes;
    double s, d, i, e;
    std::optional<MontosActualizados> actualizados;   // as stored; nothing when the row holds none
};

std::vector<FilaCertificado> leeCertificados(const QString &rut)
{
    db::Consulta q(CarpetaPeriodo());
    if (rut.isEmpty()) {
        q.sql(QStringLiteral("select * from resanual order by per_numrut, res_nummes, res_certi"));
    } else {
        q.sql(QStringLiteral("select * from resanual where per_numrut = :v_rut order by res_certi, per_numrut, res_nummes"));
        q.param(QStringLiteral("v_rut"), rut);
    }
    q.abre();
    std::vector<FilaCertificado> filas;
    for (; !q.eof(); q.siguiente()) {
        FilaCertificado f{q.entero(QStringLiteral("RES_CERTI")), q.texto(QStringLiteral("PER_NUMRUT")),
                          q.texto(QStringLiteral("RES_NOMBRE")), q.texto(QStringLiteral("RES_NUMMES")).trimmed().toInt(),
                          q.numero(QStringLiteral("RES_SUELDO")), q.numero(QStringLiteral("RES_DESCTO")),
                          q.numero(QStringLiteral("RES_IMPUES")), q.numero(QStringLiteral("RES_EXENTA")), std::nullopt};
        const QVariant sa = q.campo(QStringLiteral("RES_SA")), ia = q.campo(QStringLiteral("RES_IA")),
                       io = q.campo(QStringLiteral("RES_IMPOACT")), ex = q.campo(QStringLiteral("EXENTAACT"));
        if (!sa.isNull() && !ia.isNull() && !io.isNull() && !ex.isNull())
            f.actualizados = MontosActualizados{std::llround(sa.toDouble()), std::llround(ia.toDouble()),
                                                std::llround(io.toDouble()), std::llround(ex.toDouble())};
        if (!filas.empty()) {
            if (filas.back().rut == f.rut)
                f.rut = filas.back().rut;
            if (filas.back().nombre == f.nombre)
                f.nombre = filas.back().nombre;
        }
        filas.push_back(std::move(f));
    }
    q.cierra();
    // The year's rows come by RUT: one certificate gathers the rows of its number.
    if (rut.isEmpty())
        std::stable_sort(filas.begin(), filas.end(),
                         [](const FilaCertificado &a, const FilaCertificado &b) { return a.certi < b.certi; });
    return filas;
}

// The certificates of rows [desde, hasta), whole certificates: each starts a
// page of its own and no page shows the page count, so a run of them lays
// out alone exactly as within the year.
reporte::DocumentoPreparado disponeCertificados(const FilaCertificado *desde, const FilaCertificado *hasta,
                                                const std::array<double, 12> &factores, const DatosEmpresaActiva &emp,
                                                const QString &ano)
{
    using namespace reporte;
    Reporte rep;
    rep.titulo = QStringLiteral("Certificado de Remuneraciones");
    rep.pagina = ConfiguracionPagina::carta();
    rep.formato = FormatoChileno();
    const double ancho = rep.pagina.areaImpresion().width();

    long long certiActual = 0;
    Banda &enc = rep.banda(TipoBanda::EncabezadoPagina, 28);
    enc.etiqueta(0, 0, 120, 5, emp.NombreEmpresa).negrita();
    enc.etiqueta(0, 5, 120, 5, RutConGuion(emp.RutEmpresa));
    enc.etiqueta(0, 10, 120, 5, emp.Direccion);
    enc.etiqueta(0, 15, 120, 5, emp.Actividad);
    enc.campo(QStringLiteral("titulo"), 0, 21, ancho, 6).centrado().negrita().tamano(12);
    enc.antesDeImprimir = [&certiActual](Banda &b) { b[QStringLiteral("titulo")] = QStringLiteral("CERTIFICADO N° ") + QString::number(certiActual); };

    // Columns: month, then nine amounts.
    const double xMes = 0;
    const double anchoCol = (ancho - 22) / 9.0;
    const auto x = [&](int i) { return 22 + i * anchoCol; };
    const QStringList titulos{QStringLiteral("REMUNERA. BRUTA"), QStringLiteral("PREVISION Y SALUD"), QStringLiteral("REMUNERA. NETA"),
                              QStringLiteral("IMPUESTO UNICO"), QStringLiteral("REMUNERA. EXENTA"), QStringLiteral("Factor Actua."),
                              QStringLiteral("REMUNERA. NETA"), QStringLiteral("IMPUESTO UNICO"), QStringLiteral("REMUNERA. EXENTA")};
    Banda &grupo = rep.banda(TipoBanda::EncabezadoGrupo, 42);
    grupo.saltoPaginaAntes = true;
    grupo.campo(QStringLiteral("parrafo"), 0, 0, ancho, 22).ajusta().tamano(9);
    grupo.etiqueta(x(0), 25, anchoCol * 5, 5, QStringLiteral("VALORES SIN ACTUALIZAR")).centrado().negrita().tamano(8).cabecera();
    grupo.etiqueta(x(5), 25, anchoCol * 4, 5, QStringLiteral("VALORES ACTUALIZADOS")).centrado().negrita().tamano(8).cabecera();
    grupo.etiqueta(xMes, 31, 22, 9, QStringLiteral("MES")).negrita().tamano(7).cabecera();
    for (int i = 0; i < 9; ++i)
        grupo.etiqueta(x(i), 31, anchoCol, 9, titulos[i]).ajusta().derecha().negrita().tamano(7).cabecera();

    Banda &det = rep.banda(TipoBanda::Detalle, 4.5);
    det.campo(QStringLiteral("mes"), xMes, 0, 22, 4.5).tamano(8);
    const QStringList campos{QStringLiteral("s"), QStringLiteral("d"), QStringLiteral("n"), QStringLiteral("i"), QStringLiteral("e"),
                             QStringLiteral("f"), QStringLiteral("sa"), QStringLiteral("ia"), QStringLiteral("ea")};
    for (int i = 0; i < 9; ++i)
        det.campo(campos[i], x(i), 0, anchoCol, 4.5).derecha().tamano(8).mascara(i == 5 ? QStringLiteral("#,##0.000") : QStringLiteral("#,##0"));

    Banda &pie = rep.banda(TipoBanda::PieGrupo, 26);
    pie.etiqueta(xMes, 1, 22, 4.5, QStringLiteral("TOTAL")).negrita().tamano(8);
    for (int i = 0; i < 9; ++i)
        if (i != 5)
            pie.campo(QStringLiteral("t") + campos[i], x(i), 1, anchoCol, 4.5).derecha().negrita().tamano(8).mascara(QStringLiteral("#,##0"));
    pie.etiqueta(0, 9, ancho, 15,
                 QStringLiteral("             SE EXTIENDE EL PRESENTE CERTIFICADO EN CUMPLIMIENTO DE LO DISPUESTO EN LA RESOLUCION EX.\n"
                                "Nº 6509 DEL SERVICIO DE IMPUESTOS INTERNOS, PUBLICADA EN EL DIARIO OFICIAL DE FECHA 20 DE DICIEMBRE\n"
                                "DE 1993."))
        .ajusta().tamano(8);

    Banda &firma = rep.banda(TipoBanda::PiePagina, 18);
    QString textoFirma = QStringLiteral("p.p %1 %2 RUT: %3");
    // Plain replacement: a company name holding "%1" stays as typed.
    textoFirma.replace(QStringLiteral("%1"), QStringLiteral("\x01")).replace(QStringLiteral("%2"), QStringLiteral("\x02"))
        .replace(QStringLiteral("%3"), QStringLiteral("\x03"));
    textoFirma.replace(QChar(1), emp.NombreEmpresa + QLatin1Char('\n')).replace(QChar(2), emp.RepLegal + QLatin1Char('\n'))
        .replace(QChar(3), emp.RutRepLegal);
    firma.etiqueta(ancho - 90, 0, 90, 16, textoFirma).ajusta().centrado().tamano(8);

    GeneradorReporte gen(rep);
    const QString plantilla = QStringLiteral("%s RUT: %s CERTIFICA QUE: %s RUT: %s DURANTE EL AÑO: %d RECIBIO LAS SIGUIENTES "
                                             "REMUNERACIONES NETAS Y SE LES HIZO RETENCIONES DE IMPUESTO UNICO DE ACUERDO AL "
                                             "SIGUIENTE DETALLE.");
    // Each updated amount is printed as it is stored (`RES_SA`, `RES_IA`,
    // `EXENTAACT`), and the totals add the printed lines: the certificate's
    // totals are then form 1887's sums of the same stored amounts, the one
    // figure the tax office checks against.
    std::array<double, 5> tot{};
    std::array<long long, 3> totActualizado{};
    for (const FilaCertificado *k = desde; k != hasta; ++k) {
        const FilaCertificado &f = *k;
        if (k == desde || (k - 1)->certi != f.certi) {
            certiActual = f.certi;
            tot.fill(0);
            totActualizado.fill(0);
            QString parrafo;
            // A certificate names the worker as his latest month does: a
            // month closed again writes that month's name on its row.
            QString nombre;
            int mesNombre = 0;
            for (const FilaCertificado *g = k; g != hasta && g->certi == f.certi; ++g)
                if (!g->nombre.trimmed().isEmpty() && (nombre.isEmpty() || g->mes >= mesNombre)) {
                    nombre = g->nombre;
                    mesNombre = g->mes;
                }
            const QStringList valores{emp.NombreEmpresa, RutConGuion(emp.RutEmpresa), nombre, f.rut, ano};
            int v = 0;
            for (int c = 0; c < plantilla.size(); ++c) {
                if (plantilla[c] == QLatin1Char('%') && c + 1 < plantilla.size()
                    && (plantilla[c + 1] == QLatin1Char('s') || plantilla[c + 1] == QLatin1Char('d'))) {
                    parrafo += valores.value(v++);
                    ++c;
                } else {
                    parrafo += plantilla[c];
                }
            }
            grupo[QStringLiteral("parrafo")] = parrafo;
            gen.imprime(grupo);
        }
        const double factor = f.mes >= 1 && f.mes <= 12 ? factores[f.mes - 1] : 0;
        const std::array<double, 5> val{f.s, f.d, f.s - f.d, f.i, f.e};
        // The stored update is what was certified; a factor that does not
        // give it again (a year certified before its factors were recorded,
        // by others than the month's) is not printed beside it.
        const MontosActualizados calculados = ActualizaMontos(f.s, f.d, f.i, f.e, factor);
        const MontosActualizados m = f.actualizados.value_or(calculados);
        const std::array<long long, 3> actualizado{m.sa, m.ia, m.exentaact};
        det[QStringLiteral("mes")] = NombresMeses().value(f.mes - 1);
        for (int i = 0; i < 5; ++i) {
            det[campos[i]] = val[i];
            tot[i] += val[i];
        }
        if (m == calculados)
            det[campos[5]] = factor;
        else
            det[campos[5]] = QString();
        for (int i = 0; i < 3; ++i) {
            det[campos[6 + i]] = double(actualizado[i]);
            totActualizado[i] += actualizado[i];
        }
        gen.imprime(det);
        if (k + 1 == hasta || (k + 1)->certi != f.certi) {
            for (int i = 0; i < 5; ++i)
                pie[QStringLiteral("t") + campos[i]] = tot[i];
            for (int i = 0; i < 3; ++i)
                pie[QStringLiteral("t") + campos[6 + i]] = double(totActualizado[i]);
            gen.imprime(pie);
        }
    }
    return gen.termina();
}

} // namespace

std::array<double, 12> LeeFactores()
{
    std::array<double, 12> f{};
    db::Consulta q(CarpetaMes(), QStringLiteral("select * from fijos"));
    q.abre();
    if (q.eof())
        throw ErrorRentaAnual(QStringLiteral("No existen registros en la tabla de parámetros..."));
    for (int m = 1; m <= 12; ++m) {
        const QString columna = QStringLiteral("F") + QString::number(m);
        const QString texto = q.campo(columna).toString().trimmed();
        const std::optional<double> factor = LeeFactor(texto);
        if (factor)
            f[m - 1] = *factor;
        else
            throw ErrorRentaAnual(QStringLiteral("El factor de actualización %1 de la tabla de parámetros no es un número: \"%2\"")
                                      .arg(columna, texto));
    }
    return f;
}

bool AnoCertificado(db::Consulta &q, const QString &esquema)
{
    if (db::existeTablaEn(q, esquema, TablaCertificados)) {
        q.sql(QStringLiteral("select 1 from %1.%2 limit 1").arg(esquema, TablaCertificados));
        q.abre();
        const bool hay = !q.eof();
        q.cierra();
        if (hay)
            return true;
    }
    q.sql(QStringLiteral("select 1 from %1.RESANUAL where RES_SA is not null or RES_IA is not null "
                         "or RES_IMPOACT is not null or EXENTAACT is not null limit 1").arg(esquema));
    q.abre();
    const bool hay = !q.eof();
    q.cierra();
    return hay;
}

std::optional<std::array<double, 12>> FactoresRegistrados(db::Consulta &q, const QString &esquema)
{
    if (!db::existeTablaEn(q, esquema, TablaCertificados))
        return std::nullopt;
    q.sql(QStringLiteral("select CER_FACTORES from %1.%2 limit 1").arg(esquema, TablaCertificados));
    q.abre();
    const QString texto = q.eof() ? QString() : q.texto(QStringLiteral("CER_FACTORES"));
    q.cierra();
    const QStringList partes = texto.split(QLatin1Char(';'));
    if (partes.size() != 12)
        return std::nullopt;
    std::array<double, 12> f{};
    for (int m = 0; m < 12; ++m) {
        const std::optional<double> x = LeeFactor(partes[m].trimmed());
        if (!x)
            return std::nullopt;
        f[m] = *x;
    }
    return f;
}

void AnotaAnoCertificado(db::Consulta &q, const QString &esquema)
{
    q.sql(QStringLiteral("create table if not exists %1.%2 (CER_FECHA Char(19), CER_FACTORES Char(130))").arg(esquema, TablaCertificados));
    q.ejecuta();
    q.sql(QStringLiteral("insert into %1.%2 (CER_FECHA, CER_FACTORES) select :f, null "
                         "where not exists (select 1 from %1.%2)").arg(esquema, TablaCertificados));
    q.param(QStringLiteral("f"), QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    q.ejecuta();
}

// "1.005" exactly, or nothing: digits with at most nine decimals.
std::optional<double> LeeFactor(const QString &texto)
{
    static const QRegularExpression re(QStringLiteral("^[0-9]{1,6}(\\.[0-9]{0,9})?$"));
    if (!re.match(texto).hasMatch())
        return std::nullopt;
    return Exacto::deTexto(texto).aDouble();
}

Arrastre ArrastraActualizados(const std::array<double, 4> &registradosAntes, const std::array<double, 4> &registrados,
                              const std::optional<MontosActualizados> &antes, int mes,
                              const std::optional<std::array<double, 12>> &factores)
{
    Arrastre r;
    if (!antes || registradosAntes == registrados)
        return r;   // never updated, or nothing it was updated from changed
    r.escribe = true;
    if (factores && mes >= 1 && mes <= 12)
        r.montos = ActualizaMontos(registrados[0], registrados[1], registrados[2], registrados[3], (*factores)[mes - 1]);
    return r;
}

MontosActualizados ActualizaMontos(double s, double d, double i, double e, double f)
{
    return {aPesos(producto(s - d, f), false), aPesos(producto(i, f), false), aPesos(producto(s, f), true),
            aPesos(producto(e, f), true)};
}

Busqueda BuscarTrabajadores(const std::function<void(const QString &)> &avance)
{
    Busqueda b;
    // Each RUT keeps the place of the month that first lists him (the order
    // numbers the certificates) and the name of the latest month that does:
    // a name corrected during the year is certified as corrected.
    QHash<QString, std::pair<qsizetype, qsizetype>> lugar;   // item, entry of todos (-1: none)
    const RPeriodo p = estado::Periodo;
    const auto agrega = [&](const QString &rut, const QString &nombre, bool enLista, bool renombra) {
        const auto hay = lugar.constFind(rut);
        if (hay != lugar.cend()) {
            if (renombra) {
                b.items[hay->first] = rut + QStringLiteral("    ") + nombre;
                if (hay->second >= 0)
                    b.todos[size_t(hay->second)].nombre = nombre;
            }
            return;
        }
        lugar.insert(rut, {b.items.size(), enLista ? qsizetype(b.todos.size()) : -1});
        b.items << rut + QStringLiteral("    ") + nombre;
        if (enLista)
            b.todos.push_back({rut, nombre});
    };
    for (int m = 1; m <= 12; ++m) {
        if (avance)
            avance(QStringLiteral("Buscando trabajadores: %1-%2").arg(m).arg(p.Ano));
        const QString mes = carpetaMesDe(estado::CodEmpresa, p.AnoNum, m);
        if (!QFileInfo::exists(db::archivoBase(mes)))
            continue;
        try {
            if (!db::existeTabla(mes, QStringLiteral("personal")))
                continue;
            // Surnames in Spanish order: the list order numbers the certificates.
            db::Consulta q(mes, QStringLiteral("select PER_NUMRUT, PER_APEPAT, PER_APEMAT, PER_NOMBRE from personal "
                                               "order by per_apepat collate ESPANOL, rowid"));
            q.abre();
            for (; !q.eof(); q.siguiente())
                agrega(q.texto(QStringLiteral("PER_NUMRUT")),
                       q.texto(QStringLiteral("PER_APEPAT")) + QLatin1Char(' ') + q.texto(QStringLiteral("PER_APEMAT"))
                           + QLatin1Char(' ') + q.texto(QStringLiteral("PER_NOMBRE")),
                       true, true);
        } catch (const db::ErrorBaseDatos &) {
            // Its employees are missing from the list: the clerk is told which month.
            b.mesesIlegibles << NombresMeses().value(m - 1) + QStringLiteral(" de ") + p.Ano;
        }
    }
    if (avance)
        avance(QStringLiteral("Buscando en meses anteriores..."));
    // A worker found only in the year's records is listed under his latest
    // month's name: his certificate writes that name on every row of his,
    // and the name of another month would undo a correction.
    const QHash<QString, QString> nombres = renta_anual::NombresDelAno(CarpetaPeriodo());
    for (const char *vigente : {"A", "V"}) {
        db::Consulta q(CarpetaPeriodo(), QStringLiteral("select per_numrut FROM resanual where res_vige = :v_vigente "
                                                        "group by per_numrut"));
        q.param(QStringLiteral("v_vigente"), QString::fromLatin1(vigente));
        q.abre();
        for (; !q.eof(); q.siguiente())
            agrega(q.texto(QStringLiteral("per_numrut")), nombres.value(q.campo(QStringLiteral("per_numrut")).toString()),
                   vigente[0] == 'A', false);
    }
    std::sort(b.items.begin(), b.items.end(), [](const QString &x, const QString &y) { return db::comparaEspanol(x, y) < 0; });
    return b;
}

int NumeroCertificado(const QString &rut) { return numeroDe(CarpetaPeriodo(), rut); }

int SiguienteNumeroCertificado() { return siguiente(CarpetaPeriodo()); }

namespace {
// Inside the caller's transaction: true, with the clerk told, when another
// worker of the year already holds the number (the transaction is undone).
bool numeroDeOtro(db::Transaccion &t, const QString &anio, const QString &rut, int numero)
{
    const QString otro = duenoDelNumero(anio, rut, numero);
    if (otro.isEmpty())
        return false;
    t.deshace();
    MensajeError(QStringLiteral("El certificado Nº %1 ya fue asignado al trabajador RUT %2.").arg(numero).arg(otro),
                 QStringLiteral("Ingrese otro número de certificado."));
    return true;
}
} // namespace

bool AsignarNumeroCertificado(const QString &rut, int numero)
{
    const QString anio = CarpetaPeriodo();
    db::Transaccion t(anio);
    if (numeroDeOtro(t, anio, rut, numero))
        return false;
    escribeNumero(anio, rut, numero);
    t.confirma();
    return true;
}

namespace {
// Inside the caller's transaction: one worker's rows updated, and the
// year's record, as the year was certified. A certified year's worker is
// updated by the factors the year recorded, whatever the working month's
// say since: his certificate printed again shows what was certified, and
// the year's rows stay the work of one set of factors (the record names
// them for the closings). A year certified before the factors were
// recorded keeps every stored update; only a row without one takes the
// working month's, and the year is recorded certified without factors.
// Otherwise the working month's factors certify him, and are recorded.
// The factors his report is laid out with.
std::array<double, 12> actualizaComoSeCertifico(const QString &anio, const QString &rut, const std::array<double, 12> &delMes)
{
    db::Consulta c(anio);
    if (const std::optional<std::array<double, 12>> registrados = FactoresRegistrados(c)) {
        actualizaFilas(anio, rut, *registrados);
        marcaCertificados(anio, *registrados);
        return *registrados;
    }
    if (AnoCertificado(c)) {
        actualizaFilas(anio, rut, delMes, true);
        AnotaAnoCertificado(c);
        return delMes;
    }
    actualizaFilas(anio, rut, delMes);
    marcaCertificados(anio, delMes);
    return delMes;
}
} // namespace

reporte::DocumentoPreparado CertificadoTrabajador(const QString &rut, const std::array<double, 12> &factores)
{
    const QString anio = CarpetaPeriodo();
    std::array<double, 12> usados;
    {
        db::Transaccion t(anio);
        usados = actualizaComoSeCertifico(anio, rut, factores);
        t.confirma();
    }
    return ReporteCertificado(rut, usados);
}

std::optional<reporte::DocumentoPreparado> EmiteCertificado(const QString &rut, int numero, const std::array<double, 12> &factores)
{
    const QString anio = CarpetaPeriodo();
    std::array<double, 12> usados;
    {
        db::Transaccion t(anio);
        if (numeroDeOtro(t, anio, rut, numero))
            return std::nullopt;
        escribeNumero(anio, rut, numero);
        usados = actualizaComoSeCertifico(anio, rut, factores);
        t.confirma();
    }
    return ReporteCertificado(rut, usados);
}

void GuardaTodosLosCertificados(const std::vector<Trabajador> &lista, const std::array<double, 12> &factores,
                                const std::function<void(int)> &avance)
{
    if (avance)
        avance(0);
    const QString anio = CarpetaPeriodo();
    db::Transaccion t(anio);
    FilasDelAno filas = leeFilasDelAno(anio);
    db::Consulta ins(anio, QStringLiteral("insert into resanual (PER_NUMRUT, RES_NOMBRE, RES_NUMMES, RES_VIGE) values (:r, :n, :m, 'A')"));
    size_t hechos = 0;
    for (const Trabajador &w : lista) {
        if (avance && ++hechos % 500 == 0)
            avance(int(hechos * 50 / lista.size()));
        const QString nombre = w.nombre.left(40);
        // His number, or the year's next one; every row of his gets it.
        int numero = filas.numero.value(w.rut);
        if (numero <= 0)
            numero = filas.mayor + 1;
        filas.numero.insert(w.rut, numero);
        filas.mayor = std::max(filas.mayor, numero);
        for (int m = 1; m <= 12; ++m) {
            const QList<int> delMes = filas.porMes.value(claveMes(w.rut, dosDigitos(m)));
            for (const int k : delMes) {
                FilaAno &f = filas.filas[size_t(k)];
                f.listada = true;
                f.rut = w.rut;
                f.nombre = nombre;
            }
            if (delMes.isEmpty()) {
                // A month he lacks, without amounts; written below with the rest.
                ins.param(QStringLiteral("r"), w.rut).param(QStringLiteral("n"), nombre).param(QStringLiteral("m"), dosDigitos(m));
                ins.ejecuta();
                FilaAno f;
                f.id = ins.ultimoId().toLongLong();
                f.mes = m;
                f.listada = true;
                f.rut = w.rut;
                f.nombre = nombre;
                const int k = int(filas.filas.size());
                filas.filas.push_back(f);
                filas.porMes[claveMes(w.rut, dosDigitos(m))].append(k);
                filas.porTrabajador[w.rut].append(k);
            }
        }
        for (const int k : filas.porTrabajador.value(w.rut))
            filas.filas[size_t(k)].numero = numero;
    }
    db::Consulta suya(anio, QStringLiteral("update resanual set PER_NUMRUT = :r, RES_NOMBRE = :n, RES_VIGE = 'A', RES_CERTI = :c, "
                                           "RES_SA = :sa, RES_IA = :ia, RES_IMPOACT = :io, EXENTAACT = :ex where rowid = :id"));
    db::Consulta numerada(anio, QStringLiteral("update resanual set RES_CERTI = :c, RES_SA = :sa, RES_IA = :ia, RES_IMPOACT = :io, "
                                               "EXENTAACT = :ex where rowid = :id"));
    db::Consulta otra(anio, QStringLiteral("update resanual set RES_SA = :sa, RES_IA = :ia, RES_IMPOACT = :io, EXENTAACT = :ex "
                                           "where rowid = :id"));
    hechos = 0;
    for (const FilaAno &f : filas.filas) {
        if (avance && ++hechos % 6000 == 0)
            avance(50 + int(hechos * 50 / filas.filas.size()));
        const double factor = f.mes >= 1 && f.mes <= 12 ? factores[size_t(f.mes - 1)] : 0;
        const MontosActualizados c = ActualizaMontos(f.s, f.d, f.i, f.e, factor);
        db::Consulta &up = f.listada ? suya : f.numero ? numerada : otra;
        if (f.listada)
            up.param(QStringLiteral("r"), f.rut).param(QStringLiteral("n"), f.nombre);
        if (f.numero)
            up.param(QStringLiteral("c"), *f.numero);
        up.param(QStringLiteral("sa"), c.sa).param(QStringLiteral("ia"), c.ia).param(QStringLiteral("io"), c.impoact)
            .param(QStringLiteral("ex"), c.exentaact).param(QStringLiteral("id"), f.id);
        up.ejecuta();
    }
    marcaCertificados(anio, factores);
    t.confirma();
}

reporte::DocumentoPreparado TodosLosCertificados(const std::vector<Trabajador> &lista, const std::array<double, 12> &factores)
{
    GuardaTodosLosCertificados(lista, factores);
    return PaginasCertificados(factores)->documento();
}

std::shared_ptr<reporte::FuentePaginas> PaginasCertificados(const std::array<double, 12> &factores)
{
    const auto filas = std::make_shared<const std::vector<FilaCertificado>>(leeCertificados(QString()));
    // Where each certificate's rows start.
    std::vector<size_t> inicios;
    for (size_t k = 0; k < filas->size(); ++k)
        if (k == 0 || (*filas)[k - 1].certi != (*filas)[k].certi)
            inicios.push_back(k);
    constexpr size_t PorTramo = 100;
    // A year without rows still gives its one page, as the whole report did.
    const int tramos = std::max(1, int((inicios.size() + PorTramo - 1) / PorTramo));
    const DatosEmpresaActiva emp = estado::Empresa;
    const QString ano = estado::Periodo.Ano;
    return std::make_shared<reporte::FuenteTramos>(
        QStringLiteral("Certificado de Remuneraciones"), tramos, [=](int tramo) {
            const size_t primero = size_t(tramo) * PorTramo;
            const size_t siguiente = primero + PorTramo;
            const FilaCertificado *base = filas->data();
            if (inicios.empty())
                return disponeCertificados(base, base, factores, emp, ano);
            return disponeCertificados(base + inicios[primero],
                                       base + (siguiente < inicios.size() ? inicios[siguiente] : filas->size()), factores,
                                       emp, ano);
        });
}

reporte::DocumentoPreparado ReporteCertificado(const QString &rut, const std::array<double, 12> &factores)
{
    if (rut.isEmpty())
        return PaginasCertificados(factores)->documento();
    const std::vector<FilaCertificado> filas = leeCertificados(rut);
    return disponeCertificados(filas.data(), filas.data() + filas.size(), factores, estado::Empresa, estado::Periodo.Ano);
}

} // namespace certificados
