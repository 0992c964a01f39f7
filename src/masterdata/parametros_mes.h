#pragma once
// The month's parameter block: the values of the working month's `fijos`
// row that reports, the closing and the declarations read, loaded by one
// rule. A closed month reads its indicators from the yearly columns, which
// the closing keeps, instead of the row's current UF, UTM and minimum wage.

#include "core/estado.h"

#include <QString>

struct ParametrosMes {
    double ValorUF = 0;
    double ValorUTM = 0;
    int SueldoMinimo = 0;
    double ValorUF2 = 0;          // UF of the previous month (December's in January)
    double FactorMinimo = 0;
    double PorcFonasa = 0;
    int Sueldo1 = 0, Sueldo2 = 0, Sueldo3 = 0;
    int Pago1 = 0, Pago2 = 0, Pago3 = 0;
    double TopeImponible = 0;
    double TopeImponible2 = 0;
    double PorcSalud = 0;
    double TopeSegCesantia = 0;
    QString UtiEmpr, UtiFija, InclHrsExtras;
    bool PagaSis = false;
    int Colacion = 0;
    int Movilizacion = 0;
    double CotCasaPart = 0;
    double SegDesempleo = 0;
    QString CodApvc, ContratoApvc;
};

namespace estado {
// The block shared by the screens that load it.
extern ParametrosMes Parametros;
}

// Loads the row of a month folder into p. The minimum wage and the family
// brackets start from 0; without a row the rest keeps what it held and the
// result is false. cerrado: the month is closed, so UF<m>, UTM<m> and
// SUELM<m> ("," removed) stand for UF, UTM and SUL_MINIMO. A text that is
// not a number raises ErrorConversion; an empty one reads as 0.
bool CargaParametrosMes(ParametrosMes &p, const QString &carpetaMes, int mes, bool cerrado);
// The working month of the active company into estado::Parametros.
bool CargaParametrosMes();

// ------------------------------------------------------------ income-tax table

// Whether the month's income-tax table is empty: its eight brackets hold
// nothing but zeros, as a new company's month stays until "Cargar valores
// por defecto..." loads it. The pay calculation then withholds no income tax
// from anybody, without a word. A folder without a row, or a bracket that is
// blank or not a number, is not called empty here: the calculation stops on
// those by itself, with its own message.
bool TablaImpuestoVacia(const QString &carpetaMes);

// Where the clerk loads the table: the menu path, the page and its button,
// by their captions; with the active company's button off, the key that
// turns it on again.
QString ComoCargarTablaImpuesto();

// The screens that compute the month's pay (slips, book, closing) call this
// once at the start of each run: with the working month's tax table empty
// the clerk is told so, and where to load it, once for the whole run rather
// than once per worker; the run goes on as before. True when told.
bool AvisaTablaImpuestoVacia();
bool AvisaTablaImpuestoVacia(const QString &carpetaMes);
// The closing asks instead of telling: a month closed without its tax table
// stays so. True when the table is not empty or the clerk closes anyway.
bool CierraConTablaImpuestoVacia();
