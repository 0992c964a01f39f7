/*
 * Reads an .xlsx back through the unzip tool writing each part to stdout, parsing each part with
 * QXmlStreamReader. The shared strings are read first, then the styles (fonts, number formats and
 * cell formats, resolved into one list indexed like a cell's "s" attribute), then the chosen
 * sheet's cells. Text cells have their index replaced by the shared string, and every cell takes
 * its boldness, alignment and format from its style.
 */
#include "support/planilla_prueba.h"

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QXmlStreamReader>

QByteArray EntradaZip(const QString &zip, const QString &entrada)
{
    QProcess unzip;
    // "-p" writes the entry to stdout. A missing entry or file gives no output, so the XML reader
    // sees an empty document and yields nothing.
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), zip, entrada});
    // waitForFinished uses Qt's default 30-second limit.
    unzip.waitForFinished();
    return unzip.readAllStandardOutput();
}

bool HayLectorPlanillas() { return !QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty(); }

QMap<QString, CeldaLeida> LeePlanilla(const QString &ruta, int hoja)
{
    QStringList compartidos;
    {
        QXmlStreamReader x(EntradaZip(ruta, QStringLiteral("xl/sharedStrings.xml")));
        QString actual;
        bool dentro = false;
        while (!x.atEnd()) {
            x.readNext();
            // A shared string may be split into rich-text runs, each in its own <t>, and the runs
            // are joined; for example, "Total " and "mes" give "Total mes". A string's index is
            // its position in the list.
            if (x.isStartElement() && x.name() == QLatin1String("si")) {
                dentro = true;
                actual.clear();
            } else if (dentro && x.isStartElement() && x.name() == QLatin1String("t")) {
                actual += x.readElementText();
            } else if (x.isEndElement() && x.name() == QLatin1String("si")) {
                dentro = false;
                compartidos << actual;
            }
        }
    }
    // The cell formats: bold from the format's font, the horizontal alignment.
    struct Estilo {
        bool negrita = false;
        QString alineacion;
        QString formato;
    };
    QList<Estilo> estilos;
    {
        QList<bool> fuentesNegritas;
        QList<int> fuenteDeEstilo;
        // Built-in format ids 1 to 4 are preset; any numFmt in the file adds to or replaces these,
        // and an id with no entry gives an empty format.
        QMap<int, QString> codigos{{1, QStringLiteral("0")}, {2, QStringLiteral("0.00")}, {3, QStringLiteral("#,##0")}, {4, QStringLiteral("#,##0.00")}};   // built in

        QXmlStreamReader x(EntradaZip(ruta, QStringLiteral("xl/styles.xml")));
        bool enFuentes = false, enEstilos = false;
        while (!x.atEnd()) {
            x.readNext();
            const auto nombre = x.name();
            if (x.isStartElement()) {
                if (nombre == QLatin1String("fonts"))
                    enFuentes = true;
                else if (nombre == QLatin1String("cellXfs"))
                    enEstilos = true;
                else if (nombre == QLatin1String("numFmt"))
                    codigos.insert(x.attributes().value(QLatin1String("numFmtId")).toInt(),
                                   x.attributes().value(QLatin1String("formatCode")).toString());
                else if (enFuentes && nombre == QLatin1String("font"))
                    fuentesNegritas << false;
                else if (enFuentes && nombre == QLatin1String("b") && !fuentesNegritas.isEmpty())
                    fuentesNegritas.last() = true;
                else if (enEstilos && nombre == QLatin1String("xf")) {
                    // The n-th xf in cellXfs is style n, which a cell names in its "s" attribute.
                    fuenteDeEstilo << x.attributes().value(QLatin1String("fontId")).toInt();
                    estilos << Estilo{};
                    estilos.last().formato = codigos.value(x.attributes().value(QLatin1String("numFmtId")).toInt());
                } else if (enEstilos && nombre == QLatin1String("alignment") && !estilos.isEmpty())
                    estilos.last().alineacion = x.attributes().value(QLatin1String("horizontal")).toString();
            } else if (x.isEndElement()) {
                if (nombre == QLatin1String("fonts"))
                    enFuentes = false;
                else if (nombre == QLatin1String("cellXfs"))
                    enEstilos = false;
            }
        }
        // Boldness is resolved after the pass, because the fonts and the xfs are collected in the
        // same loop; an unknown font id gives false through value().
        for (int i = 0; i < estilos.size(); ++i)
            estilos[i].negrita = fuentesNegritas.value(fuenteDeEstilo.at(i));
    }
    QMap<QString, CeldaLeida> celdas;
    QXmlStreamReader x(EntradaZip(ruta, QStringLiteral("xl/worksheets/sheet%1.xml").arg(hoja)));
    QString ref, tipo;
    int estilo = 0;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == QLatin1String("c")) {
            ref = x.attributes().value(QLatin1String("r")).toString();
            tipo = x.attributes().value(QLatin1String("t")).toString();
            // A cell without "s" gets 0, the first format.
            estilo = x.attributes().value(QLatin1String("s")).toInt();
        } else if (x.isStartElement() && x.name() == QLatin1String("v")) {
            const QString v = x.readElementText();
            CeldaLeida c;
            // A missing "t" or "n" means a number; "s" means a shared string, and any other type
            // keeps its raw text as a non-number.
            c.numero = tipo.isEmpty() || tipo == QLatin1String("n");
            c.valor = tipo == QLatin1String("s") ? compartidos.value(v.toInt()) : v;
            c.negrita = estilos.value(estilo).negrita;
            c.alineacion = estilos.value(estilo).alineacion;
            c.formato = estilos.value(estilo).formato;
            // Cells without a <v> element, such as empty styled cells, never enter the map.
            celdas.insert(ref, c);
        }
    }
    return celdas;
}
