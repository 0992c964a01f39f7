#pragma once
// Qt's own dialogs and buttons ("Save As", the print dialog, "Cancel") speak
// Spanish like the rest of the program: Qt's Spanish catalogue, from the
// system's Qt translations (Debian: qt6-translations-l10n).

class QCoreApplication;

// Installs the catalogue once and makes Chilean Spanish the default locale
// of dates and calendars; false when the catalogue is not installed, and the
// dialogs stay in English.
bool InstalaTraduccionQt(QCoreApplication *aplicacion);
