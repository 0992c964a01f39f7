#pragma once
// The labour-law articles that end a contract, each with its explanation:
// two parallel lists kept in the data folder's Programa.cfg, where each text
// is a key name. A text that the file cannot hold as a key is refused.

#include "platform/report/documento_preparado.h"

#include <QString>
#include <QStringList>

inline const QString MsjArticuloVacio = QStringLiteral("El Párrafo y la Explicación No deben estar vacíos");

// Why a text cannot be stored as a key of the file ("=", "[", a line break,
// a leading ";"), or why it would collide with another entry of its list
// (the file's keys ignore case); empty when it can. `excepto` is the
// position being replaced, -1 when adding.
QString ValidaTextoArticulo(const QString &texto, const QStringList &lista, int excepto = -1);

class ListaArticulos {
public:
    // Reads both lists from the file.
    void carga();
    // Writes both lists, each key's value its position.
    void guarda() const;

    const QStringList &articulos() const { return m_articulos; }
    const QStringList &explicaciones() const { return m_explicaciones; }
    int cantidad() const { return m_articulos.size(); }

    // Appends a pair; the message that refuses it, or empty.
    QString agrega(const QString &articulo, const QString &explicacion);
    // Replaces the pair at a position; the message that refuses it, or empty.
    QString reemplaza(int posicion, const QString &articulo, const QString &explicacion);
    // Deletes the pair; the position to select afterwards (the same one, or
    // the previous one when the last was deleted; -1 when none is left).
    int elimina(int posicion);

private:
    QString valida(int posicion, const QString &articulo, const QString &explicacion) const;
    QStringList m_articulos;
    QStringList m_explicaciones;
};

// "ARTICULOS DE LEY": the saved list, read again from the file.
reporte::DocumentoPreparado ReporteArticulos();
