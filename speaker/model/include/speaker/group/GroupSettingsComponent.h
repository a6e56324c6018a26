#pragma once
// The group settings of a room: a Zelt speaker model without a device of its
// own, through which the user edits every speaker placed in the room at
// once. A changed parameter is copied by its path below the component to the
// same path in every member, whose remote road sends it to its device. A
// speaker placed in the room is factory-reset at the next timer step and,
// more than 600 ms later, given the group's settings of the moment it joined
// and its own name back. A device that answers its reset only after that
// (its values after the reset overwrite the settings in the program) is
// given them once more when the answer comes. The group's name and the
// room's title follow each other. A stored setting changed, here or in a
// block below, is noted as an edit (its EditStamp), since the room's
// document holds the group's settings whether or not a speaker is placed.
// Main thread only.

#include "speaker/ZeltSpeakerComponent.h"

#include "app/IdleTimer.h"
#include "core/values/String.h"
#include "storage/Attributes.h"

#include <memory>
#include <vector>

class SpeakerRoomBase;

class GroupSettingsComponent: public ZeltSpeakerComponent
{
public:
	DECLARE_CLASS (GroupSettingsComponent, ZeltSpeakerComponent)

	/** Milliseconds between two member steps, and the least time between a
	    member's reset and its settings. */
	static constexpr uint64_t kStepPeriod = 30;
	static constexpr int64_t kStepDelay = 600;
	/** How long after a member's reset an answer of its device that comes
	    after the settings (its reset trigger back at 0, or all its values
	    sent anew) still has them given once more. */
	static constexpr int64_t kAnswerLimit = 10000;

	GroupSettingsComponent ();
	~GroupSettingsComponent () override;
	/** Not copied, like every speaker; a member record is stepped only by the
	    component that took the join. */
	Object* clone () const override { return nullptr; }

	tresult queryInterface (UIDRef iid, void** object) override;

	/** Observes the room and its title (taking the title over at once); null: none. */
	void setRoom (SpeakerRoomBase* room);
	SpeakerRoomBase* getRoom () const { return room; }
	/** A speaker placed in the room: its join is recorded and stepped by the timer. */
	void addMember (SpeakerComponent& speaker);
	/** The speaker's most recent record goes; the speaker is no longer stepped. */
	void removeMember (SpeakerComponent& speaker);
	/** Whether the speaker may join: an empty room (or none) takes any speaker,
	    otherwise its subwoofer kind must equal the group's. */
	bool matchesSubwooferKind (SpeakerComponent& speaker);
	/** The answer of the room's first speaker; false without one. */
	bool isSubWoofer ();
	/** Always: the group is no speaker of a room. */
	bool isUnplaced () { return true; }
	/** The timer's step: the group's idle call, then the due member steps, last-added first. */
	void stepMembers ();
	/** Joins not finished yet. */
	int32_t countPendingMembers () const { return int32_t (members.size ()); }
	/** The EditStamp of the last change of a stored setting; 0: none. */
	uint64_t getEditStamp () const { return editStamp; }
	/** Drops the "changed" signals still pending on the group's parameters.
	    Values the group was built or loaded with are no edit of the user's:
	    delivered later they would copy themselves over the settings that the
	    member speakers were given in the meantime (a loaded room binds its
	    speakers with their own stored settings). */
	void dropPendingChanges ();

	// SpeakerComponent ----------------------------------------------------
	tresult initialize (IUnknown* context) override;
	tresult paramChanged (IParameter* param) override;
	void notify (ISubject* subject, IMessage& message) override;
	/** "isPuron": 1 when any speaker of the room reports it, else 0. */
	bool getProperty (Variant& value, const CString& name) override;
	tresult appendContextMenu (IUnknown* menu) override { return kResultOk; }
	/** Every storable value to its default, then the reset trigger and the name "New Group...". */
	void factoryReset () override;
	bool confirmFactoryReset () override;

	/** The four-character code an alias parameter sends when it is exchanged. */
	static constexpr int32_t kOriginalExchanged = int32_t ('O') << 24 | int32_t ('r') << 16 | int32_t ('i') << 8 | 'g';

private:
	struct MemberRecord
	{
		SpeakerComponent* speaker = nullptr; ///< not counted; its record goes when it does
		AutoPtr<Attributes> settings;
		/** 0: the reset is due; 1: the settings are due; 2: they were given
		    before the device answered the reset, and its answer is awaited. */
		int32_t step = 0;
		int64_t stepTime = 0;
		String name;
		/** Whether the speaker was selected when its reset went out: the
		    reset clears the selection at the device, which gives it back
		    with the settings. */
		bool selected = false;
		/** The device's whole-tree Synchronize messages when the reset went out. */
		int32_t synchronizations = 0;
	};

	class MemberTimer: public IdleTimer
	{
	public:
		explicit MemberTimer (GroupSettingsComponent& owner)
		: owner (owner)
		{}
		tresult queryInterface (UIDRef iid, void** object) override { return owner.queryInterface (iid, object); }
		int32_t retain () override { return owner.retain (); }
		int32_t release () override { return owner.release (); }
		void onTimer () override { owner.stepMembers (); }

	private:
		GroupSettingsComponent& owner;
	};

	MemberTimer memberTimer {*this};
	SpeakerRoomBase* room = nullptr;
	IParameter* roomTitle = nullptr;
	std::vector<std::unique_ptr<MemberRecord>> members;
	Object* speakerList = nullptr; ///< observed while it lives
	bool observingBlocks = false;
	uint64_t editStamp = 0;

	void collectSpeakers (std::vector<SpeakerComponent*>& speakers);
	/** Whether the device has answered the reset it was sent: its reset
	    trigger reads 0 again, or it has sent all its values anew. */
	static bool resetAnswered (const MemberRecord& record);
	static int32_t countSynchronizations (SpeakerComponent& speaker);
	/** The group's settings of the moment of the join, the name and the selection. */
	void giveSettings (const MemberRecord& record);
	void takeOverSpeakerSettings (SpeakerComponent& speaker);
	void applyMasterSwitch (IParameter* param);
	void propagateToMembers (IParameter* param);
	void observeParameters (Component& component, bool on);
	static void dropPendingChanges (Component& component);
	void releaseRoom ();
	/** A member speaker that goes away while its join is pending. */
	void forgetSpeaker (SpeakerComponent* speaker);
};
