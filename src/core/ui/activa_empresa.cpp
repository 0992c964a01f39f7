#include "core/ui/activa_empresa.h"
#include "core/ui/ventana_lista.h"

#include "core/empresas.h"
#include "core/ganchos_empresa.h"
#include "core/mensajes.h"
#include "core/textos.h"
#include "core/ui/ayuda.h"
#include "core/ui/controles_principal.h"
#include "platform/db/consulta.h"
#include "platform/widgets/enter_como_tab.h"
#include "platform/widgets/modelo_datos.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

TFormaSelEmpresa::TFormaSelEmpresa(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormaSelEmpresa"));
    setWindowTitle(QStringLiteral("Activar Empresa"));
    resize(640, 360);

    auto *v = new QVBoxLayout(this);
    m_grilla = new QTableView(this);
    m_grilla->setObjectName(QStringLiteral("grilla"));
    m_grilla->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grilla->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grilla->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grilla->horizontalHeader()->setStretchLastSection(true);
    m_modelo = new ModeloDatos(this);
    m_modelo->fijaColumnas({{QStringLiteral("Código"), QStringLiteral("EMP_CODIGO")},
                            {QStringLiteral("Empresa"), QStringLiteral("EMP_NOMBRE")},
                            {QStringLiteral("Rut"), QStringLiteral("RUT_GUION")},
                            {QStringLiteral("Dirección"), QStringLiteral("EMP_DIRECC")}});
    // The RUT as the clerk writes it, with its hyphen; the row keeps it as stored.
    m_modelo->fijaCalculados(
        [](QVariantHash &f) { f.insert(QStringLiteral("RUT_GUION"), RutConGuion(f.value(QStringLiteral("EMP_NUMRUT")).toString())); });
    m_grilla->setModel(m_modelo);
    v->addWidget(m_grilla, 1);

    auto *abajo = new QHBoxLayout;
    auto *rotulo = new QLabel(QStringLiteral("Buscar"), this);
    m_buscar = new QLineEdit(this);
    m_buscar->setObjectName(QStringLiteral("EdtBuscar"));
    m_buscar->setMaxLength(45);
    rotulo->setBuddy(m_buscar);
    m_buscar->installEventFilter(this);
    auto *activar = new QPushButton(QStringLiteral("&Activar"), this);
    activar->setObjectName(QStringLiteral("btnactivar"));
    auto *cancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    cancelar->setObjectName(QStringLiteral("BtnCancelar"));
    auto *ayuda = new QPushButton(QStringLiteral("A&yuda"), this);
    ayuda->setObjectName(QStringLiteral("BtnAyuda"));
    for (QPushButton *b : {activar, cancelar, ayuda})
        b->setAutoDefault(false);
    activar->setDefault(true);
    abajo->addWidget(rotulo);
    abajo->addWidget(m_buscar, 1);
    abajo->addWidget(activar);
    abajo->addWidget(cancelar);
    abajo->addWidget(ayuda);
    v->addLayout(abajo);

    connect(activar, &QPushButton::clicked, this, &TFormaSelEmpresa::btnactivarClick);
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(ayuda, &QPushButton::clicked, this, [this] { MuestraAyuda(this, 225); });
    connect(m_grilla, &QAbstractItemView::doubleClicked, this, &TFormaSelEmpresa::btnactivarClick);
    // Enter chooses, in the search as in the list: the clerk who typed the
    // name or moved to the company has said which one, and a first Enter
    // that only moved the focus to "&Activar" looked like nothing at all.
    m_buscar->setProperty(PropiedadEnterPropio, true);
    m_grilla->installEventFilter(this);

    try {
        db::Consulta q(estado::CarpetaDatos, QStringLiteral("Select * from EMPRESAS order by EMP_CODIGO ASC"));
        q.abre();
        m_modelo->carga(q);
    } catch (const db::ErrorBaseDatos &) {
        MensajeError(QStringLiteral("No se puede abrir tabla EMPRESAS"));
    }
    vaAFila(0);
    m_buscar->setFocus();
}

int TFormaSelEmpresa::filaActual() const
{
    const QModelIndex i = m_grilla->currentIndex();
    return i.isValid() ? i.row() : -1;
}

void TFormaSelEmpresa::vaAFila(int fila)
{
    if (fila < 0 || fila >= m_modelo->rowCount())
        return;
    m_grilla->setCurrentIndex(m_modelo->index(fila, 0));
    m_grilla->selectRow(fila);
}

bool TFormaSelEmpresa::Localiza(const QString &Texto)
{
    // Compared as the lists sort names: "CONSTRUCCION" finds CONSTRUCCIÓN
    // S.A., as the clerk types it without the accent; Ñ stays a letter of
    // its own.
    const QString buscado = db::claveOrdenEspanol(Texto);
    for (int f = 0; f < m_modelo->rowCount(); ++f)
        if (db::claveOrdenEspanol(m_modelo->valor(f, QStringLiteral("EMP_NOMBRE")).toString()).startsWith(buscado)) {
            vaAFila(f);
            return true;
        }
    return false;
}

bool TFormaSelEmpresa::BuscadoEnFila() const
{
    const QString buscado = db::claveOrdenEspanol(m_buscar->text().trimmed());
    const int fila = filaActual();
    return buscado.isEmpty()
        || (fila >= 0 && db::claveOrdenEspanol(m_modelo->valor(fila, QStringLiteral("EMP_NOMBRE")).toString()).startsWith(buscado));
}

bool TFormaSelEmpresa::eventFilter(QObject *objeto, QEvent *evento)
{
    if ((objeto == m_buscar || objeto == m_grilla) && evento->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(evento);
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)
            && !(k->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))) {
            // A search that found no company leaves the list on the last
            // one it did find: the clerk named none, and is told so.
            if (objeto == m_buscar && !BuscadoEnFila()) {
                MensajeConTitulo(QStringLiteral("Atención !"), QStringLiteral("No se encontró la empresa indicada..."),
                                 TipoMensaje::Informacion);
                return true;
            }
            btnactivarClick();
            return true;
        }
    }
    if (objeto == m_buscar && evento->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(evento);
        const QString antes = m_buscar->text();
        if (k->key() == Qt::Key_Backspace) {
            // The text as it stood before the deletion, or the first company
            // when the deletion leaves nothing to search by.
            if (antes.left(antes.size() - 1).trimmed().isEmpty())
                vaAFila(0);
            else
                Localiza(antes);
        } else if (!k->text().isEmpty() && k->text().at(0).isPrint()) {
            const QString tecla = k->text().toUpper();
            m_buscar->insert(tecla);
            Localiza(antes + tecla);
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

void TFormaSelEmpresa::showEvent(QShowEvent *e)
{
    // The company names show whole; the last column keeps the rest of the width.
    AjustaVentanaALaGrilla(this, m_grilla);
    m_grilla->horizontalHeader()->setStretchLastSection(true);
    QDialog::showEvent(e);
}

void TFormaSelEmpresa::btnactivarClick()
{
    const int fila = filaActual();
    if (fila >= 0) {
        FilaEmpresa f;
        f.Codigo = m_modelo->valor(fila, QStringLiteral("EMP_CODIGO")).toString();
        try {
            if (const auto leida = LeeEmpresa(f.Codigo))
                f = *leida;
            const inicio::MenusDelMes menus = ActivaEmpresa(f);
            if (menus.hayFila) {
                principal::AplicaMenusDelMes(menus);
                principal::HabilitaMenusPrincipales(true);
                if (ganchosEmpresa().refrescaUsuariosRed)
                    ganchosEmpresa().refrescaUsuariosRed();
            }
        } catch (const db::ErrorBaseDatos &e) {
            MensajeError(e.texto);
        }
    }
    accept();
}
