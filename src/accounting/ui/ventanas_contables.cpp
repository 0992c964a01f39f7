/*
 * Holds the accounting dialogs: the cuadratura and centralisation choosers, the payment-account
 * picker, the taxable-item selector and the expense workbook entry. Most actions follow one path.
 * EligeSeccionContable settles the section, cargaCorrida loads the month's run behind a wait
 * window, the figures are computed, and then a prepared document goes to the preview or a cell
 * sheet goes to the workbook delivery. The cost-centre window, the preview, the export file
 * chooser and the payment-account dialog are all reached through the table returned by
 * ganchosContables, so each can be replaced in one place. Load and database errors become a
 * message and end the action with nothing shown.
 */
#include "accounting/ui/ventanas_contables.h"

#include "accounting/corrida_contable.h"
#include "accounting/informes_gestion.h"
#include "accounting/reportes_contables.h"
#include "core/carpetas.h"
#include "core/estado.h"
#include "core/linea_fija.h"
#include "core/mensajes.h"
#include "core/precondiciones.h"
#include "core/ui/ventana_centro_costo.h"
#include "core/ui/ventana_status.h"
#include "masterdata/ui/cuentas_ventanas.h"
#include "platform/db/consulta.h"
#include "platform/os/sistema.h"
#include "platform/report/ui/print_preview.h"
#include "platform/sheet/ui/entrega_planilla.h"
#include "platform/widgets/dialogo_carpeta.h"
#include "platform/widgets/enter_como_tab.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace contab;

namespace {

// Every workbook of these screens reaches the clerk the one way.
bool muestraHoja(QWidget *padre, const HojaCeldas &celdas, const QString &nombre)
{
    // The file name gets the .xlsx suffix. The writer receives the path chosen by EntregaPlanilla,
    // and EntregaPlanilla's result is passed back.
    return hoja::EntregaPlanilla(padre, nombre + QStringLiteral(".xlsx"),
                                 [&](const QString &ruta) { EscribeHojaCeldas(ruta, celdas); });
}

} // namespace

GanchosContables &ganchosContables()
{
    // A function-local static, built on the first call; its members can be reassigned through the
    // returned reference.
    static GanchosContables g = [] {
        GanchosContables x;
        x.abreCentroCosto = [](QWidget *padre) {
            // Runs modally on the stack, so the caller continues only after the window closes.
            TFrmVenCentroCosto v(padre);
            v.exec();
        };
        x.muestraVista = [](const reporte::DocumentoPreparado &d, QWidget *padre) { TFrmPrintPreview::muestraModal(d, padre); };
        // "marzo" is written as "marzo.txt", the file the accounting program imports.
        x.archivoExportacion = [](QWidget *padre, const QString &propuesto) {
            // Proposes the given name inside the documents folder, with a txt filter and "txt" as
            // the default suffix.
            return EligeArchivoParaGrabar(padre, QString(), QDir(os::CarpetaDocumentos()).filePath(propuesto),
                                          QStringLiteral("Archivo txt (*.txt)"), QStringLiteral("txt"));
        };
        x.cuentaPago = [](QWidget *padre) -> std::optional<std::pair<QString, QString>> {
            TFrmSelCta v(padre);
            v.exec();
            // An empty account comes from TFrmSelCta when the clerk typed or chose nothing that is
            // in the list.
            if (v.CuentaPago.isEmpty())
                return std::nullopt;
            // The account and the text shown in the combo, which GrabaArchivoCentralizacion
            // receives as its last two arguments.
            return std::make_pair(v.CuentaPago, v.CBxCuenta->currentText());
        };
        return x;
    }();
    return g;
}

// Returns false when the clerk does not get past the section step; callers stop there.
bool EligeSeccionContable(QWidget *padre)
{
    // A company without sections reports on every employee, whatever an
    // earlier report of another company left chosen.
    if (!precondiciones::HaySecciones()) {
        estado::SeccionElegida.clear();
        estado::SigueCentroCosto = true;
        return true;
    }
    // The callback opens the cost-centre window through the hooks, so any replacement of
    // abreCentroCosto applies here too.
    return precondiciones::PasoSeccion(true, [padre] { ganchosContables().abreCentroCosto(padre); });
}

namespace {

// grupo is an out-parameter, so the dialog's own RadioGroup1 ends up pointing at the new group.
// Button ids are the option positions, matching ListaCuadratura and ListaCentralizacion.
QGroupBox *grupoListar(QWidget *padre, QButtonGroup *&grupo, const QStringList &opciones, int columnas, int marcada)
{
    auto *caja = new QGroupBox(QStringLiteral("Listar"), padre);
    caja->setObjectName(QStringLiteral("RadioGroup1"));
    grupo = new QButtonGroup(caja);
    auto *rejilla = new QGridLayout(caja);
    for (int i = 0; i < opciones.size(); ++i) {
        auto *r = new QRadioButton(opciones[i], caja);
        r->setObjectName(QStringLiteral("Opcion%1").arg(i));
        grupo->addButton(r, i);
        // Options fill the grid row by row: with 2 columns, five options land at (0,0), (0,1),
        // (1,0), (1,1) and (2,0).
        rejilla->addWidget(r, i / columnas, i % columnas);
    }
    // marcada must be a valid position; button() gives null for an unknown id.
    grupo->button(marcada)->setChecked(true);
    return caja;
}

QPushButton *boton(QWidget *padre, const char *nombre, const QString &texto)
{
    auto *b = new QPushButton(texto, padre);
    b->setObjectName(QString::fromLatin1(nombre));
    b->setAutoDefault(false);
    return b;
}

// The month of the chosen section, computed once; nothing after the error's message.
std::optional<Corrida> cargaCorrida()
{
    // The wait window lives until this function returns, covering the whole load.
    TFrm_Status espera;
    espera.setWindowTitle(QStringLiteral("Espere un momento por favor..."));
    espera.show();
    QApplication::processEvents();
    try {
        // Loads only the chosen section; an empty SeccionElegida is what EligeSeccionContable
        // leaves for companies without sections.
        return CargaCorrida(nomina::CarpetasMesActivo(), estado::Periodo, estado::SeccionElegida);
    } catch (const nomina::ErrorCalculoPago &e) {
        MensajeError(e.texto);
    } catch (const db::ErrorBaseDatos &e) {
        MensajeError(e.texto);
    }
    return std::nullopt;
}

Encabezado encabezadoActivo()
{
    // The section name is empty when no section is chosen, which is how Encabezado marks "no
    // section".
    return {estado::Empresa, NombreSeccion(estado::SeccionElegida), QDate::currentDate()};
}

} // namespace

// ------------------------------------------------------------ TFrmCuadratura

TFrmCuadratura::TFrmCuadratura(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmCuadratura"));
    setWindowTitle(QStringLiteral("Cuadraturas"));
    QGroupBox *caja = grupoListar(this, RadioGroup1,
                                  {QStringLiteral("Haberes"), QStringLiteral("Descuentos"), QStringLiteral("Cuadratura Mes"),
                                   QStringLiteral("Cuadratura Costo"), QStringLiteral("Todos")},
                                  2, LTodos);
    BitBtn1 = boton(this, "BitBtn1", QStringLiteral("&Aceptar"));
    BitBtn1->setDefault(true);
    BitBtn3 = boton(this, "BitBtn3", QStringLiteral("Excel"));
    BitBtn3->setToolTip(QStringLiteral("Enviar a Excell"));
    BitBtn2 = boton(this, "BitBtn2", QStringLiteral("&Cancelar"));
    auto *botones = new QHBoxLayout;
    for (QPushButton *b : {BitBtn1, BitBtn3, BitBtn2})
        botones->addWidget(b);
    auto *todo = new QVBoxLayout(this);
    todo->addWidget(caja);
    todo->addLayout(botones);
    connect(BitBtn1, &QPushButton::clicked, this, &TFrmCuadratura::BitBtn1Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TFrmCuadratura::BitBtn3Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmCuadratura::BitBtn1Click()
{
    // The section is settled before the list is read, because the run depends on it.
    if (!EligeSeccionContable(this))
        return;
    const int lista = RadioGroup1->checkedId();
    const std::optional<Corrida> c = cargaCorrida();
    if (!c)
        return;
    const Encabezado e = encabezadoActivo();
    reporte::DocumentoPreparado doc;
    // Only the cost list skips the cuadratura report. With LTodos, the cuadratura pages come first
    // and the cost pages are appended after them.
    if (lista != LCuadraturaCosto)
        doc = ReporteCuadratura(CalculaCuadratura(*c), lista, e);
    if (lista == LCuadraturaCosto || lista == LTodos) {
        const reporte::DocumentoPreparado costos = ReporteCostos(CalculaCostos(*c), e);
        // For LCuadraturaCosto the document is still empty, so the cost report replaces it instead
        // of being appended.
        if (doc.paginas.isEmpty())
            doc = costos;
        else
            doc.agrega(costos);
    }
    ganchosContables().muestraVista(doc, this);
}

void TFrmCuadratura::BitBtn3Click()
{
    if (!EligeSeccionContable(this))
        return;
    const int lista = RadioGroup1->checkedId();
    const std::optional<Corrida> c = cargaCorrida();
    if (!c)
        return;
    const Cuadratura q = CalculaCuadratura(*c);
    const Costos k = CalculaCostos(*c);
    muestraHoja(this, HojaCuadratura(lista, &q, &k, estado::Empresa), QStringLiteral("Cuadratura"));
}

// ------------------------------------------------------------ TFrmCuadratura2

TFrmCuadratura2::TFrmCuadratura2(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmCuadratura2"));
    setWindowTitle(QStringLiteral("Centralización"));
    QGroupBox *caja = grupoListar(this, RadioGroup1,
                                  {QStringLiteral("Haberes"), QStringLiteral("Descuentos"), QStringLiteral("Todo")}, 3, CTodo);
    BitBtn1 = boton(this, "BitBtn1", QStringLiteral("&Aceptar"));
    BitBtn1->setDefault(true);
    BitBtn4 = boton(this, "BitBtn4", QStringLiteral("Exportar"));
    BitBtn3 = boton(this, "BitBtn3", QStringLiteral("Excel"));
    BitBtn2 = boton(this, "BitBtn2", QStringLiteral("&Cancelar"));
    auto *botones = new QHBoxLayout;
    for (QPushButton *b : {BitBtn1, BitBtn4, BitBtn3, BitBtn2})
        botones->addWidget(b);
    auto *todo = new QVBoxLayout(this);
    todo->addWidget(caja);
    todo->addLayout(botones);
    connect(BitBtn1, &QPushButton::clicked, this, &TFrmCuadratura2::BitBtn1Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TFrmCuadratura2::BitBtn3Click);
    connect(BitBtn4, &QPushButton::clicked, this, &TFrmCuadratura2::BitBtn4Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

namespace {

// The centralisation of the chosen list, complete or nothing: movement
// types without account are named before anything is shown or written.
struct Centralizada {
    // Owns the run, so the centralisation and costs computed from it share one source.
    Corrida corrida;
    CuentasEmpresa cuentas;
    Centralizacion cen;
    std::optional<Costos> costos;
};

std::optional<Centralizada> centraliza(int lista)
{
    std::optional<Corrida> c = cargaCorrida();
    if (!c)
        return std::nullopt;
    // lista != CDescuentos means credits are included, and lista != CHaberes means deductions are;
    // CTodo includes both. Any movement type without an account stops everything before accounts
    // are read.
    const QStringList sinCuenta = TiposSinCuenta(*c, lista != CDescuentos, lista != CHaberes);
    if (!sinCuenta.isEmpty()) {
        Mensaje(MensajeTiposSinCuenta(sinCuenta));
        return std::nullopt;
    }
    // The run is moved in, and the other members are filled below.
    Centralizada r{std::move(*c), {}, {}, std::nullopt};
    try {
        r.cuentas = LeeCuentasEmpresa(CarpetaEmpresa());
    } catch (const db::ErrorBaseDatos &e) {
        MensajeError(e.texto);
        return std::nullopt;
    }
    // Uses the same two flags as the account check above, so only the checked kinds are
    // centralised.
    r.cen = CalculaCentralizacion(r.corrida, r.cuentas, lista != CDescuentos, lista != CHaberes);
    if (lista == CTodo)
        r.costos = CalculaCostos(r.corrida);
    return r;
}

} // namespace

void TFrmCuadratura2::BitBtn1Click()
{
    if (!EligeSeccionContable(this))
        return;
    const int lista = RadioGroup1->checkedId();
    const std::optional<Centralizada> r = centraliza(lista);
    if (!r)
        return;
    // The report marks each item without account; the clerk is told where to set it.
    if (!r->cen.itemsSinCuenta.isEmpty())
        Mensaje(MensajeItemsSinCuenta(r->cen.itemsSinCuenta));
    const Encabezado e = encabezadoActivo();
    reporte::DocumentoPreparado doc = ReporteCentralizacion(r->cen, e);
    // Costs are shown with the accounts, as the centralisation's twin.
    if (r->costos)
        doc.agrega(ReporteCostos(*r->costos, e, &r->cuentas));
    ganchosContables().muestraVista(doc, this);
}

void TFrmCuadratura2::BitBtn3Click()
{
    if (!EligeSeccionContable(this))
        return;
    const int lista = RadioGroup1->checkedId();
    const std::optional<Centralizada> r = centraliza(lista);
    if (!r)
        return;
    if (!r->cen.itemsSinCuenta.isEmpty())
        Mensaje(MensajeItemsSinCuenta(r->cen.itemsSinCuenta));
    // A null cost pointer tells HojaCentralizacion there are no cost lines.
    muestraHoja(this, HojaCentralizacion(lista, r->cen, r->costos ? &*r->costos : nullptr, r->cuentas, estado::Empresa),
                QStringLiteral("Centralizacion"));
}

void TFrmCuadratura2::BitBtn4Click()
{
    // The clerk confirms before any section or file is asked for.
    const int r = servicioMensajes().muestra(
        {TipoMensaje::Confirma, QStringLiteral("Atención !"),
         QStringLiteral("El Sistema generará un archivo que puede ser importado\rdesde el Programa Harlex de Velmora "
                        "S.A.\rAsegúrese de haber ingresado los números correlativos de\rlas cuentas antes de continuar"),
         {}, true});
    if (r != IdOk)
        return;
    // The entry covers what the clerk chooses for it now, as the preview
    // does: a section chosen for an earlier preview or report is never
    // written as the company's entry.
    if (!EligeSeccionContable(this))
        return;
    const QString seccion = estado::SeccionElegida.trimmed();
    const QString nombreSeccion = seccion.isEmpty() ? QString() : NombreSeccion(seccion).trimmed();
    // Section "03" named "Ventas" gives "Ventas"; an unknown name gives "03"; no section gives an
    // empty text.
    const QString nombreEnArchivo = seccion.isEmpty() ? QString() : nombreSeccion.isEmpty() ? seccion : nombreSeccion;
    const QString ruta = ganchosContables().archivoExportacion(
        this, NombreArchivoCentralizacion(estado::CodEmpresa, estado::Periodo, nombreEnArchivo));
    // An empty path closes the dialog with accept and writes nothing.
    if (ruta.isEmpty()) {
        accept();
        return;
    }
    const int lista = RadioGroup1->checkedId();
    // The centralisation is computed only after a file is chosen.
    const std::optional<Centralizada> c = centraliza(lista);
    if (!c)
        return;
    QStringList faltan;
    const std::vector<MovimientoContable> movimientos =
        MovimientosExportacion(c->cen, c->costos ? &*c->costos : nullptr, c->cuentas, &faltan);
    if (!faltan.isEmpty()) {
        Mensaje(QStringLiteral("No se generó el archivo.\r") + MensajeItemsSinCuenta(faltan));
        return;
    }
    // The payment account is asked for last, once the movements are known to be complete.
    const auto pago = ganchosContables().cuentaPago(this);
    if (!pago) {
        Mensaje(QStringLiteral("No se generó el archivo: debe indicar la cuenta de pago"));
        return;
    }
    try {
        // Both error kinds end with a message and no success notice.
        GrabaArchivoCentralizacion(ruta, estado::Empresa.RutEmpresa, estado::Empresa.NombreEmpresa, movimientos,
                                   c->cuentas, pago->first, pago->second);
    } catch (const linea_fija::ErrorLinea &e) {
        MensajeError(QStringLiteral("No se generó el archivo"), e.texto);
        return;
    } catch (const db::ErrorBaseDatos &e) {
        MensajeError(e.texto);
        return;
    }
    // Which part of the company the file holds, where the company has parts.
    QString alcance;
    // A chosen section is named; a company with sections but none chosen is said to include all of
    // them; without sections nothing is added.
    if (!seccion.isEmpty())
        alcance = QStringLiteral("\rSólo la sección ") + nombreEnArchivo;
    else if (precondiciones::HaySecciones())
        alcance = QStringLiteral("\rTodas las Secciones");
    Mensaje(QStringLiteral("El archivo ha sido creado satisfactoriamente") + alcance);
    accept();
}

// ------------------------------------------------------------ TFrmSelCta

TFrmSelCta::TFrmSelCta(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmSelCta"));
    setWindowTitle(QStringLiteral("Seleccionar Cuenta"));
    auto *etiqueta = new QLabel(QStringLiteral("Indique la cuenta de pago"), this);
    CBxCuenta = new QComboBox(this);
    CBxCuenta->setObjectName(QStringLiteral("CBxCuenta"));
    // Typing is allowed, but BitBtn1Click only keeps a name found in the list.
    CBxCuenta->setEditable(true);
    CBxCuenta->setMinimumWidth(260);
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("+"));
    SpeedButton1->setToolTip(QStringLiteral("Agregar una nueva cuenta"));
    // A small "+" beside the combo opens the accounts window to add one.
    MarcaBotonDeCampo(SpeedButton1);
    BitBtn1 = boton(this, "BitBtn1", QStringLiteral("&Aceptar"));
    BitBtn1->setDefault(true);
    auto *fila = new QHBoxLayout;
    fila->addWidget(CBxCuenta, 1);
    fila->addWidget(SpeedButton1);
    auto *todo = new QVBoxLayout(this);
    todo->addWidget(etiqueta);
    todo->addLayout(fila);
    todo->addWidget(BitBtn1, 0, Qt::AlignRight);
    connect(SpeedButton1, &QToolButton::clicked, this, &TFrmSelCta::SpeedButton1Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TFrmSelCta::BitBtn1Click);
    // Filled once per opening: switching windows does not repeat the names.
    llenaCuentas();
}

// Defined here, where CuentasEmpresa is complete, as std::unique_ptr's destructor requires.
TFrmSelCta::~TFrmSelCta() = default;

void TFrmSelCta::llenaCuentas()
{
    // Clearing first keeps a reload from doubling the names.
    CBxCuenta->clear();
    try {
        m_cuentas = std::make_unique<CuentasEmpresa>(LeeCuentasEmpresa(CarpetaEmpresa()));
    } catch (const db::ErrorBaseDatos &e) {
        // On a read error an empty set is kept, so m_cuentas is never null for BitBtn1Click.
        m_cuentas = std::make_unique<CuentasEmpresa>();
        MensajeError(e.texto);
    }
    CBxCuenta->addItems(m_cuentas->nombresEnOrden);
    // Nothing is preselected, so the clerk must pick or type an account.
    CBxCuenta->setCurrentIndex(-1);
}

void TFrmSelCta::SpeedButton1Click()
{
    {
        // The inner block closes and destroys the accounts window before the list is reloaded with
        // any new account.
        TFrmCuentas v(this);
        v.exec();
    }
    llenaCuentas();
}

void TFrmSelCta::BitBtn1Click()
{
    const QString nombre = CBxCuenta->currentText().trimmed();
    // A name not in the list leaves CuentaPago unchanged, and the dialog still closes with accept.
    if (!nombre.isEmpty() && CBxCuenta->findText(nombre) >= 0)
        CuentaPago = m_cuentas->CuentaDeNombre(nombre);
    accept();
}

// ------------------------------------------------------------ TFrmSelHaberes

TFrmSelHaberes::TFrmSelHaberes(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmSelHaberes"));
    setWindowTitle(QStringLiteral("Seleccionar Haberes"));
    auto *etiqueta = new QLabel(QStringLiteral("Seleccione Haberes para Cálculo"), this);
    ChLBxHaberes = new QListWidget(this);
    ChLBxHaberes->setObjectName(QStringLiteral("ChLBxHaberes"));
    BitBtn1 = boton(this, "BitBtn1", QStringLiteral("&Aceptar"));
    BitBtn1->setDefault(true);
    BitBtn3 = boton(this, "BitBtn3", QStringLiteral("Excel"));
    BitBtn3->setToolTip(QStringLiteral("Enviar a Excel"));
    BitBtn2 = boton(this, "BitBtn2", QStringLiteral("&Cerrar"));
    auto *botones = new QHBoxLayout;
    for (QPushButton *b : {BitBtn1, BitBtn3, BitBtn2})
        botones->addWidget(b);
    auto *todo = new QVBoxLayout(this);
    todo->addWidget(etiqueta);
    todo->addWidget(ChLBxHaberes, 1);
    todo->addLayout(botones);
    connect(BitBtn1, &QPushButton::clicked, this, &TFrmSelHaberes::BitBtn1Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TFrmSelHaberes::BitBtn3Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    resize(360, 380);

    // With no active company or no movement-type table the list stays empty, without a message.
    if (estado::CodEmpresa.isEmpty() || !db::existeTabla(CarpetaMes(), QStringLiteral("tiposmov")))
        return;
    try {
        db::Consulta q(CarpetaMes(), QStringLiteral("Select * from tiposmov where mov_tipo =:v_tipo order by mov_codigo"));
        q.param(QStringLiteral("v_tipo"), QStringLiteral("IMPONIBLE"));
        q.abre();
        for (; !q.eof(); q.siguiente()) {
            auto *item = new QListWidgetItem(q.texto(QStringLiteral("mov_codigo")).trimmed() + QLatin1Char(' ')
                                                 + q.texto(QStringLiteral("mov_nombre")).trimmed(),
                                             ChLBxHaberes);
            // Code and name are stored apart from the shown text, for codigosMarcados.
            item->setData(Qt::UserRole, q.texto(QStringLiteral("mov_codigo")).trimmed());
            item->setData(Qt::UserRole + 1, q.texto(QStringLiteral("mov_nombre")).trimmed());
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        }
    } catch (const db::ErrorBaseDatos &e) {
        MensajeError(e.texto);
    }
}

// When nombres is given, it grows in step with the returned codes, in list order, with checked
// items only.
QStringList TFrmSelHaberes::codigosMarcados(QStringList *nombres) const
{
    QStringList r;
    for (int i = 0; i < ChLBxHaberes->count(); ++i) {
        const QListWidgetItem *item = ChLBxHaberes->item(i);
        if (item->checkState() != Qt::Checked)
            continue;
        r << item->data(Qt::UserRole).toString();
        if (nombres)
            *nombres << item->data(Qt::UserRole + 1).toString();
    }
    return r;
}

namespace {

// Uses the month's data rather than a run, and whatever section is already in estado; no section
// is asked here.
std::optional<std::vector<MontoLegal>> montosLegales(const QStringList &codigos)
{
    try {
        const nomina::DatosMes datos = nomina::CargaDatosMes(nomina::CarpetasMesActivo(), estado::Periodo);
        return CalculaMontosLegales(datos, estado::SeccionElegida, codigos);
    } catch (const nomina::ErrorCalculoPago &e) {
        MensajeError(e.texto);
    } catch (const db::ErrorBaseDatos &e) {
        MensajeError(e.texto);
    }
    return std::nullopt;
}

} // namespace

void TFrmSelHaberes::BitBtn1Click()
{
    // An empty selection still goes to CalculaMontosLegales with no codes.
    const auto filas = montosLegales(codigosMarcados());
    if (filas)
        ganchosContables().muestraVista(ReporteMontosLegales(*filas, encabezadoActivo()), this);
}

void TFrmSelHaberes::BitBtn3Click()
{
    QStringList nombres;
    // Names parallel to codes, for the sheet's headings.
    const QStringList codigos = codigosMarcados(&nombres);
    const auto filas = montosLegales(codigos);
    if (filas)
        muestraHoja(this, HojaMontosLegales(*filas, nombres, estado::Empresa), QStringLiteral("MontosLegales"));
}

// ------------------------------------------------------------ TFrmReporteGastos

bool GeneraReporteGastos(QWidget *padre)
{
    // Uses the section already in estado. Returns false when the load fails, otherwise the
    // delivery's result.
    const std::optional<Corrida> c = cargaCorrida();
    if (!c)
        return false;
    const QString seccion = estado::SeccionElegida.trimmed();
    // The flag is true when a section is chosen; the name may be empty for an unknown code.
    return muestraHoja(padre, HojaGastos(*c, estado::Empresa, NombreSeccion(seccion), !seccion.isEmpty()),
                       QStringLiteral("Remuneraciones"));
}
