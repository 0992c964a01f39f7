/*
 * Steps a year and month forward or back across the year's end, counts a month's days, and clamps
 * a proposed date into the working period held in estado::Periodo.
 */
#include "core/calendario.h"

#include "core/estado.h"

void MesSiguiente(int &Ano, int &Mes)
{
    if (Mes >= 12) {
        Mes = 1;
        ++Ano;
    } else {
        ++Mes;
    }
}

void MesAnterior(int &Ano, int &Mes)
{
    if (Mes <= 1) {
        Mes = 12;
        --Ano;
    } else {
        --Mes;
    }
}

bool EsBisiesto(int Ano)
{
    return (Ano % 4 == 0 && Ano % 100 != 0) || Ano % 400 == 0;
}

int DiasDelMes(int Ano, int Mes)
{
    static constexpr int dias[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (Mes < 1 || Mes > 12)
        return 0;
    if (Mes == 2 && EsBisiesto(Ano))
        return 29;
    return dias[Mes - 1];
}

QDate PrimerDiaPeriodo()
{
    return QDate(estado::Periodo.AnoNum, estado::Periodo.MesNum, 1);
}

QDate FechaPropuestaPeriodo(const QDate &hoy)
{
    const QDate primero = PrimerDiaPeriodo();
    // An invalid period, such as a month of 0, proposes today unchanged.
    if (!primero.isValid())
        return hoy;
    const QDate ultimo = primero.addDays(primero.daysInMonth() - 1);
    // With the period April 2026, 3 May 2026 becomes 30 April and 10 March becomes 1 April.
    return hoy < primero ? primero : hoy > ultimo ? ultimo : hoy;
}

int AnoDeFecha(const QDate &Fecha) { return Fecha.year(); }

int MesDeFecha(const QDate &Fecha) { return Fecha.month(); }
