// What the curves window writes to files: the chart as a picture ("Save image...") and the
// samples in view as data ("Save data..."). The operator chooses each file; a file that cannot be
// written is reported and nothing half-written is left in its place.
#pragma once

#include "platform/plot.h"

class QWidget;

namespace platform::detail {

void SavePlotImage(QWidget* chart);
void SavePlotData(const PlotSpan& span, PlotDataFormat format);

}  // namespace platform::detail
