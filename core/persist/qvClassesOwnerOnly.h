#pragma once
// Documents that hold passwords in the clear (their file formats require it) are written
// readable by their owner only.

#include "persist/zbClasses.h"

// The safe save of `document`, with the temporary and the final file at mode 0600.
void SaveOwnerOnly(TBaseComponentStorage &document, const QString &fileName);
