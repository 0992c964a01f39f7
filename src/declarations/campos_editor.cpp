#include "declarations/campos_editor.h"

#include "core/linea_fija.h"
#include "core/schema.h"
#include "platform/db/consulta.h"

#include <QDate>
#include <QRegularExpression>

namespace editor_lineas {

namespace {

// Text that is empty, not an integer, or too large for long long makes toLongLong report failure,
// giving nullopt.
std::optional<long long> entero(const QString &texto)
{
    bool ok = false;
    const long long n = texto.trimmed().toLongLong(&ok);
    return ok ? std::optional<long long>(n) : std::nullopt;
}

QString porNumero(const QStringList &lista, int ancho, const QString &codigo)
{
    // The lists are the clerk's: an entry whose code is not a number is
    // passed over rather than stopping the editor.
    const std::optional<long long> buscado = entero(codigo);
    QString r;
    if (!buscado)
        return r;
    // The comparison is numeric, so with ancho 3 the entry "007 ..." matches the code "7". When
    // several entries match, the last one wins.
    for (const QString &l : lista)
        if (entero(l.left(ancho)) == buscado)
            r = l;
    return r;
}

// The comparison is textual, so "7" does not match "007". When several entries match, the last one
// wins.
QString exacta(const QStringList &lista, int ancho, const QString &codigo)
{
    QString r;
    for (const QString &l : lista)
        if (l.left(ancho) == codigo)
            r = l;
    return r;
}

// Text that is not an integer gives -1, which callers read as "nothing chosen".
int indice(const QString &valor)
{
    bool ok = false;
    const int i = valor.toInt(&ok);
    return ok ? i : -1;
}

} // namespace

// Takes the table by value and returns the changed copy. Only Monto and Tasa fields that have a
// column get a width.
TablaCampos ConAnchos(TablaCampos tabla, const std::function<int(const QString &columna)> &ancho)
{
    for (Campo &c : tabla)
        if ((c.control == Control::Monto || c.control == Control::Tasa) && !c.columna.isEmpty())
            c.ancho = ancho(c.columna);
    return tabla;
}

// Returns the first field with that name. The pointer points into `tabla` and is valid only while
// that table lives unchanged.
const Campo *BuscaCampo(const TablaCampos &tabla, const QString &nombre)
{
    for (const Campo &c : tabla)
        if (c.nombre == nombre)
            return &c;
    return nullptr;
}

QString TextoGuardado(const QVariant &v)
{
    return linea_fija::TextoValor(v);
}

double LeeNumero(const QString &valor, const QString &titulo)
{
    // Only the stored form: QString::toDouble would also take "1e3", "inf"
    // or "0x1A", which no field means.
    static const QRegularExpression plano(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?$"));
    const QString t = valor.trimmed();
    // A blank field counts as 0, not as an error.
    if (t.isEmpty())
        return 0;
    bool ok = false;
    // When the pattern fails, ok stays false, so both kinds of bad text reach the same throw:
    // "1,5" is refused, while "-3.25" gives -3.25.
    const double n = plano.match(t).hasMatch() ? t.toDouble(&ok) : 0;
    if (!ok)
        throw ErrorCampo(QStringLiteral("'%1' no es un valor numérico válido para \"%2\"").arg(t, titulo));
    return n;
}

QString Muestra(const Campo &c, const QVariant &guardado, const Contexto &ctx)
{
    if (c.muestra)
        return c.muestra(guardado, ctx);
    switch (c.control) {
    case Control::Fecha:
        return FechaComoTexto(guardado);
    case Control::Casilla:
        // Only a stored "1" (after trimming) shows as checked; anything else, including null,
        // shows "0".
        return TextoGuardado(guardado).trimmed() == QLatin1String("1") ? QStringLiteral("1") : QStringLiteral("0");
    default:
        return TextoGuardado(guardado);
    }
}

Guardado Guarda(const Campo &c, const QString &valor, const Contexto &ctx)
{
    if (c.guarda)
        return c.guarda(valor, ctx);
    switch (c.control) {
    case Control::Monto:
    case Control::Tasa: {
        const double n = LeeNumero(valor, c.titulo);
        // A maximo of 0 or less means there is no upper limit.
        if (c.maximo > 0 && n > c.maximo)
            throw ErrorCampo(QStringLiteral("\"%1\" no puede ser mayor que %2").arg(c.titulo, TextoGuardado(c.maximo)));
        // The value as the file writes it, in all its digits.
        if (c.ancho > 0 && linea_fija::TextoNumero(n, linea_fija::Valor::Decimal, c.columna).size() > c.ancho)
            throw ErrorCampo(QStringLiteral("\"%1\" no cabe en el archivo: a lo más %2 caracteres")
                                 .arg(c.titulo)
                                 .arg(c.ancho));
        return QVariant(n);
    }
    case Control::Entero:
        return GuardaEntero()(valor, ctx);
    case Control::Fecha:
        return GuardaFecha()(valor, ctx);
    case Control::Radio:
    case Control::Lista:
    case Control::Posicion: {
        // Radio, list and position controls store the chosen index; text that is not an integer
        // stores a null QVariant.
        const int i = indice(valor);
        return i >= 0 ? QVariant(i) : QVariant();
    }
    default:
        return QVariant(valor);
    }
}

ReglaMuestra MuestraCodigo(Busca busca, int ancho, const QString &siVacio)
{
    return [=](const QVariant &guardado, const Contexto &ctx) {
        QString codigo = TextoGuardado(guardado);
        // A blank stored code falls back to siVacio; if siVacio is also empty, nothing is shown.
        if (codigo.trimmed().isEmpty())
            codigo = siVacio;
        if (codigo.isEmpty())
            return QString();
        return busca == Busca::PorNumero ? porNumero(ctx.lista, ancho, codigo) : exacta(ctx.lista, ancho, codigo);
    };
}

ReglaGuarda GuardaCodigo(int ancho, bool numerico)
{
    return [=](const QString &valor, const Contexto &ctx) -> Guardado {
        // Only the first ancho characters of the combo text are taken as the code.
        const QString codigo = valor.left(ancho);
        if (!numerico)
            return QVariant(codigo);
        // An empty combo is no code: the saving stops rather than turning
        // the line's code into 0.
        const std::optional<long long> n = entero(codigo);
        if (!n)
            throw ErrorCampo(QStringLiteral("'%1' no es un valor entero válido para \"%2\"").arg(codigo, ctx.titulo));
        // Numeric codes are stored as double, as GuardaEntero does.
        return QVariant(double(*n));
    };
}

ReglaMuestra MuestraRadio(const QStringList &codigos, int otro)
{
    return [=](const QVariant &guardado, const Contexto &) {
        const int i = codigos.indexOf(TextoGuardado(guardado).trimmed());
        // With codigos {"A","B"}, a stored "B" shows "1"; an unknown "X" shows `otro`.
        return QString::number(i >= 0 ? i : otro);
    };
}

ReglaGuarda GuardaRadio(const QStringList &codigos, Guardado ninguno)
{
    return [=](const QString &valor, const Contexto &) -> Guardado {
        const int i = indice(valor);
        // An index outside codigos stores `ninguno` instead of failing.
        if (i < 0 || i >= codigos.size())
            return ninguno;
        return QVariant(codigos.at(i));
    };
}

ReglaMuestra MuestraPeriodo()
{
    return [](const QVariant &guardado, const Contexto &) {
        const QString t = TextoGuardado(guardado).trimmed();
        static const QRegularExpression seis(QStringLiteral("^\\d{6}$"));
        if (!seis.match(t).hasMatch())
            return QString();
        // Six stored digits "mmaaaa" show as "mm/aaaa"; any other stored value shows empty.
        return t.left(2) + QLatin1Char('/') + t.mid(2);
    };
}

ReglaGuarda GuardaPeriodo(const QString &siVacio)
{
    return [=](const QString &valor, const Contexto &ctx) -> Guardado {
        QString t = valor;
        // All slashes are removed before the check, so "mm/aaaa" and "mmaaaa" are both accepted.
        t.remove(QLatin1Char('/'));
        t = t.trimmed();
        if (t.isEmpty())
            return QVariant(siVacio);
        // The month must be 01 to 12, followed by four digits.
        static const QRegularExpression seis(QStringLiteral("^(0[1-9]|1[0-2])\\d{4}$"));
        if (!seis.match(t).hasMatch())
            throw ErrorCampo(QStringLiteral("'%1' no es un período válido (mm/aaaa) para \"%2\"").arg(valor, ctx.titulo));
        return QVariant(t);
    };
}

QString FechaComoTexto(const QVariant &v)
{
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    return TextoGuardado(v).trimmed();
}

ReglaMuestra MuestraFecha(bool respaldo)
{
    return [=](const QVariant &guardado, const Contexto &) {
        const QString t = FechaComoTexto(guardado);
        if (!respaldo)
            return t;
        if (t.isEmpty())
            return QString();
        const QString formato = QStringLiteral("dd/MM/yyyy");
        if (QDate::fromString(t, formato).isValid())
            return t;
        // Written with another separator: day, month and year by position.
        if (t.size() >= 10) {
            const QString otra = t.mid(0, 2) + QLatin1Char('/') + t.mid(3, 2) + QLatin1Char('/') + t.mid(6, 4);
            if (QDate::fromString(otra, formato).isValid())
                return otra;
        }
        return QString();
    };
}

ReglaGuarda GuardaFecha(bool conserva)
{
    return [=](const QString &valor, const Contexto &) -> Guardado {
        // With conserva, a blank date returns an empty Guardado; without it, a Guardado holding an
        // empty string.
        if (valor.trimmed().isEmpty())
            return conserva ? Guardado() : Guardado(QVariant(QString()));
        return QVariant(valor.trimmed());
    };
}

ReglaGuarda GuardaEntero()
{
    return [](const QString &valor, const Contexto &ctx) -> Guardado {
        const QString t = valor.trimmed();
        // A blank integer is stored as 0.0 rather than refused.
        if (t.isEmpty())
            return QVariant(0.0);
        const std::optional<long long> n = entero(t);
        if (!n)
            throw ErrorCampo(QStringLiteral("'%1' no es un valor entero válido para \"%2\"").arg(t, ctx.titulo));
        return QVariant(double(*n));
    };
}

FilaEditor LeeLinea(const QString &carpetaMes, const QString &tabla, qlonglong fila)
{
    FilaEditor r;
    // A negative rowid means a new line, so an empty row is returned without querying.
    if (fila < 0)
        return r;
    db::Consulta q(carpetaMes, QStringLiteral("select * from ") + tabla + QStringLiteral(" where rowid = :v_fila"));
    q.param(QStringLiteral(":v_fila"), fila);
    q.abre();
    // A rowid that is no longer in the table also gives an empty row.
    if (q.eof())
        return r;
    for (const QString &c : q.campos())
        r.insert(c.toLower(), q.campo(c));
    return r;
}

qlonglong GuardaLinea(const QString &carpetaMes, const QString &tabla, qlonglong fila,
                      const QHash<QString, QVariant> &valores)
{
    // Columns come from the field tables, never from the clerk; each is
    // still checked against the table's layout before it reaches the SQL.
    QHash<QString, db::Columna> columnas;
    for (const db::Columna &c : ColumnasTabla(tabla))
        columnas.insert(c.nombre.toLower(), c);
    QStringList nombres;
    QList<QVariant> datos;
    for (auto it = valores.cbegin(); it != valores.cend(); ++it) {
        const auto c = columnas.constFind(it.key().toLower());
        if (c == columnas.constEnd())
            throw db::ErrorBaseDatos(QStringLiteral("La tabla %1 no tiene la columna %2").arg(tabla, it.key()));
        // The name written into the SQL is the schema's own, never the key that was passed in.
        nombres << c->nombre;
        // Converts each value to the type declared for its column.
        datos << linea_fija::ValorColumna(c->tipo, *it);
    }
    // confirma is reached only when no check or statement has thrown.
    db::Transaccion t(carpetaMes);
    qlonglong id = fila;
    // Even with nothing to save, the line must still exist; otherwise the clerk would believe a
    // deleted line had been saved.
    if (fila >= 0 && nombres.isEmpty()) {
        // Nothing changed: the line must still be there all the same.
        db::Consulta q(carpetaMes, QStringLiteral("select count(*) as n from ") + tabla + QStringLiteral(" where rowid = :v_fila"));
        q.param(QStringLiteral(":v_fila"), fila);
        q.abre();
        if (q.entero(QStringLiteral("n")) != 1)
            throw db::ErrorBaseDatos(QStringLiteral("La línea ya no existe en la tabla %1: otro usuario la eliminó").arg(tabla));
    } else if (fila >= 0) {
        QStringList asignaciones;
        for (int i = 0; i < nombres.size(); ++i)
            asignaciones << nombres[i] + QStringLiteral(" = :v") + QString::number(i);
        db::Consulta q(carpetaMes, QStringLiteral("update ") + tabla + QStringLiteral(" set ") + asignaciones.join(QStringLiteral(", ")) +
                                       QStringLiteral(" where rowid = :v_fila"));
        for (int i = 0; i < datos.size(); ++i)
            q.param(QStringLiteral(":v") + QString::number(i), datos[i]);
        q.param(QStringLiteral(":v_fila"), fila);
        q.ejecuta();
        // Any count other than exactly 1 means the rowid no longer names the line.
        if (q.filasAfectadas() != 1)
            throw db::ErrorBaseDatos(QStringLiteral("La línea ya no existe en la tabla %1: otro usuario la eliminó").arg(tabla));
    } else {
        QStringList marcas;
        for (int i = 0; i < nombres.size(); ++i)
            marcas << QStringLiteral(":v") + QString::number(i);
        // An insert with no values uses the table's default values.
        db::Consulta q(carpetaMes, nombres.isEmpty() ? QStringLiteral("insert into ") + tabla + QStringLiteral(" default values")
                                                     : QStringLiteral("insert into ") + tabla + QStringLiteral(" (") + nombres.join(',') +
                                                           QStringLiteral(") values (") + marcas.join(',') + QLatin1Char(')'));
        for (int i = 0; i < datos.size(); ++i)
            q.param(QStringLiteral(":v") + QString::number(i), datos[i]);
        q.ejecuta();
        id = q.ultimoId().toLongLong();
    }
    t.confirma();
    // Returns `fila` after an update or check, and the new row's id after an insert.
    return id;
}

} // namespace editor_lineas
