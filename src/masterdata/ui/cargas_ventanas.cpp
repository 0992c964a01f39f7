/*
 * Lists the working month's retroactive family allowances and edits them. TFormaCargas fills a
 * ModeloDatos from cargasre joined with personal, and each of its add, change and delete actions
 * ends in recarga, so the grid shows the table as it is after the dialog closes. TFormaEdCargas
 * fills the employee combo and the parallel m_ruts. For a change it reads that RUT's first record,
 * then checks count, amount and employee in that order. It saves through cargas::GuardaCarga with
 * the row as read, so a row changed meanwhile raises ErrorFilaCambiada instead of being written
 * over. A successful save or delete is followed by finiquitos::DiceFiniquitosPorGuardar for that
 * RUT.
 */
#include "masterdata/ui/cargas_ventanas.h"
#include "annual/finiquitos.h"

#include "core/carpetas.h"
#include "core/estado.h"
#include "core/mensajes.h"
#include "core/mes_abierto.h"
#include "core/ui/cambios_pendientes.h"
#include "core/ui/campos_numericos.h"
#include "masterdata/cargas_retroactivas.h"
#include "masterdata/ui/dialogo_modal.h"
#include "platform/db/consulta.h"
#include "platform/db/sentencia.h"
#include "platform/os/numero_regional.h"
#include "platform/widgets/edit_monto.h"
#include "platform/widgets/modelo_datos.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

TFormaCargas::TFormaCargas(QWidget *parent) : VentanaLista(parent)
{
    setObjectName(QStringLiteral("FormaCargas"));
    setWindowTitle(QStringLiteral("CARGAS RETROACTIVAS"));
    resize(700, 400);
    // This list offers no printing.
    botonImprimir()->hide();
    // The bar reads "&Modificar", "&Agregar", "&Eliminar", "A&yuda", "&Cerrar".
    if (auto *fila = qobject_cast<QBoxLayout *>(barra()->layout())) {
        fila->removeWidget(botonModificar());
        fila->insertWidget(0, botonModificar());
    }
    m_modelo = new ModeloDatos(this);
    m_modelo->fijaColumnas({{QStringLiteral("R.U.T."), QStringLiteral("PER_NUMRUT")},
                            {QStringLiteral("Nombre"), QStringLiteral("per_nombre")},
                            {QStringLiteral("Apellido Paterno"), QStringLiteral("per_apepat")},
                            {QStringLiteral("Apellido Materno"), QStringLiteral("per_apemat")},
                            {QStringLiteral("Cantidad"), QStringLiteral("CAR_CANTID")},
                            {QStringLiteral("Valor"), QStringLiteral("CAR_VALOR"), FormatoColumna::Monto}});
    grilla()->setModel(m_modelo);
    grilla()->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    // In a closed month the three editing buttons are disabled once, when the window is built.
    const bool cerrado = MesCerrado(estado::Periodo.AnoNum, estado::Periodo.MesNum);
    if (cerrado) {
        botonAgregar()->setEnabled(false);
        botonModificar()->setEnabled(false);
        botonEliminar()->setEnabled(false);
    }
    recarga();
}

int TFormaCargas::cantidadFilas() const
{
    return m_modelo->rowCount();
}

QString TFormaCargas::rutFila(int fila) const
{
    // The RUT is returned untrimmed, as stored, which is also how the editor's m_ruts holds
    // PER_NUMRUT, so the editor's indexOf can find it.
    return m_modelo->valor(fila, QStringLiteral("PER_NUMRUT")).toString();
}

void TFormaCargas::recarga()
{
    try {
        db::Consulta q(CarpetaMes());
        q.agrega(QStringLiteral("select cargasre.*, personal.per_nombre, "));
        q.agrega(QStringLiteral("personal.per_apepat, personal.per_apemat "));
        q.agrega(QStringLiteral("from cargasre, personal "));
        q.agrega(QStringLiteral("where cargasre.per_numrut = personal.per_numrut "));
        // Ordered by RUT and then by rowid, so an employee's rows sit together, lowest rowid
        // first.
        q.agrega(QStringLiteral("order by cargasre.PER_NUMRUT, cargasre.rowid "));
        q.abre();
        m_modelo->carga(q);
    } catch (const db::ErrorBaseDatos &e) {
        // The grid is emptied rather than left showing rows of an earlier read.
        m_modelo->limpia();
        // A company another workstation restored or deleted is told in the
        // words a save is refused with.
        MensajeError(db::baseReemplazada(CarpetaMes()) ? e.texto : QStringLiteral("No se puede abrir tabla: Personal"));
    }
    // The first row becomes current, so Modificar and Eliminar have a row right after loading.
    if (m_modelo->rowCount() > 0)
        grilla()->setCurrentIndex(m_modelo->index(0, 0));
}

void TFormaCargas::agregar()
{
    // An empty RUT puts the editor in add mode.
    TFormaEdCargas editor(QString(), this);
    ejecutaModal(editor);
    recarga();
}

void TFormaCargas::modificar()
{
    if (hayFilaActual()) {
        TFormaEdCargas editor(rutFila(filaActual()), this);
        ejecutaModal(editor);
    }
    // The list is reloaded even when nothing was selected or the edit was cancelled.
    recarga();
}

void TFormaCargas::eliminar()
{
    // Only an explicit IdOk deletes; any other answer just reloads.
    if (hayFilaActual() && Confirma(QStringLiteral("¿ Elimina este registro ?")) == IdOk) {
        try {
            const QString rut = rutFila(filaActual());
            // Deleted by RUT, not by the selected row.
            cargas::EliminaCargas(rut);
            finiquitos::DiceFiniquitosPorGuardar(rut);
        } catch (const db::ErrorBaseDatos &e) {
            // When the delete throws, the settlement call above is skipped, since it comes after
            // the failing call.
            MensajeFallaGuardado(e);
        }
    }
    recarga();
}

TFormaEdCargas::TFormaEdCargas(const QString &rut, QWidget *parent) : QDialog(parent), m_rut(rut)
{
    setObjectName(QStringLiteral("FormaEdCargas"));
    CBoxPersonal = new QComboBox(this);
    CBoxPersonal->setObjectName(QStringLiteral("CBoxPersonal"));
    edtcantidad = new QLineEdit(QStringLiteral("0"), this);
    edtcantidad->setObjectName(QStringLiteral("edtcantidad"));
    // At most two characters, so the count runs from 0 to 99.
    edtcantidad->setMaxLength(2);
    // Pesos as the clerk types them ("12.000"), read by the number reader.
    edtvalor = new EditMonto(FormaNumero{QStringLiteral("Valor Total Cargas")}, this);
    edtvalor->setObjectName(QStringLiteral("edtvalor"));
    // The nine digits the field has always taken, refused past them by the
    // number reader quoting what was typed: a character limit would cut it
    // into another number.
    edtvalor->fijaCifras(9);
    edtvalor->fijaValor(0);
    // The validator lets only digits be typed; the number reader in BtnAceptarClick checks the
    // text a second time.
    edtcantidad->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edtcantidad));
    // An emptied field reads 0 again on leaving it.
    for (QLineEdit *e : {static_cast<QLineEdit *>(edtcantidad), static_cast<QLineEdit *>(edtvalor)}) {
        connect(e, &QLineEdit::editingFinished, e, [e] {
            if (e->text().isEmpty())
                e->setText(QStringLiteral("0"));
        });
    }
    BtnAceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    BtnAceptar->setObjectName(QStringLiteral("BtnAceptar"));
    BtnCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    BtnCancelar->setObjectName(QStringLiteral("BtnCancelar"));
    BtnAceptar->setAutoDefault(false);
    BtnCancelar->setAutoDefault(false);
    // Neither button takes Enter by focus; Enter always goes to Aceptar as the default.
    BtnAceptar->setDefault(true);
    connect(BtnAceptar, &QPushButton::clicked, this, &TFormaEdCargas::BtnAceptarClick);
    connect(BtnCancelar, &QPushButton::clicked, this, &QDialog::reject);

    auto *campos = new QFormLayout;
    campos->addRow(QStringLiteral("&Empleado"), CBoxPersonal);
    campos->addRow(QStringLiteral("Cantidad"), edtcantidad);
    campos->addRow(QStringLiteral("Valor Total Cargas"), edtvalor);
    auto *botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(BtnAceptar);
    botones->addWidget(BtnCancelar);
    auto *principal = new QVBoxLayout(this);
    principal->addLayout(campos);
    principal->addLayout(botones);

    try {
        // The month's employees, sorted by paternal surname under Spanish collation with rowid for
        // ties. m_ruts grows in step with the combo, so combo item i belongs to m_ruts[i].
        db::Consulta q(CarpetaMes(), QStringLiteral("select * from personal order by PER_APEPAT collate ESPANOL, rowid"));
        q.abre();
        for (; !q.eof(); q.siguiente()) {
            CBoxPersonal->addItem(q.texto(QStringLiteral("PER_APEPAT")).trimmed() + ' '
                                  + q.texto(QStringLiteral("PER_APEMAT")).trimmed() + ' '
                                  + q.texto(QStringLiteral("PER_NOMBRE")).trimmed());
            m_ruts.append(q.texto(QStringLiteral("PER_NUMRUT")));
        }
    } catch (const db::ErrorBaseDatos &e) {
        // A failed read leaves the combo partly filled or empty; the editor still opens.
        MensajeError(e.texto);
    }
    // No employee is preselected; a change sets one below.
    CBoxPersonal->setCurrentIndex(-1);
    // activated fires only on the clerk's choice, so setting the employee for a change does not
    // raise the warning.
    connect(CBoxPersonal, &QComboBox::activated, this, [this] { CBoxPersonalClick(); });

    if (m_rut.isEmpty()) {
        setWindowTitle(QStringLiteral("Agregar Cargas Retroactivas"));
    } else {
        setWindowTitle(QStringLiteral("Modificar Cargas Retroactivas"));
        try {
            const auto c = cargas::PrimeraCarga(m_rut);
            // With no record found, m_leida is FilaLeida::ninguna() and the fields keep their zero
            // defaults.
            m_leida = c ? c->leida : FilaLeida::ninguna();
            if (c) {
                edtcantidad->setText(QString::number(c->cantidad));
                edtvalor->fijaValor(double(c->valor));
            }
        } catch (const db::ErrorBaseDatos &e) {
            MensajeError(e.texto);
        }
        // A RUT missing from the month's personnel gives index -1, so the combo stays empty and
        // BtnAceptarClick refuses with "Debe ingresar un Empleado".
        CBoxPersonal->setCurrentIndex(int(m_ruts.indexOf(m_rut)));
        // A change keeps its employee: saving under another one would leave
        // the first record behind.
        CBoxPersonal->setEnabled(false);
    }
    m_cambios = new CambiosPendientes(this);
}

void TFormaEdCargas::reject()
{
    // Reached by Cancelar, Esc and the window's close button alike; when puedeDescartar says no,
    // the dialog stays open.
    if (!m_cambios->puedeDescartar())
        return;
    QDialog::reject();
}

void TFormaEdCargas::CBoxPersonalClick()
{
    const int i = CBoxPersonal->currentIndex();
    if (i < 0 || i >= m_ruts.size())
        return;
    try {
        // The warning only informs; the clerk may still save another record for that worker.
        if (cargas::TieneCargas(m_ruts[i]))
            MensajeConTitulo(QStringLiteral("Información"), QStringLiteral("Señor usuario, este trabajador tiene cargas retroactivas"),
                             TipoMensaje::Informacion);
    } catch (const db::ErrorBaseDatos &e) {
        MensajeError(e.texto);
    }
}

void TFormaEdCargas::BtnAceptarClick()
{
    // The count is read by the number reader: "-1" or "2," is refused by
    // name, never stored or taken for no count.
    const NumeroLeido cantidad = LeeNumeroTecleado(edtcantidad->text(), FormaNumero{QStringLiteral("Cantidad"), 0, false, false, 2});
    if (cantidad.estado == NumeroLeido::Invalido) {
        Aviso(cantidad.motivo);
        edtcantidad->setFocus();
        return;
    }
    // An empty field, or the "0" it starts with, is refused as a missing count.
    if (!cantidad.valido() || cantidad.valor == 0) {
        Aviso(QStringLiteral("Debe ingresar la cantidad"));
        edtcantidad->setFocus();
        return;
    }
    // The amount must pass its field check before its value is read.
    if (!CompruebaCampoNumerico(edtvalor))
        return;
    const long long valor = EnteroMonto(edtvalor->valor(), QStringLiteral("Valor Total Cargas"));
    // A zero amount is refused like a missing one.
    if (valor == 0) {
        Aviso(QStringLiteral("Debe ingresar valor cargas"));
        edtvalor->setFocus();
        return;
    }
    const int i = CBoxPersonal->currentIndex();
    // The employee is checked last, after both numbers; -1 means none was chosen.
    if (i < 0 || i >= m_ruts.size()) {
        Aviso(QStringLiteral("Debe ingresar un Empleado"));
        CBoxPersonal->setFocus();
        return;
    }
    try {
        // The second argument is true in add mode (empty m_rut). m_leida lets the save check the
        // stored row against what was read.
        cargas::GuardaCarga({m_ruts[i], int(cantidad.valor), valor, m_leida}, m_rut.isEmpty());
    } catch (const ErrorFilaCambiada &e) {
        // What was typed stays; told, the clerk may save it over the stored row.
        m_leida = e.releida;
        // The dialog stays open after the error.
        MensajeError(e.texto);
        return;
    } catch (const db::ErrorBaseDatos &e) {
        MensajeFallaGuardado(e);
        return;
    }
    // Reached only after a save that did not throw.
    finiquitos::DiceFiniquitosPorGuardar(m_ruts[i]);
    accept();
}
