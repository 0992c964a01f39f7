/*
 * Asks for an employee's leaving date in a dialog with one field. PideFechaRetiro builds the
 * dialog, passes the proposed date, runs it modally and returns fechaElegida. That text formats
 * the date only when the dialog was accepted. The starting date is filled in when the dialog is
 * first shown: the proposed date if it is valid, otherwise one that dialogos::FechaRetiroInicial
 * derives from the current period and today.
 */
#include "core/ui/fecha_retiro.h"

#include "core/dialogos_compartidos.h"
#include "core/estado.h"
#include "platform/widgets/edit_fecha.h"
#include "platform/widgets/enter_como_tab.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFrm_Fecha_Retiro::TFrm_Fecha_Retiro(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_Fecha_Retiro"));
    setWindowTitle(QStringLiteral("Fecha retiro empleado..."));

    auto *etiqueta = new QLabel(QStringLiteral("Fecha retiro"), this);
    m_fecha = new EditFecha(this);
    m_fecha->setObjectName(QStringLiteral("Ed_Fecha_Retiro"));
    etiqueta->setBuddy(m_fecha);

    auto *aceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    aceptar->setObjectName(QStringLiteral("Btn_Aceptar"));
    auto *cancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    cancelar->setObjectName(QStringLiteral("Btn_Cancelar"));
    // Enter in the date accepts it, as in the other one-field questions:
    // moving to "&Aceptar" and waiting for a second Enter looked like nothing
    // at all. Esc is "&Cancelar"'s.
    aceptar->setDefault(true);
    // This property, from the Enter-as-Tab support, marks the date field as handling Enter itself;
    // together with the default button, Enter there accepts.
    m_fecha->setProperty(PropiedadEnterPropio, true);
    connect(aceptar, &QPushButton::clicked, this, &TFrm_Fecha_Retiro::Btn_AceptarClick);
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);

    auto *botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(aceptar);
    botones->addWidget(cancelar);
    auto *principal = new QVBoxLayout(this);
    principal->addWidget(etiqueta);
    principal->addWidget(m_fecha);
    principal->addLayout(botones);
    // Wide enough for its caption: at the width of its controls the window
    // manager cut the title to "Fecha...".
    QFont negrita = font();
    negrita.setBold(true);
    // Measured as the title, a dash and the application's display name in bold, plus 100 pixels.
    setMinimumWidth(QFontMetrics(negrita).horizontalAdvance(windowTitle() + QStringLiteral(" — ") + QGuiApplication::applicationDisplayName()) + 100);
}

void TFrm_Fecha_Retiro::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    // Only the first show fills the date, so showing the dialog again does not overwrite what the
    // clerk typed.
    if (!m_activada)
        FormActivate();
}

void TFrm_Fecha_Retiro::FormActivate()
{
    m_activada = true;
    // A valid proposal set before the dialog is shown takes precedence over the derived date.
    const QDate inicio = m_propuesta.isValid() ? m_propuesta : dialogos::FechaRetiroInicial(estado::Periodo, QDate::currentDate());
    // When neither date is valid, the field keeps its own initial value.
    if (inicio.isValid())
        m_fecha->setDate(inicio);
}

void TFrm_Fecha_Retiro::Btn_AceptarClick()
{
    // The date is kept apart from the field, so fechaElegida can read it after the dialog closes.
    m_fechaGuardada = m_fecha->date();
    accept();
}

QString TFrm_Fecha_Retiro::fechaElegida() const
{
    // A rejected dialog, or an accepted one with an invalid date, reaches TextoFechaRetiro marked
    // as not chosen.
    return dialogos::TextoFechaRetiro(result() == QDialog::Accepted && m_fechaGuardada.isValid(), m_fechaGuardada);
}

QString PideFechaRetiro(QWidget *parent, const QDate &propuesta)
{
    // The dialog lives on the stack for the call only, so its answer is read before it is
    // destroyed.
    TFrm_Fecha_Retiro ventana(parent);
    ventana.setFechaPropuesta(propuesta);
    ventana.exec();
    return ventana.fechaElegida();
}
