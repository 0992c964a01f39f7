/*
 * Lets the clerk pick one installation found by a search. The search runs once, right after the
 * window is first shown. With no results, the window accepts at once with the fixed installation
 * folder. Otherwise the results fill the list, and a double click or Enter on an item accepts it.
 * elegida and elegidaDeLista tell the caller which path was taken and by which route.
 */
#include "core/ui/tfrm_nomarix_disponibles.h"

#include "core/mensajes.h"
#include "core/usuarios_red.h"
#include "platform/os/sistema.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {
const QString kIndicacion = QStringLiteral("<Doble Click/Enter>=Selecciona computador.");
}

TFrmNomarix_Disponibles::TFrmNomarix_Disponibles(QWidget *parent, Buscador buscador)
    : QDialog(parent), m_buscador(buscador ? std::move(buscador) : Buscador([] { return red::BuscaInstalaciones(); }))
{
    setObjectName(QStringLiteral("FrmNomarix_Disponibles"));
    setWindowTitle(QStringLiteral("Instalaciones disponibles..."));
    m_lista = new QListWidget(this);
    m_lista->setObjectName(QStringLiteral("LstInstalaciones"));
    m_estado = new QLabel(kIndicacion, this);
    m_estado->setObjectName(QStringLiteral("LblEstado"));
    auto *v = new QVBoxLayout(this);
    v->addWidget(m_lista, 1);
    v->addWidget(m_estado);
    resize(420, 260);
    connect(m_lista, &QListWidget::itemDoubleClicked, this, &TFrmNomarix_Disponibles::Elige);
}

void TFrmNomarix_Disponibles::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // The search is queued rather than run here, so the window is drawn before it starts.
    // m_buscado stops any later show from searching again.
    if (!m_buscado)
        QTimer::singleShot(0, this, &TFrmNomarix_Disponibles::Busca);
}

void TFrmNomarix_Disponibles::Busca()
{
    m_buscado = true;
    m_estado->setText(QStringLiteral("Analizando entorno, por favor espere..."));
    // This lets the waiting text paint before the search blocks the event loop.
    QCoreApplication::processEvents();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_lista->clear();
    const QStringList encontradas = m_buscador();
    QApplication::restoreOverrideCursor();
    m_estado->setText(kIndicacion);
    if (encontradas.isEmpty()) {
        // The fixed folder loses one trailing '/' before it is given native separators. Setting
        // m_deLista to false tells the caller not to propose a temporary folder.
        QString fija = os::CarpetaInstalacionFija();
        if (fija.endsWith('/'))
            fija.chop(1);
        m_elegida = QDir::toNativeSeparators(fija);
        m_deLista = false;
        accept();
        return;
    }
    for (const QString &e : encontradas)
        m_lista->addItem(QDir::toNativeSeparators(e));
    m_lista->setCurrentRow(0);
    m_lista->setFocus();
    MensajeConTitulo(QStringLiteral("Atención !"),
                     QStringLiteral("Existe más de una instalación del sistema que usted puede\r"
                                    "habilitar como servidor de remuneraciones, por favor\r"
                                    "seleccione una haciendo <doble click> o <enter> sobre\r"
                                    "la que desee..."),
                     TipoMensaje::Informacion);
}

void TFrmNomarix_Disponibles::Elige(QListWidgetItem *item)
{
    if (!item)
        return;
    m_elegida = item->text();
    m_deLista = true;
    accept();
}

void TFrmNomarix_Disponibles::keyPressEvent(QKeyEvent *e)
{
    // Enter picks only when an item is current; otherwise the key goes to QDialog.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && m_lista->currentItem()) {
        Elige(m_lista->currentItem());
        return;
    }
    QDialog::keyPressEvent(e);
}
