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
#include <optional>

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
    // What a text is in the report's columns, for the workbook: the rows'
    // texts set the columns, a heading stands in the column its centre is
    // over, a total in the column it lines up with; any other text (page
    // header, title) goes by its edge.
    enum class Rol { Libre, Fila, Cabecera };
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
    // A text that prints a number: the number as printed (rounded to the
    // decimals shown) and the spreadsheet format that shows it the same way
    // (FormatoNumero::formatoHoja), so that a workbook holds it as a number.
    // Unset for every other text: no text is read back as a number.
    std::optional<double> valor;
    QString formatoHoja;
    Rol rol = Rol::Libre;
    // A page number or count (Banda::pagina): what its text is made of, so
    // that the text follows the page's place when documents are joined.
    struct CampoPagina {
        QString patron;              // "{pagina}" and "{paginas}" in it
        QString mascara;             // empty: "0"
        int desfase = 0;             // added to the page number
        QChar separadorMiles = QLatin1Char(',');
        QChar separadorDecimal = QLatin1Char('.');
    };
    std::optional<CampoPagina> campoPagina;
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
    // Appends the pages of another document (composite reports): one
    // document, printed as one job, numbered on from the pages before.
    void agrega(const DocumentoPreparado &otro);
    // Writes every page field's text from its page's place and the page count.
    void numeraPaginas();
};

}  // namespace reporte
