/*
 * Keeps the law articles and their explanations as two parallel lists, loaded from and saved to
 * ProgramaCfg, checks each text before it enters a list, and prints the saved pairs. A
 * ListaArticulos is filled by carga and edited in memory by agrega, reemplaza and elimina; agrega
 * and reemplaza call valida first. Only guarda writes it back, so until then the file keeps the
 * old lists. ReporteArticulos reads the file itself, so unsaved edits do not print.
 */
#include "masterdata/articulos.h"

#include "core/configuracion.h"
#include "platform/report/reporte.h"

QString ValidaTextoArticulo(const QString &texto, const QStringList &lista, int excepto)
{
    // The text is trimmed first, so surrounding blanks neither hide a leading ';' nor make two
    // equal texts look different.
    const QString t = texto.trimmed();
    if (t.contains(QLatin1Char('=')) || t.contains(QLatin1Char('[')) || t.contains(QLatin1Char('\n'))
        || t.contains(QLatin1Char('\r')) || t.startsWith(QLatin1Char(';')))
        return QStringLiteral("El texto \"%1\" no puede contener \"=\", \"[\" ni saltos de línea, "
                              "ni comenzar con \";\".").arg(t);
    // Entries are compared trimmed and ignoring case, skipping the one at excepto. Replacing
    // position 2 of ["A", "B", "C"] with " c " is accepted, while adding "b" (excepto -1) is
    // refused.
    for (int i = 0; i < lista.size(); ++i)
        if (i != excepto && lista[i].trimmed().compare(t, Qt::CaseInsensitive) == 0)
            return QStringLiteral("El texto \"%1\" ya está en la lista.").arg(t);
    return {};
}

void ListaArticulos::carga()
{
    const ProgramaCfg cfg;
    m_articulos = cfg.articulosDeLey();
    m_explicaciones = cfg.explicacionArticulos();
    // Lists of unequal length (a file edited by hand) pair up to the shorter.
    while (m_explicaciones.size() < m_articulos.size())
        m_explicaciones.append(QString());
}

void ListaArticulos::guarda() const
{
    // Explanations beyond the number of articles, which the file may hold, are dropped so both
    // written lists have the same length.
    QStringList explicaciones = m_explicaciones.mid(0, m_articulos.size());
    ProgramaCfg().fijaArticulosDeLey(m_articulos, explicaciones);
}

QString ListaArticulos::valida(int posicion, const QString &articulo, const QString &explicacion) const
{
    // Emptiness is judged on the trimmed text, so a text made only of blanks is refused before the
    // key checks.
    if (articulo.trimmed().isEmpty() || explicacion.trimmed().isEmpty())
        return MsjArticuloVacio;
    QString error = ValidaTextoArticulo(articulo, m_articulos, posicion);
    // The explanation is checked against the explanations only once the article has passed, so the
    // caller gets one message at a time.
    if (error.isEmpty())
        error = ValidaTextoArticulo(explicacion, m_explicaciones, posicion);
    return error;
}

QString ListaArticulos::agrega(const QString &articulo, const QString &explicacion)
{
    const QString error = valida(-1, articulo, explicacion);
    if (!error.isEmpty())
        return error;
    m_articulos.append(articulo.trimmed());
    m_explicaciones.append(explicacion.trimmed());
    return {};
}

QString ListaArticulos::reemplaza(int posicion, const QString &articulo, const QString &explicacion)
{
    // A position out of range changes nothing and asks for a selection.
    if (posicion < 0 || posicion >= m_articulos.size())
        return QStringLiteral("Seleccione un Artículo de la lista.");
    const QString error = valida(posicion, articulo, explicacion);
    if (!error.isEmpty())
        return error;
    m_articulos[posicion] = articulo.trimmed();
    m_explicaciones[posicion] = explicacion.trimmed();
    return {};
}

int ListaArticulos::elimina(int posicion)
{
    // Out of range, nothing is removed.
    if (posicion < 0 || posicion >= m_articulos.size())
        return posicion < m_articulos.size() ? posicion : m_articulos.size() - 1;
    m_articulos.removeAt(posicion);
    m_explicaciones.removeAt(posicion);
    if (m_articulos.isEmpty())
        return -1;
    // With 3 pairs, deleting position 2 leaves 2 pairs and returns 1. Deleting position 0 returns
    // 0, which now holds the former second pair.
    return posicion < m_articulos.size() ? posicion : m_articulos.size() - 1;
}

reporte::DocumentoPreparado ReporteArticulos()
{
    using namespace reporte;
    // What prints is the saved list, read again from the file.
    const ProgramaCfg cfg;
    const QStringList articulos = cfg.articulosDeLey();
    const QStringList explicaciones = cfg.explicacionArticulos();
    Reporte rep;
    rep.titulo = QStringLiteral("Artículos de Ley");
    rep.pagina = ConfiguracionPagina::carta(Orientacion::Vertical);
    Banda &titulo = rep.banda(TipoBanda::Titulo, 16);
    titulo.etiqueta(0, 0, 195, 7, QStringLiteral("ARTICULOS DE LEY")).centrado().tamano(12).negrita();
    titulo.etiqueta(0, 10, 80, 5, QStringLiteral("Articulos")).negrita();
    titulo.etiqueta(85, 10, 110, 5, QStringLiteral("Causal")).negrita();
    // One band per pair, so that a long list breaks across pages with each
    // article beside its cause.
    Banda &det = rep.banda(TipoBanda::Detalle, 5);
    det.campo(QStringLiteral("articulo"), 0, 0, 80, 4.5).ajusta().crece();
    det.campo(QStringLiteral("causal"), 85, 0, 110, 4.5).ajusta().crece();
    GeneradorReporte gen(rep);
    for (int i = 0; i < articulos.size(); ++i) {
        det[QStringLiteral("articulo")] = articulos[i];
        // value gives an empty cause when the file holds fewer explanations than articles.
        det[QStringLiteral("causal")] = explicaciones.value(i);
        gen.imprime(det);
    }
    return gen.termina();
}
