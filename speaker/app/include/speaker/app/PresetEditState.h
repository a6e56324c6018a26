#pragma once
// The name entry of a new preset: showing the name field with a proposed
// name, saving under the typed name once it is committed, or giving up.

#include "storage/Url.h"

class Object;
class PresetList;
struct IParameter;

class PresetEditState
{
public:
	enum State : int32_t
	{
		kIdle = 0,
		kNameEntry = 1,
		kSaving = 2
	};

	/** The list it saves into, the parameter that shows the name field and
	    the one that holds the typed name; none is owned. */
	PresetEditState (PresetList& list, IParameter* showParam, IParameter* nameParam);

	/** Shows the name field, asks it for the focus and proposes a unique
	    name made from the default name. */
	bool beginSave (const String& defaultName);
	/** Saves the target under the typed name (nothing for an empty one, or
	    one of spaces only) and closes the name field; a save that fails is
	    told in an alert. False when no name entry is in progress. */
	bool commit (Object& target);
	bool cancel ();
	/** Loads the selected preset into the target; a preset file that cannot
	    be read or holds no preset is told in an alert and logged as an
	    error, naming the file. False when nothing was loaded. */
	bool load (Object& target);

	State getState () const { return state; }
	/** Where the last save wrote its file. */
	const Url& getLastSaved () const { return lastSaved; }

private:
	PresetList& list;
	IParameter* showParam;
	IParameter* nameParam;
	Url lastSaved;
	State state = kIdle;
};
