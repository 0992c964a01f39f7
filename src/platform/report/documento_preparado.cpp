#include "platform/report/documento_preparado.h"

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

}  // namespace reporte
