/*
 * Asks for one month from a combo of month names, starting with none chosen unless fijaMesInicial
 * gave a month 1-12, applied each time the dialog is shown. Printable keys are swallowed by an
 * event filter so only the arrows and the drop-down list change the month. PideMes runs the dialog
 * modally and answers mesElegido(), which passes whether it was accepted and the combo index to
 * dialogos::MesElegido.
 */
#include "core/textos.h"
#include "core/ui/pide_mes.h"

#include "core/dialogos_compartidos.h"
#include "platform/widgets/enter_como_tab.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFrm_Pide_Mes::TFrm_Pide_Mes(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_Pide_Mes"));
    setWindowTitle(QStringLiteral("Mes"));

    auto *etiqueta = new QLabel(QStringLiteral("Seleccione mes:"), this);
    m_meses = new QComboBox(this);
    m_meses->setObjectName(QStringLiteral("Cmb_Meses"));
    m_meses->addItems(NombresMeses());
    // Twelve visible items let every month fit in the drop-down without scrolling.
    m_meses->setMaxVisibleItems(12);
    // Index -1: no month chosen until FormActivate or the clerk picks one.
    m_meses->setCurrentIndex(-1);
    // Typing a letter never picks a month; only the arrows and the list do.
    m_meses->installEventFilter(this);
    etiqueta->setBuddy(m_meses);

    auto *aceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    aceptar->setObjectName(QStringLiteral("Btn_Aceptar"));
    auto *cancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    cancelar->setObjectName(QStringLiteral("Btn_Cancelar"));
    // Enter in the month list accepts the month shown, as "Fecha retiro"
    // accepts its date.
    aceptar->setDefault(true);
    m_meses->setProperty(PropiedadEnterPropio, true);
    connect(aceptar, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);

    auto *botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(aceptar);
    botones->addWidget(cancelar);
    auto *principal = new QVBoxLayout(this);
    principal->addWidget(etiqueta);
    principal->addWidget(m_meses);
    principal->addLayout(botones);
}

void TFrm_Pide_Mes::fijaMesInicial(int mes)
{
    m_mesInicial = mes;
}

int TFrm_Pide_Mes::mesElegido() const
{
    return dialogos::MesElegido(result() == QDialog::Accepted, m_meses->currentIndex());
}

void TFrm_Pide_Mes::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    // Applying the start month at show time lets fijaMesInicial be called after construction, as
    // PideMes does.
    FormActivate();
}

void TFrm_Pide_Mes::FormActivate()
{
    // E.g. 3 selects index 2; 0 or 13 leaves the combo as it was, with no month when nothing was
    // picked.
    if (m_mesInicial > 0 && m_mesInicial <= 12)
        m_meses->setCurrentIndex(m_mesInicial - 1);
}

bool TFrm_Pide_Mes::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto == m_meses && evento->type() == QEvent::KeyPress) {
        const QString texto = static_cast<QKeyEvent *>(evento)->text();
        // Returning true consumes the key. Keys with empty or non-printable text, such as the
        // arrows, reach the combo and still move the month.
        if (!texto.isEmpty() && texto.at(0).isPrint())
            return true;
    }
    return QDialog::eventFilter(objeto, evento);
}

int PideMes(int mesInicial, QWidget *parent)
{
    TFrm_Pide_Mes ventana(parent);
    ventana.fijaMesInicial(mesInicial);
    ventana.exec();
    // A cancelled dialog is not Accepted, so mesElegido() answers 0 whatever the combo shows.
    return ventana.mesElegido();
}
