/*
 * Moves a list's grid to the first employee whose RUT or paternal surname starts with what the
 * clerk types, on each keystroke. The event filter screens each key before the line edit sees it.
 * Each change of the text runs EdDatoChange, which scans the grid's ModeloDatos row by row and
 * records in estado::DatoEncontrado whether any row matched. Aceptar only reads that flag to warn
 * before closing; the grid keeps whatever row the last match made current.
 */
#include "masterdata/ui/buscar.h"

#include "core/mensajes.h"
#include "masterdata/ui/dialogo_modal.h"
#include "platform/db/consulta.h"
#include "platform/widgets/modelo_datos.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace estado {
// Written by every search of a non-empty text and read by BitBtn1Click; an emptied field leaves
// the previous result in place.
bool DatoEncontrado = false;
}

TFrmBuscar::TFrmBuscar(QTableView *grilla, const QString &campoRut, const QString &campoPaterno, QWidget *parent)
    : QDialog(parent), m_grilla(grilla), m_campoRut(campoRut), m_campoPaterno(campoPaterno)
{
    setObjectName(QStringLiteral("FrmBuscar"));
    setWindowTitle(QStringLiteral("Buscar"));
    auto *v = new QVBoxLayout(this);
    auto *grupo = new QGroupBox(QStringLiteral("Buscar por..."), this);
    grupo->setObjectName(QStringLiteral("RadioGroup1"));
    auto *h = new QHBoxLayout(grupo);
    m_porRut = new QRadioButton(QStringLiteral("Rut"), grupo);
    m_porRut->setObjectName(QStringLiteral("RbRut"));
    auto *porPaterno = new QRadioButton(QStringLiteral("Ape.Paterno"), grupo);
    porPaterno->setObjectName(QStringLiteral("RbPaterno"));
    // RUT is the starting mode, so the RUT key rule applies from the first keystroke.
    m_porRut->setChecked(true);
    h->addWidget(m_porRut);
    h->addWidget(porPaterno);
    v->addWidget(grupo);
    m_dato = new QLineEdit(this);
    m_dato->setObjectName(QStringLiteral("EdDato"));
    // The filter runs before QLineEdit inserts a key, so eventFilter can swallow or replace it.
    m_dato->installEventFilter(this);
    v->addWidget(m_dato);
    auto *botones = new QHBoxLayout;
    auto *aceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    aceptar->setObjectName(QStringLiteral("BitBtn1"));
    auto *cancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    cancelar->setObjectName(QStringLiteral("BitBtn2"));
    botones->addWidget(aceptar);
    botones->addWidget(cancelar);
    v->addLayout(botones);
    connect(aceptar, &QPushButton::clicked, this, &TFrmBuscar::BitBtn1Click);
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_dato, &QLineEdit::textChanged, this, &TFrmBuscar::EdDatoChange);
    for (QRadioButton *b : {m_porRut, porPaterno})
        connect(b, &QRadioButton::clicked, m_dato, [this] { m_dato->setFocus(); });
    m_dato->setFocus();
}

bool TFrmBuscar::event(QEvent *evento)
{
    // Every activation puts the focus back on the search text, not only the first one.
    if (evento->type() == QEvent::WindowActivate)
        m_dato->setFocus(Qt::ActiveWindowFocusReason);
    return QDialog::event(evento);
}

bool TFrmBuscar::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto == m_dato && evento->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(evento);
        const QString t = k->text();
        // Only printable text is screened; Backspace, arrows and shortcuts carry empty or
        // non-printing text and pass straight through.
        if (!t.isEmpty() && t.at(0).isPrint()) {
            // The RUT takes digits, "-" and K; the text is upper case.
            if (m_porRut->isChecked() && !(t.at(0).isDigit() || t == QLatin1String("-") || t.compare(QLatin1String("k"), Qt::CaseInsensitive) == 0))
                return true;
            // A lower-case key is swallowed and its upper-case form inserted instead, so a typed k
            // arrives as K. insert() still emits textChanged, so the search runs as for any other
            // key.
            if (t != t.toUpper()) {
                m_dato->insert(t.toUpper());
                return true;
            }
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

void TFrmBuscar::EdDatoChange(const QString &texto)
{
    // An empty text neither searches nor resets DatoEncontrado.
    if (texto.isEmpty())
        return;
    auto *modelo = qobject_cast<ModeloDatos *>(m_grilla->model());
    // With any other model the search does nothing and the flag keeps its last value.
    if (!modelo)
        return;
    const bool porRut = m_porRut->isChecked();
    const QString campo = porRut ? m_campoRut : m_campoPaterno;
    // A surname is compared as the lists sort it: "ALV" finds ÁLVAREZ, as
    // the clerk types it without the accent; Ñ stays a letter of its own.
    const auto clave = [porRut](const QString &t) { return porRut ? t : db::claveOrdenEspanol(t); };
    const QString buscado = clave(texto);
    // A linear scan in model order where the first prefix match wins. For example, typing 12 stops
    // on the first row whose RUT begins with 12, even if an exact 12 comes later.
    for (int f = 0; f < modelo->rowCount(); ++f)
        if (clave(modelo->valor(f, campo).toString()).startsWith(buscado, Qt::CaseSensitive)) {
            // Column 0 of the matched row becomes current; a miss leaves the current row where it
            // was.
            m_grilla->setCurrentIndex(modelo->index(f, 0));
            estado::DatoEncontrado = true;
            return;
        }
    estado::DatoEncontrado = false;
}

void TFrmBuscar::BitBtn1Click()
{
    // A miss is told, but the dialog still closes.
    if (!estado::DatoEncontrado)
        Mensaje(QStringLiteral("El Dato que Busca No Existe"));
    accept();
}

void AbreBuscar(QTableView *grilla, const QString &CampoRut, const QString &CampoPaterno)
{
    // Parented to the grid's window so the dialog opens over the list that owns the grid.
    TFrmBuscar dialogo(grilla, CampoRut, CampoPaterno, grilla ? grilla->window() : nullptr);
    ejecutaModal(dialogo);
}
