#pragma once

// Installs the message service that shows real message boxes.
void instalaMensajesVentana();
