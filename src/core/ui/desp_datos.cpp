/*
 * Builds the code-list picker: a list above Aceptar and Cancelar. Aceptar, a double click on a
 * line and Enter (through the default button) all run BitBtn1Click, which stores the selected
 * line's text and accepts. Cancelar rejects and leaves the answer as FormCreate cleared it.
 */
#include "core/ui/desp_datos.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TFrmDespDatos::TFrmDespDatos(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmDespDatos"));
    // These flags give a title bar and a close button only, with no minimize or maximize boxes.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    auto *aceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    aceptar->setObjectName(QStringLiteral("BitBtn1"));
    auto *cancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    cancelar->setObjectName(QStringLiteral("BitBtn2"));
    // Enter on the list takes the line chosen, as a double click does: with
    // no default button it did nothing at all.
    aceptar->setDefault(true);
    connect(aceptar, &QPushButton::clicked, this, &TFrmDespDatos::BitBtn1Click);
    connect(cancelar, &QPushButton::clicked, this, &TFrmDespDatos::BitBtn2Click);
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, &TFrmDespDatos::BitBtn1Click);

    auto *botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(aceptar);
    botones->addWidget(cancelar);
    auto *principal = new QVBoxLayout(this);
    principal->addWidget(ListBox1);
    principal->addLayout(botones);

    FormCreate();
}

void TFrmDespDatos::FormCreate()
{
    // The answer starts empty, so a picker closed without Aceptar reports no line.
    m_elegido.clear();
}

void TFrmDespDatos::BitBtn1Click()
{
    const QListWidgetItem *linea = ListBox1->currentItem();
    // A current line that is not selected leaves the answer empty, yet the dialog is still
    // accepted.
    if (linea && linea->isSelected())
        m_elegido = linea->text();
    accept();
}

void TFrmDespDatos::BitBtn2Click()
{
    reject();
}
