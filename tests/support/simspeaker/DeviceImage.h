#pragma once
// The parameters of one simulated device: every device parameter by path,
// with its type, range, units, curve, default, flags, tag, items and the
// position (0..1) it stands at, grouped into the component tree that the
// Synchronize message mirrors. Read from a device image (JSON), apart from
// the speaker definitions that describe the same device to the client.

#include "SimJson.h"

#include "text/json/IAttributeHandler.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace SimSpeaker {

struct ImageParameter
{
	std::string path; ///< component path, "/" and the name: "Speaker/line/ch1/volume"
	std::string name;
	std::string type; ///< "float", "int", "list", "toggle" or "string"
	double min = 0;
	double max = 1;
	std::string units;
	std::string curve; ///< "" linear, "log"
	double defaultValue = 0;
	std::vector<std::string> flags;
	int32_t tag = 0;
	std::vector<std::string> items; ///< of a list
	float defaultPosition = 0;
	std::string defaultText; ///< of a string parameter

	float position = 0; ///< where it stands now
	std::string text;   ///< of a string parameter, now
	int32_t component = 0;

	bool isString () const { return type == "string"; }
	/** A list whose items the device sets: one it marks read-only. */
	bool isDeviceFilledList () const
	{
		if (type != "list")
			return false;
		for (const std::string& flag : flags)
			if (flag == "readonly")
				return true;
		return false;
	}
};

struct ImageComponent
{
	std::string name;
	std::string path; ///< "" for the device root
	int32_t parent = -1;
	std::vector<int32_t> children;
	std::vector<int32_t> parameters;
};

class DeviceImage
{
public:
	DeviceImage ();

	/** Reads an image (JSON text); false, with the reason, when it does not parse or holds no parameter. */
	bool load (const std::string& jsonText, std::string* error = nullptr);
	bool loadFile (const std::string& fileName, std::string* error = nullptr);
	/** The folder of the family images ("<family>.json"): "simspeaker-images"
	    beside the running executable, where the build copies them; empty when
	    the system does not tell where the executable lies. */
	static std::string imagesFolder ();
	static constexpr int32_t kBenchBlock = 50;

	/** An image of count parameters as the large speaker definitions build
	    them: the base image's (when given), then float parameters 0..1 in
	    blocks of 50 below "Speaker/bench" ("block1" ...; the rest in "rest").
	    Every value stands somewhere in its range, away from its default. */
	static DeviceImage makeLarge (int32_t count, const DeviceImage* base = nullptr);

	int32_t countParameters () const { return int32_t (parameters.size ()); }
	ImageParameter& parameter (int32_t index) { return parameters[size_t (index)]; }
	const ImageParameter& parameter (int32_t index) const { return parameters[size_t (index)]; }
	/** The parameter at the path, or -1. */
	int32_t find (const std::string& path) const;
	/** The parameter of the speaker component (directly below the root's child) with the tag, or -1. */
	int32_t findSpeakerTag (int32_t tag) const;
	/** The component at the path ("" the root), or -1. */
	int32_t findComponent (const std::string& path) const;
	const ImageComponent& component (int32_t index) const { return components[size_t (index)]; }
	/** Output channels: children of "Speaker/output". */
	int32_t countOutputs () const;

	/** Every parameter back at its default. */
	void reset ();
	/** "values" and "children" of the component's subtree, as the client's synchronization reads them. */
	void writeSynchronize (IAttributeHandler& handler, int32_t component) const;

private:
	std::vector<ImageParameter> parameters;
	std::vector<ImageComponent> components;
	std::unordered_map<std::string, int32_t> byPath;
	std::unordered_map<std::string, int32_t> componentByPath;

	void add (ImageParameter parameter);
	int32_t makeComponent (const std::string& path);
};

} // namespace SimSpeaker
