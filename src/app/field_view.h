// How the PARAM panel presents its fields beyond their values: the words each bound control tells
// of its field, and the choice of fields shown ("Show: all / differing from defaults / bypassed").
// Neither changes a value, a record or a flag.
#pragma once

#include <string>

// The items of RINGshowFields, by the value each stores.
enum FieldView : int { VIEW_ALL = 0, VIEW_DIFFERING = 1, VIEW_BYPASSED = 2 };

// The words of descriptor row `row` as the records and the bypass mask hold it now.
std::string FieldDetailsOf(int row);
// Gives the row's control those words, as its tooltip and its accessible description.
void ShowFieldDetails(int row);

// Shows the fields of the view chosen in RINGshowFields and hides the others, with every group
// left without a shown field. Called when the choice changes and whenever the panel is filled, so
// the view follows the values shown; a flag switched with the mouse leaves its field where it is
// until then, so that a slip of the mouse can be undone in place. True when the fields shown
// changed: a search over them is then done again, as a field the view hides is no match.
bool ApplyFieldView();
// True when the view last applied shows the row's control.
bool FieldShown(int row);
