/*
 * Lists the open month's employees affiliated to one institution: the constructor and `recarga`
 * read them with `LeeTrabajadoresInstitucion` into `m_trabajadores`, and `muestra` rebuilds
 * `m_modelo` from that list. `m_afp`, taken once from `estado::ListaAfp`, chooses the sort fields,
 * the headers and last three columns, and whether the rate-update button is shown.
 * `BtnActualizarClick` writes the fund's new rates and then reloads. `imprimir` builds its report
 * from the cached list, so it prints what was last read, in the order last shown.
 */
#include "masterdata/ui/trabajadores_institucion.h"

#include "core/carpetas.h"
#include "core/estado.h"
#include "core/mensajes.h"
#include "core/mes_abierto.h"
#include "core/ui/ventana_status.h"
#include "masterdata/ui/dialogo_modal.h"

#include <QFont>
#include <QHBoxLayout>
#include <QTableView>
#include <QToolButton>

namespace {
// Two decimals without grouping: 10.5 becomes "10.50".
QString tasa(double v) { return QString::number(v, 'f', 2); }
// The English locale groups thousands with commas and rounds to whole units: 1234567.6 becomes
// "1,234,568".
QString pesos(double v) { return QLocale(QLocale::English).toString(v, 'f', 0); }
} // namespace

TFrmDesTrabAfp::TFrmDesTrabAfp(const QString &codigoInstitucion, QWidget *parent)
    : VentanaLista(parent), m_codigo(codigoInstitucion), m_afp(estado::ListaAfp)
{
    setObjectName(QStringLiteral("FrmDesTrabAfp"));
    // The list is read-only, so the stock add, change, delete and help buttons are both hidden and
    // disabled.
    for (QToolButton *b : {botonAgregar(), botonModificar(), botonEliminar(), botonAyuda()}) {
        b->hide();
        b->setEnabled(false);
    }
    BtnActualizar = new QToolButton(barra());
    BtnActualizar->setObjectName(QStringLiteral("BtnActualizar"));
    BtnActualizar->setText(QStringLiteral("&Actualizar"));
    BtnActualizar->setToolTip(QStringLiteral("Actualizar porcentajes"));
    BtnActualizar->setAutoRaise(true);
    BtnActualizar->setFocusPolicy(Qt::NoFocus);
    // Only the pension-fund list has rates to update; on the health-insurer list the button stays
    // hidden and disabled.
    BtnActualizar->setVisible(m_afp);
    // The rates of a closed month are those its pay was computed with.
    BtnActualizar->setEnabled(m_afp && !MesCerrado(estado::Periodo.AnoNum, estado::Periodo.MesNum));
    // The button is placed just before the close button only when the bar's layout is a horizontal
    // one; otherwise it is parented to the bar but left unplaced.
    if (auto *fila = qobject_cast<QHBoxLayout *>(barra()->layout()))
        fila->insertWidget(fila->indexOf(botonCerrar()), BtnActualizar);
    connect(BtnActualizar, &QToolButton::clicked, this, &TFrmDesTrabAfp::BtnActualizarClick);

    // Column 5 to 7 differ between the two lists.
    fijaCamposOrden(m_afp ? QStringList{"per_numrut", "per_apepat", "per_apemat", "per_nombre", "afp_cotiza", "afp_sis", "afp_ahorro"}
                          : QStringList{"per_numrut", "per_apepat", "per_apemat", "per_nombre", "isa_valuf", "isa_pesos", "isa_7"});
    fijaOrden(QStringLiteral("per_numrut"), QStringLiteral("ASC"));
    grilla()->setModel(&m_modelo);
    // The first reading is by paternal surname, whatever the sort shows.
    m_trabajadores = LeeTrabajadoresInstitucion(CarpetaMes(), m_afp, m_codigo, QStringLiteral("per_apepat"));
    muestra();
}

void TFrmDesTrabAfp::recarga()
{
    // Later readings follow the column and direction the list now sorts by, starting from
    // per_numrut ascending.
    m_trabajadores = LeeTrabajadoresInstitucion(CarpetaMes(), m_afp, m_codigo, columnaOrden(), direccionOrden());
    muestra();
}

void TFrmDesTrabAfp::muestra()
{
    // `clear` also drops the headers, so they are set again on every rebuild.
    m_modelo.clear();
    if (m_afp)
        m_modelo.setHorizontalHeaderLabels({"R.U.T.", "Ap. Paterno", "Ap. Materno", "Nombre", "% AFP", "S.I.S.", "Ahorro"});
    else
        m_modelo.setHorizontalHeaderLabels({"R.U.T.", "Ap. Paterno", "Ap. Materno", "Nombre", "Plan UF", "Plan Pesos", "Sólo 7%"});
    for (const TrabajadorInstitucion &t : std::as_const(m_trabajadores)) {
        QList<QStandardItem *> fila = {new QStandardItem(t.rut), new QStandardItem(t.apePat),
                                       new QStandardItem(t.apeMat), new QStandardItem(t.nombre)};
        if (m_afp) {
            fila << new QStandardItem(tasa(t.afpCotiza)) << new QStandardItem(tasa(t.afpSis))
                 << new QStandardItem(pesos(t.afpAhorro));
        } else {
            // A tick for the employees who pay only the legal 7 %.
            auto *siete = new QStandardItem(t.isa7 == QLatin1String("P") ? QString(QChar(0x2713)) : QString());
            // The displayed text is only a tick or blank, so the raw code is kept under
            // `UserRole`.
            siete->setData(t.isa7, Qt::UserRole);
            siete->setTextAlignment(Qt::AlignCenter);
            siete->setForeground(Qt::red);
            fila << new QStandardItem(QString::number(t.isaValUf, 'f', 2)) << new QStandardItem(pesos(t.isaPesos)) << siete;
        }
        // Only columns 4 and 5 are right-aligned; the seventh keeps the default alignment, or the
        // centring of the tick.
        for (int i = 4; i < 6; ++i)
            fila[i]->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_modelo.appendRow(fila);
    }
    // Selects the first row after every rebuild; an empty list leaves no current row.
    if (m_modelo.rowCount() > 0)
        grilla()->setCurrentIndex(m_modelo.index(0, 0));
}

void TFrmDesTrabAfp::BtnActualizarClick()
{
    // Also stops calls made while the button is disabled, on the health-insurer list, or with
    // nobody to update.
    if (!m_afp || m_trabajadores.isEmpty() || !BtnActualizar->isEnabled())
        return;
    Mensaje(QStringLiteral("Recuerde que si existen trabajadores jubilados\n"
                           "que tienen una cotización distinta, deberá\n"
                           "modificar su cotización individual en el archivo\n"
                           "de Personal una vez terminado este proceso"));
    if (Confirma(QStringLiteral("¿ Seguro de actualizar porcentajes ?")) == IdOk) {
        try {
            ActualizaPorcentajesAfp(CarpetaMes(), m_codigo);
        } catch (const ErrorMesCerrado &e) {
            // Disabling the button makes later calls stop at the guard above.
            BtnActualizar->setEnabled(false);
            AvisaMesCerrado(e);
        } catch (const db::ErrorBaseDatos &e) {
            MensajeError(e.texto);
        }
    }
    // Reloads whether or not the user confirmed and whether the update succeeded.
    recarga();
}

void TFrmDesTrabAfp::imprimir()
{
    // The institution's name is the caption's text after ": ".
    const QString titulo = windowTitle();
    // With a caption "X: Name", `dos` is 1 and `nombre` is "Name"; a caption without ": " gives an
    // empty name.
    const int dos = titulo.indexOf(QStringLiteral(": "));
    const QString nombre = dos < 0 ? QString() : titulo.mid(dos + 2);
    std::optional<reporte::DocumentoPreparado> doc;
    {
        // Closed once the list is built, before the preview opens.
        EsperaReporte espera(this);
        espera.muestra();
        doc = ReporteTrabajadoresInstitucion(m_trabajadores, m_afp, nombre, espera.avance());
    }
    muestraReporte(*doc, this);
}
