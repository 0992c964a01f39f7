/*
 * Qt tests for the legal-articles window, which edits two parallel lists of paragraphs and their
 * explanations and stores them in ProgramaCfg under articulosDeLey and explicacionArticulos. Each
 * test starts from a fresh EntornoPrueba. Most tests seed the lists with fijaArticulosDeLey, drive
 * the window through its buttons, edits and lists, and then read the stored lists back or check
 * the last message. The tests show that Agregar and Aceptar commit a pair, that Cerrar rewrites
 * both lists, that a closed month leaves only Cerrar and Ayuda active, and that printing uses what
 * is stored rather than what is on screen.
 */
#include "core/configuracion.h"
#include "masterdata/ui/articulos_ventana.h"
#include "masterdata/ui/dialogo_modal.h"
#include "../maestros_prueba.h"
#include "support/cifras_prueba.h"
#include "support/aplicacion_prueba.h"
#include "support/disco_lleno.h"
#include "support/entorno_prueba.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

class TestArticulosVentana : public QObject {
    Q_OBJECT
private slots:
    void listaVaciaAgregaPrimerPar();
    void agregaDosSeguidosConAgregar();
    void seleccionParalelaYModifica();
    void eliminaUltimoSeleccionaAnterior();
    void rechazaTextosQueCorrompen();
    void mesCerradoSoloCierra();
    void imprimeLoGuardado();
    void cierraAunqueNoSePuedaGuardar();
};

// Closing writes the lists; a full disk is told and the window closes all
// the same, the stored lists as they were.
void TestArticulosVentana::cierraAunqueNoSePuedaGuardar()
{
    EntornoPrueba entorno;
    ProgramaCfg().fijaArticulosDeLey({"A1"}, {"E1"});
    TFormaArticulos v;
    v.show();
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    {
        // The disk-full condition lasts only for this block, so the reads of ProgramaCfg after it
        // see the file normally again.
        DiscoLleno lleno(QStringLiteral("Programa.cfg"), 0);
        v.BtnCancelar->click();
    }
    QVERIFY(!v.isVisible());
    const QString dicho = entorno.mensajes().ultimo();
    QVERIFY2(dicho.startsWith("No se guardaron los cambios de la lista de artículos."), qPrintable(dicho));
    // The message must name the config file's own path, not just report a failed write.
    QVERIFY2(DiceDiscoLleno(dicho, ProgramaCfg().ruta()), qPrintable(dicho));
    // The stored list still holds the seeded A1, which shows the failed write left the earlier
    // contents in place.
    QCOMPARE(ProgramaCfg().articulosDeLey(), QStringList{"A1"});
}

void TestArticulosVentana::listaVaciaAgregaPrimerPar()
{
    EntornoPrueba entorno;
    TFormaArticulos v;
    QCOMPARE(v.LstBoxParrafo->count(), 0);
    QVERIFY(!v.EdParrafo->isEnabled());
    // Nothing to change on an empty list: the fields stay shut.
    v.BtnModificar->click();
    QVERIFY(!v.EdParrafo->isEnabled() && !v.EdExplica->isEnabled());
    // An empty modo string means the window is neither inserting nor editing.
    QCOMPARE(v.modo(), QString());
    v.BtnAgregar->click();
    QCOMPARE(v.modo(), QStringLiteral("INSERT"));
    QVERIFY(v.EdParrafo->isEnabled() && v.EdExplica->isEnabled());
    v.EdParrafo->setText("Art. 159 N°2");
    v.EdExplica->setText("Renuncia del trabajador");
    v.BtnAceptar->click();
    QVERIFY(!v.EdParrafo->isEnabled());
    QCOMPARE(v.LstBoxParrafo->count(), 1);
    QCOMPARE(ProgramaCfg().articulosDeLey(), QStringList{"Art. 159 N°2"});
    QCOMPARE(ProgramaCfg().explicacionArticulos(), QStringList{"Renuncia del trabajador"});
    QVERIFY(entorno.mensajes().mostrados.isEmpty());
}

void TestArticulosVentana::agregaDosSeguidosConAgregar()
{
    EntornoPrueba entorno;
    TFormaArticulos v;
    v.BtnAgregar->click();
    v.EdParrafo->setText("A1");
    v.EdExplica->setText("E1");
    v.BtnAgregar->click();   // the edits were open: the pair is appended and they clear
    QCOMPARE(v.LstBoxParrafo->count(), 1);
    QCOMPARE(v.EdParrafo->text(), QString());
    v.EdParrafo->setText("A2");
    v.BtnAgregar->click();   // explanation missing
    // A pair with only a paragraph is refused with MsjArticuloVacio and nothing is appended, so
    // the count stays at 1.
    QCOMPARE(entorno.mensajes().ultimo(), MsjArticuloVacio);
    QCOMPARE(v.LstBoxParrafo->count(), 1);
    // "&Cerrar" writes what is on the lists.
    v.BtnCancelar->click();
    // Only A1 is stored, because the half-filled A2 was never appended.
    QCOMPARE(ProgramaCfg().articulosDeLey(), QStringList{"A1"});
}

void TestArticulosVentana::seleccionParalelaYModifica()
{
    EntornoPrueba entorno;
    ProgramaCfg().fijaArticulosDeLey({"A1", "A2", "A3"}, {"E1", "E2", "E3"});
    TFormaArticulos v;
    QCOMPARE(v.EdParrafo->text(), QStringLiteral("A1"));
    // Moving the explanation list also moves the paragraph list to the same row and refills both
    // edits, which keeps the two lists row-aligned.
    v.LstBoxExplica->setCurrentRow(1);
    QCOMPARE(v.LstBoxParrafo->currentRow(), 1);
    QCOMPARE(v.EdParrafo->text(), QStringLiteral("A2"));
    QCOMPARE(v.EdExplica->text(), QStringLiteral("E2"));
    // Pressing Return on the paragraph list switches the window into EDIT mode for the selected
    // row.
    QTest::keyClick(v.LstBoxParrafo, Qt::Key_Return);
    QCOMPARE(v.modo(), QStringLiteral("EDIT"));
    v.BtnModificar->click();
    v.EdExplica->setText("E2 corregida");
    v.BtnAceptar->click();
    // Only row 1's explanation changes, and the paragraph list is rewritten unchanged alongside
    // it.
    QCOMPARE(ProgramaCfg().explicacionArticulos(), (QStringList{"E1", "E2 corregida", "E3"}));
    QCOMPARE(ProgramaCfg().articulosDeLey(), (QStringList{"A1", "A2", "A3"}));
}

void TestArticulosVentana::eliminaUltimoSeleccionaAnterior()
{
    EntornoPrueba entorno;
    ProgramaCfg().fijaArticulosDeLey({"A1", "A2", "A3"}, {"E1", "E2", "E3"});
    TFormaArticulos v;
    v.LstBoxParrafo->setCurrentRow(2);
    // Removing the last row (index 2) moves the selection to the previous row, index 1, on both
    // lists.
    v.BtnEliminar->click();
    QCOMPARE(v.LstBoxParrafo->count(), 2);
    QCOMPARE(v.LstBoxParrafo->currentRow(), 1);
    QCOMPARE(v.LstBoxExplica->currentRow(), 1);
    QCOMPARE(v.EdParrafo->text(), QStringLiteral("A2"));
    v.LstBoxParrafo->setCurrentRow(0);
    v.BtnEliminar->click();
    // After row 0 is removed, the surviving pair A2/E2 becomes current and fills the edits.
    QCOMPARE(v.EdExplica->text(), QStringLiteral("E2"));
    v.BtnCancelar->click();
    QCOMPARE(ProgramaCfg().articulosDeLey(), QStringList{"A2"});
    QCOMPARE(ProgramaCfg().explicacionArticulos(), QStringList{"E2"});
}

void TestArticulosVentana::rechazaTextosQueCorrompen()
{
    EntornoPrueba entorno;
    ProgramaCfg().fijaArticulosDeLey({"A1"}, {"E1"});
    TFormaArticulos v;
    v.BtnAgregar->click();
    // The paragraph contains '=', and the window refuses it with a message containing "no puede
    // contener".
    v.EdParrafo->setText("Art. 161 = necesidades");
    v.EdExplica->setText("Necesidades de la empresa");
    v.BtnAceptar->click();
    QVERIFY(entorno.mensajes().ultimo().contains("no puede contener"));
    v.BtnAgregar->click();
    v.EdParrafo->setText("A2");
    v.EdExplica->setText("e1");   // the same key as E1 in the file
    v.BtnAceptar->click();
    QVERIFY(entorno.mensajes().ultimo().contains("ya está en la lista"));
    // Neither rejected pair reaches the config, so both lists keep only the seeded entries.
    QCOMPARE(ProgramaCfg().articulosDeLey(), QStringList{"A1"});
    QCOMPARE(ProgramaCfg().explicacionArticulos(), QStringList{"E1"});
}

void TestArticulosVentana::mesCerradoSoloCierra()
{
    EntornoPrueba entorno;
    creaEmpresaPrueba("001", 2026, 7);
    activaEmpresaPrueba("001", 2026, 7);
    InicializaEmpresaCfg("001", 2026, 7);
    CierraMes(2026, 7);
    ProgramaCfg().fijaArticulosDeLey({"A1", "A2"}, {"E1", "E2"});
    TFormaArticulos v;
    // With the month closed, the lists, edits and editing buttons are disabled, while Cerrar and
    // Ayuda stay usable.
    QVERIFY(!v.LstBoxParrafo->isEnabled());
    QVERIFY(!v.EdParrafo->isEnabled());
    QVERIFY(!v.BtnAgregar->isEnabled());
    QVERIFY(!v.BtnAceptar->isEnabled());
    QVERIFY(v.BtnCancelar->isEnabled());
    QVERIFY(v.BtnAyuda->isEnabled());
    // The config file is deleted first, so the comparisons below pass only if closing wrote both
    // lists anew.
    QFile::remove(ProgramaCfg().ruta());
    v.BtnCancelar->click();   // still rewrites both sections, unchanged
    QCOMPARE(ProgramaCfg().articulosDeLey(), (QStringList{"A1", "A2"}));
    QCOMPARE(ProgramaCfg().explicacionArticulos(), (QStringList{"E1", "E2"}));
}

void TestArticulosVentana::imprimeLoGuardado()
{
    EntornoPrueba entorno;
    ProgramaCfg().fijaArticulosDeLey({"A1"}, {"E1"});
    TFormaArticulos v;
    v.BtnAgregar->click();
    v.EdParrafo->setText("A2");
    v.EdExplica->setText("E2");
    v.BtnAgregar->click();   // on the screen, not yet saved
    QStringList textos;
    // The report hook checks that no figure lacks a value or sits out of place, then captures
    // d.textos(1) for the checks below.
    salidaReporte() = [&](const reporte::DocumentoPreparado &d, DestinoReporte) { QCOMPARE(CifrasSinValor(d).join(QStringLiteral(" | ")), QString()); QCOMPARE(CifrasFueraDeLugar(d).join(QStringLiteral(" | ")), QString()); textos = d.textos(1); };
    v.BitBtn1->click();
    // The hook is cleared so later report output is not intercepted by this lambda.
    salidaReporte() = nullptr;
    QVERIFY(textos.contains("A1"));
    // A2 was added on screen but never stored, so it is absent from the printout.
    QVERIFY(!textos.contains("A2"));
}

PRUEBA_PANTALLAS_MAIN(TestArticulosVentana)
#include "test_articulos_ventana.moc"
