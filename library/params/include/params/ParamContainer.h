#pragma once
// The scriptable owner of a parameter list that every component embeds: it
// makes the built-in parameter classes itself, answers IParameterSource,
// stores the values of its storable parameters in attribute lists and the
// user settings, and gives scripts "add", "remove", "lookup" and the
// "addParam" to "addImage" family.

#include "core/object/Object.h"
#include "params/IParameterSource.h"
#include "params/ParamList.h"

#include <memory>

class Attributes;
class Settings;

class ParamContainer: public Object,
					  public ParamList,
					  public IParameterSource
{
public:
	DECLARE_CLASS (ParamContainer, Object)

	ParamContainer ();
	/** A copy of the list (see ParamList). */
	ParamContainer (const ParamContainer& other);
	~ParamContainer () override;

	tresult queryInterface (UIDRef iid, void** object) override;
	int32_t retain () override { return Object::retain (); }
	int32_t release () override { return Object::release (); }
	Object* clone () const override { return new ParamContainer (*this); }

	// IParameterSource
	int32_t countParameters () override { return count (); }
	IParameter* getParameterAt (int32_t index) override { return at (index); }
	IParameter* findParameter (const CString& name) override { return lookup (name); }
	/** Always null. */
	IUnknown* getObject (const CString& name, UIDRef iid) override { return nullptr; }
	IParameter* getParameterByTag (uint32_t tag) override { return byTag (tag); }

	/** The classes of the parameter layer are made here (empty name); any
	    other class id goes to the plug-in manager. */
	IParameter* createParameter (UIDRef classId) override;

	// Values as attributes, under the parameter's name made a valid key by
	// the list (the later of two parameters with one key wins on store).
	static void storeParam (Attributes& list, IParameter* param);
	/** False (parameter unchanged) when the attribute is missing. */
	static bool restoreParam (const Attributes& list, IParameter* param, bool update);
	void storeParamByName (Attributes& list, const CString& name) const;
	bool restoreParamByName (const Attributes& list, const CString& name, bool update) const;
	/** Each entry in order (those with kStorable when onlyStorable), not the
	    collections; the number of entries. */
	int32_t storeParams (Attributes& list, bool onlyStorable) const;
	int32_t restoreParams (const Attributes& list, bool onlyStorable, bool update) const;
	/** restoreParams (storable, with update); always true. */
	bool load (const Storage& storage) override;
	/** storeParams (storable); always true. */
	bool save (const Storage& storage) const override;

	/** The storable values as the object attribute "params" of the user
	    settings' section of that path, replacing what the section held.
	    Nothing for an empty list. */
	void storeToSettings (const CString& sectionPath) const;
	void restoreFromSettings (const CString& sectionPath, bool update) const;
	void storeToSettings (Settings& settings, const CString& sectionPath) const;
	void restoreFromSettings (const Settings& settings, const CString& sectionPath, bool update) const;

	/** setValue (default) on each entry (with kStorable when onlyStorable). */
	void resetToDefaults (bool onlyStorable, bool update);
	void enableAll (bool state);
	/** Appends a clone of each of the other's entries with its tag; entries
	    that do not clone are skipped. */
	void addClonesFrom (const ParamContainer& other);

	bool invokeMethod (Variant& result, IMessage& message) override;

private:
	/** The attribute keys of the entries for one class of attribute list,
	    made again after a rename anywhere or a change of the entries. */
	struct KeyCache;
	mutable std::shared_ptr<const KeyCache> keyCache;

	std::shared_ptr<const KeyCache> keysFor (const Attributes& list) const;
};
