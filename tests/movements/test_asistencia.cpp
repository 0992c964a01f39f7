// The movement entry pattern and the four screens built on it.

#include "fixture_asistencia.h"
#include "movements/anticipos.h"
#include "movements/entrada_movimiento_logica.h"
#include "movements/ui/entrada_movimiento.h"
#include "app/despachador.h"
#include "app/pantallas_asistencia.h"
#include "movements/atrasos.h"
#include "movements/horas_extras.h"
#include "movements/inasistencias.h"
#include "movements/ui/ing_anticipos.h"
#include "movements/ui/ing_atrasos.h"
#include "movements/ui/ing_horas_extras.h"
#include "movements/ui/ing_inasistencias.h"
#include "movements/ui/movimientos_mes_ventanas.h"
#include "movements/ui/valor_seguro_empleador.h"
#include "platform/ini/archivo_ini.h"

#include "platform/widgets/edit_fecha.h"
#include "support/aplicacion_prueba.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>
#include <memory>

using namespace movimientos;
using namespace prueba_asistencia;

namespace {

// Finds a line edit by object name; a missing one stops the whole run through qFatal instead of
// failing a single case, so a renamed widget shows at once.
QLineEdit *campo(QWidget *v, const char *nombre)
{
    auto *e = v->findChild<QLineEdit *>(QString::fromLatin1(nombre));
    if (!e)
        qFatal("missing field %s", nombre);
    return e;
}

// Return is the key the screens here treat as "record the value", whether sent to a field or to
// the grid.
void enter(QWidget *w) { QTest::keyClick(w, Qt::Key_Return); }

// click() emits the button's signals without focus or mouse events; a missing name is fatal as in
// campo.
void pulsa(QWidget *v, const char *nombre)
{
    auto *b = v->findChild<QPushButton *>(QString::fromLatin1(nombre));
    if (!b)
        qFatal("missing button %s", nombre);
    b->click();
}

// Each advance as "rut=amount" in rowid order, amount as a whole number, so one comparison checks
// both the writing order and each value.
QStringList anticipos()
{
    QStringList r;
    for (const QVariantMap &f : filas("select PER_NUMRUT, ANT_MONTO from anticipo order by rowid"))
        r << f.value("PER_NUMRUT").toString() + '=' + QString::number(f.value("ANT_MONTO").toLongLong());
    return r;
}

// NULL shows as "-", so a column left empty differs from one holding an empty string or 0.
QStringList filasTexto(const QString &sql)
{
    // In the order of the query's columns.
    QStringList r;
    db::Consulta q(CarpetaMes(), sql);
    q.abre();
    for (; !q.eof(); q.siguiente()) {
        QStringList campos;
        for (const QString &c : q.campos())
            campos << (q.campo(c).isNull() ? QStringLiteral("-") : q.campo(c).toString());
        r << campos.join('|');
    }
    return r;
}

// Records the dialogs a screen opens instead of waiting on them.
struct Dialogos {
    // abiertos keeps the class name of each dialog in the order opened; accion chooses its result,
    // and without one every dialog counts as rejected.
    QStringList abiertos;
    std::function<int(QDialog &)> accion;
    void instala(EntradaMovimiento &v)
    {
        // Replaces the screen's way of running a modal dialog, so nothing blocks; the lambda keeps
        // `this`, so the Dialogos must outlive every dialog the screen opens.
        v.ejecutaDialogo = [this](QDialog &d) {
            abiertos << d.metaObject()->className();
            return accion ? accion(d) : int(QDialog::Rejected);
        };
    }
};

} // namespace

// Each private slot is one QtTest case; a slot ending in _data supplies the rows for the slot of
// the same name.
class TestAsistencia : public QObject {
    Q_OBJECT
private slots:
    void teclasEnGrilla_data();
    void teclasEnGrilla();
    void leeValor_data();
    void leeValor();

    void anticipoUnaFila_data();
    void anticipoUnaFila();
    void montoTecleadoEnEntradas_data();
    void montoTecleadoEnEntradas();
    void anticipoIlegibleRechazado();
    void anticipoSeguidoReemplazaCero();
    void horasExtrasMuestraNombresEnteros();
    void anticipoVariasFilasGrabaCero();
    void anticipoTecleadoEnGrilla();
    void montoRechazadoEnGrillaQuedaEscrito_data();
    void montoRechazadoEnGrillaQuedaEscrito();
    void mesCerradoDeshabilitaIngreso();
    void falloEnVariosNoDejaNada();
    void nadaParaQuienElMesNoPaga_data();
    void nadaParaQuienElMesNoPaga();
    void eliminaFilaDetalle();

    void totalHorasMinutos_data();
    void totalHorasMinutos();
    void atrasosEntrada();
    void inasistenciasTreintaDias_data();
    void inasistenciasTreintaDias();
    void inasistenciasVariosUnoEn25();
    void inasistenciasMotivo();
    void horasExtrasCampos();
    void valorSeguroEmpleador_data();
    void valorSeguroEmpleador();
    void valorSeguroRutInvalido();
    void valorSeguroIlegibleSeRechaza();
    void menuAbrePantallas();
};

void TestAsistencia::teclasEnGrilla_data()
{
    QTest::addColumn<int>("modo");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("teclas");
    QTest::addColumn<QString>("esperado");
    QTest::addColumn<bool>("error");
    // Digitos keeps digits and thousands separators as typed, Decimales turns either separator
    // into "." and keeps one, Ninguna leaves the text untouched whatever is typed.
    const int dig = int(TeclasGrilla::Digitos), dec = int(TeclasGrilla::Decimales), nada = int(TeclasGrilla::Ninguna);
    QTest::newRow("digits appended") << dig << "12" << "34" << "1234" << false;
    QTest::newRow("letter refused") << dig << "12" << "x" << "12" << true;
    QTest::newRow("grid thousands kept") << dig << "" << "12,000" << "12,000" << false;
    QTest::newRow("regional thousands kept") << dig << "1" << ".234.567" << "1.234.567" << false;
    // The "0" left in a field after Enter is replaced by the first digit, so "5,000" comes out
    // instead of "05,000".
    QTest::newRow("zero left after Enter replaced") << dig << "0" << "5,000" << "5,000" << false;
    QTest::newRow("backspace ignored") << dig << "12" << QString(QChar(8)) << "12" << false;
    QTest::newRow("decimal point after value") << dec << "1" << ".3" << "1.3" << false;
    QTest::newRow("comma as separator") << dec << "2" << ",45" << "2.45" << false;
    // A second separator on "1.5" is dropped without an error and the "2" joins the fraction:
    // "1.52".
    QTest::newRow("separator on a decimal value") << dec << "1.5" << ".2" << "1.52" << false;
    // A separator on empty text is given a leading zero: ".5" becomes "0.5".
    QTest::newRow("separator on empty") << dec << "" << ".5" << "0.5" << false;
    QTest::newRow("backspace ignored in decimals") << dec << "1.3" << QString(QChar(8)) << "1.3" << false;
    QTest::newRow("overtime ignores keys") << nada << "2" << "5." << "2" << false;
}

void TestAsistencia::teclasEnGrilla()
{
    QFETCH(int, modo);
    QFETCH(QString, texto);
    QFETCH(QString, teclas);
    QFETCH(QString, esperado);
    QFETCH(bool, error);
    QString recordado;
    bool huboError = false;
    // Keys go one at a time, each on the previous result; recordado starts empty and is passed to
    // every call, so whatever TeclaEnGrilla keeps in it carries from key to key.
    for (QChar t : teclas) {
        const ResultadoTecla r = TeclaEnGrilla(TeclasGrilla(modo), texto, t, recordado);
        // Sticky: one key reporting an error marks the row even if later keys are accepted.
        huboError = huboError || !r.error.isEmpty();
        texto = r.texto;
    }
    QCOMPARE(texto, esperado);
    QCOMPARE(huboError, error);
}

void TestAsistencia::leeValor_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<double>("valor");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<bool>("miles");
    // The grids' own "," thousands is read in pesos as the grids show it;
    // "1,500.75" adds a fraction to it and is refused.
    QTest::newRow("grid form with a fraction refused") << "1,500.75" << 0.0 << false << true;
    // The miles column chooses the peso reading, where "," or "." before groups of three are
    // thousands and any fraction is refused; without it the text is days or hours and keeps its
    // decimals. Every refused row expects 0.
    QTest::newRow("grid thousands in pesos") << "150,000" << 150000.0 << true << true;
    QTest::newRow("pesos with decimals refused") << "1.500,75" << 0.0 << false << true;
    QTest::newRow("regional thousands") << "50.000" << 50000.0 << true << true;
    QTest::newRow("regional millions") << "1.250.000" << 1250000.0 << true << true;
    // Hours read "1.30" as the decimal 1.3; the totals later count the fraction as minutes.
    QTest::newRow("hours with a point") << "1.30" << 1.3 << true << false;
    QTest::newRow("hours with a comma") << "1,30" << 1.3 << true << false;
    QTest::newRow("half day") << "0,5" << 0.5 << true << false;
    // Without miles a lone point is decimal, so "2.500" is 2.5 while the peso "50.000" is fifty
    // thousand.
    QTest::newRow("point in hours is decimal") << "2.500" << 2.5 << true << false;
    QTest::newRow("two commas") << "1,5,0" << 0.0 << false << true;
    // Empty text reads as 0 and counts as read.
    QTest::newRow("empty") << "" << 0.0 << true << false;
    QTest::newRow("trailing point") << "2." << 2.0 << true << false;
    QTest::newRow("text") << "abc" << 0.0 << false << true;
    QTest::newRow("comma decimal in pesos") << "4,5" << 0.0 << false << true;
    QTest::newRow("point decimal in pesos") << "4.5" << 0.0 << false << true;
    QTest::newRow("separator last in pesos") << "4." << 0.0 << false << true;
    QTest::newRow("comma decimal in hours") << "25,5" << 25.5 << true << false;
    // Several points are thousands even in hours, and a comma after them is the decimal: "1.234,5"
    // is 1234.5.
    QTest::newRow("millions in hours field") << "1.234.567" << 1234567.0 << true << false;
    QTest::newRow("regional decimal in hours") << "1.234,5" << 1234.5 << true << false;
    QTest::newRow("letter in hours") << "4a" << 0.0 << false << false;
    // A trailing separator after plain digits is accepted ("3," is 3), but "37.850," is refused: a
    // comma ending a point-grouped value fits neither form.
    QTest::newRow("comma separator typed last") << "3," << 3.0 << true << false;
    QTest::newRow("separator last after another") << "37.850," << 0.0 << false << false;
}

void TestAsistencia::leeValor()
{
    QFETCH(QString, texto);
    QFETCH(double, valor);
    QFETCH(bool, ok);
    QFETCH(bool, miles);
    bool bien = false;
    QCOMPARE(LeeValorEntrada(texto, &bien, miles), valor);
    QCOMPARE(bien, ok);
}

void TestAsistencia::anticipoUnaFila_data()
{
    QTest::addColumn<QString>("monto");
    QTest::addColumn<QStringList>("grabados");
    QTest::newRow("zero records nothing") << "0" << QStringList();
    QTest::newRow("millions") << "1.234.567" << QStringList{"22222222-2=1234567"};
    QTest::newRow("regional thousands") << "100.000" << QStringList{"22222222-2=100000"};
}

void TestAsistencia::anticipoUnaFila()
{
    QFETCH(QString, monto);
    QFETCH(QStringList, grabados);
    EntornoPrueba e;
    preparaMes(e, tresEmpleados());
    TFrmIngAnticipos v;
    v.show();
    // The cursor opens on ALVAREZ, first by paternal surname, and the selection follows the
    // cursor.
    QCOMPARE(v.rutActual(), QString("22222222-2"));   // ALVAREZ first
    QCOMPARE(v.rutsSeleccionados(), QStringList{"22222222-2"});
    campo(&v, "Ed_Monto")->setText(monto);
    enter(campo(&v, "Ed_Monto"));
    // Zero writes no row but is still handled as an entry: the next lines show the cursor moving
    // on as for a real amount.
    QCOMPARE(anticipos(), grabados);
    // Whether or not it recorded, the cursor moves on and the field is 0.
    QCOMPARE(v.rutActual(), QString("11111111-1"));
    QCOMPARE(v.rutsSeleccionados(), QStringList{"11111111-1"});
    QCOMPARE(campo(&v, "Ed_Monto")->text(), QString("0"));
    // The detail grid follows the new cursor row, BRAVO, who has no advances.
    QCOMPARE(v.filasDetalle(), 0);
}

// What a clerk may type into the value field of four entry screens, Enter
// after it, on the first employee of the list: a peso field reads "," and "."
// before groups of three as thousands, as the grids and totals show amounts
// ("12,000", "12,500", "12.500" are thousands), and refuses, naming the
// field, any other fraction or a letter; it never stores 12. Days and hours
// keep their decimals; "37.850,25" does not fit their seven characters and
// what is left ("37.850,") is not a number.
void TestAsistencia::montoTecleadoEnEntradas_data()
{
    QTest::addColumn<QString>("pantalla");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<double>("guardado");   // -1: refused, nothing written
    QTest::addColumn<QString>("rechazo");   // part of the refusal shown
    const QString decimales = QStringLiteral("El valor ingresado en \"Ingrese Monto\" no admite decimales.");
    // Both peso screens share these rows: digits with "," or "." before exactly three digits store
    // thousands; two or one digits after a separator, or a fraction after a grouped value, are
    // refused as decimals.
    for (const char *p : {"anticipos", "movimientos"}) {
        QTest::addRow("%s 12,000", p) << p << "12,000" << 12000.0 << "";
        QTest::addRow("%s 150,000", p) << p << "150,000" << 150000.0 << "";
        QTest::addRow("%s 12,500", p) << p << "12,500" << 12500.0 << "";
        QTest::addRow("%s 999,999", p) << p << "999,999" << 999999.0 << "";
        QTest::addRow("%s 12.000", p) << p << "12.000" << 12000.0 << "";
        QTest::addRow("%s 12.500", p) << p << "12.500" << 12500.0 << "";
        QTest::addRow("%s 12500", p) << p << "12500" << 12500.0 << "";
        QTest::addRow("%s 12,5", p) << p << "12,5" << -1.0 << decimales;
        QTest::addRow("%s 12,50", p) << p << "12,50" << -1.0 << decimales;
        QTest::addRow("%s 37.850,25", p) << p << "37.850,25" << -1.0 << decimales;
        QTest::addRow("%s 37850.25", p) << p << "37850.25" << -1.0 << decimales;
        // Both separators used as thousands in one amount get their own message, quoting the text.
        QTest::addRow("%s 1.234,567", p) << p << "1.234,567" << -1.0 << "(1.234,567) mezcla";
        QTest::addRow("%s 0.5", p) << p << "0.5" << -1.0 << decimales;
        QTest::addRow("%s letter", p) << p << "12a" << -1.0 << "\"Ingrese Monto\" (12a) no es un número válido.";
    }
    // Each amount column's own width: an advance is Numeric(7,0), a movement
    // Numeric(6,0).
    // Twenty digits stay in the field as typed, and the refusal quotes them
    // whole with the column's one limit.
    QTest::newRow("anticipos 1,234,567") << "anticipos" << "1,234,567" << 1234567.0 << "";
    // An advance holds seven digits, so 12345678 is refused where "1,234,567" fit; the message
    // quotes what was typed and names the limit.
    QTest::newRow("anticipos 12345678") << "anticipos" << "12345678" << -1.0
                                        << "El valor ingresado en \"Ingrese Monto\" (12345678) es demasiado grande: "
                                           "admite hasta 7 cifras (9.999.999).";
    QTest::newRow("anticipos 20 cifras") << "anticipos" << "12345678901234567890" << -1.0
                                         << "El valor ingresado en \"Ingrese Monto\" (12345678901234567890) es demasiado "
                                            "grande: admite hasta 7 cifras (9.999.999).";
    QTest::newRow("movimientos 20 cifras") << "movimientos" << "12345678901234567890" << -1.0
                                           << "El valor ingresado en \"Ingrese Monto\" (12345678901234567890) es demasiado "
                                              "grande: admite hasta 6 cifras (999.999).";
    // The same 1,234,567 is one digit too many for a movement, whose largest amount is 999.999.
    QTest::newRow("movimientos 1,234,567") << "movimientos" << "1,234,567" << -1.0
                                           << "El valor ingresado en \"Ingrese Monto\" (1,234,567) es demasiado grande: "
                                              "admite hasta 6 cifras (999.999).";
    // Days and hours read one separator followed by three digits as a decimal: "12,500" and
    // "12.500" are both 12.5.
    QTest::newRow("absences 12,500") << "inasistencias" << "12,500" << 12.5 << "";
    QTest::newRow("absences 37.850,25") << "inasistencias" << "37.850,25" << -1.0 << "(37.850,) no es un número válido.";
    QTest::newRow("absences 12.500") << "inasistencias" << "12.500" << 12.5 << "";
    // 12500 read as days is a valid number but passes the thirty-day ceiling, so the refusal is
    // that limit, not the format.
    QTest::newRow("absences 12500") << "inasistencias" << "12500" << -1.0 << "No puede ingresar mas de 30 días";
    QTest::newRow("absences letter") << "inasistencias" << "1a" << -1.0 << "(1a) no es un número válido.";
    QTest::newRow("overtime 12,500") << "horasExtras" << "12,500" << 12.5 << "";
    QTest::newRow("overtime 37.850,25") << "horasExtras" << "37.850,25" << -1.0 << "(37.850,) no es un número válido.";
    QTest::newRow("overtime 12.500") << "horasExtras" << "12.500" << 12.5 << "";
    // Hours have no such ceiling here: 12500 is stored as read.
    QTest::newRow("overtime 12500") << "horasExtras" << "12500" << 12500.0 << "";
    QTest::newRow("overtime letter") << "horasExtras" << "1a" << -1.0 << "\"Ingreso  Horas,Minutos 50%\" (1a) no es";
}

void TestAsistencia::nadaParaQuienElMesNoPaga_data()
{
    QTest::addColumn<QString>("pantalla");
    QTest::addColumn<bool>("varios");   // "&Marcar Todo" before Enter
    QTest::addColumn<QString>("movimiento");
    QTest::addColumn<bool>("retirado");   // retired on 31 March instead of hired on 1 May
    // For each screen: CASTRO alone under the cursor, everyone marked, and CASTRO retired before
    // April instead of hired after it.
    for (const char *p : {"anticipos", "horas extras", "atrasos", "inasistencias"}) {
        // The noun the refusal uses for what was not recorded, one per screen.
        const QString m = QString(p) == "anticipos"    ? "el anticipo"
                          : QString(p) == "horas extras" ? "las horas extras"
                          : QString(p) == "atrasos"      ? "el atraso"
                                                         : "la inasistencia";
        QTest::addRow("%s, uno", p) << p << false << m << false;
        QTest::addRow("%s, todos marcados", p) << p << true << m << false;
        QTest::addRow("%s, retirado antes del mes", p) << p << false << m << true;
    }
}

// CASTRO comes in on 1 May (or left on 31 March): April's pay does not pay him, so an advance,
// overtime, a delay or an absence typed for him in April would never be
// deducted or paid. It is refused in words naming him; the others marked
// with him get theirs.
void TestAsistencia::nadaParaQuienElMesNoPaga()
{
    QFETCH(QString, pantalla);
    QFETCH(bool, varios);
    QFETCH(QString, movimiento);
    QFETCH(bool, retirado);
    EntornoPrueba e;
    preparaMes(e, tresEmpleados());
    // Only CASTRO is moved outside April, by a hire date after it or a leave date before it.
    db::Consulta(CarpetaMes(), retirado ? "update personal set PER_FECRET = '2004-03-31' where PER_NUMRUT = '33333333-3'"
                                        : "update personal set PER_FECING = '2004-05-01' where PER_NUMRUT = '33333333-3'")
        .ejecuta();
    // BRAVO is hired on the month's last day, so his rows in the marked case show that a hire
    // inside April still counts as paid.
    db::Consulta(CarpetaMes(), "update personal set PER_FECING = '2004-04-30' where PER_NUMRUT = '11111111-1'").ejecuta();
    // The expected text: full name, rut, the date as dd/MM/yyyy, "antes" or "después" by case and
    // the month in words; every screen and the write routines must produce exactly this.
    const QString rechazo = "CASTRO ARAYA EVA (33333333-3): "
                            + QString(retirado ? "se retiró el 31/03/2004, antes" : "ingresa el 01/05/2004, después")
                            + " del mes de abril de 2004; el mes no le paga: no se grabó " + movimiento + ".";

    // The routine that writes refuses on its own.
    const QDate dia(2004, 4, 10);
    // Each write routine is called directly for CASTRO on 10 April; reaching QFAIL means it wrote
    // without throwing, and only ErrorNoPagaMes is caught here.
    try {
        if (pantalla == "anticipos")
            GrabaAnticipo(CarpetaMes(), "33333333-3", dia, 10000);
        else if (pantalla == "horas extras")
            GrabaHoraExtra(CarpetaMes(), "33333333-3", dia, 1.30, TipoHoraExtra::Cien);
        else if (pantalla == "atrasos")
            GrabaAtraso(CarpetaMes(), "33333333-3", dia, 0.20);
        else
            GrabaInasistencia(CarpetaMes(), "33333333-3", dia, 1, MotivosInasistencia()[0]);
        QFAIL("grabado para quien el mes no paga");
    } catch (const ErrorNoPagaMes &error) {
        QCOMPARE(error.texto, rechazo);
    }

    // Each screen's value field and the table it writes; delays and absences both land in
    // inasiste.
    std::unique_ptr<EntradaMovimiento> v;
    const char *nombreCampo = nullptr;
    QString guardados;
    if (pantalla == "anticipos") {
        v = std::make_unique<TFrmIngAnticipos>();
        nombreCampo = "Ed_Monto";
        guardados = "select PER_NUMRUT from anticipo order by rowid";
    } else if (pantalla == "horas extras") {
        v = std::make_unique<TFrmIngHorasExtras>();
        nombreCampo = "RxCalcEdit1";
        guardados = "select PER_NUMRUT from horasext order by rowid";
    } else if (pantalla == "atrasos") {
        v = std::make_unique<TFrmIngAtrasos>();
        nombreCampo = "Ed_Horas";
        guardados = "select PER_NUMRUT from inasiste order by rowid";
    } else {
        v = std::make_unique<TFrmIngInasistencias>();
        nombreCampo = "Ed_Dias";
        guardados = "select PER_NUMRUT from inasiste order by rowid";
    }
    v->show();
    QLineEdit *c = campo(v.get(), nombreCampo);
    // Marked, the refusal for CASTRO must not stop ALVAREZ and BRAVO; alone, the cursor goes to
    // row 2, CASTRO. The motive below is chosen after the cursor is placed, since moving the
    // cursor resets it from the employee under it.
    if (varios) {
        pulsa(v.get(), "btnmarcar");
    } else {
        v->fijaFilaActual(2);
        QCOMPARE(v->rutActual(), QString("33333333-3"));
    }
    // The absence screen shows the motive of the employee under the cursor.
    if (auto *i = qobject_cast<TFrmIngInasistencias *>(v.get()))
        i->eligeMotivo(0);
    c->setText("1");
    enter(c);
    QStringList ruts;
    for (const QVariantMap &f : filas(guardados))
        ruts << f.value("PER_NUMRUT").toString();
    // List order: ALVAREZ, BRAVO (who comes in on the month's last day), CASTRO.
    QCOMPARE(ruts, varios ? (QStringList{"22222222-2", "11111111-1"}) : QStringList());
    QCOMPARE(e.mensajes().ultimo(), rechazo);
    // One message in all, even with three employees tried, and it is CASTRO's.
    QCOMPARE(e.mensajes().mostrados.size(), 1);
}

void TestAsistencia::montoTecleadoEnEntradas()
{
    QFETCH(QString, pantalla);
    QFETCH(QString, texto);
    QFETCH(double, guardado);
    QFETCH(QString, rechazo);
    EntornoPrueba e;
    preparaMes(e, tresEmpleados());
    std::unique_ptr<EntradaMovimiento> v;
    const char *nombreCampo = nullptr;
    QString guardados;
    if (pantalla == "anticipos") {
        v = std::make_unique<TFrmIngAnticipos>();
        nombreCampo = "Ed_Monto";
        guardados = "select ANT_MONTO from anticipo";
    } else if (pantalla == "movimientos") {
        TipoMovimiento bono;
        bono.codigo = "05";
        bono.nombre = "BONO";
        bono.tipo = "IMPONIBLE";
        // The month's own type: a movement is written only under a type the month has.
        db::Consulta(CarpetaMes(), "insert into tiposmov (MOV_CODIGO, MOV_NOMBRE, MOV_TIPO) values ('05', 'BONO', 'IMPONIBLE')")
            .ejecuta();
        // A movement screen for the month's own type 05, so the only refusal left to check is the
        // amount's.
        v = std::make_unique<Tfrmingimpnoimpdesc>(bono, "Imponibles", true);
        nombreCampo = "EdMonto";
        guardados = "select MOV_MONTO from movimien";
    } else if (pantalla == "inasistencias") {
        // The motive is chosen before the screen is handed to the unique_ptr; without one every
        // absence is refused for lack of a motive.
        auto *i = new TFrmIngInasistencias;
        i->eligeMotivo(0);
        v.reset(i);
        nombreCampo = "Ed_Dias";
        guardados = "select INA_CANDIA from inasiste";
    } else {
        v = std::make_unique<TFrmIngHorasExtras>();
        nombreCampo = "RxCalcEdit1";
        guardados = "select HOR_CANTI from horasext";
    }
    v->show();
    QCOMPARE(v->rutActual(), QString("22222222-2"));
    QLineEdit *c = campo(v.get(), nombreCampo);
    // Cleared first so the typed keys do not join the field's starting text.
    c->clear();
    // Typed key by key as a clerk does; a text with a letter (which the
    // field drops as it is typed) comes pasted.
    if (QRegularExpression("^[0-9.,]*$").match(texto).hasMatch())
        QTest::keyClicks(c, texto);
    else
        c->setText(texto);
    // Enter on the field itself, not on the grid; the grid path is checked in
    // montoRechazadoEnGrillaQuedaEscrito.
    enter(c);
    const QList<QVariantMap> f = filas(guardados);
    // guardado -1 marks a refusal: the message must contain the expected part, nothing is written
    // and the cursor stays on ALVAREZ.
    if (guardado < 0) {
        QVERIFY2(e.mensajes().contiene(rechazo), qPrintable(e.mensajes().ultimo()));
        QCOMPARE(f.size(), 0);
        // Only the peso fields are compared for the text left as typed; the days and hours fields
        // are not checked here.
        QCOMPARE(v->rutActual(), QString("22222222-2"));
        // An amount refused stays as typed for the clerk to correct.
        if (pantalla == "anticipos" || pantalla == "movimientos")
            QCOMPARE(c->text(), texto);
    } else {
        // Accepted: no message at all, one row whose single column holds the value, and the cursor
        // moved on to BRAVO.
        QVERIFY2(e.mensajes().mostrados.isEmpty(), qPrintable(e.mensajes().ultimo()));
        QCOMPARE(f.size(), 1);
        QCOMPARE(f.first().first().toDouble(), guardado);
        QCOMPARE(v->rutActual(), QString("11111111-1"));
    }
}

// An amount typed straight into the employee grid and refused at Enter
// stays in the amount box as typed, as when it is typed in the box: it was
// replaced by "0" and the clerk had to type it again from memory.
void TestAsistencia::montoRechazadoEnGrillaQuedaEscrito_data()
{
    QTest::addColumn<QString>("pantalla");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("rechazo");
    const QString decimales = QStringLiteral("El valor ingresado en \"Ingrese Monto\" no admite decimales.");
    for (const char *p : {"anticipos", "movimientos"}) {
        QTest::addRow("%s 12,5", p) << p << "12,5" << decimales;
        QTest::addRow("%s 37.850,25", p) << p << "37.850,25" << decimales;
    }
    QTest::newRow("movimientos 1.000.000") << "movimientos" << "1.000.000"
                                           << "El valor ingresado en \"Ingrese Monto\" (1.000.000) es demasiado grande: "
                                              "admite hasta 6 cifras (999.999).";
    QTest::newRow("anticipos 20 cifras") << "anticipos" << "12345678901234567890"
                                         << "El valor ingresado en \"Ingrese Monto\" (12345678901234567890) es demasiado "
                                            "grande: admite hasta 7 cifras (9.999.999).";
}

void TestAsistencia::montoRechazadoEnGrillaQuedaEscrito()
{
    QFETCH(QString, pantalla);
    QFETCH(QString, texto);
    QFETCH(QString, rechazo);
    EntornoPrueba e;
    preparaMes(e, tresEmpleados());
    std::unique_ptr<EntradaMovimiento> v;
    if (pantalla == "anticipos") {
        v = std::make_unique<TFrmIngAnticipos>();
    } else {
        TipoMovimiento bono;
        bono.codigo = "05";
        bono.nombre = "BONO";
        bono.tipo = "IMPONIBLE";
        v = std::make_unique<Tfrmingimpnoimpdesc>(bono, "Imponibles", true);
    }
    v->show();
    // Waiting for the window to be exposed lets the grid take keyboard focus, which hasFocus below
    // depends on.
    QVERIFY(QTest::qWaitForWindowExposed(v.get()));
    // campo(0) is the screen's first value field, here the amount box that the grid's keys are
    // echoed into.
    QLineEdit *monto = v->campo(0);
    monto->clear();
    v->grilla()->setFocus();
    // Keys typed on the grid are copied into the amount box, compared before Enter so a refusal is
    // not blamed on lost keys.
    QTest::keyClicks(v->grilla(), texto);
    QCOMPARE(monto->text(), texto);
    QTest::keyClick(v->grilla(), Qt::Key_Return);
    QCOMPARE(e.mensajes().ultimo(), rechazo);
    QCOMPARE(monto->text(), texto);
    // After the refusal focus is in the amount box, with the text as typed, for the clerk to
    // correct.
    QVERIFY(monto->hasFocus());
    QCOMPARE(v->rutActual(), QString("22222222-2"));
    // No tiposmov row is inserted in this case; the refusal checked is the amount's, and no table
    // gets a row.
    QCOMPARE(filas(pantalla == "anticipos" ? "select * from anticipo" : "select * from movimien").size(), 0);
}

// Amounts typed one after the other, Enter after each: the "0" left in the
// field is replaced, never joined to the next amount.
void TestAsistencia::anticipoSeguidoReemplazaCero()
{
    EntornoPrueba e;
    preparaMes(e, tresEmpleados());
    TFrmIngAnticipos v;
    v.show();
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    QLineEdit *monto = campo(&v, "Ed_Monto");
    monto->setFocus();
    // Key by key into the focused box; after the first Enter it holds "0", and "5.000" must
    // replace it, giving 5000 and not a joined amount.
    QTest::keyClicks(monto, "100.000");
    enter(monto);
    QTest::keyClicks(monto, "5.000");
    enter(monto);
    QCOMPARE(anticipos(), (QStringList{"22222222-2=100000", "11111111-1=5000"}));
}

void TestAsistencia::anticipoIlegibleRechazado()
{
    EntornoPrueba e;
    preparaMes(e, tresEmpleados());
    TFrmIngAnticipos v;
    v.show();
    // Two commas fit neither thousands nor a decimal, so the text is refused as not a number.
    campo(&v, "Ed_Monto")->setText("1,5,0");
    enter(campo(&v, "Ed_Monto"));
    // Refused by the field's name; nothing written, the cursor and the text stay.
    QVERIFY(e.mensajes().contiene("\"Ingrese Monto\" (1,5,0) no es un número válido"));
    QCOMPARE(anticipos(), QStringList());
    QCOMPARE(v.rutActual(), QString("22222222-2"));
    QCOMPARE(campo(&v, "Ed_Monto")->text(), QString("1,5,0"));
}

void TestAsistencia::horasExtrasMuestraNombresEnteros()
{
    EntornoPrueba e;
    QList<Empleado> empleados = tresEmpleados();
    // A long maternal surname with "Ñ" and a two-word given name on BRAVO, row 1 once sorted.
    empleados[0].apemat = QStringLiteral("VALENZUELA SANTIBAÑEZ");
    empleados[0].nombre = QStringLiteral("MARIA JOSEFINA");   // BRAVO, second in the list
    preparaMes(e, empleados);
    TFrmIngHorasExtras v;
    v.show();
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    auto *grilla = v.findChild<QTableView *>("RxDBGrid1");
    QVERIFY(grilla);
    // Column 0 of BRAVO's row ends with the maternal surname and given names, so the model does
    // not cut the name.
    QVERIFY(grilla->model()->index(1, 0).data().toString().endsWith("SANTIBAÑEZ MARIA JOSEFINA"));
    // sizeHintForColumn is protected in QTableView but public in QAbstractItemView, hence the
    // base-class pointer.
    const QAbstractItemView *vista = grilla;
    // Every column is at least as wide as its contents need; the column index is the failure
    // message.
    for (int c = 0; c < grilla->model()->columnCount(); ++c)
        QVERIFY2(grilla->columnWidth(c) >= vista->sizeHintForColumn(c), qPrintable(QString::number(c)));
}

void TestAsistencia::anticipoVariasFilasGrabaCero()
{
    EntornoPrueba e;
    preparaMes(e, tresEmpleados());
    TFrmIngAnticipos v;
    v.show();
    campo(&v, "Ed_Monto")->setText("10000");
    enter(campo(&v, "Ed_Monto"));   // ALVAREZ 10,000
    // Marking everyone empties the amount box, and Enter on it writes 0 for each marked employee,
    // unlike one row, where 0 writes nothing.
    pulsa(&v, "btnmarcar");
    QCOMPARE(campo(&v, "Ed_Monto")->text(), QString());
    enter(campo(&v, "Ed_Monto"));   // 0 for everyone, in list order
    QCOMPARE(anticipos(), (QStringList{"22222222-2=10000", "22222222-2=0", "11111111-1=0", "33333333-3=0"}));
    campo(&v, "Ed_Monto")->setText("2500");
    // Marking clears the "2500" again, so it is set once more before Enter: three more rows, seven
    // in all.
    pulsa(&v, "btnmarcar");
    campo(&v, "Ed_Monto")->setText("2500");
    enter(campo(&v, "Ed_Monto"));
    QCOMPARE(anticipos().size(), 7);
    // The value stays for the next stroke; totals are read again.
    QCOMPARE(campo(&v, "Ed_Monto")->text(), QString("2500"));
    // Month total 10000 + 3 × 2500 = 17500; ALVAREZ alone has 10000 + 0 + 2500 = 12500.
    QCOMPARE(v.totalesMesMostrados(), QList<double>{17500});
    v.fijaFilaActual(0);
    QCOMPARE(v.totalesActual(), QList<double>{12500});
    // The label shows the total with the grids' "," thousands.
    QCOMPARE(v.findChild<QLabel *>("TotalMes0")->text(), QString("17,500"));
    // The dates are the date field's, which proposes a day of April 2004:
    // the month is worked after it ended, so its last day.
    QCOMPARE(v.findChild<EditFecha *>("Ed_Fecha")->date(), QDate(2004, 4, 30));
    for (const QVariantMap &f : filas("select ANT_FECHA from anticipo"))
        QCOMPARE(f.value("ANT_FECHA").toString(), QString("2004-04-30"));
}

void TestAsistencia::anticipoTecleadoEnGrilla()
{
    EntornoPrueba e;
    preparaMes(e, tresEmpleados());
    TFrmIngAnticipos v;
    v.show();
    campo(&v, "Ed_Monto")->clear();
    // With the box cleared, digits typed on the grid build the amount in the box.
    QTest::keyClicks(v.grilla(), "25");
    QCOMPARE(campo(&v, "Ed_Monto")->text(), QString("25"));
    // A letter on the grid is refused at the key, with a message, and leaves the box as it was.
    QTest::keyClicks(v.grilla(), "a");
    QCOMPARE(campo(&v, "Ed_Monto")->text(), QString("25"));
    QVERIFY(e.mensajes().contiene("no es un valor entero válido"));
    QTest::keyClick(v.grilla(), Qt::Key_Return);
    QCOMPARE(anticipos(), QStringList{"22222222-2=25"});
    // After recording, the box goes back to "0" and the cursor moves to BRAVO.
    QCOMPARE(campo(&v, "Ed_Monto")->text(), QString("0"));
    QCOMPARE(v.rutActual(), QString("11111111-1"));
    // An amount typed as the grid shows it: the "0" left there is replaced
    // and the thousands stay thousands.
    const int avisos = int(e.mensajes().mostrados.size());
    QTest::keyClicks(v.grilla(), "12,000");
    QCOMPARE(campo(&v, "Ed_Monto")->text(), QString("12,000"));
    QCOMPARE(int(e.mensajes().mostrados.size()), avisos);
    QTest::keyClick(v.grilla(), Qt::Key_Return);
    QCOMPARE(anticipos(), (QStringList{"22222222-2=25", "11111111-1=12000"}));
}

void TestAsistencia::mesCerradoDeshabilitaIngreso()
{
    EntornoPrueba e;
    preparaMes(e, tresEmpleados());
    // CierraMes must succeed for April 2004; the screen opened on the closed month is then
    // activated, and its amount field, delete button and date field must all be disabled.
    QVERIFY(CierraMes(2004, 4));
    TFrmIngAnticipos v;
    v.show();
    v.activa();
    QVERIFY(!campo(&v, "Ed_Monto")->isEnabled());
    QVERIFY(!v.findChild<QPushButton *>("Btn_Eliminar")->isEnabled());
    QVERIFY(!v.editFecha()->isEnabled());
    // registraValor is called directly, once for the cursor row and once after marking everyone,
    // past the disabled widgets; neither writes an advance.
    v.registraValor(0);
    pulsa(&v, "btnmarcar");
    v.registraValor(0);
    QCOMPARE(anticipos(), QStringList());
}

void TestAsistencia::falloEnVariosNoDejaNada()
{
    EntornoPrueba e;
    preparaMes(e, tresEmpleados());
    // The usual advance definition with its write step replaced: ALVAREZ and BRAVO go through
    // GrabaAnticipo, CASTRO's row throws a database error.
    DefinicionEntrada d = TFrmIngAnticipos::definicionAnticipos();
    // The third employee's row cannot be written.
    d.graba = [](const ContextoGrabacion &c) {
        if (c.rut == QLatin1String("33333333-3"))
            throw db::ErrorBaseDatos(QStringLiteral("disco lleno"));
        GrabaAnticipo(c.carpeta, c.rut, c.fecha, c.valor());
        return true;
    };
    EntradaMovimiento v(d);
    v.show();
    // The screen is built straight from the definition, so it behaves as TFrmIngAnticipos except
    // for the write step.
    v.marcarTodo();
    campo(&v, "Ed_Monto")->setText("5000");
    enter(campo(&v, "Ed_Monto"));
    // CASTRO comes last in list order, after two rows went through, yet none remain: the marked
    // rows are written all or nothing.
    QCOMPARE(anticipos(), QStringList());
    QCOMPARE(e.mensajes().ultimo(), QString("disco lleno"));
    // The error's own text is the message shown, and the month total is read as 0 after the
    // failure.
    QCOMPARE(v.totalesMesMostrados(), QList<double>{0});
}

void TestAsistencia::eliminaFilaDetalle()
{
    EntornoPrueba e;
    preparaMes(e, tresEmpleados());
    // Two advances for BRAVO, on 2 and 3 April.
    GrabaAnticipo(CarpetaMes(), "11111111-1", QDate(2004, 4, 2), 1000);
    GrabaAnticipo(CarpetaMes(), "11111111-1", QDate(2004, 4, 3), 2000);
    TFrmIngAnticipos v;
    v.show();
    // Row 1 is BRAVO; the detail grid lists his two advances, and its second row, the 2000 one, is
    // made current.
    v.fijaFilaActual(1);
    QCOMPARE(v.filasDetalle(), 2);
    v.grillaDetalle()->setCurrentIndex(v.grillaDetalle()->model()->index(1, 0));
    QCOMPARE(v.valorDetalle("ANT_MONTO").toInt(), 2000);
    // Deleting removes only the detail row under the detail cursor; BRAVO's total drops to 1000
    // and the employee cursor stays on him.
    pulsa(&v, "Btn_Eliminar");
    QCOMPARE(anticipos(), QStringList{"11111111-1=1000"});
    QCOMPARE(v.totalesActual(), QList<double>{1000});
    QCOMPARE(v.rutActual(), QString("11111111-1"));
}

void TestAsistencia::totalHorasMinutos_data()
{
    QTest::addColumn<QList<double>>("valores");
    QTest::addColumn<double>("total");
    // Values are hours.minutes: the fraction is minutes, so 0.45 + 0.30 is 75 minutes, 1 h 15,
    // shown as 1.15.
    QTest::newRow("0.45 + 0.30") << QList<double>{0.45, 0.30} << 1.15;
    // 1.5 is one hour fifty; ten minutes more make exactly 2.00.
    QTest::newRow("1.5 + 0.10") << QList<double>{1.5, 0.10} << 2.00;
    // Minutes above 59 still count: 1.75 is 1 h 75 min, which is 2 h 15, so 2.15.
    QTest::newRow("1.75 alone") << QList<double>{1.75} << 2.15;
    QTest::newRow("1.30 + 1.40") << QList<double>{1.30, 1.40} << 3.10;
    // 50 + 50 minutes is 100 minutes, 1 h 40: 1.40.
    QTest::newRow("0.50 + 0.50") << QList<double>{0.50, 0.50} << 1.40;
    QTest::newRow("0.45 + 0.45") << QList<double>{0.45, 0.45} << 1.30;
    QTest::newRow("half minute to even") << QList<double>{0.005, 0.01} << 0.02;   // 1.5 min -> 2
    QTest::newRow("half minute down to even") << QList<double>{0.025} << 0.02;    // 2.5 min -> 2
    // Taken as typed: 0.545 is 54.5 min -> 54 and 0.575 is 57.5 min -> 58,
    // where the binary 0.545 x 100 lies above the half and 0.575 x 100 below.
    QTest::newRow("54.5 min to even") << QList<double>{0.545} << 0.54;
    QTest::newRow("57.5 min to even") << QList<double>{0.575} << 0.58;
    // An empty list totals 0.
    QTest::newRow("none") << QList<double>{} << 0.0;
}

void TestAsistencia::totalHorasMinutos()
{
    QFETCH(QList<double>, valores);
    QFETCH(double, total);
    // QCOMPARE on doubles is a fuzzy comparison, so 3.10 need not match to the last bit.
    QCOMPARE(TotalHorasMinutos(valores), total);
}

void TestAsistencia::atrasosEntrada()
{
    EntornoPrueba e;
    preparaMes(e, tresEmpleados());
    TFrmIngAtrasos v;
    v.show();
    QLineEdit *horas = campo(&v, "Ed_Horas");
    // 0 on the cursor row: nothing, and the cursor moves on.
    horas->setText("0");
    // Zero on a delay writes nothing, yet the cursor moves on from ALVAREZ to BRAVO.
    enter(horas);
    QCOMPARE(filasTexto("select * from inasiste"), QStringList());
    QCOMPARE(v.rutActual(), QString("11111111-1"));
    // Typed in the grid: "0", ".", "4", "5" gives 0.45.
    horas->clear();
    QTest::keyClicks(v.grilla(), "0.45");
    QCOMPARE(horas->text(), QString("0.45"));
    // Enter on the grid records 0.45 for BRAVO and moves the cursor on.
    QTest::keyClick(v.grilla(), Qt::Key_Return);
    // Back on BRAVO for a second delay, 0.30.
    v.fijaFilaActual(1);
    horas->setText("0.30");
    enter(horas);
    QCOMPARE(filas("select INA_MINUTO, INA_TIPO, INA_CANDIA from inasiste where per_numrut='11111111-1'").size(), 2);
    // Delays share inasiste with absences: each row is type "A" and leaves the day count NULL.
    for (const QVariantMap &f : filas("select INA_TIPO, INA_CANDIA, INA_MOTIVO from inasiste")) {
        QCOMPARE(f.value("INA_TIPO").toString(), QString("A"));
        QVERIFY(f.value("INA_CANDIA").isNull());
    }
    v.fijaFilaActual(1);
    // BRAVO's 0.45 + 0.30 total through minutes to 1.15, also shown on the employee label.
    QCOMPARE(v.totalesActual(), QList<double>{1.15});
    QCOMPARE(v.findChild<QLabel *>("TotalEmpleado0")->text(), QString("1.15"));
    // Several selected: 0 recorded for each, the month total unchanged.
    v.marcarTodo();
    horas->setText("0");
    enter(horas);
    // Three zero rows, one per employee; the earlier two delays are not zero.
    QCOMPARE(filas("select * from inasiste where INA_MINUTO = 0").size(), 3);
    QCOMPARE(v.totalesMesMostrados(), QList<double>{1.15});
}

void TestAsistencia::inasistenciasTreintaDias_data()
{
    QTest::addColumn<QString>("seguro");
    QTest::addColumn<QList<double>>("antes");
    QTest::addColumn<QString>("dias");
    QTest::addColumn<bool>("graba");
    QTest::addColumn<bool>("dialogo");
    // antes holds days already recorded for ALVAREZ; the old days plus the new may reach 30 and no
    // more, and the insurance dialog opens only when he is insured and the total reaches exactly
    // 30.
    QTest::newRow("0 records nothing, cursor stays") << "S" << QList<double>{} << "0" << false << false;
    QTest::newRow("20 then 10, insured") << "S" << QList<double>{20} << "10" << true << true;
    QTest::newRow("20 then 10, uninsured") << "N" << QList<double>{20} << "10" << true << false;
    QTest::newRow("20 then 11 refused") << "S" << QList<double>{20} << "11" << false << false;
    QTest::newRow("30 at once") << "S" << QList<double>{} << "30" << true << true;
    QTest::newRow("0.5 then 29.5") << "S" << QList<double>{0.5} << "29.5" << true << true;
    QTest::newRow("29.5 then 1 refused") << "S" << QList<double>{29.5} << "1" << false << false;
    QTest::newRow("10 then 5, no dialog") << "S" << QList<double>{10} << "5" << true << false;
}

void TestAsistencia::inasistenciasTreintaDias()
{
    QFETCH(QString, seguro);
    QFETCH(QList<double>, antes);
    QFETCH(QString, dias);
    QFETCH(bool, graba);
    QFETCH(bool, dialogo);
    EntornoPrueba e;
    QList<Empleado> empleados = tresEmpleados();
    // Only ALVAREZ's insurance varies; the others keep the fixture's.
    empleados[1].seguro = seguro;   // ALVAREZ, first in the list
    preparaMes(e, empleados);
    // Earlier days are written under the second motive on 1 April, before the screen opens.
    for (double d : antes)
        GrabaInasistencia(CarpetaMes(), "22222222-2", QDate(2004, 4, 1), d, MotivosInasistencia()[1]);
    TFrmIngInasistencias v;
    Dialogos dialogos;
    dialogos.instala(v);
    v.show();
    QCOMPARE(v.rutActual(), QString("22222222-2"));
    v.eligeMotivo(0);
    campo(&v, "Ed_Dias")->setText(dias);
    enter(campo(&v, "Ed_Dias"));
    const int filasEsperadas = int(antes.size()) + (graba ? 1 : 0);
    QCOMPARE(filas("select * from inasiste where per_numrut='22222222-2'").size(), filasEsperadas);
    // The dialog is only recorded by class name and rejected, since no accion is set.
    QCOMPARE(dialogos.abiertos, dialogo ? QStringList{"TFrmValorSeguroEmpleador"} : QStringList());
    // A 0 is neither written nor refused, so it shows no message.
    const bool refusado = !graba && dias != "0";
    QCOMPARE(e.mensajes().contiene("No puede ingresar mas de 30 días de inasistencias..."), refusado);
    if (refusado)
        QCOMPARE(e.mensajes().mostrados.last().titulo, QString(",Atención !"));
    // The cursor moves only when a row was recorded.
    QCOMPARE(v.rutActual(), graba ? QString("11111111-1") : QString("22222222-2"));
    // The field returns to "0" whether the days were recorded or refused.
    QCOMPARE(campo(&v, "Ed_Dias")->text(), QString("0"));
}

void TestAsistencia::inasistenciasVariosUnoEn25()
{
    EntornoPrueba e;
    preparaMes(e, tresEmpleados());
    // BRAVO already has 25 days.
    GrabaInasistencia(CarpetaMes(), "11111111-1", QDate(2004, 4, 1), 25, MotivosInasistencia()[0]);
    TFrmIngInasistencias v;
    Dialogos dialogos;
    dialogos.instala(v);
    v.show();
    // The month-total label of the absence screen counts days.
    QCOMPARE(v.findChild<QLabel *>("LbTotalMes0")->text(), QString("TOTAL GENERAL DIAS"));
    // 10 more fits ALVAREZ but would take BRAVO to 35.
    v.seleccionaFilas({0, 1});   // ALVAREZ and BRAVO (at 25)
    v.eligeMotivo(2);
    campo(&v, "Ed_Dias")->setText("10");
    enter(campo(&v, "Ed_Dias"));
    // Only ALVAREZ's row is added, with the third motive's name and code; BRAVO keeps his single
    // 25-day row.
    QCOMPARE(filasTexto("select PER_NUMRUT, INA_CANDIA, INA_MOTIVO, INA_COD_MOTIVO from inasiste order by rowid"),
             (QStringList{"11111111-1|25|Licencia Médica|01", "22222222-2|10|Permiso sin goce de sueldo|03"}));
    // One message for the refused employee, and no dialog: ALVAREZ is uninsured and BRAVO got
    // nothing.
    QCOMPARE(e.mensajes().mostrados.size(), 1);
    QCOMPARE(e.mensajes().ultimo(), QString("No puede ingresar mas de 30 días de inasistencias..."));
    QCOMPARE(dialogos.abiertos, QStringList());
    // 10 + 20 reaches exactly 30: accepted; ALVAREZ has no insurance, so no dialog.
    v.seleccionaFilas({0, 2});
    // CASTRO is insured, but 20 days do not bring him to 30, so he opens no dialog either.
    campo(&v, "Ed_Dias")->setText("20");
    enter(campo(&v, "Ed_Dias"));
    QCOMPARE(DiasInasistencia(CarpetaMes(), "22222222-2"), 30.0);
    QCOMPARE(DiasInasistencia(CarpetaMes(), "33333333-3"), 20.0);
    QCOMPARE(dialogos.abiertos, QStringList());
    // After several rows the value stays in the field, where one row would reset it to 0.
    QCOMPARE(campo(&v, "Ed_Dias")->text(), QString("20"));
}

void TestAsistencia::inasistenciasMotivo()
{
    EntornoPrueba e;
    preparaMes(e, tresEmpleados());
    // BRAVO already has 2 days under the third motive.
    GrabaInasistencia(CarpetaMes(), "11111111-1", QDate(2004, 4, 1), 2, MotivosInasistencia()[2]);
    TFrmIngInasistencias v;
    Dialogos dialogos;
    dialogos.instala(v);
    v.show();
    // ALVAREZ, with no absence recorded, opens with no motive chosen.
    QCOMPARE(v.motivoElegido(), -1);
    campo(&v, "Ed_Dias")->setText("1");
    enter(campo(&v, "Ed_Dias"));
    // Enter without a motive is refused: the field resets to 0, no row is added to BRAVO's, and
    // the cursor stays.
    QCOMPARE(e.mensajes().ultimo(), QString("Tiene que elegir tipo de licencia"));
    QCOMPARE(campo(&v, "Ed_Dias")->text(), QString("0"));
    QCOMPARE(filas("select * from inasiste").size(), 1);
    QCOMPARE(v.rutActual(), QString("22222222-2"));
    // Recorded for ALVAREZ; the cursor moves to BRAVO, whose absence says "03".
    v.eligeMotivo(0);
    campo(&v, "Ed_Dias")->setText("1");
    enter(campo(&v, "Ed_Dias"));
    QCOMPARE(v.rutActual(), QString("11111111-1"));
    // On BRAVO the motive follows his recorded absence, index 2.
    QCOMPARE(v.motivoElegido(), 2);
    auto *seguro = v.findChild<QPushButton *>("BtnSeguro");
    QVERIFY(seguro->isEnabled());   // insured, with absences
    // CASTRO has none: no motive chosen, the next Enter asks for one.
    v.fijaFilaActual(2);
    QCOMPARE(v.motivoElegido(), -1);
    QVERIFY(!seguro->isEnabled());
    // ALVAREZ has absences but no insurance.
    v.fijaFilaActual(0);
    QVERIFY(!seguro->isEnabled());
    // Double-clicking an uninsured employee shows a message instead of the dialog; on BRAVO the
    // insurance dialog opens.
    v.RxDBGrid1DblClick();
    QCOMPARE(e.mensajes().ultimo(), QString("El trabajador seleccionado no tiene seguro de desempleo..."));
    QCOMPARE(e.mensajes().mostrados.last().titulo, QString("Anteción !"));
    v.fijaFilaActual(1);
    v.RxDBGrid1DblClick();
    QCOMPARE(dialogos.abiertos, QStringList{"TFrmValorSeguroEmpleador"});
}

void TestAsistencia::horasExtrasCampos()
{
    EntornoPrueba e;
    preparaMes(e, tresEmpleados());
    TFrmIngHorasExtras v;
    v.show();
    QLineEdit *h50 = campo(&v, "RxCalcEdit1");
    QLineEdit *h100 = campo(&v, "RxCalcEdit2");
    h50->setText("0");
    h100->setText("2");
    enter(h50);   // a 50 % row of 0 for ALVAREZ: the 100 % field holds a value
    // A 50 % row leaves HOR_CAN100 NULL, shown "-"; a 100 % row leaves HOR_CANTI NULL.
    QCOMPARE(filasTexto("select PER_NUMRUT, HOR_CANTI, HOR_CAN100 from horasext"), QStringList{"22222222-2|0|-"});
    QCOMPARE(v.rutActual(), QString("11111111-1"));
    enter(h100);  // a 100 % row of 2 for BRAVO; that field goes back to 0
    QCOMPARE(filasTexto("select PER_NUMRUT, HOR_CANTI, HOR_CAN100 from horasext where rowid = 2"),
             QStringList{"11111111-1|-|2"});
    // Only the field whose Enter recorded goes back to 0.
    QCOMPARE(h100->text(), QString("0"));
    // Both 0: nothing, the cursor still moves.
    enter(h50);
    // Both fields at 0 on BRAVO's successor add no row, though the cursor moves to CASTRO.
    QCOMPARE(filas("select * from horasext").size(), 2);
    QCOMPARE(v.rutActual(), QString("33333333-3"));
    // "&Limpiar" clears the 50 % field only.
    h50->setText("1.30");
    h100->setText("3");
    pulsa(&v, "btnlimpiar");
    QCOMPARE(h50->text(), QString());
    QCOMPARE(h100->text(), QString("3"));
    // Several selected: the 100 % value for each, even 0.
    v.marcarTodo();
    h100->setText("0");
    enter(h100);
    // One 100 % row of 0 per employee, each with HOR_CANTI NULL.
    QCOMPARE(filas("select * from horasext where HOR_CAN100 = 0 and HOR_CANTI is null").size(), 3);
    // Totals through minutes.
    v.seleccionaFilas({});
    // With the selection cleared, CASTRO gets two 50 % rows, 1.30 and 1.40.
    v.fijaFilaActual(2);
    h50->setText("1.30");
    // Selecting only row 2 after placing the cursor makes Enter write for CASTRO alone.
    v.seleccionaFilas({2});
    enter(h50);
    // The cursor is put back on CASTRO before each entry, since Enter moves it on.
    v.fijaFilaActual(2);
    h50->setText("1.40");
    enter(h50);
    v.fijaFilaActual(2);
    // 1.30 + 1.40 is 3 h 10 through minutes; his 100 % total is 0 from the marked zero.
    QCOMPARE(v.totalesActual(), (QList<double>{3.10, 0}));
    // Month: 3.10 at 50 %, and at 100 % BRAVO's 2 plus zeros.
    QCOMPARE(v.totalesMesMostrados(), (QList<double>{3.10, 2}));
    QCOMPARE(v.findChild<QLabel *>("TotalMes0")->text(), QString("3.10"));
}

void TestAsistencia::valorSeguroEmpleador_data()
{
    QTest::addColumn<QString>("fijo");
    QTest::addColumn<QString>("programa");
    QTest::addColumn<QString>("porcentaje");
    QTest::addColumn<QString>("contrato");
    QTest::addColumn<bool>("aviso");
    // Without a company file the rates are 2.40 for an indefinite contract and 3.00 for a fixed
    // term.
    QTest::newRow("indefinite, default") << "N" << "" << "2.40" << "(Contrato indefinido)" << false;
    QTest::newRow("fixed term, default") << "S" << "" << "3.00" << "(Contrato plazo fijo)" << false;
    QTest::newRow("indefinite, company rate") << "N" << "[Sistema]\nAporte_Seguro_Empleador=2.0\n" << "2.00"
                                              << "(Contrato indefinido)" << false;
    // Aporte_Seguro_Indefinido at 0 shows "0" on this fixed-term employee, together with the
    // zero-rate warning.
    QTest::newRow("fixed term, rate 0") << "S" << "[Sistema]\nAporte_Seguro_Indefinido=0\n" << "0"
                                        << "(Contrato plazo fijo)" << true;
}

void TestAsistencia::valorSeguroEmpleador()
{
    QFETCH(QString, fijo);
    QFETCH(QString, programa);
    QFETCH(QString, porcentaje);
    QFETCH(QString, contrato);
    QFETCH(bool, aviso);
    EntornoPrueba e;
    QList<Empleado> empleados = tresEmpleados();
    // Index 0 of the fixture list is BRAVO, the employee the dialog opens for.
    empleados[0].fijo = fijo;
    preparaMes(e, empleados);
    if (!programa.isEmpty()) {
        QFile f(CarpetaEmpresa() + "/Programa.cfg");
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Any literal backslash-n pair becomes a newline before the text is written as UTF-8 to
        // the company's Programa.cfg.
        f.write(programa.replace("\\n", "\n").toUtf8());
    }
    {
        // Each dialog lives in its own block and is destroyed before the stored value is read.
        TFrmValorSeguroEmpleador d("11111111-1");
        d.show();
        QCOMPARE(campo(&d, "Ed_Porcentaje")->text(), porcentaje);
        QCOMPARE(d.findChild<QLabel *>("Lb_Tipo_Contrato")->text(), contrato);
        QCOMPARE(e.mensajes().contiene("El porcentaje a pagar por el empleador para Contrato Indefinido es cero..."), aviso);
        // With no stored value the amount field starts at "0".
        QCOMPARE(campo(&d, "Ed_Valor_a_Cotizar")->text(), QString("0"));
        // Typed with a thousands point, "12.345" is stored as 12345 under [TRABAJADORES] in the
        // month's COT_EMPLEADOR.INI.
        campo(&d, "Ed_Valor_a_Cotizar")->setText("12.345");
        pulsa(&d, "Btn_Aceptar");
        QCOMPARE(d.result(), int(QDialog::Accepted));
    }
    QCOMPARE(ini::ArchivoIni(CarpetaMes() + "/COT_EMPLEADOR.INI").leeTexto("TRABAJADORES", "11111111-1"), QString("12345"));
    {
        TFrmValorSeguroEmpleador d("11111111-1");
        d.show();
        // Reopened, the stored value shows with its thousands point again.
        QCOMPARE(campo(&d, "Ed_Valor_a_Cotizar")->text(), QString("12.345"));
        campo(&d, "Ed_Valor_a_Cotizar")->setText("1");
        pulsa(&d, "Button2");   // "&Cancelar" writes nothing
    }
    // The cancelled "1" left 12345 in place.
    QCOMPARE(LeeValorSeguroEmpleador(CarpetaMes(), "11111111-1"), 12345LL);
    // Another month has its own file.
    estado::Periodo = RPeriodo::de(2004, 5);
    // May's folder and month tables, after the period moved to May; there the dialog finds no
    // value, as each month has its own file.
    e.subcarpeta("Empresa001/Periodo2004/Mes05");
    CreaTablasMensuales(CarpetaMes());
    TFrmValorSeguroEmpleador otro("11111111-1");
    otro.show();
    QCOMPARE(campo(&otro, "Ed_Valor_a_Cotizar")->text(), QString("0"));
}

void TestAsistencia::valorSeguroRutInvalido()
{
    EntornoPrueba e;
    preparaMes(e, tresEmpleados());
    // An "=", brackets or a newline in a rut would change the INI file's keys or sections.
    for (const QString &rut : {QString("1=2"), QString("[x]"), QString("1\n[OTRA]")}) {
        QVERIFY(!RutValidoComoClave(rut));
        TFrmValorSeguroEmpleador d(rut);
        d.show();
        campo(&d, "Ed_Valor_a_Cotizar")->setText("500");
        pulsa(&d, "Btn_Aceptar");
        // Each such rut is refused on accept, named by its file in the message, and no file is
        // created.
        QVERIFY(d.result() != int(QDialog::Accepted));
        QVERIFY(e.mensajes().ultimo().contains("COT_EMPLEADOR.INI"));
    }
    QVERIFY(!QFile::exists(CarpetaMes() + "/COT_EMPLEADOR.INI"));
}

void TestAsistencia::valorSeguroIlegibleSeRechaza()
{
    EntornoPrueba e;
    preparaMes(e, tresEmpleados());
    TFrmValorSeguroEmpleador d("11111111-1");
    d.show();
    // Once stored as 0; now refused by the field's name, and nothing written.
    campo(&d, "Ed_Valor_a_Cotizar")->setText("12,3,4");
    // Two commas are no valid number; the dialog stays open and nothing is written.
    pulsa(&d, "Btn_Aceptar");
    QVERIFY(d.result() != int(QDialog::Accepted));
    QCOMPARE(e.mensajes().ultimo(), QString("El valor ingresado en \"Valor a cotizar para este mes\" (12,3,4) no es un número válido."));
    QVERIFY(!QFile::exists(CarpetaMes() + "/COT_EMPLEADOR.INI"));
}

void TestAsistencia::menuAbrePantallas()
{
    EntornoPrueba e;
    preparaMes(e, tresEmpleados());
    RegistroPantallas registro;
    RegistroPantallas &global = registroPantallas();
    // Registers the attendance screens in the registry returned by registroPantallas().
    RegistraPantallasAsistencia();
    const QList<QPair<QString, QString>> casos{{"Anticipos1", "TFrmIngAnticipos"},
                                                {"Atrasos1", "TFrmIngAtrasos"},
                                                {"Inasistencias1", "TFrmIngInasistencias"},
                                                {"Horasextras1", "TFrmIngHorasExtras"}};
    for (const auto &c : casos) {
        QVERIFY(global.registrada(c.second));
        QString abierta;
        // Queued before the dispatcher runs: the zero timer fires inside the screen's modal loop,
        // records the modal widget's class and rejects it, letting ejecuta return.
        QTimer::singleShot(0, [&] {
            if (QWidget *w = QApplication::activeModalWidget()) {
                abierta = w->metaObject()->className();
                static_cast<QDialog *>(w)->reject();
            }
        });
        Despachador d;
        // ejecuta takes the menu item's name and must report it handled; the screen that opened
        // must be the expected class.
        QVERIFY(d.ejecuta(c.first));
        QCOMPARE(abierta, c.second);
    }
    // No menu item fell back to the under-construction message.
    QVERIFY(!e.mensajes().contiene("Opción en construcción"));
    Q_UNUSED(registro);
}

// The class declares Q_OBJECT inside this .cpp, so its moc output is included after it.
PRUEBA_PANTALLAS_MAIN(TestAsistencia)
#include "test_asistencia.moc"
