#pragma once
// The program's main module, stored by the program at start and handed to
// the system layer where it asks for one (warnings, resource locations).

/** The stored module reference; null until the program sets it. */
const void* getModuleReference ();
void setModuleReference (const void* module);
