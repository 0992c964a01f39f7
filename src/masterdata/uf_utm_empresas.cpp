#include "masterdata/uf_utm_empresas.h"
#include "annual/finiquitos.h"

#include "core/carpetas.h"
#include "core/configuracion.h"
#include "core/estado.h"
#include "core/mes_abierto.h"
#include "core/mensajes.h"
#include "core/textos.h"
#include "masterdata/parametros.h"
#include "platform/db/consulta.h"

#include <QDir>
#include <QRegularExpression>

namespace {

// `cerradoAceptado`: the month was closed and the clerk chose to change it
// too; any other month is written only while it is open, so a closing on
// another workstation since the question keeps the values it closed with.
// A closed month reads its UF, UTM and minimum wage from the columns the
// closing filled (UF<m>, UTM<m>, SUELM<m>), not from UF, UTM and SUL_MINIMO:
// all three are written, or the minimum wage accepted would never reach
// the month's pay. An open month takes SUELM<m> from SUL_MINIMO when it closes.
void escribeEmpresa(const QString &codigo, const QString &rut, int ano, int mes, double uf, double sueldoMinimo,
                    double utm, bool cerradoAceptado)
{
    const QString carpeta = carpetaMesDe(codigo, ano, mes);
    if (!QDir(carpeta).exists())
        throw db::ErrorBaseDatos(QStringLiteral("no existe la carpeta del mes"));
    if (!db::existeTabla(carpeta, QStringLiteral("fijos")))
        throw db::ErrorBaseDatos(QStringLiteral("no existe la tabla de parámetros"));

    QList<QPair<QString, QString>> columnas = {
        {QStringLiteral("UF"), parametros::TextoNumero(uf)},
        {QStringLiteral("SUL_MINIMO"), parametros::TextoNumero(sueldoMinimo)},
        {QStringLiteral("UTM"), parametros::TextoNumero(utm)},
        {QStringLiteral("UF%1").arg(mes), parametros::TextoNumero(uf)},
        {QStringLiteral("UTM%1").arg(mes), parametros::TextoNumero(utm)}};
    if (cerradoAceptado)
        columnas.append({QStringLiteral("SUELM%1").arg(mes), parametros::TextoNumero(sueldoMinimo)});

    TransaccionMesAbierto tr(carpeta, {}, cerradoAceptado ? QString() : carpeta);
    db::Consulta q(carpeta, QStringLiteral("select rowid as fila_fijos from fijos limit 1"));
    q.abre();
    db::Consulta w(carpeta);
    QStringList nombres, marcas, asignaciones;
    for (int i = 0; i < columnas.size(); ++i) {
        nombres << columnas[i].first;
        marcas << QStringLiteral(":v%1").arg(i);
        asignaciones << columnas[i].first + QStringLiteral(" = :v%1").arg(i);
    }
    if (!q.eof()) {
        w.sql(QStringLiteral("update fijos set ") + asignaciones.join(QStringLiteral(", "))
              + QStringLiteral(" where rowid = :fila"));
        w.param(QStringLiteral("fila"), q.campo(QStringLiteral("fila_fijos")));
    } else {
        // A new row also carries the company and year, so that the readers
        // that select the row by the company's RUT find it.
        w.sql(QStringLiteral("insert into fijos (RUT_EMPR, ANO, ") + nombres.join(QStringLiteral(", "))
              + QStringLiteral(") values (:rut, :ano, ") + marcas.join(QStringLiteral(", ")) + QStringLiteral(")"));
        w.param(QStringLiteral("rut"), rut);
        w.param(QStringLiteral("ano"), ano);
    }
    q.cierra();
    for (int i = 0; i < columnas.size(); ++i)
        w.param(QStringLiteral("v%1").arg(i), columnas[i].second);
    w.ejecuta();
    tr.confirma();
}

} // namespace

bool ValidaMesYAnoUFUTM(const QString &anoTexto, int mes)
{
    static const QRegularExpression cuatroDigitos(QStringLiteral("^[0-9]{4}$"));
    if (mes < 1 || mes > 12) {
        Mensaje(QStringLiteral("Debe seleccionar el mes"));
        return false;
    }
    if (!cuatroDigitos.match(anoTexto.trimmed()).hasMatch()) {
        Mensaje(QStringLiteral("Debe ingresar el año con cuatro dígitos"));
        return false;
    }
    return true;
}

QString TextoValorNoPositivoUFUTM(const QString &campo)
{
    return QStringLiteral("El valor de \"") + campo + QStringLiteral("\" debe ser mayor que cero");
}

bool IngresaUFUTMEmpresas(const QString &anoTexto, int mes, double uf, double sueldoMinimo, double utm,
                          ResultadoUFUTM *resultado)
{
    if (!ValidaMesYAnoUFUTM(anoTexto, mes))
        return false;
    const struct {
        double valor;
        const char *campo;
        const char *columna;
    } valores[] = {{uf, "UF", "UF"}, {sueldoMinimo, "Sueldo Mínimo", "SUL_MINIMO"}, {utm, "UTM", "UTM"}};
    for (const auto &v : valores) {
        if (!(v.valor > 0)) {
            MensajeError(TextoValorNoPositivoUFUTM(QString::fromUtf8(v.campo)));
            return false;
        }
        // Stored whole or not at all.
        const QString motivo = parametros::NoCabeEnColumna(QString::fromLatin1(v.columna), parametros::TextoNumero(v.valor),
                                                           QString::fromUtf8(v.campo));
        if (!motivo.isEmpty()) {
            MensajeError(motivo);
            return false;
        }
    }
    const QString ano = anoTexto.trimmed();
    const int anoNum = ano.toInt();

    struct Empresa {
        QString codigo, rut;
    };
    QList<Empresa> empresas;
    {
        db::Consulta q(estado::CarpetaDatos, QStringLiteral("Select emp_codigo, emp_numrut from empresas order by emp_codigo"));
        q.abre();
        for (; !q.eof(); q.siguiente())
            empresas.append({q.texto(QStringLiteral("emp_codigo")).trimmed(), q.texto(QStringLiteral("emp_numrut")).trimmed()});
    }

    ResultadoUFUTM r;
    static const QRegularExpression codigoValido(QStringLiteral("^[0-9]{3}$"));
    QList<Empresa> aEscribir;
    QStringList cerradas;
    for (const Empresa &e : empresas) {
        if (!codigoValido.match(e.codigo).hasMatch()) {
            r.fallidas << e.codigo + QStringLiteral(": código de empresa no válido");
            continue;
        }
        if (EmpresaCfg(carpetaEmpresaDe(e.codigo)).cierresMes(anoNum, mes))
            cerradas << e.codigo;
        aEscribir.append(e);
    }

    if (!cerradas.isEmpty()) {
        const int respuesta = Pregunta(QStringLiteral("Atención !"),
                                       QStringLiteral("El mes de %1 %2 está cerrado en las empresas: %3.")
                                           .arg(NombreMes(QString::number(mes)), ano, cerradas.join(QStringLiteral(", "))),
                                       QStringLiteral("¿Desea modificar también sus valores?"));
        if (respuesta != IdYes) {
            r.omitidas = cerradas;
            aEscribir.erase(std::remove_if(aEscribir.begin(), aEscribir.end(),
                                           [&](const Empresa &e) { return cerradas.contains(e.codigo); }),
                            aEscribir.end());
        }
    }

    for (const Empresa &e : aEscribir) {
        try {
            escribeEmpresa(e.codigo, e.rut, anoNum, mes, uf, sueldoMinimo, utm, cerradas.contains(e.codigo));
            r.escritas << e.codigo;
        } catch (const db::ErrorBaseDatos &ex) {
            r.fallidas << e.codigo + QStringLiteral(": ") + ex.texto;
        }
    }

    if (!r.fallidas.isEmpty())
        MensajeError(QStringLiteral("No se registraron los datos en estas empresas:"),
                     r.fallidas.join(QStringLiteral("\r")));
    if (!r.escritas.isEmpty())
        Mensaje(QStringLiteral("Los datos han sido registrados"));
    // The active company's working month: a settlement of it whose final
    // pay the indicators changed is to be saved again.
    if (r.escritas.contains(estado::CodEmpresa) && estado::Periodo == RPeriodo::de(anoNum, mes))
        finiquitos::DiceFiniquitosPorGuardar();
    if (resultado)
        *resultado = r;
    return !r.escritas.isEmpty();
}
