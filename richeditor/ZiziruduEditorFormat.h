#pragma once

#include "ZiziruduEditorLink.h"

// The rich text editor's text formatting companion, owned by the selection companion. The editor sets its
// back-link; its operations come with the companions' own work.
class ZiziruduEditorFormat : public ZiziruduEditorLink {};
