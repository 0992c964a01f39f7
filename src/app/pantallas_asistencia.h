#pragma once
// Makes the advances, delays, absences and overtime entry screens reachable
// from the main menu's screen registry. Called once at start-up.

void RegistraPantallasAsistencia();
