/*
 * Works back from a net pay the clerk types to a gross base salary and an approximate tax, using
 * the month's data loaded once in the constructor. The AFP combo and the insurance and bonus check
 * boxes fill m_modelo. Leaving the net-pay field runs sueldo_bruto::CalculaSueldoBruto on m_mes
 * and m_modelo, shows both results and keeps the salary in m_sueldoBruto. The ">>" button hands
 * that number to the caller through traspasa. If the month fails to load, m_mes stays empty and
 * the handlers that read it return without acting.
 */
#include "masterdata/ui/calcula_sueldo_bruto.h"

#include "core/carpetas.h"
#include "core/estado.h"
#include "core/mensajes.h"
#include "platform/db/consulta.h"
#include "platform/widgets/edit_monto.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TFrmCalSueldoBruto::TFrmCalSueldoBruto(const QString &tasaSeguro, QWidget *parent)
    : QDialog(parent), m_tasaSeguro(tasaSeguro)
{
    setObjectName(QStringLiteral("FrmCalSueldoBruto"));
    setWindowTitle(QStringLiteral("Calcula Sueldo Bruto"));
    auto *g = new QGridLayout(this);
    m_liquido = new EditMonto(this);
    m_liquido->setObjectName(QStringLiteral("CuEdLiquido"));
    m_liquido->setAccessibleName(QStringLiteral("Sueldo Líquido"));
    g->addWidget(new QLabel(QStringLiteral("Ingrese Sueldo Líquido:"), this), 0, 0);
    g->addWidget(m_liquido, 0, 1);
    m_afp = new QComboBox(this);
    m_afp->setObjectName(QStringLiteral("DBLookupComboBox1"));
    m_tasaAfp = new QLabel(this);
    m_tasaAfp->setObjectName(QStringLiteral("LblTasaAfp"));
    g->addWidget(new QLabel(QStringLiteral("Seleccione AFP"), this), 1, 0);
    g->addWidget(m_afp, 1, 1);
    g->addWidget(m_tasaAfp, 1, 2);
    m_seguro = new QCheckBox(QStringLiteral("Seguro Desempleo"), this);
    m_seguro->setObjectName(QStringLiteral("ChBxSeguro"));
    m_lblSeguro = new QLabel(this);
    m_lblSeguro->setObjectName(QStringLiteral("LblSeguro"));
    // The insurance rate stays hidden until the box is checked.
    m_lblSeguro->hide();
    g->addWidget(m_seguro, 2, 0);
    g->addWidget(m_lblSeguro, 2, 1);
    // The bonus box and its label share one widget, so FormActivate shows or hides them together.
    m_grupoGratificacion = new QWidget(this);
    auto *hg = new QHBoxLayout(m_grupoGratificacion);
    hg->setContentsMargins(0, 0, 0, 0);
    m_gratificacion = new QCheckBox(QStringLiteral("Gratificación"), m_grupoGratificacion);
    m_gratificacion->setObjectName(QStringLiteral("ChBxGratifica"));
    m_lblGratificacion = new QLabel(m_grupoGratificacion);
    m_lblGratificacion->setObjectName(QStringLiteral("LblGratificacion"));
    hg->addWidget(m_gratificacion);
    hg->addWidget(m_lblGratificacion);
    g->addWidget(m_grupoGratificacion, 3, 0, 1, 3);
    m_bruto = new QLineEdit(this);
    m_bruto->setObjectName(QStringLiteral("EdSueldoBruto"));
    // Only the calculation writes the results; the clerk cannot type into them.
    m_bruto->setReadOnly(true);
    m_impuesto = new QLineEdit(this);
    m_impuesto->setObjectName(QStringLiteral("EdImpuesto"));
    m_impuesto->setReadOnly(true);
    g->addWidget(new QLabel(QStringLiteral("Sueldo Bruto:"), this), 4, 0);
    g->addWidget(m_bruto, 4, 1);
    g->addWidget(new QLabel(QStringLiteral("Impuesto aproximado:"), this), 5, 0);
    g->addWidget(m_impuesto, 5, 1);
    auto *traspasar = new QPushButton(QStringLiteral(">>"), this);
    traspasar->setObjectName(QStringLiteral("SpeedButton2"));
    traspasar->setToolTip(QStringLiteral("Traspasar a Sueldo Base del Empleado"));
    auto *cerrar = new QPushButton(QStringLiteral("&Cerrar"), this);
    cerrar->setObjectName(QStringLiteral("SpeedButton1"));
    g->addWidget(traspasar, 4, 2);
    g->addWidget(cerrar, 6, 2);
    connect(traspasar, &QPushButton::clicked, this, &TFrmCalSueldoBruto::SpeedButton2Click);
    connect(cerrar, &QPushButton::clicked, this, &QDialog::reject);
    // activated fires only on the clerk's own choice, not on the setCurrentIndex(-1) below, so no
    // AFP enters the model until one is picked.
    connect(m_afp, &QComboBox::activated, this, &TFrmCalSueldoBruto::DBLookupComboBox1Click);
    connect(m_seguro, &QCheckBox::clicked, this, &TFrmCalSueldoBruto::ChBxSeguroClick);
    connect(m_gratificacion, &QCheckBox::clicked, this, &TFrmCalSueldoBruto::ChBxGratificaClick);
    // editingFinished fires on Enter or when the field loses focus, so the calculation runs as the
    // clerk leaves the net pay.
    connect(m_liquido, &QLineEdit::editingFinished, this, &TFrmCalSueldoBruto::CuEdLiquidoExit);

    // The month once: every trial salary is computed from it.
    try {
        m_mes = nomina::CargaDatosMes({estado::CarpetaDatos, CarpetaEmpresa(), CarpetaPeriodo(), CarpetaMes()}, estado::Periodo);
    } catch (const std::exception &e) {
        // A failed load leaves m_mes empty; the dialog still opens, with no AFPs to choose.
        MensajeError(QString::fromStdString(e.what()));
    }
    if (m_mes) {
        QList<nomina::Afp> afps = m_mes->Afps.values();
        // The AFPs are ordered by name under Spanish collation; stable_sort keeps names that
        // compare equal in the order values() gave them.
        std::stable_sort(afps.begin(), afps.end(), [](const nomina::Afp &a, const nomina::Afp &b) {
            return db::comparaEspanol(a.AFP_NOMBRE, b.AFP_NOMBRE) < 0;
        });
        for (const nomina::Afp &a : afps)
            m_afp->addItem(a.AFP_NOMBRE.trimmed(), a.AFP_CODIGO);
    }
    m_afp->setCurrentIndex(-1);
    // Runs here and again on every activation, so each time the window comes to the front the
    // bonus choice starts over.
    FormActivate();
}

bool TFrmCalSueldoBruto::event(QEvent *e)
{
    if (e->type() == QEvent::WindowActivate)
        FormActivate();
    return QDialog::event(e);
}

void TFrmCalSueldoBruto::FormActivate()
{
    // The bonus is offered only with the month loaded, UtiFija other than "N" and UtiEmpr other
    // than "S". For example, UtiFija "S" with UtiEmpr "N" shows it.
    const bool visible = m_mes && m_mes->Parametros.UtiFija != QLatin1String("N") && m_mes->Parametros.UtiEmpr != QLatin1String("S");
    m_grupoGratificacion->setVisible(visible);
    // The model and the box are reset together, so the box never shows a bonus the next
    // calculation would not use.
    m_modelo.gratificacion = sueldo_bruto::Gratificacion::Ninguna;
    m_gratificacion->setChecked(false);
    m_lblGratificacion->hide();
}

void TFrmCalSueldoBruto::DBLookupComboBox1Click()
{
    // With nothing chosen (index -1), or with no month, the model keeps its previous AFP.
    if (!m_mes || m_afp->currentIndex() < 0)
        return;
    m_modelo.afp = m_afp->currentData().toString();
    // The rate is shown with two decimals and a percent sign, for example a rate of 10.5 reads
    // "10.50 %".
    m_tasaAfp->setText(QString::number(m_mes->Afps.value(m_modelo.afp).AFP_COTIZA, 'f', 2) + QStringLiteral(" %"));
}

void TFrmCalSueldoBruto::ChBxSeguroClick()
{
    m_modelo.seguro = m_seguro->isChecked();
    // The rate is the caller's text shown as given; the dialog never computes it.
    m_lblSeguro->setText(m_tasaSeguro + QStringLiteral(" %"));
    m_lblSeguro->setVisible(m_modelo.seguro);
}

void TFrmCalSueldoBruto::ChBxGratificaClick()
{
    using G = sueldo_bruto::Gratificacion;
    // Only UtiFija "S" sets a bonus kind: TieneTope "S" picks ConTope, any other value SinTope.
    m_modelo.gratificacion = G::Ninguna;
    if (m_gratificacion->isChecked() && m_mes && m_mes->Parametros.UtiFija == QLatin1String("S")) {
        m_modelo.gratificacion = m_mes->Parametros.TieneTope == QLatin1String("S") ? G::ConTope : G::SinTope;
        m_lblGratificacion->setText(m_modelo.gratificacion == G::ConTope ? QStringLiteral("25% con tope legal")
                                                                         : QStringLiteral("25% sin tope"));
    }
    // The label follows the box whether or not a bonus kind was set above.
    m_lblGratificacion->setVisible(m_gratificacion->isChecked());
}

void TFrmCalSueldoBruto::CuEdLiquidoExit()
{
    if (!m_mes)
        return;
    // The net pay as the clerk types it ("500.000" is half a million).
    const NumeroLeido leido = static_cast<EditMonto *>(m_liquido)->lectura();
    // Unreadable text is reported with the reader's own reason, and the focus returns to the
    // field.
    if (leido.estado == NumeroLeido::Invalido) {
        MensajeError(leido.motivo);
        m_liquido->setFocus();
        return;
    }
    const double liquido = leido.valor;
    // Any other reading that is not valid, or an amount not above zero, returns silently and
    // leaves the last results on screen.
    if (!leido.valido() || liquido <= 0)
        return;
    try {
        const sueldo_bruto::ResultadoSueldoBruto r = sueldo_bruto::CalculaSueldoBruto(*m_mes, m_modelo,
                                                                                         EnteroMonto(liquido, QStringLiteral("Sueldo Líquido")));
        // A refusal from the calculation is shown as a plain message, and the previous results
        // stay.
        if (!r.ok) {
            Mensaje(r.mensaje);
            return;
        }
        // Shown in the form of the net pay typed beside them.
        const FormaNumero pesos{QString(), 0, true};
        // Kept as the number computed, so ">>" hands over exactly this value rather than the text
        // shown.
        m_sueldoBruto = r.sueldo;
        m_bruto->setText(TextoNumeroCampo(double(r.sueldo), pesos));
        m_impuesto->setText(TextoNumeroCampo(r.impuesto, pesos));
    } catch (const nomina::ErrorCalculoPago &e) {
        // On an error the focus stays where it was; only a successful calculation moves on to the
        // AFP combo.
        MensajeError(e.texto);
        return;
    }
    m_afp->setFocus();
}

void TFrmCalSueldoBruto::SpeedButton2Click()
{
    // With no callback set, the button does nothing; before any calculation it hands over 0.
    if (traspasa)
        traspasa(m_sueldoBruto);
}
