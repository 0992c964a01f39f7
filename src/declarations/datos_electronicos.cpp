/*
 * Builds the field tables of three electronic data editors: CCAF1, CCAF Los Andes and INP. Each
 * Campo ties a page, group, title and table column to a control. Its `muestra` rule turns a stored
 * value into what the control shows, and its `guarda` rule turns what the user enters into the
 * value stored, or into no value at all (std::nullopt). Each table is built once, in a
 * function-local static, and then given column widths through ConAnchos. CCAF1 and INP take those
 * widths from their fixed-width file layouts; Los Andes takes them from the digits its table
 * declares. The rest checks a line's required fields before saving, writes a CCAF RUT in one form,
 * and finds another line of the same worker by comparing normalized RUTs.
 */
#include "declarations/datos_electronicos.h"

#include "core/configuracion.h"
#include "core/linea_fija.h"
#include "core/textos.h"
#include "declarations/archivo_previred.h"
#include "declarations/archivos_electronicos.h"
#include "platform/db/consulta.h"

#include <QRegularExpression>

using namespace editor_lineas;

namespace electronica {

namespace {

// The column goes into both the first and the last member. The Fonasa box below replaces only
// `nombre`, because it has no column.
Campo campo(const QString &pagina, const QString &grupo, const QString &titulo, const QString &columna, Control control)
{
    return Campo{columna, pagina, grupo, titulo, control, columna};
}

// A text field that carries its width in `largo`.
Campo texto(const QString &pagina, const QString &grupo, const QString &titulo, const QString &columna, int largo)
{
    Campo c = campo(pagina, grupo, titulo, columna, Control::Texto);
    c.largo = largo;
    return c;
}

// `maximo` defaults to 0. The rate rule below treats 0 as "no limit", while "Días Trab." passes
// 30.
Campo monto(const QString &pagina, const QString &grupo, const QString &titulo, const QString &columna, double maximo = 0)
{
    Campo c = campo(pagina, grupo, titulo, columna, Control::Monto);
    c.maximo = maximo;
    // A stored value that does not read as a number shows 0.
    c.muestra = [](const QVariant &g, const Contexto &) {
        bool ok = false;
        const QString t = TextoGuardado(g).trimmed();
        t.toDouble(&ok);
        return ok ? t : QStringLiteral("0");
    };
    return c;
}

// Built on monto, so a rate shows 0 when its stored text is not a number. Only when `comoTexto` is
// set is the rule replaced: the entry is read as a number, checked against the maximum and stored
// as text. Otherwise the field keeps the storing rule monto gave it.
Campo tasa(const QString &pagina, const QString &grupo, const QString &titulo, const QString &columna, double maximo,
           bool comoTexto)
{
    Campo c = monto(pagina, grupo, titulo, columna, maximo);
    c.control = Control::Tasa;
    if (comoTexto)
        c.guarda = [maximo](const QString &v, const Contexto &ctx) -> Guardado {
            const double n = LeeNumero(v, ctx.titulo);
            // A maximum of 0 accepts any value. "% Ley 18.566" has 0 and takes anything, while "%
            // Cot. Trab. Pesado" has 99 and rejects 100 with an ErrorCampo.
            if (maximo > 0 && n > maximo)
                throw ErrorCampo(QStringLiteral("\"%1\" no puede ser mayor que %2").arg(ctx.titulo, TextoGuardado(maximo)));
            return QVariant(TextoGuardado(n));
        };
    return c;
}

// A whole-number field two characters wide, used for the counts of dependants.
Campo entero(const QString &pagina, const QString &grupo, const QString &titulo, const QString &columna)
{
    Campo c = campo(pagina, grupo, titulo, columna, Control::Entero);
    c.largo = 2;
    return c;
}

Campo fecha(const QString &pagina, const QString &grupo, const QString &titulo, const QString &columna)
{
    Campo c = campo(pagina, grupo, titulo, columna, Control::Fecha);
    c.muestra = MuestraFecha(true);
    c.guarda = GuardaFecha(true);   // only a date set is stored
    return c;
}

// A code combo shown by number (or exactly) and stored as its first `ancho` characters.
Campo codigo(const QString &pagina, const QString &grupo, const QString &titulo, const QString &columna,
             const char *seccion, int ancho, Busca busca = Busca::PorNumero)
{
    // The combo draws its entries from the PreviRed.cfg section named `seccion`, and `largo` holds
    // the code width.
    Campo c = campo(pagina, grupo, titulo, columna, Control::Codigo);
    c.seccion = QString::fromLatin1(seccion);
    c.largo = ancho;
    c.muestra = MuestraCodigo(busca, ancho);
    c.guarda = GuardaCodigo(ancho, false);
    return c;
}

Campo radio(const QString &pagina, const QString &grupo, const QString &titulo, const QString &columna,
            const QStringList &opciones, const QStringList &codigos, int otro)
{
    // Options and codes are passed in the same order; for example, Sexo pairs Femenino with "F"
    // and Masculino with "M".
    Campo c = campo(pagina, grupo, titulo, columna, Control::Radio);
    c.opciones = opciones;
    c.muestra = MuestraRadio(codigos, otro);
    c.guarda = GuardaRadio(codigos);
    return c;
}

Campo busqueda(const QString &pagina, const QString &grupo, const QString &titulo, const QString &columna,
               const char *tabla, const char *clave, const char *nombre)
{
    // A lookup over the master table `tabla`, keyed by column `clave` and naming rows by column
    // `nombre`; for example, "afp", "afp_codigo" and "afp_nombre".
    Campo c = campo(pagina, grupo, titulo, columna, Control::Busqueda);
    c.tabla = QString::fromLatin1(tabla);
    c.clave = QString::fromLatin1(clave);
    c.nombreTabla = QString::fromLatin1(nombre);
    return c;
}

// Names of a code list chosen by position; stored as the code of the entry
// (its first `ancho` characters), shown by that code.
Campo posicion(const QString &pagina, const QString &grupo, const QString &titulo, const QString &columna,
               const char *seccion, int desde, int ancho, bool numerico)
{
    Campo c = campo(pagina, grupo, titulo, columna, Control::Posicion);
    c.seccion = QString::fromLatin1(seccion);
    c.desde = desde;
    c.largo = ancho;
    // Shows the index of the first entry whose code, its first `ancho` characters trimmed, equals
    // the stored text or reads as the same number. A stored "5" finds an entry coded "05", since
    // both read as 5. An empty stored value, or one with no matching entry, shows nothing.
    c.muestra = [ancho](const QVariant &g, const Contexto &ctx) {
        const QString t = TextoGuardado(g).trimmed();
        if (t.isEmpty())
            return QString();
        bool ok = false;
        const long long n = t.toLongLong(&ok);
        for (int i = 0; i < ctx.lista.size(); ++i) {
            const QString cod = ctx.lista[i].left(ancho).trimmed();
            bool okc = false;
            const long long m = cod.toLongLong(&okc);
            if (cod == t || (ok && okc && m == n))
                return QString::number(i);
        }
        return QString();
    };
    // `v` is the chosen index. For a valid index the code of that entry is stored: as text, such
    // as "05", or, when `numerico` is set, read as a number, so "05" becomes 5.
    c.guarda = [ancho, numerico](const QString &v, const Contexto &ctx) -> Guardado {
        bool ok = false;
        const int i = v.toInt(&ok);
        if (!ok || i < 0 || i >= ctx.lista.size())
            return numerico ? Guardado(std::nullopt) : Guardado(QVariant(QString()));
        const QString cod = ctx.lista[i].left(ancho).trimmed();
        if (!numerico)
            return QVariant(cod);
        return QVariant(LeeNumero(cod, ctx.titulo));
    };
    return c;
}

// "Cod. Mov. Personal": the list's codes have one or two digits ("03
// Subsidios"), the lines hold the number ("3"); the code is read up to the
// first blank so that no digit is lost.
enum class Movimiento { Texto, TextoSinCero, Numero };
Campo movimiento(const QString &pagina, const QString &grupo, const QString &columna, Movimiento forma)
{
    Campo c = campo(pagina, grupo, QStringLiteral("Cod. Mov. Personal"), columna, Control::Codigo);
    c.seccion = QStringLiteral("Movimiento Personal");
    c.largo = 2;
    // Matches on the first word of each entry read as a number. The loop does not stop, so when
    // several entries share a number the last one is shown. A stored "3" shows "03 Subsidios"; a
    // stored value that is not a number shows nothing.
    c.muestra = [](const QVariant &g, const Contexto &ctx) {
        bool ok = false;
        const int n = TextoGuardado(g).trimmed().toInt(&ok);
        if (!ok)
            return QString();
        QString r;
        for (const QString &e : ctx.lista) {
            bool okE = false;
            if (e.section(QLatin1Char(' '), 0, 0).toInt(&okE) == n && okE)
                r = e;
        }
        return r;
    };
    c.guarda = [forma](const QString &v, const Contexto &ctx) -> Guardado {
        // Only the first word of the entry counts, so "03 Subsidios" gives "03". An empty choice
        // stores 0 in the Numero form and empty text in the others.
        const QString cod = v.trimmed().section(QLatin1Char(' '), 0, 0);
        if (cod.isEmpty())
            return forma == Movimiento::Numero ? Guardado(QVariant(0.0)) : Guardado(QVariant(QString()));
        const double n = LeeNumero(cod, ctx.titulo);
        if (forma == Movimiento::Numero)
            return QVariant(n);
        // TextoSinCero stores empty text for code 0 instead of "0"; Texto stores "0".
        if (forma == Movimiento::TextoSinCero && n == 0)
            return QVariant(QString());
        return QVariant(TextoGuardado(n));
    };
    return c;
}

// A blank branch code is stored as "CASMAT". Any typed code is stored trimmed and in upper case.
ReglaGuarda sucursal()
{
    return [](const QString &v, const Contexto &) -> Guardado {
        const QString t = v.trimmed().toUpper();
        return QVariant(t.isEmpty() ? QStringLiteral("CASMAT") : t);
    };
}

// The RUT of a CCAF line: number and check digit in one text, stored as
// the builder writes it, so that a worker's line is found however typed.
Campo rutCcaf(const QString &pagina, const QString &columna, int largo, bool conGuion)
{
    Campo c = texto(pagina, {}, QStringLiteral("RUT"), columna, largo);
    // Whatever form the user types, the RUT goes through RutLineaCcaf, so that every line holds it
    // in a single form.
    c.guarda = [conGuion](const QString &v, const Contexto &) -> Guardado { return QVariant(RutLineaCcaf(v, conGuion)); };
    return c;
}

// "Numero FUN": the number as text when not 0, else empty.
Campo numeroFun(const QString &pagina, const QString &columna, bool texto)
{
    // When `texto` is not set, the field keeps the amount rules of monto. When it is set, "0"
    // stores empty text and "1234" stores "1234".
    Campo c = monto(pagina, {}, QStringLiteral("Numero FUN"), columna);
    if (texto)
        c.guarda = [](const QString &v, const Contexto &ctx) -> Guardado {
            const double n = LeeNumero(v, ctx.titulo);
            return QVariant(n == 0 ? QString() : TextoGuardado(n));
        };
    return c;
}

// The caption of the first page, shared by both CCAF editors.
const QString TA1 = QStringLiteral("Datos Trabajador/CCAF/Mov.Per./Remuner.");

// The fields the two CCAF editors share on their first page.
void primeraPaginaCcaf(TablaCampos &t, const QString &p, bool araucana)
{
    // `araucana` is true for the CCAF1 table and false for Los Andes; the helper picks that
    // table's column name.
    auto col = [araucana](const char *a, const char *la) { return QString::fromLatin1(araucana ? a : la); };
    // CCAF1 stores the RUT in an 11-character field without a dash; Los Andes stores it in a
    // 10-character field with a dash.
    t << rutCcaf(p, col("per_numrut", "caj_rut"), araucana ? 11 : 10, !araucana);
    t << radio(p, {}, QStringLiteral("Sexo"), col("per_sexo", "caj_sexo"), {QStringLiteral("Femenino"), QStringLiteral("Masculino")},
               {QStringLiteral("F"), QStringLiteral("M")}, 1);
    // Only the Los Andes table has a nationality column.
    if (!araucana)
        t << radio(p, {}, QStringLiteral("Nacionalidad"), QStringLiteral("caj_nacion"),
                   {QStringLiteral("Chilena"), QStringLiteral("Extranjera")}, {QStringLiteral("S"), QStringLiteral("N")}, 1);
    t << texto(p, {}, QStringLiteral("Apellidos"), col("per_apepat", "caj_apellido"), 30)
      << texto(p, {}, QStringLiteral("Nombres"), col("per_nombres", "caj_nombres"), 30);
    Campo suc = texto(p, {}, QStringLiteral("Cod. Sucursal"), col("cod_sucur", "caj_sucur"), 6);
    suc.guarda = sucursal();
    t << suc;
    t << busqueda(p, {}, QStringLiteral("Nombre AFP"), col("nom_afp", "caj_afp"), "afp", "afp_codigo", "afp_nombre");
    // The Fonasa box has no column, so it is told apart by its name "ChkFonasa" alone.
    Campo fonasa = campo(p, {}, QStringLiteral("Fonasa"), {}, Control::Casilla);
    fonasa.nombre = QStringLiteral("ChkFonasa");
    t << fonasa;
    t << busqueda(p, {}, QStringLiteral("Nombre Isapre"), col("cod_inst_salud", "caj_isapre"), "isapre", "isa_codigo",
                  "isa_nombre");
    // Only CCAF1 stores the FUN number as text, with 0 stored as empty.
    t << numeroFun(p, col("numero_fun", "caj_fun"), araucana);
    Campo exCaja = codigo(p, {}, QStringLiteral("Ex-caja Previsión"), col("codigo_ex_caja", "caj_codexcaja"),
                          "Codigo Caja CCAF1", 2);
    if (!araucana) {
        // A line without an ex-caja keeps having none; a chosen one is stored
        // as its number.
        exCaja.guarda = [numero = GuardaCodigo(2, true)](const QString &v, const Contexto &ctx) -> Guardado {
            if (v.trimmed().isEmpty())
                return std::nullopt;
            return numero(v, ctx);
        };
    }
    t << exCaja;
    Campo reg = texto(p, {}, QStringLiteral("Cód. Reg. Impositivo"), col("cod_reg_imposit", "caj_regpre"), 2);
    // Los Andes stores the regime code through GuardaEntero, while CCAF1 stores it as typed text.
    if (!araucana)
        reg.guarda = GuardaEntero();
    t << reg;
    t << codigo(p, {}, QStringLiteral("Tramo Asig. Familiar"), col("tramo_fam", "caj_tramofam"), "Tramo Familiar", 1,
                Busca::Exacta);
    t << entero(p, {}, QStringLiteral("N° Cargas Simples"), col("num_car_sim", "caj_carsim"))
      << entero(p, {}, QStringLiteral("N° Cargas Mater."), col("num_car_mat", "caj_carmat"))
      << entero(p, {}, QStringLiteral("N° Cargas Inval."), col("num_car_inv", "caj_carinv"));
    t << monto(p, {}, QStringLiteral("Días Trab."), col("dias_trab", "caj_diastrab"), 30);
    // For a movement code of 0, CCAF1 stores "0" and Los Andes stores empty text.
    t << movimiento(p, {}, col("cod_movi", "caj_movper"), araucana ? Movimiento::Texto : Movimiento::TextoSinCero);
    t << fecha(p, {}, QStringLiteral("Desde"), col("fec_desde", "caj_fechaini"))
      << fecha(p, {}, QStringLiteral("Hasta"), col("fec_hasta", "caj_fechater"));
    t << texto(p, {}, QStringLiteral("Rut Pag. Subs."), col("rut_pag_subsi", "caj_rutpagsubsi"), 10);
    t << monto(p, {}, QStringLiteral("Renta Imponible"), col("imponible", "caj_impo"))
      << monto(p, {}, QStringLiteral("Asig. Familiar"), col("asig_fam", "caj_famsim"))
      << monto(p, {}, QStringLiteral("Asig. Fam. Retroactiva"), col("asig_fam_retro", "caj_famretro"))
      << monto(p, {}, QStringLiteral("Reintegro Car. Fam."), col("rein_car_fam", "caj_reinfam"));
}

TablaCampos construyeCcaf1()
{
    TablaCampos t;
    // The table holds the fields in the order they are appended, page after page, starting with
    // the shared first page.
    primeraPaginaCcaf(t, TA1, true);
    const QString p2 = QStringLiteral("Desc. Salud/AFP/Varios/CCAF/APV");
    const QString afp = QStringLiteral("Descuentos AFP");
    t << monto(p2, afp, QStringLiteral("Cot. Obligatoria"), QStringLiteral("cotiza_afp"))
      << monto(p2, afp, QStringLiteral("Cot. Voluntaria"), QStringLiteral("cot_voluntaria"))
      << monto(p2, afp, QStringLiteral("Ahorro Vol."), QStringLiteral("ahorro_vol_afp"))
      << monto(p2, afp, QStringLiteral("Total a Pagar"), QStringLiteral("tot_prevision"));
    const QString salud = QStringLiteral("Descuentos Salud");
    t << monto(p2, salud, QStringLiteral("Cotización Isapre"), QStringLiteral("cotiza_isapre"))
      << tasa(p2, salud, QStringLiteral("% Ley 18.566"), QStringLiteral("por_ley18566"), 0, true)
      << monto(p2, salud, QStringLiteral("Ley 18.566"), QStringLiteral("ley_18566"))
      << monto(p2, salud, QStringLiteral("Cot. Adic. Vol."), QStringLiteral("cotiza_adicio"))
      << monto(p2, salud, QStringLiteral("Total a Pagar"), QStringLiteral("total_isapre"));
    Campo pactada = monto(p2, salud, QStringLiteral("Cot. Pactada"), QStringLiteral("cotiza_pactada"));
    // The agreed health contribution keeps two decimals.
    pactada.decimales = 2;
    t << pactada;
    const QString varios = QStringLiteral("Descuentos Varios");
    t << monto(p2, varios, QStringLiteral("Bonif. Ley 15.386"), QStringLiteral("boni_15386"))
      << monto(p2, varios, QStringLiteral("Cot. Desahucio"), QStringLiteral("impo_desahu"))
      << monto(p2, varios, QStringLiteral("Otros Aportes INP"), QStringLiteral("otros_aportes_inp"));
    const QString ccaf = QStringLiteral("Datos CCAF");
    t << monto(p2, ccaf, QStringLiteral("Créd. Personales"), QStringLiteral("presta_ccaf"))
      << monto(p2, ccaf, QStringLiteral("Desc. Dental"), QStringLiteral("desc_dent_ccaf"))
      << monto(p2, ccaf, QStringLiteral("Desc. por Leassing"), QStringLiteral("desc_leas_ccaf"))
      << monto(p2, ccaf, QStringLiteral("Seguro de Vida"), QStringLiteral("desc_seg_ccaf"))
      << monto(p2, ccaf, QStringLiteral("Otros Desc."), QStringLiteral("otros_desc_ccaf"));
    const QString apv = QStringLiteral("Datos Ahorro Previsional Voluntario");
    t << codigo(p2, apv, QStringLiteral("Inst. Autorizada APV"), QStringLiteral("cod_inst_apv"), "APV", 3)
      << monto(p2, apv, QStringLiteral("Cotización APV"), QStringLiteral("cotiza_apv"));

    const QString p3 = QStringLiteral("Desc. AFC/APV/Trab. Pesados");
    t << monto(p3, {}, QStringLiteral("Imponible Seg. Cesantía"), QStringLiteral("imponible_seg_cesa"))
      << monto(p3, {}, QStringLiteral("Aporte Trabajador"), QStringLiteral("aporte_trab"))
      << monto(p3, {}, QStringLiteral("Aporte Empleador"), QStringLiteral("aporte_emple"))
      << tasa(p3, {}, QStringLiteral("% Cot. Trab. Pesado"), QStringLiteral("por_trab_pesado"), 99, true)
      << monto(p3, {}, QStringLiteral("Cot. Trab. Pesado"), QStringLiteral("cot_trab_pesado"))
      << texto(p3, {}, QStringLiteral("Puesto de Trabajo Pesado"), QStringLiteral("trab_pesado"), 40);
    const QString apvs = QStringLiteral("Descuentos APV");
    // The first APV institution is on page 2, in cod_inst_apv. Here n runs from 2 to 5, so the
    // titles are numbered from 1 while the columns end in n; for n=2 that gives "Institución 1"
    // over cod_inst_apv2 and "Monto 1" over cotiza_apv2.
    for (int n = 2; n <= 5; ++n) {
        Campo inst = codigo(p3, apvs, QStringLiteral("Institución %1").arg(n - 1), QStringLiteral("cod_inst_apv%1").arg(n), "APV", 3);
        t << inst << monto(p3, apvs, QStringLiteral("Monto %1").arg(n - 1), QStringLiteral("cotiza_apv%1").arg(n));
    }
    // Chosen by position in "Nombre AFP" (from position 3, codes 2 wide) and stored as the code
    // text.
    t << posicion(p3, QStringLiteral("Código AFP de Cesantía para Trabajadores en INP"), QStringLiteral("Código"),
                  QStringLiteral("cod_cesan_inp"), "Nombre AFP", 3, 2, false);

    const QString p4 = QStringLiteral("Otros Descuentos");
    t << monto(p4, {}, QStringLiteral("Monto Mutual"), QStringLiteral("monto_mutual"))
      << monto(p4, {}, QStringLiteral("Monto INP"), QStringLiteral("monto_inp"))
      << monto(p4, {}, QStringLiteral("Monto Caja"), QStringLiteral("monto_caja"))
      << codigo(p4, {}, QStringLiteral("Inst. A.P.V.C."), QStringLiteral("cod_apvc"), "APV", 3)
      << monto(p4, {}, QStringLiteral("Aporte Empleador"), QStringLiteral("monto_emp_apvc"))
      << monto(p4, {}, QStringLiteral("Aporte Trabajador"), QStringLiteral("monto_trab_apvc"))
      << texto(p4, {}, QStringLiteral("N° Contrato"), QStringLiteral("contrato_apvc"), 10)
      << monto(p4, {}, QStringLiteral("Monto S.I.S."), QStringLiteral("monto_sis"));
    return t;
}

// A bracket that is no entry of the list (the builder's "0") is kept when
// the combo is left empty.
Campo tramoRetro(const QString &pagina, const QString &grupo)
{
    Campo c = codigo(pagina, grupo, QStringLiteral("Tramo. Asig. Fam. Retro."), QStringLiteral("caj_tramoretro"), "Tramo Familiar",
                     1, Busca::Exacta);
    c.guarda = [](const QString &v, const Contexto &) -> Guardado {
        if (v.trimmed().isEmpty())
            return std::nullopt;
        // A chosen entry stores its first character, the bracket letter.
        return QVariant(v.left(1));
    };
    return c;
}

TablaCampos construyeCcafLA()
{
    TablaCampos t;
    // Same first page, with the Los Andes column names: RUT with a dash, nationality, and integer
    // regime code.
    primeraPaginaCcaf(t, TA1, false);
    const QString p2 = QStringLiteral("Desc. Salud/AFP/Varios/CCAF");
    t << monto(p2, QStringLiteral("Descuentos AFP"), QStringLiteral("Cot. Obligatoria"), QStringLiteral("caj_cotafp"))
      << monto(p2, QStringLiteral("Descuentos AFP"), QStringLiteral("Cot. Voluntaria"), QStringLiteral("caj_cotvolafp"))
      << monto(p2, QStringLiteral("Descuentos AFP"), QStringLiteral("Ahorro Vol."), QStringLiteral("caj_ahorroafp"));
    const QString salud = QStringLiteral("Descuentos Salud");
    t << monto(p2, salud, QStringLiteral("Cotización Isapre"), QStringLiteral("caj_cotisapre"))
      << tasa(p2, salud, QStringLiteral("% Ley 18.566"), QStringLiteral("caj_porley"), 0, false)
      << monto(p2, salud, QStringLiteral("Ley 18.566"), QStringLiteral("caj_ley18566"))
      << monto(p2, salud, QStringLiteral("Cot. Pactada"), QStringLiteral("caj_cotpact_isa"))
      << monto(p2, salud, QStringLiteral("Cot. Adic. Vol."), QStringLiteral("caj_cotadivol"));
    const QString varios = QStringLiteral("Descuentos Varios");
    t << monto(p2, varios, QStringLiteral("Bonif. Ley 15.386"), QStringLiteral("caj_bonifi"))
      << monto(p2, varios, QStringLiteral("Cot. Desahucio"), QStringLiteral("caj_desahu"))
      << monto(p2, varios, QStringLiteral("Otros Aportes INP"), QStringLiteral("caj_otrosinp"));
    const QString ccaf = QStringLiteral("Datos CCAF");
    t << monto(p2, ccaf, QStringLiteral("Créd. Personales"), QStringLiteral("caj_credccaf"))
      << monto(p2, ccaf, QStringLiteral("Desc. Dental"), QStringLiteral("caj_convdentccaf"))
      << monto(p2, ccaf, QStringLiteral("Desc. por Leassing"), QStringLiteral("caj_leassingccaf"))
      << monto(p2, ccaf, QStringLiteral("Seguro de Vida"), QStringLiteral("caj_seguroccaf"))
      << monto(p2, ccaf, QStringLiteral("Serv. Leg."), QStringLiteral("caj_serleg"));
    Campo usuario = texto(p2, QStringLiteral("Código dato usuario"), QStringLiteral("Código"), QStringLiteral("caj_codusuario"), 6);
    // An empty code stays empty text. Otherwise the code is read as a number and stored as that
    // number's text, so leading zeros go.
    usuario.guarda = [](const QString &v, const Contexto &ctx) -> Guardado {
        if (v.trimmed().isEmpty())
            return QVariant(QString());
        return QVariant(TextoGuardado(LeeNumero(v, ctx.titulo)));
    };
    t << usuario;

    const QString p3 = QStringLiteral("Desc. AFC/Otros");
    t << monto(p3, {}, QStringLiteral("Imponible Seg. Cesantía"), QStringLiteral("caj_imposegcesan"))
      << monto(p3, {}, QStringLiteral("Aporte Trabajador"), QStringLiteral("caj_aportrabseg"))
      << monto(p3, {}, QStringLiteral("Aporte Empleador"), QStringLiteral("caj_aporemplseg"));
    const QString otros = QStringLiteral("Otros");
    t << monto(p3, otros, QStringLiteral("Impo. Desahucio"), QStringLiteral("caj_impodesahu"))
      << monto(p3, otros, QStringLiteral("Asig. Fam. Inval."), QStringLiteral("caj_faminvalida"))
      << monto(p3, otros, QStringLiteral("Asig. Fam. Mater."), QStringLiteral("caj_fammater"))
      << tramoRetro(p3, otros)
      << entero(p3, otros, QStringLiteral("N° Carg. Simp. Retro."), QStringLiteral("caj_famsimretro"))
      << entero(p3, otros, QStringLiteral("N° Carg. Inval. Retro."), QStringLiteral("caj_faminvaretro"));
    t << posicion(p3, QStringLiteral("Código AFP de Cesantía para Trabajadores en INP"), QStringLiteral("Código"),
                  QStringLiteral("caj_codadmcesan"), "Nombre AFP", 3, 2, false);
    t << monto(p3, QStringLiteral("Datos S.I.S."), QStringLiteral("Imponible A.F.P."), QStringLiteral("caj_imposis"))
      << monto(p3, QStringLiteral("Datos S.I.S."), QStringLiteral("S.I.S."), QStringLiteral("caj_sis"));
    return t;
}

// "Ex-caja": the combo shows the code by number; the line stores the value
// the chosen entry has in PreviRed.cfg, as a whole number (0 when empty).
Campo exCajaInp(const QString &pagina, const QString &titulo, const QString &columna)
{
    Campo c = codigo(pagina, {}, titulo, columna, "Codigo Caja CCAF1", 2);
    c.guarda = [](const QString &v, const Contexto &ctx) -> Guardado {
        // An empty combo stores 0 rather than no value.
        if (v.trimmed().isEmpty())
            return QVariant(0.0);
        // The entry's value in the "Codigo Caja CCAF1" section is what gets stored. When the entry
        // has no value there, its first two characters are read as the number instead.
        const QString valor = PreviRedCfg().codigo(QLatin1String(PreviRedCfg::CodigoCajaCcaf1), v);
        return QVariant(LeeNumero(valor.isEmpty() ? v.left(2) : valor, ctx.titulo));
    };
    return c;
}

// A lookup over a master whose key the INP line holds as a number.
Campo busquedaNumero(const QString &pagina, const QString &titulo, const QString &columna, const char *tabla,
                     const char *clave, const char *nombre)
{
    Campo c = busqueda(pagina, {}, titulo, columna, tabla, clave, nombre);
    c.muestra = [](const QVariant &g, const Contexto &) {
        const QString t = TextoGuardado(g).trimmed();
        // A stored 5 shows "05", padded to the master's two-digit key. A stored 0 or empty value
        // shows nothing.
        return t.isEmpty() || t == QLatin1String("0") ? QString() : QString(t).rightJustified(2, QLatin1Char('0'));
    };
    c.guarda = [](const QString &v, const Contexto &ctx) -> Guardado {
        // An empty choice stores 0; any other choice is read as a number.
        return QVariant(v.trimmed().isEmpty() ? 0.0 : LeeNumero(v, ctx.titulo));
    };
    return c;
}

TablaCampos construyeINP()
{
    TablaCampos t;
    const QString p1 = QStringLiteral("Datos Trabajador/AFP-Salud");
    // The INP line keeps the RUT number and its check digit in separate columns, unlike the CCAF
    // lines.
    Campo rut = campo(p1, {}, QStringLiteral("RUT"), QStringLiteral("per_numrut"), Control::Rut);
    rut.largo = 10;
    t << rut;
    Campo dv = campo(p1, {}, QStringLiteral("D.V."), QStringLiteral("per_digver"), Control::Digito);
    // Upper-casing makes a typed "k" store as "K".
    dv.guarda = [](const QString &v, const Contexto &) -> Guardado { return QVariant(v.trimmed().toUpper()); };
    t << dv;
    t << radio(p1, {}, QStringLiteral("Sexo"), QStringLiteral("per_sexo"), {QStringLiteral("Femenino"), QStringLiteral("Masculino")},
               {QStringLiteral("F"), QStringLiteral("M")}, 1);
    t << texto(p1, {}, QStringLiteral("Nombres"), QStringLiteral("per_nombres"), 30);
    // Chosen by position in "Comuna INP" (from position 6, codes 5 wide) and stored as a number.
    t << posicion(p1, {}, QStringLiteral("Código Comuna"), QStringLiteral("cod_comuna"), "Comuna INP", 6, 5, true);
    t << monto(p1, {}, QStringLiteral("Renta Imponible"), QStringLiteral("remu_impo"))
      << monto(p1, {}, QStringLiteral("Días Trab."), QStringLiteral("dias_trab"), 30);
    t << radio(p1, {}, QStringLiteral("Régimen"), QStringLiteral("inp_afp"), {QStringLiteral("INP"), QStringLiteral("AFP")},
               {QStringLiteral("0"), QStringLiteral("1")}, 1);
    t << exCajaInp(p1, QStringLiteral("Ex-caja Previsión"), QStringLiteral("cod_ex_caja"));
    Campo reg = texto(p1, {}, QStringLiteral("Cód. Reg. Impositivo"), QStringLiteral("cod_regimen"), 3);
    reg.guarda = GuardaEntero();
    t << reg;
    t << busquedaNumero(p1, QStringLiteral("Nombre AFP"), QStringLiteral("cod_afp"), "afp", "afp_codigo", "afp_nombre");
    Campo tipo = campo(p1, {}, QStringLiteral("Tipo Imponente"), QStringLiteral("tipo_impo"), Control::Lista);
    tipo.opciones = {QStringLiteral("Normal"), QStringLiteral("Jubilado y Cotiza"), QStringLiteral("Jubilado y No Cotiza")};
    tipo.guarda = [](const QString &v, const Contexto &) -> Guardado {
        bool ok = false;
        const int i = v.toInt(&ok);
        // The list index is stored as a number, so "Jubilado y No Cotiza" gives 2. Anything that
        // is not a non-negative index stores 0.
        return QVariant(double(ok && i >= 0 ? i : 0));
    };
    t << tipo;
    t << monto(p1, {}, QStringLiteral("Ahorro Vol."), QStringLiteral("ahorro_vol"))
      << monto(p1, {}, QStringLiteral("Cot. Voluntaria"), QStringLiteral("cot_adi_apv"))
      << monto(p1, {}, QStringLiteral("Dep. Convenidos"), QStringLiteral("depos_conv"));
    t << radio(p1, {}, QStringLiteral("Salud"), QStringLiteral("salud"), {QStringLiteral("Fonasa"), QStringLiteral("Isapre")},
               {QStringLiteral("0"), QStringLiteral("1")}, 1);
    t << busquedaNumero(p1, QStringLiteral("Nombre Isapre"), QStringLiteral("cod_isapre"), "isapre", "isa_codigo", "isa_nombre");
    t << monto(p1, {}, QStringLiteral("Ley 18.566"), QStringLiteral("cot_ley18566"));
    // The currency as the builder and the file have it: 1 pesos, 2 UF.
    t << radio(p1, {}, QStringLiteral("Tipo Moneda"), QStringLiteral("tipo_moneda"), {QStringLiteral("UF"), QStringLiteral("Peso")},
               {QStringLiteral("2"), QStringLiteral("1")}, 1);
    // A plan in UF keeps the three decimals the employee's plan has; the
    // editor shows one in pesos whole.
    Campo plan = monto(p1, {}, QStringLiteral("Cot. Pactada"), QStringLiteral("valor_plan"));
    plan.decimales = 3;
    t << plan;

    const QString p2 = QStringLiteral("CCAF/Otros");
    // Shared options for the yes/no radios, which store "0" for No and "1" for Si.
    const QStringList noSi{QStringLiteral("No"), QStringLiteral("Si")};
    const QStringList ceroUno{QStringLiteral("0"), QStringLiteral("1")};
    t << radio(p2, {}, QStringLiteral("Tiene Mutual"), QStringLiteral("mutual_inp"), noSi, ceroUno, 1)
      << tasa(p2, {}, QStringLiteral("% Cot."), QStringLiteral("por_cot_mutual"), 0, false)
      << radio(p2, {}, QStringLiteral("Cotiza Desahucio"), QStringLiteral("cot_desahu"), noSi, ceroUno, 1)
      << monto(p2, {}, QStringLiteral("Imp. Desahucio"), QStringLiteral("impo_desahu"))
      << exCajaInp(p2, QStringLiteral("Ex-caja Desahucio"), QStringLiteral("cod_excaja_desahu"));
    Campo regDes = texto(p2, {}, QStringLiteral("Cod. Reg."), QStringLiteral("cod_reg_desahu"), 3);
    regDes.guarda = GuardaEntero();
    t << regDes;
    t << monto(p2, {}, QStringLiteral("Bonificación"), QStringLiteral("bonificacion"));
    Campo corr = texto(p2, {}, QStringLiteral("Corr. Trab."), QStringLiteral("corre_trab"), 5);
    corr.guarda = GuardaEntero();
    t << corr;
    t << radio(p2, {}, QStringLiteral("Tasa Rebajada"), QStringLiteral("tasa_rebajada"), noSi, ceroUno, 1);
    Campo pesado = campo(p2, {}, QStringLiteral("Tasa Trab. Pesados"), QStringLiteral("tasa_trab_pesado"), Control::Lista);
    // The first option is blank, so the list's indices 1 to 3 stand for the rates 0, 2 and 4.
    pesado.opciones = {QString(), QStringLiteral("0"), QStringLiteral("2"), QStringLiteral("4")};
    pesado.muestra = [](const QVariant &g, const Contexto &ctx) {
        // The stored number is looked up among the control's list entries in ctx.lista. A stored 0
        // reads as "0" and shows index 1. A value not found, or one matching the blank first
        // entry, shows nothing.
        const int i = ctx.lista.indexOf(TextoGuardado(g).trimmed());
        return i > 0 ? QString::number(i) : QString();
    };
    pesado.guarda = [](const QString &v, const Contexto &ctx) -> Guardado {
        bool ok = false;
        const int i = v.toInt(&ok);
        // Choosing the blank entry, or no entry at all, stores no value, so the rate already
        // stored stays. Index 3 stores 4.
        if (!ok || i <= 0 || i >= ctx.lista.size())
            return std::nullopt;
        return QVariant(ctx.lista[i].toDouble());
    };
    t << pesado;
    t << texto(p2, {}, QStringLiteral("Puesto de Trabajo Pesado"), QStringLiteral("glosa_trab_pesado"), 40);
    t << radio(p2, {}, QStringLiteral("Seg. Desempleo"), QStringLiteral("seg_desempleo"), noSi, ceroUno, 1);
    Campo afpSeg = posicion(p2, {}, QStringLiteral("AFP Seg. Desempleo"), QStringLiteral("afp_seg_desem"), "Nombre AFP", 3, 2, true);
    // Unlike the plain positional rule, an invalid choice stores an empty QVariant. A valid one
    // reads the entry's first two characters, untrimmed, as the number.
    afpSeg.guarda = [](const QString &v, const Contexto &ctx) -> Guardado {
        bool ok = false;
        const int i = v.toInt(&ok);
        if (!ok || i < 0 || i >= ctx.lista.size())
            return QVariant();
        return QVariant(LeeNumero(ctx.lista[i].left(2), ctx.titulo));
    };
    t << afpSeg;
    t << monto(p2, {}, QStringLiteral("Imponible Seg. Desemp."), QStringLiteral("impo_seg_desem"));
    // The numeric form stores 0 when no movement is chosen.
    t << movimiento(p2, {}, QStringLiteral("causal_per_no_trab"), Movimiento::Numero);
    t << fecha(p2, {}, QStringLiteral("Desde"), QStringLiteral("ini_per_no_trab"))
      << fecha(p2, {}, QStringLiteral("Hasta"), QStringLiteral("ter_per_no_trab"));
    const QString ccaf = QStringLiteral("CCAF");
    t << radio(p2, ccaf, QStringLiteral("Tiene Caja"), QStringLiteral("caja_inp"), noSi, ceroUno, 1)
      << entero(p2, ccaf, QStringLiteral("N° Cargas Simples"), QStringLiteral("num_car_sim"))
      << entero(p2, ccaf, QStringLiteral("N° Cargas Mater."), QStringLiteral("num_car_mat"))
      << entero(p2, ccaf, QStringLiteral("N° Cargas Inval."), QStringLiteral("num_car_inv"));
    // The bracket is stored as a number and chosen by its letter.
    Campo tramo = codigo(p2, ccaf, QStringLiteral("Tramo Asig. Familiar"), QStringLiteral("tramo_car"), "Tramo Familiar", 1,
                         Busca::Exacta);
    // The stored number is the letter's index: D is 0, C is 1, B is 2 and A is 3.
    const QStringList letras{QStringLiteral("D"), QStringLiteral("C"), QStringLiteral("B"), QStringLiteral("A")};
    tramo.muestra = [letras](const QVariant &g, const Contexto &ctx) {
        bool ok = false;
        const int n = TextoGuardado(g).trimmed().toInt(&ok);
        // Only 0 to 3 map to a letter; any other stored value shows nothing.
        if (!ok || n < 0 || n > 3)
            return QString();
        // The letter is then shown through the ordinary exact code lookup of a one-character code.
        return MuestraCodigo(Busca::Exacta, 1)(QVariant(letras[n]), ctx);
    };
    tramo.guarda = [letras](const QString &v, const Contexto &) -> Guardado {
        // Only the first character counts, upper-cased, so a choice starting with "b" stores 2. A
        // letter outside D to A stores no value.
        const int n = letras.indexOf(v.left(1).toUpper());
        if (n < 0)
            return std::nullopt;
        return QVariant(double(n));
    };
    t << tramo;
    t << monto(p2, ccaf, QStringLiteral("Desc. Dental"), QStringLiteral("conv_dent_ccaf"))
      << monto(p2, ccaf, QStringLiteral("Desc.Leassing"), QStringLiteral("leasing_ccaf"))
      << monto(p2, ccaf, QStringLiteral("Seguro de Vida"), QStringLiteral("seguros_ccaf"))
      << monto(p2, ccaf, QStringLiteral("Créd. Personales"), QStringLiteral("prestamos_ccaf"))
      << monto(p2, ccaf, QStringLiteral("Otros Desc."), QStringLiteral("otros_cargos_ccaf"))
      << monto(p2, ccaf, QStringLiteral("Asig. Fam. Retroactiva"), QStringLiteral("cargas_retro"));
    return t;
}

} // namespace

namespace {

// The width of a column in a fixed-width file's layout; 0 when it has none.
std::function<int(const QString &)> anchoEnArchivo(const QList<linea_fija::Campo> &campos)
{
    // The first field of the layout with that column name gives the width; a column the layout
    // lacks gets 0.
    return [&campos](const QString &columna) {
        for (const linea_fija::Campo &c : campos)
            if (columna == QLatin1String(c.columna))
                return c.ancho;
        return 0;
    };
}

} // namespace

const TablaCampos &CamposDatosCcaf1()
{
    // Built on the first call and shared by every later one.
    static const TablaCampos t = ConAnchos(construyeCcaf1(), anchoEnArchivo(CamposCCAF1()));
    return t;
}

const TablaCampos &CamposDatosCcafLA()
{
    // The Los Andes file separates its fields: an amount takes the digits
    // its column declares.
    static const TablaCampos t = ConAnchos(construyeCcafLA(), [](const QString &columna) {
        // Takes the first number after "numeric(" in the column's declared type, so
        // "numeric(12,2)" gives 12. Any other type, or a column with no type, gives 0.
        static const QRegularExpression re(QStringLiteral("^\\s*numeric\\s*\\(\\s*(\\d+)"),
                                           QRegularExpression::CaseInsensitiveOption);
        const auto m = re.match(previred::TiposTabla(QStringLiteral("CCAFLA"))(columna));
        return m.hasMatch() ? m.captured(1).toInt() : 0;
    });
    return t;
}

const TablaCampos &CamposDatosINP()
{
    static const TablaCampos t = ConAnchos(construyeINP(), anchoEnArchivo(CamposINP()));
    return t;
}

std::optional<FallaDatos> CompruebaDatosCcaf(const Valor &valor, const QString &rut, const QString &apellidos,
                                             const QString &nombres)
{
    // `valor` maps a column name to its current text. Upper-casing lets a lower-case "k" check
    // digit pass ValidaRut.
    const QString r = valor(rut).trimmed().toUpper();
    if (r.isEmpty())
        return FallaDatos{QStringLiteral("Debe ingresar el rut del empleado"), rut};
    if (!ValidaRut(r))
        return FallaDatos{QStringLiteral("El Digito verificador no corresponde al Rut"), {}};
    if (valor(apellidos).trimmed().isEmpty())
        return FallaDatos{QStringLiteral("Ingrese el apellido paterno"), apellidos};
    if (valor(nombres).trimmed().isEmpty())
        return FallaDatos{QStringLiteral("Ingrese el nombre del empleado"), nombres};
    return std::nullopt;
}

std::optional<FallaDatos> CompruebaDatosINP(const Valor &valor)
{
    const QString rut = valor(QStringLiteral("per_numrut")).trimmed();
    if (rut.isEmpty())
        return FallaDatos{QStringLiteral("Debe ingresar el rut del empleado"), QStringLiteral("per_numrut")};
    // The INP number and check digit are joined before validation, so "12345678" and "k" are
    // checked as "12345678K".
    if (!ValidaRut(rut + valor(QStringLiteral("per_digver")).trimmed().toUpper()))
        return FallaDatos{QStringLiteral("El Digito verificador no corresponde al Rut"), {}};
    if (valor(QStringLiteral("per_nombres")).trimmed().isEmpty())
        return FallaDatos{QStringLiteral("Ingrese el apellido paterno"), QStringLiteral("per_nombres")};
    return std::nullopt;
}

namespace {

// A RUT's digits and check digit, without separators nor leading zeros;
// for the INP table's number, its digits alone.
QString claveRut(const QString &rut)
{
    // For example, " 01.234.567-k" becomes "1234567K". Dropping leading zeros lets "01234567K" and
    // "1234567K" compare equal.
    QString t = rut.trimmed().toUpper();
    t.remove(QLatin1Char('-')).remove(QLatin1Char('.')).remove(QLatin1Char(' '));
    while (t.startsWith(QLatin1Char('0')))
        t.remove(0, 1);
    return t;
}

} // namespace

QString RutLineaCcaf(const QString &rut, bool conGuion)
{
    // Accepts only digits, an optional dash and a final digit or K. The number is padded with
    // zeros to eight digits, so "1234567-k" becomes "01234567-K" with the dash or "01234567K"
    // without it. A RUT with dots or inner blanks does not match and is returned only trimmed and
    // upper-cased.
    static const QRegularExpression forma(QStringLiteral("^([0-9]+)-?([0-9K])$"));
    const QString t = rut.trimmed().toUpper();
    const QRegularExpressionMatch m = forma.match(t);
    if (!m.hasMatch())
        return t;
    return m.captured(1).rightJustified(8, QLatin1Char('0')) + (conGuion ? QStringLiteral("-") : QString()) + m.captured(2);
}

qlonglong OtraLineaDelRut(const QString &carpetaMes, const QString &tabla, const QString &columna, const QVariant &rut,
                          qlonglong fila)
{
    const QString buscado = claveRut(linea_fija::TextoValor(rut));
    // An empty key or a missing table finds no other line and returns -1.
    if (buscado.isEmpty() || !db::existeTabla(carpetaMes, tabla))
        return -1;
    // Table and column come from the editors' fixed lists. The lines are
    // few (one per worker): each is compared by its worker's RUT, since
    // lines written before RUTs were stored in one form may hold another.
    db::Consulta q(carpetaMes, QStringLiteral("select rowid as id, ") + columna + QStringLiteral(" as rut from ") + tabla +
                                   QStringLiteral(" where rowid <> :v_fila order by rowid"));
    // The line being edited is excluded by its rowid. The rows are scanned in rowid order, so the
    // first other match, the lowest rowid, is returned.
    q.param(QStringLiteral(":v_fila"), fila);
    for (q.abre(); !q.eof(); q.siguiente())
        if (claveRut(linea_fija::TextoValor(q.campo(QStringLiteral("rut")))) == buscado)
            return q.entero(QStringLiteral("id"));
    return -1;
}

} // namespace electronica
