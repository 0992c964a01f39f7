/*
 * Hands each notice and question to the single receiver kept in a function-local static; only
 * PreguntaSiNo returns the receiver's answer.
 */
#include "platform/os/avisos.h"

namespace os {

namespace {

std::shared_ptr<ReceptorAvisos> &receptor()
{
    static std::shared_ptr<ReceptorAvisos> r;
    return r;
}

bool envia(ReceptorAvisos::Tipo tipo, const QString &titulo, const QString &texto)
{
    // Copied first so the receiver lives through the call even if it is replaced from inside
    // avisa.
    const std::shared_ptr<ReceptorAvisos> r = receptor();
    return r ? r->avisa(tipo, titulo, texto) : false;
}

} // namespace

void instalaReceptorAvisos(std::shared_ptr<ReceptorAvisos> r) { receptor() = std::move(r); }

void AvisaInformacion(const QString &texto) { envia(ReceptorAvisos::Tipo::Informacion, QString(), texto); }

void AvisaError(const QString &texto) { envia(ReceptorAvisos::Tipo::Error, QString(), texto); }

bool PreguntaSiNo(const QString &titulo, const QString &texto)
{
    return envia(ReceptorAvisos::Tipo::PreguntaSiNo, titulo, texto);
}

} // namespace os
