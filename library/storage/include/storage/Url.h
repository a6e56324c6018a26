#pragma once
// A location: a file, a folder, a resource of a module, an item of a package
// or an object the application publishes. It holds a protocol, a host, a
// path (stored without its leading "/") and a type (file or folder), optional
// query parameters and a cached file type, and it does the path arithmetic
// on these texts. Only the case rule of comparisons, the file type lookup
// and makeUnique reach outside.
//
// A Url carries only data, so archives may create it by name from a
// document's type field.

#include "core/object/Object.h"
#include "core/portable/RefCounted.h"
#include "core/values/String.h"
#include "storage/FileType.h"
#include "storage/IUrl.h"

struct IFileSystem;

class Url: public Object,
		   public IUrl
{
public:
	DECLARE_CLASS (Url, Object)

	static constexpr int32_t kKeepType = IUrl::kKeepType;
	static constexpr int32_t kDetectType = IUrl::kDetectType;
	static constexpr int32_t kFile = IUrl::kFile;
	static constexpr int32_t kFolder = IUrl::kFolder;

	/** An empty file Url without parameters. */
	Url ();
	Url (const Url& other);
	explicit Url (IUrl& other);
	/** The texts as given and the type stored without adjustment. */
	Url (const String& protocol, const String& host, const String& path, int32_t type = kFile);
	~Url () override;
	Url& operator= (const Url& other);

	tresult queryInterface (UIDRef iid, void** object) override;
	int32_t retain () override { return Object::retain (); }
	int32_t release () override { return Object::release (); }

	// Object
	Object* clone () const override;
	bool equals (const Object& other) const override;
	/** "type" and "url" (with parameters); a missing "type" reads as 0, so a
	    folder's text still makes it a folder. */
	bool load (const Storage& storage) override;
	bool save (const Storage& storage) const override;
	bool getProperty (Variant& value, const CString& name) override;
	bool invokeMethod (Variant& result, IMessage& message) override;

	// IUrl
	IUrl* cloneUrl (IUrl*& url) const override;
	void assign (IUrl& other) override;
	bool isEqualUrl (IUrl& other, bool withParameters) const override;
	bool isEmpty () const override;
	int32_t getType () const override { return type; }
	void getUrl (String& out, bool withParameters) const override;
	void setUrl (const String& text, int32_t type) override;
	const String& getProtocol () const override { return protocol; }
	void setProtocol (const String& text) override { protocol = text; }
	const String& getHost () const override { return host; }
	void setHost (const String& text) override { host = text; }
	const String& getPath () const override { return path; }
	void setPath (const String& path, int32_t type) override;
	void getParentPath (String& out) const override;
	void getName (String& out, bool withExtension) const override;
	void setName (const String& name, int32_t type) override;
	bool getExtension (String& out) const override;
	void setExtension (const String& extension, bool replace) override;
	const FileType& getFileType () const override;
	void setFileType (const FileType& fileType, bool replace) override;
	bool isRootPath () const override;
	bool isNativePath () const override;
	bool getNativePath (uchar* buffer, int32_t size) const override;
	bool setNativePath (const uchar* text, int32_t type) override;
	bool getNativePathUTF8 (char* buffer, int32_t size) const override;
	bool setNativePathUTF8 (const char* text, int32_t type) override;
	bool getNativePathString (String& out) const override;
	bool setNativePathString (const String& text, int32_t type) override;
	bool isAbsolute () const override { return !isRelative (); }
	bool isRelative () const override;
	bool makeAbsolute (IUrl& base) override;
	bool makeRelative (IUrl& base) override;
	bool ascend () override;
	bool descend (const String& name, int32_t type) override;
	void normalize (int32_t flags) override;
	IStringDictionary& getParameters () const override;
	void getParameterString (String& out) const override;
	void setParameterString (const String& text) override;

	/** Applies a type argument (-1 to 2) to type and path; other values change nothing. */
	void adjustType (int32_t typeArgument);
	/** Host and path comparisons ignore case only for "file" locations on a
	    file system that ignores case. */
	bool isCaseSensitive () const;
	/** "./" and "../" texts are made absolute against base; others are set as a whole. */
	bool setRelativeUrl (const String& text, IUrl& base, int32_t type = kDetectType);
	/** True when other lies inside this location (or this is the empty root of its host). */
	bool contains (IUrl& other) const;
	/** Changes the name into one no entry of the folder has yet ("name 2.ext", ...). */
	Url& makeUnique (bool forceSuffix = false);
	Url& makeUnique (IFileSystem& fileSystem, bool forceSuffix = false);

	/** The name made legal for a file system; with trimDots also without trailing dots. */
	static String makeLegalFileName (const String& name, bool trimDots = false);

	static const Url kEmpty;

protected:
	int32_t type = kFile;
	String protocol;
	String host;
	String path;
	mutable FileType fileType;
	mutable AutoPtr<IStringDictionary> parameters;

	void copyFrom (IUrl& other);
	/** The native path text: "/" in front of a path that begins neither with "/" nor "./". */
	void appendNativePath (String& out) const;
};
