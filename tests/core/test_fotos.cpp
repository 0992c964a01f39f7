/*
 * Checks photo sizing and loading. TamanoFotoAjustada shrinks a photo to fit a control while
 * keeping its aspect ratio, and never enlarges it. os::LeeImagenJpeg decodes colour and grey JPEG
 * files. CargaFotoJPG and CargaFotoBMP load a file and scale it the same way. A missing file, a
 * non-image or a truncated file must throw os::ErrorImagen. Test pictures are drawn red on the
 * left and blue on the right, and are compared with a tolerance because JPEG is lossy.
 */
#include "core/fotos.h"
#include "platform/os/imagen.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

class TestFotos : public QObject {
    Q_OBJECT
private slots:
    void tamanoAjustado_data();
    void tamanoAjustado();
    void jpegDecodificadoConLibjpeg();
    void jpegGris();
    void cargaFotoJPG_data();
    void cargaFotoJPG();
    void cargaFotoBMP();
    void archivoFaltanteOIlegible();

private:
    // One temporary folder serves every test in the object, so each test uses its own file names;
    // the cargaFotoJPG rows overwrite foto.jpg in turn.
    QTemporaryDir m_dir;
};

namespace {

// Left half red, right half blue: a decoder that swaps channels or
// misplaces rows shows it.
QImage mitades(int ancho, int alto)
{
    QImage img(ancho, alto, QImage::Format_RGB32);
    QPainter p(&img);
    p.fillRect(0, 0, ancho / 2, alto, Qt::red);
    p.fillRect(ancho / 2, 0, ancho - ancho / 2, alto, Qt::blue);
    return img;
}

// Each channel may differ by up to 23, so the noise from JPEG compression at quality 95 does not
// fail a comparison against pure red, blue or grey.
bool parecido(QRgb a, QRgb b)
{
    return qAbs(qRed(a) - qRed(b)) < 24 && qAbs(qGreen(a) - qGreen(b)) < 24 && qAbs(qBlue(a) - qBlue(b)) < 24;
}

} // namespace

void TestFotos::tamanoAjustado_data()
{
    QTest::addColumn<QSize>("foto");
    QTest::addColumn<QSize>("control");
    QTest::addColumn<QSize>("esperado");
    QTest::newRow("wider than the control") << QSize(400, 200) << QSize(200, 200) << QSize(200, 100);
    QTest::newRow("taller than the control") << QSize(200, 400) << QSize(200, 200) << QSize(100, 200);
    QTest::newRow("smaller stays") << QSize(100, 50) << QSize(200, 200) << QSize(100, 50);
    QTest::newRow("same size") << QSize(200, 200) << QSize(200, 200) << QSize(200, 200);
    // 300x300 into 200x100: the height ratio 100/300 is the smaller one, so the width also becomes
    // 300/3 = 100.
    QTest::newRow("both larger, height rules") << QSize(300, 300) << QSize(200, 100) << QSize(100, 100);
    QTest::newRow("both larger, width rules") << QSize(640, 480) << QSize(120, 150) << QSize(120, 90);
    // 200 x 200/300 = 133.3: truncated.
    QTest::newRow("truncated") << QSize(300, 200) << QSize(200, 200) << QSize(200, 133);
    // 300 x 200/300 must land on 200, not 199.
    QTest::newRow("exact ratio") << QSize(300, 3) << QSize(200, 200) << QSize(200, 2);
    // 1200x1600 into 105x121: scaling to the width gives a height of 1600*105/1200 = 140, which is
    // over 121, so the height rules and the width is 1200*121/1600 = 90.75, truncated to 90.
    QTest::newRow("photo of a record sheet") << QSize(1200, 1600) << QSize(105, 121) << QSize(90, 121);
}

void TestFotos::tamanoAjustado()
{
    QFETCH(QSize, foto);
    QFETCH(QSize, control);
    QFETCH(QSize, esperado);
    QCOMPARE(TamanoFotoAjustada(foto, control), esperado);
}

void TestFotos::jpegDecodificadoConLibjpeg()
{
    const QString archivo = m_dir.filePath("x.jpg");
    QVERIFY(mitades(400, 200).save(archivo, "JPG", 95));
    const QImage img = os::LeeImagenJpeg(archivo);
    QCOMPARE(img.size(), QSize(400, 200));
    // The sample points sit well inside each half, away from the seam at x=200 where JPEG blends
    // the two colours.
    QVERIFY(parecido(img.pixel(50, 20), qRgb(255, 0, 0)));
    QVERIFY(parecido(img.pixel(350, 180), qRgb(0, 0, 255)));
}

void TestFotos::jpegGris()
{
    QImage gris(60, 40, QImage::Format_Grayscale8);
    gris.fill(QColor(128, 128, 128));
    const QString archivo = m_dir.filePath("gris.jpg");
    QVERIFY(gris.save(archivo, "JPG", 95));
    const QImage img = os::LeeImagenJpeg(archivo);
    QCOMPARE(img.size(), QSize(60, 40));
    // A grayscale JPEG still comes back with the original size, and pixel() gives equal RGB
    // channels near 128.
    QVERIFY(parecido(img.pixel(30, 20), qRgb(128, 128, 128)));
}

void TestFotos::cargaFotoJPG_data()
{
    QTest::addColumn<QSize>("foto");
    QTest::addColumn<QSize>("control");
    QTest::addColumn<QSize>("esperado");
    QTest::newRow("scaled down") << QSize(400, 200) << QSize(200, 200) << QSize(200, 100);
    QTest::newRow("kept") << QSize(100, 50) << QSize(200, 200) << QSize(100, 50);
}

void TestFotos::cargaFotoJPG()
{
    QFETCH(QSize, foto);
    QFETCH(QSize, control);
    QFETCH(QSize, esperado);
    const QString archivo = m_dir.filePath("foto.jpg");
    QVERIFY(mitades(foto.width(), foto.height()).save(archivo, "JPG", 95));
    const QImage img = CargaFotoJPG(archivo, control);
    QCOMPARE(img.size(), esperado);
    // Still red on the left and blue on the right after scaling.
    QVERIFY(parecido(img.pixel(esperado.width() / 4, esperado.height() / 2), qRgb(255, 0, 0)));
    QVERIFY(parecido(img.pixel(esperado.width() * 3 / 4, esperado.height() / 2), qRgb(0, 0, 255)));
}

void TestFotos::cargaFotoBMP()
{
    const QString archivo = m_dir.filePath("logo.bmp");
    QVERIFY(mitades(300, 150).save(archivo, "BMP"));
    // 300x150 into 100x100 gives 100x50. A 400x400 control is larger than the image, so the image
    // keeps its 300x150 size.
    QCOMPARE(CargaFotoBMP(archivo, QSize(100, 100)).size(), QSize(100, 50));
    QCOMPARE(CargaFotoBMP(archivo, QSize(400, 400)).size(), QSize(300, 150));
}

void TestFotos::archivoFaltanteOIlegible()
{
    const QString falta = m_dir.filePath("no_existe.jpg");
    // Both loaders must throw for a missing file, for text named .jpg, and for a truncated JPEG.
    QVERIFY_THROWS_EXCEPTION(os::ErrorImagen, CargaFotoJPG(falta, QSize(100, 100)));
    QVERIFY_THROWS_EXCEPTION(os::ErrorImagen, CargaFotoBMP(m_dir.filePath("no_existe.bmp"), QSize(100, 100)));

    const QString texto = m_dir.filePath("texto.jpg");
    QFile f(texto);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("esto no es una imagen");
    f.close();
    QVERIFY_THROWS_EXCEPTION(os::ErrorImagen, CargaFotoJPG(texto, QSize(100, 100)));
    QVERIFY_THROWS_EXCEPTION(os::ErrorImagen, CargaFotoBMP(texto, QSize(100, 100)));

    // A JPEG cut right after its header has no picture data to show.
    const QString corto = m_dir.filePath("corto.jpg");
    QVERIFY(mitades(40, 40).save(corto, "JPG"));
    QFile c(corto);
    QVERIFY(c.open(QIODevice::ReadWrite));
    // Only the first 20 bytes of the saved JPEG remain.
    c.resize(20);
    c.close();
    QVERIFY_THROWS_EXCEPTION(os::ErrorImagen, CargaFotoJPG(corto, QSize(100, 100)));
}

QTEST_MAIN(TestFotos)
#include "test_fotos.moc"
