#pragma once
// A temporary data folder with the process-wide state pointed at it and a
// message recorder installed, so no test ever blocks on a box.

#include "core/estado.h"
#include "core/mensajes.h"

#include <QTemporaryDir>
#include <memory>

class EntornoPrueba {
public:
    EntornoPrueba();
    ~EntornoPrueba();

    QString carpeta() const { return estado::CarpetaDatos; }
    // A subfolder of the data folder, created.
    QString subcarpeta(const QString &nombre) const;
    RegistroMensajes &mensajes() { return *m_mensajes; }

private:
    QTemporaryDir m_dir;
    std::shared_ptr<RegistroMensajes> m_mensajes;
};

// The ways a database is found lost: emptied to 0 bytes, left a whole
// database without any table, or its file gone (the folder stays).
enum class DanoBase { Vacia, SinTablas, Falta };

// Damages the database of `carpeta` as a lost one is found. Every
// connection is closed first, so the file is the one the next open reads.
bool DanaBase(const QString &carpeta, DanoBase dano);
// The same, emptied (`vacia`) or left without any table.
bool DanaBase(const QString &carpeta, bool vacia);

// The month's folder with the month's, its year's and the company's
// databases, as the program has made them before the company's settings
// name that month: a database the settings already name is never made.
void CreaBasesDelMes(const QString &codigo, int ano, int mes);

// Company `codigo` working in `mes`, reopened for changes from `retorno`, as
// the reopening leaves it: the month open and worked in, the way back
// recorded in Empresa.cfg (`[Reapertura]`) and the month's reopening mark.
// Its databases are made first when missing (CreaBasesDelMes).
void ReabreMesDePrueba(const QString &codigo, const RPeriodo &mes, const RPeriodo &retorno);
