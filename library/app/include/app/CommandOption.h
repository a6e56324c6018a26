#pragma once
// The common base of the keyboard-shortcut option pages: the keyboard's
// input language and the list of keyboard mapping schemes (the program's
// own commands first, then those the scheme list names whose files exist).

#include "app/UserOption.h"

class MenuParam;
class SignalSink;
struct IUrl;

class CommandOption: public UserOption
{
public:
	DECLARE_CLASS (CommandOption, UserOption)

	enum Tags : uint32_t
	{
		kSchemeTag = 100,
		kLanguageTag = 101
	};

	explicit CommandOption (const String& name = String ());
	~CommandOption () override;
	Object* clone () const override { return new CommandOption (getName ()); }

	/** The input language follows "InputLanguageChanged"; the scheme
	    parameter's "extendMenu" reaches extendMenu. */
	void notify (ISubject* subject, IMessage& message) override;
	/** Items of the page's own for the scheme menu; none here. */
	virtual void extendMenu (IUnknown* menu) {}

	MenuParam* getSchemeParam () const { return scheme; }
	/** The scheme entry at the index, or null. */
	class UrlWithTitle* getSchemeEntry (int64_t index) const;
	/** The scheme of the command table's set title, else the first. */
	void selectCurrentScheme ();

	static constexpr const char* kDefaultScheme = "resource:///commands.xml";
	static constexpr const char* kSchemeList = "resource:///commandschemes.xml";

protected:
	MenuParam* scheme = nullptr; ///< owned by the parameter list

private:
	SignalSink* localeSink = nullptr;
	IParameter* language = nullptr;
};

/** The page on which single shortcuts are edited. */
class CommandEditorOption: public CommandOption
{
public:
	DECLARE_CLASS (CommandEditorOption, CommandOption)

	CommandEditorOption ();
	~CommandEditorOption () override;
	Object* clone () const override { return new CommandEditorOption; }

	void open () override;
	void close () override;
	bool apply () override;
	tresult paramChanged (IParameter* param) override;
	bool interpretCommand (const CommandMsg& command) override;
	void extendMenu (IUnknown* menu) override;
	void notify (ISubject* subject, IMessage& message) override;
	/** "CommandEditor" (exactly) is the editor while the page is open. */
	IObjectNode* findChildNode (const String& name) const override;

	/** Asks whether to revert to the scheme; on Yes the editor loads it. */
	bool revertToScheme (IUrl& location, const String& title);

private:
	struct IShortcutEditor* editor = nullptr;
};

/** The page on which the keyboard mapping scheme is chosen. */
class CommandSchemeOption: public CommandOption
{
public:
	DECLARE_CLASS (CommandSchemeOption, CommandOption)

	/** Re-applies the scheme the settings remember. */
	CommandSchemeOption ();
	Object* clone () const override { return new CommandSchemeOption; }

	void open () override;
	bool apply () override;
	tresult paramChanged (IParameter* param) override;

	/** Loads the scheme into the command table and remembers its title. */
	void applyScheme (int32_t index);
	int32_t getAppliedScheme () const { return appliedScheme; }

	static constexpr const char* kSection = "Commands";

private:
	int32_t appliedScheme = 0;
};
