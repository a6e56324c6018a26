#pragma once
// The root of the component tree that mirrors one device, and that device's
// connection. Parameters with the device flag (kPublic) that the user changes
// go out as parameter events carrying their path: PS for texts, PC for
// colours, PV with the position on the parameter's curve for the others.
// An edit bracket marks the parameter as being edited; its end notes the
// parameter as recently changed.

#include "client/ClientConnection.h"
#include "client/RemoteComponent.h"

class ClientRootComponent: public RemoteComponent,
						   public ClientConnection
{
public:
	DECLARE_CLASS (ClientRootComponent, RemoteComponent)

	explicit ClientRootComponent (const String& name = String (), INetworkManager* network = nullptr,
	                              IFileTransferManager* transfers = nullptr);
	Object* clone () const override { return nullptr; }

	/** After each value sent (outgoing) or taken from the device. */
	virtual void onParamTransferred (const String& path, IParameter* parameter, bool outgoing) {}

	IController* getRemoteRoot () override { return static_cast<IController*> (this); }
	tresult paramChanged (IParameter* param) override;
	void paramEdit (IParameter* param, bool begin) override;

	/** A menu wanted for a text parameter: "UpdateMenu" with its path; a
	    value chosen: the value sent (a colour parameter its colour). */
	tresult requestMenu (IParameter* param, const ParamRequest& request) override;

	/** A PM event with the text (at most 63 bytes of UTF-8). */
	void sendTextParam (IParameter* param, const String& text);
	/** A PI event with the step. */
	void sendIncrementParam (IParameter* param, int16_t step);

	/** Also sends edit brackets as PE events. */
	void setSendEditEvents (bool state) { sendEditEvents = state; }

	// ClientConnection
	Object* findMessageTarget (const String& path) override;

	/** Copies the text as UTF-8 into a field of size bytes, cut on a character
	    boundary so that the terminating zero fits. */
	static void copyUtf8 (char* field, size_t size, const String& text);
	/** Copies the path as ASCII ("?" for other characters), cut to fit with its zero. */
	static void copyPath (char* field, size_t size, const String& path);

protected:
	bool sendEditEvents = false;

	/** False when the parameter is not mirrored or the connection is blocked. */
	bool mayBeSent (IParameter* param) const;
	/** The path of the parameter, empty when its controller is not a remote component. */
	void pathOf (String& path, IParameter* param) const;
	/** Clears the record, sets its type and size and fills its path field (and
	    path); false when the path is empty, which the device cannot resolve. */
	bool fillPath (ParameterEvent& record, uint32_t type, uint32_t size, String& path, IParameter* param) const;
	/** The colour of a colour parameter; opaque black without the colour interface. */
	static uint32_t colorOf (IParameter* param);
	void sendValue (IParameter* param, float value);
	void sendColor (IParameter* param);
};

/** The commands of a menu that the device supplied for one parameter: each
    chosen entry goes back to the device as "InvokeMenu". */
class RemoteMenuHandler: public Object,
						 public ICommandHandler
{
public:
	RemoteMenuHandler (ClientRootComponent& root, const String& paramName);

	tresult queryInterface (UIDRef iid, void** object) override;
	int32_t retain () override { return Object::retain (); }
	int32_t release () override { return Object::release (); }

	bool checkCommandCategory (const CommandMsg&) override { return true; }
	bool interpretCommand (const CommandMsg& command) override { return invokeMenu (command); }
	bool invokeMenu (const CommandMsg& command);

private:
	AutoPtr<RemoteComponent> root;
	String paramName;
};
