// Every editor that rewrites a whole row from its screen: while it is open,
// another window saves a change to the same row; the editor's save is then
// refused in words, writes nothing and keeps what the clerk typed; told,
// the clerk saves again and what was typed goes in.
#include "core/configuracion.h"
#include "core/estado.h"
#include "core/ui/editor_empresa.h"
#include "masterdata/afp_isapre.h"
#include "masterdata/cargas_retroactivas.h"
#include "masterdata/cuentas.h"
#include "masterdata/ui/cargas_ventanas.h"
#include "masterdata/ui/hoja_vida_ventana.h"
#include "masterdata/parametros.h"
#include "masterdata/secciones.h"
#include "masterdata/tipos_movimiento.h"
#include "masterdata/ui/afp_isapre_ventanas.h"
#include "masterdata/ui/cuentas_ventanas.h"
#include "masterdata/ui/dialogo_modal.h"
#include "masterdata/ui/secciones_ventanas.h"
#include "masterdata/ui/tabla_parametros.h"
#include "masterdata/ui/tipos_movimiento_ventanas.h"
#include "platform/db/consulta.h"
#include "platform/ini/archivo_ini.h"
#include "platform/widgets/edit_monto.h"
#include "../maestros_prueba.h"
#include "support/aplicacion_prueba.h"
#include "support/entorno_prueba.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

namespace {

// While alive, sets the hook returned by ejecutorModal() to hand each dialog it receives to the
// current `conduce`, yielding 0 when none is set. The destructor puts nullptr back, so no later
// window runs a lambda that captured this object. Because the lambda reads `conduce` each time it
// is called, `conduce` can be replaced after construction, as the list branches do.
struct Ejecutor {
    Ejecutor() { ejecutorModal() = [this](QDialog &d) { return conduce ? conduce(d) : 0; }; }
    ~Ejecutor() { ejecutorModal() = nullptr; }
    // Set by the list branches just before they click Modificar; left empty in the branches that
    // build the editor themselves.
    std::function<int(QDialog &)> conduce;
};

// Runs `sql` on the database of `carpeta` and returns the first column of the first row, trimmed,
// or the marker "<sin fila>" when no row comes back. A missing row therefore never compares equal
// to an empty stored value.
QString guardado(const QString &carpeta, const QString &sql)
{
    db::Consulta q(carpeta, sql);
    q.abre();
    return q.eof() ? QStringLiteral("<sin fila>") : q.texto(q.campos().value(0)).trimmed();
}

// What one case does: the other window's change and how to read it back,
// the editor's field, what the clerk types there and how it reads stored.
struct Caso {
    // Folder whose database all three statements of the case run against: the shared data folder,
    // the company folder or the month folder.
    QString carpeta;
    QString cambioOtro;      // the other window's save, as SQL
    QString leeOtro;         // the column it changed
    QString valorOtro;       // ... as it saved it
    QString leeEditor;       // the column of the editor's field
    QString campo;           // the field's object name
    // What the clerk types; also what `leeEditor` must read after the second accept, so it has to
    // be written exactly as the column stores it.
    QString tecleado;
    // Used verbatim inside the refusal text, after ", modificó ".
    QString datos;           // what the refusal calls the row
};

// The editor is open on the row as it was. The other window saves; the
// clerk types and accepts: refused in words, nothing of the clerk's
// written, the other's change kept, the typed text still on the screen.
// Accepted again, the typed text is saved.
void compruebaEditor(EntornoPrueba &entorno, QDialog &editor, const QString &boton, const Caso &c)
{
    // The field is looked up both as a line edit and as a notes box under the same object name,
    // because the hoja de vida editor keeps its text in a QPlainTextEdit; one of the two must be
    // found.
    auto *campo = editor.findChild<QLineEdit *>(c.campo);
    auto *notas = editor.findChild<QPlainTextEdit *>(c.campo);
    auto *aceptar = editor.findChild<QPushButton *>(boton);
    QVERIFY((campo || notas) && aceptar);
    // Reads back whichever of the two widgets exists, so the final check works for both kinds of
    // field.
    const auto tecleado = [&] { return campo ? campo->text() : notas->toPlainText(); };
    // Taken before the other window's save, so it holds the value the editor loaded; it proves
    // that the refused accept wrote nothing to the editor's column.
    const QString antes = guardado(c.carpeta, c.leeEditor);
    // The other window's save runs after the editor was built, so the editor still holds the row
    // as it was read, and its save must notice the difference.
    db::Consulta(c.carpeta, c.cambioOtro).ejecuta();
    if (campo)
        campo->setText(c.tecleado);
    else
        notas->setPlainText(c.tecleado);
    QSignalSpy aceptado(&editor, &QDialog::accepted);
    aceptar->click();
    // No accepted() signal: the refusal keeps the dialog open.
    QCOMPARE(aceptado.count(), 0);
    const QString dicho = entorno.mensajes().ultimo();
    QVERIFY2(dicho.contains(ini::QuienCambioDatos(true) + QStringLiteral(", modificó ") + c.datos
                            + QStringLiteral(" mientras usted los editaba")),
             qPrintable(dicho));
    QVERIFY2(dicho.contains(QStringLiteral("Sus cambios no se grabaron")), qPrintable(dicho));
    // When both columns are the same (sección, hoja de vida), this one check covers both: for
    // example, the sección still reads BODEGA, not the typed VENTAS.
    QCOMPARE(guardado(c.carpeta, c.leeOtro), c.valorOtro);
    if (c.leeOtro != c.leeEditor)
        QCOMPARE(guardado(c.carpeta, c.leeEditor), antes);
    QCOMPARE(tecleado(), c.tecleado);

    // The same button pressed again now writes, so the refusal must leave the editor ready to save
    // over the row as it now stands.
    aceptar->click();
    QCOMPARE(guardado(c.carpeta, c.leeEditor), c.tecleado);
}

} // namespace

class TestFilasComoLeidas : public QObject {
    Q_OBJECT
private slots:
    void guardadoTrasCambioDeOtro_data();
    void guardadoTrasCambioDeOtro();
};

// One row per editor; the row name is the only datum and picks the branch below.
void TestFilasComoLeidas::guardadoTrasCambioDeOtro_data()
{
    QTest::addColumn<QString>("editor");
    for (const char *e : {"empresa", "A.F.P.", "Isapre", "sección", "cuenta", "tipo de movimiento",
                          "tipo de movimiento en todas las empresas", "tabla de parámetros", "hoja de vida",
                          "cargas retroactivas"})
        QTest::newRow(e) << QString::fromUtf8(e);
}

void TestFilasComoLeidas::guardadoTrasCambioDeOtro()
{
    QFETCH(QString, editor);
    EntornoPrueba entorno;
    // Creates company 001 on July 2026 and keeps its month folder, where the monthly tables
    // (Tiposmov, personal, cargasre, fijos) are read.
    const QString mes = creaEmpresaPrueba("001", 2026, 7);
    activaEmpresaPrueba("001", 2026, 7);
    // The shared data folder holds empresas, afp and isapre; the company folder below holds
    // seccion and cuentas.
    const QString datos = estado::CarpetaDatos;
    const QString empresa = CarpetaEmpresa();
    // Declared before the list windows, so it is destroyed after them and the hook stays set while
    // any of them may open an editor.
    Ejecutor ejecutor;
    // Set only once the check has actually run: by the hook for editors opened from a list, and by
    // hand after direct calls. It is checked at the end, so a Modificar that opened nothing fails.
    bool conducido = false;
    // Stores the button name and the case by value in the hook. The Caso passed in is a temporary
    // that dies when this lambda returns, well before the modal editor runs.
    auto conduce = [&](const QString &boton, const Caso &c) {
        ejecutor.conduce = [&, boton, c](QDialog &d) {
            conducido = true;
            compruebaEditor(entorno, d, boton, c);
            // The value handed back as the editor's dialog result.
            return 0;
        };
    };

    if (editor == QLatin1String("empresa")) {
        // The company row gets these values before the editor opens, so the editor loads them with
        // the rest of the row.
        db::Consulta(datos, "update empresas set Emp_NumRut = '76086428-5', Emp_Direcc = 'AV. UNO 100', "
                            "Emp_Ciudad = 'SANTIAGO', Emp_NomRep = 'JUAN PEREZ' where Emp_Codigo = '001'")
            .ejecuta();
        TFormaModEmpresa e(false, "001");
        compruebaEditor(entorno, e, "BtnAceptar",
                        {datos, "update empresas set Emp_Direcc = 'CALLE DOS 200' where Emp_Codigo = '001'",
                         "select Emp_Direcc from empresas where Emp_Codigo = '001'", "CALLE DOS 200",
                         "select Emp_Nombre from empresas where Emp_Codigo = '001'", "EdtNombre", "ACME LIMITADA",
                         "los datos de esta empresa"});
        // No hook is involved for an editor built directly, so the flag is set here.
        conducido = true;
    } else if (editor == QLatin1String("A.F.P.") || editor == QLatin1String("Isapre")) {
        const bool afp = editor == QLatin1String("A.F.P.");
        if (afp)
            GuardaAfp({"01", "HABITAT", 11.27, "05", 1.49});
        else
            GuardaIsapre({"01", "BANMEDICA", "01"});
        // The same list window serves A.F.P. and Isapre; this global, set before the window is
        // built, picks which of the two it shows.
        estado::ModoAfp = afp;
        Tfrmingafpisapre lista;
        // Selects the first and only row, so Modificar opens the editor on it.
        lista.grilla()->setCurrentIndex(lista.grilla()->model()->index(0, 0));
        if (afp)
            conduce("BtnAceptar", {datos, "update afp set AFP_COTIZA = 10.5", "select AFP_COTIZA from afp", "10.5",
                                   "select AFP_NOMBRE from afp", "EdNombre", "HABITAT DOS", "los datos de esta A.F.P."});
        else
            conduce("BtnAceptar", {datos, "update isapre set COD_PREVIRED = '99'", "select COD_PREVIRED from isapre", "99",
                                   "select ISA_NOMBRE from isapre", "EdNombre", "BANMEDICA DOS", "los datos de esta Isapre"});
        // Modificar runs the editor modally, which goes through the hook and so through
        // compruebaEditor.
        lista.botonModificar()->click();
    } else if (editor == QStringLiteral("sección")) {
        // An empty string means the sección was saved.
        QVERIFY(secciones::GrabaSeccion(1, "ADMIN").isEmpty());
        TFrmListaSeccion lista;
        lista.grilla()->setCurrentIndex(lista.grilla()->model()->index(0, 0));
        conduce("BitBtn1", {empresa, "update seccion set SEC_NOMBRE = 'BODEGA'", "select SEC_NOMBRE from seccion", "BODEGA",
                            "select SEC_NOMBRE from seccion", "EdNombre", "VENTAS", "los datos de esta sección"});
        lista.botonModificar()->click();
    } else if (editor == QLatin1String("cuenta")) {
        // Empty text from GuardaCuenta means the account was saved.
        QCOMPARE(GuardaCuenta(empresa, {"4-01", "SUELDOS", "N", "D"}), QString());
        TFrmCuentas lista;
        lista.grilla()->setCurrentIndex(lista.grilla()->model()->index(0, 0));
        conduce("BtnAceptar", {empresa, "update cuentas set CTA_DH = 'H'", "select CTA_DH from cuentas", "H",
                               "select NOM_CUENTA from cuentas", "EdNombre", "REMUNERACIONES", "los datos de esta cuenta"});
        lista.botonModificar()->click();
    } else if (editor.startsWith(QLatin1String("tipo de movimiento"))) {
        TipoMovimiento t;
        t.codigo = "10";
        t.nombre = "AGUINALDO";
        t.tipo = TipoImponible;
        GuardaTipoMovimiento(mes, t);
        // The "todas las empresas" row needs a second company holding the same movement, so that
        // the save has another month to write to.
        const bool todas = editor.endsWith(QLatin1String("todas las empresas"));
        if (todas) {
            const QString otra = creaEmpresaPrueba("002", 2026, 7);
            GuardaTipoMovimiento(otra, t);
        }
        TFormaEdTipMov e(true, "10", "AGUINALDO");
        // Ticked only for that row, so the edit also goes to company 002.
        e.ChkTodasEmpresas->setChecked(todas);
        compruebaEditor(entorno, e, "BtnAceptar",
                        {mes, "update Tiposmov set MOV_CUENTA = '9-99'", "select MOV_CUENTA from Tiposmov where mov_codigo = '10'",
                         "9-99", "select MOV_NOMBRE from Tiposmov where mov_codigo = '10'", "EdNombre", "BONO FIESTAS",
                         "los datos de este Movimiento"});
        conducido = true;
        // The typed name reached company 002's month as well as the active one.
        if (todas)
            QCOMPARE(guardado(carpetaMesDe("002", 2026, 7), "select MOV_NOMBRE from Tiposmov where mov_codigo = '10'"),
                     QString("BONO FIESTAS"));
    } else if (editor == QLatin1String("cargas retroactivas")) {
        // The worker row comes first, since the cargas belong to that RUT.
        db::Consulta(mes, "insert into personal (PER_NUMRUT, PER_APEPAT) values ('11111111-1', 'ROJAS')").ejecuta();
        cargas::GuardaCarga({"11111111-1", 1, 12000}, true);
        TFormaEdCargas c("11111111-1");
        compruebaEditor(entorno, c, "BtnAceptar",
                        {mes, "update cargasre set CAR_VALOR = 15000", "select CAR_VALOR from cargasre", "15000",
                         "select CAR_CANTID from cargasre", "edtcantidad", "2",
                         "los datos de las cargas retroactivas de este trabajador"});
        conducido = true;
    } else if (editor == QLatin1String("hoja de vida")) {
        // The holidays add a line to the notes while the clerk edits them.
        db::Consulta(mes, "insert into personal (PER_NUMRUT, PER_MEMO) values ('11111111-1', 'INGRESO')").ejecuta();
        TFrmHojaVida h("11111111-1", {});
        // SpeedButton1 saves the notes. The window and the editor both work on PER_MEMO, so the
        // shared-column check covers both.
        compruebaEditor(entorno, h, "SpeedButton1",
                        {mes, "update personal set PER_MEMO = PER_MEMO || ' FERIADO'", "select PER_MEMO from personal",
                         "INGRESO FERIADO", "select PER_MEMO from personal", "DBMemo1", "INGRESO ASCENSO",
                         "los datos de la hoja de vida"});
        conducido = true;
    } else {
        parametros::ValoresParametros v;
        v.uf = "39000";
        v.utm = "68000";
        v.sulMinimo = "529000";
        // The active company's RUT is set before the parameters are saved and the window is built.
        estado::Empresa.RutEmpresa = "76086428-5";
        // The parameter save asks that the company is still there, its
        // settings file included.
        EmpresaCfg(empresa).fijaPeriodo(2026, 7);
        parametros::GuardaParametros(mes, v, {});
        Tfrmtablaparametros f;
        compruebaEditor(entorno, f, "Btn_Aceptar",
                        {mes, "update fijos set COLACION = '3000'", "select COLACION from fijos", "3000",
                         "select MOVILIZA from fijos", "EdMovilizacion", "2000", "los parámetros del mes"});
        conducido = true;
        // After the second accept, the window reports itself accepted.
        QVERIFY(f.resultado().aceptado);
    }
    // Fails if any branch left the editor check unrun.
    QVERIFY(conducido);
}

PRUEBA_PANTALLAS_MAIN(TestFilasComoLeidas)
#include "test_filas_como_leidas.moc"
