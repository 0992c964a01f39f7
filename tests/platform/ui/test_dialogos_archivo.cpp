// Qt's own save dialog as the program opens it: in the proposed folder on the
// proposed name, and a name typed without an extension written with the
// default one, also when the overwrite question is asked.

#include "platform/widgets/dialogo_carpeta.h"
#include "support/aplicacion_prueba.h"
#include "support/guion_modal.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QtTest>

class TestDialogosArchivo : public QObject {
    Q_OBJECT
private slots:
    void grabarConExtension_data();
    void grabarConExtension();
    void reemplazoPreguntaPorElArchivoFinal();
};

void TestDialogosArchivo::grabarConExtension_data()
{
    QTest::addColumn<QString>("propuesto");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("tecleado");   // empty: the proposed name stays
    QTest::addColumn<QString>("elegido");
    QTest::newRow("el nombre propuesto") << "PreviRed001042004.txt" << "txt" << "" << "PreviRed001042004.txt";
    QTest::newRow("sin extensión") << "PreviRed001042004.txt" << "txt" << "marzo" << "marzo.txt";
    QTest::newRow("con la suya") << "PreviRed001042004.txt" << "txt" << "marzo.txt" << "marzo.txt";
    QTest::newRow("la de la caja") << "ccaf001042004.r01" << "r01" << "marzo" << "marzo.r01";
    QTest::newRow("otra extensión se respeta") << "ccaf001042004.r01" << "r01" << "marzo.dat" << "marzo.dat";
}

void TestDialogosArchivo::grabarConExtension()
{
    QFETCH(QString, propuesto);
    QFETCH(QString, extension);
    QFETCH(QString, tecleado);
    QFETCH(QString, elegido);
    QTemporaryDir raiz;
    // The proposed folder does not exist yet: the dialog makes it and opens there.
    const QString carpeta = raiz.filePath("Documents");
    QString abierta, nombre;
    GuionModal guion;
    guion.cuando("QFileDialog", [&](QWidget *w) {
        auto *d = static_cast<QFileDialog *>(w);
        abierta = d->directory().absolutePath();
        auto *edit = d->findChild<QLineEdit *>("fileNameEdit");
        nombre = edit->text();
        if (!tecleado.isEmpty())
            edit->setText(tecleado);
        static_cast<QDialog *>(d)->accept();
    });
    const QString r = EligeArchivoParaGrabar(nullptr, "Guardar", carpeta + '/' + propuesto, "Archivo de Texto (*." + extension + ")", extension);
    QVERIFY2(guion.completo(), qPrintable(guion.falla));
    QCOMPARE(abierta, carpeta);
    QCOMPARE(nombre, propuesto);
    QCOMPARE(r, carpeta + '/' + elegido);
}

void TestDialogosArchivo::reemplazoPreguntaPorElArchivoFinal()
{
    // "marzo" typed where "marzo.txt" exists: the question names the file
    // that would be replaced; No keeps the dialog open, and Cancel writes
    // nothing.
    QTemporaryDir carpeta;
    QFile existente(carpeta.filePath("marzo.txt"));
    QVERIFY(existente.open(QIODevice::WriteOnly));
    existente.close();
    QString pregunta;
    GuionModal guion;
    guion.cuando("QFileDialog", [](QWidget *w) {
             w->findChild<QLineEdit *>("fileNameEdit")->setText("marzo");
             static_cast<QDialog *>(w)->accept();
         })
        .cuando("QMessageBox", [&](QWidget *w) {
            auto *m = static_cast<QMessageBox *>(w);
            pregunta = m->text();
            m->button(QMessageBox::No)->click();
        })
        .cuando("QFileDialog", [](QWidget *w) { static_cast<QFileDialog *>(w)->reject(); });
    const QString r = EligeArchivoParaGrabar(nullptr, "Guardar", carpeta.filePath("PreviRed001042004.txt"),
                                             "Archivo de Texto (*.txt)", "txt");
    QVERIFY2(guion.completo(), qPrintable(guion.falla));
    QVERIFY2(pregunta.contains("marzo.txt"), qPrintable(pregunta));
    QCOMPARE(r, QString());
}

PRUEBA_PANTALLAS_MAIN(TestDialogosArchivo)
#include "test_dialogos_archivo.moc"
