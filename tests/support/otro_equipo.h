#pragma once
// Another workstation for the tests that start themselves again as a child
// process: "--hijo <data folder> cierra <year> <month>" closes that month
// of company 001 and ends with 0, anything else (or a refused closing,
// whose words it prints) with 2.

#include <QStringList>

int CierraComoOtroEquipo(const QStringList &args);
