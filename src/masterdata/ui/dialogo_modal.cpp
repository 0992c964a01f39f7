#include "masterdata/ui/dialogo_modal.h"

EjecutorModal &ejecutorModal()
{
    static EjecutorModal ejecutor;
    return ejecutor;
}
