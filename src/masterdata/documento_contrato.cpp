/*
 * Builds the labour-contract document. The four clause texts come from [Contrato] of Programa.cfg
 * in the data folder, with the built-in text for any clause left empty, and the "Otros Puntos"
 * text comes from `memcontra`. ArmaTextosContrato fills their "%s" slots with the contract's
 * values and the active company's into a TextosContrato. DocumentoContrato then lays those texts
 * out on a letter page, printing each `cuerpo` entry through one detail band. The RTF export and
 * the mail both rebuild the whole document from the contract, so they read the current template
 * and company data each time.
 */
#include "masterdata/documento_contrato.h"

#include "core/carpetas.h"
#include "core/consultas_datos.h"
#include "core/estado.h"
#include "core/textos.h"
#include "core/correo_documento.h"
#include "platform/db/consulta.h"
#include "platform/ini/archivo_ini.h"
#include "platform/report/exportaciones.h"
#include "platform/report/formato_numero.h"
#include "platform/report/reporte.h"

#include <QRegularExpression>

using namespace reporte;

namespace contratos {

namespace {

const QString SeccionContrato = QStringLiteral("Contrato");

QString archivoPrograma()
{
    // The file name is joined to estado::CarpetaDatos with no separator, so that folder text must
    // already end in one.
    return estado::CarpetaDatos + QStringLiteral("Programa.cfg");
}

QString fecha(const QDate &d)
{
    // An invalid date, such as a contract with no end date, prints as empty text rather than a
    // malformed date. A valid one prints day, month and year with leading zeros.
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QString sinAcentos(QString t)
{
    // "ñ" is capitalised rather than stripped, and only the lowercase accented vowels lose their
    // accent; capital accented letters pass through unchanged. No pair's output is another pair's
    // input, so the order of the pairs does not matter.
    const QPair<QString, QString> cambios[] = {{QStringLiteral("ñ"), QStringLiteral("Ñ")}, {QStringLiteral("á"), QStringLiteral("a")},
                                               {QStringLiteral("é"), QStringLiteral("e")}, {QStringLiteral("í"), QStringLiteral("i")},
                                               {QStringLiteral("ó"), QStringLiteral("o")}, {QStringLiteral("ú"), QStringLiteral("u")}};
    for (const auto &c : cambios)
        t = ReemplazaCaracter(t, c.first, c.second);
    return t;
}

// The shorter text closes fixed-term and work-completion contracts. The longer one, which adds the
// 30-day notice, is printed only for indefinite contracts.
const QString CaducaCorta = QStringLiteral(
    "Este contrato caduca al no cumplir con las estipulaciones del mismo y cuando concurran para ello causas "
    "justificadas en conformidad a las leyes vigentes.");
const QString CaducaLarga = QStringLiteral(
    "Este contrato caduca al no cumplir con las estipulaciones del mismo y cuando concurran para ello causas "
    "justificadas en conformidad a las leyes vigentes, o sea permitido dar al empleado el aviso de desahucio con 30 "
    "días de anticipación a lo menos");

// A clause is kept, and printed, as one line: each line break is one blank.
QString EnUnaLinea(QString clausula)
{
    // The regex is compiled once. "\r\n" is tried first so a Windows line break becomes one blank,
    // not two.
    static const QRegularExpression salto(QStringLiteral("\r\n|\r|\n"));
    return clausula.replace(salto, QStringLiteral(" "));
}

} // namespace

QString LlenaRanuras(const QString &plantilla, const QStringList &valores)
{
    // Values are appended to the result and never to the template, so a "%s" typed inside a value
    // is not expanded again. For example, "a %s b %s" with {"X"} gives "a X b ".
    QString r;
    int siguiente = 0;
    for (int i = 0; i < plantilla.size(); ++i) {
        if (plantilla[i] == QLatin1Char('%') && i + 1 < plantilla.size() && plantilla[i + 1] == QLatin1Char('s')) {
            r += valores.value(siguiente++);
            ++i;
        } else {
            r += plantilla[i];
        }
    }
    return r;
}

QString NombreDocumento(const Contrato &c)
{
    // Each part is trimmed and joined with single blanks, so an empty middle part leaves two
    // blanks in the name.
    return sinAcentos(c.nombres.trimmed() + QLatin1Char(' ') + c.apellidoPaterno.trimmed() + QLatin1Char(' ')
                      + c.apellidoMaterno.trimmed());
}

QString PalabraEstadoCivil(const QString &estado, const QString &sexo)
{
    if (estado == QLatin1String("NO ESPECIFICADO"))
        return estado;
    // Only a sex that trims to exactly "F" takes "a"; any other value, empty included, takes "o".
    return estado + (sexo.trimmed() == QLatin1String("F") ? QStringLiteral("a") : QStringLiteral("o"));
}

const QStringList &ClausulasPorDefecto()
{
    // Index i holds the clause stored under "Linea i+1". The first two clauses take three slots
    // each, the third takes two (name, hire date) and the fourth takes none.
    static const QStringList c = {
        QStringLiteral("1- El trabajador se compromete a ejecutar la labor de: %s\n"
                       "En la sección %s o en cualquier otro lugar en que la empresa tenga un establecimiento o "
                       "faena, que ahora está \n"
                       "ubicada en el siguiente lugar de trabajo : %s"),
        QStringLiteral("2- La jornada de trabajo será la siguiente: de %s, El horario será de: %s El sueldo mensual "
                       "de $ %s"),
        QStringLiteral("3- Se deja constancia que el Empleado Sr(a). %s entró a nuestro servicio el %s."),
        QStringLiteral("4- La Remuneración se cancelará Mensualmente por períodos vencidos, en dinero efectivo con "
                       "moneda \n"
                       "Nacional y del monto de ellas el Empleador hará las deducciones que establecen las leyes "
                       "vigentes."),
    };
    return c;
}

QStringList ClausulasGuardadas()
{
    const ini::ArchivoIni cfg(archivoPrograma());
    QStringList r;
    // Always returns four entries, so ClausulasEditor can index the built-in list position by
    // position.
    for (int i = 1; i <= 4; ++i)
        r.append(cfg.leeTexto(SeccionContrato, QStringLiteral("Linea %1").arg(i)));
    return r;
}

QStringList ClausulasEditor()
{
    QStringList r = ClausulasGuardadas();
    for (int i = 0; i < r.size(); ++i)
        if (r[i].isEmpty())
            r[i] = ClausulasPorDefecto()[i];
    return r;
}

QString OtrosPuntosPlantilla()
{
    db::Consulta q(estado::CarpetaDatos, QStringLiteral("select * from memcontra"));
    q.abre();
    // Only the first row of `memcontra` is read. A table with no rows gives empty text.
    return q.eof() ? QString() : q.campo(QStringLiteral("Con_memo")).toString();
}

void GuardaPlantillaContrato(const QStringList &clausulas, const QString &otrosPuntos)
{
    // The clauses are written inside the table's transaction: a failure of
    // either leaves the template as it was.
    db::Transaccion t(estado::CarpetaDatos);
    db::Consulta n(estado::CarpetaDatos, QStringLiteral("select count(*) as n from memcontra"));
    n.abre();
    // The row count picks update or insert, so the template stays in one row. The update has no
    // where clause, so it would rewrite every row if there were several.
    db::Consulta w(estado::CarpetaDatos, n.entero(QStringLiteral("n")) > 0
                                             ? QStringLiteral("update memcontra set Con_memo = :m")
                                             : QStringLiteral("insert into memcontra (Con_memo) values (:m)"));
    w.param(QStringLiteral("m"), otrosPuntos).ejecuta();
    // A clause missing from the list is stored empty, and the editor and the document then fall
    // back to its built-in text.
    ini::ArchivoIni(archivoPrograma()).modifica([&](ini::ContenidoIni &c) {
        for (int i = 0; i < 4; ++i)
            c.fija(SeccionContrato, QStringLiteral("Linea %1").arg(i + 1),
                   EnUnaLinea(clausulas.value(i)));
    });
    t.confirma();
}

TextosContrato ArmaTextosContrato(const Contrato &c)
{
    // The active company's row is loaded into estado::Empresa before `emp` reads its name, address
    // and RUT.
    CargaDatosEmpresa(estado::CodEmpresa);
    const DatosEmpresaActiva &emp = estado::Empresa;
    QString estado = QStringLiteral("NO ESPECIFICADO");
    EstadoCivil(c.rut, estado);
    // A stored status of "*" prints as not specified, the same as a missing one.
    if (estado == QLatin1String("*"))
        estado = QStringLiteral("NO ESPECIFICADO");
    const QString civil = PalabraEstadoCivil(estado, c.sexo);
    const bool mujer = c.sexo.trimmed() == QLatin1String("F");
    const QString nombre = NombreDocumento(c);

    TextosContrato t;
    // The format has twelve slots, matched in order by the twelve values below, the last of which
    // is the fixed closing phrase. The company's name is the only value printed without
    // capitalising it.
    const QString formatoApertura = QStringLiteral("Hoy: %s entre el trabajador ") + (mujer ? QStringLiteral("Sra(ta)") : QStringLiteral("Sr"))
        + QStringLiteral(". %s Nacionalidad : %s  , Estado Civil : %s , Rut: %s , Fecha de Nacimiento: %s, Domicilio: %s, %s "
                         "y el Empleador: %s, Domiciliado en %s %s %s");
    t.apertura = LlenaRanuras(formatoApertura,
                              {fecha(c.fechaContrato), nombre.toUpper(), c.nacionalidad.toUpper(), civil.toUpper(),
                               c.rut.toUpper(), fecha(c.fechaNacimiento),
                               (c.direccion.trimmed() + QLatin1Char(' ') + c.comuna.trimmed()).toUpper(),
                               c.ciudad.toUpper(), emp.NombreEmpresa, emp.Direccion.toUpper(),
                               (emp.Comuna.trimmed() + QLatin1Char(' ') + emp.Ciudad.trimmed()).toUpper(),
                               QStringLiteral(", se ha establecido lo siguiente:")});

    // The clauses the template editor shows, as its "Aceptar" would keep
    // them: a template never accepted prints the built-in texts, not empty
    // clauses.
    QStringList clausulas;
    for (const QString &clausula : ClausulasEditor())
        clausulas.append(EnUnaLinea(clausula));
    // The accents go before the capitals, or "á" would already be "Á".
    const QString jornada = ReemplazaCaracter(ReemplazaCaracter(c.jornada, QStringLiteral("á"), QStringLiteral("a")),
                                              QStringLiteral("é"), QStringLiteral("e"))
                                .toUpper();
    QStringList &b = t.cuerpo;
    // Each clause is followed by an empty entry, which prints a blank line. A stored clause with
    // fewer slots drops the extra values, and one with more prints those slots empty.
    b << LlenaRanuras(clausulas[0], {c.cargo.toUpper(), c.seccion, c.lugar}) << QString();
    b << LlenaRanuras(clausulas[1], {jornada, c.horario.toUpper(),
                                     FormatoNumero().formatea(c.sueldo, QStringLiteral("###,###,###"))})
      << QString();
    b << LlenaRanuras(clausulas[2], {nombre, fecha(c.fechaIngreso)}) << QString();
    // The blank entry after this line is added either way, so without a gratification two blank
    // lines follow the third clause.
    if (c.gratificacion > 0)
        b << QStringLiteral("El %1 % de gratificación se pagará en 12 cuotas mensuales.").arg(c.gratificacion);
    b << QString();
    b << clausulas[3] << QString();
    if (!c.otrosPuntos.isEmpty())
        b << c.otrosPuntos.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    // A work-completion contract prints neither its end date nor its renewal date.
    if (c.tipo == TerminoFaena) {
        b << QString() << QStringLiteral("     Este contrato es hasta el termino de la faena.") << QString() << CaducaCorta;
    } else {
        // A single blank line goes before the dates when either date is present.
        if (c.fechaTermino.isValid() || c.fechaRenovacion.isValid())
            b << QString();
        if (c.fechaTermino.isValid())
            b << QStringLiteral("     El presente contrato tendrá duración hasta el: %1.").arg(fecha(c.fechaTermino)) << QString();
        if (c.fechaRenovacion.isValid())
            b << QStringLiteral("     El presente contrato queda renovado hasta el : %1.").arg(fecha(c.fechaRenovacion));
        // Any type other than Indefinido or TerminoFaena ends with the short text, without a line
        // saying the contract is indefinite.
        if (c.tipo == Indefinido)
            b << QString() << QStringLiteral("     Este contrato queda indefinido.") << QString() << CaducaLarga;
        else
            b << QString() << CaducaCorta;
    }
    bool hayObservacion = false;
    for (const QString &o : c.observaciones)
        hayObservacion = hayObservacion || !o.trimmed().isEmpty();
    // Once any observation has text, all four slots print, with value() giving empty text for a
    // slot past the list's end.
    if (hayObservacion) {
        b << QString() << QStringLiteral("     Observaciones :") << QString();
        for (int i = 0; i < 4; ++i)
            b << c.observaciones.value(i);
    }

    // The name is cut to 28 characters to fit the 75-wide signature label.
    t.firmaTrabajador = {QStringLiteral("Firma Trabajador "), nombre.left(28), c.rut};
    t.firmaEmpleador = {QStringLiteral("Firma Empleador "), emp.NombreEmpresa.left(28), RutConGuion(emp.RutEmpresa)};
    t.cierre = LlenaRanuras(QStringLiteral("Entre las partes arriba individualizadas que fijan su domicilio en la ciudad de %s, "
                                           "donde se suscribe el presente contrato de trabajo."),
                            {emp.Ciudad.toUpper()});
    return t;
}

DocumentoPreparado DocumentoContrato(const Contrato &c)
{
    const TextosContrato t = ArmaTextosContrato(c);
    Reporte rep;
    rep.titulo = QStringLiteral("Contrato de Trabajo");
    rep.pagina = ConfiguracionPagina::carta();
    rep.pagina.margenes = {20, 15, 20, 15};
    const double ancho = rep.pagina.areaImpresion().width();

    // The opening label wraps and grows, so a long opening pushes the rest of the page down.
    Banda &titulo = rep.banda(TipoBanda::Titulo, 22);
    titulo.etiqueta(0, 0, ancho, 7, QStringLiteral("CONTRATO DE TRABAJO")).centrado().negrita().subrayada().tamano(12);
    titulo.etiqueta(0, 10, ancho, 10, t.apertura).ajusta().crece().tamano(10);
    Banda &regla = rep.banda(TipoBanda::Hija, 3);
    regla.linea(0, 1.5, ancho, 1.5);
    // One detail band is printed per body entry. Its "linea" field is set before each print in the
    // loop below.
    Banda &linea = rep.banda(TipoBanda::Detalle, 4.5);
    linea.campo(QStringLiteral("linea"), 0, 0, ancho, 4.5).ajusta().crece().tamano(10);

    Banda &resumen = rep.banda(TipoBanda::Resumen, 60);
    resumen.linea(5, 22, 80, 22);
    resumen.linea(ancho - 80, 22, ancho - 5, 22);
    // Three label rows sit under each signature line at 22: at 23, 27.5 and 32. The worker is on
    // the left, from 5, and the employer on the right, from ancho - 80.
    for (int i = 0; i < 3; ++i) {
        resumen.etiqueta(5, 23 + i * 4.5, 75, 4.5, t.firmaTrabajador.value(i)).centrado().tamano(9);
        resumen.etiqueta(ancho - 80, 23 + i * 4.5, 75, 4.5, t.firmaEmpleador.value(i)).centrado().tamano(9);
    }
    resumen.etiqueta(0, 40, ancho, 5, QStringLiteral("Firman en señal de acuerdo")).centrado().tamano(10);
    resumen.etiqueta(0, 47, ancho, 10, t.cierre).ajusta().crece().tamano(10);

    GeneradorReporte gen(rep);
    // The rule under the opening is printed once, before the first body line.
    gen.imprime(regla);
    for (const QString &l : t.cuerpo) {
        linea[QStringLiteral("linea")] = l;
        gen.imprime(linea);
    }
    DocumentoPreparado doc = gen.termina();
    doc.titulo = rep.titulo;
    return doc;
}

void ExportaContratoRtf(const Contrato &c, const QString &ruta)
{
    // The document is built anew from the contract, reading the current template and company row.
    exportaRtf(DocumentoContrato(c), ruta);
}

bool EnviaContratoPorCorreo(const Contrato &c)
{
    // Returns false when the mail step fails.
    return EnviaDocumentoPorCorreo(DocumentoContrato(c), QStringLiteral("Contrato"), QStringLiteral("Contrato de Trabajo"));
}

} // namespace contratos
