#include "core/empresas.h"
#include "core/actualiza_tablas.h"
#include "core/bases_escritas.h"
#include "core/cerrojo_empresa.h"

#include "core/carpetas.h"
#include "core/grabacion_archivos.h"
#include "core/configuracion.h"
#include "core/estado.h"
#include "core/mensajes.h"
#include "core/periodo_trabajo.h"
#include "core/puntos_control.h"
#include "core/schema.h"
#include "core/sesion.h"
#include "core/textos.h"
#include "core/ventana_principal.h"
#include "platform/db/consulta.h"
#include "platform/ini/archivo_ini.h"
#include "platform/os/equipo.h"
#include "platform/os/escritura_archivo.h"

#include <algorithm>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>

namespace {

const QString TablaEmpresas = QStringLiteral("empresas");

QString dosDigitos(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

FilaEmpresa filaDe(const db::Consulta &q)
{
    FilaEmpresa f;
    f.Codigo = q.texto(QStringLiteral("Emp_Codigo"));
    f.NumRut = q.texto(QStringLiteral("Emp_NumRut"));
    f.Nombre = q.texto(QStringLiteral("Emp_Nombre"));
    f.Direcc = q.texto(QStringLiteral("Emp_Direcc"));
    f.Comuna = q.texto(QStringLiteral("Emp_Comuna"));
    f.Ciudad = q.texto(QStringLiteral("Emp_Ciudad"));
    f.Region = q.texto(QStringLiteral("Emp_Region"));
    f.NumTel = q.texto(QStringLiteral("Emp_NumTel"));
    f.NumFax = q.texto(QStringLiteral("Emp_NumFax"));
    f.Activi = q.texto(QStringLiteral("Emp_Activi"));
    f.ActEco = q.texto(QStringLiteral("Emp_ActEco"));
    f.RutRep = q.texto(QStringLiteral("Emp_RutRep"));
    f.NomRep = q.texto(QStringLiteral("Emp_NomRep"));
    f.Email = q.texto(QStringLiteral("Emp_Email"));
    f.Web = q.texto(QStringLiteral("Emp_Web"));
    f.RutCont = q.texto(QStringLiteral("Emp_RutCont"));
    f.NomCont = q.texto(QStringLiteral("Emp_NomCont"));
    f.Leida = FilaLeida::de(q);
    return f;
}

// Binds every column but the code; `Emp_Clave` is always empty.
void ligaCampos(db::Consulta &q, const FilaEmpresa &f)
{
    // An untouched field is stored as an empty text, never as NULL.
    const auto t = [](const QString &s) { return s.isNull() ? QStringLiteral("") : s; };
    q.param(QStringLiteral(":rut"), t(f.NumRut))
        .param(QStringLiteral(":nombre"), t(f.Nombre))
        .param(QStringLiteral(":direcc"), t(f.Direcc))
        .param(QStringLiteral(":comuna"), t(f.Comuna))
        .param(QStringLiteral(":ciudad"), t(f.Ciudad))
        .param(QStringLiteral(":region"), t(f.Region))
        .param(QStringLiteral(":tel"), t(f.NumTel))
        .param(QStringLiteral(":fax"), t(f.NumFax))
        .param(QStringLiteral(":activi"), t(f.Activi))
        .param(QStringLiteral(":acteco"), t(f.ActEco))
        .param(QStringLiteral(":rutrep"), t(f.RutRep))
        .param(QStringLiteral(":nomrep"), t(f.NomRep))
        .param(QStringLiteral(":clave"), QString(""))
        .param(QStringLiteral(":email"), t(f.Email))
        .param(QStringLiteral(":web"), t(f.Web))
        .param(QStringLiteral(":rutcont"), t(f.RutCont))
        .param(QStringLiteral(":nomcont"), t(f.NomCont));
}

// The ORDER BY of a list: a declared column of `empresas` and a direction,
// else the code order.
QString clausulaOrden(const QString &columna, const QString &direccion)
{
    QString campo = QStringLiteral("Emp_Codigo");
    for (const QString &c : ColumnasEmpresas())
        if (c.compare(columna, Qt::CaseInsensitive) == 0)
            campo = c;
    const QString dir = direccion.compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0 ? QStringLiteral("DESC")
                                                                                            : QStringLiteral("ASC");
    return QStringLiteral(" order by ") + campo + QStringLiteral(" collate ESPANOL ") + dir;
}

void avisoPrincipal(const QString &texto)
{
    if (VentanaPrincipal *v = ventanaPrincipal())
        v->MuestraEstado(texto);
}

} // namespace

QString TituloEmpresaCreada(const QString &NombreEmpresa)
{
    return QStringLiteral("Zadorer id Orerurarirevor Versión.: Previred 4.0  - [ ") + NombreEmpresa
         + QStringLiteral(" ]");
}

bool EsCodigoEmpresa(const QString &Codigo)
{
    static const QRegularExpression tresDigitos(QStringLiteral("^[0-9]{3}$"));
    return tresDigitos.match(Codigo).hasMatch();
}

QStringList ColumnasEmpresas()
{
    QStringList nombres;
    for (const db::Columna &c : ColumnasTabla(TablaEmpresas))
        nombres.append(c.nombre);
    return nombres;
}

QString NuevoCodigoEmpresa()
{
    db::Consulta q(estado::CarpetaDatos, QStringLiteral("Select * from empresas order by emp_codigo"));
    q.abre();
    QString ultimo;
    for (; !q.eof(); q.siguiente())
        ultimo = q.texto(QStringLiteral("Emp_Codigo"));
    if (ultimo.isNull())
        return QStringLiteral("001");
    return RellenaIzquierda(QString::number(ultimo.trimmed().toInt() + 1), QStringLiteral("0"), 3);
}

int CantidadEmpresas()
{
    if (!db::existeTabla(estado::CarpetaDatos, TablaEmpresas))
        return 0;
    db::Consulta q(estado::CarpetaDatos, QStringLiteral("select count(*) as cantidad from empresas"));
    q.abre();
    return int(q.entero(QStringLiteral("cantidad")));
}

std::optional<FilaEmpresa> LeeEmpresa(const QString &Codigo)
{
    db::Consulta q(estado::CarpetaDatos);
    q.agrega(QStringLiteral("select * from empresas "));
    q.agrega(QStringLiteral("where Emp_Codigo = :v_codigo "));
    q.param(QStringLiteral(":v_codigo"), Codigo);
    q.abre();
    if (q.eof())
        return std::nullopt;
    return filaDe(q);
}

QList<FilaEmpresa> LeeEmpresas(const QString &Columna, const QString &Direccion)
{
    db::Consulta q(estado::CarpetaDatos, QStringLiteral("select * from empresas") + clausulaOrden(Columna, Direccion));
    QList<FilaEmpresa> filas;
    for (q.abre(); !q.eof(); q.siguiente())
        filas.append(filaDe(q));
    return filas;
}

std::optional<FalloEmpresa> ValidaEmpresa(const FilaEmpresa &Fila)
{
    if (Fila.NumRut.trimmed().isEmpty())
        return FalloEmpresa{CampoEmpresa::NumRut, QStringLiteral("El R.U.T. no ha sido ingresado")};
    if (Fila.Nombre.trimmed().isEmpty())
        return FalloEmpresa{CampoEmpresa::Nombre, QStringLiteral("El Nombre no ha sido ingresado")};
    if (Fila.Direcc.trimmed().isEmpty())
        return FalloEmpresa{CampoEmpresa::Direcc, QStringLiteral("La Dirección no ha sido ingresada")};
    if (Fila.Ciudad.trimmed().isEmpty())
        return FalloEmpresa{CampoEmpresa::Ciudad, QStringLiteral("La Ciudad no ha sido ingresada")};
    if (!Fila.RutRep.trimmed().isEmpty() && Fila.NomRep.trimmed().isEmpty())
        return FalloEmpresa{CampoEmpresa::NomRep, QStringLiteral("El Nombre del Representante NO puede estar vacío")};
    return std::nullopt;
}

namespace {

// Folders beside the data that only this program makes: a company tree
// being built, a deleted company's tree on its way out, and the tree a
// restore set aside. Their names keep the code, so that the start-up knows
// what each was for.
const QString SufijoCreando = QStringLiteral(".creando");
const QString SufijoBorrando = QStringLiteral(".borrando");
const QString SufijoRestaurando = QStringLiteral(".restaurando");

QString carpetaCreando(const QString &codigo) { return carpetaEmpresaDe(codigo) + SufijoCreando; }
QString carpetaBorrando(const QString &codigo) { return carpetaEmpresaDe(codigo) + SufijoBorrando; }

// Removes a folder of ours whole; false when something stayed.
bool descarta(const QString &carpeta)
{
    const QFileInfo info(carpeta);
    if (!info.exists() && !info.isSymLink())
        return true;
    db::cierraConexionesBajo(QDir(carpeta).absolutePath());
    // A link in a folder's place goes alone: emptying it would empty the
    // folder it names, another company's or one outside the data folder.
    if (info.isSymLink() || info.isJunction())
        return QFile::remove(carpeta) && !QFileInfo(carpeta).isSymLink();
    QDir(carpeta).removeRecursively();
    return !QFileInfo::exists(carpeta);
}

bool renombra(const QString &desde, const QString &hacia)
{
    db::cierraConexionesBajo(QDir(desde).absolutePath());
    return QDir().rename(desde, hacia);
}

// The months of year `ano` a new company works in or has passed (up to its
// working month, Empresa.cfg [Periodo]) hold their own types from the
// start: none yet, the clerk adds them. The later months get theirs from
// their closings. Each record in its own commit; one already there is kept.
void anotaTiposPropiosDeCreacion(const QString &carpeta, int ano)
{
    const EmpresaCfg cfg(carpeta);
    bool anoOk = false, mesOk = false;
    const int anoTrabajo = cfg.periodoAnual().trimmed().toInt(&anoOk);
    const int mesTrabajo = cfg.periodoMensual().trimmed().toInt(&mesOk);
    if (!anoOk || !mesOk)
        return;
    for (int m = 1; m <= 12 && ano * 12 + m <= anoTrabajo * 12 + mesTrabajo; ++m) {
        const QString carpetaMes = carpeta + QStringLiteral("/Periodo") + QString::number(ano) + QStringLiteral("/Mes") + dosDigitos(m);
        if (MesTieneTiposPropios(carpetaMes))
            continue;
        db::Transaccion t(carpetaMes);
        db::Consulta q(carpetaMes);
        AnotaTiposPropios(q, QStringLiteral("main"), QStringLiteral("empresa"));
        t.confirma();
    }
}

// The company folder, its year and its twelve months, built in the given
// folder; existing folders and tables are kept.
void construyeArbol(const QString &carpeta, const QString &ano, const AvisoEstado &avisa, const QDate &hoy)
{
    // No folder of the tree is made through a link of the data folder.
    archivo::RevisaRuta(carpeta);
    if (!QFileInfo(carpeta).isDir()) {
        if (!QDir().mkpath(carpeta))
            throw db::ErrorBaseDatos(QStringLiteral("No se pudo crear la carpeta ") + QDir::toNativeSeparators(carpeta));
        PuntoControl("empresa: carpeta creada");
        InicializaEmpresaCfgEn(carpeta + QStringLiteral("/Empresa.cfg"), hoy.year(), hoy.month());
        PuntoControl("empresa: Empresa.cfg escrito");
    }
    // A database made here has the current structure: it records the
    // version with its tables, so no start looks at it for the update.
    const auto creaConVersion = [](const QString &c, const std::function<void(const QString &)> &crea) {
        const bool nueva = actualiza::BaseSinTablas(c);
        crea(c);
        if (nueva)
            actualiza::RegistraVersion(c);
    };
    creaConVersion(carpeta, [](const QString &c) { CreaTablasEmpresa(c); });
    PuntoControl("empresa: tablas de la empresa");

    const QString carpetaAno = carpeta + QStringLiteral("/Periodo") + ano;
    archivo::RevisaRuta(carpetaAno);
    if (!QDir().mkpath(carpetaAno))
        throw db::ErrorBaseDatos(QStringLiteral("No se pudo crear la carpeta ") + QDir::toNativeSeparators(carpetaAno));
    creaConVersion(carpetaAno, [](const QString &c) { CreaTablasPeriodo(c); });
    PuntoControl("empresa: tablas del año");

    for (int m = 1; m <= 12; ++m) {
        const QString carpetaMes = carpetaAno + QStringLiteral("/Mes") + dosDigitos(m);
        archivo::RevisaRuta(carpetaMes);
        if (QFileInfo(carpetaMes).isDir())
            continue;
        if (!QDir().mkpath(carpetaMes))
            throw db::ErrorBaseDatos(QStringLiteral("No se pudo crear la carpeta ") + QDir::toNativeSeparators(carpetaMes));
        creaConVersion(carpetaMes, [&avisa](const QString &c) { CreaTablasMensuales(c, avisa); });
        if (m == 1)
            PuntoControl("empresa: primer mes");
    }
    anotaTiposPropiosDeCreacion(carpeta, ano.toInt());
    PuntoControl("empresa: árbol completo");
}

// `Periodo` from the active company's Empresa.cfg, and the month button.
void fijaPeriodoDeEmpresaActiva(const QDate &hoy)
{
    QString anoCfg, mesCfg;
    if (LeePeriodoEmpresa(estado::CodEmpresa, anoCfg, mesCfg)) {
        estado::Periodo = RPeriodo::de(anoCfg.toInt(), mesCfg.toInt());
        estado::Periodo.Ano = anoCfg;
        estado::Periodo.Mes = mesCfg;
    } else {
        estado::Periodo = RPeriodo::de(hoy.year(), hoy.month());
    }
    if (VentanaPrincipal *v = ventanaPrincipal())
        v->MuestraMes(NombresMeses().value(estado::Periodo.MesNum - 1), ProgramaCfg().empresaPeriodoAno());
}

} // namespace

void CreaEmpresa(const QString &Codigo, const QString &Ano, const QString &Mes, const AvisoEstado &aviso,
                 const QDate &hoy)
{
    if (!EsCodigoEmpresa(Codigo))
        throw db::ErrorBaseDatos(QStringLiteral("Código de empresa no válido: ") + Codigo);
    Q_UNUSED(Mes);
    const AvisoEstado avisa = aviso ? aviso : AvisoEstado(avisoPrincipal);
    const QString ano = Ano.isEmpty() ? QString::number(hoy.year()) : Ano;
    static const QRegularExpression anoValido(QStringLiteral("^(19|20)[0-9]{2}$|^2100$"));
    if (!anoValido.match(ano).hasMatch())
        throw db::ErrorBaseDatos(QStringLiteral("Año no válido: ") + ano);
    construyeArbol(carpetaEmpresaDe(Codigo), ano, avisa, hoy);
    fijaPeriodoDeEmpresaActiva(hoy);
}

std::optional<QString> AgregaEmpresa(FilaEmpresa Fila, const AvisoEstado &aviso, const QDate &hoy)
{
    const QString codigoAnterior = estado::CodEmpresa;
    const AvisoEstado avisa = aviso ? aviso : AvisoEstado(avisoPrincipal);
    QString codigo;
    QString provisional;
    try {
        // The tree is built aside while the data folder is locked for
        // writing; the row is committed once the tree is whole, and only then
        // does the tree take its place. A kill at any moment leaves either
        // nothing, or a committed row whose whole tree waits aside (the
        // start-up puts it in place): never a row without its tree, nor a
        // folder that blocks the next company.
        db::Transaccion transaccion(estado::CarpetaDatos);
        codigo = NuevoCodigoEmpresa();
        if (!EsCodigoEmpresa(codigo)) {
            MensajeError(QStringLiteral("Empresa no grabada"), QStringLiteral("No quedan códigos de empresa disponibles."));
            return std::nullopt;
        }
        // A folder left by something else is never taken over: the new
        // company would inherit its data.
        if (QFileInfo::exists(carpetaEmpresaDe(codigo))) {
            MensajeError(QStringLiteral("Empresa no grabada"),
                         QStringLiteral("Ya existe la carpeta ") + QDir::toNativeSeparators(carpetaEmpresaDe(codigo))
                             + QStringLiteral(", retírela antes de crear la empresa ") + codigo + QLatin1Char('.'));
            return std::nullopt;
        }
        // An unfinished tree of an earlier attempt: nobody builds it now,
        // the write lock is ours.
        provisional = carpetaCreando(codigo);
        if (!descarta(provisional) || !descarta(carpetaBorrando(codigo)))
            throw db::ErrorBaseDatos(QStringLiteral("No se pudo retirar la carpeta ") + QDir::toNativeSeparators(provisional));
        Fila.Codigo = codigo;
        db::Consulta q(estado::CarpetaDatos);
        q.agrega(QStringLiteral("insert into empresas (Emp_Codigo, Emp_NumRut, Emp_Nombre, Emp_Direcc, Emp_Comuna, "
                                "Emp_Ciudad, Emp_Region, Emp_NumTel, Emp_NumFax, Emp_Activi, Emp_ActEco, Emp_RutRep, "
                                "Emp_NomRep, Emp_Clave, Emp_Email, Emp_Web, Emp_RutCont, Emp_NomCont)"));
        q.agrega(QStringLiteral("values (:codigo, :rut, :nombre, :direcc, :comuna, :ciudad, :region, :tel, :fax, "
                                ":activi, :acteco, :rutrep, :nomrep, :clave, :email, :web, :rutcont, :nomcont)"));
        q.param(QStringLiteral(":codigo"), codigo);
        ligaCampos(q, Fila);
        q.ejecuta();

        construyeArbol(provisional, QString::number(hoy.year()), avisa, hoy);
        transaccion.confirma();
    } catch (const db::ErrorBaseDatos &e) {
        if (!provisional.isEmpty())
            descarta(provisional);
        estado::CodEmpresa = codigoAnterior;
        MensajeError(QStringLiteral("Empresa no grabada"), e.texto);
        return std::nullopt;
    }
    PuntoControl("empresa: fila confirmada");

    // Another workstation's start-up may have put the tree in place already.
    if (!renombra(provisional, carpetaEmpresaDe(codigo)) && !QFileInfo(carpetaEmpresaDe(codigo)).isDir()) {
        // The row goes again rather than stay without its tree.
        QString causa;
        try {
            db::Consulta d(estado::CarpetaDatos, QStringLiteral("delete from empresas where emp_codigo = :v_codigo"));
            d.param(QStringLiteral(":v_codigo"), codigo);
            d.ejecuta();
            descarta(provisional);
        } catch (const db::ErrorBaseDatos &e) {
            causa = e.texto;
        }
        estado::CodEmpresa = codigoAnterior;
        MensajeError(QStringLiteral("Empresa no grabada"),
                     QStringLiteral("No se pudo poner en su lugar la carpeta ")
                         + QDir::toNativeSeparators(carpetaEmpresaDe(codigo))
                         + (causa.isEmpty() ? QString() : QStringLiteral("\r") + causa));
        return std::nullopt;
    }
    PuntoControl("empresa: carpeta en su lugar");
    estado::CodEmpresa = codigo;
    fijaPeriodoDeEmpresaActiva(hoy);
    return codigo;
}

namespace {

const QRegularExpression &formaCarpetaApartada()
{
    static const QRegularExpression forma(QStringLiteral("^Empresa[0-9]{3}\\.apartado-[0-9]{8}-[0-9]{6}(-[0-9]+)?$"));
    return forma;
}

// The list a restore writes in the tree it replaces, and the copy a write
// of it cut short leaves: no file of the company.
void quitaListaApartar(const QString &carpeta)
{
    const QDir d(carpeta);
    for (const QString &l : d.entryList({QString::fromLatin1(ArchivoApartarRestauracion) + QLatin1Char('*')}, QDir::Files | QDir::Hidden))
        QFile::remove(d.filePath(l));
}

// Moves `desde` to `hacia`; where `hacia` is a folder already (part of the
// tree went there before), each entry of `desde` it lacks, folder by folder.
// False when something of `desde` stays.
bool juntaEn(const QString &desde, const QString &hacia, const std::function<bool(const QString &, const QString &)> &mueve)
{
    // The top call's place is in the data folder, a nested one inside a
    // folder already moved: nothing is made to receive it.
    if (!QFileInfo::exists(hacia))
        return mueve(desde, hacia);
    if (!QFileInfo(hacia).isDir() || !QFileInfo(desde).isDir() || QFileInfo(desde).isSymLink())
        return false;
    bool todo = true;
    for (const QString &e : QDir(desde).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        todo = juntaEn(QDir(desde).filePath(e), QDir(hacia).filePath(e), mueve) && todo;
    return todo && QDir().rmdir(desde);
}

} // namespace

QStringList DescartaEtapasRestauracion()
{
    QStringList quedan;
    const QDir datos(estado::CarpetaDatos);
    const QStringList entradas = datos.entryList(
        {QString::fromLatin1(PrefijoEtapaRestauracion) + QLatin1Char('*'), QString::fromLatin1(PrefijoEtapaRespaldo) + QLatin1Char('*')},
        QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString &nombre : entradas) {
        // A lock with no folder (killed before the folder was made) goes too.
        const bool esCerrojo = nombre.endsWith(QLatin1String(".lock"));
        const QString carpeta = datos.filePath(esCerrojo ? nombre.chopped(5) : nombre);
        if (esCerrojo && QFileInfo::exists(carpeta))
            continue;
        QLockFile cerrojo(carpeta + QStringLiteral(".lock"));
        cerrojo.setStaleLockTime(VigenciaEtapaRestauracionMs);
        if (!ini::TomaCerrojo(cerrojo, carpeta + QStringLiteral(".lock"), 0)) {
            quedan << nombre;
            continue;
        }
        if (!esCerrojo && !descarta(carpeta))
            quedan << nombre;
        cerrojo.unlock();
    }
    return quedan;
}

QStringList CompletaCambiosEmpresas()
{
    QStringList dichos;
    const QDir datos(estado::CarpetaDatos);
    // A restore stopped before its company moved in: the clerk saw it stop,
    // and is told that nothing of it stayed.
    QStringList sinPoner;
    for (const QString &e : datos.entryList({QString::fromLatin1(PrefijoEtapaRestauracion) + QLatin1Char('*')},
                                            QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot))
        if (QFileInfo(datos.filePath(e) + QLatin1Char('/') + QString::fromLatin1(EtapaArbolEmpresa)).isDir())
            sinPoner << e;
    DescartaEtapasRestauracion();
    const bool etapaDescartada = std::any_of(sinPoner.begin(), sinPoner.end(), [&](const QString &e) { return !datos.exists(e); });
    // Said once: by the company when its tree goes back below.
    const auto diceDeshecha = [&] {
        if (etapaDescartada && dichos.isEmpty())
            dichos << QStringLiteral("Una recuperación de un respaldo de empresa se interrumpió antes de terminar y se deshizo: "
                                     "la empresa quedó como estaba antes de recuperarlo.");
        return dichos;
    };
    // A restore cut short after it set the replaced tree aside, before it
    // took its list out.
    for (const QString &a : datos.entryList({QStringLiteral("Empresa[0-9][0-9][0-9].apartado-*")}, QDir::Dirs | QDir::Hidden))
        if (formaCarpetaApartada().match(a).hasMatch())
            quitaListaApartar(datos.filePath(a));
    QStringList pendientes = datos.entryList(
        {QStringLiteral("Empresa[0-9][0-9][0-9]") + SufijoCreando, QStringLiteral("Empresa[0-9][0-9][0-9]") + SufijoBorrando,
         QStringLiteral("Empresa[0-9][0-9][0-9]") + SufijoRestaurando},
        QDir::Dirs | QDir::Hidden);
    // Without the companies' table only a restore's leftover can be told apart.
    if (!db::existeTabla(estado::CarpetaDatos, TablaEmpresas))
        pendientes = pendientes.filter(SufijoRestaurando);
    if (pendientes.isEmpty())
        return diceDeshecha();
    // The write lock of the data folder: a workstation creating or deleting
    // a company right now holds it, and its folders are then left alone.
    db::Transaccion bloqueo(estado::CarpetaDatos);
    for (const QString &nombre : pendientes) {
        const QString codigo = nombre.mid(7, 3);
        const QString carpeta = datos.filePath(nombre);
        const QString destino = carpetaEmpresaDe(codigo);
        // A tree whose row was committed (creation), whose row's deletion
        // was undone (deletion), or that a restore set aside before its new
        // tree was in place goes back into place; any other is removed.
        const bool apartada = nombre.endsWith(SufijoRestaurando);
        if (apartada && !QFileInfo::exists(destino)) {
            // The swap was not done: the journals it set aside go back
            // first, those its list names and nothing else (it names them
            // before it moves them); then the list (and the copy a write of
            // it cut short leaves), which is no file of the company.
            DevuelveGrabacionesApartadas(carpeta, codigo, GrabacionesApartadasAnotadas(carpeta));
            quitaListaApartar(carpeta);
            if (renombra(carpeta, destino))
                dichos << QStringLiteral("La recuperación del respaldo de la empresa %1 se interrumpió antes de terminar y "
                                         "se deshizo: la empresa quedó como estaba antes de recuperarlo.")
                              .arg(codigo);
        } else if (apartada) {
            // The restored tree is in place: the replaced one goes whole
            // where the restore meant it to, never deleted; one that cannot
            // be moved stays for next time.
            ApartaAnterior(carpeta);
        } else if (LeeEmpresa(codigo).has_value() && !QFileInfo::exists(destino)) {
            renombra(carpeta, destino);
        } else {
            descarta(carpeta);
        }
    }
    return diceDeshecha();
}

QString CarpetaApartadaRestauracion(const QString &codigo) { return carpetaEmpresaDe(codigo) + SufijoRestaurando; }

bool EmpresaEnTraslado(const QString &codigo)
{
    return QFileInfo::exists(carpetaBorrando(codigo)) || QFileInfo::exists(CarpetaApartadaRestauracion(codigo));
}

QString NombreCarpetaApartada(const QString &codigo, const QDateTime &momento)
{
    const QString base = QStringLiteral("Empresa%1.apartado-%2").arg(codigo, momento.toString(QStringLiteral("yyyyMMdd-HHmmss")));
    const QDir datos(estado::CarpetaDatos);
    QString nombre = base;
    for (int n = 2; datos.exists(nombre); ++n)
        nombre = base + QLatin1Char('-') + QString::number(n);
    return nombre;
}

QStringList GrabacionesApartadasAnotadas(const QString &anterior)
{
    QFile f(QDir(anterior).filePath(QString::fromLatin1(ArchivoApartarRestauracion)));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList r;
    const QList<QByteArray> lineas = f.readAll().split('\n');
    for (qsizetype i = 1; i < lineas.size(); ++i)
        if (const QString n = QString::fromUtf8(lineas[i]).trimmed(); !n.isEmpty())
            r << n;
    return r;
}

QString CarpetaApartadaAnotada(const QString &anterior)
{
    QFile f(QDir(anterior).filePath(QString::fromLatin1(ArchivoApartarRestauracion)));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // The list names a folder: only a name of the shape a restore writes is
    // followed, so that nothing moves outside the data folder nor into a
    // company.
    const QString nombre = QString::fromUtf8(f.readLine()).trimmed();
    return formaCarpetaApartada().match(nombre).hasMatch() ? nombre : QString();
}

bool ApartaAnterior(const QString &anterior, const std::function<bool(const QString &, const QString &)> &mueve)
{
    if (!QFileInfo(anterior).isDir())
        return true;
    QString nombre;
    if (QFileInfo::exists(QDir(anterior).filePath(QString::fromLatin1(ArchivoApartarRestauracion)))) {
        nombre = CarpetaApartadaAnotada(anterior);
        // A list that cannot be read keeps the tree where it is, whole.
        if (nombre.isEmpty())
            return false;
    } else {
        // A tree replaced by an earlier version, which wrote no list: kept
        // all the same.
        nombre = NombreCarpetaApartada(QFileInfo(anterior).fileName().mid(7, 3), QDateTime::currentDateTime());
    }
    const QString destino = QDir(estado::CarpetaDatos).filePath(nombre);
    if (!juntaEn(anterior, destino, mueve ? mueve : std::function<bool(const QString &, const QString &)>(renombra)))
        return false;
    PuntoControl("recuperación: empresa anterior apartada");
    quitaListaApartar(destino);
    return true;
}

namespace {

// The editor's caption of a column, as a refusal names what changed.
QString CampoEmpresaDeColumna(const QString &columna)
{
    static const QHash<QString, QString> campos = {
        {QStringLiteral("EMP_NUMRUT"), QStringLiteral("R.U.T.")},
        {QStringLiteral("EMP_NOMBRE"), QStringLiteral("Nombre")},
        {QStringLiteral("EMP_DIRECC"), QStringLiteral("Dirección")},
        {QStringLiteral("EMP_COMUNA"), QStringLiteral("Comuna")},
        {QStringLiteral("EMP_CIUDAD"), QStringLiteral("Ciudad")},
        {QStringLiteral("EMP_REGION"), QStringLiteral("Región")},
        {QStringLiteral("EMP_NUMTEL"), QStringLiteral("Teléfono")},
        {QStringLiteral("EMP_NUMFAX"), QStringLiteral("Fax")},
        {QStringLiteral("EMP_ACTIVI"), QStringLiteral("Actividad")},
        {QStringLiteral("EMP_ACTECO"), QStringLiteral("Código de actividad")},
        {QStringLiteral("EMP_RUTREP"), QStringLiteral("R.U.T. del Representante Legal")},
        {QStringLiteral("EMP_NOMREP"), QStringLiteral("Nombre del Representante Legal")},
        {QStringLiteral("EMP_EMAIL"), QStringLiteral("Email")},
        {QStringLiteral("EMP_WEB"), QStringLiteral("Pág. Web")},
        {QStringLiteral("EMP_RUTCONT"), QStringLiteral("R.U.T. del Contador")},
        {QStringLiteral("EMP_NOMCONT"), QStringLiteral("Nombre del Contador")},
    };
    return campos.value(columna);
}

} // namespace

bool ModificaEmpresa(const FilaEmpresa &Fila, FilaLeida *Leida)
{
    static const QStringList escritas = {
        QStringLiteral("EMP_NUMRUT"), QStringLiteral("EMP_NOMBRE"), QStringLiteral("EMP_DIRECC"), QStringLiteral("EMP_COMUNA"),
        QStringLiteral("EMP_CIUDAD"), QStringLiteral("EMP_REGION"), QStringLiteral("EMP_NUMTEL"), QStringLiteral("EMP_NUMFAX"),
        QStringLiteral("EMP_ACTIVI"), QStringLiteral("EMP_ACTECO"), QStringLiteral("EMP_RUTREP"), QStringLiteral("EMP_NOMREP"),
        QStringLiteral("EMP_CLAVE"), QStringLiteral("EMP_EMAIL"), QStringLiteral("EMP_WEB"), QStringLiteral("EMP_RUTCONT"),
        QStringLiteral("EMP_NOMCONT")};
    try {
        // The row is compared and rewritten under the data folder's write
        // lock: a save of another window waits, then finds its change.
        db::Transaccion t(estado::CarpetaDatos);
        const FilaLeida actual = FilaLeida::lee(estado::CarpetaDatos, TablaEmpresas, QStringLiteral("Emp_Codigo"), Fila.Codigo);
        if (Leida)
            ExigeFilaComoLeida(*Leida, actual, escritas,
                               {QStringLiteral("los datos de esta empresa"), QStringLiteral("esta empresa"),
                                CampoEmpresaDeColumna});
        if (!actual.hayFila()) {
            MensajeError(QStringLiteral("Empresa no grabada"), QStringLiteral("La empresa ") + Fila.Codigo
                                                                   + QStringLiteral(" ya no existe."));
            return false;
        }
        db::Consulta q(estado::CarpetaDatos);
        q.agrega(QStringLiteral("update empresas set Emp_NumRut = :rut, Emp_Nombre = :nombre, Emp_Direcc = :direcc, "
                                "Emp_Comuna = :comuna, Emp_Ciudad = :ciudad, Emp_Region = :region, "
                                "Emp_NumTel = :tel, Emp_NumFax = :fax, Emp_Activi = :activi, Emp_ActEco = :acteco, "
                                "Emp_RutRep = :rutrep, Emp_NomRep = :nomrep, Emp_Clave = :clave, Emp_Email = :email, "
                                "Emp_Web = :web, Emp_RutCont = :rutcont, Emp_NomCont = :nomcont"));
        q.agrega(QStringLiteral("where emp_codigo=:codigo"));
        q.param(QStringLiteral(":codigo"), Fila.Codigo);
        ligaCampos(q, Fila);
        q.ejecuta();
        t.confirma();
    } catch (const ErrorFilaCambiada &e) {
        if (Leida)
            *Leida = e.releida;
        MensajeError(QStringLiteral("Empresa no grabada"), e.texto);
        return false;
    } catch (const db::ErrorBaseDatos &e) {
        MensajeError(QStringLiteral("Empresa no grabada"), e.texto);
        return false;
    }
    return true;
}

bool EsExtensionLogo(const QString &Archivo)
{
    return Archivo.endsWith(QLatin1String(".jpg")) || Archivo.endsWith(QLatin1String(".bmp"));
}

bool CopiaLogoEmpresa(const QString &Codigo, const QString &ArchivoLogo)
{
    if (!EsCodigoEmpresa(Codigo) || !EsExtensionLogo(ArchivoLogo) || !QFileInfo(ArchivoLogo).isFile())
        return false;
    const QString carpeta = carpetaEmpresaDe(Codigo);
    const QString extension = ArchivoLogo.right(3);
    const QString destino = carpeta + QLatin1Char('/') + Codigo + QLatin1Char('.') + extension;
    if (QFileInfo(destino).canonicalFilePath() == QFileInfo(ArchivoLogo).canonicalFilePath())
        return true;
    // Whole or not at all: a copy that fails keeps the old logo.
    archivo::CopiaArchivo(ArchivoLogo, destino);
    // A logo of the other kind would be found first and hide the new one.
    for (const QString &otra : {QStringLiteral("jpg"), QStringLiteral("bmp")})
        if (otra != extension)
            QFile::remove(carpeta + QLatin1Char('/') + Codigo + QLatin1Char('.') + otra);
    return true;
}

QString LogoEmpresa(const QString &Codigo)
{
    if (!EsCodigoEmpresa(Codigo))
        return {};
    const QDir carpeta(carpetaEmpresaDe(Codigo));
    const QStringList archivos = carpeta.entryList({Codigo + QStringLiteral(".*")}, QDir::Files, QDir::Name);
    return archivos.isEmpty() ? QString() : carpeta.filePath(archivos.first());
}

inicio::MenusDelMes ActivaEmpresa(const FilaEmpresa &Fila)
{
    const QString codigo = Fila.Codigo.trimmed();
    if (!EsCodigoEmpresa(codigo))
        throw db::ErrorBaseDatos(QStringLiteral("La tabla empresas tiene en Emp_Codigo un código de empresa no válido: \"")
                                 + codigo + QStringLiteral("\""));
    // The company's databases are opened afresh: another workstation may
    // have restored or deleted it, and a connection kept from before would
    // still read the files it replaced.
    db::cierraConexionesBajo(QDir(carpetaEmpresaDe(codigo)).absolutePath());
    // Every value is read before any is changed: a failure leaves the
    // company that was active as it was.
    QString ano = QStringLiteral("0"), mes = QStringLiteral("0");
    LeePeriodoEmpresa(codigo, ano, mes);
    estado::Periodo = RPeriodo::de(ano.toInt(), mes.toInt());

    ProgramaCfg().fijaEmpresa(codigo, Fila.Nombre);
    // The INP commune the clerk chose belongs to the company it was chosen
    // for: another company's declaration asks for its own.
    if (estado::CodEmpresa != codigo)
        estado::ComunaElegida.clear();
    // The company left behind keeps no database open: a clerk going through
    // hundreds of companies in a day would otherwise hold them all.
    if (EsCodigoEmpresa(estado::CodEmpresa) && estado::CodEmpresa != codigo)
        db::sueltaConexionesBajo(QDir(carpetaEmpresaDe(estado::CodEmpresa)).absolutePath());
    estado::CodEmpresa = codigo;
    DatosEmpresaActiva &e = estado::Empresa;
    e.RutEmpresa = Fila.NumRut;
    e.NombreEmpresa = Fila.Nombre;
    e.Direccion = Fila.Direcc;
    e.Ciudad = Fila.Ciudad;
    e.Comuna = Fila.Comuna;
    e.CodActividad = Fila.ActEco;
    e.Region = Fila.Region;
    e.Telefono = Fila.NumTel;
    e.Fax = Fila.NumFax;
    e.RepLegal = Fila.NomRep;
    e.RutRepLegal = Fila.RutRep;
    e.Email = Fila.Email;
    e.Actividad = Fila.Activi;

    inicio::MenusDelMes menus;
    try {
        menus = inicio::LeeMenusDelMes();
    } catch (const db::ErrorBaseDatos &e) {
        // A working month SQLite cannot read: the company is active all the
        // same, so that its restore is reached from the menus, and the load
        // that follows names the damage, once, with the way back (said here
        // as well, the clerk read it twice).
        if (e.causa != db::ErrorBaseDatos::Causa::Danada)
            throw;
    }
    // A company that lost its data has no parameter row because the data is
    // gone: the load that follows names the loss and the way back, and a
    // reminder to fill the parameter table would send the clerk the wrong way.
    if (!menus.hayFila && !EmpresaActivaPerdioBases())
        MensajeConTitulo(QStringLiteral("Atención !"), QStringLiteral("Recuerde ingresar datos a la tabla de parámetros..."),
                         TipoMensaje::Aviso);
    return menus;
}

void DesactivaEmpresa()
{
    estado::CodEmpresa.clear();
    ProgramaCfg().fijaEmpresa(QString(), QString());
}

bool BorraEmpresa(const QString &Codigo)
{
    if (!EsCodigoEmpresa(Codigo))
        return false;
    // Removed as the deletion's own folders are: a link alone.
    return descarta(carpetaEmpresaDe(Codigo));
}

bool EliminaEmpresa(const QString &Codigo, const QString &Columna, const QString &Direccion)
{
    Q_UNUSED(Columna);
    Q_UNUSED(Direccion);
    if (Confirma(QStringLiteral("¿ Elimina esta Empresa"), QStringLiteral(" y todos sus Datos?")) != IdOk)
        return false;
    const QString codigo = Codigo.trimmed();
    if (!EsCodigoEmpresa(codigo))
        return false;
    const QString carpeta = carpetaEmpresaDe(codigo);
    const QString aparte = carpetaBorrando(codigo);
    try {
        // Until the tree is gone: a closing or restore of the company on
        // another workstation is let finish first, or this waits and says so.
        const CerrojoEmpresa cerrojo(codigo, TrabajoEmpresa::Eliminacion);
        ProgramaCfg programa;
        // No company active and a name without a code: an earlier deletion
        // stopped between the two keys, and this one finishes it.
        const QString activa = programa.empresaCodigo().trimmed();
        const bool eraActiva = estado::CodEmpresa == codigo || activa == codigo
                            || (activa.isEmpty() && estado::CodEmpresa.isEmpty() && !programa.empresaNombre().trimmed().isEmpty());
        if (!descarta(aparte))
            throw db::ErrorBaseDatos(QStringLiteral("No se pudo retirar la carpeta ") + QDir::toNativeSeparators(aparte));
        {
            // The row goes and the tree moves aside in one step: a kill
            // before the commit brings the row back and the start-up puts
            // the tree back with it.
            db::Transaccion transaccion(estado::CarpetaDatos);
            db::Consulta q(estado::CarpetaDatos, QStringLiteral("delete from empresas where emp_codigo = :v_codigo"));
            q.param(QStringLiteral(":v_codigo"), codigo);
            q.ejecuta();
            PuntoControl("borrado: fila borrada");
            // A company another run took meanwhile (its lock removed by
            // hand) keeps its row and its tree.
            CerrojoEmpresa::CompruebaTenencia(codigo);
            if (QFileInfo::exists(carpeta) && !renombra(carpeta, aparte))
                throw db::ErrorBaseDatos(QStringLiteral("No se pudo retirar la carpeta ") + QDir::toNativeSeparators(carpeta)
                                         + QStringLiteral(" (¿está en uso por otro programa?)"));
            PuntoControl("borrado: carpeta aparte");
            transaccion.confirma();
        }
        PuntoControl("borrado: fila confirmada");
        // A return left pending went with the company.
        QFile::remove(ArchivoVueltaPendiente(codigo));
        // And this run's own way back from a month of it.
        ReaperturaTrasReemplazo(codigo);
        // Deleting another company leaves the active one as it is; deleting
        // the active one leaves none active (the start asks for one).
        if (eraActiva) {
            estado::CodEmpresa.clear();
            estado::Empresa = DatosEmpresaActiva();
            programa.fijaEmpresa(QString(), QString());
        }
        if (!descarta(aparte))
            MensajeError(QStringLiteral("No se pudo borrar por completo la carpeta"), QDir::toNativeSeparators(aparte));
    } catch (const db::ErrorBaseDatos &e) {
        MensajeError(e.texto);
        return false;
    }
    return true;
}

QStringList RegistraUsuarioEmpresa()
{
    QStringList lineas;
    RegistraUsuarioRed(lineas);
    QStringList equipos;
    for (const QString &l : lineas)
        equipos.append(l.section(QLatin1Char('='), 0, 0));
    return equipos;
}

bool EmpresaEnUso(const QString &Codigo, QString &Equipo)
{
    const QStringList equipos = RegistraUsuarioEmpresa();
    const QString propio = NombreEquipo();
    const RegUsersReg registro;
    for (const QString &nombre : equipos) {
        const QString equipo = nombre.toUpper();
        const QString empresa = registro.empresaDeEquipo(equipo);
        if (empresa.left(3) == Codigo && equipo != propio) {
            Equipo = equipo;
            return true;
        }
    }
    return false;
}
