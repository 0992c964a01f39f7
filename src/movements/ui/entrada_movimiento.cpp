#include "movements/ui/entrada_movimiento.h"

#include "annual/finiquitos.h"
#include "core/ui/ayuda.h"
#include "core/calendario.h"
#include "core/carpetas.h"
#include "core/estado.h"
#include "core/mensajes.h"
#include "core/mes_abierto.h"
#include "platform/db/consulta.h"
#include "platform/report/ui/impresion.h"
#include "platform/report/ui/print_preview.h"
#include "platform/widgets/edit_fecha.h"
#include "platform/widgets/edit_monto.h"
#include "platform/widgets/enter_como_tab.h"

#include <QApplication>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

namespace movimientos {

namespace {

constexpr int RolFila = Qt::UserRole + 1;

QString mayusculas(const QString &campo) { return campo.toUpper(); }

// Reads every field of the current row under its upper-case name.

} // namespace

QString formateaEntrada(const QVariant &valor, FormatoEntrada formato)
{
    switch (formato) {
    case FormatoEntrada::Texto:
        return valor.toString();
    case FormatoEntrada::Monto:
        return textoMonto(valor.toDouble());
    case FormatoEntrada::Decimal:
        return QString::number(valor.toDouble(), 'f', 2);
    case FormatoEntrada::DiaMes: {
        QDate d = valor.toDate();
        if (!d.isValid())
            d = QDate::fromString(valor.toString().left(10), Qt::ISODate);
        return d.isValid() ? d.toString(QStringLiteral("dd-MM")) : QString();
    }
    }
    return valor.toString();
}

EntradaMovimiento::EntradaMovimiento(const DefinicionEntrada &definicion, QWidget *parent)
    : QDialog(parent), m_def(definicion), m_carpeta(CarpetaMes())
{
    muestraInforme = [this](const reporte::DocumentoPreparado &d) { TFrmPrintPreview::muestraModal(d, this); };
    imprimeDirecto = [](const reporte::DocumentoPreparado &d) { return reporte::imprimeDirecto(d).impreso; };
    ejecutaDialogo = [](QDialog &d) { return d.exec(); };
    construye();
    refresca();
    if (cantidadEmpleados() > 0)
        fijaFilaActual(0);
    // Known before the first activation, so nothing is recorded in a closed month.
    m_mesCerrado = MesCerrado(estado::Periodo.AnoNum, estado::Periodo.MesNum);
}

void EntradaMovimiento::construye()
{
    setWindowTitle(m_def.caption);
    auto *raiz = new QVBoxLayout(this);

    auto *grupoFecha = new QGroupBox(QStringLiteral("Fecha"), this);
    grupoFecha->setObjectName(QStringLiteral("GroupBoxFecha"));
    auto *filaFecha = new QHBoxLayout(grupoFecha);
    m_fecha = new EditFecha(grupoFecha);
    m_fecha->setObjectName(QStringLiteral("Ed_Fecha"));
    m_fecha->setDate(FechaPropuestaPeriodo());
    m_titulo = new QLabel(m_def.titulo, grupoFecha);
    m_titulo->setObjectName(QStringLiteral("LbTitulo"));
    m_titulo->setAlignment(Qt::AlignCenter);
    QFont f = m_titulo->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 4);
    m_titulo->setFont(f);
    filaFecha->addWidget(m_fecha);
    filaFecha->addWidget(m_titulo, 1);
    raiz->addWidget(grupoFecha);

    auto *medio = new QHBoxLayout;
    raiz->addLayout(medio, 1);

    // Employees.
    auto *grupoPersonal = new QGroupBox(QStringLiteral("Personal"), this);
    auto *vPersonal = new QVBoxLayout(grupoPersonal);
    m_grilla = new QTableView(grupoPersonal);
    m_grilla->setObjectName(QStringLiteral("RxDBGrid1"));
    m_modelo = new QStandardItemModel(this);
    QStringList titulos{QStringLiteral("Nombre")};
    titulos << m_def.titulosTotales;
    m_modelo->setHorizontalHeaderLabels(titulos);
    m_grilla->setModel(m_modelo);
    m_grilla->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grilla->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_grilla->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grilla->verticalHeader()->hide();
    m_grilla->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_grilla->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    // A total column is sized to its title when the window opens with every
    // total at 0 and does not grow as amounts are entered: it is wide enough
    // for an amount of millions from the start.
    m_grilla->horizontalHeader()->setMinimumSectionSize(
        m_grilla->fontMetrics().horizontalAdvance(QStringLiteral("99,999,999")) + 2 * m_grilla->style()->pixelMetric(QStyle::PM_HeaderMargin) + 6);
    m_grilla->setToolTip(QStringLiteral("<Ctrl+botón izq.>=Marcar varios..."));
    m_grilla->installEventFilter(this);
    vPersonal->addWidget(m_grilla);
    medio->addWidget(grupoPersonal, 3);

    // Detail of the employee under the cursor.
    auto *centro = new QVBoxLayout;
    auto *cabecera = new QLabel(QStringLiteral("Detalle de Ingresos\nde la Persona Marcada"), this);
    cabecera->setAlignment(Qt::AlignCenter);
    centro->addWidget(cabecera);
    auto *filaSr = new QHBoxLayout;
    filaSr->addWidget(new QLabel(QStringLiteral("Sr.(a)"), this));
    m_apellido = new QLabel(this);
    m_apellido->setObjectName(QStringLiteral("LbApellido"));
    filaSr->addWidget(m_apellido, 1);
    centro->addLayout(filaSr);
    m_detalle = new QTableView(this);
    m_detalle->setObjectName(QStringLiteral("DBGrid2"));
    m_modeloDetalle = new QStandardItemModel(this);
    QStringList titulosDetalle;
    for (const ColumnaDetalle &c : m_def.columnasDetalle)
        titulosDetalle << c.titulo;
    m_modeloDetalle->setHorizontalHeaderLabels(titulosDetalle);
    m_detalle->setModel(m_modeloDetalle);
    m_detalle->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_detalle->setSelectionMode(QAbstractItemView::SingleSelection);
    m_detalle->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_detalle->verticalHeader()->hide();
    centro->addWidget(m_detalle, 1);
    auto *filaTotal = new QHBoxLayout;
    filaTotal->addWidget(new QLabel(QStringLiteral("TOTAL"), this));
    for (int i = 0; i < qMax(1, int(m_def.titulosTotales.size())); ++i) {
        auto *l = new QLabel(this);
        l->setObjectName(QStringLiteral("TotalEmpleado%1").arg(i));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_totalEmpleado << l;
        filaTotal->addWidget(l);
    }
    centro->addLayout(filaTotal);
    m_botonesDetalle = new QHBoxLayout;
    m_eliminar = new QPushButton(QStringLiteral("&Eliminar"), this);
    m_eliminar->setObjectName(QStringLiteral("Btn_Eliminar"));
    m_eliminar->setAutoDefault(false);
    connect(m_eliminar, &QPushButton::clicked, this, &EntradaMovimiento::eliminar);
    m_botonesDetalle->addWidget(m_eliminar);
    centro->addLayout(m_botonesDetalle);
    medio->addLayout(centro, 2);

    // Value fields and buttons.
    auto *derecha = new QVBoxLayout;
    // Keys that can never make a number are dropped as they are typed; the
    // separators are all kept, so that what the field shows is what the
    // number reader judges ("37.850,25", "1.234.567", "1,30").
    auto *validador = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.,]*")), this);
    for (int i = 0; i < m_def.campos.size(); ++i) {
        const CampoEntrada &c = m_def.campos[i];
        auto *titulo = new QLabel(c.titulo, this);
        titulo->setObjectName(QStringLiteral("LbCampo%1").arg(i));
        QLineEdit *e = c.miles ? new EditMonto(FormaNumero{QString(c.titulo).replace(QLatin1Char('\n'), QLatin1Char(' ')), 0,
                                                           true, false, c.cifras},
                                               this)
                               : new QLineEdit(this);
        e->setObjectName(c.nombre);
        // A peso field keeps whatever is typed: its digits are limited by
        // the number reader, which refuses a longer amount quoting it whole
        // and naming the one limit of its column; a character limit would
        // cut it into another number first.
        if (!(c.pesos || c.miles))
            e->setMaxLength(c.largoMaximo);
        if (!c.miles)
            e->setValidator(validador);
        e->setAlignment(Qt::AlignRight);
        e->setProperty(PropiedadEnterPropio, true);
        e->installEventFilter(this);
        connect(e, &QLineEdit::textEdited, this, [this] { recalculaTotalMes(); });
        m_campos << e;
        m_titulosCampo << titulo;
        derecha->addWidget(titulo);
        derecha->addWidget(e);
    }
    m_zonaCampos = new QVBoxLayout;
    derecha->addLayout(m_zonaCampos);
    auto *marcar = new QPushButton(QStringLiteral("&Marcar Todo"), this);
    marcar->setObjectName(QStringLiteral("btnmarcar"));
    connect(marcar, &QPushButton::clicked, this, &EntradaMovimiento::marcarTodo);
    auto *limpia = m_limpiar = new QPushButton(QStringLiteral("&Limpiar"), this);
    limpia->setObjectName(QStringLiteral("btnlimpiar"));
    connect(limpia, &QPushButton::clicked, this, &EntradaMovimiento::limpiar);
    for (QPushButton *b : {marcar, limpia}) {
        b->setAutoDefault(false);
        derecha->addWidget(b);
    }
    m_botones = new QVBoxLayout;
    derecha->addLayout(m_botones);
    derecha->addStretch(1);
    auto *ayuda = new QPushButton(QStringLiteral("&Ayuda"), this);
    ayuda->setObjectName(QStringLiteral("BtnAyuda"));
    connect(ayuda, &QPushButton::clicked, this, [this] {
        MuestraAyuda(this, m_def.contextoAyuda);
    });
    auto *cerrar = new QPushButton(QStringLiteral("&Cerrar"), this);
    cerrar->setObjectName(QStringLiteral("btncerrar"));
    connect(cerrar, &QPushButton::clicked, this, &QDialog::accept);
    for (QPushButton *b : {ayuda, cerrar}) {
        b->setAutoDefault(false);
        derecha->addWidget(b);
    }
    medio->addLayout(derecha, 1);

    // Month totals.
    auto *pie = new QHBoxLayout;
    pie->addStretch(1);
    for (int i = 0; i < m_def.titulosTotalMes.size(); ++i) {
        auto *titulo = new QLabel(m_def.titulosTotalMes[i], this);
        titulo->setObjectName(QStringLiteral("LbTotalMes%1").arg(i));
        pie->addWidget(titulo);
        auto *l = new QLabel(this);
        l->setObjectName(QStringLiteral("TotalMes%1").arg(i));
        l->setFrameShape(QFrame::Panel);
        l->setMinimumWidth(100);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_totalMes << l;
        pie->addWidget(l);
    }
    raiz->addLayout(pie);

    connect(m_grilla->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { muestraTotalesActual(); cargaDetalle(); });
    connect(m_grilla, &QTableView::doubleClicked, this, &EntradaMovimiento::dobleClickEmpleado);
}

QPushButton *EntradaMovimiento::agregaBoton(const QString &nombre, const QString &texto, const QString &ayuda)
{
    auto *b = new QPushButton(texto, this);
    b->setObjectName(nombre);
    b->setToolTip(ayuda);
    b->setAutoDefault(false);
    m_botones->addWidget(b);
    return b;
}

QPushButton *EntradaMovimiento::agregaBotonDetalle(const QString &nombre, const QString &texto)
{
    auto *b = new QPushButton(texto, this);
    b->setObjectName(nombre);
    b->setAutoDefault(false);
    m_botonesDetalle->insertWidget(m_botonesDetalle->count() - 1, b);
    return b;
}

void EntradaMovimiento::muestra(const reporte::DocumentoPreparado &documento)
{
    if (muestraInforme)
        muestraInforme(documento);
    activa();
}

int EntradaMovimiento::ejecuta(QDialog &dialogo)
{
    const int r = ejecutaDialogo ? ejecutaDialogo(dialogo) : dialogo.exec();
    activa();
    return r;
}

// ------------------------------------------------------------- data

void EntradaMovimiento::refresca()
{
    const QString rutCursor = rutActual();
    const QList<int> seleccion = [this] {
        QList<int> filas;
        for (const QModelIndex &i : m_grilla->selectionModel()->selectedRows())
            filas << i.row();
        return filas;
    }();
    m_empleados.clear();
    {
        db::Consulta q(m_carpeta, QStringLiteral("SELECT * FROM Personal order by Per_ApePat collate ESPANOL, rowid"));
        q.abre();
        // Field names once per query, values by position: a large month
        // reads thousands of rows of a wide table.
        QStringList claves;
        for (const QString &c : q.campos())
            claves << mayusculas(c);
        for (; !q.eof(); q.siguiente()) {
            QVariantHash h;
            h.reserve(claves.size());
            for (int i = 0; i < claves.size(); ++i)
                h.insert(claves.at(i), q.valor(i));
            m_empleados << h;
        }
    }
    m_totales = m_def.totalesEmpleados ? m_def.totalesEmpleados(m_carpeta) : QHash<QString, QList<double>>();

    const QSignalBlocker bloqueo(m_grilla->selectionModel());
    // Dropped before the rows go: a selection of thousands of rows would
    // otherwise be updated row by row as the model empties.
    m_grilla->selectionModel()->clearSelection();
    m_modelo->setRowCount(0);
    int filaCursor = -1;
    for (int f = 0; f < m_empleados.size(); ++f) {
        const QString rut = m_empleados[f].value(QStringLiteral("PER_NUMRUT")).toString();
        if (rut == rutCursor)
            filaCursor = f;
        QList<QStandardItem *> items;
        auto *nombre = new QStandardItem(nombreCompleto(f));
        nombre->setData(rut, RolFila);
        items << nombre;
        const QList<double> t = m_totales.value(rut);
        for (int c = 0; c < m_def.titulosTotales.size(); ++c) {
            auto *it = new QStandardItem(formateaEntrada(t.value(c), m_def.formatoTotales));
            it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            items << it;
        }
        m_modelo->appendRow(items);
    }
    ajustaAnchoGrilla();
    if (filaCursor < 0 && !m_empleados.isEmpty())
        filaCursor = 0;
    if (filaCursor >= 0)
        m_grilla->selectionModel()->setCurrentIndex(m_modelo->index(filaCursor, 0), QItemSelectionModel::NoUpdate);
    seleccionaRangos(seleccion);
    muestraTotalesActual();
    cargaDetalle();
    recalculaTotalMes();
}

void EntradaMovimiento::ajustaAnchoGrilla()
{
    // The grid is at least as wide as its longest name and its totals, so
    // that no name is cut; the window grows with it.
    const QHeaderView *cabecera = m_grilla->horizontalHeader();
    const QAbstractItemView *vista = m_grilla;
    int ancho = 2 * m_grilla->frameWidth() + m_grilla->verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < m_modelo->columnCount(); ++c)
        ancho += qMax(vista->sizeHintForColumn(c), cabecera->sectionSizeHint(c));
    m_grilla->setMinimumWidth(ancho);
}

void EntradaMovimiento::muestraTotalesActual()
{
    const QList<double> t = totalesActual();
    for (int i = 0; i < m_totalEmpleado.size(); ++i)
        m_totalEmpleado[i]->setText(formateaEntrada(t.value(i), m_def.formatoTotales));
    m_apellido->setText(empleado(filaActual()).value(QStringLiteral("PER_APEPAT")).toString().trimmed());
}

void EntradaMovimiento::cargaDetalle()
{
    m_modeloDetalle->setRowCount(0);
    m_filasDetalle.clear();
    const QString rut = rutActual();
    if (!rut.isEmpty() && !m_def.sqlDetalle.isEmpty()) {
        db::Consulta q(m_carpeta, m_def.sqlDetalle);
        q.param(QStringLiteral("Per_NumRut"), rut);
        for (auto it = m_def.parametrosDetalle.cbegin(); it != m_def.parametrosDetalle.cend(); ++it)
            q.param(it.key(), it.value());
        q.abre();
        for (; !q.eof(); q.siguiente()) {
            QList<QStandardItem *> items;
            for (const ColumnaDetalle &c : m_def.columnasDetalle) {
                auto *it = new QStandardItem(formateaEntrada(q.campo(c.campo), c.formato));
                it->setData(q.campo(c.campo), RolFila);
                if (c.formato != FormatoEntrada::Texto)
                    it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                items << it;
            }
            m_modeloDetalle->appendRow(items);
            m_filasDetalle << q.entero(QStringLiteral("fila_mov"));
        }
    }
    if (m_modeloDetalle->rowCount() > 0)
        m_detalle->setCurrentIndex(m_modeloDetalle->index(0, 0));
    emit empleadoCambiado();
}

void EntradaMovimiento::recalculaTotalMes()
{
    m_totalesMes = m_def.totalesMes ? m_def.totalesMes(m_carpeta) : QList<double>();
    for (int i = 0; i < m_totalMes.size(); ++i)
        m_totalMes[i]->setText(formateaEntrada(m_totalesMes.value(i), m_def.formatoTotales));
}

// ------------------------------------------------------------- cursor

int EntradaMovimiento::filaActual() const
{
    const QModelIndex i = m_grilla->selectionModel()->currentIndex();
    return i.isValid() ? i.row() : (m_modelo->rowCount() > 0 ? 0 : -1);
}

void EntradaMovimiento::fijaFilaActual(int fila)
{
    if (fila < 0 || fila >= m_modelo->rowCount())
        return;
    m_grilla->selectionModel()->setCurrentIndex(m_modelo->index(fila, 0),
                                                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_grilla->scrollTo(m_modelo->index(fila, 0));
}

int EntradaMovimiento::cantidadEmpleados() const { return int(m_empleados.size()); }

QString EntradaMovimiento::rutFila(int fila) const
{
    return empleado(fila).value(QStringLiteral("PER_NUMRUT")).toString();
}

QVariantHash EntradaMovimiento::empleado(int fila) const
{
    return fila >= 0 && fila < m_empleados.size() ? m_empleados[fila] : QVariantHash();
}

QString EntradaMovimiento::nombreCompleto(int fila) const
{
    const QVariantHash e = empleado(fila);
    return (e.value(QStringLiteral("PER_APEPAT")).toString() + ' ' + e.value(QStringLiteral("PER_APEMAT")).toString()
            + ' ' + e.value(QStringLiteral("PER_NOMBRE")).toString())
        .left(50);
}

QStringList EntradaMovimiento::rutsSeleccionados() const
{
    QList<int> filas;
    for (const QModelIndex &i : m_grilla->selectionModel()->selectedRows())
        filas << i.row();
    std::sort(filas.begin(), filas.end());
    QStringList ruts;
    for (int f : filas)
        ruts << rutFila(f);
    return ruts;
}

void EntradaMovimiento::seleccionaFilas(const QList<int> &filas)
{
    m_grilla->selectionModel()->clearSelection();
    seleccionaRangos(filas);
}

void EntradaMovimiento::seleccionaRangos(QList<int> filas)
{
    // Consecutive rows as one range and one call: selecting thousands of
    // rows one by one costs a time that grows with their square.
    std::sort(filas.begin(), filas.end());
    QItemSelection seleccion;
    const int ultimaFila = m_modelo->rowCount() - 1;
    const int ultimaColumna = m_modelo->columnCount() - 1;
    for (int i = 0; i < filas.size();) {
        const int desde = filas.at(i);
        int hasta = desde;
        while (++i < filas.size() && filas.at(i) <= hasta + 1)
            hasta = qMax(hasta, filas.at(i));
        if (desde < 0 || desde > ultimaFila)
            continue;
        seleccion.select(m_modelo->index(desde, 0), m_modelo->index(qMin(hasta, ultimaFila), ultimaColumna));
    }
    if (!seleccion.isEmpty())
        m_grilla->selectionModel()->select(seleccion, QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

QList<double> EntradaMovimiento::totalesActual() const { return m_totales.value(rutActual()); }

QVariant EntradaMovimiento::valorDetalle(const QString &campo) const
{
    const QModelIndex i = m_detalle->currentIndex();
    if (!i.isValid())
        return {};
    for (int c = 0; c < m_def.columnasDetalle.size(); ++c)
        if (m_def.columnasDetalle[c].campo.compare(campo, Qt::CaseInsensitive) == 0)
            return m_modeloDetalle->item(i.row(), c)->data(RolFila);
    return {};
}

int EntradaMovimiento::filasDetalle() const { return m_modeloDetalle->rowCount(); }

qlonglong EntradaMovimiento::filaMovActual() const
{
    const QModelIndex i = m_detalle->currentIndex();
    return i.isValid() && i.row() < m_filasDetalle.size() ? m_filasDetalle[i.row()] : -1;
}

void EntradaMovimiento::seleccionaCursor()
{
    // Added to the selection: rows the clerk marked stay marked.
    const int f = filaActual();
    if (f >= 0)
        m_grilla->selectionModel()->select(m_modelo->index(f, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

QDate EntradaMovimiento::fecha() const { return m_fecha->date(); }

NumeroLeido EntradaMovimiento::lecturaCampo(int i) const
{
    const CampoEntrada c = m_def.campos.value(i);
    // Named as its caption reads now ("Ingrese %" for a percentage type).
    const QString nombre = m_titulosCampo.at(i)->text().replace(QLatin1Char('\n'), QLatin1Char(' '));
    return LeeCampoEntrada(m_campos.at(i)->text(), nombre, c.miles || c.pesos, c.cifras);
}

QList<double> EntradaMovimiento::valores() const
{
    QList<double> v;
    for (int i = 0; i < m_campos.size(); ++i)
        v << lecturaCampo(i).valor;
    return v;
}

bool EntradaMovimiento::compruebaValores()
{
    for (int i = 0; i < m_campos.size(); ++i) {
        const NumeroLeido l = lecturaCampo(i);
        if (l.estado == NumeroLeido::Invalido) {
            MensajeError(l.motivo);
            m_campos[i]->setFocus();
            m_campos[i]->selectAll();
            return false;
        }
    }
    return true;
}

// ------------------------------------------------------------- actions

ContextoGrabacion EntradaMovimiento::contexto(int fila, int campo, bool varios) const
{
    ContextoGrabacion ctx;
    ctx.carpeta = m_carpeta;
    ctx.rut = rutFila(fila);
    ctx.empleado = empleado(fila);
    ctx.fecha = fecha();
    ctx.valores = valores();
    ctx.campo = campo;
    ctx.varios = varios;
    return ctx;
}

int EntradaMovimiento::grabaLote(const QStringList &ruts, int campo, bool varios)
{
    QHash<QString, int> filaDe;
    for (int f = 0; f < m_empleados.size(); ++f)
        filaDe.insert(rutFila(f), f);
    QList<std::function<void()>> despues;
    // Workers the month does not pay get nothing; the others' rows are
    // written all the same, and the clerk reads who was left out.
    QStringList sinPago;
    int grabadas = 0;
    try {
        grabadas = GrabaEnTransaccion(m_carpeta, ruts, [&](const QString &rut) {
            ContextoGrabacion ctx = contexto(filaDe.value(rut, -1), campo, varios);
            ctx.despues = &despues;
            try {
                return m_def.graba ? m_def.graba(ctx) : false;
            } catch (const ErrorNoPagaMes &e) {
                sinPago << e.texto;
                return false;
            }
        }, m_def.confirma);
    } catch (const ErrorMesCerrado &e) {
        terminaEnter();
        cerradoEnOtroEquipo(e);
        return -1;
    } catch (const db::ErrorBaseDatos &e) {
        terminaEnter();
        MensajeError(e.texto);
        return -1;
    }
    // Only once the rows are stored and the Enter's hold let go: a box must
    // not wait for the clerk while the month's database or the company is
    // locked, and its news must be true.
    terminaEnter();
    if (!sinPago.isEmpty())
        MensajeError(sinPago.join(QLatin1Char('\n')));
    for (const auto &accion : despues)
        accion();
    // A settlement of a worker whose movements of the working month changed
    // may hold a final pay its month no longer computes: named now.
    if (grabadas > 0 && m_carpeta == CarpetaMes()) {
        QStringList avisos;
        for (const QString &rut : ruts)
            if (const QString a = finiquitos::AvisoFiniquitosPorGuardar(rut); !a.isEmpty())
                avisos << a;
        if (!avisos.isEmpty())
            MensajeConTitulo(QStringLiteral("Atención !"), avisos.join(QLatin1Char('\n')));
    }
    return grabadas;
}

void EntradaMovimiento::terminaEnter()
{
    if (!std::exchange(m_porTerminar, false))
        return;
    if (m_def.alTerminar)
        m_def.alTerminar();
}

bool EntradaMovimiento::registraValor(int campo)
{
    if (m_mesCerrado || campo < 0 || campo >= m_campos.size())
        return true;
    // A value that cannot be read is never written as another number.
    if (!compruebaValores())
        return false;
    const QStringList seleccion = rutsSeleccionados();
    // What antesDeGrabar sets up for this Enter (a hold on the company, say)
    // ends with it, on every way out, or earlier, once its write is done.
    m_porTerminar = true;
    struct AlTerminar {
        EntradaMovimiento *v;
        ~AlTerminar() { v->terminaEnter(); }
    } alTerminar{this};
    if (m_def.antesDeGrabar && !m_def.antesDeGrabar(contexto(filaActual(), campo, seleccion.size() != 1))) {
        recalculaTotalMes();
        return true;
    }
    if (seleccion.size() == 1) {
        m_grilla->selectionModel()->clearSelection();
        const int fila = filaActual();
        if (fila < 0)
            return true;
        const ContextoGrabacion prueba = contexto(fila, campo, false);
        const bool pasa = m_def.prueba ? m_def.prueba(prueba) : prueba.valor() > 0;
        const int grabadas = pasa ? grabaLote({prueba.rut}, campo, false) : 0;
        // Nothing was saved (a box said why): what was typed stays for the
        // clerk, in the field while it can still be saved.
        if (grabadas < 0) {
            if (!m_mesCerrado)
                m_campos[campo]->setFocus();
            return false;
        }
        const bool grabo = grabadas > 0;
        int siguiente = fila;
        if ((grabo || m_def.avanzaSinGrabar) && fila + 1 < cantidadEmpleados())
            siguiente = fila + 1;
        m_campos[campo]->setText(m_def.textoTrasGrabar);
        refresca();
        fijaFilaActual(siguiente);
        m_grilla->setFocus();
        m_campos[campo]->setFocus();
        // The next amount typed replaces the "0" left there instead of being
        // written around it ("5" then "0" must not give 500).
        m_campos[campo]->selectAll();
    } else {
        // Nothing saved: the value and the chosen rows stay.
        if (!seleccion.isEmpty() && grabaLote(seleccion, campo, true) < 0)
            return false;
        refresca();
        m_grilla->selectionModel()->clearSelection();
        seleccionaCursor();
        m_grilla->setFocus();
    }
    recalculaTotalMes();
    return true;
}

void EntradaMovimiento::teclaGrilla(QChar tecla)
{
    if (tecla == QChar(27)) {
        reject();
        return;
    }
    if (tecla == '\r' || tecla == '\n') {
        if (!m_def.enterEnGrilla || m_campos.isEmpty())
            return;
        seleccionaCursor();
        // A refused or unsaved amount stays in the amount box as typed, with
        // the focus there, as when Enter is pressed in the box itself.
        if (!registraValor(0))
            return;
        m_grilla->setFocus();
        if (!m_mesCerrado)
            m_campos[0]->setText(QStringLiteral("0"));
        return;
    }
    if (m_campos.isEmpty() || m_mesCerrado)
        return;
    QLineEdit *e = m_campos[0];
    const ResultadoTecla r = TeclaEnGrilla(m_def.teclas, e->text(), tecla, m_recordado);
    if (!r.error.isEmpty()) {
        MensajeError(r.error);
        return;
    }
    // A peso field takes every key, as when typed in it; another keeps its
    // own length.
    const CampoEntrada &c = m_def.campos.value(0);
    if (c.pesos || c.miles || r.texto.size() <= e->maxLength())
        e->setText(r.texto);
    recalculaTotalMes();
}

void EntradaMovimiento::marcarTodo()
{
    m_grilla->selectAll();
    // In a closed month the fields only show what was typed before.
    if (!m_campos.isEmpty() && !m_mesCerrado) {
        QLineEdit *e = m_campos.value(m_def.campoLimpiar, m_campos[0]);
        e->clear();
        e->setFocus();
    }
}

void EntradaMovimiento::limpiar()
{
    if (m_mesCerrado)
        return;
    if (QLineEdit *e = m_campos.value(m_def.campoLimpiar))
        e->clear();
}

void EntradaMovimiento::eliminar()
{
    if (m_mesCerrado)
        return;
    const qlonglong fila = filaMovActual();
    if (fila >= 0) {
        try {
            BorraFilaMovimiento(m_carpeta, m_def.tablaDetalle, fila);
        } catch (const ErrorMesCerrado &e) {
            cerradoEnOtroEquipo(e);
        } catch (const db::ErrorBaseDatos &e) {
            MensajeError(e.texto);
        }
    }
    refresca();
}

// ------------------------------------------------------------- lifecycle

void EntradaMovimiento::activa()
{
    m_fecha->setDate(FechaPropuestaPeriodo());
    seleccionaCursor();
    const bool antes = m_mesCerrado;
    m_mesCerrado = MesCerrado(estado::Periodo.AnoNum, estado::Periodo.MesNum);
    aplicaMesCerrado();
    // Opened on an open month, found closed on coming back: another
    // workstation closed it meanwhile, and the clerk is told so.
    if (m_mesCerrado && !antes)
        AvisaMesCerrado(ErrorMesCerrado(MensajeMesCerrado(m_carpeta)));
}

void EntradaMovimiento::cerradoEnOtroEquipo(const ErrorMesCerrado &e)
{
    m_mesCerrado = true;
    aplicaMesCerrado();
    AvisaMesCerrado(e);
}

void EntradaMovimiento::aplicaMesCerrado()
{
    const QPalette paleta = QApplication::palette();
    m_fecha->setEnabled(!m_mesCerrado);
    m_eliminar->setEnabled(!m_mesCerrado);
    m_limpiar->setEnabled(!m_mesCerrado);
    for (QLineEdit *e : std::as_const(m_campos)) {
        e->setEnabled(!m_mesCerrado);
        QPalette p = e->palette();
        p.setColor(QPalette::Base, m_mesCerrado ? paleta.color(QPalette::Button) : paleta.color(QPalette::Base));
        e->setPalette(p);
    }
    // A disabled field hands the focus on to the next control, a button
    // that would select every employee or clear what was typed: the grid,
    // where Enter records nothing in a closed month, takes it instead.
    if (m_mesCerrado)
        m_grilla->setFocus();
    else if (!m_campos.isEmpty())
        m_campos[0]->setFocus();
}

void EntradaMovimiento::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    m_grilla->setFocus();
    activa();
}

void EntradaMovimiento::changeEvent(QEvent *evento)
{
    QDialog::changeEvent(evento);
    if (evento->type() == QEvent::ActivationChange && isActiveWindow())
        activa();
}

bool EntradaMovimiento::eventFilter(QObject *objeto, QEvent *evento)
{
    // However the clerk enters a value box (a click, Tab, the grid sending
    // him there), its text is selected, so that what he types replaces the
    // "0" left after each entry instead of being written around it. Done
    // once the entering click has placed its cursor.
    if (evento->type() == QEvent::FocusIn)
        if (auto *e = qobject_cast<QLineEdit *>(objeto); e && m_campos.contains(e))
            QTimer::singleShot(0, e, [e] { e->selectAll(); });
    if (evento->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(evento);
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        const int campo = m_campos.indexOf(qobject_cast<QLineEdit *>(objeto));
        if (campo >= 0 && enter) {
            registraValor(campo);
            return true;
        }
        if (objeto == m_grilla) {
            if (k->key() == Qt::Key_Escape) {
                teclaGrilla(QChar(27));
                return true;
            }
            if (enter) {
                teclaGrilla('\r');
                return true;
            }
            if (k->key() == Qt::Key_Backspace) {
                teclaGrilla(QChar(8));
                return true;
            }
            const QString t = k->text();
            if (t.size() == 1 && t[0].isPrint() && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
                teclaGrilla(t[0]);
                return true;
            }
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

} // namespace movimientos
