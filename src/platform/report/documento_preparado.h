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
#include <memory>
#include <optional>

namespace reporte {

// One byte each: a long report holds hundreds of thousands of page elements.
enum class Alineacion : quint8 { Izquierda, Centro, Derecha };
enum class EstiloLinea : quint8 { Solida, Punteada };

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
    enum class Tipo : quint8 { Texto, Linea, Caja, Imagen };
    // What a text is in the report's columns, for the workbook: the rows'
    // texts set the columns, a heading stands in the column its centre is
    // over, a total in the column it lines up with; any other text (page
    // header, title) goes by its edge.
    enum class Rol : quint8 { Libre, Fila, Cabecera };
    // A page number or count (Banda::pagina): what its text is made of, so
    // that the text follows the page's place when documents are joined.
    struct CampoPagina {
        QString patron;              // "{pagina}" and "{paginas}" in it
        QString mascara;             // empty: "0"
        int desfase = 0;             // added to the page number
        QChar separadorMiles = QLatin1Char(',');
        QChar separadorDecimal = QLatin1Char('.');
    };

    // The small members sit together, so that no padding falls between the
    // larger ones: the legal-size book of 10,000 workers holds some 260,000
    // elements, and each 8 bytes of an element are 2 MB of it.
    Tipo tipo = Tipo::Texto;
    Alineacion alineacion = Alineacion::Izquierda;
    EstiloLinea estilo = EstiloLinea::Solida;
    bool ajuste = false;  // word wrap inside the box
    Rol rol = Rol::Libre;
    QRectF caja;          // texts, boxes and pictures
    QLineF linea;         // lines
    QString texto;
    Fuente fuente;
    QColor color = Qt::black;
    QColor relleno;       // boxes: invalid for none
    double grosor = 0.2;  // lines and box borders, mm; 0 for a box without border
    QImage imagen;
    // A text that prints a number: the number as printed (rounded to the
    // decimals shown) and the spreadsheet format that shows it the same way
    // (FormatoNumero::formatoHoja), so that a workbook holds it as a number.
    // Unset for every other text: no text is read back as a number.
    std::optional<double> valor;
    QString formatoHoja;
    // Set on page fields only, one or two of a page's elements: every other
    // element carries one null pointer, not the field's texts.
    std::shared_ptr<const CampoPagina> campoPagina;
};

}  // namespace reporte

// Every member moves as its bytes (implicitly shared Qt values, a shared
// pointer, plain values): a page's list grows without copying each element.
Q_DECLARE_TYPEINFO(reporte::ElementoPagina, Q_RELOCATABLE_TYPE);

namespace reporte {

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
