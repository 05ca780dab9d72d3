#pragma once

#include "ZiziruduEditorFormat.h"
#include "ZiziruduEditorLink.h"

#include <memory>

// The rich text editor's selection and clipboard companion; it owns the formatting companion. The editor creates
// it and sets both back-links; its operations come with the companions' own work.
class ZiziruduEditorSelection : public ZiziruduEditorLink {
public:
    ZiziruduEditorSelection() : mFormat(std::make_unique<ZiziruduEditorFormat>()) {}

    ZiziruduEditorFormat* Format() const { return mFormat.get(); }

private:
    std::unique_ptr<ZiziruduEditorFormat> mFormat;
};
