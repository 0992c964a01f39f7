/*
 * Lets the user pick one movement type from the working month's list and get that type's totals
 * across companies, either as a printed report or as a spreadsheet. The constructor fills the
 * combo with each type's name as text and its code as item data. Both click handlers read that
 * code and the period's year and month from the shared state, and gather totals with
 * ReuneTotalesEmpresas. They then hand the totals to the printing path or the sheet path. A
 * database error is shown to the user and leaves the dialog open.
 */
#include "movements/ui/reportes_movimientos_ventanas.h"

#include "core/carpetas.h"
#include "core/estado.h"
#include "core/mensajes.h"
#include "masterdata/tipos_movimiento.h"
#include "masterdata/ui/dialogo_modal.h"
#include "movements/reportes_movimientos.h"
#include "platform/db/consulta.h"
#include "platform/sheet/ui/entrega_planilla.h"

#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFrmSelHabDesc::TFrmSelHabDesc(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmSelHabDesc"));
    setWindowTitle(QStringLiteral("Seleccionar"));
    auto *etiqueta = new QLabel(QStringLiteral("Seleccione el Haber o Descuento a desplegar"), this);
    CmbTipo = new QComboBox(this);
    CmbTipo->setObjectName(QStringLiteral("CmbTipo"));
    BtnAceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    BtnAceptar->setObjectName(QStringLiteral("BtnAceptar"));
    BtnExcel = new QPushButton(this);
    BtnExcel->setObjectName(QStringLiteral("BtnExcel"));
    BtnExcel->setText(QStringLiteral("Excel"));
    BtnCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    BtnCancelar->setObjectName(QStringLiteral("BtnCancelar"));
    // No button becomes the default when it takes focus, so Enter does not fire whichever button
    // was focused last.
    for (QPushButton *b : {BtnAceptar, BtnExcel, BtnCancelar})
        b->setAutoDefault(false);

    auto *botones = new QHBoxLayout;
    botones->addWidget(BtnAceptar);
    botones->addWidget(BtnExcel);
    botones->addWidget(BtnCancelar);
    auto *todo = new QVBoxLayout(this);
    todo->addWidget(etiqueta);
    todo->addWidget(CmbTipo);
    todo->addLayout(botones);

    // Without a company code the list is not read. The combo then stays empty, and both click
    // handlers return at once because the current index is -1.
    if (!estado::CodEmpresa.isEmpty()) {
        try {
            for (const TipoMovimiento &t : LeeTiposMovimiento(CarpetaMes()))
                CmbTipo->addItem(t.nombre, t.codigo);
        } catch (const db::ErrorBaseDatos &) {
            // A month without types offers nothing to choose.
        }
    }
    connect(BtnAceptar, &QPushButton::clicked, this, &TFrmSelHabDesc::BtnAceptarClick);
    connect(BtnExcel, &QPushButton::clicked, this, &TFrmSelHabDesc::BtnExcelClick);
    connect(BtnCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmSelHabDesc::BtnAceptarClick()
{
    // An index of -1 means the combo has no items.
    if (CmbTipo->currentIndex() < 0)
        return;
    try {
        const auto totales =
            ReuneTotalesEmpresas(CmbTipo->currentData().toString(), estado::Periodo.AnoNum, estado::Periodo.MesNum);
        imprimeReporte(ReporteTotalesEmpresas(totales, CmbTipo->currentText()), this);
    } catch (const db::ErrorBaseDatos &e) {
        MensajeError(e.texto);
    }
}

void TFrmSelHabDesc::BtnExcelClick()
{
    if (CmbTipo->currentIndex() < 0)
        return;
    // The sheet is built before delivery, so a database error returns here and no file is offered.
    // The lambda captures it by reference and runs within EntregaPlanilla.
    HojaCeldas celdas;
    try {
        celdas = HojaTotalesEmpresas(
            ReuneTotalesEmpresas(CmbTipo->currentData().toString(), estado::Periodo.AnoNum, estado::Periodo.MesNum),
            CmbTipo->currentText());
    } catch (const db::ErrorBaseDatos &e) {
        MensajeError(e.texto);
        return;
    }
    hoja::EntregaPlanilla(this, QStringLiteral("Montos Generales.xlsx"),
                          [&](const QString &ruta) { EscribeHojaCeldas(ruta, celdas); });
}
