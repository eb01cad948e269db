// Which control of the forms shows which field: the panels find a field's control through the
// form's object names, so the core's tables name fields and never the panels' control IDs.
#pragma once

#include <string_view>

#include "core/par_table.h"

// The PARAM panel control (ParamCtl::) of a descriptor row.
int ControlOf(const ParDescriptor& row);
// The descriptor row shown by a PARAM panel control, or -1 for a control that shows none.
int RowOfControl(int control);
// The LIVE panel control (LiveCtl::) of a live field ("vAc", "enableStart"), or -1.
int LiveControlOf(std::string_view field);
