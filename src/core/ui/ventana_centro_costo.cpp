/*
 * Builds the section picker. Two radio buttons choose all sections or one, and a combo box lists
 * the sections from dialogos::LeeSecciones, with each section's code as its item data. Aceptar
 * passes the mode and the chosen code, if any, to dialogos::AceptaCentroCosto and closes only when
 * that returns true. Every other way out goes through reject, which calls
 * dialogos::CancelaCentroCosto first. An event filter on the two buttons and the combo box turns
 * Enter into the next step.
 */
#include "core/ui/ventana_centro_costo.h"

#include "core/dialogos_compartidos.h"
#include "platform/widgets/enter_como_tab.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TFrmVenCentroCosto::TFrmVenCentroCosto(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmVenCentroCosto"));
    setWindowTitle(QStringLiteral("Para Centro de Costos"));
    // The title bar keeps only the title and the close button.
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

    // Only m_porSeccion's toggled is connected: in an exclusive pair it toggles whenever either
    // button changes.
    connect(m_porSeccion, &QRadioButton::toggled, this, [this] { RadioGroup1Click(); });
    connect(m_aceptar, &QPushButton::clicked, this, &TFrmVenCentroCosto::BitBtn1Click);
    connect(m_cancelar, &QPushButton::clicked, this, &TFrmVenCentroCosto::BitBtn2Click);

    // Enter chooses: on "Todas las Secciones", or on the section list once a
    // section is wanted, it answers as "&Aceptar" does; on "Listado por
    // sección" it goes on to the list. Moving the focus to "&Aceptar" and
    // waiting for a second Enter looked like nothing at all.
    for (QWidget *w : {static_cast<QWidget *>(m_porSeccion), static_cast<QWidget *>(m_todas),
                       static_cast<QWidget *>(m_seccion)}) {
        w->setProperty(PropiedadEnterPropio, true);
        w->installEventFilter(this);
    }

    FormCreate();
    // It is called by hand because the initial setChecked happened before the connect; with
    // "Todas" checked, this empties and disables the combo box.
    RadioGroup1Click();
}

bool TFrmVenCentroCosto::eventFilter(QObject *objeto, QEvent *evento)
{
    if (evento->type() == QEvent::KeyPress
        && (objeto == m_porSeccion || objeto == m_todas || objeto == m_seccion)) {
        auto *k = static_cast<QKeyEvent *>(evento);
        // Enter with Shift, Ctrl or Alt is left to the dialog.
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)
            && !(k->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))) {
            // Example: Enter on "Listado por sección" with that button checked moves to the combo
            // box. Enter on the combo box, or on "Todas", accepts, even with no section picked,
            // and AceptaCentroCosto judges the answer.
            if (objeto != m_seccion && m_porSeccion->isChecked())
                m_seccion->setFocus(Qt::TabFocusReason);
            else
                BitBtn1Click();
            // The key is consumed, so nothing else acts on this Enter.
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

void TFrmVenCentroCosto::FormCreate()
{
    for (const dialogos::Seccion &s : dialogos::LeeSecciones())
        m_seccion->addItem(s.nombre, s.codigo);
    // No section starts picked; index -1 means no code is sent.
    m_seccion->setCurrentIndex(-1);
}

void TFrmVenCentroCosto::RadioGroup1Click()
{
    if (m_porSeccion->isChecked()) {
        m_seccion->setEnabled(true);
    } else {
        // Leaving per-section mode drops any picked section, so it cannot be sent along with
        // "Todas".
        m_seccion->setCurrentIndex(-1);
        m_seccion->setEnabled(false);
    }
}

void TFrmVenCentroCosto::BitBtn1Click()
{
    // The code stays empty when no section is picked.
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
