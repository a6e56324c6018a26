#pragma once
// The process's option pages: one main list, the options dialog run over it
// and the page shown last, kept in section "UserOptions" of the user settings.

#include "app/UserOptionList.h"

class UserOption;

class UserOptionManager: public Object
{
public:
	/** Made on first call, reading "lastSelected" from the settings; the
	    runtime keeps it until exit. */
	static UserOptionManager& instance ();
	/** The manager when one was made, else null. */
	static UserOptionManager* peek ();

	UserOptionList& getMainList () { return *mainList; }

	/** The main list's first page of exactly that name (case-sensitive); the
	    main list goes to list when one is found. */
	UserOption* findOption (const String& name, UserOptionList** list = nullptr);

	/** Runs the options dialog over the main list and the given one (null:
	    the main list), opened at the option when one is given; the settings
	    save afterwards. Without a dialog, or with no page in any list,
	    nothing is shown or saved. */
	void runDialog (UserOptionList* list, UserOption* option);

	/** The program's exit step: with a manager, its main list's last page
	    goes to the settings and its pages are removed; without, nothing. */
	static void terminate (UserOptionManager* manager);

	static constexpr const char* kSection = "UserOptions";

protected:
	UserOptionManager ();
	~UserOptionManager () override;

private:
	AutoPtr<UserOptionList> mainList;
};
