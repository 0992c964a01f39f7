/*
 * Maintains the chart of accounts and the accounts the system posts to. TFrmCuentas reads the
 * accounts with LeeCuentas into a table model. Adding or modifying opens TFrmIngCuenta modally,
 * and the list is reloaded after each dialog. The entry dialog sends its fields, with the leida
 * value carried over from the list, to GuardaCuenta, which answers with a rejection text or
 * throws. TFrmCtasSistema lays out one combo box per system-account key and fills each with the
 * account numbers. It saves the key/number pairs together, and it can open the list window itself.
 * Both dialogs ask CambiosPendientes before a cancel and call olvida after a save.
 */
#include "masterdata/ui/cuentas_ventanas.h"

#include "core/carpetas.h"
#include "core/mensajes.h"
#include "core/ui/cambios_pendientes.h"
#include "masterdata/ui/dialogo_modal.h"
#include "platform/widgets/enter_como_tab.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Listens to textEdited, which fires only on user edits, so the setText inside does not re-enter
// it. The cursor is put back because setText moves it to the end. Example: typing "x" between A
// and B of "ABC" gives "AxBC", which becomes "AXBC" with the cursor still after the X.
void enMayusculas(QLineEdit *e)
{
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString &t) {
        if (t != t.toUpper()) {
            const int pos = e->cursorPosition();
            e->setText(t.toUpper());
            e->setCursorPosition(pos);
        }
    });
}

} // namespace

// ---------------------------------------------------------------- list

TFrmCuentas::TFrmCuentas(QWidget *parent) : VentanaLista(parent)
{
    setObjectName(QStringLiteral("FrmCuentas"));
    setWindowTitle(QStringLiteral("Maestro de Cuentas"));
    // Printing and help are both hidden and disabled for this list.
    for (QToolButton *b : {botonImprimir(), botonAyuda()}) {
        b->hide();
        b->setEnabled(false);
    }
    grilla()->setModel(&m_modelo);
    recarga();
}

// Clearing the model also drops its header labels, so they are set again on every reload.
// m_cuentas is kept so that modificar can find each account's leida value. The first row is
// selected so that modificar and eliminar have a current row right away.
void TFrmCuentas::recarga()
{
    m_modelo.clear();
    m_modelo.setHorizontalHeaderLabels({QStringLiteral("N° Cuenta"), QStringLiteral("Nombre"), QStringLiteral("D/H")});
    m_cuentas = LeeCuentas(CarpetaEmpresa(), false);
    for (const CuentaContable &c : std::as_const(m_cuentas)) {
        auto *dh = new QStandardItem(c.dh);
        dh->setTextAlignment(Qt::AlignCenter);
        m_modelo.appendRow({new QStandardItem(c.numero), new QStandardItem(c.nombre), dh});
    }
    if (m_modelo.rowCount() > 0)
        grilla()->setCurrentIndex(m_modelo.index(0, 0));
}

// Column 0 holds the account number; with no current row the result is an empty string.
QString TFrmCuentas::numeroActual() const
{
    const int f = filaActual();
    return f < 0 ? QString() : m_modelo.item(f, 0)->text();
}

// The dialog gets no cargaCuenta here, so its number field stays enabled, and that is how the save
// knows the account is new. The list reloads whether the dialog was accepted or cancelled.
void TFrmCuentas::agregar()
{
    TFrmIngCuenta dialogo(this);
    ejecutaModal(dialogo);
    recarga();
}

// The account is rebuilt from the visible cells with a fixed third field "N". Its leida value is
// taken from the cached list, matched by number. If several entries match, the last one wins; if
// none does, leida keeps its default.
void TFrmCuentas::modificar()
{
    const int f = filaActual();
    if (f < 0)
        return;
    TFrmIngCuenta dialogo(this);
    CuentaContable cuenta{m_modelo.item(f, 0)->text(), m_modelo.item(f, 1)->text(), QStringLiteral("N"),
                          m_modelo.item(f, 2)->text()};
    for (const CuentaContable &c : std::as_const(m_cuentas))
        if (c.numero == cuenta.numero)
            cuenta.leida = c.leida;
    dialogo.cargaCuenta(cuenta);
    ejecutaModal(dialogo);
    recarga();
}

// The reload happens even when the clerk declines, so the list always shows the store after this
// call.
void TFrmCuentas::eliminar()
{
    if (filaActual() < 0)
        return;
    if (Confirma(QStringLiteral("¿ Elimina este registro ?")) == IdOk)
        EliminaCuenta(CarpetaEmpresa(), numeroActual());
    recarga();
}

// ---------------------------------------------------------------- entry

TFrmIngCuenta::TFrmIngCuenta(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmIngCuenta"));
    setWindowTitle(QStringLiteral("Ingreso Cuentas"));
    EdNumero = new QLineEdit(this);
    EdNumero->setObjectName(QStringLiteral("EdNumero"));
    // At most 10 characters of digits and hyphens; the "*" in the pattern still accepts an empty
    // field, so an empty number reaches GuardaCuenta.
    EdNumero->setMaxLength(10);
    EdNumero->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9-]*")), EdNumero));
    EdNombre = new QLineEdit(this);
    EdNombre->setObjectName(QStringLiteral("EdNombre"));
    EdNombre->setMaxLength(30);
    enMayusculas(EdNombre);

    auto *grupo = new QGroupBox(QStringLiteral("Cta. va al..."), this);
    RbDebe = new QRadioButton(QStringLiteral("Debe"), grupo);
    RbDebe->setObjectName(QStringLiteral("RbDebe"));
    RbHaber = new QRadioButton(QStringLiteral("Haber"), grupo);
    RbHaber->setObjectName(QStringLiteral("RbHaber"));
    // A new account defaults to the debit side.
    RbDebe->setChecked(true);
    auto *lado = new QHBoxLayout(grupo);
    lado->addWidget(RbDebe);
    lado->addWidget(RbHaber);

    BtnAceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    BtnAceptar->setObjectName(QStringLiteral("BtnAceptar"));
    BtnAceptar->setDefault(true);
    BtnCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    BtnCancelar->setObjectName(QStringLiteral("BtnCancelar"));
    connect(BtnAceptar, &QPushButton::clicked, this, &TFrmIngCuenta::BtnAceptarClick);
    connect(BtnCancelar, &QPushButton::clicked, this, &QDialog::reject);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("N° Cuenta"), EdNumero);
    form->addRow(QStringLiteral("Nombre"), EdNombre);
    auto *botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(BtnAceptar);
    botones->addWidget(BtnCancelar);
    auto *principal = new QVBoxLayout(this);
    principal->addLayout(form);
    principal->addWidget(grupo);
    principal->addLayout(botones);
    m_cambios = new CambiosPendientes(this);
}

// Cancel, Escape and closing the window all end up in reject. If CambiosPendientes refuses to
// discard, the dialog stays open with the typed values.
void TFrmIngCuenta::reject()
{
    if (!m_cambios->puedeDescartar())
        return;
    QDialog::reject();
}

// Disabling the number field puts the dialog into edit mode: BtnAceptarClick passes isEnabled() as
// the last argument to GuardaCuenta. Only "D", after trimming, selects Debe; any other value,
// empty included, selects Haber.
void TFrmIngCuenta::cargaCuenta(const CuentaContable &cuenta)
{
    EdNumero->setText(cuenta.numero);
    EdNumero->setEnabled(false);
    EdNombre->setText(cuenta.nombre);
    (cuenta.dh.trimmed() == QLatin1String("D") ? RbDebe : RbHaber)->setChecked(true);
    m_leida = cuenta.leida;
}

// A non-empty string returned by GuardaCuenta is a rejection shown to the clerk. On
// ErrorFilaCambiada, the reread leida replaces the old one, so pressing Aceptar again saves over
// the stored row. On ErrorBaseDatos, leida is left as it was.
void TFrmIngCuenta::BtnAceptarClick()
{
    QString rechazo;
    try {
        rechazo = GuardaCuenta(CarpetaEmpresa(),
                               {EdNumero->text().trimmed(), EdNombre->text().trimmed(), QStringLiteral("N"),
                                RbDebe->isChecked() ? QStringLiteral("D") : QStringLiteral("H"), m_leida},
                               EdNumero->isEnabled());
    } catch (const ErrorFilaCambiada &e) {
        // What was typed stays; told, the clerk may save it over the stored row.
        m_leida = e.releida;
        MensajeError(e.texto);
        EdNombre->setFocus();
        return;
    } catch (const db::ErrorBaseDatos &e) {
        MensajeError(e.texto);
        EdNombre->setFocus();
        return;
    }
    // Example: number "110-1" with an empty name gives faltaNombre true, so focus goes to the
    // name. An empty number in a new account sends focus to the number. In edit mode the number is
    // disabled, so focus always goes to the name.
    if (!rechazo.isEmpty()) {
        MensajeError(rechazo);
        // Back to the field to correct: the name when only it is missing.
        const bool faltaNombre = !EdNumero->text().trimmed().isEmpty() && EdNombre->text().trimmed().isEmpty();
        QLineEdit *campo = EdNumero->isEnabled() && !faltaNombre ? EdNumero : EdNombre;
        campo->setFocus();
        campo->selectAll();
        return;
    }
    // The typed values are now stored, so they no longer count as pending changes.
    m_cambios->olvida();
    accept();
}

// ---------------------------------------------------------------- system accounts

TFrmCtasSistema::TFrmCtasSistema(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmCtasSistema"));
    setWindowTitle(QStringLiteral("Cuentas del Sistema"));
    // The same rate is passed to CuentasSistema and to LeeCuentasSistema, so the lines laid out
    // and the stored values read in cargaValores match.
    m_tasa = TasaSeguroTrabajadorMes(CarpetaMes());
    const QList<CuentaSistema> lineas = CuentasSistema(m_tasa);

    // Each combo is registered under its key in m_listas, and the key is appended to m_claves.
    // That order is the order cargaValores fills the combos and BtnAceptarClick saves them.
    auto nuevaLista = [this](const QString &clave) {
        auto *c = new QComboBox(this);
        c->setObjectName(clave);
        c->setMinimumContentsLength(10);
        m_listas.insert(clave, c);
        m_claves.append(clave);
        return c;
    };
    // Left column: SUELDO to IMPUESTO and the voluntary pension lines; the
    // middle column the rest; the second keys beside their first.
    const QStringList izquierda = {"SUELDO", "GRATIFICACION", "CARGAS FAMILIARES", "LICENCIA", "INASISTENCIA", "PRESTAMO",
                                   "A.F.P.", "A.P.V.", "SALUD", "ADICIONAL SALUD", "IMPUESTO", "AHORRO VOLUNTARIO AFP",
                                   "COTIZACION VOLUNTARIA", "COT.AFI.VOL.", "AHO.AFI.VOL."};
    const QStringList centro = {"HORAS EXTRAS", "ATRASOS", "SEMANA CORRIDA", "SOBREGIRO MES ANTERIOR", "MOVILIZACION", "COLACION",
                                "ANTICIPOS", "SEG.CESANTIA(Aporte Empleado)", "SEG. CESANTIA(Empleador)", "S.I.S.", "MUTUAL",
                                "APORTE INDEM. SUSTITUTIVA"};
    auto *grilla = new QGridLayout;
    // For each label, every line carrying it is placed in row desde plus the label's index. Its
    // label goes in the given column, its first key's combo in the next, and a second key's combo,
    // if any, in the one after. A label with no matching line leaves its row empty.
    auto coloca = [&](const QStringList &etiquetas, int columna, int desde) {
        for (int fila = 0; fila < etiquetas.size(); ++fila)
            for (const CuentaSistema &l : lineas)
                if (l.etiqueta == etiquetas[fila]) {
                    grilla->addWidget(new QLabel(l.etiqueta, this), desde + fila, columna);
                    grilla->addWidget(nuevaLista(l.clave), desde + fila, columna + 1);
                    if (!l.clave2.isEmpty())
                        grilla->addWidget(nuevaLista(l.clave2), desde + fila, columna + 2);
                }
    };
    coloca(izquierda, 0, 0);
    // Column 3 leaves columns 0 to 2 for the left block's label, first combo and second combo.
    coloca(centro, 3, 0);
    // A line of the table that neither column names still gets its place:
    // the centralisation refuses to export an item no line can take.
    QStringList resto;
    // Lines are matched by key against what the two blocks already placed. Example: if the left
    // block filled rows 0 to 14, rowCount is 15 and the leftover lines start at row 15 in column
    // 0.
    for (const CuentaSistema &l : lineas)
        if (!m_claves.contains(l.clave))
            resto.append(l.etiqueta);
    coloca(resto, 0, grilla->rowCount());

    BtnMaestro = new QPushButton(QStringLiteral("..."), this);
    BtnMaestro->setObjectName(QStringLiteral("BtnMaestro"));
    BtnMaestro->setToolTip(QStringLiteral("Maestro de Cuentas"));
    MarcaBotonDeCampo(BtnMaestro);
    BtnAceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    BtnAceptar->setObjectName(QStringLiteral("BtnAceptar"));
    BtnAceptar->setDefault(true);
    BtnCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    BtnCancelar->setObjectName(QStringLiteral("BtnCancelar"));
    connect(BtnMaestro, &QPushButton::clicked, this, &TFrmCtasSistema::BtnMaestroClick);
    connect(BtnAceptar, &QPushButton::clicked, this, &TFrmCtasSistema::BtnAceptarClick);
    connect(BtnCancelar, &QPushButton::clicked, this, &QDialog::reject);

    auto *pie = new QHBoxLayout;
    pie->addWidget(new QLabel(QStringLiteral("Agregar Cuentas"), this));
    pie->addWidget(BtnMaestro);
    pie->addStretch();
    pie->addWidget(BtnAceptar);
    pie->addWidget(BtnCancelar);
    auto *principal = new QVBoxLayout(this);
    principal->addLayout(grilla);
    principal->addLayout(pie);

    // The combos are filled before CambiosPendientes is created.
    cargaValores();
    m_cambios = new CambiosPendientes(this);
}

void TFrmCtasSistema::reject()
{
    if (!m_cambios->puedeDescartar())
        return;
    QDialog::reject();
}

void TFrmCtasSistema::cargaValores()
{
    // The first entry is empty, so a key can be left without an account. A stored value that is
    // not in the list gets indexOf -1, which max turns into 0, the empty choice.
    QStringList numeros{QString()};
    for (const CuentaContable &c : LeeCuentas(CarpetaEmpresa(), true))
        numeros.append(c.numero);
    const QHash<QString, QString> valores = LeeCuentasSistema(CarpetaEmpresa(), m_tasa);
    for (const QString &clave : std::as_const(m_claves)) {
        QComboBox *c = m_listas.value(clave);
        // Clearing first keeps repeated calls from BtnMaestroClick from stacking the numbers
        // twice.
        c->clear();
        c->addItems(numeros);
        // A value that is no longer an account shows empty.
        c->setCurrentIndex(std::max<qsizetype>(0, numeros.indexOf(valores.value(clave))));
    }
}

void TFrmCtasSistema::BtnAceptarClick()
{
    // Every key is saved in m_claves order; a combo left on the empty choice saves an empty
    // number.
    QList<QPair<QString, QString>> cuentas;
    for (const QString &clave : std::as_const(m_claves))
        cuentas.append({clave, m_listas.value(clave)->currentText()});
    GuardaCuentasSistema(CarpetaEmpresa(), cuentas);
    m_cambios->olvida();
    accept();
}

void TFrmCtasSistema::BtnMaestroClick()
{
    TFrmCuentas maestro(this);
    ejecutaModal(maestro);
    // Coming back rereads the stored values: choices not yet accepted go.
    cargaValores();
    // After the reread, the combos match the stored values again, so nothing is left pending.
    m_cambios->olvida();
}
