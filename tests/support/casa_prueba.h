#pragma once
// The user's home folder and desktop settings pointed at a temporary folder
// for a test's life: what the program proposes in or writes to the user's
// documents never reaches the real user's, and the test knows the paths.

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

class CasaPrueba {
public:
    CasaPrueba();
    ~CasaPrueba();
    CasaPrueba(const CasaPrueba &) = delete;
    CasaPrueba &operator=(const CasaPrueba &) = delete;

    QString carpeta() const { return m_dir.path(); }
    // The desktop's documents folder there ("Documents"), not created.
    QString documentos() const { return m_dir.path() + QStringLiteral("/Documents"); }

private:
    QTemporaryDir m_dir;
    QByteArray m_home, m_xdg;
    bool m_habiaXdg = false;
};
