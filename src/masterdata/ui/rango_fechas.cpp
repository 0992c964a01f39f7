/*
 * Shows two masked date fields and an "every date" box that starts checked with both fields empty.
 * Unchecking the box fills the fields with the working month's first and last day and focuses the
 * first; checking it again empties them. Both fields are also cleared at construction and on each
 * activation of the dialog, the box keeping its state. Callers read the texts through desde() and
 * hasta() after the dialog is accepted.
 */
#include "masterdata/ui/rango_fechas.h"

#include "core/estado.h"
#include "masterdata/lista_personal.h"
#include "platform/widgets/edit_mascara.h"
#include "platform/widgets/enter_como_tab.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

TFrmRango_Fechas::TFrmRango_Fechas(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmRango_Fechas"));
    setWindowTitle(QStringLiteral("Rango de fechas..."));
    auto *g = new QGridLayout(this);
    m_desde = new EditMascara(QStringLiteral("!99/99/0000;1;_"), this);
    m_desde->setObjectName(QStringLiteral("Ed_fecDesde"));
    m_hasta = new EditMascara(QStringLiteral("!99/99/0000;1;_"), this);
    m_hasta->setObjectName(QStringLiteral("Ed_Fechasta"));
    m_todas = new QCheckBox(QStringLiteral("&Todas las fechas"), this);
    m_todas->setObjectName(QStringLiteral("Chk_Todas_las_Fechas"));
    m_todas->setChecked(true);
    auto *aceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    aceptar->setObjectName(QStringLiteral("BtnAceptar"));
    auto *cancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    cancelar->setObjectName(QStringLiteral("BtnCancelar"));
    g->addWidget(new QLabel(QStringLiteral("Fecha desde"), this), 0, 0);
    g->addWidget(new QLabel(QStringLiteral("Fecha hasta"), this), 0, 1);
    g->addWidget(m_desde, 1, 0);
    g->addWidget(m_hasta, 1, 1);
    g->addWidget(m_todas, 2, 0, 1, 2);
    g->addWidget(aceptar, 3, 0);
    g->addWidget(cancelar, 3, 1);
    connect(aceptar, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    // clicked, not toggled, so only the clerk's clicks fill or empty the fields, never the
    // setChecked at construction.
    connect(m_todas, &QCheckBox::clicked, this, &TFrmRango_Fechas::Chk_Todas_las_FechasClick);
    // Enter moves from the first date to the second and from there to Aceptar.
    EnterVaA(m_desde, m_hasta);
    EnterVaA(m_hasta, aceptar);
    FormActivate();
}

QString TFrmRango_Fechas::desde() const { return m_desde->text(); }
QString TFrmRango_Fechas::hasta() const { return m_hasta->text(); }

bool TFrmRango_Fechas::event(QEvent *e)
{
    if (e->type() == QEvent::WindowActivate)
        FormActivate();
    return QDialog::event(e);
}

void TFrmRango_Fechas::FormActivate()
{
    m_desde->clear();
    m_hasta->clear();
}

void TFrmRango_Fechas::Chk_Todas_las_FechasClick()
{
    if (m_todas->isChecked()) {
        m_desde->clear();
        m_hasta->clear();
    } else {
        Fechas();
    }
}

void TFrmRango_Fechas::Fechas()
{
    const auto mes = personal::FechasDelMes(estado::Periodo);
    // Day, month and year fill the mask in the order it expects.
    m_desde->setText(mes.first.toString(QStringLiteral("dd/MM/yyyy")));
    m_hasta->setText(mes.second.toString(QStringLiteral("dd/MM/yyyy")));
    m_desde->setFocus();
}
