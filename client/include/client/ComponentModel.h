#pragma once
// The root of a ZQ-XML device description (zq:ComponentModel) and the
// lookups the builders rely on. Its first zq:Definitions, zq:Parameters and
// zq:Templates children are the model's three sections; every lookup takes
// the first element of an id, so the including file wins over its includes
// and an earlier include over a later one.
//
// load reads one file with the text framework's XML reader and then every
// xi:include directly under the root (with an xi:fallback as second choice),
// merging the included sections. Inside a package every file is opened
// through the package's own file system, so an include never leaves the
// package folder.

#include "client/ComponentModelElement.h"
#include "core/portable/RefCounted.h"

class ComponentModelParser;
struct IPackage;
struct IFileSystem;
class Url;
struct IUrl;

class ComponentModel: public RefCounted,
					  public ComponentModelElement
{
public:
	ComponentModel ();
	~ComponentModel () override;

	ComponentModel* getModel () override { return this; }
	bool readAttributes (IElementAttributes& attributes) override;
	bool writeAttributes (IElementAttributes& attributes) override;

	const char* getNamespace () const { return nameSpace.str (); }
	const char* getLocalization () const { return localization.str (); }
	void setLocalization (const char* value) { localization.assign (value); }
	/** The id of the package the model came from; empty for other models. */
	const char* getPackageId () const { return packageId.str (); }
	void setPackageId (const char* value) { packageId.assign (value); }

	/** Reads the model file and its includes into this model. With a package,
	    url is an item path inside it and every file is opened through the
	    package's file system. True when the file and every include (or its
	    fallback) were read. */
	bool load (IUrl& url, IPackage* package = nullptr, uint32_t options = 0);
	/** The include step of load: base is the including file's folder. */
	bool processIncludes (IUrl& base, IPackage* package, uint32_t options);
	/** href made absolute against base: ".." goes up a folder, "." stays. */
	static void resolveIncludeUrl (Url& result, const char* href, IUrl& base);
	/** Whether href stays inside the folder it is resolved against: no absolute
	    path and no ".." that climbs above it. */
	static bool staysInside (const char* href);

	// Sections: made and appended when missing, then cached.
	ComponentModelElement* getDefinitions ();
	ComponentModelElement* getParameters ();
	ComponentModelElement* getTemplates ();

	/** zq:Definitions lookups: the first child of the id, when it is of the kind; else null. */
	StringListElement* findStringList (const char* id);
	RangeElement* findRange (const char* id);
	DataElement* findData (const char* id);
	/** The first child of zq:Parameters (zq:Templates) with the id, of any kind, or null. */
	ComponentModelElement* findParamList (const char* id);
	ComponentModelElement* findTemplate (const char* id);

	using ElementList = std::vector<ComponentModelElement*>;
	/** The list of the id, its mixin and its bases: every list after its base
	    chain and after its own mixin. A list met again ends the walk. */
	void collectParamListChain (const char* id, ElementList& list);
	/** The children of every list of the chain, in chain order. */
	void collectParamListParams (const char* id, ElementList& list);
	/** The parameters of the component's "paramlist" (or of its template's),
	    then those of its first inline zq:ParamList. */
	void collectComponentParams (ComponentModelElement* component, ElementList& list);
	/** The template and its bases, the deepest base first; a template met again ends the walk. */
	void resolveTemplate (const char* id, ElementList& list);
	/** The component's "paramlist", else its template's (possibly ""); null when that template is missing. */
	const char* paramListNameOf (ComponentModelElement* component);
	void collectStringLists (ElementList& list);
	void collectRanges (ElementList& list);
	void collectIncludes (ElementList& list);
	/** Moves the children of other's three sections to the end of this model's. */
	void mergeSections (ComponentModel& other);
	/** The first list of the chain of the element's "inherit", else that
	    "inherit", else the element's own id. */
	const char* rootParamListId (ComponentModelElement* element);

private:
	ElementText<64> nameSpace;
	ElementText<64> localization;
	ElementText<64> packageId;
	ComponentModelElement* definitions = nullptr;
	ComponentModelElement* parameters = nullptr;
	ComponentModelElement* templates = nullptr;

	ComponentModelElement* section (ComponentModelElement*& cache, const char* tag);
	bool parseFile (ComponentModel& target, ComponentModelParser& parser, IUrl& url, IFileSystem& fileSystem);
};
