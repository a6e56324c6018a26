/*
 * Stacks the writer classes as templates, so that one object implements the final interface
 * without a separate base object per layer. queryInterface climbs the stack: each layer tries its
 * own interface id and passes others down until RefCounted answers. Settings and nesting depth
 * live in the single TextOutput, which makes the order of calls matter across layers:
 * beginDocument must come before the operations that write.
 */
#pragma once
// The three layers of the text writers, each over the interface that the
// final writer exposes (which extends the layer's own interface):
// PlainTextWriter (lines), EncodingTextWriter (raw output and escaping) and
// MarkupWriter (document type, elements, comments). Every operation is
// handed on to the shared TextOutput.

#include "writers/TextOutput.h"
#include "text/writers/ITextWriter.h"
#include "core/portable/RefCounted.h"
#include "core/values/CString.h"

namespace Core {
namespace Text {

template<class Interface>
class PlainTextWriter: public RefCounted,
					   public Interface
{
public:
	// Without an encoder the text passes through unchanged.
	explicit PlainTextWriter (TextEncoder* encoder = nullptr)
	: out (encoder)
	{}

	tresult queryInterface (UIDRef iid, void** object) override
	{
		QUERY_INTERFACE (ITextWriter)
		return RefCounted::queryInterface (iid, object);
	}
	// The object has two bases, the counting class and the interface; this macro routes the
	// interface's counting to RefCounted.
	DELEGATE_REFCOUNT (RefCounted)

	void setLineFormat (int32_t lineFormat) override { out.lineFormat = lineFormat; }
	tresult beginDocument (IStream* stream, uint32_t encoding) override { return out.beginDocument (stream, encoding); }
	tresult endDocument () override { return out.endDocument (); }
	tresult writeLine (const String& text) override { return out.writeLine (text); }

protected:
	// Derived writers reach this member directly, to check the encoder, read the line format or
	// write raw text.
	TextOutput out;
};

// Access to out needs "this->" in this layer and the next, because the base class depends on the
// template parameter and its members aren't found by plain lookup.
template<class Interface>
class EncodingTextWriter: public PlainTextWriter<Interface>
{
public:
	using Base = PlainTextWriter<Interface>;
	using Base::Base;

	tresult queryInterface (UIDRef iid, void** object) override
	{
		QUERY_INTERFACE (IEncodingTextWriter)
		return Base::queryInterface (iid, object);
	}

	// Replaces the plain version so that lines are escaped. Finished markup must go through
	// writeRaw, or its brackets would be escaped as well.
	tresult writeLine (const String& text) override { return this->out.writeLine (this->out.encode (text)); }
	tresult writeRaw (const String& text, bool newline) override { return this->out.writeRaw (text, newline); }
	tresult encodeText (String& result, const String& text) override
	{
		result = this->out.encode (text);
		return kResultOk;
	}
	tresult encodeASCII (MutableCString& result, const String& text) override
	{
		TextEncoder* encoder = this->out.getEncoder ();
		// Without an encoder the text is converted as it stands, with no escapes added.
		result = encoder ? encoder->encodeASCII (text) : MutableCString (text);
		return kResultOk;
	}
	tresult decodeText (String& result, const String& text) override
	{
		TextEncoder* encoder = this->out.getEncoder ();
		result = encoder ? encoder->decodeText (text) : text;
		return kResultOk;
	}
};

template<class Interface>
class MarkupWriter: public EncodingTextWriter<Interface>
{
public:
	using Base = EncodingTextWriter<Interface>;
	using Base::Base;

	tresult queryInterface (UIDRef iid, void** object) override
	{
		QUERY_INTERFACE (IMarkupWriter)
		return Base::queryInterface (iid, object);
	}

	tresult writeDocType (const String& name, const String& publicId, const String& systemId,
	                      const String& subset) override
	{
		return this->out.writeDocType (name, publicId, systemId, subset);
	}
	// The flag is stored inverted. Switching indentation off doesn't stop the counting of depth,
	// so it can be switched on again inside an element and still fit.
	void setIndent (bool state) override { this->out.noIndent = !state; }
	tresult startElement (const String& name, IStringDictionary* attributes, bool empty) override
	{
		return this->out.startElement (name, attributes, empty);
	}
	tresult endElement (const String& name) override { return this->out.endElement (name); }
	tresult writeElement (const String& name, const String& text) override
	{
		return this->out.writeElement (name, text);
	}
	tresult writeComment (const String& text) override { return this->out.writeComment (text); }
	// The number of open elements, which startElement and endElement maintain even while no tabs
	// are written.
	int32_t getIndentLevel () override { return this->out.depth; }
};

} // namespace Text
} // namespace Core
