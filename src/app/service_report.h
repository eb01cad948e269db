// "Service report...": one visit to a unit (its entries within a time range) as a PDF file.
#pragma once

#include <string>

// Asks for the time range (at first the last day with entries of the unit) and the file, then
// writes the report; a failure is told in a message titled "History". `serial` is the unit's
// serial number as the history lists it.
void OfferServiceReport(const std::string& serial);
