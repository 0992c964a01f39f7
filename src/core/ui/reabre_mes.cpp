#include "core/ui/reabre_mes.h"

#include "core/estado.h"
#include "core/periodo_trabajo.h"
#include "core/mensajes.h"
#include "core/textos.h"
#include "core/ui/campos_numericos.h"
#include "platform/db/consulta.h"
#include "platform/widgets/spin_numero.h"
#include "core/ui/controles_principal.h"
#include "core/ventana_principal.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFrmModificaMesAnt::TFrmModificaMesAnt(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmModificaMesAnt"));
    setWindowTitle(QStringLiteral("Modificar Meses Anteriores Cerrados"));
    GuardaMesRetorno();

    auto *v = new QVBoxLayout(this);
    auto *g = new QGridLayout;
    m_mes = new QComboBox(this);
    m_mes->setObjectName(QStringLiteral("CmbMes"));
    m_ano = new SpinEntero(this);
    m_ano->setObjectName(QStringLiteral("SpinAno"));
    // Every closed month of the company, the year just closed too when the
    // working month is January.
    const AnosReapertura anos = AnosDeReapertura();
    m_ano->setRange(anos.desde, anos.hasta);
    auto *rotuloMes = new QLabel(QStringLiteral("Mes"), this);
    rotuloMes->setBuddy(m_mes);
    auto *rotuloAno = new QLabel(QStringLiteral("Año"), this);
    rotuloAno->setBuddy(m_ano);
    g->addWidget(rotuloMes, 0, 0);
    g->addWidget(m_mes, 0, 1);
    g->addWidget(rotuloAno, 1, 0);
    g->addWidget(m_ano, 1, 1);
    v->addLayout(g);

    auto *botones = new QHBoxLayout;
    auto *aceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    aceptar->setObjectName(QStringLiteral("BtnAceptar"));
    auto *cancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    cancelar->setObjectName(QStringLiteral("BtnCancelar"));
    botones->addStretch();
    botones->addWidget(aceptar);
    botones->addWidget(cancelar);
    v->addLayout(botones);
    connect(aceptar, &QPushButton::clicked, this, &TFrmModificaMesAnt::BtnAceptarClick);
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_ano, &SpinEntero::valueChanged, this, &TFrmModificaMesAnt::llenaMeses);

    m_ano->setValue(anos.inicial);
    llenaMeses(m_ano->value());
}

void TFrmModificaMesAnt::llenaMeses(int ano)
{
    m_mes->clear();
    m_mesesCerrados = MesesCerradosDelAno(ano);
    for (int mes : std::as_const(m_mesesCerrados))
        m_mes->addItem(NombresMeses().value(mes - 1));
}

void TFrmModificaMesAnt::BtnAceptarClick()
{
    // A year typed and not yet left is taken now; its closed months are
    // shown for the clerk to choose before anything is reopened.
    const int ano = m_ano->value();
    if (!CompruebaCampoNumerico(m_ano) || m_ano->value() != ano)
        return;
    const int i = m_mes->currentIndex();
    if (i < 0 || i >= m_mesesCerrados.size())
        return;
    ResultadoReapertura resultado = ResultadoReapertura::Rechazado;
    try {
        resultado = ReabreMes(m_ano->value(), m_mesesCerrados.at(i));
    } catch (const db::ErrorBaseDatos &e) {
        MensajeError(e.texto);
    }
    switch (resultado) {
    case ResultadoReapertura::Rechazado:
        return;
    case ResultadoReapertura::Reabierto:
        m_reabierto = true;
        principal::MarcaMesReabierto(true);
        break;
    case ResultadoReapertura::Cambiado:
        break;
    }
    accept();
}

void TFrmModificaMesAnt::done(int r)
{
    // The remembered month only matters while a month is open for changes:
    // without one, closing the main window must not close any month.
    if (!m_reabierto)
        OlvidaMesRetorno();
    QDialog::done(r);
}

void VuelveAlMesActualEnVentana()
{
    try {
        VuelveAlMesActual();
    } catch (const db::ErrorBaseDatos &e) {
        // The month stays open and the way back stays offered.
        MensajeError(e.texto);
        return;
    }
    principal::MarcaMesReabierto(false);
    if (VentanaPrincipal *v = ventanaPrincipal())
        v->CargaEmpresaActiva();
}
