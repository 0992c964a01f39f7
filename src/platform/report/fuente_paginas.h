#pragma once
// Pages laid out as they are shown or printed. A long report (every slip of
// a large company, a range of folio sheets) is laid out a stretch at a time:
// the preview asks for the page it shows, the printer walks the pages in
// order, and only the stretch at hand is held in memory, so memory does not
// grow with the page count. Short reports keep their whole prepared document
// behind the same interface.

#include "platform/report/documento_preparado.h"

#include <functional>
#include <memory>
#include <vector>

namespace reporte {

class FuentePaginas {
public:
    virtual ~FuentePaginas() = default;

    virtual QString titulo() const = 0;
    virtual void fijaTitulo(const QString &titulo) = 0;

    // Pages counted so far; all of them once completa().
    virtual int paginasConocidas() const = 0;
    virtual bool completa() const = 0;
    // Lays out the next stretch to count its pages; false once complete.
    virtual bool avanza() = 0;
    // Every page counted (laying out what is still unknown).
    int cantidadPaginas();

    // Page `numero` (1-based), laid out when needed; valid until the next
    // call. Null past the last page.
    virtual const PaginaPreparada *pagina(int numero) = 0;

    // Every page in order, a stretch at a time; stops when `visita` says
    // false (and then returns false).
    virtual bool recorre(const std::function<bool(const PaginaPreparada &)> &visita);

    // The whole document in memory, for the exports that write it at once.
    virtual DocumentoPreparado documento();
};

// A document already prepared.
class FuenteDocumento : public FuentePaginas {
public:
    explicit FuenteDocumento(DocumentoPreparado documento) : m_documento(std::move(documento)) {}

    QString titulo() const override { return m_documento.titulo; }
    void fijaTitulo(const QString &titulo) override { m_documento.titulo = titulo; }
    int paginasConocidas() const override { return m_documento.cantidadPaginas(); }
    bool completa() const override { return true; }
    bool avanza() override { return false; }
    const PaginaPreparada *pagina(int numero) override;
    bool recorre(const std::function<bool(const PaginaPreparada &)> &visita) override;
    DocumentoPreparado documento() override { return m_documento; }

private:
    DocumentoPreparado m_documento;
};

std::shared_ptr<FuentePaginas> fuenteDe(DocumentoPreparado documento);

// A report whose stretches are laid out independently of one another (each
// starts on a page of its own and no page shows the page count): `tramo(k)`
// lays out stretch k of `tramos` and gives its pages. The page count is
// learnt stretch by stretch; the last stretch laid out is kept for the
// preview's paging.
class FuenteTramos : public FuentePaginas {
public:
    using Tramo = std::function<DocumentoPreparado(int tramo)>;
    FuenteTramos(QString titulo, int tramos, Tramo tramo);

    QString titulo() const override { return m_titulo; }
    void fijaTitulo(const QString &titulo) override { m_titulo = titulo; }
    int paginasConocidas() const override { return m_conocidas; }
    bool completa() const override { return int(m_paginasTramo.size()) == m_tramos; }
    bool avanza() override;
    const PaginaPreparada *pagina(int numero) override;
    bool recorre(const std::function<bool(const PaginaPreparada &)> &visita) override;

private:
    const DocumentoPreparado &tramo(int k);

    QString m_titulo;
    int m_tramos = 0;
    Tramo m_tramo;
    std::vector<int> m_paginasTramo;  // page count of each stretch counted so far
    int m_conocidas = 0;
    int m_tramoGuardado = -1;
    DocumentoPreparado m_guardado;
};

}  // namespace reporte
