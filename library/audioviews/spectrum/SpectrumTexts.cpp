/*
 * Keeps the localized labels of the spectrum display and hands them out by reference. The scope
 * opened before the labels and ended after them works because objects in one source file are
 * initialized top to bottom.
 */
#include "audioviews/spectrum/SpectrumLayout.h"

#include "core/values/TranslationTable.h"

namespace {

TranslationScope spectrumScope ("SpectrumDisplay");
const LocalString freqText ("Freq");
const LocalString levelText ("Level");
const LocalString noteText ("Note");
const LocalString timeText ("Time");
const bool spectrumScopeEnded = (TranslationScope::end (), true);

} // namespace

const String& SpectrumLayout::getFreqText ()
{
	return freqText.getText ();
}

const String& SpectrumLayout::getLevelText ()
{
	return levelText.getText ();
}

const String& SpectrumLayout::getNoteText ()
{
	return noteText.getText ();
}

const String& SpectrumLayout::getTimeText ()
{
	return timeText.getText ();
}
