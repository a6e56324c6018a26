#pragma once
// The help manager of the GUI stand-in: whether quick help is being shown,
// and the quick help handed to it. Help-info objects are made by class id;
// the one who fills one describes what lies under the mouse.

#include "core/portable/IUnknown.h"
#include "core/values/String.h"

#include <cstdint>
#include <string>
#include <vector>

/** What a view fills in to describe itself for quick help. */
struct IHelpInfo: IUnknown
{
	virtual void setText (const String& text) = 0;

	static constexpr UID kClassID {0x5196ABAE, 0xBCF5, 0x403F, 0xA1, 0x9B, 0xDB, 0xBC, 0xC8, 0xF9, 0xE6, 0xB2};
	static constexpr UID kIID {0x4652FD17, 0x9482, 0x4A8E, 0xB7, 0x46, 0xD0, 0x09, 0x51, 0xC0, 0xFF, 0x01};

protected:
	~IHelpInfo () = default;
};

/** The filled description, as the help manager shows it. */
struct IHelpDescription: IUnknown
{
	virtual const String& getText () const = 0;

	static constexpr UID kIID {0x583282B5, 0x6949, 0x445E, 0x91, 0x01, 0x3C, 0x44, 0x57, 0x7E, 0xC0, 0x03};

protected:
	~IHelpDescription () = default;
};

struct IHelpManager
{
	virtual bool isShowingHelp () const = 0;
	/** Shows the description at once (retained until cleared or replaced). */
	virtual void showQuickHelp (IHelpDescription* description) = 0;
	virtual void clearQuickHelp () = 0;
	/** Opens the help page of the topic ("Contents", "Keyboard Shortcuts"). */
	virtual void showHelpTopic (const String& topic) = 0;
	/** Opens the help for what is under the mouse or focused now. */
	virtual void showContextHelp () = 0;

	// For tests --------------------------------------------------------------
	/** The topics opened so far (UTF-8); context help as "(context)". */
	virtual const std::vector<std::string>& getOpenedTopics () const = 0;
	virtual void setShowingHelp (bool on) = 0;
	/** The description shown now; null when none. No reference added. */
	virtual IHelpDescription* getQuickHelp () const = 0;
	virtual int32_t countQuickHelps () const = 0;
	virtual void reset () = 0;

protected:
	~IHelpManager () = default;
};

/** The one help manager of the process; never null, never released. */
IHelpManager* GetHelpManager ();

namespace HelpClasses {

/** A new, empty help-info object (one reference). */
IHelpInfo* createHelpInfo ();

} // namespace HelpClasses
