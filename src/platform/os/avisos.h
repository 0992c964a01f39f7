#pragma once
// How the platform layer talks to the clerk. The layer knows nothing of the
// system's message service above it; the system installs a receiver at
// start-up (and tests install a recorder through the same service), so every
// box the platform shows goes the one way all others go.

#include <QString>
#include <memory>

namespace os {

class ReceptorAvisos {
public:
    enum class Tipo { Informacion, Error, PreguntaSiNo };
    virtual ~ReceptorAvisos() = default;
    // True for "Yes" to a question; the answer of other kinds is ignored.
    virtual bool avisa(Tipo tipo, const QString &titulo, const QString &texto) = 0;
};

// The receiver of the running system; none: nothing is shown and a question
// is answered "No", the answer that changes nothing.
void instalaReceptorAvisos(std::shared_ptr<ReceptorAvisos> receptor);

void AvisaInformacion(const QString &texto);
void AvisaError(const QString &texto);
bool PreguntaSiNo(const QString &titulo, const QString &texto);

} // namespace os
