/*
 * Collects a year, a month and three amounts (UF, minimum wage, UTM) and hands them together to
 * IngresaUFUTMEmpresas, which writes them for every company. Each time the dialog is shown an
 * empty year is filled with the current one. Aceptar has the month and year checked first, then
 * reads each amount and requires it above zero, and only then writes, tells the pending-changes
 * tracker to forget the edits and closes. Cancelar and the window's own close both go through
 * reject(), where the tracker may keep the dialog open so typed values are not lost.
 */
#include "masterdata/ui/ing_uf_utm.h"

#include "core/mensajes.h"
#include "core/textos.h"
#include "core/ui/cambios_pendientes.h"
#include "core/ui/campos_numericos.h"
#include "masterdata/parametros.h"
#include "masterdata/uf_utm_empresas.h"
#include "platform/widgets/edit_monto.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

TFrmIngUFUTM::TFrmIngUFUTM(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmIngUFUTM"));
    setWindowTitle(QStringLiteral("UF, UTM, S. Mínimo para todas las Empresas"));

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    CBxMes = new QComboBox(this);
    CBxMes->setObjectName(QStringLiteral("CBxMes"));
    for (int m = 1; m <= 12; ++m)
        CBxMes->addItem(NombreMes(QString::number(m)));
    // Index -1 leaves no month chosen, so currentIndex() + 1 gives 0 until the clerk picks one,
    // and that 0 is what the validation receives; choosing the third entry gives index 2 and month
    // 3.
    CBxMes->setCurrentIndex(-1);
    // Each value takes the whole digits its column of the row keeps.
    using parametros::CifrasParametro;
    // The UF keeps two decimals and the other two none; the first member is the name the refusal
    // message in BitBtn1Click shows for the field.
    CuEdUF = new EditMonto({QStringLiteral("UF"), 2, true, false, CifrasParametro(QStringLiteral("UF"), 2)}, this);
    CuEdUF->setObjectName(QStringLiteral("CuEdUF"));
    CuEdSueMin = new EditMonto({QStringLiteral("Sueldo Mínimo"), 0, true, false, CifrasParametro(QStringLiteral("SUL_MINIMO"), 0)},
                               this);
    CuEdSueMin->setObjectName(QStringLiteral("CuEdSueMin"));
    CuEdUTM = new EditMonto({QStringLiteral("UTM"), 0, true, false, CifrasParametro(QStringLiteral("UTM"), 0)}, this);
    CuEdUTM->setObjectName(QStringLiteral("CuEdUTM"));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Año"), Edit1);
    form->addRow(QStringLiteral("Mes"), CBxMes);
    form->addRow(QStringLiteral("UF"), CuEdUF);
    form->addRow(QStringLiteral("Sueldo Mínimo"), CuEdSueMin);
    form->addRow(QStringLiteral("UTM"), CuEdUTM);

    BitBtn1 = new QPushButton(QStringLiteral("&Aceptar"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setAutoDefault(false);
    // With auto-default off on both buttons, Enter always presses Aceptar and never whichever
    // button last had focus.
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(QStringLiteral("&Cancelar"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setAutoDefault(false);
    connect(BitBtn1, &QPushButton::clicked, this, &TFrmIngUFUTM::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFrmIngUFUTM::BitBtn2Click);
    auto *botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(BitBtn1);
    botones->addWidget(BitBtn2);
    auto *l = new QVBoxLayout(this);
    l->addLayout(form);
    l->addLayout(botones);
    // Created once every field exists; reject() asks it before closing and BitBtn1Click clears it
    // after a write.
    m_cambios = new CambiosPendientes(this);
}

void TFrmIngUFUTM::reject()
{
    // A refusal from the tracker leaves the dialog open with what was typed.
    if (!m_cambios->puedeDescartar())
        return;
    QDialog::reject();
}

void TFrmIngUFUTM::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Called after the base show, so it runs on every showing, not only the first.
    FormActivate();
}

void TFrmIngUFUTM::FormActivate()
{
    // Only an empty year is filled: one already typed survives a hide and a new show.
    if (Edit1->text().isEmpty())
        Edit1->setText(QString::number(QDate::currentDate().year()));
}

void TFrmIngUFUTM::BitBtn1Click()
{
    // A refused month or year keeps the window open for the clerk to correct.
    if (!ValidaMesYAnoUFUTM(Edit1->text(), CBxMes->currentIndex() + 1))
        return;
    // Every company would get the values: an empty, unreadable or zero one
    // is refused before anything is written.
    for (EditMonto *campo : {CuEdUF, CuEdSueMin, CuEdUTM}) {
        if (!CompruebaCampoNumerico(campo, true))
            return;
        if (campo->valor() <= 0) {
            MensajeError(TextoValorNoPositivoUFUTM(campo->forma().nombre));
            EnfocaCampo(campo);
            return;
        }
    }
    // The amounts are read only after all three passed, so a refusal on the last one has written
    // nothing.
    const double uf = CuEdUF->valor(), minimo = CuEdSueMin->valor(), utm = CuEdUTM->valor();
    // The month goes as a number from 1 to 12, the list index plus one.
    IngresaUFUTMEmpresas(Edit1->text(), CBxMes->currentIndex() + 1, uf, minimo, utm);
    // The values are written, so they no longer count as unsaved; accept() closes without passing
    // through reject().
    m_cambios->olvida();
    accept();
}

void TFrmIngUFUTM::BitBtn2Click()
{
    // Cancel shares the close path, so the unsaved-values question is asked for both.
    reject();
}
