/*
 * Answers three questions about the computer from the file system, the host name call and random
 * bytes. The device identifier is read from the settings folder if a well-formed one is there;
 * otherwise a new one is made and written back, so that the next call finds it.
 */
#include "platform/system/SystemInformation.h"

#include "core/portable/RandomBytes.h"

#include <cstdio>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace SystemInformation {

namespace {

const char kIdentifierFile[] = "DeviceIdentifier";

std::string trimmed (std::string text)
{
	// Strips only the end: "Model X \n" becomes "Model X", and a text of nothing but blanks
	// becomes empty, which the callers treat as no value.
	while (!text.empty () && (text.back () == '\n' || text.back () == '\r' || text.back () == ' '))
		text.pop_back ();
	return text;
}

/** 36 characters, 8-4-4-4-12 upper-case hexadecimal digits, version 4. */
std::string makeIdentifier ()
{
	uint8_t bytes[16] = {};
	Core::Platform::getRandomBytes (bytes, sizeof (bytes));
	// Byte 6 opens the third group and byte 8 the fourth. 0xFF becomes 0x4F in the first case and
	// 0xBF in the second, so the groups start with 4 and with one of 8, 9, A or B.
	bytes[6] = uint8_t ((bytes[6] & 0x0F) | 0x40);
	bytes[8] = uint8_t ((bytes[8] & 0x3F) | 0x80);
	char text[40];
	std::snprintf (text, sizeof (text), "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X",
	               bytes[0], bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8], bytes[9],
	               bytes[10], bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
	return text;
}

bool isIdentifier (const std::string& text)
{
	// The length is checked first because the dash positions below assume 36 characters.
	// Lower-case digits are refused, as makeIdentifier writes upper case.
	if (text.size () != 36)
		return false;
	for (size_t i = 0; i < text.size (); i++)
	{
		char c = text[i];
		bool dash = i == 8 || i == 13 || i == 18 || i == 23;
		if (dash ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')))
			return false;
	}
	return true;
}

} // namespace

std::string getDeviceModel ()
{
	std::ifstream file ("/sys/class/dmi/id/product_name");
	std::string model;
	if (file)
		std::getline (file, model);
	model = trimmed (model);
	return model.empty () ? std::string ("Linux") : model;
}

std::string getComputerName ()
{
	char name[256] = {};
	// The last byte is kept out of the call's reach and stays zero, so even a cut-off name is
	// terminated.
	if (gethostname (name, sizeof (name) - 1) != 0)
		return {};
	return name;
}

std::string getDeviceIdentifier (const std::string& settingsFolder)
{
	std::string path = settingsFolder + "/" + kIdentifierFile;
	if (!settingsFolder.empty ())
	{
		std::ifstream file (path);
		std::string stored;
		if (file)
			std::getline (file, stored);
		stored = trimmed (stored);
		// Any other content counts as no identifier and is overwritten below.
		if (isIdentifier (stored))
			return stored;
	}
	std::string identifier = makeIdentifier ();
	if (!settingsFolder.empty ())
	{
		// Make the folder and its parent where missing; failures leave an unsaved id.
		std::string parent = settingsFolder.substr (0, settingsFolder.find_last_of ('/'));
		// For "/data" the parent is empty and is skipped.
		if (!parent.empty ())
			mkdir (parent.c_str (), 0700);
		mkdir (settingsFolder.c_str (), 0700);
		std::ofstream file (path, std::ios::trunc);
		if (file)
			file << identifier << "\n";
	}
	return identifier;
}

} // namespace SystemInformation
