/*
 * Edits the employer's unemployment-insurance amount for one worker, identified by RUT, in the
 * working month. Every show calls FormActivate through showEvent. FormActivate loads the stored
 * value into the amount field and, for an insured worker, shows the contract kind and the employer
 * rate, warning when that rate is zero. Accepting checks the field, converts it to whole pesos and
 * writes it with GrabaValorSeguroEmpleador. Only after a successful write does it clear the
 * pending-changes tracker and close. Cancelling or closing asks through that tracker before
 * discarding a typed value.
 */
#include "movements/ui/valor_seguro_empleador.h"

#include "core/carpetas.h"
#include "core/mensajes.h"
#include "core/ui/cambios_pendientes.h"
#include "core/ui/campos_numericos.h"
#include "movements/inasistencias.h"
#include "platform/widgets/edit_monto.h"
#include "platform/widgets/enter_como_tab.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace movimientos;

TFrmValorSeguroEmpleador::TFrmValorSeguroEmpleador(const QString &rutTrabajador, QWidget *parent)
    : QDialog(parent), RutTrabajador(rutTrabajador)
{
    setObjectName(QStringLiteral("FrmValorSeguroEmpleador"));
    setWindowTitle(QStringLiteral("Seguro desempleo, aporte empleador..."));
    setWindowFlag(Qt::Tool);
    m_porcentaje = new QLineEdit(this);
    m_porcentaje->setObjectName(QStringLiteral("Ed_Porcentaje"));
    // The rate is for display only; FormActivate fills it.
    m_porcentaje->setEnabled(false);
    m_contrato = new QLabel(this);
    m_contrato->setObjectName(QStringLiteral("Lb_Tipo_Contrato"));
    m_valor = new EditMonto(this);
    m_valor->setObjectName(QStringLiteral("Ed_Valor_a_Cotizar"));
    // Seven digits ("9.999.999"), refused by the number reader quoting what
    // was typed: a character limit would cut it into another number.
    m_valor->fijaCifras(7);
    m_valor->setAccessibleName(QStringLiteral("Valor a cotizar para este mes"));
    m_aceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    m_aceptar->setObjectName(QStringLiteral("Btn_Aceptar"));
    // Enter in the amount field moves focus to Aceptar.
    EnterVaA(m_valor, m_aceptar);
    auto *cancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    cancelar->setObjectName(QStringLiteral("Button2"));
    m_aceptar->setDefault(true);
    connect(m_aceptar, &QPushButton::clicked, this, &TFrmValorSeguroEmpleador::Btn_AceptarClick);
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);

    auto *raiz = new QVBoxLayout(this);
    auto *forma = new QFormLayout;
    auto *filaPorcentaje = new QHBoxLayout;
    filaPorcentaje->addWidget(m_porcentaje);
    filaPorcentaje->addWidget(m_contrato, 1);
    forma->addRow(QStringLiteral("Porcentaje empleador:"), filaPorcentaje);
    forma->addRow(QStringLiteral("Valor a cotizar para este mes:"), m_valor);
    raiz->addLayout(forma);
    auto *botones = new QHBoxLayout;
    botones->addStretch(1);
    botones->addWidget(m_aceptar);
    botones->addWidget(cancelar);
    raiz->addLayout(botones);
    m_cambios = new CambiosPendientes(this);
}

void TFrmValorSeguroEmpleador::reject()
{
    // Returns without closing when the user keeps the unsaved value.
    if (!m_cambios->puedeDescartar())
        return;
    QDialog::reject();
}

void TFrmValorSeguroEmpleador::FormActivate()
{
    // The stored value is loaded before the insurance check, so a worker without insurance still
    // sees the amount.
    m_valor->fijaValor(double(LeeValorSeguroEmpleador(CarpetaMes(), RutTrabajador)));
    const TasaSeguroEmpleador t = LeeTasaSeguroEmpleador(CarpetaMes(), CarpetaEmpresa(), RutTrabajador);
    // For a worker who is not insured, the contract label and the rate stay as they were, which is
    // empty on the first show.
    if (!t.asegurado)
        return;
    m_contrato->setText(t.contrato);
    if (t.porcentaje > 0) {
        // Two decimals are shown, so a rate of 2.4 appears as 2.40.
        m_porcentaje->setText(QString::number(t.porcentaje, 'f', 2));
    } else {
        m_porcentaje->setText(QStringLiteral("0"));
        MensajeConTitulo(QStringLiteral("ATENCION !!!"),
                         QStringLiteral("El porcentaje a pagar por el empleador para Contrato Indefinido es cero..."),
                         TipoMensaje::Aviso);
    }
}

void TFrmValorSeguroEmpleador::Btn_AceptarClick()
{
    // An unreadable value is refused by the field's name, never stored as 0.
    if (!CompruebaCampoNumerico(m_valor))
        return;
    // The field's value in whole pesos; EnteroMonto also receives the name of the field's number
    // format.
    const long long valor = EnteroMonto(m_valor->valor(), m_valor->forma().nombre);
    if (!GrabaValorSeguroEmpleador(CarpetaMes(), RutTrabajador, valor)) {
        MensajeError(QStringLiteral("El RUT del trabajador no puede guardarse en el archivo COT_EMPLEADOR.INI; "
                                    "no se grabó el valor."));
        return;
    }
    // The tracker is cleared only after a successful write, so a failed save still asks before
    // discarding.
    m_cambios->olvida();
    accept();
}

void TFrmValorSeguroEmpleador::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    // Runs on every show, not only the first, so reopening the dialog reloads the stored value and
    // the rate.
    FormActivate();
}
