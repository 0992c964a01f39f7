/*
 * Declares, as static lists, the tables and columns of the four folder levels the program keeps
 * (data folder, company, year, month), and creates whichever of them a folder lacks. ColumnasTabla
 * looks a table up across all four lists, and the width and digit helpers read a column's declared
 * type from there, so those answers follow whatever the lists declare. Every create function
 * except CreaTablaFijos runs through creaFaltantes, which first requires the folder's database to
 * pass ExigeBaseEscritaSana, then creates each missing table in list order, optionally sending a
 * status text for each. MesTieneTiposPropios and AnotaTiposPropios read and write the one-row
 * TIPOSPROPIOS marker of a month folder.
 */
#include "core/schema.h"

#include "core/bases_escritas.h"

#include <QRegularExpression>

// Tables of the data folder, in the order they are created.
const QList<TablaEsquema> &TablasSistema()
{
    // Built once, on the first call, and kept for the program's life, so the returned reference
    // stays valid. Each entry gives the table name, the status text sent while creating it, and
    // its columns as name and declared type. None of these entries sets the fourth field,
    // ignoraFallo; only CCAF1, INP and CCAFLA in the month list do.
    static const QList<TablaEsquema> lista = {
        {"empresas", "Creando tabla de empresas...", {
            {"Emp_Codigo", "Char(3)"}, {"Emp_NumRut", "Char(10)"}, {"Emp_Nombre", "Char(45)"},
            {"Emp_Direcc", "Char(60)"}, {"Emp_Comuna", "Char(20)"}, {"Emp_Ciudad", "Char(20)"},
            {"Emp_Region", "Char(15)"}, {"Emp_NumTel", "Char(15)"}, {"Emp_NumFax", "Char(15)"},
            {"Emp_Activi", "Char(40)"}, {"Emp_ActEco", "Char(10)"}, {"Emp_RutRep", "Char(10)"},
            {"Emp_NomRep", "Char(30)"}, {"Emp_Clave", "Char(10)"}, {"Emp_Email", "Char(70)"},
            {"Emp_Web", "Char(70)"}, {"Emp_RutCont", "Char(10)"}, {"Emp_NomCont", "Char(30)"},
        }},
        {"memcontra", "Creando tabla de memcontra...", {
            {"Con_memo", "Blob"},
        }},
        {"afp", "Creando tabla de afp...", {
            {"AFP_CODIGO", "Char(29)"}, {"AFP_NOMBRE", "Char(15)"}, {"AFP_COTIZA", "NUMERIC(5,2)"},
            {"COD_PREVIRED", "Char(2)"}, {"AFP_SIS", "Numeric"},
        }},
        {"isapre", "Creando tabla de isapre...", {
            {"ISA_CODIGO", "Char(2)"}, {"ISA_NOMBRE", "Char(15)"}, {"COD_PREVIRED", "Char(2)"},
        }},
        {"users", "Creando tabla de usuarios...", {
            {"nombre", "Char(30)"}, {"clave", "char(10)"}, {"nivel", "numeric(1)"},
        }},
        {"prms", "Creando tabla de permisos...", {
            {"clave", "char(10)"}, {"campo", "char(50)"},
        }},
    };
    // Callers get the same list object on every call; nothing in this file changes it after it is
    // built.
    return lista;
}

// Tables of each company folder, in the order they are created.
const QList<TablaEsquema> &TablasEmpresa()
{
    // The company and year lists carry no status text. Their creators, CreaTablasEmpresa and
    // CreaTablasPeriodo, pass no notifier, so no text would be shown for them anyway.
    static const QList<TablaEsquema> lista = {
        {"contrato", "", {
            {"CON_NUMRUT", "Char(10)"}, {"CON_FECCON", "Date"}, {"CON_FECNAC", "Date"},
            {"CON_FECING", "Date"}, {"CON_FECDUR", "Date"}, {"CON_FECREN", "Date"},
            {"CON_INDEFI", "char(20)"}, {"CON_APEPAT", "Char(15)"}, {"CON_APEMAT", "Char(15)"},
            {"CON_NOMBRE", "Char(20)"}, {"CON_SEXO", "Char(1)"}, {"CON_CARGO", "Char(20)"},
            {"CON_DIRECC", "Char(50)"}, {"CON_COMUNA", "Char(15)"}, {"CON_CIUDAD", "Char(15)"},
            {"CON_SUELDO", "Numeric(10,0)"}, {"CON_PERPAG", "Char(10)"},
            {"CON_NACION", "Char(15)"}, {"CON_ESTCIV", "Numeric(1,0)"}, {"CON_JORNAD", "Char(30)"},
            {"CON_HORARI", "Char(30)"}, {"CON_DIRTRA", "Char(50)"}, {"CON_HOREXT", "Char(40)"},
            {"CON_GRATIF", "Numeric(2,0)"}, {"CON_TOPLEG", "Char(1)"}, {"CON_OBSER1", "Char(80)"},
            {"CON_OBSER2", "Char(80)"}, {"CON_OBSER3", "Char(80)"}, {"CON_OBSER4", "Char(80)"},
            {"CON_FECFIN", "Date"}, {"CON_SECCION", "Char(30)"}, {"CON_LUGAR", "Char(30)"},
            {"CON_MEMO", "Blob"},
        }},
        {"finiqui", "", {
            {"FIN_NUMRUT", "Char(10)"}, {"FIN_NOMBRE", "Char(50)"}, {"FIN_FECFIN", "Date"},
            {"FIN_FECCON", "Date"}, {"FIN_CAUSA", "Char(80)"}, {"FIN_TERMIN", "Char(40)"},
            {"FIN_VACA", "Numeric(10,0)"}, {"FIN_INDE", "Numeric(10,0)"}, {"FIN_REG1", "Char(30)"},
            {"FIN_MONR1", "Numeric(10,0)"}, {"FIN_REG2", "Char(30)"},
            {"FIN_MONR2", "Numeric(10,0)"}, {"FIN_DES1", "Char(30)"},
            {"FIN_MOND1", "Numeric(10,0)"}, {"FIN_DES2", "Char(30)"},
            {"FIN_MOND2", "Numeric(10,0)"}, {"FIN_PRES", "Char(30)"},
            {"FIN_MONP", "Numeric(10,0)"}, {"FIN_FECANO", "Numeric(4,0)"},
            {"FIN_IMPRESO", "Boolean"}, {"LIQ_SUELDO", "Numeric(9)"},
            // The instalments a settlement set paid and the retirement date
            // and contract end it replaced, so that deleting it undoes it.
            {"FIN_CUOTAS", "Char(250)"}, {"FIN_RETANT", "Date"}, {"FIN_CONANT", "Date"},
            // What its saves removed or set paid in the later years beyond
            // its instalments (the annual rows, whole), for the same.
            {"FIN_DEVUELVE", "Blob"},
            // "S": a later write changed what its final pay deducted; its
            // figure stands until it is saved again.
            {"FIN_REGUARDAR", "Char(1)"},
            // The final pay its month computed when it was last saved: a
            // month that computes another since names it to be saved again.
            {"FIN_LIQMES", "Numeric(9)"},
        }},
        {"seccion", "", {
            {"SEC_CODIGO", "Numeric(2)"}, {"SEC_NOMBRE", "char(15)"},
        }},
        {"REAJUSTE", "", {
            {"fecha", "Date"}, {"usuario", "Char(30)"}, {"tipo", "Char(15)"},
            {"cant_trab", "Numeric(3)"}, {"tot_reajuste", "Numeric(9)"},
        }},
        {"CUENTAS", "", {
            {"mov_cuenta", "Char(10)"}, {"nom_cuenta", "Char(30)"}, {"tipo_cuenta", "char(1)"},
            {"CTA_DH", "char(1)"},
        }},
        {"FiniquitoTipo", "", {
            {"parrafo", "char(30)"}, {"texto", "Blob"},
        }},
    };
    return lista;
}

// Tables of each year folder, in the order they are created.
const QList<TablaEsquema> &TablasPeriodo()
{
    // The year folder's three tables. ColumnasTabla also searches this list, so a width or digit
    // count asked of RESANUAL, PRESTAMO or DETPREST is answered from here.
    static const QList<TablaEsquema> lista = {
        {"RESANUAL", "", {
            {"PER_NUMRUT", "Char(10)"}, {"RES_NOMBRE", "Char(40)"}, {"RES_NUMMES", "Char(2)"},
            {"RES_SUELDO", "Numeric(7,0)"}, {"RES_DESCTO", "Numeric(7,0)"},
            {"RES_IMPUES", "Numeric(7,0)"}, {"RES_EXENTA", "Numeric(10)"},
            {"EXENTAACT", "Numeric(10)"}, {"RES_VIGE", "Char(1)"}, {"RES_CERTI", "Numeric(5,0)"},
            {"RES_IMPOACT", "Numeric(10)"}, {"RES_SA", "Numeric(7,0)"}, {"RES_IA", "Numeric(7,0)"},
            {"MES_COMPLETO", "Char(1)"},
        }},
        {"PRESTAMO", "", {
            {"PER_NUMRUT", "Char(10)"}, {"PER_NOMBRE", "Char(45)"}, {"PRE_NUMERO", "Numeric(2,0)"},
            {"PRE_MONTO", "Numeric(7,0)"}, {"PRE_CUOTAS", "Numeric(2,0)"}, {"PRE_FECHA", "Date"},
            {"PRE_DESDE", "Char(7)"}, {"PRE_PAGADO", "Numeric(2,0)"}, {"PRE_GLOSA", "Char(40)"},
            {"PRE_APAGAR", "Char(7)"}, {"PRE_NOMBRE", "Char(10)"}, {"PRE_CAJA", "Char(1)"},
            {"PRE_LEASSING", "Char(1)"}, {"PRE_INGRESO", "Date"},
        }},
        {"DETPREST", "", {
            {"DET_NUMRUT", "Char(10)"}, {"DET_NUMERO", "Numeric(2,0)"}, {"DET_CUOTA", "Char(5)"},
            {"DET_FECHA", "Char(7)"}, {"DET_MONTO", "Numeric(7,0)"}, {"DET_PAGADO", "Char(2)"},
            {"PRE_CAJA", "Char(1)"}, {"PRE_LEASSING", "Char(1)"}, {"DET_TOMA", "Char(14)"},
        }},
    };
    return lista;
}

// Tables of each month folder, in the order they are created.
const QList<TablaEsquema> &TablasMensuales()
{
    // CCAF1, INP and CCAFLA end with true and so set ignoraFallo. creaFaltantes drops a database
    // error on any of them and goes on to the next table, so a month folder can be left without
    // them while the other month tables are still created. fijos is also created on its own by
    // CreaTablaFijos, from these same columns.
    static const QList<TablaEsquema> lista = {
        {"tiposmov", "Creando tabla de movimientos...", {
            {"MOV_CODIGO", "Char(2)"}, {"MOV_NOMBRE", "Char(25)"}, {"MOV_TIPO", "Char(20)"},
            {"MOV_PORCENTAJE", "Char(1)"}, {"MOV_HRSEXTRAS", "Char(1)"}, {"MOV_CAJA", "Char(1)"},
            {"MOV_IMPO", "Char(1)"}, {"MOV_GRAT", "char(1)"}, {"MOV_PROFES", "char(1)"},
            {"FIJO", "char(1)"}, {"MOV_PROPORCIONAL", "Char(1)"}, {"MOV_CUENTA", "Char(10)"},
            {"MOV_SEMCORR", "Char(1)"},
        }},
        {"fijos", "Creando tabla de datos fijos...", {
            {"RUT_EMPR", "Char(10)"}, {"UTIFIJA", "Char(1)"}, {"FAC_MINIMO", "Char(10)"},
            {"POR_TOPE", "Char(10)"}, {"TIENE_TOPE", "Char(10)"}, {"UTIEMPR", "Char(1)"},
            {"POR_UTILI", "Char(10)"}, {"MONTO_REP", "Char(10)"}, {"COLACION", "Char(10)"},
            {"MOVILIZA", "Char(10)"}, {"UF", "Char(10)"}, {"SUL_MINIMO", "Char(10)"},
            {"UTM", "Char(10)"}, {"FAC_HORAE", "Char(10)"}, {"SUELDO1", "Char(10)"},
            {"PAGO1", "Char(10)"}, {"SUELDO2", "Char(10)"}, {"PAGO2", "Char(10)"},
            {"SUELDO3", "Char(10)"}, {"PAGO3", "Char(10)"}, {"ASIG_FAMI", "Char(10)"},
            {"IMPO_MAX", "Char(10)"}, {"SALUD", "Char(10)"}, {"V1", "Char(10)"},
            {"V2", "Char(10)"}, {"V3", "Char(10)"}, {"V4", "Char(10)"}, {"V5", "Char(10)"},
            {"V6", "Char(10)"}, {"V7", "Char(10)"}, {"V8", "Char(10)"}, {"CAJA", "Char(30)"},
            {"CAJAN", "Char(10)"}, {"CAJA_COD_PREVI", "Char(2)"}, {"MUTUAL", "Char(30)"},
            {"MUTUALN", "Char(10)"}, {"MUTUAL_COD_PREVI", "Char(2)"}, {"UTMD1", "Char(10)"},
            {"UTMH1", "Char(10)"}, {"UTMD2", "Char(10)"}, {"UTMH2", "Char(10)"},
            {"UTMD3", "Char(10)"}, {"UTMH3", "Char(10)"}, {"UTMD4", "Char(10)"},
            {"UTMH4", "Char(10)"}, {"UTMD5", "Char(10)"}, {"UTMH5", "Char(10)"},
            {"UTMD6", "Char(10)"}, {"UTMH6", "Char(10)"}, {"UTMD7", "Char(10)"},
            {"UTMH7", "Char(10)"}, {"UTMH8", "Char(10)"}, {"UTMD8", "Char(10)"},
            {"FAC1", "Char(10)"}, {"FAC2", "Char(10)"}, {"FAC3", "Char(10)"}, {"FAC4", "Char(10)"},
            {"FAC5", "Char(10)"}, {"FAC6", "Char(10)"}, {"FAC7", "Char(10)"}, {"FAC8", "Char(10)"},
            {"REB1", "Char(10)"}, {"REB2", "Char(10)"}, {"REB3", "Char(10)"}, {"REB4", "Char(10)"},
            {"REB5", "Char(10)"}, {"REB6", "Char(10)"}, {"REB7", "Char(10)"}, {"REB8", "Char(10)"},
            {"F1", "Char(10)"}, {"F2", "Char(10)"}, {"F3", "Char(10)"}, {"F4", "Char(10)"},
            {"F5", "Char(10)"}, {"F6", "Char(10)"}, {"F7", "Char(10)"}, {"F8", "Char(10)"},
            {"F9", "Char(10)"}, {"F10", "Char(10)"}, {"F11", "Char(10)"}, {"F12", "Char(10)"},
            {"UTM1", "Char(10)"}, {"UTM2", "Char(10)"}, {"UTM3", "Char(10)"}, {"UTM4", "Char(10)"},
            {"UTM5", "Char(10)"}, {"UTM6", "Char(10)"}, {"UTM7", "Char(10)"}, {"UTM8", "Char(10)"},
            {"UTM9", "Char(10)"}, {"UTM10", "Char(10)"}, {"UTM11", "Char(10)"},
            {"UTM12", "Char(10)"}, {"UF1", "Char(10)"}, {"UF2", "Char(10)"}, {"UF3", "Char(10)"},
            {"UF4", "Char(10)"}, {"UF5", "Char(10)"}, {"UF6", "Char(10)"}, {"UF7", "Char(10)"},
            {"UF8", "Char(10)"}, {"UF9", "Char(10)"}, {"UF10", "Char(10)"}, {"UF11", "Char(10)"},
            {"UF12", "Char(10)"}, {"FAC_REB", "Char(7)"}, {"FONASA", "Numeric(10,2)"},
            {"SUELM1", "Char(10)"}, {"SUELM2", "Char(10)"}, {"SUELM3", "Char(10)"},
            {"SUELM4", "Char(10)"}, {"SUELM5", "Char(10)"}, {"SUELM6", "Char(10)"},
            {"SUELM7", "Char(10)"}, {"SUELM8", "Char(10)"}, {"SUELM9", "Char(10)"},
            {"SUELM10", "Char(10)"}, {"SUELM11", "Char(10)"}, {"SUELM12", "Char(10)"},
            {"ANO", "Numeric(4,0)"}, {"SUELDO4", "Char(10)"}, {"SUELDO5", "Char(10)"},
            {"SUELDO6", "Char(10)"}, {"PAGO4", "Char(10)"}, {"PAGO5", "Char(10)"},
            {"PAGO6", "Char(10)"}, {"TOPE_APV_HASTA", "Char(6)"},
            {"SEG_DESEMPLEO", "NUMERIC(10,2)"}, {"INCLU_HRS_EXTRAS", "Char(1)"},
            {"COD_APVC", "Char(3)"}, {"CONTRATO_APVC", "Char(20)"}, {"PAGA_SIS", "Boolean"},
            {"TOPE_SEGCES", "Numeric"}, {"COT_CASAPART", "Numeric"},
        }},
        {"personal", "Creando Tabla PERSONAL...", {
            {"PER_NUMRUT", "Char(10)"}, {"PER_APEPAT", "Char(15)"}, {"PER_APEMAT", "Char(15)"},
            {"PER_NOMBRE", "Char(20)"}, {"PER_DIRECC", "Char(50)"}, {"PER_COMUNA", "Char(20)"},
            {"PER_CIUDAD", "Char(20)"}, {"PER_NUMTEL", "Char(15)"}, {"PER_FAX", "Char(10)"},
            {"PER_CELU", "Char(10)"}, {"PER_EMAIL", "Char(40)"}, {"PER_CARGAS", "Numeric(2,0)"},
            {"PER_MTOCAR", "Numeric(6,0)"}, {"PER_SEXO", "Char(1)"}, {"PER_FECING", "Date"},
            {"PER_FECRE1", "Date"}, {"PER_FECRE2", "Date"}, {"PER_FECRET", "Date"},
            {"PER_CONTRA", "Date"}, {"PER_SUELDO", "Numeric(10,0)"},
            {"PER_VALHOR", "Numeric(10,0)"}, {"PER_CARGO", "Char(30)"}, {"PER_SECCION", "char(2)"},
            {"PER_HORSEM", "Numeric(4,1)"}, {"PER_DIASEM", "Numeric(2,0)"},
            {"PER_TIEGRA", "Char(1)"}, {"PER_GRATIF", "Numeric(2,0)"}, {"PER_TOPLEG", "Char(1)"},
            {"PER_NOMBAN", "Char(15)"}, {"PER_CTABAN", "Char(15)"}, {"PER_COLACI", "Numeric(6,0)"},
            {"PER_MOVILI", "Numeric(6,0)"}, {"AFP_CODIGO", "Char(2)"},
            {"AFP_COTIZA", "Numeric(5,2)"}, {"AFP_ADICIO", "Numeric(6,0)"}, {"AFP_SIS", "Numeric"},
            {"AFP_AHORRO", "Numeric(6,0)"}, {"ISA_CODIGO", "Char(2)"},
            {"ISA_LEY18", "Numeric(5,2)"}, {"ISA_PESOS", "Numeric(6,0)"},
            {"ISA_VALUF", "Numeric(5,2)"}, {"PER_ESTADO", "Char(1)"}, {"BONI_ZONA", "Char(1)"},
            {"PER_FECHAN", "Date"}, {"PER_NACION", "Char(20)"}, {"PER_TITULO", "Char(20)"},
            {"PER_ZONA", "Numeric(7,2)"}, {"PER_SINCOLA", "Integer"}, {"PER_SINMOVI", "Integer"},
            {"PER_MEMO", "BLOB"}, {"DIAS_SEMANA", "Integer"},
            {"APORTE_SEG_DESEMPLEO", "NUMERIC(9)"}, {"TIENE_SEGURO", "CHAR(1)"},
            {"CONTRATO_FIJO", "Char(1)"}, {"SUELDO_UF", "Numeric(6,2)"}, {"COD_APV", "Char(3)"},
            {"MONTO_APV", "Numeric(9)"}, {"UF_APV", "Numeric(4,2)"}, {"CONTRATO_APV", "Char(20)"},
            {"DEP_CONV_APV", "Numeric"}, {"TRIBUTA_APV", "Char(1)"}, {"COD_APV2", "Char(3)"},
            {"MONTO_APV2", "Numeric(9)"}, {"UF_APV2", "Numeric(4,2)"},
            {"CONTRATO_APV2", "Char(20)"}, {"DEP_CONV_APV2", "Numeric"},
            {"TRIBUTA_APV2", "Char(1)"}, {"COT_TRAB_APVC", "Numeric"}, {"COT_EMP_APVC", "Numeric"},
            {"TRIBUTA_APVC", "Char(1)"}, {"PER_BIENIOS", "Char(2)"}, {"RUT_VOL", "Char(10)"},
            {"NOMBRE_VOL", "Char(30)"}, {"INST_APVC", "Char(3)"}, {"NUM_CONTRA_APVC", "Char(20)"},
            {"APEPAT_VOL", "Char(30)"}, {"APEMAT_VOL", "Char(30)"}, {"COD_AFP_VOL", "Char(2)"},
            {"COTIZA_VOL", "Numeric"}, {"AHORRO_VOL", "Numeric"}, {"PER_COT_VOL", "Integer"},
            {"CESE_COT_VOL", "Char(1)"}, {"SUB_TRAB_JOV", "Char(1)"}, {"PER_CASAPART", "Boolean"},
            {"PER_EMPRESARIAL", "Boolean"}, {"PER_COTIZASALUD", "Numeric"},
        }},
        {"INASISTE", "Creando Tabla ASISTENCIA...", {
            {"PER_NUMRUT", "Char(10)"}, {"INA_FECDES", "Date"}, {"INA_CANDIA", "Numeric(5,2)"},
            {"INA_MINUTO", "Numeric(5,2)"}, {"INA_MOTIVO", "Char(30)"}, {"INA_TIPO", "Char(1)"},
            {"INA_COD_MOTIVO", "Char(2)"},
        }},
        {"HORASEXT", "Creando Tabla HORAS EXTRA...", {
            {"PER_NUMRUT", "Char(10)"}, {"HOR_FECHA", "Date"}, {"HOR_CANTI", "Numeric(5,2)"},
            {"HOR_CAN100", "Numeric(5,2)"}, {"HOR_PORCEN", "Numeric(5,2)"},
        }},
        {"anticipo", "Creando Tabla ANTICIPOS...", {
            {"PER_NUMRUT", "Char(10)"}, {"ANT_FECHA", "Date"}, {"ANT_MONTO", "Numeric(7,0)"},
            {"HOR_TIPO", "Char(1)"},
        }},
        {"MOVIMIEN", "Creando Tabla MOVIMIENTOS...", {
            {"PER_NUMRUT", "Char(10)"}, {"MOV_CODIGO", "Char(3)"}, {"MOV_FECHA", "Date"},
            {"MOV_MONTO", "Numeric(6,0)"}, {"MOV_PORCEN", "Numeric(2)"},
            {"MOV_HRSEXTRAS", "Char(1)"},
            // The row's identity, kept by its copies (an entry's later
            // months, the closing's carried rows): what a removal follows.
            {"MOV_ORIGEN", "Char(38)"},
        }},
        {"cargasre", "Creando Tabla CARGAS RETROACTIVAS...", {
            {"PER_NUMRUT", "Char(10)"}, {"CAR_CANTID", "Numeric(2,0)"},
            {"CAR_VALOR", "Numeric(6,0)"},
        }},
        {"previred", "Creando Tabla PREVIRED...", {
            {"NUMLINEA", "Integer"}, {"PER_NUMRUT", "Numeric(11)"}, {"PER_DIGVER", "Char(1)"},
            {"PER_APEPAT", "Char(30)"}, {"PER_APEMAT", "Char(30)"}, {"PER_NOMBRES", "Char(30)"},
            {"PER_SEXO", "Char(1)"}, {"PER_TIPOPAGO", "Numeric(2)"}, {"PERIDESDE", "Char(6)"},
            {"PERIHASTA", "Char(6)"}, {"IMPONIBLE", "Numeric(8)"}, {"REG_PREVI", "Char(3)"},
            {"TIPO_TRAB", "Numeric(1)"}, {"DIAS_TRAB", "Numeric(2)"}, {"COD_MOVI", "Numeric(1)"},
            {"FEC_DESDE", "Char(10)"}, {"FEC_HASTA", "Char(10)"}, {"TRAMO_FAM", "Char(1)"},
            {"NUM_CAR_SIM", "Numeric(1)"}, {"NUM_CAR_MAT", "Numeric(1)"},
            {"NUM_CAR_INV", "Numeric(1)"}, {"ASIG_FAM", "Numeric(6)"},
            {"ASIG_FAM_RETRO", "Numeric(6)"}, {"REIN_CAR_FAM", "Numeric(6)"},
            {"NOM_AFP", "Numeric(2)"}, {"COTIZA_AFP", "Numeric(8)"},
            {"AHORRO_VOL_AFP", "Numeric(8)"}, {"RENTA_SUST_AFP", "Numeric(8)"},
            {"TASA_PAC_SUST", "Numeric(5,2)"}, {"APORTE_INDEM_SUST", "Numeric(9)"},
            {"NUM_PERI_SUST", "Numeric(2)"}, {"PERI_DESDE_SUST", "Char(10)"},
            {"PERI_HASTA_SUST", "Char(10)"}, {"TRAB_PESADO", "Char(4)"},
            {"POR_TRAB_PESADO", "Numeric(5,2)"}, {"COT_TRAB_PESADO", "Numeric(6)"},
            {"RUT_PAG_SUBSI", "Char(8)"}, {"DV_PAG_SUBSI", "Char(1)"},
            {"CODIGO_EX_CAJA", "Numeric(4)"}, {"TASA_EX_CAJA", "Numeric(5,2)"},
            {"COTIZA_INP", "Numeric(8)"}, {"IMPO_DESAHU", "Numeric(8)"},
            {"COD_EXCAJA_DESAHU", "Numeric(4)"}, {"TASA_DESAHU", "Numeric(5,2)"},
            {"COTIZA_DESAHU", "Numeric(8)"}, {"OTROS_APORTES_INP", "Numeric(8)"},
            {"COTIZA_FONASA", "Numeric(8)"}, {"COTIZA_ACC_TRAB", "Numeric(8)"},
            {"LEY_15386", "Numeric(8)"}, {"DESC_CARGAS_INP", "Numeric(8)"},
            {"TOTAL_INP", "Numeric(8)"}, {"COD_INST_SALUD", "Numeric(2)"},
            {"MONEDA_PLAN", "Numeric(1)"}, {"COTIZA_ISAPRE", "Numeric(8)"},
            {"LEY_18566", "Numeric(8)"}, {"COTIZA_ADICIO", "Numeric(8)"},
            {"OTROS_APORTES_ISA", "Numeric(8)"}, {"COTIZA_PACTADA", "Numeric(8)"},
            {"TOTAL_ISAPRE", "Numeric(8)"}, {"NUMERO_FUN", "Numeric(8)"},
            {"CODIGO_CCAF", "Numeric(2)"}, {"PRESTA_CCAF", "Numeric(8)"},
            {"DESC_DENT_CCAF", "Numeric(8)"}, {"DESC_LEAS_CCAF", "Numeric(8)"},
            {"DESC_SEG_CCAF", "Numeric(8)"}, {"OTROS_DESC_CCAF", "Numeric(8)"},
            {"COT_CCAF_NO_ISAP", "Numeric(8)"}, {"DESC_CARGAS_CCAF", "Numeric(8)"},
            {"COD_MUTUAL", "Numeric(2)"}, {"COTIZA_MUTUAL", "Numeric(8)"},
            {"SUCUR_PAGO_MUT", "Numeric(3)"}, {"COD_INST_APV", "Numeric(3)"},
            {"FORMA_PAG_APV", "Numeric(1)"}, {"COTIZA_APV", "Numeric(8)"},
            {"COT_DEPO_CONV", "Numeric(8)"}, {"IMPONIBLE_SEG_CESA", "Numeric(8)"},
            {"APORTE_TRAB", "Numeric(8)"}, {"APORTE_EMPLE", "Numeric(8)"},
            {"CENTRO_COSTO", "Char(3)"}, {"LINEA", "Char(2)"}, {"INST_APVC", "char(3)"},
            {"NACION", "Char(1)"}, {"TIPO_LINEA", "Char(2)"}, {"SUB_TRAB_JOV", "Char(1)"},
            {"IMPO_AFP", "Numeric"}, {"APORTE_SIS", "Numeric"}, {"INST_APVI", "Char(3)"},
            {"NUM_CONTRA_APVI", "char(20)"}, {"FORMA_PAGO_APVI", "char(1)"},
            {"COTIZA_APVI", "Numeric"}, {"COT_DEP_CONV", "Numeric"},
            {"NUM_CONTRA_APVC", "char(20)"}, {"FORMA_PAGO_APVC", "char(1)"},
            {"COTIZA_APVC", "Numeric"}, {"COT_EMP_APVC", "Numeric"}, {"RUT_AFI_VOLUN", "Char(11)"},
            {"DV_AFI_VOLUN", "char(1)"}, {"APE_PAT_VOLUN", "char(30)"},
            {"APE_MAT_VOLUN", "char(30)"}, {"NOMBRE_VOLUN", "char(30)"},
            {"COD_MOV_PER_VOLUN", "char(2)"}, {"FEC_DESDE_VOLUN", "char(10)"},
            {"FEC_HASTA_VOLUN", "char(10)"}, {"COD_AFP_VOLUN", "Char(2)"},
            {"MONTO_CAP_VOLUN", "Numeric"}, {"MONTO_AHO_VOL", "Numeric"},
            {"NUM_PER_COTIZA", "char(2)"}, {"RENTA_IMP_FONASA", "Numeric"},
            {"BONOS_GOB", "Numeric"}, {"IMPO_ISAPRE", "Numeric"}, {"MONTO_GES", "Numeric"},
            {"IMPO_CCAF", "Numeric"}, {"OTROS_DESC_CCAF1", "Numeric"},
            {"OTROS_DESC_CCAF2", "Numeric"}, {"BONO_GOB_CCAF", "Numeric"},
            {"COD_SUCUR_CCAF", "Numeric"}, {"IMPO_MUTUAL", "Numeric"},
        }},
        {"CCAF1", "Creando Tabla CCAF1...", {
            {"per_mes", "Numeric(2)"}, {"per_numrut", "Char(10)"}, {"per_nombres", "char(30)"},
            {"per_apepat", "Char(30)"}, {"per_sexo", "Char(2)"}, {"cod_sucur", "Char(6)"},
            {"nom_afp", "Char(4)"}, {"cod_inst_salud", "Char(4)"}, {"numero_fun", "Char(9)"},
            {"codigo_ex_caja", "Char(2)"}, {"cod_reg_imposit", "Char(2)"},
            {"tramo_fam", "Char(4)"}, {"num_car_sim", "Numeric(2)"}, {"num_car_inv", "Numeric(2)"},
            {"num_car_mat", "Numeric(2)"}, {"dias_trab", "Numeric(2)"}, {"cod_movi", "Char(4)"},
            {"fec_desde", "Char(10)"}, {"fec_hasta", "Char(10)"}, {"rut_pag_subsi", "Char(10)"},
            {"hab_tribut", "Numeric(8)"}, {"imponible", "Numeric(8)"}, {"asig_fam", "Numeric(8)"},
            {"asig_fam_retro", "Numeric(8)"}, {"rein_car_fam", "Numeric(8)"},
            {"cotiza_isapre", "Numeric(8)"}, {"por_ley18566", "Char(5)"},
            {"ley_18566", "Numeric(8)"}, {"cotiza_pactada", "Numeric(8)"},
            {"cotiza_adicio", "Numeric(8)"}, {"total_isapre", "Numeric(8)"},
            {"cotiza_afp", "Numeric(8)"}, {"cot_voluntaria", "Numeric(8)"},
            {"ahorro_vol_afp", "Numeric(8)"}, {"tot_prevision", "Numeric(8)"},
            {"afec_impu", "Numeric(8)"}, {"imp_unico", "Numeric(8)"}, {"boni_15386", "Numeric(8)"},
            {"impo_desahu", "Numeric(8)"}, {"otros_aportes_inp", "Numeric(8)"},
            {"presta_ccaf", "Numeric(8)"}, {"desc_dent_ccaf", "Numeric(8)"},
            {"desc_leas_ccaf", "Numeric(8)"}, {"desc_seg_ccaf", "Numeric(8)"},
            {"otros_desc_ccaf", "Numeric(8)"}, {"cod_inst_apv", "Char(10)"},
            {"cotiza_apv", "Numeric(8)"}, {"imponible_seg_cesa", "Numeric(8)"},
            {"aporte_trab", "Numeric(8)"}, {"aporte_emple", "Numeric(8)"},
            {"cod_inst_apv2", "Char(8)"}, {"cotiza_apv2", "Numeric(8)"},
            {"cod_inst_apv3", "Char(8)"}, {"cotiza_apv3", "Numeric(8)"},
            {"cod_inst_apv4", "Char(8)"}, {"cotiza_apv4", "Numeric(8)"},
            {"cod_inst_apv5", "Char(5)"}, {"cotiza_apv5", "Numeric(8)"},
            {"por_trab_pesado", "Char(5)"}, {"trab_pesado", "Char(40)"},
            {"cot_trab_pesado", "Numeric(8)"}, {"cod_cesan_inp", "Char(4)"},
            {"monto_mutual", "Numeric"}, {"monto_inp", "Numeric"}, {"monto_caja", "Numeric"},
            {"cod_apvc", "Char(10)"}, {"monto_emp_apvc", "Numeric"},
            {"monto_trab_apvc", "Numeric"}, {"contrato_apvc", "Char(10)"},
            {"afp_afil_vol", "char(4)"}, {"rut_trab_ind", "char(10)"}, {"trab_dep", "char(30)"},
            {"ape_trab_dep", "char(30)"}, {"monto_sis", "Numeric"},
        }, true},
        {"INP", "Creando Tabla INP...", {
            {"rut_emple", "Numeric(10)"}, {"cod_comuna", "Numeric(5)"},
            {"dias_trab", "Numeric(2)"}, {"acti_econo", "Numeric(6)"},
            {"per_numrut", "Numeric(10)"}, {"per_digver", "Char(1)"}, {"per_nombres", "char(40)"},
            {"per_sexo", "Char(1)"}, {"remu_impo", "Numeric(8)"}, {"tipo_impo", "Numeric(1)"},
            {"inp_afp", "Numeric(1)"}, {"cod_ex_caja", "Numeric(3)"},
            {"cod_regimen", "Numeric(3)"}, {"cod_afp", "Numeric(4)"}, {"ahorro_vol", "Numeric(8)"},
            {"depos_conv", "Numeric(8)"}, {"cot_adi_apv", "Numeric(8)"}, {"salud", "Numeric(1)"},
            {"cod_isapre", "Numeric(4)"}, {"cot_ley18566", "Numeric(8)"},
            {"tipo_moneda", "Numeric(1)"}, {"valor_plan", "Numeric(6)"},
            {"caja_inp", "Numeric(1)"}, {"num_car_mat", "Numeric(4)"},
            {"num_car_inv", "Numeric(4)"}, {"num_car_sim", "Numeric(4)"},
            {"tramo_car", "Numeric(1)"}, {"conv_dent_ccaf", "Numeric(8)"},
            {"leasing_ccaf", "Numeric(8)"}, {"seguros_ccaf", "Numeric(8)"},
            {"prestamos_ccaf", "Numeric(8)"}, {"otros_cargos_ccaf", "Numeric(8)"},
            {"cargas_retro", "Numeric(8)"}, {"mutual_inp", "Numeric(1)"},
            {"por_cot_mutual", "Numeric(2,2)"}, {"cot_desahu", "Numeric(1)"},
            {"impo_desahu", "Numeric(8)"}, {"cod_excaja_desahu", "Numeric(3)"},
            {"cod_reg_desahu", "Numeric(3)"}, {"bonificacion", "Numeric(8)"},
            {"corre_trab", "Numeric(5)"}, {"tasa_rebajada", "Numeric(1)"},
            {"tasa_trab_pesado", "Numeric(1)"}, {"glosa_trab_pesado", "Char(40)"},
            {"seg_desempleo", "Numeric(1)"}, {"afp_seg_desem", "Numeric(4)"},
            {"impo_seg_desem", "Numeric(8)"}, {"ini_per_no_trab", "Char(10)"},
            {"ter_per_no_trab", "Char(10)"}, {"causal_per_no_trab", "Numeric(1)"},
        }, true},
        {"CCAFLA", "Creando Tabla CCAFLA...", {
            {"caj_mes", "Numeric(2)"}, {"caj_rut", "Char(10)"}, {"caj_nombres", "char(30)"},
            {"caj_apellido", "Char(30)"}, {"caj_sexo", "Char(2)"}, {"caj_sucur", "Char(6)"},
            {"caj_afp", "Char(4)"}, {"caj_isapre", "Char(4)"}, {"caj_fun", "Numeric(9)"},
            {"caj_codexcaja", "Numeric(2)"}, {"caj_regpre", "Numeric(2)"},
            {"caj_tramofam", "Char(4)"}, {"caj_carsim", "Numeric(2)"},
            {"caj_carinv", "Numeric(2)"}, {"caj_carmat", "Numeric(2)"},
            {"caj_diastrab", "Numeric(2)"}, {"caj_movper", "Char(4)"},
            {"caj_fechaini", "Char(10)"}, {"caj_fechater", "Char(10)"},
            {"caj_rutpagsubsi", "Char(10)"}, {"caj_habtribu", "Numeric(8)"},
            {"caj_impo", "Numeric(8)"}, {"caj_famsim", "Numeric(8)"},
            {"caj_famretro", "Numeric(8)"}, {"caj_reinfam", "Numeric(8)"},
            {"caj_cotisapre", "Numeric(8)"}, {"caj_porley", "Numeric(5)"},
            {"caj_ley18566", "Numeric(8)"}, {"caj_cotpact_isa", "Numeric(8)"},
            {"caj_cotadivol", "Numeric(8)"}, {"caj_cotafp", "Numeric(8)"},
            {"caj_cotvolafp", "Numeric(8)"}, {"caj_ahorroafp", "Numeric(8)"},
            {"caj_afecimpu", "Numeric(8)"}, {"caj_impunico", "Numeric(8)"},
            {"caj_bonifi", "Numeric(8)"}, {"caj_desahu", "Numeric(8)"},
            {"caj_otrosinp", "Numeric(8)"}, {"caj_credccaf", "Numeric(8)"},
            {"caj_convdentccaf", "Numeric(8)"}, {"caj_leassingccaf", "Numeric(8)"},
            {"caj_seguroccaf", "Numeric(8)"}, {"caj_serleg", "Numeric(8)"},
            {"caj_codusuario", "Char(6)"}, {"caj_imposegcesan", "Numeric(8)"},
            {"caj_aportrabseg", "Numeric(8)"}, {"caj_aporemplseg", "Numeric(8)"},
            {"caj_impodesahu", "Numeric(8)"}, {"caj_faminvalida", "Numeric(8)"},
            {"caj_fammater", "Numeric(8)"}, {"caj_tramoretro", "Char(4)"},
            {"caj_famsimretro", "Numeric(2)"}, {"caj_faminvaretro", "Numeric(2)"},
            {"caj_codadmcesan", "Char(4)"}, {"caj_nacion", "char(1)"},
            {"caj_imposis", "Numeric(8)"}, {"caj_sis", "Numeric(8)"},
        }, true},
        {"cheques", "Creando Tabla CHEQUES...", {
            {"CHQ_RUT", "Char(10)"}, {"CHQ_NOMBRE", "Char(50)"}, {"CHQ_SUELDO", "Numeric(10)"},
        }},
        // One row when the month holds its own movement types (MesTieneTiposPropios).
        {"TIPOSPROPIOS", "Creando Tabla TIPOS DEL MES...", {
            {"ORIGEN", "Char(10)"},
        }},
    };
    return lista;
}

// Looks the name up, ignoring case, in the system, company, year and month lists in that order,
// and returns the columns of the first match; "PERSONAL" and "personal" give the same list. No
// table name appears in two lists, so the search order changes no answer. An unknown name gives an
// empty list, which the width and digit helpers below turn into 0.
QList<db::Columna> ColumnasTabla(const QString &tabla)
{
    for (const auto *nivel : {&TablasSistema(), &TablasEmpresa(), &TablasPeriodo(), &TablasMensuales()})
        for (const TablaEsquema &t : *nivel)
            if (t.nombre.compare(tabla, Qt::CaseInsensitive) == 0)
                return t.columnas;
    // An empty list is the only sign that the table is not one the system declares. Nothing is
    // thrown.
    return {};
}

namespace {

// The declared type of a column of the system's tables ("Char(30)",
// "Numeric(10,0)"); empty for one the system does not create.
QString tipoColumna(const QString &tabla, const QString &columna)
{
    // Column names are also compared without case. The type is trimmed so that spaces around it
    // cannot defeat the anchored patterns of AnchoColumna and CifrasColumna.
    for (const db::Columna &c : ColumnasTabla(tabla))
        if (c.nombre.compare(columna, Qt::CaseInsensitive) == 0)
            return c.tipo.trimmed();
    return {};
}

} // namespace

// Returns the declared width of a Char column: "Char(45)" for empresas.Emp_Nombre gives 45, and
// "CHAR(1)" for personal.TIENE_SEGURO gives 1. Any other type (Numeric, Date, Blob, Integer,
// Boolean), an unknown table or column, or a Char type with spaces inside its parentheses gives 0.
// A result of 0 therefore means no width is known.
int AnchoColumna(const QString &tabla, const QString &columna)
{
    // The pattern is static so it is compiled once. The capture holds digits only, so toInt cannot
    // fail on a match.
    static const QRegularExpression texto(QStringLiteral("^char\\((\\d+)\\)$"), QRegularExpression::CaseInsensitiveOption);
    const auto m = texto.match(tipoColumna(tabla, columna));
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

// Returns the digits allowed before the decimal point of a Numeric(p,s) column, p minus s.
// "Numeric(10,0)" gives 10, "NUMERIC(5,2)" on afp.AFP_COTIZA gives 3, and "Numeric(7,2)" on
// personal.PER_ZONA gives 5. A bare "Numeric" with no precision, and any non-numeric type, give 0.
int CifrasColumna(const QString &tabla, const QString &columna)
{
    // Unlike the Char pattern, this one allows spaces inside the parentheses and around the comma,
    // and the scale group is optional.
    static const QRegularExpression numero(QStringLiteral("^numeric\\s*\\(\\s*(\\d+)\\s*(?:,\\s*(\\d+)\\s*)?\\)$"),
                                           QRegularExpression::CaseInsensitiveOption);
    const auto m = numero.match(tipoColumna(tabla, columna));
    // With no scale, the second capture is empty and its toInt is 0, so "Numeric(9)" gives 9. qMax
    // stops a scale equal to or above the precision from giving a negative count: "Numeric(2,2)"
    // on INP.por_cot_mutual gives 0.
    return m.hasMatch() ? qMax(0, m.captured(1).toInt() - m.captured(2).toInt()) : 0;
}

namespace {

// Sends a status text only when a notifier was given. CreaTablasEmpresa and CreaTablasPeriodo pass
// an empty one, so their tables are created without any text.
void avisa(const AvisoEstado &aviso, const QString &texto)
{
    if (aviso)
        aviso(texto);
}

// Creates, in list order, each table of the list that the folder's database lacks. A table already
// present is skipped whole and its columns are not compared or added to. So a second call on a
// complete folder creates nothing and sends no text.
void creaFaltantes(const QString &carpeta, const QList<TablaEsquema> &tablas, const AvisoEstado &aviso)
{
    // Whoever calls: a database the company wrote and lost is never made
    // again nor given tables, which would let a backup archive it empty.
    ExigeBaseEscritaSana(carpeta);
    // A table that throws stops the loop unless it sets ignoraFallo. The tables before it stay
    // created, and a later call starts again from the first one still missing.
    for (const TablaEsquema &t : tablas) {
        try {
            // The existence check sits inside the try, so an error while checking is handled like
            // one while creating: dropped for an ignoraFallo table, passed on for any other.
            if (db::existeTabla(carpeta, t.nombre))
                continue;
            // The text is sent before the create call, only for a table about to be made. If
            // creation then fails, the last text shown names the table that failed.
            avisa(aviso, t.textoEstado);
            db::creaTabla(carpeta, t.nombre, t.columnas);
        } catch (const db::ErrorBaseDatos &) {
            // Only CCAF1, INP and CCAFLA set ignoraFallo. For them the error is dropped and the
            // loop moves on to the next table.
            if (!t.ignoraFallo)
                throw;
        }
    }
}

} // namespace

// Sends the heading first, then each missing system table's own text as it is created. On a data
// folder that already has every table, only the heading is sent.
void VerificaTablasSistema(const QString &carpetaDatos, const AvisoEstado &aviso)
{
    avisa(aviso, QStringLiteral("Verificando Tablas de Sistema..."));
    creaFaltantes(carpetaDatos, TablasSistema(), aviso);
}

// Runs on a company folder with no notifier, so its tables are created without any text. The
// folder must still pass ExigeBaseEscritaSana first, like every other level.
void CreaTablasEmpresa(const QString &carpetaEmpresa)
{
    creaFaltantes(carpetaEmpresa, TablasEmpresa(), {});
}

// Same as for a company folder, here on a year folder and its three tables.
void CreaTablasPeriodo(const QString &carpetaPeriodo)
{
    creaFaltantes(carpetaPeriodo, TablasPeriodo(), {});
}

// Sends a heading, then each missing month table's text, then an empty text once every table is
// handled. If creation throws, the empty text is never sent, so the text left showing is that of
// the failing table.
void CreaTablasMensuales(const QString &carpetaMes, const AvisoEstado &aviso)
{
    avisa(aviso, QStringLiteral("Creando Tablas Mensuales..."));
    creaFaltantes(carpetaMes, TablasMensuales(), aviso);
    avisa(aviso, QString());
}

// Creates the fijos table alone. It takes its columns from the month list through ColumnasTabla,
// so this table and the one creaFaltantes makes have the same columns. Unlike creaFaltantes, it
// does not check whether the table already exists and catches nothing; what happens when the table
// is there depends on db::creaTabla.
void CreaTablaFijos(const QString &carpetaMes)
{
    // The same guard as in creaFaltantes: this call will not remake a month database that was
    // written and then lost either.
    ExigeBaseEscritaSana(carpetaMes);
    db::creaTabla(carpetaMes, QStringLiteral("fijos"), ColumnasTabla(QStringLiteral("fijos")));
}

// Answers from the TIPOSPROPIOS marker whether the month folder holds its own movement types. A
// folder without the table answers false with no query run. A folder with the table but no row
// also answers false.
bool MesTieneTiposPropios(const QString &carpetaMes)
{
    if (!db::existeTabla(carpetaMes, TablaTiposPropios))
        return false;
    // The query counts rows rather than reading one, so extra rows would still answer true;
    // AnotaTiposPropios keeps the count at one.
    db::Consulta q(carpetaMes, QStringLiteral("select count(*) as n from TIPOSPROPIOS"));
    q.abre();
    return q.entero(QStringLiteral("n")) > 0;
}

// Marks the month reachable under the name esquema as holding its own movement types, and records
// origen in the marker's single row. Both statements run on the caller's query, so that schema
// must already be reachable on the query's connection.
void AnotaTiposPropios(db::Consulta &q, const QString &esquema, const QString &origen)
{
    // esquema is pasted into the SQL text, where a name cannot be bound as a parameter, so it must
    // be a plain identifier. "mes" or "m_2" pass; an empty name, one starting with a digit, or one
    // holding a dot, space or quote throws before any statement runs.
    static const QRegularExpression nombre(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!nombre.match(esquema).hasMatch())
        throw db::ErrorBaseDatos(QStringLiteral("Nombre de base no válido: \"") + esquema + QLatin1Char('"'));
    // Deleting every row first keeps the marker at one row however often the month is marked. A
    // new origen replaces the earlier one instead of adding a second row.
    q.sql(QStringLiteral("delete from %1.TIPOSPROPIOS").arg(esquema));
    q.ejecuta();
    // origen is bound as a parameter, not pasted into the SQL, so any text can be passed; the
    // column is declared Char(10).
    q.sql(QStringLiteral("insert into %1.TIPOSPROPIOS (ORIGEN) values (:o)").arg(esquema));
    q.param(QStringLiteral("o"), origen).ejecuta();
}
