#pragma once
// The interface of Url: a location made of protocol, host, path and type
// (file or folder), with query parameters and a cached file type.

#include "core/portable/IUnknown.h"
#include "text/strings/IString.h"

#include <cstdint>

class String;
class FileType;
struct IStringDictionary;

struct IUrl: IUnknown
{
	/** Type arguments of the operations that set a path. */
	enum Type : int32_t
	{
		kKeepType = -1,  ///< the type stays
		kDetectType = 0, ///< a trailing "/" means folder, else file
		kFile = 1,
		kFolder = 2
	};

	/** A new plain Url copied from this one; stored in url (one reference for the caller) and returned. */
	virtual IUrl* cloneUrl (IUrl*& url) const = 0;
	virtual void assign (IUrl& other) = 0;
	virtual bool isEqualUrl (IUrl& other, bool withParameters) const = 0;
	virtual bool isEmpty () const = 0;
	virtual int32_t getType () const = 0;
	virtual void getUrl (String& out, bool withParameters) const = 0;
	virtual void setUrl (const String& text, int32_t type) = 0;
	virtual const String& getProtocol () const = 0;
	virtual void setProtocol (const String& protocol) = 0;
	virtual const String& getHost () const = 0;
	virtual void setHost (const String& host) = 0;
	virtual const String& getPath () const = 0;
	virtual void setPath (const String& path, int32_t type) = 0;
	virtual void getParentPath (String& out) const = 0;
	virtual void getName (String& out, bool withExtension) const = 0;
	virtual void setName (const String& name, int32_t type) = 0;
	virtual bool getExtension (String& out) const = 0;
	virtual void setExtension (const String& extension, bool replace) = 0;
	virtual const FileType& getFileType () const = 0;
	virtual void setFileType (const FileType& fileType, bool replace) = 0;
	virtual bool isRootPath () const = 0;
	virtual bool isNativePath () const = 0;
	virtual bool getNativePath (uchar* buffer, int32_t size) const = 0;
	virtual bool setNativePath (const uchar* text, int32_t type) = 0;
	virtual bool getNativePathUTF8 (char* buffer, int32_t size) const = 0;
	virtual bool setNativePathUTF8 (const char* text, int32_t type) = 0;
	virtual bool getNativePathString (String& out) const = 0;
	virtual bool setNativePathString (const String& text, int32_t type) = 0;
	virtual bool isAbsolute () const = 0;
	virtual bool isRelative () const = 0;
	virtual bool makeAbsolute (IUrl& base) = 0;
	virtual bool makeRelative (IUrl& base) = 0;
	virtual bool ascend () = 0;
	virtual bool descend (const String& name, int32_t type) = 0;
	virtual void normalize (int32_t flags) = 0;
	/** Made on first use; the Url keeps it. */
	virtual IStringDictionary& getParameters () const = 0;
	virtual void getParameterString (String& out) const = 0;
	virtual void setParameterString (const String& text) = 0;

	static constexpr UID kIID {0xBFCA729D, 0x5097, 0x4B38, 0x9F, 0x15, 0x52, 0x13, 0xF9, 0x79, 0x00, 0xC4};

protected:
	~IUrl () = default;
};
