// Every editor that stores what the clerk types asks before Esc throws a
// change away: "No" keeps the editor and the text, "Sí" closes it having
// written nothing. Driven headless, one row per editor, with the message
// recorder answering.
#include "annual/ui/finiquitos_ventanas.h"
#include "annual/ui/renta_anual_ventanas.h"
#include "contribution_forms/ui/planilla_inp_preimpresa.h"
#include "core/carpetas.h"
#include "core/estado.h"
#include "core/listas_previred.h"
#include "core/ui/tfrm_generales.h"
#include "core/ui/tfrmusuarios.h"
#include "declarations/ui/codigos_previred_ventana.h"
#include "declarations/ui/datos_previred_ventana.h"
#include "masterdata/articulos.h"
#include "masterdata/cuentas.h"
#include "masterdata/fixture_parametros.h"
#include "masterdata/ui/articulos_ventana.h"
#include "masterdata/ui/calcula_sueldo_bruto.h"
#include "masterdata/ui/contratos_ventanas.h"
#include "masterdata/ui/cuentas_ventanas.h"
#include "masterdata/ui/hoja_vida_ventana.h"
#include "masterdata/ui/ing_uf_utm.h"
#include "masterdata/ui/secciones_ventanas.h"
#include "masterdata/ui/tabla_parametros.h"
#include "masterdata/ui/tipos_movimiento_ventanas.h"
#include "movements/ui/graficos_asistencia.h"
#include "movements/ui/prestamos_ventanas.h"
#include "movements/ui/valor_seguro_empleador.h"
#include "payroll/ui/opciones_liquidacion_ventanas.h"
#include "payroll/ui/pagos_ventanas.h"
#include "platform/db/consulta.h"
#include "support/aplicacion_prueba.h"
#include "support/entorno_prueba.h"
#include "support/filas_prueba.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDirIterator>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// One editor under test: the dialog it owns, the object name of the field to change, and an
// optional first step.
struct Editor {
    std::unique_ptr<QDialog> ventana;
    QString campo;   // object name of the control the clerk types in
    // What the clerk does first, when typing needs it ("Agregar").
    std::function<void(QDialog &)> prepara = {};
};

// The first argument names the field; the rest go to T's constructor unchanged.
template <class T, class... A>
Editor abre(const QString &campo, A &&...args)
{
    return {std::make_unique<T>(std::forward<A>(args)...), campo};
}

// Each editor as its menu opens it.
Editor editor(const QString &nombre)
{
    if (nombre == "parámetros")
        return abre<Tfrmtablaparametros>("EdColacion");
    if (nombre == "red")
        return abre<TFrmGenerales>("EdPaso");
    if (nombre == "contrato")
        return abre<TFrmEdContrato>("EdLugar", "MODIFICA", QString(), QDate(), QString());
    if (nombre == "contrato tipo")
        return abre<TFrmContratoTipo>("Memo1");
    if (nombre == "sección")
        return abre<TFrmIngresoSeccion>("EdNombre", 0, QString());
    if (nombre == "cuenta")
        return abre<TFrmIngCuenta>("EdNombre");
    if (nombre == "cuentas del sistema")
        return abre<TFrmCtasSistema>("SUELDO");
    if (nombre == "artículos") {
        // Closing writes the lists as they stand: with one stored, the
        // same bytes again.
        ListaArticulos l;
        l.carga();
        l.agrega("ART. 159 N° 1", "MUTUO ACUERDO DE LAS PARTES");
        l.guarda();
        Editor e = abre<TFormaArticulos>("EdParrafo");
        // Agregar is pressed first, so the paragraph field is open for typing.
        e.prepara = [](QDialog &d) { static_cast<TFormaArticulos &>(d).BtnAgregar->click(); };
        return e;
    }
    if (nombre == "uf utm")
        return abre<TFrmIngUFUTM>("CuEdUF");
    if (nombre == "códigos previred") {
        Editor e = abre<TFrmModCodPreviRed>("EdCodigo", "Nombre AFP", 2, "Códigos AFP");
        e.prepara = [](QDialog &d) { static_cast<TFrmModCodPreviRed &>(d).BtnAgregar->click(); };
        return e;
    }
    if (nombre == "línea previred") {
        auto *f = new TFrmDatosPreviRed;
        // This window is opened on -1 before it is handed over, unlike the others, which are ready
        // once constructed.
        f->abre(-1);
        return {std::unique_ptr<QDialog>(f), "per_apepat"};
    }
    if (nombre == "cheque")
        return abre<TFrmConfigCheque>("SpnFila_Monto");
    if (nombre == "desglose")
        return abre<TFrmConfDinero>("EdValor");
    if (nombre == "seguro empleador")
        return abre<TFrmValorSeguroEmpleador>("Ed_Valor_a_Cotizar", "01234567-8");
    if (nombre == "usuarios")
        return abre<Tfrmusuarios>("EdNombre");
    if (nombre == "tipo de movimiento")
        return abre<TFormaEdTipMov>("EdNombre", false, QString(), QString());
    if (nombre == "opciones de liquidación")
        return abre<TFrmLiq_Avanzado>("RbDer");
    if (nombre == "textos de liquidación")
        return abre<TFrmConfTextos>("MemoPie");
    if (nombre == "página")
        return abre<TFrmConfigPagina>("EdSuperior", TFrmConfigPagina::Modo::Liquidacion);
    if (nombre == "posición inp")
        return abre<TFrmIngFormato>("SpEdColumna", "1", 1, "10", "20");
    if (nombre == "gráfico")
        return abre<movimientos::TFrmCfg_Grafico>("RdBtn_Graf_Actual", "ANTICIPOS");
    if (nombre == "hoja de vida")
        return abre<TFrmHojaVida>("DBMemo1", "01234567-8", std::function<personal::DatosHojaVida()>());
    if (nombre == "cuota")
        return abre<TFrmDetPrest>("EdMonto", "05/2004", 20000LL);
    if (nombre == "trabajador atrasado")
        return abre<Tfrmingatrasados>("EdtNombre", renta_anual::ModoTrabajador::Insert, renta_anual::Trabajador{});
    if (nombre == "mes atrasado")
        return abre<TFrm_Datos_Cert_Atrasado>("EdSueldo", 3, "01234567-8", "PEREZ",
                                              std::vector<renta_anual::FilaMes>());
    if (nombre == "finiquito tipo")
        return abre<TFrmFiniquitoTipo>("Memo2");
    qFatal("editor desconocido %s", qPrintable(nombre));
}

// Makes one change suited to the control: Down in a combo, Up in a spin box, a click on a button,
// and "7" typed anywhere else.
void teclea(QWidget *c)
{
    if (auto *combo = qobject_cast<QComboBox *>(c))
        QTest::keyClick(combo, Qt::Key_Down);
    else if (auto *spin = qobject_cast<QAbstractSpinBox *>(c))
        QTest::keyClick(spin, Qt::Key_Up);
    else if (auto *b = qobject_cast<QAbstractButton *>(c))
        b->click();
    else
        QTest::keyClicks(c, "7");
}

// Reads back a value for each kind teclea changes; a checkable button reads "marcado" or "sin
// marcar". Other kinds read empty, so a change to them would not show.
QString texto(const QWidget *c)
{
    if (auto *e = qobject_cast<const QLineEdit *>(c))
        return e->text();
    if (auto *p = qobject_cast<const QPlainTextEdit *>(c))
        return p->toPlainText();
    if (auto *combo = qobject_cast<const QComboBox *>(c))
        return combo->currentText();
    if (auto *s = qobject_cast<const QAbstractSpinBox *>(c))
        return s->text();
    if (auto *b = qobject_cast<const QAbstractButton *>(c))
        return b->isChecked() ? QStringLiteral("marcado") : QStringLiteral("sin marcar");
    return {};
}

// Every byte of the data tree: a write of any kind, to a table or a
// settings file, shows here.
QMap<QString, QByteArray> contenido()
{
    QMap<QString, QByteArray> r;
    QDirIterator it(estado::CarpetaDatos, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (f.open(QIODevice::ReadOnly))
            r.insert(f.fileName(), f.readAll());
    }
    return r;
}

// Counts only the exact unsaved-changes question. Each match adds 1 through the bool-to-int
// conversion.
int preguntas(const RegistroMensajes &m)
{
    int n = 0;
    for (const SolicitudMensaje &s : m.mostrados)
        n += s.texto == QStringLiteral("Hay cambios sin grabar.\n\r¿ Sale sin grabarlos ?");
    return n;
}

} // namespace

class TestCambiosPendientes : public QObject {
    Q_OBJECT
    std::unique_ptr<EntornoPrueba> m_entorno;

private slots:
    // Company 001 is active in April 2004, with the Previred lists and account 1101 present, so
    // editors that read that data open populated.
    void init()
    {
        m_entorno = std::make_unique<EntornoPrueba>();
        fixture::creaEmpresa("001", 2004, 4);
        fixture::activa("001", 2004, 4);
        CompletaListasPreviRed(estado::CarpetaDatos);
        GuardaCuenta(CarpetaEmpresa(), {"1101", "CAJA"});
    }
    void cleanup() { m_entorno.reset(); }

    void escPreguntaAntesDeDescartar_data();
    void escPreguntaAntesDeDescartar();
    void calculadoraMuestraLaFormaRegional_data();
    void calculadoraMuestraLaFormaRegional();
};

void TestCambiosPendientes::escPreguntaAntesDeDescartar_data()
{
    QTest::addColumn<QString>("editor");
    // One row per name that editor() knows.
    for (const char *e : {"parámetros", "red", "contrato", "contrato tipo", "sección", "cuenta", "cuentas del sistema",
                          "artículos", "uf utm", "códigos previred", "línea previred", "cheque", "desglose",
                          "seguro empleador", "usuarios", "tipo de movimiento", "opciones de liquidación",
                          "textos de liquidación", "página", "posición inp", "gráfico", "hoja de vida", "cuota",
                          "trabajador atrasado", "mes atrasado", "finiquito tipo"})
        QTest::newRow(e) << QString::fromUtf8(e);
}

void TestCambiosPendientes::escPreguntaAntesDeDescartar()
{
    QFETCH(QString, editor);
    Editor e = ::editor(editor);
    QDialog &d = *e.ventana;
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    // Pending events are run after the window is exposed, so the first step and the typing act on
    // a settled dialog.
    QCoreApplication::processEvents();
    if (e.prepara)
        e.prepara(d);
    auto *campo = d.findChild<QWidget *>(e.campo);
    QVERIFY2(campo && campo->isEnabled(), qPrintable(e.campo));
    RegistroMensajes &m = m_entorno->mensajes();

    // Untouched, Esc would close without a word: the question is the change's.
    const QString antes = texto(campo);
    teclea(campo);
    const QString tecleado = texto(campo);
    QVERIFY2(tecleado != antes, qPrintable(tecleado));
    // The snapshot is taken after typing but before Esc, so only a write caused by closing would
    // make it differ.
    const auto guardado = contenido();

    // Answering No must keep the dialog open and the typed text in place.
    m.respuestas = {IdNo};
    QTest::keyClick(&d, Qt::Key_Escape);
    QCOMPARE(preguntas(m), 1);
    QVERIFY(d.isVisible());
    QCOMPARE(texto(campo), tecleado);

    // Answering Yes closes the dialog as rejected. The question count is cumulative, so it reaches
    // 2.
    m.respuestas = {IdYes};
    QTest::keyClick(&d, Qt::Key_Escape);
    QCOMPARE(preguntas(m), 2);
    QVERIFY(!d.isVisible());
    QCOMPARE(d.result(), int(QDialog::Rejected));
    QVERIFY(contenido() == guardado);
}

void TestCambiosPendientes::calculadoraMuestraLaFormaRegional_data()
{
    QTest::addColumn<QString>("liquido");
    QTest::addColumn<QString>("bruto");
    QTest::addColumn<long long>("traspasado");
    // AFP 8 % and health 7 %, no tax below 13.5 UTM: 352,941 leaves
    // 352,941 - 28,235 - 24,706 = 300,000, and 352,940 one peso less.
    QTest::newRow("300.000") << "300.000" << "352.941" << 352941LL;
}

void TestCambiosPendientes::calculadoraMuestraLaFormaRegional()
{
    QFETCH(QString, liquido);
    QFETCH(QString, bruto);
    QFETCH(long long, traspasado);
    QVariantMap fijos{{"UF", "20000"}, {"UTM", "30000"}, {"SUL_MINIMO", "135000"}, {"FAC_MINIMO", "4.75"},
                      {"IMPO_MAX", "60"}, {"SALUD", "4.2"}, {"UTIFIJA", "N"}, {"SUELDO1", "150000"},
                      {"SUELDO2", "250000"}, {"SUELDO3", "400000"}, {"PAGO1", "4000"}, {"PAGO2", "3000"},
                      {"PAGO3", "1000"}, {"COLACION", "0"}, {"MOVILIZA", "0"}};
    agregaTramosImpuesto(fijos);
    inserta(CarpetaMes(), "fijos", fijos);
    // The AFP that is selected below, with an 8 % contribution and no SIS charge.
    inserta(estado::CarpetaDatos, "afp", {{"AFP_CODIGO", "01"}, {"AFP_NOMBRE", "MODELO"}, {"AFP_COTIZA", 8.0}, {"AFP_SIS", 0.0}});

    TFrmCalSueldoBruto c(QStringLiteral("0.6"));
    long long recibido = -1;
    // Records what SpeedButton2 passes on; -1 remains if nothing is passed.
    c.traspasa = [&](long long s) { recibido = s; };
    auto *afp = c.findChild<QComboBox *>("DBLookupComboBox1");
    afp->setCurrentIndex(afp->findData("01"));
    // The click handler is called directly after the selection, as a clerk's click would call it.
    c.DBLookupComboBox1Click();
    c.findChild<QLineEdit *>("CuEdLiquido")->setText(liquido);
    c.CuEdLiquidoExit();
    // On a mismatch the last message shown is printed, which carries the calculator's complaint.
    QVERIFY2(c.findChild<QLineEdit *>("EdSueldoBruto")->text() == bruto, qPrintable(m_entorno->mensajes().ultimo()));
    QCOMPARE(c.findChild<QLineEdit *>("EdImpuesto")->text(), QStringLiteral("0"));
    c.findChild<QPushButton *>("SpeedButton2")->click();
    QCOMPARE(recibido, traspasado);
}

PRUEBA_PANTALLAS_MAIN(TestCambiosPendientes)
#include "test_cambios_pendientes.moc"
