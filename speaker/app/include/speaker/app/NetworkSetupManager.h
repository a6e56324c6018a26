#pragma once
// The Wi-Fi setup of the speakers: merges the networks that every speaker
// with Wi-Fi reports in its scan parameter into one list ("wifiList"),
// marks the networks that all of them see, lets the user pick one and type
// its password, and on Join signals "requestNetworkChange" on the speaker
// list, whose receiver (WifiHandOff) hands the network to the speakers. A
// progress text shows for 10 s after the last Join.
//
// A scan entry reads "name*strength*locked": "*" separates the fields and
// "!(^v^)!" stands for a "*" inside one. Networks of one name (letter case
// counts) merge: the weakest strength, the first lock state, the number of
// entries. Rescans wait 10 s after the first change, however many follow.
//
// The password is never stored: no parameter of the setup is storable, and
// it is cleared at the end of every Join and by Cancel. Main thread only.

#include "app/CommandTable.h"
#include "app/Component.h"
#include "app/IdleTimer.h"
#include "app/ListViewModel.h"
#include "core/object/ObjectArray.h"

#include <memory>
#include <vector>

struct IImage;
struct IParameter;
class SpeakerNetworkItem;
class SpeakerNetworkManager;
class WifiHandOff;

/** Told by a text view when the user ends an edit of the parameter it
    controls. */
struct IEditNotification: IUnknown
{
	/** The event type of a finished edit (the user pressed Return). */
	static constexpr int32_t kEditFinished = 4;

	struct EditEvent
	{
		int32_t type = 0;
	};

	/** viewParameter: the parameter the edited view controls, or null.
	    True when handled. */
	virtual bool onParamEdit (const EditEvent& event, IParameter* viewParameter) = 0;
	virtual void onEditOther () = 0;

	static constexpr UID kIID {0xF2EFC091, 0x9B48, 0x4B3C, 0xBD, 0x83, 0x06, 0x35, 0xA5, 0xA4, 0xF1, 0x46};

protected:
	~IEditNotification () = default;
};

class NetworkSetupManager: public Component,
						   public IdleTimer,
						   public IEditNotification
{
public:
	DECLARE_CLASS (NetworkSetupManager, Component)

	enum Tags : uint32_t
	{
		kShowPasswordTag = 100,
		kSsidTag = 101,
		kPasswordTag = 102,
		kNeedsPasswordTag = 103,
		kJoinNetworkMessageTag = 104
	};
	static constexpr int64_t kTimerPeriod = 500;
	static constexpr int64_t kRescanDelay = 10000;
	static constexpr int64_t kJoinDuration = 10000;
	static constexpr int32_t kBucketCount = 50;
	/** Entries read of one speaker's scan list at most. */
	static constexpr int64_t kMaxScanEntries = 100000;
	static constexpr const char* kRequestNetworkChange = "requestNetworkChange";

	/** One network as the speakers see it. */
	class Wifi: public Object
	{
	public:
		DECLARE_CLASS (Wifi, Object)

		Wifi () = default;
		Wifi (const String& name, float strength, bool locked)
		: name (name),
		  strength (strength),
		  locked (locked)
		{}
		/** All five fields. */
		Object* clone () const override;
		/** Another network: the names ignoring letter case. */
		int compare (const Object& other) const override;

		String name;
		float strength = 0.f; ///< percent; the weakest of the speakers' entries
		bool locked = false;
		int32_t count = 0; ///< entries of this name over all speakers
		bool common = false;
	};

	/** A row of "wifiList": the network's name, its common flag and the network. */
	class WifiListItem: public ListViewItem
	{
	public:
		DECLARE_CLASS (WifiListItem, ListViewItem)

		WifiListItem () = default;
		explicit WifiListItem (Wifi* wifi);
		Object* clone () const override { return new WifiListItem (wifi); }

		Wifi* getWifi () const { return wifi; }
		bool common = false;

	private:
		AutoPtr<Wifi> wifi;
	};

	/** The list model: five columns (spacer, name, lock, strength, arrow). */
	class WifiList: public ListViewModel
	{
	public:
		static constexpr int32_t kColumnWidths[5] = {20, 476, 40, 40, 40};

		WifiList ();
		bool isAnyCommon () const { return anyCommon; }
		void setAnyCommon (bool state) { anyCommon = state; }

		bool drawCell (const ItemIndex& index, int32_t column, const CellDrawInfo& info) override;
		void onSelectionChanged () override;
		void onViewAttached (bool attached) override;
		/** The images of a visual style: "wifiLock", "wifiStrength", "wifiArrow". */
		void takeImages (IUnknown* visualStyle);
		/** The same images given directly (retained; null keeps the one there is). */
		void setImages (IImage* lock, IImage* strength, IImage* arrow);
		/** The frame of the strength image for a strength (percent) and frame count. */
		static int32_t strengthFrame (float strength, int32_t frameCount);

	private:
		AutoPtr<IImage> lockImage;
		AutoPtr<IImage> strengthImage;
		AutoPtr<IImage> arrowImage;
		bool anyCommon = false;
	};

	NetworkSetupManager ();
	~NetworkSetupManager () override;

	tresult queryInterface (UIDRef iid, void** object) override;
	int32_t retain () override { return Object::retain (); }
	int32_t release () override { return Object::release (); }

	/** The program's one manager: the first made while there is none; made,
	    added to the runtime root and initialized on first use. */
	static NetworkSetupManager& instance ();
	static NetworkSetupManager* peek ();

	/** Follows the speaker list (the speakers listed already among them)
	    and starts the timer; a second initialize only takes the context. */
	tresult initialize (IUnknown* context) override;
	tresult terminate () override;
	void notify (ISubject* subject, IMessage& message) override;
	/** "hasWifi", "anyCommonWifi", "networkChanging". */
	bool getProperty (Variant& value, const CString& name) override;
	bool checkCommandCategory (const CommandMsg& command) override;
	bool interpretCommand (const CommandMsg& command) override;

	// IdleTimer
	void onTimer () override;
	// IEditNotification
	bool onParamEdit (const EditEvent& event, IParameter* viewParameter) override;
	void onEditOther () override {}

	bool join (const CommandMsg& command);
	bool cancel (const CommandMsg& command);
	void join ();
	void cancel ();
	void rescan ();
	void rebuildList ();
	/** Schedules a rescan 10 s from now unless one is scheduled. */
	void scheduleRescan ();
	/** A rescan now, in place of the one scheduled: what the speakers
	    reported is listed at once (the setup opening); later changes are
	    rescanned 10 s after the first of them again. */
	void rescanNow ();

	WifiList& getList () const { return *list; }
	const ObjectArray& getNetworks () const { return networks; }
	int64_t getRescanTime () const { return rescanTime; }
	/** The network chosen in the list. */
	void chooseNetwork (Wifi& wifi);

	static const CommandTableEntry<NetworkSetupManager> commands[];

private:
	ObjectArray networks;
	AutoPtr<WifiList> list;
	int64_t rescanTime = 0;
	int64_t joinTime = 0;
	std::unique_ptr<WifiHandOff> handOff;
	SpeakerNetworkManager* speakerList = nullptr; ///< observed from initialize to terminate
	/** The speakers' scan lists this manager observes; each leaves when its
	    speaker leaves the list or the list is destroyed, the rest when the
	    manager ends. */
	std::vector<ISubject*> observedScans;

	void onSpeakerListChanged (IMessage& message);
	/** Observes a speaker's scan list (or stops), and schedules a rescan. */
	void follow (SpeakerNetworkItem& item, bool listed);
	void stopObservingScans ();
	void setText (uint32_t tag, const String& text, bool update);
};
