/*
 * Line editors for the INP and CCAF work tables, built on `EditorLineas` by overriding its hooks:
 * `valoresIniciales` sets the defaults of a new line, `despuesDeCargar` adjusts the controls to a
 * loaded line, `compruebaDatos` validates, and `completaValores` adds columns and may return false
 * to stop the save. `EditorCcaf` receives the column names it needs in `Columnas`, so the same
 * code serves both CCAF tables. The two CCAF subclasses insert their own fixed columns and then
 * call it. Every `completaValores` ends in `rutLibre`, which refuses a RUT that another line of
 * the table already uses.
 */
#include "declarations/ui/datos_electronicos_ventana.h"

#include "core/carpetas.h"
#include "core/estado.h"
#include "core/mensajes.h"
#include "declarations/datos_electronicos.h"
#include "platform/db/consulta.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>

using namespace editor_lineas;

namespace {

// One line per worker: the RUT of the line being written may not be
// another line's.
bool rutLibre(const QString &tabla, const QString &columna, const QVariant &rut, qlonglong fila)
{
    // A negative result means no other line has the RUT; `fila` keeps the line being edited from
    // counting against itself.
    try {
        if (electronica::OtraLineaDelRut(CarpetaMes(), tabla, columna, rut, fila) < 0)
            return true;
        Mensaje(QStringLiteral("Ya existe una línea para el RUT ") + TextoGuardado(rut) +
                QStringLiteral(": modifique esa línea."));
    } catch (const db::ErrorBaseDatos &e) {
        MensajeError(e.texto);
    }
    // A database error also returns false, so a line whose RUT could not be checked is not
    // written.
    return false;
}

} // namespace

// ---------------------------------------------------------------- CCAF

EditorCcaf::EditorCcaf(const QString &nombreObjeto, const QString &titulo, const QString &tabla, TablaCampos campos,
                       Columnas columnas, QWidget *parent)
    : EditorLineas(nombreObjeto, titulo, tabla, std::move(campos), parent), m_tabla(tabla), m_columnas(std::move(columnas))
{
    // `qobject_cast` gives null when the control is missing or not a check box, and then no
    // connection is made.
    if (auto *chk = qobject_cast<QCheckBox *>(control(QStringLiteral("ChkFonasa"))))
        connect(chk, &QCheckBox::toggled, this, &EditorCcaf::fonasa);
    if (auto *cb = qobject_cast<QComboBox *>(control(m_columnas.exCaja)))
        connect(cb, &QComboBox::currentTextChanged, this, [this](const QString &t) {
            // Choosing an ex-caja sets the regime to "1"; clearing the ex-caja empties the regime.
            fijaValor(m_columnas.regimen, t.trimmed().isEmpty() ? QString() : QStringLiteral("1"));
        });
}

// Ticking Fonasa locks the health field on "00". Unticking it enables the field again but leaves
// "00" until it is changed.
void EditorCcaf::fonasa(bool marcado)
{
    if (QWidget *w = control(m_columnas.salud)) {
        w->setEnabled(!marcado);
        if (marcado)
            fijaValor(m_columnas.salud, QStringLiteral("00"));
    }
}

void EditorCcaf::valoresIniciales()
{
    for (const Campo &c : campos())
        if (c.control == Control::Monto || c.control == Control::Tasa)
            fijaValor(c.nombre, QStringLiteral("0"));
    fijaValor(QStringLiteral("caj_nacion"), QStringLiteral("0"));
    // An editor whose RUT column is "caj_rut" works on the Los Andes columns; any other uses the
    // La Araucana names.
    fijaValor(columnas().rut == QLatin1String("caj_rut") ? QStringLiteral("caj_sexo") : QStringLiteral("per_sexo"),
              QStringLiteral("0"));
    fijaEntrada(columnas().rut == QLatin1String("caj_rut") ? QStringLiteral("caj_movper") : QStringLiteral("cod_movi"), 0);
    fijaEntrada(columnas().rut == QLatin1String("caj_rut") ? QStringLiteral("caj_tramofam") : QStringLiteral("tramo_fam"), 3);
    // Both tables' family-charge names are listed, so the same loop serves either editor.
    for (const char *c : {"num_car_sim", "num_car_mat", "num_car_inv", "caj_carsim", "caj_carmat", "caj_carinv"})
        fijaValor(QString::fromLatin1(c), QStringLiteral("0"));
    fijaEntrada(columnas().exCaja, 0);
    // The health field starts enabled, because a new line starts without Fonasa.
    fonasa(false);
}

void EditorCcaf::despuesDeCargar()
{
    // A stored health code of "00" ticks the Fonasa box, and the field is locked again as it was
    // when the line was saved.
    const bool esFonasa = TextoGuardado(filaOrigen().value(m_columnas.salud)).trimmed() == QLatin1String("00");
    fijaValor(QStringLiteral("ChkFonasa"), esFonasa ? QStringLiteral("1") : QStringLiteral("0"));
    fonasa(esFonasa);
}

bool EditorCcaf::compruebaDatos()
{
    // The check reads each field through `valor`. On failure the message is shown, and the cursor
    // moves to the offending field when one is named.
    const auto falla = electronica::CompruebaDatosCcaf([this](const QString &n) { return valor(n); }, m_columnas.rut,
                                                       m_columnas.apellidos, m_columnas.nombres);
    if (!falla)
        return true;
    Mensaje(falla->mensaje);
    if (!falla->campo.isEmpty())
        enfoca(falla->campo);
    return false;
}

bool EditorCcaf::completaValores(QHash<QString, QVariant> &valores)
{
    // With Fonasa ticked, "00" is written even though the health field is disabled.
    if (valor(QStringLiteral("ChkFonasa")) == QLatin1String("1"))
        valores.insert(m_columnas.salud, QStringLiteral("00"));
    // Only an added line takes the current month; a modified line keeps the month it had.
    if (agregando())
        valores.insert(m_columnas.mes, double(estado::Periodo.MesNum));
    // The worker of the line as typed now, also when the RUT was left as read.
    const QString rut = electronica::RutLineaCcaf(valor(m_columnas.rut), m_columnas.rut == QLatin1String("caj_rut"));
    return rutLibre(m_tabla, m_columnas.rut, rut, fila());
}

TFrmDatosCcaf1::TFrmDatosCcaf1(QWidget *parent)
    : EditorCcaf(QStringLiteral("TFrmDatosCcaf1"), QStringLiteral("Modificar Datos"), QStringLiteral("ccaf1"),
                 electronica::CamposDatosCcaf1(),
                 {QStringLiteral("per_numrut"), QStringLiteral("per_apepat"), QStringLiteral("per_nombres"),
                  QStringLiteral("cod_inst_salud"), QStringLiteral("codigo_ex_caja"), QStringLiteral("cod_reg_imposit"),
                  QStringLiteral("per_mes")},
                 parent)
{
}

void TFrmDatosCcaf1::valoresIniciales()
{
    EditorCcaf::valoresIniciales();
    fijaValor(QStringLiteral("cod_sucur"), QStringLiteral("CASMAT"));
    fijaEntrada(QStringLiteral("cod_inst_apv"), 0);
}

bool TFrmDatosCcaf1::completaValores(QHash<QString, QVariant> &valores)
{
    // Columns the editor sets itself at every saving.
    valores.insert(QStringLiteral("hab_tribut"), 0.0);
    for (const char *c : {"afp_afil_vol", "rut_trab_ind", "trab_dep", "ape_trab_dep"})
        valores.insert(QString::fromLatin1(c), QString());
    // The base runs last, so the RUT check only comes after this editor's own columns are in
    // place.
    return EditorCcaf::completaValores(valores);
}

TFrmDatosCcafLA::TFrmDatosCcafLA(QWidget *parent)
    : EditorCcaf(QStringLiteral("TFrmDatosCcafLA"), QStringLiteral("Modificar Datos CCAF Los Andes"), QStringLiteral("ccafla"),
                 electronica::CamposDatosCcafLA(),
                 {QStringLiteral("caj_rut"), QStringLiteral("caj_apellido"), QStringLiteral("caj_nombres"),
                  QStringLiteral("caj_isapre"), QStringLiteral("caj_codexcaja"), QStringLiteral("caj_regpre"),
                  QStringLiteral("caj_mes")},
                 parent)
{
}

bool TFrmDatosCcafLA::completaValores(QHash<QString, QVariant> &valores)
{
    // These three columns are written as zero at every saving of a Los Andes line.
    for (const char *c : {"caj_habtribu", "caj_afecimpu", "caj_impunico"})
        valores.insert(QString::fromLatin1(c), 0.0);
    return EditorCcaf::completaValores(valores);
}

// ----------------------------------------------------------------- INP

TFrmDatosINP::TFrmDatosINP(QWidget *parent)
    : EditorLineas(QStringLiteral("TFrmDatosINP"), QStringLiteral("Modificar Datos"), QStringLiteral("inp"),
                   electronica::CamposDatosINP(), parent)
{
    // The handlers hang on each group's first option; `toggled` fires both when it is checked and
    // when it is unchecked.
    if (auto *b = findChild<QAbstractButton *>(QStringLiteral("inp_afp_0")))
        connect(b, &QAbstractButton::toggled, this, &TFrmDatosINP::regimen);
    if (auto *b = findChild<QAbstractButton *>(QStringLiteral("salud_0")))
        connect(b, &QAbstractButton::toggled, this, &TFrmDatosINP::salud);
    if (auto *b = findChild<QAbstractButton *>(QStringLiteral("tipo_moneda_0")))
        connect(b, &QAbstractButton::toggled, this, &TFrmDatosINP::moneda);
}

void TFrmDatosINP::moneda()
{
    // A plan in UF keeps three decimals; one in pesos is whole pesos.
    fijaDecimales(QStringLiteral("valor_plan"), valor(QStringLiteral("tipo_moneda")) == QLatin1String("0") ? 3 : 0);
}

void TFrmDatosINP::regimen()
{
    // `inp_afp` "0" is regime INP.
    const bool inp = valor(QStringLiteral("inp_afp")) == QLatin1String("0");
    // Under INP the AFP code is emptied and locked; under AFP the ex-caja and regime codes are
    // emptied and locked instead, so a line never keeps codes from both regimes.
    if (QWidget *w = control(QStringLiteral("cod_afp"))) {
        if (inp)
            fijaValor(QStringLiteral("cod_afp"), QString());
        w->setEnabled(!inp);
    }
    for (const char *c : {"cod_ex_caja", "cod_regimen"}) {
        if (QWidget *w = control(QString::fromLatin1(c))) {
            if (!inp)
                fijaValor(QString::fromLatin1(c), QString());
            w->setEnabled(inp);
        }
    }
}

void TFrmDatosINP::salud()
{
    // The Isapre code can only be typed when health is not "0" (Fonasa).
    if (QWidget *w = control(QStringLiteral("cod_isapre")))
        w->setEnabled(valor(QStringLiteral("salud")) != QLatin1String("0"));
}

void TFrmDatosINP::valoresIniciales()
{
    for (const Campo &c : campos())
        if (c.control == Control::Monto || c.control == Control::Tasa)
            fijaValor(c.nombre, QStringLiteral("0"));
    fijaValor(QStringLiteral("per_sexo"), QStringLiteral("0"));
    fijaValor(QStringLiteral("inp_afp"), QStringLiteral("1"));         // AFP
    fijaValor(QStringLiteral("salud"), QStringLiteral("0"));           // Fonasa
    fijaValor(QStringLiteral("tipo_moneda"), QStringLiteral("0"));     // UF
    fijaValor(QStringLiteral("seg_desempleo"), QStringLiteral("1"));   // Si
    for (const char *c : {"mutual_inp", "cot_desahu", "tasa_rebajada", "caja_inp"})
        fijaValor(QString::fromLatin1(c), QStringLiteral("0"));
    for (const char *c : {"num_car_sim", "num_car_mat", "num_car_inv"})
        fijaValor(QString::fromLatin1(c), QStringLiteral("0"));
    fijaEntrada(QStringLiteral("causal_per_no_trab"), 0);
    fijaEntrada(QStringLiteral("tramo_car"), 3);
    // Regime, health and currency rules run after the defaults are set, so the controls start
    // enabled or locked to match them.
    regimen();
    // The ex-caja combo shows its first entry, as the old editor did.
    fijaEntrada(QStringLiteral("cod_ex_caja"), 0);
    salud();
    moneda();
}

void TFrmDatosINP::despuesDeCargar()
{
    // The regime's rule empties what does not apply; a line of regime INP
    // shows its stored ex-caja and regime codes, which were loaded first.
    const QString exCaja = valor(QStringLiteral("cod_ex_caja"));
    const QString reg = valor(QStringLiteral("cod_regimen"));
    regimen();
    if (valor(QStringLiteral("inp_afp")) == QLatin1String("0")) {
        fijaValor(QStringLiteral("cod_ex_caja"), exCaja);
        fijaValor(QStringLiteral("cod_regimen"), reg);
    }
    salud();
    moneda();
}

bool TFrmDatosINP::compruebaDatos()
{
    // On failure the message is shown and the field is focused when one is named; returning false
    // keeps the line from being written.
    const auto falla = electronica::CompruebaDatosINP([this](const QString &n) { return valor(n); });
    if (!falla)
        return true;
    Mensaje(falla->mensaje);
    if (!falla->campo.isEmpty())
        enfoca(falla->campo);
    return false;
}

// No column is added here; the only step before writing is the one-line-per-RUT check on the
// trimmed RUT.
bool TFrmDatosINP::completaValores(QHash<QString, QVariant> &)
{
    // The worker of the line as typed now, also when the RUT was left as read.
    return rutLibre(QStringLiteral("inp"), QStringLiteral("per_numrut"), valor(QStringLiteral("per_numrut")).trimmed(), fila());
}
