// A component package of any bytes is read and built without a fault: its
// description "component.xml" and two files it may include are written into
// a package folder, read through the package (includes that leave the folder
// are refused), every element writes its attributes back, and each template
// builds a component tree with typed parameters.
//
// Input: a flag byte, then up to three files separated by zero bytes:
// "component.xml", "parts/a.xml" and "b.xml". The driver keeps zq:foreach
// bounds to a few passes and a tree to a few thousand components, so that a
// description of a few kilobytes cannot ask for an endless build.

#include "client/ComponentModel.h"
#include "client/ElementAttributeMap.h"
#include "client/RemoteComponent.h"
#include "client/UniversalComponentBuilder.h"
#include "storage/IPackageHandler.h"
#include "storage/Url.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

/** Stops making components once a tree holds enough of them. */
class BoundedBuilder: public UniversalComponentBuilder
{
public:
	using UniversalComponentBuilder::UniversalComponentBuilder;
	int32_t made = 0;

	IObject* createComponent (IObject* parent, TemplateElement& element, const ComponentNames& names,
	                          ComponentModel& model) override
	{
		if (++made > 2000)
			return nullptr;
		return UniversalComponentBuilder::createComponent (parent, element, names, model);
	}
};

const std::string& packageFolder ()
{
	static const std::string folder = [] {
		std::string path = "/tmp/zqmodel-fuzz-" + std::to_string (getpid ());
		std::string command = "mkdir -p " + path + "/package/parts";
		if (std::system (command.c_str ()) != 0)
			std::abort ();
		return path;
	}();
	return folder;
}

void writeFile (const std::string& path, const uint8_t* data, size_t size)
{
	if (FILE* file = std::fopen (path.c_str (), "wb"))
	{
		if (size > 0)
			std::fwrite (data, 1, size, file);
		std::fclose (file);
	}
}

/** Clamps every loop to at most four passes and writes every element's attributes back. */
void visit (ComponentModelElement& element, int32_t depth)
{
	if (element.isNamed ("zq:foreach"))
	{
		auto& loop = static_cast<ForeachElement&> (element);
		if (int64_t (loop.max) - int64_t (loop.min) > 3)
			loop.max = loop.min + 3;
	}
	ElementAttributeMap attributes;
	element.writeAttributes (attributes);
	element.paramListIndex ();
	if (element.isNamed ("zq:Param"))
	{
		RangeRecord range;
		static_cast<ParamElement&> (element).resolveRange (range);
	}
	for (int32_t i = 0; i < element.childCount (); i++)
		visit (*element.childAt (i), depth + 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
	if (size < 1)
		return 0;
	const std::string& folder = packageFolder ();
	const char* const names[] = {"/package/component.xml", "/package/parts/a.xml", "/package/b.xml"};
	size_t start = 1;
	for (const char* name : names)
	{
		size_t end = start;
		while (end < size && data[end] != 0)
			end++;
		writeFile (folder + name, data + start, start < size ? end - start : 0);
		start = end < size ? end + 1 : size;
	}

	Url location;
	location.setNativePathUTF8 ((folder + "/package").c_str (), Url::kFolder);
	AutoPtr<IPackage> package (GetPackageHandler ().openPackage (location));
	if (!package)
		std::abort ();
	AutoPtr<ComponentModel> model (new ComponentModel);
	// Through the package, or as a file of the program's own beside its includes.
	Url item;
	if (data[0] & 1)
	{
		item.setPath (String ("component.xml"), Url::kFile);
		model->load (item, package);
	}
	else
	{
		item.setNativePathUTF8 ((folder + names[0]).c_str (), Url::kFile);
		model->load (item);
	}
	package->close ();
	visit (*model, 0);

	ComponentModel::ElementList templates;
	for (ComponentModelElement* element : model->getTemplates ()->getChildren ())
		templates.push_back (element);
	AutoPtr<BoundedBuilder> builder (new BoundedBuilder (model));
	int32_t built = 0;
	for (ComponentModelElement* element : templates)
	{
		if (++built > 8)
			break;
		builder->made = 0;
		AutoPtr<RemoteComponent> root (new RemoteComponent);
		builder->buildFromTemplate (static_cast<IObject*> (root.get ()), element->getId (),
		                            RemoteComponent::classRecord);
	}
	return 0;
}
