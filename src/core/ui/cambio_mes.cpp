/*
 * Shows the active period's year in a spin box and its month in a combo of month names. On
 * "&Aceptar" it hands the year, the month number, the year-only flag and, when FijaSinRegistrar
 * was set, the address of m_elegido to AceptaCambioMes, closing only when that returns true.
 * FijaSoloAno hides the month and moves the Enter-accepts property from the month to the year. A
 * database error is shown and leaves the dialog open. The event filter keeps typed characters from
 * moving the month list.
 */
#include "core/ui/cambio_mes.h"

#include "core/estado.h"
#include "core/ganchos_empresa.h"
#include "core/periodo_trabajo.h"
#include "core/mensajes.h"
#include "core/textos.h"
#include "core/ui/campos_numericos.h"
#include "platform/db/consulta.h"
#include "platform/widgets/enter_como_tab.h"
#include "platform/widgets/spin_numero.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFormaPeriodo::TFormaPeriodo(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormaPeriodo"));
    setWindowTitle(QStringLiteral("Cambio de mes..."));

    auto *v = new QVBoxLayout(this);
    auto *grupo = new QGroupBox(QStringLiteral("Período..."), this);
    auto *g = new QGridLayout(grupo);
    m_ano = new SpinEntero(grupo);
    m_ano->setObjectName(QStringLiteral("SpinAno"));
    m_ano->setRange(1980, 2980);
    m_ano->setValue(estado::Periodo.AnoNum);
    auto *rotuloAno = new QLabel(QStringLiteral("Añ&o"), grupo); // Alt+A is "&Aceptar"'s
    rotuloAno->setBuddy(m_ano);
    m_mes = new QComboBox(grupo);
    m_mes->setObjectName(QStringLiteral("CmbMes"));
    m_mes->addItems(NombresMeses());
    // MesNum 1..12 maps to index 0..11; a value outside that range is clamped, so 0 shows "Enero"
    // and 13 "Diciembre".
    m_mes->setCurrentIndex(qBound(0, estado::Periodo.MesNum - 1, 11));
    // Typed characters do not move the list; only the arrows and the mouse.
    m_mes->installEventFilter(this);
    // Enter in the month, the last field, accepts the period; in the
    // year-only form the year takes it (FijaSoloAno).
    m_mes->setProperty(PropiedadEnterPropio, true);
    m_rotuloMes = new QLabel(QStringLiteral("&Mes"), grupo);
    m_rotuloMes->setBuddy(m_mes);
    g->addWidget(rotuloAno, 0, 0);
    g->addWidget(m_ano, 0, 1);
    g->addWidget(m_rotuloMes, 1, 0);
    g->addWidget(m_mes, 1, 1);
    v->addWidget(grupo);

    auto *botones = new QHBoxLayout;
    auto *aceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    aceptar->setObjectName(QStringLiteral("BtnAceptar"));
    aceptar->setDefault(true);
    auto *cancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    cancelar->setObjectName(QStringLiteral("BtnCancelar"));
    botones->addStretch();
    botones->addWidget(aceptar);
    botones->addWidget(cancelar);
    v->addLayout(botones);
    connect(aceptar, &QPushButton::clicked, this, &TFormaPeriodo::BtnAceptarClick);
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormaPeriodo::FijaSoloAno(bool SoloAno)
{
    m_soloAno = SoloAno;
    setWindowTitle(SoloAno ? QStringLiteral("Cambio de año...") : QStringLiteral("Cambio de mes..."));
    m_rotuloMes->setVisible(!SoloAno);
    m_mes->setVisible(!SoloAno);
    // Enter in the last field shown accepts the period ("&Aceptar" is the
    // default): the year alone, or the month after the year.
    m_ano->setProperty(PropiedadEnterPropio, SoloAno);
}

void TFormaPeriodo::BtnAceptarClick()
{
    // A year that fails the numeric check stops here and the dialog stays open.
    if (!CompruebaCampoNumerico(m_ano))
        return;
    try {
        // The index goes back to a month number, 0 becoming 1; in the year-only form the hidden
        // combo still supplies its month. Without FijaSinRegistrar a null pointer is passed.
        if (AceptaCambioMes(m_ano->value(), m_mes->currentIndex() + 1, m_soloAno, m_sinRegistrar ? &m_elegido : nullptr))
            accept();
    } catch (const db::ErrorBaseDatos &e) {
        // The error is shown and the dialog stays open, so the clerk can retry or cancel.
        MensajeError(e.texto);
    }
}

bool TFormaPeriodo::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto == m_mes && evento->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(evento);
        // Arrows, Tab and Enter carry no printable text and pass through, so only letters and
        // digits are swallowed.
        if (!k->text().isEmpty() && k->text().at(0).isPrint())
            return true;
    }
    return QDialog::eventFilter(objeto, evento);
}
