#pragma once
// The program's callback for changes the library sees on its own threads.
#include "audio/conf_lib_abi.h"

namespace q31::sdk {

void SetChangeCallback(OsConfCallback callback, void* context);
// Calls the callback, when one is set, with the one event the library reports.
void TellChange();

}  // namespace q31::sdk
