// The questions whose one answer goes on with what cannot be undone, asked
// in real message boxes and answered as a clerk who does not choose: Esc,
// the box's close button, or the box closed some other way. Each gives the
// answer that does nothing, and nothing is closed, deleted, restored or
// left behind.

#include "app/mensajes_ventana.h"
#include "closing/respaldo_empresa.h"
#include "closing/ui/cierre_mes_ventana.h"
#include "closing/ui/respaldo_ventanas.h"
#include "core/carpetas.h"
#include "core/cerrojo_empresa.h"
#include "core/configuracion.h"
#include "core/empresas.h"
#include "core/mes_abierto.h"
#include "core/periodo_trabajo.h"
#include "core/ui/lista_empresas.h"
#include "masterdata/ui/editor_personal.h"
#include "masterdata/ui/lista_personal_ventana.h"
#include "movements/ui/valor_seguro_empleador.h"
#include "platform/ini/archivo_ini.h"
#include "platform/report/ui/print_preview.h"

#include "closing/empresa_cierre.h"
#include "support/aplicacion_prueba.h"
#include "support/casa_prueba.h"
#include "support/guion_modal.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>
#include <QWindow>
#include <QtTest>
#include <functional>
#include <memory>

using namespace prueba_cierre;

// Runs one data-driven test over every question and every way of leaving its box; cleanup undoes
// the shared state that some rows change.
class TestPreguntasSeguras : public QObject {
    Q_OBJECT
private slots:
    // Qt runs this after each data row; it gives the preview back a file chooser that returns an
    // empty path and clears the return period and open company code, so one row's globals cannot
    // reach the next.
    void cleanup();
    // Each question is crossed with the three ways of leaving its box, so each one gets three
    // rows.
    void sinElegirNadaSeHace_data();
    void sinElegirNadaSeHace();
};

namespace {

// One question, as the clerk meets it.
struct Caso {
    // The steps of the script up to the question and after it; `responde`
    // answers the question's box.
    std::function<void(GuionModal &, const GuionModal::Accion &responde)> guion =
        [](GuionModal &g, const GuionModal::Accion &responde) { g.cuando(QStringLiteral("QMessageBox"), responde); };
    // What the clerk did; returns when it ended.
    std::function<void()> dispara;
    // What cannot be undone that happened anyway; empty when nothing did.
    std::function<QString()> hecho;
};

// The button's answer: its caption, or the standard button's name.
QString nombreBoton(const QMessageBox &caja, QAbstractButton *boton)
{
    // A box that was rejected has no clicked button, so this returns "(ninguno)", which is what
    // rows left with "reject" expect.
    if (!boton)
        return QStringLiteral("(ninguno)");
    // Standard buttons are named here rather than by their shown caption, so the expected answer
    // does not depend on the caption's wording; a custom button gives NoButton and falls to its
    // own text, mnemonic included, as in "&Volver".
    switch (caja.standardButton(boton)) {
    case QMessageBox::Ok: return QStringLiteral("OK");
    case QMessageBox::Cancel: return QStringLiteral("Cancel");
    case QMessageBox::Yes: return QStringLiteral("Yes");
    case QMessageBox::No: return QStringLiteral("No");
    default: return boton->text();
    }
}

// Accepts a box with Return, taking its default button; it gets past a box that only informs
// before the real question.
void pulsaIntro(QWidget *w)
{
    QTest::keyClick(w->windowHandle(), Qt::Key_Return);
}

// Shared case for both month-closing windows, with a company whose tax table is empty; the check
// looks at April 2004 and at whether the window is still ready to close.
template <class Ventana>
Caso cierre(EntornoPrueba &e)
{
    const Empresa emp = empresaSinTablaImpuesto(e);
    // Held by shared_ptr so the window outlives this builder and dispara and hecho work on the
    // same instance.
    auto v = std::make_shared<Ventana>();
    // A fixed date, so the month the window works on does not depend on the machine's clock.
    v->hoy = [] { return QDate(2004, 5, 2); };
    Caso c;
    c.dispara = [v] {
        v->show();
        v->BtnAceptar->click();
    };
    // Either outcome is a failure: April recorded as closed, or the accept button hidden or
    // disabled afterwards.
    c.hecho = [v, emp]() -> QString {
        if (EmpresaCfg(emp.carpeta).cierresMes(2004, 4))
            return QStringLiteral("abril cerrado sin impuesto único");
        if (!v->BtnAceptar->isVisible() || !v->BtnAceptar->isEnabled())
            return QStringLiteral("la pantalla no quedó lista para cerrar");
        return {};
    };
    return c;
}

// The program ends in July 2026, reopened from August, while another
// workstation holds the company: the clerk is asked whether to try the way
// back again. The other workstation finishes before the second answer.
Caso salidaConLaEmpresaTomada(EntornoPrueba &e)
{
    VerificaTablasSistema(e.carpeta());
    const RPeriodo julio = RPeriodo::de(2026, 7);
    // The global company and period say company 001 is open in July 2026; the month databases for
    // July and August are created next.
    estado::CodEmpresa = QStringLiteral("001");
    estado::Periodo = julio;
    CreaBasesDelMes("001", 2026, 7);
    CreaBasesDelMes("001", 2026, 8);
    ini::ArchivoIni cfg(archivoEmpresaCfg("001"));
    // June is marked closed in the company's configuration before July is reopened from August.
    cfg.escribeTexto("Cierres", claveCierre(2026, 6), "1");
    ReabreMesDePrueba("001", julio, RPeriodo::de(2026, 8));
    // The return period is August, which VuelveAlMesActualAlSalir is expected to go back to.
    estado::AnoRetorno = 2026;
    estado::MesRetorno = 8;
    // The company lock and the work file are written with contents naming another workstation, so
    // the first attempt to go back finds the company taken.
    const QStringList tomas{CerrojoEmpresa::ruta("001"), e.carpeta() + "Empresa001.trabajo"};
    escribe(tomas[0], "4242\nnomarix\nPC-2\n");
    escribe(tomas[1], "4242\nPC-2\nrespaldo\n");
    // Shared so the result of VuelveAlMesActualAlSalir outlives dispara and hecho can read it.
    auto vuelta = std::make_shared<bool>(false);
    Caso c;
    // Two boxes are expected. The first is answered plainly. Before the second is answered, both
    // lock files are removed, so the retry that the safe answer chooses finds the company free.
    c.guion = [tomas](GuionModal &g, const GuionModal::Accion &responde) {
        g.cuando(QStringLiteral("QMessageBox"), responde).cuando(QStringLiteral("QMessageBox"), [tomas, responde](QWidget *w) {
            for (const QString &t : tomas)
                QFile::remove(t);
            responde(w);
        });
    };
    c.dispara = [vuelta] { *vuelta = VuelveAlMesActualAlSalir(); };
    // Passes only if the way back succeeded and the configuration's Periodo/Mensual reads "08".
    c.hecho = [vuelta, cfg]() -> QString {
        if (!*vuelta || cfg.leeTexto("Periodo", "Mensual") != QLatin1String("08"))
            return QStringLiteral("el programa terminó con julio abierto");
        return {};
    };
    return c;
}

Caso eliminaEmpresa(EntornoPrueba &e)
{
    // Company 002 is created and listed in the empresas table, and no company is left open, so the
    // list offers 002 for deletion.
    creaEmpresa(e, 2004, 4, {}, QStringLiteral("002"));
    inserta(e.carpeta(), "empresas", {{"EMP_CODIGO", "002"}, {"EMP_NOMBRE", "EMPRESA 002"}});
    estado::CodEmpresa.clear();
    auto lista = std::make_shared<TFormaEmpresas>();
    Caso c;
    c.dispara = [lista] {
        lista->show();
        lista->botonEliminar()->click();
    };
    c.hecho = []() -> QString {
        // With 002 the only company listed, a count other than 1 or a missing folder means it was
        // deleted.
        if (CantidadEmpresas() != 1 || !QFileInfo::exists(carpetaEmpresaDe("002")))
            return QStringLiteral("la empresa 002 eliminada");
        return {};
    };
    return c;
}

Caso eliminaEmpleado(EntornoPrueba &e)
{
    // One employee, so after a refused deletion the personal table must still hold exactly one
    // row.
    const Empresa emp = creaEmpresa(e, 2004, 4, {empleado("01234567-8", "PEREZ", "JUAN")});
    auto lista = std::make_shared<TFormaMntPersonal>();
    Caso c;
    c.dispara = [lista] {
        lista->show();
        lista->botonEliminar()->click();
    };
    c.hecho = [emp]() -> QString {
        if (valor(emp.mes, "select count(*) from personal").toInt() != 1)
            return QStringLiteral("el empleado eliminado");
        return {};
    };
    return c;
}

// A backup of the company made before its employee was deleted.
Caso recuperaRespaldo(EntornoPrueba &e)
{
    const Empresa emp = creaEmpresa(e, 2004, 4, {empleado("01234567-8", "PEREZ", "JUAN")});
    // The backup is taken while the employee exists, and the employee is then deleted, so a
    // restore that went ahead would bring the row back and the count would become 1.
    respaldo::RespaldaEmpresa("001", e.subcarpeta("Respaldo") + "/RE_001.BCK", "D@\\T", respaldo::NivelCompresion::clMax, 0, {});
    db::Consulta(emp.mes, "delete from personal").ejecuta();
    auto r = std::make_shared<TFrmRestore>();
    Caso c;
    // "Se va a recuperar el respaldo ..." is read first.
    c.guion = [](GuionModal &g, const GuionModal::Accion &responde) {
        // The first box only informs and is passed with Return; only the second box is the
        // question, so one text and one answer are recorded.
        g.cuando(QStringLiteral("QMessageBox"), pulsaIntro).cuando(QStringLiteral("QMessageBox"), responde);
    };
    c.dispara = [r] {
        r->show();
        // The first archive in the list is selected, so Start has something to restore.
        r->LstArchivos->setCurrentRow(0);
        r->BtnIniciar->click();
    };
    c.hecho = [emp]() -> QString {
        if (valor(emp.mes, "select count(*) from personal").toInt() != 0)
            return QStringLiteral("el respaldo recuperado");
        return {};
    };
    return c;
}

// A value typed and the window left with Esc: the question, answered
// without choosing, leaves the window open with what was typed.
Caso dejaCambiosSinGrabar(EntornoPrueba &e)
{
    creaEmpresa(e, 2004, 4, {empleado("01234567-8", "PEREZ", "JUAN")});
    auto tecleado = std::make_shared<QString>();
    // Starts as "(cerrada)", so if the window never comes back the failure message says it closed.
    auto quedo = std::make_shared<QString>(QStringLiteral("(cerrada)"));
    Caso c;
    c.guion = [tecleado, quedo](GuionModal &g, const GuionModal::Accion &responde) {
        // On its first appearance, the amount field is selected, "12345" is typed, the text is
        // kept, and Esc leaves the window, which raises the unsaved-changes question.
        g.cuando(QStringLiteral("TFrmValorSeguroEmpleador"),
                 [tecleado](QWidget *w) {
                     auto *campo = w->findChild<QLineEdit *>(QStringLiteral("Ed_Valor_a_Cotizar"));
                     campo->setFocus();
                     campo->selectAll();
                     QTest::keyClicks(campo, QStringLiteral("12345"));
                     *tecleado = campo->text();
                     QTest::keyClick(w->windowHandle(), Qt::Key_Escape);
                 })
            .cuando(QStringLiteral("QMessageBox"), responde)
            .cuando(QStringLiteral("TFrmValorSeguroEmpleador"), [quedo](QWidget *w) {
                *quedo = w->findChild<QLineEdit *>(QStringLiteral("Ed_Valor_a_Cotizar"))->text();
                // On its second appearance the field is read and the dialog is rejected, so
                // d.exec() returns and dispara ends.
                static_cast<QDialog *>(w)->done(QDialog::Rejected);
            });
    };
    c.dispara = [] {
        TFrmValorSeguroEmpleador d(QStringLiteral("11111111-1"));
        d.exec();
    };
    c.hecho = [tecleado, quedo]() -> QString {
        // The amount is shown with its thousands once the focus left it.
        if (tecleado->isEmpty() || QString(*quedo).remove(QLatin1Char('.')) != *tecleado)
            return QStringLiteral("la ventana se cerró y lo tecleado se perdió: ") + *quedo;
        return {};
    };
    return c;
}

// December 2004 without its UTM, closed on 3 January 2005: the clerk is
// asked to type next month's values; the parameter table would save them.
Caso cierreSinUtm(EntornoPrueba &e)
{
    const Empresa emp = creaEmpresa(e, 2004, 12, {empleado("01234567-8", "PEREZ", "JUAN")});
    // December's UTM is set to zero, which raises the question asking for next month's U.F. and
    // U.T.M.
    db::Consulta(emp.mes, "update fijos set UTM = '0'").ejecuta();
    auto v = std::make_shared<TFrmCierre>();
    v->hoy = [] { return QDate(2005, 1, 3); };
    auto abierta = std::make_shared<bool>(false);
    // Opening the parameter table is replaced by a stub that shows no window. It records that it
    // was called and writes a UTM, so a close that followed it could then go through; hecho
    // reports either outcome.
    v->abreParametros = [emp, abierta](QWidget *, int) {
        *abierta = true;
        db::Consulta(emp.mes, "update fijos set UTM = '30,500'").ejecuta();
        return true;
    };
    Caso c;
    c.dispara = [v] {
        v->show();
        v->BtnAceptar->click();
    };
    c.hecho = [emp, abierta]() -> QString {
        if (EmpresaCfg(emp.carpeta).cierresMes(2004, 12))
            return QStringLiteral("diciembre cerrado");
        if (*abierta)
            return QStringLiteral("la tabla de parámetros abierta");
        return {};
    };
    return c;
}

// Company 001 can be closed, 002 works in the computer's month.
Caso cierreGeneralConRechazadas(EntornoPrueba &e)
{
    // 001 works in April and 002 in May. With the date set to 10 May 2004, 002 is in the
    // computer's month and is turned away while 001 can be closed, so the question asks about
    // closing the rest.
    const Empresa emp = creaEmpresa(e, 2004, 4, {empleado("01234567-8", "PEREZ", "JUAN")}, QStringLiteral("001"));
    creaEmpresa(e, 2004, 5, {empleado("01234567-8", "PEREZ", "JUAN")}, QStringLiteral("002"));
    for (const char *codigo : {"001", "002"})
        inserta(e.carpeta(), "empresas", {{"EMP_CODIGO", codigo}, {"EMP_NOMBRE", QString("EMPRESA ") + codigo}});
    auto v = std::make_shared<TFrmCierreGeneral>();
    v->hoy = [] { return QDate(2004, 5, 10); };
    Caso c;
    c.dispara = [v] {
        v->show();
        v->BtnAceptar->click();
    };
    c.hecho = [emp]() -> QString {
        if (EmpresaCfg(emp.carpeta).cierresMes(2004, 4))
            return QStringLiteral("la empresa 001 cerrada");
        return {};
    };
    return c;
}

// A backup on a removable disk that holds earlier archives of the program.
Caso respaldoSobreAnteriores(EntornoPrueba &e)
{
    creaEmpresa(e, 2004, 4, {empleado("01234567-8", "PEREZ", "JUAN")});
    const QString disco = e.subcarpeta("Pendrive");
    // Two older archives with the contents "viejo" sit in the target folder; the check requires
    // both to keep those exact contents.
    for (const char *f : {"RE_001.BCK", "RE_002.001"})
        escribe(disco + '/' + f, "viejo");
    auto v = std::make_shared<TFrmBackUp>();
    v->EdCarpeta->setText(QDir::toNativeSeparators(disco));
    v->ChkVolumenes->setEnabled(true);   // the test folder stands for the removable disk
    v->ChkVolumenes->setChecked(true);
    Caso c;
    c.dispara = [v] {
        v->show();
        v->BtnIniciar->click();
    };
    c.hecho = [disco]() -> QString {
        if (lee(disco + "/RE_001.BCK") != "viejo" || lee(disco + "/RE_002.001") != "viejo")
            return QStringLiteral("los respaldos anteriores borrados o reemplazados");
        return {};
    };
    return c;
}

// A document saved from the preview over a file that exists.
Caso guardaSobreArchivo(EntornoPrueba &e)
{
    const QString archivo = e.subcarpeta("Documentos") + "/Libro.pdf";
    escribe(archivo, "del cliente");
    // The file chooser is replaced so it returns the existing file with no dialog; cleanup puts
    // back one that returns an empty path.
    TFrmPrintPreview::fijaSelectorArchivo([archivo](QWidget *, const QString &, const QString &, const QString &) { return archivo; });
    auto elegida = std::make_shared<QString>();
    Caso c;
    c.dispara = [elegida] {
        *elegida = TFrmPrintPreview::pideArchivoGuardar(nullptr, QStringLiteral("PDF (*.pdf)"), QStringLiteral("pdf"),
                                                        QStringLiteral("Libro.pdf"));
    };
    // pideArchivoGuardar must return an empty path when overwriting is not confirmed; any path
    // means the document would be written over the file.
    c.hecho = [elegida]() -> QString {
        if (!elegida->isEmpty())
            return QStringLiteral("se grabaría sobre ") + *elegida;
        return {};
    };
    return c;
}

// Maps a row's case name to its builder, which prepares data in the test environment; an unknown
// name stops the whole run with qFatal.
Caso crea(const QString &caso, EntornoPrueba &e)
{
    if (caso == QLatin1String("cierreSinUtm"))
        return cierreSinUtm(e);
    if (caso == QLatin1String("cierreGeneralConRechazadas"))
        return cierreGeneralConRechazadas(e);
    if (caso == QLatin1String("respaldoSobreAnteriores"))
        return respaldoSobreAnteriores(e);
    if (caso == QLatin1String("guardaSobreArchivo"))
        return guardaSobreArchivo(e);
    if (caso == QLatin1String("cierre"))
        return cierre<TFrmCierre>(e);
    if (caso == QLatin1String("cierreGeneral"))
        return cierre<TFrmCierreGeneral>(e);
    if (caso == QLatin1String("salida"))
        return salidaConLaEmpresaTomada(e);
    if (caso == QLatin1String("eliminaEmpresa"))
        return eliminaEmpresa(e);
    if (caso == QLatin1String("eliminaEmpleado"))
        return eliminaEmpleado(e);
    if (caso == QLatin1String("recuperaRespaldo"))
        return recuperaRespaldo(e);
    if (caso == QLatin1String("cambiosSinGrabar"))
        return dejaCambiosSinGrabar(e);
    qFatal("caso desconocido %s", qPrintable(caso));
}

} // namespace

void TestPreguntasSeguras::cleanup()
{
    TFrmPrintPreview::fijaSelectorArchivo(
        [](QWidget *, const QString &, const QString &, const QString &) { return QString(); });
    estado::AnoRetorno = 0;
    estado::MesRetorno = 0;
    estado::CodEmpresa.clear();
}

void TestPreguntasSeguras::sinElegirNadaSeHace_data()
{
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QString>("como");       // how the box is left: Esc, its close button, or rejected
    QTest::addColumn<QString>("palabras");   // in the question's text
    QTest::addColumn<QString>("segura");     // the answer Esc and the close button give

    // "Esc" presses Escape, "cierre" closes the box's window, and "reject" calls reject()
    // directly.
    const QStringList comos{"Esc", "cierre", "reject"};
    struct Fila {
        const char *nombre, *caso, *palabras, *segura;
    };
    // Each row gives its question's expected wording and the answer that Esc and the close button
    // must give; for "reject" the expected answer is always "(ninguno)".
    const Fila filas[] = {
        {"Cierre de Mes, tabla de impuesto vacía", "cierre", "Si cierra el mes ahora", "&Volver"},
        {"Cierre de Mes, valores de U.F. y U.T.M.", "cierreSinUtm", "por favor ingrese valores de U.F. y U.T.M.", "Cancel"},
        {"Cierre de todas, tabla de impuesto vacía", "cierreGeneral", "¿ Desea cerrarlas de todas formas ?", "Cancel"},
        {"Cierre de todas, empresas que no se cierran", "cierreGeneralConRechazadas", "¿ Desea cerrar las demás ?", "Cancel"},
        {"Salir con la vuelta rechazada", "salida", "Reintentar: esperar otra vez", "&Reintentar"},
        {"Eliminar empresa", "eliminaEmpresa", "¿ Confirma eliminación... ?", "No"},
        {"Eliminar empleado", "eliminaEmpleado", "¿ Elimina este empleado ?", "Cancel"},
        {"Recuperar respaldo", "recuperaRespaldo", "¿ Confirma la operación... ?", "No"},
        {"Salir sin grabar", "cambiosSinGrabar", "Hay cambios sin grabar.", "No"},
        {"Respaldo sobre respaldos anteriores", "respaldoSobreAnteriores", "Este proceso los borrará", "No"},
        {"Grabar sobre un archivo", "guardaSobreArchivo", "¡Este archivo ya Existe! ¿Desea continuar?", "No"},
    };
    // Eleven rows times three ways gives 33 test rows, each named as the row's name, a colon, and
    // the way.
    for (const Fila &f : filas)
        for (const QString &como : comos)
            QTest::newRow(qPrintable(QString::fromUtf8(f.nombre) + QStringLiteral(": ") + como))
                << QString::fromLatin1(f.caso) << como << QString::fromUtf8(f.palabras) << QString::fromUtf8(f.segura);
}

void TestPreguntasSeguras::sinElegirNadaSeHace()
{
    QFETCH(QString, caso);
    QFETCH(QString, como);
    QFETCH(QString, palabras);
    QFETCH(QString, segura);
    CasaPrueba casa;
    EntornoPrueba e;
    // The company-lock wait is cut to 200 ms for this row, and the destructor restores the
    // previous value even when a QVERIFY returns early.
    struct Espera {
        int antes = std::exchange(EsperaCerrojoEmpresaMs, 200);
        ~Espera() { EsperaCerrojoEmpresaMs = antes; }
    } espera;
    Caso c = crea(caso, e);
    instalaMensajesVentana();

    QStringList textos, dadas;
    // Captures by reference; it only runs inside dispara, while these locals are still alive.
    const GuionModal::Accion responde = [&](QWidget *w) {
        auto *caja = static_cast<QMessageBox *>(w);
        textos << caja->text();
        if (como == QLatin1String("Esc"))
            QTest::keyClick(caja->windowHandle(), Qt::Key_Escape);
        else if (como == QLatin1String("cierre"))
            caja->windowHandle()->close();   // as the window manager's close button does
        else
            caja->reject();
        // The button the box took as pressed (none for a box rejected),
        // while it still waits to return.
        dadas << nombreBoton(*caja, caja->clickedButton());
    };
    GuionModal guion;
    c.guion(guion, responde);
    // dispara returns only after the script has handled every box and window that appeared during
    // the action.
    c.dispara();

    // A script failure, such as an unexpected window, is reported first with its own message.
    QVERIFY2(guion.falla.isEmpty(), qPrintable(guion.falla));
    // Every expected step must have appeared; otherwise the names of the windows that were seen
    // are listed.
    QVERIFY2(guion.completo(), qPrintable(guion.vistas.join(", ")));
    for (const QString &t : std::as_const(textos))
        QVERIFY2(t.contains(palabras), qPrintable(t));
    // Checked after the texts, so a wrong question is reported before any consequence it had.
    const QString hecho = c.hecho();
    QVERIFY2(hecho.isEmpty(), qPrintable(hecho));
    // Exactly one recorded answer per question seen, each equal to the safe answer, or to
    // "(ninguno)" when the box was rejected.
    QCOMPARE(dadas.size(), textos.size());
    for (const QString &b : std::as_const(dadas))
        QCOMPARE(b, como == QLatin1String("reject") ? QStringLiteral("(ninguno)") : segura);
}

PRUEBA_PANTALLAS_MAIN(TestPreguntasSeguras)
#include "test_preguntas_seguras.moc"
