#include "platform/widgets/dialogo_carpeta.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QIdentityProxyModel>

namespace {

// The type column of the dialog's list names what each entry is.
class TiposEnEspanol : public QFileIconProvider {
public:
    QString type(const QFileInfo &info) const override
    {
        if (info.isRoot())
            return QStringLiteral("Unidad");
        if (info.isDir())
            return QStringLiteral("Carpeta");
        const QString extension = info.suffix();
        return extension.isEmpty() ? QStringLiteral("Archivo") : QStringLiteral("Archivo ") + extension.toUpper();
    }
};

// The date column as the program writes dates (the model would use the
// desktop's locale, "13 Dec 2026" on an English one).
class FechasEnEspanol : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex &indice, int rol) const override
    {
        if (rol == Qt::DisplayRole && indice.column() == 3)
            if (auto *fs = qobject_cast<QFileSystemModel *>(sourceModel()))
                return fs->lastModified(mapToSource(indice)).toString(QStringLiteral("dd/MM/yyyy HH:mm"));
        return QIdentityProxyModel::data(indice, rol);
    }
};

void columnasEnCastellano(QFileDialog &dialogo)
{
    static TiposEnEspanol tipos;
    dialogo.setIconProvider(&tipos);
    dialogo.setProxyModel(new FechasEnEspanol(&dialogo));
}

// Gives each of Qt's file dialogs the program's columns as it is shown.
class FiltroDialogosArchivo : public QObject {
public:
    explicit FiltroDialogosArchivo(QObject *padre) : QObject(padre)
    {
        setObjectName(QStringLiteral("FiltroDialogosArchivo"));
    }

    bool eventFilter(QObject *objeto, QEvent *evento) override
    {
        if (evento->type() != QEvent::Show)
            return false;
        auto *dialogo = qobject_cast<QFileDialog *>(objeto);
        // A dialog that has its own proxy already was set up by the program;
        // the desktop's own dialog (no list of Qt's) has no columns of ours.
        if (dialogo && !dialogo->proxyModel() && dialogo->findChild<QFileSystemModel *>())
            columnasEnCastellano(*dialogo);
        return false;
    }
};

} // namespace

QObject *InstalaDialogosArchivoEnCastellano(QCoreApplication *aplicacion)
{
    if (!aplicacion)
        return nullptr;
    if (auto *hay = aplicacion->findChild<QObject *>(QStringLiteral("FiltroDialogosArchivo"), Qt::FindDirectChildrenOnly))
        return hay;
    auto *filtro = new FiltroDialogosArchivo(aplicacion);
    aplicacion->installEventFilter(filtro);
    return filtro;
}

void TraduceDialogoArchivos(QFileDialog &dialogo)
{
    columnasEnCastellano(dialogo);
    dialogo.setLabelText(QFileDialog::LookIn, QStringLiteral("Buscar en:"));
    dialogo.setLabelText(QFileDialog::FileName, QStringLiteral("Nombre:"));
    dialogo.setLabelText(QFileDialog::FileType, QStringLiteral("Tipo:"));
    dialogo.setLabelText(QFileDialog::Accept, QStringLiteral("&Aceptar"));
    dialogo.setLabelText(QFileDialog::Reject, QStringLiteral("&Cancelar"));
}

QString EligeCarpetaEspanol(QWidget *padre, const QString &titulo, const QString &desde)
{
    QFileDialog d(padre, titulo, QDir::fromNativeSeparators(desde));
    d.setFileMode(QFileDialog::Directory);
    d.setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    TraduceDialogoArchivos(d);
    d.setLabelText(QFileDialog::FileName, QStringLiteral("Carpeta:"));
    d.setLabelText(QFileDialog::Accept, QStringLiteral("&Elegir"));
    return d.exec() == QDialog::Accepted ? d.selectedFiles().value(0) : QString();
}

QString EligeArchivoParaGrabar(QWidget *padre, const QString &titulo, const QString &propuesto, const QString &filtro,
                               const QString &extension)
{
    const QFileInfo archivo(QDir::fromNativeSeparators(propuesto));
    // The clerk is about to write there: a missing folder (a new user's
    // documents) is made, or the dialog would open in the working folder.
    QDir().mkpath(archivo.absolutePath());
    QFileDialog d(padre, titulo, archivo.absolutePath(), filtro);
    d.setObjectName(QStringLiteral("SvDg"));
    d.setAcceptMode(QFileDialog::AcceptSave);
    d.setOption(QFileDialog::DontUseNativeDialog);
    // The dialog adds it before its overwrite question, so the question is
    // about the file that will be written.
    d.setDefaultSuffix(extension);
    TraduceDialogoArchivos(d);
    d.setLabelText(QFileDialog::Accept, QStringLiteral("&Guardar"));
    d.selectFile(archivo.fileName());
    return d.exec() == QDialog::Accepted ? d.selectedFiles().value(0) : QString();
}
