#pragma once

#include "ZiziruduEditorLink.h"

// The rich text editor's undo history companion. The editor creates it and sets its back-link; its operations come
// with the companions' own work.
class ZiziruduEditorHistory : public ZiziruduEditorLink {};
