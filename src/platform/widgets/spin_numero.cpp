#include "platform/widgets/spin_numero.h"

#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <algorithm>

namespace {

QString sinAdornos(QString texto, const QString &prefijo, const QString &sufijo)
{
    if (!prefijo.isEmpty() && texto.startsWith(prefijo))
        texto.remove(0, prefijo.size());
    if (!sufijo.isEmpty() && texto.endsWith(sufijo))
        texto.chop(sufijo.size());
    return texto.trimmed();
}

// Keys that can never make a number.
bool tecleable(const QString &texto)
{
    static const QRegularExpression teclas(QStringLiteral("^[-0-9.,\\s]*$"));
    return teclas.match(texto).hasMatch();
}

QString limite(double valor, int decimales)
{
    return decimales > 0 ? TextoNumeroCampo(valor, FormaNumero{{}, decimales, true, true}) : QString::number(qint64(valor));
}

bool terminaEdicion(const QKeyEvent *e)
{
    return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
}

// Qt writes a box's text when it is first shown or its value set: until then
// the text is empty, and a screen that checks the box before it shows (or
// never sets it) would find nothing typed.
void muestraValorInicial(QLineEdit *edit, const QString &texto)
{
    const QSignalBlocker bloqueo(edit);
    edit->setText(texto);
}

// Runs the box's own handling of a finished edit (leaving it, Enter), which
// puts the last value back over a text the box cannot take; such a text
// stays as typed instead, unseen by the box, which keeps its last value
// until the text reads.
template <class F> void conservaTexto(QLineEdit *edit, bool tomable, F propio)
{
    const QString texto = edit->text();
    propio();
    if (!tomable && edit->text() != texto) {
        const QSignalBlocker bloqueo(edit);
        edit->setText(texto);
    }
}

// The focus leaves a box also when its window closes, and when the window
// is destroyed: then the screen's members may already be gone, and a slot
// told of the new value would run on them. A box whose window is being
// hidden takes what was typed silently, noting that it did; the screen reads
// it through its check, as on every accept, or is told once its dialog has
// closed (entregaPendiente).
template <class Caja, class F> void saleDeLaCaja(Caja *caja, bool &sinAvisar, F propio)
{
    const bool oculta = caja->window()->isHidden();
    const auto antes = caja->value();
    {
        const QSignalBlocker silencio(oculta ? caja : nullptr);
        propio();
    }
    if (oculta && caja->value() != antes)
        sinAvisar = true;
}

// The box's dialog has closed, its screen still whole: a text typed and not
// yet taken is taken as leaving the box takes it, signalling the new value,
// and a value taken silently as the window was hidden is signalled now. A
// text the reader refuses stays as typed, and nothing is signalled.
template <class Caja> void entregaPendiente(Caja *caja, const SpinNumero &numero, bool &sinAvisar)
{
    const auto antes = caja->value();
    if (numero.lectura().valido())
        caja->interpretText();
    if (caja->value() == antes && sinAvisar)
        emit caja->valueChanged(caja->value());
    sinAvisar = false;
}

} // namespace

QString NombreCampo(const QWidget *campo)
{
    if (!campo)
        return {};
    if (!campo->accessibleName().isEmpty())
        return campo->accessibleName();
    for (const QLabel *l : campo->window()->findChildren<QLabel *>()) {
        if (l->buddy() != campo)
            continue;
        QString t = l->text();
        t.remove(QLatin1Char('&'));
        t = t.trimmed();
        if (t.endsWith(QLatin1Char(':')))
            t.chop(1);
        if (t.endsWith(QLatin1String("...")))
            t.chop(3);
        return t.trimmed();
    }
    return {};
}

SpinNumero::Leido SpinNumero::lee(const QAbstractSpinBox *caja, const QString &texto, int decimales, double minimo,
                                  double maximo) const
{
    FormaNumero forma;
    forma.nombre = NombreCampo(caja);
    forma.decimales = decimales;
    forma.negativos = minimo < 0;
    Leido r;
    const NumeroLeido l = LeeNumeroTecleado(texto, forma);
    if (l.estado == NumeroLeido::Vacio) {
        r.motivo = QStringLiteral("Debe ingresar un valor para \"%1\"")
                       .arg(forma.nombre.isEmpty() ? QStringLiteral("el campo") : forma.nombre);
        return r;
    }
    if (!l.valido()) {
        r.motivo = l.motivo;
        return r;
    }
    r.enLimites = l.valor >= minimo && l.valor <= maximo;
    r.valor = std::clamp(l.valor, minimo, maximo);
    r.valido = r.enLimites || m_acotado;
    if (!r.valido)
        r.motivo = QStringLiteral("El valor ingresado en \"%1\" (%2) debe estar entre %3 y %4.")
                       .arg(forma.nombre.isEmpty() ? QStringLiteral("el campo") : forma.nombre, texto.trimmed(),
                            limite(minimo, decimales), limite(maximo, decimales));
    return r;
}

QValidator::State SpinNumero::estado(const QAbstractSpinBox *caja, const QString &texto, int decimales, double minimo,
                                    double maximo) const
{
    if (!tecleable(texto))
        return QValidator::Invalid;
    const Leido l = lee(caja, texto, decimales, minimo, maximo);
    return l.valido && l.enLimites ? QValidator::Acceptable : QValidator::Intermediate;
}

void SpinNumero::fijaAvisaAlCerrar(bool avisa)
{
    m_avisaAlCerrar = avisa;
    vigilaCierre();
}

void SpinNumero::vigilaCierre()
{
    QAbstractSpinBox *propia = caja();
    QDialog *dialogo = m_avisaAlCerrar ? qobject_cast<QDialog *>(propia->window()) : nullptr;
    if (dialogo == m_dialogo)
        return;
    QObject::disconnect(m_cierre);
    m_dialogo = dialogo;
    // `finished` comes from done() alone, which every way of closing a
    // dialog goes through, and never from its destruction.
    if (dialogo)
        m_cierre = QObject::connect(dialogo, &QDialog::finished, propia, [this] { entregaAlCerrar(); });
}

NumeroLeido SpinNumero::comoLectura(const Leido &l)
{
    NumeroLeido r;
    r.estado = l.valido ? NumeroLeido::Valido : NumeroLeido::Invalido;
    r.valor = l.valor;
    r.motivo = l.motivo;
    return r;
}

// ------------------------------------------------------------ whole numbers

SpinEntero::SpinEntero(QWidget *parent) : QSpinBox(parent)
{
    setKeyboardTracking(false);
    muestraValorInicial(lineEdit(), textFromValue(value()));
}

NumeroLeido SpinEntero::lectura() const
{
    return comoLectura(lee(this, sinAdornos(text(), prefix(), suffix()), 0, minimum(), maximum()));
}

QValidator::State SpinEntero::validate(QString &texto, int &) const
{
    return estado(this, sinAdornos(texto, prefix(), suffix()), 0, minimum(), maximum());
}

void SpinEntero::fixup(QString &texto) const
{
    // A bounded box brings a number past a limit to the limit; anything else
    // stays as typed.
    const Leido l = lee(this, sinAdornos(texto, prefix(), suffix()), 0, minimum(), maximum());
    if (l.valido && !l.enLimites)
        texto = prefix() + textFromValue(int(l.valor)) + suffix();
}

int SpinEntero::valueFromText(const QString &texto) const
{
    const Leido l = lee(this, sinAdornos(texto, prefix(), suffix()), 0, minimum(), maximum());
    return l.valido ? int(l.valor) : value();
}

QString SpinEntero::textFromValue(int valor) const
{
    return QString::number(valor);
}

void SpinEntero::focusOutEvent(QFocusEvent *e)
{
    saleDeLaCaja(this, m_sinAvisar, [&] { conservaTexto(lineEdit(), lectura().valido(), [&] { QSpinBox::focusOutEvent(e); }); });
}

void SpinEntero::keyPressEvent(QKeyEvent *e)
{
    if (terminaEdicion(e))
        conservaTexto(lineEdit(), lectura().valido(), [&] { QSpinBox::keyPressEvent(e); });
    else
        QSpinBox::keyPressEvent(e);
}

void SpinEntero::showEvent(QShowEvent *e)
{
    QSpinBox::showEvent(e);
    vigilaCierre();
}

void SpinEntero::entregaAlCerrar()
{
    entregaPendiente(this, *this, m_sinAvisar);
}

// ------------------------------------------------------------ decimals

SpinDecimal::SpinDecimal(QWidget *parent) : QDoubleSpinBox(parent)
{
    setKeyboardTracking(false);
    muestraValorInicial(lineEdit(), textFromValue(value()));
}

NumeroLeido SpinDecimal::lectura() const
{
    return comoLectura(lee(this, sinAdornos(text(), prefix(), suffix()), decimals(), minimum(), maximum()));
}

QValidator::State SpinDecimal::validate(QString &texto, int &) const
{
    return estado(this, sinAdornos(texto, prefix(), suffix()), decimals(), minimum(), maximum());
}

void SpinDecimal::fixup(QString &texto) const
{
    const Leido l = lee(this, sinAdornos(texto, prefix(), suffix()), decimals(), minimum(), maximum());
    if (l.valido && !l.enLimites)
        texto = prefix() + textFromValue(l.valor) + suffix();
}

double SpinDecimal::valueFromText(const QString &texto) const
{
    const Leido l = lee(this, sinAdornos(texto, prefix(), suffix()), decimals(), minimum(), maximum());
    return l.valido ? l.valor : value();
}

QString SpinDecimal::textFromValue(double valor) const
{
    return TextoNumeroCampo(valor, FormaNumero{{}, decimals(), true, true});
}

void SpinDecimal::focusOutEvent(QFocusEvent *e)
{
    saleDeLaCaja(this, m_sinAvisar, [&] { conservaTexto(lineEdit(), lectura().valido(), [&] { QDoubleSpinBox::focusOutEvent(e); }); });
}

void SpinDecimal::keyPressEvent(QKeyEvent *e)
{
    if (terminaEdicion(e))
        conservaTexto(lineEdit(), lectura().valido(), [&] { QDoubleSpinBox::keyPressEvent(e); });
    else
        QDoubleSpinBox::keyPressEvent(e);
}

void SpinDecimal::showEvent(QShowEvent *e)
{
    QDoubleSpinBox::showEvent(e);
    vigilaCierre();
}

void SpinDecimal::entregaAlCerrar()
{
    entregaPendiente(this, *this, m_sinAvisar);
}
