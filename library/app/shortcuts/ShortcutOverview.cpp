/*
 * Writes the list of commands and their keys as an HTML or RTF document. exportDocument picks the
 * format by file extension, lets writeDocument set up the matching writer and calls a body
 * function, which gathers rendered text in the context; that text is then written raw between the
 * document's start and end. writeShortcutBody is the body used for shortcuts: a title, then a
 * heading and a two-column table for each category. showShortcutOverview does the whole job with a
 * file in a system folder and opens the result.
 */
#include "app/ShortcutOverview.h"

#include "app/RuntimeEnvironment.h"
#include "app/UserCommands.h"

#include "core/streams/MemoryStreamObject.h"

#include "core/values/TranslationTable.h"
#include "platform/gui/KeyText.h"
#include "platform/gui/ShortcutEditor.h"
#include "platform/gui/SystemShell.h"
#include "platform/system/PlugInManager.h"
#include "storage/FileType.h"
#include "storage/FileUtilities.h"
#include "storage/IFileSystem.h"
#include "storage/SettingsFileWriter.h"
#include "storage/Url.h"
#include "text/documents/IDocumentFormatter.h"
#include "text/writers/IHtmlWriter.h"
#include "text/writers/IRtfWriter.h"
#include "text/writers/TextWriterExports.h"

#include <string>

namespace {

TranslationScope overviewScope ("UserOption");
const LocalString shortcutsText ("Keyboard Shortcuts");
const bool overviewScopeEnded = (TranslationScope::end (), true);

constexpr uint32_t kContentFolder = 0x436F6E74; // 'Cont'
constexpr int32_t kHtmlFileType = 3;
constexpr int32_t kRtfFileType = 4;

const char* const styleSheet =
	"body { color: #313131; font: 8pt \"Lucida Grande\", Lucida, Verdana, sans-serif; }"
	"td { font: 8pt \"Lucida Grande\", Lucida, Verdana, sans-serif; width: 200px; vertical-align: top; "
	"border-bottom: 1px solid #e9ebeb; }"
	"h2 { font: bold 10pt \"Lucida Grande\", Lucida, Verdana, sans-serif; margin-bottom: 4; }";

std::string nativePath (IUrl& location)
{
	std::vector<char> buffer (4096);
	// A path that cannot be delivered into the 4096-byte buffer comes back as an empty string,
	// which exportDocument takes as failure.
	if (!location.getNativePathUTF8 (buffer.data (), int32_t (buffer.size ())))
		return std::string ();
	return buffer.data ();
}

bool hasExtensionOf (IUrl& location, int32_t fileType)
{
	String extension;
	if (!location.getExtension (extension))
		return false;
	const String& wanted = FileType::getFileType (fileType).getExtension ();
	// A file type without an extension matches nothing, so it cannot claim a file by accident.
	return !wanted.isEmpty () && extension.compare (wanted, false) == 0;
}

/** The interface of the object, one reference for the caller; null when it has none. */
template<class Interface>
Interface* queryOf (IUnknown* object)
{
	void* found = nullptr;
	if (object == nullptr || object->queryInterface (Interface::kIID, &found) != kResultOk)
		return nullptr;
	return static_cast<Interface*> (found);
}

void appendRendered (OverviewContext& context, String& out, const TextElement& element)
{
	String rendered;
	// The element is rendered in the format of the current builder, so the same body code serves
	// HTML and RTF. The builder must not be null here.
	context.builder->render (rendered, &element);
	out.append (rendered);
}

TextElement makeElement (uint32_t type, const String& text, bool escape, int32_t flags = 0)
{
	TextElement element;
	element.type = type;
	element.text = text;
	// Set escape for plain text; leave it off for text that has already been rendered.
	element.escape = escape;
	element.flags = flags;
	return element;
}

/** Writes the document into the open stream; true when it ended well. */
bool writeDocument (IStream* stream, bool html, const String& title, const Variant& data,
                    const OverviewBodyWriter& body)
{
	AutoPtr<ITextWriter> writer (CreateTextWriter (html ? TextWriterClass::kHtml : TextWriterClass::kRtf));
	if (!writer)
		return false;
	OverviewContext context;
	if (html)
	{
		AutoPtr<IHtmlWriter> htmlWriter = queryOf<IHtmlWriter> (writer);
		if (!htmlWriter)
			return false;
		htmlWriter->setIndent (false);
		if (htmlWriter->beginDocument (stream, TextEncoding::kUTF8) != kResultOk)
			return false;
		htmlWriter->setStyleSheet (String (styleSheet));
		htmlWriter->startElement ("html", nullptr, false);
		htmlWriter->writeHead (title);
		htmlWriter->startElement ("body", nullptr, false);
		AutoPtr<IDocumentFormatter> builder (htmlWriter->createFormatter ());
		// The context only borrows the formatter, which lives until this function returns, so a
		// body must not keep the pointer.
		context.builder = builder;
		if (builder)
			body (context, title, data);
		// The collected text is already in the output format and must not be escaped again.
		// Without a formatter it is empty, and the document is closed with no content.
		htmlWriter->writeRaw (context.text, false);
		htmlWriter->endElement ("body");
		htmlWriter->endElement ("html");
		return htmlWriter->endDocument () == kResultOk;
	}
	AutoPtr<IRtfWriter> rtfWriter = queryOf<IRtfWriter> (writer);
	if (!rtfWriter || rtfWriter->beginDocument (stream, 0) != kResultOk)
		return false;
	AutoPtr<IDocumentFormatter> builder (rtfWriter->createFormatter ());
	context.builder = builder;
	if (builder)
		body (context, title, data);
	rtfWriter->writeRaw (context.text, false);
	return rtfWriter->endDocument () == kResultOk;
}

} // namespace

String overviewTitle ()
{
	String title (RuntimeEnvironment::instance ().getTitle ());
	title.append (String (" "));
	title.append (shortcutsText.getText ());
	return title;
}

bool writeShortcutOverview (IUrl& location, IUnknown* categories)
{
	return exportDocument (location, overviewTitle (), Variant (categories, true), writeShortcutBody);
}

bool exportDocument (IUrl& location, const String& title, const Variant& data, const OverviewBodyWriter& body)
{
	// The extension alone decides the format; a location with neither extension is refused before
	// anything is written.
	bool html = hasExtensionOf (location, kHtmlFileType);
	if (!html && !hasExtensionOf (location, kRtfFileType))
		return false;
	std::string target = nativePath (location);
	if (target.empty ())
		return false;

	// The document is made in memory and replaces the target in one step
	// (a temporary file beside it, synced, then renamed), so a failure at any
	// point leaves the target as it was and no temporary file behind.
	AutoPtr<Core::IO::MemoryStreamObject> memory (new Core::IO::MemoryStreamObject);
	if (!writeDocument (memory, html, title, data, body))
		return false;
	return SettingsFileWriter::replaceFile (target, memory->getMemoryAddress (), memory->getBytesWritten ());
}

void writeShortcutBody (OverviewContext& context, const String& title, const Variant& data)
{
	if (context.builder == nullptr)
		return;
	appendRendered (context, context.text, makeElement (TextElementType::kHeading, title, true, 1));
	// With null categories the document ends after the title, and this is not reported as an
	// error.
	AutoPtr<ICommandObjectList> categories = queryOf<ICommandObjectList> (data.getObject ());
	if (!categories)
		return;
	while (!categories->done ())
	{
		AutoPtr<ICommandCategoryItem> category = queryOf<ICommandCategoryItem> (categories->next ());
		if (!category)
			continue;
		appendRendered (context, context.text, makeElement (TextElementType::kHeading, category->getTitle (), true, 2));

		AutoPtr<ITextTable> table (context.builder->createTable ());
		if (!table)
			continue;
		// The table needs its row count before it is filled, so the commands are collected first.
		// The pointers are not retained here; commands stays in scope until the table has been
		// rendered.
		std::vector<IUnknown*> entries;
		AutoPtr<ICommandObjectList> commands (category->getCommands ());
		while (commands && !commands->done ())
			entries.push_back (commands->next ());
		table->setSize (int32_t (entries.size ()), 2);

		int32_t row = 0;
		for (IUnknown* entry : entries)
		{
			AutoPtr<ICommandItem> command = queryOf<ICommandItem> (entry);
			// An entry that is no command does not advance row, so the filled rows stay together
			// and any unused ones are left at the end.
			if (!command)
				continue;
			CommandDescription description;
			command->getDescription (description);
			TextElement name = makeElement (TextElementType::kText, description.nameTitle, true);
			table->getRow (row)->getCell (0)->setContent (&name);

			String keys;
			int32_t count = 0;
			AutoPtr<ICommandObjectList> bindings (command->getKeyBindings ());
			while (bindings && !bindings->done ())
			{
				AutoPtr<IKeyBindingItem> binding = queryOf<IKeyBindingItem> (bindings->next ());
				if (!binding)
					continue;
				KeyCombination event;
				binding->getKey (event);
				// The break goes before each key except the first, so two bindings give key,
				// break, key, with none at the end.
				if (count++ > 0)
					appendRendered (context, keys, makeElement (TextElementType::kLineBreak, String (), true));
				appendRendered (context, keys, makeElement (TextElementType::kText, KeyText::toText (event, 1), true));
			}
			// The keys were escaped one by one as they were rendered. Escaping them again would
			// show the line breaks as literal markup.
			TextElement cell = makeElement (TextElementType::kText, keys, false);
			table->getRow (row)->getCell (1)->setContent (&cell);
			row++;
		}
		TextElement tableElement = makeElement (TextElementType::kTable, String (), false);
		// The element points to the table, so it has to be rendered before table goes out of scope
		// at the end of this pass.
		tableElement.table = table;
		appendRendered (context, context.text, tableElement);
	}
}

bool showShortcutOverview ()
{
	Url location;
	if (!FileUtilities::getSystemFolder (location, kContentFolder))
		return false;
	GetFileSystem ().createFolder (location);
	// The title contains the application's title, which may hold characters a file name cannot.
	String name = Url::makeLegalFileName (overviewTitle ());
	name.append (String ("."));
	name.append (FileType::getFileType (kHtmlFileType).getExtension ());
	if (!location.descend (name, Url::kFile))
		return false;

	IUnknown* categories = nullptr;
	void* made = nullptr;
	// A temporary editor supplies the categories, so this works without an open option page. If it
	// cannot be created, the document is still written with its heading alone.
	if (GetPlugInManager ()->createInstance (kShortcutEditorClassUID, IShortcutEditor::kIID, &made) == kResultOk &&
	    made)
	{
		auto* editor = static_cast<IShortcutEditor*> (made);
		editor->load ();
		// This reference is separate from the editor's, so the editor can be released now and the
		// categories after writing.
		categories = editor->getCategories ();
		editor->release ();
	}
	bool written = writeShortcutOverview (location, categories);
	if (categories)
		categories->release ();
	// The file is opened only after a complete write; otherwise an older overview could appear as
	// if it were new.
	if (written)
		GetSystemShell ()->openUrl (location);
	return written;
}
