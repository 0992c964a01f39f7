/*
 * Tests ListaArticulos, a list of pairs of a law article and its explanation that reaches
 * Programa.cfg under two sections only through guarda and is read back by carga or ProgramaCfg.
 * Each test builds its own EntornoPrueba, so every run starts from an empty data folder. agrega
 * and reemplaza return an empty string on success and a message otherwise, and a refused call
 * leaves both lists as they were. The last test checks that ReporteArticulos prints only what was
 * saved and spreads a long list over several pages.
 */
#include "core/configuracion.h"
#include "masterdata/articulos.h"
#include "support/entorno_prueba.h"

#include <QtTest>

class TestArticulos : public QObject {
    Q_OBJECT
private slots:
    void listaVaciaPrimerPar();
    void agregaReemplazaElimina();
    void vaciosRechazados();
    void textosQueElArchivoNoGuarda_data();
    void textosQueElArchivoNoGuarda();
    void repetidosRechazados();
    void muchosParesSeGuardanTodos();
    void reporteDeLoGuardado();
};

void TestArticulos::listaVaciaPrimerPar()
{
    EntornoPrueba entorno;
    ListaArticulos l;
    l.carga();
    QCOMPARE(l.cantidad(), 0);
    // An empty string from agrega means the pair was accepted; nothing reaches the file until
    // guarda below.
    QCOMPARE(l.agrega(QStringLiteral("Art. 159 N°1"), QStringLiteral("Mutuo acuerdo de las partes")), QString());
    l.guarda();
    QFile f(estado::CarpetaDatos + "Programa.cfg");
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString texto = QString::fromUtf8(f.readAll());
    QVERIFY(texto.contains(QStringLiteral("[Artículos de Ley]")));
    // Each text is written as a key, and the single pair carries the value 0 in both sections.
    QVERIFY(texto.contains(QStringLiteral("Art. 159 N°1=0")));
    QVERIFY(texto.contains(QStringLiteral("[Explicación Artículos]")));
    QVERIFY(texto.contains(QStringLiteral("Mutuo acuerdo de las partes=0")));
}

void TestArticulos::agregaReemplazaElimina()
{
    EntornoPrueba entorno;
    ListaArticulos l;
    l.agrega("A1", "E1");
    l.agrega("A2", "E2");
    l.agrega("A3", "E3");
    // Position 1 is the second pair; the reload below shows that only that pair changed and the
    // order held.
    QCOMPARE(l.reemplaza(1, "A2b", "E2b"), QString());
    l.guarda();

    ListaArticulos leida;
    leida.carga();
    QCOMPARE(leida.articulos(), (QStringList{"A1", "A2b", "A3"}));
    QCOMPARE(leida.explicaciones(), (QStringList{"E1", "E2b", "E3"}));
    QCOMPARE(leida.elimina(2), 1);           // the last one: the previous is selected
    QCOMPARE(leida.elimina(0), 0);           // the same position again
    QCOMPARE(leida.articulos(), QStringList{"A2b"});
    QCOMPARE(leida.explicaciones(), QStringList{"E2b"});
    // Removing the only pair leaves nothing to select, so elimina returns -1.
    QCOMPARE(leida.elimina(0), -1);
    leida.guarda();
    // ProgramaCfg reads the file directly, so saving an empty list must clear both sections rather
    // than keep the earlier three pairs.
    QCOMPARE(ProgramaCfg().articulosDeLey(), QStringList());
    QCOMPARE(ProgramaCfg().explicacionArticulos(), QStringList());
}

void TestArticulos::vaciosRechazados()
{
    EntornoPrueba entorno;
    ListaArticulos l;
    // A text of only spaces counts as empty, the same as a truly empty one.
    QCOMPARE(l.agrega("A1", "  "), MsjArticuloVacio);
    QCOMPARE(l.agrega("", "E1"), MsjArticuloVacio);
    QCOMPARE(l.cantidad(), 0);
    l.agrega("A1", "E1");
    // A refused replacement keeps the old explanation, as the next check shows.
    QCOMPARE(l.reemplaza(0, "A1", ""), MsjArticuloVacio);
    QCOMPARE(l.explicaciones(), QStringList{"E1"});
}

void TestArticulos::textosQueElArchivoNoGuarda_data()
{
    QTest::addColumn<QString>("articulo");
    QTest::addColumn<QString>("explicacion");
    // Each row holds a character the file cannot keep inside a key: an equals sign, a bracket, a
    // line break, a carriage return or a leading semicolon.
    QTest::newRow("igual en el articulo") << "Art.=159" << "E";
    QTest::newRow("corchete en la explicacion") << "A" << "Causal [1]";
    QTest::newRow("salto de linea") << "A" << "linea1\nlinea2";
    QTest::newRow("retorno") << "A\rB" << "E";
    QTest::newRow("comentario") << ";A" << "E";
}

void TestArticulos::textosQueElArchivoNoGuarda()
{
    QFETCH(QString, articulo);
    QFETCH(QString, explicacion);
    EntornoPrueba entorno;
    ListaArticulos l;
    l.agrega("A0", "E0");
    QVERIFY(!l.agrega(articulo, explicacion).isEmpty());
    // Both the add and the replace must refuse the texts, and the lists must still hold only the
    // first pair.
    QVERIFY(!l.reemplaza(0, articulo, explicacion).isEmpty());
    QCOMPARE(l.articulos(), QStringList{"A0"});
    QCOMPARE(l.explicaciones(), QStringList{"E0"});
}

void TestArticulos::repetidosRechazados()
{
    EntornoPrueba entorno;
    ListaArticulos l;
    l.agrega("Art. 160", "Conducta indebida");
    // The file's keys ignore case: a repeated text would collapse and shift
    // every later pair.
    QVERIFY(!l.agrega("ART. 160", "Otra").isEmpty());
    // The repeat check also ignores case for explanations, even when the article is new.
    QVERIFY(!l.agrega("Art. 161", "conducta indebida").isEmpty());
    QCOMPARE(l.cantidad(), 1);
    // Rewriting a pair with its own texts is fine.
    QCOMPARE(l.reemplaza(0, "Art. 160", "Conducta indebida grave"), QString());
}

void TestArticulos::muchosParesSeGuardanTodos()
{
    EntornoPrueba entorno;
    ListaArticulos l;
    // 250 pairs check that saving keeps every pair, and the last explanation shows that the order
    // holds to the end.
    for (int i = 0; i < 250; ++i)
        QCOMPARE(l.agrega(QStringLiteral("Art %1").arg(i), QStringLiteral("Causal %1").arg(i)), QString());
    l.guarda();
    ListaArticulos leida;
    leida.carga();
    QCOMPARE(leida.cantidad(), 250);
    QCOMPARE(leida.explicaciones().last(), QStringLiteral("Causal 249"));
}

void TestArticulos::reporteDeLoGuardado()
{
    EntornoPrueba entorno;
    ListaArticulos l;
    l.agrega("Art. 159 N°1", "Mutuo acuerdo");
    l.guarda();
    // The report reads the file, so this pair, added after guarda, stays out of it.
    l.agrega("Art. 161", "Necesidades de la empresa");   // not saved: not printed
    const auto doc = ReporteArticulos();
    QCOMPARE(doc.cantidadPaginas(), 1);
    const QStringList t = doc.textos(1);
    for (const char *s : {"ARTICULOS DE LEY", "Articulos", "Causal", "Art. 159 N°1", "Mutuo acuerdo"})
        QVERIFY2(t.contains(QString::fromUtf8(s)), s);
    QVERIFY(!t.contains(QStringLiteral("Art. 161")));

    ListaArticulos larga;
    for (int i = 0; i < 250; ++i)
        larga.agrega(QStringLiteral("Art %1").arg(i), QStringLiteral("Causal %1").arg(i));
    larga.guarda();
    const auto varias = ReporteArticulos();
    // 250 rows do not fit on one page.
    QVERIFY(varias.cantidadPaginas() > 1);
    QStringList todos;
    for (int p = 1; p <= varias.cantidadPaginas(); ++p)
        todos += varias.textos(p);
    QVERIFY(todos.contains(QStringLiteral("Art 249")) && todos.contains(QStringLiteral("Causal 249")));
    // The title is counted over all pages and appears once, so it is not repeated on later pages.
    QCOMPARE(todos.count(QStringLiteral("ARTICULOS DE LEY")), 1);
}

QTEST_MAIN(TestArticulos)
#include "test_articulos.moc"
