#include "core/ui/ventana_centro_costo.h"

#include "core/dialogos_compartidos.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TFrmVenCentroCosto::TFrmVenCentroCosto(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmVenCentroCosto"));
    setWindowTitle(QStringLiteral("Para Centro de Costos"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    m_radioGroup1 = new QGroupBox(this);
    m_radioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    m_porSeccion = new QRadioButton(QStringLiteral("Listado por sección"), m_radioGroup1);
    m_porSeccion->setObjectName(QStringLiteral("rbListadoPorSeccion"));
    m_todas = new QRadioButton(QStringLiteral("Todas las Secciones"), m_radioGroup1);
    m_todas->setObjectName(QStringLiteral("rbTodasLasSecciones"));
    auto *columnas = new QGridLayout(m_radioGroup1);
    columnas->addWidget(m_porSeccion, 0, 0);
    columnas->addWidget(m_todas, 0, 1);
    m_todas->setChecked(true);

    auto *etiqueta = new QLabel(QStringLiteral("Sección"), this);
    m_seccion = new QComboBox(this);
    m_seccion->setObjectName(QStringLiteral("cmbSeccion"));
    etiqueta->setBuddy(m_seccion);

    m_aceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    m_aceptar->setObjectName(QStringLiteral("BitBtn1"));
    m_cancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    m_cancelar->setObjectName(QStringLiteral("BitBtn2"));

    auto *botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(m_aceptar);
    botones->addWidget(m_cancelar);
    auto *principal = new QVBoxLayout(this);
    principal->addWidget(m_radioGroup1);
    principal->addWidget(etiqueta);
    principal->addWidget(m_seccion);
    principal->addLayout(botones);

    connect(m_porSeccion, &QRadioButton::toggled, this, [this] { RadioGroup1Click(); });
    connect(m_aceptar, &QPushButton::clicked, this, &TFrmVenCentroCosto::BitBtn1Click);
    connect(m_cancelar, &QPushButton::clicked, this, &TFrmVenCentroCosto::BitBtn2Click);

    FormCreate();
    RadioGroup1Click();
}

void TFrmVenCentroCosto::FormCreate()
{
    for (const dialogos::Seccion &s : dialogos::LeeSecciones())
        m_seccion->addItem(s.nombre, s.codigo);
    m_seccion->setCurrentIndex(-1);
}

void TFrmVenCentroCosto::RadioGroup1Click()
{
    if (m_porSeccion->isChecked()) {
        m_seccion->setEnabled(true);
    } else {
        m_seccion->setCurrentIndex(-1);
        m_seccion->setEnabled(false);
    }
}

void TFrmVenCentroCosto::BitBtn1Click()
{
    std::optional<int> codigo;
    if (m_seccion->currentIndex() >= 0)
        codigo = m_seccion->currentData().toInt();
    if (dialogos::AceptaCentroCosto(m_porSeccion->isChecked(), codigo))
        accept();
}

void TFrmVenCentroCosto::BitBtn2Click()
{
    reject();
}

void TFrmVenCentroCosto::reject()
{
    dialogos::CancelaCentroCosto();
    QDialog::reject();
}
