#pragma once
// Tells the parameter lists that hold a parameter when it is renamed, so that
// a list looks at its names again only after a rename of one of its own
// entries. Every setName of the layer's parameter classes reports here;
// parameters and their lists live on the main thread.

struct IParameter;
class ParamList;

namespace ParamNameChanges {

/** The parameter was renamed: each list that holds it hears of it. */
void note (const IParameter* param);
/** The list holds the parameter once more. */
void watch (const IParameter* param, ParamList* list);
/** The list holds the parameter once less. */
void unwatch (const IParameter* param, ParamList* list);

} // namespace ParamNameChanges
