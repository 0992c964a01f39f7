/*
 * Edits the payroll parameter table in a modal dialog of five pages: fixed values, indicators,
 * social-law rates, tax brackets and monthly update factors. The constructor builds the pages and
 * FormCreate loads the stored values into m_cargados and the fields; if loading throws,
 * m_lecturaRechazada makes exec() and showEvent close without showing anything. Fields built
 * through edit() are entered in m_formatos and filtered, so leaving one runs saleDeCampo, which
 * rewrites or refuses its text. The seven social-law rates are mirrored in m_grilla, whose
 * transfer buttons and totals also drive the caja and mutual groups. Aceptar checks every field
 * again, gathers the values with leeValores and saves them through AceptaParametros.
 */
#include "masterdata/ui/tabla_parametros.h"

#include "core/carpetas.h"
#include "core/configuracion.h"
#include "core/empresa_presente.h"
#include "core/estado.h"
#include "core/mensajes.h"
#include "core/mes_abierto.h"
#include "core/textos.h"
#include "core/ui/ayuda.h"
#include "core/ui/cambios_pendientes.h"
#include "core/ui/campos_numericos.h"
#include "core/ui/desp_datos.h"
#include "masterdata/reporte_parametros.h"
#include "masterdata/ui/ayuda_parametros.h"
#include "platform/report/ui/print_preview.h"
#include "platform/db/consulta.h"
#include "platform/os/sistema.h"
#include "platform/widgets/edit_monto.h"
#include "core/schema.h"
#include "platform/widgets/enter_como_tab.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QIntValidator>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

using namespace parametros;

namespace {

// Title shared by the attention and warning boxes.
const QString TituloAtencion = QStringLiteral("Atención !");

// The validator is parented to the field and deleted with it; it only limits the characters typed,
// and whether they form a number is decided in saleDeCampo.
QValidator *validador(const char *patron, QObject *padre)
{
    return new QRegularExpressionValidator(QRegularExpression(QString::fromLatin1(patron)), padre);
}

QLabel *etiqueta(const QString &texto, QWidget *padre) { return new QLabel(texto, padre); }

// A stored rate shown with two decimals; a text that is not a number is
// shown as it is, for the clerk to correct.
QString dosDecimales(const QString &texto, const QString &campo)
{
    // Read with any number of decimals (-1), then written back with two.
    const NumeroLeido l = LeeNumeroTecleado(texto, {campo, -1, false});
    return l.valido() ? TextoNumeroCampo(l.valor, {campo, 2, false}) : texto;
}

} // namespace

// A new company's parameters are dated by its own step's date; otherwise by today.
Tfrmtablaparametros::Tfrmtablaparametros(QWidget *parent, const PasoEmpresaNueva &nueva)
    : QDialog(parent), m_nueva(nueva), m_hoy(nueva ? nueva->fecha : QDate::currentDate())
{
    setObjectName(QStringLiteral("frmtablaparametros"));
    setWindowTitle(QStringLiteral("Tabla de Parámetros"));
    // A fixed dialog without title-bar buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    // The pages are added in the order built below, so the tab indices used later (LeyesSociales,
    // FactoresActualizacion, r.falla.pagina) follow that order.
    pgetablaparametros = new QTabWidget(this);
    pgetablaparametros->setObjectName(QStringLiteral("pgetablaparametros"));
    construyePaginaValoresFijos();
    construyePaginaIndicadores();
    construyePaginaLeyes();
    construyePaginaImpuestos();
    construyePaginaFactores();
    construyeBotones();
    // The unemployment-insurance rates are entered last: from the fixed-term
    // rate Enter ends the entry at "Aceptar".
    EnterVaA(EdAporteIndefinido, Btn_Aceptar);

    // Runs once every field exists, since it fills them all.
    FormCreate();
    m_cambios = new CambiosPendientes(this);
}

int Tfrmtablaparametros::exec()
{
    // When the stored values could not be read, the dialog is never shown and the caller sees a
    // rejection.
    if (m_lecturaRechazada)
        return QDialog::Rejected;
    return QDialog::exec();
}

void Tfrmtablaparametros::reject()
{
    // Esc, Cancelar and closing the window all come here, so each asks before typed values are
    // dropped.
    if (!m_cambios->puedeDescartar())
        return;
    QDialog::reject();
}

// ------------------------------------------------------------ building

QLineEdit *Tfrmtablaparametros::edit(const QString &nombre, QWidget *padre, Formato formato, int largo)
{
    auto *e = new QLineEdit(padre);
    e->setObjectName(nombre);
    if (largo > 0)
        e->setMaxLength(largo);
    // Only Ninguno and Mayusculas accept any text; every other format takes digits, points and
    // commas only.
    switch (formato) {
    case Formato::Ninguno:
    case Formato::Mayusculas:
        break;
    default:
        e->setValidator(validador("[0-9.,]*", e));
        break;
    }
    // Every format except Ninguno is entered in m_formatos and filtered, so leaving the field runs
    // saleDeCampo; Mayusculas fields are uppercased that way.
    if (formato != Formato::Ninguno) {
        m_formatos.insert(e, formato);
        e->installEventFilter(this);
    }
    return e;
}

QLineEdit *Tfrmtablaparametros::numero(const QString &nombre, QWidget *padre, Formato formato, const QString &caption,
                                       int cifras)
{
    QLineEdit *e = edit(nombre, padre, formato);
    e->setAccessibleName(caption);
    // The digit limit is kept per field; saleDeCampo reads a missing entry as 0, the value it also
    // uses for no limit.
    m_cifras.insert(e, cifras);
    return e;
}

QLineEdit *Tfrmtablaparametros::numero(const QString &nombre, QWidget *padre, Formato formato, const QString &columna)
{
    // The field's name and digit limit come from its column, and the column is remembered so
    // saleDeCampo can check that the value fits it.
    QLineEdit *e = numero(nombre, padre, formato, CampoDeColumna(columna), CifrasParametro(columna, decimalesDe(formato)));
    m_columnas.insert(e, columna);
    return e;
}

EditMonto *Tfrmtablaparametros::monto(const QString &nombre, QWidget *padre, const QString &caption, int decimales,
                                      int cifras)
{
    // Amount fields are not entered in m_formatos: they check themselves, and compruebaNumeros
    // runs them through CompruebaCamposNumericos.
    auto *e = new EditMonto({caption, decimales}, padre);
    e->setObjectName(nombre);
    e->setAccessibleName(caption);
    e->fijaCifras(cifras);
    return e;
}

EditMonto *Tfrmtablaparametros::montoDeColumna(const QString &nombre, QWidget *padre, const QString &columna,
                                               int decimales)
{
    return monto(nombre, padre, CampoDeColumna(columna), decimales, CifrasParametro(columna, decimales));
}

// Factor, Rebaja, FactorMes and Zona keep three decimals; Tasa (-1) keeps as many as typed; Tope,
// Tramo, Porcentaje, Imposiciones and the rest keep two.
int Tfrmtablaparametros::decimalesDe(Formato formato)
{
    switch (formato) {
    case Formato::Factor:
    case Formato::Rebaja:
    case Formato::FactorMes:
    case Formato::Zona:
        return 3;
    case Formato::Tasa:
        return -1;
    default:
        return 2;
    }
}

void Tfrmtablaparametros::construyePaginaValoresFijos()
{
    auto *p = new QWidget;
    auto *l = new QGridLayout(p);

    auto *grat = new QGroupBox(QStringLiteral("Gratificación"), p);
    auto *g = new QGridLayout(grat);
    check3 = new QRadioButton(QStringLiteral("Opción Sin Gratificación"), grat);
    check3->setObjectName(QStringLiteral("check3"));
    check1 = new QRadioButton(QStringLiteral("&Gratificación 25% en cuotas mensuales"), grat);
    check1->setObjectName(QStringLiteral("check1"));
    Check2 = new QRadioButton(QStringLiteral("Opción % Utilidad Empresa"), grat);
    Check2->setObjectName(QStringLiteral("Check2"));
    ChkHorasExtras = new QCheckBox(QStringLiteral("Incluye Horas Extras"), grat);
    ChkHorasExtras->setObjectName(QStringLiteral("ChkHorasExtras"));
    // Formato::Tope is the one format for which saleDeCampo also refuses an empty value, with its
    // own message.
    EdTope = numero(QStringLiteral("EdTope"), grat, Formato::Tope, QStringLiteral("FAC_MINIMO"));
    edtfactor = numero(QStringLiteral("edtfactor"), grat, Formato::Tasa, QStringLiteral("POR_TOPE"));
    auto *tope = new QWidget(grat);
    auto *lt = new QHBoxLayout(tope);
    lt->setContentsMargins(0, 0, 0, 0);
    RbConTope = new QRadioButton(QStringLiteral("Con tope Legal"), tope);
    RbConTope->setObjectName(QStringLiteral("RbConTope"));
    RbSinTope = new QRadioButton(QStringLiteral("Sin tope Legal"), tope);
    RbSinTope->setObjectName(QStringLiteral("RbSinTope"));
    lt->addWidget(RbConTope);
    lt->addWidget(RbSinTope);
    edtutilidad = numero(QStringLiteral("edtutilidad"), grat, Formato::Tasa, QStringLiteral("POR_UTILI"));
    edtmontoutilidad = montoDeColumna(QStringLiteral("edtmontoutilidad"), grat, QStringLiteral("MONTO_REP"));
    g->addWidget(check3, 0, 0, 1, 3);
    g->addWidget(check1, 1, 0, 1, 3);
    g->addWidget(etiqueta(QStringLiteral("Factor Ingreso Mínimo"), grat), 2, 0);
    g->addWidget(EdTope, 2, 1);
    g->addWidget(edtfactor, 3, 1);
    g->addWidget(etiqueta(QStringLiteral("%"), grat), 3, 2);
    g->addWidget(tope, 4, 0, 1, 3);
    g->addWidget(Check2, 5, 0, 1, 3);
    g->addWidget(etiqueta(QStringLiteral("% Utilidad líquida anual"), grat), 6, 0);
    g->addWidget(edtutilidad, 6, 1);
    g->addWidget(etiqueta(QStringLiteral("$  Monto Utilidad a Repartir"), grat), 7, 0);
    g->addWidget(edtmontoutilidad, 7, 1);
    g->addWidget(ChkHorasExtras, 8, 0, 1, 3);
    g->setRowStretch(9, 1);
    // The gratificación group spans the first three rows of the left column; the other groups
    // stack on the right.
    l->addWidget(grat, 0, 0, 3, 1);

    auto *col = new QGroupBox(QStringLiteral("Colación y Movilización"), p);
    auto *gc = new QFormLayout(col);
    EdColacion = montoDeColumna(QStringLiteral("EdColacion"), col, QStringLiteral("COLACION"));
    EdMovilizacion = montoDeColumna(QStringLiteral("EdMovilizacion"), col, QStringLiteral("MOVILIZA"));
    gc->addRow(QStringLiteral("Colación"), EdColacion);
    gc->addRow(QStringLiteral("Movilización"), EdMovilizacion);
    l->addWidget(col, 0, 1);

    auto *zona = new QGroupBox(QStringLiteral("Bonificación zonas extremas"), p);
    auto *gz = new QFormLayout(zona);
    ChkZona = new QCheckBox(QStringLiteral("Acoge bonificación"), zona);
    ChkZona->setObjectName(QStringLiteral("ChkZona"));
    // Kept in zona.cfg, not in the row: a percentage of up to three whole
    // digits and a salary that a whole number holds.
    EdZonaPorcentaje = numero(QStringLiteral("EdZonaPorcentaje"), zona, Formato::Imposiciones, QStringLiteral("%Bonificación"), 3);
    EdZonaSueldo = monto(QStringLiteral("EdZonaSueldo"), zona, QStringLiteral("Sueldo Grado 1A"), 0, 9);
    gz->addRow(ChkZona);
    gz->addRow(QStringLiteral("%Bonificación"), EdZonaPorcentaje);
    gz->addRow(QStringLiteral("Sueldo Grado 1A"), EdZonaSueldo);
    l->addWidget(zona, 1, 1);

    auto *apv = new QGroupBox(QStringLiteral("Ahorro Previsional Voluntario Colectivo"), p);
    auto *ga = new QGridLayout(apv);
    ChkAPVC = new QCheckBox(QStringLiteral("Ahorro Previsional Voluntario Colectivo"), apv);
    ChkAPVC->setObjectName(QStringLiteral("ChkAPVC"));
    CBxAPV = new QComboBox(apv);
    CBxAPV->setObjectName(QStringLiteral("CBxAPV"));
    BtnApv = new QPushButton(QStringLiteral("..."), apv);
    BtnApv->setObjectName(QStringLiteral("BtnApv"));
    BtnApv->setToolTip(QStringLiteral("Ingresa al archivo de instituciones de APV"));
    MarcaBotonDeCampo(BtnApv);
    EdContratoApvc = edit(QStringLiteral("EdContratoApvc"), apv, Formato::Mayusculas,
                          AnchoColumna(QStringLiteral("fijos"), QStringLiteral("CONTRATO_APVC")));
    EdContratoApvc->setAccessibleName(CampoDeColumna(QStringLiteral("CONTRATO_APVC")));
    ga->addWidget(ChkAPVC, 0, 0, 1, 3);
    ga->addWidget(etiqueta(QStringLiteral("Institución"), apv), 1, 0);
    ga->addWidget(CBxAPV, 1, 1);
    ga->addWidget(BtnApv, 1, 2);
    ga->addWidget(etiqueta(QStringLiteral("N° Contrato"), apv), 2, 0);
    ga->addWidget(EdContratoApvc, 2, 1);
    l->addWidget(apv, 2, 1);

    ChkPagaSis = new QCheckBox(QStringLiteral("Empresa Paga SIS"), p);
    ChkPagaSis->setObjectName(QStringLiteral("ChkPagaSis"));
    l->addWidget(ChkPagaSis, 3, 0);

    ChkBoxMsg = new QCheckBox(QStringLiteral("&Mostrar totales en Sub-Sección III de la Planilla de A.F.P."), p);
    ChkBoxMsg->setObjectName(QStringLiteral("ChkBoxMsg"));
    // ChkBoxMsg and EdEspLineas are never shown, yet muestraValores and leeValores still carry
    // their values, so what is stored goes back unchanged.
    ChkBoxMsg->setVisible(false);
    EdEspLineas = edit(QStringLiteral("EdEspLineas"), p, Formato::Ninguno, 3);
    EdEspLineas->setValidator(validador("[0-9]*", EdEspLineas));
    EdEspLineas->setVisible(false);

    // Switched off, the zone fields are set to zero so no percentage or salary stays saved for a
    // company that does not take the bonus.
    connect(ChkZona, &QCheckBox::toggled, this, [this](bool on) {
        EdZonaPorcentaje->setEnabled(on);
        EdZonaSueldo->setEnabled(on);
        if (!on) {
            EdZonaPorcentaje->setText(QStringLiteral("0.00"));
            EdZonaSueldo->fijaValor(0);
        }
    });
    connect(ChkAPVC, &QCheckBox::toggled, this, [this](bool on) {
        CBxAPV->setEnabled(on);
        BtnApv->setEnabled(on);
        EdContratoApvc->setEnabled(on);
        if (!on) {
            // Switched off, the institution goes back to the first one, or to none when the list
            // is empty, and the contract number is cleared.
            CBxAPV->setCurrentIndex(CBxAPV->count() > 0 ? 0 : -1);
            EdContratoApvc->clear();
        }
    });
    connect(BtnApv, &QPushButton::clicked, this, &Tfrmtablaparametros::BtnApvClick);

    // Enter follows the clerk's way through the gratificación group.
    setTabOrder(RbConTope, Check2);
    setTabOrder(Check2, edtutilidad);
    setTabOrder(edtmontoutilidad, EdColacion);

    // The first tab; its "&V" gives Alt+V.
    pgetablaparametros->addTab(p, QStringLiteral("&Valores fijos"));
}

void Tfrmtablaparametros::construyePaginaIndicadores()
{
    auto *p = new QWidget;
    auto *l = new QGridLayout(p);

    auto *ind = new QGroupBox(QStringLiteral("Indicadores"), p);
    auto *gi = new QGridLayout(ind);
    // The UF is the one indicator entered with two decimals.
    EdUF = montoDeColumna(QStringLiteral("EdUF"), ind, QStringLiteral("UF"), 2);
    EdSueldoMinimo = montoDeColumna(QStringLiteral("EdSueldoMinimo"), ind, QStringLiteral("SUL_MINIMO"));
    EdUTM = montoDeColumna(QStringLiteral("EdUTM"), ind, QStringLiteral("UTM"));
    SpeedButton2 = new QPushButton(QStringLiteral("?"), ind);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    SpeedButton2->setToolTip(QStringLiteral("Información "));
    MarcaBotonDeCampo(SpeedButton2);
    gi->addWidget(etiqueta(QStringLiteral("U.F. del día 30"), ind), 0, 0);
    gi->addWidget(EdUF, 0, 1);
    gi->addWidget(SpeedButton2, 0, 2);
    gi->addWidget(etiqueta(QStringLiteral("Sueldo Mínimo Vigente"), ind), 1, 0);
    gi->addWidget(EdSueldoMinimo, 1, 1);
    gi->addWidget(etiqueta(QStringLiteral("U.T.M. del mes"), ind), 2, 0);
    gi->addWidget(EdUTM, 2, 1);
    l->addWidget(ind, 0, 0);

    auto *asig = new QGroupBox(QStringLiteral("Asignación Familiar"), p);
    auto *gf = new QGridLayout(asig);
    gf->addWidget(etiqueta(QStringLiteral("Sueldo"), asig), 0, 1);
    gf->addWidget(etiqueta(QStringLiteral("Pago"), asig), 0, 2);
    for (int n = 1; n <= 3; ++n) {
        // The three bands are filled from index 1, as the SUELDO1..3 and PAGO1..3 columns are
        // numbered.
        EdSueldo[n] = montoDeColumna(QStringLiteral("EdSueldo%1").arg(n), asig, QStringLiteral("SUELDO%1").arg(n));
        EdPago[n] = montoDeColumna(QStringLiteral("EdPago%1").arg(n), asig, QStringLiteral("PAGO%1").arg(n));
        gf->addWidget(etiqueta(QStringLiteral("Tramo %1").arg(n), asig), n, 0);
        gf->addWidget(EdSueldo[n], n, 1);
        gf->addWidget(EdPago[n], n, 2);
    }
    // Never shown: it only carries asigFami from muestraValores to leeValores.
    EdMonto1 = edit(QStringLiteral("EdMonto1"), asig, Formato::Ninguno, 10);
    EdMonto1->setValidator(validador("[0-9]*", EdMonto1));
    EdMonto1->setVisible(false);
    l->addWidget(asig, 1, 0);

    auto *topes = new QGroupBox(QStringLiteral("Topes para..."), p);
    auto *gt = new QGridLayout(topes);
    EdMaxImp = numero(QStringLiteral("EdMaxImp"), topes, Formato::Imposiciones, QStringLiteral("IMPO_MAX"));
    EdMaxSalud = numero(QStringLiteral("EdMaxSalud"), topes, Formato::Imposiciones, QStringLiteral("SALUD"));
    EdTopeSegCes = numero(QStringLiteral("EdTopeSegCes"), topes, Formato::Imposiciones, QStringLiteral("TOPE_SEGCES"));
    // Enter in the health cap ends the entry at "Aceptar" (eventFilter).
    EdMaxSalud->setProperty(PropiedadEnterPropio, true);
    CheckBox2 = new QCheckBox(QStringLiteral("Modificar"), topes);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    gt->addWidget(etiqueta(QStringLiteral("Imposiciones"), topes), 0, 0);
    gt->addWidget(EdMaxImp, 0, 1);
    gt->addWidget(etiqueta(QStringLiteral("U.F."), topes), 0, 2);
    gt->addWidget(etiqueta(QStringLiteral("Impuesto Salud"), topes), 1, 0);
    gt->addWidget(EdMaxSalud, 1, 1);
    gt->addWidget(etiqueta(QStringLiteral("U.F."), topes), 1, 2);
    gt->addWidget(etiqueta(QStringLiteral("Seguro Cesantía"), topes), 2, 0);
    gt->addWidget(EdTopeSegCes, 2, 1);
    gt->addWidget(etiqueta(QStringLiteral("U.F."), topes), 2, 2);
    gt->addWidget(CheckBox2, 3, 1);
    l->addWidget(topes, 0, 1);

    auto *apv = new QGroupBox(QStringLiteral("Tope para Ahorro Previsional Voluntario"), p);
    auto *gv = new QGridLayout(apv);
    EdApvHasta = numero(QStringLiteral("EdApvHasta"), apv, Formato::Tasa, QStringLiteral("TOPE_APV_HASTA"));
    // Hidden and of format Ninguno, so edit() does not filter it; the filter is installed by hand
    // so eventFilter handles its Enter and Esc.
    EdApvDesde = edit(QStringLiteral("EdApvDesde"), apv, Formato::Ninguno, 6);
    EdApvDesde->setText(QStringLiteral("1.2"));
    EdApvDesde->setVisible(false);
    EdApvDesde->setProperty(PropiedadEnterPropio, true);
    EdApvDesde->installEventFilter(this);
    CheckBox3 = new QCheckBox(QStringLiteral("Modificar"), apv);
    CheckBox3->setObjectName(QStringLiteral("CheckBox3"));
    gv->addWidget(etiqueta(QStringLiteral("Hasta"), apv), 0, 0);
    gv->addWidget(EdApvHasta, 0, 1);
    gv->addWidget(etiqueta(QStringLiteral("U.F."), apv), 0, 2);
    gv->addWidget(CheckBox3, 1, 1);
    l->addWidget(apv, 1, 1);

    auto *semana = new QWidget(p);
    auto *gs = new QHBoxLayout(semana);
    ChkSemanaCorrida = new QCheckBox(QStringLiteral("Empresa con Semana Corrida"), semana);
    ChkSemanaCorrida->setObjectName(QStringLiteral("ChkSemanaCorrida"));
    EdDiasFestivos = edit(QStringLiteral("EdDiasFestivos"), semana, Formato::Ninguno, 2);
    // With its two-character limit, the validator takes whole numbers from 0 to 30.
    EdDiasFestivos->setValidator(new QIntValidator(0, 30, EdDiasFestivos));
    gs->addWidget(ChkSemanaCorrida);
    gs->addWidget(etiqueta(QStringLiteral("Días festivos del mes"), semana));
    gs->addWidget(EdDiasFestivos);
    l->addWidget(semana, 2, 0);

    auto *casa = new QGroupBox(QStringLiteral("Cotización Casa Particular"), p);
    auto *gcp = new QHBoxLayout(casa);
    EdCasaPart = numero(QStringLiteral("EdCasaPart"), casa, Formato::Imposiciones, QStringLiteral("COT_CASAPART"));
    gcp->addWidget(EdCasaPart);
    gcp->addWidget(etiqueta(QStringLiteral("%"), casa));
    l->addWidget(casa, 2, 1);

    EdFacHorae = edit(QStringLiteral("EdFacHorae"), p, Formato::Ninguno, 10);
    EdFacHorae->setVisible(false);

    // The caps start disabled and each "Modificar" box enables its own; compruebaNumeros skips
    // disabled fields, so caps left locked are not checked again on Aceptar.
    auto modificar = [](QCheckBox *caja, const QList<QWidget *> &campos) {
        for (QWidget *w : campos)
            w->setEnabled(false);
        QObject::connect(caja, &QCheckBox::toggled, caja, [campos](bool on) {
            for (QWidget *w : campos)
                w->setEnabled(on);
        });
    };
    modificar(CheckBox2, {EdMaxImp, EdMaxSalud, EdTopeSegCes});
    modificar(CheckBox3, {EdApvHasta});
    // Disabled until semana corrida is checked; muestraValores enables it again for a company that
    // has it.
    EdDiasFestivos->setEnabled(false);
    connect(ChkSemanaCorrida, &QCheckBox::toggled, this, [this](bool on) {
        EdDiasFestivos->setEnabled(on);
        if (!on)
            EdDiasFestivos->setText(QStringLiteral("0"));
    });
    connect(SpeedButton2, &QPushButton::clicked, this, &Tfrmtablaparametros::SpeedButton2Click);
    // The month's yearly UF and UTM follow the indicators as they are typed.
    connect(EdUF, &QLineEdit::editingFinished, this, [this] {
        // The indicator month picks the row on the factors page. For example, with month 3 a new
        // UF is copied into EdUFMes[3]; only an unreadable value is held back, an empty one is
        // copied as well.
        const int m = MesIndicadores(m_nueva);
        if (m >= 1 && m <= 12 && EdUF->lectura().estado != NumeroLeido::Invalido)
            EdUFMes[m]->setText(EdUF->text());
    });
    connect(EdUTM, &QLineEdit::editingFinished, this, [this] {
        const int m = MesIndicadores(m_nueva);
        if (m >= 1 && m <= 12 && EdUTM->lectura().estado != NumeroLeido::Invalido)
            EdUTMMes[m]->setText(EdUTM->text());
    });

    pgetablaparametros->addTab(p, QStringLiteral("&UF.UTM.Tramos"));
}

void Tfrmtablaparametros::construyePaginaLeyes()
{
    auto *p = new QWidget;
    auto *l = new QGridLayout(p);

    auto *por = new QGroupBox(QStringLiteral("Porcentajes"), p);
    auto *g = new QGridLayout(por);
    g->addWidget(etiqueta(QStringLiteral("I.N.P."), por), 0, 1);
    g->addWidget(etiqueta(QStringLiteral("C.C.A.F."), por), 0, 3);
    g->addWidget(etiqueta(QStringLiteral("MUTUAL"), por), 0, 4);
    for (int i = 1; i <= 7; ++i) {
        EdV[i] = numero(QStringLiteral("EdV%1").arg(i), por, Formato::Porcentaje, QStringLiteral("V%1").arg(i));
        // Each keystroke updates m_grilla, so the transfer buttons work from what is typed; the
        // totals are recomputed only when the field is left.
        connect(EdV[i], &QLineEdit::textEdited, this, [this] { leeGrilla(); });
    }
    auto flecha = [&](const char *nombre, const QString &hint, const QString &texto) {
        auto *b = new QPushButton(texto, por);
        b->setObjectName(QString::fromLatin1(nombre));
        b->setToolTip(hint);
        b->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
        return b;
    };
    btntraspado1 = flecha("btntraspado1", QStringLiteral("Asigna valor a C.C.A.F."), QStringLiteral("→"));
    btntraspaso4 = flecha("btntraspaso4", QStringLiteral("Asigna valor a I.N.P."), QStringLiteral("←"));
    btntraspado2 = flecha("btntraspado2", QStringLiteral("Asigna valor a Mutual"), QStringLiteral("→"));
    btntraspado3 = flecha("btntraspado3", QStringLiteral("Desafilia a Mutual"), QStringLiteral("←"));
    g->addWidget(etiqueta(QStringLiteral("Porcentaje de Salud para el I.N.P."), por), 1, 0);
    g->addWidget(EdV[1], 1, 1);
    g->addWidget(etiqueta(QStringLiteral("Porcentaje de Salud para la C.C.A.F."), por), 2, 0);
    g->addWidget(EdV[2], 2, 1);
    // btntraspado1 and btntraspaso4 share one cell, as btntraspado2 and btntraspado3 do below;
    // muestraGrilla shows or hides each from the grid's flags.
    g->addWidget(btntraspado1, 2, 2);
    g->addWidget(btntraspaso4, 2, 2);
    g->addWidget(EdV[5], 2, 3);
    g->addWidget(etiqueta(QStringLiteral("(Cargo Empleador) Mutual de Seguridad"), por), 3, 0);
    g->addWidget(EdV[3], 3, 1);
    g->addWidget(btntraspado2, 3, 2);
    g->addWidget(btntraspado3, 3, 2);
    g->addWidget(EdV[6], 3, 4);
    g->addWidget(etiqueta(QStringLiteral("(Cargo Empleador) Tasa Adicional"), por), 4, 0);
    g->addWidget(EdV[4], 4, 1);
    g->addWidget(EdV[7], 4, 4);
    LblTotalInp = etiqueta(QString(), por);
    LblTotalInp->setObjectName(QStringLiteral("LblTotalInp"));
    LblTotalCcaf = etiqueta(QString(), por);
    LblTotalCcaf->setObjectName(QStringLiteral("LblTotalCcaf"));
    LblTotalMutual = etiqueta(QString(), por);
    LblTotalMutual->setObjectName(QStringLiteral("LblTotalMutual"));
    g->addWidget(etiqueta(QStringLiteral("TOTAL"), por), 5, 0);
    g->addWidget(LblTotalInp, 5, 1);
    g->addWidget(LblTotalCcaf, 5, 3);
    g->addWidget(LblTotalMutual, 5, 4);
    // Read-only: CalculaTotalesLeyes fills it from the totals.
    EdIsapre = new QLineEdit(por);
    EdIsapre->setObjectName(QStringLiteral("EdIsapre"));
    EdIsapre->setReadOnly(true);
    g->addWidget(etiqueta(QStringLiteral("Porcentaje a Isapre"), por), 6, 0);
    g->addWidget(EdIsapre, 6, 1);
    SpeedButton3 = new QPushButton(QStringLiteral("?"), por);
    SpeedButton3->setObjectName(QStringLiteral("SpeedButton3"));
    MarcaBotonDeCampo(SpeedButton3);
    g->addWidget(SpeedButton3, 0, 0, Qt::AlignLeft);
    l->addWidget(por, 0, 0, 1, 2);

    // Builds the caja or mutual group and stores its widgets in the referenced members. The three
    // fields take their widths and names from the column and two derived columns; for "CAJA" these
    // are CAJA, CAJA_COD_PREVI and CAJAN.
    auto grupo = [&](const QString &titulo, const char *nombre, QLineEdit *&nom, QLineEdit *&cod, QPushButton *&boton,
                     const char *nombreBoton, QLineEdit *&num, const char *nNom, const char *nCod, const char *nNum,
                     const QString &columna, const QString &etiquetaNumero) {
        // Each field takes what its column of `fijos` keeps.
        const auto ancho = [](const QString &c) { return AnchoColumna(QStringLiteral("fijos"), c); };
        auto *gb = new QGroupBox(titulo, p);
        gb->setObjectName(QString::fromLatin1(nombre));
        auto *gg = new QGridLayout(gb);
        nom = edit(QString::fromLatin1(nNom), gb, Formato::Mayusculas, ancho(columna));
        // The PreviRed code has format Ninguno: it is not checked when left, and the "..." button
        // fills it from a list.
        cod = edit(QString::fromLatin1(nCod), gb, Formato::Ninguno, ancho(columna + QStringLiteral("_COD_PREVI")));
        boton = new QPushButton(QStringLiteral("..."), gb);
        boton->setObjectName(QString::fromLatin1(nombreBoton));
        MarcaBotonDeCampo(boton);
        num = edit(QString::fromLatin1(nNum), gb, Formato::Ninguno, ancho(columna + QLatin1Char('N')));
        // The number field takes digits and hyphens only.
        num->setValidator(validador("[0-9-]*", num));
        nom->setAccessibleName(CampoDeColumna(columna));
        cod->setAccessibleName(CampoDeColumna(columna + QStringLiteral("_COD_PREVI")));
        num->setAccessibleName(CampoDeColumna(columna + QLatin1Char('N')));
        gg->addWidget(etiqueta(QStringLiteral("Nombre"), gb), 0, 0);
        gg->addWidget(nom, 0, 1, 1, 2);
        gg->addWidget(etiqueta(QStringLiteral("Cod. PreviRed"), gb), 1, 0);
        gg->addWidget(cod, 1, 1);
        gg->addWidget(boton, 1, 2);
        gg->addWidget(etiqueta(etiquetaNumero, gb), 2, 0);
        gg->addWidget(num, 2, 1);
        return gb;
    };
    GrpCaja = grupo(QStringLiteral("Caja de Compensación"), "GrpCaja", EdNomCaja, EdCodCaja, SpeedButton4,
                    "SpeedButton4", EdNumCaja, "EdNomCaja", "EdCodCaja", "EdNumCaja", QStringLiteral("CAJA"),
                    QStringLiteral("Nº Asoc."));
    GrpMutual = grupo(QStringLiteral("Mutual de Seguridad"), "GrpMutual", EdNomMutual, EdCodMutual, SpeedButton5,
                      "SpeedButton5", EdNumMutual, "EdNomMutual", "EdCodMutual", "EdNumMutual", QStringLiteral("MUTUAL"),
                      QStringLiteral("Cód. Emp."));
    l->addWidget(GrpCaja, 1, 0);
    l->addWidget(GrpMutual, 1, 1);

    auto *seg = new QGroupBox(QStringLiteral("Seguro de Desempleo..."), p);
    auto *gs = new QGridLayout(seg);
    // The employer's rates live in Programa.cfg, two whole digits as their
    // picture "##.##"; the worker's in the row.
    auto tasa = [&](QLineEdit *e) {
        e->setEnabled(false);
        return e;
    };
    EdAporteEmpleador = tasa(numero(QStringLiteral("EdAporteEmpleador"), seg, Formato::Imposiciones,
                                    QStringLiteral("Empleador (contrato indefinido)"), 2));
    EdSegDesempleo = tasa(numero(QStringLiteral("EdSegDesempleo"), seg, Formato::Imposiciones, QStringLiteral("SEG_DESEMPLEO")));
    EdAporteIndefinido = tasa(numero(QStringLiteral("EdAporteIndefinido"), seg, Formato::Imposiciones,
                                     QStringLiteral("Empleador (plazo fijo)"), 2));
    CheckBox4 = new QCheckBox(QStringLiteral("Modificar"), seg);
    CheckBox4->setObjectName(QStringLiteral("CheckBox4"));
    Btn_Info = new QPushButton(QStringLiteral("I&nformación"), seg); // Alt+I is "&Imprimir"'s
    Btn_Info->setObjectName(QStringLiteral("Btn_Info"));
    gs->addWidget(etiqueta(QStringLiteral("Empleador (contrato indefinido):"), seg), 0, 0);
    gs->addWidget(EdAporteEmpleador, 0, 1);
    gs->addWidget(etiqueta(QStringLiteral("%"), seg), 0, 2);
    gs->addWidget(etiqueta(QStringLiteral("Trabajador:"), seg), 1, 0);
    gs->addWidget(EdSegDesempleo, 1, 1);
    gs->addWidget(etiqueta(QStringLiteral("%"), seg), 1, 2);
    gs->addWidget(etiqueta(QStringLiteral("Empleador (plazo fijo):"), seg), 2, 0);
    gs->addWidget(EdAporteIndefinido, 2, 1);
    gs->addWidget(etiqueta(QStringLiteral("%"), seg), 2, 2);
    gs->addWidget(CheckBox4, 3, 0);
    gs->addWidget(Btn_Info, 3, 1);
    gs->addWidget(etiqueta(QStringLiteral("Consultas gratuitas: 600 910 12 00"), seg), 4, 0, 1, 3);
    auto *web = etiqueta(QStringLiteral("<a href=\"https://www.afc.cl\">www.afc.cl</a>"), seg);
    web->setObjectName(QStringLiteral("LblWeb"));
    web->setOpenExternalLinks(true);
    gs->addWidget(web, 5, 0, 1, 3);
    l->addWidget(seg, 2, 0, 1, 2);

    connect(CheckBox4, &QCheckBox::toggled, this, [this](bool on) {
        EdAporteEmpleador->setEnabled(on);
        EdSegDesempleo->setEnabled(on);
        EdAporteIndefinido->setEnabled(on);
    });
    // Tab goes through the three rates in their rows' order.
    setTabOrder(EdAporteEmpleador, EdSegDesempleo);
    setTabOrder(EdSegDesempleo, EdAporteIndefinido);
    connect(btntraspado1, &QPushButton::clicked, this, &Tfrmtablaparametros::btntraspado1Click);
    connect(btntraspaso4, &QPushButton::clicked, this, &Tfrmtablaparametros::btntraspaso4Click);
    connect(btntraspado2, &QPushButton::clicked, this, &Tfrmtablaparametros::btntraspado2Click);
    connect(btntraspado3, &QPushButton::clicked, this, &Tfrmtablaparametros::btntraspado3Click);
    connect(SpeedButton4, &QPushButton::clicked, this, &Tfrmtablaparametros::SpeedButton4Click);
    connect(SpeedButton5, &QPushButton::clicked, this, &Tfrmtablaparametros::SpeedButton5Click);
    connect(SpeedButton3, &QPushButton::clicked, this, &Tfrmtablaparametros::SpeedButton3Click);
    connect(Btn_Info, &QPushButton::clicked, this, &Tfrmtablaparametros::Btn_InfoClick);

    pgetablaparametros->addTab(p, QStringLiteral("&Leyes Sociales"));
}

void Tfrmtablaparametros::construyePaginaImpuestos()
{
    auto *p = new QWidget;
    auto *g = new QGridLayout(p);
    g->addWidget(etiqueta(QStringLiteral("U.T.M. Desde"), p), 0, 1);
    g->addWidget(etiqueta(QStringLiteral("U.T.M. Hasta"), p), 0, 2);
    g->addWidget(etiqueta(QStringLiteral("Factor"), p), 0, 3);
    g->addWidget(etiqueta(QStringLiteral("Rebaja"), p), 0, 4);
    for (int n = 1; n <= 8; ++n) {
        // Eight brackets, read from the UTMDn, UTMHn, FACn and REBn columns.
        EdDesde[n] = numero(QStringLiteral("EdDesde%1").arg(n), p, Formato::Tramo, QStringLiteral("UTMD%1").arg(n));
        EdHasta[n] = numero(QStringLiteral("EdHasta%1").arg(n), p, Formato::Tramo, QStringLiteral("UTMH%1").arg(n));
        EdFactor[n] = numero(QStringLiteral("EdFactor%1").arg(n), p, Formato::Factor, QStringLiteral("FAC%1").arg(n));
        EdRebaja[n] = numero(QStringLiteral("EdRebaja%1").arg(n), p, Formato::Rebaja, QStringLiteral("REB%1").arg(n));
        g->addWidget(etiqueta(QStringLiteral("Tramo %1").arg(n), p), n, 0);
        g->addWidget(EdDesde[n], n, 1);
        g->addWidget(EdHasta[n], n, 2);
        g->addWidget(EdFactor[n], n, 3);
        g->addWidget(EdRebaja[n], n, 4);
    }
    // The first bracket's "Desde" also takes F12, which eventFilter uses to enable the
    // default-table button again.
    EdDesde[1]->installEventFilter(this);
    SpeedButton1 = new QPushButton(QStringLiteral("Cargar valores por defecto..."), p);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    g->addWidget(SpeedButton1, 9, 3, 1, 2);
    // The rows stand at the top of the page; the room left goes below them.
    g->setRowStretch(10, 1);
    connect(SpeedButton1, &QPushButton::clicked, this, &Tfrmtablaparametros::SpeedButton1Click);
    pgetablaparametros->addTab(p, QStringLiteral("&Tabla de impuestos"));
}

void Tfrmtablaparametros::construyePaginaFactores()
{
    auto *p = new QWidget;
    auto *g = new QGridLayout(p);
    g->addWidget(etiqueta(QStringLiteral("Meses"), p), 0, 0);
    g->addWidget(etiqueta(QStringLiteral("Factor"), p), 0, 1);
    g->addWidget(etiqueta(QStringLiteral("U.T.M."), p), 0, 2);
    g->addWidget(etiqueta(QStringLiteral("U.F."), p), 0, 3);
    for (int m = 1; m <= 12; ++m) {
        // Object names run from edfactor13 to edfactor24 for months 1 to 12; Btn_AceptarClick
        // finds the field to focus by such names.
        EdFactorMes[m] = numero(QStringLiteral("edfactor%1").arg(12 + m), p, Formato::FactorMes, QStringLiteral("F%1").arg(m));
        EdUTMMes[m] = montoDeColumna(QStringLiteral("EdUTM%1").arg(m), p, QStringLiteral("UTM%1").arg(m));
        EdUFMes[m] = montoDeColumna(QStringLiteral("edtuf%1").arg(m), p, QStringLiteral("UF%1").arg(m), 2);
        // NombresMeses is indexed from 0, hence m - 1.
        g->addWidget(etiqueta(NombresMeses().at(m - 1), p), m, 0);
        g->addWidget(EdFactorMes[m], m, 1);
        g->addWidget(EdUTMMes[m], m, 2);
        g->addWidget(EdUFMes[m], m, 3);
    }
    g->setRowStretch(13, 1);
    // Never shown: it only carries FAC_REB through the dialog, and compruebaNumeros skips it for
    // being hidden.
    EdZona = numero(QStringLiteral("EdZona"), p, Formato::Zona, QStringLiteral("FAC_REB"));
    EdZona->setVisible(false);
    pgetablaparametros->addTab(p, QStringLiteral("&Factores actualización"));
}

void Tfrmtablaparametros::construyeBotones()
{
    auto boton = [this](const QString &texto, const char *nombre) {
        auto *b = new QPushButton(texto, this);
        b->setObjectName(QString::fromLatin1(nombre));
        // No button is auto-default; Aceptar is the default, but keyPressEvent swallows Enter, so
        // Enter never presses it from the dialog.
        b->setAutoDefault(false);
        return b;
    };
    btnayuda = boton(QStringLiteral("A&yuda"), "btnayuda");
    btnimprimir = boton(QStringLiteral("&Imprimir"), "btnimprimir");
    Btn_Cancelar = boton(QStringLiteral("&Cancelar"), "Btn_Cancelar");
    Btn_Aceptar = boton(QStringLiteral("&Aceptar"), "Btn_Aceptar");
    Btn_Aceptar->setDefault(true);
    BitBtn1 = boton(QStringLiteral("&Email"), "BitBtn1");
    BtnParametrosRed = boton(QStringLiteral("&Parámetros de Red"), "BtnParametrosRed");
    // Hidden; FormActivate still enables it when the program works over a network.
    BtnParametrosRed->setVisible(false);

    auto *fila = new QHBoxLayout;
    fila->addWidget(btnayuda);
    fila->addWidget(btnimprimir);
    fila->addWidget(BitBtn1);
    fila->addStretch();
    fila->addWidget(Btn_Cancelar);
    fila->addWidget(Btn_Aceptar);
    auto *l = new QVBoxLayout(this);
    l->addWidget(pgetablaparametros);
    l->addLayout(fila);

    connect(Btn_Aceptar, &QPushButton::clicked, this, &Tfrmtablaparametros::Btn_AceptarClick);
    connect(Btn_Cancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnayuda, &QPushButton::clicked, this, &Tfrmtablaparametros::btnayudaClick);
    connect(btnimprimir, &QPushButton::clicked, this, &Tfrmtablaparametros::btnimprimirClick);
    connect(BitBtn1, &QPushButton::clicked, this, &Tfrmtablaparametros::BitBtn1Click);
}

// ------------------------------------------------------------ values

void Tfrmtablaparametros::muestraValores(const ValoresParametros &v)
{
    // The three options are exclusive, so exactly one radio button ends up checked for each stored
    // choice.
    check3->setChecked(v.gratificacion == OpcionGratificacion::Sin);
    check1->setChecked(v.gratificacion == OpcionGratificacion::Fija);
    Check2->setChecked(v.gratificacion == OpcionGratificacion::Empresa);
    ChkHorasExtras->setChecked(v.incluyeHorasExtras);
    EdTope->setText(v.facMinimo);
    edtfactor->setText(v.porTope);
    RbConTope->setChecked(v.conTopeLegal);
    // Both are set, so neither is left from an earlier state.
    RbSinTope->setChecked(!v.conTopeLegal);
    edtutilidad->setText(v.porUtili);
    edtmontoutilidad->fijaTextoGuardado(v.montoRep);
    EdColacion->fijaTextoGuardado(v.colacion);
    EdMovilizacion->fijaTextoGuardado(v.movilizacion);
    // Unchecking the box runs its handler, which zeroes the zone fields; the stored values are
    // written right after, so they win.
    ChkZona->setChecked(v.acogeZona);
    EdZonaPorcentaje->setText(v.porcentajeZona);
    EdZonaSueldo->fijaTextoGuardado(v.sueldoZona);
    // Enabled by hand as well, because toggled does not fire when the box already had this state.
    EdZonaPorcentaje->setEnabled(v.acogeZona);
    EdZonaSueldo->setEnabled(v.acogeZona);
    CBxAPV->clear();
    CBxAPV->addItems(m_listas.apv);
    // As with the zone, an unchecked box resets the institution and contract; both are set from
    // the stored values after the box, so they win.
    ChkAPVC->setChecked(v.apvc);
    CBxAPV->setCurrentIndex(v.institucionApv);
    EdContratoApvc->setText(v.contratoApvc);
    CBxAPV->setEnabled(v.apvc);
    BtnApv->setEnabled(v.apvc);
    EdContratoApvc->setEnabled(v.apvc);
    ChkPagaSis->setChecked(v.pagaSis);
    ChkBoxMsg->setChecked(v.totalesSubSeccion3);
    EdEspLineas->setText(QString::number(v.espLineas1));

    EdUF->fijaTextoGuardado(v.uf);
    EdSueldoMinimo->fijaTextoGuardado(v.sulMinimo);
    EdUTM->fijaTextoGuardado(v.utm);
    for (int n = 1; n <= 3; ++n) {
        EdSueldo[n]->fijaTextoGuardado(v.sueldo[n]);
        EdPago[n]->fijaTextoGuardado(v.pago[n]);
    }
    EdMonto1->setText(v.asigFami);
    EdMaxImp->setText(v.impoMax);
    EdMaxSalud->setText(v.salud);
    // The unemployment cap and the household rate are shown with two decimals whatever they were
    // stored with.
    EdTopeSegCes->setText(dosDecimales(v.topeSegCes, EdTopeSegCes->accessibleName()));
    EdApvHasta->setText(v.topeApvHasta);
    ChkSemanaCorrida->setChecked(v.semanaCorrida);
    EdDiasFestivos->setText(v.diasFestivos);
    EdDiasFestivos->setEnabled(v.semanaCorrida);
    EdCasaPart->setText(dosDecimales(v.cotCasaPart, EdCasaPart->accessibleName()));
    EdFacHorae->setText(v.facHorae);

    // The social-law rates go to m_grilla, not to EdV; FormCreate then shows them through
    // muestraGrilla.
    m_grilla.v = v.v;
    EdNomCaja->setText(v.caja);
    EdCodCaja->setText(v.cajaCodPrevi);
    EdNumCaja->setText(v.cajaN);
    EdNomMutual->setText(v.mutual);
    EdCodMutual->setText(v.mutualCodPrevi);
    EdNumMutual->setText(v.mutualN);
    EdAporteEmpleador->setText(v.aporteEmpleador);
    EdSegDesempleo->setText(v.segDesempleo);
    EdAporteIndefinido->setText(v.aporteIndefinido);

    for (int n = 1; n <= 8; ++n) {
        EdDesde[n]->setText(v.utmDesde[n]);
        EdHasta[n]->setText(v.utmHasta[n]);
        EdFactor[n]->setText(v.factor[n]);
        EdRebaja[n]->setText(v.rebaja[n]);
    }
    for (int m = 1; m <= 12; ++m) {
        EdFactorMes[m]->setText(v.factorMes[m]);
        EdUTMMes[m]->fijaTextoGuardado(v.utmMes[m]);
        EdUFMes[m]->fijaTextoGuardado(v.ufMes[m]);
    }
    EdZona->setText(v.facReb);
}

ValoresParametros Tfrmtablaparametros::leeValores() const
{
    // Starting from the loaded values keeps every member that has no field on the screen as it was
    // read.
    ValoresParametros v = m_cargados;
    // With neither check1 nor Check2 checked, the option is Sin.
    v.gratificacion = check1->isChecked()   ? OpcionGratificacion::Fija
                      : Check2->isChecked() ? OpcionGratificacion::Empresa
                                            : OpcionGratificacion::Sin;
    v.incluyeHorasExtras = ChkHorasExtras->isChecked();
    v.facMinimo = EdTope->text();
    v.porTope = edtfactor->text();
    v.conTopeLegal = RbConTope->isChecked();
    v.porUtili = edtutilidad->text();
    v.montoRep = edtmontoutilidad->textoGuardado();
    v.colacion = EdColacion->textoGuardado();
    v.movilizacion = EdMovilizacion->textoGuardado();
    v.acogeZona = ChkZona->isChecked();
    v.porcentajeZona = EdZonaPorcentaje->text();
    v.sueldoZona = EdZonaSueldo->textoGuardado();
    v.apvc = ChkAPVC->isChecked();
    v.institucionApv = CBxAPV->currentIndex();
    v.contratoApvc = EdContratoApvc->text();
    v.pagaSis = ChkPagaSis->isChecked();
    v.totalesSubSeccion3 = ChkBoxMsg->isChecked();
    // An empty line count is saved as 0.
    v.espLineas1 = EdEspLineas->text().toInt();

    v.uf = EdUF->textoGuardado();
    v.sulMinimo = EdSueldoMinimo->textoGuardado();
    v.utm = EdUTM->textoGuardado();
    for (int n = 1; n <= 3; ++n) {
        v.sueldo[n] = EdSueldo[n]->textoGuardado();
        v.pago[n] = EdPago[n]->textoGuardado();
    }
    v.asigFami = EdMonto1->text();
    v.impoMax = EdMaxImp->text();
    v.salud = EdMaxSalud->text();
    v.topeSegCes = EdTopeSegCes->text();
    v.topeApvHasta = EdApvHasta->text();
    v.semanaCorrida = ChkSemanaCorrida->isChecked();
    v.diasFestivos = EdDiasFestivos->text();
    v.cotCasaPart = EdCasaPart->text();
    v.facHorae = EdFacHorae->text();

    // The rates are read from the fields themselves, not from m_grilla.
    for (int i = 1; i <= 7; ++i)
        v.v[i] = EdV[i]->text();
    v.caja = EdNomCaja->text();
    v.cajaCodPrevi = EdCodCaja->text();
    v.cajaN = EdNumCaja->text();
    v.mutual = EdNomMutual->text();
    v.mutualCodPrevi = EdCodMutual->text();
    v.mutualN = EdNumMutual->text();
    v.aporteEmpleador = EdAporteEmpleador->text();
    v.segDesempleo = EdSegDesempleo->text();
    v.aporteIndefinido = EdAporteIndefinido->text();

    for (int n = 1; n <= 8; ++n) {
        v.utmDesde[n] = EdDesde[n]->text();
        v.utmHasta[n] = EdHasta[n]->text();
        v.factor[n] = EdFactor[n]->text();
        v.rebaja[n] = EdRebaja[n]->text();
    }
    for (int m = 1; m <= 12; ++m) {
        v.factorMes[m] = EdFactorMes[m]->text();
        v.utmMes[m] = EdUTMMes[m]->textoGuardado();
        v.ufMes[m] = EdUFMes[m]->textoGuardado();
    }
    v.facReb = EdZona->text();
    return v;
}

void Tfrmtablaparametros::muestraGrilla()
{
    for (int i = 1; i <= 7; ++i) {
        // Only changed texts are replaced, since setText moves the cursor to the end and drops the
        // field's undo history.
        if (EdV[i]->text() != m_grilla.v[i])
            EdV[i]->setText(m_grilla.v[i]);
        // Each rate's field is enabled or not as the grid says.
        EdV[i]->setEnabled(m_grilla.habilitado[i]);
    }
    btntraspado1->setVisible(m_grilla.verAsignaCcaf);
    btntraspaso4->setVisible(m_grilla.verAsignaInp);
    btntraspado2->setVisible(m_grilla.verAsignaMutual);
    btntraspado3->setVisible(m_grilla.verDesafiliaMutual);
}

void Tfrmtablaparametros::leeGrilla()
{
    // Copies the seven typed rates into the grid, which the totals and transfers work from.
    for (int i = 1; i <= 7; ++i)
        m_grilla.v[i] = EdV[i]->text();
}

void Tfrmtablaparametros::CalculaTotalesLeyes()
{
    // The grid is refreshed first, so the totals count what is typed now.
    leeGrilla();
    try {
        const TotalesLeyes t = m_grilla.totales();
        LblTotalInp->setText(t.inp);
        LblTotalCcaf->setText(t.ccaf);
        LblTotalMutual->setText(t.mutual);
        EdIsapre->setText(t.isapre);
    } catch (const ErrorConversion &e) {
        // On a conversion error the message is shown and the labels keep the totals computed last.
        MensajeError(e.texto);
    }
}

namespace {

// Whether a rate field holds no rate: blank, zero, or a text that is not a
// number (its own check refuses it when the table is saved).
bool leeCero(const QLineEdit *campo)
{
    const NumeroLeido l = LeeNumeroTecleado(campo->text(), FormaNumero{campo->accessibleName(), -1, false});
    // Blank, 0 and an unreadable text all count as no rate; -1 lets any number of decimals
    // through.
    return !l.valido() || l.valor == 0;
}

void pintaCampos(const QList<QLineEdit *> &campos, bool activo)
{
    for (QLineEdit *e : campos) {
        QPalette pal = e->palette();
        // Active fields take the application's usual field colour, inactive ones its window
        // colour, so a disabled group looks empty.
        pal.setColor(QPalette::Base, activo ? QApplication::palette().color(QPalette::Base)
                                            : QApplication::palette().color(QPalette::Window));
        e->setPalette(pal);
    }
}

} // namespace

void Tfrmtablaparametros::actualizaGrupoCaja(bool borra)
{
    // A company counts as in a caja while EdV[5] holds a rate other than zero.
    const bool afiliada = !leeCero(EdV[5]);
    GrpCaja->setEnabled(afiliada);
    pintaCampos({EdNomCaja, EdNumCaja, EdCodCaja}, afiliada);
    // Clearing only on request: FormActivate passes false, so stored names stay visible though
    // greyed, while the transfer buttons and leaving EdV[5] pass true.
    if (!afiliada && borra) {
        EdNomCaja->clear();
        EdNumCaja->clear();
        EdCodCaja->clear();
    }
}

void Tfrmtablaparametros::actualizaGrupoMutual(bool borra)
{
    // The mutual follows EdV[6] just as the caja follows EdV[5].
    const bool afiliada = !leeCero(EdV[6]);
    GrpMutual->setEnabled(afiliada);
    pintaCampos({EdNomMutual, EdNumMutual, EdCodMutual}, afiliada);
    if (!afiliada && borra) {
        EdNomMutual->clear();
        EdNumMutual->clear();
        EdCodMutual->clear();
    }
}

// ------------------------------------------------------------ life cycle

void Tfrmtablaparametros::FormCreate()
{
    // Hints stay long enough to read while the window is open.
    for (QWidget *w : findChildren<QWidget *>())
        if (!w->toolTip().isEmpty())
            w->setToolTipDuration(6000);
    // The PreviRed lists are read first, as the APV list decides the starting institution and
    // fills the combo.
    m_listas = CargaListasPreviRed();
    ValoresParametros v;
    // With no institution in the list, none is selected (-1).
    v.institucionApv = m_listas.apv.isEmpty() ? -1 : 0;
    try {
        CargaParametros(CarpetaParametros(m_nueva, m_hoy), m_listas, v, m_hoy, m_nueva);
    } catch (const std::exception &e) {
        // Empty values shown would be saved over the stored ones: the table
        // does not open.
        m_lecturaRechazada = true;
        MensajeError(QString::fromStdString(e.what())
                     + QStringLiteral("\rLa tabla de parámetros no se abre: no se muestran ni se guardan valores que no se "
                                      "leyeron."));
    }
    // The values read are kept as the base leeValores starts from.
    m_cargados = v;
    muestraValores(v);
    // The grid prepares its own state from the loaded rates before they are shown in the fields.
    m_grilla.alCargar();
    muestraGrilla();
    // The totals are shown from the start, not only after the first edit.
    CalculaTotalesLeyes();
}

void Tfrmtablaparametros::FormShow()
{
    // Any result from an earlier showing is cleared.
    m_resultado = {};
}

void Tfrmtablaparametros::fijaPagina(int pagina)
{
    // Lets the caller open the dialog on a chosen page.
    pgetablaparametros->setCurrentIndex(pagina);
}

void Tfrmtablaparametros::avisoAtencion(const QString &texto, bool error)
{
    // Set before the box opens, so the activation when it closes does not run FormActivate again.
    m_ignoraActivacion = true;
    MensajeConTitulo(TituloAtencion, texto, error ? TipoMensaje::Error : TipoMensaje::Informacion);
    // The activation that follows the box's closing is not a new one.
    QTimer::singleShot(300, this, [this] { m_ignoraActivacion = false; });
}

void Tfrmtablaparametros::FormActivate()
{
    // Guards against running again while a message box raised inside is still open.
    if (m_enActivacion)
        return;
    m_enActivacion = true;
    // The network button is only enabled, never shown; it stays hidden.
    BtnParametrosRed->setEnabled(estado::TrabajaEnRed);

    const RPeriodo &per = estado::Periodo;
    // A new company's month is never treated as closed.
    const bool cerrado = !m_nueva && MesCerrado(per.AnoNum, per.MesNum);
    // In a closed month every page is disabled, leaving the values to be looked at only.
    for (int i = 0; i < pgetablaparametros->count(); ++i)
        pgetablaparametros->widget(i)->setEnabled(!cerrado);
    // For a closed month other than December, only consulting is allowed; in December the factors
    // page is enabled again so the year's update factors can still be entered.
    if (cerrado && per.MesNum != 12) {
        avisoAtencion(QStringLiteral("Señor Usuario:\r\rRecuerde que solo podrá consultar la tabla de parámetros,\r"
                                     "debido a que el mes se encuentra cerrado..."),
                      false);
    } else if (cerrado) {
        avisoAtencion(QStringLiteral("Señor Usuario:\r\rDebido a que el mes se encuentra cerrado solo podrá modificar\r"
                                     "los valores de la pestaña 'Factores actualización',\r"
                                     "esto con la finalidad de obtener los 'Certificados de Renta'\r"
                                     "con los factores actualizados para el año en cuestión..."),
                      false);
        // In that case printing is off and the other pages' texts are greyed.
        btnimprimir->setEnabled(false);
        atenuaTextos();
        pgetablaparametros->widget(FactoresActualizacion)->setEnabled(true);
    }

    const QString empresa = carpetaEmpresaDe(estado::CodEmpresa);
    try {
        // Throws when the company's data is no longer there.
        ExigeEmpresaPresente(estado::CodEmpresa);
    } catch (const db::ErrorBaseDatos &e) {
        // Deleted or restored by another workstation while the window was
        // open: said once, not at every activation the box itself causes;
        // "Aceptar" refuses on its own and "Cancelar" stays reachable.
        SpeedButton1->setEnabled(false);
        if (!m_ausenciaDicha) {
            m_ausenciaDicha = true;
            avisoAtencion(e.texto, true);
        }
        // The guard is lowered before this return as well, or no later activation would run.
        m_enActivacion = false;
        return;
    }
    // Whether the default-bracket button is offered is read from the company's folder.
    SpeedButton1->setEnabled(BotonImpuestoDisponible(empresa));
    // On a first run the three unemployment-insurance rates are filled in for the clerk.
    if (PrimeraEjecucion(empresa)) {
        EdAporteEmpleador->setText(QStringLiteral("2.40"));
        EdAporteIndefinido->setText(QStringLiteral("3.00"));
        EdSegDesempleo->setText(QStringLiteral("0.60"));
    }
    // Both groups follow the rates shown, without clearing their stored names.
    actualizaGrupoCaja(false);
    actualizaGrupoMutual(false);
    m_enActivacion = false;
}

void Tfrmtablaparametros::atenuaTextos()
{
    // Every group box and its labels are greyed, along with the bracket fields below.
    for (QGroupBox *g : findChildren<QGroupBox *>())
        g->setStyleSheet(QStringLiteral("QGroupBox, QLabel { color: gray; }"));
    for (int n = 1; n <= 8; ++n)
        for (QLineEdit *e : {EdDesde[n], EdHasta[n], EdFactor[n], EdRebaja[n]})
            e->setStyleSheet(QStringLiteral("color: gray;"));
}

void Tfrmtablaparametros::showEvent(QShowEvent *e)
{
    // The base event comes first, so the window is already shown when the checks below run.
    QDialog::showEvent(e);
    // Shown some other way than exec(): it closes at once all the same.
    if (m_lecturaRechazada) {
        // QDialog::reject is called directly, so closing asks nothing about pending changes.
        QTimer::singleShot(0, this, [this] { QDialog::reject(); });
        return;
    }
    // FormShow and the first activation run only on the first showing; FormActivate is queued to
    // run once showing has finished.
    if (!m_mostrada) {
        m_mostrada = true;
        FormShow();
        QTimer::singleShot(0, this, &Tfrmtablaparametros::FormActivate);
    }
}

bool Tfrmtablaparametros::event(QEvent *e)
{
    if (m_mostrada && e->type() == QEvent::WindowDeactivate) {
        // Losing activation is only noted; what follows depends on how the window comes back.
        m_desactivada = true;
    } else if (m_mostrada && e->type() == QEvent::WindowActivate) {
        // Coming back from another window is a new activation; coming back
        // from this window's own message box is not.
        const QWidget *modal = QApplication::activeModalWidget();
        // For example, the clerk switches to another program and back: the window was deactivated,
        // no box of its own is on top, so FormActivate runs again and rechecks the closed month
        // and the company's presence.
        if (m_desactivada && !m_ignoraActivacion && (!modal || modal == this))
            QTimer::singleShot(0, this, &Tfrmtablaparametros::FormActivate);
        m_desactivada = false;
    }
    return QDialog::event(e);
}

// ------------------------------------------------------------ fields

bool Tfrmtablaparametros::saleDeCampo(QLineEdit *campo)
{
    // Fields not in m_formatos count as Ninguno and are always accepted.
    const Formato f = m_formatos.value(campo, Formato::Ninguno);
    const QString texto = campo->text();
    if (f == Formato::Ninguno)
        return true;
    if (f == Formato::Mayusculas) {
        campo->setText(texto.toUpper());
        return true;
    }

    // The field's name is used in messages; decimals follow its format and the digit limit its
    // entry in m_cifras.
    const FormaNumero forma{campo->accessibleName(), decimalesDe(f), false, false, m_cifras.value(campo, 0)};
    // A factor or rebate longer than six characters is refused before it is read; for example
    // "0.12345" has seven.
    if ((f == Formato::Factor || f == Formato::Rebaja) && texto.length() > 6) {
        MensajeConTitulo(TituloAtencion, QStringLiteral("La cantidad ingresada no es válida..."), TipoMensaje::Error);
        return false;
    }
    const NumeroLeido l = LeeNumeroTecleado(texto, forma);
    // A number with more digits than the field takes is refused by the
    // field's name, whatever the field does with a text that is no number.
    FormaNumero sinLimite = forma;
    sinLimite.cifras = 0;
    // For example, with a limit of three digits, "1234" fails with the limit but reads without it,
    // so the reason given is the digit count.
    const bool demasiadasCifras = l.estado == NumeroLeido::Invalido && LeeNumeroTecleado(texto, sinLimite).valido();
    if (demasiadasCifras) {
        MensajeError(l.motivo);
        return false;
    }
    // A Tope field also refuses an empty value; other formats go on to treat empty below.
    if (l.estado == NumeroLeido::Invalido || (f == Formato::Tope && !l.valido())) {
        // A bracket's factor or rebate that is not a number is taken as none.
        if (f == Formato::Factor || f == Formato::Rebaja) {
            campo->setText(QStringLiteral("0"));
            return true;
        }
        if (f == Formato::Tope)
            MensajeError(QStringLiteral("El valor del Tope NO es correcto"));
        else
            MensajeError(l.motivo);
        return false;
    }
    // A field of as many decimals as typed is measured whole: the row keeps
    // its text as shown.
    if (l.valido() && m_columnas.contains(campo)) {
        // The value is measured as it will be written, formatted with the field's decimals.
        const QString motivo = NoCabeEnColumna(m_columnas.value(campo), TextoNumeroCampo(l.valor, forma), forma.nombre);
        if (!motivo.isEmpty()) {
            MensajeError(motivo);
            return false;
        }
    }
    // A value the clerk cleared stays empty for the screen's checks: it
    // never turns into a zero by itself.
    if (l.estado == NumeroLeido::Vacio) {
        // Factors and rebates are the exception: empty becomes 0.
        if (f == Formato::Factor || f == Formato::Rebaja)
            campo->setText(QStringLiteral("0"));
        if (f == Formato::Porcentaje)
            CalculaTotalesLeyes();
        return true;
    }
    // A valid value is rewritten in the field's own format.
    campo->setText(TextoNumeroCampo(l.valor, forma));
    if (f == Formato::Porcentaje) {
        CalculaTotalesLeyes();
        // Leaving the caja or mutual rate may turn its group on or off, and clearing its names
        // when it goes to zero.
        if (campo == EdV[5])
            actualizaGrupoCaja(true);
        if (campo == EdV[6])
            actualizaGrupoMutual(true);
    }
    return true;
}

bool Tfrmtablaparametros::compruebaNumeros()
{
    QList<EditMonto *> montos;
    // Only enabled amount fields are checked; disabled ones hold values that cannot be changed
    // here.
    for (EditMonto *e : findChildren<EditMonto *>())
        if (e->isEnabled())
            montos << e;
    if (!CompruebaCamposNumericos(montos))
        return false;
    for (QLineEdit *e : findChildren<QLineEdit *>()) {
        // Hidden or disabled fields are skipped, as well as fields no format was given to.
        if (!m_formatos.contains(e) || !e->isEnabled() || e->isHidden())
            continue;
        // The first field refused gets the focus, and checking stops there.
        if (!saleDeCampo(e)) {
            EnfocaCampo(e);
            return false;
        }
    }
    return true;
}

bool Tfrmtablaparametros::eventFilter(QObject *objeto, QEvent *evento)
{
    if (evento->type() == QEvent::KeyPress && objeto == EdDesde[1]) {
        if (static_cast<QKeyEvent *>(evento)->key() == Qt::Key_F12) {
            try {
                // F12 restores the company's default-bracket button in its folder.
                RehabilitaBotonImpuesto(carpetaEmpresaDe(estado::CodEmpresa));
            } catch (const db::ErrorBaseDatos &e) {
                MensajeError(e.texto);
                // The key is consumed whether or not the restore worked.
                return true;
            }
            // A restored button counts as not spent, so Aceptar does not spend it again.
            m_usaBotonImpuesto = false;
            SpeedButton1->setEnabled(true);
            return true;
        }
    }
    if (evento->type() == QEvent::KeyPress && (objeto == EdMaxSalud || objeto == EdApvDesde)) {
        // Enter ends the entry at "Aceptar", Esc goes to "Cancelar" without closing.
        const int tecla = static_cast<QKeyEvent *>(evento)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            auto *campo = static_cast<QLineEdit *>(objeto);
            // The health cap is read with two decimals, EdApvDesde with one.
            const FormaNumero forma{campo->accessibleName(), objeto == EdMaxSalud ? 2 : 1, false, false,
                                    m_cifras.value(campo, 0)};
            const NumeroLeido l = LeeNumeroTecleado(campo->text(), forma);
            if (l.estado == NumeroLeido::Invalido) {
                MensajeError(l.motivo);
                return true;
            }
            // An empty text is left empty; only a valid number is rewritten.
            if (l.valido())
                campo->setText(TextoNumeroCampo(l.valor, forma));
            Btn_Aceptar->setFocus();
            return true;
        }
        if (tecla == Qt::Key_Escape) {
            Btn_Cancelar->setFocus();
            return true;
        }
    }
    // Any registered field that loses focus is checked the way a click elsewhere would check it.
    if (evento->type() == QEvent::FocusOut && m_formatos.contains(objeto)) {
        auto *campo = static_cast<QLineEdit *>(objeto);
        const auto razon = static_cast<QFocusEvent *>(evento)->reason();
        // Leaving for a box or another window is not leaving the field.
        if (razon != Qt::PopupFocusReason && razon != Qt::ActiveWindowFocusReason && isVisible()
            && !saleDeCampo(campo))
            QTimer::singleShot(0, campo, [campo] { campo->setFocus(); });
    }
    // Every event except the keys consumed above still reaches the base filter.
    return QDialog::eventFilter(objeto, evento);
}

void Tfrmtablaparametros::keyPressEvent(QKeyEvent *e)
{
    // Enter is the application's "next field"; it never accepts the window.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        return;
    QDialog::keyPressEvent(e);
}

// ------------------------------------------------------------ buttons

void Tfrmtablaparametros::btntraspado1Click()
{
    // Transfers do not come from typing, so the change is marked by hand.
    m_cambios->marca();
    // The typed rates are read first, so the transfer starts from what is on the screen.
    leeGrilla();
    m_grilla.asignaCcaf();
    muestraGrilla();
    CalculaTotalesLeyes();
    // The caja group follows the new rate and loses its names if the rate is now zero.
    actualizaGrupoCaja(true);
}

void Tfrmtablaparametros::btntraspaso4Click()
{
    m_cambios->marca();
    leeGrilla();
    m_grilla.asignaInp();
    muestraGrilla();
    CalculaTotalesLeyes();
    // Same steps as btntraspado1Click, with the grid's INP transfer.
    actualizaGrupoCaja(true);
}

void Tfrmtablaparametros::btntraspado2Click()
{
    m_cambios->marca();
    leeGrilla();
    m_grilla.asignaMutual();
    muestraGrilla();
    CalculaTotalesLeyes();
    // Same as the caja transfers, but the mutual group follows.
    actualizaGrupoMutual(true);
}

void Tfrmtablaparametros::btntraspado3Click()
{
    m_cambios->marca();
    leeGrilla();
    m_grilla.desafiliaMutual();
    muestraGrilla();
    CalculaTotalesLeyes();
    // Same as btntraspado2Click, with the grid's disaffiliation from the mutual.
    actualizaGrupoMutual(true);
}

QString Tfrmtablaparametros::eligeCodigo(const QString &titulo, const QStringList &lineas, QLineEdit *destino, int largo)
{
    TFrmDespDatos picker(this);
    picker.setWindowTitle(titulo);
    picker.ListBox1->addItems(lineas);
    // The picker's choice is empty when the clerk leaves without choosing.
    picker.exec();
    const QString elegido = picker.elegido();
    if (!elegido.isEmpty() && destino) {
        // Only the first `largo` characters of the chosen line are written; with largo 2, two
        // characters.
        destino->setText(elegido.left(largo));
        m_cambios->marca();
    }
    return elegido;
}

void Tfrmtablaparametros::SpeedButton4Click()
{
    eligeCodigo(QStringLiteral("Códigos CCAF"), m_listas.ccaf, EdCodCaja, 2);
}

void Tfrmtablaparametros::SpeedButton5Click()
{
    eligeCodigo(QStringLiteral("Códigos Mutual"), m_listas.mutual, EdCodMutual, 2);
}

void Tfrmtablaparametros::BtnApvClick()
{
    // No field is given, so only the combo is set here.
    const QString elegido = eligeCodigo(QStringLiteral("Instituciones APV"), m_listas.apv, nullptr, 0);
    if (!elegido.isEmpty()) {
        // A line not found in the list gives -1 and leaves no institution selected.
        CBxAPV->setCurrentIndex(m_listas.apv.lastIndexOf(elegido));
        m_cambios->marca();
    }
}

void Tfrmtablaparametros::SpeedButton1Click()
{
    // The default brackets come from the installation folder and are indexed 1 to 8 like the
    // fields.
    const auto tramos = TramosImpuestoPorDefecto(os::CarpetaInstalacionFija());
    for (int n = 1; n <= 8; ++n) {
        EdDesde[n]->setText(tramos[n].desde);
        EdHasta[n]->setText(tramos[n].hasta);
        EdFactor[n]->setText(tramos[n].factor);
        EdRebaja[n]->setText(tramos[n].rebaja);
    }
    // The company's button is spent only when the loaded table is accepted:
    // leaving without "Aceptar" leaves the table empty and the button on.
    m_usaBotonImpuesto = true;
    SpeedButton1->setEnabled(false);
    m_cambios->marca();
}

void Tfrmtablaparametros::SpeedButton2Click()
{
    // Help with fixed text on the indicators.
    TFrmAyudaParametros ayuda(QStringLiteral("Factores..."), TextoAyudaIndicadores(), 110, 290, this);
    ayuda.exec();
}

void Tfrmtablaparametros::SpeedButton3Click()
{
    // Help with fixed text on the social-law rates.
    TFrmAyudaParametros ayuda(QStringLiteral("Leyes Social..."), TextoAyudaLeyesSociales(), 310, 345, this);
    ayuda.exec();
}

void Tfrmtablaparametros::Btn_InfoClick()
{
    auto *info = new TFrmInfoSegdesempleo(this);
    info->exec();
}

void Tfrmtablaparametros::btnayudaClick()
{
    // Opens the application's help for this window.
    MuestraAyuda(this);
}

namespace {

OpcionesReporteParametros opcionesDe(const Tfrmtablaparametros &f)
{
    // Only the gratification choice and the overtime flag are taken from the screen.
    OpcionesReporteParametros o;
    o.gratificacion = f.check1->isChecked()   ? OpcionGratificacion::Fija
                      : f.Check2->isChecked() ? OpcionGratificacion::Empresa
                                              : OpcionGratificacion::Sin;
    o.incluyeHorasExtras = f.ChkHorasExtras->isChecked();
    return o;
}

} // namespace

void Tfrmtablaparametros::btnimprimirClick()
{
    try {
        // Nothing is shown when no document comes back.
        if (const auto documento = ReporteTablaParametros(opcionesDe(*this)))
            TFrmPrintPreview::muestraModal(*documento, this);
    } catch (const std::exception &e) {
        MensajeError(QString::fromStdString(e.what()));
    }
}

void Tfrmtablaparametros::BitBtn1Click()
{
    // The wait cursor is restored after the catch as well, since the catch does not return.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        EnviaTablaParametrosPorCorreo(opcionesDe(*this));
    } catch (const std::exception &e) {
        MensajeError(QString::fromStdString(e.what()));
    }
    QApplication::restoreOverrideCursor();
}

void Tfrmtablaparametros::Btn_AceptarClick()
{
    // The field being edited is left first, as a click elsewhere would;
    // then no number may stay unreadable.
    if (auto *campo = qobject_cast<QLineEdit *>(focusWidget()); campo && m_formatos.contains(campo)) {
        if (!saleDeCampo(campo))
            return;
    }
    // Then every field is checked; a refusal leaves the focus on that field.
    if (!compruebaNumeros())
        return;
    ValoresParametros v = leeValores();
    ResultadoAceptar r;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // The social-law page is disabled in a closed month, and that state goes to the save.
        r = AceptaParametros(v, m_listas, pgetablaparametros->widget(LeyesSociales)->isEnabled(), m_hoy, m_nueva);
    } catch (const ErrorConversion &e) {
        QApplication::restoreOverrideCursor();
        MensajeError(e.texto);
        return;
    } catch (const ErrorFilaCambiada &e) {
        // What was typed stays; the clerk, now told, may save it over the
        // stored row.
        QApplication::restoreOverrideCursor();
        // The loaded values take on the stored row from the error, so the next save compares with
        // it.
        TomaComoLeido(m_cargados, e);
        MensajeConTitulo(TituloAtencion, e.texto);
        return;
    } catch (const db::ErrorBaseDatos &e) {
        QApplication::restoreOverrideCursor();
        MensajeFallaGuardado(e);
        return;
    } catch (const std::exception &e) {
        QApplication::restoreOverrideCursor();
        MensajeError(QString::fromStdString(e.what()));
        return;
    }
    QApplication::restoreOverrideCursor();
    EdV[5]->setText(v.v[5]);
    m_resultado = r;
    // A refused save stays open on the page and control named in the result.
    if (!r.aceptado) {
        if (r.falla.pagina >= 0)
            pgetablaparametros->setCurrentIndex(r.falla.pagina);
        if (!r.falla.control.isEmpty())
            if (auto *w = findChild<QWidget *>(r.falla.control))
                w->setFocus();
        return;
    }
    // The default-bracket button is spent only once the table is saved.
    if (m_usaBotonImpuesto)
        UsaBotonImpuesto(carpetaEmpresaDe(estado::CodEmpresa));
    // Pending changes are forgotten before the dialog is accepted.
    m_cambios->olvida();
    accept();
}

bool MuestraTablaParametros(QWidget *padre, int pagina, const PasoEmpresaNueva &nueva)
{
    // A modal dialog on a chosen page; the result says whether the values were saved.
    Tfrmtablaparametros forma(padre, nueva);
    forma.fijaPagina(pagina);
    forma.exec();
    return forma.resultado().aceptado;
}
