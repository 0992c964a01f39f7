/*
 * Splits Previred code-list entries into code and description, pads typed codes with zeros, and
 * decides which sections the editor may rewrite and what help each one shows. GuardaLista first
 * asks SeccionEditable, then writes the whole section through PreviRedCfg, each entry becoming a
 * key whose value is its position. AyudaCodigos searches a fixed table by section name, ignoring
 * case.
 */
#include "declarations/codigos_previred.h"

#include "core/configuracion.h"

namespace previred {

QPair<QString, QString> DivideEntrada(const QString &seccion, int ancho, const QString &entrada)
{
    // Only the movement section splits at the first blank; every other section cuts at the fixed
    // width below.
    if (seccion.compare(QLatin1String(PreviRedCfg::MovimientoPersonal), Qt::CaseInsensitive) == 0) {
        // Movement codes are of one character and two ("11", "12"). The
        // Windows program took two characters only for codes beginning "11"
        // and cut any other two-character code after its first ("03 Retiro"
        // became code "0" and description "3 Retiro"), so that modifying the
        // entry saved another code. Splitting at the blank keeps every code
        // whole, as it stands in the list.
        const qsizetype b = entrada.indexOf(QLatin1Char(' '));
        // An entry with no blank is all code, with an empty description.
        if (b < 0)
            return {entrada, QString()};
        return {entrada.left(b), entrada.mid(b + 1)};
    }
    // The character right after the code, the separating blank, is dropped. For example, width 2
    // and "05 Modelo" give code "05" and description "Modelo".
    return {entrada.left(ancho), entrada.mid(ancho + 1)};
}

QString RellenaCodigo(const QString &codigo, int ancho)
{
    // Codes already at or beyond the width come back as typed and are never cut. With width 3, "7"
    // becomes "007" and "1234" stays "1234".
    if (codigo.isEmpty() || codigo.size() >= ancho)
        return codigo;
    return QString(ancho - codigo.size(), QLatin1Char('0')) + codigo;
}

bool SeccionEditable(const QString &seccion)
{
    // A section name made only of blanks counts as none.
    return !seccion.trimmed().isEmpty() &&
           seccion.compare(QLatin1String(PreviRedCfg::CodigoCajaCcaf1), Qt::CaseInsensitive) != 0;
}

void GuardaLista(const QString &seccion, const QStringList &entradas)
{
    // A section that may not be rewritten is left untouched, with no error.
    if (!SeccionEditable(seccion))
        return;
    QList<QPair<QString, QString>> l;
    // The value is the entry's index, so ["A x", "B y"] is saved as "A x"=0 and "B y"=1, and the
    // order survives in the values.
    for (int i = 0; i < entradas.size(); ++i)
        l.append({entradas[i], QString::number(i)});
    PreviRedCfg().fijaLista(seccion, l);
}

QPair<QString, QString> AyudaCodigos(const QString &seccion)
{
    struct Ayuda {
        const char *seccion, *titulo;
        QStringList lineas;
    };
    // Every help line ends in a bare CR. The text is a leading CR followed by the lines joined
    // with no separator, so there is no LF anywhere.
    static const QList<Ayuda> ayudas{
        {"TipoPago", "Tipo Pago",
         {"  Estos datos se refieren al tipo de pago que se está\r", "  declarando, es decir, si corresponde a remuneraciones\r",
          "  del mes (normal) o gratificaciones o bien si son pagos\r", "  retroactivos a empresas publicas.\r"}},
        {"Tipo Trabajador", "Tipo Trabajador",
         {"  Estos datos se refieren a si el trabajador está activo\r", "  (no pensionado) o pensionado aun trabajando o bien\r",
          "  si es mayor de 60 o 65 años pero nunca ha sido\r", "  pensionado\r"}},
        {"Movimiento Personal", "Movimiento personal",
         {"  Estos datos se refieren a los movimientos del personal\r",
          "  durante el mes, es decir, faltas, retiros, accidentes del\r", "  trabajo etc.\r"}},
        {"Tramo Familiar", "Tramo Familiar",
         {"  Estos datos se refieren a los tramos correspondientes\r", "  a las asignaciones familiares. \r"}},
        {"Nombre AFP", "Nombre AFP",
         {"  Estos datos corresponden a los nombres y códigos de \r", "  las AFP vigentes a la fecha\r"}},
        {"Isapres", "Isapres",
         {"  Estos datos corresponden a los nombres y códigos\r", "  de las Isapres vigentes a la fecha\r"}},
        {"CCAF", "Cajas de Compensación",
         {"  Estos datos corresponden a los nombres y códigos\r", "  de las cajas de compensación vigentes\r"}},
        {"Mutual", "Mutuales",
         {"  Estos datos corresponden a los nombres y códigos\r", "  de las mutuales de seguridad\r"}},
        {"Codigo Caja", "Cajas ex Régimen",
         {"  Estos datos corresponden a los nombres y códigos\r", "  de las cajas del ex régimen previsional\r"}},
        {"APV", "Ahorro Previsional Voluntario",
         {"  Estos datos corresponden a las instituciones autorizadas\r",
          "  para manejar los fondos correspondientes al ahorro \r", "  previsional voluntario\r"}},
        {"Comuna INP", "Comuna INP",
         {"  Estos datos corresponden a algunas de las Comunas\r", "  registradas por el INP \r"}},
    };
    // The first section that matches wins. The caption can differ from the section name ("CCAF"
    // shows "Cajas de Compensación"). No match returns two empty strings.
    for (const Ayuda &a : ayudas)
        if (seccion.compare(QString::fromUtf8(a.seccion), Qt::CaseInsensitive) == 0)
            return {QString::fromUtf8(a.titulo), QStringLiteral("\r") + a.lineas.join(QString())};
    return {};
}

} // namespace previred
