/*
 * Keeps a table row as a window read it (upper-cased column names mapped to values), and checks it
 * against the row read again inside the save. A default object read nothing; ninguna() read and
 * found no row; de and lee fill the values from a query. ExigeFilaComoLeida compares the two reads
 * column by column, adds the captions of changed fields kept outside the row, and throws
 * ErrorFilaCambiada with a message built from the constants below.
 */
#include "core/fila_leida.h"

#include "platform/ini/archivo_ini.h"

namespace {

// The leading space lets it follow a sentence's period directly.
const QString NoSeGrabaron = QStringLiteral(" Sus cambios no se grabaron");

// What the clerk may do next, when what was typed is still worth saving.
// Saving again is the clerk's decision once told: it writes the whole
// screen, the other window's change included, so the words say so.
const QString Conserva = QStringLiteral("; la ventana conserva lo que usted ingresó. Para ver lo grabado, cierre la ventana "
                                        "sin grabar y vuelva a abrirla. Si graba otra vez, se grabará todo lo que muestra "
                                        "esta ventana, también donde la otra cambió los datos.");

} // namespace

FilaLeida FilaLeida::ninguna()
{
    FilaLeida f;
    // Marked as read but m_valores stays empty, so hayFila() is false.
    f.m_leida = true;
    return f;
}

FilaLeida FilaLeida::de(const db::Consulta &q)
{
    FilaLeida f = ninguna();
    // At the query's end the result is read-without-row, not unread.
    if (q.eof())
        return f;
    QVariantHash valores;
    const QStringList campos = q.campos();
    // Keys are upper-cased so valor("rut") finds a column reported as "Rut".
    for (int i = 0; i < campos.size(); ++i)
        valores.insert(campos.at(i).toUpper(), q.valor(i));
    f.m_valores = std::move(valores);
    return f;
}

FilaLeida FilaLeida::lee(const QString &carpeta, const QString &tabla, const QString &columnaClave, const QVariant &clave)
{
    db::Consulta q(carpeta,
                   QStringLiteral("select * from %1 where %2 = :v_clave order by rowid limit 1").arg(tabla, columnaClave));
    q.param(QStringLiteral(":v_clave"), clave).abre();
    return de(q);
}

QVariant FilaLeida::valor(const QString &columna) const
{
    // Without a row every column reads as a null QVariant.
    return m_valores ? m_valores->value(columna.toUpper()) : QVariant();
}

void FilaLeida::fijaValor(const QString &columna, const QVariant &valor)
{
    if (m_valores)
        m_valores->insert(columna.toUpper(), valor);
}

QStringList FilaLeida::diferencias(const FilaLeida &otra, const QStringList &columnas,
                                   const std::function<bool(const QString &, const QVariant &, const QVariant &)> &mismoValor) const
{
    QStringList distintas;
    for (const QString &c : columnas) {
        const QVariant a = valor(c);
        const QVariant b = otra.valor(c);
        // A column absent from both rows gives two null values, which count as equal.
        if (mismoValor ? !mismoValor(c, a, b) : a != b)
            distintas.append(c);
    }
    return distintas;
}

void RechazaFilaEliminada(const FilaLeida &leida, const QueSeEdita &que)
{
    throw ErrorFilaCambiada(ini::QuienCambioDatos(true) + QStringLiteral(", eliminó ") + que.objeto
                                + QStringLiteral(" mientras usted editaba sus datos.") + NoSeGrabaron + QLatin1Char('.'),
                            leida);
}

void ExigeFilaComoLeida(const FilaLeida &leida, const FilaLeida &actual, const QStringList &columnas, const QueSeEdita &que,
                        const QStringList &otrosCambios)
{
    // An unread window with no outside changes is never refused.
    if (!leida.leida() && otrosCambios.isEmpty())
        return;
    if (leida.leida() && leida.hayFila() && !actual.hayFila())
        RechazaFilaEliminada(leida, que);
    if (leida.leida() && !leida.hayFila() && actual.hayFila())
        throw ErrorFilaCambiada(ini::QuienCambioDatos(true) + QStringLiteral(", grabó ") + que.datos
                                    + QStringLiteral(" mientras usted los ingresaba.") + NoSeGrabaron + Conserva,
                                actual);
    const QStringList distintas =
        leida.hayFila() && actual.hayFila() ? leida.diferencias(actual, columnas, que.mismoValor) : QStringList();
    if (distintas.isEmpty() && otrosCambios.isEmpty())
        return;
    QStringList nombres;
    // Captions are de-duplicated and empty ones skipped, so two columns under one caption name it
    // once.
    if (que.campo) {
        for (const QString &c : distintas) {
            const QString nombre = que.campo(c);
            if (!nombre.isEmpty() && !nombres.contains(nombre))
                nombres.append(nombre);
        }
    }
    for (const QString &nombre : otrosCambios)
        if (!nombre.isEmpty() && !nombres.contains(nombre))
            nombres.append(nombre);
    // With names {"Sueldo","AFP"} this gives " (Sueldo, AFP)"; with none the parentheses are left
    // out.
    const QString campos = nombres.isEmpty() ? QString()
                                             : QStringLiteral(" (") + nombres.join(QStringLiteral(", ")) + QLatin1Char(')');
    throw ErrorFilaCambiada(ini::QuienCambioDatos(true) + QStringLiteral(", modificó ") + que.datos
                                + QStringLiteral(" mientras usted los editaba") + campos + QLatin1Char('.') + NoSeGrabaron
                                + Conserva,
                            actual);
}
