// Whether the records and the mask differ from what was last loaded, saved, sent or read, and
// the question on leaving with such changes.
#pragma once

bool ParDataChanged();
bool ByPassChanged();
// True when nothing changed or the operator chose to leave without saving.
bool DiscardNewData();
