#pragma once
// Every message the system shows goes through one service, so that the
// widget layer shows boxes and tests record and answer them.

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

enum class TipoMensaje { Confirma, Error, Informacion, Pregunta, Aviso };

struct SolicitudMensaje {
    TipoMensaje tipo;
    QString titulo;
    QString texto;   // already joined with the second text
    // Captions of a question's own two buttons ("&Reintentar", "&Salir
    // igual"): the first answers IdYes and is Enter's, the second IdNo.
    // Empty: the type's usual buttons.
    QStringList botones;
    // A confirmation of what the clerk has just asked for (an export):
    // "OK" is Enter's. Otherwise "Cancelar" is, as before a deletion.
    bool aceptaPorDefecto = false;
    // The answer that does nothing: Esc and the box's close button give
    // it, and so does a box closed any way but by its other button, since
    // the other answer may go on with what cannot be undone (a closing, a
    // deletion, leaving with work pending). 0: the type's own, "Cancelar"
    // or "No"; a question with buttons of its own names it.
    int segura = 0;
};

// Result codes as the Windows boxes gave them.
inline constexpr int IdOk = 1;
inline constexpr int IdCancel = 2;
inline constexpr int IdYes = 6;
inline constexpr int IdNo = 7;

class ServicioMensajes {
public:
    virtual ~ServicioMensajes() = default;
    virtual int muestra(const SolicitudMensaje &s) = 0;
    virtual void beep() {}
};

// The answer `s` gives when the clerk does not choose: its `segura`, or its
// type's own (IdCancel, IdNo; IdOk for a box with one button).
int RespuestaSegura(const SolicitudMensaje &s);

// Installs the service (the widget layer at start-up, a recorder in tests).
void instalaServicioMensajes(std::shared_ptr<ServicioMensajes> servicio);
ServicioMensajes &servicioMensajes();

// Joins the two texts as the boxes show them: a line feed and a carriage
// return between them, nothing when the second is empty.
QString uneTextos(const QString &texto, const QString &texto2);

int Confirma(const QString &Texto, const QString &Texto2 = {});
int MensajeError(const QString &Texto, const QString &Texto2 = {});
int Mensaje(const QString &Texto, const QString &Texto2 = {});
int Pregunta(const QString &Titulo, const QString &Texto, const QString &Texto2 = {});
// A question whose two answers are named by their own buttons (`Si`, the
// default, and `No`): IdYes or IdNo. `Segura` (IdYes or IdNo) is the
// answer that does nothing, which Esc and the close box give: the caller
// names it, since the order of the buttons does not say it.
int PreguntaConBotones(const QString &Titulo, const QString &Texto, const QString &Si, const QString &No, int Segura);
void Aviso(const QString &Texto);
// A box with a caption of the caller's own and the error icon.
int MensajeConTitulo(const QString &Titulo, const QString &Texto, TipoMensaje tipo = TipoMensaje::Error);

// Records every message and answers with queued answers (OK / Yes when the
// queue is empty); tests install it.
class RegistroMensajes : public ServicioMensajes {
public:
    int muestra(const SolicitudMensaje &s) override;
    void beep() override { ++pitidos; }
    void responde(int respuesta) { respuestas.append(respuesta); }
    bool contiene(const QString &fragmento) const;
    QString ultimo() const { return mostrados.isEmpty() ? QString() : mostrados.last().texto; }

    QList<SolicitudMensaje> mostrados;
    QList<int> respuestas;
    int pitidos = 0;
};
