#pragma once
// The settings texts the model reads and writes (ReadIni, WriteIni, DecimalTextToFloat). Where the
// labels of a document lie is the document's own answer (LabelCellPosition, document/objects/
// ObjectPage.h), asked of the document meant, never of the window that shows one.
#include "document/SettingTexts.h"
