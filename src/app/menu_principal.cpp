/*
 * Builds the main window's menu bar, a separate "planillas" popup, the tool bar's buttons and the
 * pictures of the start guide, and sends every one of them to one Despachador as a command named
 * by the object name of what was clicked. Items are found later by that name alone, so each name
 * must stay as written here: the rights, the month's state and the network mode all reach items
 * through accion(). The constructor builds everything and then disables all but a few entries;
 * rights and month data applied afterwards turn the rest on or off.
 */
#include "app/menu_principal.h"

#include "app/forma_principal.h"
#include "core/estado.h"
#include "core/ui/permisos_menu.h"

#include <QAction>
#include <QIcon>
#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QToolBar>

namespace {

// A small picture of the guide that runs a command on double click.
class ImagenGuia : public QLabel {
public:
    // The name is also the command sent on double click, since construyeGuia passes the same
    // string to both; the picture is Qt's standard content-view icon at 16×16 pixels.
    ImagenGuia(const QString &nombre, const QString &hint, std::function<void()> alDobleClick, QWidget *padre)
        : QLabel(padre), m_alDobleClick(std::move(alDobleClick))
    {
        setObjectName(nombre);
        setToolTip(hint);
        setPixmap(style()->standardIcon(QStyle::SP_FileDialogContentsView).pixmap(16, 16));
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseDoubleClickEvent(QMouseEvent *e) override
    {
        // Accepted so that the double click stops here and does not also reach the guide frame
        // behind the picture; an empty callback is allowed and then the click only does that.
        e->accept();
        if (m_alDobleClick)
            m_alDobleClick();
    }

private:
    // Called with no arguments; it holds whatever it needs, such as the command name.
    std::function<void()> m_alDobleClick;
};

// One tool bar button: nombre becomes the action's object name and therefore the command it sends.
struct Boton {
    const char *nombre;
    // Used as the action's text and tooltip, and as its status tip when ayuda is empty.
    QString hint;
    QString ayuda;   // second text of the hint, for the status bar
    const char *tema;                // freedesktop icon name of what the button opens
    QStyle::StandardPixmap icono;    // when the desktop's theme has none
};

// The tool bar, left to right. Icons come from the desktop's theme by their
// freedesktop names; the fallbacks are Qt's own pictures that say the same.
const QList<Boton> &botones()
{
    // Built once, on the first call, and kept for the life of the program; the list order is the
    // order of insertion into the bar.
    static const QList<Boton> lista{
        {"TBtnSeccion", QStringLiteral("Maestro de Secciones"), {}, "folder", QStyle::SP_DirIcon},
        {"TBtnPersonal", QStringLiteral("Ingreso de Personal"),
         QStringLiteral("Permite agregar, modificar y eliminar datos de los trabajadores de la Empresa seleccionada"),
         "contact-new", QStyle::SP_FileDialogDetailedView},
        {"TBtnCreaHabDesc", QStringLiteral("Crear Haberes y Descuentos"), {}, "document-new", QStyle::SP_FileDialogNewFolder},
        {"TBtnHabDesc", QStringLiteral("Ingreso Haberes y Descuentos "), {}, "x-office-spreadsheet",
         QStyle::SP_FileDialogListView},
        {"TBtnIsapre", QStringLiteral("Ingreso de Isapres"), {}, "x-office-address-book", QStyle::SP_FileDialogListView},
        {"TBtnAfp", QStringLiteral("Ingreso de A.F.P."), {}, "x-office-address-book", QStyle::SP_FileDialogListView},
        {"TBtnLiquidaciones", QStringLiteral("Liquidaciones de Sueldos"), {}, "x-office-document", QStyle::SP_FileIcon},
        {"btplanillas", QStringLiteral("Planillas"), {}, "x-office-spreadsheet", QStyle::SP_FileDialogDetailedView},
        {"TBtnCambioMes", QStringLiteral("Cierre de Mes"), {}, "x-office-calendar", QStyle::SP_ArrowForward},
        {"TBtnActivar", QStringLiteral("Activar Empresa"), {}, "go-jump", QStyle::SP_DirOpenIcon},
        {"TBtnIngresaEmpresa", QStringLiteral("Ingresar Empresas "), {}, "list-add", QStyle::SP_DirHomeIcon},
        {"TBtnParametros", QStringLiteral("Tabla de Parámetros"), {}, "preferences-system",
         QStyle::SP_FileDialogContentsView},
        {"SBtPreviRed", QStringLiteral("Generar archivo electrónico"), {}, "document-send", QStyle::SP_DriveNetIcon},
        {"TBtnWeb", QStringLiteral("Velmora en la Web"), {}, "internet-web-browser", QStyle::SP_DriveNetIcon},
        {"TBtnSalir", QStringLiteral("Salir del Sistema"), {}, "application-exit", QStyle::SP_DialogCloseButton},
    };
    return lista;
}

// The items whose enabled state follows the month's affiliations.
const char *const kItemsMutual[] = {"PlaMutual", "MutualdeSeguridad1"};
// Two entries from the Planillas submenu and two from the popup; two of the four are hidden items,
// which still get their enabled state set.
const char *const kItemsCaja[] = {"PlaCaja", "ImpresinCajadeCompesacin1", "CajadeCompensacin1", "Imprimir1"};

} // namespace

// The steps depend on their order: the popup must exist before the dispatcher is given it, the
// buttons must be in m_botones before fijaEstadoInicial walks them, and that walk must come last
// so it sees every item built above.
MenuPrincipal::MenuPrincipal(QMainWindow *ventana, QToolBar *barra, QPushButton *botonMes)
    : QMenuBar(ventana), m_despachador(std::make_unique<Despachador>(ventana))
{
    setObjectName(QStringLiteral("MenuPrincipal"));
    construyeMenus();
    construyePopup();
    m_despachador->menuPlanillas = m_popup;
    // Read on each call rather than stored, so the dispatcher always sees the item's current
    // check; it gives false if the item is not found.
    m_despachador->gratificacionMarcada = [this] {
        const QAction *a = accion(QStringLiteral("GratificacionAnual1"));
        return a && a->isChecked();
    };
    construyeBarra(barra);
    construyeGuia(ventana);
    // The month button is optional; its clicks send the command "LblMes", which no menu item uses.
    if (botonMes)
        connect(botonMes, &QPushButton::clicked, this, [this] { m_despachador->ejecuta(QStringLiteral("LblMes")); });
    fijaEstadoInicial();
}

MenuPrincipal::~MenuPrincipal() = default;

// The QMenu is named nombre + "Menu" and its entry in the parent is named nombre, so
// accion("Planillas1") finds the entry and not the menu itself. A QMenu parent makes a submenu,
// for example menu(informes, "Planillas1", …); any other parent puts the menu on this bar.
QMenu *MenuPrincipal::menu(QWidget *padre, const QString &nombre, const QString &caption)
{
    auto *m = new QMenu(caption, padre);
    m->setObjectName(nombre + QStringLiteral("Menu"));
    m->menuAction()->setObjectName(nombre);
    if (auto *superior = qobject_cast<QMenu *>(padre))
        superior->addMenu(m);
    else
        addMenu(m);
    return m;
}

// A hidden item (oculto true) still exists, keeps its shortcut-free entry and still dispatches if
// triggered from elsewhere; only its visibility changes.
QAction *MenuPrincipal::item(QMenu *menu, const QString &nombre, const QString &caption, bool oculto)
{
    QAction *a = menu->addAction(caption);
    a->setObjectName(nombre);
    a->setVisible(!oculto);
    connect(a, &QAction::triggered, this, [this, a] {
        // A checked item shows a state of the month, it does not toggle it.
        if (a->isCheckable())
            a->setChecked(!a->isChecked());
        // The name is read when the item fires, so the command is always the current object name,
        // not the caption.
        m_despachador->ejecuta(a->objectName());
    });
    return a;
}

void MenuPrincipal::construyeMenus()
{
    QMenu *archivos = menu(this, QStringLiteral("Archivos1"), QStringLiteral("&Archivos"));
    item(archivos, QStringLiteral("Personal1"), QStringLiteral("&Personal"));
    item(archivos, QStringLiteral("mnuhaberesdescuentos"), QStringLiteral("&Haberes y Descuentos"));
    item(archivos, QStringLiteral("mnuafp"), QStringLiteral("&Afp"));
    item(archivos, QStringLiteral("mnuisapre"), QStringLiteral("&Isapre"));
    item(archivos, QStringLiteral("Seccin1"), QStringLiteral("S&ección"));
    item(archivos, QStringLiteral("Cuentas1"), QStringLiteral("&Cuentas"));
    archivos->addSeparator();
    item(archivos, QStringLiteral("Salir1"), QStringLiteral("&Salir"))->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));

    QMenu *movimientos = menu(this, QStringLiteral("Movimientos1"), QStringLiteral("&Movimientos"));
    item(movimientos, QStringLiteral("Haberes1"), QStringLiteral("&Haberes y Descuentos"));
    item(movimientos, QStringLiteral("Anticipos1"), QStringLiteral("&Anticipos"));
    item(movimientos, QStringLiteral("Atrasos1"), QStringLiteral("A&trasos"));
    item(movimientos, QStringLiteral("Inasistencias1"), QStringLiteral("&Inasistencias"));
    // Alt+H is "&Haberes y Descuentos"' own; the rights keep the first caption.
    item(movimientos, QStringLiteral("Horasextras1"), QStringLiteral("Horas e&xtras"))
        ->setProperty(permisos::PropiedadCaptionPermiso, QStringLiteral("&Horas extras"));
    item(movimientos, QStringLiteral("Prstamos1"), QStringLiteral("&Préstamos"));
    item(movimientos, QStringLiteral("Cargasretroactivas1"), QStringLiteral("&Cargas retroactivas"));
    item(movimientos, QStringLiteral("IngresoRentaAnual1"), QStringLiteral("F/ 1887 &Meses Anteriores"));

    QMenu *informes = menu(this, QStringLiteral("Informes1"), QStringLiteral("&Informes"));
    item(informes, QStringLiteral("Liquidacionesdesueldo1"), QStringLiteral("&Liquidaciones de sueldo"));
    item(informes, QStringLiteral("Liquidacinformatotexto1"), QStringLiteral("Liquidaciones formato te&xto"));
    // Nested because its parent is a QMenu; its items sit one level below Informes, which matters
    // to fijaEstadoInicial.
    QMenu *planillas = menu(informes, QStringLiteral("Planillas1"), QStringLiteral("&Planillas"));
    item(planillas, QStringLiteral("PlaAfp"), QStringLiteral("&AFP"));
    item(planillas, QStringLiteral("PlaIsapre"), QStringLiteral("&ISAPRE"));
    item(planillas, QStringLiteral("PlaInp"), QStringLiteral("I&NP"));
    item(planillas, QStringLiteral("ImprimirPlanillaINP1"), QStringLiteral("Imp&rimir Planilla INP"), true);
    item(planillas, QStringLiteral("PlaMutual"), QStringLiteral("&Mutual de Seguridad"));
    item(planillas, QStringLiteral("PlaCaja"), QStringLiteral("&Caja de Compensación"));
    item(planillas, QStringLiteral("ImpresinCajadeCompesacin1"), QStringLiteral("&Impresión Caja de Compesación"), true);
    planillas->addSeparator();
    item(planillas, QStringLiteral("PreviRed2"), QStringLiteral("&PreviRed (Crear Archivo)"));
    item(planillas, QStringLiteral("CotizElectrnicaCCAFLaAraucana1"), QStringLiteral("C&otiz. Electrónica C.C.A.F. La Araucana"), true);
    item(planillas, QStringLiteral("CotizElectrnicaINP1"), QStringLiteral("Co&tiz. Electrónica INP"), true);
    item(planillas, QStringLiteral("CotizElectrnicaCCAFLosAndes1"), QStringLiteral("Cotiz. &Electrónica C.C.A.F. Los Andes"), true);
    item(planillas, QStringLiteral("ArchivoparaCertifDirdelTrabajo1"), QStringLiteral("Arc&hivo para Certificado Dirección del Trabajo"));
    item(informes, QStringLiteral("LibroRemu"), QStringLiteral("L&ibro de Remuneraciones"));
    item(informes, QStringLiteral("Contrato1"), QStringLiteral("C&ontrato"));
    item(informes, QStringLiteral("Finiquito"), QStringLiteral("&Finiquito"));
    item(informes, QStringLiteral("DesglosedeBilletesyMonedas1"), QStringLiteral("&Desglose monedas, billetes y cheques"));
    item(informes, QStringLiteral("ListaBancosaDepositar1"), QStringLiteral("Lista de &Bancos a Depositar"));
    item(informes, QStringLiteral("EmpleadosconSeguro1"), QStringLiteral("&Empleados con Seguro de Cesantía"));
    item(informes, QStringLiteral("EmpleadosconAPV1"), QStringLiteral("E&mpleados con A.P.V."));
    item(informes, QStringLiteral("Certificadoretencin1"), QStringLiteral("&Certificado de Renta Trabajadores"));
    item(informes, QStringLiteral("Formulario18871"), QStringLiteral("Declaración &Anual Rentas S.I.I. F./1887 "));
    item(informes, QStringLiteral("CrearArchivoF18871"), QStringLiteral("Crear Archi&vo F/1887"));
    // Shown, with its rate, by every activation.
    QAction *gratificacion = item(informes, QStringLiteral("GratificacionAnual1"), QStringLiteral("&Gratificación Anual "), true);
    gratificacion->setCheckable(true);
    // Its caption carries the month's rate; its right does not.
    gratificacion->setProperty(permisos::PropiedadCaptionPermiso, QStringLiteral("&Gratificación Anual "));
    item(informes, QStringLiteral("GraficarCentrodeCostos1"), QStringLiteral("G&raficar gastos Centros de Costos"));
    item(informes, QStringLiteral("GraficarAFPs1"), QStringLiteral("Graficar Imposiciones en AFP&s"));
    item(informes, QStringLiteral("ComprobantesdeFeriado1"), QStringLiteral("Comproba&ntes de Feriado"));
    item(informes, QStringLiteral("ImpresindeCheques1"), QStringLiteral("Impresión de C&heques"));
    item(informes, QStringLiteral("CuadraturaMensual1"), QStringLiteral("C&uadratura Mensual"));
    item(informes, QStringLiteral("Centralizacin1"), QStringLiteral("Centrali&zación"));
    item(informes, QStringLiteral("HaberesyDescuentosLegales1"), QStringLiteral("Haberes &y Descuentos Legales"), true);
    item(informes, QStringLiteral("HaberesDescuentosGenerales1"), QStringLiteral("Haberes/Descuen&tos Generales"), true);
    item(informes, QStringLiteral("ReportedeGastos1"), QStringLiteral("Reporte de Remuneraciones"), true);

    QMenu *empresas = menu(this, QStringLiteral("Empresas1"), QStringLiteral("&Empresas"));
    item(empresas, QStringLiteral("Seleccin1"), QStringLiteral("&Activar Empresa"))->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    item(empresas, QStringLiteral("Ingreso1"), QStringLiteral("&Ingresar Empresa"));

    QMenu *periodo = menu(this, QStringLiteral("Perodo1"), QStringLiteral("&Período"));
    // The command sent is the object name, whatever the caption says, so "CambiodeMes1" runs as
    // "CambiodeMes1" although its caption reads "Cierre de Mes".
    item(periodo, QStringLiteral("CambiodeMes1"), QStringLiteral("&Cierre de Mes"));
    item(periodo, QStringLiteral("CierredeMes1"), QStringLiteral("C&ambio de Mes"))->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
    item(periodo, QStringLiteral("CierreGeneral1"), QStringLiteral("Cierre &General"), true);

    QMenu *herramientas = menu(this, QStringLiteral("Herramientas1"), QStringLiteral("&Herramientas"));
    item(herramientas, QStringLiteral("RespaldarInformacion1"), QStringLiteral("&Respaldar Datos de la Empresa"));
    item(herramientas, QStringLiteral("Recuperarinformacion1"), QStringLiteral("R&ecuperar Datos de la Empresa"));
    item(herramientas, QStringLiteral("RespaldarAFPeIsapres1"), QStringLiteral("Respaldar A&FP e Isapres"));
    item(herramientas, QStringLiteral("RecuperarAFPeIsapres1"), QStringLiteral("Recuperar AFP e &Isapres"));
    item(herramientas, QStringLiteral("RespaldoGeneral1"), QStringLiteral("Respaldo &General"));
    // Read "&Volver al Mes Actual" while an earlier month is open: the way
    // back is the same right.
    item(herramientas, QStringLiteral("ModificarMesesAnteriores1"), QStringLiteral("&Modificar Meses Anteriores"))
        ->setProperty(permisos::PropiedadCaptionPermiso, QStringLiteral("&Modificar Meses Anteriores"));
    item(herramientas, QStringLiteral("ReajustarSueldos1"), QStringLiteral("Re&ajustar Sueldos"));

    QMenu *opciones = menu(this, QStringLiteral("Opciones1"), QStringLiteral("&Opciones"));
    item(opciones, QStringLiteral("mnutablasdeParametros"), QStringLiteral("&Tablas de Parámetros"));
    item(opciones, QStringLiteral("IngresarUFyUTMatotaldeEmpresas1"), QStringLiteral("In&gresar UF y UTM a todas las Empresas"));
    item(opciones, QStringLiteral("ConfigurarCheques1"), QStringLiteral("Configurar C&heques"));
    item(opciones, QStringLiteral("ArticulosdeLey1"), QStringLiteral("A&rtículos de Ley"));
    item(opciones, QStringLiteral("DesglosedeDinero1"), QStringLiteral("Con&figuración de Billetes y Monedas"));
    // One item for each entry CodigosPreviRed() gives, each under that entry's own name and
    // caption.
    QMenu *codigos = menu(opciones, QStringLiteral("MdificarCdigosPreviRed1"), QStringLiteral("&Módificar Códigos PreviRed"));
    for (const CodigoPreviRed &c : CodigosPreviRed())
        item(codigos, c.item, c.caption);
    item(opciones, QStringLiteral("Contrasea1"), QStringLiteral("&Contraseña"));
    item(opciones, QStringLiteral("ConfigurarTextos1"), QStringLiteral("C&onfigurar Textos"));
    item(opciones, QStringLiteral("EliminarSobregiro1"), QStringLiteral("&Eliminar Sobregiro"));
    item(opciones, QStringLiteral("ParmetrosdeRed1"), QStringLiteral("Parámetros de Red"));

    QMenu *ayuda = menu(this, QStringLiteral("Ayuda1"), QStringLiteral("A&yuda"));
    item(ayuda, QStringLiteral("Indice1"), QStringLiteral("&Indice"));
    item(ayuda, QStringLiteral("Buscarayudasobre1"), QStringLiteral("&Buscar ayuda sobre..."));
    item(ayuda, QStringLiteral("ConfiguracinRegional1"), QStringLiteral("Configuración Regional"));
    item(ayuda, QStringLiteral("Acercade1"), QStringLiteral("&Acerca de..."));
}

// The popup is parented to this bar, so the two are deleted together, but it is never added to the
// bar. Its items repeat the Planillas submenu under other names ("AFP1" against "PlaAfp"), so each
// copy sends its own command.
void MenuPrincipal::construyePopup()
{
    m_popup = new QMenu(this);
    m_popup->setObjectName(QStringLiteral("MenuPlanillas"));
    item(m_popup, QStringLiteral("AFP1"), QStringLiteral("&AFP"));
    item(m_popup, QStringLiteral("ISAPRE1"), QStringLiteral("&ISAPRE"));
    item(m_popup, QStringLiteral("INP1"), QStringLiteral("I&NP"));
    item(m_popup, QStringLiteral("ImprimirPlanillaINP2"), QStringLiteral("Imp&rimir Planilla INP"), true);
    item(m_popup, QStringLiteral("MutualdeSeguridad1"), QStringLiteral("&Mutual de Seguridad"));
    item(m_popup, QStringLiteral("CajadeCompensacin1"), QStringLiteral("&Caja de Compensación"));
    item(m_popup, QStringLiteral("Imprimir1"), QStringLiteral("&Impresión Caja de Compesación"), true);
    m_popup->addSeparator();
    item(m_popup, QStringLiteral("PreviRed1"), QStringLiteral("&PreviRed (Crear archivo)"));
    item(m_popup, QStringLiteral("CotizElectrnicaCCAFLaAraucana2"), QStringLiteral("C&otiz. Electrónica C.C.A.F. La Araucana"), true);
    item(m_popup, QStringLiteral("CotizElectrnicaINP2"), QStringLiteral("Co&tiz. Electrónica INP"), true);
    item(m_popup, QStringLiteral("CotizElectrnicaCCAFLosAndes2"), QStringLiteral("Cotiz. &Electrónica C.C.A.F. Los Andes"), true);
    item(m_popup, QStringLiteral("ArchivoparaCertifDirdelTrabajo2"), QStringLiteral("Arc&hivo para Certificado Dirección del Trabajo"));
}

// Does nothing without a bar. The buttons go in front of an action named "RellenoBarra" when the
// bar has one; without it, relleno stays null and insertAction adds them at the end.
void MenuPrincipal::construyeBarra(QToolBar *barra)
{
    if (!barra)
        return;
    QAction *relleno = nullptr;
    for (QAction *a : barra->actions())
        if (a->objectName() == QLatin1String("RellenoBarra"))
            relleno = a;
    for (const Boton &b : botones()) {
        // The theme icon is taken when the desktop theme has one; otherwise the Qt standard
        // picture from the table is used.
        const QIcon icono = QIcon::fromTheme(QString::fromLatin1(b.tema), style()->standardIcon(b.icono));
        auto *a = new QAction(icono, b.hint, barra);
        a->setObjectName(QLatin1String(b.nombre));
        a->setToolTip(b.hint);
        a->setStatusTip(b.ayuda.isEmpty() ? b.hint : b.ayuda);
        const QString comando = a->objectName();
        connect(a, &QAction::triggered, this, [this, comando] { m_despachador->ejecuta(comando); });
        barra->insertAction(relleno, a);
        // The actions belong to the bar, but they are kept here too so that fijaEstadoInicial can
        // reach them.
        m_botones.append(a);
    }
}

// Does nothing unless the window has a frame "PnlGuia" with a box layout. Each direct label whose
// text begins with a step mark from the table is moved into a new row: its pictures first, then
// the label with stretch 1, all at the label's old index. For example, a label "4) …" gets
// Image4a, Image4b and Image4c in front of it.
void MenuPrincipal::construyeGuia(QMainWindow *ventana)
{
    auto *guia = ventana ? ventana->findChild<QFrame *>(QStringLiteral("PnlGuia")) : nullptr;
    auto *caja = guia ? qobject_cast<QBoxLayout *>(guia->layout()) : nullptr;
    if (!caja)
        return;
    struct Imagen {
        QString paso;
        QString nombre;
        QString hint;
    };
    const QList<Imagen> imagenes{
        {QStringLiteral("1)"), QStringLiteral("Image1"), QStringLiteral("<Doble click>=Mantención de empresas...")},
        {QStringLiteral("2)"), QStringLiteral("Image2"), QStringLiteral("<Doble click>=Activar empresa...")},
        {QStringLiteral("3)"), QStringLiteral("Image3"), QStringLiteral("<Doble click>=Tabla de parámetros...")},
        {QStringLiteral("4)"), QStringLiteral("Image4a"), QStringLiteral("<Doble click>=Mantención de AFP...")},
        {QStringLiteral("4)"), QStringLiteral("Image4b"), QStringLiteral("<Doble click>=Mantención de Isapres...")},
        {QStringLiteral("4)"), QStringLiteral("Image4c"), QStringLiteral("<Doble click>=Haberes y descuentos...")},
        {QStringLiteral("5)"), QStringLiteral("Image5"), QStringLiteral("<Doble click>=Ficha de personal...")},
    };
    // Each step's pictures go in front of its text, on one row.
    for (QLabel *paso : guia->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly)) {
        // The first two characters, such as "4)", pick the step; labels with no match are left
        // where they are.
        const QString prefijo = paso->text().left(2);
        QList<Imagen> suyas;
        for (const Imagen &i : imagenes)
            if (i.paso == prefijo)
                suyas.append(i);
        const int indice = caja->indexOf(paso);
        // A label that is not directly in the box layout is skipped, since indexOf gives -1 for
        // it.
        if (suyas.isEmpty() || indice < 0)
            continue;
        caja->removeWidget(paso);
        auto *fila = new QHBoxLayout;
        for (const Imagen &i : suyas) {
            const QString comando = i.nombre;
            // The pictures are new direct label children of guia, but the list being walked was
            // taken before they existed, and their text is empty in any case.
            fila->addWidget(new ImagenGuia(i.nombre, i.hint, [this, comando] { m_despachador->ejecuta(comando); }, guia));
        }
        fila->addWidget(paso, 1);
        caja->insertLayout(indice, fila);
    }
}

// Only one level below each top menu is walked, so the items of nested submenus (Planillas, the
// PreviRed codes) keep their enabled state; they can be reached only through their parent entry,
// which is disabled here. The popup is not among the bar's actions and is left alone.
void MenuPrincipal::fijaEstadoInicial()
{
    // Until the rights are applied only the files menu with "&Salir", the
    // help menu, and the items below "&Planillas" and the Previred code lists
    // are usable.
    for (QAction *superior : actions()) {
        // For a top-level entry this is the name menu() gave to its menuAction, such as
        // "Archivos1".
        const QString n = superior->objectName();
        const bool libre = n == QLatin1String("Archivos1") || n == QLatin1String("Ayuda1");
        superior->setEnabled(libre);
        if (!superior->menu())
            continue;
        for (QAction *a : superior->menu()->actions()) {
            if (a->isSeparator())
                continue;
            // Inside Archivos only "Salir1" stays enabled; inside Ayuda every item does, and every
            // other item is disabled.
            a->setEnabled(n == QLatin1String("Ayuda1") || a->objectName() == QLatin1String("Salir1"));
        }
    }
    // Of the buttons, only "TBtnWeb" and "TBtnSalir" stay enabled.
    for (QAction *b : m_botones)
        b->setEnabled(b->objectName() == QLatin1String("TBtnWeb") || b->objectName() == QLatin1String("TBtnSalir"));
}

QAction *MenuPrincipal::accion(const QString &nombre) const
{
    // findChildren searches all of this bar's descendants, the popup included, and only the first
    // match is returned. The tool bar's actions belong to the bar widget, so they are found only
    // by the window-wide search below.
    for (QAction *a : findChildren<QAction *>(nombre))
        return a;
    if (QWidget *ventana = parentWidget())
        return ventana->findChild<QAction *>(nombre);
    // Gives null when neither search finds the name; every caller here checks for that.
    return nullptr;
}

QAction *MenuPrincipal::itemDeMenu(const QString &nombre) const
{
    // A std::function rather than a plain lambda, so that the lambda can call itself. It searches
    // depth-first, in menu order, through the bar's menus only, never the popup or the tool bar.
    std::function<QAction *(const QList<QAction *> &)> busca = [&](const QList<QAction *> &acciones) -> QAction * {
        for (QAction *a : acciones) {
            if (a->objectName() == nombre)
                return a;
            if (a->menu())
                if (QAction *r = busca(a->menu()->actions()))
                    return r;
        }
        return nullptr;
    };
    // A top menu's name matches its entry in the bar, as menu() named it.
    return busca(actions());
}

void MenuPrincipal::AplicaModoRed()
{
    // Missing item: no effect. Otherwise the network parameters item is usable only while
    // estado::TrabajaEnRed is set.
    if (QAction *a = accion(QStringLiteral("ParmetrosdeRed1")))
        a->setEnabled(estado::TrabajaEnRed);
}

void MenuPrincipal::AplicaMenusDelMes(const inicio::MenusDelMes &menus)
{
    // The rights just applied must not give back the period controls of a
    // reopened earlier month.
    if (EnModoMesAnterior(parentWidget()))
        FijaModoMesAnterior(parentWidget(), true);
    QAction *gratificacion = accion(QStringLiteral("GratificacionAnual1"));
    if (gratificacion)
        gratificacion->setVisible(true);
    // With no row for the month, the mutual and caja items and the gratification caption and check
    // are left as they are.
    if (!menus.hayFila)
        return;
    // This path only disables; turning these items back on is left to the rights or to
    // HabilitaMutualYCaja.
    if (!menus.mutual)
        for (const char *n : kItemsMutual)
            if (QAction *a = accion(QLatin1String(n)))
                a->setEnabled(false);
    if (!menus.caja)
        for (const char *n : kItemsCaja)
            if (QAction *a = accion(QLatin1String(n)))
                a->setEnabled(false);
    if (gratificacion) {
        // The caption takes the month's text, while PropiedadCaptionPermiso keeps the fixed
        // caption set in construyeMenus.
        gratificacion->setText(menus.tituloGratificacion);
        gratificacion->setChecked(menus.gratificacionMarcada);
    }
}

// Unlike AplicaMenusDelMes, this sets both groups either way: true turns all of a group's items
// on, false turns them off.
void MenuPrincipal::HabilitaMutualYCaja(bool mutual, bool caja)
{
    for (const char *n : kItemsMutual)
        if (QAction *a = accion(QLatin1String(n)))
            a->setEnabled(mutual);
    for (const char *n : kItemsCaja)
        if (QAction *a = accion(QLatin1String(n)))
            a->setEnabled(caja);
}

MenuPrincipal *instalaMenuPrincipal(TFormaPrincipal *ventana)
{
    // Once per window: the tool buttons and pictures must not be doubled.
    if (auto *hecho = ventana->findChild<MenuPrincipal *>())
        return hecho;
    // The constructor already makes the bar a child of the window, which is what lets the
    // findChild check above see it on a later call.
    auto *m = new MenuPrincipal(ventana, ventana->barraHerramientas(), ventana->botonMes());
    // The window's own menu bar is replaced by this one.
    ventana->setMenuBar(m);
    return m;
}
