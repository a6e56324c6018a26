#pragma once
// The JSON archive in the binary UBJSON form; reals are 32-bit unless
// kDoublePrecision is set.

#include "storage/JsonArchive.h"

class UBJsonArchive: public JsonArchive
{
public:
	static const CString kMimeType;

	UBJsonArchive (IStream* stream, Object* context = nullptr, const char* type = nullptr);

	int32_t getFormat () const override { return kUBJsonFormat; }
	IAttributeHandler* createWriter () override;

	/** The built-in UBJSON file type. */
	static const FileType& getFileType ();

protected:
	tresult parse (IAttributeHandler& handler) override;
};
