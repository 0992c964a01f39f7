#pragma once
// A Previred line written by hand from the layout table, field by field, and
// the work-table row it comes from: the golden line of the Previred file,
// which the labour-directorate certificate also reads back.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

namespace {

QByteArray blancos(int n) { return QByteArray(n, ' '); }

// Row 1 of the fixture, each field as the layout writes it, by number.
QList<QByteArray> camposFila1()
{
    return {
        "00001234567",                 // 1 per_numrut Z11: seven digits
        "K",                           // 2 per_digver S1
        "MU\xD1OZ" + blancos(25),      // 3 per_apepat L30, Ñ as 0xD1
        "SOTO" + blancos(26),          // 4 per_apemat L30
        "ANA MARIA" + blancos(21),     // 5 per_nombres L30
        "F",                           // 6 per_sexo S1
        "0",                           // 7 nacion S1
        "01",                          // 8 per_tipopago Z2
        "032024",                      // 9 peridesde S6
        "032024",                      // 10 perihasta Z6
        "AFP",                         // 11 reg_previ S3
        "0",                           // 12 tipo_trab S1
        "30",                          // 13 dias_trab Z2
        "00",                          // 14 tipo_linea Z2
        "01",                          // 15 cod_movi Z2
        "05-03-2024",                  // 16 fec_desde D
        blancos(10),                   // 17 fec_hasta D empty
        "D",                           // 18 tramo_fam S1
        "00",                          // 19 num_car_sim Z2
        "0",                           // 20 num_car_mat S1
        "0",                           // 21 num_car_inv S1
        "000000",                      // 22 asig_fam Z6
        "000000",                      // 23 asig_fam_retro Z6
        "000000",                      // 24 rein_car_fam Z6
        "N",                           // 25 sub_trab_jov R1
        "03",                          // 26 nom_afp Z2
        "00450000",                    // 27 impo_afp Z8
        "00051480",                    // 28 cotiza_afp Z8
        "00000000",                    // 29 aporte_sis Z8
        "00000000",                    // 30 ahorro_vol_afp Z8
        "00450000",                    // 31 renta_sust_afp Z8
        "001.5",                       // 32 tasa_pac_sust Z5
        "000006750",                   // 33 aporte_indem_sust Z9
        "00",                          // 34 num_peri_sust Z2
        blancos(10),                   // 35 peri_desde_sust R10
        blancos(10),                   // 36 peri_hasta_sust R10
        blancos(40),                   // 37 trab_pesado R40
        "00000",                       // 38 por_trab_pesado Z5
        "000000",                      // 39 cot_trab_pesado Z6
        "005",                         // 40 inst_apvi Z3
        "AB 12" + blancos(15),         // 41 num_contra_apvi L20
        "1",                           // 42 forma_pago_apvi S1
        "00020000",                    // 43 cotiza_apvi Z8
        "00000000",                    // 44 cot_dep_conv Z8
        "000",                         // 45 inst_apvc Z3
        blancos(20),                   // 46 num_contra_apvc L20
        "1",                           // 47 forma_pago_apvc S1
        "00000000",                    // 48 cotiza_apvc Z8
        "00000000",                    // 49 cot_emp_apvc Z8
        "00000000000",                 // 50 rut_afi_volun Z11
        " ",                           // 51 dv_afi_volun L1
        blancos(30),                   // 52 ape_pat_volun L30
        blancos(30),                   // 53 ape_mat_volun L30
        blancos(30),                   // 54 nombre_volun L30
        "00",                          // 55 cod_mov_per_volun Z2
        blancos(10),                   // 56 fec_desde_volun D
        blancos(10),                   // 57 fec_hasta_volun D
        "00",                          // 58 cod_afp_volun Z2
        "00000000",                    // 59 monto_cap_volun Z8
        "00000000",                    // 60 monto_aho_vol Z8
        "00",                          // 61 num_per_cotiza Z2
        "0000",                        // 62 codigo_ex_caja Z4
        "00000",                       // 63 tasa_ex_caja Z5
        "00450000",                    // 64 renta_imp_fonasa Z8
        "00000000",                    // 65 cotiza_inp Z8
        "00000000",                    // 66 impo_desahu Z8
        "0000",                        // 67 cod_excaja_desahu Z4
        "00000",                       // 68 tasa_desahu Z5
        "00000000",                    // 69 cotiza_desahu Z8
        "00000000",                    // 70 cotiza_fonasa Z8
        "00004275",                    // 71 cotiza_acc_trab Z8
        "00000000",                    // 72 ley_15386 Z8
        "00000000",                    // 73 desc_cargas_inp Z8
        "00000000",                    // 74 bonos_gob Z8
        "07",                          // 75 cod_inst_salud Z2
        "0" + blancos(15),             // 76 numero_fun L16: 0 then fifteen blanks
        "00000000",                    // 77 impo_isapre Z8
        "1",                           // 78 moneda_plan Z1
        "00000000",                    // 79 cotiza_pactada Z8
        "00000000",                    // 80 cotiza_isapre Z8
        "00000500",                    // 81 cotiza_adicio Z8
        "00000000",                    // 82 monto_ges Z8
        "00",                          // 83 codigo_ccaf Z2
        "00000000",                    // 84 impo_ccaf Z8
        "00000000",                    // 85 presta_ccaf Z8
        "00000000",                    // 86 desc_dent_ccaf Z8
        "00000000",                    // 87 desc_leas_ccaf Z8
        "00000000",                    // 88 desc_seg_ccaf Z8
        "00000000",                    // 89 otros_desc_ccaf Z8
        "00000000",                    // 90 cot_ccaf_no_isap Z8
        "00000000",                    // 91 desc_cargas_ccaf Z8
        "00000000",                    // 92 otros_desc_ccaf1 Z8
        "00000000",                    // 93 otros_desc_ccaf2 Z8
        "00000000",                    // 94 bono_gob_ccaf Z8
        blancos(20),                   // 95 cod_sucur_ccaf L20
        "00",                          // 96 cod_mutual Z2
        "00000000",                    // 97 impo_mutual Z8
        "00000000",                    // 98 cotiza_mutual Z8
        "000",                         // 99 sucur_pago_mut Z3
        "00000000",                    // 100 imponible_seg_cesa Z8
        "00000000",                    // 101 aporte_trab Z8
        "00000000",                    // 102 aporte_emple Z8
        "00000000000",                 // 103 rut_pag_subsi Z11
        " ",                           // 104 dv_pag_subsi R1
        "001" + blancos(17),           // 105 centro_costo L20
    };
}

QByteArray une(const QList<QByteArray> &campos)
{
    QByteArray r;
    for (const QByteArray &c : campos)
        r += c;
    return r + "\r\n";
}

using Fila = QList<QPair<QString, QVariant>>;

Fila fila1()
{
    return {{"per_numrut", 1234567.0}, {"per_digver", "K"}, {"per_apepat", QString::fromUtf8("MUÑOZ")},
            {"per_apemat", "SOTO"}, {"per_nombres", "ANA MARIA"}, {"per_sexo", "F"}, {"nacion", "0"},
            {"per_tipopago", 1.0}, {"peridesde", "032024"}, {"perihasta", "032024"}, {"reg_previ", "AFP"},
            {"tipo_trab", 0.0}, {"dias_trab", 30.0}, {"tipo_linea", "00"}, {"cod_movi", 1.0},
            {"fec_desde", "05/03/2024"}, {"fec_hasta", ""}, {"tramo_fam", "D"}, {"num_car_sim", 0.0},
            {"num_car_mat", 0.0}, {"num_car_inv", 0.0}, {"asig_fam", 0.0}, {"asig_fam_retro", 0.0},
            {"rein_car_fam", 0.0}, {"sub_trab_jov", "N"}, {"nom_afp", 3.0}, {"impo_afp", 450000.0},
            {"cotiza_afp", 51480.0}, {"renta_sust_afp", 450000.0}, {"tasa_pac_sust", 1.5},
            {"aporte_indem_sust", 6750.0}, {"inst_apvi", "005"}, {"num_contra_apvi", "AB 12"},
            {"forma_pago_apvi", "1"}, {"cotiza_apvi", 20000.0}, {"inst_apvc", "000"}, {"forma_pago_apvc", "1"},
            {"cod_afp_volun", "00"}, {"num_per_cotiza", "0"}, {"renta_imp_fonasa", 450000.0},
            {"cotiza_acc_trab", 4275.0}, {"cod_inst_salud", 7.0}, {"numero_fun", 0.0}, {"moneda_plan", 1.0},
            {"cotiza_adicio", 500.0}, {"rut_pag_subsi", "0"}, {"centro_costo", "001"}};
}

} // namespace
