// The entry of the curves module (plot_module.h).
#include "platform/plot_module.h"

#include "platform/plot_window.h"

extern "C" Q_DECL_EXPORT platform::detail::PlotView* orvane_new_plot_view(
    const QString& title, const std::vector<platform::PlotCurve>& curves,
    platform::PlotDataFormat format, const platform::detail::PlotFiles& files) {
  return new platform::detail::PlotWindow(title, curves, format, files);
}
