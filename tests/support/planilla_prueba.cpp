#include "support/planilla_prueba.h"

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QXmlStreamReader>

QByteArray EntradaZip(const QString &zip, const QString &entrada)
{
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), zip, entrada});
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
    QMap<QString, CeldaLeida> celdas;
    QXmlStreamReader x(EntradaZip(ruta, QStringLiteral("xl/worksheets/sheet%1.xml").arg(hoja)));
    QString ref, tipo;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == QLatin1String("c")) {
            ref = x.attributes().value(QLatin1String("r")).toString();
            tipo = x.attributes().value(QLatin1String("t")).toString();
        } else if (x.isStartElement() && x.name() == QLatin1String("v")) {
            const QString v = x.readElementText();
            CeldaLeida c;
            c.numero = tipo.isEmpty() || tipo == QLatin1String("n");
            c.valor = tipo == QLatin1String("s") ? compartidos.value(v.toInt()) : v;
            celdas.insert(ref, c);
        }
    }
    return celdas;
}
