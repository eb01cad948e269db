// Texts of the popups that more than one layer shows.
#pragma once

// The generic text of most error popups.
inline constexpr const char* GENERIC_ERROR_TEXT = "Some error occurred...";
