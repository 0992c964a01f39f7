#pragma once
// A full disk for the program's file writer (platform/os/escritura_archivo.h)
// while the object lives, and the check of what the clerk is told.

#include <QString>
#include <memory>

class DiscoLleno {
public:
    enum class Forma {
        Escritura,      // each write fails as a full disk does once `bytes` of its file are written
        LimiteSistema,  // the system's own file-size limit: every file of the process stops at `bytes`
    };
    explicit DiscoLleno(Forma forma = Forma::Escritura, qint64 bytes = 0);
    // Only the files whose path ends with `sufijo` fill the disk (a written
    // failure, as Forma::Escritura); every other file is written as usual.
    DiscoLleno(const QString &sufijo, qint64 bytes);
    ~DiscoLleno();
    DiscoLleno(const DiscoLleno &) = delete;
    DiscoLleno &operator=(const DiscoLleno &) = delete;

private:
    struct Antes;
    std::unique_ptr<Antes> m_antes;
};

// Whether `texto` tells the clerk that the file `ruta` could not be saved
// because the disk is full.
bool DiceDiscoLleno(const QString &texto, const QString &ruta);
