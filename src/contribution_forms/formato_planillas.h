#pragma once
// Drawing helpers the contribution forms share: company values in capitals,
// captions with their values, section titles, and the number of annex pages
// that only the laid-out document knows.

#include "core/estado.h"
#include "platform/report/reporte.h"

namespace planillas {

// The company's values as the forms print them: in capitals.
struct EmpresaPlanilla {
    explicit EmpresaPlanilla(const DatosEmpresaActiva &e);
    QString nombre, rut, codActividad, direccion, comuna, ciudad, region, telefono, repLegal, rutRepLegal;
};

// "ENERO de 2005": the period's month in capitals and its year.
QString NombreMesPeriodo(const RPeriodo &periodo);

struct DibujoPlanilla {
    reporte::Banda &b;

    void seccion(double x, double y, double ancho, const QString &texto);
    reporte::Elemento &texto(double x, double y, double ancho, const QString &t);
    // A caption and its value beside it.
    void par(double x, double y, double anchoTexto, double anchoValor, const QString &texto, const QString &valor);
    // "Nº HOJAS ANEXAS" value: the page count less one, filled in by
    // ResuelveHojasAnexas once the document is laid out.
    void hojasAnexas(double x, double y, double ancho);
};

void ResuelveHojasAnexas(reporte::DocumentoPreparado &doc);

// A worker's name in a row prints whole, never cut or over its neighbour:
// wrapped, the row growing to hold its lines, and a word wider than its
// column in smaller print (down to 6 points), broken only past that.
reporte::Elemento &NombreEntero(reporte::Elemento &e);

// An annex's first line: the employer's name and RUT, each after its caption
// as printed, so that neither covers a caption's colon.
void EmpleadorDelAnexo(reporte::Banda &cab, const EmpresaPlanilla &emp, double ancho);

} // namespace planillas
