/*
 * Builds the field table of the PreviRed line editor and the check it runs before a line is
 * written. `construye` appends every field page by page, P1 through P4, mostly through small
 * helpers that bind one column to one control kind and, for codes, radios and dates, to the rules
 * that turn a stored value into display text and typed text back into a stored value.
 * `CamposPreviRed` builds that table once, passing it to `ConAnchos` with a lookup that gives each
 * column the width of the field of the same name in `CamposArchivo`, or 0.
 * `CompruebaDatosPreviRed` reads the editor's values through a caller-supplied function and
 * reports the first check that fails.
 */
#include "declarations/datos_previred.h"

#include "core/textos.h"
#include "declarations/archivo_previred.h"

using namespace editor_lineas;

namespace previred {

namespace {

// The four page titles; every field below is placed on one of them, and the editor's pages follow
// these names.
const QString P1 = QStringLiteral("Datos Trabajador");
const QString P2 = QStringLiteral("Datos AFP - APVI - APVC");
const QString P3 = QStringLiteral("Datos Afi. Voluntario - INP - Salud");
const QString P4 = QStringLiteral("Datos CCAF - Mutual - Cesantía - Centro Costo");

// Each helper passes `columna` both as the first and as the last member of `Campo`, so both
// members of every field built here hold the same column name. `largo` is the text length for this
// control.
Campo texto(const QString &pagina, const QString &grupo, const QString &titulo, const QString &columna, int largo)
{
    Campo c{columna, pagina, grupo, titulo, Control::Texto, columna};
    c.largo = largo;
    return c;
}

// `maximo` is stored as given; callers that omit it leave it at 0, as most amount fields do.
Campo monto(const QString &pagina, const QString &grupo, const QString &titulo, const QString &columna, double maximo = 0)
{
    Campo c{columna, pagina, grupo, titulo, Control::Monto, columna};
    c.maximo = maximo;
    return c;
}

// Same shape as `monto`, with a rate control; only the heavy-work rate below passes a maximum.
Campo tasa(const QString &pagina, const QString &grupo, const QString &titulo, const QString &columna, double maximo = 0)
{
    Campo c{columna, pagina, grupo, titulo, Control::Tasa, columna};
    c.maximo = maximo;
    return c;
}

// A date field with no display or store rule of its own; the voluntary-member dates below add
// theirs.
Campo fecha(const QString &pagina, const QString &grupo, const QString &titulo, const QString &columna)
{
    return Campo{columna, pagina, grupo, titulo, Control::Fecha, columna};
}

// A code combo shown by number and stored as a number or as text.
Campo codigo(const QString &pagina, const QString &grupo, const QString &titulo, const QString &columna,
             const char *seccion, int ancho, bool numerico)
{
    // `ancho` serves three times: as the control's length, as the width of the display rule and as
    // the width of the store rule, so all three always agree. `numerico` goes only to the store
    // rule. Example: codigo(..., "TipoPago", 2, true) gives a two-wide combo looked up by number.
    // The section name is read from Latin-1 because callers pass plain char literals.
    Campo c{columna, pagina, grupo, titulo, Control::Codigo, columna};
    c.seccion = QString::fromLatin1(seccion);
    c.largo = ancho;
    c.muestra = MuestraCodigo(Busca::PorNumero, ancho);
    c.guarda = GuardaCodigo(ancho, numerico);
    return c;
}

Campo radio(const QString &pagina, const QString &grupo, const QString &titulo, const QString &columna,
            const QStringList &opciones, ReglaMuestra muestra, ReglaGuarda guarda)
{
    // `opciones` are the labels shown; the display and store rules arrive by value and are moved
    // in, leaving the caller's copies empty.
    Campo c{columna, pagina, grupo, titulo, Control::Radio, columna};
    c.opciones = opciones;
    c.muestra = std::move(muestra);
    c.guarda = std::move(guarda);
    return c;
}

// Every integer field built here gets length 2, enough for the family-load counts that use it.
Campo entero(const QString &pagina, const QString &grupo, const QString &titulo, const QString &columna)
{
    Campo c{columna, pagina, grupo, titulo, Control::Entero, columna};
    c.largo = 2;
    return c;
}

// Store rule for the check-digit fields: a typed " k " is stored as "K", so a stored digit is
// always upper case.
ReglaGuarda mayuscula()
{
    return [](const QString &v, const Contexto &) -> Guardado { return QVariant(v.trimmed().toUpper()); };
}

TablaCampos construye()
{
    TablaCampos t;
    const QString periodo = QStringLiteral("Período Remuneraciones");

    // ---- Datos Trabajador
    Campo rut{QStringLiteral("per_numrut"), P1, {}, QStringLiteral("RUT"), Control::Rut, QStringLiteral("per_numrut")};
    // RUT controls of this table use length 10; the voluntary member and the subsidy payer repeat
    // the same shape.
    rut.largo = 10;
    t << rut;
    Campo dv{QStringLiteral("per_digver"), P1, {}, QStringLiteral("DV"), Control::Digito, QStringLiteral("per_digver")};
    dv.guarda = mayuscula();
    t << dv;
    // The store rule maps the two options, in order, to "F" and "M"; the display rule is built
    // from "F" alone and the index 1.
    t << radio(P1, {}, QStringLiteral("Sexo"), QStringLiteral("per_sexo"), {QStringLiteral("Femenino"), QStringLiteral("Masculino")},
               MuestraRadio({QStringLiteral("F")}, 1), GuardaRadio({QStringLiteral("F"), QStringLiteral("M")}));
    t << texto(P1, {}, QStringLiteral("Apellido Paterno"), QStringLiteral("per_apepat"), 30)
      << texto(P1, {}, QStringLiteral("Apellido Materno"), QStringLiteral("per_apemat"), 30)
      << texto(P1, {}, QStringLiteral("Nombres"), QStringLiteral("per_nombres"), 30);
    // Nationality is stored as "0" for Chilena and "1" for Extranjera.
    t << radio(P1, {}, QStringLiteral("Nacionalidad"), QStringLiteral("nacion"), {QStringLiteral("Chilena"), QStringLiteral("Extranjera")},
               MuestraRadio({QStringLiteral("0"), QStringLiteral("1")}, 0), GuardaRadio({QStringLiteral("0"), QStringLiteral("1")}));
    // A hidden field with no title, holding the line column alongside the visible worker data.
    t << Campo{QStringLiteral("linea"), P1, {}, {}, Control::Oculto, QStringLiteral("linea")};
    t << codigo(P1, {}, QStringLiteral("Tipo de Pago"), QStringLiteral("per_tipopago"), "TipoPago", 2, true);
    // Both period fields share the same display rule; they differ only in that the "Hasta" store
    // rule is given " ".
    Campo desde{QStringLiteral("peridesde"), P1, periodo, QStringLiteral("Desde"), Control::Periodo, QStringLiteral("peridesde")};
    desde.muestra = MuestraPeriodo();
    desde.guarda = GuardaPeriodo();
    t << desde;
    Campo hasta{QStringLiteral("perihasta"), P1, periodo, QStringLiteral("Hasta"), Control::Periodo, QStringLiteral("perihasta")};
    hasta.muestra = MuestraPeriodo();
    hasta.guarda = GuardaPeriodo(QStringLiteral(" "));
    t << hasta;
    // The same list gives the labels, the display codes and the stored values, so a line stores
    // "AFP", "INP" or "SIP" as written.
    const QStringList regimenes{QStringLiteral("AFP"), QStringLiteral("INP"), QStringLiteral("SIP")};
    t << radio(P1, {}, QStringLiteral("Reg. Previsional"), QStringLiteral("reg_previ"), regimenes, MuestraRadio(regimenes, 2),
               GuardaRadio(regimenes));
    t << codigo(P1, {}, QStringLiteral("Tipo Trabajador"), QStringLiteral("tipo_trab"), "Tipo Trabajador", 1, true);
    t << monto(P1, {}, QStringLiteral("Días Trab."), QStringLiteral("dias_trab"), 30);
    // Unlike its numeric neighbours, the line type code is stored as text (`numerico` false).
    t << codigo(P1, {}, QStringLiteral("Tipo de Línea"), QStringLiteral("tipo_linea"), "Tipo Linea", 2, false);
    t << codigo(P1, {}, QStringLiteral("Cod. Mov. Personal"), QStringLiteral("cod_movi"), "Movimiento Personal", 2, true);
    t << fecha(P1, {}, QStringLiteral("Desde"), QStringLiteral("fec_desde")) << fecha(P1, {}, QStringLiteral("Hasta"), QStringLiteral("fec_hasta"));
    // Built by hand instead of through `codigo` because it looks up by exact match rather than by
    // number, in one character, and is stored as text.
    Campo tramo{QStringLiteral("tramo_fam"), P1, {}, QStringLiteral("Tramo Asig. Familiar"), Control::Codigo, QStringLiteral("tramo_fam")};
    tramo.seccion = QStringLiteral("Tramo Familiar");
    tramo.largo = 1;
    tramo.muestra = MuestraCodigo(Busca::Exacta, 1);
    tramo.guarda = GuardaCodigo(1, false);
    t << tramo;
    t << entero(P1, {}, QStringLiteral("N° Cargas Simples"), QStringLiteral("num_car_sim"))
      << entero(P1, {}, QStringLiteral("N° Cargas Mater."), QStringLiteral("num_car_mat"))
      << entero(P1, {}, QStringLiteral("N° Cargas Inval."), QStringLiteral("num_car_inv"));
    t << monto(P1, {}, QStringLiteral("Asig. Familiar"), QStringLiteral("asig_fam"))
      << monto(P1, {}, QStringLiteral("Asig. Fam. Retroactiva"), QStringLiteral("asig_fam_retro"))
      << monto(P1, {}, QStringLiteral("Reintegro Car. Fam."), QStringLiteral("rein_car_fam"));
    t << radio(P1, {}, QStringLiteral("Subsidio Trabajador Joven"), QStringLiteral("sub_trab_jov"), {QStringLiteral("Si"), QStringLiteral("No")},
               MuestraRadio({QStringLiteral("S")}, 1), GuardaRadio({QStringLiteral("S"), QStringLiteral("N")}));

    // ---- Datos AFP - APVI - APVC
    const QString afp = QStringLiteral("Datos de la AFP");
    t << codigo(P2, afp, QStringLiteral("Nombre AFP"), QStringLiteral("nom_afp"), "Nombre AFP", 2, true);
    // Of these, only the heavy-work rate has a maximum (99); the other fields leave 0.
    t << monto(P2, afp, QStringLiteral("Imponible AFP"), QStringLiteral("impo_afp"))
      << monto(P2, afp, QStringLiteral("Cot. Obligatoria"), QStringLiteral("cotiza_afp"))
      << monto(P2, afp, QStringLiteral("Aporte SIS"), QStringLiteral("aporte_sis"))
      << monto(P2, afp, QStringLiteral("Ahorro Vol."), QStringLiteral("ahorro_vol_afp"))
      << monto(P2, afp, QStringLiteral("Renta Imp. Sust."), QStringLiteral("renta_sust_afp"))
      << tasa(P2, afp, QStringLiteral("Tasa Pac. Sust."), QStringLiteral("tasa_pac_sust"))
      << monto(P2, afp, QStringLiteral("Aporte Indem. Sust."), QStringLiteral("aporte_indem_sust"))
      << monto(P2, afp, QStringLiteral("N° Períodos Sust."), QStringLiteral("num_peri_sust"))
      << fecha(P2, afp, QStringLiteral("Período Desde (Sust.)"), QStringLiteral("peri_desde_sust"))
      << fecha(P2, afp, QStringLiteral("Período Hasta (Sust.)"), QStringLiteral("peri_hasta_sust"))
      << texto(P2, afp, QStringLiteral("Puesto de Trabajo Pesado"), QStringLiteral("trab_pesado"), 40)
      << tasa(P2, afp, QStringLiteral("% Cot. Trab. Pesado"), QStringLiteral("por_trab_pesado"), 99)
      << monto(P2, afp, QStringLiteral("Cot. Trab. Pesado"), QStringLiteral("cot_trab_pesado"));
    // Shared by APVI and APVC: "Directa" is stored as "1", "Indirecta" as "2".
    const QStringList formas{QStringLiteral("Directa"), QStringLiteral("Indirecta")};
    const QStringList codigosForma{QStringLiteral("1"), QStringLiteral("2")};
    const QString apvi = QStringLiteral("Datos APVI");
    // APV institutions are three wide and stored as text.
    t << codigo(P2, apvi, QStringLiteral("Institución APVI"), QStringLiteral("inst_apvi"), "APV", 3, false)
      << texto(P2, apvi, QStringLiteral("N° Contrato APVI"), QStringLiteral("num_contra_apvi"), 20)
      << radio(P2, apvi, QStringLiteral("Forma Pago APVI"), QStringLiteral("forma_pago_apvi"), formas, MuestraRadio(codigosForma, 0),
               GuardaRadio(codigosForma))
      << monto(P2, apvi, QStringLiteral("Cotización APVI"), QStringLiteral("cotiza_apvi"))
      << monto(P2, apvi, QStringLiteral("Cot.Dep.Convenidos"), QStringLiteral("cot_dep_conv"));
    const QString apvc = QStringLiteral("Datos APVC");
    // Starts from the same code field as APVI and then replaces only its display rule.
    Campo instApvc = codigo(P2, apvc, QStringLiteral("Institución APVC"), QStringLiteral("inst_apvc"), "APV", 3, false);
    // The default display rule is rebuilt on each call and used for every non-blank value; only a
    // blank or all-space value takes the early "000" return.
    instApvc.muestra = [](const QVariant &g, const Contexto &ctx) {
        // An empty institution shows the text "000" itself.
        if (TextoGuardado(g).trimmed().isEmpty())
            return QStringLiteral("000");
        return MuestraCodigo(Busca::PorNumero, 3)(g, ctx);
    };
    t << instApvc << texto(P2, apvc, QStringLiteral("N° Contrato APVC"), QStringLiteral("num_contra_apvc"), 20)
      << radio(P2, apvc, QStringLiteral("Forma PAgo APVC"), QStringLiteral("forma_pago_apvc"), formas, MuestraRadio(codigosForma, 0),
               GuardaRadio(codigosForma))
      << monto(P2, apvc, QStringLiteral("Cotización APVC"), QStringLiteral("cotiza_apvc"))
      << monto(P2, apvc, QStringLiteral("Cot. Empleador"), QStringLiteral("cot_emp_apvc"));

    // ---- Datos Afi. Voluntario - INP - Salud
    const QString vol = QStringLiteral("Datos Afiliado Voluntario");
    // The voluntary member's RUT and DV mirror the worker's: length 10, and the DV is upper-cased
    // on store.
    Campo rutVol{QStringLiteral("rut_afi_volun"), P3, vol, QStringLiteral("RUT"), Control::Rut, QStringLiteral("rut_afi_volun")};
    rutVol.largo = 10;
    t << rutVol;
    Campo dvVol{QStringLiteral("dv_afi_volun"), P3, vol, QStringLiteral("DV"), Control::Digito, QStringLiteral("dv_afi_volun")};
    dvVol.guarda = mayuscula();
    t << dvVol;
    t << texto(P3, vol, QStringLiteral("Apellido Paterno"), QStringLiteral("ape_pat_volun"), 30)
      << texto(P3, vol, QStringLiteral("Apellido Materno"), QStringLiteral("ape_mat_volun"), 30)
      << texto(P3, vol, QStringLiteral("Nombres"), QStringLiteral("nombre_volun"), 30);
    // Built by hand because it offers one fixed option and needs its own display and store rules.
    Campo movVol{QStringLiteral("cod_mov_per_volun"), P3, vol, QStringLiteral("Cod. Mov. Personal"), Control::Codigo,
                 QStringLiteral("cod_mov_per_volun")};
    movVol.seccion = QStringLiteral("Movimiento Voluntario");
    movVol.largo = 2;
    movVol.opciones = {QStringLiteral("10 Cese de Cotiza. Afiliado Voluntario")};
    // A blank stored value, or an empty list in the context, shows empty text.
    movVol.muestra = [](const QVariant &g, const Contexto &ctx) {
        // Any stored code shows the fixed first entry.
        if (TextoGuardado(g).trimmed().isEmpty() || ctx.lista.isEmpty())
            return QString();
        return ctx.lista.first();
    };
    // Only the first two characters count: "10 Cese de Cotiza. Afiliado Voluntario" gives "10",
    // read as 10 and stored as "10"; "05" would be stored as "5", since the number is written back
    // without padding.
    movVol.guarda = [](const QString &v, const Contexto &) -> Guardado {
        bool ok = false;
        const int n = v.left(2).trimmed().toInt(&ok);
        // No choice, or a text that is not a code: the line keeps its code.
        if (!ok)
            return std::nullopt;
        return QVariant(QString::number(n));
    };
    t << movVol;
    // Both dates get the display and store rules built with `true`; the other date fields of the
    // table keep none.
    Campo desdeVol = fecha(P3, vol, QStringLiteral("Desde"), QStringLiteral("fec_desde_volun"));
    desdeVol.muestra = MuestraFecha(true);
    desdeVol.guarda = GuardaFecha(true);
    Campo hastaVol = fecha(P3, vol, QStringLiteral("Hasta"), QStringLiteral("fec_hasta_volun"));
    hastaVol.muestra = MuestraFecha(true);
    hastaVol.guarda = GuardaFecha(true);
    t << desdeVol << hastaVol;
    // Stored as text, two wide; the display rule is given "00" as its extra argument.
    Campo afpVol = codigo(P3, vol, QStringLiteral("Nombre AFP"), QStringLiteral("cod_afp_volun"), "Nombre AFP", 2, false);
    afpVol.muestra = MuestraCodigo(Busca::PorNumero, 2, QStringLiteral("00"));
    t << afpVol;
    // Of these three, only the count of contribution periods has a maximum, 30.
    t << monto(P3, vol, QStringLiteral("Mto. Capitalización"), QStringLiteral("monto_cap_volun"))
      << monto(P3, vol, QStringLiteral("Mto. Ahorro"), QStringLiteral("monto_aho_vol"))
      << monto(P3, vol, QStringLiteral("N° Per. Cotiza."), QStringLiteral("num_per_cotiza"), 30);

    // The two ex-caja regime codes are four wide and stored as numbers; the rest are amounts and
    // rates.
    const QString inp = QStringLiteral("Datos INP - ISL - Fonasa");
    t << codigo(P3, inp, QStringLiteral("Cód. Ex-caja Régimen"), QStringLiteral("codigo_ex_caja"), "Codigo Caja", 4, true)
      << tasa(P3, inp, QStringLiteral("Tasa Ex-caja"), QStringLiteral("tasa_ex_caja"))
      << monto(P3, inp, QStringLiteral("Impon. Fonasa"), QStringLiteral("renta_imp_fonasa"))
      << monto(P3, inp, QStringLiteral("Cotización INP"), QStringLiteral("cotiza_inp"))
      << monto(P3, inp, QStringLiteral("Renta Imp. Desahucio"), QStringLiteral("impo_desahu"))
      << codigo(P3, inp, QStringLiteral("Cód. Ex-caja Régimen Desahucio"), QStringLiteral("cod_excaja_desahu"), "Codigo Caja", 4, true)
      << tasa(P3, inp, QStringLiteral("Tasa Desahucio"), QStringLiteral("tasa_desahu"))
      << monto(P3, inp, QStringLiteral("Cot. Desahucio"), QStringLiteral("cotiza_desahu"))
      << monto(P3, inp, QStringLiteral("Cot. Fonasa"), QStringLiteral("cotiza_fonasa"))
      << monto(P3, inp, QStringLiteral("Cot. Acc. Trabajo"), QStringLiteral("cotiza_acc_trab"))
      << monto(P3, inp, QStringLiteral("Bonif. Ley 15.386"), QStringLiteral("ley_15386"))
      << monto(P3, inp, QStringLiteral("Desc. Cargas Fam."), QStringLiteral("desc_cargas_inp"))
      << monto(P3, inp, QStringLiteral("Bonos Gobierno"), QStringLiteral("bonos_gob"));

    const QString salud = QStringLiteral("Datos Institución de Salud");
    // "Pesos" is stored as "1", "UF" as "2"; the display rule is built from "1" and the index 1.
    t << codigo(P3, salud, QStringLiteral("Cód. Institución de Salud"), QStringLiteral("cod_inst_salud"), "Isapres", 2, true)
      << monto(P3, salud, QStringLiteral("Numero FUN"), QStringLiteral("numero_fun"))
      << monto(P3, salud, QStringLiteral("Imponible"), QStringLiteral("impo_isapre"))
      << radio(P3, salud, QStringLiteral("Moneda Plan Pactado"), QStringLiteral("moneda_plan"), {QStringLiteral("Pesos"), QStringLiteral("UF")},
               MuestraRadio({QStringLiteral("1")}, 1), GuardaRadio({QStringLiteral("1"), QStringLiteral("2")}))
      << monto(P3, salud, QStringLiteral("Cot. Pactada"), QStringLiteral("cotiza_pactada"))
      << monto(P3, salud, QStringLiteral("Cotización Isapre"), QStringLiteral("cotiza_isapre"))
      << monto(P3, salud, QStringLiteral("Cot. Adic. Vol."), QStringLiteral("cotiza_adicio"))
      << monto(P3, salud, QStringLiteral("Monto GES"), QStringLiteral("monto_ges"));

    // ---- Datos CCAF - Mutual - Cesantía - Centro Costo
    const QString ccaf = QStringLiteral("Datos CCAF");
    // Mutual, cesantía, payer and cost centre fields follow on this same page.
    t << codigo(P4, ccaf, QStringLiteral("Código CCAF"), QStringLiteral("codigo_ccaf"), "CCAF", 2, true)
      << monto(P4, ccaf, QStringLiteral("Imponible"), QStringLiteral("impo_ccaf"))
      << monto(P4, ccaf, QStringLiteral("Créd. Personales"), QStringLiteral("presta_ccaf"))
      << monto(P4, ccaf, QStringLiteral("Desc. Dental"), QStringLiteral("desc_dent_ccaf"))
      << monto(P4, ccaf, QStringLiteral("Desc. por Leassing"), QStringLiteral("desc_leas_ccaf"))
      << monto(P4, ccaf, QStringLiteral("Seguro de Vida"), QStringLiteral("desc_seg_ccaf"))
      << monto(P4, ccaf, QStringLiteral("Otros Desc."), QStringLiteral("otros_desc_ccaf"))
      << monto(P4, ccaf, QStringLiteral("Cotización a CCAF"), QStringLiteral("cot_ccaf_no_isap"))
      << monto(P4, ccaf, QStringLiteral("Cargas Fam."), QStringLiteral("desc_cargas_ccaf"))
      << monto(P4, ccaf, QStringLiteral("Otros Desc. 1"), QStringLiteral("otros_desc_ccaf1"))
      << monto(P4, ccaf, QStringLiteral("Otros Desc. 2"), QStringLiteral("otros_desc_ccaf2"))
      << monto(P4, ccaf, QStringLiteral("Bono Gobierno"), QStringLiteral("bono_gob_ccaf"));
    // A text control of length 20 whose column takes a number: the store rule reads the text with
    // `LeeNumero`, passing the field's title from the context.
    Campo sucursal = texto(P4, ccaf, QStringLiteral("Sucursal CCAF"), QStringLiteral("cod_sucur_ccaf"), 20);
    // Blank input returns an empty QVariant, which is a value, unlike the nullopt that `movVol`
    // uses to leave the line's code as it was.
    sucursal.guarda = [](const QString &v, const Contexto &ctx) -> Guardado {
        // A numeric column: empty stays empty, anything else must read.
        if (v.trimmed().isEmpty())
            return QVariant();
        return QVariant(LeeNumero(v, ctx.titulo));
    };
    t << sucursal;
    const QString mutual = QStringLiteral("Datos Mutual de Seguridad");
    // The mutual's branch is entered as an amount capped at 999.
    t << codigo(P4, mutual, QStringLiteral("Código Mutual"), QStringLiteral("cod_mutual"), "Mutual", 2, true)
      << monto(P4, mutual, QStringLiteral("Imponible"), QStringLiteral("impo_mutual"))
      << monto(P4, mutual, QStringLiteral("Cot. Mutual"), QStringLiteral("cotiza_mutual"))
      << monto(P4, mutual, QStringLiteral("Sucursal"), QStringLiteral("sucur_pago_mut"), 999);
    const QString cesantia = QStringLiteral("Datos Adm. Fondos de Cesantía");
    t << monto(P4, cesantia, QStringLiteral("Imponible Seg. Cesantía"), QStringLiteral("imponible_seg_cesa"))
      << monto(P4, cesantia, QStringLiteral("Aporte Trabajador"), QStringLiteral("aporte_trab"))
      << monto(P4, cesantia, QStringLiteral("Aporte Empleador"), QStringLiteral("aporte_emple"));
    const QString pagador = QStringLiteral("Datos Pagador de Subsidios");
    // The subsidy payer's RUT and DV follow the same shape as the worker's.
    Campo rutPag{QStringLiteral("rut_pag_subsi"), P4, pagador, QStringLiteral("RUT"), Control::Rut, QStringLiteral("rut_pag_subsi")};
    rutPag.largo = 10;
    Campo dvPag{QStringLiteral("dv_pag_subsi"), P4, pagador, QStringLiteral("DV"), Control::Digito, QStringLiteral("dv_pag_subsi")};
    dvPag.guarda = mayuscula();
    t << rutPag << dvPag;
    t << texto(P4, QStringLiteral("Datos Centro de Costo, Sucursal o Región"), QStringLiteral("Centro Costo"), QStringLiteral("centro_costo"), 20);
    return t;
}

} // namespace

// The function-local static is built on the first call, once, and the reference stays valid for
// the life of the program. The width lookup scans `CamposArchivo` in order for each column and
// takes the first field whose column matches; a column with no match gets 0.
const TablaCampos &CamposPreviRed()
{
    static const TablaCampos t = ConAnchos(construye(), [](const QString &columna) {
        for (const linea_fija::Campo &c : CamposArchivo())
            if (columna == QLatin1String(c.columna))
                return c.ancho;
        return 0;
    });
    return t;
}

// Checks run in a fixed order and the first failure returns its message with the field to focus:
// RUT, DV, whether they match, paternal surname, maternal surname, names. Example: RUT "12345678"
// with DV "k" is checked as `ValidaRut("12345678K")`; with a blank RUT the DV is never looked at.
// Every check here names a field to focus.
std::optional<FallaDatos> CompruebaDatosPreviRed(const std::function<QString(const QString &)> &valor)
{
    const QString rut = valor(QStringLiteral("per_numrut")).trimmed();
    const QString dv = valor(QStringLiteral("per_digver")).trimmed().toUpper();
    if (rut.isEmpty())
        return FallaDatos{QStringLiteral("Debe ingresar el rut del empleado"), QStringLiteral("per_numrut")};
    if (dv.isEmpty())
        return FallaDatos{QStringLiteral("Debe ingresar el digito verificador del Rut"), QStringLiteral("per_digver")};
    // The number and the digit are joined without a hyphen; both were trimmed above, and the digit
    // upper-cased.
    if (!ValidaRut(rut + dv))
        return FallaDatos{QStringLiteral("El Digito verificador no corresponde al Rut"), QStringLiteral("per_digver")};
    // The name fields are only tested for blank text after trimming; their content is not checked
    // further.
    if (valor(QStringLiteral("per_apepat")).trimmed().isEmpty())
        return FallaDatos{QStringLiteral("Ingrese el apellido paterno"), QStringLiteral("per_apepat")};
    if (valor(QStringLiteral("per_apemat")).trimmed().isEmpty())
        return FallaDatos{QStringLiteral("Ingrese el apellido materno"), QStringLiteral("per_apemat")};
    if (valor(QStringLiteral("per_nombres")).trimmed().isEmpty())
        return FallaDatos{QStringLiteral("Ingrese el nombre del empleado"), QStringLiteral("per_nombres")};
    return std::nullopt;
}

} // namespace previred
