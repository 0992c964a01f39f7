#include "core/ui/ventana_lista.h"

#include "core/ui/ayuda.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLayout>
#include <QScreen>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

void AjustaVentanaALaGrilla(QWidget *ventana, QTableView *grilla)
{
    if (!ventana || !grilla || !grilla->model())
        return;
    grilla->resizeColumnsToContents();
    QHeaderView *cabecera = grilla->horizontalHeader();
    int columnas = 0;
    for (int c = 0; c < cabecera->count(); ++c)
        if (!cabecera->isSectionHidden(c))
            columnas += cabecera->sectionSize(c);
    // What the grid needs beyond its columns: row titles, frame, a vertical
    // scroll bar; and what the window needs beyond its grid.
    const int marcoGrilla = grilla->verticalHeader()->isVisible() ? grilla->verticalHeader()->width() : 0;
    const int necesaria = columnas + marcoGrilla + 2 * grilla->frameWidth()
                          + grilla->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4;
    if (ventana->layout())
        ventana->layout()->activate();
    const int extra = qMax(0, ventana->width() - grilla->width());
    int ancho = qMax(ventana->width(), necesaria + extra);
    if (const QScreen *pantalla = ventana->screen())
        ancho = qMin(ancho, pantalla->availableGeometry().width());
    if (ancho > ventana->width())
        ventana->resize(ancho, ventana->height());
}

VentanaLista::VentanaLista(QWidget *parent) : QDialog(parent)
{
    m_disposicion = new QVBoxLayout(this);

    m_barra = new QWidget(this);
    m_barra->setObjectName(QStringLiteral("barraHerramientas"));
    auto *filaBotones = new QHBoxLayout(m_barra);
    filaBotones->setContentsMargins(0, 0, 0, 0);
    // Icons from the desktop's theme by freedesktop name; without a theme the
    // captions alone say it.
    m_agregar = creaBoton(QStringLiteral("btnAgregar"), QStringLiteral("&Agregar"));
    m_agregar->setIcon(QIcon::fromTheme(QStringLiteral("list-add")));
    m_modificar = creaBoton(QStringLiteral("btnModificar"), QStringLiteral("&Modificar"));
    m_modificar->setIcon(QIcon::fromTheme(QStringLiteral("document-properties")));
    m_eliminar = creaBoton(QStringLiteral("btnEliminar"), QStringLiteral("&Eliminar"));
    m_eliminar->setIcon(QIcon::fromTheme(QStringLiteral("edit-delete")));
    m_imprimir = creaBoton(QStringLiteral("btnImprimir"), QStringLiteral("&Imprimir"));
    m_imprimir->setIcon(QIcon::fromTheme(QStringLiteral("document-print")));
    m_ayuda = creaBoton(QStringLiteral("btnAyuda"), QStringLiteral("A&yuda"));
    m_ayuda->setIcon(QIcon::fromTheme(QStringLiteral("help-contents")));
    m_cerrar = creaBoton(QStringLiteral("btnCerrar"), QStringLiteral("&Cerrar"));
    m_cerrar->setIcon(QIcon::fromTheme(QStringLiteral("window-close")));
    for (QToolButton *b : {m_agregar, m_modificar, m_eliminar, m_imprimir, m_ayuda, m_cerrar})
        filaBotones->addWidget(b);
    filaBotones->addStretch();
    m_disposicion->addWidget(m_barra);

    m_grilla = new QTableView(this);
    m_grilla->setObjectName(QStringLiteral("grilla"));
    m_grilla->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grilla->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grilla->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grilla->setSortingEnabled(false);
    m_grilla->horizontalHeader()->setSectionsClickable(true);
    m_grilla->installEventFilter(this);
    m_disposicion->addWidget(m_grilla, 1);

    connect(m_agregar, &QToolButton::clicked, this, [this] { agregar(); });
    // A row command needs a row however it is given (the button, its Alt
    // letter, the grid's keys, a menu): on an empty list it does nothing,
    // and no list asks to confirm deleting what is not there.
    connect(m_modificar, &QToolButton::clicked, this, [this] {
        if (hayFilaActual())
            modificar();
    });
    connect(m_eliminar, &QToolButton::clicked, this, [this] {
        if (hayFilaActual())
            eliminar();
    });
    connect(m_imprimir, &QToolButton::clicked, this, [this] { imprimir(); });
    connect(m_ayuda, &QToolButton::clicked, this, [this] { ayuda(); });
    connect(m_cerrar, &QToolButton::clicked, this, &QDialog::reject);
    connect(m_grilla, &QAbstractItemView::doubleClicked, this, [this] { alDobleClick(); });
    connect(m_grilla->horizontalHeader(), &QHeaderView::sectionClicked, this, &VentanaLista::ordenaPorColumna);
}

QToolButton *VentanaLista::creaBoton(const QString &nombre, const QString &texto)
{
    auto *b = new QToolButton(m_barra);
    b->setObjectName(nombre);
    b->setText(texto);
    b->setAutoRaise(true);
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Like the old speed buttons: pressing one leaves the focus on the grid.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

void VentanaLista::showEvent(QShowEvent *evento)
{
    if (!m_ajustada) {
        m_ajustada = true;
        AjustaVentanaALaGrilla(this, m_grilla);
        // A reload gives the columns back their default width (a list that
        // opened empty would hide its last columns once it has rows): fit
        // them, and the window, again each time.
        // Lists filled row by row ask many times: one fitting, once the
        // reload is over.
        if (QAbstractItemModel *modelo = m_grilla->model()) {
            auto pide = [this] {
                if (m_ajustePendiente)
                    return;
                m_ajustePendiente = true;
                QMetaObject::invokeMethod(this, [this] {
                    m_ajustePendiente = false;
                    AjustaVentanaALaGrilla(this, m_grilla);
                }, Qt::QueuedConnection);
            };
            connect(modelo, &QAbstractItemModel::modelReset, this, pide);
            connect(modelo, &QAbstractItemModel::rowsInserted, this, pide);
            connect(modelo, &QAbstractItemModel::columnsInserted, this, pide);
        }
    }
    QDialog::showEvent(evento);
}

void VentanaLista::aplicaMesCerrado(bool cerrado, const QString &textoConsulta)
{
    if (cerrado) {
        if (m_textoModificarAbierto.isEmpty())
            m_textoModificarAbierto = m_modificar->text();
        m_modificar->setText(textoConsulta);
    } else if (!m_textoModificarAbierto.isEmpty()) {
        m_modificar->setText(m_textoModificarAbierto);
        m_textoModificarAbierto.clear();
    }
    m_agregar->setEnabled(!cerrado);
    m_eliminar->setEnabled(!cerrado);
}

void VentanaLista::fijaCamposOrden(const QStringList &camposPorColumna)
{
    m_camposOrden = camposPorColumna;
}

bool VentanaLista::fijaOrden(const QString &campo, const QString &direccion)
{
    if (campo.isEmpty() || !m_camposOrden.contains(campo, Qt::CaseInsensitive))
        return false;
    if (direccion != QLatin1String("ASC") && direccion != QLatin1String("DESC"))
        return false;
    // Keep the spelling of the fixed list, never the caller's.
    for (const QString &c : m_camposOrden)
        if (c.compare(campo, Qt::CaseInsensitive) == 0)
            m_columnaOrden = c;
    m_direccionOrden = direccion;
    return true;
}

QString VentanaLista::clausulaOrden() const
{
    if (m_columnaOrden.isEmpty())
        return {};
    // Names in Spanish order ("Álvarez" before "Zúñiga"); codes, numbers and
    // ISO dates keep their own order under it.
    return QStringLiteral("order by ") + m_columnaOrden + QStringLiteral(" collate ESPANOL ") + m_direccionOrden;
}

void VentanaLista::ordenaPorColumna(int columna)
{
    if (columna < 0 || columna >= m_camposOrden.size() || m_camposOrden.at(columna).isEmpty())
        return;
    const QString &campo = m_camposOrden.at(columna);
    if (campo.compare(m_columnaOrden, Qt::CaseInsensitive) != 0)
        m_columnaOrden = campo;
    else
        m_direccionOrden = m_direccionOrden == QLatin1String("ASC") ? QStringLiteral("DESC") : QStringLiteral("ASC");
    recarga();
}

bool VentanaLista::hayFilaActual() const
{
    return filaActual() >= 0;
}

int VentanaLista::filaActual() const
{
    const QAbstractItemModel *modelo = m_grilla->model();
    if (!modelo || modelo->rowCount() == 0)
        return -1;
    const QModelIndex actual = m_grilla->currentIndex();
    return actual.isValid() ? actual.row() : 0;
}

void VentanaLista::pulsa(QToolButton *boton)
{
    if (boton->isEnabled())
        boton->click();
}

void VentanaLista::pulsaSobreFila(QToolButton *boton)
{
    if (hayFilaActual())
        pulsa(boton);
}

void VentanaLista::alPulsarEnter()
{
    pulsaSobreFila(m_modificar);
}

void VentanaLista::alDobleClick()
{
    pulsaSobreFila(m_modificar);
}

bool VentanaLista::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto != m_grilla || (evento->type() != QEvent::KeyPress && evento->type() != QEvent::KeyRelease))
        return QDialog::eventFilter(objeto, evento);
    auto *tecla = static_cast<QKeyEvent *>(evento);
    const bool presiona = evento->type() == QEvent::KeyPress;
    switch (tecla->key()) {
    case Qt::Key_Insert:
        // The press is swallowed so the grid never appends a row by itself;
        // the release adds, once per keystroke.
        if (!presiona && !tecla->isAutoRepeat())
            pulsa(m_agregar);
        return true;
    case Qt::Key_Delete:
        if (presiona && !(tecla->modifiers() & Qt::ControlModifier))
            pulsaSobreFila(m_eliminar);
        return presiona;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (presiona)
            alPulsarEnter();
        return presiona;
    default:
        return QDialog::eventFilter(objeto, evento);
    }
}

void VentanaLista::ayuda() { MuestraAyuda(this); }
