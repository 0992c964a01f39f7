#include "app/aplicacion.h"
#include "app/despachador.h"
#include "app/forma_principal.h"
#include "app/ganchos_inicio.h"
#include "app/instala_ganchos_usuarios.h"
#include "app/mensajes_ventana.h"
#include "app/menu_principal.h"
#include "app/pantallas.h"
#include "app/splash.h"
#include "closing/cierre_mes.h"
#include "closing/empresa_cierre.h"
#include "closing/respaldo_empresa.h"
#include "core/actualiza_tablas.h"
#include "core/carpetas.h"
#include "core/configuracion.h"
#include "core/empresas.h"
#include "core/cerrojo_empresa.h"
#include "core/estado.h"
#include "core/grabacion_archivos.h"
#include "core/ganchos_empresa.h"
#include "core/mes_abierto.h"
#include "core/periodo_trabajo.h"
#include "core/schema.h"
#include "core/ui/activa_empresa.h"
#include "core/ui/ayuda.h"
#include "core/ui/controles_principal.h"
#include "core/ui/editor_empresa.h"
#include "core/ui/lista_empresas.h"
#include "masterdata/afp_isapre.h"
#include "masterdata/fixture_parametros.h"
#include "masterdata/parametros.h"
#include "masterdata/ui/afp_isapre_ventanas.h"
#include "masterdata/ui/articulos_ventana.h"
#include "masterdata/ui/tabla_parametros.h"
#include "masterdata/ui/tipos_movimiento_ventanas.h"
#include "platform/db/consulta.h"
#include "platform/ini/archivo_ini.h"
#include "platform/os/sistema.h"
#include "platform/widgets/edit_monto.h"
#include "support/aplicacion_prueba.h"
#include "support/entorno_prueba.h"
#include "support/guion_modal.h"
#include "support/letras_alt.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDialog>
#include <QDirIterator>
#include <QMap>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTimer>
#include <memory>
#include <QVBoxLayout>
#include <QToolButton>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>
#include <utility>

namespace {

const QString kRecordatorio = QStringLiteral("Tiene que Crear y Activar Empresa");

QString programa(const char *clave)
{
    return ini::ArchivoIni(estado::CarpetaDatos + "Programa.cfg").leeTexto("Empresa", QString::fromLatin1(clave));
}

int veces(const RegistroMensajes &r, const QString &texto)
{
    int n = 0;
    for (const auto &m : r.mostrados)
        n += m.texto == texto;
    return n;
}

void insertaEmpresa(const QString &codigo, const QString &nombre)
{
    db::Consulta q(estado::CarpetaDatos, "insert into empresas (Emp_Codigo, Emp_Nombre, Emp_NumRut, Emp_Direcc, Emp_Ciudad) "
                                         "values (:c, :n, '76086428-5', 'CALLE 1', 'TEMUCO')");
    q.param("c", codigo).param("n", nombre).ejecuta();
}

template <class T>
T *como(QWidget *w)
{
    auto *t = qobject_cast<T *>(w);
    if (!t)
        qWarning("ventana inesperada: %s", w ? w->metaObject()->className() : "ninguna");
    return t;
}

void pulsa(QWidget *ventana, const char *nombre)
{
    if (auto *b = ventana->findChild<QAbstractButton *>(QString::fromLatin1(nombre)))
        b->click();
    else
        qWarning("sin botón %s", nombre);
}

void escribe(QWidget *ventana, const char *nombre, const QString &texto)
{
    if (auto *e = ventana->findChild<QLineEdit *>(QString::fromLatin1(nombre)))
        e->setText(texto);
    else
        qWarning("sin campo %s", nombre);
}

// The clerk leaves the main window for another window (a box, a screen)
// and comes back to it: the desktop activates it again, and what its
// activation runs has run.
bool vuelveA(QWidget &ventana)
{
    QWidget otra;
    otra.show();
    otra.activateWindow();
    if (!QTest::qWaitForWindowActive(&otra))
        return false;
    otra.close();
    ventana.activateWindow();
    if (!QTest::qWaitForWindowActive(&ventana))
        return false;
    QCoreApplication::processEvents();
    return true;
}

// The row of company `codigo` chosen in the company picker.
void eligeEmpresa(QWidget *selector, const QString &codigo)
{
    auto *grilla = selector->findChild<QTableView *>();
    if (!grilla) {
        qWarning("sin grilla de empresas");
        return;
    }
    const QAbstractItemModel *m = grilla->model();
    for (int fila = 0; fila < m->rowCount(); ++fila)
        for (int col = 0; col < m->columnCount(); ++col)
            if (m->index(fila, col).data().toString().trimmed() == codigo)
                grilla->setCurrentIndex(m->index(fila, col));
}

// The other workstation, a second process: restores company 001 from
// `archivo` ("recupera") or deletes it ("elimina").
int otraVentana(const QStringList &args)
{
    estado::reinicia();
    estado::CarpetaDatos = args.value(2) + QLatin1Char('/');
    estado::FechaInstalacion = QDate(2026, 7, 1);
    instalaServicioMensajes(std::make_shared<RegistroMensajes>());
    if (args.value(3) == QLatin1String("recupera"))
        return respaldo::RestauraEmpresa(args.value(4), QStringLiteral("001"), {}).ok ? 0 : 1;
    if (args.value(3) == QLatin1String("elimina"))
        return EliminaEmpresa(QStringLiteral("001")) ? 0 : 1;
    return 2;
}

} // namespace

class TestFormaPrincipal : public QObject {
    Q_OBJECT
private slots:
    void fallaEnUnManejadorNoCierraLaVentana();
    void initTestCase();
    void cleanup();
    void recordatorioUnaVezPorArranque();
    void archivosDelOficinistaQuedan();
    void alCerrarLaListaPideActivar_data();
    void alCerrarLaListaPideActivar();
    void primerUsoDesdeCarpetaVacia();
    void aceptarParametrosHabilitaMutualYCaja();
    void cierresPausanElRefresco();
    void ayudaResponde_data();
    void ayudaResponde();
    void quitarTextoEscribeLaClave();
    void pasosInicialesNombranLaTablaDeImpuestos();
    void arranqueConProgramaCfgIlegible_data();
    void arranqueConProgramaCfgIlegible();
    void cajaMuestraSuTituloEntero_data();
    void cajaMuestraSuTituloEntero();
    void dialogoMuestraSuTituloEntero_data();
    void dialogoMuestraSuTituloEntero();
    void cajaDeQtMuestraSuTituloEntero();
    void cajaNoPartePorSegundaVezSusLineas();
    void preguntaConBotonesPropios_data();
    void preguntaConBotonesPropios();
    void aceptarYCancelarConLetra_data();
    void aceptarYCancelarConLetra();
    void salidaConLaEmpresaTomada_data();
    void salidaConLaEmpresaTomada();
    void empresaReemplazadaPorOtraVentana_data();
    void empresaReemplazadaPorOtraVentana();
    void vueltaOfrecidaAlActivarLaEmpresa();
    void mesReabiertoSinVentanaQueLoTrabaje_data();
    void mesReabiertoSinVentanaQueLoTrabaje();
    void empresaSinCarpetaDiceSoloLaPerdida_data();
    void empresaSinCarpetaDiceSoloLaPerdida();
    void recuperacionDecideLoOfrecido_data();
    void recuperacionDecideLoOfrecido();
    void arranqueTerminaGrabacionCortada();
    void preguntaDeActualizacionSobreElAnuncio_data();
    void preguntaDeActualizacionSobreElAnuncio();
    void mesDanadoDejaLlegarALaRecuperacion_data();
    void mesDanadoDejaLlegarALaRecuperacion();
    void versionDeLaCarpetaDeDatos_data();
    void versionDeLaCarpetaDeDatos();
    void arranqueLeeLaConfiguracionDeLaEmpresaUnaVez();
};

void TestFormaPrincipal::initTestCase()
{
    // The regional check reads a per-user file; keep it inside the test.
    QStandardPaths::setTestModeEnabled(true);
    os::EscribeConfigRegional(os::ConfigRegionalRequerida());
}

void TestFormaPrincipal::cleanup()
{
    ganchosInicio() = GanchosInicio{};
    ganchosEmpresa() = GanchosEmpresa{};
    for (const QString &n : PantallasDelMenu())
        registroPantallas().quita(n);
}

void TestFormaPrincipal::recordatorioUnaVezPorArranque()
{
    EntornoPrueba e;
    estado::AccesoPermitido = true;
    instalaGanchosUsuarios();   // the rights: without a login every menu is open
    int pedidas = 0;
    ganchosInicio().listaEmpresas = [&](QWidget *) {
        ++pedidas;
        // Closed without a company active, the list disables the menus.
        principal::HabilitaMenusPrincipales(false);
    };

    TFormaPrincipal w;
    w.FormShow();
    w.FormActivate();

    QVERIFY(QFile::exists(e.carpeta() + "tablas.sqlite"));
    for (const char *t : {"empresas", "memcontra", "afp", "isapre", "users", "prms"})
        QVERIFY2(db::existeTabla(e.carpeta(), t), t);
    QVERIFY(!ini::ArchivoIni(e.carpeta() + "Programa.cfg").leeTexto("Sistema", "Inicio").isEmpty());
    QVERIFY(w.windowTitle().startsWith("Zadorer id Orerurarirevor"));
    QVERIFY(w.botonMes()->text().endsWith(" de " + QString::number(QDate::currentDate().year())));
    QVERIFY(w.panelEstado(1)->text().isEmpty()); // the activation stopped at the company step
    QCOMPARE(veces(e.mensajes(), kRecordatorio), 1);
    // The tables were created under status texts that are gone now.
    QCOMPARE(w.findChild<QLabel *>("Estado0")->text(), QString());
    QCOMPARE(pedidas, 1);
    auto *m = w.findChild<MenuPrincipal *>();
    QVERIFY(!m->accion("Archivos1")->isEnabled());
    QTRY_VERIFY(m->accion("Archivos1")->isEnabled());

    // Every box and screen that closes activates the window again: the
    // clerk is not asked again, and the menus stay his to use.
    for (int i = 0; i < 3; ++i)
        w.FormActivate();
    QCOMPARE(veces(e.mensajes(), kRecordatorio), 1);
    QCOMPARE(pedidas, 1);
    for (const char *menu : {"Archivos1", "Empresas1", "Opciones1"})
        QVERIFY2(m->accion(menu)->isEnabled(), menu);
    QVERIFY(m->accion("Seleccin1")->isEnabled());
    QVERIFY(m->accion("Ingreso1")->isEnabled());
}

// The clerk's own files in the data and company folders (copies of the
// settings files, names starting with "_") are there, byte for byte, after
// the program started and closed.
void TestFormaPrincipal::archivosDelOficinistaQuedan()
{
    EntornoPrueba e;
    estado::AccesoPermitido = true;
    ganchosInicio().listaEmpresas = [](QWidget *) { principal::HabilitaMenusPrincipales(false); };
    QDir().mkpath(e.carpeta() + "Empresa001");
    const QStringList suyos{"_notas.txt", "_copia Programa.cfg", "Programa.cfg.copia1", "Programa.cfg.240613",
                            "Empresa001/Empresa.cfg.backup", "Empresa001/Empresa.cfg.AbC123"};
    for (const QString &n : suyos) {
        QFile f(e.carpeta() + n);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(("[Empresa]\r\nCodigo=001\r\n; " + n + "\r\n").toUtf8());
    }
    {
        TFormaPrincipal w;
        w.FormShow();
        w.FormActivate();
        w.close();
    }
    for (const QString &n : suyos) {
        QFile f(e.carpeta() + n);
        QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(n));
        QCOMPARE(f.readAll(), ("[Empresa]\r\nCodigo=001\r\n; " + n + "\r\n").toUtf8());
    }
}

void TestFormaPrincipal::alCerrarLaListaPideActivar_data()
{
    QTest::addColumn<int>("empresas");      // companies when the list closes
    QTest::addColumn<bool>("activa");       // the clerk activates one
    QTest::addColumn<int>("activaciones");  // times the activation dialog opened
    QTest::addColumn<QString>("codigo");    // active company afterwards
    QTest::newRow("sin empresas: nada que activar") << 0 << false << 0 << "";
    QTest::newRow("crea una y la activa") << 1 << true << 1 << "001";
    QTest::newRow("cancela la activación") << 2 << false << 1 << "";
}

void TestFormaPrincipal::alCerrarLaListaPideActivar()
{
    QFETCH(int, empresas);
    QFETCH(bool, activa);
    QFETCH(int, activaciones);
    QFETCH(QString, codigo);
    EntornoPrueba e;
    estado::AccesoPermitido = true;
    ganchosInicio().listaEmpresas = [&](QWidget *) {
        for (int i = 1; i <= empresas; ++i)
            insertaEmpresa(QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("EMPRESA %1").arg(i));
    };
    int abiertas = 0;
    registroPantallas().registra("TFormaSelEmpresa", [&](QWidget *, const PeticionPantalla &) {
        ++abiertas;
        if (!activa)
            return int(QDialog::Rejected);
        ini::ArchivoIni(estado::CarpetaDatos + "Programa.cfg").escribeTexto("Empresa", "Codigo", "001");
        return int(QDialog::Accepted);
    });

    TFormaPrincipal w;
    w.FormShow();
    w.FormActivate();
    w.FormActivate();
    QCOMPARE(abiertas, activaciones);
    QCOMPARE(estado::CodEmpresa, codigo);
    QCOMPARE(veces(e.mensajes(), kRecordatorio), 1);
    // An empty company table is not reported: the list just closed on it.
    QVERIFY(!e.mensajes().contiene("No se ha ingresado ninguna Empresa"));
}

// A person starts the program on an empty data folder, creates a company,
// activates it, enters the month's parameters and a pension fund, and leaves,
// all through the real screens and without restarting.
void TestFormaPrincipal::primerUsoDesdeCarpetaVacia()
{
    EntornoPrueba e;
    estado::AccesoPermitido = true;
    registraPantallas();

    GuionModal guion;
    guion.cuando("TFormaEmpresas", [](QWidget *w) { pulsa(w, "btnAgregar"); })
        .cuando("TFormaModEmpresa",
                [](QWidget *w) {
                    escribe(w, "EdtRut", "76086428-5");
                    escribe(w, "EdtNombre", "COMERCIAL SUR");
                    escribe(w, "EdtDireccion", "AV. PRAT 100");
                    escribe(w, "EdtCiudad", "TEMUCO");
                    pulsa(w, "BtnAceptar");
                })
        .cuando("Tfrmtablaparametros",
                [](QWidget *w) {
                    auto *f = como<Tfrmtablaparametros>(w);
                    if (!f)
                        return;
                    f->EdUF->setText("17.974,81");
                    f->EdUTM->setText("32.206");
                    f->EdSueldoMinimo->setText("135.000");
                    // Affiliated to a Mutual: its forms must be usable.
                    f->btntraspado2->click();
                    f->EdNomMutual->setText("ACHS");
                    f->Btn_Aceptar->click();
                })
        .cuando("TFormaEmpresas", [](QWidget *w) { pulsa(w, "btnCerrar"); })
        .cuando("TFormaSelEmpresa", [](QWidget *w) { pulsa(w, "btnactivar"); })
        .cuando("Tfrmingafpisapre", [](QWidget *w) { pulsa(w, "btnAgregar"); })
        .cuando("TFormaEdAFP",
                [](QWidget *w) {
                    auto *ed = como<TFormaEdAFP>(w);
                    if (!ed)
                        return;
                    ed->EdNombre->setText("MODELO");
                    ed->EdCotiza->setText("10.58");
                    ed->EdSis->setText("1.49");
                    ed->BtnAceptar->click();
                    ed->BtnSalir->click();
                })
        .cuando("Tfrmingafpisapre", [](QWidget *w) { pulsa(w, "btnCerrar"); });

    {
        TFormaPrincipal w;
        auto *menu = w.findChild<MenuPrincipal *>();
        // A month not yet affiliated had its Mutual forms disabled.
        menu->HabilitaMutualYCaja(false, false);
        w.FormShow();
        w.FormActivate();
        QVERIFY2(guion.falla.isEmpty(), qPrintable(guion.falla));
        QCOMPARE(estado::CodEmpresa, QString("001"));
        QCOMPARE(programa("Codigo"), QString("001"));
        QCOMPARE(estado::Empresa.RutEmpresa, QString("76086428-5"));
        QCOMPARE(fixture::columna(CarpetaMes(), "UF"), QString("17974.81"));
        QVERIFY(menu->accion("PlaMutual")->isEnabled());
        QVERIFY(!menu->accion("PlaCaja")->isEnabled());
        QVERIFY(w.windowTitle().contains("COMERCIAL SUR"));

        // The activation ran to its end: the date is in the status bar.
        QVERIFY(!w.panelEstado(1)->text().isEmpty());
        QVERIFY(menu->despachador().ejecuta("mnuafp"));
        QVERIFY2(guion.completo(), qPrintable(guion.vistas.join(' ')));
        w.FormActivate();
        w.close();
    }
    QVERIFY2(guion.falla.isEmpty(), qPrintable(guion.falla));
    QCOMPARE(veces(e.mensajes(), kRecordatorio), 1);
    bool hayFondo = false;
    for (const FilaAfp &f : LeeAfps())
        hayFondo = hayFondo || (f.nombre == "MODELO" && f.cotiza == 10.58);
    QVERIFY(hayFondo);
}

void TestFormaPrincipal::aceptarParametrosHabilitaMutualYCaja()
{
    EntornoPrueba e;
    fixture::creaEmpresa("001", 2026, 7);
    fixture::activa("001", 2026, 7);
    TFormaPrincipal w;
    auto *m = w.findChild<MenuPrincipal *>();
    m->accion("ImpresinCajadeCompesacin1")->setVisible(true);
    m->accion("Imprimir1")->setVisible(true);
    m->HabilitaMutualYCaja(false, true);

    // The clerk enters a Mutual (its rate moved from the I.N.P. column by
    // "Asigna valor a Mutual") and leaves the CCAF.
    parametros::ValoresParametros v;
    v.v[3] = "0.00";
    v.v[6] = "0.95";
    v.mutual = "ACHS";
    QVERIFY(parametros::AceptaParametros(v, {}, false).aceptado);
    for (const char *n : {"PlaMutual", "MutualdeSeguridad1"})
        QVERIFY2(m->accion(n)->isEnabled(), n);
    for (const char *n : {"PlaCaja", "ImpresinCajadeCompesacin1", "CajadeCompensacin1", "Imprimir1"})
        QVERIFY2(!m->accion(n)->isEnabled(), n);
}

void TestFormaPrincipal::cierresPausanElRefresco()
{
    EntornoPrueba e;
    instalaGanchosUsuarios();
    TFormaPrincipal w;
    auto *timer = w.findChild<QTimer *>("Tmr_Refresco");
    QVERIFY(timer);
    QCOMPARE(w.findChild<MenuPrincipal *>()->despachador().refresco.data(), timer);
    QVERIFY(timer->isActive());   // the default interval, 10 seconds
    QCOMPARE(timer->interval(), 10000);

    // While a closing handler runs (here it stops at its first check) the
    // timer is stopped; afterwards it runs again.
    struct Mira : RegistroMensajes {
        QTimer *t = nullptr;
        QList<bool> activo;
        int muestra(const SolicitudMensaje &s) override
        {
            activo << t->isActive();
            return RegistroMensajes::muestra(s);
        }
    };
    auto mira = std::make_shared<Mira>();
    mira->t = timer;
    instalaServicioMensajes(mira);
    for (const char *c : {"CambiodeMes1", "TBtnCambioMes", "CierreGeneral1"}) {
        mira->activo.clear();
        QVERIFY(!w.findChild<MenuPrincipal *>()->despachador().ejecuta(c));
        QCOMPARE(mira->activo, QList<bool>{false});
        QVERIFY2(timer->isActive(), c);
    }
    // Other handlers leave it running.
    mira->activo.clear();
    w.findChild<MenuPrincipal *>()->despachador().ejecuta("Personal1");
    QCOMPARE(mira->activo, QList<bool>{true});
    instalaServicioMensajes(nullptr);
}

void TestFormaPrincipal::ayudaResponde_data()
{
    QTest::addColumn<QString>("ventana");
    QTest::addColumn<QString>("control");   // a button, a menu item, or "F1"
    QTest::newRow("lista de empresas") << "TFormaEmpresas" << "btnAyuda";
    QTest::newRow("editor de empresa") << "TFormaModEmpresa" << "BtnAyuda";
    QTest::newRow("activar empresa") << "TFormaSelEmpresa" << "BtnAyuda";
    QTest::newRow("AFP") << "Tfrmingafpisapre" << "btnAyuda";
    QTest::newRow("haberes y descuentos") << "TFormaMntHabDesc" << "btnAyuda";
    QTest::newRow("artículos") << "TFormaArticulos" << "BtnAyuda";
    QTest::newRow("tabla de parámetros") << "Tfrmtablaparametros" << "btnayuda";
    QTest::newRow("menú índice") << "TFormaPrincipal" << "Indice1";
    QTest::newRow("menú buscar") << "TFormaPrincipal" << "Buscarayudasobre1";
    QTest::newRow("F1 en la ventana principal") << "TFormaPrincipal" << "F1";
    QTest::newRow("F1 en activar empresa") << "TFormaSelEmpresa" << "F1";
    QTest::newRow("F1 en el editor de empresa") << "TFormaModEmpresa" << "F1";
}

void TestFormaPrincipal::ayudaResponde()
{
    QFETCH(QString, ventana);
    QFETCH(QString, control);
    EntornoPrueba e;
    fixture::creaEmpresa("001", 2026, 7);
    fixture::activa("001", 2026, 7);
    estado::ModoAfp = true;

    std::unique_ptr<QWidget> w;
    if (ventana == "TFormaEmpresas")
        w = std::make_unique<TFormaEmpresas>();
    else if (ventana == "TFormaModEmpresa")
        w = std::make_unique<TFormaModEmpresa>(true, QString());
    else if (ventana == "TFormaSelEmpresa")
        w = std::make_unique<TFormaSelEmpresa>();
    else if (ventana == "Tfrmingafpisapre")
        w = std::make_unique<Tfrmingafpisapre>();
    else if (ventana == "TFormaMntHabDesc")
        w = std::make_unique<TFormaMntHabDesc>();
    else if (ventana == "TFormaArticulos")
        w = std::make_unique<TFormaArticulos>();
    else if (ventana == "Tfrmtablaparametros")
        w = std::make_unique<Tfrmtablaparametros>();
    else
        w = std::make_unique<TFormaPrincipal>();
    e.mensajes().mostrados.clear();

    if (control == "F1") {
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QWidget *foco = w->focusWidget() ? w->focusWidget() : w.get();
        QTest::keyClick(foco, Qt::Key_F1);
    } else if (auto *b = w->findChild<QAbstractButton *>(control)) {
        QVERIFY2(b->isEnabled(), qPrintable(control));
        b->click();
    } else {
        auto *a = w->findChild<QAction *>(control);
        QVERIFY2(a, qPrintable(control));
        a->trigger();
    }
    QCOMPARE(e.mensajes().mostrados.size(), 1);
    QCOMPARE(e.mensajes().ultimo(), TextoAyudaNoInstalada);
}

void TestFormaPrincipal::quitarTextoEscribeLaClave()
{
    EntornoPrueba e;
    ini::ArchivoIni(e.carpeta() + "Programa.cfg").escribeLogico("Sistema", "InitMsg", true);
    TFormaPrincipal w;
    auto *chk = w.findChild<QCheckBox *>("ChkQuitarTexto");
    QVERIFY(chk);
    QVERIFY(chk->isChecked());
    QVERIFY(w.findChild<QFrame *>("PnlGuia")->isHidden());
    chk->setChecked(false);
    QCOMPARE(ini::ArchivoIni(e.carpeta() + "Programa.cfg").leeTexto("Sistema", "InitMsg"), QString("0"));
    QVERIFY(!w.findChild<QFrame *>("PnlGuia")->isHidden());
}

// A new company's tax table is empty until it is loaded: the guide's third
// step says where, by the captions the clerk sees in the menu and on the
// parameter screen; the step keeps its picture.
void TestFormaPrincipal::pasosInicialesNombranLaTablaDeImpuestos()
{
    EntornoPrueba e;
    TFormaPrincipal w;
    auto *guia = w.findChild<QFrame *>("PnlGuia");
    QVERIFY(guia);
    QLabel *paso3 = nullptr;
    for (QLabel *l : guia->findChildren<QLabel *>())
        if (l->text().startsWith("3)"))
            paso3 = l;
    QVERIFY(paso3);
    auto sinAtajo = [](QString t) { return t.remove('&'); };
    auto *opciones = w.findChild<QAction *>("Opciones1");
    auto *tablas = w.findChild<QAction *>("mnutablasdeParametros");
    QVERIFY(opciones && tablas);
    Tfrmtablaparametros f;
    const QString camino = sinAtajo(opciones->text()) + " / " + sinAtajo(tablas->text()) + ", pestaña \""
        + sinAtajo(f.pgetablaparametros->tabText(Tfrmtablaparametros::TablaImpuestos)) + "\", botón \""
        + f.SpeedButton1->text() + "\"";
    QCOMPARE(camino, QString("Opciones / Tablas de Parámetros, pestaña \"Tabla de impuestos\", "
                             "botón \"Cargar valores por defecto...\""));
    QVERIFY2(paso3->text().contains("Impuesto Único") && paso3->text().contains(camino), qPrintable(paso3->text()));
    QVERIFY(paso3->text().startsWith("3)  Actualize los parámetros del sistema en Opciones / Tabla de parámetros."));
    QVERIFY(guia->findChild<QWidget *>("Image3"));
}

void TestFormaPrincipal::arranqueConProgramaCfgIlegible_data()
{
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QString>("archivo");
    QTest::addColumn<QString>("causa");
    QTest::newRow("Programa.cfg una carpeta") << "carpeta" << "Programa.cfg" << "es una carpeta";
    QTest::newRow("Programa.cfg bloqueado por otro equipo") << "bloqueado" << "Programa.cfg" << "REMU-02";
    QTest::newRow("Programa.cfg de solo lectura") << "lectura" << "Programa.cfg" << "";
    // Tables created over it would open the program without a login.
    QTest::newRow("base de cero bytes con empresas") << "base" << "tablas.sqlite" << "tabla de usuarios";
}

void TestFormaPrincipal::arranqueConProgramaCfgIlegible()
{
    QFETCH(QString, caso);
    QFETCH(QString, archivo);
    QFETCH(QString, causa);
    EntornoPrueba e;
    estado::AccesoPermitido = true;
    const QString ruta = e.carpeta() + "Programa.cfg";
    const int espera = ini::EsperaCerrojoMs;
    if (caso == "carpeta") {
        QVERIFY(QDir().mkpath(ruta));
    } else if (caso == "bloqueado") {
        // A lock of another workstation, newer than the stale time.
        ini::EsperaCerrojoMs = 100;
        QFile lock(ruta + ".lock");
        QVERIFY(lock.open(QIODevice::WriteOnly));
        lock.write("4242\nnomarix\nREMU-02\n");
    } else if (caso == "base") {
        e.subcarpeta("Empresa001");
        QFile f(e.carpeta() + "tablas.sqlite");
        QVERIFY(f.open(QIODevice::WriteOnly));
    } else {
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[Empresa]\r\n");
        f.close();
        QFile::setPermissions(ruta, QFileDevice::ReadOwner);
        QFile::setPermissions(e.carpeta(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        if (QFileInfo(e.carpeta()).isWritable()) {
            QFile::setPermissions(e.carpeta(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            QSKIP("running with rights that write any folder");
        }
    }
    {
        // No exception leaves the window: the message names the file and the cause.
        TFormaPrincipal w;
        QVERIFY(!estado::AccesoPermitido);
    }
    if (caso == "base")
        QCOMPARE(QFileInfo(e.carpeta() + "tablas.sqlite").size(), 0);
    ini::EsperaCerrojoMs = espera;
    QFile::setPermissions(e.carpeta(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QCOMPARE(e.mensajes().mostrados.size(), 1);
    const QString m = e.mensajes().ultimo();
    QVERIFY2(m.contains(archivo) && m.contains(causa), qPrintable(m));
    QVERIFY(!QFileInfo::exists(ruta + ".lock") || caso == "bloqueado");
}

void TestFormaPrincipal::cajaMuestraSuTituloEntero_data()
{
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<QString>("visible");
    QTest::newRow("caption and name") << "Atención" << "Atención \u2014 Sistema de Nomarix";
    QTest::newRow("no caption") << "" << "Sistema de Nomarix";
    QTest::newRow("the name itself") << "Sistema de Nomarix" << "Sistema de Nomarix";
}

void TestFormaPrincipal::cajaMuestraSuTituloEntero()
{
    QFETCH(QString, titulo);
    QFETCH(QString, visible);
    const QString antes = QGuiApplication::applicationDisplayName();
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Sistema de Nomarix"));
    QCOMPARE(TituloVisible(titulo), visible);
    // A short text would make a box narrower than its caption.
    QMessageBox caja(QMessageBox::Warning, titulo, QStringLiteral("Sí"), QMessageBox::Ok);
    const int sinAjuste = caja.sizeHint().width();
    AjustaAnchoAlTitulo(caja);
    QFont negrita = caja.font();
    negrita.setBold(true);
    QVERIFY(caja.sizeHint().width() > QFontMetrics(negrita).horizontalAdvance(visible));
    QVERIFY(caja.sizeHint().width() > sinAjuste);
    QGuiApplication::setApplicationDisplayName(antes);
}

void TestFormaPrincipal::dialogoMuestraSuTituloEntero_data()
{
    QTest::addColumn<int>("anchoInicial");
    QTest::addColumn<bool>("fijo");
    QTest::addColumn<bool>("crece");
    QTest::newRow("laid out to one field") << 0 << false << true;
    QTest::newRow("already wide") << 1000 << false << false;
    QTest::newRow("fixed width") << 120 << true << false;
}

// The section editor's caption showed as "Ingres... marix": a dialog laid out
// to its controls is widened, once shown, to show its caption whole.
void TestFormaPrincipal::dialogoMuestraSuTituloEntero()
{
    QFETCH(int, anchoInicial);
    QFETCH(bool, fijo);
    QFETCH(bool, crece);
    const QString antes = QGuiApplication::applicationDisplayName();
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Sistema de Nomarix"));
    QDialog d;
    d.setWindowTitle(QStringLiteral("Ingresar Sección"));
    auto *v = new QVBoxLayout(&d);
    v->addWidget(new QLineEdit(&d));
    if (fijo)
        d.setFixedWidth(anchoInicial);
    else if (anchoInicial > 0)
        d.resize(anchoInicial, 100);
    const int antesDeMostrar = fijo || anchoInicial > 0 ? anchoInicial : d.sizeHint().width();
    d.show();
    QFont negrita = d.font();
    negrita.setBold(true);
    const int titulo = QFontMetrics(negrita).horizontalAdvance(QStringLiteral("Ingresar Sección \u2014 Sistema de Nomarix"));
    QVERIFY2(antesDeMostrar < titulo || !crece, "the fixture's dialog must start narrower than its caption");
    if (crece)
        QVERIFY2(d.width() > titulo, qPrintable(QString::number(d.width())));
    else
        QCOMPARE(d.width(), antesDeMostrar);
    QGuiApplication::setApplicationDisplayName(antes);
}

// Qt's folder picker raised its own warning box, titled with the picker's
// caption, as narrow as its text: "Seleccione la carpet...Sistema de
// Nomarix". Every box shown is as wide as its caption.
void TestFormaPrincipal::cajaDeQtMuestraSuTituloEntero()
{
    const QString antes = QGuiApplication::applicationDisplayName();
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Sistema de Nomarix"));
    QMessageBox caja(QMessageBox::Warning, QStringLiteral("Seleccione la carpeta"), QStringLiteral("/x\nNo existe."),
                     QMessageBox::Ok);
    QFont negrita = caja.font();
    negrita.setBold(true);
    const int titulo = QFontMetrics(negrita).horizontalAdvance(QStringLiteral("Seleccione la carpeta \u2014 Sistema de Nomarix"));
    QVERIFY2(caja.sizeHint().width() < titulo, "the fixture's box must start narrower than its caption");
    caja.show();
    QVERIFY2(caja.width() > titulo, qPrintable(QString::number(caja.width())));
    QGuiApplication::setApplicationDisplayName(antes);
}

// The notice of months left open came out as ragged lines: Qt wrapped again,
// at half the screen or 500 pixels, lines the text had already broken.
void TestFormaPrincipal::cajaNoPartePorSegundaVezSusLineas()
{
    const QString texto = QStringLiteral("El Sistema ha detectado que existen uno o más meses que no han sido cerrados,\n"
                                         "esto no afecta el funcionamiento del sistema, pero si desea trabajar en el mes");
    QMessageBox caja(QMessageBox::Information, QStringLiteral("Cierre de Mes"), texto, QMessageBox::Ok);
    AjustaAnchoAlTitulo(caja);
    caja.show();
    auto *rotulo = caja.findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    QVERIFY(rotulo);
    const QFontMetrics medida(rotulo->font());
    const int mitad = qMin(caja.screen()->availableGeometry().width() / 2, 500);
    QVERIFY2(medida.horizontalAdvance(texto.section('\n', 0, 0)) > mitad, "the fixture's line must be one Qt wraps");
    // Two lines, not four.
    const int alto = rotulo->heightForWidth(rotulo->width());
    QVERIFY2(alto < 3 * medida.lineSpacing(), qPrintable(QString::number(alto)));
}

// A handler whose database fails: the clerk sees the message, the window and
// what was typed in it stay.
void TestFormaPrincipal::fallaEnUnManejadorNoCierraLaVentana()
{
    EntornoPrueba e;
    QDialog ventana;
    auto *campo = new QLineEdit(&ventana);
    auto *boton = new QPushButton(QStringLiteral("Agrega"), &ventana);
    connect(boton, &QPushButton::clicked, &ventana,
            [] { throw db::ErrorBaseDatos(QStringLiteral("no such table: personal")); });
    ventana.show();
    campo->setText(QStringLiteral("lo tecleado"));
    QTest::mouseClick(boton, Qt::LeftButton);
    QCOMPARE(e.mensajes().ultimo(), QString("no such table: personal"));
    QVERIFY(ventana.isVisible());
    QCOMPARE(campo->text(), QString("lo tecleado"));
}

void TestFormaPrincipal::preguntaConBotonesPropios_data()
{
    QTest::addColumn<QString>("teclas");
    QTest::addColumn<int>("respuesta");
    QTest::newRow("Intro: Reintentar") << "Return" << IdYes;
    // Leaving leaves the month open: only a deliberate press leaves.
    QTest::newRow("Escape: Reintentar") << "Esc" << IdYes;
    QTest::newRow("Alt+R: Reintentar") << "Alt+R" << IdYes;
    QTest::newRow("Alt+S: Salir igual") << "Alt+S" << IdNo;
    QTest::newRow("Tab y espacio: el otro botón") << "Tab, Space" << IdNo;
}

// The question of an end whose return another run refused: a real box with
// its own two buttons, named in Spanish, answered from the keyboard.
void TestFormaPrincipal::preguntaConBotonesPropios()
{
    QFETCH(QString, teclas);
    QFETCH(int, respuesta);
    EntornoPrueba e;
    instalaMensajesVentana();
    QStringList botones;
    QString predeterminado;
    GuionModal guion;
    guion.cuando("QMessageBox", [&](QWidget *w) {
        auto *caja = static_cast<QMessageBox *>(w);
        for (QAbstractButton *b : caja->buttons())
            botones << b->text();
        predeterminado = caja->defaultButton() ? caja->defaultButton()->text() : QString();
        const QKeySequence secuencia(teclas);
        for (int i = 0; i < secuencia.count(); ++i)
            QTest::keyClick(caja->windowHandle(), secuencia[i].key(), secuencia[i].keyboardModifiers());
    });
    const int r = PreguntaConBotones("Volver al Mes Actual", "El equipo PC-2 está respaldando la empresa 001.",
                                     "&Reintentar", "&Salir igual", IdYes);
    QVERIFY2(guion.falla.isEmpty(), qPrintable(guion.falla));
    QVERIFY(guion.completo());
    botones.sort();
    QCOMPARE(botones, (QStringList{"&Reintentar", "&Salir igual"}));
    QCOMPARE(predeterminado, QString("&Reintentar"));
    QCOMPARE(r, respuesta);
}

void TestFormaPrincipal::aceptarYCancelarConLetra_data()
{
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("teclas");
    QTest::addColumn<QStringList>("botones");
    QTest::addColumn<int>("respuesta");
    const QStringList dos{"&Aceptar", "&Cancelar"};
    QTest::newRow("confirmación, Alt+A") << "Confirma" << "Alt+A" << dos << IdOk;
    QTest::newRow("confirmación, Alt+C") << "Confirma" << "Alt+C" << dos << IdCancel;
    QTest::newRow("aviso, Alt+A") << "Aviso" << "Alt+A" << QStringList{"&Aceptar"} << IdOk;
    QTest::newRow("error, Alt+A") << "Error" << "Alt+A" << QStringList{"&Aceptar"} << IdOk;
}

// The plain questions and notices in real boxes: "Aceptar" and "Cancelar"
// carry their Alt letters as every other button does, and the letter
// answers.
void TestFormaPrincipal::aceptarYCancelarConLetra()
{
    QFETCH(QString, tipo);
    QFETCH(QString, teclas);
    QFETCH(QStringList, botones);
    QFETCH(int, respuesta);
    EntornoPrueba e;
    instalaMensajesVentana();
    QStringList vistos, sinLetra, repetidas;
    bool quedoAbierta = false;
    GuionModal guion;
    guion.cuando("QMessageBox", [&](QWidget *w) {
        auto *caja = static_cast<QMessageBox *>(w);
        for (QAbstractButton *b : caja->buttons())
            vistos << b->text();
        sinLetra = SinLetraAlt(caja);
        repetidas = LetrasAltRepetidas(caja);
        const QKeySequence secuencia(teclas);
        for (int i = 0; i < secuencia.count(); ++i)
            QTest::keyClick(caja->windowHandle(), secuencia[i].key(), secuencia[i].keyboardModifiers());
        // A button pressed by its letter answers once its press is shown; a
        // letter that answers nothing leaves the box up, and it is closed as
        // Esc does.
        quedoAbierta = !QTest::qWaitFor([caja] { return !caja->isVisible(); }, 10000);
        if (quedoAbierta)
            caja->reject();
    });
    int r = 0;
    if (tipo == "Confirma")
        r = Confirma("¿Desea exportar la planilla?");
    else if (tipo == "Aviso")
        r = MensajeConTitulo("Atención", "La planilla fue exportada.", TipoMensaje::Aviso);
    else
        r = MensajeError("No se pudo grabar la planilla.");
    QVERIFY2(guion.falla.isEmpty(), qPrintable(guion.falla));
    QVERIFY(guion.completo());
    vistos.sort();
    QCOMPARE(vistos, botones);
    QCOMPARE(sinLetra, QStringList());
    QCOMPARE(repetidas, QStringList());
    QVERIFY(!quedoAbierta);
    QCOMPARE(r, respuesta);
}

void TestFormaPrincipal::preguntaDeActualizacionSobreElAnuncio_data()
{
    QTest::addColumn<int>("tecla");
    QTest::addColumn<bool>("actualiza");
    QTest::addColumn<QString>("despues");   // the first line of the box that follows
    QTest::newRow("Intro actualiza") << int(Qt::Key_Return) << true << "La actualización de los archivos del sistema ha concluido.";
    QTest::newRow("Esc no cambia nada, y lo dice")
        << int(Qt::Key_Escape) << false << "No se actualizaron las tablas y no se cambió nada. El programa se cerrará: la "
                                           "actualización se preguntará de nuevo la próxima vez que lo ejecute.";
}

// The first start after installing asks before it brings the tables up to
// date: the question shows above the start's banner (which steps aside
// while a box is up), Enter goes on with the update and Esc changes
// nothing; neither ends the program without a word.
void TestFormaPrincipal::preguntaDeActualizacionSobreElAnuncio()
{
    QFETCH(int, tecla);
    QFETCH(bool, actualiza);
    QFETCH(QString, despues);
    EntornoPrueba e;
    instalaMensajesVentana();
    VerificaTablasSistema(e.carpeta());
    const QString empresa = e.carpeta() + "Empresa001";
    QDir().mkpath(empresa);
    CreaTablasEmpresa(empresa);
    db::Consulta(empresa, "ALTER TABLE finiqui DROP COLUMN FIN_DEVUELVE").ejecuta();
    db::cierraConexiones();
    auto *anuncio = new TDlgSplash;
    anuncio->show();
    QStringList textos;
    bool anuncioDuranteLaPregunta = true;
    GuionModal guion;
    guion.cuando("QMessageBox", [&](QWidget *w) {
        auto *caja = static_cast<QMessageBox *>(w);
        anuncioDuranteLaPregunta = anuncio->isVisible();
        textos << caja->text().section('\n', 0, 0);
        QTest::keyClick(caja->windowHandle(), Qt::Key(tecla));
    });
    guion.cuando("QMessageBox", [&](QWidget *w) {
        auto *caja = static_cast<QMessageBox *>(w);
        textos << caja->text().section('\n', 0, 0);
        QTest::keyClick(caja->windowHandle(), Qt::Key_Return);
    });
    QVERIFY(actualiza::ActualizaTablas());
    QVERIFY2(guion.falla.isEmpty(), qPrintable(guion.falla));
    QVERIFY(guion.completo());
    QCOMPARE(textos.value(0), QString("Señor usuario, el Sistema procederá a actualizar"));
    QCOMPARE(textos.value(1), despues);
    QVERIFY(!anuncioDuranteLaPregunta);
    QVERIFY(anuncio->isVisible());
    QCOMPARE(db::columnasTabla(empresa, "finiqui").contains("FIN_DEVUELVE", Qt::CaseInsensitive), actualiza);
    anuncio->close();
}

void TestFormaPrincipal::salidaConLaEmpresaTomada_data()
{
    QTest::addColumn<bool>("tomadaAlIniciar");
    QTest::newRow("libre al iniciar: el inicio vuelve") << false;
    QTest::newRow("tomada al iniciar: se ofrece volver") << true;
}

// The program ends with July reopened from August while another
// workstation holds the company (its lock, renewed, beside the company):
// the clerk is asked twice (once more, then leave), the company stays in
// July, and the next start goes back to August, or, the company still
// held, shows "&Volver al Mes Actual" and says why; its end goes back.
void TestFormaPrincipal::salidaConLaEmpresaTomada()
{
    QFETCH(bool, tomadaAlIniciar);
    EntornoPrueba e;
    estado::AccesoPermitido = true;
    VerificaTablasSistema(e.carpeta());
    insertaEmpresa("001", "ACME");
    ini::ArchivoIni(e.carpeta() + "Programa.cfg").escribeTexto("Empresa", "Codigo", "001");
    const RPeriodo julio = RPeriodo::de(2026, 7);
    const QString mesJulio = carpetaMesDe("001", 2026, 7);
    // June (closed), July and August with their databases, their year's and
    // the company's.
    for (int m = 6; m <= 8; ++m) {
        QVERIFY(QDir().mkpath(carpetaMesDe("001", 2026, m)));
        CreaTablasMarcaMes(carpetaMesDe("001", 2026, m));
    }
    CreaTablasEmpresa(carpetaEmpresaDe("001"));
    CreaTablasPeriodo(QFileInfo(mesJulio).path());
    ini::ArchivoIni cfg(archivoEmpresaCfg("001"));
    cfg.escribeTexto("Cierres", claveCierre(2026, 6), "1");
    // July reopened from August.
    ReabreMesDePrueba("001", julio, RPeriodo::de(2026, 8));
    const QString cerrojo = CerrojoEmpresa::ruta("001");
    const QString trabajo = e.carpeta() + "Empresa001.trabajo";
    for (const auto &[ruta, texto] : {std::pair{cerrojo, QByteArray("4242\nnomarix\nPC-2\n")},
                                      std::pair{trabajo, QByteArray("4242\nPC-2\nrespaldo\n")}}) {
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(texto);
    }
    struct Espera {
        int antes = std::exchange(EsperaCerrojoEmpresaMs, 200);
        ~Espera() { EsperaCerrojoEmpresaMs = antes; }
    } espera;
    const auto periodo = [&] { return cfg.leeTexto("Periodo", "Anual") + '-' + cfg.leeTexto("Periodo", "Mensual"); };
    const auto julioCerrado = [&] { return cfg.leeTexto("Cierres", claveCierre(2026, 7)) == "1"; };
    const auto vuelto = [&] {
        return periodo() == "2026-08" && julioCerrado() && HayMarcaCierre(mesJulio, julio)
            && !HayMarcaReapertura(mesJulio, julio) && !QFileInfo::exists(ArchivoVueltaPendiente("001"));
    };
    const QString palabras = "El equipo PC-2 está respaldando la empresa 001. Intente de nuevo cuando termine.\r\r"
                             "No se cerró otra vez el mes de julio de 2026, abierto para modificaciones, ni se volvió al "
                             "mes actual.";
    {
        TFormaPrincipal w;
        w.FormShow();
        QCOMPARE(estado::Periodo, julio);
        // The clerk reopened July from August in this run.
        estado::AnoRetorno = 2026;
        estado::MesRetorno = 8;
        FijaModoMesAnterior(&w, true);
        e.mensajes().mostrados.clear();
        e.mensajes().responde(IdYes);
        e.mensajes().responde(IdNo);
        w.close();
    }
    QCOMPARE(e.mensajes().mostrados.size(), 2);
    for (const SolicitudMensaje &m : std::as_const(e.mensajes().mostrados)) {
        QCOMPARE(m.titulo, QString("Volver al Mes Actual"));
        QVERIFY2(m.texto.startsWith(palabras), qPrintable(m.texto));
        QCOMPARE(m.botones, (QStringList{"&Reintentar", "&Salir igual"}));
    }
    QCOMPARE(periodo(), QString("2026-07"));
    QVERIFY(!julioCerrado());
    QVERIFY(QFileInfo::exists(ArchivoVueltaPendiente("001")));

    // The next start.
    db::cierraConexiones();
    estado::CodEmpresa.clear();
    OlvidaMesRetorno();
    estado::AccesoPermitido = true;
    if (!tomadaAlIniciar) {
        QFile::remove(cerrojo);
        QFile::remove(trabajo);
    }
    e.mensajes().mostrados.clear();
    TFormaPrincipal w;
    w.FormShow();
    auto *item = w.findChild<QAction *>("ModificarMesesAnteriores1");
    QVERIFY(item);
    if (!tomadaAlIniciar) {
        QVERIFY(vuelto());
        QCOMPARE(estado::Periodo, RPeriodo::de(2026, 8));
        QVERIFY(!HayMesReabierto());
        QCOMPARE(item->text(), QString("&Modificar Meses Anteriores"));
        QVERIFY2(e.mensajes().mostrados.isEmpty(), qPrintable(e.mensajes().ultimo()));
        return;
    }
    QCOMPARE(periodo(), QString("2026-07"));
    QCOMPARE(estado::Periodo, julio);
    QCOMPARE(estado::AnoRetorno, 2026);
    QCOMPARE(estado::MesRetorno, 8);
    QCOMPARE(item->text(), QString("&Volver al Mes Actual"));
    QCOMPARE(e.mensajes().mostrados.size(), 1);
    QCOMPARE(e.mensajes().ultimo(),
             QString("La vuelta al mes actual quedó pendiente al terminar el programa, y ahora otro trabajo tiene la empresa: "
                     "se sigue en el mes de julio de 2026, abierto para modificaciones.\n\rUse \"Volver al Mes Actual\" "
                     "cuando ese trabajo termine; si no, se hará al salir del programa."));
    // The backup over, the end goes back without a question.
    QFile::remove(cerrojo);
    QFile::remove(trabajo);
    e.mensajes().mostrados.clear();
    w.close();
    QVERIFY(e.mensajes().mostrados.isEmpty());
    QVERIFY(vuelto());
}

void TestFormaPrincipal::empresaReemplazadaPorOtraVentana_data()
{
    QTest::addColumn<QString>("otro");
    QTest::addColumn<QString>("dicho");
    const QString resto = ": otro equipo puede haber restaurado o eliminado la empresa. Vuelva a seleccionar la empresa.";
    QTest::newRow("restaurada") << "recupera" << "No se pudieron usar los datos de la empresa 001, mes de julio de 2026" + resto;
    QTest::newRow("eliminada") << "elimina" << "No se pudieron usar los datos de la empresa 001" + resto;
}

// Another window restores or deletes company 001 under this one. Every
// activation of the main window (each box or screen that closes brings
// one) would say so again, and the clerk could reach neither "Activar
// Empresa", which the words ask for, nor "Salir": it is said once. Activated
// again, the restored company shows its restored data.
void TestFormaPrincipal::empresaReemplazadaPorOtraVentana()
{
    using namespace prueba_cierre;
    QFETCH(QString, otro);
    QFETCH(QString, dicho);
    EntornoPrueba e;
    estado::AccesoPermitido = true;
    estado::FechaInstalacion = QDate(2026, 7, 1);
    registraPantallas();
    const Empresa emp = creaEmpresa(e, 2026, 7, {empleado("11111111-1", "ROJAS", "LUIS"), empleado("22222222-2", "SOTO", "EVA")});
    inserta(e.carpeta(), "empresas", {{"EMP_CODIGO", "001"}, {"EMP_NOMBRE", "ACME"}, {"EMP_NUMRUT", "76086428-5"}});
    ProgramaCfg().fijaEmpresaCodigo("001");
    db::Consulta(emp.mes, "update fijos set RUT_EMPR = '76086428-5'").ejecuta();
    const QString archivo = e.subcarpeta("Respaldo") + "/RE_001.BCK";
    QVERIFY(respaldo::RespaldaEmpresa("001", archivo, "T", respaldo::NivelCompresion::clMax, 0, {}).ok());
    db::Consulta(emp.mes, "delete from personal where PER_NUMRUT = '22222222-2'").ejecuta();
    db::cierraConexiones();

    TFormaPrincipal w;
    w.show();
    QTRY_VERIFY(!estado::PrimeraActivacion);
    QCOMPARE(estado::CodEmpresa, QString("001"));
    QVERIFY(vuelveA(w));
    QVERIFY(!w.panelEstado(1)->text().isEmpty());
    e.mensajes().mostrados.clear();

    const QString carpeta = QDir(e.carpeta()).absolutePath();
    QCOMPARE(QProcess::execute(QCoreApplication::applicationFilePath(), {"--hijo", carpeta, otro, archivo}), 0);
    for (int i = 0; i < 4; ++i)
        QVERIFY(vuelveA(w));
    QCOMPARE(veces(e.mensajes(), dicho), 1);
    QCOMPARE(e.mensajes().mostrados.size(), 1);
    auto *menu = w.findChild<MenuPrincipal *>();
    QVERIFY(menu->accion("Seleccin1")->isEnabled());
    QVERIFY(menu->accion("Salir1")->isEnabled());

    if (otro == QLatin1String("recupera")) {
        GuionModal guion;
        guion.cuando("TFormaSelEmpresa", [](QWidget *s) { pulsa(s, "btnactivar"); });
        QVERIFY(menu->despachador().ejecuta("Seleccin1"));
        QVERIFY2(guion.completo() && guion.falla.isEmpty(), qPrintable(guion.falla));
        QCOMPARE(estado::CodEmpresa, QString("001"));
        QCOMPARE(valor(CarpetaMes(), "select count(*) from personal").toInt(), 2);
        // The activation runs to its end again, and says it no more.
        w.panelEstado(1)->clear();
        QVERIFY(vuelveA(w));
        QVERIFY(!w.panelEstado(1)->text().isEmpty());
        QCOMPARE(veces(e.mensajes(), dicho), 1);
    }
    QVERIFY(menu->despachador().ejecuta("Salir1"));
    QVERIFY(!w.isVisible());
}

// Companies 001 (ACME, the active one) and 002 (SEGUNDA), installed in July 2026,
// with the screens of the menus registered.
static void dosEmpresasCon001Activa(const EntornoPrueba &e)
{
    estado::AccesoPermitido = true;
    estado::FechaInstalacion = QDate(2026, 7, 1);
    registraPantallas();
    VerificaTablasSistema(e.carpeta());
    insertaEmpresa("001", "ACME");
    insertaEmpresa("002", "SEGUNDA");
    ini::ArchivoIni(e.carpeta() + "Programa.cfg").escribeTexto("Empresa", "Codigo", "001");
}

// The start finds the pending return of company 002 not to match while 001
// is the active company; 002 stays in its reopened July, and the clerk is
// told that "Volver al Mes Actual" closes it again. Once 002 is activated,
// that item is there.
void TestFormaPrincipal::vueltaOfrecidaAlActivarLaEmpresa()
{
    EntornoPrueba e;
    dosEmpresasCon001Activa(e);
    for (const QString &codigo : {QString("001"), QString("002")}) {
        CreaBasesDelMes(codigo, 2026, 7);
        CreaBasesDelMes(codigo, 2026, 8);
        ini::ArchivoIni cfg(archivoEmpresaCfg(codigo));
        cfg.escribeTexto("Periodo", "Anual", "2026");
        cfg.escribeTexto("Cierres", claveCierre(2026, 6), "1");
        if (codigo == "001") {
            cfg.escribeTexto("Periodo", "Mensual", "08");
            cfg.escribeTexto("Cierres", claveCierre(2026, 7), "1");
            continue;
        }
        ReabreMesDePrueba(codigo, RPeriodo::de(2026, 7), RPeriodo::de(2026, 8));
    }
    // A mark that names another month to go back to.
    {
        QFile marca(ArchivoVueltaPendiente("002"));
        QVERIFY(marca.open(QIODevice::WriteOnly));
        marca.write("[Vuelta]\r\nAno=2026\r\nMes=07\r\nAnoRetorno=2026\r\nMesRetorno=09\r\n");
    }
    db::cierraConexiones();

    TFormaPrincipal w;
    w.FormShow();
    auto *item = w.findChild<QAction *>("ModificarMesesAnteriores1");
    QVERIFY(item);
    QCOMPARE(estado::CodEmpresa, QString("001"));
    QCOMPARE(item->text(), QString("&Modificar Meses Anteriores"));
    QVERIFY(e.mensajes().contiene("\"Volver al Mes Actual\" lo cierra otra vez"));

    GuionModal guion;
    guion.cuando("TFormaSelEmpresa", [](QWidget *s) {
        eligeEmpresa(s, "002");
        pulsa(s, "btnactivar");
    });
    auto *menu = w.findChild<MenuPrincipal *>();
    QVERIFY(menu->despachador().ejecuta("Seleccin1"));
    QVERIFY2(guion.completo() && guion.falla.isEmpty(), qPrintable(guion.falla));
    QCOMPARE(estado::CodEmpresa, QString("002"));
    QCOMPARE(estado::Periodo, RPeriodo::de(2026, 7));
    QCOMPARE(item->text(), QString("&Volver al Mes Actual"));
    QVERIFY(HayMesReabierto());
    // It keeps its word: July is closed again and 002 works in August.
    QVERIFY(menu->despachador().ejecuta("ModificarMesesAnteriores1"));
    QCOMPARE(item->text(), QString("&Modificar Meses Anteriores"));
    QCOMPARE(estado::Periodo, RPeriodo::de(2026, 8));
    QCOMPARE(ini::ArchivoIni(archivoEmpresaCfg("002")).leeTexto("Cierres", claveCierre(2026, 7)), QString("1"));
    w.close();
}

void TestFormaPrincipal::mesReabiertoSinVentanaQueLoTrabaje_data()
{
    QTest::addColumn<int>("mesRegistrado");   // the month [Periodo] names
    QTest::addColumn<bool>("cerradoEnOtra");  // another window closes February again meanwhile
    QTest::newRow("en el mes reabierto") << 2 << false;
    // "&Parametros" of «F/ 1887 Meses Anteriores» had moved [Periodo] to
    // January when the run was killed.
    QTest::newRow("movido a enero por una ventana cortada") << 1 << false;
    QTest::newRow("cerrado otra vez en otra ventana") << 2 << true;
}

// Company 001 works in April 2004, January to March closed, February
// reopened for changes by a run that ended without going back. The start
// works in February whatever [Periodo] says, offers "&Volver al Mes
// Actual" (the item the words name), and says it once, with no word
// pointing to «Cierre de Mes», which is off in that state; the way back
// closes February and brings the company to April. It used to start in
// January without a word, the way back doing nothing; or, in February,
// to say besides that the month should be closed from the «Período» menu.
// A February closed again by another window is said at the next command,
// which does not run on what the window showed.
void TestFormaPrincipal::mesReabiertoSinVentanaQueLoTrabaje()
{
    QFETCH(int, mesRegistrado);
    QFETCH(bool, cerradoEnOtra);
    EntornoPrueba e;
    dosEmpresasCon001Activa(e);
    for (int m = 1; m <= 4; ++m)
        CreaBasesDelMes("001", 2004, m);
    ini::ArchivoIni cfg(archivoEmpresaCfg("001"));
    for (int m = 1; m <= 3; ++m)
        cfg.escribeTexto("Cierres", claveCierre(2004, m), "1");
    const RPeriodo febrero = RPeriodo::de(2004, 2);
    ReabreMesDePrueba("001", febrero, RPeriodo::de(2004, 4));
    QVERIFY(InicializaEmpresaCfg("001", 2004, mesRegistrado));
    db::cierraConexiones();

    TFormaPrincipal w;
    w.FormShow();
    w.FormActivate();
    auto *item = w.findChild<QAction *>("ModificarMesesAnteriores1");
    auto *menu = w.findChild<MenuPrincipal *>();
    QVERIFY(item && menu);
    QCOMPARE(estado::Periodo, febrero);
    QCOMPARE(item->text(), QString("&Volver al Mes Actual"));
    QVERIFY(!menu->accion("Perodo1")->isEnabled());
    QCOMPARE(e.mensajes().mostrados.size(), 1);
    QVERIFY2(e.mensajes().ultimo().startsWith("La empresa 001 está trabajando en el mes de febrero de 2004, abierto para "
                                              "modificaciones"),
             qPrintable(e.mensajes().ultimo()));
    QVERIFY(e.mensajes().ultimo().contains("\"Volver al Mes Actual\" (menú Herramientas) lo cierra otra vez y vuelve al "
                                           "mes de abril de 2004."));
    QCOMPARE(e.mensajes().ultimo().contains("Su período quedó registrado en el mes de enero de 2004"), mesRegistrado == 1);

    const auto periodo = [&] { return cfg.leeTexto("Periodo", "Anual") + '-' + cfg.leeTexto("Periodo", "Mensual"); };
    const QString carpeta = carpetaMesDe("001", 2004, 2);
    e.mensajes().mostrados.clear();
    if (cerradoEnOtra) {
        CierraMesYVuelve("001", 2004, 2, 2004, 4);
        QVERIFY(!menu->despachador().ejecuta("ModificarMesesAnteriores1"));
        QCOMPARE(e.mensajes().mostrados.size(), 1);
        QCOMPARE(e.mensajes().ultimo(), QString("El mes que esta ventana tenía abierto para modificaciones se cerró otra vez "
                                                "en otra ventana del programa o en otro equipo: la empresa 001 sigue en el "
                                                "mes de abril de 2004."));
    } else {
        QVERIFY(menu->despachador().ejecuta("ModificarMesesAnteriores1"));
        QVERIFY2(e.mensajes().mostrados.isEmpty(), qPrintable(e.mensajes().ultimo()));
        QVERIFY(HayMarcaCierre(carpeta, febrero));
        QVERIFY(!HayMarcaReapertura(carpeta, febrero));
    }
    QCOMPARE(cfg.leeTexto("Cierres", claveCierre(2004, 2)), QString("1"));
    QCOMPARE(periodo(), QString("2004-04"));
    QCOMPARE(estado::Periodo, RPeriodo::de(2004, 4));
    QCOMPARE(item->text(), QString("&Modificar Meses Anteriores"));
    QVERIFY(menu->accion("Perodo1")->isEnabled());
    db::cierraConexiones();
    w.close();
}

void TestFormaPrincipal::empresaSinCarpetaDiceSoloLaPerdida_data()
{
    QTest::addColumn<QString>("borrada");
    QTest::addColumn<QString>("base");   // empty: the folder's database is one SQLite cannot read
    QTest::newRow("carpeta de la empresa") << "Empresa002" << "Empresa002/tablas.sqlite";
    QTest::newRow("carpeta del mes") << "Empresa002/Periodo2026/Mes07" << "Empresa002/Periodo2026/Mes07/tablas.sqlite";
    QTest::newRow("base del mes ilegible") << "Empresa002/Periodo2026/Mes07" << "";
}

// A folder of company 002 removed by hand (or its month's database made one
// SQLite cannot read), then 002 activated from the menu:
// the only words are those of the lost database and the way back (no
// reminder to fill the parameter table, which has no row because its data
// is gone), and a second activation says them again.
void TestFormaPrincipal::empresaSinCarpetaDiceSoloLaPerdida()
{
    QFETCH(QString, borrada);
    QFETCH(QString, base);
    EntornoPrueba e;
    dosEmpresasCon001Activa(e);
    for (const QString &codigo : {QString("001"), QString("002")}) {
        CreaBasesDelMes(codigo, 2026, 7);
        ini::ArchivoIni cfg(archivoEmpresaCfg(codigo));
        cfg.escribeTexto("Periodo", "Anual", "2026");
        cfg.escribeTexto("Periodo", "Mensual", "07");
        db::Consulta(carpetaMesDe(codigo, 2026, 7), "insert into fijos (V5, V6) values ('0', '0')").ejecuta();
    }
    db::cierraConexiones();
    TFormaPrincipal w;
    w.FormShow();
    QCOMPARE(estado::CodEmpresa, QString("001"));
    db::cierraConexiones();
    if (base.isEmpty()) {
        QFile f(db::archivoBase(e.carpeta() + borrada));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("esto no es una base de datos, sino texto");
    } else {
        QVERIFY(QDir(e.carpeta() + borrada).removeRecursively());
    }
    // What the clerk reads of the loss: the database named and the way back.
    const auto diceLaPerdida = [&](const QString &t) {
        return base.isEmpty() ? t.contains("julio de 2026") && t.contains("están dañados") && t.contains("Restaure un respaldo")
                              : t.contains(QDir::toNativeSeparators(base) + " no existe") && t.contains("sus datos se perdieron")
                && t.contains("Recuperar Datos de la Empresa");
    };
    auto *menu = w.findChild<MenuPrincipal *>();

    for (int vez = 1; vez <= 2; ++vez) {
        e.mensajes().mostrados.clear();
        GuionModal guion;
        guion.cuando("TFormaSelEmpresa", [](QWidget *s) {
            eligeEmpresa(s, "002");
            pulsa(s, "btnactivar");
        });
        QVERIFY(menu->despachador().ejecuta("Seleccin1"));
        QVERIFY2(guion.completo() && guion.falla.isEmpty(), qPrintable(guion.falla));
        QCOMPARE(estado::CodEmpresa, QString("002"));
        // The dialog closed, the main window is active again.
        w.FormActivate();
        QStringList dichos;
        for (const auto &m : e.mensajes().mostrados)
            dichos << m.texto;
        QVERIFY2(dichos.size() == 1, qPrintable(dichos.join(" // ")));
        QVERIFY2(diceLaPerdida(dichos.first()), qPrintable(dichos.first()));
        // The way back is within reach.
        QVERIFY(menu->accion("Recuperarinformacion1")->isEnabled());
    }
    // A screen of the month said afterwards says the same loss, never
    // another workstation's deletion or restore.
    if (!base.isEmpty()) {
        e.mensajes().mostrados.clear();
        menu->despachador().ejecuta("CambiodeMes1");
        QVERIFY(!e.mensajes().mostrados.isEmpty());
        for (const auto &m : e.mensajes().mostrados)
            QVERIFY2(diceLaPerdida(m.texto) && !m.texto.contains("otro equipo"), qPrintable(m.texto));
    }
    w.close();

    // The next start, with 002 still the active company, says the same alone.
    e.mensajes().mostrados.clear();
    estado::PrimeraActivacion = true;
    TFormaPrincipal otra;
    otra.FormShow();
    otra.FormActivate();
    QCOMPARE(estado::CodEmpresa, QString("002"));
    QStringList dichos;
    for (const auto &m : e.mensajes().mostrados)
        dichos << m.texto;
    QVERIFY2(dichos.size() == 1 && diceLaPerdida(dichos.first()), qPrintable(dichos.join(" // ")));
    QVERIFY(otra.findChild<MenuPrincipal *>()->accion("Recuperarinformacion1")->isEnabled());
    otra.close();
}

void TestFormaPrincipal::recuperacionDecideLoOfrecido_data()
{
    QTest::addColumn<bool>("respaldoReabierto");   // the archive was taken with July reopened
    QTest::newRow("respaldo del mes cerrado") << false;
    QTest::newRow("respaldo con julio reabierto") << true;
}

// The clerk reopens July from August and restores a backup in the same run.
// What the period controls offer afterwards is the restored company's own
// state: the month change and "Modificar Meses Anteriores" for a company
// working in August; "Volver al Mes Actual" for one the archive holds with
// July reopened, whose way back this run now makes.
void TestFormaPrincipal::recuperacionDecideLoOfrecido()
{
    using namespace prueba_cierre;
    QFETCH(bool, respaldoReabierto);
    EntornoPrueba e;
    estado::AccesoPermitido = true;
    estado::FechaInstalacion = QDate(2026, 7, 1);
    const Empresa emp = creaEmpresa(e, 2026, 7, {empleado("11111111-1", "ROJAS", "LUIS")});
    inserta(e.carpeta(), "empresas", {{"EMP_CODIGO", "001"}, {"EMP_NOMBRE", "ACME"}, {"EMP_NUMRUT", "76086428-5"}});
    ProgramaCfg().fijaEmpresaCodigo("001");
    cierre::EjecutaCierreMes("001", emp.periodo);
    const QString archivo = e.subcarpeta("Respaldo") + "/RE_001.BCK";
    const auto reabreJulio = [] {
        estado::Periodo = RPeriodo::de(2026, 8);
        GuardaMesRetorno();
        return ReabreMes(2026, 7) == ResultadoReapertura::Reabierto;
    };
    if (respaldoReabierto) {
        QVERIFY(reabreJulio());
        OlvidaMesRetorno();
    }
    QVERIFY(respaldo::RespaldaEmpresa("001", archivo, "T", respaldo::NivelCompresion::clMax, 0, {}).ok());
    db::cierraConexiones();

    TFormaPrincipal w;
    w.FormShow();
    auto *menu = w.findChild<MenuPrincipal *>();
    auto *item = menu->accion("ModificarMesesAnteriores1");
    if (!respaldoReabierto) {
        QVERIFY(reabreJulio());
        w.CargaEmpresaActiva();
        FijaModoMesAnterior(&w, true);
    } else {
        // This run is the one working in July reopened from August.
        estado::Periodo = RPeriodo::de(2026, 7);
        estado::AnoRetorno = 2026;
        estado::MesRetorno = 8;
        FijaModoMesAnterior(&w, true);
    }
    QCOMPARE(estado::Periodo, RPeriodo::de(2026, 7));
    QVERIFY(!menu->accion("Perodo1")->isEnabled());

    const respaldo::ResultadoRestauracion r = respaldo::RestauraEmpresa(archivo, "001", {});
    QVERIFY2(r.ok, qPrintable(r.mensaje));
    w.CargaEmpresaActiva();
    const RPeriodo trabajo = respaldoReabierto ? RPeriodo::de(2026, 7) : RPeriodo::de(2026, 8);
    QCOMPARE(estado::Periodo, trabajo);
    QCOMPARE(HayMesReabierto(), respaldoReabierto);
    QCOMPARE(item->text(), respaldoReabierto ? QString("&Volver al Mes Actual") : QString("&Modificar Meses Anteriores"));
    for (const char *n : {"Perodo1", "TBtnCambioMes", "Seleccin1", "TBtnActivar"})
        QVERIFY2(menu->accion(n)->isEnabled() == !respaldoReabierto, n);
    // The way back offered does what it says.
    if (respaldoReabierto) {
        QVERIFY(menu->despachador().ejecuta("ModificarMesesAnteriores1"));
        QCOMPARE(estado::Periodo, RPeriodo::de(2026, 8));
        QVERIFY(EmpresaCfg(emp.carpeta).cierresMes(2026, 7));
        QVERIFY(!EmpresaCfg(emp.carpeta).cierresMes(2026, 8));
    }
    w.close();
    QCOMPARE(EmpresaCfg(emp.carpeta).periodoAnual() + EmpresaCfg(emp.carpeta).periodoMensual(), QString("202608"));
    QVERIFY(EmpresaCfg(emp.carpeta).cierresMes(2026, 7));
    QVERIFY(!EmpresaCfg(emp.carpeta).cierresMes(2026, 8));
}

// A parameter save killed between writing zona.cfg (a month that had none)
// and its row's commit leaves its journal in the data folder; the start,
// before any company is loaded, finds no mark of it in the month and takes
// the file away again, and the journal with it.
void TestFormaPrincipal::arranqueTerminaGrabacionCortada()
{
    EntornoPrueba e;
    estado::AccesoPermitido = true;
    VerificaTablasSistema(estado::CarpetaDatos);
    const QString mes = e.subcarpeta("Empresa001/Periodo2026/Mes07");
    const QByteArray zona("[Zona]\r\nAcoge=1\r\nPorcentaje=40\r\nSueldo=500000\r\n");
    QFile f(mes + "/zona.cfg");
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(zona);
    f.close();
    QFile diario(e.carpeta() + "Grabacion-cortada.pendiente");
    QVERIFY(diario.open(QIODevice::WriteOnly));
    diario.write(QJsonDocument(QJsonObject{{"base", "Empresa001/Periodo2026/Mes07"},
                                           {"marca", "cortada"},
                                           {"archivos", QJsonArray{QJsonObject{{"ruta", "Empresa001/Periodo2026/Mes07/zona.cfg"},
                                                                               {"antes", QJsonValue::Null},
                                                                               {"despues", QString::fromLatin1(zona.toBase64())}}}}})
                     .toJson());
    diario.close();

    instalaGanchosUsuarios();
    TFormaPrincipal w;
    w.FormShow();
    QVERIFY(!QFile::exists(mes + "/zona.cfg"));
    QVERIFY(!QFile::exists(diario.fileName()));
}

void TestFormaPrincipal::mesDanadoDejaLlegarALaRecuperacion_data()
{
    QTest::addColumn<QString>("danada");     // the month whose database SQLite cannot read
    QTest::addColumn<bool>("movimiento");    // a movement entered until a later month waits for it
    QTest::addColumn<QStringList>("dicho");  // what the start says, in one message
    QTest::newRow("mes de trabajo ilegible") << "Mes07" << false
                                             << QStringList{"julio de 2026", "están dañados", "Restaure un respaldo"};
    QTest::newRow("movimiento a medias en un mes posterior ilegible")
        << "Mes08" << true
        << QStringList{"MovimientoPendiente.json", "agosto de 2026", "están dañados", "Recuperar Datos de la Empresa"};
    // The working month itself, which the movement still has to reach: the
    // start names it with the movement, and the company's load says no more.
    QTest::newRow("movimiento a medias en el mes de trabajo ilegible")
        << "Mes07" << true
        << QStringList{"MovimientoPendiente.json", "julio de 2026", "están dañados", "Recuperar Datos de la Empresa"};
}

// The working month, or a later month a movement entered until it still has
// to reach, is a file SQLite cannot read: the start names it once, with the
// way out, and the menus that lead there stay usable.
void TestFormaPrincipal::mesDanadoDejaLlegarALaRecuperacion()
{
    QFETCH(QString, danada);
    QFETCH(bool, movimiento);
    QFETCH(QStringList, dicho);
    EntornoPrueba e;
    dosEmpresasCon001Activa(e);
    CreaBasesDelMes("001", 2026, 6);
    CreaBasesDelMes("001", 2026, 7);
    CreaBasesDelMes("001", 2026, 8);
    ini::ArchivoIni cfg(archivoEmpresaCfg("001"));
    cfg.escribeTexto("Periodo", "Anual", "2026");
    cfg.escribeTexto("Periodo", "Mensual", "07");
    const QString julio = carpetaMesDe("001", 2026, 7);
    db::Consulta(julio, "insert into fijos (V5, V6) values ('0', '0')").ejecuta();
    if (movimiento) {
        // Entered in the month before the damaged one, which it still has to reach.
        const int hasta = danada.mid(3).toInt();
        const QString origen = carpetaMesDe("001", 2026, hasta - 1);
        db::creaTabla(origen, "MOVIMIEN_PASO", {{"ID", "Char(38)"}});
        db::Consulta(origen, "insert into MOVIMIEN_PASO (ID) values ('cortado')").ejecuta();
        QFile lista(carpetaEmpresaDe("001") + "/MovimientoPendiente.json");
        QVERIFY(lista.open(QIODevice::WriteOnly));
        lista.write(QByteArray(R"({"operacion": "graba", "id": "cortado", "ano": 2026, "origen": %O, "meses": [%H], "cerrados": [],
                        "filas": [{"rut": "01234567-8", "codigo": "70", "monto": "10000", "desde": %H, "hasta": %H}],
                        "rut": "", "codigo": ""})")
                        .replace("%O", QByteArray::number(hasta - 1))
                        .replace("%H", QByteArray::number(hasta)));
    }
    db::cierraConexiones();
    QFile base(db::archivoBase(e.carpeta() + "Empresa001/Periodo2026/" + danada));
    QVERIFY(base.open(QIODevice::WriteOnly | QIODevice::Truncate));
    base.write("esto no es una base de datos, sino texto");
    base.close();

    e.mensajes().mostrados.clear();
    TFormaPrincipal w;
    w.FormShow();
    w.FormActivate();
    QCOMPARE(estado::CodEmpresa, QString("001"));
    QStringList dichos;
    for (const auto &m : e.mensajes().mostrados)
        dichos << m.texto;
    const auto loDice = [&](const QString &texto) {
        return std::all_of(dicho.begin(), dicho.end(), [&](const QString &d) { return texto.contains(d); });
    };
    QVERIFY2(std::count_if(dichos.begin(), dichos.end(), loDice) == 1, qPrintable(dichos.join(" // ")));
    // The damage is said once, not again in a message of its own.
    QVERIFY2(std::count_if(dichos.begin(), dichos.end(), [](const QString &t) { return t.contains("están dañados"); }) == 1,
             qPrintable(dichos.join(" // ")));
    auto *menu = w.findChild<MenuPrincipal *>();
    QVERIFY(menu->accion("Recuperarinformacion1")->isEnabled());
    // Every box that closes activates the window again: nothing said twice.
    e.mensajes().mostrados.clear();
    w.FormActivate();
    QCOMPARE(e.mensajes().mostrados.size(), 0);
    QVERIFY(menu->accion("Recuperarinformacion1")->isEnabled());
    w.close();
}

// Every file and folder below the data folder with a hash of its bytes.
static QMap<QString, QByteArray> huellasDelArbol(const QString &carpeta)
{
    QMap<QString, QByteArray> r;
    QDirIterator it(carpeta, QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        QFile f(it.filePath());
        QByteArray h("carpeta");
        if (it.fileInfo().isFile() && f.open(QIODevice::ReadOnly))
            h = QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
        r.insert(QDir(carpeta).relativeFilePath(it.filePath()), h);
    }
    return r;
}

void TestFormaPrincipal::versionDeLaCarpetaDeDatos_data()
{
    QTest::addColumn<QString>("marca");   // SQL that leaves the data folder's mark; empty: none
    QTest::addColumn<QString>("dicho");   // what the refusal says; empty: the start goes on
    const QString siguiente = QString::number(actualiza::VersionPrograma + 1);
    QTest::newRow("una versión posterior") << "insert into version_programa values (" + siguiente + ")"
                                           << "Instale en este equipo la versión " + siguiente + " del programa";
    QTest::newRow("un texto") << "insert into version_programa values ('7a')" << "no reconoce (tabla version_programa de tablas.sqlite: \"7a\")";
    QTest::newRow("dos filas") << "insert into version_programa values (6), (6)" << "no reconoce (tabla version_programa de tablas.sqlite: 2 filas)";
    QTest::newRow("ninguna fila") << "select 1" << "0 filas";
    QTest::newRow("un número fuera de rango") << "insert into version_programa values (-6)" << "\"-6\"";
    QTest::newRow("sin marca: la versión anterior") << "" << "";
    QTest::newRow("una versión anterior") << "insert into version_programa values (" + QString::number(actualiza::VersionPrograma - 1) + ")" << "";
    QTest::newRow("esta versión") << "insert into version_programa values (" + QString::number(actualiza::VersionPrograma) + ")" << "";
}

// A data folder a later version marked, or whose mark is none a version
// writes, is refused at the start in words naming the version to install,
// and not a byte below it changes; one without a mark, or marked by this or
// an earlier version, opens and records this version.
void TestFormaPrincipal::versionDeLaCarpetaDeDatos()
{
    QFETCH(QString, marca);
    QFETCH(QString, dicho);
    EntornoPrueba e;
    dosEmpresasCon001Activa(e);
    instalaGanchosUsuarios();
    CreaBasesDelMes("001", 2026, 7);
    ini::ArchivoIni cfg(archivoEmpresaCfg("001"));
    cfg.escribeTexto("Periodo", "Anual", "2026");
    cfg.escribeTexto("Periodo", "Mensual", "07");
    if (!marca.isEmpty()) {
        db::creaTabla(e.carpeta(), "version_programa", {{"minima", "Integer"}});
        db::Consulta(e.carpeta(), marca).ejecuta();
    }
    db::cierraConexiones();
    const QMap<QString, QByteArray> antes = huellasDelArbol(e.carpeta());
    e.mensajes().mostrados.clear();
    {
        TFormaPrincipal w;
        w.FormShow();
        w.FormActivate();
        QCOMPARE(estado::AccesoPermitido, dicho.isEmpty());
    }
    db::cierraConexiones();
    if (!dicho.isEmpty()) {
        QCOMPARE(e.mensajes().mostrados.size(), 1);
        const QString m = e.mensajes().ultimo();
        QVERIFY2(m.contains(dicho) && m.contains("No se modificó nada"), qPrintable(m));
        QCOMPARE(huellasDelArbol(e.carpeta()), antes);
        return;
    }
    QVERIFY(db::existeTabla(e.carpeta(), "version_programa"));
    db::Consulta q(e.carpeta(), "select minima from version_programa");
    q.abre();
    QCOMPARE(q.entero("minima"), qint64(actualiza::VersionPrograma));
    q.siguiente();
    QVERIFY(q.eof());
}

// One start of a tree kept up to date reads the active company's Empresa.cfg
// three times, once in each pass that needs it: the check that the tree's
// tables are up to date (the working month names the folders it looks at),
// the check of every company for a closing left unfinished, which may write
// the file, and the load after it, for all the window shows of it (its
// month and whether it is closed, a month open for changes, the first month
// of its installation that the reminder of months left open reads). It was
// read eighteen times. What a later look shows is read then: another
// workstation may have written the file meanwhile.
void TestFormaPrincipal::arranqueLeeLaConfiguracionDeLaEmpresaUnaVez()
{
    EntornoPrueba e;
    dosEmpresasCon001Activa(e);
    for (const QString &codigo : {QString("001"), QString("002")}) {
        CreaBasesDelMes(codigo, 2026, 7);
        QVERIFY(InicializaEmpresaCfg(codigo, 2026, 7));
    }
    actualiza::ActualizaTablas();   // the tree as an earlier start left it
    db::cierraConexiones();
    const QString suyo = QFileInfo(archivoEmpresaCfg("001")).absoluteFilePath();
    int lecturas = 0;
    ini::AlLeer = [&](const QString &ruta) { lecturas += QFileInfo(ruta).absoluteFilePath() == suyo; };
    const struct Quita {
        ~Quita() { ini::AlLeer = nullptr; }
    } quita;

    TFormaPrincipal w;
    w.FormShow();
    w.FormActivate();
    QCOMPARE(estado::CodEmpresa, QString("001"));
    QCOMPARE(estado::Periodo, RPeriodo::de(2026, 7));
    QCOMPARE(w.botonMes()->text(), QString("Julio de 2026"));
    QCOMPARE(lecturas, 3);

    // Another workstation closes July: the button drawn again says so.
    ini::ArchivoIni(archivoEmpresaCfg("001")).escribeTexto("Cierres", claveCierre(2026, 7), "1");
    w.MuestraMes("Julio", "2026");
    QCOMPARE(w.botonMes()->text(), QString("Julio de 2026 Cerrado "));
    w.close();
}

int main(int argc, char *argv[])
{
    AplicacionNomarix aplicacion(argc, argv);
    PreparaAplicacionPrueba(&aplicacion);
    // The other window of the tests that need two.
    if (aplicacion.arguments().value(1) == QLatin1String("--hijo"))
        return otraVentana(aplicacion.arguments());
    TestFormaPrincipal prueba;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&prueba, argc, argv);
}
#include "test_forma_principal.moc"
