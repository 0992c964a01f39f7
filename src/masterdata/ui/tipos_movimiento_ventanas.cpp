/*
 * Keeps the month's movement types (haberes and descuentos) in two windows: a list that loads
 * table Tiposmov of the month folder into a grid, and an editor dialog that the list opens modally
 * to add or modify one type. After the editor closes or a deletion is tried, the list reloads and
 * reselects the code that was current. The editor's check boxes only mirror the state m_estado: a
 * click goes to that state and every box is then redrawn from it. Accepting validates, counts the
 * movements that would change side, asks for confirmation, then writes to the active company or to
 * all companies; a row changed elsewhere keeps the typed data and records the reread row.
 */
#include "masterdata/ui/tipos_movimiento_ventanas.h"
#include "annual/finiquitos.h"

#include "core/carpetas.h"
#include "core/configuracion.h"
#include "core/estado.h"
#include "core/mensajes.h"
#include "core/mes_abierto.h"
#include "core/textos.h"
#include "core/ui/cambios_pendientes.h"
#include "masterdata/cuentas.h"
#include "masterdata/ui/cuentas_ventanas.h"
#include "masterdata/ui/dialogo_modal.h"
#include "platform/db/consulta.h"
#include "platform/ini/archivo_ini.h"
#include "platform/widgets/enter_como_tab.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

// ---------------------------------------------------------------- list

TFormaMntHabDesc::TFormaMntHabDesc(QWidget *parent) : VentanaLista(parent)
{
    setObjectName(QStringLiteral("FormaMntHabDesc"));
    setWindowTitle(QStringLiteral("Haberes y Descuentos"));
    botonCerrar()->setText(QStringLiteral("&Salir"));

    m_modelo.fijaColumnas({{QStringLiteral("Código"), QStringLiteral("mov_codigo")},
                           {QStringLiteral("Nombre"), QStringLiteral("mov_nombre")},
                           {QStringLiteral("Tipo"), QStringLiteral("mov_tipo")},
                           {QStringLiteral("N° Cuenta"), QStringLiteral("MOV_CUENTA")}});
    grilla()->setModel(&m_modelo);

    // The marks only display the current row: they ignore the mouse and take no focus, so only
    // muestraMarcas changes them.
    auto marca = [this](const QString &nombre, const QString &texto) {
        auto *c = new QCheckBox(texto, this);
        c->setObjectName(nombre);
        c->setAttribute(Qt::WA_TransparentForMouseEvents);
        c->setFocusPolicy(Qt::NoFocus);
        return c;
    };
    ChkFijo = marca(QStringLiteral("ChkFijo"), QStringLiteral("Fijo para el Período"));
    ChkProporcional = marca(QStringLiteral("ChkProporcional"), QStringLiteral("Prop. Días Trab."));
    ChkPorcentaje = marca(QStringLiteral("ChkPorcentaje"), QStringLiteral("% del Sueldo"));
    BtnCtasSistema = new QPushButton(QStringLiteral("Ctas. del Sistema"), this);
    BtnCtasSistema->setObjectName(QStringLiteral("BtnCtasSistema"));
    auto *pie = new QHBoxLayout;
    pie->addWidget(ChkFijo);
    pie->addWidget(ChkProporcional);
    pie->addWidget(ChkPorcentaje);
    pie->addStretch();
    pie->addWidget(BtnCtasSistema);
    disposicion()->addLayout(pie);
    // Opens the system accounts window modally; the list is not reloaded afterwards.
    connect(BtnCtasSistema, &QPushButton::clicked, this, [this] {
        TFrmCtasSistema cuentas(this);
        ejecutaModal(cuentas);
    });

    // In a closed month, adding, modifying and deleting are switched off, but the list still
    // loads.
    const bool cerrado = MesCerrado(estado::Periodo.AnoNum, estado::Periodo.MesNum);
    botonAgregar()->setEnabled(!cerrado);
    botonModificar()->setEnabled(!cerrado);
    botonEliminar()->setEnabled(!cerrado);
    recarga();
}

void TFormaMntHabDesc::recarga()
{
    // The code is taken before the reload so the same type can be reselected afterwards.
    const QString actual = codigoActual();
    db::Consulta q(CarpetaMes(), QStringLiteral("select * from Tiposmov order by mov_codigo, mov_tipo "));
    q.abre();
    m_modelo.carga(q);
    // recarga runs after every edit and deletion; UniqueConnection keeps muestraMarcas connected
    // once, not once per reload.
    if (grilla()->selectionModel())
        connect(grilla()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                &TFormaMntHabDesc::muestraMarcas, Qt::UniqueConnection);
    // When the remembered code is gone (for example, just deleted), fila stays 0 and the first row
    // is selected; with duplicate codes the last match wins.
    int fila = 0;
    for (int i = 0; i < m_modelo.rowCount(); ++i)
        if (m_modelo.valor(i, QStringLiteral("mov_codigo")).toString() == actual)
            fila = i;
    // With an empty table no index is set, and muestraMarcas then clears every mark because
    // filaActual is negative.
    if (m_modelo.rowCount() > 0)
        grilla()->setCurrentIndex(m_modelo.index(fila, 0));
    muestraMarcas();
}

void TFormaMntHabDesc::muestraMarcas()
{
    // A mark is checked only when its field, trimmed, is exactly "S": "S " checks it, while "N",
    // empty or no row clears it. The fixed flag's field has no mov_ prefix.
    const int f = filaActual();
    auto si = [&](const char *campo) {
        return f >= 0 && m_modelo.valor(f, QString::fromLatin1(campo)).toString().trimmed() == QLatin1String("S");
    };
    ChkFijo->setChecked(si("fijo"));
    ChkProporcional->setChecked(si("mov_proporcional"));
    ChkPorcentaje->setChecked(si("mov_porcentaje"));
}

QString TFormaMntHabDesc::codigoActual() const
{
    const int f = filaActual();
    // Empty when no row is current.
    return f < 0 ? QString() : m_modelo.valor(f, QStringLiteral("mov_codigo")).toString();
}

void TFormaMntHabDesc::agregar()
{
    // No editor opens when no free code is left; the editor asks for the next code itself, so an
    // empty code and name are passed.
    if (SiguienteCodigoMovimiento(CarpetaMes()).isEmpty()) {
        Mensaje(MsjSinCodigos);
        return;
    }
    TFormaEdTipMov editor(false, {}, {}, this);
    ejecutaModal(editor);
    // The list reloads whether the editor was accepted or cancelled.
    recarga();
    grilla()->setFocus();
}

void TFormaMntHabDesc::modificar()
{
    const int f = filaActual();
    if (f < 0)
        return;
    // The code and name given here are the originals; the editor rereads the full row from the
    // month folder.
    TFormaEdTipMov editor(true, codigoActual(), m_modelo.valor(f, QStringLiteral("mov_nombre")).toString(), this);
    ejecutaModal(editor);
    recarga();
    grilla()->setFocus();
}

namespace {

// "El Movimiento BONO tiene 3 movimientos en julio de 2026", "... tiene 12
// movimientos de enero a diciembre de 2027", with the companies that hold
// them when the change reaches several.
QString tieneMovimientos(const QString &nombre, const MovimientosDelTipoEnMeses &movimientos, const QString &porEmpresa = {})
{
    // Example: name " BONO" with 3 movements in one month gives "El Movimiento BONO tiene 3 ...:".
    // A non-empty porEmpresa adds " (...)" before the colon.
    return QStringLiteral("El Movimiento %1 tiene %2 %3%4:")
        .arg(nombre.trimmed(), TextoMovimientos(movimientos.total()), EnMeses(movimientos.meses()),
             porEmpresa.isEmpty() ? QString() : QStringLiteral(" (") + porEmpresa + QLatin1Char(')'));
}

// The movements of the later closed months, which the write leaves as their
// closing counted them: "Quedan como están los 5 movimientos de abril a
// agosto de 2027, meses cerrados."; empty when there are none.
QString quedanEnCerrados(const MovimientosDelTipoEnMeses &movimientos)
{
    // Singular or plural is chosen twice: by the movement count n for the sentence, and by the
    // number of closed months for "mes cerrado" versus "meses cerrados". The leading newline lets
    // callers append the result straight after their text.
    const int n = movimientos.totalCerrados();
    if (n == 0)
        return {};
    const QString meses = TextoMesesDelAno(movimientos.ano, movimientos.cerrados.keys());
    const QString cerrados = movimientos.cerrados.size() == 1 ? QStringLiteral("mes cerrado") : QStringLiteral("meses cerrados");
    return QLatin1Char('\n')
         + (n == 1 ? QStringLiteral("Queda como está 1 movimiento de %1, %2.").arg(meses, cerrados)
                   : QStringLiteral("Quedan como están los %1 de %2, %3.").arg(TextoMovimientos(n), meses, cerrados));
}

// "esos 3 movimientos", "ese movimiento".
QString esosMovimientos(int cantidad)
{
    // Example: 1 gives "ese movimiento", 3 gives "esos " plus the count text.
    return cantidad == 1 ? QStringLiteral("ese movimiento") : QStringLiteral("esos ") + TextoMovimientos(cantidad);
}

} // namespace

void TFormaMntHabDesc::eliminar()
{
    const int f = filaActual();
    if (f < 0)
        return;
    // The code is taken before the dialog, so the deletion applies to the row that was confirmed.
    const QString codigo = codigoActual();
    const QString pregunta = QStringLiteral("¿ Elimina este Movimiento ?");
    try {
        // The type's movements go with it, in this month and in the later
        // open months of the year that hold copies: the clerk is told how
        // many and where, and the deletion takes exactly those.
        const MovimientosDelTipoEnMeses movimientos = MovimientosQueSeEliminan(CarpetaMes(), codigo);
        const int n = movimientos.total();
        // With no movements a general warning is shown; otherwise the question names the type and
        // how many movements go with it. Both forms add the closed-month note.
        const int respuesta = n == 0
            ? Confirma(QStringLiteral("Antes de eliminar un Movimiento asegúrese que no ha sido asignado"),
                       QStringLiteral("a ningun trabajador, de lo contrario se produciran fallas en el Sistema.")
                           + quedanEnCerrados(movimientos) + QLatin1Char('\n') + pregunta)
            : Confirma(tieneMovimientos(m_modelo.valor(f, QStringLiteral("mov_nombre")).toString(), movimientos),
                       (n == 1 ? QStringLiteral("al eliminarlo se elimina también ")
                               : QStringLiteral("al eliminarlo se eliminan también "))
                           + esosMovimientos(n) + QLatin1Char('.') + quedanEnCerrados(movimientos) + QLatin1Char('\n')
                           + pregunta);
        // Any answer other than IdOk leaves everything untouched.
        if (respuesta == IdOk) {
            // Deleted here; a later month that could not be written now
            // follows at the next start, and the clerk is told so.
            if (const QString aviso = EliminaTipoMovimiento(CarpetaMes(), codigo, n); !aviso.isEmpty())
                Mensaje(aviso);
            // Its movements of the working month went with it.
            if (n > 0)
                finiquitos::DiceFiniquitosPorGuardar();
        }
    } catch (const db::ErrorBaseDatos &e) {
        // A failed read or write is reported here; the reload below still runs.
        MensajeFallaGuardado(e);
    }
    // Runs after a deletion, a refusal or a failure alike, so the grid always shows the stored
    // rows.
    recarga();
}

void TFormaMntHabDesc::imprimir()
{
    // Straight to the printer; with no types nothing prints.
    const reporte::DocumentoPreparado documento = ReporteTiposMovimiento(LeeTiposMovimiento(CarpetaMes(), OrdenTiposMov::PorTipo));
    if (documento.cantidadPaginas() > 0)
        imprimeReporte(documento, this);
}

// ---------------------------------------------------------------- editor

namespace {

// One check box of the editor: the mark it stands for, its object name and its caption with &
// mnemonic.
struct DefinicionCasilla {
    CasillaTipoMov casilla;
    const char *nombre;
    const char *texto;
};

// The order sets the grid position: entry i goes to row i % 7, column i / 7. The 13 entries fill
// column 0 (Imponible to NoTributable, rows 0–6) and column 1 rows 0–5 (Caja to SemanaCorrida).
const DefinicionCasilla Casillas[] = {
    {CasillaTipoMov::Imponible, "ChkImponible", "&Imponible"},
    {CasillaTipoMov::NoImponible, "ChkNoImponible", "&No imponible"},
    {CasillaTipoMov::Descuento, "ChkDescuento", "&Descuento"},
    {CasillaTipoMov::LeyProfesores, "ChkLeyProfesores", "&Ley Profesores"},
    {CasillaTipoMov::SinGratificacion, "ChkSinGratificacion", "&Sin Gratificación"},
    {CasillaTipoMov::Negativo, "ChkNegativo", "N&egativo"},
    {CasillaTipoMov::NoTributable, "ChkNoTributable", "No &tributable"},
    {CasillaTipoMov::Caja, "ChkCaja", "Caja"},
    {CasillaTipoMov::Fijo, "ChkFijo", "&Fijo para el periodo"},
    {CasillaTipoMov::Proporcional, "ChkProporcional", "Proporcional días Trabajados"},
    {CasillaTipoMov::Porcentaje, "ChkPorcentaje", "% del Sueldo"},
    {CasillaTipoMov::HrsExtras, "ChkHorasExtras", "Calcula Horas Extras"},
    {CasillaTipoMov::SemanaCorrida, "ChkSemanaCorrida", "Calcula Semana Corrida"},
};

} // namespace

TFormaEdTipMov::TFormaEdTipMov(bool modificar, const QString &codigo, const QString &nombre, QWidget *parent)
    : QDialog(parent), m_modificar(modificar), m_codigoOriginal(codigo), m_nombreOriginal(nombre)
{
    setObjectName(QStringLiteral("FormaEdTipMov"));
    // The code is never typed; it shows "00" until the read type or the next free code replaces
    // it.
    EdCodigo = new QLineEdit(QStringLiteral("00"), this);
    EdCodigo->setObjectName(QStringLiteral("EdCodigo"));
    EdCodigo->setReadOnly(true);
    EdCodigo->setFocusPolicy(Qt::NoFocus);
    EdNombre = new QLineEdit(this);
    EdNombre->setObjectName(QStringLiteral("EdNombre"));
    EdNombre->setMaxLength(25);
    // textEdited fires only on typing, not on setText, so uppercasing does not loop. The cursor is
    // restored because setText would move it to the end.
    connect(EdNombre, &QLineEdit::textEdited, this, [this](const QString &t) {
        if (t != t.toUpper()) {
            const int pos = EdNombre->cursorPosition();
            EdNombre->setText(t.toUpper());
            EdNombre->setCursorPosition(pos);
        }
    });
    EdCuenta = new QComboBox(this);
    EdCuenta->setObjectName(QStringLiteral("EdCuenta"));
    BtnCuentas = new QPushButton(QStringLiteral("..."), this);
    BtnCuentas->setObjectName(QStringLiteral("BtnCuentas"));
    BtnCuentas->setToolTip(QStringLiteral("Maestro de cuentas"));
    MarcaBotonDeCampo(BtnCuentas);

    auto *cajas = new QGridLayout;
    int i = 0;
    for (const DefinicionCasilla &d : Casillas) {
        auto *c = new QCheckBox(QString::fromUtf8(d.texto), this);
        c->setObjectName(QString::fromLatin1(d.nombre));
        m_casillas.insert(static_cast<int>(d.casilla), c);
        cajas->addWidget(c, i % 7, i / 7);
        const CasillaTipoMov cual = d.casilla;
        // clicked is a user action only. The state decides what the click means, and
        // muestraCasillas then redraws every box and the Caja and HrsExtras enabled states from
        // it.
        connect(c, &QCheckBox::clicked, this, [this, cual](bool marcada) {
            m_estado.marca(cual, marcada);
            muestraCasillas();
        });
        ++i;
    }
    ChkTodasEmpresas = new QCheckBox(QStringLiteral("Todas las Empresas"), this);
    ChkTodasEmpresas->setObjectName(QStringLiteral("ChkTodasEmpresas"));
    // Row 6 of column 1 is the one cell the 13 marks leave free.
    cajas->addWidget(ChkTodasEmpresas, 6, 1);

    BtnAceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    BtnAceptar->setObjectName(QStringLiteral("BtnAceptar"));
    BtnAceptar->setDefault(true);
    // "&Ley Profesores" holds the L: Alt+L would only move between the two.
    BtnLimpiar = new QPushButton(QStringLiteral("Lim&piar"), this);
    BtnLimpiar->setObjectName(QStringLiteral("BtnLimpiar"));
    BtnCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    BtnCancelar->setObjectName(QStringLiteral("BtnCancelar"));
    connect(BtnAceptar, &QPushButton::clicked, this, &TFormaEdTipMov::BtnAceptarClick);
    connect(BtnLimpiar, &QPushButton::clicked, this, &TFormaEdTipMov::BtnLimpiarClick);
    connect(BtnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(BtnCuentas, &QPushButton::clicked, this, &TFormaEdTipMov::BtnCuentasClick);

    auto *cuenta = new QHBoxLayout;
    cuenta->addWidget(EdCuenta, 1);
    cuenta->addWidget(BtnCuentas);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Código"), EdCodigo);
    form->addRow(QStringLiteral("Nombre"), EdNombre);
    form->addRow(QStringLiteral("N° Cuenta"), cuenta);
    auto *botones = new QHBoxLayout;
    botones->addWidget(BtnLimpiar);
    botones->addStretch();
    botones->addWidget(BtnAceptar);
    botones->addWidget(BtnCancelar);
    auto *principal = new QVBoxLayout(this);
    principal->addLayout(form);
    principal->addLayout(cajas);
    principal->addLayout(botones);

    // Weekly-rest pay can be set only in a month that pays it.
    m_semanaCorrida = SemanaCfg(CarpetaMes()).sCorridaAcoge();
    // The accounts are loaded before the type is read, so findText can find the stored account.
    llenaCuentas();

    if (m_modificar) {
        setWindowTitle(QStringLiteral("Modificar datos de un Movimiento"));
        m_leido = LeeTipoMovimiento(CarpetaMes(), codigo);
        // When the row cannot be read, m_leido stays empty and the fields keep their defaults.
        if (const auto &tipo = m_leido) {
            EdCodigo->setText(tipo->codigo);
            EdNombre->setText(tipo->nombre);
            // An account missing from the list falls back to index 0, the empty entry.
            EdCuenta->setCurrentIndex(std::max(0, EdCuenta->findText(tipo->cuenta.trimmed())));
            m_estado = CasillasDesdeTipo(*tipo);
        }
    } else {
        setWindowTitle(QStringLiteral("Agregar un Movimiento"));
        EdCodigo->setText(SiguienteCodigoMovimiento(CarpetaMes()));
    }
    muestraCasillas();
    EdNombre->setFocus();
    // Created last, once every field holds its loaded value.
    m_cambios = new CambiosPendientes(this);
}

void TFormaEdTipMov::reject()
{
    // Esc, the close box and Cancelar all come here; the dialog stays open when pending changes
    // may not be discarded.
    if (!m_cambios->puedeDescartar())
        return;
    QDialog::reject();
}

void TFormaEdTipMov::llenaCuentas()
{
    // The selected account is kept by its text across the refill; if it is gone, the empty first
    // entry (no account) is selected.
    const QString actual = EdCuenta->currentText();
    EdCuenta->clear();
    EdCuenta->addItem(QString());
    for (const CuentaContable &c : LeeCuentas(CarpetaEmpresa(), true))
        EdCuenta->addItem(c.numero.trimmed());
    EdCuenta->setCurrentIndex(std::max(0, EdCuenta->findText(actual)));
}

void TFormaEdTipMov::muestraCasillas()
{
    for (const DefinicionCasilla &d : Casillas) {
        QCheckBox *c = casilla(d.casilla);
        // Signals are blocked while each box is set, so setting it from the state emits nothing.
        const QSignalBlocker bloqueo(c);
        c->setChecked(m_estado.marcada(d.casilla));
    }
    casilla(CasillaTipoMov::Caja)->setEnabled(m_estado.cajaHabilitada);
    casilla(CasillaTipoMov::HrsExtras)->setEnabled(m_estado.hrsExtrasHabilitada);
    // Weekly-rest pay depends on the month's configuration, not on the other marks.
    casilla(CasillaTipoMov::SemanaCorrida)->setEnabled(m_semanaCorrida);
}

void TFormaEdTipMov::BtnLimpiarClick()
{
    // Clears the name and the marks only; the code and account stay.
    EdNombre->clear();
    m_estado.limpia();
    muestraCasillas();
}

void TFormaEdTipMov::BtnCuentasClick()
{
    TFrmCuentas maestro(this);
    ejecutaModal(maestro);
    // Refills the accounts so any added in the account master can be picked.
    llenaCuentas();
}

void TFormaEdTipMov::BtnAceptarClick()
{
    // Both refusals keep the dialog open with the focus on the name. An empty name gets Aviso; any
    // other error beeps and uses Mensaje.
    const QString error = ValidaTipoMovimiento(m_estado, EdNombre->text());
    if (error == MsjNombreVacio) {
        Aviso(error);
        EdNombre->setFocus();
        return;
    }
    if (!error.isEmpty()) {
        servicioMensajes().beep();
        Mensaje(error);
        EdNombre->setFocus();
        return;
    }
    TipoMovimiento tipo = TipoDesdeCasillas(m_estado, EdCodigo->text(), EdNombre->text().trimmed(), EdCuenta->currentText());
    // When modifying, the type carries the row as it was read (or reread after a conflict); with
    // nothing read it carries none.
    if (m_modificar)
        tipo.leida = m_leido ? m_leido->leida : FilaLeida::ninguna();
    try {
        // A change between haber and descuento moves the month's movements
        // of the type to the other side of the slips: the clerk confirms
        // how many, and the save writes only while they are those.
        QMap<QString, MovimientosDelTipoEnMeses> cambianDeLado;
        // Side changes are counted only when modifying a row that was read; a new type has no
        // movements.
        if (m_modificar && m_leido) {
            if (ChkTodasEmpresas->isChecked()) {
                cambianDeLado = MovimientosQueCambianDeLadoEmpresas(tipo, m_codigoOriginal, m_nombreOriginal);
            } else {
                TipoMovimiento leido = *m_leido;
                // The original code names the stored row, even if the type now carries another
                // code.
                leido.codigo = m_codigoOriginal;
                // Only a nonzero count is stored, keyed by the active company.
                if (const MovimientosDelTipoEnMeses n = MovimientosQueCambianDeLado(CarpetaMes(), leido, tipo); n.total() > 0)
                    cambianDeLado.insert(estado::CodEmpresa, n);
            }
        }
        // Declining returns with the dialog still open and the data still typed.
        if (!cambianDeLado.isEmpty() && !confirmaCambioDeLado(tipo, cambianDeLado))
            return;
        if (ChkTodasEmpresas->isChecked()) {
            // Companies that could not take the type are listed by reason. When all took it, no
            // message is shown.
            const ResultadoCopiaEmpresas r =
                AgregaMovimientoEmpresas(tipo, m_modificar, m_codigoOriginal, m_nombreOriginal, cambianDeLado);
            QStringList avisos;
            if (!r.sinMes.isEmpty())
                avisos.append(QStringLiteral("Empresas sin el mes de trabajo: ") + r.sinMes.join(QStringLiteral(", ")));
            if (!r.mesCerrado.isEmpty())
                avisos.append(QStringLiteral("Empresas con el mes cerrado: ") + r.mesCerrado.join(QStringLiteral(", ")));
            if (!r.sinCodigo.isEmpty())
                avisos.append(QStringLiteral("Empresas sin códigos libres: ") + r.sinCodigo.join(QStringLiteral(", ")));
            if (!r.movimientosCambiaron.isEmpty())
                avisos.append(QStringLiteral("Empresas cuyos movimientos de este Movimiento cambiaron mientras se confirmaba: ")
                              + r.movimientosCambiaron.join(QStringLiteral(", ")));
            avisos += r.avisos;
            if (!avisos.isEmpty())
                Mensaje(QStringLiteral("El Movimiento no se agregó en todas las empresas."), avisos.join(QLatin1Char('\n')));
        } else if (m_modificar) {
            // The row as read, keyed by its original code and carrying the current read stamp.
            // value() gives a default entry when the active company had no side change counted.
            TipoMovimiento leido = m_leido.value_or(TipoMovimiento{});
            leido.codigo = m_codigoOriginal;
            leido.leida = tipo.leida;
            // Saved here; a later month that could not be written now
            // follows at the next start, and the clerk is told so.
            if (const QString aviso =
                    ModificaTipoMovimiento(CarpetaMes(), tipo, leido, cambianDeLado.value(estado::CodEmpresa).total());
                !aviso.isEmpty())
                Mensaje(aviso);
        } else {
            const QString codigo = AgregaTipoMovimiento(CarpetaMes(), tipo);
            // An empty code means no free code was left; nothing was added and the dialog stays
            // open.
            if (codigo.isEmpty()) {
                Mensaje(MsjSinCodigos);
                return;
            }
            // Another workstation took the code shown meanwhile: the clerk
            // learns the one the type has.
            if (codigo != tipo.codigo) {
                EdCodigo->setText(codigo);
                Mensaje(ini::QuienCambioDatos(true)
                            + QStringLiteral(", agregó el Movimiento %1 mientras se ingresaba este:").arg(tipo.codigo),
                        QStringLiteral("este Movimiento se grabó con el código %1.").arg(codigo));
            }
        }
    } catch (const ErrorFilaCambiada &e) {
        // What was typed stays; told, the clerk may save it over the stored row.
        if (!m_leido)
            m_leido.emplace();
        m_leido->leida = e.releida;
        Mensaje(e.texto);
        return;
    } catch (const db::ErrorBaseDatos &e) {
        MensajeFallaGuardado(e);
        return;
    }
    // Pending changes are forgotten only after a write succeeds; every failure above returns
    // first, so closing then still asks.
    m_cambios->olvida();
    // A type changed is read by every pay that holds one of its movements.
    if (m_modificar)
        finiquitos::DiceFiniquitosPorGuardar();
    accept();
}

bool TFormaEdTipMov::confirmaCambioDeLado(const TipoMovimiento &tipo,
                                          const QMap<QString, MovimientosDelTipoEnMeses> &cambianDeLado)
{
    // The months of every company together: the change is made in the same
    // month of each.
    MovimientosDelTipoEnMeses juntos;
    QStringList porEmpresa;
    // Each company's per-month and closed counts are added month by month. Example: company 01
    // with 3 and 02 with 2 in the same month gives a total of 5 and "empresa 01: 3, empresa 02:
    // 2". The year and month come from the last company, since all share the same month.
    for (auto it = cambianDeLado.cbegin(); it != cambianDeLado.cend(); ++it) {
        juntos.ano = it.value().ano;
        juntos.mes = it.value().mes;
        for (auto m = it.value().porMes.cbegin(); m != it.value().porMes.cend(); ++m)
            juntos.porMes[m.key()] += m.value();
        for (auto m = it.value().cerrados.cbegin(); m != it.value().cerrados.cend(); ++m)
            juntos.cerrados[m.key()] += m.value();
        porEmpresa.append(QStringLiteral("empresa %1: %2").arg(it.key()).arg(it.value().total()));
    }
    const int total = juntos.total();
    // The companies are named only when the change reaches others than the active one.
    const bool soloActiva = cambianDeLado.size() == 1 && cambianDeLado.contains(estado::CodEmpresa);
    // Every movement counted changes side, and there are two: they all come
    // from the side the type leaves (in another company the type may have
    // been of the other kind than in the active one).
    const QString despues = LadoDelTipo(tipo.tipo);
    // The side left is the opposite of the new one: a type becoming a descuento moves its
    // movements from the imponible side, and any other new kind moves them from the descuento
    // side.
    const QString antes = despues == LadoDelTipo(TipoDescuento) ? LadoDelTipo(TipoImponible) : LadoDelTipo(TipoDescuento);
    // The name shown is the stored name, not the one just typed.
    const QString nombre = m_leido ? m_leido->nombre : m_nombreOriginal;
    // No is the default, and Esc or the close box answer it: nothing is saved.
    return Pregunta(windowTitle(),
                    tieneMovimientos(nombre, juntos, soloActiva ? QString() : porEmpresa.join(QStringLiteral(", "))),
                    QStringLiteral("al grabar el cambio, %1 %2 de %3 a %4.")
                            .arg(esosMovimientos(total), total == 1 ? QStringLiteral("pasa") : QStringLiteral("pasan"),
                                 antes, despues)
                        + quedanEnCerrados(juntos) + QLatin1Char('\n') + QStringLiteral("¿ Graba el cambio ?"))
        == IdYes;
}
