#include "closing/cierre_mes.h"
#include "closing/empresa_cierre.h"
#include "core/carpetas.h"
#include "core/periodo_trabajo.h"
#include "masterdata/contratos.h"
#include "payroll/calculo_pago.h"
#include "payroll/datos_mes.h"
#include "core/estado.h"
#include "core/textos.h"
#include "fixture_parametros.h"
#include "masterdata/empleados.h"
#include "masterdata/lista_personal.h"
#include "masterdata/sueldo_bruto.h"
#include "payroll/mes_prueba.h"
#include "masterdata/secciones.h"
#include "platform/db/consulta.h"
#include "platform/ini/archivo_ini.h"
#include "core/schema.h"
#include "support/cifras_prueba.h"
#include "support/entorno_prueba.h"
#include "support/planilla_prueba.h"
#include "support/textos_caben.h"

#include <QImage>
#include <QtTest>

using personal::ValoresEditor;

namespace {

void fijos(const QString &carpeta, const QString &utiFija = "S", const QString &utiEmpr = "N", const QString &uf = "20000",
           const QString &topeApv = "")
{
    db::Consulta q(carpeta, "insert into fijos (UF, UTIFIJA, UTIEMPR, POR_TOPE, TIENE_TOPE, SEG_DESEMPLEO, FAC_REB, COD_APVC, "
                            "TOPE_APV_HASTA, COLACION, MOVILIZA) values (:uf, :fija, :empr, '25', 'S', '0.6', '10', '000', "
                            ":tope, '5000', '3000')");
    q.param(":uf", uf).param(":fija", utiFija).param(":empr", utiEmpr).param(":tope", topeApv).ejecuta();
}

// An editor filled as a clerk leaves it for a valid new employee.
ValoresEditor valido()
{
    ValoresEditor v;
    v.rut = "1234567-4";
    v.nombres = "juan";
    v.paterno = "perez";
    v.materno = "soto";
    v.sueldo = "350.000";
    v.fechaIngreso = "01/03/2004";
    v.afp = "01";
    v.cotizaAfp = "10.00";
    v.sis = "1.44";
    v.tasaSeguro = "0.6";
    v.apv[0].institucion = "000 NINGUNA";
    v.apv[1].institucion = "000 NINGUNA";
    return v;
}

personal::ContextoGrabacion contexto(bool nuevo = true, const QString &original = {})
{
    prueba_empleado::listaFondos();
    personal::ContextoGrabacion c;
    c.carpetaMes = CarpetaMes();
    c.carpetaEmpresa = CarpetaEmpresa();
    c.nuevo = nuevo;
    c.rutOriginal = original;
    c.fijos = personal::LeeFijosEditor(c.carpetaMes);
    return c;
}

int cuentaPersonal()
{
    db::Consulta q(CarpetaMes(), "select count(*) as n from personal");
    q.abre();
    return int(q.entero("n"));
}

QVariantHash fila(const QString &rut)
{
    return personal::LeeFilaPersonal(CarpetaMes(), rut).value_or(QVariantHash());
}

using Ajuste = std::function<void(ValoresEditor &)>;

void insertaFila(const QString &rut, const QString &paterno, const QString &seccion = {}, const QString &fecRet = {})
{
    db::Consulta q(CarpetaMes(), "insert into personal (PER_NUMRUT, PER_APEPAT, PER_APEMAT, PER_NOMBRE, PER_SECCION, "
                                 "PER_FECRET, PER_FECING, PER_SUELDO, PER_COTIZASALUD, AFP_CODIGO, ISA_CODIGO) "
                                 "values (:r, :p, 'M', 'N', :s, :f, '2004-01-15', 300000, 8.5, '01', '00')");
    q.param(":r", rut).param(":p", paterno).param(":s", seccion.isEmpty() ? QVariant() : QVariant(seccion))
        .param(":f", fecRet.isEmpty() ? QVariant() : QVariant(fecRet)).ejecuta();
}

int cuenta(const QString &carpeta, const QString &sql)
{
    db::Consulta q(carpeta, sql);
    q.abre();
    return int(q.entero("n"));
}

} // namespace

Q_DECLARE_METATYPE(Ajuste)
Q_DECLARE_METATYPE(sueldo_bruto::Gratificacion)

class TestEmpleados : public QObject {
    Q_OBJECT
    std::unique_ptr<EntornoPrueba> m_entorno;

private slots:
    void init()
    {
        m_entorno = std::make_unique<EntornoPrueba>();
        fixture::creaEmpresa("001", 2004, 4);
        fixture::activa("001", 2004, 4);
        fijos(CarpetaMes());
    }
    void cleanup() { m_entorno.reset(); }

    // ------------------------------------------------------------ sections

    void seccionesCodigosYNombres()
    {
        QCOMPARE(secciones::BuscaCodigo(), 1);
        QVERIFY(secciones::GrabaSeccion(1, "administracionescent").isEmpty());
        QCOMPARE(secciones::BuscaCodigo(), 2);
        QVERIFY(secciones::GrabaSeccion(7, "ventas").isEmpty());
        QCOMPARE(secciones::BuscaCodigo(), 8);
        const QList<secciones::FilaSeccion> filas = secciones::LeeSecciones();
        QCOMPARE(filas.size(), 2);
        QCOMPARE(filas[0].nombre, QString("ADMINISTRACIONE")); // 20 typed, 15 kept
        QCOMPARE(filas[0].nombre.size(), 15);
        // Changing keeps the code.
        QVERIFY(secciones::GrabaSeccion(7, "bodega").isEmpty());
        QCOMPARE(secciones::LeeSecciones(true).last().nombre, QString("BODEGA"));
        QCOMPARE(secciones::GrabaSeccion(2, "   "), QString("Debe ingresar el nombre de la sección"));
        QVERIFY(!secciones::GrabaSeccion(100, "CIEN").isEmpty());
        QCOMPARE(secciones::LeeSecciones().size(), 2);
    }

    // The highest section deleted: its code stays taken while employees of
    // other months carry it, so they never join the next new section.
    void codigoDeSeccionEliminadaNoVuelve()
    {
        secciones::GrabaSeccion(1, "ADMIN");
        secciones::GrabaSeccion(2, "VENTAS");
        const QString marzo = carpetaMesDe("001", 2004, 3);
        QDir().mkpath(marzo);
        CreaTablasMensuales(marzo);
        db::Consulta(marzo, "insert into personal (PER_NUMRUT, PER_APEPAT, PER_SECCION) values ('01234567-4', 'ROJAS', '2')")
            .ejecuta();
        QVERIFY(secciones::EliminaSeccion(2).isEmpty());
        const int nuevo = secciones::BuscaCodigo();
        QCOMPARE(nuevo, 3);
        QVERIFY(secciones::GrabaSeccion(nuevo, "BODEGA").isEmpty());
        fixture::activa("001", 2004, 3);
        QVERIFY(secciones::TrabajadoresSeccion(nuevo).isEmpty());
        QCOMPARE(secciones::TrabajadoresSeccion(2).size(), 1);
        fixture::activa("001", 2004, 4);

        // A month of another year counts too; blank and stray codes do not.
        const QString otroAnio = carpetaMesDe("001", 2003, 12);
        QDir().mkpath(otroAnio);
        CreaTablasMensuales(otroAnio);
        db::Consulta(otroAnio, "insert into personal (PER_NUMRUT, PER_SECCION) values ('1-9', '7'), ('2-7', ''), ('3-5', 'X')")
            .ejecuta();
        QCOMPARE(secciones::BuscaCodigo(), 8);
    }

    // A damaged month among the company's: the count goes on over the
    // others, the code is above every code the section table and the
    // readable months hold, and each damaged month is named for the clerk.
    void seccionJuntoAMesDanado()
    {
        secciones::GrabaSeccion(1, "ADMIN");
        secciones::GrabaSeccion(2, "VENTAS NORTE");
        const QString marzo = carpetaMesDe("001", 2004, 3);
        QDir().mkpath(marzo);
        CreaTablasMensuales(marzo);
        db::Consulta(marzo, "insert into personal (PER_NUMRUT, PER_SECCION) values ('1-9', '5')").ejecuta();
        fixture::danaMes("001", 2004, 6);
        fixture::danaMes("001", 2003, 11);
        QStringList ilegibles;
        QCOMPARE(secciones::BuscaCodigo(&ilegibles), 6);
        QCOMPARE(ilegibles, QStringList({"Noviembre de 2003", "Junio de 2004"}));
        // The working month's employees still count.
        insertaFila("3-5", "ROJAS", "8");
        QCOMPARE(secciones::BuscaCodigo(), 9);
        QVERIFY(secciones::GrabaSeccion(9, "BODEGA", true).isEmpty());
        QCOMPARE(secciones::LeeSecciones().last().nombre, QString("BODEGA"));
        QCOMPARE(secciones::LeeSecciones().at(1).nombre, QString("VENTAS NORTE"));
    }

    // What a save refuses, each time with its own reason and nothing
    // written: above all a new section never takes over an existing one.
    void grabaSeccionRechaza_data()
    {
        QTest::addColumn<int>("codigo");
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("sin nombre") << 3 << "  " << "Debe ingresar el nombre de la sección";
        QTest::newRow("sin código") << 0 << "BODEGA" << "La sección no tiene código: no se grabó.";
        QTest::newRow("código negativo") << -1 << "BODEGA" << "La sección no tiene código: no se grabó.";
        QTest::newRow("sobre 99") << 100 << "BODEGA" << "No se pueden crear más de 99 secciones";
        QTest::newRow("código de otra sección")
            << 2 << "BODEGA" << "El código 2 ya es de otra sección (otra ventana del programa, en este equipo o en otro, pudo haberla grabado): no se grabó.";
    }
    void grabaSeccionRechaza()
    {
        QFETCH(int, codigo);
        QFETCH(QString, nombre);
        QFETCH(QString, mensaje);
        secciones::GrabaSeccion(1, "ADMIN");
        secciones::GrabaSeccion(2, "VENTAS NORTE");
        QCOMPARE(secciones::GrabaSeccion(codigo, nombre, true), mensaje);
        const QList<secciones::FilaSeccion> filas = secciones::LeeSecciones();
        QCOMPARE(filas.size(), 2);
        QCOMPARE(filas[1].codigo, 2);
        QCOMPARE(filas[1].nombre, QString("VENTAS NORTE"));
        // Changing an existing section is still a change of its name.
        QVERIFY(secciones::GrabaSeccion(2, "VENTAS SUR").isEmpty());
        QCOMPARE(secciones::LeeSecciones().at(1).nombre, QString("VENTAS SUR"));
    }

    void seccionConTrabajadoresNoSeElimina()
    {
        secciones::GrabaSeccion(1, "ADMIN");
        secciones::GrabaSeccion(2, "VENTAS");
        db::Consulta(CarpetaMes(), "insert into personal (PER_NUMRUT, PER_NOMBRE, PER_APEPAT, PER_APEMAT, PER_SECCION, "
                                   "PER_CARGO, PER_SUELDO) values ('01234567-4', 'ANA', 'ROJAS', 'DIAZ', '2', 'JEFA', 500000)")
            .ejecuta();
        QVERIFY(!secciones::EliminaSeccion(2).isEmpty());
        QVERIFY(secciones::EliminaSeccion(1).isEmpty());
        QCOMPARE(secciones::LeeSecciones().size(), 1);

        const QList<secciones::TrabajadorSeccion> t = secciones::TrabajadoresSeccion(2);
        QCOMPARE(t.size(), 1);
        QCOMPARE(t[0].nombreCompleto, QString("ANA ROJAS DIAZ"));
        const reporte::DocumentoPreparado doc = secciones::ReporteTrabajadoresSeccion("Trabajadores en Seccion", "VENTAS", t);
        QCOMPARE(CifrasSinValor(doc).join(QStringLiteral(" | ")), QString());
        QCOMPARE(CifrasFueraDeLugar(doc).join(QStringLiteral(" | ")), QString());
        const QStringList textos = doc.textos(1);
        QVERIFY(textos.contains("LISTADO TRABAJADORES EN SECCION"));
        QVERIFY(textos.contains("500,000"));
        QCOMPARE(textos.at(textos.indexOf("Total Trabajadores:") + 1), QString("1"));
        const reporte::DocumentoPreparado vacio = secciones::ReporteTrabajadoresSeccion("T", "ADMIN", {});
        QCOMPARE(vacio.textos(1).at(vacio.textos(1).indexOf("Total Trabajadores:") + 1), QString("0"));
    }

    // ------------------------------------------------------------ checks

    void chequeos_data()
    {
        QTest::addColumn<Ajuste>("ajuste");
        QTest::addColumn<QString>("mensaje");
        QTest::addColumn<int>("pagina");
        QTest::addColumn<QString>("foco");
        QTest::newRow("horas no numero") << Ajuste([](ValoresEditor &v) { v.horasSemana = "4x"; })
                                         << "El valor ingresado en Horas Semanales no es correcto..." << -1 << "CEdHorSemana";
        // The hours come first even when everything else is missing too.
        QTest::newRow("horas cero y sin rut") << Ajuste([](ValoresEditor &v) { v = ValoresEditor(); v.horasSemana = "0"; })
                                              << "El valor ingresado en Horas Semanales debe ser mayor a cero..." << -1
                                              << "CEdHorSemana";
        QTest::newRow("rut") << Ajuste([](ValoresEditor &v) { v.rut = " "; v.nombres.clear(); })
                             << "Debe ingresar el Rut de la persona..." << 0 << "EdRut";
        QTest::newRow("nombres") << Ajuste([](ValoresEditor &v) { v.nombres.clear(); v.paterno.clear(); })
                                 << "Debe ingresar los nombres de la persona..." << 0 << "EdNombres";
        QTest::newRow("paterno") << Ajuste([](ValoresEditor &v) { v.paterno.clear(); })
                                 << "Debe ingresar el apellido paterno de la persona..." << 0 << "EdtPaterno";
        QTest::newRow("materno") << Ajuste([](ValoresEditor &v) { v.materno.clear(); v.sueldo = "0"; })
                                 << "Debe ingresar el apellido materno de la persona..." << 0 << "EdMaterno";
        // A name longer than its column is refused by its field, never cut
        // to its first 15 (or 20) letters for the book to print.
        QTest::newRow("paterno de 16 letras") << Ajuste([](ValoresEditor &v) { v.paterno = "Etchegaraybehety"; })
                                              << "El valor ingresado en \"A. Paterno\" (ETCHEGARAYBEHETY) es demasiado "
                                                 "largo: admite hasta 15 letras."
                                              << 0 << "EdtPaterno";
        QTest::newRow("materno de 19 letras") << Ajuste([](ValoresEditor &v) { v.materno = " FERNANDEZ DE CASTRO "; })
                                              << "El valor ingresado en \"A. Materno\" (FERNANDEZ DE CASTRO) es demasiado "
                                                 "largo: admite hasta 15 letras."
                                              << 0 << "EdMaterno";
        QTest::newRow("nombres de 21 letras") << Ajuste([](ValoresEditor &v) { v.nombres = "MARIA JOSEFINA ISABEL"; })
                                              << "El valor ingresado en \"Nombres\" (MARIA JOSEFINA ISABEL) es demasiado "
                                                 "largo: admite hasta 20 letras."
                                              << 0 << "EdNombres";
        QTest::newRow("sueldo") << Ajuste([](ValoresEditor &v) { v.sueldo = "0"; v.fechaIngreso.clear(); })
                                << "Debe ingresar el sueldo base de la persona..." << 1 << "EdSueldo";
        QTest::newRow("sueldo en uf") << Ajuste([](ValoresEditor &v) { v.sueldo = ""; v.sueldoEnUF = true; })
                                      << "Debe ingresar el sueldo base de la persona..." << 1 << "CuEdSueldoUF";
        QTest::newRow("ingreso") << Ajuste([](ValoresEditor &v) { v.fechaIngreso = "  /  /    "; v.afp.clear(); })
                                 << "Debe ingresar la fecha de ingreso de la persona..." << 1 << "MedFecIng";
        QTest::newRow("afp") << Ajuste([](ValoresEditor &v) { v.afp.clear(); v.fonasa = false; })
                             << "Debe ingresar la AFP en la que se encuentra la persona..." << 2 << "CBoxAfp";
        QTest::newRow("salud") << Ajuste([](ValoresEditor &v) { v.fonasa = false; v.isapre.clear(); })
                               << "Debe ingresar Isapre o Fonasa para la persona..." << 2 << "CBoxIsapre";
        // A fund deleted from the list after the editor offered it (the list
        // holds AFP 01 and Isapre 05) is named, never saved for the worker.
        QTest::newRow("afp eliminada") << Ajuste([](ValoresEditor &v) { v.afp = "02"; })
                                       << "La A.F.P. 02 elegida en \"A.F.P.\" ya no existe: se eliminó de la lista en otra "
                                          "ventana del programa, en este equipo o en otro. No se grabó ningún cambio; elija "
                                          "otra en \"A.F.P.\" y grabe de nuevo."
                                       << 2 << "CBoxAfp";
        QTest::newRow("isapre eliminada") << Ajuste([](ValoresEditor &v) { v.fonasa = false; v.isapre = "07"; })
                                          << "La Isapre 07 elegida en \"ISAPRE\" ya no existe: se eliminó de la lista en "
                                             "otra ventana del programa, en este equipo o en otro. No se grabó ningún cambio; "
                                             "elija otra en \"ISAPRE\" y grabe de nuevo."
                                          << 2 << "CBoxIsapre";
        QTest::newRow("afp voluntaria eliminada") << Ajuste([](ValoresEditor &v) { v.afpVol = "03"; })
                                                  << "La A.F.P. 03 elegida en \"A.F.P. del Afiliado Voluntario\" ya no existe: "
                                                     "se eliminó de la lista en otra ventana del programa, en este equipo o en "
                                                     "otro. No se grabó ningún cambio; elija otra en \"A.F.P. del Afiliado "
                                                     "Voluntario\" y grabe de nuevo."
                                                  << 2 << "CBxAfpVol";
        QTest::newRow("conversion") << Ajuste([](ValoresEditor &v) { v.cargas = "AB"; })
                                    << "El valor ingresado en \"Nº de Cargas\" (AB) no es un número válido." << -1 << "";
        QTest::newRow("zona vacia") << Ajuste([](ValoresEditor &v) { v.zona = true; v.porcentajeZona = ""; })
                                    << "El valor \"\" ingresado en % Reajuste de Zona no es un número válido." << -1 << "";
        QTest::newRow("plan con dos puntos") << Ajuste([](ValoresEditor &v) { v.fonasa = false; v.isapre = "05"; v.planUF = "2.5.1"; })
                                             << "El valor ingresado en \"Valor del plan en U.F.\" (2.5.1) no es un número válido."
                                             << -1 << "";
        // A decimal comma in a whole-peso field is refused, never dropped (6505).
        QTest::newRow("decimales en pesos") << Ajuste([](ValoresEditor &v) { v.sueldo = "650,5"; })
                                            << "El valor ingresado en \"S. Base Mensual\" no admite decimales." << 1 << "EdSueldo";
        // The salary takes what its column keeps; no amount takes more than
        // fifteen digits, which a double keeps exactly.
        QTest::newRow("sueldo de 11 cifras") << Ajuste([](ValoresEditor &v) { v.sueldo = "12345678901"; })
                                             << "El valor ingresado en \"S. Base Mensual\" (12345678901) es demasiado grande: "
                                                "admite hasta 10 cifras (9.999.999.999)."
                                             << 1 << "EdSueldo";
        QTest::newRow("colación de 19 cifras") << Ajuste([](ValoresEditor &v) { v.colacion = "1234567890123456789"; })
                                               << "El valor ingresado en \"Colación\" (1234567890123456789) es demasiado grande: "
                                                  "admite hasta 15 cifras (999.999.999.999.999)."
                                               << -1 << "";
        // "1,500" is thousands as the grids show amounts; "1,50" can only be
        // a fraction, refused and never cut to 1.
        QTest::newRow("coma sin grupo de miles") << Ajuste([](ValoresEditor &v) { v.apv[0].depositos = "1,50"; })
                                          << "El valor ingresado en \"Dep. Convenidos (APV 1)\" no admite decimales." << -1 << "";
        // Retired before the hire: no month would pay that employment, no
        // settlement could end it, and its loans would stay owed.
        QTest::newRow("retiro antes del ingreso")
            << Ajuste([](ValoresEditor &v) { v.fechaIngreso = "15/03/2026"; v.fechaRetiro = "14/03/2026"; })
            << "La fecha de retiro, 14/03/2026, es anterior a la fecha de ingreso, 15/03/2026: ningún mes pagaría ese "
               "empleo, ni un finiquito podría terminarlo. Deje vacía la fecha de retiro, o ingrese una desde el 15/03/2026."
            << 1 << "MEdRetiro";
        QTest::newRow("fecha invalida") << Ajuste([](ValoresEditor &v) { v.fechaRetiro = "31/02/2004"; })
                                        << "La fecha \"31/02/2004\" ingresada en Retiro no es válida." << -1 << "";
    }

    void chequeos()
    {
        QFETCH(Ajuste, ajuste);
        QFETCH(QString, mensaje);
        QFETCH(int, pagina);
        QFETCH(QString, foco);
        // A contract that must not change either.
        db::Consulta(CarpetaEmpresa(), "insert into contrato (CON_NUMRUT, CON_CARGO) values ('01234567-4', 'ANTES')").ejecuta();
        ValoresEditor v = valido();
        v.cargo = "DESPUES";
        ajuste(v);
        const personal::ResultadoGrabacion r = personal::GrabaPersonal(v, contexto());
        QVERIFY(!r.grabado);
        QCOMPARE(r.mensaje, mensaje);
        QCOMPARE(r.pagina, pagina);
        QCOMPARE(r.foco, foco);
        QCOMPARE(cuentaPersonal(), 0);
        db::Consulta q(CarpetaEmpresa(), "select CON_CARGO from contrato");
        q.abre();
        QCOMPARE(q.texto("CON_CARGO"), QString("ANTES"));
    }

    // The APV cap holds at the save, whatever led to it: the cap of the
    // month (50 UF when not entered) against the amount the pay deducts,
    // the peso amount when there is one, else the UF amount.
    void topeApvAlGrabar_data()
    {
        QTest::addColumn<int>("cual");          // 0: first APV, 1: second
        QTest::addColumn<QString>("institucion");
        QTest::addColumn<QString>("pesos");
        QTest::addColumn<QString>("uf");
        QTest::addColumn<QString>("valorUF");  // the month's UF
        QTest::addColumn<QString>("tope");     // TOPE_APV_HASTA
        QTest::addColumn<QString>("mensaje");  // empty: saved
        QTest::addColumn<QString>("foco");
        const QString sobre50 = "El Monto del APV no debe ser mayor a 50 UF (\"%1\").";
        QTest::newRow("50 UF, el tope") << 0 << "005 CUPRUM" << "0" << "50" << "20000" << "" << "" << "";
        QTest::newRow("50,01 UF") << 0 << "005 CUPRUM" << "0" << "50,01" << "20000" << ""
                                  << sobre50.arg("Ahorro en UF (APV 1)") << "CuEdAPVUF";
        QTest::newRow("segundo APV, 50,01 UF") << 1 << "005 CUPRUM" << "0" << "50,01" << "20000" << ""
                                               << sobre50.arg("Ahorro en UF (APV 2)") << "CuEdAPVUF2";
        QTest::newRow("pesos al tope") << 0 << "005 CUPRUM" << "1.000.000" << "0" << "20000" << "" << "" << "";
        QTest::newRow("un peso sobre el tope") << 0 << "005 CUPRUM" << "1.000.001" << "0" << "20000" << ""
                                               << sobre50.arg("Ahorro en Pesos (APV 1)") << "CuEdMontoAPV";
        QTest::newRow("segundo APV en pesos") << 1 << "005 CUPRUM" << "3.000.000" << "0" << "37000" << ""
                                              << sobre50.arg("Ahorro en Pesos (APV 2)") << "CuEdMontoAPV2";
        // 50 x 37,000.02 is 1,850,001 exactly, a binary product a fraction more.
        QTest::newRow("tope exacto con UF de centavos") << 0 << "005 CUPRUM" << "1.850.001" << "0" << "37000.02" << ""
                                                        << "" << "";
        QTest::newRow("un peso sobre el tope exacto") << 0 << "005 CUPRUM" << "1.850.002" << "0" << "37000.02" << ""
                                                      << sobre50.arg("Ahorro en Pesos (APV 1)") << "CuEdMontoAPV";
        QTest::newRow("tope del mes") << 0 << "005 CUPRUM" << "0" << "60" << "20000" << "60" << "" << "";
        QTest::newRow("sobre el tope del mes") << 0 << "005 CUPRUM" << "0" << "60,01" << "20000" << "60"
                                               << "El Monto del APV no debe ser mayor a 60 UF (\"Ahorro en UF (APV 1)\")."
                                               << "CuEdAPVUF";
        // The pay deducts the peso amount: a UF amount beside it is not used.
        QTest::newRow("UF junto a pesos") << 0 << "005 CUPRUM" << "500.000" << "60" << "20000" << "" << "" << "";
        // Without an institution nothing is deducted.
        QTest::newRow("sin institución") << 0 << "000 NINGUNA" << "0" << "60" << "20000" << "" << "" << "";
        // Pesos cannot be compared with a cap in UF without the month's UF.
        QTest::newRow("pesos sin UF del mes") << 0 << "005 CUPRUM" << "100.000" << "0" << "" << ""
                                              << "Recuerde ingresar el valor de la UF y UTM en la tabla de parámetros"
                                              << "CuEdMontoAPV";
    }

    void topeApvAlGrabar()
    {
        QFETCH(int, cual);
        QFETCH(QString, institucion);
        QFETCH(QString, pesos);
        QFETCH(QString, uf);
        QFETCH(QString, valorUF);
        QFETCH(QString, tope);
        QFETCH(QString, mensaje);
        QFETCH(QString, foco);
        db::Consulta(CarpetaMes(), "update fijos set UF = :uf, TOPE_APV_HASTA = :tope")
            .param(":uf", valorUF).param(":tope", tope).ejecuta();
        ValoresEditor v = valido();
        v.apv[size_t(cual)] = {institucion, pesos, uf, "C-1", "0", true};
        const personal::ResultadoGrabacion r = personal::GrabaPersonal(v, contexto());
        QCOMPARE(r.mensaje, mensaje);
        QCOMPARE(r.grabado, mensaje.isEmpty());
        if (!r.grabado) {
            QCOMPARE(r.pagina, int(personal::Apv));
            QCOMPARE(r.foco, foco);
            QCOMPARE(cuentaPersonal(), 0);
            return;
        }
        const QString sufijo = cual == 0 ? "" : "2";
        const QVariantHash f = fila(r.rut);
        QCOMPARE(f.value("UF_APV" + sufijo).toDouble(), LeeNumeroTecleado(uf, personal::FormaCampo("CuEdAPVUF")).valor);
        QCOMPARE(f.value("MONTO_APV" + sufijo).toDouble(), LeeNumeroTecleado(pesos, personal::FormaCampo("CuEdMontoAPV")).valor);
    }

    // ------------------------------------------------------------ columns

    void columnas_data()
    {
        QTest::addColumn<Ajuste>("ajuste");
        QTest::addColumn<QString>("utiFija");
        QTest::addColumn<QString>("utiEmpr");
        QTest::addColumn<QVariantHash>("esperado");
        const QVariant nulo;
        QTest::newRow("base") << Ajuste([](ValoresEditor &) {}) << "S" << "N"
                              << QVariantHash{{"PER_NUMRUT", "01234567-4"}, {"PER_NOMBRE", "JUAN"}, {"PER_SUELDO", "350000"},
                                              {"PER_TIEGRA", "S"}, {"PER_GRATIF", "25"}, {"PER_TOPLEG", "N"},
                                              {"TIENE_SEGURO", "S"}, {"APORTE_SEG_DESEMPLEO", "0.6"}, {"CONTRATO_FIJO", "N"},
                                              {"ISA_CODIGO", "00"}, {"ISA_VALUF", "0"}, {"PER_SECCION", nulo},
                                              {"PER_FECING", "2004-03-01"}, {"PER_FECRET", nulo}, {"PER_ESTADO", nulo},
                                              {"PER_FAX", "        0"}, {"PER_CELU", "       0"}, {"COD_APV", "000"},
                                              {"TRIBUTA_APVC", nulo}, {"PER_SEXO", "M"}, {"PER_HORSEM", "45"}};
        QTest::newRow("sin gratificacion") << Ajuste([](ValoresEditor &v) { v.sinGratificacion = true; v.conTope = true; })
                                           << "S" << "N"
                                           << QVariantHash{{"PER_TIEGRA", "N"}, {"PER_GRATIF", "0"}, {"PER_TOPLEG", nulo}};
        QTest::newRow("con tope") << Ajuste([](ValoresEditor &v) { v.conTope = true; v.porcentajeGratificacion = "30"; })
                                  << "S" << "N" << QVariantHash{{"PER_TIEGRA", "S"}, {"PER_GRATIF", "25"}, {"PER_TOPLEG", "S"}};
        QTest::newRow("grupo oculto") << Ajuste([](ValoresEditor &v) { v.grupoGratificacion = false; }) << "N" << "N"
                                      << QVariantHash{{"PER_TIEGRA", nulo}, {"PER_GRATIF", nulo}, {"PER_TOPLEG", nulo}};
        QTest::newRow("sin seguro") << Ajuste([](ValoresEditor &v) { v.tomaSeguro = false; v.contratoFijo = true; }) << "S" << "N"
                                    << QVariantHash{{"TIENE_SEGURO", "N"}, {"APORTE_SEG_DESEMPLEO", "0"}, {"CONTRATO_FIJO", "N"}};
        QTest::newRow("plazo fijo") << Ajuste([](ValoresEditor &v) { v.contratoFijo = true; }) << "S" << "N"
                                    << QVariantHash{{"TIENE_SEGURO", "S"}, {"CONTRATO_FIJO", "S"}};
        QTest::newRow("isapre") << Ajuste([](ValoresEditor &v) {
            v.fonasa = false; v.isapre = "05"; v.planUF = "2.5"; v.auge = "0.12"; v.planPesos = "0";
        }) << "S" << "N" << QVariantHash{{"ISA_CODIGO", "05"}, {"ISA_VALUF", "2.5"}, {"ISA_LEY18", "0.12"}, {"ISA_PESOS", "0"}};
        QTest::newRow("fonasa borra el plan") << Ajuste([](ValoresEditor &v) { v.isapre = "05"; v.planUF = "2.5"; }) << "S" << "N"
                                              << QVariantHash{{"ISA_CODIGO", "00"}, {"ISA_VALUF", "0"}, {"ISA_LEY18", "0"}};
        QTest::newRow("apv y apvc") << Ajuste([](ValoresEditor &v) {
            v.apv[0] = {"005 CUPRUM", "0", "2,5", "c-1", "1.000", false};
            v.apv[1].institucion.clear();
            v.apvc = true; v.cotTrabApvc = "10.000"; v.cotEmpApvc = "5000"; v.tributaApvc = false;
        }) << "S" << "N" << QVariantHash{{"COD_APV", "005"}, {"UF_APV", "2.5"}, {"CONTRATO_APV", "C-1"}, {"DEP_CONV_APV", "1000"},
                                         {"TRIBUTA_APV", "N"}, {"COD_APV2", nulo}, {"COT_TRAB_APVC", "10000"},
                                         {"COT_EMP_APVC", "5000"}, {"TRIBUTA_APVC", "N"}};
        // What a Chilean clerk types: thousands points, a decimal comma.
        QTest::newRow("forma regional") << Ajuste([](ValoresEditor &v) {
            v.sueldo = "650.000"; v.cotizaAfp = "11,44"; v.sis = "1,54"; v.promedio = "1.234.567";
            v.fonasa = false; v.isapre = "05"; v.planUF = "2,5"; v.planPesos = "0"; v.auge = "0";
        }) << "S" << "N" << QVariantHash{{"PER_SUELDO", "650000"}, {"AFP_COTIZA", "11.44"}, {"AFP_SIS", "1.54"},
                                         {"PER_MTOCAR", "1234567"}, {"ISA_VALUF", "2.5"}};
        QTest::newRow("personales") << Ajuste([](ValoresEditor &v) {
            v.rut = "12345678K"; v.femenino = true; v.estadoCivil = 2; v.seccion = 3; v.fechaNacimiento = "15/08/1980";
            v.zona = true; v.porcentajeZona = "12.5"; v.bonificacionZona = true; v.sueldoEnUF = true; v.sueldoUF = "30.5";
            v.email = "Ana@Mail.CL"; v.fax = "22334455";
        }) << "S" << "N" << QVariantHash{{"PER_NUMRUT", "12345678-K"}, {"PER_SEXO", "F"}, {"PER_ESTADO", "O"}, {"PER_SECCION", "3"},
                                         {"PER_FECHAN", "1980-08-15"}, {"PER_ZONA", "12.5"}, {"BONI_ZONA", "1"},
                                         {"SUELDO_UF", "30.5"}, {"PER_EMAIL", "ana@mail.cl"}, {"PER_FAX", "22334455"}};
    }

    void columnas()
    {
        QFETCH(Ajuste, ajuste);
        QFETCH(QString, utiFija);
        QFETCH(QString, utiEmpr);
        QFETCH(QVariantHash, esperado);
        db::Consulta(CarpetaMes(), "update fijos set UTIFIJA = :f, UTIEMPR = :e").param(":f", utiFija).param(":e", utiEmpr).ejecuta();
        ValoresEditor v = valido();
        ajuste(v);
        const personal::ResultadoGrabacion r = personal::GrabaPersonal(v, contexto());
        QVERIFY2(r.grabado, qPrintable(r.mensaje));
        const QVariantHash f = fila(r.rut);
        for (auto it = esperado.cbegin(); it != esperado.cend(); ++it) {
            const QVariant real = f.value(it.key());
            if (it.value().isNull())
                QVERIFY2(real.isNull(), qPrintable(it.key() + " = " + real.toString()));
            else
                QCOMPARE(real.toString(), it.value().toString());
        }
    }

    // ------------------------------------------------------------ RUTs

    void rutDuplicado()
    {
        QVERIFY(personal::GrabaPersonal(valido(), contexto()).grabado);
        ValoresEditor otro = valido();
        otro.nombres = "OTRO";
        otro.rut = "01234567-4";   // the same once normalised
        personal::ResultadoGrabacion r = personal::GrabaPersonal(otro, contexto());
        QCOMPARE(r.mensaje, QString("El Rut ingresado ya existe..."));
        QCOMPARE(fila("01234567-4").value("PER_NOMBRE").toString(), QString("JUAN"));

        // A second employee may not take the first one's RUT when changed.
        ValoresEditor segundo = valido();
        segundo.rut = "5126663-3";
        QVERIFY(personal::GrabaPersonal(segundo, contexto()).grabado);
        segundo.rut = "1234567-4";
        r = personal::GrabaPersonal(segundo, contexto(false, "05126663-3"));
        QCOMPARE(r.mensaje, QString("El Rut ingresado ya existe..."));
        QCOMPARE(cuentaPersonal(), 2);

        // Changing the own row rewrites it, also under a corrected RUT.
        segundo.rut = "05126663-3";
        segundo.nombres = "CAMBIADO";
        QVERIFY(personal::GrabaPersonal(segundo, contexto(false, "05126663-3")).grabado);
        QCOMPARE(fila("05126663-3").value("PER_NOMBRE").toString(), QString("CAMBIADO"));
        segundo.rut = "6543210-7";
        QVERIFY(personal::GrabaPersonal(segundo, contexto(false, "05126663-3")).grabado);
        QCOMPARE(cuentaPersonal(), 2);
        QVERIFY(fila("05126663-3").isEmpty());
        QCOMPARE(fila("06543210-7").value("PER_NOMBRE").toString(), QString("CAMBIADO"));
    }

    // The row is written only as the editor loaded it; a column the editor
    // does not write (the record sheet's memo) is no conflict.
    void edicionSobreFilaCambiada()
    {
        QVERIFY(personal::GrabaPersonal(valido(), contexto()).grabado);
        personal::ContextoGrabacion c = contexto(false, "01234567-4");
        c.filaLeida = personal::LeeFilaPersonal(CarpetaMes(), "01234567-4");
        db::Consulta(CarpetaMes(), "update personal set PER_MEMO = 'nota'").ejecuta();
        ValoresEditor v = valido();
        v.nombres = "PRIMERO";
        QVERIFY(personal::GrabaPersonal(v, c).grabado);
        QCOMPARE(fila("01234567-4").value("PER_NOMBRE").toString(), QString("PRIMERO"));

        // A second editor still holding the row as it was before that save.
        v.nombres = "SEGUNDO";
        v.sueldo = "999.000";
        personal::ResultadoGrabacion r = personal::GrabaPersonal(v, c);
        QVERIFY(!r.grabado);
        QVERIFY(r.cambiadoPorOtro);
        QVERIFY2(r.mensaje.startsWith("Otra ventana del programa, en este equipo o en otro, modificó los datos de este trabajador"),
                 qPrintable(r.mensaje));
        QCOMPARE(fila("01234567-4").value("PER_NOMBRE").toString(), QString("PRIMERO"));
        QCOMPARE(fila("01234567-4").value("PER_SUELDO").toLongLong(), 350000LL);

        // Removed meanwhile: nothing is written back.
        db::Consulta(CarpetaMes(), "delete from personal").ejecuta();
        r = personal::GrabaPersonal(v, c);
        QVERIFY(r.cambiadoPorOtro);
        QVERIFY(r.eliminado);
        QCOMPARE(cuentaPersonal(), 0);
        // Nor by an editor that never held the row: a change is not an addition.
        c.filaLeida.reset();
        r = personal::GrabaPersonal(v, c);
        QVERIFY(r.eliminado);
        QCOMPARE(cuentaPersonal(), 0);
    }

    // A corrected RUT is refused while the month, the loans, the contracts
    // or the employer's fixed insurance amount still name the old one; once
    // they are gone the row and the photo follow the new RUT.
    void rutCorregidoConDatos()
    {
        CreaTablasPeriodo(CarpetaPeriodo());
        const QString origen = m_entorno->subcarpeta("origen");
        QImage img(4, 4, QImage::Format_RGB32);
        img.fill(Qt::green);
        QVERIFY(img.save(origen + "/f.jpg", "JPG"));
        ValoresEditor v = valido();
        v.archivoFoto = origen + "/f.jpg";
        QVERIFY(personal::GrabaPersonal(v, contexto()).grabado);
        v.archivoFoto.clear();
        const QString viejo = "01234567-4";
        db::Consulta(CarpetaMes(), "insert into movimien (PER_NUMRUT, MOV_CODIGO, MOV_MONTO) values (:r, '01', 5000)").param(":r", viejo).ejecuta();
        db::Consulta(CarpetaMes(), "insert into anticipo (PER_NUMRUT, ANT_MONTO) values (:r, 20000)").param(":r", viejo).ejecuta();
        db::Consulta(CarpetaPeriodo(), "insert into prestamo (PER_NUMRUT, PRE_NUMERO) values (:r, 1)").param(":r", viejo).ejecuta();
        db::Consulta(CarpetaEmpresa(), "insert into contrato (CON_NUMRUT, CON_CARGO) values (:r, 'X')").param(":r", viejo).ejecuta();
        ini::ArchivoIni(CarpetaMes() + "/COT_EMPLEADOR.INI").escribeTexto("TRABAJADORES", viejo, "15000");

        personal::ContextoGrabacion c = contexto(false, viejo);
        c.carpetaPeriodo = CarpetaPeriodo();
        c.filaLeida = personal::LeeFilaPersonal(CarpetaMes(), viejo);
        v.rut = "5126663-3";
        personal::ResultadoGrabacion r = personal::GrabaPersonal(v, c);
        QVERIFY(!r.grabado);
        QCOMPARE(r.mensaje, QString("No se puede cambiar el R.U.T. 01234567-4 por 05126663-3: el trabajador tiene movimientos del "
                                    "mes, anticipos, préstamos, contratos, un aporte fijo del empleador al seguro de desempleo "
                                    "registrados con el R.U.T. anterior. Elimine primero esos datos, o ingréselos de nuevo "
                                    "después del cambio."));
        QCOMPARE(r.pagina, int(personal::DatosPersonales));
        QVERIFY(!fila(viejo).isEmpty());
        QVERIFY(fila("05126663-3").isEmpty());
        QCOMPARE(cuenta(CarpetaEmpresa(), "select count(*) as n from contrato where CON_NUMRUT = '01234567-4'"), 1);

        for (const char *t : {"movimien", "anticipo"})
            db::Consulta(CarpetaMes(), QString("delete from %1").arg(t)).ejecuta();
        db::Consulta(CarpetaPeriodo(), "delete from prestamo").ejecuta();
        db::Consulta(CarpetaEmpresa(), "delete from contrato").ejecuta();
        ini::ArchivoIni(CarpetaMes() + "/COT_EMPLEADOR.INI").borraClave("TRABAJADORES", viejo);
        r = personal::GrabaPersonal(v, c);
        QVERIFY2(r.grabado, qPrintable(r.mensaje));
        QVERIFY(fila(viejo).isEmpty());
        QCOMPARE(fila("05126663-3").value("PER_NOMBRE").toString(), QString("JUAN"));
        QCOMPARE(QDir(CarpetaEmpresa() + "/Fotos").entryList(QDir::Files), QStringList{"05126663-3.jpg"});
    }

    void contratoPrimeraFila()
    {
        secciones::GrabaSeccion(4, "BODEGA");
        db::Consulta(CarpetaEmpresa(), "insert into contrato (CON_NUMRUT, CON_CARGO, CON_SECCION) values "
                                       "('01234567-4', 'A', 'X'), ('01234567-4', 'B', 'Y')").ejecuta();
        ValoresEditor v = valido();
        v.cargo = "jefe de bodega y despacho central";
        v.femenino = true;
        v.seccion = 4;
        v.nombreSeccion = "BODEGA";
        v.fechaRenovacion = "01/06/2004";
        QVERIFY(personal::GrabaPersonal(v, contexto()).grabado);
        db::Consulta q(CarpetaEmpresa(), "select * from contrato order by rowid");
        q.abre();
        QCOMPARE(q.texto("CON_CARGO"), QString("JEFE DE BODEGA Y DES"));
        QCOMPARE(q.texto("CON_SEXO"), QString("F"));
        QCOMPARE(q.texto("CON_SECCION"), QString("BODEGA"));
        QCOMPARE(q.fecha("CON_FECREN"), QDate(2004, 6, 1));
        QVERIFY(q.campo("CON_FECDUR").isNull());
        q.siguiente();
        QCOMPARE(q.texto("CON_CARGO"), QString("B"));
        q.cierra();
        // Without a contract, none is created.
        ValoresEditor otro = valido();
        otro.rut = "5126663-3";
        const personal::ResultadoGrabacion r = personal::GrabaPersonal(otro, contexto());
        QVERIFY2(r.grabado, qPrintable(r.mensaje));
        db::Consulta n(CarpetaEmpresa(), "select count(*) as n from contrato");
        n.abre();
        QCOMPARE(n.entero("n"), 2LL);
    }

    // Hired again under his RUT on 01/04/2004 (a contract of 2001 ended by
    // his settlement, one of April 2004, and one typed for June): the save
    // of April's record writes the contract of the employment April holds.
    void contratoDelEmpleoDelMes()
    {
        db::Consulta(CarpetaEmpresa(), "insert into contrato (CON_NUMRUT, CON_FECING, CON_FECCON, CON_CARGO, CON_FECFIN) values "
                                       "('01234567-4', '2001-03-01', '2001-03-01', 'A', '2004-03-31'), "
                                       "('01234567-4', '2004-04-01', '2004-04-01', 'B', null), "
                                       "('01234567-4', '2004-06-01', '2004-06-01', 'C', null)").ejecuta();
        ValoresEditor v = valido();
        v.cargo = "jefe";
        QVERIFY(personal::GrabaPersonal(v, contexto()).grabado);
        db::Consulta q(CarpetaEmpresa(), "select group_concat(CON_CARGO, ',') as c from (select CON_CARGO from contrato order by rowid)");
        q.abre();
        QCOMPARE(q.texto("c"), QString("A,JEFE,C"));
    }

    // A hire in the month of an earlier settlement of the same RUT: the
    // month holds one record per worker, so the save refuses it before
    // writing anything, naming the first hire date it takes (the 1st of
    // the next month). A hire on the settlement's own day is one too,
    // unless the record ends that day (a one-day employment). The record a
    // settlement ended keeps its retirement date. The same employment
    // (hired before the settlement's date), a later month, or another
    // RUT's settlement stand in nothing's way; a record stored before the
    // check (hired after a settlement of its month) saves its other fields
    // and takes a retirement date, its hire date left as it is. April 2004
    // is the working month.
    void reingresoEnElMesDeUnFiniquito_data()
    {
        QTest::addColumn<QString>("finiquito");   // FIN_NUMRUT and FIN_FECFIN of the stored settlement
        QTest::addColumn<QString>("guardado");    // the month's stored record "PER_FECING PER_FECRET"; empty: a new worker
        QTest::addColumn<QString>("ingreso");     // the hire date typed
        QTest::addColumn<QString>("retiro");      // the retirement date typed
        QTest::addColumn<QString>("mensaje");     // empty: saved
        const QString rut = "01234567-4";
        const auto reingreso = [](const QString &finiquito, const QString &ingreso, const QString &primera) {
            return QStringLiteral("El trabajador tiene un finiquito con fecha %1: un mes guarda un solo registro por "
                                  "trabajador, así que no puede ingresar de nuevo el %2, en el mismo mes. La primera fecha "
                                  "de ingreso que se puede registrar es el %3.")
                .arg(finiquito, ingreso, primera);
        };
        const QString conservaRetiro =
            "El trabajador tiene un finiquito con fecha 10/04/2004, que termina el empleo de este registro: su fecha de "
            "retiro, 10/04/2004, no se puede borrar ni cambiar mientras ese finiquito exista. Si el trabajador sigue en la "
            "empresa, elimine primero el finiquito; un nuevo empleo se registra con una fecha de ingreso desde el 01/05/2004.";
        QTest::newRow("el mismo mes") << rut + " 2004-04-10" << "" << "20/04/2004" << ""
                                      << reingreso("10/04/2004", "20/04/2004", "01/05/2004");
        QTest::newRow("al día siguiente, fin de mes") << rut + " 2004-03-30" << "" << "31/03/2004" << ""
                                                      << reingreso("30/03/2004", "31/03/2004", "01/04/2004");
        QTest::newRow("el mes siguiente") << rut + " 2004-03-31" << "" << "01/04/2004" << "" << "";
        QTest::newRow("la misma relación") << rut + " 2004-04-25" << "" << "20/04/2004" << "" << "";
        // Hired again on the settlement's own day: the settled day would be
        // paid by the settlement and by the month (a loan's instalment
        // deducted twice).
        QTest::newRow("el mismo día") << rut + " 2004-04-20" << "" << "20/04/2004" << ""
                                      << reingreso("20/04/2004", "20/04/2004", "01/05/2004");
        QTest::newRow("el mismo día, un solo día de empleo") << rut + " 2004-04-20" << "" << "20/04/2004" << "20/04/2004" << "";
        QTest::newRow("otro trabajador") << "05126663-3 2004-04-10" << "" << "20/04/2004" << "" << "";
        // The settled record given the settlement's day as hire date and no
        // retirement date.
        QTest::newRow("el registro finiquitado, reingresado el mismo día")
            << rut + " 2004-04-10" << "2004-03-01 2004-04-10" << "10/04/2004" << ""
            << reingreso("10/04/2004", "10/04/2004", "01/05/2004");
        QTest::newRow("el registro finiquitado, sin fecha de retiro")
            << rut + " 2004-04-10" << "2004-03-01 2004-04-10" << "01/03/2004" << "" << conservaRetiro;
        QTest::newRow("el registro finiquitado, otra fecha de retiro")
            << rut + " 2004-04-10" << "2004-03-01 2004-04-10" << "01/03/2004" << "15/04/2004" << conservaRetiro;
        QTest::newRow("el registro finiquitado, guardado otra vez")
            << rut + " 2004-04-10" << "2004-03-01 2004-04-10" << "01/03/2004" << "10/04/2004" << "";
        // ... and its hire date: moved to the settlement's day (its
        // retirement date left), to another day of the month or before, the
        // month would pay him other days than the settlement's final pay,
        // with another seniority.
        const QString conservaIngreso =
            "El trabajador tiene un finiquito con fecha 10/04/2004, que termina el empleo de este registro: su fecha de "
            "ingreso, 01/03/2004, no se puede cambiar mientras ese finiquito exista, que se calculó con ella. Para "
            "corregirla, elimine primero el finiquito, corrija la fecha y vuelva a grabar el finiquito; un nuevo empleo se "
            "registra con una fecha de ingreso desde el 01/05/2004.";
        QTest::newRow("el registro finiquitado, ingreso el día del finiquito")
            << rut + " 2004-04-10" << "2004-03-01 2004-04-10" << "10/04/2004" << "10/04/2004" << conservaIngreso;
        QTest::newRow("el registro finiquitado, ingreso antes en el mes")
            << rut + " 2004-04-10" << "2004-03-01 2004-04-10" << "05/04/2004" << "10/04/2004" << conservaIngreso;
        QTest::newRow("el registro finiquitado, ingreso anterior")
            << rut + " 2004-04-10" << "2004-03-01 2004-04-10" << "01/02/2004" << "10/04/2004" << conservaIngreso;
        // Stored so before the check: saved with its other fields, in the
        // settlement's month and in the month after; a retirement date
        // typed into it is its own.
        QTest::newRow("reingreso guardado antes, en su mes")
            << rut + " 2004-04-10" << "2004-04-20 " << "20/04/2004" << "" << "";
        QTest::newRow("reingreso guardado antes, el mes siguiente")
            << rut + " 2004-03-10" << "2004-03-20 " << "20/03/2004" << "" << "";
        QTest::newRow("reingreso guardado antes, con su retiro")
            << rut + " 2004-03-10" << "2004-03-20 " << "20/03/2004" << "30/04/2004" << "";
        // ... but its hire date typed again is looked at.
        QTest::newRow("reingreso guardado antes, otra fecha de ingreso")
            << rut + " 2004-03-10" << "2004-03-20 " << "25/03/2004" << ""
            << reingreso("10/03/2004", "25/03/2004", "01/04/2004");
        // The record of the employment after a settlement of an earlier
        // month: its hire date moved back over that settlement would make
        // it the settled employment (its loans carried with it, his pays
        // after the settlement deducting what the settlement closed); a
        // later day of its own is its own.
        const QString sobreElFiniquito =
            "El trabajador tiene un finiquito con fecha 15/02/2004, que terminó un empleo anterior al de este registro, "
            "ingresado el 01/03/2004: con fecha de ingreso %1, este empleo empezaría antes de ese finiquito y sus pagos y "
            "préstamos quedarían en el empleo que el finiquito terminó. La primera fecha de ingreso que se puede registrar "
            "es el 01/03/2004; si el finiquito no corresponde, elimínelo primero.";
        QTest::newRow("reingreso, ingreso antes del finiquito anterior")
            << rut + " 2004-02-15" << "2004-03-01 " << "01/01/2000" << "" << sobreElFiniquito.arg("01/01/2000");
        QTest::newRow("reingreso, con su retiro, ingreso antes del finiquito anterior")
            << rut + " 2004-02-15" << "2004-03-01 " << "01/02/2004" << "30/04/2004" << sobreElFiniquito.arg("01/02/2004");
        QTest::newRow("reingreso, otro día después del finiquito anterior")
            << rut + " 2004-02-15" << "2004-03-01 " << "20/03/2004" << "" << "";
        // A month before the settlement's (reopened for changes) holds the
        // employment it ends without its retirement date: the hire date
        // stays all the same, and a hire after the settlement is typed in
        // a month that holds it.
        const auto conservaIngresoDe = [](const QString &finiquito, const QString &primera) {
            return QStringLiteral("El trabajador tiene un finiquito con fecha %1, que termina el empleo de este registro: su "
                                  "fecha de ingreso, 01/03/2004, no se puede cambiar mientras ese finiquito exista, que se "
                                  "calculó con ella. Para corregirla, elimine primero el finiquito, corrija la fecha y vuelva "
                                  "a grabar el finiquito; un nuevo empleo se registra con una fecha de ingreso desde el %2.")
                .arg(finiquito, primera);
        };
        const auto otroMes = [](const QString &finiquito, const QString &ingreso, const QString &mes) {
            return QStringLiteral("El trabajador tiene un finiquito con fecha %1, que termina el empleo de este registro: el "
                                  "registro de abril de 2004 guarda ese empleo. Un nuevo ingreso el %2 se registra en "
                                  "Personal de %3, el mes en que empieza, o de un mes posterior.")
                .arg(finiquito, ingreso, mes);
        };
        QTest::newRow("finiquito de un mes posterior, ingreso en el mes")
            << rut + " 2004-05-20" << "2004-03-01 " << "15/04/2004" << "" << conservaIngresoDe("20/05/2004", "01/06/2004");
        QTest::newRow("finiquito de un mes posterior, ingreso anterior")
            << rut + " 2004-05-20" << "2004-03-01 " << "01/06/2003" << "" << conservaIngresoDe("20/05/2004", "01/06/2004");
        QTest::newRow("finiquito de un mes posterior, ingreso tras él")
            << rut + " 2004-05-20" << "2004-03-01 " << "01/06/2004" << "" << otroMes("20/05/2004", "01/06/2004", "junio de 2004");
        QTest::newRow("finiquito de un mes posterior, la ficha guardada otra vez")
            << rut + " 2004-05-20" << "2004-03-01 " << "01/03/2004" << "" << "";
        // Hired again in a month after the settlement's, that still holds
        // the settled record (a settlement saved in a month reopened for
        // changes reaches the later months): the next employment, saved
        // with its retirement date cleared or its own.
        const auto retiroDelReingreso = [](const QString &finiquito, const QString &ingreso, const QString &retiro) {
            return QStringLiteral("El trabajador tiene un finiquito con fecha %1, que termina su empleo anterior: el ingreso "
                                  "del %2 empieza un nuevo empleo, y la fecha de retiro, %3, es anterior a ese ingreso. Deje "
                                  "vacía la fecha de retiro, o ingrese una desde el %2.")
                .arg(finiquito, ingreso, retiro);
        };
        QTest::newRow("reingreso en un mes posterior al finiquito")
            << rut + " 2004-03-10" << "2004-03-01 2004-03-10" << "05/04/2004" << "" << "";
        QTest::newRow("reingreso con su propio retiro")
            << rut + " 2004-03-10" << "2004-03-01 2004-03-10" << "05/04/2004" << "30/04/2004" << "";
        QTest::newRow("reingreso de un mes anterior al del registro")
            << rut + " 2004-02-10" << "2004-01-05 2004-02-10" << "15/03/2004" << "" << "";
        // ... its retirement date left as the settlement's, or set before
        // the new hire: a month that pays him nothing.
        QTest::newRow("reingreso con el retiro del finiquito")
            << rut + " 2004-03-10" << "2004-03-01 2004-03-10" << "05/04/2004" << "10/03/2004"
            << retiroDelReingreso("10/03/2004", "05/04/2004", "10/03/2004");
        QTest::newRow("reingreso con un retiro anterior a él")
            << rut + " 2004-03-10" << "2004-03-01 2004-03-10" << "05/04/2004" << "04/04/2004"
            << retiroDelReingreso("10/03/2004", "05/04/2004", "04/04/2004");
        // The month after the settlement no longer holds him (its closing
        // left out a worker retired before it): typed anew, or already
        // hired again, the settlement's date typed as his retirement ends
        // the new employment before it begins all the same.
        QTest::newRow("reingreso escrito de nuevo, con el retiro del finiquito")
            << rut + " 2004-03-10" << "" << "05/04/2004" << "10/03/2004"
            << retiroDelReingreso("10/03/2004", "05/04/2004", "10/03/2004");
        QTest::newRow("reingreso escrito de nuevo, con un retiro anterior al finiquito")
            << rut + " 2004-03-10" << "" << "05/04/2004" << "01/03/2004"
            << retiroDelReingreso("10/03/2004", "05/04/2004", "01/03/2004");
        QTest::newRow("reingreso escrito de nuevo, con un retiro entre ambos")
            << rut + " 2004-03-10" << "" << "05/04/2004" << "04/04/2004"
            << retiroDelReingreso("10/03/2004", "05/04/2004", "04/04/2004");
        QTest::newRow("reingreso escrito de nuevo, con su propio retiro")
            << rut + " 2004-03-10" << "" << "05/04/2004" << "30/04/2004" << "";
        QTest::newRow("reingresado, el retiro del finiquito escrito otra vez")
            << rut + " 2004-03-10" << "2004-04-05 " << "05/04/2004" << "10/03/2004"
            << retiroDelReingreso("10/03/2004", "05/04/2004", "10/03/2004");
        // Hired in a month after the one edited: April's record keeps the
        // employment settled on 10/04 (the old code saved a hire of 01/05
        // with the retirement left, and April paid him nothing).
        QTest::newRow("reingreso de un mes posterior, con el retiro del finiquito")
            << rut + " 2004-04-10" << "2004-03-01 2004-04-10" << "01/05/2004" << "10/04/2004"
            << otroMes("10/04/2004", "01/05/2004", "mayo de 2004");
        QTest::newRow("reingreso de un mes posterior, sin retiro")
            << rut + " 2004-04-10" << "2004-03-01 2004-04-10" << "01/05/2004" << ""
            << otroMes("10/04/2004", "01/05/2004", "mayo de 2004");
    }

    void reingresoEnElMesDeUnFiniquito()
    {
        QFETCH(QString, finiquito);
        QFETCH(QString, guardado);
        QFETCH(QString, ingreso);
        QFETCH(QString, retiro);
        QFETCH(QString, mensaje);
        db::Consulta(CarpetaEmpresa(), "insert into finiqui (FIN_NUMRUT, FIN_FECFIN) values (:r, :f)")
            .param(":r", finiquito.section(' ', 0, 0))
            .param(":f", finiquito.section(' ', 1, 1))
            .ejecuta();
        const bool nuevo = guardado.isEmpty();
        if (!nuevo)
            db::Consulta(CarpetaMes(), "insert into personal (PER_NUMRUT, PER_APEPAT, PER_APEMAT, PER_NOMBRE, PER_FECING, "
                                       "PER_FECRET, PER_SUELDO, AFP_CODIGO, ISA_CODIGO) values ('01234567-4', 'PEREZ', 'SOTO', "
                                       "'JUAN', :i, :r, 300000, '01', '00')")
                .param(":i", guardado.section(' ', 0, 0))
                .param(":r", guardado.section(' ', 1, 1).isEmpty() ? QVariant() : QVariant(guardado.section(' ', 1, 1)))
                .ejecuta();
        // What the editor says as the hire date is typed is what the save
        // says of it.
        const QDate fecha = QDate::fromString(ingreso, "dd/MM/yyyy");
        if (nuevo)
            QCOMPARE(personal::ReingresoEnMesDeFiniquito(CarpetaEmpresa(), "main", "01234567-4", fecha,
                                                         QDate::fromString(retiro, "dd/MM/yyyy")),
                     mensaje.contains("fecha de retiro") ? QString() : mensaje);
        ValoresEditor v = valido();
        v.fechaIngreso = ingreso;
        v.fechaRetiro = retiro;
        v.sueldo = "400.000";   // a raise: the field the clerk came to change
        const personal::ResultadoGrabacion r = personal::GrabaPersonal(v, contexto(nuevo, nuevo ? QString() : "01234567-4"));
        QCOMPARE(r.mensaje, mensaje);
        QCOMPARE(r.grabado, mensaje.isEmpty());
        db::Consulta q(CarpetaMes(), "select count(*) as n, max(PER_SUELDO) as s from personal");
        q.abre();
        QCOMPARE(int(q.entero("n")), mensaje.isEmpty() || !nuevo ? 1 : 0);
        QCOMPARE(q.entero("s"), mensaje.isEmpty() ? 400000LL : nuevo ? 0LL : 300000LL);
        if (!mensaje.isEmpty()) {
            QCOMPARE(r.pagina, int(personal::DatosLaborales));
            QCOMPARE(r.foco, QString(mensaje.contains("fecha de retiro") ? "MEdRetiro" : "MedFecIng"));
        }
    }

    // Hired again: the contract of the employment a settlement ended
    // (VENDEDOR, 01/01-31/01/2027 in the terms; here ended on
    // 31/03/2004) is never written by the re-hire's save, even while the
    // new employment has no contract yet; once it has one, that one is.
    void reingresoNoTocaElContratoAnterior_data()
    {
        QTest::addColumn<QString>("ingreso");
        QTest::addColumn<bool>("contratoNuevo");
        QTest::addColumn<QString>("cargos");   // the contracts' CON_CARGO after the save, in order
        QTest::newRow("sin contrato del nuevo empleo") << "01/04/2004" << false << "VENDEDOR";
        QTest::newRow("con el contrato del nuevo empleo") << "01/04/2004" << true << "VENDEDOR,BODEGUERO";
        // The employment the contract belongs to, its record corrected.
        QTest::newRow("la misma relación") << "01/03/2001" << false << "BODEGUERO";
    }

    void reingresoNoTocaElContratoAnterior()
    {
        QFETCH(QString, ingreso);
        QFETCH(bool, contratoNuevo);
        db::Consulta(CarpetaEmpresa(), "insert into contrato (CON_NUMRUT, CON_FECING, CON_FECCON, CON_CARGO, CON_FECFIN) values "
                                       "('01234567-4', '2001-03-01', '2001-03-01', 'VENDEDOR', '2004-03-31')").ejecuta();
        if (contratoNuevo)
            db::Consulta(CarpetaEmpresa(), "insert into contrato (CON_NUMRUT, CON_FECING, CON_FECCON, CON_CARGO) values "
                                           "('01234567-4', '2004-04-01', '2004-04-01', 'X')").ejecuta();
        ValoresEditor v = valido();
        v.fechaIngreso = ingreso;
        v.cargo = "bodeguero";
        const personal::ResultadoGrabacion r = personal::GrabaPersonal(v, contexto());
        QVERIFY2(r.grabado, qPrintable(r.mensaje));
        db::Consulta q(CarpetaEmpresa(), "select group_concat(CON_CARGO, ',') as c from (select CON_CARGO from contrato order by rowid)");
        q.abre();
        QTEST(q.texto("c"), "cargos");
    }

    void foto()
    {
        const QString origen = m_entorno->subcarpeta("origen");
        QImage img(4, 4, QImage::Format_RGB32);
        img.fill(Qt::red);
        QVERIFY(img.save(origen + "/Foto.JPG", "JPG"));
        QVERIFY(img.save(origen + "/otra.bmp", "BMP"));
        ValoresEditor v = valido();
        v.archivoFoto = origen + "/Foto.JPG";
        personal::ResultadoGrabacion r = personal::GrabaPersonal(v, contexto());
        QVERIFY(r.fotoGrabada);
        const QString fotos = CarpetaEmpresa() + "/Fotos/";
        QVERIFY(QFile::exists(fotos + "01234567-4.jpg"));
        QCOMPARE(personal::BuscaFoto(CarpetaEmpresa(), "01234567-4"), fotos + "01234567-4.jpg");
        // A new photo replaces the old one, whatever its kind; the clerk's
        // own copies in the folder stay, and are never taken for the photo.
        for (const char *suya : {"01234567-4.antigua.jpg", "01234567-4.jpg.bak"})
            QVERIFY(QFile::copy(fotos + "01234567-4.jpg", fotos + suya));
        QVERIFY(personal::GuardaFoto(CarpetaEmpresa(), "01234567-4", origen + "/otra.bmp"));
        QCOMPARE(QDir(fotos).entryList(QDir::Files),
                 (QStringList{"01234567-4.antigua.jpg", "01234567-4.bmp", "01234567-4.jpg.bak"}));
        QCOMPARE(personal::BuscaFoto(CarpetaEmpresa(), "01234567-4"), fotos + "01234567-4.bmp");
        // A RUT that is not a plain RUT never names a file.
        QVERIFY(!personal::GuardaFoto(CarpetaEmpresa(), "../1-9", origen + "/otra.bmp"));
        QVERIFY(!personal::GuardaFoto(CarpetaEmpresa(), "01234567-4", origen + "/x.png"));
        QVERIFY(personal::BuscaFoto(CarpetaEmpresa(), "1234567-4").isEmpty());
    }

    // ------------------------------------------------------------ field rules

    // The APV cap, in pesos at the month's UF or in UF; at the cap is allowed.
    void topeApv_data()
    {
        QTest::addColumn<double>("pesos");
        QTest::addColumn<double>("uf");
        QTest::addColumn<double>("valorUF");
        QTest::addColumn<bool>("rechaza");
        // 50 UF at 37,000.02 are 1,850,001 pesos exactly; in binary the
        // product was 1,850,000.9999999998 and refused the cap itself.
        QTest::newRow("pesos en el tope") << 1850001.0 << 0.0 << 37000.02 << false;
        QTest::newRow("pesos sobre el tope") << 1850002.0 << 0.0 << 37000.02 << true;
        QTest::newRow("pesos bajo el tope") << 1000000.0 << 0.0 << 20000.0 << false;
        QTest::newRow("pesos un peso sobre") << 1000001.0 << 0.0 << 20000.0 << true;
        QTest::newRow("uf en el tope") << 0.0 << 50.0 << 20000.0 << false;
        QTest::newRow("uf sobre el tope") << 0.0 << 50.01 << 20000.0 << true;
    }
    void topeApv()
    {
        QFETCH(double, pesos);
        QFETCH(double, uf);
        QFETCH(double, valorUF);
        QFETCH(bool, rechaza);
        QCOMPARE(personal::MensajeTopeApv(pesos, uf, 50, valorUF),
                 rechaza ? QString("El Monto del APV no debe ser mayor a 50 UF") : QString());
    }

    void reglasCampos()
    {
        QCOMPARE(personal::SueldoDesdeUF(30.5, 20000.00), 610000LL);
        QCOMPARE(personal::SueldoDesdeUF(0.25, 10), 2LL);   // 2.5 to the even peso
        // 5.52 UF at 37,018.75 is 204,343.5 exactly; a double product gave 204,343.49999999997.
        QCOMPARE(personal::SueldoDesdeUF(5.52, 37018.75), 204344LL);
        QCOMPARE(personal::CuartoHora("10.001"), 2500LL);
        QCOMPARE(personal::CuartoHora("10,001"), 2500LL);   // thousands, as the grids show amounts
        QCOMPARE(personal::CuartoHora("10,5"), 0LL);        // a fraction: no whole hour value
        QCOMPARE(personal::CuartoHora("0"), 0LL);
        QCOMPARE(personal::CuartoHora("abc"), 0LL);
        personal::FijosEditor f;
        QCOMPARE(personal::TopeApv(f), 50.0);
        f.topeApvHasta = "60";
        QCOMPARE(personal::TopeApv(f), 60.0);
        QCOMPARE(personal::RutComparable("1234567-4"), QString("01234567-4"));
    }

    void edad_data()
    {
        QTest::addColumn<int>("anos");
        QTest::addColumn<bool>("menor");
        QTest::addColumn<bool>("subsidio");
        QTest::newRow("10") << 10 << true << false;
        QTest::newRow("20") << 20 << false << true;
        QTest::newRow("40") << 40 << false << false;
        QTest::newRow("sin fecha") << 0 << false << false;
    }

    void edad()
    {
        QFETCH(int, anos);
        QFETCH(bool, menor);
        QFETCH(bool, subsidio);
        const QDate hoy(2024, 5, 10);
        const personal::ReglaEdad r = personal::EvaluaEdad(anos ? hoy.addYears(-anos) : QDate(), hoy);
        QCOMPARE(r.menorDeEdad, menor);
        QCOMPARE(r.habilitaSubsidio, subsidio);
        // The bounds in days.
        QVERIFY(!personal::EvaluaEdad(hoy.addDays(-6575), hoy).menorDeEdad);
        QVERIFY(personal::EvaluaEdad(hoy.addDays(-12784), hoy).habilitaSubsidio);
        QVERIFY(!personal::EvaluaEdad(hoy.addDays(-12785), hoy).habilitaSubsidio);
    }


    // ------------------------------------------------------------ list

    void eliminaConSusMovimientos()
    {
        insertaFila("01111111-1", "UNO");
        insertaFila("02222222-2", "DOS");
        for (const char *tabla : {"anticipo", "HORASEXT", "INASISTE", "MOVIMIEN"})
            for (const char *rut : {"01111111-1", "02222222-2"})
                db::Consulta(CarpetaMes(), QString("insert into %1 (PER_NUMRUT) values (:r)").arg(tabla)).param(":r", rut).ejecuta();
        db::Consulta(CarpetaEmpresa(), "insert into contrato (CON_NUMRUT) values ('01111111-1')").ejecuta();
        personal::EliminaTrabajador(CarpetaMes(), "01111111-1");
        for (const char *tabla : {"personal", "anticipo", "HORASEXT", "INASISTE", "MOVIMIEN"}) {
            QCOMPARE(cuenta(CarpetaMes(), QString("select count(*) as n from %1 where PER_NUMRUT = '01111111-1'").arg(tabla)), 0);
            QCOMPARE(cuenta(CarpetaMes(), QString("select count(*) as n from %1 where PER_NUMRUT = '02222222-2'").arg(tabla)), 1);
        }
        QCOMPARE(cuenta(CarpetaEmpresa(), "select count(*) as n from contrato"), 1);

        // A blank row goes; "Reasignar 7%" sets every rate.
        insertaFila("  ", "BLANCO");
        insertaFila("", "BLANCO2");
        QVERIFY(personal::BorraFilaEnBlanco(CarpetaMes()));
        QCOMPARE(cuenta(CarpetaMes(), "select count(*) as n from personal"), 2);
        personal::ReasignaSalud7(CarpetaMes());
        QCOMPARE(cuenta(CarpetaMes(), "select count(*) as n from personal where PER_COTIZASALUD = 7"), 2);
    }

    void ordenYSeccion()
    {
        insertaFila("03333333-3", "BRAVO", "1");
        insertaFila("01111111-1", "CARO", "2");
        insertaFila("02222222-2", "ALVAREZ", "1");
        auto ruts = [](std::optional<int> sec, const QString &campo, const QString &dir) {
            db::Consulta q(CarpetaMes());
            personal::AbreLista(q, CarpetaMes(), sec, campo, dir);
            QStringList r;
            for (; !q.eof(); q.siguiente())
                r << q.texto("PER_NUMRUT").left(2);
            return r;
        };
        QCOMPARE(ruts(std::nullopt, "PER_NUMRUT", "ASC"), QStringList({"01", "02", "03"}));
        QCOMPARE(ruts(std::nullopt, "PER_APEPAT", "DESC"), QStringList({"01", "03", "02"}));
        QCOMPARE(ruts(1, "PER_APEPAT", "ASC"), QStringList({"02", "03"}));
        // A field outside the grid's list never reaches the SQL.
        QCOMPARE(ruts(std::nullopt, "PER_SUELDO; drop table personal", "ASC"), QStringList({"01", "02", "03"}));
    }

    void retiroEnMes_data()
    {
        QTest::addColumn<QDate>("retiro");
        QTest::addColumn<bool>("amarillo");
        QTest::newRow("este mes") << QDate(2004, 4, 30) << true;
        QTest::newRow("otro ano, mismo mes") << QDate(2003, 4, 10) << true;
        QTest::newRow("otro ano, otro mes") << QDate(2005, 3, 31) << false;
        QTest::newRow("otro mes") << QDate(2004, 5, 1) << false;
        QTest::newRow("sin retiro") << QDate() << false;
    }

    void retiroEnMes()
    {
        QFETCH(QDate, retiro);
        QFETCH(bool, amarillo);
        QCOMPARE(personal::RetiroEnMes(retiro, RPeriodo::de(2004, 4)), amarillo);
    }

    void ingresoCorregidoEnMesReabierto_data()
    {
        QTest::addColumn<int>("cierres");
        QTest::addColumn<QString>("finiquito");      // a settlement retiring him in the working month; empty: none
        QTest::addColumn<QStringList>("ingresos");   // PER_FECING of each later month at the end
        QTest::addColumn<QStringList>("prestamos");  // PRE_INGRESO of his loan in each year's ledger from 2026
        QTest::addColumn<QString>("mensaje");        // empty: saved
        // November reopened from December: the open working month takes
        // the hire date corrected there.
        QTest::newRow("desde diciembre") << 1 << "" << QStringList{"2004-03-15"} << QStringList{"2004-03-15"} << "";
        // From January: December, closed, keeps the one its closing paid
        // with; January, open, takes it. The loan goes with it in 2027's
        // copy of the ledger too, or the way back would take it for
        // another loan and leave it owing what November closed again takes.
        QTest::newRow("desde enero") << 2 << "" << QStringList{"2004-03-01", "2004-03-15"}
                                     << QStringList{"2004-03-15", "2004-03-15"} << "";
        // December's record is the one a settlement of 10/12/2026 ended:
        // taking the date, December would compute another final pay than the
        // one the settlement stores, never named to be saved again. Refused,
        // as in that record itself.
        QTest::newRow("desde diciembre, su registro finiquitado")
            << 1 << "2026-12-10" << QStringList{"2004-03-01"} << QStringList{"2004-03-01"}
            << "El trabajador tiene un finiquito con fecha 10/12/2026, que termina el empleo de este registro: su fecha de "
               "ingreso, 01/03/2004, no se puede cambiar mientras ese finiquito exista, que se calculó con ella. Para "
               "corregirla, elimine primero el finiquito, corrija la fecha y vuelva a grabar el finiquito; un nuevo empleo "
               "se registra con una fecha de ingreso desde el 01/01/2027.";
    }
    // A hire date corrected in a month reopened for changes reaches the
    // open working month the company goes back to, and the employment his
    // loans record in every year's ledger.
    void ingresoCorregidoEnMesReabierto()
    {
        QFETCH(int, cierres);
        m_entorno.reset();
        m_entorno = std::make_unique<EntornoPrueba>();
        const prueba_cierre::Empresa emp = prueba_cierre::creaEmpresa(*m_entorno, 2026, 11, {});
        ValoresEditor v = valido();
        const personal::ResultadoGrabacion alta = personal::GrabaPersonal(v, contexto());
        QVERIFY2(alta.grabado, qPrintable(alta.mensaje));
        QCOMPARE(GuardaPrestamo(CarpetaPeriodo(), prueba_cierre::prestamoDesde(alta.rut, 90000, 3, 11, 2026)), 1);
        const auto [trabajo, posteriores] = prueba_cierre::cierraYReabre(emp, cierres);
        QFETCH(QString, finiquito);
        if (!finiquito.isEmpty()) {
            db::Consulta(CarpetaEmpresa(), "insert into finiqui (FIN_NUMRUT, FIN_FECFIN) values (:r, :f)")
                .param(":r", alta.rut)
                .param(":f", finiquito)
                .ejecuta();
            db::Consulta(carpetaMesDe("001", trabajo.AnoNum, trabajo.MesNum), "update personal set PER_FECRET = :f")
                .param(":f", finiquito)
                .ejecuta();
        }
        v.fechaIngreso = "15/03/2004";
        personal::ContextoGrabacion c = contexto(false, alta.rut);
        c.carpetaPeriodo = CarpetaPeriodo();
        const personal::ResultadoGrabacion r = personal::GrabaPersonal(v, c);
        QTEST(r.mensaje, "mensaje");
        QCOMPARE(r.grabado, r.mensaje.isEmpty());
        QStringList ingresos;
        for (const RPeriodo &p : posteriores)
            ingresos << prueba_cierre::valor(carpetaMesDe("001", p.AnoNum, p.MesNum), "select PER_FECING from personal").toString();
        QTEST(ingresos, "ingresos");
        QStringList prestamos;
        for (int ano = emp.periodo.AnoNum; ano <= trabajo.AnoNum; ++ano)
            prestamos << LeePrestamo(carpetaEmpresaDe("001") + QStringLiteral("/Periodo%1").arg(ano), alta.rut, 1).PRE_INGRESO.toString(Qt::ISODate);
        QTEST(prestamos, "prestamos");
    }

    void nombreCorregidoEnMesReabierto_data()
    {
        QTest::addColumn<int>("cierres");
        QTest::addColumn<QString>("enEnero");     // the maternal surname the working month holds before the save
        QTest::addColumn<QStringList>("nombres");  // each later month's name at the end
        // November reopened from December: the open working month takes the
        // maternal surname corrected there.
        QTest::newRow("desde diciembre") << 1 << "SOTO" << QStringList{"PEREZ SOTTO JUAN"};
        // From January: December, closed, keeps the name its closing paid
        // under; January, open, takes it. It used to keep the old one: the
        // certificate of 2026 printed the new name, January the old.
        QTest::newRow("desde enero") << 2 << "SOTO" << QStringList{"PEREZ SOTO JUAN", "PEREZ SOTTO JUAN"};
        // A name the open month corrected itself since stays its own.
        QTest::newRow("enero con otro nombre") << 2 << "SOTOMAYOR" << QStringList{"PEREZ SOTO JUAN", "PEREZ SOTOMAYOR JUAN"};
    }
    // A name corrected in a month reopened for changes reaches the open
    // working month the company goes back to, as the hire date does.
    void nombreCorregidoEnMesReabierto()
    {
        QFETCH(int, cierres);
        QFETCH(QString, enEnero);
        m_entorno.reset();
        m_entorno = std::make_unique<EntornoPrueba>();
        const prueba_cierre::Empresa emp = prueba_cierre::creaEmpresa(*m_entorno, 2026, 11, {});
        ValoresEditor v = valido();
        const personal::ResultadoGrabacion alta = personal::GrabaPersonal(v, contexto());
        QVERIFY2(alta.grabado, qPrintable(alta.mensaje));
        const auto [trabajo, posteriores] = prueba_cierre::cierraYReabre(emp, cierres);
        db::Consulta(carpetaMesDe("001", trabajo.AnoNum, trabajo.MesNum), "update personal set PER_APEMAT = :m")
            .param(":m", enEnero)
            .ejecuta();
        v.materno = "sotto";
        const personal::ResultadoGrabacion r = personal::GrabaPersonal(v, contexto(false, alta.rut));
        QVERIFY2(r.grabado, qPrintable(r.mensaje));
        QStringList nombres;
        for (const RPeriodo &p : posteriores)
            nombres << prueba_cierre::valor(carpetaMesDe("001", p.AnoNum, p.MesNum),
                                            "select PER_APEPAT || ' ' || PER_APEMAT || ' ' || PER_NOMBRE from personal")
                           .toString();
        QTEST(nombres, "nombres");
        // The hire date, not corrected, is left as each month has it.
        QCOMPARE(prueba_cierre::valor(carpetaMesDe("001", trabajo.AnoNum, trabajo.MesNum), "select PER_FECING from personal")
                     .toString(),
                 QString("2004-03-01"));
    }

    void reingresoEnMesReabierto_data()
    {
        QTest::addColumn<int>("cierres");
        QTest::addColumn<QStringList>("registros");   // "PER_FECING PER_FECRET" of each later month at the end
        // Settled on 20/10/2026 (saved in October reopened, so November and
        // the later months hold him retired), hired again on 05/11/2026 in
        // November reopened: the open working month takes the new
        // employment; December, closed, keeps the settled one its closing
        // paid (the old code took the clearing there as the settled
        // employment going on).
        QTest::newRow("desde diciembre") << 1 << QStringList{"2026-11-05 "};
        QTest::newRow("desde enero") << 2 << QStringList{"2004-03-01 2026-10-20", "2026-11-05 "};
    }
    void reingresoEnMesReabierto()
    {
        QFETCH(int, cierres);
        m_entorno.reset();
        m_entorno = std::make_unique<EntornoPrueba>();
        const prueba_cierre::Empresa emp = prueba_cierre::creaEmpresa(*m_entorno, 2026, 11, {});
        ValoresEditor v = valido();
        const personal::ResultadoGrabacion alta = personal::GrabaPersonal(v, contexto());
        QVERIFY2(alta.grabado, qPrintable(alta.mensaje));
        const auto [trabajo, posteriores] = prueba_cierre::cierraYReabre(emp, cierres);
        db::Consulta(CarpetaEmpresa(), "insert into finiqui (FIN_NUMRUT, FIN_FECFIN) values (:r, '2026-10-20')")
            .param(":r", alta.rut)
            .ejecuta();
        for (const RPeriodo &p : QList<RPeriodo>{emp.periodo} + posteriores)
            db::Consulta(carpetaMesDe("001", p.AnoNum, p.MesNum), "update personal set PER_FECRET = '2026-10-20'").ejecuta();
        v.fechaIngreso = "05/11/2026";
        const personal::ResultadoGrabacion r = personal::GrabaPersonal(v, contexto(false, alta.rut));
        QVERIFY2(r.grabado, qPrintable(r.mensaje));
        QCOMPARE(r.falloPosteriores, QString());
        const auto registro = [](const QString &carpeta) {
            return prueba_cierre::valor(carpeta, "select PER_FECING || ' ' || coalesce(PER_FECRET, '') from personal").toString();
        };
        QCOMPARE(registro(CarpetaMes()), QString("2026-11-05 "));
        QStringList registros;
        for (const RPeriodo &p : posteriores)
            registros << registro(carpetaMesDe("001", p.AnoNum, p.MesNum));
        QTEST(registros, "registros");
    }

    // A hire date corrected in the working month carries the loans of
    // that employment with it: each loan records the employment it was
    // granted in by its hire date, and a settlement takes the loans of its
    // employment by it. A loan of an earlier employment keeps its own.
    void ingresoCorregidoLlevaSusPrestamos()
    {
        m_entorno.reset();
        m_entorno = std::make_unique<EntornoPrueba>();
        prueba_cierre::creaEmpresa(*m_entorno, 2026, 11, {});
        ValoresEditor v = valido();
        const personal::ResultadoGrabacion alta = personal::GrabaPersonal(v, contexto());
        QVERIFY2(alta.grabado, qPrintable(alta.mensaje));
        QCOMPARE(GuardaPrestamo(CarpetaPeriodo(), prueba_cierre::prestamoDesde(alta.rut, 90000, 3, 11, 2026)), 1);
        db::Consulta(CarpetaPeriodo(), "insert into PRESTAMO (PER_NUMRUT, PRE_NUMERO, PRE_INGRESO) values ('" + alta.rut
                                           + "', 2, '1999-05-01')").ejecuta();
        v.fechaIngreso = "15/03/2004";
        personal::ContextoGrabacion c = contexto(false, alta.rut);
        c.carpetaPeriodo = CarpetaPeriodo();
        const personal::ResultadoGrabacion r = personal::GrabaPersonal(v, c);
        QVERIFY2(r.grabado, qPrintable(r.mensaje));
        QCOMPARE(LeePrestamo(CarpetaPeriodo(), alta.rut, 1).PRE_INGRESO, QDate(2004, 3, 15));
        QCOMPARE(LeePrestamo(CarpetaPeriodo(), alta.rut, 2).PRE_INGRESO, QDate(1999, 5, 1));
    }

    void retiroEnMesReabierto_data()
    {
        QTest::addColumn<QString>("via");    // the employee editor, or a contract's end date
        QTest::addColumn<int>("cierres");    // months closed before November is reopened
        // A worker on 350,000 hired 01/03/2004, in November 2026. Reopened
        // from December (or January), a retirement date of 30/11/2026 set in
        // November: December (and January) pay him 0 days instead of 30,
        // and December's closed annual row (350,000) goes; cleared again,
        // 30 days each and the row is back.
        QTest::newRow("editor desde diciembre") << "editor" << 1;
        QTest::newRow("editor desde enero") << "editor" << 2;
        QTest::newRow("contrato desde diciembre") << "contrato" << 1;
        QTest::newRow("contrato desde enero") << "contrato" << 2;
    }
    // A retirement date set, cleared or refused in a month reopened for
    // changes reaches every later month exactly as in the month saved.
    void retiroEnMesReabierto()
    {
        QFETCH(QString, via);
        QFETCH(int, cierres);
        m_entorno.reset();
        m_entorno = std::make_unique<EntornoPrueba>();
        const prueba_cierre::Empresa emp = prueba_cierre::creaEmpresa(*m_entorno, 2026, 11, {});
        ValoresEditor v = valido();
        const personal::ResultadoGrabacion alta = personal::GrabaPersonal(v, contexto());
        QVERIFY2(alta.grabado, qPrintable(alta.mensaje));
        const QString rut = alta.rut;
        const auto [trabajo, posteriores] = prueba_cierre::cierraYReabre(emp, cierres);

        // Each later month: "days paid/retirement date".
        const auto posterior = [&] {
            QStringList r;
            const RPeriodo antes = estado::Periodo;
            for (const RPeriodo &p : posteriores) {
                estado::Periodo = p;
                const nomina::DatosMes datos = nomina::CargaDatosMes(nomina::CarpetasMesActivo(), p);
                const nomina::Empleado *x = datos.Busca(rut);
                r << (x ? QString::number(nomina::CalculaPago(datos, *x, nomina::FechaTerminoPeriodo(30, p)).Imponibles.Dias)
                              + '/' + x->PER_FECRET.toString(Qt::ISODate)
                        : QStringLiteral("ausente"));
            }
            estado::Periodo = antes;
            return r;
        };
        const auto anuales = [&] {
            QStringList r;
            for (int a = 2026; a <= trabajo.AnoNum; ++a) {
                db::Consulta q(emp.carpeta + QStringLiteral("/Periodo%1").arg(a),
                               "select RES_NUMMES, RES_SUELDO from RESANUAL where PER_NUMRUT = :rut order by RES_NUMMES");
                q.param("rut", rut).abre();
                for (; !q.eof(); q.siguiente())
                    r << QString::number(a) + ':' + q.texto("RES_NUMMES") + ':' + q.texto("RES_SUELDO");
            }
            return r;
        };
        const QString noviembre = emp.mes;
        const auto retiroNoviembre = [&] { return prueba_cierre::valor(noviembre, "select PER_FECRET from personal").toString(); };
        // The date saved in November the clerk's way; what was refused, or nothing.
        const auto fija = [&](const QString &fecha) -> QString {
            if (via == QLatin1String("editor")) {
                v.fechaRetiro = fecha;
                const personal::ResultadoGrabacion r = personal::GrabaPersonal(v, contexto(false, rut));
                if (r.grabado)
                    return r.falloPosteriores.isEmpty() ? QString() : QStringLiteral("posteriores: ") + r.falloPosteriores;
                if (r.foco != QLatin1String("MEdRetiro"))
                    return QStringLiteral("foco: ") + r.foco + QStringLiteral(": ") + r.mensaje;
                return r.mensaje;
            }
            std::optional<contratos::Contrato> k = contratos::ContratoDesdePersonal(rut);
            if (!k)
                return QStringLiteral("sin trabajador");
            k->fechaTermino = QDate::fromString(fecha, QStringLiteral("dd/MM/yyyy"));
            try {
                contratos::GuardaContrato(*k, true);
            } catch (const db::ErrorBaseDatos &e) {
                return e.texto;
            }
            return {};
        };

        const QStringList pagados(posteriores.size(), QStringLiteral("30/"));
        QCOMPARE(posterior(), pagados);
        const QStringList anualesAntes = anuales();
        QStringList cerrados{"2026:11:350000"};
        if (cierres == 2)
            cerrados << "2026:12:350000";
        QCOMPARE(anualesAntes, cerrados);

        QCOMPARE(fija("30/11/2026"), QString());
        QCOMPARE(retiroNoviembre(), QStringLiteral("2026-11-30"));
        QCOMPARE(posterior(), QStringList(posteriores.size(), QStringLiteral("0/2026-11-30")));
        QCOMPARE(anuales(), QStringList{"2026:11:350000"});
        QVERIFY(!QFile::exists(emp.carpeta + "/FiniquitoPendiente.json"));

        QCOMPARE(fija(""), QString());
        QCOMPARE(retiroNoviembre(), QString());
        QCOMPARE(posterior(), pagados);
        QCOMPARE(anuales(), anualesAntes);

        // December has a date of its own, set there since: not overwritten,
        // the save is refused and November keeps none.
        db::Consulta(carpetaMesDe("001", 2026, 12), "update personal set PER_FECRET = '2026-12-15'").ejecuta();
        // Closed, December is changed by reopening it.
        QCOMPARE(fija("30/11/2026"),
                 trabajo.MesNum == 12 ? QStringLiteral("El trabajador PEREZ SOTO JUAN ya tiene otra fecha de retiro en diciembre "
                                                       "de 2026: modifíquela en el mes actual, diciembre de 2026.")
                                      : QStringLiteral("El trabajador PEREZ SOTO JUAN ya tiene otra fecha de retiro en diciembre "
                                                       "de 2026, mes cerrado: modifíquela reabriendo diciembre de 2026 desde el "
                                                       "mes actual, enero de 2027."));
        QCOMPARE(retiroNoviembre(), QString());
        QCOMPARE(posterior().constFirst(), QStringLiteral("15/2026-12-15"));
    }

    void excelYCorreo()
    {
        ValoresEditor v = valido();
        v.direccion = "o'higgins <12> & \"sur\"";
        v.colacion = "0";
        v.movilizacion = "2.500";
        v.sinColacion = true;
        QVERIFY(personal::GrabaPersonal(v, contexto()).grabado);
        db::Consulta(CarpetaMes(), "update personal set AFP_COTIZA = 11.44, AFP_ADICIO = 15000, AFP_AHORRO = 20000, "
                                   "PER_VALHOR = 2500, ISA_VALUF = 2.5, SUELDO_UF = NULL").ejecuta();
        const QList<QVariantList> filas = personal::FilasExcel(CarpetaMes(), std::nullopt, "PER_NUMRUT", "ASC");
        QCOMPARE(personal::ColumnasExcel().size(), 50);
        QCOMPARE(filas.size(), 1);
        const QVariantList &f = filas.first();
        QCOMPARE(f.size(), 50);
        auto col = [&](const QString &nombre) {
            for (int i = 0; i < 50; ++i)
                if (personal::ColumnasExcel().at(i).nombre == nombre)
                    return f.at(i);
            return QVariant("<no existe>");
        };
        QCOMPARE(col("Rut").toString(), QString("01234567-4"));
        QCOMPARE(col("Fax").toString(), QString());
        QCOMPARE(col("Celular").toString(), QString());
        QCOMPARE(col("Colacion").toLongLong(), 5000LL);      // the month's
        QCOMPARE(col("Movilizacion").toLongLong(), 2500LL);  // his own
        QCOMPARE(col("Sueldo").toLongLong(), 350000LL);
        QCOMPARE(col("fec_ingreso").toString(), QString("01/03/2004"));
        QCOMPARE(col("fec_ret").toString(), QString());
        QCOMPARE(col("Tiene_Colacion").toString(), QString("1"));
        QCOMPARE(col("Gratificacion").toLongLong(), 25LL);
        QCOMPARE(personal::ColumnasExcel().last().nombre, QString("Cargo"));

        const QString ruta = m_entorno->carpeta() + "p.xlsx";
        personal::ExportaExcel(ruta, filas);
        QVERIFY(QFileInfo(ruta).size() > 0);
        if (HayLectorPlanillas()) {
            // Amounts and rates are numbers a sum adds; codes stay text; an
            // empty amount leaves its cell empty.
            const QMap<QString, CeldaLeida> celdas = LeePlanilla(ruta);
            auto celda = [&](const QString &nombre) {
                for (auto it = celdas.constBegin(); it != celdas.constEnd(); ++it)
                    if (it.key().endsWith(QLatin1String("1")) && it.key().size() <= 3 && it->valor == nombre) {
                        const QString ref = it.key().chopped(1) + "2";
                        return celdas.contains(ref) ? celdas.value(ref) : CeldaLeida{false, "<vacía>"};
                    }
                return CeldaLeida{false, "<sin columna>"};
            };
            const struct {
                const char *columna;
                bool numero;
                const char *valor;
            } esperadas[] = {{"Cotizacion_AFP", true, "11.44"}, {"Adicional_AFP", true, "15000"},
                             {"Ahorro_AFP", true, "20000"},     {"val_hora", true, "2500"},
                             {"hora_semanal", true, "45"},      {"Adicional_UF", true, "2.5"},
                             {"Sueldo_UF", false, "<vacía>"},   {"Sueldo", true, "350000"},
                             {"Codigo_AFP", false, "01"},       {"Rut", false, "01234567-4"}};
            for (const auto &x : esperadas) {
                const CeldaLeida c = celda(x.columna);
                QVERIFY2(c.numero == x.numero && c.valor == x.valor, qPrintable(QString("%1: %2").arg(x.columna, c.valor)));
            }
        }

        const QList<QStringList> correo = personal::FilasCorreo(CarpetaMes(), std::nullopt, "PER_NUMRUT", "ASC");
        QCOMPARE(correo.size(), 2);
        QCOMPARE(correo.first().first(), QString("R.U.T."));
        const QString html = personal::PaginaCorreo(correo);
        QVERIFY(html.contains("&quot;R.U.T.&quot;,&quot;Ap. Paterno&quot;"));
        QVERIFY(html.contains("O'HIGGINS &lt;12&gt; &amp; &quot;SUR&quot;"));
        QCOMPARE(personal::PaginaCorreo({{QString::fromUtf8("¡½÷©")}}).contains("&iexcl;&frac12;&divide;&copy;"), true);
        QVERIFY(html.indexOf("R.U.T.") < html.indexOf("01234567-4"));
    }

    void rangoFechas()
    {
        const auto feb = personal::FechasDelMes(RPeriodo::de(2004, 2));
        QCOMPARE(feb.first, QDate(2004, 2, 1));
        QCOMPARE(feb.second, QDate(2004, 2, 29));
        QCOMPARE(personal::FechasDelMes(RPeriodo::de(2003, 2)).second, QDate(2003, 2, 28));
        QVERIFY(personal::LeeRango("  /  /    ", "__/__/____").todas());
        QCOMPARE(personal::LeeRango("01/01/2004", "31/01/2004").hasta, QDate(2004, 1, 31));
        QVERIFY_THROWS_EXCEPTION(ErrorConversion, personal::LeeRango("01/01/2004", "  /  /    "));
        QVERIFY_THROWS_EXCEPTION(ErrorConversion, personal::LeeRango("32/01/2004", "01/02/2004"));
    }

    void planillaImpresa()
    {
        db::Consulta(estado::CarpetaDatos, "insert into afp (AFP_CODIGO, AFP_NOMBRE, AFP_COTIZA) values ('01', 'CAPITAL', 11.44)").ejecuta();
        db::Consulta(estado::CarpetaDatos, "insert into isapre (ISA_CODIGO, ISA_NOMBRE) values ('05', 'BANMEDICA S.A.')").ejecuta();
        insertaFila("01111111-1", "UNO");
        insertaFila("02222222-2", "DOS");
        db::Consulta(CarpetaMes(), "update personal set AFP_CODIGO = '77', ISA_CODIGO = '05' where PER_NUMRUT = '02222222-2'").ejecuta();
        const auto doc = personal::ReporteListaPersonal(CarpetaMes(), estado::CarpetaDatos, {}, std::nullopt, "PER_NUMRUT", "ASC");
        QVERIFY(doc);
        const QStringList t = doc->textos(1);
        QVERIFY(t.contains("PLANILLA DE PERSONAL"));
        QVERIFY(t.contains("CAPITAL"));
        QVERIFY(t.contains("11.44"));
        QVERIFY(t.contains("FONASA"));
        // The insurer's name whole, not its first eight letters, and every
        // text inside its column.
        QVERIFY(t.contains("BANMEDICA S.A."));
        QCOMPARE(TextosQueNoCaben(*doc).join(" | "), QString());
        QCOMPARE(t.count("CAPITAL"), 1);   // the second row's fund is unknown: empty
        QCOMPARE(t.at(t.indexOf("Total de Trabajadores.:") + 1), QString("2"));
        // The longest names the tables keep fit too, in a smaller type.
        db::Consulta(estado::CarpetaDatos, "update isapre set ISA_NOMBRE = 'COLMENA GOLDEN C'").ejecuta();
        db::Consulta(estado::CarpetaDatos, "update afp set AFP_NOMBRE = 'MODELO WWWWWWWW'").ejecuta();
        const auto largos = personal::ReporteListaPersonal(CarpetaMes(), estado::CarpetaDatos, {}, std::nullopt, "PER_NUMRUT", "ASC");
        QVERIFY(largos->textos(1).contains("COLMENA GOLDEN C"));
        QVERIFY(largos->textos(1).contains("MODELO WWWWWWWW"));
        QCOMPARE(TextosQueNoCaben(*largos).join(" | "), QString());
        // A range that selects nobody.
        const personal::RangoFechas marzo = personal::LeeRango("01/03/2004", "31/03/2004");
        QVERIFY(!personal::ReporteListaPersonal(CarpetaMes(), estado::CarpetaDatos, marzo, std::nullopt, "PER_NUMRUT", "ASC"));
        const personal::RangoFechas enero = personal::LeeRango("15/01/2004", "15/01/2004");
        QVERIFY(personal::ReporteListaPersonal(CarpetaMes(), estado::CarpetaDatos, enero, std::nullopt, "PER_NUMRUT", "ASC"));
        QVERIFY(!personal::ReporteListaPersonal(CarpetaMes(), estado::CarpetaDatos, {}, 3, "PER_NUMRUT", "ASC"));
    }

    // ------------------------------------------------------------ gross from net

    void sueldoBruto_data()
    {
        QTest::addColumn<long long>("liquido");
        QTest::addColumn<bool>("seguro");
        QTest::addColumn<sueldo_bruto::Gratificacion>("gratificacion");
        QTest::addColumn<bool>("conImpuesto");
        using G = sueldo_bruto::Gratificacion;
        QTest::newRow("exento") << 250000LL << false << G::Ninguna << false;
        QTest::newRow("exento seguro") << 250000LL << true << G::Ninguna << false;
        QTest::newRow("tramo 2") << 600000LL << false << G::Ninguna << true;
        QTest::newRow("tramo 2 seguro") << 600000LL << true << G::Ninguna << true;
        QTest::newRow("tramo 3 sin tope") << 1200000LL << true << G::SinTope << true;
        QTest::newRow("tramo 3 con tope") << 1200000LL << false << G::ConTope << true;
        QTest::newRow("exento con tope") << 200000LL << true << G::ConTope << false;
        QTest::newRow("alto con tope") << 5000000LL << true << G::ConTope << true;
    }

    void sueldoBruto()
    {
        QFETCH(long long, liquido);
        QFETCH(bool, seguro);
        QFETCH(sueldo_bruto::Gratificacion, gratificacion);
        QFETCH(bool, conImpuesto);
        const nomina::DatosMes mes = prueba::mesBase();
        const sueldo_bruto::ModeloSueldoBruto m{"01", seguro, gratificacion};
        const sueldo_bruto::ResultadoSueldoBruto r = sueldo_bruto::CalculaSueldoBruto(mes, m, liquido);
        QVERIFY2(r.ok, qPrintable(r.mensaje));
        const nomina::PagoEmpleado en = sueldo_bruto::PagoModelo(mes, m, r.sueldo);
        const nomina::PagoEmpleado antes = sueldo_bruto::PagoModelo(mes, m, r.sueldo - 1);
        QVERIFY(en.Liquido >= liquido);
        QVERIFY(antes.Liquido < liquido);
        QCOMPARE(r.impuesto, en.Descuentos.Impuesto);
        QCOMPARE(r.impuesto > 0, conImpuesto);
        QVERIFY(r.sueldo < liquido * 2);
    }

    void sueldoBrutoFueraDeRango()
    {
        const nomina::DatosMes mes = prueba::mesBase();
        const sueldo_bruto::ResultadoSueldoBruto r = sueldo_bruto::CalculaSueldoBruto(mes, {"01", false, {}}, 9000000000000LL);
        QVERIFY(!r.ok);
        QVERIFY(!r.mensaje.isEmpty());
        // No fund chosen: only health comes off an exempt salary.
        const sueldo_bruto::ResultadoSueldoBruto s = sueldo_bruto::CalculaSueldoBruto(mes, {"", false, {}}, 93000);
        QVERIFY(s.ok);
        QCOMPARE(s.sueldo, 100000LL);
    }

    void listaApv()
    {
        const QStringList l = {"000 NINGUNA", "005 CUPRUM", "005 CUPRUM APV", "010 HABITAT"};
        QCOMPARE(personal::IndiceApv(l, "000"), 0);
        QCOMPARE(personal::IndiceApv(l, "005"), 2);
        QCOMPARE(personal::IndiceApv(l, "999"), -1);
    }
};

// The Personal list measures the names it prints: fonts need a GUI application.
QTEST_MAIN(TestEmpleados)
#include "test_empleados.moc"
