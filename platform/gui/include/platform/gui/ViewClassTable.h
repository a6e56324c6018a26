#pragma once
// View classes of the program that theme forms may name beside the GUI's
// own ("View", "PlainView"): a class name, a class id and a function that
// makes a new view of the class. ViewClasses::findClass and
// ViewClasses::create look here after the GUI's own classes, so a theme's
// "form <Name> = <ViewClass>" makes a view of a program class as well.
//
// Entries are added once, while the program starts (or a test sets up), on
// the main thread.

#include "core/portable/UID.h"

#include <cstdint>

class CString;
struct IView;

namespace ViewClasses {

/** A new view of the class (one reference), or null when none can be made. */
using CreateFunction = IView* (*)();

/** False (nothing added) for an empty name or function, or a name or id
    that is already known. */
bool registerClass (const char* name, const UID& classUid, CreateFunction create);
/** The id of a registered class name; false when there is none. */
bool findRegisteredClass (UID& classUid, const CString& name);
/** A new view of a registered class, or null. */
IView* createRegistered (const UID& classUid);

} // namespace ViewClasses
