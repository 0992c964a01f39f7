#include "support/cifras_prueba.h"

#include <QRegularExpression>

bool PareceCifra(const QString &texto)
{
    const QString t = texto.trimmed();
    // Grouped thousands ("1.234.567", "1,234") with optional decimals, or digits
    // with decimals ("12,5", "0.75"), or a rate ("7%"). Other plain digits are left out: a report prints
    // its codes, account numbers, folios and day counts that way, and every
    // amount mask groups thousands.
    static const QRegularExpression cifra(QStringLiteral(
        R"(^\**(?:\$\s*)?[-+(]?\s*(?:\$\s*)?)"
        R"((?:\d{1,3}(?:[.,]\d{3})+(?:[.,]\d+)?|\d+[.,]\d+|\d+(?=\s*%)))"
        R"(\s*%?\)?(?:\.-)?$)"));
    return cifra.match(t).hasMatch();
}

QStringList CifrasSinValor(const reporte::DocumentoPreparado &doc, const QStringList &rotulos)
{
    QStringList r;
    for (int p = 0; p < doc.paginas.size(); ++p)
        for (const reporte::ElementoPagina &e : doc.paginas[p].elementos)
            if (e.tipo == reporte::ElementoPagina::Tipo::Texto && !e.valor && PareceCifra(e.texto)
                && !rotulos.contains(e.texto))
                r << QStringLiteral("page %1: %2").arg(p + 1).arg(e.texto);
    return r;
}
