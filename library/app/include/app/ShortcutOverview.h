#pragma once
// The keyboard-shortcut overview: every command with its keys, grouped by
// category, as an HTML page or an RTF document chosen by the file's
// extension. Written whole through a temporary file beside the target, so a
// failed export leaves an existing file as it was.

#include "core/values/String.h"
#include "core/values/Variant.h"

#include <functional>

struct IUrl;
struct IDocumentFormatter;

/** What a body writer appends its rendered markup to. */
struct OverviewContext
{
	String text;
	IDocumentFormatter* builder = nullptr;
};

using OverviewBodyWriter = std::function<void (OverviewContext& context, const String& title, const Variant& data)>;

/** The root's title, a space and "Keyboard Shortcuts". */
String overviewTitle ();
/** The overview of the editor's category list (null: the heading alone). */
bool writeShortcutOverview (IUrl& location, IUnknown* categories);
/** The document frame for the location's format, its body from the writer;
    true when the document was written whole. */
bool exportDocument (IUrl& location, const String& title, const Variant& data, const OverviewBodyWriter& body);
void writeShortcutBody (OverviewContext& context, const String& title, const Variant& data);
/** The overview as HTML in the generated-content folder, opened by the system shell. */
bool showShortcutOverview ();
