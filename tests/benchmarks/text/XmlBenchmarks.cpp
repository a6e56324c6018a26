// Parsing XML through the parser's handler interface beside expat driven
// directly with empty handlers, on a settings-like document and a
// text-heavy one of 10 MB each; and the XML writer beside a plain fwrite of
// the same bytes (the writer's calls and their Strings are made before the
// timing starts). Both parsers get the document in blocks of 8192 bytes.

#include "text/dictionaries/DictionaryExports.h"
#include "text/xml/XmlExports.h"
#include "core/portable/RefCounted.h"
#include "core/values/String.h"

#include "BenchmarkStream.h"

#include <benchmark/benchmark.h>
#include <expat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

/** Counts what it gets, as little work as a handler can do. */
class CountingHandler: public IXmlContentHandler
{
public:
	size_t elements = 0, attributes = 0, characters = 0;

	tresult queryInterface (UIDRef, void** object) override
	{
		*object = nullptr;
		return kNoInterface;
	}
	int32_t retain () override { return 1; }
	int32_t release () override { return 1; }
	int32_t startElement (const String&, IStringDictionary* list) override
	{
		elements++;
		attributes += size_t (list->countEntries ());
		return 0;
	}
	int32_t endElement (const String&) override { return 0; }
	int32_t characterData (const uchar*, int32_t count) override
	{
		characters += size_t (count);
		return 0;
	}
	int32_t processingInstruction (const String&, const String&) override { return 0; }
	int32_t startNamespace (const String&, const String&) override { return 0; }
	int32_t endNamespace (const String&) override { return 0; }
};

/** Also reads every attribute's name and value, as a handler that keeps
    settings does: the attribute Strings are made. */
class ReadingHandler: public CountingHandler
{
public:
	int32_t startElement (const String& name, IStringDictionary* list) override
	{
		CountingHandler::startElement (name, list);
		for (int32_t i = 0; i < list->countEntries (); i++)
			characters += size_t (list->getKeyAt (i).length () + list->getValueAt (i).length ());
		return 0;
	}
};

/** One writer call of a settings-like tree, made before anything is timed. */
struct WriterCall
{
	enum Kind
	{
		kStart,
		kEmpty,
		kEnd
	} kind;
	String name;
	AutoPtr<IStringDictionary> attributes;
};

/** Sections of twenty objects with two to five attributes each, up to about targetBytes of XML. */
std::vector<WriterCall> settingsCalls (size_t targetBytes)
{
	std::mt19937 random (7);
	const String names[] = {"Attributes", "Parameter", "Section", "Window", "Channel"};
	const String keys[] = {"name", "value", "x", "y", "width", "height", "enabled", "title"};
	const String section ("Section"), settings ("Settings");
	std::vector<WriterCall> calls;
	calls.push_back ({WriterCall::kStart, settings, nullptr});
	for (size_t bytes = 0, index = 0; bytes < targetBytes; index++)
	{
		AutoPtr<IStringDictionary> sectionName (CreateStringDictionary ());
		sectionName->appendEntry ("name", String ("Section").appendIntValue (int64_t (index)));
		calls.push_back ({WriterCall::kStart, section, sectionName});
		bytes += 30;
		for (int item = 0; item < 20; item++)
		{
			AutoPtr<IStringDictionary> attributes (CreateStringDictionary ());
			for (int k = 0, n = 2 + int (random () % 4); k < n; k++)
			{
				String value;
				if (k == 4)
					value = "Main & \"Mixer\" <A>";
				else
					value.appendIntValue (int64_t (random () % 100000));
				attributes->appendEntry (keys[(k + item) % 8], value);
				bytes += size_t (keys[(k + item) % 8].length () + value.length () + 4);
			}
			calls.push_back ({WriterCall::kEmpty, names[item % 5], attributes});
			bytes += 16;
		}
		calls.push_back ({WriterCall::kEnd, section, nullptr});
	}
	calls.push_back ({WriterCall::kEnd, settings, nullptr});
	return calls;
}

void writeCalls (IXmlWriter* writer, const std::vector<WriterCall>& calls)
{
	for (const WriterCall& call : calls)
	{
		if (call.kind == WriterCall::kEnd)
			writer->endElement (call.name);
		else
			writer->startElement (call.name, call.attributes, call.kind == WriterCall::kEmpty);
	}
}

const std::vector<WriterCall>& settingsTree ();

std::string makeSettings ()
{
	class Collect: public BenchmarkStream
	{
	public:
		std::string* out;
		int32_t write (const void* data, int32_t size) override
		{
			out->append (static_cast<const char*> (data), size_t (size));
			return size;
		}
	};
	std::string text;
	AutoPtr<Collect> collect (new Collect);
	collect->out = &text;
	AutoPtr<IXmlWriter> writer (CreateXmlWriter ());
	writer->beginDocument (collect, TextEncoding::kUTF8);
	writeCalls (writer, settingsTree ());
	writer->endDocument ();
	return text;
}

std::string makeTextHeavy (size_t bytes)
{
	std::mt19937 random (11);
	const char* words[] = {"mixer",         "channel", "gain",  "the",           "and",          "signal", "routing",
	                       "Kan\xC3\xA4le", "Pegel",   "&amp;", "&lt;level&gt;", "\xE2\x82\xAC", "output", "monitor"};
	std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<document>\n";
	while (text.size () < bytes)
	{
		text += "\t<para>";
		for (int w = 0, n = 200 + int (random () % 400); w < n; w++)
		{
			text += words[random () % std::size (words)];
			text += ' ';
		}
		text += "</para>\n";
	}
	return text + "</document>\n";
}

/** 10 MB, or the megabytes that ZC_XML_BENCH_MB gives (for runs under a profiler). */
size_t documentSize ()
{
	const char* megabytes = std::getenv ("ZC_XML_BENCH_MB");
	return size_t (megabytes ? std::max (1, std::atoi (megabytes)) : 10) << 20;
}

const std::vector<WriterCall>& settingsTree ()
{
	static const std::vector<WriterCall> calls = settingsCalls (documentSize ());
	return calls;
}

const std::string& document (int which)
{
	static const std::string settings = makeSettings ();
	static const std::string textHeavy = makeTextHeavy (documentSize ());
	return which == 0 ? settings : textHeavy;
}

void label (benchmark::State& state, int which)
{
	state.SetLabel (which == 0 ? "settings 10 MB" : "text 10 MB");
	state.SetBytesProcessed (int64_t (state.iterations ()) * int64_t (document (which).size ()));
}

/** Range 1 set: a handler that reads every attribute. */
void ParseThroughHandler (benchmark::State& state)
{
	const int which = int (state.range (0));
	const std::string& text = document (which);
	for (auto _ : state)
	{
		AutoPtr<IXmlParser> parser (CreateXmlParser (false));
		CountingHandler counting;
		ReadingHandler reading;
		CountingHandler& handler = state.range (1) ? reading : counting;
		parser->setHandler (&handler);
		AutoPtr<BenchmarkStream> stream (new BenchmarkStream (&text));
		if (parser->parse (stream) != kResultOk)
			state.SkipWithError ("parse failed");
		benchmark::DoNotOptimize (handler.characters);
	}
	label (state, which);
}

void XMLCALL emptyStart (void*, const XML_Char*, const XML_Char**) {}
void XMLCALL emptyEnd (void*, const XML_Char*) {}
void XMLCALL emptyText (void*, const XML_Char*, int) {}

int XMLCALL builtInEntities (XML_Parser parser, const XML_Char* context, const XML_Char*, const XML_Char*,
                             const XML_Char*)
{
	static const char declarations[] = "<!ENTITY nbsp \"&#160;\">\n";
	XML_Parser entity = XML_ExternalEntityParserCreate (parser, context, nullptr);
	XML_Status status = XML_Parse (entity, declarations, int (sizeof (declarations) - 1), XML_TRUE);
	XML_ParserFree (entity);
	return status;
}

/** Range 1 selects the document; range 2 set gives expat the parser's own
    settings (foreign DTD with the built-in entities). */
void ParseWithRawExpat (benchmark::State& state)
{
	const int which = int (state.range (0));
	const std::string& text = document (which);
	for (auto _ : state)
	{
		XML_Parser parser = XML_ParserCreate (nullptr);
		XML_SetElementHandler (parser, emptyStart, emptyEnd);
		XML_SetCharacterDataHandler (parser, emptyText);
		if (state.range (1))
		{
			XML_SetExternalEntityRefHandler (parser, builtInEntities);
			XML_UseForeignDTD (parser, XML_TRUE);
			XML_SetParamEntityParsing (parser, XML_PARAM_ENTITY_PARSING_UNLESS_STANDALONE);
		}
		bool ok = true;
		for (size_t at = 0; at < text.size () && ok; at += 8192)
			ok = XML_Parse (parser, text.data () + at, int (std::min<size_t> (8192, text.size () - at)), XML_FALSE) ==
			     XML_STATUS_OK;
		ok = ok && XML_Parse (parser, nullptr, 0, XML_TRUE) == XML_STATUS_OK;
		if (!ok)
			state.SkipWithError ("expat failed");
		XML_ParserFree (parser);
	}
	label (state, which);
}

void WriteSettingsWithXmlWriter (benchmark::State& state)
{
	const std::vector<WriterCall>& calls = settingsTree ();
	const size_t size = document (0).size ();
	for (auto _ : state)
	{
		AutoPtr<BenchmarkStream> stream (new BenchmarkStream);
		AutoPtr<IXmlWriter> writer (CreateXmlWriter ());
		writer->beginDocument (stream, TextEncoding::kUTF8);
		writeCalls (writer, calls);
		writer->endDocument ();
		if (stream->written != size)
			state.SkipWithError ("another size");
	}
	state.SetBytesProcessed (int64_t (state.iterations ()) * int64_t (size));
}

void WriteSameBytesWithFwrite (benchmark::State& state)
{
	const std::string& text = document (0);
	FILE* sink = std::fopen ("/dev/null", "wb");
	for (auto _ : state)
	{
		for (size_t at = 0; at < text.size (); at += 16384)
			std::fwrite (text.data () + at, 1, std::min<size_t> (16384, text.size () - at), sink);
		std::fflush (sink);
	}
	std::fclose (sink);
	state.SetBytesProcessed (int64_t (state.iterations ()) * int64_t (text.size ()));
}

/** One element whose one attribute value is range(0) MB long: the time per
    MB stays flat when the parser's work grows with the document, not with
    its square. */
void ParseOneLongAttributeValue (benchmark::State& state)
{
	const size_t megabytes = size_t (state.range (0));
	std::string text = "<r a=\"" + std::string (megabytes << 20, 'v') + "\"/>";
	for (auto _ : state)
	{
		AutoPtr<BenchmarkStream> stream (new BenchmarkStream (&text));
		AutoPtr<IXmlParser> parser (CreateXmlParser (false));
		CountingHandler handler;
		parser->setHandler (&handler);
		if (parser->parse (stream) != kResultOk || handler.attributes != 1)
			state.SkipWithError ("parse failed");
	}
	state.SetBytesProcessed (int64_t (state.iterations ()) * int64_t (text.size ()));
	state.counters["time_per_MB"] = benchmark::Counter (
		double (megabytes), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

/** One element with range(0) thousand attributes: one start tag of several MB. */
void ParseManyAttributesOnOneElement (benchmark::State& state)
{
	const size_t count = size_t (state.range (0)) * 1000;
	std::string text = "<r";
	for (size_t i = 0; i < count; i++)
		text += " a" + std::to_string (i) + "=\"v\"";
	text += "/>";
	for (auto _ : state)
	{
		AutoPtr<BenchmarkStream> stream (new BenchmarkStream (&text));
		AutoPtr<IXmlParser> parser (CreateXmlParser (false));
		CountingHandler handler;
		parser->setHandler (&handler);
		if (parser->parse (stream) != kResultOk || handler.attributes != count)
			state.SkipWithError ("parse failed");
	}
	state.SetBytesProcessed (int64_t (state.iterations ()) * int64_t (text.size ()));
}

} // namespace

BENCHMARK (ParseManyAttributesOnOneElement)->Arg (10)->Arg (160)->Unit (benchmark::kMillisecond);
BENCHMARK (ParseOneLongAttributeValue)->Arg (1)->Arg (4)->Arg (16)->Unit (benchmark::kMillisecond);
BENCHMARK (ParseThroughHandler)->Args ({0, 0})->Args ({1, 0})->Args ({0, 1})->Unit (benchmark::kMillisecond);
BENCHMARK (ParseWithRawExpat)
	->Args ({0, 0})
	->Args ({1, 0})
	->Args ({0, 1})
	->Args ({1, 1})
	->Unit (benchmark::kMillisecond);
BENCHMARK (WriteSettingsWithXmlWriter)->Unit (benchmark::kMillisecond);
BENCHMARK (WriteSameBytesWithFwrite)->Unit (benchmark::kMillisecond);
