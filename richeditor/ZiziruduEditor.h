#pragma once

#include "ZiziruduDesktopControl.h"

#include <QStringList>

#include <memory>

class ZiziruduEditorFonts;
class ZiziruduEditorStyles;
class ZiziruduEditorTemplates;
class ZiziruduEditorToolbar;

// The visual editor control for page bodies, hosting the SunEditor script library.
//
// It creates and owns its option models and links them to itself; the models ask it through the update operations
// below to re-send what changed, and run their own scripts on it as a web view.
class ZiziruduEditor : public ZiziruduDesktopControl {
    Q_OBJECT

public:
    explicit ZiziruduEditor(QWidget* parent = nullptr);
    ~ZiziruduEditor() override;

    // The option models the constructor created; they live as long as the editor.
    ZiziruduEditorToolbar* Toolbar() const { return mToolbar.get(); }
    ZiziruduEditorFonts* Fonts() const { return mFonts.get(); }
    ZiziruduEditorStyles* Styles() const { return mStyles.get(); }
    ZiziruduEditorTemplates* Templates() const { return mTemplates.get(); }

    // For the option models: each re-sends one option to the page.
    // Regenerates the custom plug-ins and sends "plugins" and "buttonList" at once, ready or not. A custom entry
    // that cannot generate its script (or entry) raises its failure here, and then nothing is sent.
    virtual void updateToolbar();
    // These go by the queued channel, so they take effect once the page is ready.
    virtual void updateFonts();
    virtual void updateFontSizes();
    virtual void updateLineHeights();
    virtual void updateParagraphStyles();
    virtual void updateTextStyles();
    virtual void updateTemplates();

protected:
    // The plug-in names of the toolbar's custom buttons and menus in toolbar order, after running each one's
    // definition script directly. Every script is generated before any runs, so a failure runs none.
    QStringList loadCustomButtons();

private:
    std::unique_ptr<ZiziruduEditorToolbar> mToolbar;
    std::unique_ptr<ZiziruduEditorFonts> mFonts;
    std::unique_ptr<ZiziruduEditorTemplates> mTemplates;
    std::unique_ptr<ZiziruduEditorStyles> mStyles;
};
