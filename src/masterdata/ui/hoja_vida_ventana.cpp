/*
 * Editor for one employee's notes in the working month. The constructor reads the notes, keeping
 * in m_leida what it read, and locks editing when the month is closed. "&Grabar" writes the notes
 * back against that reading, and closing asks before pending changes are lost. Printing combines
 * the employee data from the supplied callback, the notes as they are on screen, and an optional
 * photo.
 */
#include "masterdata/ui/hoja_vida_ventana.h"

#include "core/carpetas.h"
#include "core/estado.h"
#include "core/mensajes.h"
#include "core/mes_abierto.h"
#include "core/ui/cambios_pendientes.h"
#include "core/opciones_liquidacion.h"
#include "masterdata/ui/dialogo_modal.h"
#include "platform/db/consulta.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFrmHojaVida::TFrmHojaVida(const QString &rut, std::function<personal::DatosHojaVida()> datos, QWidget *parent)
    : QDialog(parent), m_rut(rut), m_datos(std::move(datos))
{
    setObjectName(QStringLiteral("FrmHojaVida"));
    auto *v = new QVBoxLayout(this);
    auto *barra = new QHBoxLayout;
    auto *grabar = m_grabar = new QPushButton(QStringLiteral("&Grabar"), this);
    grabar->setObjectName(QStringLiteral("SpeedButton1"));
    auto *cerrar = new QPushButton(QStringLiteral("&Cerrar"), this);
    cerrar->setObjectName(QStringLiteral("SpeedButton2"));
    auto *imprimir = new QPushButton(QStringLiteral("Imprimir"), this);
    imprimir->setObjectName(QStringLiteral("SpeedButton3"));
    m_foto = new QCheckBox(QStringLiteral("Imprimir Foto"), this);
    m_foto->setObjectName(QStringLiteral("ChkFoto"));
    m_foto->setChecked(true);
    grabar->setAutoDefault(false);
    cerrar->setAutoDefault(false);
    imprimir->setAutoDefault(false);
    // Of the three buttons only "&Grabar" is the default, so Enter pressed where a widget does not
    // use it saves.
    grabar->setDefault(true);
    for (QWidget *w : {static_cast<QWidget *>(grabar), static_cast<QWidget *>(cerrar), static_cast<QWidget *>(imprimir),
                       static_cast<QWidget *>(m_foto)})
        barra->addWidget(w);
    barra->addStretch();
    v->addLayout(barra);
    m_memo = new QPlainTextEdit(this);
    m_memo->setObjectName(QStringLiteral("DBMemo1"));
    m_memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    v->addWidget(m_memo, 1);
    connect(grabar, &QPushButton::clicked, this, &TFrmHojaVida::SpeedButton1Click);
    connect(cerrar, &QPushButton::clicked, this, &QDialog::reject);
    connect(imprimir, &QPushButton::clicked, this, &TFrmHojaVida::SpeedButton3Click);
    resize(600, 420);
    try {
        // m_leida records what was read so that GrabaHojaVida can compare against it. When there
        // are no stored notes, the memo starts empty.
        m_memo->setPlainText(personal::LeeHojaVida(CarpetaMes(), m_rut, &m_leida).value_or(QString()));
    } catch (const db::ErrorBaseDatos &e) {
        MensajeError(e.texto);
    }
    // In a closed month the notes are read and printed, not changed.
    if (MesCerrado(estado::Periodo.AnoNum, estado::Periodo.MesNum)) {
        m_grabar->setEnabled(false);
        m_memo->setReadOnly(true);
    }
    m_cambios = new CambiosPendientes(this);
    // Whether the photo prints is chosen for each printing, never stored.
    disconnect(m_foto, nullptr, m_cambios, nullptr);
}

void TFrmHojaVida::reject()
{
    // When the clerk does not agree to discard, the window stays open.
    if (!m_cambios->puedeDescartar())
        return;
    QDialog::reject();
}

void TFrmHojaVida::SpeedButton1Click()
{
    try {
        // A false result leaves the changes marked as pending, so closing still asks first.
        if (!personal::GrabaHojaVida(CarpetaMes(), m_rut, m_memo->toPlainText(), &m_leida))
            Mensaje(QStringLiteral("Debe grabar primero los datos del trabajador..."));
        else
            m_cambios->olvida();
    } catch (const ErrorFilaCambiada &e) {
        // The notes typed stay; told, the clerk may save them over the stored ones.
        m_leida = e.releida;
        MensajeError(e.texto);
    } catch (const ErrorMesCerrado &e) {
        // The notes typed stay on screen, to be copied before closing.
        m_grabar->setEnabled(false);
        // The notes stay editable on screen, but this window can no longer save them.
        AvisaMesCerrado(e);
    } catch (const db::ErrorBaseDatos &e) {
        MensajeError(e.texto);
    }
}

void TFrmHojaVida::SpeedButton3Click()
{
    // Without a callback, the report gets empty employee data. The notes printed are the on-screen
    // text, whether saved or not.
    const personal::DatosHojaVida d = m_datos ? m_datos() : personal::DatosHojaVida{};
    const QImage foto = personal::FotoHojaVida(CarpetaEmpresa(), m_rut, m_foto->isChecked(),
                                               OpcionLiquidacion(QStringLiteral("ChkLogo")));
    muestraReporte(personal::ReporteHojaVida(d, m_memo->toPlainText(), foto), this);
}
