/*
 * Builds the month's haberes-and-descuentos screens: a list of movement types split over three
 * tabs by class, an entry screen for one type on the shared movement entry pattern, and a dialog
 * that picks the until-month for "Con fecha tope". The list reads the month's types, keeps those
 * whose trimmed class belongs to the current tab, and opens the entry screen on a double click or
 * Enter. It reads the types again before opening and after closing, so a type that another window
 * changed is noticed. The entry screen's definition callbacks reach the window through an
 * EstadoIngresoMovimiento shared with it and held weakly. The later-month copy set in
 * antesDeGrabar is read by graba and confirma and dropped in alTerminar.
 */
#include "movements/ui/movimientos_mes_ventanas.h"

#include "core/ui/ayuda.h"
#include "core/carpetas.h"
#include "core/estado.h"
#include "core/mensajes.h"
#include "core/mes_abierto.h"
#include "core/schema.h"
#include "core/textos.h"
#include "masterdata/ui/dialogo_modal.h"
#include "movements/movimientos_mes.h"
#include "movements/reportes_movimientos.h"
#include "platform/db/consulta.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>
#include <utility>

using namespace movimientos;

namespace {

// One tab of the type screen: its caption, the class codes it lists (compared with each type's
// trimmed TIPO), and the help context its entry screen passes to MuestraAyuda.
struct Pestana {
    const char *titulo;
    QStringList clases;
    int ayuda;
};

// The list is built once, on the first call; the tab bar adds its tabs in this order, so filtra
// can find a tab's classes by TabTipos->currentIndex().
const QList<Pestana> &Pestanas()
{
    static const QList<Pestana> p = {
        {"Imponibles", {TipoImponible, TipoImponibleNoTributa}, 95},
        {"No Imponibles", {TipoNoImponible}, 100},
        {"Descuentos", {TipoDescuento, TipoDescuentoNoTributa}, 105},
    };
    return p;
}

// Looks up the help context by the tab caption that was handed to the entry screen; a caption not
// in the list falls back to the first tab's value.
int ayudaDe(const QString &pestana)
{
    for (const Pestana &p : Pestanas())
        if (pestana == QLatin1String(p.titulo))
            return p.ayuda;
    return 95;
}

// Gives the label text for a class code; codes without a text of their own, such as
// TipoNoImponible and TipoDescuento, are shown as stored.
QString textoClase(const QString &tipo)
{
    if (tipo == TipoImponible)
        return QStringLiteral("IMPONIBLE TRIBUTABLE");
    if (tipo == TipoImponibleNoTributa)
        return QStringLiteral("IMPONIBLE NO TRIBUTABLE");
    if (tipo == TipoDescuentoNoTributa)
        return QStringLiteral("DESCUENTO NO TRIBUTABLE");
    return tipo;
}

// Added to the type name in the entry screen's heading and reports while "Fijo para el periodo" is
// checked.
const QString SufijoFijo = QStringLiteral(" (Fijo para el periodo)");

} // namespace

// ---------------------------------------------------------------- type screen

Tfrmhaberesdescuentos::Tfrmhaberesdescuentos(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmhaberesdescuentos"));
    setWindowTitle(QStringLiteral("Haberes y Descuentos"));
    resize(520, 420);

    TabTipos = new QTabBar(this);
    TabTipos->setObjectName(QStringLiteral("TabTipos"));
    for (const Pestana &p : Pestanas())
        TabTipos->addTab(QString::fromLatin1(p.titulo));
    GrdTipos = new QTableWidget(0, 3, this);
    GrdTipos->setObjectName(QStringLiteral("GrdTipos"));
    GrdTipos->setHorizontalHeaderLabels({QStringLiteral("Código"), QStringLiteral("Nombre"), QStringLiteral("Fijo")});
    GrdTipos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GrdTipos->setSelectionBehavior(QAbstractItemView::SelectRows);
    GrdTipos->setSelectionMode(QAbstractItemView::SingleSelection);
    GrdTipos->verticalHeader()->hide();
    GrdTipos->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    GrdTipos->setToolTip(QStringLiteral("<Doble Click>=Ingresar..."));
    LblTipo = new QLabel(this);
    LblTipo->setObjectName(QStringLiteral("LblTipo"));
    LblTipo->setFrameShape(QFrame::Panel);
    LblTipo->setAlignment(Qt::AlignCenter);
    BtnImprimirTodo = new QPushButton(QStringLiteral("Imprimir todo"), this);
    BtnImprimirTodo->setObjectName(QStringLiteral("BtnImprimirTodo"));
    BtnImprimirTodo->setToolTip(QStringLiteral("Imprime todos los haberes y descuentos con movimientos"));
    BtnSalir = new QPushButton(QStringLiteral("&Salir"), this);
    BtnSalir->setObjectName(QStringLiteral("BtnSalir"));
    for (QPushButton *b : {BtnImprimirTodo, BtnSalir})
        b->setAutoDefault(false);

    auto *botones = new QHBoxLayout;
    botones->addWidget(LblTipo, 1);
    botones->addWidget(BtnImprimirTodo);
    botones->addWidget(BtnSalir);
    auto *todo = new QVBoxLayout(this);
    todo->addWidget(TabTipos);
    todo->addWidget(GrdTipos, 1);
    todo->addLayout(botones);

    // Changing tab reads the month's types again rather than only filtering them, so each tab
    // shows what the month holds at that moment.
    connect(TabTipos, &QTabBar::currentChanged, this, [this] { recarga(); });
    // Keeps the class label under the list in step with the current row.
    connect(GrdTipos, &QTableWidget::currentCellChanged, this, [this] { muestraClase(); });
    connect(GrdTipos, &QTableWidget::cellDoubleClicked, this, [this](int fila) { abreIngreso(fila); });
    // A clerk at the keyboard opens the type with Enter, as the mouse does with a double click.
    GrdTipos->installEventFilter(this);
    // When the report call returns no document nothing is shown; a database error becomes a
    // message box instead of escaping the slot.
    connect(BtnImprimirTodo, &QPushButton::clicked, this, [this] {
        try {
            if (const auto documento = ReporteTotalesTodos(CarpetaMes()))
                muestraReporte(*documento, this);
        } catch (const db::ErrorBaseDatos &e) {
            MensajeError(e.texto);
        }
    });
    connect(BtnSalir, &QPushButton::clicked, this, &QDialog::reject);
    // The tab bar is already at 0 after the first addTab, and that happened before the connect, so
    // no currentChanged arrives; recarga is therefore called directly.
    TabTipos->setCurrentIndex(0);
    recarga();
    // The window opens on the list, so that Enter opens the type shown
    // selected; the tab bar, first in the focus chain, keeps no Enter.
    GrdTipos->setFocus();
}

bool Tfrmhaberesdescuentos::eventFilter(QObject *objeto, QEvent *evento)
{
    // Only Return or Enter with no modifier opens the type; Shift+Enter and other keys pass
    // through to the table as usual.
    if (objeto == GrdTipos && evento->type() == QEvent::KeyPress) {
        const auto *tecla = static_cast<QKeyEvent *>(evento);
        if ((tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter) && tecla->modifiers() == Qt::NoModifier) {
            abreIngreso(GrdTipos->currentRow());
            // Returning true keeps the table from also handling the key.
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

// If the read fails, the previous m_tipos stays and is filtered again, so the list keeps the last
// good read. When codigo is empty or no longer on this tab, the row filtra chose (row 0) stays
// current; if the code appears on two rows, the last one wins.
void Tfrmhaberesdescuentos::recarga(const QString &codigo)
{
    try {
        m_tipos = LeeTiposMovimiento(CarpetaMes());
    } catch (const db::ErrorBaseDatos &e) {
        MensajeError(e.texto);
    }
    filtra();
    for (int f = 0; f < m_mostrados.size(); ++f)
        if (!codigo.isEmpty() && m_mostrados.at(f).codigo == codigo)
            GrdTipos->setCurrentCell(f, 0);
}

// Rebuilds the grid from m_tipos for the current tab. Example: on "Descuentos" a type whose TIPO
// is TipoDescuentoNoTributa followed by spaces still matches, because it is trimmed before the
// comparison.
void Tfrmhaberesdescuentos::filtra()
{
    // QList::value gives an empty Pestana for an index outside the list (for example -1), whose
    // empty class list shows no rows.
    const QStringList clases = Pestanas().value(TabTipos->currentIndex()).clases;
    m_mostrados.clear();
    for (const TipoMovimiento &t : std::as_const(m_tipos))
        if (clases.contains(t.tipo.trimmed()))
            m_mostrados.append(t);
    GrdTipos->setRowCount(int(m_mostrados.size()));
    for (int f = 0; f < m_mostrados.size(); ++f) {
        const TipoMovimiento &t = m_mostrados.at(f);
        GrdTipos->setItem(f, 0, new QTableWidgetItem(t.codigo));
        GrdTipos->setItem(f, 1, new QTableWidgetItem(t.nombre));
        // The Fijo column shows a red check only when FIJO is exactly "S"; any other value leaves
        // the cell blank.
        auto *fijo = new QTableWidgetItem(t.fijo == QLatin1String("S") ? QStringLiteral("✓") : QString());
        fijo->setForeground(Qt::red);
        fijo->setTextAlignment(Qt::AlignCenter);
        GrdTipos->setItem(f, 2, fijo);
    }
    // The first row becomes current so that Enter has a target. muestraClase is called directly
    // because setting a cell that is already current signals nothing, and an empty list sets no
    // cell at all.
    if (!m_mostrados.isEmpty())
        GrdTipos->setCurrentCell(0, 0);
    muestraClase();
}

void Tfrmhaberesdescuentos::muestraClase()
{
    const int f = GrdTipos->currentRow();
    // When no row is current (currentRow() is -1 on an empty tab), the label is hidden and
    // emptied.
    const bool hay = f >= 0 && f < m_mostrados.size();
    LblTipo->setVisible(hay);
    LblTipo->setText(hay ? textoClase(m_mostrados.at(f).tipo.trimmed()) : QString());
}

void Tfrmhaberesdescuentos::abreIngreso(int fila)
{
    // Out-of-range rows and types with a blank code open nothing.
    if (fila < 0 || fila >= m_mostrados.size() || m_mostrados.at(fila).codigo.trimmed().isEmpty())
        return;
    // The type as the month holds it now: one another window deleted or
    // moved to another tab meanwhile leaves this tab, and opens nothing.
    const QString codigo = m_mostrados.at(fila).codigo;
    // After the new read, recarga makes the same code current if it is still on this tab,
    // otherwise row 0; the comparison below stops when the row found is not that code.
    recarga(codigo);
    fila = GrdTipos->currentRow();
    if (fila < 0 || fila >= m_mostrados.size() || m_mostrados.at(fila).codigo != codigo)
        return;
    const QString pestana = TabTipos->tabText(TabTipos->currentIndex());
    {
        // The block scope destroys the entry screen before the final reread. The third argument
        // gives only the "Imponibles" tab (index 0) its percentage look.
        Tfrmingimpnoimpdesc ingreso(m_mostrados.at(fila), pestana, TabTipos->currentIndex() == 0, this);
        // When there are no employees, the clerk is told and the function returns without opening
        // the screen or reading again.
        if (ingreso.cantidadEmpleados() == 0) {
            Aviso(QStringLiteral("No hay personal para asignar movimientos"));
            return;
        }
        ejecutaModal(ingreso);
    }
    // The entry screen may have changed the month, so the types are read once more with the same
    // type kept current.
    recarga(codigo);
}

// ---------------------------------------------------------------- entry screen

// What the entry screen's definition shares with the screen itself.
struct EstadoIngresoMovimiento {
    // The type as it was when the screen opened; every callback takes its code, class and
    // percentage flag from here.
    TipoMovimiento tipo;
    // Set by the window's constructor and cleared by its destructor; antesDeGrabar refuses to save
    // while it is null.
    Tfrmingimpnoimpdesc *ventana = nullptr;
    // Read again for the type in each antesDeGrabar and passed to every employee's write.
    QString horasExtras;
    // The later months of "Con fecha tope", from the "Aceptar" of the
    // until-month dialog to the end of the Enter that stored the entry
    // (they hold the company meanwhile), and what the clerk is told when
    // one of them could not be written after the working month's commit.
    std::unique_ptr<MesesCopia> meses;
    QString aviso;
    // The later months the entry left out (closed, or without the type).
    QString nota;
};

namespace {

// Builds the entry definition for one type. The callbacks capture only a weak_ptr, so they do
// nothing once the state is gone, and they reach the window only through the state's ventana.
DefinicionEntrada definicionIngreso(const std::shared_ptr<EstadoIngresoMovimiento> &estado, const QString &pestana)
{
    const TipoMovimiento &tipo = estado->tipo;
    const QString codigo = tipo.codigo.trimmed();
    DefinicionEntrada d;
    d.caption = QStringLiteral("Ingreso de Haberes y Descuentos");
    d.titulo = QStringLiteral("INGRESO ") + pestana.toUpper();
    d.contextoAyuda = ayudaDe(pestana);
    // A single amount field, whose digit limit is taken from the MOVIMIEN table's MOV_MONTO
    // column.
    d.campos = {{QStringLiteral("EdMonto"), QStringLiteral("Ingrese Monto"), QStringLiteral("MOV_MONTO"), 8, true, false,
                 CifrasColumna(QStringLiteral("MOVIMIEN"), QStringLiteral("MOV_MONTO"))}};
    d.teclas = TeclasGrilla::Digitos;

    std::weak_ptr<EstadoIngresoMovimiento> debil = estado;
    // Runs before any row is written, and returning false cancels the Enter. It first clears
    // whatever an earlier Enter left in the state.
    d.antesDeGrabar = [debil](const ContextoGrabacion &) {
        const auto e = debil.lock();
        if (!e || !e->ventana)
            return false;
        e->meses.reset();
        e->aviso.clear();
        e->nota.clear();
        e->horasExtras = HorasExtrasMovimiento(e->ventana->carpeta(), e->tipo.codigo);
        Tfrmingimpnoimpdesc *v = e->ventana;
        const bool uno = v->rutsSeleccionados().size() == 1;
        // The value typed is checked only when exactly one employee is selected. Example: one
        // employee with 0 typed gives guarda false, so the method returns true below with no
        // later-month copy; with two or more employees, guarda is true whatever the amount.
        const bool guarda = !uno || LeeValorEntrada(v->campo(0)->text(), nullptr, true) > 0;
        if (guarda && !v->ChkFechaTope->isChecked()) {
            // A fixed type typed in a month reopened for changes reaches the
            // later open months as "Con fecha tope" December does, and the
            // clerk is told which months it left out.
            try {
                // The later-month copy is made only when MesHastaDelIngreso returns a month above
                // 0; the true argument is passed only on this path, never on the dialog path.
                if (const int hasta = MesHastaDelIngreso(e->tipo.codigo, 0); hasta > 0)
                    e->meses = std::make_unique<MesesCopia>(hasta, true);
            } catch (const db::ErrorBaseDatos &error) {
                MensajeError(error.texto);
                return false;
            }
            return true;
        }
        if (!guarda)
            return true;
        // With "Con fecha tope" checked, the clerk picks the until-month. A cancel leaves mes() at
        // 0, and the entry is saved with no later-month copy.
        TFrmFechaHaber dialogo(v);
        ejecutaModal(dialogo);
        // The box is unchecked after each use, so every dated entry asks for its month again.
        v->ChkFechaTope->setChecked(false);
        if (dialogo.mes() > 0) {
            try {
                e->meses = std::make_unique<MesesCopia>(dialogo.mes());
            } catch (const db::ErrorBaseDatos &error) {
                MensajeError(error.texto);
                return false;
            }
        }
        return true;
    };
    // Writes one employee's movement; returning false leaves that employee out while the others
    // are still written.
    d.graba = [debil](const ContextoGrabacion &c) {
        const auto e = debil.lock();
        if (!e)
            return false;
        IngresoMovimiento ingreso;
        ingreso.codigo = e->tipo.codigo;
        // The percentage flag is on only for PORCENTAJE "S".
        ingreso.porcentaje = e->tipo.porcentaje == QLatin1String("S");
        ingreso.cifra = c.valor();
        ingreso.fecha = c.fecha;
        // A hastaMes of 0 means no later months are written.
        ingreso.hastaMes = e->meses ? e->meses->hastaMes() : 0;
        ingreso.meses = e->meses.get();
        // The type as this screen shows it: the write refuses one deleted
        // or moved to the other side meanwhile.
        ingreso.clase = e->tipo.tipo;
        ingreso.nombreTipo = e->tipo.nombre;
        const double sueldo = c.empleado.value(QStringLiteral("PER_SUELDO")).toDouble();
        // A percentage of a large salary may give more than the movement's
        // column keeps: that employee is told apart and the others recorded.
        if (const QString exceso = ExcesoMovimiento(ingreso, sueldo); !exceso.isEmpty()) {
            const QString nombre = (c.empleado.value(QStringLiteral("PER_NOMBRE")).toString() + QLatin1Char(' ')
                                    + c.empleado.value(QStringLiteral("PER_APEPAT")).toString() + QLatin1Char(' ')
                                    + c.empleado.value(QStringLiteral("PER_APEMAT")).toString())
                                       .simplified();
            // The message is queued on c.despues, which is run after the rows are stored, so no
            // message box opens in the middle of the write.
            if (c.despues)
                c.despues->append([nombre, exceso] { MensajeError(nombre + QStringLiteral(": ") + exceso); });
            return false;
        }
        QString nota;
        GrabaMovimientoEmpleado(ingreso, c.rut, sueldo, e->horasExtras, &nota);
        // A movement of a worker the month does not pay is told once the
        // rows are stored.
        if (c.despues && !nota.isEmpty())
            c.despues->append([nota] { Mensaje(nota); });
        return true;
    };
    // When later months are pending, MesesCopia::confirma takes over the commit and returns a
    // warning text for any month it could not write; otherwise the transaction is committed
    // directly here.
    d.confirma = [debil](TransaccionMesAbierto &t) {
        const auto e = debil.lock();
        if (e && e->meses) {
            e->aviso = e->meses->confirma(t);
            e->nota = e->meses->nota();
        } else {
            t.confirma();
        }
    };
    // The until-month lasts for this Enter only, and so does the company's
    // hold, let go before the clerk reads what became of the later months.
    d.alTerminar = [debil] {
        const auto e = debil.lock();
        if (!e)
            return;
        e->meses.reset();
        // std::exchange empties the text as it is shown, so a later alTerminar never shows the
        // same message twice.
        if (!e->aviso.isEmpty())
            MensajeError(std::exchange(e->aviso, QString()));
        if (!e->nota.isEmpty())
            Mensaje(std::exchange(e->nota, QString()));
    };

    d.titulosTotales = {QStringLiteral("Total")};
    d.formatoTotales = FormatoEntrada::Monto;
    // Each employee's single total is wrapped in a one-element list, to match the one title in
    // titulosTotales.
    d.totalesEmpleados = [codigo](const QString &carpeta) {
        QHash<QString, QList<double>> t;
        const QHash<QString, double> s = TotalesMovimiento(carpeta, codigo);
        for (auto it = s.cbegin(); it != s.cend(); ++it)
            t.insert(it.key(), {it.value()});
        return t;
    };
    d.titulosTotalMes = {QStringLiteral("TOTAL GENERAL $")};
    d.totalesMes = [codigo](const QString &carpeta) {
        double total = 0;
        // TotalesMovimiento fills total through the pointer; only that month-wide sum is used
        // here.
        TotalesMovimiento(carpeta, codigo, &total);
        return QList<double>{total};
    };
    // rowid is exposed as fila_mov to identify each detail row, and ordering by rowid keeps the
    // rows in the order they were entered.
    d.sqlDetalle = QStringLiteral(
        "SELECT rowid as fila_mov, * FROM Movimien Where Per_NumRut=:Per_NumRut and Mov_Codigo=:Movimiento order by rowid");
    d.parametrosDetalle = {{QStringLiteral("Movimiento"), codigo}};
    d.tablaDetalle = QStringLiteral("movimien");
    // The detail grid's columns are date, amount and percentage; the constructor hides column 2
    // for non-percentage types on "Imponibles".
    d.columnasDetalle = {{QStringLiteral("Fecha"), QStringLiteral("MOV_FECHA"), FormatoEntrada::DiaMes},
                         {QStringLiteral("Monto"), QStringLiteral("MOV_MONTO"), FormatoEntrada::Monto},
                         {QStringLiteral("%"), QStringLiteral("MOV_PORCEN"), FormatoEntrada::Texto}};
    return d;
}

} // namespace

// Creates a new state that holds the type and delegates to the private constructor, so the
// definition and the window share that one state.
Tfrmingimpnoimpdesc::Tfrmingimpnoimpdesc(const TipoMovimiento &tipo, const QString &pestana, bool vistaPorcentaje,
                                         QWidget *parent)
    : Tfrmingimpnoimpdesc(tipo, pestana, vistaPorcentaje,
                          std::make_shared<EstadoIngresoMovimiento>(EstadoIngresoMovimiento{tipo, nullptr, {}, {}, {}, {}}), parent)
{
}

Tfrmingimpnoimpdesc::Tfrmingimpnoimpdesc(const TipoMovimiento &tipo, const QString &pestana, bool vistaPorcentaje,
                                         std::shared_ptr<EstadoIngresoMovimiento> estado, QWidget *parent)
    : EntradaMovimiento(definicionIngreso(estado, pestana), parent), m_estado(std::move(estado)), m_pestana(pestana)
{
    setObjectName(QStringLiteral("frmingimpnoimpdesc"));
    m_estado->ventana = this;

    const bool fijo = tipo.fijo == QLatin1String("S");
    ChkFijo = new QCheckBox(QStringLiteral("&Fijo para el periodo"), this);
    ChkFijo->setObjectName(QStringLiteral("ChkFijo"));
    ChkFijo->setChecked(fijo);
    ChkFechaTope = new QCheckBox(QStringLiteral("Con fecha tope"), this);
    ChkFechaTope->setObjectName(QStringLiteral("ChkFechaTope"));
    // Fixed types cannot be dated; they reach later months through MesHastaDelIngreso instead.
    ChkFechaTope->setEnabled(!fijo);
    zonaCampos()->addWidget(ChkFijo);
    zonaCampos()->addWidget(ChkFechaTope);
    // Toggling Fijo only rewrites the heading, adding or removing SufijoFijo.
    connect(ChkFijo, &QCheckBox::clicked, this, &Tfrmingimpnoimpdesc::muestraNombre);
    muestraNombre();

    const bool porcentaje = tipo.porcentaje == QLatin1String("S");
    if (vistaPorcentaje && porcentaje) {
        tituloCampo(0)->setText(QStringLiteral("Ingrese %"));
        tituloCampo(0)->setStyleSheet(QStringLiteral("color: red"));
        // Narrows the field to about five digits plus a margin, because a percentage is short.
        campo(0)->setMaximumWidth(campo(0)->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 16);
        campo(0)->setStyleSheet(QStringLiteral("color: red"));
    }
    // Column 2 is the "%" column; it is hidden only on the "Imponibles" look and only for
    // non-percentage types.
    grillaDetalle()->setColumnHidden(2, vistaPorcentaje && !porcentaje);

    BtnImprimir = agregaBoton(QStringLiteral("BtnImprimir"), QStringLiteral("&Imprimir"));
    BtnImprimirDetalle = agregaBotonDetalle(QStringLiteral("BtnImprimirDetalle"), QStringLiteral("Imprimir &Detalle"));
    connect(BtnImprimir, &QPushButton::clicked, this, &Tfrmingimpnoimpdesc::Imprimir);
    connect(BtnImprimirDetalle, &QPushButton::clicked, this, &Tfrmingimpnoimpdesc::ImprimirDetalle);
    // A double click on an employee opens this screen's help context.
    connect(this, &EntradaMovimiento::dobleClickEmpleado, this, [this] {
        MuestraAyuda(this, definicion().contextoAyuda);
    });
}

Tfrmingimpnoimpdesc::~Tfrmingimpnoimpdesc()
{
    // Clears the back pointer, so callbacks that outlive the window find it null and refuse to
    // save.
    m_estado->ventana = nullptr;
}

QString Tfrmingimpnoimpdesc::encabezado() const
{
    return QStringLiteral("INGRESO ") + m_pestana.toUpper();
}

QString Tfrmingimpnoimpdesc::nombreMostrado() const
{
    return m_estado->tipo.nombre + (ChkFijo->isChecked() ? SufijoFijo : QString());
}

void Tfrmingimpnoimpdesc::muestraNombre()
{
    etiquetaTitulo()->setText(encabezado() + QLatin1Char('\n') + nombreMostrado());
}

void Tfrmingimpnoimpdesc::eliminar()
{
    // Nothing is deleted in a closed month.
    if (mesCerrado())
        return;
    // Non-fixed types use the pattern's own deletion; fixed ones go through EliminaMovimientoMeses
    // together with their copies.
    if (!ChkFijo->isChecked()) {
        EntradaMovimiento::eliminar();
        return;
    }
    // A filaMovActual below zero means no detail row is chosen, and then only the refresh happens.
    if (const qlonglong fila = filaMovActual(); fila >= 0) {
        // The row chosen and its own copies: another row of the code stays.
        // The boxes come once the removal let the company go.
        QString nota;
        try {
            EliminaMovimientoMeses(rutActual(), m_estado->tipo.codigo, fila, &nota);
        } catch (const db::ErrorBaseDatos &e) {
            MensajeFallaGuardado(e);
        }
        // The note is shown whether or not the removal raised an error.
        if (!nota.isEmpty())
            Mensaje(nota);
    }
    refresca();
}

void Tfrmingimpnoimpdesc::Imprimir()
{
    try {
        if (const auto documento = ReporteTotalesTipo(carpeta(), m_estado->tipo.codigo, nombreMostrado()))
            muestraReporte(*documento, this);
    } catch (const db::ErrorBaseDatos &e) {
        MensajeError(e.texto);
    }
}

void Tfrmingimpnoimpdesc::ImprimirDetalle()
{
    // Printing the detail needs a current employee row.
    if (filaActual() < 0)
        return;
    try {
        if (const auto documento = ReporteDetalleMovimiento(carpeta(), rutActual(), m_estado->tipo.codigo,
                                                            m_estado->tipo.porcentaje == QLatin1String("S"),
                                                            encabezado(), nombreMostrado())) {
            muestraReporte(*documento, this);
            // After a report is shown, the current row goes back to 0.
            fijaFilaActual(0);
        }
    } catch (const db::ErrorBaseDatos &e) {
        MensajeError(e.texto);
    }
}

// ---------------------------------------------------------------- until-month

TFrmFechaHaber::TFrmFechaHaber(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmFechaHaber"));
    setWindowTitle(QStringLiteral("Hasta el mes de..."));
    CmbMes = new QComboBox(this);
    CmbMes->setObjectName(QStringLiteral("CmbMes"));
    // Month names are upper-cased; index 0 is the first month.
    for (const QString &m : NombresMeses())
        CmbMes->addItem(m.toUpper());
    // No month is preselected, so accepting without a choice gives month 0.
    CmbMes->setCurrentIndex(-1);
    BtnAceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    BtnAceptar->setObjectName(QStringLiteral("BtnAceptar"));
    BtnCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    BtnCancelar->setObjectName(QStringLiteral("BtnCancelar"));
    for (QPushButton *b : {BtnAceptar, BtnCancelar})
        b->setAutoDefault(false);
    auto *botones = new QHBoxLayout;
    botones->addWidget(BtnAceptar);
    botones->addWidget(BtnCancelar);
    auto *todo = new QVBoxLayout(this);
    todo->addWidget(CmbMes);
    todo->addLayout(botones);
    connect(BtnAceptar, &QPushButton::clicked, this, &TFrmFechaHaber::BtnAceptarClick);
    connect(BtnCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmFechaHaber::BtnAceptarClick()
{
    // The index is 0-based, so mes runs from 1 to 12 and is 0 when nothing is chosen.
    const int mes = CmbMes->currentIndex() + 1;
    // An invalid month keeps the dialog open with MsjMesMenor, and m_mes stays 0 until a valid
    // month is accepted.
    if (!MesHastaValido(mes)) {
        Aviso(MsjMesMenor);
        return;
    }
    m_mes = mes;
    accept();
}
