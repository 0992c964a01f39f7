#pragma once
// Month arithmetic and days of a month, as the working period uses them.

#include <QDate>

// Next month; December becomes January of the next year.
void MesSiguiente(int &Ano, int &Mes);
// Previous month; January becomes December of the previous year.
void MesAnterior(int &Ano, int &Mes);

// Divisible by 4 and not by 100, or divisible by 400.
bool EsBisiesto(int Ano);
// Days of the month (February 29 in leap years); 0 for a month outside 1..12.
int DiasDelMes(int Ano, int Mes);

// First day of the working period `Periodo`.
QDate PrimerDiaPeriodo();
// The date a screen proposes for a record of the working period: `hoy`
// while it falls in the period, else the period's day nearest to it (its
// last day when the month is worked after it ends, its first before).
QDate FechaPropuestaPeriodo(const QDate &hoy = QDate::currentDate());

int AnoDeFecha(const QDate &Fecha);
int MesDeFecha(const QDate &Fecha);
