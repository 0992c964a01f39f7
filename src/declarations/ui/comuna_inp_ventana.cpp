/*
 * Asks for the company's commune and keeps the first five characters of the choice in
 * `estado::ComunaElegida` before accepting. `CargaLista` fills the combo from the "Comuna INP"
 * code list. It runs once on construction and again after the "..." button has called the
 * list-editing callback. Cancel rejects without touching the chosen commune.
 */
#include "declarations/ui/comuna_inp_ventana.h"

#include "core/configuracion.h"
#include "core/estado.h"
#include "core/mensajes.h"
#include "platform/widgets/enter_como_tab.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFrmIngComuna::TFrmIngComuna(QWidget *parent, std::function<void()> editaLista)
    : QDialog(parent), m_editaLista(std::move(editaLista))
{
    setObjectName(QStringLiteral("TFrmIngComuna"));
    setWindowTitle(QStringLiteral("Ingreso de Comuna"));
    auto *v = new QVBoxLayout(this);
    Label1 = new QLabel(QStringLiteral("Seleccione la comuna en que se encuentra la Empresa"), this);
    v->addWidget(Label1);
    auto *fila = new QHBoxLayout;
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setMinimumWidth(320);
    fila->addWidget(ComboBox1, 1);
    SpeedButton1 = new QPushButton(QStringLiteral("..."), this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setToolTip(QStringLiteral("Modifica Comunas"));
    MarcaBotonDeCampo(SpeedButton1);
    fila->addWidget(SpeedButton1);
    v->addLayout(fila);
    auto *botones = new QHBoxLayout;
    botones->addStretch(1);
    BitBtn1 = new QPushButton(QStringLiteral("&Aceptar"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(QStringLiteral("&Cancelar"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setAutoDefault(false);
    botones->addWidget(BitBtn1);
    botones->addWidget(BitBtn2);
    v->addLayout(botones);
    connect(BitBtn1, &QPushButton::clicked, this, &TFrmIngComuna::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(SpeedButton1, &QPushButton::clicked, this, &TFrmIngComuna::SpeedButton1Click);
    CargaLista();
}

void TFrmIngComuna::CargaLista()
{
    // The current choice is saved before clearing, so reloading after an edit keeps it when it is
    // still in the list.
    const QString actual = ComboBox1->currentText();
    ComboBox1->clear();
    ComboBox1->addItems(PreviRedCfg().lista(QLatin1String(PreviRedCfg::ComunaInp)));
    const int i = ComboBox1->findText(actual);
    // When the earlier choice is gone, the first entry is selected; an empty list leaves nothing
    // selected (-1).
    ComboBox1->setCurrentIndex(i >= 0 ? i : (ComboBox1->count() > 0 ? 0 : -1));
}

void TFrmIngComuna::BitBtn1Click()
{
    // Text that is empty after trimming keeps the dialog open with a message.
    const QString t = ComboBox1->currentText().trimmed();
    if (t.isEmpty()) {
        Mensaje(QStringLiteral("Debe ingresar la comuna"));
        return;
    }
    // Only the first five characters are kept: from an entry typed as "12345 NOMBRE" the value is
    // "12345".
    estado::ComunaElegida = t.left(5);
    accept();
}

void TFrmIngComuna::SpeedButton1Click()
{
    // Without a callback, the button only reads the list again.
    if (m_editaLista)
        m_editaLista();
    CargaLista();
}
