#include "platform/report/documento_preparado.h"

#include "platform/report/formato_numero.h"

#include <algorithm>

namespace reporte {

QStringList PaginaPreparada::textos() const
{
    QList<const ElementoPagina *> lista;
    for (const ElementoPagina &e : elementos)
        if (e.tipo == ElementoPagina::Tipo::Texto)
            lista.append(&e);
    std::stable_sort(lista.begin(), lista.end(), [](const ElementoPagina *a, const ElementoPagina *b) {
        const int filaA = qRound(a->caja.top() * 2), filaB = qRound(b->caja.top() * 2);
        if (filaA != filaB)
            return filaA < filaB;
        return a->caja.left() < b->caja.left();
    });
    QStringList salida;
    for (const ElementoPagina *e : lista)
        salida << e->texto;
    return salida;
}

QStringList DocumentoPreparado::textos(int numero) const
{
    if (numero < 1 || numero > paginas.size())
        return {};
    return paginas.at(numero - 1).textos();
}

void DocumentoPreparado::agrega(const DocumentoPreparado &otro)
{
    paginas += otro.paginas;
    numeraPaginas();
}

void DocumentoPreparado::numeraPaginas()
{
    const int total = cantidadPaginas();
    // Read through a const view and write only a text that changes: a page
    // joined from another document shares its elements with it, and copying
    // every page of a long document to find its few page fields would hold
    // it twice.
    paginas.detach();
    for (int n = 0; n < total; ++n) {
        const QList<ElementoPagina> &elementos = std::as_const(paginas).at(n).elementos;
        for (qsizetype i = 0; i < elementos.size(); ++i) {
            const ElementoPagina::CampoPagina *c = elementos.at(i).campoPagina.get();
            if (!c)
                continue;
            const FormatoNumero formato(c->separadorMiles, c->separadorDecimal);
            const QString mascara = c->mascara.isEmpty() ? QStringLiteral("0") : c->mascara;
            QString texto = c->patron;
            texto.replace(QLatin1String("{pagina}"), formato.formatea(n + 1 + c->desfase, mascara));
            texto.replace(QLatin1String("{paginas}"), formato.formatea(total, mascara));
            if (texto != elementos.at(i).texto)
                paginas[n].elementos[i].texto = texto;
        }
    }
}

}  // namespace reporte
