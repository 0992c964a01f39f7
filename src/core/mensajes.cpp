/*
 * Routes every message box through one replaceable ServicioMensajes held in a function-local
 * shared pointer. Until instalaServicioMensajes is called, a default service answers each request
 * with RespuestaSegura and shows nothing. The helpers build a SolicitudMensaje and hand it to
 * whichever service is current at the moment of the call. The first install also registers a
 * receiver with the platform layer, so its notices take the same route. RegistroMensajes records
 * requests and returns queued answers for tests.
 */
#include "core/mensajes.h"

#include "platform/os/avisos.h"

namespace {

// Until the widget layer installs its boxes no one can answer: a question
// gets the answer that does nothing.
class ServicioPorDefecto : public ServicioMensajes {
public:
    int muestra(const SolicitudMensaje &s) override { return RespuestaSegura(s); }
};

std::shared_ptr<ServicioMensajes> &actual()
{
    // Created on the first call, so a helper used before any install still finds the default
    // service.
    static std::shared_ptr<ServicioMensajes> s = std::make_shared<ServicioPorDefecto>();
    return s;
}

// The platform layer's boxes, shown through the service like every other.
class AvisosDelSistema : public os::ReceptorAvisos {
public:
    bool avisa(Tipo tipo, const QString &titulo, const QString &texto) override
    {
        switch (tipo) {
        case Tipo::Error: MensajeError(texto); return false;
        // Only this type can return true, and only when the service answers IdYes. The default
        // service answers IdNo here, giving false.
        case Tipo::PreguntaSiNo: return Pregunta(titulo, texto) == IdYes;
        case Tipo::Informacion:
        default: Mensaje(texto); return false;
        }
    }
};

} // namespace

int RespuestaSegura(const SolicitudMensaje &s)
{
    // A nonzero segura wins over the type. A PreguntaConBotones call with Segura set to IdYes thus
    // gets 6 from the default service.
    if (s.segura != 0)
        return s.segura;
    switch (s.tipo) {
    case TipoMensaje::Confirma: return IdCancel;
    case TipoMensaje::Pregunta: return IdNo;
    default: return IdOk;
    }
}

void instalaServicioMensajes(std::shared_ptr<ServicioMensajes> servicio)
{
    // A null argument restores the default service, so servicioMensajes never dereferences an
    // empty pointer.
    actual() = servicio ? std::move(servicio) : std::make_shared<ServicioPorDefecto>();
    // Static initialization runs the lambda only once, so repeated installs (as in tests) register
    // the platform receiver a single time. That receiver calls the free helpers, which reach
    // whatever service is current.
    static const bool puente = [] {
        os::instalaReceptorAvisos(std::make_shared<AvisosDelSistema>());
        return true;
    }();
    Q_UNUSED(puente);
}

// Replacing the pointer in a later install may destroy the service this reference points to.
ServicioMensajes &servicioMensajes() { return *actual(); }

QString uneTextos(const QString &texto, const QString &texto2)
{
    return texto2.isEmpty() ? texto : texto + QStringLiteral("\n\r") + texto2;
}

int Confirma(const QString &Texto, const QString &Texto2)
{
    return servicioMensajes().muestra({TipoMensaje::Confirma, QStringLiteral("Atención"), uneTextos(Texto, Texto2)});
}

int MensajeError(const QString &Texto, const QString &Texto2)
{
    return servicioMensajes().muestra({TipoMensaje::Error, QStringLiteral("Error"), uneTextos(Texto, Texto2)});
}

int Mensaje(const QString &Texto, const QString &Texto2)
{
    return servicioMensajes().muestra({TipoMensaje::Informacion, QStringLiteral("Atención"), uneTextos(Texto, Texto2)});
}

int Pregunta(const QString &Titulo, const QString &Texto, const QString &Texto2)
{
    return servicioMensajes().muestra({TipoMensaje::Pregunta, Titulo, uneTextos(Texto, Texto2)});
}

int PreguntaConBotones(const QString &Titulo, const QString &Texto, const QString &Si, const QString &No, int Segura)
{
    Q_ASSERT(Segura == IdYes || Segura == IdNo);
    return servicioMensajes().muestra({TipoMensaje::Pregunta, Titulo, Texto, {Si, No}, false, Segura});
}

void Aviso(const QString &Texto)
{
    servicioMensajes().beep();
    servicioMensajes().muestra({TipoMensaje::Aviso, QString(), Texto});
}

int MensajeConTitulo(const QString &Titulo, const QString &Texto, TipoMensaje tipo)
{
    return servicioMensajes().muestra({tipo, Titulo, Texto});
}

int RegistroMensajes::muestra(const SolicitudMensaje &s)
{
    mostrados.append(s);
    // Queued answers are consumed first in, first out, one per message of any type, including an
    // Aviso whose result is discarded.
    if (!respuestas.isEmpty())
        return respuestas.takeFirst();
    // With the queue empty, questions get IdYes and all other messages IdOk, so a test goes on
    // where the default service would hold back.
    return s.tipo == TipoMensaje::Pregunta ? IdYes : IdOk;
}

bool RegistroMensajes::contiene(const QString &fragmento) const
{
    for (const auto &m : mostrados)
        if (m.texto.contains(fragmento) || m.titulo.contains(fragmento))
            return true;
    return false;
}
