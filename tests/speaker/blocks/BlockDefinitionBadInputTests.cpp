// Hostile block definitions: the fuzz target's seeds and a fixed spread of
// pseudo-random inputs replayed through its checks on every build.

#include "../../../speaker/model/fuzz/BlockDefinitionFuzzer.cpp"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

int replay (const std::vector<uint8_t>& bytes)
{
	return LLVMFuzzerTestOneInput (bytes.data (), bytes.size ());
}

} // namespace

TEST (BlockDefinitionBadInput, SeedsAndRandomDefinitionsPassTheChecks)
{
	const std::string folder = ZC_SOURCE_DIR "/speaker/model/fuzz/seeds/BlockDefinitionFuzzer";
	int seeds = 0;
	if (DIR* dir = opendir (folder.c_str ()))
	{
		while (dirent* entry = readdir (dir))
		{
			if (entry->d_name[0] == '.')
				continue;
			std::ifstream file (folder + "/" + entry->d_name, std::ios::binary);
			std::vector<uint8_t> bytes ((std::istreambuf_iterator<char> (file)), std::istreambuf_iterator<char> ());
			EXPECT_EQ (replay (bytes), 0) << entry->d_name;
			seeds++;
		}
		closedir (dir);
	}
	EXPECT_GE (seeds, 3);

	std::mt19937 random (47);
	for (int i = 0; i < 300; i++)
	{
		std::vector<uint8_t> bytes (size_t (random () % 400));
		for (uint8_t& b : bytes)
			b = uint8_t (random ());
		EXPECT_EQ (replay (bytes), 0);
	}
}
