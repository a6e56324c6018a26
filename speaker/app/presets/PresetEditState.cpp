#include "speaker/app/PresetEditState.h"

#include "speaker/app/PresetList.h"

#include "core/object/IObserver.h"
#include "core/object/Message.h"
#include "params/IParameter.h"

PresetEditState::PresetEditState (PresetList& list, IParameter* showParam, IParameter* nameParam)
: list (list),
  showParam (showParam),
  nameParam (nameParam)
{}

bool PresetEditState::beginSave (const String& defaultName)
{
	if (showParam)
		showParam->setValue (Variant (1.0), false);
	if (AutoPtr<ISubject> subject = queryAs<ISubject> (nameParam))
	{
		Message focus (CString ("requestFocus"));
		subject->signal (focus);
	}
	state = kNameEntry;
	if (nameParam)
	{
		String name = list.makePresetName (defaultName);
		nameParam->setValue (Variant (name.getObject (), true), false);
	}
	return true;
}

bool PresetEditState::commit (Object& target)
{
	if (state != kNameEntry)
		return false;
	state = kSaving;
	String name;
	if (nameParam)
		nameParam->getString (name);
	if (!name.isEmpty ())
		list.save (target, name, lastSaved);
	state = kIdle;
	if (showParam)
		showParam->setValue (Variant (0.0), false);
	return true;
}

bool PresetEditState::cancel ()
{
	state = kIdle;
	if (showParam)
		showParam->setValue (Variant (0.0), false);
	return true;
}

bool PresetEditState::load (Object& target)
{
	return list.load (target);
}
