/*
 * Turns a list of payees and net amounts into pre-printed cheques, one page each.
 * AplicaFormatoCheque copies the company's field positions into the report's FormatoCheque, and
 * agrega queues the rows; both come before prepara, which reads them. prepara lays out a single
 * detail band from that layout and refills its fields for each queued row. LeeCheques and
 * ChequesAPagar supply those rows: the month's cheques table, minus any net that is not positive.
 */
#include "payroll/cheques.h"

#include "core/carpetas.h"
#include "core/configuracion.h"
#include "core/monto_palabras.h"
#include "core/textos.h"
#include "platform/db/consulta.h"
#include "platform/report/reporte.h"

#include <QDir>

using namespace reporte;

namespace cheques {

QString MontoEnCifras(double monto)
{
    // The ",0" pattern writes the amount with thousands separators and no decimals, and the stars
    // and ".-" close the figure off on both sides.
    return QStringLiteral("*****") + FormatoNumero().formatea(monto, QStringLiteral(",0")) + QStringLiteral(".-");
}

QString RellenaAsteriscos(const QString &texto, int largo)
{
    // A text at or over `largo` comes back whole and is never cut; "ABC" with largo 5 becomes
    // "ABC**".
    return texto.size() >= largo ? texto : texto + QString(largo - texto.size(), QChar('*'));
}

LineasPalabras DivideMontoPalabras(double monto)
{
    const QString w = MontoEnPalabras(monto);
    if (w.size() < 60)
        return {RellenaAsteriscos(w), QString(60, QChar('*'))};
    int corte = -1;
    for (int i = 59; i >= 0; --i)
        if (w[i] == ' ') {
            corte = i;
            break;
        }
    // The words begin with a blank, so a cut is always found.
    return {RellenaAsteriscos(w.left(corte + 1)), RellenaAsteriscos(w.mid(corte + 1))};
}

// Names past 50 characters are cut; rows keep the order of the calls, which is the order of the
// pages.
void TFrmFormatoCheques::agrega(const QString &nombre, double sueldo) { m_filas.append({nombre.left(50), sueldo}); }

DocumentoPreparado TFrmFormatoCheques::prepara(const QDate &fecha) const
{
    Reporte rep;
    rep.titulo = QStringLiteral("Cheques");
    // The page takes the form's millimetre size with no margins, and the band is placed 10 report
    // pixels short of the page length.
    rep.pagina = ConfiguracionPagina::conMedida(formato.ancho, formato.largo).sinMargenes();
    Banda &b = rep.banda(TipoBanda::Detalle, formato.largo - px(10));
    // Every field is 17 pixels high in size 10 text, its top-left taken from the layout point
    // converted with px.
    const auto texto = [&](const QString &nombre, const QPoint &p, double ancho) -> Elemento & {
        return b.campo(nombre, px(p.x()), px(p.y()), ancho, px(17)).tamano(10);
    };
    // The figures and the date widen to their text, as the form's labels
    // did: a long month name ("SEPTIEMBRE") is never cut on the cheque.
    texto(QStringLiteral("monto"), formato.monto, 45).crece();
    texto(QStringLiteral("dia"), formato.dia, px(30)).crece();
    texto(QStringLiteral("mes"), formato.mes, px(45)).crece();
    texto(QStringLiteral("ano"), formato.ano, px(40)).crece();
    texto(QStringLiteral("nombre"), formato.nombre, px(418));
    texto(QStringLiteral("palabras"), formato.palabras, px(418));
    texto(QStringLiteral("palabras2"), formato.palabras2, px(418));
    // Each crossing line is drawn 4.5 above the item's row, 49 or 65 long, and is hidden when its
    // flag is false.
    b.linea(px(formato.orden.x()), px(formato.orden.y() + 4.5), px(formato.orden.x() + 49), px(formato.orden.y() + 4.5))
        .grosor(0.4)
        .nombra(QStringLiteral("orden"))
        .muestra(tachaOrden);
    b.linea(px(formato.portador.x()), px(formato.portador.y() + 4.5), px(formato.portador.x() + 65),
            px(formato.portador.y() + 4.5))
        .grosor(0.4)
        .nombra(QStringLiteral("portador"))
        .muestra(tachaPortador);

    GeneradorReporte gen(rep);
    for (const FilaCheque &f : m_filas) {
        const LineasPalabras l = DivideMontoPalabras(f.Sueldo);
        (b[QStringLiteral("monto")] = MontoEnCifras(f.Sueldo)).cifra(f.Sueldo, QStringLiteral("'*****',0'.-'"));
        b[QStringLiteral("dia")] = QString::number(fecha.day());
        b[QStringLiteral("mes")] = NombreMes(QString::number(fecha.month())).toUpper();
        b[QStringLiteral("ano")] = QString::number(fecha.year());
        // The payee's name is starred to 61 characters, like the words.
        b[QStringLiteral("nombre")] = RellenaAsteriscos(f.nombre);
        b[QStringLiteral("palabras")] = l.linea1;
        b[QStringLiteral("palabras2")] = l.linea2;
        // The band is nearly the page's length: each cheque takes a page.
        gen.imprime(b);
    }
    // With no rows, no band is printed before the document is closed.
    return gen.termina();
}

QList<ChequeMes> LeeCheques(const QString &carpetaMes)
{
    QList<ChequeMes> r;
    // Equal names keep the table's insertion order through rowid.
    db::Consulta q(carpetaMes, QStringLiteral("Select * from cheques order by chq_nombre collate ESPANOL, rowid"));
    for (q.abre(); !q.eof(); q.siguiente())
        r.append({q.texto(QStringLiteral("CHQ_RUT")), q.texto(QStringLiteral("CHQ_NOMBRE")), q.numero(QStringLiteral("CHQ_SUELDO"))});
    return r;
}

QList<ChequeMes> ChequesAPagar(const QList<ChequeMes> &elegidos, QStringList *omitidos)
{
    QList<ChequeMes> r;
    for (const ChequeMes &c : elegidos) {
        // A net of zero or less gets no cheque; `omitidos` may be null, and then those rows are
        // dropped without being named.
        if (c.Sueldo > 0)
            r.append(c);
        else if (omitidos)
            *omitidos << c.Nombre.trimmed() + QStringLiteral(" (") + c.Rut.trimmed() + QLatin1Char(')');
    }
    return r;
}

QString MedidasChequeInvalidas(double largo, double ancho)
{
    // The negated test also rejects NaN, which `largo <= 0` would let through; the length is
    // checked first, so only one problem is reported.
    if (!(largo > 0))
        return QStringLiteral("El largo del cheque debe ser mayor que 0 cm.");
    if (!(ancho > 0))
        return QStringLiteral("El ancho del cheque debe ser mayor que 0 cm.");
    return {};
}

void AplicaFormatoCheque(TFrmFormatoCheques &reporte, const QString &carpetaEmpresa)
{
    const ::FormatoCheque c = EmpresaCfg(carpetaEmpresa.isEmpty() ? CarpetaEmpresa() : carpetaEmpresa).cheques();
    // Each item's column becomes x and its row becomes y, in the same report pixels that prepara
    // converts.
    const auto pos = [&](ItemCheque i) { return QPoint(c[i].columna, c[i].fila); };
    FormatoCheque &f = reporte.formato;
    f.largo = c.largo;
    f.ancho = c.ancho;
    f.monto = pos(ItemCheque::Monto);
    f.dia = pos(ItemCheque::Dia);
    f.mes = pos(ItemCheque::Mes);
    f.ano = pos(ItemCheque::Ano);
    f.orden = pos(ItemCheque::Orden);
    f.portador = pos(ItemCheque::Portador);
    f.nombre = pos(ItemCheque::Nombre);
    f.palabras = pos(ItemCheque::MontoPalabras);
    f.palabras2 = pos(ItemCheque::MontoPalabras2);
}

} // namespace cheques
