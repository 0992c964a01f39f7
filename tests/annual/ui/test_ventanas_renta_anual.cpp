// The annual statements' windows, driven headless: the records screen with
// its dialogs and period switches, the certificates' window with its mail,
// the 1887 file screen, the bonus window, and their menu items.

#include "annual/empresa_finiquitos.h"
#include "annual/ui/renta_anual_ventanas.h"
#include "app/despachador.h"
#include "app/pantallas_renta_anual.h"
#include "core/carpetas.h"
#include "masterdata/ui/dialogo_modal.h"
#include "platform/ini/archivo_ini.h"
#include "platform/mail/correo.h"
#include "platform/widgets/edit_monto.h"
#include "support/cifras_prueba.h"
#include "support/aplicacion_prueba.h"
#include "support/disco_lleno.h"

#include <QComboBox>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolButton>
#include <QtTest>

using finiquitos_prueba::ejecuta;
using finiquitos_prueba::uno;

namespace {

const QString RutA = QStringLiteral("00000001-9");
const QString RutB = QStringLiteral("00000002-7");

// April 2004 of company 001 (José Peña in `personal`), March closed and
// present, and the year's records of two workers.
struct Ano : finiquitos_prueba::Empresa {
    QList<reporte::DocumentoPreparado> reportes;
    Ano()
    {
        QDir().mkpath(carpetaMesDe("001", 2004, 3));
        CreaTablasMensuales(carpetaMesDe("001", 2004, 3));
        CierraMes(2004, 3);
        // The active company, as the switches reload it.
        ini::ArchivoIni(estado::CarpetaDatos + "Programa.cfg").escribeTexto("Empresa", "Codigo", "001");
        ejecuta(ano, "insert into resanual (PER_NUMRUT, RES_NOMBRE, RES_NUMMES, RES_SUELDO, RES_DESCTO, RES_IMPUES, RES_EXENTA, RES_VIGE) "
                     "values ('00000001-9', 'PEÑA SOTO JOSÉ', '03', 300000, 40000, 0, 5000, 'V')");
        ejecuta(ano, "insert into resanual (PER_NUMRUT, RES_NOMBRE, RES_NUMMES, RES_SUELDO, RES_VIGE) "
                     "values ('00000002-7', 'ARAYA BETO', '01', 100000, 'A')");
        salidaReporte() = [this](const reporte::DocumentoPreparado &d, DestinoReporte) { reportes << d; };
    }
    ~Ano()
    {
        salidaReporte() = nullptr;
        // Every preview shown carries its printed amounts as numbers for its "Excel".
        for (const reporte::DocumentoPreparado &d : reportes) {
            QCOMPARE(CifrasSinValor(d).join(QStringLiteral(" | ")), QString());
            QCOMPARE(CifrasFueraDeLugar(d, {"TOTAL REMUNERACION IMPONIBLE ACTUALIZADO", "TOTAL RENTA EXENTA SIN ACTUALIZAR"}).join(QStringLiteral(" | ")), QString());
        }
    }
};

int filaDe(QTableWidget *g, const QString &rut)
{
    for (int f = 0; f < g->rowCount(); ++f)
        if (g->item(f, 0) && g->item(f, 0)->text() == rut)
            return f;
    return -1;
}

QString programaCorreoFalso(const QString &carpeta)
{
    const QString ruta = carpeta + "/correo.sh";
    QFile f(ruta);
    f.open(QIODevice::WriteOnly);
    f.write(QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"%1/argumentos.txt\"\n").arg(carpeta).toUtf8());
    f.close();
    f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    return ruta;
}

} // namespace

class TestVentanasRentaAnual : public QObject {
    Q_OBJECT
private slots:
    void registrosYDialogos();
    void cambiosDePeriodo();
    void certificados();
    void archivo1887();
    void gratificacion();
    void menu();
};

void TestVentanasRentaAnual::registrosYDialogos()
{
    Ano a;
    Tfrmrentaanual v;
    QCOMPARE(v.windowTitle(), QString("F. 1887 Meses Anteriores [Periodo 2004]"));
    QCOMPARE(v.RxDBGrid1->rowCount(), 2);
    // The first worker is selected: his twelve months are shown, and
    // selecting writes nothing (his one row stays his one row).
    QCOMPARE(v.trabajadorActual().rut, RutA);
    QCOMPARE(v.DBGrid2->rowCount(), 12);
    QCOMPARE(v.DBGrid2->item(2, 1)->text(), QString("300,000"));
    QCOMPARE(v.DBGrid2->item(0, 0)->text(), QString("01"));
    QCOMPARE(v.DBGrid2->item(0, 1)->text(), QString("0"));
    QCOMPARE(uno(a.ano, "select count(*) from resanual where per_numrut = '00000001-9'"), QString("1"));
    v.RxDBGrid1->setCurrentCell(filaDe(v.RxDBGrid1, RutB), 0);
    v.RxDBGrid1->setCurrentCell(filaDe(v.RxDBGrid1, RutA), 0);
    QCOMPARE(uno(a.ano, "select count(*) from resanual"), QString("2"));

    // Month dialog on March: the row's amounts, changed and saved.
    v.DBGrid2->setCurrentCell(2, 0);
    v.ejecuta = [](QDialog &d) {
        auto &m = dynamic_cast<TFrm_Datos_Cert_Atrasado &>(d);
        if (m.EdSueldo->valor() != 300000 || m.EdExento->valor() != 5000)
            return int(QDialog::Rejected);
        m.EdImpuesto->setText("1234");
        m.Btn_Aceptar->click();
        return m.result();
    };
    QTest::keyClick(v.DBGrid2, Qt::Key_Return);
    QCOMPARE(uno(a.ano, "select RES_IMPUES from resanual where per_numrut = '00000001-9' and res_nummes = '03'"), QString("1234"));
    QCOMPARE(v.DBGrid2->item(2, 3)->text(), QString("1,234"));

    // Deleting March (he keeps his January) shows an empty March after the
    // refresh, and writes nothing back.
    ejecuta(a.ano, "insert into resanual (PER_NUMRUT, RES_NOMBRE, RES_NUMMES, RES_SUELDO, RES_VIGE) "
                   "values ('00000001-9', 'PEÑA SOTO JOSÉ', '01', 0, 'A')");
    v.DBGrid2->setCurrentCell(2, 0);
    QTest::keyClick(v.DBGrid2, Qt::Key_Delete);
    QCOMPARE(v.DBGrid2->rowCount(), 12);
    QCOMPARE(v.DBGrid2->item(2, 1)->text(), QString("0"));
    QCOMPARE(uno(a.ano, "select count(*) from resanual where per_numrut = '00000001-9'"), QString("1"));
    // Cancel deletes nothing.
    a.entorno.mensajes().responde(IdCancel);
    v.act_Eliminar_personaExecute();
    QCOMPARE(v.RxDBGrid1->rowCount(), 2);

    // A worker added by hand: twelve zero months, listed and selected by the save.
    v.ejecuta = [](QDialog &d) {
        auto &w = dynamic_cast<Tfrmingatrasados &>(d);
        w.EdtRut->setText("01234567-4");
        w.EdtNombre->setText("ROJAS LUIS");
        w.btn_Guardar->click();
        return int(QDialog::Rejected);
    };
    QTest::keyClick(v.RxDBGrid1, Qt::Key_Insert);
    QCOMPARE(v.RxDBGrid1->rowCount(), 3);
    QCOMPARE(uno(a.ano, "select count(*) || res_vige from resanual where per_numrut = '01234567-4'"), QString("12A"));

    // Sorting by name, descending on the second click of the same title.
    v.RxDBGrid1TitleBtnClick(1);
    QCOMPARE(v.RxDBGrid1->item(0, 1)->text(), QString("ROJAS LUIS"));

    v.RxDBGrid1->setCurrentCell(filaDe(v.RxDBGrid1, RutB), 0);
    v.act_Eliminar_personaExecute();
    QCOMPARE(v.RxDBGrid1->rowCount(), 2);
    QCOMPARE(uno(a.ano, "select count(*) from resanual where per_numrut = '00000002-7'"), QString("0"));

    // The detail report of the selected worker.
    v.RxDBGrid1->setCurrentCell(filaDe(v.RxDBGrid1, RutA), 0);
    v.SpeedButton1Click();
    QCOMPARE(a.reportes.size(), 1);
    QVERIFY(a.reportes[0].textos(1).contains("Trabajador: PEÑA SOTO JOSÉ   Rut: 00000001-9"));

    // «Calcular exentos» ends with the error alone when nothing was written
    // (closed March has no parameters), and with its closing word once the
    // year is written. It used to end without a word.
    const qsizetype antes = a.entorno.mensajes().mostrados.size();
    a.entorno.mensajes().responde(IdYes);
    v.BitBtn4Click();
    QCOMPARE(a.entorno.mensajes().mostrados.size(), antes + 2);
    QVERIFY2(a.entorno.mensajes().ultimo().contains("No existen parámetros para el mes de Marzo de 2004"),
             qPrintable(a.entorno.mensajes().ultimo()));
    ejecuta(carpetaMesDe("001", 2004, 3), "attach database '" + db::archivoBase(a.mes) + "' as abril");
    ejecuta(carpetaMesDe("001", 2004, 3), "insert into fijos select * from abril.fijos");
    ejecuta(carpetaMesDe("001", 2004, 3), "detach database abril");
    a.entorno.mensajes().responde(IdYes);
    v.BitBtn4Click();
    QCOMPARE(a.entorno.mensajes().ultimo(), QString("Se recalcularon las remuneraciones de los meses cerrados de 2004."));
}

void TestVentanasRentaAnual::cambiosDePeriodo()
{
    Ano a;
    {
        // March is looked at while the company stays recorded in April: a
        // run killed inside the parameter table leaves Empresa.cfg naming
        // the month the company works in. It used to name March.
        Tfrmrentaanual v;
        RPeriodo enParametros;
        QString registrado;
        const ini::ArchivoIni cfg(archivoEmpresaCfg("001"));
        v.pideMes = [](int inicial) { return inicial == 4 ? 3 : 0; };
        v.abreParametros = [&] {
            enParametros = estado::Periodo;
            registrado = cfg.leeTexto("Periodo", "Anual") + '-' + cfg.leeTexto("Periodo", "Mensual");
        };
        v.btnparametrosClick();
        QVERIFY2(a.entorno.mensajes().mostrados.isEmpty(), qPrintable(a.entorno.mensajes().ultimo()));
        QCOMPARE(enParametros, RPeriodo::de(2004, 3));
        QCOMPARE(registrado, QString("2004-04"));
        v.reject();
        QCOMPARE(estado::Periodo, RPeriodo::de(2004, 4));
    }
    {
        // A year switch, then the window goes without its buttons (an
        // error path): the period still comes back. The year is looked at
        // in memory only (the year form's choice, not recorded): Empresa.cfg
        // keeps naming April.
        auto *v = new Tfrmrentaanual;
        QDir().mkpath(carpetaMesDe("001", 2003, 12));
        CreaTablasPeriodo(carpetaEmpresaDe("001") + "/Periodo2003");
        CreaTablasMensuales(carpetaMesDe("001", 2003, 12));
        v->pideAno = [] {
            estado::Periodo = RPeriodo::de(2003, 12);
            return true;
        };
        v->BitBtn7Click();
        QCOMPARE(estado::Periodo, RPeriodo::de(2003, 12));
        const ini::ArchivoIni cfg(archivoEmpresaCfg("001"));
        QCOMPARE(cfg.leeTexto("Periodo", "Anual") + '-' + cfg.leeTexto("Periodo", "Mensual"), QString("2004-04"));
        QCOMPARE(v->windowTitle(), QString("F. 1887 Meses Anteriores [Periodo 2003]"));
        QCOMPARE(v->Banner->text(), QString("Año [2003]"));
        QCOMPARE(v->RxDBGrid1->rowCount(), 0);
        delete v;
        QCOMPARE(estado::Periodo, RPeriodo::de(2004, 4));
    }
    // A refused month leaves the period as it was.
    Tfrmrentaanual v;
    v.pideMes = [](int) { return 6; };
    int abiertas = 0;
    v.abreParametros = [&] { ++abiertas; };
    v.btnparametrosClick();
    QCOMPARE(estado::Periodo, RPeriodo::de(2004, 4));
    QVERIFY(a.entorno.mensajes().contiene("El periodo seleccionado No existe"));
}

void TestVentanasRentaAnual::certificados()
{
    Ano a;
    ejecuta(a.mes, "update fijos set F1 = '1', F2 = '1', F3 = '1.02', F4 = '1', F5 = '1', F6 = '1', F7 = '1', F8 = '1', "
                   "F9 = '1', F10 = '1', F11 = '1', F12 = '1'");
    TFrmImprCertificado v;
    QCOMPARE(v.windowTitle(), QString("Certificados de Renta - Año [2004]"));
    v.BuscarTrabajadores();
    // José is in April's employees and in the records: once.
    QCOMPARE(v.CBoxPersonal->count(), 2);
    QVERIFY(!v.SBtEmail->isEnabled());

    // No worker chosen, then no number.
    v.btnimprimirClick();
    QCOMPARE(a.entorno.mensajes().ultimo(), QString("Debe seleccionar un empleado"));
    v.CBoxPersonal->setCurrentIndex(0);
    v.CBoxPersonalClick();
    QCOMPARE(v.EdNumero->text(), QString("1"));
    QVERIFY(v.SBtEmail->isEnabled());
    v.EdNumero->clear();
    v.btnimprimirClick();
    QCOMPARE(a.entorno.mensajes().ultimo(), QString("Ingrese el Número del Certificado"));

    // Mail: the number stored, the amounts updated, the attachments named, nothing left in the data folder.
    v.EdNumero->setText("3");
    QTemporaryDir dir;
    correo::fijaProgramaCorreo(programaCorreoFalso(dir.path()));
    v.SBtEmailClick();
    correo::fijaProgramaCorreo("xdg-email");
    QCOMPARE(uno(a.ano, "select res_certi || '|' || res_sa from resanual where res_nummes = '03'"), QString("3|265200"));
    QFile f(dir.filePath("argumentos.txt"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString args = QString::fromUtf8(f.readAll());
    QVERIFY(args.contains("Certificado de Remuneraciones"));
    QVERIFY(args.contains("Certificado.htm"));
    QVERIFY(args.contains("Certificado.rtf"));
    QDirIterator it(estado::CarpetaDatos, {"Certificado*"}, QDir::Files, QDirIterator::Subdirectories);
    QVERIFY(!it.hasNext());

    // All certificates: the second worker gets the next number.
    v.RbTodos->setChecked(true);
    QVERIFY(!v.CBoxPersonal->isEnabled());
    QVERIFY(v.btnimprimir->isEnabled());
    v.btnimprimirClick();
    QCOMPARE(uno(a.ano, "select group_concat(distinct res_certi) from resanual where per_numrut = '00000002-7'"), QString("4"));
    QCOMPARE(a.reportes.size(), 1);
    QCOMPARE(a.reportes[0].cantidadPaginas(), 2);

    QCOMPARE(TFrmMensaje::Texto().split('\n').size(), 9);
}

void TestVentanasRentaAnual::archivo1887()
{
    Ano a;
    ejecuta(a.ano, "update resanual set res_sa = 260000, res_ia = 0, res_impoact = 300000, exentaact = 5000, res_certi = 1, "
                   "mes_completo = 'C' where per_numrut = '00000001-9'");
    ejecuta(a.ano, "update resanual set res_sa = 100000, res_ia = 0, res_impoact = 100000, exentaact = 0 "
                   "where per_numrut = '00000002-7'");
    TFrmCrearArchivo v;
    QVERIFY(v.valido());
    QCOMPARE(v.DBGrid1->rowCount(), 2);
    QCOMPARE(v.DBGrid1->item(0, 0)->text(), QString("000000019"));
    QCOMPARE(v.DBGrid1->item(0, 1)->text(), QString("000000260000"));
    QCOMPARE(v.DBGrid1->item(0, 8)->text(), QString("C"));
    QTemporaryDir dir;
    const QString ruta = dir.filePath("Form1887.txt");
    v.eligeArchivo = [&](QWidget *, const QString &propuesto, const QString &) {
        return propuesto == "Form1887.txt" ? ruta : QString();
    };
    v.BitBtn1Click();
    QCOMPARE(a.entorno.mensajes().ultimo(), QString("El archivo ha sido guardado"));
    QFile f(ruta);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), v.contenido());
    QCOMPARE(v.contenido().size(), 2 * 90);
    // Saving again over it asks first.
    a.entorno.mensajes().responde(IdNo);
    v.BitBtn1Click();
    QVERIFY(a.entorno.mensajes().ultimo().contains("ya Existe"));

    // Over an older file on a full disk: the file keeps its bytes, nothing is
    // left beside it, and the clerk hears which file and why, never "guardado".
    {
        QFile viejo(ruta);
        QVERIFY(viejo.open(QIODevice::WriteOnly | QIODevice::Truncate));
        viejo.write("viejo\r\n");
    }
    const QStringList antes = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    const int mostrados = a.entorno.mensajes().mostrados.size();
    a.entorno.mensajes().responde(IdYes);
    {
        DiscoLleno lleno;
        v.BitBtn1Click();
    }
    QCOMPARE(a.entorno.mensajes().mostrados.size(), mostrados + 2);   // the question, then the error
    QCOMPARE(a.entorno.mensajes().mostrados.last().tipo, TipoMensaje::Error);
    QVERIFY2(DiceDiscoLleno(a.entorno.mensajes().ultimo(), ruta), qPrintable(a.entorno.mensajes().ultimo()));
    QFile despues(ruta);   // by its name: a replaced file is another file
    QVERIFY(despues.open(QIODevice::ReadOnly));
    QCOMPARE(despues.readAll(), QByteArray("viejo\r\n"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), antes);

    // A record that would break the layout: the screen does not open.
    ejecuta(a.ano, "update resanual set res_certi = 12345678 where per_numrut = '00000002-7'");
    TFrmCrearArchivo malo;
    QVERIFY(!malo.valido());
    QVERIFY(a.entorno.mensajes().mostrados.last().texto.contains("ARAYA BETO"));

    // A year without records says so and where last year's form is made.
    ejecuta(a.ano, "delete from resanual");
    TFrmCrearArchivo vacio;
    QVERIFY(!vacio.valido());
    const QString aviso = a.entorno.mensajes().ultimo();
    QVERIFY2(aviso.startsWith(QString("El año %1 no tiene registros para el Formulario 1887").arg(estado::Periodo.AnoNum)),
             qPrintable(aviso));
    QVERIFY2(aviso.contains(QString("Diciembre de %1 con \"Cambio de Mes\"").arg(estado::Periodo.AnoNum - 1)), qPrintable(aviso));
}

void TestVentanasRentaAnual::gratificacion()
{
    Ano a;
    ejecuta(a.mes, "update fijos set MONTO_REP = '4.000.000', POR_UTILI = '10'");
    // José takes no bonus; Beto, without a row in the month, takes his.
    ejecuta(a.mes, "update personal set PER_TIEGRA = 'N'");
    Tfrmgratificacionanual v;
    QVERIFY(v.valido());
    // The profit typed with points shows grouped as the amount beside it.
    QCOMPARE(v.edtutilidad->text(), QString("4,000,000"));
    QCOMPARE(v.edtgratificacion->text(), QString("400,000"));
    QCOMPARE(v.Label2->text(), QString("10 % Gratificación"));
    QCOMPARE(v.grddetalle->rowCount(), 2);
    QCOMPARE(v.grddetalle->item(0, 3)->text(), QString("75"));
    QCOMPARE(v.grddetalle->item(0, 4)->text(), QString("Sin Gratificación"));
    QCOMPARE(v.grddetalle->item(1, 4)->text(), QString("100,000"));
    QCOMPARE(v.Lb_TotPorcentajes->text(), QString("100"));
    QCOMPARE(v.Label5->text(), QString("400,000"));
    QCOMPARE(v.Label6->text(), QString("100,000"));
    v.btnimprimirClick();
    QCOMPARE(a.reportes.size(), 1);
    QTemporaryDir dir;
    v.eligeArchivo = [&](QWidget *, const QString &, const QString &) { return dir.filePath("grati"); };
    v.SpeedButton1Click();
    QVERIFY(QFileInfo::exists(dir.filePath("grati.xlsx")));

    ejecuta(a.mes, "update fijos set POR_UTILI = 'diez'");
    Tfrmgratificacionanual malo;
    QVERIFY(!malo.valido());
    QVERIFY(a.entorno.mensajes().ultimo().contains("POR_UTILI"));

    // A year before its first closing has no records. Once the year before
    // is closed, the clerk is told how to reach it, as form 1887 does.
    ejecuta(a.mes, "update fijos set POR_UTILI = '10'");
    ejecuta(a.ano, "delete from resanual");
    {
        Tfrmgratificacionanual vacia;
        QCOMPARE(a.entorno.mensajes().ultimo(), QString("No existe información para procesar"));
        QVERIFY(!vacia.btnimprimir->isEnabled());
    }
    CierraMes(2003, 12);
    Tfrmgratificacionanual nueva;
    QCOMPARE(a.entorno.mensajes().ultimo(),
             QString("No existe información para procesar\n\r"
                     "El año 2004 no tiene registros para la Gratificación Anual:\r"
                     "los registros de un año se guardan al cerrar cada uno de sus meses.\r\r"
                     "Para calcular la gratificación del año 2003,\r"
                     "cámbiese a Diciembre de 2003 con \"Cambio de Mes\" del menú Período\r"
                     "y vuelva a \"Gratificación Anual\"."));
    QVERIFY(!nueva.btnimprimir->isEnabled());
}

void TestVentanasRentaAnual::menu()
{
    Ano a;
    RegistraPantallasRentaAnual();
    for (const char *n : {"Tfrmrentaanual", "TFrmImprCertificado", "TFrmCertif1887", "TFrmCrearArchivo", "Tfrmgratificacionanual"})
        QVERIFY2(registroPantallas().registrada(QString::fromLatin1(n)), n);
    // The worksheet through its menu item: previewed with its title.
    Despachador d(nullptr, &registroPantallas());
    QVERIFY(d.ejecuta("Formulario18871"));
    QCOMPARE(a.reportes.size(), 1);
    QCOMPARE(a.reportes[0].titulo, QString("Formulario 1887"));
    QVERIFY(!a.entorno.mensajes().contiene("Opción en construcción"));
    // A new year, before its first closing, has no records: the clerk is
    // told where last year's form is.
    ejecuta(a.ano, "delete from resanual");
    const int ano = estado::Periodo.AnoNum;
    d.ejecuta("Formulario18871");
    QCOMPARE(a.reportes.size(), 1);
    QCOMPARE(a.entorno.mensajes().ultimo(),
             QString("No existe información para procesar\n\r"
                     "El año %1 no tiene registros para el Formulario 1887:\r"
                     "los registros de un año se guardan al cerrar cada uno de sus meses.\r\r"
                     "Para ver el formulario del año %2,\r"
                     "cámbiese a Diciembre de %2 con \"Cambio de Mes\" del menú Período\r"
                     "y vuelva a \"Declaración Anual Rentas S.I.I. F./1887\".")
                 .arg(ano)
                 .arg(ano - 1));
}

PRUEBA_PANTALLAS_MAIN(TestVentanasRentaAnual)
#include "test_ventanas_renta_anual.moc"
