#pragma once
// The root of the component tree that mirrors one device, and that device's
// connection. Parameters with the device flag (kPublic) that the user changes
// go out as parameter events carrying their path: PS for texts, PC for
// colours, PV with the position on the parameter's curve for the others.
// An edit bracket marks the parameter as being edited; its end notes the
// parameter as recently changed.

#include "client/ClientConnection.h"
#include "client/RemoteComponent.h"

#include <vector>

class AttributeQueue;
class Attributes;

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

	// Incoming: events and messages from the device ---------------------------
	// Values from the device are set without update, so nothing echoes back.
	// A value arriving while the user edits the parameter, or less than
	// kRecentEditAge ms after the edit ended, is dropped (PV) or held back
	// (applyIncomingValue). Paths from the device never climb above the root,
	// and values that are not finite are dropped.

	static constexpr int32_t kRecentEditAge = 1000;

	/** The range of a PR event or of a "ranges" entry. */
	struct RangeRecord
	{
		float minimum = 0.f;
		float maximum = 0.f;
		float mid = 0.f;
		float defaultValue = 0.f;
		char curveName[32] = {};
		char unitName[32] = {};
	};

	/** A PV, PC, PS, PL or PR for the parameter its path names. */
	void applyParamEvent (const ZqEventRecord& record);
	/** Minimum, maximum, default, formatter (unit name) and curve; an empty
	    name removes the formatter or curve. False (nothing changed) for a
	    range that is not finite or whose minimum lies above its maximum. */
	static bool applyRange (IParameter* parameter, const RangeRecord& range);
	/** "Synchronize", "SynchronizePart" and "UpdateMenu". */
	void notify (ISubject* subject, IMessage& message) override;
	/** How many "Synchronize" messages of the whole tree have been applied:
	    a device sends one when it is subscribed, and whenever it reports
	    all its values anew. */
	int32_t countSynchronizations () const { return synchronizations; }
	void synchronizeSubtree (Attributes& attributes);
	/** Values, states, list entries and ranges of the component's parameters,
	    then its remote children, recursively. */
	void applySynchronize (RemoteComponent& component, Attributes& attributes, AttributeQueue* shared);
	/** The component, or the one of the class that "classId" names in its place. */
	RemoteComponent* replaceComponentClass (RemoteComponent& component, Attributes& attributes);
	static AttributeQueue* prepareSharedStrings (Attributes& attributes);
	static AttributeQueue* sharedStringList (AttributeQueue* shared, int32_t index);
	static void readRangeRecord (RangeRecord& range, Attributes& attributes);
	/** The root for the empty path, else the node the path names below the
	    root; null for a path with a ".." step. */
	Object* findChildByPath (const String& path);
	/** The parameter the path names below the root; null for a ".." step. */
	IParameter* findDeviceParameter (const String& path);
	/** After a component was replaced by another class. */
	virtual void onComponentReplaced (const String& path, const String& classId) {}

	/** The keep-alive, at most one held value, then the children's idle pass. */
	void onIdle () override;
	using ProtocolClient::onIdle;
	bool hasIdleWork () const override { return true; }
	/** Mode 1 holds the value back while the parameter is edited or recently
	    changed (one entry a parameter, the newest value last); any other mode
	    follows the PV rule and answers false when the value was dropped. */
	bool applyIncomingValue (IParameter* parameter, float value, uint32_t flags, int32_t mode);
	int countHeldValues () const { return int (heldValues.size ()); }
	/** Forgets the recent changes and held values of the component's parameters and its children's. */
	void forgetParameters (Component& component);
	void setIgnoreRemoteEnable (bool state) { ignoreRemoteEnable = state; }

	/** "values" (every public parameter: a colour as an integer, a string's
	    text, any other value on its curve) and "children" (every remote child
	    that wrote something), each only when not empty; true when anything
	    was written. */
	static bool writeSynchronize (Attributes& attributes, Component& component);

	// ClientConnection
	void onParamEvent (const ZqEventRecord& record) override { applyParamEvent (record); }
	/** The tree's public values as a "Synchronize" message to the device. */
	void sendSynchronize () override;

protected:
	bool sendEditEvents = false;
	int32_t synchronizations = 0;
	bool ignoreRemoteEnable = false;

	struct HeldValue
	{
		IParameter* parameter; ///< no reference: forgotten with its component
		float value;
	};
	std::vector<HeldValue> heldValues;

	/** True when a PV for the parameter may be applied now (and forgets the
	    recent change when the flags force it). */
	bool mayTakeValue (IParameter* parameter, uint32_t flags);
	void applyMenu (Attributes& attributes);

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
