#pragma once
// The rows of a query held for a read-only grid: each column shows one field
// of the row, amounts with "," thousands and no decimals, dates day first.

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QVariantHash>
#include <functional>

namespace db { class Consulta; }

enum class FormatoColumna { Texto, Monto, Fecha };

struct ColumnaGrilla {
    QString titulo;
    QString campo;   // field name; matched without regard to case
    FormatoColumna formato = FormatoColumna::Texto;
};

class ModeloDatos : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ModeloDatos(QObject *parent = nullptr);

    void fijaColumnas(const QList<ColumnaGrilla> &columnas);
    // Fields a window derives from the row read (a full name, say). The row
    // holds its fields by their upper-case names, and the derived fields are
    // kept under theirs in upper case too, as columns and valor() look them up.
    void fijaCalculados(std::function<void(QVariantHash &fila)> calcula);

    // Replaces the rows with those of the opened query, from its current row on.
    void carga(db::Consulta &consulta);
    void limpia();

    QVariant valor(int fila, const QString &campo) const;
    const QList<ColumnaGrilla> &columnas() const { return m_columnas; }

    int rowCount(const QModelIndex &padre = {}) const override;
    int columnCount(const QModelIndex &padre = {}) const override;
    QVariant data(const QModelIndex &indice, int rol) const override;
    QVariant headerData(int seccion, Qt::Orientation orientacion, int rol) const override;

private:
    QList<ColumnaGrilla> m_columnas;
    QList<QVariantHash> m_filas;
    std::function<void(QVariantHash &)> m_calcula;
};
