#pragma once
// The About box: program name and version; F12 or a click on the icon shows
// the internal version.

#include <QDialog>

class QLabel;

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget *parent = nullptr);
    void fijaVersion(const QString &version);
    QLabel *version() const { return m_version; }

public slots:
    void MuestraVersionInterna();

protected:
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    QLabel *m_icono;
    QLabel *m_version;
};
