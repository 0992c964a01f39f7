#include "core/escrituras_pendientes.h"

#include <QList>
#include <QPair>

namespace pendientes {

namespace {

QList<QPair<QString, Finalizador>> &finalizadores()
{
    static QList<QPair<QString, Finalizador>> f;
    return f;
}

} // namespace

void Registra(const QString &clave, Finalizador finalizador)
{
    for (auto &f : finalizadores())
        if (f.first == clave) {
            f.second = std::move(finalizador);
            return;
        }
    finalizadores().append({clave, std::move(finalizador)});
}

void CompletaEmpresa(const QString &codigo)
{
    // A copy: a finisher never registers another while it runs, but the
    // list must not move under the loop if one did.
    const auto lista = finalizadores();
    for (const auto &f : lista)
        if (f.second)
            f.second(codigo);
}

EscrituraEnPasos::EscrituraEnPasos(const QString &codigo) : m_cerrojo(codigo, TrabajoEmpresa::Grabacion) {}

} // namespace pendientes
