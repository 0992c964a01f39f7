/*
 * Gives a report's pages by number or in order, whether the report is held whole (FuenteDocumento)
 * or laid out a stretch at a time (FuenteTramos). The base class counts pages by calling avanza()
 * until it says false, and its recorre() and documento() build on pagina(). FuenteTramos keeps a
 * page count for each stretch counted so far and a single laid-out stretch, laying another out
 * whenever a page of it is asked for. A pointer from pagina() points into that held stretch, so
 * asking for a page in another stretch replaces what it points to.
 */
#include "platform/report/fuente_paginas.h"

namespace reporte {

int FuentePaginas::cantidadPaginas()
{
    while (avanza()) {
    }
    return paginasConocidas();
}

bool FuentePaginas::recorre(const std::function<bool(const PaginaPreparada &)> &visita)
{
    // After the first call the source is complete, so later calls only read the count.
    for (int n = 1; n <= cantidadPaginas(); ++n) {
        const PaginaPreparada *p = pagina(n);
        if (p && !visita(*p))
            return false;
    }
    return true;
}

DocumentoPreparado FuentePaginas::documento()
{
    DocumentoPreparado d;
    d.titulo = titulo();
    recorre([&](const PaginaPreparada &p) {
        d.paginas.append(p);
        return true;
    });
    return d;
}

const PaginaPreparada *FuenteDocumento::pagina(int numero)
{
    // Pages are 1-based: 0, negatives and anything past the last page give null.
    if (numero < 1 || numero > m_documento.cantidadPaginas())
        return nullptr;
    return &m_documento.paginas.at(numero - 1);
}

bool FuenteDocumento::recorre(const std::function<bool(const PaginaPreparada &)> &visita)
{
    for (const PaginaPreparada &p : std::as_const(m_documento.paginas))
        if (!visita(p))
            return false;
    return true;
}

std::shared_ptr<FuentePaginas> fuenteDe(DocumentoPreparado documento)
{
    return std::make_shared<FuenteDocumento>(std::move(documento));
}

FuenteTramos::FuenteTramos(QString titulo, int tramos, Tramo tramo)
    : m_titulo(std::move(titulo)), m_tramos(qMax(0, tramos)), m_tramo(std::move(tramo))
{
    m_paginasTramo.reserve(size_t(m_tramos));
}

const DocumentoPreparado &FuenteTramos::tramo(int k)
{
    // Asking again for the held stretch reuses it without laying it out.
    if (k != m_tramoGuardado) {
        // The old stretch goes first, so that two are never held at once.
        m_guardado = DocumentoPreparado();
        // Marked as held only once m_tramo(k) has returned, so a throwing layout leaves no stretch
        // taken for held.
        m_tramoGuardado = -1;
        m_guardado = m_tramo(k);
        m_tramoGuardado = k;
        // Stretches are counted only in order: a count is recorded the first time stretch k equals
        // the number counted so far, and never twice.
        if (k == int(m_paginasTramo.size())) {
            m_paginasTramo.push_back(m_guardado.cantidadPaginas());
            m_conocidas += m_guardado.cantidadPaginas();
        }
    }
    return m_guardado;
}

bool FuenteTramos::avanza()
{
    if (completa())
        return false;
    tramo(int(m_paginasTramo.size()));
    return true;
}

const PaginaPreparada *FuenteTramos::pagina(int numero)
{
    if (numero < 1)
        return nullptr;
    int primera = 1;  // first page of stretch k
    for (int k = 0; k < m_tramos; ++k) {
        // Stretches are counted as the search reaches them; with stretches of 3 and 4 pages, page
        // 5 skips the first (primera becomes 4) and is index 1 of the second.
        if (k == int(m_paginasTramo.size()))
            avanza();
        const int paginas = m_paginasTramo[size_t(k)];
        if (numero < primera + paginas)
            return &tramo(k).paginas.at(numero - primera);
        primera += paginas;
    }
    return nullptr;
}

bool FuenteTramos::recorre(const std::function<bool(const PaginaPreparada &)> &visita)
{
    // Each stretch is laid out once, replacing the held one, so only one is ever in memory.
    for (int k = 0; k < m_tramos; ++k) {
        for (const PaginaPreparada &p : std::as_const(tramo(k).paginas))
            if (!visita(p))
                return false;
    }
    return true;
}

}  // namespace reporte
