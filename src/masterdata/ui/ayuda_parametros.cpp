/*
 * Builds the parameter help windows and their texts. TFrmAyudaParametros shows a title and text
 * given by the caller in a panel, at a size the caller also gives. The two text functions return
 * the wording for the economic indicators and for the social-security percentages, building it
 * afresh on each call. TFrmInfoSegdesempleo shows a fixed, read-only text about unemployment
 * insurance in a window that deletes itself when closed.
 */
#include "masterdata/ui/ayuda_parametros.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

TFrmAyudaParametros::TFrmAyudaParametros(const QString &titulo, const QString &texto, int alto, int ancho,
                                         QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmAyudaParametros"));
    setWindowTitle(titulo);
    // The customize hint with only the title and close hints leaves a title bar with a close
    // button and no minimise or maximise buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameShape(QFrame::StyledPanel);
    Label1 = new QLabel(texto, panel);
    Label1->setObjectName(QStringLiteral("Label1"));
    // The text stays at the panel's top-left whatever the window size.
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    (new QVBoxLayout(panel))->addWidget(Label1);
    (new QVBoxLayout(this))->addWidget(panel);
    // The constructor takes the height before the width, while resize takes the width first, so
    // the two are swapped here. For example, alto 300 and ancho 450 give a window 450 wide and 300
    // high.
    resize(ancho, alto);
    // Esc closes it, as QDialog already does.
}

QString TextoAyudaIndicadores()
{
    // Lines are written ending in carriage returns, which are turned into newlines afterwards. The
    // leading one gives an empty first line, and the result ends with a newline.
    return QStringLiteral("\r"
                          "Para las liquidaciones de sueldo la U.F. debe ser\r"
                          "la del día 30 del mes. Los topes de las imposiciones\r"
                          "y la salud, no deben ser modificados salvo que exista\r"
                          "un Decreto o Ley que así lo estipule.\r")
        .replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

QString TextoAyudaLeyesSociales()
{
    const QStringList lineas = {
        QString(),
        QStringLiteral("Los porcentajes de Leyes Sociales no deben ser cambiados salvo"),
        QStringLiteral("que lo sea por Decreto o Ley. Tampoco se debe juntar dos valores"),
        QStringLiteral("en un casillero o borrarlos, solo presione el botón con la flecha"),
        QStringLiteral("roja cuando la empresa se afilie a una CCAF. o MUTUAL."),
        QString(),
        QStringLiteral("Cada columna de la tabla (INP., CCAF., MUTUAL) tiene un total"),
        QStringLiteral("en cada una de ella."),
        QString(),
        QStringLiteral("INP .- En esta columna están los valores que se cancelan al INP."),
        QString(),
        QStringLiteral("CCAF.- En esta columna están los valores que se cancelan a"),
        QStringLiteral("la CCAAF. siempre y cuando el usuario se haya afiliado cambiando"),
        QStringLiteral("el valor del INP. a la CCAF. con la flecha roja."),
        QString(),
        QStringLiteral("MUTUAL.- Igual que la anterior, al afiliarse se cambian los valores al"),
        QStringLiteral("lado derecho."),
        QString(),
        QStringLiteral("Cada vez que se cambia un valor se resta del INP. y este valor pasa"),
        QStringLiteral("a ser propiedad de la CCAF. o de la MUTUAL."),
    };
    // Each non-empty line gets a two-space indent, and every line, empty or not, ends in a
    // newline. For example, "INP" becomes two spaces, INP and a newline, while an empty entry
    // becomes a lone newline.
    QString texto;
    for (const QString &l : lineas)
        texto += (l.isEmpty() ? QString() : QStringLiteral("  ") + l) + QLatin1Char('\n');
    return texto;
}

TFrmInfoSegdesempleo::TFrmInfoSegdesempleo(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmInfoSegdesempleo"));
    setWindowTitle(QStringLiteral("Información sobre el Seguro de Desempleo..."));
    // The window deletes itself when closed, so it can be opened with new and shown without
    // keeping a pointer to it.
    setAttribute(Qt::WA_DeleteOnClose);
    RichEdit1 = new QTextEdit(this);
    RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
    RichEdit1->setReadOnly(true);
    // The text is read-only, and the vertical scroll bar always shows, whether or not the text
    // overflows.
    RichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    RichEdit1->setPlainText(QStringLiteral(
        "SEGURO DE DESEMPLEO (Ley 19.728)\n\n"
        "Cotizaciones\n"
        "- El trabajador con contrato indefinido cotiza el 0,6% de su remuneración imponible.\n"
        "- El empleador cotiza el 2,4% de la remuneración imponible de sus trabajadores con contrato "
        "indefinido.\n"
        "- Para los contratos a plazo fijo, por obra o servicio, el empleador cotiza el 3% y el trabajador "
        "no cotiza.\n"
        "- La remuneración imponible tiene un tope de 90 U.F.\n\n"
        "Destino de las cotizaciones\n"
        "- Las cotizaciones se depositan en la cuenta individual por cesantía de cada trabajador.\n"
        "- Una parte de la cotización del empleador va al Fondo de Cesantía Solidario, que complementa "
        "las prestaciones cuando el saldo de la cuenta individual no alcanza.\n\n"
        "Exclusiones\n"
        "- No están afectos los trabajadores de casa particular, los menores de 18 años mientras lo sean, "
        "los pensionados (salvo invalidez parcial), los trabajadores con contrato de aprendizaje y los "
        "trabajadores independientes.\n\n"
        "Casos especiales\n"
        "- Durante una licencia médica el empleador sigue cotizando sobre la última remuneración "
        "imponible del mes anterior.\n"
        "- El seguro es obligatorio para los trabajadores contratados desde el 2 de octubre de 2002 y "
        "voluntario para los contratados antes de esa fecha.\n"));
    auto *aceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    aceptar->setObjectName(QStringLiteral("BitBtn1"));
    // Aceptar only closes the window, as nothing in it can be changed.
    connect(aceptar, &QPushButton::clicked, this, &QDialog::accept);
    auto *botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(aceptar);
    auto *l = new QVBoxLayout(this);
    l->addWidget(RichEdit1);
    l->addLayout(botones);
    resize(520, 420);
}
