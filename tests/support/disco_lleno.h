#pragma once
// A full disk for one file: while it lives, every write to a file whose path
// ends with the given text fails as a full disk does once `limite` bytes of
// that file are written. Other files are written as usual.

#include <QString>

class DiscoLleno {
public:
    DiscoLleno(const QString &sufijo, qint64 limite);
    ~DiscoLleno();
    DiscoLleno(const DiscoLleno &) = delete;
    DiscoLleno &operator=(const DiscoLleno &) = delete;
};
