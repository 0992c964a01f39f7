/*
 * Holds the rows of a query as hashes keyed by upper-case field names and serves them to a
 * read-only grid. fijaColumnas sets which field each column shows and in what format. carga reads
 * the query to its end, applying the derived-field function to each row when one is set. data()
 * looks each cell up through valor() and formats it by the column's kind. Setting columns, loading
 * and clearing each reset the model, so views refetch everything.
 */
#include "platform/widgets/modelo_datos.h"

#include "platform/db/consulta.h"
#include "platform/widgets/edit_monto.h"

ModeloDatos::ModeloDatos(QObject *parent) : QAbstractTableModel(parent) {}

void ModeloDatos::fijaColumnas(const QList<ColumnaGrilla> &columnas)
{
    beginResetModel();
    m_columnas = columnas;
    endResetModel();
}

// The function is only stored; it acts from the next carga on, and rows already loaded keep what
// they had.
void ModeloDatos::fijaCalculados(std::function<void(QVariantHash &)> calcula)
{
    m_calcula = std::move(calcula);
}

void ModeloDatos::carga(db::Consulta &consulta)
{
    beginResetModel();
    m_filas.clear();
    const QStringList campos = consulta.campos();
    for (; !consulta.eof(); consulta.siguiente()) {
        QVariantHash fila;
        for (const QString &c : campos)
            fila.insert(c.toUpper(), consulta.campo(c));
        if (m_calcula) {
            m_calcula(fila);
            // The loop runs over a copy of the keys, so moving a key is harmless to it; a derived
            // "nombre" becomes "NOMBRE" and replaces any field already stored under that name.
            for (const QString &k : fila.keys())
                if (k != k.toUpper())
                    fila.insert(k.toUpper(), fila.take(k));
        }
        m_filas.append(fila);
    }
    endResetModel();
}

void ModeloDatos::limpia()
{
    beginResetModel();
    m_filas.clear();
    endResetModel();
}

QVariant ModeloDatos::valor(int fila, const QString &campo) const
{
    if (fila < 0 || fila >= m_filas.size())
        return {};
    return m_filas.at(fila).value(campo.toUpper());
}

int ModeloDatos::rowCount(const QModelIndex &padre) const
{
    return padre.isValid() ? 0 : int(m_filas.size());
}

int ModeloDatos::columnCount(const QModelIndex &padre) const
{
    return padre.isValid() ? 0 : int(m_columnas.size());
}

QVariant ModeloDatos::data(const QModelIndex &indice, int rol) const
{
    if (!indice.isValid() || indice.column() >= m_columnas.size())
        return {};
    const ColumnaGrilla &col = m_columnas.at(indice.column());
    if (rol == Qt::TextAlignmentRole && col.formato == FormatoColumna::Monto)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (rol != Qt::DisplayRole)
        return {};
    // valor() checks the row and returns an invalid QVariant when it is out of range, which
    // isNull() turns into empty text.
    const QVariant v = valor(indice.row(), col.campo);
    if (v.isNull())
        return QString();
    switch (col.formato) {
    case FormatoColumna::Monto:
        return textoMonto(v.toDouble());
    case FormatoColumna::Fecha: {
        // A date column takes a QDate or an ISO text and shows it day first; a text that does not
        // read as ISO shows unchanged.
        const QDate f = v.typeId() == QMetaType::QDate ? v.toDate() : QDate::fromString(v.toString(), Qt::ISODate);
        return f.isValid() ? f.toString(QStringLiteral("dd/MM/yyyy")) : v.toString();
    }
    case FormatoColumna::Texto:
        break;
    }
    return v.toString();
}

QVariant ModeloDatos::headerData(int seccion, Qt::Orientation orientacion, int rol) const
{
    if (orientacion == Qt::Horizontal && rol == Qt::DisplayRole && seccion >= 0 && seccion < m_columnas.size())
        return m_columnas.at(seccion).titulo;
    return QAbstractTableModel::headerData(seccion, orientacion, rol);
}
