#pragma once
// Module references and identifiers, and new unique ids.

#include "core/portable/ResultCode.h"
#include "core/portable/UID.h"

class String;

/** Names a loaded module (the program, a framework). */
using ModuleReference = const void*;

/** The program's own module. */
ModuleReference GetMainModule ();
/** The identifier of a module, fixed when the program is built; failure and
    an empty text for an unknown module. */
tresult GetModuleIdentifier (String& identifier, ModuleReference module);
/** The file the module was loaded from (the running executable for the
    main module); its resources lie beside it. Failure and an empty text
    for an unknown module or when the system does not tell. */
tresult GetModuleLocation (String& path, ModuleReference module);
/** A new random (version 4) id; failure when the system gives no random bytes. */
tresult CreateUID (UID& uid);
