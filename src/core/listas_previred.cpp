/*
 * Supplies the built-in Previred code lists and writes each one whose section is missing into a
 * data folder's PreviRed.cfg. ListasPreviRedInstalacion builds the table once and hands out a
 * reference to it. CompletaListasPreviRed walks that table inside a single modifica call on the
 * ini file, then does the same for two lists whose keys and values come from actualiza. The check
 * is made per section: a section already present is skipped whole, whatever keys it holds.
 */
#include "core/listas_previred.h"

#include "core/actualiza_tablas.h"
#include "core/configuracion.h"
#include "platform/ini/archivo_ini.h"

#include <QDir>

const QList<ListaInstalacion> &ListasPreviRedInstalacion()
{
    // A function-local static: built on the first call, and the returned reference stays valid for
    // the rest of the program. Each key holds a code followed by its description.
    static const QList<ListaInstalacion> listas{
        {PreviRedCfg::TipoPago,
         {"01 Remuneraciones del mes", "02 Gratificaciones", "03 Bono Ley de Modernización Empresas Públicas"}},
        {PreviRedCfg::TipoTrabajador,
         {"0 Activo (No Pensionado)", "1 Pensionado y cotiza", "2 Pensionado y no cotiza",
          "3 Activo mayor de 65 años (nunca pensionado)"}},
        {PreviRedCfg::MovimientoPersonal,
         {"00 Sin movimiento en el mes", "01 Contratación a plazo indefinido", "02 Retiro",
          "03 Subsidios (Licencias Médicas)", "04 Permiso sin goce de sueldo",
          "05 Incorporación en el lugar de trabajo", "06 Accidentes del trabajo",
          "07 Contratación a plazo fijo", "08 Cambio de contrato plazo fijo a indefinido",
          "11 Otros movimientos (Ausentismos)"}},
        {PreviRedCfg::TramoFamiliar,
         {"A Tramo A", "B Tramo B", "C Tramo C", "D Sin derecho a asignación familiar"}},
        {PreviRedCfg::NombreAfp,
         {"00 No está en AFP", "03 Cuprum", "05 Habitat", "08 Provida", "29 PlanVital", "33 Capital",
          "34 Modelo", "35 Uno"}},
        {PreviRedCfg::CodigoCaja, {"0000 Sin Ex Caja", "0101 EMPART", "0901 SSS"}},
        {PreviRedCfg::Isapres,
         {"01 Banmédica", "02 Consalud", "03 Vida Tres", "04 Colmena", "05 Cruz Blanca", "07 Fonasa",
          "10 Nueva Masvida", "11 Isapre de Codelco", "12 Isapre Banco Estado", "25 Cruz del Norte",
          "28 Esencial"}},
        {PreviRedCfg::Ccaf, {"00 Sin CCAF", "01 Los Andes", "02 La Araucana", "03 Los Héroes", "04 18 de Septiembre"}},
        {PreviRedCfg::Mutual, {"00 Sin Mutual", "01 ACHS", "02 Mutual de Seguridad", "03 IST"}},
        {PreviRedCfg::Apv,
         {"000 Sin APV", "003 Cuprum", "005 Habitat", "008 Provida", "029 PlanVital", "033 Capital",
          "034 Modelo", "035 Uno"}},
        {"Movimiento Voluntario", {"10 Cese de cotizaciones del afiliado voluntario"}},
        {"Tipo Linea",
         {"00 Línea principal", "01 Línea adicional", "02 Segundo contrato", "03 Movimiento de afiliado voluntario"}},
    };
    return listas;
}

void CompletaListasPreviRed(const QString &carpetaDatos)
{
    ini::ArchivoIni(QDir(carpetaDatos).filePath(QStringLiteral("PreviRed.cfg"))).modifica([](ini::ContenidoIni &c) {
        for (const ListaInstalacion &l : ListasPreviRedInstalacion()) {
            const QString seccion = QString::fromUtf8(l.seccion);
            // Any existing section, even one with a single key, is left untouched, so an entry
            // missing from a list the clerk already has is never added back.
            if (c.existeSeccion(seccion))
                continue;
            // The value is the entry's position in the list. Under TipoPago, for example, "01
            // Remuneraciones del mes" gets "0" and "02 Gratificaciones" gets "1".
            for (int i = 0; i < l.entradas.size(); ++i)
                c.fija(seccion, l.entradas[i], QString::number(i));
        }
        // The two lists the table upgrade writes key by key: a fresh data
        // folder, which never goes through an upgrade, gets them whole.
        const QList<QPair<const char *, QList<QPair<QString, QString>>>> propias{
            {PreviRedCfg::CodigoCajaCcaf1, actualiza::CodigosCajaCCAF1()}, {PreviRedCfg::ComunaInp, actualiza::ComunasINP()}};
        // Unlike the lists above, these pairs carry their own values, which are written as given
        // rather than numbered. The same rule of skipping a present section applies.
        for (const auto &[seccion, claves] : propias) {
            if (c.existeSeccion(QString::fromLatin1(seccion)))
                continue;
            for (const auto &p : claves)
                c.fija(QString::fromLatin1(seccion), p.first, p.second);
        }
    });
}
