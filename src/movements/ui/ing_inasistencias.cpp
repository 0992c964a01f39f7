/*
 * The absences screen: definicion fills the DefinicionEntrada for a days field, and adds a motive
 * group that must be chosen before saving. Saving is refused when the month's days would pass
 * MaximoDiasInasistencia. Reaching exactly that limit queues the employer insurance dialog for
 * insured employees. The motive shown follows the current detail row, and the "Modif. &Seguro"
 * button follows the current employee's insurance flag and day total. Both update from the entry's
 * signals.
 */
#include "movements/ui/ing_inasistencias.h"

#include "core/consultas_datos.h"
#include "core/estado.h"
#include "core/mensajes.h"
#include "movements/inasistencias.h"
#include "movements/ui/graficos_asistencia.h"
#include "movements/ui/valor_seguro_empleador.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace movimientos;

// The lambdas capture the form and use m_grupo and m_motivos, which are built only in the
// constructor body after this definition reaches EntradaMovimiento. They must not run before
// construction ends.
DefinicionEntrada TFrmIngInasistencias::definicion(TFrmIngInasistencias *self)
{
    DefinicionEntrada d;
    d.caption = QStringLiteral("Inasistencias");
    d.titulo = QStringLiteral("INASISTENCIAS");
    d.contextoAyuda = 120;
    d.campos = {{QStringLiteral("Ed_Dias"), QStringLiteral("Ingreso \nDías / ½ Día"), QStringLiteral("INA_CANDIA"), 7}};
    d.teclas = TeclasGrilla::Decimales;
    d.avanzaSinGrabar = false;
    // A missing motive (checkedId -1) refuses the save, resets the field text to "0", and moves
    // focus to the motive group.
    d.antesDeGrabar = [self](const ContextoGrabacion &) {
        if (self->motivoElegido() >= 0)
            return true;
        Mensaje(QStringLiteral("Tiene que elegir tipo de licencia"));
        self->campo(0)->setText(QStringLiteral("0"));
        self->m_grupo->setFocus();
        return false;
    };
    d.graba = [self](const ContextoGrabacion &c) {
        // The index is at least 0 here, because antesDeGrabar has already passed.
        const MotivoInasistencia motivo = MotivosInasistencia().value(self->motivoElegido());
        // Read inside the entry's transaction: rows written for this
        // employee a moment ago count too.
        const double ya = DiasInasistencia(c.carpeta, c.rut);
        const double dias = c.valor();
        // The sum includes the days being typed. For example, with the limit reached less one day,
        // typing 2 is refused and nothing is written. The message is queued on c.despues rather
        // than shown inside the save.
        if (dias + ya > MaximoDiasInasistencia) {
            c.despues->append([] {
                MensajeConTitulo(QStringLiteral(",Atención !"),
                                 QStringLiteral("No puede ingresar mas de 30 días de inasistencias..."), TipoMensaje::Error);
            });
            return false;
        }
        GrabaInasistencia(c.carpeta, c.rut, c.fecha, dias, motivo);
        // Landing exactly on the limit, either with this entry alone or together with the earlier
        // days, queues the insurance check. The rut and carpeta are copied because the queued
        // lambda runs after the save returns.
        if (dias == MaximoDiasInasistencia || dias + ya == MaximoDiasInasistencia) {
            const QString rut = c.rut;
            const QString carpeta = c.carpeta;
            c.despues->append([self, rut, carpeta] {
                if (TieneSeguroCesantia(rut, carpeta))
                    self->abreValorSeguro(rut);
            });
        }
        return true;
    };
    d.titulosTotales = {QStringLiteral("Total Dias")};
    d.formatoTotales = FormatoEntrada::Decimal;
    d.totalesEmpleados = [](const QString &carpeta) {
        QHash<QString, QList<double>> t;
        const QHash<QString, double> s = TotalesInasistencias(carpeta);
        for (auto it = s.cbegin(); it != s.cend(); ++it)
            t.insert(it.key(), {it.value()});
        return t;
    };
    // The month's total counts days, not pesos.
    d.titulosTotalMes = {QStringLiteral("TOTAL GENERAL DIAS")};
    d.totalesMes = [](const QString &carpeta) { return QList<double>{TotalGeneralInasistencias(carpeta)}; };
    d.sqlDetalle = QStringLiteral("SELECT rowid as fila_mov, * FROM Inasiste Where Per_NumRut=:Per_NumRut And Ina_Tipo='I'");
    d.tablaDetalle = QStringLiteral("inasiste");
    d.columnasDetalle = {{QStringLiteral("Fecha"), QStringLiteral("INA_FECDES"), FormatoEntrada::DiaMes},
                         {QStringLiteral("Días"), QStringLiteral("INA_CANDIA"), FormatoEntrada::Decimal},
                         {QStringLiteral("Motivo"), QStringLiteral("INA_COD_MOTIVO"), FormatoEntrada::Texto}};
    return d;
}

TFrmIngInasistencias::TFrmIngInasistencias(QWidget *parent) : EntradaMovimiento(definicion(this), parent)
{
    setObjectName(QStringLiteral("FrmIngInasistencias"));
    // Column 2 is Motivo, the third of columnasDetalle. It stays hidden but is still read by
    // DtSrcMovimientosDataChange.
    grillaDetalle()->setColumnHidden(2, true);
    // Alt+M is "&Marcar Todo"'s.
    m_grupo = new QGroupBox(QStringLiteral("M&otivo"), this);
    m_grupo->setObjectName(QStringLiteral("RGTipo"));
    // StrongFocus lets the group take the focus that antesDeGrabar gives it.
    m_grupo->setFocusPolicy(Qt::StrongFocus);
    auto *v = new QVBoxLayout(m_grupo);
    m_motivos = new QButtonGroup(this);
    // Each button's id is its index in MotivosInasistencia, which motivoElegido and graba rely on.
    for (int i = 0; i < MotivosInasistencia().size(); ++i) {
        auto *r = new QRadioButton(MotivosInasistencia()[i].item, m_grupo);
        r->setObjectName(QStringLiteral("RGTipo%1").arg(i));
        m_motivos->addButton(r, i);
        v->addWidget(r);
    }
    // Choosing a motive sends focus back to the days field.
    connect(m_motivos, &QButtonGroup::idClicked, this, [this] { campo(0)->setFocus(); });
    zonaCampos()->addWidget(m_grupo);

    connect(agregaBoton(QStringLiteral("btnimprimir"), QStringLiteral("&Imprimir")), &QPushButton::clicked, this,
            &TFrmIngInasistencias::btnimprimirClick);
    m_seguro = agregaBoton(QStringLiteral("BtnSeguro"), QStringLiteral("Modif. &Seguro"),
                           QStringLiteral("Modifica Seguro Desempleo"));
    connect(m_seguro, &QPushButton::clicked, this, &TFrmIngInasistencias::RxDBGrid1DblClick);
    connect(agregaBoton(QStringLiteral("SpeedButton2"), QStringLiteral("&Graficar"), QStringLiteral("Graficar inasistencias...")),
            &QPushButton::clicked, this, &TFrmIngInasistencias::SpeedButton2Click);
    connect(agregaBoton(QStringLiteral("SpeedButton3"), QStringLiteral("Con&figurar"), QStringLiteral("Configurar gráfico...")),
            &QPushButton::clicked, this, &TFrmIngInasistencias::SpeedButton3Click);
    connect(agregaBotonDetalle(QStringLiteral("SpeedButton5"), QStringLiteral("Imprimir &Detalle")), &QPushButton::clicked,
            this, &TFrmIngInasistencias::SpeedButton5Click);
    // A double-click on an employee opens the same insurance path as "Modif. &Seguro".
    connect(this, &EntradaMovimiento::dobleClickEmpleado, this, &TFrmIngInasistencias::RxDBGrid1DblClick);
    // A new employee refreshes both the motive shown and the insurance button.
    connect(this, &EntradaMovimiento::empleadoCambiado, this, [this] {
        DtSrcMovimientosDataChange();
        DBEdit2Change();
    });
    connect(grillaDetalle()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TFrmIngInasistencias::DtSrcMovimientosDataChange);
    // Nothing is checked until a detail row or the user picks a motive.
    eligeMotivo(-1);
    DBEdit2Change();
}

// Returns -1 when no motive is checked.
int TFrmIngInasistencias::motivoElegido() const { return m_motivos->checkedId(); }

void TFrmIngInasistencias::eligeMotivo(int indice)
{
    // A valid id just checks its button. Any other id, such as -1, falls through and clears all
    // buttons.
    if (QAbstractButton *b = m_motivos->button(indice)) {
        b->setChecked(true);
        return;
    }
    // An exclusive group keeps one button checked; let go of it for a moment.
    m_motivos->setExclusive(false);
    for (QAbstractButton *b : m_motivos->buttons())
        b->setChecked(false);
    m_motivos->setExclusive(true);
}

void TFrmIngInasistencias::DtSrcMovimientosDataChange()
{
    if (!m_motivos)
        return;
    // With no detail rows, no motive is checked; otherwise the row's INA_COD_MOTIVO picks the
    // button.
    eligeMotivo(filasDetalle() > 0 ? IndiceMotivo(valorDetalle(QStringLiteral("INA_COD_MOTIVO")).toString()) : -1);
}

void TFrmIngInasistencias::DBEdit2Change()
{
    if (!m_seguro)
        return;
    // The employee counts as insured only when TIENE_SEGURO, trimmed, is exactly "S". The button
    // also needs the employee's first total, the month's days, above 0.
    const bool asegurado = empleado(filaActual()).value(QStringLiteral("TIENE_SEGURO")).toString().trimmed() == QLatin1String("S");
    m_seguro->setEnabled(asegurado && totalesActual().value(0) > 0);
}

void TFrmIngInasistencias::RxDBGrid1DblClick()
{
    // Without absence days this month, the double-click does nothing.
    if (totalesActual().value(0) <= 0)
        return;
    const QString rut = rutActual();
    if (TieneSeguroCesantia(rut, carpeta()))
        abreValorSeguro(rut);
    else
        MensajeConTitulo(QStringLiteral("Anteción !"),
                         QStringLiteral("El trabajador seleccionado no tiene seguro de desempleo..."),
                         TipoMensaje::Informacion);
}

void TFrmIngInasistencias::abreValorSeguro(const QString &rut)
{
    TFrmValorSeguroEmpleador d(rut, this);
    ejecuta(d);
}

void TFrmIngInasistencias::btnimprimirClick()
{
    if (const auto doc = InformeTotalInasistencias(carpeta()))
        muestra(*doc);
}

void TFrmIngInasistencias::SpeedButton5Click()
{
    if (const auto doc = InformeDetalleInasistencias(carpeta(), rutActual(), nombreCompleto(filaActual())))
        muestra(*doc);
}

void TFrmIngInasistencias::SpeedButton2Click()
{
    PeticionGrafico p;
    p.primerMes = p.ultimoMes = estado::Periodo.MesNum;
    // The day comes from the "INASISTENCIAS" key that the configure dialog below also uses.
    p.dia = LeerDiaGrafico(QStringLiteral("INASISTENCIAS"));
    // "I" asks for absences.
    GraficarAtrasosInasistencias(QStringLiteral("I"), p, this, ejecutaDialogo);
    activa();
}

void TFrmIngInasistencias::SpeedButton3Click()
{
    TFrmCfg_Grafico d(QStringLiteral("INASISTENCIAS"), this);
    ejecuta(d);
}
