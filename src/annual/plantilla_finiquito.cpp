/*
 * Keeps the settlement template: seven paragraphs whose default texts carry `%s` and `%d` slots.
 * RanurasParrafo fixes the sequence of slot kinds each paragraph must have. RanurasDeTexto reads
 * the sequence a text actually has, and ValidaParrafo compares the two. LlenaParrafo fills the
 * slots in order. LeePlantilla lays a company's stored `FiniquitoTipo` paragraphs over the
 * defaults. GuardaPlantilla validates all seven and writes them, through GrabaFiniquitoTipo, to
 * the current company or to every company listed in the data folder.
 */
#include "annual/plantilla_finiquito.h"
#include "core/bases_escritas.h"

#include "core/carpetas.h"
#include "core/estado.h"
#include "core/schema.h"
#include "platform/db/consulta.h"

#include <QDir>
#include <QFileInfo>
#include <stdexcept>

namespace finiquitos {

// This order gives the index every other function uses: 0 is ENCABEZADO and 6 is SEXTO, matching
// TextosPorDefecto and RanurasParrafo.
const QStringList &NombresParrafos()
{
    static const QStringList n = {QStringLiteral("ENCABEZADO"), QStringLiteral("PRIMERO"), QStringLiteral("SEGUNDO"),
                                  QStringLiteral("TERCERO"),    QStringLiteral("CUARTO"),  QStringLiteral("QUINTO"),
                                  QStringLiteral("SEXTO")};
    return n;
}

const QStringList &TextosPorDefecto()
{
    // Each default matches its expected sequence. Paragraph 0 has 15 slots, with `%d` in places 2
    // and 4, and paragraph 2 has twelve `%s`.
    static const QStringList t = {
        QStringLiteral("En %s , a %d de %s de %d, entre %s, R.U.T.: %s, en adelante, también \"el empleador\", "
                       "representado por : %s, R.U.T.: %s, ambos domiciliados en calle %s comuna de %s, ciudad de %s, "
                       "por una parte; y la otra, Don(a) %s, R.U.T.: %s, domiciliado en calle %s, comuna de %s, en "
                       "adelante, también \"el trabajador(a)\", se deja testimonio y se ha acordado el finiquito que "
                       "consta de las siguientes clausulas."),
        QStringLiteral("El trabajador prestó servicios al empleador desde el %d de %s de %d hasta el %d de %s de %d, "
                       "fecha esta última en que su contrato de trabajo ha terminado por %s, causal señalada en el "
                       "Código del Trabajo, artículo %s"),
        QStringLiteral("Don(a) %s declara recibir en este acto, a su entera satisfacción, de parte de %s la suma de "
                       "$ %s, según la liquidación que se señala a continuación.\n\n%s\n%s\n%s\n%s\n%s\n%s\n%s\n%s\n\n"
                       "Don(a) %s declara haber analizado y estudiado detenidamente dicha declaración, aceptándola en "
                       "todas sus partes, sin tener observación alguna que formularle"),
        QStringLiteral("En consecuencia, el empleador paga a don(a) %s en dinero efectivo (o cheque nominativo "
                       "extendido a su favor, serie _____________ N° ____________ contra el Banco "
                       "________________________), la suma de $ %s, que el trabajador declara recibir en este acto a "
                       "su entera satisfacción. Las partes dejan constancia que la referida suma cubre el total de "
                       "haberes especificados en la liquidación señalada en el numerando SEGUNDO del presente "
                       "finiquito."),
        QStringLiteral("Don(a) %s deja constancia que durante el tiempo que prestó servicios a %s, recibió "
                       "oportunamente el total de las remuneraciones, beneficios y demás prestaciones convenidas de "
                       "acuerdo a su contrato de trabajo, clase de trabajo ejecutado y disposiciones legales "
                       "pertinentes, y que en tal virtud el empleador nada le adeuda por tales conceptos, ni por horas "
                       "extraordinarias, asignación familiar, feriado, indemnización por años de servicios, "
                       "imposiciones previsionales, así como por ningún otro concepto, ya sea legal o contractual, "
                       "derivado de la prestación de sus servicios, de su contrato de trabajo o de la terminación del "
                       "mismo. En consecuencia, Don(a) %s declara que no tiene reclamo alguno que formular en contra de "
                       "%s, renunciando a todas las acciones que pudieran emanar del contrato que los vinculó."),
        QStringLiteral("En virtud de lo anteriormente expuesto, Don(a) %s manifiesta expresamente que %s nada le "
                       "adeuda en relación con los servicios prestados, con el contrato de trabajo o con motivo de la "
                       "terminación del mismo, por lo que libre espontáneamente y con el pleno y cabal conocimiento de "
                       "sus derechos, otorga a su empleador, el mas amplio, completo, total y definitivo finiquito por "
                       "los servicios prestados o la terminación de ellos, ya diga relación con remuneraciones, "
                       "cotizaciones previsionales, de seguridad social o de salud, subsidios, beneficios "
                       "contractuales adicionales a las remuneraciones, indemnizaciones, compensaciones, o con "
                       "cualquier causa o concepto."),
        QStringLiteral("Asimismo, declara el trabajador que, en todo caso, y a todo evento, renuncia expresamente a "
                       "cualquier derecho, acción o reclamo que eventualmente tuviere o pudiere corresponderle en "
                       "contra del empleador, en relación directa o indirecta con su contrato de trabajo, con los "
                       "servicios prestados, con la terminación del referido contrato o dichos servicios, sepa que "
                       "esos derechos o acciones correspondan a remuneraciones, cotizaciones previsionales, de "
                       "seguridad social o de salud, subsidios, beneficios contractuales adicionales a las "
                       "remuneraciones, indemnizaciones compensaciones, o con cualquier otra causa o concepto. \n"
                       "Para constancia, las partes firman el presente finiquito en tres ejemplares, quedando uno en "
                       "poder de cada una de ellas, y en cumplimiento de la legislación vigente, Don(a) %s lo lee, "
                       "firma y lo ratifica ante _______________________________________________________"),
    };
    return t;
}

QList<Ranura> RanurasParrafo(int parrafo)
{
    const Ranura S = Ranura::Texto, D = Ranura::Numero;
    // An index outside 0 to 6 expects no slots, so ValidaParrafo accepts such a text only when it
    // has none.
    switch (parrafo) {
    case 0: return {S, D, S, D, S, S, S, S, S, S, S, S, S, S, S};
    case 1: return {D, S, D, D, S, D, S, S};
    case 2: return QList<Ranura>(12, S);
    case 3: return {S, S};
    case 4: return {S, S, S, S};
    case 5: return {S, S};
    case 6: return {S};
    default: return {};
    }
}

QList<Ranura> RanurasDeTexto(const QString &texto)
{
    QList<Ranura> r;
    // Only "%s" and "%d" count. A '%' before any other character is skipped without consuming it,
    // so "%%s" still yields one text slot, and a '%' at the very end is ignored.
    for (int i = 0; i + 1 < texto.size(); ++i) {
        if (texto[i] != QLatin1Char('%'))
            continue;
        if (texto[i + 1] == QLatin1Char('s'))
            r << Ranura::Texto;
        else if (texto[i + 1] == QLatin1Char('d'))
            r << Ranura::Numero;
        else
            continue;
        // Steps past the slot letter.
        ++i;
    }
    return r;
}

QString LlenaParrafo(const QString &texto, const QList<ValorRanura> &valores)
{
    QString r;
    int siguiente = 0;
    for (int i = 0; i < texto.size(); ++i) {
        // This is the same recognition rule as RanurasDeTexto, so filling agrees with validation
        // on where the slots are.
        const bool ranura = texto[i] == QLatin1Char('%') && i + 1 < texto.size()
            && (texto[i + 1] == QLatin1Char('s') || texto[i + 1] == QLatin1Char('d'));
        if (!ranura) {
            r += texto[i];
            continue;
        }
        // Slots beyond the values given are dropped, and extra values are ignored. A value is
        // inserted as its own type, whatever the slot letter, so text can fill a `%d` slot.
        if (siguiente < valores.size()) {
            const ValorRanura &v = valores[siguiente];
            r += std::holds_alternative<QString>(v) ? std::get<QString>(v) : QString::number(std::get<long long>(v));
        }
        ++siguiente;
        ++i;
    }
    return r;
}

QString ValidaParrafo(int parrafo, const QString &texto)
{
    const QList<Ranura> esperadas = RanurasParrafo(parrafo);
    const QList<Ranura> halladas = RanurasDeTexto(texto);
    // An empty string means the paragraph is valid. Otherwise the message reports the counts when
    // they differ, for example 1 expected and 2 found, or a swapped kind when the counts agree.
    if (esperadas == halladas)
        return {};
    const QString nombre = NombresParrafos().value(parrafo);
    if (esperadas.size() != halladas.size())
        return QStringLiteral("El párrafo %1 debe tener %2 signos \"%s\" o \"%d\" y tiene %3.")
            .arg(nombre)
            .arg(esperadas.size())
            .arg(halladas.size());
    return QStringLiteral("El párrafo %1 tiene un signo \"%d\" donde va \"%s\" o al revés.").arg(nombre);
}

QStringList LeePlantilla(const QString &carpetaEmpresa)
{
    // Starting from the defaults keeps them wherever the table or a paragraph's row is missing.
    // Stored texts are not validated here.
    QStringList r = TextosPorDefecto();
    if (!db::existeTabla(carpetaEmpresa, QStringLiteral("FiniquitoTipo")))
        return r;
    db::Consulta q(carpetaEmpresa, QStringLiteral("Select parrafo, texto from FiniquitoTipo"));
    q.abre();
    QList<QPair<QString, QString>> filas;
    for (; !q.eof(); q.siguiente())
        filas.append({q.texto(QStringLiteral("parrafo")), q.texto(QStringLiteral("texto"))});
    // The first row whose name starts with the paragraph's: the column is
    // fixed width in older folders, so names may carry blanks behind.
    for (int i = 0; i < NombresParrafos().size(); ++i)
        for (const auto &f : filas)
            if (f.first.trimmed() == NombresParrafos()[i]) {
                // Only the first matching row counts; later duplicates are ignored.
                r[i] = f.second;
                break;
            }
    return r;
}

void GrabaFiniquitoTipo(const QString &carpetaEmpresa, const QStringList &textos)
{
    // Both guard calls run before the transaction opens.
    ExigeBaseEscritaSana(carpetaEmpresa);
    const QList<TablaEsquema> &tablas = TablasEmpresa();
    for (const TablaEsquema &t : tablas)
        if (t.nombre == QLatin1String("FiniquitoTipo"))
            db::creaTabla(carpetaEmpresa, t.nombre, t.columnas);
    // All seven paragraphs are written inside one transaction, which is confirmed only after the
    // loop. A write that throws leaves confirma unreached.
    db::Transaccion tr(carpetaEmpresa);
    for (int i = 0; i < NombresParrafos().size(); ++i) {
        const QString &nombre = NombresParrafos()[i];
        db::Consulta n(carpetaEmpresa, QStringLiteral("select count(*) as n from FiniquitoTipo where trim(parrafo) = :pa"));
        n.param(QStringLiteral("pa"), nombre).abre();
        // A row is updated when its trimmed name matches and inserted otherwise. The update stores
        // the name without padding.
        db::Consulta w(carpetaEmpresa, n.entero(QStringLiteral("n")) > 0
                                           ? QStringLiteral("update FiniquitoTipo set parrafo = :pa, texto = :t where trim(parrafo) = :pa")
                                           : QStringLiteral("insert into FiniquitoTipo (parrafo, texto) values (:pa, :t)"));
        // A list shorter than seven writes empty text for the missing paragraphs.
        w.param(QStringLiteral("pa"), nombre).param(QStringLiteral("t"), textos.value(i)).ejecuta();
    }
    tr.confirma();
}

QStringList GuardaPlantilla(const QStringList &textos, bool todasLasEmpresas)
{
    // Every paragraph is checked before anything is written, and the first error is thrown. A
    // missing paragraph reads as empty and fails, since each of the seven expects slots.
    for (int i = 0; i < NombresParrafos().size(); ++i) {
        const QString error = ValidaParrafo(i, textos.value(i));
        if (!error.isEmpty())
            throw std::invalid_argument(error.toStdString());
    }
    if (!todasLasEmpresas) {
        GrabaFiniquitoTipo(CarpetaEmpresa(), textos);
        return {};
    }
    QStringList fallidas;
    db::Consulta q(estado::CarpetaDatos, QStringLiteral("Select emp_codigo from empresas order by emp_codigo"));
    q.abre();
    // The codes are collected and the query closed before any company is written.
    QStringList codigos;
    for (; !q.eof(); q.siguiente())
        codigos << q.texto(QStringLiteral("emp_codigo")).trimmed();
    q.cierra();
    for (const QString &codigo : codigos) {
        try {
            const QString carpeta = carpetaEmpresaDe(codigo);
            // Companies without a database file are skipped and are not reported as failed.
            if (!QFileInfo::exists(db::archivoBase(carpeta)))
                continue;
            GrabaFiniquitoTipo(carpeta, textos);
        } catch (const db::ErrorBaseDatos &) {
            fallidas << codigo;
        }
    }
    return fallidas;
}

} // namespace finiquitos
