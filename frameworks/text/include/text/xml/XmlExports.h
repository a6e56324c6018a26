#pragma once
// Exports of the XML parser and the XML writer.

#include "text/VyrExport.h"
#include "text/xml/IXmlParser.h"
#include "text/xml/IXmlWriter.h"

/** A new parser (count 1), with namespace processing when namespaceAware is
    set; null when memory is short. */
VYR_EXPORT IXmlParser* CreateXmlParser (bool namespaceAware);
/** A new XML writer (count 1); null when memory is short. */
VYR_EXPORT IXmlWriter* CreateXmlWriter ();
