/*
 * Builds the cheque-details dialog: a date field and three check boxes, all checked by default.
 * The date is set back to today on every show and on every return of the window's activation, so a
 * date left from an earlier opening never carries over. Only the accept button copies the chosen
 * date into the shared state before closing. The opener then reads the boxes through the three
 * accessors.
 */
#include "payroll/ui/detalle_cheque.h"

#include "core/estado.h"
#include "platform/widgets/edit_fecha.h"

#include <QCheckBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TFrmDetalleCheque::TFrmDetalleCheque(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Detalle Cheque"));
    auto *raiz = new QVBoxLayout(this);
    auto *forma = new QFormLayout;
    m_fecha = new EditFecha(this);
    m_fecha->setObjectName(QStringLiteral("EdtFecha"));
    m_fecha->setDate(QDate::currentDate());
    forma->addRow(QStringLiteral("Cheques al día: "), m_fecha);
    raiz->addLayout(forma);
    m_orden = new QCheckBox(QStringLiteral("Tachar \"a la Orden de\""), this);
    m_orden->setObjectName(QStringLiteral("CheckBox2"));
    m_portador = new QCheckBox(QStringLiteral("Tachar \"al Portador\""), this);
    m_portador->setObjectName(QStringLiteral("CheckBox3"));
    m_pantalla = new QCheckBox(QStringLiteral("Ver en Pantalla"), this);
    m_pantalla->setObjectName(QStringLiteral("CheckBox4"));
    // The options start checked only at construction; unlike the date, a later show does not reset
    // them.
    for (QCheckBox *c : {m_orden, m_portador, m_pantalla}) {
        c->setChecked(true);
        raiz->addWidget(c);
    }
    auto *aceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    aceptar->setObjectName(QStringLiteral("BitBtn1"));
    aceptar->setDefault(true);
    connect(aceptar, &QPushButton::clicked, this, &TFrmDetalleCheque::BitBtn1Click);
    auto *botones = new QHBoxLayout;
    botones->addStretch(1);
    botones->addWidget(aceptar);
    raiz->addLayout(botones);
}

bool TFrmDetalleCheque::tachaOrden() const { return m_orden->isChecked(); }
bool TFrmDetalleCheque::tachaPortador() const { return m_portador->isChecked(); }
bool TFrmDetalleCheque::verEnPantalla() const { return m_pantalla->isChecked(); }

void TFrmDetalleCheque::BitBtn1Click()
{
    // Written before accept(), so the opener already finds the chosen date in shared state when
    // exec() returns.
    estado::FechaCheque = m_fecha->date();
    accept();
}

void TFrmDetalleCheque::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    m_fecha->setDate(QDate::currentDate());
}

void TFrmDetalleCheque::changeEvent(QEvent *evento)
{
    QDialog::changeEvent(evento);
    // Covers a return from another window while the dialog stays open: any date typed before
    // leaving is replaced by today.
    if (evento->type() == QEvent::ActivationChange && isActiveWindow())
        m_fecha->setDate(QDate::currentDate());
}
