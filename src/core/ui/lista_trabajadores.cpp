/*
 * Bridges the employee check list widget to the list-based helpers in consultas_datos: filling it
 * with checked lines and asking whether every line is checked.
 */
#include "core/ui/lista_trabajadores.h"

#include "core/consultas_datos.h"

#include <QListWidget>

void CargaTrabajadoresCheckList(QListWidget &Lista, QString &Texto)
{
    QStringList lineas;
    // When the list overload answers false the widget is left untouched, keeping its previous
    // lines.
    if (!CargaTrabajadoresCheckList(lineas, Texto))
        return;
    Lista.clear();
    for (const QString &linea : std::as_const(lineas)) {
        auto *item = new QListWidgetItem(linea, &Lista);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
}

bool TodosMarcados(const QListWidget &Lista)
{
    QList<bool> marcas;
    for (int i = 0; i < Lista.count(); ++i)
        marcas.append(Lista.item(i)->checkState() == Qt::Checked);
    // Collects one flag per line in list order and lets the list overload decide; zero lines give
    // an empty list.
    return TodosMarcados(marcas);
}
