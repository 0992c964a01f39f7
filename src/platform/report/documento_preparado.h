#pragma once
// A report laid out into pages: what the preview shows, the printer prints,
// the exports write and the tests read. Every position is in millimetres from
// the top-left corner of the paper.

#include <QColor>
#include <QImage>
#include <QLineF>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

namespace reporte {

enum class Alineacion { Izquierda, Centro, Derecha };
enum class EstiloLinea { Solida, Punteada };

// Family names as the reports write them ("Arial", "Times New Roman",
// "Courier New"); the renderers draw them with the metric-compatible
// Liberation fonts.
struct Fuente {
    QString familia = QStringLiteral("Arial");
    double puntos = 8.0;
    bool negrita = false;
    bool cursiva = false;
    bool subrayada = false;
};

struct ElementoPagina {
    enum class Tipo { Texto, Linea, Caja, Imagen };
    Tipo tipo = Tipo::Texto;
    QRectF caja;          // texts, boxes and pictures
    QLineF linea;         // lines
    QString texto;
    Fuente fuente;
    Alineacion alineacion = Alineacion::Izquierda;
    bool ajuste = false;  // word wrap inside the box
    QColor color = Qt::black;
    QColor relleno;       // boxes: invalid for none
    double grosor = 0.2;  // lines and box borders, mm; 0 for a box without border
    EstiloLinea estilo = EstiloLinea::Solida;
    QImage imagen;
};

struct PaginaPreparada {
    QSizeF tamano;  // mm, as the page lies (landscape is wider than tall)
    QList<ElementoPagina> elementos;  // in drawing order

    // The texts of the page, top to bottom and left to right.
    QStringList textos() const;
    bool contiene(const QString &texto) const { return textos().contains(texto); }
};

class DocumentoPreparado {
public:
    QString titulo;
    QList<PaginaPreparada> paginas;

    int cantidadPaginas() const { return int(paginas.size()); }
    // Texts of page `numero` (1-based).
    QStringList textos(int numero) const;
    // Appends the pages of another document (composite reports).
    void agrega(const DocumentoPreparado &otro) { paginas += otro.paginas; }
};

}  // namespace reporte
