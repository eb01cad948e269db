// The connect sequence: the chosen link opened, and kept open only to a controller this tool
// serves, its version shown on MAIN.
#pragma once

#include <string>

// Steps 3 to 8 of a connect on the link chosen in RINGport, with the popups that tell the
// operator why the link did not open or was closed again.
void ConnectAndVerify();
// The connect sequence on a link named as OpenCommPortQuietly takes it, without any popup: true
// when the link is open to a controller this tool serves.
bool ConnectQuietly(const std::string& link);
