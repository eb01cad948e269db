// The live records the poll has read and shown, handed on to the recorder and the plot. They
// only ever see records the poll reads anyway: nothing here talks to the controller.
#pragma once

// Called after every live record that was received and shown.
void TapLiveRecord();
