// Finding a field on the PARAM panel by part of its name: the captions that match are highlighted
// and their controls shown one after the other. Nothing here changes a value or a flag.
#pragma once

// The events of the search box STRfindField. Each edit searches again: every bound control shown
// whose caption or details (its tooltip: name, range, default, stored integers, bypass flag) hold
// the text, in any case, is highlighted, the matches are counted and the first is
// scrolled into view. Enter shows the next match (after the last the first again), or brings the
// keyboard to the only one; Shift+Enter brings the keyboard to the match shown; Escape clears the
// box and the search. Returns 1 when it used the key, so the box does not get it.
int DoFindEvent(int event, int key);
// Searches again for the text in the box, over the fields shown now.
void FindFieldsAgain();
