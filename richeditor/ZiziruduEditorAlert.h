#pragma once

#include "ZiziruduEditorLink.h"

#include <QString>

// The rich text editor's notice box companion. The editor creates it and sets its back-link. Both operations
// run at once on the linked editor's page, ready or not, and do nothing while unlinked.
class ZiziruduEditorAlert : public ZiziruduEditorLink {
public:
    virtual ~ZiziruduEditorAlert() = default;

    virtual void Hide();
    // The message shows as it is; its line breaks arrive as carriage returns.
    virtual void Show(const QString& message);
};
