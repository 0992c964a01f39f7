/*
 * Implements the social-law grid. Rates are kept as text in v[1..7]. The helpers parse that text
 * with thousands commas removed, sum it in exact decimal through Exacto and format the result for
 * display. alCargar must run once v is filled; it decides which arrow of each pair shows and locks
 * the counterpart columns. Each arrow action then moves rates between columns and swaps its pair's
 * visible arrow.
 */
#include "masterdata/leyes_sociales.h"

#include "core/exacto.h"
#include "core/textos.h"

namespace {

// "0.00" is both the value a column is reset to when its rate moves out and the text conValor
// treats as having no value.
const QString Cero = QStringLiteral("0.00");

// Commas are stripped as group separators, so "1,234.5" reads as 1234.5. Empty text gives 0, and
// any other text goes to ValorNumerico.
double valor(const QString &texto)
{
    QString t = texto.trimmed();
    t.remove(QLatin1Char(','));
    return t.isEmpty() ? 0.0 : ValorNumerico(t);
}

// The rates of the given columns added as the decimals they are (11.27 +
// 1.88 is 13.15), never as the binary sum.
double suma(const std::array<QString, 8> &v, std::initializer_list<int> columnas)
{
    Exacto s;
    for (int c : columnas)
        s += Exacto::deDouble(valor(v[size_t(c)]));
    return s.aDouble();
}

bool mayorQueCero(const QString &texto)
{
    // Unlike valor, this never raises: text that is not a number simply does not count as above
    // zero.
    bool ok = false;
    QString t = texto.trimmed();
    t.remove(QLatin1Char(','));
    const double d = t.toDouble(&ok);
    return ok && d > 0;
}

QString formato(double x)
{
    // The value is rounded to six decimals as text first, then formatted with the "%.2n" mask.
    return FormateaNumero(QString::number(x, 'f', 6), QStringLiteral("%.2n"));
}

} // namespace

bool GrillaLeyesSociales::conValor(const QString &texto)
{
    return !texto.trimmed().isEmpty() && texto.trimmed() != Cero;
}

void GrillaLeyesSociales::alCargar()
{
    // All four arrows start visible, and the rules below hide them. With only V2 = "1.50", the
    // C.C.A.F. arrow stays and the I.N.P. arrow is hidden; the pairs differ, so nothing is tied,
    // and V5 is then set to "0.00" and disabled.
    verAsignaCcaf = verAsignaInp = verAsignaMutual = verDesafiliaMutual = true;

    // Where the rates stand decides which arrow of each pair shows.
    if (mayorQueCero(v[2])) {
        verAsignaCcaf = true;
        verAsignaInp = false;
    }
    if (mayorQueCero(v[3])) {
        verAsignaMutual = true;
        verDesafiliaMutual = false;
    }
    if (conValor(v[3]) && conValor(v[4]))
        verDesafiliaMutual = false;
    if (conValor(v[6]) && conValor(v[7]))
        verAsignaMutual = false;
    if (conValor(v[2]))
        verAsignaInp = false;
    if (conValor(v[5]))
        verAsignaCcaf = false;
    // A pair left both standing or both hidden: the arrow that fits where
    // the rate is shows.
    if (verAsignaCcaf == verAsignaInp) {
        verAsignaInp = conValor(v[5]);
        verAsignaCcaf = !verAsignaInp;
    }
    if (verAsignaMutual == verDesafiliaMutual) {
        verDesafiliaMutual = conValor(v[6]);
        verAsignaMutual = !verDesafiliaMutual;
    }

    // A positive I.N.P. rate zeroes and disables the column it would move to.
    if (mayorQueCero(v[2])) {
        v[5] = Cero;
        habilitado[5] = false;
    }
    if (mayorQueCero(v[3])) {
        v[6] = Cero;
        habilitado[6] = false;
    }
    if (mayorQueCero(v[4])) {
        v[7] = Cero;
        habilitado[7] = false;
    }
}

void GrillaLeyesSociales::asignaCcaf()
{
    // The rate moves only when it has a value, but the arrows swap either way.
    if (conValor(v[2])) {
        v[5] = v[2];
        habilitado[5] = true;
        v[2] = Cero;
        habilitado[2] = false;
    }
    verAsignaCcaf = false;
    verAsignaInp = true;
}

void GrillaLeyesSociales::asignaInp()
{
    if (conValor(v[5])) {
        v[2] = v[5];
        habilitado[2] = true;
        v[5] = Cero;
        habilitado[5] = false;
    }
    verAsignaInp = false;
    verAsignaCcaf = true;
}

void GrillaLeyesSociales::asignaMutual()
{
    if (conValor(v[3])) {
        v[6] = v[3];
        habilitado[6] = true;
        v[3] = Cero;
        habilitado[3] = false;
    }
    // V4 moves whenever it is not blank, even when it is "0.00", unlike V3, which needs conValor.
    if (!v[4].trimmed().isEmpty()) {
        v[7] = v[4];
        habilitado[7] = true;
        v[4] = Cero;
        habilitado[4] = false;
    }
    verAsignaMutual = false;
    verDesafiliaMutual = true;
}

void GrillaLeyesSociales::desafiliaMutual()
{
    if (conValor(v[6])) {
        v[3] = v[6];
        habilitado[3] = true;
        v[6] = Cero;
        habilitado[6] = false;
    }
    if (!v[7].trimmed().isEmpty()) {
        v[4] = v[7];
        habilitado[4] = true;
        v[7] = Cero;
        habilitado[7] = false;
    }
    verDesafiliaMutual = false;
    verAsignaMutual = true;
}

double GrillaLeyesSociales::porcentajeIsapre() const
{
    return suma(v, {1, 2, 5});
}

TotalesLeyes GrillaLeyesSociales::totales() const
{
    TotalesLeyes t;
    // Each total is summed exactly before formatting, so 11.27 + 1.88 shows as 13.15.
    t.inp = formato(suma(v, {1, 2, 3, 4}));
    t.ccaf = formato(valor(v[5]));
    t.mutual = formato(suma(v, {6, 7}));
    t.isapre = formato(porcentajeIsapre());
    return t;
}
