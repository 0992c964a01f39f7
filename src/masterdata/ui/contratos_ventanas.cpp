/*
 * Screens for employment contracts: the month's list, the contract editor, a prompt for free-text
 * working days and the editor of the template clauses. The list loads contracts through
 * AbreContratosDelMes up to the working month's last day, in the chosen sort. It opens
 * TFrmEdContrato keyed by RUT and contract date, in CONSULTA mode when the month is closed. The
 * editor fills its employee combo and the parallel m_ruts. It loads the contract, plus the
 * personnel dates when the employee is still in the month. It builds a Contrato from the screen
 * for saving, printing, RTF export and mail. Saves carry the row as read in m_copia.leida, and
 * after a save the window holds the saved key, so later saves go over that contract.
 */
#include "masterdata/ui/contratos_ventanas.h"

#include "core/carpetas.h"
#include "core/estado.h"
#include "core/mensajes.h"
#include "core/mes_abierto.h"
#include "core/ui/cambios_pendientes.h"
#include "masterdata/documento_contrato.h"
#include "masterdata/ui/dialogo_modal.h"
#include "platform/db/consulta.h"
#include "platform/widgets/modelo_datos.h"

#include "platform/widgets/edit_mascara.h"
#include "core/schema.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using namespace contratos;

namespace {

// Every date field of the editor is read and written in this day/month/year form.
const QString Formato = QStringLiteral("dd/MM/yyyy");
const QString TituloAtencion = QStringLiteral("Atención !");

// An invalid or null date is shown as empty text.
QString textoFecha(const QDate &d)
{
    return d.isValid() ? d.toString(Formato) : QString();
}

// The date must match the format exactly; a partly typed mask gives an invalid date.
QDate leeFecha(const QLineEdit *e)
{
    return QDate::fromString(e->text().trimmed(), Formato);
}

// A mask field counts as empty when nothing but its '/' separators, spaces and '_' blanks is left.
bool fechaVacia(const QLineEdit *e)
{
    QString t = e->text();
    t.remove(QLatin1Char('/')).remove(QLatin1Char(' ')).remove(QLatin1Char('_'));
    return t.isEmpty();
}

// The same test for hour fields, whose separator is ':'.
bool horaVacia(const QLineEdit *e)
{
    QString t = e->text();
    t.remove(QLatin1Char(':')).remove(QLatin1Char(' ')).remove(QLatin1Char('_'));
    return t.isEmpty();
}

// A function-local static shared by every editor, so fijaSelectorArchivo replaces the chooser for
// all windows opened afterwards.
TFrmEdContrato::SelectorArchivo &selector()
{
    static TFrmEdContrato::SelectorArchivo s = [](QWidget *padre) {
        // Overwrite confirmation is turned off here because SpeedButton1Click asks its own
        // question about an existing file.
        return QFileDialog::getSaveFileName(padre, QStringLiteral("Exportar Archivo"), QStringLiteral("Contrato.rtf"),
                                            QStringLiteral("Archivos Word (*.rtf)"), nullptr,
                                            QFileDialog::DontConfirmOverwrite);
    };
    return s;
}

QDate finDelMes()
{
    const RPeriodo &p = estado::Periodo;
    // The last day of the working month: its first day, plus one month, minus one day. For
    // example, February of a leap year gives the 29th.
    return QDate(p.AnoNum, p.MesNum, 1).addMonths(1).addDays(-1);
}

} // namespace

// ---------------------------------------------------------------- browser

TFormaMntContratos::TFormaMntContratos(QWidget *parent) : VentanaLista(parent)
{
    setObjectName(QStringLiteral("FormaMntContratos"));
    setWindowTitle(QStringLiteral("Contratos"));
    resize(760, 420);
    botonAgregar()->setText(QStringLiteral("&Nuevo contrato"));
    botonAgregar()->setToolTip(QStringLiteral("Genera un nuevo Contrato"));
    botonModificar()->setText(QStringLiteral("&Modifica/Imprime"));
    botonModificar()->setToolTip(QStringLiteral("Modifica e Imprime Contrato"));
    botonEliminar()->setToolTip(QStringLiteral("Elimina el contrato seleccionado"));
    botonImprimir()->setText(QStringLiteral("&Listado Contratos"));
    botonImprimir()->setToolTip(QStringLiteral("Imprime el listado de Contratos"));
    botonAyuda()->setToolTip(QStringLiteral("Despliega la Ayuda"));
    botonCerrar()->setToolTip(QStringLiteral("Cierra esta ventana"));

    m_modelo = new ModeloDatos(this);
    m_modelo->fijaColumnas({{QStringLiteral("R.U.T."), QStringLiteral("CON_NUMRUT")},
                            {QStringLiteral("Apellido Paterno"), QStringLiteral("CON_APEPAT")},
                            {QStringLiteral("Apellido Materno"), QStringLiteral("CON_APEMAT")},
                            {QStringLiteral("Nombres"), QStringLiteral("CON_NOMBRE")},
                            {QStringLiteral("Fec.Digitación"), QStringLiteral("CON_FECING"), FormatoColumna::Fecha},
                            {QStringLiteral("Fec.Contrato"), QStringLiteral("CON_FECCON"), FormatoColumna::Fecha}});
    grilla()->setModel(m_modelo);
    // The sort fields are listed in the grid's column order.
    fijaCamposOrden({QStringLiteral("CON_NUMRUT"), QStringLiteral("CON_APEPAT"), QStringLiteral("CON_APEMAT"),
                     QStringLiteral("CON_NOMBRE"), QStringLiteral("CON_FECING"), QStringLiteral("CON_FECCON")});

    m_contratoTipo = new QPushButton(QStringLiteral("Contrato Tipo"), this);
    m_contratoTipo->setObjectName(QStringLiteral("BtnContratoTipo"));
    m_contratoTipo->setAutoDefault(false);
    // The template editor opens modally from the list.
    connect(m_contratoTipo, &QPushButton::clicked, this, [this] {
        TFrmContratoTipo tipo(this);
        ejecutaModal(tipo);
    });
    disposicion()->addWidget(m_contratoTipo, 0, Qt::AlignLeft);
    FormCreate();
}

void TFormaMntContratos::FormCreate()
{
    // Resets the sort to RUT ascending before reloading. agregar and eliminar go through here and
    // return the list to RUT order; modificar calls recarga and keeps the clerk's order.
    fijaOrden(QStringLiteral("CON_NUMRUT"), QStringLiteral("ASC"));
    recarga();
}

int TFormaMntContratos::cantidadFilas() const
{
    return m_modelo->rowCount();
}

QString TFormaMntContratos::rutFila(int fila) const
{
    return m_modelo->valor(fila, QStringLiteral("CON_NUMRUT")).toString().trimmed();
}

QDate TFormaMntContratos::fechaFila(int fila) const
{
    // Parses the first ten characters as an ISO date, so a stored value with a time part still
    // reads; any other form gives an invalid date.
    return QDate::fromString(m_modelo->valor(fila, QStringLiteral("CON_FECING")).toString().left(10), Qt::ISODate);
}

void TFormaMntContratos::recarga()
{
    // The closed-month state is checked again on every reload rather than once at construction.
    aplicaMesCerrado(MesCerrado(estado::Periodo.AnoNum, estado::Periodo.MesNum), QStringLiteral("&Ver"));
    try {
        db::Consulta q(CarpetaEmpresa());
        // Contracts up to the working month's last day, in the list's current sort column and
        // direction.
        AbreContratosDelMes(q, finDelMes(), columnaOrden(), direccionOrden());
        m_modelo->carga(q);
    } catch (const db::ErrorBaseDatos &e) {
        m_modelo->limpia();
        // The grid is emptied rather than left showing rows of an earlier read.
        MensajeError(e.texto);
    }
    if (m_modelo->rowCount() > 0)
        grilla()->setCurrentIndex(m_modelo->index(0, 0));
}

void TFormaMntContratos::agregar()
{
    // The title is more than a caption: cargaContrato disables Aceptar and Imprimir when the title
    // is exactly "Nuevo Contrato", until Ed_Fec_HoyExit turns them on.
    TFrmEdContrato editor(QStringLiteral("MODIFICA"), QString(), QDate(), QStringLiteral("Nuevo Contrato"), this);
    ejecutaModal(editor);
    FormCreate();
}

void TFormaMntContratos::modificar()
{
    if (!hayFilaActual())
        return;
    const bool cerrado = MesCerrado(estado::Periodo.AnoNum, estado::Periodo.MesNum);
    // A closed month opens the contract in CONSULTA mode, with its groups and Aceptar disabled.
    TFrmEdContrato editor(cerrado ? QStringLiteral("CONSULTA") : QStringLiteral("MODIFICA"), rutFila(filaActual()),
                          fechaFila(filaActual()), QStringLiteral("Modificar Contrato"), this);
    ejecutaModal(editor);
    recarga();
}

void TFormaMntContratos::eliminar()
{
    if (hayFilaActual() && Confirma(QStringLiteral("¿ Elimina este registro ?")) == IdOk) {
        try {
            // Deleted by RUT and list date, the same key the editor opens a contract with.
            EliminaContrato(rutFila(filaActual()), fechaFila(filaActual()));
        } catch (const db::ErrorBaseDatos &e) {
            MensajeError(e.texto);
        }
    }
    FormCreate();
}

void TFormaMntContratos::imprimir()
{
    try {
        // When InformeContratos yields nothing, no report is shown.
        if (const auto doc = InformeContratos())
            muestraReporte(*doc, this);
    } catch (const db::ErrorBaseDatos &e) {
        MensajeError(e.texto);
    }
}

// ---------------------------------------------------------------- editor

void TFrmEdContrato::fijaSelectorArchivo(SelectorArchivo s)
{
    selector() = std::move(s);
}

TFrmEdContrato::TFrmEdContrato(const QString &modo, const QString &rut, const QDate &fechaContrato,
                               const QString &titulo, QWidget *parent)
    : QDialog(parent), m_modo(modo), m_rutAbierto(rut), m_fechaAbierta(fechaContrato)
{
    setObjectName(QStringLiteral("FrmEdContrato"));
    setWindowTitle(titulo.isEmpty() ? QStringLiteral("Contrato de Trabajo") : titulo);

    // Builds a text field with its object name and character limit, plus an optional starting
    // text.
    auto linea = [this](const QString &nombre, int largo, const QString &texto = {}) {
        auto *e = new QLineEdit(texto, this);
        e->setObjectName(nombre);
        e->setMaxLength(largo);
        return e;
    };
    auto boton = [this](const QString &nombre, const QString &texto) {
        auto *b = new QPushButton(texto, this);
        b->setObjectName(nombre);
        b->setAutoDefault(false);
        return b;
    };

    auto *grpEmpleado = new QGroupBox(QStringLiteral("Empleado "), this);
    CBoxPersonal = new QComboBox(grpEmpleado);
    CBoxPersonal->setObjectName(QStringLiteral("CBoxPersonal"));
    (new QVBoxLayout(grpEmpleado))->addWidget(CBoxPersonal);

    GrpContrato = new QGroupBox(QStringLiteral("Contrato (Las Fechas se colocan en la Ficha de Personal )"), this);
    GrpContrato->setObjectName(QStringLiteral("GrpContrato"));
    // The dates are typed as in every other form: the digits alone, the
    // slashes are the field's.
    auto fecha = [this](const QString &nombre) {
        // The mask puts the slashes in the text itself, which is why fechaVacia and leeFecha strip
        // or expect them.
        auto *e = new EditMascara(QStringLiteral("!99/99/0000;1;_"), this);
        e->setObjectName(nombre);
        return e;
    };
    Ed_Fec_Hoy = fecha(QStringLiteral("Ed_Fec_Hoy"));
    Ed_Fec_Ingreso = fecha(QStringLiteral("Ed_Fec_Ingreso"));
    EdFecTermino = fecha(QStringLiteral("EdFecTermino"));
    EdFecRenovacion = fecha(QStringLiteral("EdFecRenovacion"));
    CBoxIndef = new QCheckBox(QStringLiteral("Contrato Indefinido"), this);
    CBoxIndef->setObjectName(QStringLiteral("CBoxIndef"));
    CBoxfaena = new QCheckBox(QStringLiteral("Contrato de Faena"), this);
    CBoxfaena->setObjectName(QStringLiteral("CBoxfaena"));
    EdJornada = new QComboBox(this);
    EdJornada->setObjectName(QStringLiteral("EdJornada"));
    EdJornada->addItems({QStringLiteral("LUNES A VIERNES"), QStringLiteral("LUNES A SABADO"), QStringLiteral("OTRA")});
    // No working days are chosen at first; guarda refuses until one is.
    EdJornada->setCurrentIndex(-1);
    // Text fields take what their columns keep, not a character more.
    const auto ancho = [](const char *columna) { return AnchoColumna(QStringLiteral("contrato"), QString::fromLatin1(columna)); };
    EdSeccion = linea(QStringLiteral("EdSeccion"), ancho("CON_SECCION"));
    EdLugar = linea(QStringLiteral("EdLugar"), ancho("CON_LUGAR"));
    const char *horas[] = {"EdHoraIni1", "EdHoraFin1", "EdHoraIni2", "EdHoraFin2"};
    // Defaults for a new contract; cargaContrato overwrites them for an opened one.
    const char *defecto[] = {"08:00", "13:00", "14:00", "18:30"};
    for (int i = 0; i < 4; ++i) {
        EdHoras[i] = linea(QString::fromLatin1(horas[i]), 5, QString::fromLatin1(defecto[i]));
        // The 99:99 mask only takes digits, in pairs around the colon.
        EdHoras[i]->setInputMask(QStringLiteral("99:99"));
    }
    auto *fc = new QGridLayout(GrpContrato);
    fc->addWidget(new QLabel(QStringLiteral("Hoy"), this), 0, 0);
    fc->addWidget(Ed_Fec_Hoy, 0, 1);
    fc->addWidget(new QLabel(QStringLiteral("Fecha ingreso al servicio"), this), 0, 2);
    fc->addWidget(Ed_Fec_Ingreso, 0, 3);
    fc->addWidget(new QLabel(QStringLiteral("Fecha de Término"), this), 1, 0);
    fc->addWidget(EdFecTermino, 1, 1);
    fc->addWidget(new QLabel(QStringLiteral("Renovación"), this), 1, 2);
    fc->addWidget(EdFecRenovacion, 1, 3);
    fc->addWidget(CBoxIndef, 2, 0, 1, 2);
    fc->addWidget(CBoxfaena, 2, 2, 1, 2);
    fc->addWidget(new QLabel(QStringLiteral("Jornada de Trabajo"), this), 3, 0);
    fc->addWidget(EdJornada, 3, 1);
    fc->addWidget(new QLabel(QStringLiteral("Sección"), this), 4, 0);
    fc->addWidget(EdSeccion, 4, 1);
    fc->addWidget(new QLabel(QStringLiteral("Lugar de Trabajo"), this), 4, 2);
    fc->addWidget(EdLugar, 4, 3);
    auto *grpHorario = new QGroupBox(QStringLiteral("Horario de Trabajo"), GrpContrato);
    auto *fh = new QGridLayout(grpHorario);
    fh->addWidget(new QLabel(QStringLiteral("Mañana"), this), 0, 0);
    fh->addWidget(EdHoras[0], 0, 1);
    fh->addWidget(new QLabel(QStringLiteral("a"), this), 0, 2);
    fh->addWidget(EdHoras[1], 0, 3);
    fh->addWidget(new QLabel(QStringLiteral("Tarde"), this), 1, 0);
    fh->addWidget(EdHoras[2], 1, 1);
    fh->addWidget(new QLabel(QStringLiteral("a"), this), 1, 2);
    fh->addWidget(EdHoras[3], 1, 3);
    fc->addWidget(grpHorario, 5, 0, 1, 4);

    GrpObservaciones = new QGroupBox(QStringLiteral("Observaciones"), this);
    GrpObservaciones->setObjectName(QStringLiteral("GrpObservaciones"));
    auto *fo = new QVBoxLayout(GrpObservaciones);
    for (int i = 0; i < 4; ++i) {
        // All four observation lines take CON_OBSER1's width.
        EdObs[i] = linea(QStringLiteral("EdObs%1").arg(i + 1), ancho("CON_OBSER1"));
        fo->addWidget(EdObs[i]);
    }
    fo->addWidget(new QLabel(
        QStringLiteral("Nota.:Ingresar Observaciones con mayusculas y minusculas hasta ochenta caracteres por línea"), this));

    auto *grpOtros = new QGroupBox(QStringLiteral("Otros Puntos"), this);
    MemoOtros = new QPlainTextEdit(grpOtros);
    MemoOtros->setObjectName(QStringLiteral("MemoOtros"));
    (new QVBoxLayout(grpOtros))->addWidget(MemoOtros);

    BtnAceptar = boton(QStringLiteral("BtnAceptar"), QStringLiteral("&Aceptar"));
    btncerrar = boton(QStringLiteral("btncerrar"), QStringLiteral("&Cerrar"));
    btnayuda = boton(QStringLiteral("btnayuda"), QStringLiteral("A&yuda"));
    btnimprimir = boton(QStringLiteral("btnimprimir"), QStringLiteral("&Imprimir"));
    SpeedButton1 = boton(QStringLiteral("SpeedButton1"), QStringLiteral("&Word"));
    SpeedButton1->setToolTip(QStringLiteral("Transfiere Contrato a Word"));
    SpeedButton2 = boton(QStringLiteral("SpeedButton2"), QStringLiteral("&Email"));
    SpeedButton2->setToolTip(QStringLiteral("Genera Contrato para enviar por Email"));
    BtnAceptar->setDefault(true);
    auto *botones = new QHBoxLayout;
    for (QPushButton *b : {BtnAceptar, btnimprimir, SpeedButton1, SpeedButton2, btnayuda, btncerrar})
        botones->addWidget(b);

    auto *principal = new QVBoxLayout(this);
    principal->addWidget(grpEmpleado);
    principal->addWidget(GrpContrato);
    principal->addWidget(GrpObservaciones);
    principal->addWidget(grpOtros);
    principal->addLayout(botones);

    connect(BtnAceptar, &QPushButton::clicked, this, &TFrmEdContrato::BtnAceptarClick);
    connect(btncerrar, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnimprimir, &QPushButton::clicked, this, &TFrmEdContrato::btnimprimirClick);
    connect(SpeedButton1, &QPushButton::clicked, this, &TFrmEdContrato::SpeedButton1Click);
    connect(SpeedButton2, &QPushButton::clicked, this, &TFrmEdContrato::SpeedButton2Click);
    connect(CBoxPersonal, &QComboBox::activated, this, [this] { CBoxPersonalClick(); });
    connect(CBoxIndef, &QCheckBox::clicked, this, [this] { CBoxIndefClick(); });
    // The two contract kinds exclude each other: choosing faena unchecks indefinite.
    // CBoxIndefClick does the reverse and also empties the end date.
    connect(CBoxfaena, &QCheckBox::clicked, this, [this] {
        if (CBoxfaena->isChecked())
            CBoxIndef->setChecked(false);
    });
    connect(EdJornada, &QComboBox::activated, this, [this] { EdJornadaClick(); });
    connect(Ed_Fec_Hoy, &QLineEdit::editingFinished, this, &TFrmEdContrato::Ed_Fec_HoyExit);
    // The end and renewal dates are checked on leaving the field. The entry date is checked only
    // at save time.
    connect(EdFecTermino, &QLineEdit::editingFinished, this, [this] { revisaFecha(EdFecTermino); });
    connect(EdFecRenovacion, &QLineEdit::editingFinished, this, [this] { revisaFecha(EdFecRenovacion); });

    try {
        // The same employee list as in the allowance editor: m_ruts[i] is the RUT of combo item i.
        db::Consulta q(CarpetaMes(), QStringLiteral("select * from personal order by PER_APEPAT collate ESPANOL, rowid"));
        q.abre();
        for (; !q.eof(); q.siguiente()) {
            CBoxPersonal->addItem(q.texto(QStringLiteral("PER_APEPAT")).trimmed() + ' '
                                  + q.texto(QStringLiteral("PER_APEMAT")).trimmed() + ' '
                                  + q.texto(QStringLiteral("PER_NOMBRE")).trimmed());
            m_ruts.append(q.texto(QStringLiteral("PER_NUMRUT")));
        }
    } catch (const db::ErrorBaseDatos &e) {
        MensajeError(e.texto);
    }
    CBoxPersonal->setCurrentIndex(-1);
    // Runs after the combo is filled, because it looks the contract's RUT up in m_ruts.
    cargaContrato();
    m_cambios = new CambiosPendientes(this);
}

void TFrmEdContrato::reject()
{
    if (!m_cambios->puedeDescartar())
        return;
    QDialog::reject();
}

void TFrmEdContrato::cargaContrato()
{
    std::optional<Contrato> c;
    try {
        // An empty RUT means a new contract, and nothing is read.
        if (!m_rutAbierto.isEmpty())
            c = LeeContrato(m_rutAbierto, m_fechaAbierta);
    } catch (const db::ErrorBaseDatos &e) {
        // A read error leaves c empty, so the window goes on as for a new contract.
        MensajeError(e.texto);
    }
    m_nuevo = !c.has_value();
    if (m_nuevo) {
        try {
            // A failure here leaves Otros Puntos empty without a message.
            MemoOtros->setPlainText(OtrosPuntosNuevoContrato());
        } catch (const db::ErrorBaseDatos &) {
        }
    } else {
        // m_copia carries the fields the screen does not show, and the row as read, into every
        // save.
        m_copia = *c;
        std::optional<Contrato> personal;
        try {
            personal = ContratoDesdePersonal(c->rut);
            // An earlier employment's contract, the worker hired again
            // since: the month's record is another employment's.
            if (personal && ContratoDeOtroEmpleo(*c))
                personal.reset();
        } catch (const db::ErrorBaseDatos &e) {
            MensajeError(e.texto);
        }
        // An employee no longer in the month, or hired again since, keeps
        // the contract's own dates and is not written back.
        m_conPersonal = personal.has_value();
        Ed_Fec_Ingreso->setText(textoFecha(personal ? personal->fechaIngreso : c->fechaIngreso));
        Ed_Fec_Hoy->setText(textoFecha(c->fechaContrato));
        // The worker's retirement date whenever the month records one, also
        // when the contract's own end date is empty (the employee editor
        // empties it from its hidden field): the save writes back what it
        // shows, and a field shown empty would erase the retirement date.
        EdFecTermino->setText(textoFecha(personal ? personal->fechaTermino : c->fechaTermino));
        EdFecRenovacion->setText(textoFecha(c->fechaRenovacion));
        const int j = EdJornada->findText(c->jornada);
        // Only the first two fixed items are taken by position. Any other text, "OTRA" included,
        // becomes the free text under item 2.
        if (j >= 0 && j < 2) {
            EdJornada->setCurrentIndex(j);
        } else if (!c->jornada.isEmpty()) {
            // A free text stays the contract's working days.
            m_jornadaLibre = c->jornada;
            EdJornada->setCurrentIndex(2);
        }
        // Four hour fields; a missing part reads as empty through value().
        const QStringList h = DesempaquetaHorario(c->horario);
        for (int i = 0; i < 4; ++i)
            EdHoras[i]->setText(h.value(i));
        for (int i = 0; i < 4; ++i)
            EdObs[i]->setText(c->observaciones.value(i));
        MemoOtros->setPlainText(c->otrosPuntos);
        EdSeccion->setText(c->seccion);
        EdLugar->setText(c->lugar);
        CBoxIndef->setChecked(c->tipo == Indefinido);
        CBoxfaena->setChecked(c->tipo == TerminoFaena);
        // An employee gone from the month's list is added from the contract's own names, so the
        // combo still shows them. Either way the employee can no longer be changed.
        const int i = int(m_ruts.indexOf(c->rut));
        if (i < 0) {
            CBoxPersonal->addItem(c->apellidoPaterno + ' ' + c->apellidoMaterno + ' ' + c->nombres);
            m_ruts.append(c->rut);
            CBoxPersonal->setCurrentIndex(CBoxPersonal->count() - 1);
        } else {
            CBoxPersonal->setCurrentIndex(i);
        }
        CBoxPersonal->setEnabled(false);
    }
    // CONSULTA disables the contract and observation groups and Aceptar; Imprimir stays on.
    const bool consulta = m_modo == QLatin1String("CONSULTA");
    GrpContrato->setEnabled(!consulta);
    GrpObservaciones->setEnabled(!consulta);
    BtnAceptar->setEnabled(!consulta);
    btnimprimir->setEnabled(true);
    // A new contract starts with Aceptar and Imprimir off; only leaving "Hoy" through
    // Ed_Fec_HoyExit turns them on.
    if (windowTitle() == QLatin1String("Nuevo Contrato")) {
        BtnAceptar->setEnabled(false);
        btnimprimir->setEnabled(false);
    }
}

void TFrmEdContrato::CBoxPersonalClick()
{
    const int i = CBoxPersonal->currentIndex();
    if (i < 0 || i >= m_ruts.size())
        return;
    try {
        const auto c = ContratoDesdePersonal(m_ruts[i]);
        // With no personnel record for the RUT, the screen stays as it was.
        if (!c)
            return;
        // The employee's values; the contract as read stays what its save checks.
        const FilaLeida leida = m_copia.leida;
        m_copia = *c;
        m_copia.leida = leida;
        // From here on, the save writes back to the employee's personnel record.
        m_conPersonal = true;
        Ed_Fec_Ingreso->setText(textoFecha(c->fechaIngreso));
        EdFecTermino->setText(textoFecha(c->fechaTermino));
        EdFecRenovacion->setText(textoFecha(c->fechaRenovacion));
        // An empty personnel section keeps whatever the clerk typed.
        if (!c->seccion.isEmpty())
            EdSeccion->setText(c->seccion);
    } catch (const db::ErrorBaseDatos &e) {
        MensajeError(e.texto);
    }
}

void TFrmEdContrato::CBoxIndefClick()
{
    if (CBoxIndef->isChecked()) {
        CBoxfaena->setChecked(false);
        // An indefinite contract has no end date, so the field is emptied.
        EdFecTermino->clear();
    }
}

void TFrmEdContrato::EdJornadaClick()
{
    // The two fixed choices need no prompt.
    if (EdJornada->currentIndex() != 2)
        return;
    // The prompt opens with the last free text. Cancelling it falls back to item 0, "LUNES A
    // VIERNES".
    TFrmJornada jornada(m_jornadaLibre, this);
    if (ejecutaModal(jornada) == QDialog::Accepted)
        m_jornadaLibre = jornada.texto();
    else
        EdJornada->setCurrentIndex(0);
}

bool TFrmEdContrato::revisaFecha(QLineEdit *campo)
{
    // An empty field passes. A filled one must be a real date, so day 31 in month 02 is refused
    // and the focus returns to the field.
    if (fechaVacia(campo) || leeFecha(campo).isValid())
        return true;
    MensajeConTitulo(TituloAtencion, QStringLiteral("La fecha ingresada no es válida..."), TipoMensaje::Error);
    campo->setFocus();
    return false;
}

void TFrmEdContrato::Ed_Fec_HoyExit()
{
    const int i = CBoxPersonal->currentIndex();
    const QString rut = i >= 0 && i < m_ruts.size() ? m_ruts[i] : QString();
    const QDate hoy = leeFecha(Ed_Fec_Hoy);
    bool ocupada = false;
    // The check is skipped for an opened contract's own RUT and date; any other pair is looked up
    // with ExisteContrato.
    if (!rut.isEmpty() && hoy.isValid() && !(rut == m_rutAbierto && hoy == m_fechaAbierta && !m_nuevo)) {
        try {
            ocupada = ExisteContrato(rut, hoy);
        } catch (const db::ErrorBaseDatos &e) {
            MensajeError(e.texto);
        }
    }
    if (ocupada)
        MensajeConTitulo(TituloAtencion, QStringLiteral("El empleado ya registra un contrato para esta fecha..."),
                         TipoMensaje::Error);
    const bool consulta = m_modo == QLatin1String("CONSULTA");
    // Aceptar follows the check and stays off in CONSULTA mode; Imprimir follows only the check.
    BtnAceptar->setEnabled(!ocupada && !consulta);
    btnimprimir->setEnabled(!ocupada);
}

Contrato TFrmEdContrato::contratoDePantalla() const
{
    // Starts from m_copia, so fields without a widget carry over unchanged.
    Contrato c = m_copia;
    const int i = CBoxPersonal->currentIndex();
    // With no employee chosen (-1), value() gives an empty RUT.
    c.rut = m_ruts.value(i);
    c.fechaIngreso = leeFecha(Ed_Fec_Ingreso);
    c.fechaContrato = fechaVacia(Ed_Fec_Hoy) ? m_copia.fechaIngreso : leeFecha(Ed_Fec_Hoy);
    // Only for an opened contract whose employee is still in the month is the hire date read again
    // from personnel.
    if (fechaVacia(Ed_Fec_Hoy) && !m_nuevo && m_conPersonal) {
        // An opened contract's copy holds its own entry date: the hire date is the employee's.
        if (const auto p = ContratoDesdePersonal(c.rut))
            c.fechaContrato = p->fechaIngreso;
    }
    c.fechaTermino = leeFecha(EdFecTermino);
    c.fechaRenovacion = leeFecha(EdFecRenovacion);
    c.seccion = EdSeccion->text();
    c.lugar = EdLugar->text();
    // Item 2 saves the free text; with nothing chosen, currentText() is empty.
    c.jornada = EdJornada->currentIndex() == 2 ? m_jornadaLibre : EdJornada->currentText();
    QStringList horas;
    for (QLineEdit *e : EdHoras)
        horas << e->text();
    c.horario = EmpaquetaHorario(horas);
    c.observaciones.clear();
    for (QLineEdit *e : EdObs)
        c.observaciones << e->text();
    // Indefinite wins when both boxes are checked, and neither box gives an empty type.
    c.tipo = CBoxIndef->isChecked() ? Indefinido : CBoxfaena->isChecked() ? TerminoFaena : QString();
    c.otrosPuntos = MemoOtros->toPlainText();
    return c;
}

bool TFrmEdContrato::guarda()
{
    // The checks run in screen order: employee, working days, the four hours, then the four dates.
    // The first failure focuses its field and stops.
    if (CBoxPersonal->currentIndex() < 0) {
        Mensaje(QStringLiteral("Debe seleccionar un Empleado"));
        CBoxPersonal->setFocus();
        return false;
    }
    // Choosing "OTRA" is not enough; its free text must hold something besides spaces.
    if (EdJornada->currentIndex() < 0 || (EdJornada->currentIndex() == 2 && m_jornadaLibre.trimmed().isEmpty())) {
        Mensaje(QStringLiteral("Debe ingresar la Jornada de Trabajo"));
        EdJornada->setFocus();
        return false;
    }
    const QString faltaHora[] = {QStringLiteral("Debe ingresar el Horario de Inicio de Mañana"),
                                 QStringLiteral("Debe ingresar el Horario de termino  de Mañana"),
                                 QStringLiteral("Debe ingresar el Horario de Inicio de Tarde"),
                                 QStringLiteral("Debe ingresar el Horario de termino de Tarde")};
    for (int i = 0; i < 4; ++i)
        if (horaVacia(EdHoras[i])) {
            Mensaje(faltaHora[i]);
            EdHoras[i]->setFocus();
            return false;
        }
    // revisaFecha shows its own message and moves the focus, so only false is passed on here.
    for (QLineEdit *f : {Ed_Fec_Hoy, Ed_Fec_Ingreso, EdFecTermino, EdFecRenovacion})
        if (!revisaFecha(f))
            return false;
    try {
        Contrato c = contratoDePantalla();
        // The save goes only over the contract this window read; under
        // another RUT or date, only where there was none.
        const bool mismo = !m_nuevo && c.rut == m_rutAbierto && c.fechaContrato == m_fechaAbierta;
        c.leida = mismo ? m_copia.leida : FilaLeida::ninguna();
        // A save never lands on another contract of the employee: with "Hoy"
        // empty the date is the hire date, which may already have one.
        if ((m_nuevo || c.rut != m_rutAbierto || c.fechaContrato != m_fechaAbierta)
            && ExisteContrato(c.rut, c.fechaContrato)) {
            MensajeConTitulo(TituloAtencion, QStringLiteral("El empleado ya registra un contrato para esta fecha..."),
                             TipoMensaje::Error);
            Ed_Fec_Hoy->setFocus();
            return false;
        }
        QString falloPosteriores;
        // With m_conPersonal set, the save also writes back to the employee. A non-empty
        // falloPosteriores is reported after the save has gone through, and the save still counts
        // as done.
        const FilaLeida escrita = GuardaContrato(c, m_conPersonal, &falloPosteriores);
        // What was saved is now the contract this window holds.
        m_rutAbierto = c.rut;
        m_fechaAbierta = c.fechaContrato;
        m_nuevo = false;
        m_copia = c;
        m_copia.leida = escrita;
        m_cambios->olvida();
        if (!falloPosteriores.isEmpty())
            MensajeError(falloPosteriores);
    } catch (const ErrorFilaCambiada &e) {
        // What was typed stays; told, the clerk may save it over the
        // stored contract.
        if (!m_nuevo)
            m_copia.leida = e.releida;
        MensajeError(e.texto);
        return false;
    } catch (const db::ErrorBaseDatos &e) {
        // The window stays open with what was typed after any failed save.
        MensajeFallaGuardado(e);
        return false;
    }
    return true;
}

void TFrmEdContrato::BtnAceptarClick()
{
    // Closes only after a save that succeeded.
    if (guarda())
        accept();
}

void TFrmEdContrato::btnimprimirClick()
{
    // While Aceptar is enabled, printing saves first and stops if the save fails. In CONSULTA
    // mode, or on a new contract before "Hoy" has been left, it prints the screen without saving.
    if (BtnAceptar->isEnabled() && !guarda())
        return;
    try {
        muestraReporte(DocumentoContrato(contratoDePantalla()), this);
    } catch (const db::ErrorBaseDatos &e) {
        MensajeError(e.texto);
    }
}

void TFrmEdContrato::SpeedButton1Click()
{
    if (BtnAceptar->isEnabled() && !guarda())
        return;
    // An empty path means the clerk cancelled the chooser.
    QString ruta = selector()(this);
    if (ruta.isEmpty())
        return;
    // A name without an extension gets ".rtf", so "Contrato" becomes "Contrato.rtf". A name with
    // any other extension is kept as typed.
    if (QFileInfo(ruta).suffix().isEmpty())
        ruta += QStringLiteral(".rtf");
    // The overwrite question is asked here because the chooser was told not to ask.
    if (QFileInfo::exists(ruta)
        && Pregunta(QStringLiteral("¡Atención!"), QStringLiteral("¡Este archivo ya Existe! ¿Desea continuar?")) != IdYes)
        return;
    try {
        ExportaContratoRtf(contratoDePantalla(), ruta);
    } catch (const db::ErrorBaseDatos &e) {
        MensajeError(e.texto);
    }
}

void TFrmEdContrato::SpeedButton2Click()
{
    // Mail follows the same rule as printing: it saves first whenever Aceptar is enabled.
    if (BtnAceptar->isEnabled() && !guarda())
        return;
    try {
        EnviaContratoPorCorreo(contratoDePantalla());
    } catch (const db::ErrorBaseDatos &e) {
        MensajeError(e.texto);
    }
}

// ---------------------------------------------------------------- working days

TFrmJornada::TFrmJornada(const QString &texto, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmJornada"));
    setWindowTitle(QStringLiteral("Jornada de trabajo..."));
    EdJornada = new QLineEdit(texto, this);
    EdJornada->setObjectName(QStringLiteral("EdJornada"));
    EdJornada->setMaxLength(30);
    // textEdited fires only on the clerk's typing, so the setText below does not trigger it again.
    // The cursor is restored so typing mid-text continues in place.
    connect(EdJornada, &QLineEdit::textEdited, EdJornada, [this](const QString &t) {
        const int cursor = EdJornada->cursorPosition();
        EdJornada->setText(t.toUpper());
        EdJornada->setCursorPosition(cursor);
    });
    auto *aceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    aceptar->setObjectName(QStringLiteral("BtnAceptar"));
    auto *cancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    cancelar->setObjectName(QStringLiteral("BtnCancelar"));
    connect(aceptar, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    auto *l = new QVBoxLayout(this);
    l->addWidget(new QLabel(QStringLiteral("Ingrese jornada:"), this));
    l->addWidget(EdJornada);
    auto *b = new QHBoxLayout;
    b->addWidget(aceptar);
    b->addWidget(cancelar);
    l->addLayout(b);
}

QString TFrmJornada::texto() const
{
    // Upper-cased again, so the returned text is upper case even when the prompt opened with
    // lower-case text it was never edited from.
    return EdJornada->text().toUpper();
}

// ---------------------------------------------------------------- template

TFrmContratoTipo::TFrmContratoTipo(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmContratoTipo"));
    setWindowTitle(QStringLiteral("Base para el Contrato Tipo"));
    auto *l = new QVBoxLayout(this);
    l->addWidget(new QLabel(QStringLiteral("IMPORTANTE: El signo '%s' significa que ahí se pondrá el dato del empleado"), this));
    l->addWidget(new QLabel(QStringLiteral("por lo tanto no modifique ni elimine este signo, solo puede cambiarlo de posición"), this));
    l->addWidget(new QLabel(QStringLiteral(" dentro de la línea pero nunca eliminarlo."), this));
    // Four clause sections, filled in order; any section ClausulasEditor lacks starts empty
    // through value().
    const QStringList clausulas = ClausulasEditor();
    for (int i = 0; i < 4; ++i) {
        auto *g = new QGroupBox(QStringLiteral("Sección %1").arg(i + 1), this);
        Memos[i] = new QPlainTextEdit(clausulas.value(i), g);
        Memos[i]->setObjectName(QStringLiteral("Memo%1").arg(i + 1));
        (new QVBoxLayout(g))->addWidget(Memos[i]);
        l->addWidget(g);
    }
    auto *g = new QGroupBox(QStringLiteral("Otros Puntos"), this);
    MemoOtros = new QPlainTextEdit(g);
    MemoOtros->setObjectName(QStringLiteral("MemoOtros"));
    (new QVBoxLayout(g))->addWidget(MemoOtros);
    l->addWidget(g);
    try {
        MemoOtros->setPlainText(OtrosPuntosPlantilla());
    } catch (const db::ErrorBaseDatos &e) {
        MensajeError(e.texto);
    }
    auto *aceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    aceptar->setObjectName(QStringLiteral("BitBtn1"));
    auto *cancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    cancelar->setObjectName(QStringLiteral("BitBtn2"));
    aceptar->setAutoDefault(false);
    cancelar->setAutoDefault(false);
    aceptar->setDefault(true);
    connect(aceptar, &QPushButton::clicked, this, &TFrmContratoTipo::BitBtn1Click);
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    auto *b = new QHBoxLayout;
    b->addStretch();
    b->addWidget(aceptar);
    b->addWidget(cancelar);
    l->addLayout(b);
    m_cambios = new CambiosPendientes(this);
}

void TFrmContratoTipo::reject()
{
    if (!m_cambios->puedeDescartar())
        return;
    QDialog::reject();
}

void TFrmContratoTipo::BitBtn1Click()
{
    QStringList clausulas;
    // The clauses are saved in section order, the order ClausulasEditor filled them in.
    for (QPlainTextEdit *m : Memos)
        clausulas << m->toPlainText();
    try {
        GuardaPlantillaContrato(clausulas, MemoOtros->toPlainText());
    } catch (const db::ErrorBaseDatos &e) {
        MensajeError(e.texto);
        // On failure the window stays open, with the edits still in place.
        return;
    }
    accept();
}
