#include "masterdata/articulos.h"

#include "core/configuracion.h"

QString ValidaTextoArticulo(const QString &texto, const QStringList &lista, int excepto)
{
    const QString t = texto.trimmed();
    if (t.contains(QLatin1Char('=')) || t.contains(QLatin1Char('[')) || t.contains(QLatin1Char('\n'))
        || t.contains(QLatin1Char('\r')) || t.startsWith(QLatin1Char(';')))
        return QStringLiteral("El texto \"%1\" no puede contener \"=\", \"[\" ni saltos de línea, "
                              "ni comenzar con \";\".").arg(t);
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
    QStringList explicaciones = m_explicaciones.mid(0, m_articulos.size());
    ProgramaCfg().fijaArticulosDeLey(m_articulos, explicaciones);
}

QString ListaArticulos::valida(int posicion, const QString &articulo, const QString &explicacion) const
{
    if (articulo.trimmed().isEmpty() || explicacion.trimmed().isEmpty())
        return MsjArticuloVacio;
    QString error = ValidaTextoArticulo(articulo, m_articulos, posicion);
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
    if (posicion < 0 || posicion >= m_articulos.size())
        return posicion < m_articulos.size() ? posicion : m_articulos.size() - 1;
    m_articulos.removeAt(posicion);
    m_explicaciones.removeAt(posicion);
    if (m_articulos.isEmpty())
        return -1;
    return posicion < m_articulos.size() ? posicion : m_articulos.size() - 1;
}
