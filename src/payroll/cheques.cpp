#include "payroll/cheques.h"

#include "core/carpetas.h"
#include "core/monto_palabras.h"
#include "core/textos.h"
#include "platform/ini/archivo_ini.h"
#include "platform/report/reporte.h"

#include <QDir>

using namespace reporte;

namespace cheques {

QString MontoEnCifras(double monto)
{
    return QStringLiteral("*****") + FormatoNumero().formatea(monto, QStringLiteral(",0")) + QStringLiteral(".-");
}

QString RellenaAsteriscos(const QString &texto, int largo)
{
    return texto.size() >= largo ? texto : texto + QString(largo - texto.size(), QChar('*'));
}

LineasPalabras DivideMontoPalabras(double monto)
{
    const QString w = MontoEnPalabras(monto);
    if (w.size() < 60)
        return {RellenaAsteriscos(w), QString(60, QChar('*'))};
    int corte = -1;
    for (int i = 59; i >= 0; --i)
        if (w[i] == ' ') {
            corte = i;
            break;
        }
    // The words begin with a blank, so a cut is always found.
    return {RellenaAsteriscos(w.left(corte + 1)), RellenaAsteriscos(w.mid(corte + 1))};
}

void TFrmFormatoCheques::agrega(const QString &nombre, double sueldo) { m_filas.append({nombre.left(50), sueldo}); }

DocumentoPreparado TFrmFormatoCheques::prepara(const QDate &fecha) const
{
    Reporte rep;
    rep.titulo = QStringLiteral("Cheques");
    rep.pagina = ConfiguracionPagina::conMedida(formato.ancho, formato.largo).sinMargenes();
    Banda &b = rep.banda(TipoBanda::Detalle, formato.largo - px(10));
    const auto texto = [&](const QString &nombre, const QPoint &p, double ancho) -> Elemento & {
        return b.campo(nombre, px(p.x()), px(p.y()), ancho, px(17)).tamano(10);
    };
    texto(QStringLiteral("monto"), formato.monto, 45);
    texto(QStringLiteral("dia"), formato.dia, px(30));
    texto(QStringLiteral("mes"), formato.mes, px(45));
    texto(QStringLiteral("ano"), formato.ano, px(40));
    texto(QStringLiteral("nombre"), formato.nombre, px(418));
    texto(QStringLiteral("palabras"), formato.palabras, px(418));
    texto(QStringLiteral("palabras2"), formato.palabras2, px(418));
    b.linea(px(formato.orden.x()), px(formato.orden.y() + 4.5), px(formato.orden.x() + 49), px(formato.orden.y() + 4.5))
        .grosor(0.4)
        .nombra(QStringLiteral("orden"))
        .muestra(tachaOrden);
    b.linea(px(formato.portador.x()), px(formato.portador.y() + 4.5), px(formato.portador.x() + 65),
            px(formato.portador.y() + 4.5))
        .grosor(0.4)
        .nombra(QStringLiteral("portador"))
        .muestra(tachaPortador);

    GeneradorReporte gen(rep);
    for (const FilaCheque &f : m_filas) {
        const LineasPalabras l = DivideMontoPalabras(f.Sueldo);
        b[QStringLiteral("monto")] = MontoEnCifras(f.Sueldo);
        b[QStringLiteral("dia")] = QString::number(fecha.day());
        b[QStringLiteral("mes")] = NombreMes(QString::number(fecha.month())).toUpper();
        b[QStringLiteral("ano")] = QString::number(fecha.year());
        b[QStringLiteral("nombre")] = RellenaAsteriscos(f.nombre);
        b[QStringLiteral("palabras")] = l.linea1;
        b[QStringLiteral("palabras2")] = l.linea2;
        // The band is nearly the page's length: each cheque takes a page.
        gen.imprime(b);
    }
    return gen.termina();
}

void AplicaFormatoCheque(TFrmFormatoCheques &reporte, const QString &carpetaEmpresa)
{
    const QString carpeta = carpetaEmpresa.isEmpty() ? CarpetaEmpresa() : carpetaEmpresa;
    const ini::ArchivoIni cfg(QDir(carpeta).filePath(QStringLiteral("Empresa.cfg")));
    const QString s = QStringLiteral("Cheques");
    FormatoCheque &f = reporte.formato;
    f = FormatoCheque();
    f.largo = cfg.leeReal(s, QStringLiteral("largo"), 80.0);
    f.ancho = cfg.leeReal(s, QStringLiteral("ancho"), 150.0);
    const auto pos = [&](const char *clave, QPoint &p) {
        const QString k = QString::fromLatin1(clave);
        p = QPoint(cfg.leeEntero(s, k + QStringLiteral("_Columna"), p.x()), cfg.leeEntero(s, k + QStringLiteral("_Fila"), p.y()));
    };
    pos("Monto", f.monto);
    pos("Dia", f.dia);
    pos("Mes", f.mes);
    pos("Ano", f.ano);
    pos("Orden", f.orden);
    pos("Portador", f.portador);
    pos("Nombre", f.nombre);
    pos("Mon_Pal", f.palabras);
    pos("Mon_Pal2", f.palabras2);
}

} // namespace cheques
