#pragma once
// The social-law grid of the parameter screen: the seven rates V1..V7 in
// their three columns (I.N.P.: V1..V4, C.C.A.F.: V5, MUTUAL: V6 and V7), the
// arrows that move a rate from the I.N.P. to the CCAF or the Mutual when the
// company joins one (and back when it leaves), and the totals.

#include <QString>
#include <array>

struct TotalesLeyes {
    QString inp;       // V1 + V2 + V3 + V4
    QString ccaf;      // V5
    QString mutual;    // V6 + V7
    QString isapre;    // V1 + V2 + V5, the health percentage (FONASA)
};

class GrillaLeyesSociales {
public:
    // Rates by number 1..7 as the edits show them.
    std::array<QString, 8> v;
    std::array<bool, 8> habilitado{{true, true, true, true, true, true, true, false}};

    // The arrows: two share each place, one shown at a time.
    bool verAsignaCcaf = true;      // "Asigna valor a C.C.A.F."
    bool verAsignaInp = true;       // "Asigna valor a I.N.P."
    bool verAsignaMutual = true;    // "Asigna valor a Mutual"
    bool verDesafiliaMutual = true; // "Desafilia a Mutual"

    // After the rates are loaded: the arrows and the columns that follow
    // from where the rates stand.
    void alCargar();

    void asignaCcaf();
    void asignaInp();
    void asignaMutual();
    void desafiliaMutual();

    // Each formatted ",0.00"; an empty rate counts 0, a text that is not a
    // number raises ErrorConversion.
    TotalesLeyes totales() const;
    double porcentajeIsapre() const;

    // A rate text that is filled and not "0.00".
    static bool conValor(const QString &texto);
};
