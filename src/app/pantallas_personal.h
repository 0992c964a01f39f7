#pragma once
// Makes the employee and section screens reachable from the menu, the tool
// bar and the employees picture, and lets the employee editor open the
// Previred code-list editor. Called once at start-up.

void RegistraPantallasPersonal();
