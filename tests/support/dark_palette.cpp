/*
 * Builds one dark palette with the same roles set in the active, inactive and disabled groups, so
 * a focused and an unfocused window look alike; only the text roles differ, greyed in the disabled
 * group.
 */
#include "dark_palette.h"

namespace testing_support {

QPalette DarkPalette() {
  const QColor window(53, 53, 53);
  const QColor base(35, 35, 35);
  const QColor text(230, 230, 230);
  const QColor disabledText(127, 127, 127);
  QPalette p;
  for (const QPalette::ColorGroup group :
       {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    // Window, field and button text turn grey when disabled, but tooltip text keeps the bright
    // colour in every group.
    const QColor shown = group == QPalette::Disabled ? disabledText : text;
    p.setColor(group, QPalette::Window, window);
    p.setColor(group, QPalette::WindowText, shown);
    p.setColor(group, QPalette::Base, base);
    p.setColor(group, QPalette::AlternateBase, window);
    p.setColor(group, QPalette::Text, shown);
    p.setColor(group, QPalette::Button, window);
    p.setColor(group, QPalette::ButtonText, shown);
    p.setColor(group, QPalette::Light, QColor(75, 75, 75));
    p.setColor(group, QPalette::Midlight, QColor(64, 64, 64));
    p.setColor(group, QPalette::Mid, QColor(40, 40, 40));
    p.setColor(group, QPalette::Dark, QColor(25, 25, 25));
    p.setColor(group, QPalette::Shadow, QColor(0, 0, 0));
    p.setColor(group, QPalette::Highlight, QColor(42, 130, 218));
    p.setColor(group, QPalette::HighlightedText, QColor(255, 255, 255));
    p.setColor(group, QPalette::ToolTipBase, window);
    p.setColor(group, QPalette::ToolTipText, text);
    // Placeholder text is the grey disabled colour in all three groups.
    p.setColor(group, QPalette::PlaceholderText, disabledText);
    p.setColor(group, QPalette::BrightText, QColor(255, 80, 80));
  }
  return p;
}

}  // namespace testing_support
