/*
 * Lists, numbers, saves and deletes the rows of the company folder's `seccion` table, lists the
 * working month's employees of one section, and lays out their printed list. Sections live in the
 * company folder, while each `PeriodoNNNN/MesNN` folder holds its own `personal`. For that reason
 * BuscaCodigo looks at every month folder for codes still held by employees before it proposes the
 * next one. GrabaSeccion reads the stored row and writes inside one transaction, so a taken code
 * and a row changed since it was read are both seen before anything is written.
 * TrabajadoresSeccion produces the rows that ReporteTrabajadoresSeccion only lays out.
 */
#include "masterdata/secciones.h"

#include "core/carpetas.h"
#include "core/estado.h"
#include "core/textos.h"
#include "platform/db/consulta.h"
#include "platform/ini/archivo_ini.h"
#include "platform/report/reporte.h"

#include <QDir>
#include <QRegularExpression>
#include <algorithm>

namespace secciones {

QList<FilaSeccion> LeeSecciones(bool porNombre)
{
    QList<FilaSeccion> filas;
    const QString carpeta = CarpetaEmpresa();
    // A missing `seccion` table gives an empty list, not an error.
    if (!db::existeTabla(carpeta, QStringLiteral("seccion")))
        return filas;
    // Names are trimmed after reading, so padding in the stored text does not reach the list.
    db::Consulta q(carpeta, porNombre ? QStringLiteral("select SEC_CODIGO, SEC_NOMBRE from seccion order by SEC_NOMBRE collate ESPANOL")
                                      : QStringLiteral("select SEC_CODIGO, SEC_NOMBRE from seccion order by SEC_CODIGO"));
    q.abre();
    // Each row keeps a FilaLeida snapshot of itself, so a later GrabaSeccion with `nueva` false
    // can compare it with the stored row and refuse a save over another station's change.
    for (; !q.eof(); q.siguiente())
        filas.append({int(q.entero(QStringLiteral("SEC_CODIGO"))), q.texto(QStringLiteral("SEC_NOMBRE")).trimmed(),
                      FilaLeida::de(q)});
    return filas;
}

namespace {

// The highest section code an employee of any month of the company carries.
// Each closing copies the month's employees into the next one and the months
// already worked keep theirs, so a deleted section's code lives on there.
// Months that cannot be read are skipped and named in `ilegibles`.
int codigoMasAltoEnMeses(const QString &empresa, QStringList &ilegibles)
{
    // Only folders named exactly "Periodo" plus four digits and "Mes01" to "Mes12" are read. A
    // folder such as "Mes13" or "Periodo24" is skipped, which keeps the month number between 1 and
    // 12 and so the NombresMeses() index below between 0 and 11.
    static const QRegularExpression anoValido(QStringLiteral("^Periodo[0-9]{4}$"));
    static const QRegularExpression mesValido(QStringLiteral("^Mes(0[1-9]|1[0-2])$"));
    // Cleaned like `carpeta` below, so the two compare equal whatever slashes either path carries,
    // and the working month's connection is the one left open.
    const QString mesTrabajo = QDir::cleanPath(CarpetaMes());
    int maximo = 0;
    const QDir::Filters carpetas = QDir::Dirs | QDir::NoDotAndDotDot;
    for (const QString &a : QDir(empresa).entryList({QStringLiteral("Periodo*")}, carpetas)) {
        if (!anoValido.match(a).hasMatch())
            continue;
        const QString anio = empresa + QLatin1Char('/') + a;
        for (const QString &m : QDir(anio).entryList({QStringLiteral("Mes*")}, carpetas)) {
            if (!mesValido.match(m).hasMatch())
                continue;
            const QString carpeta = QDir::cleanPath(anio + QLatin1Char('/') + m);
            // When a month fails, its label comes from the folder names: "Mes03" under
            // "Periodo2004" gives index 2 of NombresMeses() and the year "2004".
            try {
                if (db::existeTabla(carpeta, QStringLiteral("personal"))) {
                    // PER_SECCION is text, so it is trimmed and cast before max. Taken as text,
                    // "9" would beat "12"; cast to integers, 12 wins.
                    db::Consulta q(carpeta, QStringLiteral("select max(cast(trim(PER_SECCION) as integer)) as maximo from personal"));
                    q.abre();
                    // A month with no employees gives a null max and adds nothing.
                    if (!q.eof() && !q.campo(QStringLiteral("maximo")).isNull())
                        maximo = std::max(maximo, int(q.entero(QStringLiteral("maximo"))));
                }
            } catch (const db::ErrorBaseDatos &) {
                // One damaged month must not keep the clerk from adding
                // sections: the others still count, and the clerk is told
                // which month was left out.
                ilegibles << NombresMeses().value(m.mid(3).toInt() - 1) + QStringLiteral(" de ") + a.mid(7);
            }
            // A company of many years would otherwise keep a connection open
            // to every month it ever worked.
            if (carpeta != mesTrabajo)
                db::cierraConexionesBajo(carpeta);
        }
    }
    return maximo;
}

} // namespace

int BuscaCodigo(QStringList *mesesIlegibles)
{
    const QString empresa = CarpetaEmpresa();
    db::Consulta q(empresa, QStringLiteral("select max(SEC_CODIGO) as maximo from seccion"));
    q.abre();
    // An empty table gives a null max, read as 0, so the first section gets code 1.
    const int enSecciones = q.eof() || q.campo(QStringLiteral("maximo")).isNull() ? 0 : int(q.entero(QStringLiteral("maximo")));
    // The company query is closed before the month scan opens its own connections.
    q.cierra();
    QStringList ilegibles;
    // Unreadable months are always collected and handed out only when the caller passed a list.
    const int enMeses = codigoMasAltoEnMeses(empresa, ilegibles);
    if (mesesIlegibles)
        *mesesIlegibles = ilegibles;
    // Example: the sections' highest code is 4 and an employee of an old month still carries 7, so
    // the proposal is 8. Once 99 is taken the proposal is 100, which GrabaSeccion refuses.
    return std::max(enSecciones, enMeses) + 1;
}

QString GrabaSeccion(int codigo, const QString &nombre, bool nueva, const FilaLeida &leida)
{
    // Example: "  contabilidad general" becomes "CONTABILIDAD GE". The name is checked before the
    // code, so an empty name is the message even when the code is also bad.
    const QString limpio = nombre.trimmed().toUpper().left(LargoNombre);
    if (limpio.isEmpty())
        return QStringLiteral("Debe ingresar el nombre de la sección");
    if (codigo < 1)
        return QStringLiteral("La sección no tiene código: no se grabó.");
    if (codigo > CodigoMaximo)
        return QStringLiteral("No se pueden crear más de %1 secciones").arg(CodigoMaximo);
    const QString carpeta = CarpetaEmpresa();
    // The stored row is read after the transaction starts, so the taken-code check, the
    // changed-row check and the write all see the same row. Every return below comes before
    // t.confirma(), with nothing written yet.
    db::Transaccion t(carpeta);
    const FilaLeida actual = FilaLeida::lee(carpeta, QStringLiteral("seccion"), QStringLiteral("SEC_CODIGO"), codigo);
    const bool hay = actual.hayFila();
    // Example: code 6 was proposed to this clerk, another station saved section 6 first, and this
    // save stops here instead of renaming it.
    if (hay && nueva)
        return QStringLiteral("El código %1 ya es de otra sección (").arg(codigo) + ini::QuienCambioDatos()
               + QStringLiteral(", pudo haberla grabado): no se grabó.");
    // Only SEC_NOMBRE is compared, since it is the only column the update rewrites.
    if (!nueva)
        ExigeFilaComoLeida(leida, actual, {QStringLiteral("SEC_NOMBRE")},
                           {QStringLiteral("los datos de esta sección"), QStringLiteral("esta sección"), {}});
    // Whether to update or insert follows the row found under the transaction, not `nueva`.
    db::Consulta q(carpeta, hay ? QStringLiteral("update seccion set SEC_NOMBRE = :v_nom where SEC_CODIGO = :v_cod")
                                : QStringLiteral("insert into seccion (SEC_CODIGO, SEC_NOMBRE) values (:v_cod, :v_nom)"));
    q.param(QStringLiteral(":v_cod"), codigo).param(QStringLiteral(":v_nom"), limpio).ejecuta();
    t.confirma();
    return {};
}

QString EliminaSeccion(int codigo)
{
    const QString carpetaMes = CarpetaMes();
    if (db::existeTabla(carpetaMes, QStringLiteral("personal"))) {
        // The code is compared as the text of the number against the trimmed column: code 7 is
        // looked for as "7". Only the working month's employees are counted.
        db::Consulta q(carpetaMes, QStringLiteral("select count(*) as n from personal where trim(PER_SECCION) = :v_cod"));
        q.param(QStringLiteral(":v_cod"), QString::number(codigo)).abre();
        if (q.entero(QStringLiteral("n")) > 0)
            return QStringLiteral("No se puede eliminar la sección: tiene trabajadores en el mes.");
    }
    db::Consulta q(CarpetaEmpresa(), QStringLiteral("Delete from SECCION where sec_codigo = :v_cod"));
    q.param(QStringLiteral(":v_cod"), codigo).ejecuta();
    return {};
}

const QStringList &CamposOrdenTrabajadoresSeccion()
{
    static const QStringList campos = {QStringLiteral("PER_NUMRUT"), QStringLiteral("PER_APEPAT"),
                                       QStringLiteral("PER_CARGO"), QStringLiteral("PER_SUELDO")};
    return campos;
}

QList<TrabajadorSeccion> TrabajadoresSeccion(int codigo, const QString &campo, const QString &direccion)
{
    // A `campo` that matches none of the listed fields falls back to the paternal surname. The
    // match ignores case, so "per_cargo" becomes "PER_CARGO", and only the list's own spelling
    // reaches the SQL text.
    QString columna = QStringLiteral("PER_APEPAT");
    for (const QString &c : CamposOrdenTrabajadoresSeccion())
        if (c.compare(campo, Qt::CaseInsensitive) == 0)
            columna = c;
    // Any direction but exactly "DESC" sorts ascending; lowercase "desc" also gives ASC.
    const QString sentido = direccion == QLatin1String("DESC") ? QStringLiteral("DESC") : QStringLiteral("ASC");
    QList<TrabajadorSeccion> filas;
    const QString carpetaMes = CarpetaMes();
    if (!db::existeTabla(carpetaMes, QStringLiteral("personal")))
        return filas;
    db::Consulta q(carpetaMes, QStringLiteral("Select per_numrut, per_nombre, per_apepat, per_apemat, per_sueldo, per_cargo "
                                              "from Personal where trim(per_seccion) = :v_cod order by ")
                                   + columna + QStringLiteral(" collate ESPANOL ") + sentido);
    q.param(QStringLiteral(":v_cod"), QString::number(codigo)).abre();
    for (; !q.eof(); q.siguiente()) {
        TrabajadorSeccion t;
        t.rut = q.texto(QStringLiteral("per_numrut")).trimmed();
        // Names and both surnames are each trimmed, joined with single spaces, and the result is
        // cut at 50 characters.
        t.nombreCompleto = (q.texto(QStringLiteral("per_nombre")).trimmed() + QLatin1Char(' ')
                            + q.texto(QStringLiteral("per_apepat")).trimmed() + QLatin1Char(' ')
                            + q.texto(QStringLiteral("per_apemat")).trimmed()).left(50);
        t.cargo = q.texto(QStringLiteral("per_cargo")).trimmed();
        t.sueldo = q.numero(QStringLiteral("per_sueldo"));
        filas.append(t);
    }
    return filas;
}

reporte::DocumentoPreparado ReporteTrabajadoresSeccion(const QString &titulo, const QString &nombreSeccion,
                                                       const QList<TrabajadorSeccion> &filas)
{
    using namespace reporte;
    Reporte rep;
    rep.titulo = titulo;
    rep.pagina = ConfiguracionPagina::carta();
    const DatosEmpresaActiva &emp = estado::Empresa;

    // The header band is 42 high: company data on four lines, the two titles at 20 and 26, then
    // the column titles at 35 just above the rule at 40. The detail fields below use the same x
    // positions as these titles.
    Banda &enc = rep.banda(TipoBanda::EncabezadoPagina, 42);
    enc.etiqueta(0, 0, 25, 4, QStringLiteral("Razón Social:"));
    enc.etiqueta(26, 0, 100, 4, emp.NombreEmpresa);
    enc.etiqueta(0, 4.5, 25, 4, QStringLiteral("R.U.T.:"));
    enc.etiqueta(26, 4.5, 60, 4, RutConGuion(emp.RutEmpresa));
    enc.etiqueta(0, 9, 25, 4, QStringLiteral("Dirección:"));
    enc.etiqueta(26, 9, 100, 4, emp.Direccion);
    enc.etiqueta(0, 13.5, 25, 4, QStringLiteral("Teléfono:"));
    enc.etiqueta(26, 13.5, 60, 4, emp.Telefono);
    enc.etiqueta(150, 0, 14, 4, QStringLiteral("Fecha: "));
    enc.fecha(164, 0, 30, 4);
    enc.etiqueta(150, 4.5, 14, 4, QStringLiteral("Pág.: "));
    enc.pagina(164, 4.5, 30, 4);
    enc.etiqueta(0, 20, 196, 5, QStringLiteral("LISTADO TRABAJADORES EN SECCION")).centrado().negrita().tamano(10);
    enc.etiqueta(0, 26, 196, 5, nombreSeccion).centrado().negrita();
    enc.etiqueta(0, 35, 25, 4, QStringLiteral("R.U.T.")).negrita();
    enc.etiqueta(25, 35, 80, 4, QStringLiteral("Nombre")).negrita();
    enc.etiqueta(110, 35, 55, 4, QStringLiteral("Cargo")).negrita();
    enc.etiqueta(165, 35, 30, 4, QStringLiteral("Sueldo")).negrita().derecha();
    enc.linea(0, 40, 196, 40);

    Banda &det = rep.banda(TipoBanda::Detalle, 4.5);
    det.campo(QStringLiteral("rut"), 0, 0, 25, 4);
    det.campo(QStringLiteral("nombre"), 25, 0, 85, 4);
    det.campo(QStringLiteral("cargo"), 110, 0, 55, 4);
    // The ",0" mask prints the salary without decimals.
    det.campo(QStringLiteral("sueldo"), 165, 0, 30, 4).derecha().mascara(QStringLiteral(",0"));

    Banda &res = rep.banda(TipoBanda::Resumen, 10);
    res.linea(0, 1, 196, 1);
    res.etiqueta(0, 3, 40, 4, QStringLiteral("Total Trabajadores:")).negrita();
    res.campo(QStringLiteral("total"), 40, 3, 20, 4).negrita();

    GeneradorReporte gen(rep);
    for (const TrabajadorSeccion &t : filas) {
        det[QStringLiteral("rut")] = t.rut;
        det[QStringLiteral("nombre")] = t.nombreCompleto;
        det[QStringLiteral("cargo")] = t.cargo;
        det[QStringLiteral("sueldo")] = t.sueldo;
        gen.imprime(det);
    }
    // The count is set once, after every detail row and before termina, so the summary band gets
    // the number of rows given. Three rows print 3 and an empty list prints 0.
    res[QStringLiteral("total")] = double(filas.size());
    return gen.termina();
}

} // namespace secciones
